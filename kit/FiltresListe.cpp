/*
 * Turns the filter state of a list into a test applied to each row. Choosing a period resolves its
 * interval at once into the stored first and last day, and the test reads only those two days, the
 * typed texts and the column names it receives. Dates are compared as text in year-first form, so
 * no cell has to be parsed into a date.
 */
#include "FiltresListe.h"

#include "Chiffres.h"
#include "CritereRecherche.h"
#include "Normalisation.h"
#include "TexteJour.h"

#include <utility>
#include <vector>

namespace {

// With widths of 4, 2 and 2, text order equals calendar order: 5 March 2024 gives "20240305".
QString jourCompact(QDate d)
{
    QString t;
    t.reserve(8);
    Chiffres::ajouter(t, d.year(), 4);
    Chiffres::ajouter(t, d.month(), 2);
    Chiffres::ajouter(t, d.day(), 2);
    return t;
}

} // namespace

FiltresListe FiltresListe::parDefaut(QDate reference)
{
    FiltresListe f;
    f.periode = PeriodeListe::derniersJours(30);
    f.periodeActive = true;
    if (const auto i = f.periode.intervalle(reference)) {
        f.debut = i->first;
        f.fin = i->second;
    }
    return f;
}

void FiltresListe::choisir(const PeriodeListe &nouvelle, QDate reference)
{
    periode = nouvelle;
    // The case `toutes` only switches the date test off; debut and fin may still hold days from an
    // earlier choice.
    periodeActive = nouvelle.cas() != PeriodeListe::Cas::toutes;
    // A custom period keeps the last dates shown, so the user edits from there.
    if (const auto i = nouvelle.intervalle(reference)) {
        debut = i->first;
        fin = i->second;
    }
}

bool FiltresListe::estActif() const
{
    if (periodeActive)
        return true;
    for (const QString &t : textes)
        if (!t.trimmed().isEmpty())
            return true;
    return false;
}

PredicatLigne FiltresListe::predicat(const ChampsFiltresListe &colonnes) const
{
    // Everything a row needs is prepared here, once per filtering pass.
    std::optional<QString> colonne;
    bool horodatage = false;
    if (!champDate.isEmpty())
        colonne = champDate;
    else if (colonnes.dates.isEmpty())
        horodatage = colonnes.aModification;
    else
        colonne = colonnes.colonneDate();
    // When no date source was found, the period removes no row, even if it is active.
    const bool testDate = periodeActive && (colonne || horodatage);

    std::vector<std::pair<QString, MotifRecherche>> filtresTexte;
    for (const QString &titre : colonnes.textes) {
        const QString valeur = textes.value(titre).trimmed();
        if (!valeur.isEmpty())
            filtresTexte.emplace_back(titre, MotifRecherche(valeur));
    }

    return [testDate, colonne, horodatage, d1 = texteJour(debut), f1 = texteJour(fin),
            d2 = jourCompact(debut), f2 = jourCompact(fin),
            filtresTexte = std::move(filtresTexte)](const TexteLigne &texteLigne) {
        if (testDate) {
            if (colonne) {
                const QString cellule = texteLigne(*colonne);
                const QStringView t = QStringView(cellule).left(10);
                // The cut to 10 characters ignores a time that follows the day; both bounds are
                // included, and a reversed period matches nothing.
                if (f1 < d1 || t.size() != 10 || t.startsWith(u"0000") || t < d1 || f1 < t)
                    return false;
            } else if (horodatage) {
                const QString cellule = texteLigne(QStringLiteral("Modification"));
                const QStringView s = Normalisation::sansBlancs(cellule);
                // A value such as "20240305143000" is judged on "20240305"; anything shorter than
                // 8 characters or holding a non-digit is rejected.
                if (s.size() < 8 || f2 < d2)
                    return false;
                for (const QChar c : s)
                    if (!c.isNumber())
                        return false;
                const QStringView jour = s.left(8);
                if (jour < d2 || f2 < jour)
                    return false;
            }
        }
        for (const auto &[titre, motif] : filtresTexte)
            if (!motif.correspond(texteLigne(titre)))
                return false;
        return true;
    };
}
