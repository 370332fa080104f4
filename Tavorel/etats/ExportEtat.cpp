/*
 * Turns a report's content into the bytes of a CSV, XLSX or PDF document; the three exports share
 * the Contenu they are given and do not call each other. CSV and ungrouped XLSX take the detail
 * values straight from the data rows, while grouped XLSX and PDF go through the lines built by
 * EtatLignes. The workbook is written to a temporary file, closed, read back and removed. The PDF
 * is made in a fixed order: build the lines, measure the columns, split into pages, then draw. The
 * split and the drawing work out heights separately, so a change of height in one must be made in
 * the other.
 */
#include "etats/ExportEtat.h"

#include "commun/Appareil72.h"
#include "commun/DossierPrive.h"
#include "commun/PolicesDocument.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringEncoder>
#include <QUuid>

#include <locale.h>
#include <xlsxwriter.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace ExportEtat {

namespace {

using F = ColonneEtat::Format;

// Decides which columns export a number rather than their display text, in CSV as in XLSX. Dates
// are not among them: XLSX handles them apart and CSV writes them as text.
bool numerique(F f)
{
    return f == F::monnaie || f == F::monnaieSansCts || f == F::nombre || f == F::entier
           || f == F::pourcentage;
}

// The shortest text that reads back as the same double, "." as separator.
QString texteCourt(double x)
{
    char tampon[64];
    // Without a precision, to_chars gives the shortest exact form and ignores the locale. That
    // form takes at most 24 characters for a double, so the buffer cannot run out and the error
    // code is not read.
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, x);
    return QString::fromLatin1(tampon, r.ptr - tampon);
}

// A text a spreadsheet would take for a formula, unless it is a plain number.
bool ressembleAFormule(const QString &t)
{
    if (t.isEmpty())
        return false;
    const QChar c = t.front();
    if (c != u'=' && c != u'+' && c != u'-' && c != u'@' && c != u'\t')
        return false;
    // A leading sign alone is not enough: a text that lireNombre reads as a number stays as it is,
    // so negative amounts held in text columns do not gain an apostrophe.
    return !EtatLignes::lireNombre(t).has_value();
}

} // namespace

// ---------------------------------------------------------------------------------------- CSV

QString champCSV(const QString &texte)
{
    // The apostrophe goes in before the quoting, so that it ends up inside the quotes: =A;B
    // becomes '=A;B and then "'=A;B".
    QString t = ressembleAFormule(texte) ? u"'"_s + texte : texte;
    if (t.contains(u';') || t.contains(u'"') || t.contains(u'\n')) {
        // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would
        // be doubled too: a"b gives "a""b".
        t.replace(u"\""_s, u"\"\""_s);
        return u'"' + t + u'"';
    }
    return t;
}

// One header line, then one line per data row, in the order of the rows; groups, subtotals and the
// total are not exported. Number columns are written without currency signs or thousands
// separators, the others as their display text.
QByteArray csv(const Contenu &contenu)
{
    QString texte;
    QStringList champs;
    for (const auto &c : contenu.colonnes)
        champs.append(champCSV(c.colonne.titre));
    texte += champs.join(u';') + u"\r\n"_s;
    QList<bool> nombres;
    for (const auto &c : contenu.colonnes)
        nombres.append(numerique(c.colonne.formatEffectif()));
    for (const auto &rangee : contenu.donnees.lignes) {
        champs.clear();
        for (qsizetype p = 0; p < contenu.colonnes.size(); ++p) {
            const auto &c = contenu.colonnes[p];
            // c.index is the column's place in the data row, while p is its place in the export;
            // the two can differ.
            const LigneBrute::Valeur v = EtatLignes::valeur(rangee, c.index);
            if (nombres[p]) {
                const auto x = EtatLignes::nombre(v);
                if (!x) {
                    // An empty or unreadable number still adds an empty field, otherwise the rest
                    // of the row would slide one column to the left.
                    champs.append(QString());
                    continue;
                }
                // Whole values go through qint64 to be written in full: the shortest form of
                // 1000000 would be 1e+06. The 9.2e18 bound keeps the conversion within qint64,
                // whose maximum is about 9.22e18.
                const double rond = std::round(*x);
                QString t = rond == *x && std::abs(rond) < 9.2e18 ? QString::number(qint64(rond))
                                                                  : texteCourt(*x);
                // Decimal comma: 0.5 is written 0,5. The semicolon between fields leaves the comma
                // free, so the number needs no quotes.
                t.replace(u'.', u',');
                champs.append(t);
            } else {
                champs.append(champCSV(EtatLignes::texte(v, c.colonne, contenu.monnaie)));
            }
        }
        texte += champs.join(u';') + u"\r\n"_s;
    }
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheets recognise the
    // encoding and show accents correctly.
    return QByteArray("\xEF\xBB\xBF") + texte.toUtf8();
}

// --------------------------------------------------------------------------------------- XLSX

