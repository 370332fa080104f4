/*
 * Checks the filters applied to accounting entries: the period, typed dates, financial years built
 * from closing dates, account matching, and the predicate that combines the criteria.
 * FiltresCompta turns its fields into a predicate, which asks a TexteLigne for the text of a
 * column by name; here ligne plays that row from a hash. The predicate tests start from ecriture,
 * an entry that passes, and change one cell or one filter at a time, so a failure points to a
 * single criterion.
 */
#include "EnvironnementEssai.h"
#include "FiltresCompta.h"

using namespace Qt::StringLiterals;

using Cellules = QHash<QString, QString>;
using Bornes = std::optional<std::pair<QString, QString>>;
using Exercices = QList<FiltresCompta::Exercice>;
// Qt Test carries table values through the meta-type system. The macro has to stand at global
// scope, outside the namespaces.
Q_DECLARE_METATYPE(FiltresCompta)
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {
// The hash is captured by value, so the returned function outlives its argument. A column absent
// from the hash reads as empty text, as Relevé and Echéance do in the basic entry.
TexteLigne ligne(const Cellules &cellules)
{
    return [cellules](const QString &colonne) { return cellules.value(colonne); };
}

// Starts from a default-constructed filter, not from a date, so filtres(0, 0) sets no period at
// all.
FiltresCompta filtres(int mois, int annee)
{
    FiltresCompta f;
    f.mois = mois;
    f.annee = annee;
    return f;
}

// An entry that passes the default filters of March 2024.
Cellules ecriture(const Cellules &changements = {})
{
    Cellules c{{u"Ecriture"_s, u"12"_s},           {u"Date"_s, u"2024-03-15"_s},
               {u"Compte"_s, u"411DUPONT"_s},      {u"Journal"_s, u"VTE"_s},
               {u"Prévisionnel"_s, u"Non"_s},      {u"Lettrage"_s, u""_s},
               {u"Transfert"_s, u"Non"_s},         {u"Pièce"_s, u"FA-2024-12"_s},
               {u"Libellé"_s, u"Facture Dupont"_s}};
    // insert replaces an existing cell and adds a missing one, so a test can also supply columns
    // the basic entry lacks.
    for (auto it = changements.cbegin(); it != changements.cend(); ++it)
        c.insert(it.key(), it.value());
    return c;
}
} // namespace

