#include "DecodageStrict.h"
#include "EnvironnementEssai.h"
#include "SaisieCompta.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

using Lignes = QList<LigneSaisie>;
using Comptes = QList<CompteCompta>;
using Periodes = QList<SaisieCompta::Periode>;
using Mouvements = QList<SaisieCompta::Mouvement>;

namespace {

LigneSaisie ligne(const QString &compte, double debit, double credit, const QString &libelle = {})
{
    return LigneSaisie(0, compte, {}, libelle, debit, credit);
}

CompteCompta compte(const QString &numero, double taux = 0, const QString &libelle = {})
{
    return {1, numero, libelle.isEmpty() ? u"Compte "_s + numero : libelle, taux, 0, u"OD"_s};
}

QJsonObject compteJson()
{
    return QJsonObject{{u"id"_s, 7},    {u"compte"_s, u"44571"_s}, {u"libelle"_s, u"TVA"_s},
                       {u"taux"_s, 20}, {u"solde"_s, -12.5},       {u"journal"_s, u"VT"_s}};
}

} // namespace

class tst_SaisieCompta : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void arrondi_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<double>("attendu");
        QTest::newRow("2.675") << 2.675 << 2.68;
        QTest::newRow("1.005") << 1.005 << 1.01;
        QTest::newRow("-0.125") << -0.125 << -0.13;
        QTest::newRow("0.125") << 0.125 << 0.13;
    }
    void arrondi()
    {
        QFETCH(double, montant);
        QFETCH(double, attendu);
        QCOMPARE(SaisieCompta::arrondi(montant), attendu);
    }

    // A line holds its amounts to the cent from the moment they are set.
    void montantsDeLigne()
    {
        LigneSaisie l = ligne(u"401"_s, 99.999, 0.004);
        QCOMPARE(l.debit(), 100.0);
        QCOMPARE(l.credit(), 0.0);
        l.setCredit(12.345);
        QCOMPARE(l.credit(), 12.35);
        l.setDebit(std::nan(""));
        QCOMPARE(l.debit(), 0.0);
        l.setDebit(-std::numeric_limits<double>::infinity());
        QCOMPARE(l.debit(), 0.0);
    }

    void equilibre_data()
    {
        QTest::addColumn<Lignes>("lignes");
        QTest::addColumn<double>("solde");
        QTest::addColumn<bool>("equilibree");
        QTest::newRow("equilibree")
            << Lignes{ligne(u"411"_s, 120, 0), ligne(u"706"_s, 0, 100), ligne(u"44571"_s, 0, 20)}
            << 0.0 << true;
        QTest::newRow("aucune ligne") << Lignes{} << 0.0 << false;
        QTest::newRow("montants nuls")
            << Lignes{ligne(u"411"_s, 0, 0), ligne(u"706"_s, 0, 0)} << 0.0 << false;
        QTest::newRow("desequilibree")
            << Lignes{ligne(u"411"_s, 100, 0), ligne(u"706"_s, 0, 99.99)} << -0.01 << false;
        QTest::newRow("plus de credit")
            << Lignes{ligne(u"411"_s, 0, 150), ligne(u"706"_s, 0, 0)} << 150.0 << false;
        // Each amount is taken to the cent before the balance is made: what is tested is what
        // the server books.
        QTest::newRow("99.999 tenu pour 100")
            << Lignes{ligne(u"411"_s, 100, 0), ligne(u"706"_s, 0, 99.999)} << 0.0 << true;
        QTest::newRow("fractions de centime")
            << Lignes{ligne(u"411"_s, 0.004, 0), ligne(u"411"_s, 0.004, 0),
                      ligne(u"706"_s, 0, 0.01)}
            << 0.01 << false;
        QTest::newRow("sous le centime partout")
            << Lignes{ligne(u"411"_s, 0.004, 0), ligne(u"706"_s, 0, 0.001)} << 0.0 << false;
    }
    void equilibre()
    {
        QFETCH(Lignes, lignes);
        QFETCH(double, solde);
        QFETCH(bool, equilibree);
        QCOMPARE(SaisieCompta::solde(lignes), solde);
        QCOMPARE(SaisieCompta::estEquilibree(lignes), equilibree);
    }

    // The lines sent carry the amounts the balance was tested on.
    void jsonAuCentime()
    {
        const Lignes l{ligne(u"411"_s, 100, 0), ligne(u"706"_s, 0, 99.999)};
        QVERIFY(SaisieCompta::estEquilibree(l));
        const QJsonArray a = QJsonDocument::fromJson(SaisieCompta::json(l).toUtf8()).array();
        QCOMPARE(a.size(), 2);
        QCOMPARE(a[1].toObject().value(u"credit"_s).toDouble(), 100.0);
        QVERIFY(SaisieCompta::json(l).contains(u"\"credit\":100}"_s));
    }

    void json()
    {
        LigneSaisie l(42, u"401"_s, u"F-12"_s, u"Achat \"spécial\"\n"_s, 0.1 + 0.2, 0,
                      QDate(2024, 3, 5), u"A1"_s, u"AB"_s, 7);
        const QString texte = SaisieCompta::json({l, ligne(u"512"_s, 0, 0.3)});
        QVERIFY(texte.startsWith(u"[{\""_s));
        QVERIFY(!texte.contains(u'\n'));
        QJsonParseError erreur;
        const QJsonArray a = QJsonDocument::fromJson(texte.toUtf8(), &erreur).array();
        QCOMPARE(erreur.error, QJsonParseError::NoError);
        const QJsonObject o = a.first().toObject();
        QCOMPARE(o.keys(), (QStringList{u"analytique"_s, u"compte"_s, u"credit"_s, u"debit"_s,
                                        u"echeance"_s, u"id"_s, u"libelle"_s, u"piece"_s}));
        QCOMPARE(o.value(u"id"_s).toInteger(), 42);
        QCOMPARE(o.value(u"debit"_s).toDouble(), 0.3);
        QVERIFY(o.value(u"credit"_s).isDouble());
        QCOMPARE(o.value(u"libelle"_s), QJsonValue(u"Achat \"spécial\"\n"_s));
        QCOMPARE(o.value(u"echeance"_s), QJsonValue(u"2024-03-05"_s));
        QCOMPARE(a[1].toObject().value(u"echeance"_s), QJsonValue(QString()));
        QVERIFY(texte.contains(u"\"debit\":0.3,"_s));
        QCOMPARE(SaisieCompta::json({}), u"[]"_s);
    }

    // Amounts are written the same whatever the user's locale.
    void jsonSansLocale()
    {
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QString texte = SaisieCompta::json({ligne(u"401"_s, 1234.5, 0)});
        QLocale::setDefault(avant);
        QVERIFY(texte.contains(u"\"debit\":1234.5,"_s));
    }

    void texteDate()
    {
        QCOMPARE(SaisieCompta::texteDate(std::nullopt), QString());
        QCOMPARE(SaisieCompta::texteDate(QDate(2024, 3, 5)), u"2024-03-05"_s);
    }

    void comptesCorrespondants_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<qsizetype>("longueur");
        QTest::addColumn<Comptes>("comptes");
        QTest::addColumn<QStringList>("attendu");
        const Comptes trois{compte(u"401"_s), compte(u"4010"_s), compte(u"4011"_s)};
        QTest::newRow("exact seul") << u"401"_s << qsizetype(0) << trois << QStringList{u"401"_s};
        QTest::newRow("prefixe") << u"40"_s << qsizetype(0)
                                 << Comptes{compte(u"4010"_s), compte(u"401"_s)}
                                 << QStringList{u"4010"_s, u"401"_s};
        QTest::newRow("blancs rognes")
            << u" 401\t"_s << qsizetype(0) << trois << QStringList{u"401"_s};
        QTest::newRow("coupe a la longueur")
            << u"4011"_s << qsizetype(3) << trois << QStringList{u"401"_s};
        QTest::newRow("vide") << u"  "_s << qsizetype(0) << trois << QStringList{};
        QTest::newRow("aucun") << u"7"_s << qsizetype(0) << trois << QStringList{};
    }
    void comptesCorrespondants()
    {
        QFETCH(QString, texte);
        QFETCH(qsizetype, longueur);
        QFETCH(Comptes, comptes);
        QFETCH(QStringList, attendu);
        QStringList numeros;
        for (const auto &c : SaisieCompta::comptesCorrespondants(texte, comptes, longueur))
            numeros.append(c.compte);
        QCOMPARE(numeros, attendu);
    }

    void taxe_data()
    {
        QTest::addColumn<LigneSaisie>("premiere");
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("taux");
        QTest::newRow("tiers credite TTC") << ligne(u"401"_s, 0, 120) << 20.0 << 0.0 << 20.0;
        QTest::newRow("produit HT") << ligne(u"706"_s, 0, 100) << 0.0 << 20.0 << 20.0;
        QTest::newRow("tiers debite TTC") << ligne(u"411"_s, 120, 0) << 0.0 << 20.0 << 20.0;
        QTest::newRow("charge HT") << ligne(u"606"_s, 100, 0) << 20.0 << 0.0 << 20.0;
        QTest::newRow("arrondi") << ligne(u"401"_s, 0, 100) << 16.67 << 0.0 << 20.0;
        QTest::newRow("net nul") << ligne(u"606"_s, 10, 10) << 0.0 << 0.0 << 20.0;
        QTest::newRow("HT 23 à 5,5 %") << ligne(u"606"_s, 23, 0) << 1.27 << 0.0 << 5.5;
        QTest::newRow("HT négatif 23 à 5,5 %") << ligne(u"606"_s, 0, 23) << 0.0 << 1.27 << 5.5;
        QTest::newRow("TTC 105,50 à 5,5 %") << ligne(u"401"_s, 0, 105.5) << 5.5 << 0.0 << 5.5;
        QTest::newRow("TTC, HT à la moitié") << ligne(u"401"_s, 0, 0.03) << 0.0 << 0.0 << 20.0;
        QTest::newRow("TTC à 19,6 %") << ligne(u"411"_s, 119.6, 0) << 0.0 << 19.6 << 19.6;
    }
    void taxe()
    {
        QFETCH(LigneSaisie, premiere);
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(double, taux);
        Lignes l{premiere, ligne({}, 5, 5)};
        const QString r =
            SaisieCompta::appliquerCompte(compte(u"44566"_s, taux), 1, l, u"401"_s, true);
        QCOMPARE(r, u"401"_s);
        QCOMPARE(l[1].compte, u"44566"_s);
        QCOMPARE(l[1].debit(), debit);
        QCOMPARE(l[1].credit(), credit);
    }

    void taxeSurPremiereLigne()
    {
        Lignes l{ligne({}, 7, 0)};
        QCOMPARE(SaisieCompta::appliquerCompte(compte(u"44566"_s, 20), 0, l, u"ref"_s, true),
                 u"ref"_s);
        QCOMPARE(l[0].debit(), 7.0);
        QCOMPARE(l[0].compte, u"44566"_s);
    }

    void contrepartie_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("automatique");
        QTest::addColumn<double>("montantLigne");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<double>("credit");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("solde repris") << u"706"_s << true << 0.0 << u"411"_s << 150.0 << u"411"_s;
        QTest::newRow("meme classe") << u"4111"_s << true << 0.0 << u"411"_s << 0.0 << u"4111"_s;
        QTest::newRow("sans automatisme")
            << u"706"_s << false << 0.0 << u"411"_s << 0.0 << u"706"_s;
        QTest::newRow("ligne deja chiffree")
            << u"706"_s << true << 3.0 << u"411"_s << 0.0 << u"706"_s;
        QTest::newRow("sans reference") << u"706"_s << true << 0.0 << QString() << 0.0 << u"706"_s;
    }
    void contrepartie()
    {
        QFETCH(QString, numero);
        QFETCH(bool, automatique);
        QFETCH(double, montantLigne);
        QFETCH(QString, reference);
        QFETCH(double, credit);
        QFETCH(QString, attendu);
        Lignes l{ligne(u"411"_s, 150, 0), ligne({}, montantLigne, 0)};
        QCOMPARE(SaisieCompta::appliquerCompte(compte(numero), 1, l, reference, automatique),
                 attendu);
        QCOMPARE(l[1].credit(), credit);
    }

    void contrepartieDebit()
    {
        Lignes l{ligne(u"411"_s, 0, 80.5), ligne({}, 0, 0)};
        QCOMPARE(SaisieCompta::appliquerCompte(compte(u"706"_s), 1, l, u"411"_s, true), u"411"_s);
        QCOMPARE(l[1].debit(), 80.5);
    }

    void libelle_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("libelleLigne");
        QTest::addColumn<QString>("libelleAutre");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("repris des autres") << u"706"_s << QString() << u"Vente"_s << u"Vente"_s;
        QTest::newRow("nom du compte") << u"706"_s << QString() << QString() << u"Ventes"_s;
        QTest::newRow("garde") << u"706"_s << u"Mien"_s << QString() << u"Mien"_s;
        QTest::newRow("tiers sans autre libelle")
            << u"411"_s << u"Mien"_s << QString() << u"Ventes"_s;
        QTest::newRow("tiers avec autre libelle")
            << u"411"_s << u"Mien"_s << u"Vente"_s << u"Mien"_s;
    }
    void libelle()
    {
        QFETCH(QString, numero);
        QFETCH(QString, libelleLigne);
        QFETCH(QString, libelleAutre);
        QFETCH(QString, attendu);
        Lignes l{ligne(u"512"_s, 0, 0), ligne({}, 0, 0, libelleAutre),
                 ligne({}, 0, 0, libelleLigne)};
        SaisieCompta::appliquerCompte(compte(numero, 0, u"Ventes"_s), 2, l, {}, false);
        QCOMPARE(l[2].libelle, attendu);
    }

    void positionHorsLignes()
    {
        Lignes l{ligne(u"411"_s, 1, 0)};
        QCOMPARE(SaisieCompta::appliquerCompte(compte(u"706"_s), 3, l, u"r"_s, true), u"r"_s);
        QCOMPARE(SaisieCompta::appliquerCompte(compte(u"706"_s), -1, l, u"r"_s, true), u"r"_s);
        QCOMPARE(l[0].compte, u"411"_s);
    }

    void egaliteDeLignes()
    {
        const LigneSaisie a(1, u"411"_s, u"P"_s, u"L"_s, 10, 0, QDate(2024, 1, 1), u"X"_s, u"AA"_s,
                            3);
        LigneSaisie b(1, u"411"_s, u"P"_s, u"L"_s, 10, 0, QDate(2024, 1, 1), u"X"_s, u"BB"_s, 4);
        QVERIFY(a.id != b.id);
        QCOMPARE(a, b);
        b.echeance.reset();
        QVERIFY(a != b);
    }

    void periodes_data()
    {
        QTest::addColumn<bool>("parMois");
        QTest::addColumn<Periodes>("attendu");
        QTest::newRow("par mois") << true
                                  << Periodes{{u"01/2024"_s, 0.1, 0.0, 299.9},
                                              {u"12/2023"_s, 0.0, 200.0, 300.0},
                                              {u"11/2023"_s, 100.0, 200.0, 100.0}};
        QTest::newRow("par annee")
            << false << Periodes{{u"2024"_s, 0.1, 0.0, 299.9}, {u"2023"_s, 100.0, 400.0, 300.0}};
    }
    void periodes()
    {
        QFETCH(bool, parMois);
        QFETCH(Periodes, attendu);
        const Mouvements m{{u"2024-01-02"_s, 0.1, 0},
                           {u"2023-12-31"_s, 0, 150.004},
                           {u"2023-11-05 10:00"_s, 100, 200},
                           {u"2023-12-01"_s, 0, 49.996}};
        QCOMPARE(SaisieCompta::periodes(m, parMois), attendu);
        QVERIFY(SaisieCompta::periodes({}, parMois).isEmpty());
    }

    void compteDecodage()
    {
        const CompteCompta c = CompteCompta::depuisJSON(compteJson());
        QCOMPARE(c, (CompteCompta{7, u"44571"_s, u"TVA"_s, 20, -12.5, u"VT"_s}));
    }

    void compteDecodageStrict_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QJsonValue>("valeur");
        QTest::newRow("taux absent") << u"taux"_s << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("taux en texte") << u"taux"_s << QJsonValue(u"20"_s);
        QTest::newRow("journal nul") << u"journal"_s << QJsonValue(QJsonValue::Null);
        QTest::newRow("compte nombre") << u"compte"_s << QJsonValue(401);
        QTest::newRow("id fractionnaire") << u"id"_s << QJsonValue(7.5);
        QTest::newRow("id trop grand") << u"id"_s << QJsonValue(1e19);
    }
    void compteDecodageStrict()
    {
        QFETCH(QString, cle);
        QFETCH(QJsonValue, valeur);
        QJsonObject o = compteJson();
        if (valeur.isUndefined())
            o.remove(cle);
        else
            o[cle] = valeur;
        QVERIFY_THROWS_EXCEPTION(ErreurDecodage, CompteCompta::depuisJSON(o));
        QVERIFY_THROWS_EXCEPTION(ErreurDecodage,
                                 DecodageStrict::liste<CompteCompta>(QJsonArray{compteJson(), o}));
    }
};

TAVOREL_ESSAI_MAIN(tst_SaisieCompta)
#include "tst_SaisieCompta.moc"