QString nomFeuille(const QString &nom)
{
    QString n = nom;
    // Characters that a sheet name may not hold. The loop also runs over the literal's closing
    // null, so null characters are removed as well.
    for (const QChar c : u"[]:*?/\\")
        n.remove(c);
    // The library refuses a name that begins or ends with an apostrophe.
    while (n.startsWith(u'\''))
        n.remove(0, 1);
    // A sheet name holds 31 characters at most. The cut comes before the trailing apostrophes are
    // removed, because it can leave a new one at the end.
    n = n.left(31);
    while (n.endsWith(u'\''))
        n.chop(1);
    return n.isEmpty() ? u"État"_s : n;
}

// Builds a spreadsheet number format with sections for positive, negative and, if given, zero
// values. With two decimals, the suffix " €" and the negative prefix "-", the result is #,##0.00"
// €";"-"#,##0.00" €".
QString formatMonnaieXLSX(const FormatMonnaie &monnaie, int decimales)
{
    const QString nombre = decimales < 1 ? u"#,##0"_s : u"#,##0."_s + QString(decimales, u'0');
    const auto litteral = [](const QString &a) -> QString {
        if (a.isEmpty())
            return QString();
        QString t = a;
        // A quote inside the text would close the literal early and spoil the format, so it is
        // dropped.
        t.remove(u'"');
        return u'"' + t + u'"';
    };
    QStringList sections{litteral(monnaie.prefixe) + nombre + litteral(monnaie.suffixe),
                         litteral(monnaie.negatifPrefixe) + nombre + litteral(monnaie.negatifSuffixe)};
    // Three cases: no zero text, and zeros follow the positive section; an empty one, and the
    // section "" shows nothing; any other is shown as literal text in place of the number.
    if (monnaie.zero)
        sections.append(monnaie.zero->isEmpty() ? u"\"\""_s : litteral(*monnaie.zero));
    return sections.join(u';');
}

// Converts a width in points to a width in characters, at 6 points each: 120 gives 20, with 255,
// the spreadsheet limit, as maximum. A width under 6 points would give 0 and falls back to the
// title's length plus 4, at most 50.
int largeurXLSX(const ColonneEtat &colonne)
{
    if (colonne.largeur) {
        const double q = std::trunc(*colonne.largeur / 6);
        if (q >= 1)
            return int(std::min(q, 255.0));
    }
    return int(std::min<qsizetype>(colonne.titre.size() + 4, 50));
}

namespace {

// libxlsxwriter prints numbers with the thread's numeric locale: a French one writes "0,3",
// which no spreadsheet reads. The C one is set for this thread while the workbook is written.
class LocaleC
{
public:
    LocaleC()
    {
        // uselocale(nullptr) only reads the current locale. Its copy is handed to newlocale, which
        // changes the numeric category alone, so the thread keeps its other settings.
        m_c = newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr)));
        if (m_c)
            m_avant = uselocale(m_c);
    }
    ~LocaleC()
    {
        // The previous locale is put back before the C one is freed, since a locale in use must
        // not be freed. If none could be made, the thread was never switched and there is nothing
        // to undo.
        if (m_c) {
            uselocale(m_avant);
            freelocale(m_c);
        }
    }
    // A copy would free the same locale twice.
    LocaleC(const LocaleC &) = delete;
    LocaleC &operator=(const LocaleC &) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_avant = nullptr;
};

// The workbook's cell formats: one per alignment and kind, made when first used.
class Styles
{
public:
    Styles(lxw_workbook *classeur, const FormatMonnaie &monnaie)
        : m_classeur(classeur),
          m_monnaie(formatMonnaieXLSX(monnaie, monnaie.decimales).toStdString()),
          m_monnaieSansCts(formatMonnaieXLSX(monnaie, 0).toStdString())
    {
    }

    // k: 0 text, 1 header, 2..7 money, money without cents, date, number, whole, percentage,
    // plus 7 when bold; 8 bold text.
    lxw_format *format(ColonneEtat::Alignement alignement, int k)
    {
        // k runs from 0 to 14, so 15 values per alignment keep the keys apart: alignment value 2
        // with bold money (k = 9) gives 39. A new kind must raise the factor along with it.
        const int cle = int(alignement) * 15 + k;
        if (auto it = m_formats.find(cle); it != m_formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(m_classeur);
        // Brings the bold kinds back to their plain number format: 9 (bold money) becomes 2, 14
        // becomes 7. Bold text, 8, matches no case and gets no number format.
        const int base = k >= 9 ? k - 7 : k;
        switch (base) {
        case 1:
            format_set_bold(f);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, 0xEDEDED);
            break;
        case 2:
            format_set_num_format(f, m_monnaie.c_str());
            break;
        case 3:
            format_set_num_format(f, m_monnaieSansCts.c_str());
            break;
        case 4:
            format_set_num_format(f, "dd/mm/yy");
            break;
        case 5:
            format_set_num_format(f, "#,##0.##");
            break;
        case 6:
            // Built-in format 3 is #,##0, a whole number with thousands separators.
            format_set_num_format_index(f, 3);
            break;
        case 7:
            // The percent sign is quoted, so it is plain text: 12.5 shows as 12.5 %. An unquoted
            // one would make the spreadsheet multiply the value by 100.
            format_set_num_format(f, "0.##\\ \"%\"");
            break;
        default:
            break;
        }
        if (k >= 8)
            format_set_bold(f);
        switch (alignement) {
        case ColonneEtat::Alignement::gauche:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case ColonneEtat::Alignement::centre:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case ColonneEtat::Alignement::droite:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        // No alignment is set, which leaves the spreadsheet's own rule: text to the left, numbers
        // and dates to the right.
        case ColonneEtat::Alignement::automatique:
            break;
        }
        // The map only remembers the pointers; the workbook owns the formats and frees them when
        // it is closed, so none may be used after that.
        m_formats.emplace(cle, f);
        return f;
    }

private:
    lxw_workbook *m_classeur;
    std::string m_monnaie;
    std::string m_monnaieSansCts;
    std::map<int, lxw_format *> m_formats;
};

