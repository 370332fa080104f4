/*
 * Spreads balances over four age brackets in one pass over the given rows, and finds the label of
 * a single account by scanning the snapshot until its first match.
 */
#include "onglets/SoldesAnciennete.h"

#include "listes/ModeleListe.h"

#include "LigneBrute.h"
#include "Normalisation.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace SoldesAnciennete {

const std::array<Tranche, 4> &tranches()
{
    // The bounds meet without overlapping, so that no balance is counted in two brackets: an age
    // of 30 falls in the last one, 31 in the one before.
    static const std::array<Tranche, 4> t = {{
        {u"+ de 90 jours"_s, 91, 100000},
        {u"de 60 à 90 jours"_s, 61, 90},
        {u"de 30 à 60 jours"_s, 31, 60},
        {u"- de 30 jours"_s, 0, 30},
    }};
    return t;
}

Totaux calculer(const TableLignes &t, const std::vector<qsizetype> &lignes, QDate aujourdhui)
{
    Totaux r;
    const int solde = t.colonne(u"Solde"_s);
    const int date = t.colonne(u"Date"_s);
    for (const qsizetype l : lignes) {
        const TableLignes::Cellule *c = t.cellule(l, solde);
        if (!c || c->cas != TableLignes::Cas::nombre || c->nombre == 0)
            continue;
        // A date that cannot be read leaves 0, hence "- de 30 jours"; one 45 days back gives 45,
        // hence "de 30 à 60 jours".
        qint64 age = 0;
        if (const auto d = LigneBrute::dateDepuisTexte(t.texte(l, date)))
            age = std::max<qint64>(0, d->date().daysTo(aujourdhui));
        for (std::size_t i = 0; i < tranches().size(); ++i)
            if (age >= tranches()[i].de && age <= tranches()[i].a)
                r.tranches[i] += c->nombre;
        // Negative balances get here too and lower both sums.
        r.total += c->nombre;
    }
    return r;
}

QString libelleCompte(const QString &filtre, const std::optional<ListeSnapshot> &snapshot)
{
    const QStringView compte = Normalisation::sansBlancs(filtre);
    if (compte.isEmpty() || compte.contains(u'>') || compte.contains(u'|') || !snapshot)
        return {};
    const TableLignes &t = snapshot->lignes;
    const int colonne = t.colonne(u"Compte"_s);
    for (qsizetype l = 0; l < t.taille(); ++l)
        if (t.texte(l, colonne).compare(compte, Qt::CaseInsensitive) == 0)
            return ModeleListe::libelleLie(*snapshot, l);
    return {};
}

} // namespace SoldesAnciennete
