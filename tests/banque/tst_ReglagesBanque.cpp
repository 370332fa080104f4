/*
 * Tests the sheet that edits the bank's categories and matching rules, and the list in which a
 * third party is picked. The static helpers that split, sort, check and serialise the settings are
 * compared with exact values. The sheet itself is built from origine() and reponse(), changed
 * through its methods and saved to a test server, whose journal shows what was sent. init()
 * publishes a current session under the test object and cleanup() withdraws it, so no test
 * inherits the one before.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "EnvoisBanque.h"
#include "SessionCourante.h"
#include "UrlServeur.h"
#include "banque/ChoixTiersBanque.h"
#include "banque/ReglagesBanque.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using Regles = QList<RegleBanque>;

class TestReglagesBanque : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Carries the same 3 and 17 as the session published in init(), so the sheet's origin agrees
    // with the current session on both.
    static Origine origine() { return Origine{serveurCourant().cle(), 3, 17, u"Atelier Durand"_s}; }

    // Holds exactly one rule. The tests rely on it: a rule added with ajouterRegle() is the
    // second, and the one left after its removal is "loyer".
    static BanqueReponse reponse()
    {
        BanqueReponse r;
        r.categories = {u"Loyer"_s, u"Client"_s};
        r.tiers = {{u"F20"_s, u"SCI Les Tilleuls"_s}};
        r.regles = {RegleBanque(u"loyer"_s, u"Loyer"_s, u"F20"_s)};
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        SessionCourante::shared().publier(this, Origine{{}, 3, 17, {}});
        banc.serveur.effacerJournal();
    }
    // QtTest calls this after a failed test as well, so the published session is withdrawn either
    // way.
    void cleanup() { SessionCourante::shared().retirer(this); }

    void categories_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("liste");
        // Lines are trimmed at both ends and the empty ones dropped, which also covers a line made
        // of blanks.
        QTest::newRow("blancs et vides") << u"Loyer\n  Frais  \n\n"_s
                                         << QStringList{u"Loyer"_s, u"Frais"_s};
        // CR LF counts as one break, and a lone CR or the Unicode line separator U+2028 as one
        // too. The second A stays: duplicates are merged in choixCategories(), not here.
        QTest::newRow("CR LF, doublon gardé") << u"A\r\nB\rA\u2028C"_s
                                              << QStringList{u"A"_s, u"B"_s, u"A"_s, u"C"_s};
        QTest::newRow("tabulations au bord") << u"\tTaxes\t"_s << QStringList{u"Taxes"_s};
        QTest::newRow("que des blancs") << u" \n\t\n"_s << QStringList{};
    }
    void categories()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, liste);
        QCOMPARE(ReglagesBanque::listeCategories(texte), liste);
    }

    void choix()
    {
        // The value in use, "Ancienne", is offered although the list no longer has it, and the
        // double "Zinc" appears once. The order is that of the character codes: capitals, then
        // small letters, then é.
        QCOMPARE(ReglagesBanque::choixCategories({u"été"_s, u"Zinc"_s, u"abri"_s, u"Zinc"_s},
                                                 u"Ancienne"_s),
                 (QStringList{u"Ancienne"_s, u"Zinc"_s, u"abri"_s, u"été"_s}));
        const QList<TiersBanque> tiers{{u"F20"_s, u"SCI Les Tilleuls"_s}};
        QCOMPARE(ReglagesBanque::texteTiers(tiers, u"F20"_s), u"SCI Les Tilleuls"_s);
        // A code with no matching third party is shown as it is, so the rule's value stays
        // visible; an empty code gives the prompt instead.
        QCOMPARE(ReglagesBanque::texteTiers(tiers, u"F99"_s), u"F99"_s);
        QCOMPARE(ReglagesBanque::texteTiers(tiers, QString()), u"Choisir…"_s);
    }

    void json()
    {
        // The text is compared exactly: slashes are escaped, accents are left as they are and
        // there are no spaces between elements.
        QCOMPARE(ReglagesBanque::jsonCategories({u"Loyer/charges"_s, u"Frais \"divers\""_s}),
                 u"[\"Loyer\\/charges\",\"Frais \\\"divers\\\"\"]"_s);
        // The keys come as motif, categorie, tiers. QJsonObject sorts its keys and would put
        // categorie first. The blanks around the motif are kept.
        QCOMPARE(ReglagesBanque::jsonRegles({RegleBanque(u" é/t "_s, QString(), u"Autres"_s)}),
                 u"[{\"motif\":\" é\\/t \",\"categorie\":\"\",\"tiers\":\"Autres\"}]"_s);
        QCOMPARE(ReglagesBanque::jsonRegles({}), u"[]"_s);
    }

    void verifier_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<Regles>("regles");
        QTest::addColumn<bool>("refus");
        QTest::newRow("propre") << QStringList{u"A"_s} << Regles{RegleBanque(u"x"_s, {}, {})} << false;
        // A tab or a line break inside a value is refused, be it in a category, a motif or a third
        // party's code. verifier() returns a value for a refusal and nothing when the settings can
        // be sent.
        QTest::newRow("tabulation dans une catégorie")
            << QStringList{u"A\tB"_s} << Regles{} << true;
        QTest::newRow("CR LF dans un motif")
            << QStringList{} << Regles{RegleBanque(u"a\r\nb"_s, {}, {})} << true;
        QTest::newRow("tabulation dans un tiers")
            << QStringList{} << Regles{RegleBanque(u"a"_s, {}, u"F\t1"_s)} << true;
    }
    void verifier()
    {
        QFETCH(QStringList, categories);
        QFETCH(Regles, regles);
        QFETCH(bool, refus);
        QCOMPARE(ReglagesBanque::verifier(categories, regles).has_value(), refus);
    }

    // The sheet sends both settings in one request, blank rules left out; while the request runs
    // neither Escape nor closing ends the sheet, and a failure stays shown.
    void enregistrer()
    {
        ReglagesBanque feuille(origine(), reponse());
        feuille.show();
        // The added rule is left blank on purpose of the check further down: it must not appear in
        // what is sent.
        feuille.ajouterRegle();
        feuille.setCategories(u"Loyer\n Client \n\nCarburant/Péage"_s);
        // Delays and then fails one request. It is used up by the first save, so the second one
        // goes through.
        Panne lente;
        lente.point = u"tl/bloc/app|banque"_s;
        lente.action = u"reglages"_s;
        lente.delaiMs = 500;
        lente.erreur = u"Réglages verrouillés"_s;
        banc.serveur.panne(lente);
        QSignalSpy termine(&feuille, &ReglagesBanque::termine);
        auto envoi = std::make_shared<essai::Resultat<void>>();
        // Starts the save without waiting for it, which lets the test act on the sheet while the
        // request is under way; envoi->fini tells when it has ended.
        auto tache = essai::detail::enveloppe<void>(feuille.enregistrer(), envoi);
        QVERIFY(feuille.occupe());
        QTest::keyClick(&feuille, Qt::Key_Escape);
        feuille.close();
        QVERIFY(feuille.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(envoi->fini, 5000);
        QVERIFY(feuille.isVisible());
        // The sheet puts its own prefix before the server's text.
        QCOMPARE(feuille.erreur()->text(), u"Erreur serveur : Réglages verrouillés"_s);
        QCOMPARE(termine.size(), 0);

        // The same sheet can be saved again after a failure, with its edits still in place.
        QVERIFY(essai::attendre(feuille.enregistrer()).reussi());
        QCOMPARE(termine.size(), 1);
        const auto q = envoisBanque(banc, u"reglages"_s);
        // The failed attempt is in the journal too, so the retry is the second entry, q[1].
        QCOMPARE(q.size(), 2);
        QCOMPARE(q[1].champ(u"categories"_s), u"[\"Loyer\",\"Client\",\"Carburant\\/Péage\"]"_s);
        QCOMPARE(q[1].champ(u"regles"_s),
                 u"[{\"motif\":\"loyer\",\"categorie\":\"Loyer\",\"tiers\":\"F20\"}]"_s);
        QCOMPARE(q[1].champ(u"societe"_s), u"3"_s);
        QVERIFY(!feuille.isVisible());
    }

    void monterSupprimer()
    {
        ReglagesBanque feuille(origine(), reponse());
        feuille.ajouterRegle();
        const QUuid nouvelle = feuille.regles().last().id;
        // Rules are found by id, not by position. The new one goes from second to first, and a
        // further move up leaves it there.
        feuille.monterRegle(nouvelle);
        QCOMPARE(feuille.regles().first().id, nouvelle);
        feuille.monterRegle(nouvelle);
        QCOMPARE(feuille.regles().first().id, nouvelle);
        feuille.supprimerRegle(nouvelle);
        QCOMPARE(feuille.regles().size(), 1);
        QCOMPARE(feuille.regles().first().motif, u"loyer"_s);
    }

    void filtrerTiers_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("recherche");
        QTest::addColumn<int>("gardes");
        // At most 150 rows are given back: 200 candidates are cut to 150, while 149 all pass.
        QTest::newRow("200, premiers 150") << 200 << QString() << 150;
        QTest::newRow("149 tous") << 149 << QString() << 149;
        // Matches "Éclair 12" and "Éclair 120" to "Éclair 129", eleven in all: the search looks
        // inside the name and ignores accents and case.
        QTest::newRow("sans accent ni casse") << 200 << u"eclair 12"_s << 11;
        QTest::newRow("par le code") << 200 << u"T-0007"_s << 1;
        QTest::newRow("rien") << 200 << u"zzz"_s << 0;
    }
    void filtrerTiers()
    {
        QFETCH(int, nombre);
        QFETCH(QString, recherche);
        QFETCH(int, gardes);
        QList<TiersBanque> tiers;
        // The code is padded to four digits, so i = 7 gives "T-0007" with the name "Éclair 7".
        for (int i = 0; i < nombre; ++i)
            tiers.append({u"T-%1"_s.arg(i, 4, 10, QChar(u'0')), u"Éclair %1"_s.arg(i)});
        QCOMPARE(ChoixTiersBanque::filtrer(tiers, recherche).size(), gardes);
    }

    // The current value is selected at once; a double click hands a row's value back.
    void choixTiers()
    {
        QStringList choisis;
        // The callback writes to choisis by reference, so the list is declared first and outlives
        // the dialog.
        ChoixTiersBanque choix({{u"F20"_s, u"SCI Les Tilleuls"_s}}, QString(),
                               [&choisis](QString v) { choisis.append(v); });
        choix.show();
        QListWidget *liste = choix.liste();
        // One third party makes three rows: two fixed ones come first and it stands at index 2.
        // The fixed rows stay whatever is searched, hence 3 rows for "tilleul" and 2 once nothing
        // matches.
        QCOMPARE(liste->count(), 3);
        QCOMPARE(liste->currentItem()->text(), u"Aucun tiers"_s);
        QVERIFY(QTest::qWaitForWindowExposed(&choix));
        // Return in the search field accepts the current row, here "Aucun tiers", whose value is
        // the empty string.
        QTest::keyClick(choix.recherche(), Qt::Key_Return);
        QCOMPARE(choisis, QStringList{QString()});
        QTest::keyClicks(choix.recherche(), u"tilleul"_s);
        QCOMPARE(liste->count(), 3);
        // The rectangle is in the viewport's coordinates, so the clicks below are sent to the
        // viewport and not to the list widget.
        const QRect r = liste->visualItemRect(liste->item(2));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, r.center());
        // The last entry is read because Return has already added an empty value.
        QCOMPARE(choisis.last(), u"F20"_s);
        QTest::keyClicks(choix.recherche(), u"xyz"_s);
        QCOMPARE(liste->count(), 2);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestReglagesBanque)
#include "tst_ReglagesBanque.moc"
