/*
 * Sorts a list's columns into those its filter bar can use, by server type code for dates and by
 * title for the rest. depuisColonnesOnglet first removes what a tab does not offer, then hands
 * over to depuisColonnes; colonneDate later picks one of the dates kept.
 */
#include "ChampsFiltresListe.h"

#include "Normalisation.h"

ChampsFiltresListe ChampsFiltresListe::depuisColonnes(const QList<QPair<QString, int>> &colonnes)
{
    ChampsFiltresListe c;
    QStringList numeros;
    QStringList autres;
    for (const auto &[titre, code] : colonnes) {
        if (code == 8)
            c.dates.append(titre);
        if (titre == u"Modification")
            c.aModification = true;
        if (estNumeroOuReference(titre)) {
            // The number column comes first: it is the filter users reach for.
            if (Normalisation::cle(titre) == u"numero")
                numeros.append(titre);
            else
                autres.append(titre);
        }
    }
    // Column order survives within each group: "Réf. client", "Numéro", "Référence" become
    // "Numéro", "Réf. client", "Référence".
    c.textes = numeros + autres;
    return c;
}

bool ChampsFiltresListe::estNumeroOuReference(QStringView titre)
{
    QString cle = Normalisation::cle(titre);
    // Without its dot, "Réf." can equal the bare word "ref".
    cle.remove(u'.');
    for (const char16_t *mot : {u"numero", u"ref", u"reference"}) {
        const QStringView m(mot);
        // The word must end the title or be followed by a space, which is what keeps Numérotation
        // out.
        if (cle == m || (cle.startsWith(m) && cle.size() > m.size() && cle.at(m.size()) == u' '))
            return true;
    }
    return false;
}

std::optional<QString> ChampsFiltresListe::colonneDate() const
{
    if (dates.isEmpty())
        return std::nullopt;
    if (dates.contains(QStringLiteral("Date")))
        return QStringLiteral("Date");
    for (const QString &d : dates)
        if (Normalisation::cle(d).startsWith(u"date "))
            return d;
    return dates.first();
}

ChampsFiltresListe ChampsFiltresListe::depuisColonnesOnglet(const QString &onglet,
                                                           QList<QPair<QString, int>> colonnes)
{
    // The list was taken by value, so the caller's columns are untouched.
    colonnes.removeIf([&onglet](const QPair<QString, int> &c) {
        return (onglet == u"Produits" && c.second == 10)
               || (onglet == u"Détail des achats" && c.first == u"Référence");
    });
    return depuisColonnes(colonnes);
}