class tst_FiltresCompta : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defauts()
    {
        const FiltresCompta f(QDate(2024, 3, 15));
        QCOMPARE(f.mois, 3);
        QCOMPARE(f.annee, 2024);
        QCOMPARE(f.du, std::nullopt);
        QCOMPARE(f.journal, QString());
        QCOMPARE(f.previsionnel, false);
        QCOMPARE(f.bornes(), Bornes({u"2024-03-01"_s, u"2024-03-31"_s}));
        // The day is not kept: any date in March 2024 gives equal filters.
        QCOMPARE(f, FiltresCompta(QDate(2024, 3, 1)));
        QVERIFY(f != FiltresCompta(QDate(2024, 4, 1)));
    }

    // Bounds are texts in year-month-day order, which sort like dates. The upper bound of a month
    // can thus end in 31 even for February: 2023-02-31 is no real date but sorts after the 28th.
    // Month 0 means the whole year and year 0 no period. A du or au overrides month and year, and
    // one given alone serves as both ends.
    void bornes_data()
    {
        QTest::addColumn<FiltresCompta>("filtres");
        QTest::addColumn<Bornes>("bornes");
        QTest::newRow("fevrier jour 31")
            << filtres(2, 2023) << Bornes({u"2023-02-01"_s, u"2023-02-31"_s});
        QTest::newRow("annee entiere")
            << filtres(0, 2024) << Bornes({u"2024-01-01"_s, u"2024-12-31"_s});
        QTest::newRow("annee 0") << filtres(3, 0) << Bornes();
        FiltresCompta du = filtres(3, 2024);
        du.du = QDate(2024, 5, 5);
        QTest::newRow("du seul") << du << Bornes({u"2024-05-05"_s, u"2024-05-05"_s});
        FiltresCompta au = filtres(0, 0);
        au.au = QDate(2024, 6, 30);
        QTest::newRow("au seul") << au << Bornes({u"2024-06-30"_s, u"2024-06-30"_s});
        FiltresCompta duAu = du;
        duAu.au = QDate(2024, 6, 30);
        QTest::newRow("du au") << duAu << Bornes({u"2024-05-05"_s, u"2024-06-30"_s});
    }
    void bornes()
    {
        QFETCH(FiltresCompta, filtres);
        QFETCH(Bornes, bornes);
        QCOMPARE(filtres.bornes(), bornes);
    }

    // The year comes from the reference date, 15 June 2024, when it is missing or unreadable, as
    // in 7/3/x. Short years count from 2000, so 24 is 2024 and 0 is 2000. Without separators only
    // the six and eight digit rows are read. Impossible days such as 31/4 are refused, not rolled
    // over, and numbers too large for 64 bits or for int give no date.
    void dateSaisie_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<QDate>>("date");
        const std::optional<QDate> mars7(QDate(2024, 3, 7));
        const std::optional<QDate> aucune;
        QTest::newRow("jour mois") << u"7/3"_s << mars7;
        QTest::newRow("points annee courte") << u"07.03.24"_s << mars7;
        QTest::newRow("six chiffres") << u"070324"_s << mars7;
        QTest::newRow("huit chiffres") << u"07032024"_s << mars7;
        QTest::newRow("tirets 1999") << u"7-3-1999"_s << std::optional<QDate>(QDate(1999, 3, 7));
        QTest::newRow("blancs autour") << u" \t7/3 "_s << mars7;
        QTest::newRow("annee 0") << u"7/3/0"_s << std::optional<QDate>(QDate(2000, 3, 7));
        QTest::newRow("partie illisible ignoree") << u"7/3/x"_s << mars7;
        QTest::newRow("31 avril") << u"31/4"_s << aucune;
        QTest::newRow("31 fevrier") << u"31/02/2024"_s << aucune;
        QTest::newRow("jour 0") << u"0/1"_s << aucune;
        QTest::newRow("blancs dedans") << u"7 / 3"_s << aucune;
        QTest::newRow("un chiffre") << u"7"_s << aucune;
        QTest::newRow("quatre chiffres") << u"0703"_s << aucune;
        QTest::newRow("quatre nombres") << u"1/2/3/4"_s << aucune;
        QTest::newRow("vide") << u""_s << aucune;
        QTest::newRow("hors 64 bits") << u"99999999999999999999/3"_s << aucune;
        QTest::newRow("annee hors int") << u"1/1/99999999999"_s << aucune;
    }
    void dateSaisie()
    {
        QFETCH(QString, texte);
        QFETCH(std::optional<QDate>, date);
        QCOMPARE(FiltresCompta::date(texte, QDate(2024, 6, 15)), date);
    }

    // Closings come latest first. The open year starts the day after the first one and spans two
    // years; four closed years follow. Each ends on a closing and starts the day after the one
    // before: 2022-12-31 makes 2023 start on 2023-01-01. When closings run out, years of twelve
    // months continue the list. The label shows two years when start and end differ in theirs.
    void exercices_data()
    {
        QTest::addColumn<QStringList>("clotures");
        QTest::addColumn<Exercices>("exercices");
        QTest::newRow("annees civiles")
            << QStringList{u"2023-12-31"_s, u"2022-12-31"_s}
            << Exercices{{u"Exercice ouvert"_s, QDate(2024, 1, 1), QDate(2025, 12, 31)},
                         {u"Exercice 2023"_s, QDate(2023, 1, 1), QDate(2023, 12, 31)},
                         {u"Exercice 2022"_s, QDate(2022, 1, 1), QDate(2022, 12, 31)},
                         {u"Exercice 2021"_s, QDate(2021, 1, 1), QDate(2021, 12, 31)},
                         {u"Exercice 2020"_s, QDate(2020, 1, 1), QDate(2020, 12, 31)}};
        QTest::newRow("a cheval")
            << QStringList{u"2024-06-30 00:00:00"_s, u"2023-06-30"_s}
            << Exercices{{u"Exercice ouvert"_s, QDate(2024, 7, 1), QDate(2026, 6, 30)},
                         {u"Exercice 2023/2024"_s, QDate(2023, 7, 1), QDate(2024, 6, 30)},
                         {u"Exercice 2022/2023"_s, QDate(2022, 7, 1), QDate(2023, 6, 30)},
                         {u"Exercice 2021/2022"_s, QDate(2021, 7, 1), QDate(2022, 6, 30)},
                         {u"Exercice 2020/2021"_s, QDate(2020, 7, 1), QDate(2021, 6, 30)}};
        // A closing more than two years back, or one after the previous, is not a boundary.
        QTest::newRow("cloture trop ancienne")
            << QStringList{u"2024-12-31"_s, u"2020-12-31"_s, u"2025-12-31"_s, u"2021-06-30"_s,
                           u"0000-00-00"_s}
            << Exercices{{u"Exercice ouvert"_s, QDate(2025, 1, 1), QDate(2026, 12, 31)},
                         {u"Exercice 2024"_s, QDate(2024, 1, 1), QDate(2024, 12, 31)},
                         {u"Exercice 2023"_s, QDate(2023, 1, 1), QDate(2023, 12, 31)},
                         {u"Exercice 2021/2022"_s, QDate(2021, 7, 1), QDate(2022, 12, 31)},
                         {u"Exercice 2020/2021"_s, QDate(2020, 7, 1), QDate(2021, 6, 30)}};
        QTest::newRow("aucune cloture") << QStringList{} << Exercices{};
        // The first closing anchors the whole list, so when it cannot be read the result is empty,
        // even if a later one is good.
        QTest::newRow("cloture illisible")
            << QStringList{u"0000-00-00"_s, u"2023-12-31"_s} << Exercices{};
        QTest::newRow("cloture a la francaise") << QStringList{u"31/12/2023"_s} << Exercices{};
    }
    void exercices()
    {
        QFETCH(QStringList, clotures);
        QFETCH(Exercices, exercices);
        // In the row with the closing too far back, 2020-12-31 is passed over for 2024 and does
        // not come back later: the last year starts on 2020-07-01, twelve months before its end,
        // although that closing lies within it. 2021-06-30 does count, and makes 2021/2022
        // eighteen months long.
        QCOMPARE(FiltresCompta::exercices(clotures), exercices);
    }

    // A blank filter lets every account through, but a blank part between bars matches nothing, so
    // "||" refuses 401000. Parts are trimmed and compared as prefixes without regard to case. In
    // an interval the upper bound is a prefix too: 401>409 accepts 409900 but not 410.
    void compte_data()
    {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<bool>("correspond");
        QTest::newRow("blancs") << u"  "_s << u"512000"_s << true;
        QTest::newRow("prefixe") << u"411"_s << u"411DUPONT"_s << true;
        QTest::newRow("plus court") << u"411"_s << u"41"_s << false;
        QTest::newRow("casse") << u"411dup"_s << u"411DUPONT"_s << true;
        QTest::newRow("plusieurs") << u"411 | 401"_s << u"401000"_s << true;
        QTest::newRow("barres seules") << u"||"_s << u"401000"_s << false;
        QTest::newRow("partie blanche") << u"411| |401"_s << u"512000"_s << false;
        QTest::newRow("intervalle bas") << u"401>409"_s << u"401"_s << true;
        QTest::newRow("intervalle milieu") << u"401>409"_s << u"405100"_s << true;
        QTest::newRow("intervalle haut prefixe") << u"401>409"_s << u"409900"_s << true;
        QTest::newRow("avant intervalle") << u"401>409"_s << u"400"_s << false;
        QTest::newRow("apres intervalle") << u"401>409"_s << u"410"_s << false;
        // The account code itself is not trimmed.
        QTest::newRow("compte non rogne") << u"411"_s << u" 411"_s << false;
    }
    void compte()
    {
        QFETCH(QString, filtre);
        QFETCH(QString, compte);
        QFETCH(bool, correspond);
        QCOMPARE(FiltresCompta::compteCorrespond(compte, filtre), correspond);
    }

    void predicat_data()
    {
        QTest::addColumn<FiltresCompta>("filtres");
        QTest::addColumn<Cellules>("cellules");
        QTest::addColumn<bool>("passe");
        const FiltresCompta mars(QDate(2024, 3, 15));
        QTest::newRow("defaut") << mars << ecriture() << true;
        QTest::newRow("heure apres la date")
            << mars << ecriture({{u"Date"_s, u"2024-03-31 23:59"_s}}) << true;
        QTest::newRow("hors periode") << mars << ecriture({{u"Date"_s, u"2024-04-01"_s}}) << false;
        QTest::newRow("date vide") << mars << ecriture({{u"Date"_s, u"0000-00-00"_s}}) << false;
        // An entry numbered -1 is refused whatever else it holds, while an empty number passes.
        QTest::newRow("ecriture -1") << mars << ecriture({{u"Ecriture"_s, u"-1"_s}}) << false;
        QTest::newRow("ecriture vide") << mars << ecriture({{u"Ecriture"_s, u""_s}}) << true;
        QTest::newRow("previsionnelle")
            << mars << ecriture({{u"Prévisionnel"_s, u"Oui"_s}}) << false;
        FiltresCompta sansPeriode = filtres(0, 0);
        QTest::newRow("sans periode")
            << sansPeriode << ecriture({{u"Date"_s, u"1999-01-01"_s}}) << true;
        FiltresCompta fevrier = filtres(2, 2023);
        QTest::newRow("28 fevrier") << fevrier << ecriture({{u"Date"_s, u"2023-02-28"_s}}) << true;
        // f goes back to mars before each new criterion, so that criteria do not add up. The table
        // stores a copy at each <<, so later changes to f leave earlier rows alone.
        FiltresCompta f = mars;
        f.previsionnel = true;
        QTest::newRow("previsionnelles admises")
            << f << ecriture({{u"Prévisionnel"_s, u"Oui"_s}}) << true;
        f = mars;
        f.nonLettrees = true;
        QTest::newRow("lettree") << f << ecriture({{u"Lettrage"_s, u"AB"_s}}) << false;
        f = mars;
        f.transferees = true;
        QTest::newRow("non transferee") << f << ecriture() << false;
        QTest::newRow("transferee") << f << ecriture({{u"Transfert"_s, u"Oui"_s}}) << true;
        f = mars;
        // Trimmed and compared without case, but as a whole: ab accepts AB and refuses ABC.
        f.lettrage = u" ab "_s;
        QTest::newRow("lettrage casse") << f << ecriture({{u"Lettrage"_s, u"AB"_s}}) << true;
        QTest::newRow("lettrage autre") << f << ecriture({{u"Lettrage"_s, u"ABC"_s}}) << false;
        f = mars;
        f.compte = u"401>409"_s;
        QTest::newRow("compte hors intervalle") << f << ecriture() << false;
        f = mars;
        // A single journal must match entirely, apart from case, so VT refuses VTE. Once the
        // filter holds a bar its parts become prefixes, and VT|AC accepts the same VTE.
        f.journal = u"VT"_s;
        QTest::newRow("journal exact") << f << ecriture({{u"Journal"_s, u"vt"_s}}) << true;
        QTest::newRow("journal prefixe seul") << f << ecriture() << false;
        f.journal = u"VT|AC"_s;
        QTest::newRow("journaux prefixes") << f << ecriture() << true;
        QTest::newRow("journaux autre") << f << ecriture({{u"Journal"_s, u"BQ"_s}}) << false;
        f.journal = u" "_s;
        QTest::newRow("journal blanc") << f << ecriture() << true;
        f = mars;
        f.echeance = QDate(2024, 4, 30);
        QTest::newRow("echeance") << f << ecriture({{u"Echéance"_s, u"2024-04-30 00:00"_s}})
                                  << true;
        QTest::newRow("autre echeance")
            << f << ecriture({{u"Echéance"_s, u"2024-05-01"_s}}) << false;
        f = mars;
        // @ stands for any run of characters, and case is ignored: fa@12 finds FA-2024-12. The
        // match begins at the start of the text, which is why dupont alone misses "Facture Dupont"
        // below while @DUPONT finds it.
        f.piece = u"fa@12"_s;
        QTest::newRow("piece motif") << f << ecriture() << true;
        f.piece = u"av"_s;
        QTest::newRow("piece autre") << f << ecriture() << false;
        f = mars;
        f.libelle = u"@DUPONT"_s;
        QTest::newRow("libelle motif") << f << ecriture() << true;
        f.libelle = u"dupont"_s;
        QTest::newRow("libelle prefixe") << f << ecriture() << false;
        f = mars;
        // 0 asks for entries without a statement, so an empty cell and a "0" both pass. Other
        // numbers do not match an empty cell.
        f.releve = u" 0 "_s;
        QTest::newRow("releve 0 vide") << f << ecriture({{u"Relevé"_s, u""_s}}) << true;
        QTest::newRow("releve 0 zero") << f << ecriture({{u"Relevé"_s, u"0"_s}}) << true;
        QTest::newRow("releve 0 trois") << f << ecriture({{u"Relevé"_s, u"3"_s}}) << false;
        f.releve = u"3"_s;
        QTest::newRow("releve 3") << f << ecriture({{u"Relevé"_s, u"3"_s}}) << true;
        QTest::newRow("releve 3 vide") << f << ecriture({{u"Relevé"_s, u""_s}}) << false;
        // A filter that is not a number is ignored, so the entry with 7 passes.
        f.releve = u"3a"_s;
        QTest::newRow("releve illisible") << f << ecriture({{u"Relevé"_s, u"7"_s}}) << true;
    }
    void predicat()
    {
        QFETCH(FiltresCompta, filtres);
        QFETCH(Cellules, cellules);
        QFETCH(bool, passe);
        QCOMPARE(filtres.predicat()(ligne(cellules)), passe);
    }

    // The predicate keeps the filters it was made from.
    void predicatCopie()
    {
        FiltresCompta f(QDate(2024, 3, 15));
        const auto p = f.predicat();
        // April would refuse the entry of 15 March, so a pass shows that p still works with the
        // March filters.
        f.mois = 4;
        QCOMPARE(p(ligne(ecriture())), true);
    }
};

TAVOREL_ESSAI_MAIN(tst_FiltresCompta)
#include "tst_FiltresCompta.moc"
