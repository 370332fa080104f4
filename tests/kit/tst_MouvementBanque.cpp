/*
 * Checks the decoding of bank movements, third parties and invoices from JSON, and the rules
 * derived from a movement. Decoding is strict: a wrong or missing key raises ErreurDecodage, and a
 * list fails as soon as one of its records does. The tests start from one valid record and damage
 * it a key at a time. Further slots build movements directly to check which third party applies,
 * when a supporting document is lacking, and that equality agrees with hashing.
 */
#include "DecodageStrict.h"
#include "EnvironnementEssai.h"
#include "FactureBanque.h"
#include "MouvementBanque.h"
#include "TiersBanque.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A valid record that the strict tests alter. Its extra key "inconnue" must be ignored, and the
// integer 0 must be accepted for a decimal amount.
QJsonObject mouvementJson()
{
    return QJsonDocument::fromJson(R"({"id": 12, "code": "M12", "date": "2024-03-07",
        "libelle": "CB RESTO", "debit": 42.5, "credit": 0, "categorie": "Restaurant",
        "client": "", "fournisseur": "F01", "pieces": [{"nom": "ticket.pdf"}],
        "inconnue": true})")
        .object();
}

// Client and supplier are both filled in, so the result of tiers() shows which one was chosen.
// Fields not set here keep their defaults.
MouvementBanque mouvement(double debit, double credit, const QString &categorie,
                          QList<PieceBanque> pieces = {})
{
    MouvementBanque m;
    m.debit = debit;
    m.credit = credit;
    m.categorie = categorie;
    m.client = u"C01"_s;
    m.fournisseur = u"F01"_s;
    m.pieces = pieces;
    return m;
}

} // namespace

