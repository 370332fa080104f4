/*
 * Feeds small JSON snapshots to ModeleListe and reads back what a view would get: texts,
 * alignment, colours, headers and the place of each row. A test sets the columns, then calls
 * afficher() with a snapshot and the indexes of the rows to show; later calls may pass indexes
 * alone and reuse the snapshot. Indexes count from 0 in the snapshot while the generated ids count
 * from 1, so index 4 shows "C5". Most cell cases go through texteCellule(), which builds a
 * one-cell list for each data row. The default locale is process-wide state: initTestCase() sets
 * it to French and the case that changes it puts it back.
 */
#include "EnvironnementEssai.h"

#include "listes/ModeleListe.h"

#include "Horodatage.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTableView>

#include <numeric>

using namespace Qt::StringLiterals;
using Genre = ColonneSpec::Genre;

namespace {

// Expects the text of a JSON array of objects, one per row. Text that does not parse as an array
// counts as an empty one.
ListeSnapshot snapshot(const QByteArray &json)
{
    ListeSnapshot s;
    s.lignes = *TableLignes::depuisJSON(QJsonDocument::fromJson(json).array());
    return s;
}

// Rows with ids 1..n, their code "C" + id and a label.
ListeSnapshot lignesNumerotees(int n, const QString &suffixe = {})
{
    QJsonArray lignes;
    // Row r of the snapshot has id r + 1, which the expected values further down rely on.
    for (int i = 1; i <= n; ++i)
        lignes.append(QJsonObject{{u"Id"_s, i},
                                  {u"Code"_s, u"C%1"_s.arg(i)},
                                  {u"Désignation"_s, u"article %1%2"_s.arg(i).arg(suffixe)}});
    ListeSnapshot s;
    s.lignes = *TableLignes::depuisJSON(lignes);
    return s;
}

// The keys match those written by lignesNumerotees(), so column 0 shows the code, which codes()
// reads, and column 1 the label.
const QList<ColonneSpec> colonnesCode = {
    {u"Code"_s, u"Code"_s, Genre::texte, 80, std::nullopt, false},
    {u"Désignation"_s, u"Désignation"_s, Genre::texte, 200, std::nullopt, false},
};

// Gives a braced list, even an empty one, the vector type that afficher() takes.
std::vector<qsizetype> rangees(std::initializer_list<qsizetype> l)
{
    return l;
}

// The text of the one cell of a list of one row and one column.
QString texteCellule(Genre genre, const QString &cle, const QByteArray &ligne)
{
    ListeSnapshot s = snapshot("[" + ligne + "]");
    // The ids are chosen so that a lookup in the wrong table, or by the wrong id of the row, shows
    // up as a wrong text instead of an empty one.
    s.noms = {{7, u"Martin"_s}, {5, u"Dupont"_s}};
    s.libelles = {{3, u"Produit trois"_s}};
    ModeleListe modele;
    modele.setColonnes({{cle, cle, genre, 80, std::nullopt, false}});
    modele.afficher(s, rangees({0}));
    return modele.index(0, 0).data().toString();
}

QStringList codes(const ModeleListe &m)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i)
        r.append(m.index(i, 0).data().toString());
    return r;
}

} // namespace

