/*
 * Fixes the behaviour of a single list filter: its operators and their labels, which operators
 * each kind of column offers, how a criterion changes column, when it is complete and which cells
 * it accepts. Criteria are built through CritereListe::creer, then asked about cells. The large
 * table runs each row twice, through correspond and through the function that evaluateur returns,
 * and both must agree. The last test covers cells that hold several texts.
 */
#include "CritereListe.h"
#include "EnvironnementEssai.h"

// Test columns store their values in QVariant, which needs the enums known as metatypes. The macro
// must stand outside any namespace, hence its place above the one below.
Q_DECLARE_METATYPE(CritereListe::Operateur)
Q_DECLARE_METATYPE(CritereListe::Genre)

namespace tst_CritereListe_ns {

using Op = CritereListe::Operateur;
using Genre = CritereListe::Genre;

// Lives in a namespace so that the short aliases Op and Genre stay out of the global scope.
class tst_CritereListe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void operateurs_data()
    {
        QTest::addColumn<Op>("operateur");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<bool>("sansValeur");
        QTest::addColumn<bool>("aDeuxValeurs");
        QTest::addColumn<bool>("negatif");
        // The row name is data: it gives the operator's place, counted from 1, in
        // tousLesOperateurs(). A new operator must be numbered by its position there.
        QTest::newRow("1") << Op::est << QString("est") << false << false << false;
        QTest::newRow("2") << Op::contient << QString("contient") << false << false << false;
        QTest::newRow("3") << Op::commencePar << QString("commence par") << false << false << false;
        QTest::newRow("4") << Op::finitPar << QString("finit par") << false << false << false;
        // The label holds a typographic apostrophe, and reading it back depends on that exact
        // character.
        QTest::newRow("5") << Op::nEstPas << QString("n’est pas") << false << false << true;
        QTest::newRow("6") << Op::neContientPas << QString("ne contient pas") << false << false
                           << true;
        QTest::newRow("7") << Op::neCommencePasPar << QString("ne commence pas par") << false
                           << false << true;
        QTest::newRow("8") << Op::neFinitPasPar << QString("ne finit pas par") << false << false
                           << true;
        QTest::newRow("9") << Op::superieur << QString("> à") << false << false << false;
        QTest::newRow("10") << Op::inferieur << QString("< à") << false << false << false;
        QTest::newRow("11") << Op::superieurEgal << QString(">= à") << false << false << false;
        QTest::newRow("12") << Op::inferieurEgal << QString("<= à") << false << false << false;
        // entre and duAu are the two operators that take a second value.
        QTest::newRow("13") << Op::entre << QString("entre") << false << true << false;
        QTest::newRow("14") << Op::avantLe << QString("avant le") << false << false << false;
        QTest::newRow("15") << Op::apresLe << QString("après le") << false << false << false;
        QTest::newRow("16") << Op::duAu << QString("du au") << false << true << false;
        QTest::newRow("17") << Op::le << QString("le") << false << false << false;
        QTest::newRow("18") << Op::avant << QString("avant") << false << false << false;
        QTest::newRow("19") << Op::apres << QString("après") << false << false << false;
        // vrai, faux and estVide are complete without any value.
        QTest::newRow("20") << Op::vrai << QString("vrai") << true << false << false;
        QTest::newRow("21") << Op::faux << QString("faux") << true << false << false;
        QTest::newRow("22") << Op::estVide << QString("est vide") << true << false << false;
    }
    void operateurs()
    {
        QFETCH(Op, operateur);
        QFETCH(QString, libelle);
        QFETCH(bool, sansValeur);
        QFETCH(bool, aDeuxValeurs);
        QFETCH(bool, negatif);
        // Row "13" gives rang 13, hence index 12, where entre is expected.
        const int rang = QString::fromLatin1(QTest::currentDataTag()).toInt();
        // Checked before at(), which requires a valid index; a failed QCOMPARE leaves the
        // function, so a shorter list is reported here first.
        QCOMPARE(CritereListe::tousLesOperateurs().size(), 22);
        QCOMPARE(CritereListe::tousLesOperateurs().at(rang - 1), operateur);
        QCOMPARE(CritereListe::libelle(operateur), libelle);
        // Reading the label back must give the same operator, so labels have to be unique, even
        // close ones such as "avant" and "avant le".
        QCOMPARE(CritereListe::operateurDepuisLibelle(libelle), operateur);
        QCOMPARE(CritereListe::sansValeur(operateur), sansValeur);
        QCOMPARE(CritereListe::aDeuxValeurs(operateur), aDeuxValeurs);
        QCOMPARE(CritereListe::estNegatif(operateur), negatif);
    }

