/*
 * Turns the raw rows of a report into its printed lines: group headings, detail rows, subtotals
 * and a grand total. One pass over the rows formats the cells, compares the grouping texts with
 * those of the open groups, closes and opens levels where they differ, then adds the row to the
 * running aggregates. Subtotals are computed here from the rows, while the grand total takes its
 * figures from the totals supplied with the data. Rows must arrive already sorted by their
 * grouping columns, since a key that comes back later opens a new group.
 */
#include "EtatLignes.h"

#include "LectureNombre.h"

#include <QLocale>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace EtatLignes {

namespace {

// Fixed to French so that the printed numbers do not depend on the system's locale.
const QLocale &francais()
{
    static const QLocale fr(QLocale::French, QLocale::France);
    return fr;
}

// Running aggregate of one output column within one grouping level.
struct Cumul
{
    double somme = 0;
    // Cells that read as a number; the divisor of the average.
    qint64 n = 0;
    // Non-empty cells, numeric or not; what the count footer shows. A cell 10, a word and an empty
    // cell give n = 1 and nb = 2.
    qint64 nb = 0;
    // Unset until a first number arrives, so that a starting 0 cannot pass for the minimum of 5
    // and 8.
    std::optional<double> mini;
    std::optional<double> maxi;
};

struct Groupe
{
    // Position in the report's columns, which is also the cell's position in a raw row.
    qsizetype index;
    ColonneEtat colonne;
    Separateur separateur;
};

// A number that overflowed (a sum of huge values) is no value at all.
LigneBrute::Valeur nombreFini(double x)
{
    return std::isfinite(x) ? LigneBrute::Valeur::depuisJSON(QJsonValue(x)) : LigneBrute::Valeur();
}

// Gives one value per output column, in the same order, with an empty value where there is no
// footer so that positions stay aligned.
QList<LigneBrute::Valeur> valeursPied(const QList<Cumul> &cumuls, const QString &libelle,
                                      const QList<Colonne> &colonnes)
{
    QList<LigneBrute::Valeur> r;
    r.reserve(colonnes.size());
    for (qsizetype p = 0; p < colonnes.size(); ++p) {
        const ColonneEtat &c = colonnes[p].colonne;
        const Cumul &k = cumuls[p];
        using P = ColonneEtat::Pied;
        switch (c.pied) {
        case P::aucun:
            r.append(LigneBrute::Valeur());
            break;
        // A group without any number sums to 0, whereas its average, minimum and maximum are left
        // empty.
        case P::somme:
            r.append(nombreFini(k.somme));
            break;
        case P::moyenne:
            r.append(k.n < 1 ? LigneBrute::Valeur() : nombreFini(k.somme / double(k.n)));
            break;
        case P::nombre:
            r.append(nombreFini(double(k.nb)));
            break;
        case P::min:
            r.append(k.mini ? nombreFini(*k.mini) : LigneBrute::Valeur());
            break;
        case P::max:
            r.append(k.maxi ? nombreFini(*k.maxi) : LigneBrute::Valeur());
            break;
        case P::texte: {
            // The subtotal's own wording wins over the general footer text. "Total {groupe}" in
            // the group "Paris" becomes "Total Paris".
            QString t = c.piedTexteSousTotal.isEmpty() ? c.piedTexte : c.piedTexteSousTotal;
            t.replace(u"{groupe}"_s, libelle);
            r.append(LigneBrute::Valeur::depuisJSON(t));
            break;
        }
        }
    }
    return r;
}

QStringList textesPied(const QList<LigneBrute::Valeur> &valeurs, const QList<Colonne> &colonnes,
                       const FormatMonnaie &monnaie)
{
    QStringList r;
    r.reserve(colonnes.size());
    for (qsizetype p = 0; p < colonnes.size(); ++p) {
        const ColonneEtat &c = colonnes[p].colonne;
        const LigneBrute::Valeur v = valeurs.value(p);
        switch (c.pied) {
        case ColonneEtat::Pied::aucun:
            r.append(QString());
            break;
        case ColonneEtat::Pied::texte:
            r.append(texteBrut(v));
            break;
        // A count is not an amount: 12 rows under a money column must not print as money. The copy
        // therefore drops the column's format and takes the whole-number kind.
        case ColonneEtat::Pied::nombre: {
            ColonneEtat entier = c;
            entier.genre = u"entier"_s;
            entier.format = ColonneEtat::Format::automatique;
            r.append(texte(v, entier, monnaie));
            break;
        }
        default:
            r.append(texte(v, c, monnaie));
        }
    }
    return r;
}

// Covers the no-break spaces as well as the ordinary one, but not line breaks.
bool estBlanc(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString sansBlancsAuxBords(const QString &t)
{
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && estBlanc(t[debut]))
        ++debut;
    // Stops at `debut`, so an entirely blank text gives an empty one.
    while (fin > debut && estBlanc(t[fin - 1]))
        --fin;
    return t.mid(debut, fin - debut);
}

} // namespace

