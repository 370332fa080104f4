/*
 * Turns the entry filters into a single test on a line, and reads the dates and financial years
 * that feed them. `predicat` prepares the criteria once, taking its period from `bornes`, and
 * returns a closure that fetches column texts by name and stops at the first criterion that fails.
 * Days are compared as "yyyy-MM-dd" texts, whose alphabetical order is also their date order.
 * `exercices` builds its choices of period from the closing dates, latest first, reading them
 * leniently, while `date` reads typed dates strictly.
 */
#include "FiltresCompta.h"

#include "CompteFiltre.h"
#include "CritereRecherche.h"
#include "LectureNombre.h"
#include "Normalisation.h"
#include "TexteFiltre.h"
#include "TexteJour.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// A closing date of the company: the first ten characters "yyyy-MM-dd" as three integers, the
// year above 0; the calendar carries an overflowing month or day into the next unit.
std::optional<QDate> dateCloture(const QString &texte)
{
    QList<qint64> nombres;
    for (const QString &partie : texte.left(10).split(u'-', Qt::SkipEmptyParts)) {
        if (const auto n = LectureNombre::entier(partie))
            nombres.append(*n);
    }
    // A part that is not an integer was dropped above, so "2024-xx-01" leaves two numbers and is
    // refused.
    if (nombres.size() != 3 || nombres[0] <= 0)
        return std::nullopt;
    // Ten characters hold no more than ten digits: every count below stays far from overflow.
    const qint64 annee = nombres[0], mois = nombres[1], jour = nombres[2];
    if (annee > std::numeric_limits<int>::max() || mois - 1 > std::numeric_limits<int>::max() ||
        mois - 1 < std::numeric_limits<int>::min())
        return std::nullopt;
    // Starting from 1 January lets the month and day carry: "2024-14-01" adds 13 months and gives
    // 1 February 2025.
    const QDate date = QDate(static_cast<int>(annee), 1, 1)
                           .addMonths(static_cast<int>(mois - 1))
                           .addDays(jour - 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Refuses a value outside the range of int, which a plain cast would change into another number.
std::optional<int> versInt(qint64 n)
{
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(n);
}
} // namespace

FiltresCompta::FiltresCompta(QDate aujourdhui) : mois(aujourdhui.month()), annee(aujourdhui.year())
{}

// Explicit dates win over the month and year. Both ends are included, and no result means no
// period test in `predicat`.
std::optional<std::pair<QString, QString>> FiltresCompta::bornes() const
{
    if (du && au)
        return std::pair{texteJour(*du), texteJour(*au)};
    if (du || au) {
        // One date alone is a one-day period.
        const QString jour = texteJour(du ? *du : *au);
        return std::pair{jour, jour};
    }
    if (annee < 1)
        return std::nullopt;
    // Day 31 whatever the month: enough for comparing "yyyy-MM-dd" texts.
    if (mois != 0)
        return std::pair{QString::asprintf("%04d-%02d-01", annee, mois),
                         QString::asprintf("%04d-%02d-31", annee, mois)};
    return std::pair{QString::asprintf("%04d-01-01", annee),
                     QString::asprintf("%04d-12-31", annee)};
}

std::optional<QDate> FiltresCompta::date(const QString &texte, QDate reference)
{
    const QString t = Normalisation::sansBlancs(texte).toString();
    static const QRegularExpression separateurs(u"[/.\\-]"_s);
    QList<qint64> nombres;
    for (const QString &partie : t.split(separateurs, Qt::SkipEmptyParts)) {
        // Digits, maybe after "+": a part with a blank or a letter is ignored.
        if (const auto n = LectureNombre::entier(partie))
            nombres.append(*n);
    }
    qint64 jour = 0, mois = 0, annee = 0;
    if (nombres.size() == 1) {
        // Digits run together: jjmmaa or jjmmaaaa.
        const auto n = LectureNombre::entier(t);
        // The whole text is read again, so a single number typed with a separator is refused. The
        // length, not the value, picks the form, because a leading zero is lost in the number.
        if (!n || (t.size() != 6 && t.size() != 8))
            return std::nullopt;
        if (t.size() == 6) {
            // 310124 gives 31, then 3101 % 100 = 1, then 24, that is 31/01/2024 once the century
            // is added.
            jour = *n / 10000;
            mois = (*n / 100) % 100;
            annee = *n % 100;
        } else {
            jour = *n / 1000000;
            mois = (*n / 10000) % 100;
            annee = *n % 10000;
        }
    } else if (nombres.size() == 2) {
        jour = nombres[0];
        mois = nombres[1];
        // Day and month alone take the year of `reference`.
        annee = reference.year();
    } else if (nombres.size() == 3) {
        jour = nombres[0];
        mois = nombres[1];
        annee = nombres[2];
    } else {
        return std::nullopt;
    }
    // Applies to all three forms: a year typed as 24 or 0024 becomes 2024.
    if (annee <= 99)
        annee += 2000;
    const auto j = versInt(jour), m = versInt(mois), a = versInt(annee);
    if (!j || !m || !a)
        return std::nullopt;
    // A strict construction: 31/02 or a day 0 is no date rather than a neighbouring one.
    const QDate resultat(*a, *m, *j);
    if (!resultat.isValid() || resultat.day() != *j || resultat.month() != *m)
        return std::nullopt;
    return resultat;
}

// Gives five choices, the open year and four closed ones, or none when the first closing date is
// missing or unreadable. The list is expected latest first.
QList<FiltresCompta::Exercice> FiltresCompta::exercices(const QStringList &clotures)
{
    if (clotures.isEmpty())
        return {};
    const auto c0 = dateCloture(clotures.first());
    if (!c0)
        return {};
    QList<Exercice> choix;
    const QDate ouverture = c0->addDays(1);
    // The open year has no closing date yet, so its period runs two years: after a closing on
    // 2024-12-31 it goes from 2025-01-01 to 2026-12-31.
    choix.append({u"Exercice ouvert"_s, ouverture, ouverture.addMonths(24).addDays(-1)});
    // Each boundary is the next closing date when it lies less than two years before the
    // previous one; otherwise the year is taken as twelve months long.
    QList<QDate> bornes{*c0};
    for (int k = 1; k <= 4; ++k) {
        const QDate precedente = bornes.last();
        std::optional<QDate> candidate;
        if (k < clotures.size())
            candidate = dateCloture(clotures[k]);
        // The candidate must be strictly earlier than the previous boundary, otherwise a duplicate
        // or unordered date would give an empty or reversed year. Exactly 24 months earlier is
        // still accepted.
        if (candidate && *candidate < precedente && !(*candidate < precedente.addMonths(-24)))
            bornes.append(*candidate);
        else
            bornes.append(precedente.addMonths(-12));
    }
    // Four years need five boundaries: each starts the day after the older one and ends on the
    // newer one. Boundaries 2023-12-31 and 2024-12-31 give 2024-01-01 to 2024-12-31.
    for (int k = 0; k < 4; ++k) {
        const QDate debut = bornes[k + 1].addDays(1);
        const QDate fin = bornes[k];
        choix.append({libelleExercice(debut, fin), debut, fin});
    }
    return choix;
}

QString FiltresCompta::libelleExercice(QDate debut, QDate fin)
{
    const int an1 = debut.year();
    const int an2 = fin.year();
    QString libelle = u"Exercice "_s + QString::number(an1);
    // A year that spans two calendar years shows both, as in "Exercice 2023/2024".
    if (an2 != an1)
        libelle += u'/' + QString::number(an2);
    return libelle;
}

bool FiltresCompta::compteCorrespond(const QString &compte, const QString &filtre)
{
    return CompteFiltre(filtre).correspond(compte);
}

// The criteria are read when this is called: changing the filters afterwards does not alter a
// predicate already returned, and a new one must be requested.
PredicatLigne FiltresCompta::predicat() const
{
    // Filled by position below, so the initialisers must keep this order. Swapping two neighbours
    // of the same type, such as `piece` and `libelle` or two of the flags, would still compile and
    // apply the wrong test.
    struct Regles
    {
        std::optional<std::pair<QString, QString>> periode;
        std::optional<QString> echeance;
        QStringList journaux;
        QString marque;
        std::optional<qint64> releve;
        CompteFiltre compte;
        MotifRecherche piece;
        MotifRecherche libelle;
        bool avecPiece;
        bool avecLibelle;
        bool previsionnel;
        bool nonLettrees;
        bool transferees;
    };
    Regles r{bornes(),
             echeance ? std::optional<QString>(texteJour(*echeance)) : std::nullopt,
             {},
             Normalisation::sansBlancs(lettrage).toString().toLower(),
             LectureNombre::entier(Normalisation::sansBlancs(releve).toString()),
             CompteFiltre(compte),
             MotifRecherche(piece),
             MotifRecherche(libelle),
             !piece.isEmpty(),
             !libelle.isEmpty(),
             previsionnel,
             nonLettrees,
             transferees};
    for (const QString &partie : journal.split(u'|', Qt::SkipEmptyParts)) {
        // A code of blanks alone would keep only the entries without a journal.
        const QString code = Normalisation::sansBlancs(partie).toString().toLower();
        if (!code.isEmpty())
            r.journaux.append(code);
    }

    // The rules move into the closure, which therefore does not depend on this object staying
    // alive.
    return [r = std::move(r)](const TexteLigne &texte) {
        const auto ecriture = LectureNombre::decimal(texte(u"Ecriture"_s));
        // Only a number below zero excludes the line; zero or an unreadable number goes on to the
        // other tests.
        if (ecriture && *ecriture < 0)
            return false;
        if (!r.previsionnel && texte(u"Prévisionnel"_s) == u"Oui")
            return false;
        if (r.nonLettrees && !texte(u"Lettrage"_s).isEmpty())
            return false;
        if (r.transferees && texte(u"Transfert"_s) != u"Oui")
            return false;
        if (r.periode) {
            const QString d = TexteFiltre::jour(texte(u"Date"_s));
            // Both bounds are kept. An empty day sorts before any bound, so a line without a date
            // fails as soon as a period is set.
            if (d < r.periode->first || d > r.periode->second)
                return false;
        }
        // Both sides are in lower case, so the mark is matched whole but without regard to case.
        if (!r.marque.isEmpty() && texte(u"Lettrage"_s).toLower() != r.marque)
            return false;
        if (!r.compte.correspond(texte(u"Compte"_s)))
            return false;
        if (!r.journaux.isEmpty()) {
            const QString j = texte(u"Journal"_s).toLower();
            // One code must equal the journal, while several match by prefix: "VE" alone refuses
            // "VE2", but "VE|BQ" accepts it.
            if (r.journaux.size() == 1) {
                if (j != r.journaux.first())
                    return false;
            } else if (std::none_of(r.journaux.cbegin(), r.journaux.cend(),
                                    [&j](const QString &code) { return j.startsWith(code); })) {
                return false;
            }
        }
        if (r.echeance && TexteFiltre::jour(texte(u"Echéance"_s)) != *r.echeance)
            return false;
        if (r.avecPiece && !r.piece.correspond(texte(u"Pièce"_s)))
            return false;
        if (r.avecLibelle && !r.libelle.correspond(texte(u"Libellé"_s)))
            return false;
        // This test returns its answer directly, so it has to stay last: a criterion placed after
        // it would be skipped whenever a statement number is set.
        if (r.releve) {
            // An entry without a statement number counts as statement 0.
            if (const auto n = LectureNombre::entier(texte(u"Relevé"_s)))
                return *n == *r.releve;
            return *r.releve == 0;
        }
        return true;
    };
}
