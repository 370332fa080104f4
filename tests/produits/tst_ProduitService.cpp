#include "APIError.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "produits/ProduitService.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|stocks"_s;

using Stocks = QMap<qint64, QString>;

} // namespace

class TestProduitService : public QObject
{
    Q_OBJECT

    BancSession banc;

    essai::Resultat<Stocks> stocks(qint64 societe, const QList<qint64> &ids)
    {
        return essai::attendre(ProduitService::partage().stocks(societe, ids));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
    }

    void stocksDeLaSociete()
    {
        const auto r = stocks(3, {203, 201, 999});
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, (Stocks{{201, u"12 en stock"_s}, {203, u"3 en commande"_s}}));
        const auto requetes = banc.requetes(point);
        QCOMPARE(requetes.size(), 1);
        QCOMPARE(requetes.first().champ(u"ids"_s), u"203,201,999"_s);
        QCOMPARE(requetes.first().champ(u"societe"_s), u"3"_s);
        QVERIFY(!requetes.first().aChamp(u"action"_s));
        QCOMPARE(stocks(5, {201}).valeur, std::optional(Stocks{{201, u"Stock de Durand Négoce"_s}}));
    }

    void sansIds()
    {
        const auto r = stocks(3, {});
        QVERIFY(r.reussi());
        QVERIFY(r.valeur->isEmpty());
        QVERIFY(banc.requetes(point).first().aChamp(u"ids"_s));
        QCOMPARE(banc.requetes(point).first().champ(u"ids"_s), QString());
    }

    void cles_data()
    {
        QTest::addColumn<QJsonObject>("reponse");
        QTest::addColumn<std::optional<Stocks>>("attendu");
        QTest::newRow("signes et clés inutilisables")
            << QJsonObject{{u"ok"_s, true},
                           {u"stocks"_s, QJsonObject{{u"+7"_s, u"a"_s}, {u"-2"_s, u"b"_s},
                                                     {u"x1"_s, u"c"_s}, {u""_s, u"d"_s},
                                                     {u"1.5"_s, u"e"_s}, {u"+-3"_s, u"f"_s},
                                                     {u"99999999999999999999"_s, u"g"_s}}}}
            << std::optional(Stocks{{7, u"a"_s}, {-2, u"b"_s}});
        QTest::newRow("sans stocks") << QJsonObject{{u"ok"_s, true}} << std::optional(Stocks{});
        QTest::newRow("blancs et retours à la ligne")
            << QJsonObject{{u"stocks"_s, QJsonObject{{u"4"_s, u" \t2\n \t"_s}}}}
            << std::optional(Stocks{{4, u"2\n"_s}});
        QTest::newRow("des nombres au lieu de textes")
            << QJsonObject{{u"stocks"_s, QJsonObject{{u"4"_s, 2}}}} << std::optional<Stocks>();
    }
    void cles()
    {
        QFETCH(QJsonObject, reponse);
        QFETCH(std::optional<Stocks>, attendu);
        banc.serveur.definir(u"stocksReponse"_s, reponse);
        const auto r = stocks(3, {4});
        QCOMPARE(r.valeur, attendu);
        if (!attendu)
            QVERIFY(r.erreur<APIError>() && r.erreur<APIError>()->est(APIError::Cas::decodingError));
    }

    void sessionExpiree()
    {
        banc.serveur.expirerSessions();
        const auto r = stocks(3, {202});
        QCOMPARE(r.valeur, std::optional(Stocks{{202, u"Rupture"_s}}));
        QCOMPARE(banc.nombre(point), 2);
        // Expired again right after the re-login: no third attempt.
        Panne p;
        p.point = point;
        p.erreur = u"session"_s;
        p.fois = 2;
        banc.serveur.panne(p);
        banc.serveur.effacerJournal();
        const auto r2 = stocks(3, {202});
        QVERIFY(r2.erreur<APIError>() && r2.erreur<APIError>()->est(APIError::Cas::sessionExpired));
        QCOMPARE(banc.nombre(point), 2);
    }
};

TAVOREL_ESSAI_MAIN(TestProduitService)
#include "tst_ProduitService.moc"
