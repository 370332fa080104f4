#pragma once

#include "onglets/LargeursColonne.h"

#include "listes/ColonneSpec.h"
#include "listes/PersonnalisationColonnes.h"

#include <QList>
#include <QString>

// The columns of a tab list's table, in order: the status column on the tabs that have one, the
// tab's own columns, then the sub-columns of its free fields (hidden until the user shows them).
// Also the layout the table receives: the tab's stored customization, with the client-reference
// column hidden while the list is narrow, a hiding that is never stored.
struct ColonnesOnglet
{
    struct Colonne
    {
        ColonneSpec spec;
        QString id; // customization id
        LargeursColonne largeurs;
        bool visibleParDefaut = true;
        bool sousColonne = false;

        bool operator==(const Colonne &) const = default;
    };

    // The key of the status column (it has no title and no sort).
    static inline const QString cleEtat = QStringLiteral("etat");

    static QList<Colonne> colonnes(const QString &onglet, const QList<SousChamp> &sousChamps);

    // The tab's stored customization (kept in memory, else in the settings, else the tab's
    // default set, else empty); storing keeps it in both.
    static PersonnalisationColonnes personnalisation(const QString &onglet);
    static void enregistrer(const PersonnalisationColonnes &p, const QString &onglet);

    // Below 1024 points the list hides its client-reference columns.
    static bool compact(int largeur) { return largeur < 1024; }
    static bool estReferenceClient(const ColonneSpec &c);
    // The layout the table shows.
    static PersonnalisationColonnes affichee(const PersonnalisationColonnes &p,
                                            const QList<Colonne> &colonnes, bool compact);
    // The layout to store after the user changed the table's: the narrow list's hiding is
    // replaced by what the stored layout says of those columns.
    static PersonnalisationColonnes aStocker(const PersonnalisationColonnes &nouvelle,
                                            const PersonnalisationColonnes &stockee,
                                            const QList<Colonne> &colonnes, bool compact);
};
