/*
 * Exercises the report exports to CSV, XLSX and PDF by building small reports in memory, exporting
 * them and checking what comes out. CSV is compared as raw bytes, while workbooks and PDFs are
 * written to disk through LectureFichiers and read back as JSON cells, page text or word boxes.
 * The helpers build the report content and look up cells; tests that need totals, sorts or frame
 * settings put them on that content before exporting. Two tests change process-wide state, the C
 * locale and a Qt application attribute, and put it back.
 */
#include "EnvironnementEssai.h"
#include "LectureFichiers.h"

#include "etats/ExportEtat.h"
#include "commun/PolicesDocument.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QScopeGuard>
#include <QMap>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cmath>

namespace tst_ExportEtat_ns {

using namespace Qt::StringLiterals;

namespace {

using V = LigneBrute::Valeur;
using ExportEtat::Contenu;

V v(const QJsonValue &j) { return V::depuisJSON(j); }

// The title serves both as the single element of the column's path and as its heading, so two
// columns with one title in the same report would share a path.
ColonneEtat colonne(const QString &genre, const QString &titre)
{
    return ColonneEtat::nouvelle({titre}, titre, genre);
}

// Builds a report with every given column shown in order and the rows as given, each value passed
// through v(). Totals, subtitle and sorts are left at their defaults, so a test that expects a
// total row fills donnees.totaux itself, one entry per column.
Contenu contenu(const QList<ColonneEtat> &colonnes, const QList<QList<QJsonValue>> &rangees,
                const QString &nom = u"Ventes"_s)
{
    Contenu c;
    c.etat = EtatSpec::nouveau(u"Factures"_s);
    c.etat.nom = nom;
    c.etat.colonnes = colonnes;
    // Each shown column carries its index in the row, which ties it to the value at the same
    // position in every line.
    for (qsizetype i = 0; i < colonnes.size(); ++i)
        c.colonnes.append({i, colonnes[i]});
    for (const auto &r : rangees) {
        QList<V> l;
        for (const auto &x : r)
            l.append(v(x));
        c.donnees.lignes.append(l);
    }
    c.donnees.nombre = int(rangees.size());
    c.societe = u"Velcour SARL"_s;
    c.monnaie = FormatMonnaie::parDefaut();
    return c;
}

// An absent reference gives an empty object, since Qt turns a missing JSON value into one. Tests
// rely on this: isEmpty() on the result means the sheet holds no such cell.
QJsonObject cellule(const QJsonObject &classeur, const QString &ref)
{
    return classeur.value(u"cellules"_s).toObject().value(ref).toObject();
}

// A French locale compiled for this test, since the machine may have none installed.
QString localeFrancaise()
{
    // Static, so the compiled locale stays on disk until the program ends and localedef runs once
    // however many data rows ask for it.
    static QTemporaryDir dossier;
    // localedef may exit with a non-zero status and still have written its output, so the presence
    // of the locale also counts as success.
    static const bool faite = QProcess::execute(u"localedef"_s,
        {u"-i"_s, u"fr_FR"_s, u"-f"_s, u"UTF-8"_s, dossier.filePath(u"fr_FR.UTF-8"_s)}) == 0
        || QFile::exists(dossier.filePath(u"fr_FR.UTF-8"_s));
    // Returns the parent directory, not the locale itself: LOCPATH names the place where locale
    // names are looked up. An empty string tells the caller that compilation failed.
    return faite ? dossier.path() : QString();
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data feeds rows to the slot of the
// same name, which reads them with QFETCH.
class tst_ExportEtat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvDoreee()
    {
        ColonneEtat note = colonne(u"texte"_s, u"Note \"a\""_s);
        // The rows mix ordinary values with the awkward ones: a separator and quotes inside text,
        // numbers given as French-style text, a zero date, nulls, and texts starting with =, @ or
        // -. The expected file fixes the exact bytes for all of them.
        const Contenu c = contenu(
            {colonne(u"texte"_s, u"N°"_s), colonne(u"texte"_s, u"Client"_s),
             colonne(u"nombre"_s, u"Montant"_s), colonne(u"nombre"_s, u"Remise"_s),
             colonne(u"date"_s, u"Date"_s), colonne(u"booleen"_s, u"Payée"_s), note},
            {{u"F1"_s, u"Dupont; Fils"_s, 1234.5, 20, u"2024-01-31"_s, true, u"=HYPERLINK(\"x\")"_s},
             {u"F2"_s, u"Le \"Petit\""_s, -0.5, QJsonValue(), QJsonValue(), false, u"@somme"_s},
             {u"F3"_s, u"-abc"_s, u"1 234,00"_s, u"0,5"_s, u"0000-00-00"_s, QJsonValue(), u"-12"_s}});
        QFile attendu(QStringLiteral(QT_TESTCASE_SOURCEDIR "/etats/attendus/simple.csv"));
        QVERIFY(attendu.open(QIODevice::ReadOnly));
        QCOMPARE(ExportEtat::csv(c), attendu.readAll());
    }

    void csvBords()
    {
        // With no rows, the byte order mark and the heading line are still written. The literal is
        // split in two because A is a hex digit and would otherwise be read as part of the \xBF
        // escape.
        QCOMPARE(ExportEtat::csv(contenu({colonne(u"texte"_s, u"A"_s)}, {})),
                 QByteArray("\xEF\xBB\xBF" "A\r\n"));
        // Without columns every line is empty but still ended: one heading and two rows give three
        // line ends.
        Contenu sans = contenu({}, {{1}, {2}});
        QCOMPARE(ExportEtat::csv(sans), QByteArray("\xEF\xBB\xBF\r\n\r\n\r\n"));
        // Readings past a double's range leave the field empty, never "inf".
        const QByteArray grand = ExportEtat::csv(contenu({colonne(u"nombre"_s, u"Montant"_s)}, {{u"1e999"_s}}));
        QCOMPARE(grand, QByteArray("\xEF\xBB\xBF" "Montant\r\n\r\n"));
        // A leading apostrophe keeps a spreadsheet from running the field as a formula. It is
        // added to "-2+3+cmd" but not to "+33", which is a plain signed number.
        QCOMPARE(ExportEtat::champCSV(u"\tx"_s), u"'\tx"_s);
        QCOMPARE(ExportEtat::champCSV(u"-2+3+cmd"_s), u"'-2+3+cmd"_s);
        QCOMPARE(ExportEtat::champCSV(u"+33"_s), u"+33"_s);
    }

    void nomsEtCodes()
    {
        // Characters that a sheet name may not hold are removed, not replaced, so "T1/T2" becomes
        // "T1T2". A name with nothing left falls back to "État", 40 characters are cut to Excel's
        // limit of 31, and apostrophes are dropped at the ends only.
        QCOMPARE(ExportEtat::nomFeuille(u"Ventes [2024]: T1/T2"_s), u"Ventes 2024 T1T2"_s);
        QCOMPARE(ExportEtat::nomFeuille(u"[]:*?"_s), u"État"_s);
        QCOMPARE(ExportEtat::nomFeuille(QString(40, u'x')).size(), 31);
        QCOMPARE(ExportEtat::nomFeuille(u"'Clients d'avril'"_s), u"Clients d'avril"_s);
        // The format has two sections, positive then negative; the sign and the currency are
        // quoted so that they are shown as literal text.
        QCOMPARE(ExportEtat::formatMonnaieXLSX(FormatMonnaie::parDefaut(), 2),
                 u"#,##0.00\" €\";\"-\"#,##0.00\" €\""_s);
        ColonneEtat c = colonne(u"nombre"_s, u"Montant TTC"_s);
        // A set width of 120 gives 20 sheet characters, one as small as 5 gives 15 for this title,
        // and with no width set a 60-character title stops at 50.
        c.largeur = 120;
        QCOMPARE(ExportEtat::largeurXLSX(c), 20);
        c.largeur = 5;
        QCOMPARE(ExportEtat::largeurXLSX(c), 15);
        c.largeur.reset();
        c.titre = QString(60, u't');
        QCOMPARE(ExportEtat::largeurXLSX(c), 50);
    }

    void xlsxRelu_data()
    {
        // The export must give the same workbook under both locales: French formatting would write
        // 0.3 as "0,3", which is not a number in the sheet's XML.
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << QString();
        QTest::newRow("fr_FR") << u"fr_FR.UTF-8"_s;
    }
    void xlsxRelu()
    {
        QFETCH(QString, locale);
        // Copied into a QByteArray because the string setlocale returns may be overwritten by the
        // next call.
        QByteArray avant = std::setlocale(LC_ALL, nullptr);
        if (!locale.isEmpty()) {
            const QString dossier = localeFrancaise();
            QVERIFY2(!dossier.isEmpty(), "localedef");
            // Has to be set before setlocale, which looks there for the locale's files.
            qputenv("LOCPATH", dossier.toLocal8Bit());
            QVERIFY(std::setlocale(LC_ALL, locale.toLatin1().constData()));
        }
        ColonneEtat m = colonne(u"nombre"_s, u"Montant"_s);
        m.pied = ColonneEtat::Pied::somme;
        m.largeur = 120;
        ColonneEtat d = colonne(u"date"_s, u"Date"_s);
        ColonneEtat r = colonne(u"nombre"_s, u"Remise"_s);
        r.alignement = ColonneEtat::Alignement::centre;
        Contenu c = contenu({colonne(u"texte"_s, u"Client"_s), m, d, r},
                            {{u"Durand\u0001"_s, 0.3, u"2024-01-01"_s, 20},
                             {u""_s, u"abc"_s, u"0000-00-00"_s, 12.5},
                             {u"Martin"_s, u"1e999"_s, QJsonValue(), QJsonValue()}},
                            u"L'état d'avril'"_s);
        c.donnees.totaux = {V(), v(0.3), V(), V()};
        const auto octets = ExportEtat::xlsx(c);
        // Restored before the checks, because a failing QVERIFY returns from the slot at once and
        // would leave the French locale to later tests.
        std::setlocale(LC_ALL, avant.constData());
        QVERIFY(std::holds_alternative<QByteArray>(octets));
        const QJsonObject x = LectureFichiers::lireXLSX(
            LectureFichiers::ecrire(std::get<QByteArray>(octets), u"releve.xlsx"_s));
        QVERIFY2(!x.contains(u"erreur"_s), qPrintable(x.value(u"erreur"_s).toString()));
        QCOMPARE(x.value(u"titre"_s).toString(), u"L'état d'avril"_s);
        QCOMPARE(x.value(u"gel"_s).toString(), u"A2"_s);
        // Heading plus three rows and four columns: the filter stops at row 4 and leaves out the
        // total on row 5.
        QCOMPARE(x.value(u"filtre"_s).toString(), u"A1:D4"_s);
        // The 120 set above becomes 20 characters, as in nomsEtCodes; the width read back carries
        // this fraction on top.
        QCOMPARE(x.value(u"largeurs"_s).toObject().value(u"B"_s).toDouble(), 20.0 + 0.7109375);
        const QJsonObject titre = cellule(x, u"A1"_s);
        QVERIFY(titre.value(u"gras"_s).toBool());
        QCOMPARE(titre.value(u"fond"_s).toString(), u"FFEDEDED"_s);
        QCOMPARE(cellule(x, u"A2"_s).value(u"v"_s).toString(), u"Durand"_s);
        QCOMPARE(cellule(x, u"B2"_s).value(u"v"_s).toDouble(), 0.3);
        QCOMPARE(cellule(x, u"B2"_s).value(u"t"_s).toString(), u"n"_s);
        QVERIFY(cellule(x, u"B2"_s).value(u"f"_s).toString().startsWith(u"#,##0.00"_s));
        // Compares the date part only, whatever time the reader may append.
        QCOMPARE(cellule(x, u"C2"_s).value(u"v"_s).toString().left(10), u"2024-01-01"_s);
        QCOMPARE(cellule(x, u"C2"_s).value(u"f"_s).toString(), u"dd/mm/yy"_s);
        // The stored value stays 20, not 0.2, although its format shows a percent sign.
        QCOMPARE(cellule(x, u"D2"_s).value(u"v"_s).toDouble(), 20.0);
        QCOMPARE(cellule(x, u"D2"_s).value(u"aligne"_s).toString(), u"center"_s);
        QVERIFY(cellule(x, u"D2"_s).value(u"f"_s).toString().contains(u"%"_s));
        // No cell for an empty text, an unreadable number, an undated date, "1e999".
        for (const QString &ref : {u"A3"_s, u"B3"_s, u"C3"_s, u"B4"_s})
            QVERIFY2(cellule(x, ref).isEmpty(), qPrintable(ref));
        QCOMPARE(cellule(x, u"A5"_s).value(u"v"_s).toString(), u"Total"_s);
        QVERIFY(cellule(x, u"B5"_s).value(u"gras"_s).toBool());
        QCOMPARE(cellule(x, u"B5"_s).value(u"v"_s).toDouble(), 0.3);
    }

    // A sort with a separator turns the sheet into groups: row 1 holds the headings, row 2 "Client
    // : A", rows 3 and 4 its lines, row 5 its subtotal.
    void xlsxGroupe()
    {
        ColonneEtat g = colonne(u"texte"_s, u"Client"_s);
        ColonneEtat m = colonne(u"nombre"_s, u"Montant"_s);
        m.pied = ColonneEtat::Pied::somme;
        ColonneEtat n = colonne(u"texte"_s, u"N°"_s);
        n.pied = ColonneEtat::Pied::nombre;
        // Each amount fits in a double, but their sum, 3.4e308, passes the largest one (about
        // 1.8e308) and becomes infinite.
        Contenu c = contenu({g, m, n}, {{u"A"_s, 1.7e308, u"F1"_s}, {u"A"_s, 1.7e308, u"F2"_s},
                                        {u"B"_s, 2, u"F3"_s}});
        c.etat.tris = {{g.id, false, Separateur{}}};
        const auto octets = ExportEtat::xlsx(c);
        QVERIFY(std::holds_alternative<QByteArray>(octets));
        const QJsonObject x = LectureFichiers::lireXLSX(
            LectureFichiers::ecrire(std::get<QByteArray>(octets), u"groupe.xlsx"_s));
        QVERIFY2(!x.contains(u"erreur"_s), qPrintable(x.value(u"erreur"_s).toString()));
        // A grouped sheet has no filter, and the client's name is not repeated on the lines under
        // its heading.
        QCOMPARE(x.value(u"filtre"_s).toString(), QString());
        QCOMPARE(cellule(x, u"A2"_s).value(u"v"_s).toString(), u"Client : A"_s);
        QVERIFY(cellule(x, u"A3"_s).isEmpty());
        QCOMPARE(cellule(x, u"A5"_s).value(u"v"_s).toString(), u"Sous-total A"_s);
        // The overflowing sum is no cell; the count is a bold whole number.
        QVERIFY(cellule(x, u"B5"_s).isEmpty());
        QCOMPARE(cellule(x, u"C5"_s).value(u"v"_s).toDouble(), 2.0);
        QCOMPARE(cellule(x, u"C5"_s).value(u"f"_s).toString(), u"#,##0"_s);
    }

    // A text longer than a cell holds is cut at the limit with a mark, and counted; the
    // workbook stays readable.
    void xlsxCelluleLongue_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("lu");
        QTest::addColumn<int>("coupees");
        const QString limite(32767, u'a');
        QTest::newRow("à la limite") << limite << limite << 0;
        // The mark counts toward the limit: 32766 letters plus "…" make 32767.
        QTest::newRow("au-delà") << QString(40000, u'a') << QString(32766, u'a') + u'…' << 1;
        // A character outside the BMP is never split in two.
        QTest::newRow("paire") << QString(32765, u'a') + u"😀😀"_s << QString(32765, u'a') + u'…' << 1;
    }

