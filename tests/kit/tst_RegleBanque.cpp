/*
 * Checks the bank rules: how they go to and from JSON, how they compare, and which one is proposed
 * for a bank label. Decoding needs the three text keys and gives the rule a fresh id, which
 * encoding leaves out. The choice among rules goes by list order and ignores case and accents.
 */
#include "DecodageStrict.h"
#include "EnvironnementEssai.h"
#include "RegleBanque.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

class tst_RegleBanque : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void identiteParDecodage()
    {
        const QJsonObject o{
            {u"motif"_s, u"EDF"_s}, {u"categorie"_s, u"Énergie"_s}, {u"tiers"_s, u"F9"_s}};
        const RegleBanque a = RegleBanque::depuisJSON(o);
        const RegleBanque b = RegleBanque::depuisJSON(o);
        // Both come from the same object, so the id alone tells them apart; equality therefore
        // covers the id.
        QVERIFY(a != b);
        QVERIFY(!a.id.isNull());
        RegleBanque copie = a;
        QCOMPARE(copie, a);
        // The copy keeps the id, so this shows that equality looks at the text fields too.
        copie.motif = u"GDF"_s;
        QVERIFY(copie != a);
    }

    void encodageSansId()
    {
        const RegleBanque r(u"EDF"_s, u"Énergie"_s, QString());
        const QJsonObject o = r.versJson();
        QCOMPARE(o.keys(), (QStringList{u"categorie"_s, u"motif"_s, u"tiers"_s}));
        // A null QString is written as an empty string, not as JSON null, which the decoder
        // refuses below.
        QCOMPARE(o.value(u"tiers"_s), QJsonValue(QString()));
    }

    void decodageStrict()
    {
        QVERIFY_THROWS_EXCEPTION(
            ErreurDecodage,
            RegleBanque::depuisJSON(QJsonObject{{u"motif"_s, u"EDF"_s}, {u"categorie"_s, u"x"_s}}));
        QVERIFY_THROWS_EXCEPTION(ErreurDecodage,
                                 RegleBanque::depuisJSON(QJsonObject{{u"motif"_s, u"EDF"_s},
                                                                     {u"categorie"_s, u"x"_s},
                                                                     {u"tiers"_s, QJsonValue()}}));
    }

    void proposee_data()
    {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("categorie");
        QTest::newRow("casse et accents") << u"PRLV energie plus"_s << u"Énergie"_s;
        QTest::newRow("premiere dans l'ordre") << u"CB CAFE DU PORT"_s << u"Restaurant"_s;
        QTest::newRow("aucune") << u"VIR SALAIRE"_s << QString();
        QTest::newRow("motif vide ignore") << QString() << QString();
    }
    void proposee()
    {
        QFETCH(QString, libelle);
        QFETCH(QString, categorie);
        // Order matters: "CB CAFE DU PORT" contains both "café" and "cafe du port", and the
        // earlier rule wins with "Restaurant". The empty motif stands first because, taken as a
        // substring, it would match any label and give "Vide".
        const QList<RegleBanque> regles{
            {QString(), u"Vide"_s, QString()},
            {u"Énergie"_s, u"Énergie"_s, u"F1"_s},
            {u"café"_s, u"Restaurant"_s, QString()},
            {u"cafe du port"_s, u"Autre"_s, QString()},
        };
        const auto r = RegleBanque::proposee(regles, libelle);
        QCOMPARE(r ? r->categorie : QString(), categorie);
    }
};

TAVOREL_ESSAI_MAIN(tst_RegleBanque)
#include "tst_RegleBanque.moc"