// These numbers are the cases of Styles::format and must change together with them; 0 is plain
// text.
int kFormat(F f)
{
    switch (f) {
    case F::monnaie:
        return 2;
    case F::monnaieSansCts:
        return 3;
    case F::date:
        return 4;
    case F::nombre:
        return 5;
    case F::entier:
        return 6;
    case F::pourcentage:
        return 7;
    default:
        return 0;
    }
}

// The column a count footer is written with: a bold whole number whatever the column's format.
ColonneEtat colonnePied(const ColonneEtat &c)
{
    // The other footers keep the column's own format, so a sum of money stays money. A count needs
    // a new column: 12 rows counted under a date column would otherwise be written as a date.
    if (c.pied != ColonneEtat::Pied::nombre)
        return c;
    ColonneEtat n = ColonneEtat::nouvelle(c.chemin, c.titre, u"entier"_s);
    return n;
}

// What a column's cells are written with, worked out once per column rather than per cell.
struct ColonneXLSX
{
    ColonneEtat colonne;
    F format = F::texte;
    lxw_format *valeur = nullptr; // the number or date format, or the text one
    lxw_format *texte = nullptr;

    ColonneXLSX(const ColonneEtat &c, Styles &styles, bool gras)
        : colonne(c), format(c.formatEffectif())
    {
        const int k = kFormat(format);
        // Bold adds 7 to a number or date kind (money 2 becomes 9), but bold text is 8, hence the
        // separate branch for k = 0.
        valeur = styles.format(c.alignement, k == 0 ? (gras ? 8 : 0) : k + (gras ? 7 : 0));
        texte = styles.format(c.alignement, gras ? 8 : 0);
    }
};

// Writes the cells of one sheet. Errors do not stop the writing: the first one is kept in erreur,
// and coupees counts the shortened texts; xlsx() reads both once the workbook is closed.
class Feuille
{
public:
    Feuille(lxw_worksheet *feuille, const Contenu &contenu)
        : m_feuille(feuille), m_contenu(contenu)
    {
    }

    lxw_error erreur = LXW_NO_ERROR;
    int coupees = 0;

    // Written from a buffer kept from cell to cell; control characters a cell cannot hold are
    // dropped and a carriage return becomes a line feed. A text longer than a cell holds is cut
    // and ends with "…".
    void texte(lxw_row_t ligne, lxw_col_t col, QStringView t, lxw_format *f)
    {
        // A first pass looks for characters to replace, so that an ordinary text is not copied.
        bool propre = true;
        for (const QChar c : t)
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n')) {
                propre = false;
                break;
            }
        // t is only a view: once the text is rewritten it points into n or coupe, which therefore
        // live until the end of the method.
        QString n;
        if (!propre) {
            n.reserve(t.size());
            for (const QChar c : t)
                if (c == u'\r')
                    n.append(u'\n');
                else if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')
                    n.append(c);
            t = n;
        }
        QString coupe;
        if (t.size() > limiteCellule) {
            // One place is kept for the "…". If the last character kept were the first half of a
            // surrogate pair, it is dropped too, since half a pair is not valid text.
            qsizetype garde = limiteCellule - 1;
            if (t.at(garde - 1).isHighSurrogate())
                --garde;
            coupe = t.left(garde).toString() + u'…';
            t = coupe;
            ++coupees;
        }
        // One UTF-16 unit takes at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two
        // units), plus one byte for the closing null that the library expects.
        m_tampon.resize(t.size() * 3 + 1);
        char *o = m_encodeur.appendToBuffer(m_tampon.data(), t);
        *o = '\0';
        garder(worksheet_write_string(m_feuille, ligne, col, m_tampon.constData(), f));
    }

    // A typed cell of a value in its column's format; nothing for an empty or unreadable one.
    void cellule(lxw_row_t ligne, lxw_col_t col, const LigneBrute::Valeur &v, const ColonneXLSX &c)
    {
        if (numerique(c.format)) {
            if (const auto x = EtatLignes::nombre(v))
                garder(worksheet_write_number(m_feuille, ligne, col, *x, c.valeur));
            // Returns even when nothing was written: an unreadable number leaves the cell blank
            // rather than falling through to its text.
            return;
        }
        if (c.format == F::date) {
            // Spreadsheets store a date as a number of days. Counting from 30 December 1899 gives
            // their numbering from March 1900 on: 1 January 2000 is 36526.
            static const QDate origine(1899, 12, 30);
            if (const auto d = EtatLignes::date(v))
                garder(worksheet_write_number(m_feuille, ligne, col, double(origine.daysTo(*d)), c.valeur));
            return;
        }
        const QString t = EtatLignes::texte(v, c.colonne, m_contenu.monnaie);
        if (!t.isEmpty())
            texte(ligne, col, t, c.texte);
    }

