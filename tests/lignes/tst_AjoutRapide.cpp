/*
 * Drives the quick add of a product to order 802 against a test server and checks which requests
 * leave and what state remains. A plain product is sent as soon as it is chosen, while a
 * serialised one waits for its number to be confirmed. Success shows in the server's own lines and
 * in a reload counter fed by the callback given to the object under test.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "lignes/AjoutRapide.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString pointAjout = u"tl/bloc/app|ajout-produit"_s;

// The serialisation flag decides whether choosing the product sends it or makes it wait.
LigneBrute produit(qint64 id, bool serialise)
{
    return *LigneBrute::depuisJSON(QJsonObject{{u"Id"_s, id}, {u"Sérialisation"_s, serialise}});
}

} // namespace

class tst_AjoutRapide : public QObject
{
    Q_OBJECT

    BancSession banc;
    int rechargements = 0;

    // The reload callback captures this fixture, so the object must not outlive it. Passing false
    // simulates a window with no document.
    std::unique_ptr<AjoutRapide> ajout(bool document = true)
    {
        AjoutRapide::Environnement e;
        e.document = [document]() -> std::optional<LigneBrute> {
            if (!document)
                return std::nullopt;
            return LigneBrute::depuisJSON(QJsonObject{{u"Id"_s, 802}, {u"Code"_s, u"DOC802"_s}});
        };
        e.societe = [] { return qint64(3); };
        e.recharger = [this]() -> QCoro::Task<> {
            ++rechargements;
            co_return;
        };
        return std::make_unique<AjoutRapide>(ModeleVente::depuisTable(u"Commandes"_s), e);
    }

    // Counts in the server's tables, not in the client. Order 802 starts with one line, so 2 means
    // the add was stored and 1 that it was refused.
    qsizetype lignesDuDocument() const
    {
        qsizetype n = 0;
        for (const QJsonValue &v :
             banc.serveur.etat(u"fiches"_s).toObject().value(u"Lignes Commandes"_s).toArray())
            n += v.toObject().value(u"Id Commande"_s).toInteger() == 802;
        return n;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Cleared after connecting, so the counts below cover only what the test itself sends.
        banc.serveur.effacerJournal();
        rechargements = 0;
    }

    // A product without serial numbers goes at once, with an empty "serie".
    void produitSimple()
    {
        auto a = ajout();
        // A number left from earlier input must not go out with a product that has none.
        a->serie = u"reste d'avant"_s;
        a->choisir(produit(201, false));
        QTRY_COMPARE(rechargements, 1);
        const auto r = banc.requetes(pointAjout);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"produit"_s), u"201"_s);
        QCOMPARE(r.first().champ(u"id"_s), u"802"_s);
        QCOMPARE(r.first().champ(u"table"_s), u"Commandes"_s);
        QCOMPARE(r.first().champ(u"serie"_s), QString());
        QCOMPARE(lignesDuDocument(), 2);
        QCOMPARE(a->focusReference(), 1);
        QVERIFY(!a->ajoutEnCours());
    }

    // A serialised product waits for its number; an empty number still sends it, and the server
    // refuses it.
    void produitSerialise_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("avec numéro") << "SN-5" << "";
        QTest::newRow("sans numéro") << "" << "Ce produit demande un numéro de série.";
    }
    void produitSerialise()
    {
        QFETCH(QString, serie);
        QFETCH(QString, erreur);
        auto a = ajout();
        QSignalSpy focusSerie(a.get(), &AjoutRapide::saisirSerie);
        a->choisir(produit(203, true));
        QCOMPARE(focusSerie.size(), 1);
        QCOMPARE(banc.nombre(pointAjout), 0);
        a->serie = serie;
        a->validerSerie();
        // The request is counted before its reply has been handled, so both conditions are needed
        // before looking at the result.
        QTRY_VERIFY(banc.nombre(pointAjout) == 1 && !a->ajoutEnCours());
        QCOMPARE(banc.requetes(pointAjout).first().champ(u"serie"_s), serie);
        QCOMPARE(a->erreur().value_or(QString()), erreur);
        // A refused product stays pending, so its number can be entered again; an accepted one is
        // let go.
        QCOMPARE(a->produitEnAttente().has_value(), !erreur.isEmpty());
        QCOMPARE(lignesDuDocument(), erreur.isEmpty() ? 2 : 1);
    }

    // After a refused serialised add, a product without serial numbers goes without the old
    // number, and the waiting product is dropped.
    void apresUnRefus()
    {
        auto a = ajout();
        a->choisir(produit(203, true));
        a->serie = u"SN-ANCIEN"_s;
        Panne p;
        p.point = pointAjout;
        p.erreur = u"Numéro de série déjà vendu."_s;
        // The failure hits one request only: the next add in this test succeeds.
        banc.serveur.panne(p);
        a->validerSerie();
        QTRY_VERIFY(a->erreur().has_value());
        QVERIFY(a->produitEnAttente().has_value());
        a->choisir(produit(201, false));
        QTRY_COMPARE(banc.nombre(pointAjout), 2);
        QCOMPARE(banc.requetes(pointAjout).last().champ(u"serie"_s), QString());
        QTRY_VERIFY(!a->ajoutEnCours());
        QVERIFY(!a->produitEnAttente());
        QVERIFY(!a->erreur());
    }

    void sansDocumentOuDejaEnCours()
    {
        auto sans = ajout(false);
        sans->choisir(produit(201, false));
        auto a = ajout();
        // The first add has started but is not awaited, so the second finds it in progress and
        // finishes without sending. The single request counted at the end therefore also proves
        // that the add without a document sent nothing.
        auto premier = a->ajouter(produit(201, false));
        QVERIFY(essai::attendre(a->ajouter(produit(201, false))).reussi());
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QCOMPARE(banc.nombre(pointAjout), 1);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_AjoutRapide)
#include "tst_AjoutRapide.moc"
