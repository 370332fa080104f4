#include "EnvironnementEssai.h"
#include "StatsCalculs.h"
#include "StatsReponse.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

using Serie = StatsReponse::Serie;
using Departement = StatsReponse::Departement;
using Choix = StatsReponse::Choix;

Q_DECLARE_METATYPE(StatsCalculs::ChiffresCarte)

namespace {

StatsReponse decoder(const char *json)
{
    return StatsReponse::depuisJSON(QJsonDocument::fromJson(json).object()).value();
}

const QLocale francais(QLocale::French, QLocale::France);

} // namespace

class tst_StatsReponse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodageClefParClef()
    {
        QCOMPARE(decoder("{}"), StatsReponse());
        QVERIFY(!StatsReponse::depuisJSON(QJsonValue(QJsonArray())));

        const StatsReponse r = decoder(R"({"types": [{"id": "f", "libelle": "F"}, {"id": "c"}],
            "trimestres": [{"id": "2025-1", "libelle": "T1"}], "annees": ["2024", 2025],
            "criteres": ["Famille"], "d1": "01/01/2025", "d2": 3,
            "resultat": {"Libellé": ["a", "b"], "HTs": [1, "2"], "Qtés": [3, 4.5]},
            "departements": [{"num": "75", "nom": "Paris", "chiffre": 10, "chiffre1": null},
                             {"num": "2A", "nom": "Corse-du-Sud", "chiffre": 4, "chiffre1": 2}]})");
        QVERIFY(r.types.isEmpty());
        QCOMPARE(r.trimestres, (QList<Choix>{{u"2025-1"_s, u"T1"_s}}));
        QVERIFY(r.annees.isEmpty());
        QCOMPARE(r.criteres, QStringList{u"Famille"_s});
        QCOMPARE(r.d1, u"01/01/2025"_s);
        QCOMPARE(r.d2, QString());
        QVERIFY(r.resultat);
        QCOMPARE(r.resultat->libelles, (QStringList{u"a"_s, u"b"_s}));
        QVERIFY(r.resultat->hts.isEmpty());
        QCOMPARE(r.resultat->qtes, (QList<double>{3, 4.5}));
        QCOMPARE(r.departements,
                 (QList<Departement>{{u"75"_s, u"Paris"_s, 10, std::nullopt},
                                     {u"2A"_s, u"Corse-du-Sud"_s, 4, 2.0}}));
    }

    void departementsRefuses_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::newRow("chiffre1 en texte") << QByteArray(R"({"num": "1", "nom": "A", "chiffre": 1, "chiffre1": "2"})");
        QTest::newRow("sans chiffre") << QByteArray(R"({"num": "1", "nom": "A"})");
        QTest::newRow("chiffre en texte") << QByteArray(R"({"num": "1", "nom": "A", "chiffre": "1"})");
        QTest::newRow("num en nombre") << QByteArray(R"({"num": 1, "nom": "A", "chiffre": 1})");
    }
    void departementsRefuses()
    {
        QFETCH(QByteArray, element);
        const QByteArray json = R"({"departements": [{"num": "2", "nom": "B", "chiffre": 3}, )" +
                                element + "], \"criteres\": [\"Famille\"]}";
        const StatsReponse r = decoder(json.constData());
        QVERIFY(r.departements.isEmpty());
        QCOMPARE(r.criteres, QStringList{u"Famille"_s});
    }

    void resultatNulOuVide()
    {
        QVERIFY(!decoder(R"({"resultat": null})").resultat);
        QCOMPARE(decoder(R"({"resultat": {}})").resultat, std::optional(Serie()));
    }

    void alignerN1_data()
    {
        QTest::addColumn<QStringList>("libelles");
        QTest::addColumn<QList<double>>("courant");
        QTest::addColumn<QList<double>>("precedent");
        QTest::addColumn<QList<double>>("attendu");
        QTest::newRow("mois de l'année d'avant")
            << QStringList{u"Mars 2025"_s, u"Mars 2024"_s} << QList<double>{10, 7}
            << QList<double>{0, 0} << QList<double>{7, 0};
        QTest::newRow("sans année") << QStringList{u"Mobilier"_s, u"Luminaires"_s}
                                    << QList<double>{10, 7} << QList<double>{0, 3}
                                    << QList<double>{0, 3};
        QTest::newRow("deux années, la première baissée")
            << QStringList{u"2025-2026"_s, u"2024-2026"_s, u"2024-2025"_s}
            << QList<double>{1, 2, 3} << QList<double>{} << QList<double>{2, 0, 0};
        QTest::newRow("valeur serveur gardée")
            << QStringList{u"T1 2025"_s, u"T1 2024"_s} << QList<double>{10, 7}
            << QList<double>{4, 0} << QList<double>{4, 0};
        QTest::newRow("année dans un mot") << QStringList{u"X2025"_s, u"X2024"_s}
                                           << QList<double>{1, 2} << QList<double>{}
                                           << QList<double>{0, 0};
        QTest::newRow("libellé répété : sa première place")
            << QStringList{u"2025"_s, u"2024"_s, u"2024"_s} << QList<double>{1, 5, 9}
            << QList<double>{} << QList<double>{5, 0, 0};
        QTest::newRow("courant trop court") << QStringList{u"2025"_s, u"2024"_s}
                                            << QList<double>{1} << QList<double>{}
                                            << QList<double>{0, 0};
    }
    void alignerN1()
    {
        QFETCH(QStringList, libelles);
        QFETCH(QList<double>, courant);
        QFETCH(QList<double>, precedent);
        QFETCH(QList<double>, attendu);
        QCOMPARE(Serie::alignerN1(libelles, courant, precedent), attendu);
    }

    void codePeriode()
    {
        using StatsCalculs::Periode;
        QCOMPARE(StatsCalculs::codePeriode(Periode::toutes, u"2025"_s, u"1"_s, u"2"_s), QString());
        QCOMPARE(StatsCalculs::codePeriode(Periode::annee, u"2025"_s, u"1"_s, u"2"_s), u"A2025"_s);
        QCOMPARE(StatsCalculs::codePeriode(Periode::annee, QString(), u"1"_s, u"2"_s), u"A"_s);
        QCOMPARE(StatsCalculs::codePeriode(Periode::trimestre, u"2025"_s, u"1"_s, u"2"_s), u"T1"_s);
        QCOMPARE(StatsCalculs::codePeriode(Periode::mois, u"2025"_s, u"1"_s, u"2"_s), u"M2"_s);
    }

    void progression_data()
    {
        QTest::addColumn<double>("courant");
        QTest::addColumn<double>("precedent");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<StatsCalculs::Teinte>("teinte");
        using T = StatsCalculs::Teinte;
        QTest::newRow("précédent nul") << 5.0 << 0.0 << QString() << T::secondaire;
        QTest::newRow("égal : + et vert") << 5.0 << 5.0 << u"+0,0\u00a0%"_s << T::vert;
        QTest::newRow("hausse") << 15.0 << 10.0 << u"+50,0\u00a0%"_s << T::vert;
        QTest::newRow("baisse") << 5.0 << 8.0 << u"-37,5\u00a0%"_s << T::rouge;
        QTest::newRow("précédent négatif") << 0.0 << -10.0 << u"+100,0\u00a0%"_s << T::vert;
    }
    void progression()
    {
        QFETCH(double, courant);
        QFETCH(double, precedent);
        QFETCH(QString, texte);
        QFETCH(StatsCalculs::Teinte, teinte);
        const auto p = StatsCalculs::progression(courant, precedent, francais);
        QCOMPARE(p.texte, texte);
        QCOMPARE(p.teinte, teinte);
    }

    void texteValeur_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("euros");
        QTest::addColumn<QString>("quantites");
        const QString groupe = francais.groupSeparator();
        QTest::newRow("zéro") << 0.0 << u"0 €"_s << u"0"_s;
        QTest::newRow("999,4") << 999.4 << u"999 €"_s << u"999"_s;
        QTest::newRow("0,5 pair") << 0.5 << u"0 €"_s << u"0"_s;
        QTest::newRow("1 000") << 1000.0 << u"1 k€"_s << u"1 k"_s;
        QTest::newRow("12 345") << 12345.0 << u"12 k€"_s << u"12 k"_s;
        QTest::newRow("2 500 : pair") << 2500.0 << u"2 k€"_s << u"2 k"_s;
        QTest::newRow("-1 500") << -1500.0 << u"-2 k€"_s << u"-2 k"_s;
        QTest::newRow("999 999") << 999999.0 << u"1"_s + groupe + u"000 k€"_s
                                 << u"1"_s + groupe + u"000 k"_s;
        QTest::newRow("1 000 000") << 1e6 << u"1 M€"_s << u"1 M"_s;
        QTest::newRow("2 500 000") << 2.5e6 << u"2,5 M€"_s << u"2,5 M"_s;
        QTest::newRow("2 250 000 pair") << 2.25e6 << u"2,2 M€"_s << u"2,2 M"_s;
    }
    void texteValeur()
    {
        QFETCH(double, valeur);
        QFETCH(QString, euros);
        QFETCH(QString, quantites);
        QCOMPARE(StatsCalculs::texteValeur(valeur, false, francais), euros);
        QCOMPARE(StatsCalculs::texteValeur(valeur, true, francais), quantites);
    }

    void geographie()
    {
        const QList<Departement> d{{u"01"_s, u"A"_s, 1, {}},   {u"75"_s, u"B"_s, 50, {}},
                                   {u"2A"_s, u"C"_s, 24, {}},  {u"NR"_s, u"D"_s, 24, {}},
                                   {u"971"_s, u"E"_s, 1.01, {}}};
        const auto g = StatsCalculs::geographie(d);
        QCOMPARE(g.somme, 100.01);
        QStringList nums;
        for (const auto &l : g.lignes)
            nums.append(l.num);
        QCOMPARE(nums, (QStringList{u"75"_s, u"2A"_s, u"NR"_s, u"971"_s}));
        QVERIFY(StatsCalculs::geographie({{u"01"_s, u"A"_s, 0, {}}}).lignes.isEmpty());

        const auto exact = StatsCalculs::geographie({{u"01"_s, u"A"_s, 1, {}}, {u"02"_s, u"B"_s, 99, {}}});
        QCOMPARE(exact.lignes.size(), 1);
    }

    void classeCarte_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("classe"); // -1: white
        QTest::newRow("au maximum") << 100'000.0 << 100'000.0 << 0;
        QTest::newRow("juste au-dessus de max^(5/6)") << 14'700.0 << 100'000.0 << 0;
        QTest::newRow("juste sous max^(5/6)") << 14'600.0 << 100'000.0 << 1;
        QTest::newRow("10") << 10.0 << 100'000.0 << 4;
        QTest::newRow("5") << 5.0 << 100'000.0 << 5;
        QTest::newRow("1") << 1.0 << 100'000.0 << 5;
        QTest::newRow("nul") << 0.0 << 100'000.0 << -1;
        QTest::newRow("négatif") << -5.0 << 100'000.0 << -1;
        QTest::newRow("max de 1") << 1.0 << 1.0 << -1;
        QTest::newRow("max sous 1") << 0.5 << 0.8 << -1;
    }
    void classeCarte()
    {
        QFETCH(double, valeur);
        QFETCH(double, max);
        QFETCH(int, classe);
        QCOMPARE(StatsCalculs::classeCarte(valeur, max).value_or(-1), classe);
        QVERIFY(!StatsCalculs::classeCarte(std::nullopt, max));
    }

    void chiffresCarte()
    {
        const QList<Departement> d{{u"01"_s, u"A"_s, 10, 4},  {u"NR"_s, u"?"_s, 900, {}},
                                   {u"01"_s, u"A"_s, 30, 8},  {u"2A"_s, u"C"_s, 5, {}},
                                   {u"971"_s, u"E"_s, 0, 0}};
        const auto sans = StatsCalculs::chiffresCarte(d, false);
        QCOMPARE(sans.somme, 945.0);
        QCOMPARE(sans.chiffres.value(u"01"_s), 10.0);
        QCOMPARE(sans.chiffres.size(), 4);
        QVERIFY(!sans.chiffres1);
        const auto avec = StatsCalculs::chiffresCarte(d, true);
        QCOMPARE(*avec.chiffres1, (QHash<QString, double>{{u"01"_s, 4}, {u"971"_s, 0}}));
        // "NR" weighs more than every département but does not set the scale.
        QCOMPARE(StatsCalculs::maxCarte(avec.chiffres), 10.0);
        QCOMPARE(StatsCalculs::maxCarte({}), 0.0);
        QCOMPARE(StatsCalculs::maxCarte({{u"NR"_s, 5}}), 0.0);
    }

    void bulleCarte_data()
    {
        QTest::addColumn<StatsCalculs::ChiffresCarte>("chiffres");
        QTest::addColumn<QStringList>("lignes");
        QTest::addColumn<QList<int>>("teintes"); // -1: the text colour
        using C = StatsCalculs::ChiffresCarte;
        const int s = int(StatsCalculs::Teinte::secondaire), v = int(StatsCalculs::Teinte::vert),
                  r = int(StatsCalculs::Teinte::rouge);
        QTest::newRow("part à deux décimales")
            << C{{{u"75"_s, 1234.4}}, std::nullopt, 10'000}
            << QStringList{u"75 Paris"_s, u"1 234 € (12,34 %)"_s} << QList<int>{-1, -1};
        QTest::newRow("sans valeur : 0 et sa part")
            << C{{{u"01"_s, 50}}, std::nullopt, 50}
            << QStringList{u"75 Paris"_s, u"0 € (0,00 %)"_s} << QList<int>{-1, -1};
        QTest::newRow("total nul") << C{{}, std::nullopt, 0}
                                   << QStringList{u"75 Paris"_s, u"0 € (0 %)"_s} << QList<int>{-1, -1};
        QTest::newRow("hausse sur N-1")
            << C{{{u"75"_s, 150}}, QHash<QString, double>{{u"75"_s, 100}}, 300}
            << QStringList{u"75 Paris"_s, u"150 € (50,00 %)"_s, u"N-1 : 100 €"_s, u"+50,0 %"_s}
            << QList<int>{-1, -1, s, v};
        QTest::newRow("baisse sur N-1")
            << C{{{u"75"_s, 50}}, QHash<QString, double>{{u"75"_s, 100}}, 50}
            << QStringList{u"75 Paris"_s, u"50 € (100,00 %)"_s, u"N-1 : 100 €"_s, u"-50,0 %"_s}
            << QList<int>{-1, -1, s, r};
        QTest::newRow("N-1 nul : pas d'évolution")
            << C{{{u"75"_s, 50}}, QHash<QString, double>{{u"75"_s, 0}}, 50}
            << QStringList{u"75 Paris"_s, u"50 € (100,00 %)"_s, u"N-1 : 0 €"_s} << QList<int>{-1, -1, s};
        QTest::newRow("N-1 sans ce code")
            << C{{{u"75"_s, 50}}, QHash<QString, double>{{u"01"_s, 9}}, 50}
            << QStringList{u"75 Paris"_s, u"50 € (100,00 %)"_s} << QList<int>{-1, -1};
    }
    void bulleCarte()
    {
        QFETCH(StatsCalculs::ChiffresCarte, chiffres);
        QFETCH(QStringList, lignes);
        QFETCH(QList<int>, teintes);
        QStringList textes;
        QList<int> lues;
        for (const auto &l : StatsCalculs::bulleCarte(u"75"_s, u"Paris"_s, chiffres,
                                                      FormatMonnaie::parDefaut(), francais)) {
            textes.append(QString(l.texte).replace(u'\u00a0', u' ').replace(u'\u202f', u' '));
            lues.append(l.teinte ? int(*l.teinte) : -1);
        }
        QCOMPARE(textes, lignes);
        QCOMPARE(lues, teintes);
    }

    void parts_data()
    {
        QTest::addColumn<QList<double>>("valeurs");
        QTest::addColumn<QStringList>("libelles");
        QTest::addColumn<QList<double>>("attendues");
        const QStringList neuf{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s};
        QTest::newRow("négatifs et nuls écartés")
            << QList<double>{-1, 0, 2, std::nan("")} << QStringList{u"a"_s, u"b"_s, u"c"_s}
            << QList<double>{2};
        QTest::newRow("huit : tous, dans l'ordre")
            << QList<double>{1, 2, 3, 4, 5, 6, 7, 8}
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s}
            << QList<double>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("neuf : sept plus grands et Autres")
            << QList<double>{1, 9, 3, 4, 5, 6, 7, 8, 2} << neuf
            << QList<double>{9, 8, 7, 6, 5, 4, 3, 3};
        QTest::newRow("égaux : ordre des libellés")
            << QList<double>{5, 5, 5, 5, 5, 5, 5, 5, 5} << neuf
            << QList<double>{5, 5, 5, 5, 5, 5, 5, 10};
    }
    void parts()
    {
        QFETCH(QList<double>, valeurs);
        QFETCH(QStringList, libelles);
        QFETCH(QList<double>, attendues);
        const auto p = StatsCalculs::parts(libelles, valeurs);
        QList<double> v;
        for (const auto &x : p)
            v.append(x.valeur);
        QCOMPARE(v, attendues);
        if (p.size() == 8 && libelles.size() == 9) {
            QCOMPARE(p.last().libelle, u"Autres"_s);
            QCOMPARE(p.first().libelle, valeurs[1] == 9 ? u"b"_s : u"a"_s);
        }
    }

    void partA_data()
    {
        QTest::addColumn<std::optional<double>>("angle");
        QTest::addColumn<std::optional<qsizetype>>("attendue");
        QTest::newRow("rien") << std::optional<double>() << std::optional<qsizetype>();
        QTest::newRow("début") << std::optional(0.0) << std::optional<qsizetype>(0);
        QTest::newRow("frontière : la première") << std::optional(2.0) << std::optional<qsizetype>(0);
        QTest::newRow("juste après") << std::optional(2.01) << std::optional<qsizetype>(1);
        QTest::newRow("fin") << std::optional(5.0) << std::optional<qsizetype>(1);
        QTest::newRow("au-delà") << std::optional(5.5) << std::optional<qsizetype>();
    }
    void partA()
    {
        QFETCH(std::optional<double>, angle);
        QFETCH(std::optional<qsizetype>, attendue);
        const QList<StatsCalculs::Part> p{{u"a"_s, 2}, {u"b"_s, 3}};
        QCOMPARE(StatsCalculs::partA(p, angle), attendue);
    }

    void graduations_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QList<double>>("attendues");
        QTest::newRow("0 à 9 000") << 0.0 << 9000.0 << QList<double>{0, 2000, 4000, 6000, 8000, 10000};
        QTest::newRow("négatif") << -150.0 << 420.0 << QList<double>{-200, 0, 200, 400, 600};
        QTest::newRow("rien") << 0.0 << 0.0 << QList<double>{0};
        QTest::newRow("positif seul : depuis 0") << 50.0 << 95.0 << QList<double>{0, 20, 40, 60, 80, 100};
        // A reply value near the largest double: the last step would be infinite.
        QTest::newRow("1,7e308") << 0.0 << 1.7e308
                                 << QList<double>{0, 5e307, 1e308, 1.5e308};
    }
    void graduations()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QList<double>, attendues);
        QCOMPARE(StatsCalculs::graduations(min, max), attendues);
    }

    void pointeur()
    {
        QCOMPARE(StatsCalculs::libelleSous(9, 10, 100, 4), std::optional<qsizetype>());
        QCOMPARE(StatsCalculs::libelleSous(10, 10, 100, 4), std::optional<qsizetype>(0));
        QCOMPARE(StatsCalculs::libelleSous(35, 10, 100, 4), std::optional<qsizetype>(1));
        QCOMPARE(StatsCalculs::libelleSous(109.9, 10, 100, 4), std::optional<qsizetype>(3));
        QCOMPARE(StatsCalculs::libelleSous(110, 10, 100, 4), std::optional<qsizetype>());
        QCOMPARE(StatsCalculs::libelleSous(50, 10, 100, 0), std::optional<qsizetype>());
        QCOMPARE(StatsCalculs::tourHorloge(0, -1), 0.0);
        QCOMPARE(StatsCalculs::tourHorloge(1, 0), 0.25);
        QCOMPARE(StatsCalculs::tourHorloge(0, 1), 0.5);
        QCOMPARE(StatsCalculs::tourHorloge(-1, 0), 0.75);
    }

    void libellesGardes()
    {
        // Width 30 at every 20: every other one stays.
        QCOMPARE(StatsCalculs::libellesGardes({10, 30, 50, 70, 90}, {30, 30, 30, 30, 30}, 4),
                 (QList<qsizetype>{0, 2, 4}));
        QCOMPARE(StatsCalculs::libellesGardes({10, 60}, {20, 20}, 4), (QList<qsizetype>{0, 1}));
        // Measured on demand, a label centred before the last kept one's end (and its gap) is
        // dropped unmeasured; the others are measured once.
        QList<qsizetype> mesures;
        const auto largeur = [&](qsizetype i) {
            mesures.append(i);
            return i == 2 ? 60.0 : 30.0;
        };
        QCOMPARE(StatsCalculs::libellesGardes({10, 20, 30, 60, 100}, largeur, 4),
                 (QList<qsizetype>{0, 3, 4}));
        QCOMPARE(mesures, (QList<qsizetype>{0, 2, 3, 4}));
    }
};

TAVOREL_ESSAI_MAIN(tst_StatsReponse)
#include "tst_StatsReponse.moc"
