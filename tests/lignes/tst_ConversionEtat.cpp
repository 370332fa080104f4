/*
 * Drives the state behind the document conversion window against a test server: a preparation
 * fetches the lines and the quantities left, then a conversion sends the chosen targets and
 * quantities. Both use one endpoint and differ by their "action" field, so the tests filter the
 * request journal on it. Changing an option starts a new preparation, and converting stays
 * disabled until the reply for the current options is in. Simulated failures and delays check that
 * errors and late replies leave the displayed state intact.
 */
#include "APIError.h"
#include "BancSession.h"
#include "ContexteLigne.h"
#include "EnvironnementEssai.h"
#include "FichesEssai.h"
#include "lignes/ConversionEtat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|conversion"_s;

LigneBrute document(qint64 id, const QString &numero = {})
{
    return LigneBrute::depuisJSON(QJsonObject{{u"Id"_s, id}, {u"Numéro"_s, numero}}).value();
}

} // namespace

class TestConversionEtat : public QObject
{
    Q_OBJECT

    BancSession banc;
    essai::SessionLignes session;

    // Gives a state with nothing prepared yet. Its document holds only an id and an empty number;
    // the lines come from the server when it is prepared.
    std::unique_ptr<ConversionEtat> etat(const QString &table, qint64 id)
    {
        ConversionEtat::Parametres p;
        p.origine = session.origine();
        p.modele = ModeleVente::depuisTable(table);
        p.document = document(id);
        p.client = u"Boulangerie Martin"_s;
        p.monnaie = FormatMonnaie::parDefaut();
        return std::make_unique<ConversionEtat>(p);
    }

    // A state of `table` whose first preparation is shown.
    std::unique_ptr<ConversionEtat> prepare(const QString &table, qint64 id)
    {
        auto e = etat(table, id);
        // Both checks are needed: a preparation refused by the server still runs to its end and
        // only leaves nothing to show. Callers must test the result for null.
        if (!essai::attendre(e->preparer()).reussi() || !e->preparation())
            return nullptr;
        return e;
    }

    // Keeps the journal's order, so constLast() is the latest request for that action.
    QList<RequeteRecue> demandes(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

    static QJsonObject ligne(qint64 id, double quantite)
    {
        return {{u"Id"_s, id}, {u"Code"_s, QString(u"L"_s + QString::number(id))}, {u"Référence"_s, u"CAF-250"_s},
                {u"Texte"_s, u"Café"_s}, {u"Quantité"_s, quantite}};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        session.ouvrir(banc);
        // Cleared last, so that requests made while connecting do not count in a test.
        banc.serveur.effacerJournal();
    }
    // Runs even after a failed test, so the American locale set by the date test cannot leak into
    // the tests that read and write decimal commas.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    // The date is always day/month/year, the form the server reads, whatever the user's locale.
    void dateInitiale()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(ConversionEtat::dateInitiale(QDate(2026, 3, 5)), u"05/03/2026"_s);
        auto e = prepare(u"Commandes"_s, 711);
        QVERIFY(e);
        QCOMPARE(e->date, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        // An order cannot be converted without a target, so one is ticked to get a request whose
        // date can be read.
        e->definirCible(&ConversionEtat::versFacture, true);
        QVERIFY(essai::attendre(e->convertir()).reussi());
        QCOMPARE(e->erreur(), std::nullopt);
        QCOMPARE(demandes(u"convertir"_s).constFirst().champ(u"date"_s), e->date);
    }

    void peutConvertir_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("cibles"); // indexes into the five flags below
        QTest::addColumn<bool>("attendu");
        QTest::newRow("devis sans cible") << u"Devis"_s << QList<int>{} << false;
        QTest::newRow("devis en commande") << u"Devis"_s << QList<int>{0} << true;
        // A credit note is no target for a quote, so ticking it alone does not allow the
        // conversion.
        QTest::newRow("devis en avoir") << u"Devis"_s << QList<int>{3} << false;
        QTest::newRow("commande sans cible") << u"Commandes"_s << QList<int>{} << false;
        // An order cannot become an order again: a ticked target counts only if the kind of
        // document offers it.
        QTest::newRow("commande en commande") << u"Commandes"_s << QList<int>{0} << false;
        QTest::newRow("commande en facture") << u"Commandes"_s << QList<int>{2} << true;
        // A delivery needs no ticked target: it is always converted into an invoice.
        QTest::newRow("livraison") << u"Livraisons"_s << QList<int>{} << true;
        QTest::newRow("facture sans cible") << u"Factures"_s << QList<int>{} << false;
        QTest::newRow("facture en devis") << u"Factures"_s << QList<int>{4} << true;
        // A purchase ignores the flags and waits for a target type, which this row leaves unset.
        QTest::newRow("achat sans type") << u"Achats"_s << QList<int>{0, 1, 2} << false;
        QTest::newRow("autre table") << u"Avoirs"_s << QList<int>{1} << true;
    }