LigneBrute::Valeur valeur(const QList<LigneBrute::Valeur> &rangee, qsizetype index)
{
    return index >= 0 && index < rangee.size() ? rangee[index] : LigneBrute::Valeur();
}

namespace {

// The same without a copy: a cell value is a QJsonValue, whose copies cost.
const LigneBrute::Valeur &valeurDe(const QList<LigneBrute::Valeur> &rangee, qsizetype index)
{
    static const LigneBrute::Valeur vide;
    return index >= 0 && index < rangee.size() ? rangee[index] : vide;
}

} // namespace

// Accepts French typing: "1 234,5" becomes "1234.5" before it is read. Only the ordinary space is
// removed.
std::optional<double> lireNombre(QString texte)
{
    texte.replace(u',', u'.');
    texte.remove(u' ');
    return LectureNombre::decimal(texte);
}

// Decides what counts as a number for both the footers and the formats: finite numbers, booleans
// as 1 or 0, and texts that lireNombre can read. The rest has none and is left out of sums.
std::optional<double> nombre(const LigneBrute::Valeur &valeur)
{
    if (valeur.estNombre())
        return std::isfinite(valeur.nombre()) ? std::optional(valeur.nombre()) : std::nullopt;
    if (valeur.estBooleen())
        return valeur.booleen() ? 1 : 0;
    if (valeur.estTexte())
        return lireNombre(valeur.json().toString());
    return std::nullopt;
}

std::optional<QDate> date(const LigneBrute::Valeur &valeur)
{
    const auto instant = LigneBrute::dateDepuisTexte(texteBrut(valeur));
    if (!instant)
        return std::nullopt;
    return instant->date();
}

QString texteBrut(const LigneBrute::Valeur &valeur)
{
    if (valeur.estNombre() && !std::isfinite(valeur.nombre()))
        return QString();
    return valeur.texte();
}

QString texteNombre(double n)
{
    // Two decimals are always written first, then the useless zeros are cut: 100 goes from
    // "100,00" to "100", 12.5 from "12,50" to "12,5", and 12.34 stays "12,34".
    QString t = francais().toString(FormatMonnaie::arrondi(n, 2), 'f', 2);
    const QString virgule = francais().decimalPoint();
    if (t.endsWith(u"00"))
        t.chop(2 + virgule.size());
    else if (t.endsWith(u'0'))
        t.chop(1);
    // A tiny negative such as -0.001 can round to minus zero. The test comes after the cut because
    // it expects the sign and the zero alone.
    if (t == u"-0")
        t = u"0"_s;
    return t;
}

QString texteEntier(double n)
{
    QString t = francais().toString(FormatMonnaie::arrondi(n, 0), 'f', 0);
    return t == u"-0" ? u"0"_s : t;
}

QString textePourcentage(double n)
{
    return texteNombre(n) + u" %"_s;
}