    void libelleInconnu()
    {
        // The straight apostrophe isn't the one in the label, and the lookup doesn't fold it. Nor
        // does it fold case, as the next check shows.
        QCOMPARE(CritereListe::operateurDepuisLibelle(u"n'est pas"), std::nullopt);
        QCOMPARE(CritereListe::operateurDepuisLibelle(u"Est"), std::nullopt);
        QCOMPARE(CritereListe::operateurDepuisLibelle(u""), std::nullopt);
    }

    void operateursParGenre()
    {
        // List equality includes order, and the order matters: creer() without an operator gives
        // the first one of the kind. The parentheses keep the macro from splitting the list at its
        // commas.
        QCOMPARE(
            CritereListe::operateurs(Genre::texte),
            (QList<Op>{Op::est, Op::contient, Op::commencePar, Op::finitPar, Op::nEstPas,
                       Op::neContientPas, Op::neCommencePasPar, Op::neFinitPasPar, Op::estVide}));
        QCOMPARE(CritereListe::operateurs(Genre::nombre),
                 (QList<Op>{Op::est, Op::superieur, Op::inferieur, Op::superieurEgal,
                            Op::inferieurEgal, Op::entre, Op::estVide}));
        QCOMPARE(CritereListe::operateurs(Genre::date),
                 (QList<Op>{Op::est, Op::avantLe, Op::apresLe, Op::duAu, Op::estVide}));
        // Times start with le where texts, numbers and dates start with est.
        QCOMPARE(CritereListe::operateurs(Genre::heure),
                 (QList<Op>{Op::le, Op::entre, Op::avant, Op::apres, Op::estVide}));
        // Booleans are the one kind here that doesn't offer estVide.
        QCOMPARE(CritereListe::operateurs(Genre::booleen), (QList<Op>{Op::vrai, Op::faux}));
    }

    void creer()
    {
        // With no operator given, the criterion takes the first one its kind offers: est, le or
        // vrai.
        QCOMPARE(CritereListe::creer("Montant", Genre::nombre).operateur, Op::est);
        QCOMPARE(CritereListe::creer("Heure", Genre::heure).operateur, Op::le);
        QCOMPARE(CritereListe::creer("Archivé", Genre::booleen).operateur, Op::vrai);
        // Two criteria with the same content still differ, since the id takes part in the
        // comparison.
        const CritereListe a = CritereListe::creer("Nom", Genre::texte, Op::contient, "du");
        const CritereListe b = CritereListe::creer("Nom", Genre::texte, Op::contient, "du");
        QCOMPARE(a.operateur, Op::contient);
        QVERIFY(!a.id.isNull());
        QVERIFY(a != b); // each has its own id
        // A copy keeps the id, so it is equal to its source and must hash alike, or hashed
        // containers would lose it.
        CritereListe c = a;
        QCOMPARE(c, a);
        QCOMPARE(qHash(c), qHash(a));
    }

    void changerChamp()
    {
        CritereListe c = CritereListe::creer("Nom", Genre::texte, Op::contient, "du", "x");
        // A column of the same kind changes only the name; operator and value stay.
        c.changerChamp("Ville", Genre::texte);
        QCOMPARE(c.champ, QString("Ville"));
        QCOMPARE(c.operateur, Op::contient);
        QCOMPARE(c.valeur, QString("du"));
        // Dates don't offer contient, so the operator falls back to est and both values are
        // erased, "x" included.
        c.changerChamp("Date", Genre::date);
        QCOMPARE(c.operateur, Op::est);
        QVERIFY(c.valeur.isEmpty());
        QVERIFY(c.valeur2.isEmpty());

        CritereListe vide = CritereListe::creer("Nom", Genre::texte, Op::estVide);
        // These four kinds all offer estVide, so it survives each change in turn.
        for (Genre g : {Genre::nombre, Genre::date, Genre::heure, Genre::texte}) {
            vide.changerChamp("X", g);
            QCOMPARE(vide.operateur, Op::estVide);
        }
        // Booleans don't offer estVide, so the first operator of the kind replaces it.
        vide.changerChamp("Archivé", Genre::booleen);
        QCOMPARE(vide.operateur, Op::vrai);
    }