    void peutConvertir()
    {
        QFETCH(QString, table);
        QFETCH(QList<int>, cibles);
        QFETCH(bool, attendu);
        auto e = etat(table, 1);
        // The order must match the indexes used in the rows: 0 order, 1 delivery, 2 invoice, 3
        // credit note, 4 quote.
        bool ConversionEtat::*drapeaux[] = {&ConversionEtat::versCommande, &ConversionEtat::versLivraison,
                                            &ConversionEtat::versFacture, &ConversionEtat::versAvoir,
                                            &ConversionEtat::versDevis};
        for (int i : cibles)
            e->definirCible(drapeaux[i], true);
        QCOMPARE(e->peutConvertir(), attendu);
        // Never before a preparation is shown.
        QVERIFY(!e->convertirActif());
    }

    // Per kind: the flags sent, "ids" for deliveries and purchases, and what the server made.
    void conversionParGenre_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("drapeaux"); // commande livraison facture avoir devis
        QTest::addColumn<QString>("ids");
        // Each digit is one flag as sent. A quote has order, invoice and credit note ticked but
        // sends 10100, since the credit note does not apply; an order also has delivery ticked and
        // sends 01100, without the order flag.
        QTest::newRow("devis") << u"Devis"_s << qint64(701) << u"10100"_s << QString();
        QTest::newRow("commande") << u"Commandes"_s << qint64(711) << u"01100"_s << QString();
        QTest::newRow("livraison") << u"Livraisons"_s << qint64(721) << u"00100"_s << u"7211,7212"_s;
        QTest::newRow("facture") << u"Factures"_s << qint64(731) << u"00010"_s << QString();
        QTest::newRow("achat") << u"Achats"_s << qint64(741) << u"00000"_s << u"7411,7412"_s;
    }

    void conversionParGenre()
    {
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(QString, drapeaux);
        QFETCH(QString, ids);
        auto e = prepare(table, id);
        QVERIFY(e);
        // Every target of every kind is ticked: the kind decides which ones are sent.
        for (auto m : {&ConversionEtat::versCommande, &ConversionEtat::versFacture,
                       &ConversionEtat::versAvoir})
            e->definirCible(m, true);
        if (table == u"Commandes")
            e->definirCible(&ConversionEtat::versLivraison, true);
        // A purchase is blocked until a type is chosen, and choosing one prepares again. The wait
        // is needed because converting stays disabled until that reply is in.
        if (table == u"Achats") {
            QVERIFY(!e->convertirActif());
            e->definirTypeCible(2);
            QTRY_VERIFY(e->preparationAJour());
        }
        QVERIFY(e->convertirActif());
        QSignalSpy termine(e.get(), &ConversionEtat::termine);
        QVERIFY(essai::attendre(e->convertir()).reussi());
        QCOMPARE(e->erreur(), std::nullopt);
        QCOMPARE(termine.size(), 1);

        const RequeteRecue r = demandes(u"convertir"_s).constLast();
        QString envoyes;
        // A missing field reads as an empty text, so a flag that was not sent would shorten the
        // string and fail the comparison.
        for (const QString &c : {u"commande"_s, u"livraison"_s, u"facture"_s, u"avoir"_s, u"devis"_s})
            envoyes += r.champ(c);
        QCOMPARE(envoyes, drapeaux);
        // Presence is checked apart from the value, since an absent "ids" and an empty one read
        // the same.
        QCOMPARE(r.aChamp(u"ids"_s), !ids.isEmpty());
        QCOMPARE(r.champ(u"ids"_s), ids);
        QCOMPARE(r.champ(u"societe"_s), u"3"_s);
        QCOMPARE(r.champ(u"id"_s), QString::number(id));
        QCOMPARE(r.aChamp(u"type"_s), table == u"Achats");
        QCOMPARE(r.aChamp(u"complements"_s), table == u"Achats");
        // The signal carries the ids of the records the server created; one above zero means that
        // record exists.
        const auto crees = termine.first().first().value<CommandeService::Crees>();
        QCOMPARE(crees.commande > 0, drapeaux.at(0) == u'1');
        QCOMPARE(crees.facture > 0, drapeaux.at(2) == u'1');
        QCOMPARE(crees.avoir > 0, drapeaux.at(3) == u'1');
        QCOMPARE(crees.achat > 0, table == u"Achats");
    }

    // Prepared in company 3, then the session moved to company 5: neither a new preparation nor
    // the conversion is sent, the error says why; back in company 3 the conversion goes.
    void autreSociete()
    {
        auto e = prepare(u"Devis"_s, 701);
        QVERIFY(e);
        e->definirCible(&ConversionEtat::versCommande, true);
        QVERIFY(e->convertirActif());
        session.auth.choisirSociete({5, u"Durand Négoce"_s});
        // Emptied after the move, so the zero below covers both calls made from the other company.
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(e->preparer()).reussi());
        QVERIFY(essai::attendre(e->convertir()).reussi());
        QCOMPARE(banc.nombre(point), 0);
        // The message names the company the document was opened in, which tells the user where to
        // go back to.
        QVERIFY(e->erreur().value_or(QString()).contains(u"Atelier Durand"_s));
        QVERIFY(!e->enCours());

        session.auth.choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(essai::attendre(e->preparer()).reussi());
        QVERIFY(essai::attendre(e->convertir()).reussi());
        QCOMPARE(demandes(u"convertir"_s).size(), 1);
        QCOMPARE(demandes(u"convertir"_s).first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(e->erreur(), std::nullopt);
    }

    // Quantities come from what is left, are sent as typed but read as numbers; an unreadable
    // one blocks the conversion instead of going as 0.
    void quantites()
    {
        auto e = prepare(u"Livraisons"_s, 721);
        QVERIFY(e);
        // The starting quantities are texts ready for editing, keyed by line id.
        QCOMPARE(e->quantites(), (QMap<qint64, QString>{{7211, u"10"_s}, {7212, u"2"_s}}));
        e->definirQuantite(7211, u"1 234,5"_s);
        // The last character is the letter O, not a zero: the text looks like a number but must
        // not be read as 12,5.
        e->definirQuantite(7212, u"12,5O"_s);
        QCOMPARE(e->quantiteLue(7212), std::nullopt);
        QVERIFY(!e->convertirActif());
        // Calling the conversion directly is refused too, so the rule does not depend on a
        // disabled button.
        QVERIFY(essai::attendre(e->convertir()).reussi());
        QCOMPARE(demandes(u"convertir"_s).size(), 0);

        // Empty is not unreadable: it counts as 0, lets the conversion go, and the line's quantity
        // is left out of the request. The other line loses its grouping space, "1 234,5" going out
        // as "1234,5".
        e->definirQuantite(7212, u""_s);
        QCOMPARE(e->quantiteLue(7212), 0.0);
        QVERIFY(e->convertirActif());
        QVERIFY(essai::attendre(e->convertir()).reussi());
        const RequeteRecue r = demandes(u"convertir"_s).constFirst();
        QCOMPARE(r.champ(u"q7211"_s), u"1234,5"_s);
        QVERIFY(!r.aChamp(u"q7212"_s));

        // Quantities are sent with at most three decimals here, 0,0125 being rounded up to 0,013;
        // a negative one goes through with its sign.
        e->definirQuantite(7211, u"0,0125"_s);
        e->definirQuantite(7212, u"-1"_s);
        QVERIFY(essai::attendre(e->convertir()).reussi());
        QCOMPARE(demandes(u"convertir"_s).constLast().champ(u"q7211"_s), u"0,013"_s);
        QCOMPARE(demandes(u"convertir"_s).constLast().champ(u"q7212"_s), u"-1"_s);
    }

    // A late reply for former options is dropped; "Convertir" waits for the current ones, and
    // "ids" follows the preparation shown.
    void preparationTardive()
    {
        // A second delivery with a single line, 7251, which must show up only while other
        // deliveries are included.
        QJsonObject autre{{u"Id"_s, 725}, {u"Code"_s, u"DOC725"_s}, {u"Numéro"_s, u"BL-25"_s},
                          {u"Id Client"_s, 101}, {u"lignes"_s, QJsonArray{ligne(7251, 4)}}};
        essai::ajouterFiche(banc.serveur, u"Livraisons"_s, autre);
        auto e = prepare(u"Livraisons"_s, 721);
        QVERIFY(e);
        // No error is set, only a delay: the reply is valid but arrives after the one to the
        // request that follows it.
        Panne lente;
        lente.point = point;
        lente.action = u"preparer"_s;
        lente.delaiMs = 1500;
        banc.serveur.panne(lente);
        QSignalSpy retours(e.get(), &ConversionEtat::preparationTerminee);
        e->definirAutresLivraisons(true);
        QTRY_COMPARE(demandes(u"preparer"_s).size(), 2);
        QCOMPARE(demandes(u"preparer"_s).constLast().champ(u"autres"_s), u"1"_s);
        // The origin column follows the option at once, while the lines shown are still those of
        // the former preparation.
        QVERIFY(e->colonneOrigine());
        QVERIFY(!e->preparationAJour());
        QVERIFY(!e->convertirActif());
        e->definirAutresLivraisons(false);
        QTRY_COMPARE(demandes(u"preparer"_s).size(), 3);
        QTRY_VERIFY(e->preparationAJour());
        QVERIFY(e->convertirActif());
        // The slow reply for "autres" 1 comes back and must not replace the current one.
        QTRY_COMPARE_WITH_TIMEOUT(retours.size(), 2, 5000);
        // The flag tells whether the reply was taken. The third request answers first and gives
        // true; the delayed second one then gives false.
        QCOMPARE(retours.at(0).first().toBool(), true);
        QCOMPARE(retours.at(1).first().toBool(), false);
        // Two lines, not three: the late reply would have brought in 7251. The conversion below
        // must therefore name only the two lines of delivery 721.
        QCOMPARE(e->preparation()->lignes.size(), 2);
        QVERIFY(e->preparationAJour());
        QVERIFY(essai::attendre(e->convertir()).reussi());
        QCOMPARE(demandes(u"convertir"_s).constFirst().champ(u"ids"_s), u"7211,7212"_s);

        // Asked again without the delay, the same option is now applied: the added line carries
        // the number of its own delivery and starts at its full quantity of 4.
        e->definirAutresLivraisons(true);
        QTRY_VERIFY(e->preparationAJour());
        QCOMPARE(e->preparation()->lignes.size(), 3);
        QCOMPARE(e->preparation()->lignes.constLast().livraison, u"BL-25"_s);
        QCOMPARE(e->quantites().value(7251), u"4"_s);
    }

    void dejaConverti_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("devis") << u"Devis"_s << u"Ce devis a déjà entièrement été converti."_s;
        QTest::newRow("commande") << u"Commandes"_s << u"Cette commande a déjà entièrement été convertie."_s;
        QTest::newRow("livraison") << u"Livraisons"_s << u"Cette livraison a déjà entièrement été facturée."_s;
        QTest::newRow("achat") << u"Achats"_s << u"Cet achat a déjà entièrement été converti dans ce type."_s;
        // An invoice gives no message even when nothing is left on its lines.
        QTest::newRow("facture") << u"Factures"_s << QString();
    }

    void dejaConverti()
    {
        QFETCH(QString, table);
        QFETCH(QString, message);
        // All 3 are invoiced and the remainder is -1: the field must start empty instead of
        // offering a negative quantity.
        const QJsonObject l{{u"Id"_s, 9}, {u"Quantité"_s, 3}, {u"facturee"_s, 3}, {u"reste"_s, -1}};
        banc.serveur.definir(u"conversions"_s,
                             QJsonObject{{u"900"_s, QJsonObject{{u"lignes"_s, QJsonArray{l}}}},
                                         {u"901"_s, QJsonObject{{u"lignes"_s, QJsonArray()}}}});
        auto e = prepare(table, 900);
        QVERIFY(e);
        QCOMPARE(e->erreur().value_or(QString()), message);
        QCOMPARE(e->quantites().value(9), QString());
        // No lines at all is not the same as everything converted, so no message is expected.
        auto vide = prepare(table, 901);
        QVERIFY(vide);
        QCOMPARE(vide->erreur(), std::nullopt);
    }

    // The type the server proposes is taken without a new request; ticking a complementary
    // purchase prepares again with it and merges its lines.
    void achat()
    {
        // The server's record already carries type 1, which the first preparation hands back as
        // its proposal.
        essai::modifierFiche(banc.serveur, u"Achats"_s, 741, u"Type Conversion"_s, 1);
        essai::ajouterFiche(banc.serveur, u"Achats"_s, {{u"Id"_s, 745}, {u"Code"_s, u"DOC745"_s}, {u"Numéro"_s, u"A-45"_s},
                                   {u"Id Fournisseur"_s, 102}, {u"Date"_s, u"2026-12-01"_s},
                                   {u"lignes"_s, QJsonArray{ligne(7451, 6)}}});
        auto e = prepare(u"Achats"_s, 741);
        QVERIFY(e);
        QCOMPARE(e->typeCible(), 1);
        QVERIFY(e->preparationAJour());
        QVERIFY(e->convertirActif());
        // Still one request: adopting the proposed type must not count as a change of options.
        QCOMPARE(demandes(u"preparer"_s).size(), 1);
        QCOMPARE(e->preparation()->complementaires.size(), 1);
        e->basculerComplement(u"DOC745"_s, true);
        QTRY_VERIFY(e->preparationAJour());
        const RequeteRecue r = demandes(u"preparer"_s).constLast();
        QCOMPARE(r.champ(u"complements"_s), u"DOC745"_s);
        QCOMPARE(r.champ(u"type"_s), u"1"_s);
        QCOMPARE(e->preparation()->lignes.size(), 3);
        QVERIFY(e->colonneOrigine());
        QVERIFY(essai::attendre(e->convertir()).reussi());
        const RequeteRecue c = demandes(u"convertir"_s).constFirst();
        QCOMPARE(c.champ(u"ids"_s), u"7411,7412,7451"_s);
        QCOMPARE(c.champ(u"complements"_s), u"DOC745"_s);

        // Converted into that type: nothing is left, and the server says so.
        e->basculerComplement(u"DOC745"_s, false);
        QTRY_VERIFY(e->preparationAJour());
        QCOMPARE(e->erreur().value_or(QString()), u"Cet achat a déjà entièrement été converti dans ce type."_s);
    }

    void echecs()
    {
        Panne p;
        p.point = point;
        p.action = u"preparer"_s;
        p.erreur = u"Base indisponible"_s;
        banc.serveur.panne(p);
        auto e = etat(u"Commandes"_s, 711);
        // The wait succeeds although the server refused: it reports that the task ended, and the
        // refusal is found in the state's error.
        QVERIFY(essai::attendre(e->preparer()).reussi());
        QCOMPARE(e->erreur().value_or(QString()), APIError::serveur(u"Base indisponible"_s).errorDescription());
        QVERIFY(!e->preparation());
        QVERIFY(essai::attendre(e->preparer()).reussi());
        QVERIFY(e->preparation());
        // A target and a typed quantity are set first, so that the checks after each failure can
        // show the user's input was kept.
        e->definirCible(&ConversionEtat::versLivraison, true);
        e->definirQuantite(7111, u"5"_s);

        p.action = u"convertir"_s;
        p.erreur = u"Conversion refusée"_s;
        banc.serveur.panne(p);
        QSignalSpy termine(e.get(), &ConversionEtat::termine);
        QVERIFY(e->convertirActif());
        QVERIFY(essai::attendre(e->convertir()).reussi());
        // The request did leave and was refused by the server, so the failure is not a local
        // block; the finished signal must stay silent.
        QCOMPARE(demandes(u"convertir"_s).size(), 1);
        QCOMPARE(termine.size(), 0);
        QCOMPARE(e->erreur().value_or(QString()), APIError::serveur(u"Conversion refusée"_s).errorDescription());
        QVERIFY(!e->enCours());
        QCOMPARE(termine.size(), 0);
        QCOMPARE(e->quantites().value(7111), u"5"_s);
        QVERIFY(e->versLivraison);

        // A failed preparation keeps the one shown.
        p.action = u"preparer"_s;
        p.erreur = u"Base indisponible"_s;
        banc.serveur.panne(p);
        QVERIFY(essai::attendre(e->preparer()).reussi());
        QVERIFY(e->preparation());
        QCOMPARE(e->quantites().value(7111), u"5"_s);
    }

    void texteLigne_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("simple") << u"Café"_s << u"Café"_s;
        // A carriage return and line feed pair gives one space, not two, and a lone carriage
        // return gives one as well.
        QTest::newRow("retours") << u"Café\r\nmoulu\rfin"_s << u"Café moulu fin"_s;
        // Tags vanish, but the end of a paragraph leaves a space, otherwise "moulu" and "250"
        // would run together.
        QTest::newRow("html") << u"<p><b>Café</b> moulu</p><p>250 g</p>"_s << u"Café moulu 250 g"_s;
        // Angle brackets that form no tag are ordinary text, so a comparison in a line's wording
        // must not lose its middle.
        QTest::newRow("chevrons sans balise") << u"prix < 5 > 2"_s << u"prix < 5 > 2"_s;
    }

    void texteLigne()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        // Trimmed before comparing, so spaces left at either end by removed tags do not matter
        // here.
        QCOMPARE(ConversionEtat::texteLigne(texte).trimmed(), attendu);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestConversionEtat)
#include "tst_ConversionEtat.moc"