    void xlsxCelluleLongue()
    {
        QFETCH(QString, texte);
        QFETCH(QString, lu);
        QFETCH(int, coupees);
        const Contenu c = contenu({colonne(u"texte"_s, u"Notes"_s)}, {{texte}, {u"court"_s}});
        // Starts at -1 so that a count the export never wrote can't pass for the expected 0.
        int n = -1;
        const auto octets = ExportEtat::xlsx(c, n);
        QVERIFY(std::holds_alternative<QByteArray>(octets));
        QCOMPARE(n, coupees);
        const QJsonObject x = LectureFichiers::lireXLSX(
            LectureFichiers::ecrire(std::get<QByteArray>(octets), u"longue.xlsx"_s));
        QVERIFY2(!x.contains(u"erreur"_s), qPrintable(x.value(u"erreur"_s).toString()));
        QCOMPARE(cellule(x, u"A2"_s).value(u"v"_s).toString(), lu);
        QCOMPARE(cellule(x, u"A3"_s).value(u"v"_s).toString(), u"court"_s);
    }

    void pdfRelu()
    {
        ColonneEtat g = colonne(u"texte"_s, u"Client"_s);
        ColonneEtat n = colonne(u"texte"_s, u"Numéro"_s);
        ColonneEtat m = colonne(u"nombre"_s, u"Montant"_s);
        m.pied = ColonneEtat::Pied::somme;
        QList<QList<QJsonValue>> rangees;
        // Sixty lines per client, enough to run the first group past the first page; 120 lines of
        // 10 give the total of 1200 set below.
        for (int i = 0; i < 120; ++i)
            rangees.append({i < 60 ? u"Durand"_s : u"Martin"_s, u"F%1"_s.arg(i), 10});
        Contenu c = contenu({g, n, m}, rangees, u"Relevé"_s);
        c.etat.tris = {{g.id, false, Separateur{true, true, true, false}}};
        c.etat.paysage = false;
        c.donnees.totaux = {V(), V(), v(1200)};
        c.sousTitre = u"Factures · Montant > 5"_s;
        const auto octets = ExportEtat::pdf(c);
        QVERIFY(octets && !octets->isEmpty());
        const QString chemin = LectureFichiers::ecrire(*octets, u"releve.pdf"_s);
        QString taille;
        const int pages = LectureFichiers::pagesPDF(chemin, &taille);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        // An A4 page in portrait is 595 points wide.
        QVERIFY2(taille.startsWith(u"595"_s), qPrintable(taille));
        const QString p1 = LectureFichiers::textePDF(chemin, 1);
        QVERIFY(p1.contains(u"Relevé"_s));
        QVERIFY(p1.contains(u"Factures · Montant > 5"_s));
        QVERIFY(p1.contains(u"Client : Durand"_s));
        QVERIFY(p1.contains(u"120 lignes"_s));
        QVERIFY(p1.contains(u"Page 1 / %1"_s.arg(pages)));
        // The group running onto the next page is repeated at its top.
        QVERIFY(LectureFichiers::textePDF(chemin, 2).contains(u"Suite Durand"_s));
        const QString tout = LectureFichiers::textePDF(chemin);
        QVERIFY(tout.contains(u"Sous-total Durand"_s));
        QVERIFY(tout.contains(u"Total"_s));
        // Fitted to the page width: the money column is right-aligned at its right edge (567),
        // the fixed numbers column left-aligned before it, the free client column taking the rest.
        int euros = 0;
        // The currency sign is read as a word of its own, so its position shows where the amounts
        // end. The final count makes sure the loop really met amounts, since without any it would
        // check nothing.
        for (const auto &[mot, x] : LectureFichiers::motsPDF(chemin, 1)) {
            if (mot == u"€"_s) {
                ++euros;
                QVERIFY2(x > 540 && x < 567, qPrintable(QString::number(x)));
            }
            if (mot == u"F0"_s)
                QVERIFY2(x > 300 && x < 540, qPrintable(QString::number(x)));
        }
        QVERIFY(euros > 10);
    }