class tst_ModeleListe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the data functions too, so the QLocale() they read is already French.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void sousLeTesteur()
    {
        ModeleListe modele;
        // Attached while the model is still empty: it listens to the signals of each change below
        // and fails the test when they disagree with the rows and columns.
        QAbstractItemModelTester testeur(&modele,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        modele.setColonnes(colonnesCode);
        const ListeSnapshot s = lignesNumerotees(8);
        modele.afficher(s, rangees({0, 1, 2, 3, 4}));
        QCOMPARE(codes(modele), (QStringList{"C1", "C2", "C3", "C4", "C5"}));
        // Rows leaving, a reorder and rows arriving at once.
        modele.afficher(rangees({4, 7, 1, 6, 0}));
        // Of C1 to C5, C3 and C4 leave, C8 and C7 arrive, and the three that stay are reversed:
        // index 4 gives C5, 7 gives C8, 1 gives C2, 6 gives C7 and 0 gives C1.
        QCOMPARE(codes(modele), (QStringList{"C5", "C8", "C2", "C7", "C1"}));
        // A new snapshot whose rows moved and changed: followed by id.
        ListeSnapshot autre = lignesNumerotees(8, u" bis"_s);
        modele.afficher(autre, rangees({7, 6, 5}));
        QCOMPARE(codes(modele), (QStringList{"C8", "C7", "C6"}));
        // C8 was already on screen with its former label, so a kept row must be read again from
        // the new snapshot.
        QCOMPARE(modele.index(0, 1).data().toString(), u"article 8 bis"_s);
        // Rows outside the snapshot are dropped; repeated ids start afresh.
        modele.afficher(rangees({2, 99, -1, 2}));
        // 99 and -1 fall outside the 8 rows and are skipped, while index 2 is shown twice because
        // a repeat is not removed.
        QCOMPARE(codes(modele), (QStringList{"C3", "C3"}));
        modele.afficher(rangees({}));
        QCOMPARE(modele.rowCount(), 0);
        // Without columns the model must still accept rows and stay consistent for the tester.
        modele.setColonnes({});
        modele.afficher(rangees({1}));
        QCOMPARE(modele.columnCount(), 0);
    }

    void largeChangementReinitialise()
    {
        ModeleListe modele;
        QAbstractItemModelTester testeur(&modele,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        modele.setColonnes(colonnesCode);
        const ListeSnapshot s = lignesNumerotees(200);
        std::vector<qsizetype> toutes(200);
        std::iota(toutes.begin(), toutes.end(), 0);
        modele.afficher(s, toutes);
        int reinitialisations = 0;
        // Connected after the first display, so that filling the list is not counted.
        connect(&modele, &QAbstractItemModel::modelReset, this, [&] { ++reinitialisations; });
        std::vector<qsizetype> paires;
        for (qsizetype i = 0; i < 200; i += 2)
            paires.push_back(i);
        // A hundred scattered rows leave together; one reset is expected here in place of a long
        // run of removals.
        modele.afficher(paires);
        QCOMPARE(reinitialisations, 1);
        QCOMPARE(modele.rowCount(), 100);
        // The even indexes 0, 2, 4… carry the ids 1, 3, 5…, so displayed row 1 is index 2, id 3.
        QCOMPARE(modele.id(1), 3);
        QCOMPARE(modele.rangDe(5), 2);
        // Id 4 sits at the odd index 3, which is not displayed, hence -1.
        QCOMPARE(modele.rangDe(4), -1);
        // The answer is in display order and not in the order asked: id 1 is at row 0, id 7 at row
        // 3, and the hidden id 4 is left out.
        QCOMPARE(modele.rangsDe({7, 4, 1}), (QList<int>{0, 3}));
    }

    void laSelectionSuitLaLigne()
    {
        ModeleListe modele;
        modele.setColonnes(colonnesCode);
        modele.afficher(lignesNumerotees(6), rangees({0, 1, 2, 3, 4, 5}));
        QTableView vue;
        vue.setModel(&modele);
        // Row 3 is index 3, so id 4.
        vue.selectionModel()->select(modele.index(3, 0), QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        // Index 3 goes from row 3 to row 1 and must stay selected. A view's selection survives row
        // moves, insertions and removals but is lost on a model reset, so a change this small must
        // not cause one.
        modele.afficher(rangees({5, 3, 0}));
        const QModelIndexList choisies = vue.selectionModel()->selectedRows();
        QCOMPARE(choisies.size(), 1);
        QCOMPARE(choisies.first().data(ModeleListe::RoleId).toLongLong(), 4);
        QCOMPARE(choisies.first().row(), 1);
    }

    void texteDesCellules_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<QString>("attendu");

        // Taken from the locale, so the expected text does not depend on which sign its data uses.
        const QString moins = QLocale().negativeSign();
        const auto g = [](Genre genre) { return int(genre); };
        QTest::newRow("montant négatif")
            << g(Genre::montant) << u"Montant HT"_s << QByteArray(R"({"Montant HT": -12.5})")
            << QString(moins + u"12,50"_s);
        // Zero gives an empty cell for amounts, rates and numbers alike.
        QTest::newRow("montant nul") << g(Genre::montant) << u"Montant HT"_s
                                     << QByteArray(R"({"Montant HT": 0})") << QString();
        // A number written as a string is not converted: an amount needs a JSON number.
        QTest::newRow("montant en texte") << g(Genre::montant) << u"Montant HT"_s
                                          << QByteArray(R"({"Montant HT": "12"})") << QString();
        QTest::newRow("taux") << g(Genre::taux) << u"TVA"_s << QByteArray(R"({"TVA": 5})")
                              << u"5 %"_s;
        QTest::newRow("taux nul") << g(Genre::taux) << u"TVA"_s << QByteArray(R"({"TVA": 0})")
                                  << QString();
        // Decimals appear as needed here, "2,5" or "3", whereas an amount keeps two, as in
        // "12,50".
        QTest::newRow("nombre décimal")
            << g(Genre::nombre) << u"Poids"_s << QByteArray(R"({"Poids": 2.5})") << u"2,5"_s;
        QTest::newRow("nombre entier")
            << g(Genre::nombre) << u"Poids"_s << QByteArray(R"({"Poids": 3})") << u"3"_s;
        QTest::newRow("nombre nul")
            << g(Genre::nombre) << u"Poids"_s << QByteArray(R"({"Poids": 0})") << QString();
        // Cut towards zero, not rounded: -12.7 gives -12 and not -13.
        QTest::newRow("entier tronqué")
            << g(Genre::entier) << u"Stock"_s << QByteArray(R"({"Stock": -12.7})") << u"-12"_s;
        // 0.5 is cut to 0, and a zero is then left empty.
        QTest::newRow("entier sous 1")
            << g(Genre::entier) << u"Stock"_s << QByteArray(R"({"Stock": 0.5})") << QString();
        // Far beyond any integer type, where a plain C++ conversion would be undefined; the cell
        // must come out empty.
        QTest::newRow("entier hors bornes")
            << g(Genre::entier) << u"Stock"_s << QByteArray(R"({"Stock": 1e300})") << QString();
        // Unlike the numeric kinds, this one displays a zero. The key "D-Table" also finds
        // "table", so the case of the letters does not matter here.
        QTest::newRow("donnée nulle") << g(Genre::donnee) << u"D-Table"_s
                                      << QByteArray(R"({"Données": {"table": 0}})") << u"0"_s;
        QTest::newRow("donnée vraie")
            << g(Genre::donnee) << u"D-Actif"_s << QByteArray(R"({"Données": {"Actif": true}})")
            << u"\u2713"_s;
        // A carriage return becomes a space, which keeps the cell on one line.
        QTest::newRow("donnée texte") << g(Genre::donnee) << u"D-Mode"_s
                                      << QByteArray(R"({"Données": {"Mode": "a\rb"}})") << u"a b"_s;
        // "Données" holds a string here and not an object; that reads as an absent value.
        QTest::newRow("donnée absente")
            << g(Genre::donnee) << u"D-Mode"_s << QByteArray(R"({"Données": "Mode"})") << QString();
        // "Infos" is one text: entries separated by a carriage return, each a name, a tab and a
        // value. The name matches whatever its case, and the spaces around " bleu " are trimmed.
        QTest::newRow("info") << g(Genre::info) << u"I-Couleur"_s
                              << QByteArray(R"({"Infos": "Poids\t12\rcouleur\t bleu "})")
                              << u"bleu"_s;
        QTest::newRow("multiligne") << g(Genre::multiligne) << u"Notes"_s
                                    << QByteArray(R"({"Notes": "un\rdeux"})") << u"un deux"_s;
        // A value that cannot be read as a timestamp is shown as it stands, so nothing is hidden
        // from the user.
        QTest::newRow("horodatage illisible")
            << g(Genre::horodatage) << u"Modification"_s
            << QByteArray(R"({"Modification": "hier"})") << u"hier"_s;
        QTest::newRow("horodatage")
            << g(Genre::horodatage) << u"Modification"_s
            << QByteArray(R"({"Modification": "20240305140700"})")
            // Paris time shown in this computer's zone.
            << QDateTime(QDate(2024, 3, 5), QTime(14, 7), Horodatage::zone())
                   .toLocalTime()
                   .toString(u"dd/MM/yy HH:mm"_s);
        QTest::newRow("date") << g(Genre::date) << u"Date"_s
                              << QByteArray(R"({"Date": "2024-03-05"})") << u"05/03/24"_s;
        // The all-zero date means no date, and gives an empty cell.
        QTest::newRow("date nulle")
            << g(Genre::date) << u"Date"_s << QByteArray(R"({"Date": "0000-00-00"})") << QString();
        // The text "Oui" counts as true, like the lower-case "oui" taken from "Infos" below. False
        // leaves the cell empty and gets no mark of its own.
        QTest::newRow("booléen texte")
            << g(Genre::booleen) << u"Actif"_s << QByteArray(R"({"Actif": "Oui"})") << u"\u2713"_s;
        QTest::newRow("booléen faux")
            << g(Genre::booleen) << u"Actif"_s << QByteArray(R"({"Actif": false})") << QString();
        QTest::newRow("booléen des infos")
            << g(Genre::booleen) << u"I-Garantie"_s << QByteArray(R"({"Infos": "Garantie\toui"})")
            << u"\u2713"_s;
        // The value is in seconds: 3660 = 3600 + 60, one hour and one minute.
        QTest::newRow("heure") << g(Genre::heure) << u"Durée"_s << QByteArray(R"({"Durée": 3660})")
                               << u"01:01"_s;
        // The column's key names the minimum alone; the maximum is read from the same row.
        QTest::newRow("plage") << g(Genre::plage) << u"Poids minimum"_s
                               << QByteArray(R"({"Poids minimum": 10, "Poids maximum": 20})")
                               << u"10 > 20"_s;
        QTest::newRow("plage sans minimum") << g(Genre::plage) << u"Poids minimum"_s
                                            << QByteArray(R"({"Poids maximum": 20})") << u"< 20"_s;
        QTest::newRow("numéro") << g(Genre::numero) << u"Numéro"_s
                                << QByteArray(R"({"Numéro": 42})") << u"42"_s;
        // An id of 0 means no link, so the client is passed over and supplier 7 gives "Martin".
        QTest::newRow("nom lié") << g(Genre::nom) << u"nom"_s
                                 << QByteArray(R"({"Id Client": 0, "Id Fournisseur": 7})")
                                 << u"Martin"_s;
        // Title 5 has no label, and the cell stays empty even though product 3 has one: a title
        // that is set is not replaced by the product. Nor does it borrow the name "Dupont", which
        // has the same id in the other table.
        QTest::newRow("libellé absent")
            << g(Genre::libelle) << u"libelle"_s
            << QByteArray(R"({"Id Titre": 5, "Id Produit": 3})") << QString();
        QTest::newRow("colonne absente")
            << g(Genre::texte) << u"Ville"_s << QByteArray(R"({"Code": "A"})") << QString();
    }

    void texteDesCellules()
    {
        QFETCH(int, genre);
        QFETCH(QString, cle);
        QFETCH(QByteArray, ligne);
        QFETCH(QString, attendu);
        QCOMPARE(texteCellule(Genre(genre), cle, ligne), attendu);
    }

    // Numbers are written in French, rounded once to the cent, whatever the process locale;
    // a value that rounds to zero is an empty cell, never "0,00" or "-0,00".
    void nombresEnFrancais_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("attendu");
        const auto g = [](Genre genre) { return int(genre); };
        // Rounded to the cent, 1234.567 gives 1234,57; the thousands are set apart by a narrow
        // no-break space.
        QTest::newRow("montant groupé") << g(Genre::montant) << 1234.567 << u"1\u202f234,57"_s;
        QTest::newRow("montant négatif") << g(Genre::montant) << -1234.5 << u"-1\u202f234,50"_s;
        // 0.004 rounds to 0.00 and must then be treated as a zero, so the test for an empty cell
        // has to follow the rounding.
        QTest::newRow("montant presque nul") << g(Genre::montant) << 0.004 << QString();
        QTest::newRow("montant négatif presque nul") << g(Genre::montant) << -0.004 << QString();
        // Half a cent rounds away from zero, so -0.005 is kept as -0,01 and not emptied.
        QTest::newRow("montant demi-centime négatif") << g(Genre::montant) << -0.005 << u"-0,01"_s;
        // The nearest double is slightly below 1.115, so formatting it directly to two decimals
        // would give 1,11; the decimal value must be rounded as written.
        QTest::newRow("montant demi-centime") << g(Genre::montant) << 1.115 << u"1,12"_s;
        QTest::newRow("nombre groupé") << g(Genre::nombre) << 1234.5 << u"1\u202f234,5"_s;
        QTest::newRow("nombre presque nul") << g(Genre::nombre) << 0.004 << QString();
        QTest::newRow("nombre demi-centime négatif") << g(Genre::nombre) << -0.005 << u"-0,01"_s;
        QTest::newRow("taux") << g(Genre::taux) << 5.5 << u"5,5 %"_s;
        QTest::newRow("taux presque nul") << g(Genre::taux) << 0.004 << QString();
    }
    void nombresEnFrancais()
    {
        QFETCH(int, genre);
        QFETCH(double, valeur);
        QFETCH(QString, attendu);
        // Seventeen significant digits are enough to get the same double back from the JSON text.
        const QByteArray ligne =
            R"({"Valeur": )" + QByteArray::number(valeur, 'g', 17) + QByteArrayLiteral("}");
        // The three differ in decimal and grouping signs, so a cell that used the default locale
        // would fail in at least one of them.
        for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German), QLocale::c()}) {
            QLocale::setDefault(locale);
            const QString t = texteCellule(Genre(genre), u"Valeur"_s, ligne);
            // Put back before the comparison: a failing QCOMPARE returns at once and would leave
            // the other cases in a foreign locale.
            QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
            // The grouping character differs between locale data versions.
            QCOMPARE(QString(t).replace(QChar(0xa0), QChar(0x202f)), attendu);
        }
    }

    void alignement_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<int>("attendu");

        const auto g = [](Genre genre) { return int(genre); };
        QTest::newRow("montant") << g(Genre::montant) << u"Montant HT"_s << false
                                 << int(Qt::AlignTrailing);
        QTest::newRow("texte") << g(Genre::texte) << u"Ville"_s << false << int(Qt::AlignLeading);
        // The column's own flag wins over the leading alignment that text gets otherwise.
        QTest::newRow("texte centré")
            << g(Genre::texte) << u"Ville"_s << true << int(Qt::AlignHCenter);
        QTest::newRow("quantité") << g(Genre::entier) << u"Qté"_s << false << int(Qt::AlignHCenter);
        QTest::newRow("remises") << g(Genre::texte) << u"Remises"_s << false
                                 << int(Qt::AlignLeading);
        QTest::newRow("date") << g(Genre::date) << u"Date"_s << false << int(Qt::AlignHCenter);
    }

    void alignement()
    {
        QFETCH(int, genre);
        QFETCH(QString, cle);
        QFETCH(bool, centre);
        QFETCH(int, attendu);

        ModeleListe modele;
        modele.setColonnes({{cle, cle, Genre(genre), 80, std::nullopt, centre}});
        // The row has no value for the column: alignment depends on the column alone, so an empty
        // cell has it too.
        modele.afficher(snapshot(R"([{"Id": 1}])"), rangees({0}));
        // The role holds both directions in one integer; the masks separate them, as the vertical
        // part is the same for every row of the table.
        const auto a = Qt::Alignment(modele.index(0, 0).data(Qt::TextAlignmentRole).toInt());
        QCOMPARE(int(a & Qt::AlignHorizontal_Mask), attendu);
        QCOMPARE(int(a & Qt::AlignVertical_Mask), int(Qt::AlignVCenter));
    }

    void couleursEtEntetes()
    {
        ModeleListe modele;
        modele.setColonnes({{u"Montant HT"_s, u"Montant HT"_s, Genre::montant, 105, {}, false},
                            {u"Numéro"_s, u"Numéro"_s, Genre::numero, 60, {}, false}});
        modele.afficher(snapshot(R"([{"Id": 1, "Montant HT": -3}, {"Id": 2, "Montant HT": 3}])"),
                        rangees({0, 1}));
        QCOMPARE(modele.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // An invalid value leaves the colour to the view, so that ordinary text follows the
        // palette.
        QVERIFY(!modele.index(1, 0).data(Qt::ForegroundRole).isValid());
        // The title shown is a shortened form, "HT" or "N°"; code that has to identify a column
        // reads RoleCle, which keeps the full key.
        QCOMPARE(modele.headerData(0, Qt::Horizontal).toString(), u"HT"_s);
        QCOMPARE(modele.headerData(1, Qt::Horizontal).toString(), u"N°"_s);
        QCOMPARE(modele.headerData(0, Qt::Horizontal, ModeleListe::RoleCle).toString(),
                 u"Montant HT"_s);
    }

    void celluleParticuliereAvantLeGenre()
    {
        ModeleListe modele;
        modele.setColonnes(colonnesCode);
        modele.afficher(lignesNumerotees(2), rangees({0, 1}));
        // Consulted before the kind's own reading, with the snapshot, the row's index in it and
        // the column. An empty optional hands the cell back to the kind.
        modele.setCelluleParticuliere([](const ListeSnapshot &s, qsizetype ligne,
                                         const ColonneSpec &c) -> std::optional<ModeleListe::Cellule> {
            // One cell matches, the code of id 2. Its values are, in order, the text, the symbol's
            // name, the colour, the bold flag and the help.
            if (c.cle == u"Code"_s && s.lignes.id(ligne) == 2)
                return ModeleListe::Cellule{u"deux"_s, u"checkmark"_s, QColor(Qt::green), true,
                                            u"Cumulable"_s};
            return std::nullopt;
        });
        QCOMPARE(codes(modele), (QStringList{"C1", "deux"}));
        const QModelIndex speciale = modele.index(1, 0);
        QVERIFY(!speciale.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(speciale.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::green));
        QVERIFY(speciale.data(Qt::FontRole).value<QFont>().weight() > QFont::Normal);
        QCOMPARE(speciale.data(Qt::ToolTipRole).toString(), u"Cumulable"_s);
        // The help also serves as the accessible text, so a screen reader gets "Cumulable" where
        // the cell displays "deux".
        QCOMPARE(speciale.data(Qt::AccessibleTextRole).toString(), u"Cumulable"_s);
        // The other cells keep the kind's reading, without symbol, weight or help.
        const QModelIndex ordinaire = modele.index(0, 0);
        for (const int role : {int(Qt::DecorationRole), int(Qt::FontRole), int(Qt::ToolTipRole),
                               int(Qt::ForegroundRole)})
            QVERIFY2(!ordinaire.data(role).isValid(), qPrintable(QString::number(role)));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ModeleListe)
#include "tst_ModeleListe.moc"