private:
    void garder(lxw_error e)
    {
        // Only the first error is kept, as later ones are often just its consequences.
        if (e != LXW_NO_ERROR && erreur == LXW_NO_ERROR)
            erreur = e;
    }

    lxw_worksheet *m_feuille;
    const Contenu &m_contenu;
    QStringEncoder m_encodeur{QStringEncoder::Utf8};
    QByteArray m_tampon;
};

Echec echecXLSX(lxw_error e)
{
    return Echec{u"Le classeur n'a pas pu être écrit ("_s + QString::fromUtf8(lxw_strerror(e))
                 + u")."_s};
}

} // namespace

std::variant<QByteArray, Echec> xlsx(const Contenu &contenu)
{
    int coupees = 0;
    return xlsx(contenu, coupees);
}

// Returns the workbook's bytes, or the message of what failed. cellulesCoupees is set only once
// the workbook has been closed; the returns before that leave it as the caller had it.
std::variant<QByteArray, Echec> xlsx(const Contenu &contenu, int &cellulesCoupees)
{
    const QString dossier = DossierPrive::chemin();
    if (dossier.isEmpty())
        return Echec{u"Le dossier temporaire n'a pas pu être créé."_s};
    // A new identifier per export, so that two exports running together do not write to the same
    // file.
    const QString chemin = dossier + u"/etat-"_s
                           + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".xlsx"_s;
    const std::string cheminC = QFile::encodeName(chemin).toStdString();
    const std::string dossierC = QFile::encodeName(dossier).toStdString();
    // Removes the file on each way out, failures included. It is declared before the QFile that
    // reads the workbook back, so it is destroyed after it, when the file is closed.
    struct Effacer
    {
        QString chemin;
        ~Effacer() { QFile::remove(chemin); }
    } effacer{chemin};

    // Stays in force until the function returns, and so covers workbook_close, which still writes
    // numbers.
    LocaleC localeC;
    lxw_workbook_options options{};
    // Rows are flushed to a temporary file as soon as a later one begins, so memory stays flat on
    // large reports. In return, rows must be written from top to bottom and a past row cannot be
    // touched again.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(dossierC.c_str());
    lxw_workbook *classeur = workbook_new_opt(cheminC.c_str(), &options);
    if (!classeur)
        return Echec{u"Le classeur n'a pas pu être créé."_s};
    const std::string nom = nomFeuille(contenu.etat.nom).toStdString();
    lxw_worksheet *ws = workbook_add_worksheet(classeur, nom.c_str());
    if (!ws) {
        // Closing is also what frees the workbook, so any return after its creation has to go
        // through workbook_close.
        workbook_close(classeur);
        return Echec{u"Le nom de feuille est refusé."_s};
    }
    Styles styles(classeur, contenu.monnaie);
    Feuille feuille(ws, contenu);
    const auto &cols = contenu.colonnes;
    std::vector<ColonneXLSX> details, pieds;
    details.reserve(size_t(cols.size()));
    pieds.reserve(size_t(cols.size()));
    for (const auto &c : cols) {
        details.emplace_back(c.colonne, styles, false);
        pieds.emplace_back(colonnePied(c.colonne), styles, true);
    }
    const bool groupe = !contenu.etat.ruptures().isEmpty();
    QSet<QString> idsGroupes;
    for (const auto &r : contenu.etat.ruptures())
        idsGroupes.insert(r.first);

    worksheet_freeze_panes(ws, 1, 0);
    // Set before any row: with constant memory the library refuses a range above the rows
    // already flushed.
    if (!groupe) {
        // Row 0 holds the titles, so the last data row has the number of rows as its index: 10
        // rows give the range 0 to 10, and the total, on row 11, stays out of the filter.
        const lxw_row_t derniere = lxw_row_t(contenu.donnees.lignes.size());
        const lxw_col_t colonne = lxw_col_t(std::max<qsizetype>(cols.size() - 1, 0));
        const lxw_error e = worksheet_autofilter(ws, 0, 0, derniere, colonne);
        if (e != LXW_NO_ERROR) {
            workbook_close(classeur);
            return echecXLSX(e);
        }
    }
    for (qsizetype p = 0; p < cols.size(); ++p)
        worksheet_set_column(ws, lxw_col_t(p), lxw_col_t(p), largeurXLSX(cols[p].colonne), nullptr);
    for (qsizetype p = 0; p < cols.size(); ++p)
        feuille.texte(0, lxw_col_t(p), cols[p].colonne.titre,
                      styles.format(cols[p].colonne.alignement, 1));

    lxw_row_t ligne = 1;
    lxw_format *gras = styles.format(ColonneEtat::Alignement::automatique, 8);
    // Writes one built line on the current row, then moves down, even if no cell was filled.
    // Detail lines leave the grouping columns blank, and footers are typed cells unless the column
    // asks for a text.
    const auto ecrireLigne = [&](const LigneEtat &l) {
        switch (l.genre) {
        case LigneEtat::Genre::entete:
            // Three spaces per level show the nesting: a level 2 header starts with six.
            feuille.texte(ligne, 0, QString(QString(u"   "_s).repeated(l.niveau) + l.libelle), gras);
            break;
        case LigneEtat::Genre::detail:
            for (qsizetype p = 0; p < cols.size(); ++p)
                if (!idsGroupes.contains(cols[p].colonne.id))
                    feuille.cellule(ligne, lxw_col_t(p), l.valeurs.value(p), details[size_t(p)]);
            break;
        case LigneEtat::Genre::sousTotal:
        case LigneEtat::Genre::total:
            for (qsizetype p = 0; p < cols.size(); ++p) {
                const ColonneEtat &c = cols[p].colonne;
                // The line's label takes the first column only when that column has no footer of
                // its own, which would need the same cell.
                if (p == 0 && c.pied == ColonneEtat::Pied::aucun)
                    feuille.texte(ligne, 0, l.libelle, gras);
                else if (c.pied == ColonneEtat::Pied::texte) {
                    if (!l.textes.value(p).isEmpty())
                        feuille.texte(ligne, lxw_col_t(p), l.textes.value(p), gras);
                } else if (c.pied != ColonneEtat::Pied::aucun)
                    feuille.cellule(ligne, lxw_col_t(p), l.valeurs.value(p), pieds[size_t(p)]);
            }
            break;
        }
        ++ligne;
    };
    if (groupe) {
        for (const LigneEtat &l : EtatLignes::lignes(contenu.etat, contenu.donnees, cols, contenu.monnaie))
            if (!l.masque)
                ecrireLigne(l);
    } else {
        // Without groups the rows are written straight from the server's values (the cells
        // never read the display texts the line builder would make); the total line alone
        // comes from the builder.
        for (const auto &rangee : contenu.donnees.lignes) {
            for (qsizetype p = 0; p < cols.size(); ++p)
                feuille.cellule(ligne, lxw_col_t(p), EtatLignes::valeur(rangee, cols[p].index), details[size_t(p)]);
            ++ligne;
        }
        // The same count and totals but no rows, so the builder has no detail line to make.
        const DonneesEtat totaux{contenu.donnees.nombre, {}, contenu.donnees.totaux};
        for (const LigneEtat &l : EtatLignes::lignes(contenu.etat, totaux, cols, contenu.monnaie))
            if (l.genre == LigneEtat::Genre::total)
                ecrireLigne(l);
    }
    // Writes what remains and frees the workbook with its sheet and formats, so ws and styles must
    // not be used below. The file is complete only from here on.
    const lxw_error ecrit = workbook_close(classeur);
    cellulesCoupees = feuille.coupees;
    if (feuille.erreur != LXW_NO_ERROR)
        return echecXLSX(feuille.erreur);
    if (ecrit != LXW_NO_ERROR)
        return echecXLSX(ecrit);
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return Echec{u"Le classeur n'a pas pu être relu : "_s + f.errorString()};
    return f.readAll();
}

