#pragma once

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A period of the list filters, relative to a reference day ("Mois en cours", "30 derniers
// jours"...). Days are QDate (Gregorian).
class PeriodeListe
{
public:
    enum class Cas
    {
        annee,
        trimestre,
        mois,
        semaine,
        jour,
        moisRecent,
        derniersJours,
        toutes,
        personnalisee,
        recents
    };

    static PeriodeListe annee(int n) { return {Cas::annee, n}; }
    static PeriodeListe trimestre(int n) { return {Cas::trimestre, n}; }
    static PeriodeListe mois(int n) { return {Cas::mois, n}; }
    static PeriodeListe semaine(int n) { return {Cas::semaine, n}; }
    static PeriodeListe jour(int n) { return {Cas::jour, n}; }
    static PeriodeListe moisRecent(int n) { return {Cas::moisRecent, n}; }
    static PeriodeListe derniersJours(int n) { return {Cas::derniersJours, n}; }
    static PeriodeListe toutes() { return {Cas::toutes, 0}; }
    static PeriodeListe personnalisee() { return {Cas::personnalisee, 0}; }
    static PeriodeListe recents() { return {Cas::recents, 0}; }

    PeriodeListe() = default; // toutes

    Cas cas() const { return m_cas; }
    int n() const { return m_n; } // 0 for the cases without a number

    // First and last day; absent for toutes and personnalisee (and for a day outside the
    // calendar's range).
    std::optional<std::pair<QDate, QDate>> intervalle(QDate reference) const;
    QString libelle(QDate reference) const;
    // The interval's days as "yyyy-MM-dd" texts.
    std::optional<std::pair<QString, QString>> bornesTexte(QDate reference) const;

    // The groups of the period pickers (toutes and personnalisee are added by the pickers).
    static const QList<QList<PeriodeListe>> &menu();

    bool operator==(const PeriodeListe &) const = default;

private:
    PeriodeListe(Cas cas, int n) : m_cas(cas), m_n(n) {}
    Cas m_cas = Cas::toutes;
    int m_n = 0;
};

inline size_t qHash(const PeriodeListe &p, size_t graine = 0) noexcept
{
    return qHashMulti(graine, static_cast<int>(p.cas()), p.n());
}
