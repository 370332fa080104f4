#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

// The one table of the application's keyboard shortcuts: the menu bar, the main toolbar and the
// record-window toolbar take their keys from here, so a key sequence is bound to one command only.
//
// How the keys were chosen for this platform:
// - the "Command" key is Ctrl, "Option" is Alt: Ctrl+N new, Ctrl+S save, Ctrl+P print, Ctrl+O
//   preview, Ctrl+E mail, Ctrl+0 main window, Ctrl+Shift+I assistant, Ctrl+Alt+R requests,
//   Ctrl+, preferences, Ctrl+Q quit, Ctrl+Alt+, company settings, Ctrl+D duplicate, Ctrl+- reduce the list to
//   the selection, Ctrl+A select all;
// - the tab shortcuts of the "Activité" menu were Control+letter, and Ctrl+letter already means
//   copy, select all, print, find...: they become Ctrl+Shift+letter (Ctrl+Shift+R "Répertoire",
//   D, C, F, P, A). "Réglements" keeps Ctrl+$: "$" is a shifted key on many layouts, so
//   Ctrl+Shift+$ could not be typed there, and Ctrl+$ means nothing else;
// - record navigation was Command(+Option)+arrow, and Ctrl+arrow moves by word in every text
//   field: previous and next record are Ctrl+PgUp and Ctrl+PgDown, first and last
//   Ctrl+Shift+PgUp and Ctrl+Shift+PgDown;
// - Escape alone closes the window in front (not the main window).
// The standard keys (copy, paste, cut, select all, save, print, new, quit, undo, find) keep their
// standard meaning: they are bound to the matching command or to nothing.
enum class Commande {
    nouveau,
    fermer,
    enregistrer,
    apercu,
    imprimer,
    mail,
    gestion,
    assistant,
    retours,
    preferences,
    quitter,
    parametrage,
    ongletRepertoire,
    ongletDevis,
    ongletCommandes,
    ongletFactures,
    ongletReglements,
    ongletProduits,
    ongletAchats,
    dupliquer,
    reduire,
    toutSelectionner,
    fichePremiere,
    fichePrecedente,
    ficheSuivante,
    ficheDerniere,
    // The payment window of a tab list's footer: receipts under "Factures", supplier payments
    // under "Achats".
    reglementListe,
    // The replace window's "Annuler le remplacement" (Ctrl+Z, the standard undo: text fields
    // keep their own, so it acts only outside them).
    annulerRemplacement,
    // A record window's "Infos et Données" sheet (a focused rich-text editor keeps Ctrl+I for
    // italic).
    infosDonnees,
    // "Envoyer" of the requests window and of the assistant's question (Return alone sends
    // from its field too).
    envoyer,
};

namespace Raccourcis {

struct Entree
{
    Commande commande;
    QKeySequence sequence;
};

// Every bound command with its key sequence.
const QList<Entree> &table();

// The key sequence of a command; empty for a command without one.
QKeySequence sequence(Commande commande);

// The key as shown to the user ("Ctrl+S", "Échap"), for tooltips: "Enregistrer (Ctrl+S)".
QString texte(Commande commande);

// The shortcut of a management tab in the "Activité" menu; none for tabs without one. Tab
// names are compared as whole texts, case and accents significant.
std::optional<Commande> pourOnglet(const QString &onglet);
// The tab a tab command selects.
QString onglet(Commande commande);

// A text written with the glyphs of another platform ("Supprimer la sélection (⌘K)") in this
// platform's words ("Supprimer la sélection (Ctrl+K)").
QString adapterTexte(const QString &texte);

} // namespace Raccourcis