// ---------------------------------------------------------------------------------------- PDF

namespace {

bool blanc(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The one source of fonts for measuring and for drawing, so that a text takes the width it was
// given. Without hinting, glyph widths are not adjusted to the coarse grid of 72 dots per inch.
QFont police(bool gras, double taille = 8.5)
{
    QFont f = PolicesDocument::systeme(taille, gras);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// In points, on the left and right of the page. The 56 taken off in pdf() and pages() is twice
// this value and must follow it.
constexpr double marge = 28;

} // namespace

// A title that is empty or made only of spaces and tabs gives way to the report's name.
QString titre(const Contenu &contenu)
{
    const QString &t = contenu.etat.cadre.titre;
    return std::all_of(t.begin(), t.end(), blanc) ? contenu.etat.nom : t;
}

// The text of a header or footer field. page counts from 0 (page 0 of 3 gives "Page 1 / 3"), libre
// serves only the free text field, and dates are those of the moment of the call.
QString texteChamp(CadreEtat::Champ champ, const QString &libre, int page, int pages,
                   const Contenu &contenu)
{
    static const QLocale fr(QLocale::French, QLocale::France);
    using C = CadreEtat::Champ;
    switch (champ) {
    case C::aucun:
        return QString();
    case C::societe:
        return contenu.societe;
    case C::date:
        return fr.toString(QDate::currentDate(), u"dd/MM/yyyy"_s);
    case C::mois: {
        QString t = fr.standaloneMonthName(QDate::currentDate().month()) + u' '
                    + QString::number(QDate::currentDate().year());
        if (!t.isEmpty())
            t[0] = t[0].toUpper();
        return t;
    }
    case C::page:
        return u"Page "_s + QString::number(page + 1) + u" / "_s + QString::number(pages);
    case C::lignes:
        return QString::number(contenu.donnees.nombre) + u" ligne"_s
               + (contenu.donnees.nombre >= 2 ? u"s"_s : QString());
    case C::titre:
        return titre(contenu);
    case C::selection:
        return contenu.sousTitre;
    case C::texte:
        return libre;
    }
    return QString();
}

// Row heights in points, from the bold font so that bold rows fit too. Margins are in millimetres
// and apply above and below: a text height of 11 with 1 mm gives 11 + 2 × 2.83 = 16.67.
Metriques metriques(const CadreEtat &cadre)
{
    const QFontMetricsF m(police(true), &Appareil72::instance());
    Metriques r;
    r.lh = std::ceil(m.ascent() + m.descent());
    r.contenu = r.lh + 2 * cadre.margeContenu * 72 / 25.4;
    r.entete = r.lh + 2 * cadre.margeEntete * 72 / 25.4;
    return r;
}

// Gives each column its natural or set width, then scales the flexible ones to fill or fit the
// page. With 539 available, one column fixed at 100 and two flexible at 200 and 400, the factor is
// 439 / 600, which gives about 146 and 293.
QList<double> largeursColonnes(const Contenu &contenu, const QList<LigneEtat> &lignes,
                               double utile)
{
    const QFontMetricsF m(police(true), &Appareil72::instance());
    const auto &cols = contenu.colonnes;
    QList<double> l(cols.size());
    QList<bool> fixe(cols.size());
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const ColonneEtat &c = cols[i].colonne;
        double plus = m.horizontalAdvance(c.titre);
        int vues = 0;
        for (const LigneEtat &x : lignes) {
            if (x.genre == LigneEtat::Genre::entete)
                continue;
            // Only the first 300 lines other than group headers are measured, which bounds the
            // cost on long reports; a longer text further down is shortened with an ellipsis when
            // drawn.
            if (++vues > 300)
                break;
            plus = std::max(plus, m.horizontalAdvance(x.textes.value(i)));
        }
        // The 10 covers the 4 points that texteDans leaves on each side, plus a little slack. The
        // bounds keep a column between 30 and 260.
        const double naturelle = std::min(std::max(plus + 10, 30.0), 260.0);
        if (c.largeur) {
            l[i] = *c.largeur;
            fixe[i] = true;
        } else {
            l[i] = naturelle;
            // Without a set width, a column may still count as fixed: it keeps its natural width
            // but takes no part in the scaling.
            fixe[i] = c.largeurEffective().has_value();
        }
    }
    double S = 0, E = 0;
    for (qsizetype i = 0; i < l.size(); ++i)
        (fixe[i] ? S : E) += l[i];
    if (E > 0 && (contenu.etat.ajuster || S + E > utile)) {
        // The floor keeps flexible columns from vanishing when fixed ones take nearly all the
        // room. With 539 available, 500 fixed and 300 flexible, 39 / 300 = 0.13 is raised to 0.2,
        // giving 60; the sum of 560 is then brought back to 539 by the last step, which shrinks
        // fixed columns too.
        const double f = std::max((utile - S) / E, 0.2);
        for (qsizetype i = 0; i < l.size(); ++i)
            if (!fixe[i])
                l[i] *= f;
    }
    double T = 0;
    for (const double x : l)
        T += x;
    if (T > utile)
        for (double &x : l)
            x *= utile / T;
    return l;
}

// Splits the lines into pages, adding "Suite" headers for the groups that go on. u is the height
// used on the current page and A the room it offers. There is at least one page, even without
// lines.
QList<QList<LigneEtat>> pages(const Contenu &contenu, const QList<LigneEtat> &lignes)
{
    const CadreEtat &cadre = contenu.etat.cadre;
    const Metriques m = metriques(cadre);
    const double hauteurPage = contenu.etat.paysage ? 595 : 842;
    const double F = cadre.basDePage ? 20 : 4;
    QList<QList<LigneEtat>> r(1);
    QList<LigneEtat> ouverts;
    double u = 0;
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        const LigneEtat &L = lignes[k];
        const bool avecTitre = r.size() == 1 || cadre.titreRepete;
        // Takes off the margins, the title block, the footer and the column titles repeated on
        // each page. In portrait with title, footer and a 16.67 header row: 842 - 56 - 40 - 20 -
        // 16.67 = 709.33.
        const double A = hauteurPage - 56 - (avecTitre ? 40 : 4) - F - m.entete;
        const double h = L.genre == LigneEtat::Genre::total ? m.entete : m.contenu;
        bool deborde;
        // A hidden line has no height. A group header asks for two rows, so that it is not left
        // alone at the bottom of a page.
        if (L.masque)
            deborde = u > A;
        else
            deborde = u + h > A || (L.genre == LigneEtat::Genre::entete && u + 2 * m.contenu > A);
        // The first line never opens a new page, and a requested break is ignored at the top of a
        // page, which would otherwise stay empty.
        const bool coupe = k > 0 && (deborde || (L.saut && u > 0));
        if (coupe) {
            r.append(QList<LigneEtat>());
            u = 0;
            // A new group header closes the groups of its level and below, so only those above it
            // continue: a level 1 header repeats level 0 alone. Any other line repeats the whole
            // chain.
            const qsizetype n = L.genre == LigneEtat::Genre::entete
                                    ? std::min<qsizetype>(L.niveau, ouverts.size())
                                    : ouverts.size();
            for (qsizetype i = 0; i < n; ++i)
                if (ouverts[i].suite) {
                    LigneEtat s;
                    s.genre = LigneEtat::Genre::entete;
                    s.niveau = ouverts[i].niveau;
                    s.libelle = u"Suite "_s + ouverts[i].cle;
                    r.last().append(s);
                    u += m.contenu;
                }
        }
        if (L.genre == LigneEtat::Genre::entete) {
            // ouverts holds the open groups from the outermost in. Cutting it to the new header's
            // level drops the finished ones before the new one is added.
            ouverts.resize(std::min<qsizetype>(L.niveau, ouverts.size()));
            ouverts.append(L);
        }
        r.last().append(L);
        if (!L.masque)
            u += h;
    }
    return r;
}

