#include "FichesEnCours.h"

#include "commun/RegistreFenetres.h"
#include "gestion/BarreOutilsFiche.h"
#include "reglements/ReglementFicheWindow.h"
#include "session/GestionState.h"

#include "commun/BoutonAvecHover.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

ReglementFicheWindow *fenetreReglement(QWidget *w)
{
    return qobject_cast<ReglementFicheWindow *>(w);
}

QLineEdit *payeur(QWidget *w)
{
    return w->findChild<QLineEdit *>(u"payeur"_s);
}

// The payment record window, opened from the "Réglements" list where payment 42 follows 41. The
// payment entry window has no row: it edits no record (nothing is loaded, its form empties after
// each payment) and, as its Part says, Escape closes it without a question.
const bool inscrit = essai::inscrire(FicheEssai{
    u"fiche de réglement"_s,
    []() -> QWidget * {
        auto *w = fenetreReglement(RegistreFenetres::shared().ouvrir(FenetreReglement{41}));
        if (w && w->etat().gestion())
            w->etat().gestion()->definirIdsAffiches(u"Réglements"_s, {41, 42});
        return w;
    },
    [](QWidget *w) { return fenetreReglement(w)->etat().disponible(); },
    [](QWidget *w) { return fenetreReglement(w)->etat().id(); },
    [](QWidget *w, const QString &texte) {
        // Typed over the field's text, accents included (keyClicks takes ASCII only).
        QLineEdit *champ = payeur(w);
        champ->selectAll();
        QTest::sendKeyEvent(QTest::Press, champ, Qt::Key_unknown, texte, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, champ, Qt::Key_unknown, texte, Qt::NoModifier);
    },
    [](QWidget *w, const QString &texte) { return payeur(w)->text() == texte; },
    [](QWidget *w) { fenetreReglement(w)->barre()->boutonEnregistrer()->click(); },
    [](QWidget *w) {
        fenetreReglement(w)->barre()->boutonNavigation(Commande::ficheSuivante)->click();
    },
    u"tl/bloc/app|reglements"_s,
    u"fiche"_s,
    u"tl/bloc/app|reglements"_s,
    u"fiche-enregistrer"_s,
    [](const RequeteRecue &q) -> std::optional<qint64> {
        bool ok = false;
        const qint64 id = q.champ(u"id"_s).toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    },
    [](const RequeteRecue &q, const QString &texte) { return q.champ(u"payeur"_s) == texte; },
    {},
    payeur,
    essai::actionsNommees({u"boutonDonneesFiche"_s, u"supprimer"_s}),
});

} // namespace
