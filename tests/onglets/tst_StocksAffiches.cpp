#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "onglets/StocksAffiches.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|stocks"_s;

// The ids of a request, in increasing order.
QStringList ids(const RequeteRecue &r)
{
    QStringList l = r.champ(u"ids"_s).split(u',', Qt::SkipEmptyParts);
    std::sort(l.begin(), l.end());
    return l;
}

} // namespace

class TestStocksAffiches : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
    }

    // Ids asked while the view scrolls go in one request after the pause.
    void unSeulLot()
    {
        StocksAffiches stocks;
        stocks.setPortee(banc.serveur.adresse(), 3);
        QSignalSpy arrives(&stocks, &StocksAffiches::stocksChange);
        stocks.demander({201});
        stocks.demander({202, 201});
        stocks.demander({999});
        QVERIFY(arrives.wait(essai::delaiEchelle(5000)));
        QCOMPARE(banc.nombre(point), 1);
        QCOMPARE(ids(banc.requetes(point).first()), (QStringList{u"201"_s, u"202"_s, u"999"_s}));
        QCOMPARE(stocks.texte(201), std::optional(u"12 en stock"_s));
        // Not answered: an empty text, never asked again.
        QCOMPARE(stocks.texte(999), std::optional(QString()));
        QVERIFY(stocks.demandes().isEmpty());
        stocks.demander({999, 201, 203});
        QVERIFY(arrives.wait(essai::delaiEchelle(5000)));
        QCOMPARE(ids(banc.requetes(point).last()), QStringList{u"203"_s});
    }

    void echecGardeLesDemandes()
    {
        StocksAffiches stocks;
        stocks.setPortee(banc.serveur.adresse(), 3);
        QSignalSpy arrives(&stocks, &StocksAffiches::stocksChange);
        Panne p;
        p.point = point;
        p.statut = 500;
        banc.serveur.panne(p);
        stocks.demander({201});
        QTRY_COMPARE(banc.nombre(point), 1);
        QCOMPARE(stocks.demandes(), QSet<qint64>{201});
        stocks.demander({202});
        QVERIFY(arrives.wait(essai::delaiEchelle(5000)));
        QCOMPARE(ids(banc.requetes(point).last()), (QStringList{u"201"_s, u"202"_s}));
        QCOMPARE(stocks.texte(202), std::optional(u"Rupture"_s));
    }

    // A reply that comes back after the company changed is dropped: the other company's stock
    // never shows under this one's products.
    void changementDeSociete()
    {
        StocksAffiches stocks;
        stocks.setPortee(banc.serveur.adresse(), 3);
        QSignalSpy arrives(&stocks, &StocksAffiches::stocksChange);
        // Company 3's reply comes back while company 5's request is still on its way.
        Panne lente;
        lente.point = point;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        lente.delaiMs = 1200;
        banc.serveur.panne(lente);
        stocks.demander({201});
        QTRY_COMPARE(banc.nombre(point), 1);
        stocks.setPortee(banc.serveur.adresse(), 5);
        QCOMPARE(stocks.texte(201), std::nullopt);
        stocks.demander({201});
        QVERIFY(arrives.wait(essai::delaiEchelle(5000)));
        QCOMPARE(arrives.size(), 1);
        QCOMPARE(stocks.texte(201), std::optional(u"Stock de Durand Négoce"_s));
        QCOMPARE(banc.requetes(point).last().champ(u"societe"_s), u"5"_s);
    }
};

TAVOREL_ESSAI_MAIN(TestStocksAffiches)
#include "tst_StocksAffiches.moc"