namespace {

// Draws one line of text at the top of r; callers centre it by placing r. With couper it keeps 4
// points free on each side and ends a long text with an ellipsis; without, the whole width is used
// and the text is not shortened.
void texteDans(QPainter &p, const QRectF &r, const QString &t, Qt::Alignment a, bool couper = true)
{
    const QRectF dedans = couper ? r.adjusted(4, 0, -4, 0) : r;
    const QString vu = couper ? p.fontMetrics().elidedText(t, Qt::ElideRight, int(dedans.width())) : t;
    p.drawText(dedans, int(a | Qt::AlignTop) | Qt::TextSingleLine, vu);
}

Qt::Alignment alignementColonne(const ColonneEtat &c)
{
    if (c.estAligneADroite())
        return Qt::AlignRight;
    if (c.alignement == ColonneEtat::Alignement::centre)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Each level halves the distance to white: a component of 0.8 becomes 0.9 at level 1 and 0.95 at
// level 2. Without a tint the colour is invalid, and callers then skip the fill.
QColor couleur(CadreEtat::Pastel pastel, int niveau = 0)
{
    const auto rgb = CadreEtat::rgb(pastel);
    if (!rgb)
        return QColor();
    const double f = std::pow(2.0, -niveau);
    return QColor::fromRgbF(float(1 - (1 - (*rgb)[0]) * f), float(1 - (1 - (*rgb)[1]) * f),
                            float(1 - (1 - (*rgb)[2]) * f));
}

} // namespace

std::optional<QByteArray> pdf(const Contenu &contenu)
{
    // Comes before any measuring, since the widths and heights below depend on the fonts.
    PolicesDocument::installer();
    const CadreEtat &cadre = contenu.etat.cadre;
    const double largeurPage = contenu.etat.paysage ? 842 : 595;
    const double hauteurPage = contenu.etat.paysage ? 595 : 842;
    const double W = largeurPage - 56;
    const Metriques m = metriques(cadre);
    const QList<LigneEtat> lignes =
        EtatLignes::lignes(contenu.etat, contenu.donnees, contenu.colonnes, contenu.monnaie);
    const QList<double> largeurs = largeursColonnes(contenu, lignes, W);
    double TW = 0;
    for (const double x : largeurs)
        TW += x;
    const QString leTitre = titre(contenu);
    const QList<QList<LigneEtat>> lesPages = pages(contenu, lignes);
    const QFont normal = police(false), gras = police(true);
    const QColor grisFonce(85, 85, 85);

    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter, then the writer, before the buffer is read. The
        // painter is declared second, so it is also destroyed first on the early returns.
        QPdfWriter ecrivain(&tampon);
        // One unit is then one point, which lets the sizes worked out above serve as coordinates;
        // A4 is 595 by 842.
        ecrivain.setResolution(72);
        ecrivain.setCreator(u"Tavorel"_s);
        ecrivain.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                           contenu.etat.paysage ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0)));
        QPainter p;
        if (!p.begin(&ecrivain))
            return std::nullopt;
        // A quarter-point horizontal line centred on y, drawn as a filled rectangle.
        const auto regle = [&](double y, double x0, double largeur) {
            p.fillRect(QRectF(x0, y - 0.125, largeur, 0.25), Qt::black);
        };
        const auto cellules = [&](const LigneEtat &l, double y, double h, bool enGras) {
            double x = marge;
            p.setFont(enGras ? gras : normal);
            for (qsizetype i = 0; i < largeurs.size(); ++i) {
                const QRectF r(x, y + (h - m.lh) / 2, largeurs[i], m.lh + 2);
                texteDans(p, r, l.textes.value(i), alignementColonne(contenu.colonnes[i].colonne));
                x += largeurs[i];
            }
        };
        for (qsizetype i = 0; i < lesPages.size(); ++i) {
            // The painter opens the first page itself, so a new one is asked for only from the
            // second on.
            if (i > 0 && !ecrivain.newPage())
                return std::nullopt;
            // The table starts at 32, or at 68 under a title: the 28 margin plus the 4 or 40 that
            // pages() takes off. These values must stay in step.
            double y0 = 32;
            if (i == 0 || cadre.titreRepete) {
                p.setPen(Qt::black);
                p.setFont(police(true, 14));
                texteDans(p, QRectF(marge, 28, 0.65 * W, 20), leTitre, Qt::AlignLeft);
                p.setPen(grisFonce);
                p.setFont(police(false, 9));
                texteDans(p, QRectF(marge + 0.65 * W, 32, 0.35 * W, 14),
                          texteChamp(cadre.droite, cadre.droiteTexte, int(i), int(lesPages.size()), contenu),
                          Qt::AlignRight);
                p.setFont(police(false, 8));
                texteDans(p, QRectF(marge, 49, W, 12), contenu.sousTitre, Qt::AlignLeft);
                y0 = 68;
            }
            p.setPen(Qt::black);
            // The vertical extents in which column lines are drawn. Group headers are left out, so
            // no line crosses their label.
            QList<std::pair<double, double>> travees;
            // Fills come before the rules and texts they lie under, as later drawing covers
            // earlier drawing.
            if (const QColor c = couleur(cadre.couleurEntete); c.isValid())
                p.fillRect(QRectF(marge, y0, TW, m.entete), c);
            regle(y0, marge, TW);
            {
                double x = marge;
                p.setFont(gras);
                for (qsizetype c = 0; c < largeurs.size(); ++c) {
                    texteDans(p, QRectF(x, y0 + (m.entete - m.lh) / 2, largeurs[c], m.lh + 2),
                              contenu.colonnes[c].colonne.titre,
                              alignementColonne(contenu.colonnes[c].colonne));
                    x += largeurs[c];
                }
            }
            travees.append({y0, y0 + m.entete});
            double y = y0 + m.entete;
            regle(y, marge, TW);
            // Counts the detail rows since the last group header or the top of the page, so
            // shading starts afresh there and falls on the second, fourth and so on.
            int details = 0;
            for (const LigneEtat &l : lesPages[i]) {
                if (l.masque)
                    continue;
                switch (l.genre) {
                case LigneEtat::Genre::entete: {
                    const double retrait = 10.0 * l.niveau;
                    if (const QColor c = couleur(cadre.couleurGroupe, l.niveau); c.isValid())
                        p.fillRect(QRectF(marge + retrait, y, TW - retrait, m.contenu), c);
                    p.setFont(gras);
                    texteDans(p, QRectF(marge + retrait, y + (m.contenu - m.lh) / 2, TW - retrait, m.lh + 2),
                              l.libelle, Qt::AlignLeft);
                    y += m.contenu;
                    details = 0;
                    break;
                }
                case LigneEtat::Genre::detail:
                    if (cadre.alternance && details % 2 == 1)
                        if (const QColor c = couleur(cadre.couleurAlternance); c.isValid())
                            p.fillRect(QRectF(marge, y, TW, m.contenu), c);
                    ++details;
                    cellules(l, y, m.contenu, false);
                    travees.append({y, y + m.contenu});
                    y += m.contenu;
                    break;
                case LigneEtat::Genre::sousTotal:
                case LigneEtat::Genre::total: {
                    const bool total = l.genre == LigneEtat::Genre::total;
                    // The same heights as in pages(), where the total is as tall as the header
                    // row; a difference would push rows past the room reserved for them.
                    const double h = total ? m.entete : m.contenu;
                    if (total)
                        if (const QColor c = couleur(cadre.couleurEntete); c.isValid())
                            p.fillRect(QRectF(marge, y, TW, h), c);
                    regle(y, marge, TW);
                    cellules(l, y, h, true);
                    // The label is drawn only if the first column has no text on this line. It
                    // gets at least 160 points, as the first column may be too narrow for it.
                    if (l.textes.value(0).isEmpty()) {
                        const double premiere = largeurs.isEmpty() ? 160 : std::max(160.0, largeurs[0]);
                        texteDans(p, QRectF(marge, y + (h - m.lh) / 2, premiere, m.lh + 2),
                                  l.libelle, Qt::AlignLeft);
                    }
                    travees.append({y, y + h});
                    y += h;
                    if (total)
                        regle(y, marge, TW);
                    break;
                }
                }
            }
            if (cadre.traitsColonnes) {
                // The left edge, then the right edge of each column: three columns give four
                // lines. They are drawn after the rows so that no fill hides them.
                QList<double> xs{marge};
                for (const double w : largeurs)
                    xs.append(xs.last() + w);
                for (const auto &[a, b] : travees)
                    for (const double x : xs)
                        p.fillRect(QRectF(x - 0.125, a, 0.25, b - a), Qt::black);
            }
            if (cadre.basDePage) {
                // In portrait this is 804, while the room counted by pages() ends at 794, with or
                // without a title, so the footer stays below the rows.
                const double yb = hauteurPage - 38;
                p.setPen(grisFonce);
                p.setFont(police(false, 8));
                const int n = int(lesPages.size());
                texteDans(p, QRectF(marge, yb, W / 3, 12),
                          texteChamp(cadre.piedGauche, cadre.piedGaucheTexte, int(i), n, contenu), Qt::AlignLeft);
                texteDans(p, QRectF(marge + W / 3, yb, W / 3, 12),
                          texteChamp(cadre.piedCentre, cadre.piedCentreTexte, int(i), n, contenu),
                          Qt::AlignHCenter, false);
                texteDans(p, QRectF(marge + 2 * W / 3, yb, W / 3, 12),
                          texteChamp(cadre.piedDroite, cadre.piedDroiteTexte, int(i), n, contenu), Qt::AlignRight);
                p.setPen(Qt::black);
            }
        }
        // Ending the painter completes the document in the buffer; a failure here means it is
        // unusable, so nothing is returned.
        if (!p.end())
            return std::nullopt;
    }
    if (tampon.data().isEmpty())
        return std::nullopt;
    return tampon.data();
}

} // namespace ExportEtat
