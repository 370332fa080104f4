#include "FichesEnCours.h"

#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "fiche/FicheWindow.h"
#include "fiche/PageFiche.h"
#include "gestion/BarreOutilsFiche.h"
#include "produits/FenetreProduitVue.h"
#include "session/GestionState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace FichesEnCoursProduitsFiche_ns {

using namespace Qt::StringLiterals;

namespace {

// What a user types over a field's text (accented letters too): nothing goes in while the
// field is read-only.
void taper(QLineEdit *champ, const QString &texte)
{
    if (!champ)
        return;
    champ->setFocus();
    champ->selectAll();
    QKeyEvent frappe(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, texte);
    QApplication::sendEvent(champ, &frappe);
}

void cliquer(QAbstractButton *bouton)
{
    if (bouton)
        bouton->click();
}

FenetreProduitVue *produit(QWidget *w)
{
    return qobject_cast<FenetreProduitVue *>(w);
}

FicheWindow *contact(QWidget *w)
{
    return qobject_cast<FicheWindow *>(w);
}

QLineEdit *ville(QWidget *w)
{
    FicheWindow *f = contact(w);
    return f && f->page() ? f->page()->findChild<QLineEdit *>(u"ville"_s) : nullptr;
}

// The product window on the first product of the list shown, its designation edited; the
// toolbar saves (then closes) and goes to the next product.
[[maybe_unused]] const bool produitInscrit = essai::inscrire(FicheEssai{
    u"produit"_s,
    []() -> QWidget * {
        FenetreProduitVue *f =
            produit(RegistreFenetres::shared().ouvrir(FenetreProduit{210, std::nullopt}));
        if (f && f->etat().gestion())
            f->etat().gestion()->definirIdsAffiches(u"Produits"_s, {210, 211, 212});
        return f;
    },
    [](QWidget *w) { return produit(w) && produit(w)->etat().disponible(); },
    [](QWidget *w) { return produit(w) ? produit(w)->etat().idCourant : qint64(0); },
    [](QWidget *w, const QString &texte) {
        if (FenetreProduitVue *f = produit(w))
            taper(f->champ(u"Désignation"_s), texte);
    },
    [](QWidget *w, const QString &texte) {
        FenetreProduitVue *f = produit(w);
        return f && f->champ(u"Désignation"_s)->text() == texte;
    },
    [](QWidget *w) {
        if (FenetreProduitVue *f = produit(w))
            cliquer(f->barreOutils()->boutonEnregistrer());
    },
    [](QWidget *w) {
        if (FenetreProduitVue *f = produit(w))
            cliquer(f->barreOutils()->boutonNavigation(Commande::ficheSuivante));
    },
    u"tl/bloc/app|produit"_s,
    QString(),
    u"tl/bloc/app|page"_s,
    QString(),
    [](const RequeteRecue &q) -> std::optional<qint64> {
        if (!q.aChamp(u"id"_s))
            return std::nullopt;
        return q.champ(u"id"_s).toLongLong();
    },
    // The edit exchanges go to the same endpoint: only a save carries the record's values.
    [](const RequeteRecue &q, const QString &texte) {
        return q.champ(u"phase"_s) == u"page-enregistrer"_s && q.champ(u"Désignation"_s) == texte;
    },
    {},
    [](QWidget *w) -> QWidget * {
        return produit(w) ? produit(w)->champ(u"Désignation"_s) : nullptr;
    },
    [](QWidget *w) -> QList<QWidget *> {
        FenetreProduitVue *f = produit(w);
        if (!f)
            return {};
        return {f->boutonDonnees(), f->boutonApercu(), f->boutonImprimer()};
    },
});

// The contact window on the first contact of the directory, its town edited; the toolbar saves
// (then closes) and goes to the next contact of the main window's results.
[[maybe_unused]] const bool contactInscrit = essai::inscrire(FicheEssai{
    u"fiche de contact"_s,
    []() -> QWidget * { return RegistreFenetres::shared().ouvrir(FenetreFicheContact{101}); },
    [](QWidget *w) { return contact(w) && contact(w)->fiche().disponible() && ville(w); },
    [](QWidget *w) { return contact(w) ? contact(w)->idAffiche() : qint64(0); },
    [](QWidget *w, const QString &texte) { taper(ville(w), texte); },
    [](QWidget *w, const QString &texte) { return ville(w) && ville(w)->text() == texte; },
    [](QWidget *w) {
        if (FicheWindow *f = contact(w))
            cliquer(f->barre()->boutonEnregistrer());
    },
    [](QWidget *w) {
        if (FicheWindow *f = contact(w))
            cliquer(f->barre()->boutonNavigation(Commande::ficheSuivante));
    },
    u"tl/bloc/app|fiche"_s,
    QString(),
    u"enregistrer"_s,
    QString(),
    // The generic save names the record by its code: the fixtures' contacts are coded "C" and
    // their id.
    [](const RequeteRecue &q) -> std::optional<qint64> {
        const QString code = q.champ(u"code"_s);
        if (q.champ(u"post"_s) != u"Répertoire"_s || !code.startsWith(u'C'))
            return std::nullopt;
        return code.mid(1).toLongLong();
    },
    [](const RequeteRecue &q, const QString &texte) {
        return q.champ(u"post"_s) == u"Répertoire"_s && q.champ(u"Ville"_s) == texte;
    },
    {},
    [](QWidget *w) -> QWidget * { return ville(w); },
    essai::actionsNommees({u"boutonDonneesFiche"_s}),
});

} // namespace

} // namespace FichesEnCoursProduitsFiche_ns