QString texte(const LigneBrute::Valeur &valeur, const ColonneEtat &colonne,
              const FormatMonnaie &monnaie)
{
    if (valeur.estVide())
        return QString();
    using F = ColonneEtat::Format;
    const auto argent = [&](const FormatMonnaie &format) {
        // A text that is no number is shown as typed in a money column; other values without a
        // number leave the cell blank.
        if (const auto n = nombre(valeur))
            return format.texte(*n, false);
        return valeur.estTexte() ? valeur.json().toString() : QString();
    };
    switch (colonne.formatEffectif()) {
    case F::monnaie:
        return argent(monnaie);
    case F::monnaieSansCts:
        return argent(monnaie.avecDecimales(0));
    case F::nombre: {
        const auto n = nombre(valeur);
        return n ? texteNombre(*n) : texteBrut(valeur);
    }
    case F::entier: {
        const auto n = nombre(valeur);
        return n ? texteEntier(*n) : texteBrut(valeur);
    }
    case F::pourcentage: {
        const auto n = nombre(valeur);
        // A discount of 0 is left blank only when the percentage format was deduced. A column set
        // explicitly to percentage prints "0 %".
        if (colonne.format == F::automatique && colonne.estRemise() && n && *n == 0)
            return QString();
        return n ? textePourcentage(*n) : texteBrut(valeur);
    }
    // An unreadable date leaves the cell blank, unlike the number formats, which fall back to the
    // raw text.
    case F::date: {
        const auto d = date(valeur);
        return d ? d->toString(u"dd/MM/yy"_s) : QString();
    }
    case F::ouiNon:
        // Only the value 1 is a yes: true and the text "1" qualify through nombre(), while 2 or an
        // unreadable text gives "Non".
        return nombre(valeur) == 1.0 && !valeur.estObjet() ? u"Oui"_s : u"Non"_s;
    case F::texte:
    case F::automatique:
        break;
    }
    // Reached only when no other format has claimed the column. The value is a number of seconds.
    if (colonne.genre == u"heure") {
        double s = 0;
        if (valeur.estTexte())
            s = lireNombre(valeur.json().toString()).value_or(0);
        else
            s = nombre(valeur).value_or(0);
        // Seconds beyond 64 bits are no duration: the value is shown as it is.
        const qint64 w = LigneBrute::entierTronque(s);
        // Hours do not wrap at a day and leftover seconds are dropped: 5459 gives "01:30" and
        // 90000 gives "25:00". Zero and negative values fall through to the raw text.
        if (w > 0)
            return QString::asprintf("%02lld:%02lld", w / 3600, (w % 3600) / 60);
    }
    // A cell's text stays on one line, so line breaks become spaces.
    QString t = texteBrut(valeur);
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

QList<LigneEtat> lignes(const EtatSpec &etat, const DonneesEtat &donnees,
                        const QList<Colonne> &colonnes, const FormatMonnaie &monnaie)
{
    QList<Groupe> groupes;
    QSet<QString> idsGroupes;
    // The order of the breaks gives the levels, outermost first. A break whose id matches no
    // column creates no level.
    for (const auto &[id, separateur] : etat.ruptures())
        for (qsizetype i = 0; i < etat.colonnes.size(); ++i)
            if (etat.colonnes[i].id == id) {
                groupes.append({i, etat.colonnes[i], separateur});
                idsGroupes.insert(id);
                break;
            }
    const qsizetype G = groupes.size();
    const qsizetype nc = colonnes.size();
    QList<bool> cachee(nc), avecPied(nc), repetitions(nc);
    // A level whose column is also output takes its key from that column's text.
    QList<qsizetype> sortieDuNiveau(G, -1);
    for (qsizetype k = 0; k < G; ++k)
        for (qsizetype p = 0; p < nc; ++p)
            if (colonnes[p].index == groupes[k].index && colonnes[p].colonne == groupes[k].colonne)
                sortieDuNiveau[k] = p;
    for (qsizetype p = 0; p < nc; ++p) {
        // A grouping column is blanked in the detail rows, since its value is already carried by
        // the heading.
        cachee[p] = idsGroupes.contains(colonnes[p].colonne.id);
        avecPied[p] = colonnes[p].colonne.pied != ColonneEtat::Pied::aucun;
        repetitions[p] = colonnes[p].colonne.masquerRepetitions;
    }

    QList<LigneEtat> r;
    r.reserve(donnees.lignes.size() + 1);
    // Indexed by level, then by output column. A row is added to all the levels at once, so
    // closing an inner group has nothing to pass on to the outer one.
    QList<QList<Cumul>> cumuls(G, QList<Cumul>(nc));
    QStringList cles(G);
    QStringList precedents;

    // Reads the key from `cles`, so it must run before the new row's keys replace the old ones;
    // otherwise the subtotal would bear the next group's name.
    const auto fermer = [&](qsizetype L) {
        const QString libelle = cles[L].isEmpty() ? u"(vide)"_s : cles[L];
        if (groupes[L].separateur.pied) {
            LigneEtat l;
            l.genre = LigneEtat::Genre::sousTotal;
            l.niveau = int(L);
            l.libelle = u"Sous-total "_s + libelle;
            l.valeurs = valeursPied(cumuls[L], libelle, colonnes);
            l.textes = textesPied(l.valeurs, colonnes, monnaie);
            r.append(std::move(l));
        }
        // Without this reset the next group's subtotal would include the rows of this one.
        cumuls[L] = QList<Cumul>(nc);
    };
    // Opens level j and all the deeper ones. A heading that is not to be shown is still emitted,
    // marked `masque`, with its key and break settings.
    const auto entetes = [&](qsizetype j, bool premier) {
        for (qsizetype k = j; k < G; ++k) {
            const QString cle = cles[k].isEmpty() ? u"(vide)"_s : cles[k];
            LigneEtat l;
            l.genre = LigneEtat::Genre::entete;
            l.niveau = int(k);
            l.libelle = groupes[k].colonne.titre + u" : "_s + cle;
            // The report's very first headings never ask for a break, as nothing precedes them.
            l.saut = groupes[k].separateur.saut && !premier;
            l.masque = !groupes[k].separateur.entete;
            l.cle = cle;
            l.suite = groupes[k].separateur.suite;
            r.append(std::move(l));
        }
    };

    for (qsizetype i = 0; i < donnees.lignes.size(); ++i) {
        const QList<LigneBrute::Valeur> &rangee = donnees.lignes[i];
        QStringList textes(nc);
        for (qsizetype p = 0; p < nc; ++p)
            textes[p] = texte(valeurDe(rangee, colonnes[p].index), colonnes[p].colonne, monnaie);
        if (G > 0) {
            QStringList lues(G);
            for (qsizetype k = 0; k < G; ++k)
                lues[k] = sortieDuNiveau[k] >= 0
                              ? textes[sortieDuNiveau[k]]
                              : texte(valeurDe(rangee, groupes[k].index), groupes[k].colonne, monnaie);
            if (i == 0) {
                cles = lues;
                entetes(0, true);
            } else {
                // Finds the outermost level that changed; the deeper ones restart even if their
                // text is the same. Going from (Paris, A) to (Lyon, A) gives j = 0 and closes both
                // levels. Displayed texts are compared, so two values that print alike share a
                // group.
                qsizetype j = 0;
                while (j < G && lues[j] == cles[j])
                    ++j;
                if (j < G) {
                    // Innermost first, so that a subtotal comes before that of the group
                    // containing it.
                    for (qsizetype L = G - 1; L >= j; --L)
                        fermer(L);
                    cles = lues;
                    entetes(j, false);
                }
            }
        }
        LigneEtat l;
        // One deeper than the last heading, whose level is G - 1; 0 without groups.
        l.niveau = int(G);
        l.valeurs.reserve(nc);
        for (qsizetype p = 0; p < nc; ++p) {
            const LigneBrute::Valeur &v = valeurDe(rangee, colonnes[p].index);
            // Cells are read as numbers only for columns with a footer, the only ones whose
            // aggregates are used.
            if (avecPied[p]) {
                const auto x = nombre(v);
                for (qsizetype k = 0; k < G; ++k) {
                    Cumul &c = cumuls[k][p];
                    if (!v.estVide())
                        ++c.nb;
                    if (x) {
                        c.somme += *x;
                        ++c.n;
                        c.mini = c.mini ? std::min(*c.mini, *x) : *x;
                        c.maxi = c.maxi ? std::max(*c.maxi, *x) : *x;
                    }
                }
            }
            // The value is kept even when its text is blanked below: hiding affects the display
            // only.
            l.valeurs.append(v);
        }
        l.textes = textes;
        for (qsizetype p = 0; p < nc; ++p) {
            // A run of equal values shows its first one; compared before hiding.
            if (cachee[p] || (repetitions[p] && i > 0 && precedents[p] == textes[p]))
                l.textes[p].clear();
        }
        // Holds the texts before hiding. With the cleared ones, the third of three equal values
        // would differ from the blank above it and show again.
        precedents = std::move(textes);
        r.append(std::move(l));
    }
    // The last groups have no following row to close them. With no rows, no group was opened and
    // there is nothing to close.
    if (G > 0 && !donnees.lignes.isEmpty())
        for (qsizetype L = G - 1; L >= 0; --L)
            fermer(L);

    // Depends on the columns alone, so a report without rows still gets its total line when a
    // column has a footer.
    if (std::any_of(avecPied.begin(), avecPied.end(), [](bool b) { return b; })) {
        LigneEtat total;
        total.genre = LigneEtat::Genre::total;
        total.libelle = u"Total"_s;
        for (qsizetype p = 0; p < nc; ++p) {
            const ColonneEtat &c = colonnes[p].colonne;
            if (c.pied == ColonneEtat::Pied::texte) {
                QString t = c.piedTexte;
                // The grand total belongs to no group: "Total {groupe}" loses the marker, then the
                // space left at its end.
                t.remove(u"{groupe}"_s);
                total.valeurs.append(LigneBrute::Valeur::depuisJSON(sansBlancsAuxBords(t)));
            } else {
                // Looked up by the source column's position, not the output one. A missing total
                // gives an empty value.
                const LigneBrute::Valeur v = valeur(donnees.totaux, colonnes[p].index);
                total.valeurs.append(v.estNombre() ? nombreFini(v.nombre()) : v);
            }
        }
        total.textes = textesPied(total.valeurs, colonnes, monnaie);
        r.append(std::move(total));
    }
    return r;
}

// Variant for plain tables: builds a specification from the columns alone, without setting any
// break on it, and shows the columns named by `montrees`, in that order. An index beyond the list
// gives a default column.
QList<LigneEtat> lignes(const QList<QList<LigneBrute::Valeur>> &rangees,
                        const QList<LigneBrute::Valeur> &totaux,
                        const QList<ColonneEtat> &colonnes, const QList<int> &montrees,
                        const FormatMonnaie &monnaie)
{
    EtatSpec etat;
    etat.colonnes = colonnes;
    QList<Colonne> sortie;
    for (const int i : montrees)
        sortie.append({i, colonnes.value(i)});
    return lignes(etat, DonneesEtat{int(rangees.size()), rangees, totaux}, sortie, monnaie);
}

} // namespace EtatLignes