    // Laid out in points whatever the screen: line height, row pitch and column widths as the
    // bundled face measures at 72 dpi, read back from the PDF's word boxes. Under the tests'
    // fixed 96 dpi, and under the screen's own resolution (this test runs again with a screen of
    // 144 dpi).
    void pdfEnPoints_data()
    {
        QTest::addColumn<bool>("dpiEcran");
        QTest::newRow("96 dpi") << false;
        QTest::newRow("écran") << true;
    }
    void pdfEnPoints()
    {
        QFETCH(bool, dpiEcran);
        const bool avant = QCoreApplication::testAttribute(Qt::AA_Use96Dpi);
        // The attribute is global to the application; the guard below puts it back even when a
        // check fails and returns early.
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, !dpiEcran);
        const auto remettre = qScopeGuard([avant] { QCoreApplication::setAttribute(Qt::AA_Use96Dpi, avant); });
        // A one-pixel image serves as a 72 dpi device, 2835 dots per metre being 72 per inch, so
        // font metrics taken on it are in points.
        QImage appareil(1, 1, QImage::Format_RGB32);
        appareil.setDotsPerMeterX(2835);
        appareil.setDotsPerMeterY(2835);
        QFont gras = PolicesDocument::systeme(8.5, true);
        // Hinting would round glyph widths to whole pixels, and the expected widths would drift
        // from those in the PDF.
        gras.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF m(gras, &appareil);
        const double lh = std::ceil(m.ascent() + m.descent());
        // Line height plus 0.35 mm above and below, turned into points: 2 × 0.35 × 72 / 25.4 is
        // about 1.984, the same gap pdfMetriques checks.
        const double pas = lh + 2 * 0.35 * 72 / 25.4;
        // The widest of heading and values plus 10 points, kept between 30 and 260.
        const double colonneClient = std::clamp(
            std::max(m.horizontalAdvance(u"Client"_s), m.horizontalAdvance(u"Durand"_s)) + 10, 30.0, 260.0);

