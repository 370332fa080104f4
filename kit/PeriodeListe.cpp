/*
 * Computes the days, the label and the picker groups of a filter period. A period stores only a
 * case and a number, and intervalle() turns them into dates against the day given by the caller,
 * so a stored period moves with that day. bornesTexte() and the month labels of libelle() both go
 * through intervalle(), which keeps texts and dates in agreement. Both ends of an interval are
 * included.
 */
#include "PeriodeListe.h"

#include "Chiffres.h"
#include "TexteJour.h"

#include <QLocale>

#include <algorithm>

namespace {

// Beyond ten thousand years a period means nothing; refusing it also keeps the year and month
// arithmetic of QDate far from integer overflow.
constexpr qint64 ANNEES_MAX = 10000;

// Expects the first day of a month: addMonths() shortens a day the target month lacks, so 31
// January plus one month would land on the last day of February. The bound is tested before the
// cast, which keeps int(mois) exact.
std::optional<QDate> plusMois(QDate premierDuMois, qint64 mois)
{
    if (mois < -ANNEES_MAX * 12 || mois > ANNEES_MAX * 12)
        return std::nullopt;
    const QDate d = premierDuMois.addMonths(int(mois));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<std::pair<QDate, QDate>> moisEntier(QDate t, qint64 n)
{
    const auto premier = plusMois(QDate(t.year(), t.month(), 1), n);
    if (!premier)
        return std::nullopt;
    // The last day is found as the eve of the next month, so month lengths and leap years need no
    // table: from 15 February 2024 with n = 0, the result is 1 to 29 February.
    return std::pair{*premier, premier->addMonths(1).addDays(-1)};
}

// Only the sign of n counts, which is enough for the -1, 0 and 1 that menu() offers. Callers pass
// the adjectives already agreed in gender, as in "précédente" for a year.
QString sens(int n, const char16_t *enCours, const char16_t *avant, const char16_t *apres)
{
    return QString::fromUtf16(n == 0 ? enCours : n < 0 ? avant : apres);
}

// "février 2024" -> "Février 2024": every word capitalised, the rest in lower case.
QString majusculesMots(const QString &texte)
{
    QString r = texte.toLower();
    bool debutMot = true;
    for (QChar &c : r) {
        if (c.isSpace()) {
            debutMot = true;
        } else if (debutMot) {
            c = c.toUpper();
            debutMot = false;
        }
    }
    return r;
}

} // namespace

std::optional<std::pair<QDate, QDate>> PeriodeListe::intervalle(QDate t) const
{
    if (!t.isValid())
        return std::nullopt;
    // Widened to 64 bits so that -n, 3 * n and 7 * n below cannot overflow for any int.
    const qint64 n = m_n;
    switch (m_cas) {
    case Cas::annee: {
        if (n < -ANNEES_MAX || n > ANNEES_MAX)
            return std::nullopt;
        const QDate premier = QDate(t.year(), 1, 1).addYears(int(n));
        if (!premier.isValid())
            return std::nullopt;
        return std::pair{premier, premier.addYears(1).addDays(-1)};
    }
    case Cas::trimestre: {
        // (month - 1) % 3 is the number of months since the quarter began. For a day in May it is
        // 1, so n = 0 moves back one month to 1 April, and n = -1 moves back four to 1 January,
        // ending on 31 March.
        const auto premier = plusMois(QDate(t.year(), t.month(), 1), 3 * n - (t.month() - 1) % 3);
        if (!premier)
            return std::nullopt;
        return std::pair{*premier, premier->addMonths(3).addDays(-1)};
    }
    case Cas::mois:
        return moisEntier(t, n);
    case Cas::moisRecent:
        // The number counts backwards here: moisRecent(1) covers the same days as mois(-1), yet
        // the two are not equal and carry different labels.
        return moisEntier(t, -n);
    case Cas::semaine: {
        // dayOfWeek(): 1 for Monday to 7 for Sunday.
        const QDate premier = t.addDays(-(t.dayOfWeek() - 1) + 7 * n);
        return std::pair{premier, premier.addDays(6)};
    }
    case Cas::jour: {
        const QDate d = t.addDays(n);
        return std::pair{d, d};
    }
    case Cas::derniersJours:
        // The reference day counts as one of the n, so 30 days start 29 days earlier; zero or a
        // negative n gives the reference day alone.
        return std::pair{t.addDays(-(std::max<qint64>(n, 1) - 1)), t};
    case Cas::recents:
        return std::pair{t.addDays(-6), t};
    case Cas::toutes:
    case Cas::personnalisee:
        break;
    }
    return std::nullopt;
}

QString PeriodeListe::libelle(QDate reference) const
{
    switch (m_cas) {
    case Cas::annee:
        return u"Année" + sens(m_n, u" en cours", u" précédente", u" suivante");
    case Cas::trimestre:
        return u"Trimestre" + sens(m_n, u" en cours", u" précédent", u" suivant");
    case Cas::mois:
        return u"Mois" + sens(m_n, u" en cours", u" précédent", u" suivant");
    case Cas::semaine:
        return u"Semaine" + sens(m_n, u" en cours", u" précédente", u" suivante");
    case Cas::jour:
        return m_n == 0 ? QStringLiteral("Aujourd’hui") : QStringLiteral("Hier");
    case Cas::moisRecent: {
        // This is the one label that depends on the reference day; without a valid interval it is
        // empty.
        const auto i = intervalle(reference);
        if (!i)
            return QString();
        static const QLocale francais(QLocale::French, QLocale::France);
        QString t = francais.standaloneMonthName(i->first.month(), QLocale::LongFormat);
        t += u' ';
        Chiffres::ajouter(t, i->first.year(), 4);
        return majusculesMots(t);
    }
    case Cas::derniersJours:
        return QString::number(m_n) + u" derniers jours";
    case Cas::toutes:
        return QStringLiteral("Toutes");
    case Cas::personnalisee:
        return QStringLiteral("Personnalisée…");
    case Cas::recents:
        return QStringLiteral("Récents");
    }
    return QString();
}

std::optional<std::pair<QString, QString>> PeriodeListe::bornesTexte(QDate reference) const
{
    const auto i = intervalle(reference);
    if (!i)
        return std::nullopt;
    return std::pair{texteJour(i->first), texteJour(i->second)};
}

const QList<QList<PeriodeListe>> &PeriodeListe::menu()
{
    // Built on the first call and shared afterwards. It can be kept for the whole run because it
    // holds no dates, only cases and numbers.
    static const QList<QList<PeriodeListe>> groupes = [] {
        QList<PeriodeListe> recentsMois;
        // Starts at 1 because the current month is already offered as mois(0).
        for (int n = 1; n <= 10; ++n)
            recentsMois.append(moisRecent(n));
        return QList<QList<PeriodeListe>>{
            {recents(), derniersJours(30), derniersJours(90)},
            {annee(0), annee(-1), annee(1)},
            {trimestre(0), trimestre(-1), trimestre(1)},
            {mois(0), mois(-1), mois(1)},
            {semaine(0), semaine(-1)},
            {jour(0), jour(-1)},
            recentsMois,
        };
    }();
    return groupes;
}