    void estValide_data()
    {
        QTest::addColumn<Op>("operateur");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("valeur2");
        QTest::addColumn<bool>("attendu");
        QTest::newRow("valeur") << Op::est << QString("a") << QString() << true;
        // Blanks alone don't count as a value.
        QTest::newRow("blancs") << Op::est << QString(" \t") << QString() << false;
        // A lone comma does count as a value here, though matching finds no alternative in it.
        QTest::newRow("virgule") << Op::est << QString(",") << QString() << true;
        QTest::newRow("sans valeur") << Op::estVide << QString() << QString() << true;
        // An operator with two values needs both filled in.
        QTest::newRow("entre sans fin") << Op::entre << QString("1") << QString(" ") << false;
        QTest::newRow("entre complet") << Op::entre << QString("1") << QString("2") << true;
    }
    void estValide()
    {
        QFETCH(Op, operateur);
        QFETCH(QString, valeur);
        QFETCH(QString, valeur2);
        QFETCH(bool, attendu);
        // All rows use a text criterion, even those with entre: validity depends on the operator
        // and its values, not on whether the kind offers that operator.
        QCOMPARE(CritereListe::creer("C", Genre::texte, operateur, valeur, valeur2).estValide(),
                 attendu);
    }

    void secondes_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<qint64>("attendu"); // -1: absent
        // 14 × 3600 + 30 × 60 = 52200.
        QTest::newRow("hh:mm") << QString("14:30") << qint64(52200);
        QTest::newRow("hh:mm:ss") << QString("14:30:15") << qint64(52215);
        // Single digits are accepted: 8 × 3600 + 5 × 60 = 29100.
        QTest::newRow("courts") << QString("8:5") << qint64(29100);
        // Without a colon the number is taken as seconds already counted.
        QTest::newRow("secondes") << QString("52200") << qint64(52200);
        // An unreadable third part counts as zero, whereas unreadable minutes, further down, make
        // the whole time absent.
        QTest::newRow("troisième illisible") << QString("14:30:xx") << qint64(52200);
        // Empty parts are skipped, so this reads as 14 and 30.
        QTest::newRow("deux-points vides") << QString("14::30") << qint64(52200);
        // Each part keeps its own sign, and no range is imposed: -3600 + 1800 = -1800.
        QTest::newRow("signe") << QString("-1:+30") << qint64(-3600 + 1800);
        QTest::newRow("h") << QString("14h30") << qint64(-1);
        QTest::newRow("minutes illisibles") << QString("14:xx") << qint64(-1);
        QTest::newRow("vide") << QString() << qint64(-1);
        // The hours fit in 64 bits, but multiplied by 3600 they don't; the result must be absent,
        // not a wrapped number.
        QTest::newRow("débordement") << QString("9999999999999999:0") << qint64(-1);
        // Here the number itself is already beyond 64 bits.
        QTest::newRow("trop long") << QString("99999999999999999999") << qint64(-1);
    }
    void secondes()
    {
        QFETCH(QString, texte);
        QFETCH(qint64, attendu);
        // -1 can stand for absent because no row expects it as a real time.
        QCOMPARE(CritereListe::secondes(texte).value_or(-1), attendu);
    }

    void correspond_data()
    {
        QTest::addColumn<Genre>("genre");
        QTest::addColumn<Op>("operateur");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("valeur2");
        QTest::addColumn<QString>("cellule");
        QTest::addColumn<bool>("attendu");
        // The arguments follow the order of the addColumn calls, on which the << chain depends.
        auto r = [](const char *nom, Genre g, Op o, const char *v, const char *v2, const char *c,
                    bool attendu) {
            QTest::newRow(nom) << g << o << QString(v) << QString(v2) << QString(c) << attendu;
        };
        // Text
        r("est Éric / eric", Genre::texte, Op::est, "Éric", "", "eric", true);
        r("est Éric / ERIC entouré", Genre::texte, Op::est, "Éric", "", "  ERIC ", true);
        // est compares the whole cell, not its beginning.
        r("est Éric / Eric Martin", Genre::texte, Op::est, "Éric", "", "Eric Martin", false);
        r("commence par eri", Genre::texte, Op::commencePar, "eri", "", "Éric Martin", true);
        // commencePar looks at the start of the cell, not at the start of each word.
        r("commence par mar", Genre::texte, Op::commencePar, "mar", "", "Éric Martin", false);
        r("finit par tin", Genre::texte, Op::finitPar, "TIN", "", "Éric Martin", true);
        r("contient", Genre::texte, Op::contient, "ric m", "", "Éric Martin", true);
        // Commas separate alternatives, each trimmed, and one match is enough.
        r("alternatives", Genre::texte, Op::est, "Dupont, Durand", "", "durand", true);
        // A negative operator accepts the cell only if none of the alternatives matches; the two
        // rows below fail on "a" and on "b".
        r("ne contient ni a ni b", Genre::texte, Op::neContientPas, "a, b", "", "xyz", true);
        r("ne contient pas a", Genre::texte, Op::neContientPas, "a, b", "", "xaz", false);
        r("ne contient pas b", Genre::texte, Op::neContientPas, "a, b", "", "xbz", false);
        r("n'est pas", Genre::texte, Op::nEstPas, "Éric", "", "Eric", false);
        r("n'est pas autre", Genre::texte, Op::nEstPas, "Éric", "", "Erica", true);
        r("ne commence pas par", Genre::texte, Op::neCommencePasPar, "du", "", "Dupont", false);
        r("ne finit pas par", Genre::texte, Op::neFinitPasPar, "nt", "", "Dupond", true);
        // @ stands for any run of characters, so "DU@" covers "Durand" even with est.
        r("joker dans est", Genre::texte, Op::est, "DU@", "", "Durand", true);
        r("joker dans contient", Genre::texte, Op::contient, "A@B", "", "xxaxxbxx", true);
        // The parts around @ must appear in order: here the b comes before the a.
        r("joker dans contient, ordre", Genre::texte, Op::contient, "A@B", "", "xxbxxaxx", false);
        // A blank value filters nothing, so an unfinished criterion doesn't empty the list.
        r("valeur blanche", Genre::texte, Op::est, "  ", "", "n'importe", true);
        // A lone comma isn't blank but yields no alternative: nothing can match, so est refuses
        // every cell and nEstPas accepts it.
        r("virgule seule positive", Genre::texte, Op::est, ",", "", "x", false);
        r("virgule seule négative", Genre::texte, Op::nEstPas, ",", "", "x", true);
        r("texte vide", Genre::texte, Op::estVide, "", "", " \t", true);
        r("texte non vide", Genre::texte, Op::estVide, "", "", "a", false);
        // Numbers
        r("nombre groupé", Genre::nombre, Op::est, "1234.5", "", "1 234,50", true);
        r("nombre espace fine", Genre::nombre, Op::est, "1234,5", "", "1\u202F234,50", true);
        r("supérieur", Genre::nombre, Op::superieur, "1000", "", "1000,01", true);
        r("supérieur égal", Genre::nombre, Op::superieurEgal, "1000", "", "1000", true);
        r("inférieur", Genre::nombre, Op::inferieur, "1000", "", "1000", false);
        r("inférieur égal", Genre::nombre, Op::inferieurEgal, "1000", "", "-5", true);
        // Both bounds are included: 20 passes, 20,5 doesn't.
        r("entre", Genre::nombre, Op::entre, "10", "20", "20", true);
        r("hors entre", Genre::nombre, Op::entre, "10", "20", "20,5", false);
        // An unreadable second bound falls back to the first, so the range is 10 to 10: it accepts
        // 10 and refuses 11.
        r("entre à borne illisible", Genre::nombre, Op::entre, "10", "abc", "10", true);
        r("entre à borne illisible, 11", Genre::nombre, Op::entre, "10", "abc", "11", false);
        // An unreadable cell fails the comparison; read as zero, it would pass as less than 10.
        r("cellule illisible", Genre::nombre, Op::inferieur, "10", "", "abc", false);
        r("valeur illisible", Genre::nombre, Op::est, "abc", "", "1", false);
        // For numbers, estVide accepts unreadable cells and zero as well as blank ones.
        r("illisible est vide", Genre::nombre, Op::estVide, "", "", "abc", true);
        r("zéro est vide", Genre::nombre, Op::estVide, "", "", "0", true);
        r("un n'est pas vide", Genre::nombre, Op::estVide, "", "", "1", false);
        r("nan n'est pas un nombre", Genre::nombre, Op::inferieur, "10", "", "nan", false);
        // Dates
        r("date avec heure", Genre::date, Op::est, "2024-03-07", "", "2024-03-07 10:15:00", true);
        // The named day itself is included in avantLe.
        r("avant le, jour compris", Genre::date, Op::avantLe, "2024-03-07", "",
          "2024-03-07 10:15:00", true);
        r("avant le", Genre::date, Op::avantLe, "2024-03-07", "", "2024-03-08", false);
        r("après le", Genre::date, Op::apresLe, "2024-03-07", "", "2024-03-08", true);
        r("du au", Genre::date, Op::duAu, "2024-01-01", "2024-03-31", "2024-03-31", true);
        r("hors du au", Genre::date, Op::duAu, "2024-01-01", "2024-03-31", "2024-04-01", false);
        // An all-zero date counts as no date: it isn't earlier than anything, but it does satisfy
        // estVide.
        r("date vide du serveur", Genre::date, Op::avantLe, "2024-03-07", "", "0000-00-00", false);
        r("date vide est vide", Genre::date, Op::estVide, "", "", "0000-00-00", true);
        r("cellule vide", Genre::date, Op::apresLe, "2024-03-07", "", "", false);
        // Times
        r("le, même minute", Genre::heure, Op::le, "14:30", "", "14:30:59", true);
        r("le, minute suivante", Genre::heure, Op::le, "14:30", "", "14:31", false);
        // avant includes the time itself.
        r("avant, égal", Genre::heure, Op::avant, "14:30", "", "14:30", true);
        r("après", Genre::heure, Op::apres, "14:30", "", "14:29:59", false);
        r("entre heures", Genre::heure, Op::entre, "08:00", "12:00", "12:00", true);
        // As with numbers, an unreadable end falls back to the start, leaving 08:00 to 08:00.
        r("entre, fin illisible", Genre::heure, Op::entre, "08:00", "midi", "08:00", true);
        r("heure illisible", Genre::heure, Op::avant, "14:30", "", "14h", false);
        // Midnight counts as empty, as zero does for numbers; one minute later doesn't.
        r("minuit est vide", Genre::heure, Op::estVide, "", "", "00:00", true);
        r("heure non vide", Genre::heure, Op::estVide, "", "", "00:01", false);
        // Booleans
        r("oui entouré", Genre::booleen, Op::vrai, "", "", " Oui ", true);
        r("TRUE", Genre::booleen, Op::vrai, "", "", "TRUE", true);
        r("1", Genre::booleen, Op::vrai, "", "", "1", true);
        r("non", Genre::booleen, Op::vrai, "", "", "non", false);
        r("faux pour non", Genre::booleen, Op::faux, "", "", "non", true);
        r("faux pour 0", Genre::booleen, Op::faux, "", "", "0", true);
        // faux accepts whatever isn't recognised as true, so an unknown word or an empty cell
        // passes.
        r("faux pour x", Genre::booleen, Op::faux, "", "", "x", true);
        r("faux pour vide", Genre::booleen, Op::faux, "", "", "", true);
        r("faux pour vrai", Genre::booleen, Op::faux, "", "", "vrai", false);
        // An operator the kind does not offer filters nothing.
        r("opérateur étranger", Genre::nombre, Op::avantLe, "1", "", "2", true);
    }
    void correspond()
    {
        QFETCH(Genre, genre);
        QFETCH(Op, operateur);
        QFETCH(QString, valeur);
        QFETCH(QString, valeur2);
        QFETCH(QString, cellule);
        QFETCH(bool, attendu);
        const CritereListe c = CritereListe::creer("C", genre, operateur, valeur, valeur2);
        QCOMPARE(c.correspond(cellule), attendu);
        // The prepared function must give the same answer as the direct call, so a rule changed in
        // one has to change in the other.
        QCOMPARE(c.evaluateur()(cellule), attendu);
    }

    void plusieursTextes()
    {
        const auto critere = [](Op o, const char *v) {
            return CritereListe::creer("Téléphone", Genre::texte, o, v);
        };
        // A cell without any text counts as empty: it satisfies estVide and negative operators,
        // but no positive search.
        QVERIFY(critere(Op::estVide, "").correspond(QStringList()));
        QVERIFY(!critere(Op::contient, "a").correspond(QStringList()));
        QVERIFY(critere(Op::neContientPas, "a").correspond(QStringList()));
        // One matching text is enough for a positive operator.
        QVERIFY(critere(Op::contient, "a").correspond(QStringList{"x", "ba"}));
        // A negative operator needs every text to pass, so "ba" alone rejects the cell although
        // "x" would do.
        QVERIFY(!critere(Op::neContientPas, "a").correspond(QStringList{"x", "ba"}));
        QVERIFY(critere(Op::neContientPas, "a").correspond(QStringList{"x", "y"}));
        // estVide also needs all the texts to be blank; "06" is enough to refuse.
        QVERIFY(!critere(Op::estVide, "").correspond(QStringList{"", "06"}));
        QVERIFY(critere(Op::estVide, "").correspond(QStringList{"", " "}));
    }
};

} // namespace tst_CritereListe_ns

using tst_CritereListe_ns::tst_CritereListe;

// The macro gets the bare class name, which the using declaration above brings out of the
// namespace.
TAVOREL_ESSAI_MAIN(tst_CritereListe)
#include "tst_CritereListe.moc"