        QList<QList<QJsonValue>> rangees;
        for (int i = 0; i < 10; ++i)
            rangees.append({u"Durand"_s, u"F%1"_s.arg(i)});
        Contenu c = contenu({colonne(u"texte"_s, u"Client"_s), colonne(u"texte"_s, u"Numéro"_s)}, rangees);
        // Fitting to the page would stretch the columns and hide their measured widths.
        c.etat.ajuster = false;
        c.etat.paysage = false;
        QCOMPARE(ExportEtat::metriques(c.etat.cadre).lh, lh);
        const auto octets = ExportEtat::pdf(c);
        QVERIFY(octets);
        const auto boites = LectureFichiers::boitesPDF(LectureFichiers::ecrire(*octets, u"points.pdf"_s), 1);
        QMap<QString, QRectF> mots;
        // A repeated word such as "Durand" keeps only its last box; F0 to F9 each occur once, so
        // their boxes are reliable.
        for (const auto &[mot, boite] : boites)
            mots.insert(mot, boite);
        QVERIFY(mots.contains(u"F0"_s) && mots.contains(u"F9"_s));
        // Ten rows have nine gaps between them; averaging over these evens out rounding in the
        // word boxes.
        const double ecart = (mots.value(u"F9"_s).top() - mots.value(u"F0"_s).top()) / 9;
        QVERIFY2(std::abs(ecart - pas) < 0.02, qPrintable(u"%1 / %2"_s.arg(ecart).arg(pas)));
        const double gauche = mots.value(u"F0"_s).left();
        // Left margin of 28, then the client column, then 4 points of inset before the text.
        const double attendu = 28 + colonneClient + 4;
        QVERIFY2(std::abs(gauche - attendu) < 1, qPrintable(u"%1 / %2"_s.arg(gauche).arg(attendu)));
    }

