/*
 * Adds the film window to the record-in-progress trials while the program's static objects are
 * built, through the initialiser of a constant. The callbacks share no state: each receives the
 * window and finds its film view or "statut" field again. Text typed into that field is looked for
 * on screen, then in the "statut" of the request received.
 */
#include "FichesEnCours.h"

#include "commun/BoutonAvecHover.h"
#include "commun/RegistreFenetres.h"
#include "films/FilmWindow.h"
#include "gestion/BarreOutilsFiche.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Must stay above inscrit, whose initialiser reads it: statics here are built in order of
// definition.
const QString point = u"tl/bloc/app|film"_s;

// Null for any other widget; ouvrir and pret test for that, the later callbacks do not.
FilmWindow *film(QWidget *w)
{
    return qobject_cast<FilmWindow *>(w);
}

QLineEdit *statut(QWidget *w)
{
    return w->findChild<QLineEdit *>(u"statut"_s);
}

// The film window on "Nuit Blanche", between no film and "Trois Fois Rien" in the list's order.
[[maybe_unused]] const bool inscrit = essai::inscrire(FicheEssai{
    .nom = u"film"_s,
    .ouvrir = []() -> QWidget * {
        QWidget *w = RegistreFenetres::shared().ouvrir(FenetreFilm{2, std::nullopt});
        if (FilmWindow *f = film(w); f && f->etat().gestion())
            f->etat().gestion()->definirIdsAffiches(u"Films"_s, {2, 3, 4});
        return w;
    },
    .pret = [](QWidget *w) { return film(w) && film(w)->etat().disponible(); },
    .idAffiche = [](QWidget *w) { return film(w)->etat().id(); },
    // Typed as a keyboard does, accents included: a read-only field takes nothing.
    .modifier =
        [](QWidget *w, const QString &texte) {
            // One key press carries the whole text. Nothing selects the old text first, hence
            // contains in montre and porte.
            QKeyEvent frappe(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, texte);
            QApplication::sendEvent(statut(w), &frappe);
        },
    .montre = [](QWidget *w, const QString &texte) { return statut(w)->text().contains(texte); },
    .enregistrer = [](QWidget *w) { film(w)->barre()->boutonEnregistrer()->click(); },
    .suivant =
        [](QWidget *w) { film(w)->barre()->boutonNavigation(Commande::ficheSuivante)->click(); },
    .pointChargement = point,
    .actionChargement = u"detail"_s,
    .pointEnregistrement = point,
    .actionEnregistrement = u"enregistrer"_s,
    .idEnvoye = [](const RequeteRecue &q) -> std::optional<qint64> {
        // toLongLong gives 0 on failure, so ok tells "0" from an empty or non-numeric id: "2"
        // gives 2, "" gives nullopt.
        bool ok = false;
        const qint64 id = q.champ(u"id"_s).toLongLong(&ok);
        return ok ? std::optional(id) : std::nullopt;
    },
    .porte = [](const RequeteRecue &q,
                const QString &texte) { return q.champ(u"statut"_s).contains(texte); },
    .champ = [](QWidget *w) -> QWidget * { return statut(w); },
    .actions = essai::actionsNommees({u"boutonDonneesFiche"_s}),
});

} // namespace