class tst_MouvementBanque : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodage()
    {
        const MouvementBanque m = MouvementBanque::depuisJSON(mouvementJson());
        QCOMPARE(m.id, 12);
        QCOMPARE(m.code, u"M12"_s);
        QCOMPARE(m.debit, 42.5);
        QCOMPARE(m.fournisseur, u"F01"_s);
        QCOMPARE(m.pieces, QList<PieceBanque>{PieceBanque{u"ticket.pdf"_s}});
        // Encoding and decoding again must give an equal movement, so a field forgotten by
        // versJson() fails here or is rejected as missing.
        QCOMPARE(MouvementBanque::depuisJSON(m.versJson()), m);
    }

    // An empty list is valid data, unlike a missing "pieces" key, which raises an error below.
    void piecesVides()
    {
        QJsonObject o = mouvementJson();
        o[u"pieces"_s] = QJsonArray();
        QVERIFY(MouvementBanque::depuisJSON(o).pieces.isEmpty());
    }

    // Any faulty key fails the whole record: nothing is guessed for a bank movement.
    void decodageStrict_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QJsonValue>("valeur");
        QTest::newRow("pieces absentes") << u"pieces"_s << QJsonValue(QJsonValue::Undefined);
        // Numeric text is not converted, even when it would parse.
        QTest::newRow("debit en texte") << u"debit"_s << QJsonValue(u"12.50"_s);
        QTest::newRow("credit nul") << u"credit"_s << QJsonValue(QJsonValue::Null);
        QTest::newRow("id en texte") << u"id"_s << QJsonValue(u"12"_s);
        // An id has to be a whole number that fits its integer type: 12.5 would be truncated and
        // 1e300 cannot be represented.
        QTest::newRow("id fractionnaire") << u"id"_s << QJsonValue(12.5);
        QTest::newRow("id hors limites") << u"id"_s << QJsonValue(1e300);
        QTest::newRow("libelle nombre") << u"libelle"_s << QJsonValue(3);
        QTest::newRow("client absent") << u"client"_s << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("pieces objet") << u"pieces"_s << QJsonValue(QJsonObject());
        QTest::newRow("piece sans nom")
            << u"pieces"_s << QJsonValue(QJsonArray{QJsonObject{{u"n"_s, u"x"_s}}});
        QTest::newRow("piece texte") << u"pieces"_s << QJsonValue(QJsonArray{u"x.pdf"_s});
    }
    void decodageStrict()
    {
        QFETCH(QString, cle);
        QFETCH(QJsonValue, valeur);
        QJsonObject o = mouvementJson();
        // Undefined stands for a missing key; null is a value of its own and is stored as such.
        if (valeur.isUndefined())
            o.remove(cle);
        else
            o[cle] = valeur;
        // Passes only if ErreurDecodage or a type derived from it is thrown; another exception or
        // a normal return fails the row.
        QVERIFY_THROWS_EXCEPTION(ErreurDecodage, MouvementBanque::depuisJSON(o));
    }

    void listeStricte()
    {
        QJsonArray t{mouvementJson(), mouvementJson()};
        QCOMPARE(DecodageStrict::liste<MouvementBanque>(t).size(), 2);
        QJsonObject faux = mouvementJson();
        faux[u"date"_s] = QJsonValue::Null;
        t.append(faux);
        // Two valid records do not save the list: the third has a null date, so no partial result
        // comes back. A lone object in place of an array is refused as well.
        QVERIFY_THROWS_EXCEPTION(ErreurDecodage, DecodageStrict::liste<MouvementBanque>(t));
        QVERIFY_THROWS_EXCEPTION(ErreurDecodage,
                                 DecodageStrict::liste<MouvementBanque>(mouvementJson()));
    }

    void tiersEtFactures()
    {
        const auto t =
            TiersBanque::depuisJSON(QJsonObject{{u"code"_s, u"C1"_s}, {u"nom"_s, u"A"_s}});
        QCOMPARE(t, (TiersBanque{u"C1"_s, u"A"_s}));
        QCOMPARE(TiersBanque::depuisJSON(t.versJson()), t);
        QVERIFY_THROWS_EXCEPTION(ErreurDecodage,
                                 TiersBanque::depuisJSON(QJsonObject{{u"code"_s, u"C1"_s}}));
        // The integer 120 is accepted as a total, but the text "120" is not.
        const auto f = FactureBanque::depuisJSON(
            QJsonObject{{u"code"_s, u"C1"_s}, {u"total"_s, 120}, {u"solde"_s, 20.5}});
        QCOMPARE(f.solde, 20.5);
        QVERIFY_THROWS_EXCEPTION(
            ErreurDecodage, FactureBanque::depuisJSON(QJsonObject{
                                {u"code"_s, u"C1"_s}, {u"total"_s, u"120"_s}, {u"solde"_s, 20.5}}));
    }

    void tiers_data()
    {
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("recette") << 0.0 << 10.0 << u"C01"_s;
        QTest::newRow("paiement") << 10.0 << 0.0 << u"F01"_s;
        // With neither debit nor credit the supplier is used; the client needs a positive credit.
        QTest::newRow("rien") << 0.0 << 0.0 << u"F01"_s;
    }
    void tiers()
    {
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(QString, attendu);
        QCOMPARE(mouvement(debit, credit, {}).tiers(), attendu);
    }

    void pieceManquante_data()
    {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<bool>("avecPiece");
        QTest::addColumn<bool>("attendu");
        QTest::newRow("restaurant sans piece") << u"Restaurant"_s << false << true;
        QTest::newRow("restaurant avec piece") << u"Restaurant"_s << true << false;
        // Categories are compared exactly, so a change of case or a trailing space takes the
        // movement out of the set that requires a document.
        QTest::newRow("minuscules") << u"restaurant"_s << false << false;
        QTest::newRow("espace final") << u"Restaurant "_s << false << false;
        QTest::newRow("accent") << u"Téléphonie"_s << false << true;
        QTest::newRow("hors ensemble") << u"Client"_s << false << false;
    }
    void pieceManquante()
    {
        QFETCH(QString, categorie);
        QFETCH(bool, avecPiece);
        QFETCH(bool, attendu);
        const QList<PieceBanque> pieces =
            avecPiece ? QList<PieceBanque>{{u"a.pdf"_s}} : QList<PieceBanque>{};
        QCOMPARE(mouvement(12, 0, categorie, pieces).pieceManquante(), attendu);
        // Pins the size of the set, so adding or removing a category needs a change here.
        QCOMPARE(categoriesAvecPiece().size(), 16);
    }

    void egaliteEtHachage()
    {
        // 0.0 and -0.0 compare equal but have different bits. Equal movements must hash alike, or
        // lookups in a QHash or QSet would miss them.
        MouvementBanque a = mouvement(0.0, 5, u"Client"_s);
        MouvementBanque b = mouvement(-0.0, 5, u"Client"_s);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.pieces.append({u"x.pdf"_s});
        QVERIFY(a != b);
    }
};

TAVOREL_ESSAI_MAIN(tst_MouvementBanque)
#include "tst_MouvementBanque.moc"