    void pdfMetriques()
    {
        const auto m = ExportEtat::metriques(CadreEtat());
        // Compared in whole thousandths of a point, which avoids exact equality between doubles.
        QCOMPARE(qRound((m.entete - m.lh) * 1000), 8504);
        QCOMPARE(qRound((m.contenu - m.lh) * 1000), 1984);
        // Three free columns of 200 on a portrait page, not fitted: scaled down to 539.
        Contenu c = contenu({colonne(u"texte"_s, QString(40, u'W')), colonne(u"texte"_s, QString(40, u'W')),
                             colonne(u"texte"_s, QString(40, u'W'))}, {});
        c.etat.ajuster = false;
        // 539 is the 595-point page less 28 on each side; the three columns add up to 600 and must
        // shrink to it.
        const auto l = ExportEtat::largeursColonnes(c, {}, 539);
        QCOMPARE(qRound(l[0] + l[1] + l[2]), 539);
        // All fixed and narrow: nothing widened.
        ColonneEtat f = colonne(u"texte"_s, u"A"_s);
        f.largeur = 50;
        Contenu fixe = contenu({f}, {});
        // A lone column fixed at 50 keeps its width even though 539 is available.
        QCOMPARE(ExportEtat::largeursColonnes(fixe, {}, 539), QList<double>{50});
        // French uses the singular for zero.
        QCOMPARE(ExportEtat::texteChamp(CadreEtat::Champ::lignes, {}, 0, 1, fixe), u"0 ligne"_s);
        // A title made only of blanks counts as unset and gives way to the report's name; any
        // other title is kept as typed, leading spaces included.
        fixe.etat.cadre.titre = u" \t"_s;
        QCOMPARE(ExportEtat::titre(fixe), u"Ventes"_s);
        fixe.etat.cadre.titre = u"  Titre"_s;
        QCOMPARE(ExportEtat::titre(fixe), u"  Titre"_s);
    }
};

} // namespace tst_ExportEtat_ns

using tst_ExportEtat_ns::tst_ExportEtat;

// The moc output is included at the end because the Q_OBJECT class is declared in this .cpp;
// without it the class's meta-object would be missing at link time.
TAVOREL_ESSAI_MAIN_IHM(tst_ExportEtat)
#include "tst_ExportEtat.moc"
