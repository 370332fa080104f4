#include "EnvironnementEssai.h"
#include "documents/LigneDevisFenetreStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

LigneBrute ligne(const QByteArray &json)
{
    return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
}

FenetreLigneDevis valeur(qint64 ligneId, std::optional<QString> table = u"Devis"_s)
{
    return FenetreLigneDevis{701, ligneId, std::move(table)};
}

} // namespace

class TestLigneDevisFenetreStore : public QObject
{
    Q_OBJECT

    // A context on the line 7011 among two lines; the navigations it is told of.
    static LigneDevisFenetreStore::Contexte contexte(QList<qint64> *navigations = nullptr)
    {
        LigneDevisFenetreStore::Contexte c;
        c.ligne = ligne(R"({"Id": 7011, "Texte": "Café"})");
        c.lignesNavigation = {c.ligne, ligne(R"({"Id": 7012, "Texte": "Thé"})")};
        c.codeDevis = u"DOC701"_s;
        if (navigations)
            c.naviguer = [navigations](qint64 id) { navigations->append(id); };
        return c;
    }

private Q_SLOTS:
    // Preparing, installing, failing and forgetting each publish a new revision.
    void cycle()
    {
        LigneDevisFenetreStore store;
        QSignalSpy revisions(&store, &LigneDevisFenetreStore::revisionChange);
        const FenetreLigneDevis f = valeur(7011);
        store.preparer(f);
        QVERIFY(store.enChargement(f));
        QVERIFY(!store.contexte(f));
        store.installer(contexte(), f);
        QVERIFY(!store.enChargement(f));
        QCOMPARE(store.contexte(f)->codeDevis, u"DOC701"_s);
        store.oublier(f);
        QVERIFY(!store.contexte(f));
        QCOMPARE(revisions.size(), 3);
        QCOMPARE(store.revision(), 3);
    }

    // A failed creation keeps its message until the window closes, then nothing is left.
    void echec()
    {
        LigneDevisFenetreStore store;
        const FenetreLigneDevis f = valeur(0);
        store.preparer(f);
        store.echouer(f, u"Création impossible"_s);
        QVERIFY(!store.enChargement(f));
        QCOMPARE(store.erreur(f).value_or(QString()), u"Création impossible"_s);
        // A new attempt clears it.
        store.preparer(f);
        QVERIFY(!store.erreur(f));
        store.echouer(f, u"Création impossible"_s);
        store.oublier(f);
        QVERIFY(!store.erreur(f));
        QVERIFY(!store.enChargement(f));
        QVERIFY(!store.contexte(f));
    }

    // No table and an empty table are two windows, two keys.
    void clesDistinctes()
    {
        LigneDevisFenetreStore store;
        const FenetreLigneDevis sansTable = valeur(7011, std::nullopt);
        const FenetreLigneDevis tableVide = valeur(7011, QString());
        QVERIFY(!(sansTable == tableVide));
        store.installer(contexte(), sansTable);
        QVERIFY(store.contexte(sansTable));
        QVERIFY(!store.contexte(tableVide));
    }

    void actualiserLignes_data()
    {
        QTest::addColumn<QByteArray>("ligneA");
        QTest::addColumn<QByteArray>("ligneB");
        QTest::addColumn<QString>("texte");

        // The context's line follows its new row.
        QTest::newRow("ligne présente") << QByteArray(R"({"Id": 7011, "Texte": "Café moulu"})")
                                        << QByteArray(R"({"Id": 7013, "Texte": "Sucre"})")
                                        << u"Café moulu"_s;
        // Gone from the rows: the lines change, the line stays as it was.
        QTest::newRow("ligne disparue") << QByteArray(R"({"Id": 7012, "Texte": "Thé"})")
                                        << QByteArray(R"({"Id": 7013, "Texte": "Sucre"})")
                                        << u"Café"_s;
    }

    void actualiserLignes()
    {
        QFETCH(QByteArray, ligneA);
        QFETCH(QByteArray, ligneB);
        QFETCH(QString, texte);
        LigneDevisFenetreStore store;
        const FenetreLigneDevis f = valeur(7011);
        store.installer(contexte(), f);
        const int avant = store.revision();
        store.actualiserLignes(701, {ligne(ligneA), ligne(ligneB)}, f);
        QCOMPARE(store.revision(), avant + 1);
        QCOMPARE(store.contexte(f)->lignesNavigation.size(), 2);
        QCOMPARE(store.contexte(f)->lignesNavigation.last().texte(u"Texte"_s), u"Sucre"_s);
        QCOMPARE(store.contexte(f)->ligne.texte(u"Texte"_s), texte);
        // A value without context: nothing changes, no revision.
        store.actualiserLignes(701, {ligne(ligneA)}, valeur(9999));
        QCOMPARE(store.revision(), avant + 1);
        QVERIFY(!store.contexte(valeur(9999)));
    }

    // The lines of another document (its window moved on) never become a line window's: it
    // keeps its own document's lines and line.
    void lignesDUnAutreDocument()
    {
        LigneDevisFenetreStore store;
        const FenetreLigneDevis f = valeur(7011);
        store.installer(contexte(), f);
        const auto avant = store.contexte(f);
        const int revision = store.revision();
        store.actualiserLignes(301, {ligne(R"({"Id": 3011, "Texte": "Vis"})")}, f);
        QCOMPARE(store.revision(), revision);
        QCOMPARE(store.contexte(f)->lignesNavigation, avant->lignesNavigation);
        QCOMPARE(store.contexte(f)->ligne, avant->ligne);
    }

    void naviguer_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("appel");

        QTest::newRow("ligne suivante") << qint64(7012) << u"Thé"_s << true;
        QTest::newRow("id inconnu") << qint64(4242) << u"Café"_s << false;
    }

    void naviguer()
    {
        QFETCH(qint64, id);
        QFETCH(QString, texte);
        QFETCH(bool, appel);
        LigneDevisFenetreStore store;
        QList<qint64> navigations;
        const FenetreLigneDevis f = valeur(7011);
        store.installer(contexte(&navigations), f);
        const int avant = store.revision();
        store.naviguer(f, id);
        QCOMPARE(store.contexte(f)->ligne.texte(u"Texte"_s), texte);
        QCOMPARE(navigations, appel ? QList<qint64>{id} : QList<qint64>());
        QCOMPARE(store.revision(), avant + (appel ? 1 : 0));
    }

    // A row without a numeric "Id" counts as 0: navigating to 0 finds the first such row.
    void idAbsent()
    {
        LigneDevisFenetreStore store;
        const FenetreLigneDevis f = valeur(7011);
        auto c = contexte();
        c.lignesNavigation = {c.ligne, ligne(R"({"Texte": "Sans id"})"),
                              ligne(R"({"Id": "x", "Texte": "Id texte"})")};
        store.installer(c, f);
        store.naviguer(f, 0);
        QCOMPARE(store.contexte(f)->ligne.texte(u"Texte"_s), u"Sans id"_s);
    }
};

TAVOREL_ESSAI_MAIN(TestLigneDevisFenetreStore)
#include "tst_LigneDevisFenetreStore.moc"
