#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "produits/CatalogueProduits.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QJsonObject produit(qint64 id, const QString &reference)
{
    return {{u"Id"_s, id}, {u"Code"_s, u"P%1"_s.arg(id)}, {u"Référence"_s, reference},
            {u"Modification"_s, u"20261201090000"_s}};
}

QList<qint64> ids(const CatalogueProduits::Pointeur &c)
{
    QList<qint64> r;
    if (c)
        for (const LigneBrute &l : c->lignes)
            r.append(l.id());
    return r;
}

} // namespace

class tst_CatalogueProduits : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        QJsonObject onglets = banc.serveur.etat(u"listesOnglets"_s).toObject();
        onglets.insert(u"Produits"_s, QJsonArray{produit(5, u"VIS"_s), produit(2, u"ÉCROU"_s),
                                                 produit(1, u"VIS"_s), produit(3, u"CLOU"_s)});
        banc.serveur.definir(u"listesOnglets"_s, onglets);
    }

    // Sorted by reference in plain character order (no folding: "É" after "V"), then by id.
    void tri()
    {
        CatalogueProduits c;
        const auto r = essai::attendre(c.charger(3));
        QVERIFY(r.reussi());
        QVERIFY(!r.valeur->has_value());
        QCOMPARE(ids(c.catalogue(3)), (QList<qint64>{3, 1, 5, 2}));
        // Shared, never copied: a second reader gets the same catalogue.
        const auto premier = c.catalogue(3);
        QVERIFY(essai::attendre(c.charger(3)).reussi());
        QCOMPARE(c.catalogue(3).get(), premier.get());
    }

    // A failed refresh: the message when nothing can be shown; silent over the rows of the table
    // cache, shown as they were stored.
    void echec_data()
    {
        QTest::addColumn<bool>("cache");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<qint64>>("montres");
        QTest::newRow("rien à montrer") << false << "Liste indisponible pour le moment." << QList<qint64>{};
        // As the table cache keeps them (by id), not sorted by reference.
        QTest::newRow("lignes du cache") << true << "" << QList<qint64>{1, 2, 3, 5};
    }
    void echec()
    {
        QFETCH(bool, cache);
        QFETCH(QString, message);
        // Company 5 has nothing cached in this run.
        const qint64 societe = cache ? 3 : 5;
        if (cache) {
            CatalogueProduits premier;
            QVERIFY(essai::attendre(premier.charger(societe)).reussi());
        }
        Panne p;
        p.point = u"tl/bloc/app|liste"_s;
        p.erreur = u"Liste indisponible pour le moment."_s;
        p.fois = -1;
        banc.serveur.panne(p);
        CatalogueProduits c;
        const auto r = essai::attendre(c.charger(societe));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->value_or(QString()), message);
        QTEST(ids(c.catalogue(societe)), "montres");
        banc.serveur.effacerPannes();
    }

    void sansSociete()
    {
        CatalogueProduits c;
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(c.charger(0)).reussi());
        QVERIFY(!c.catalogue(0));
        QCOMPARE(banc.serveur.journal().size(), 0);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_CatalogueProduits)
#include "tst_CatalogueProduits.moc"
