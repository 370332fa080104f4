#include "FichesEnCours.h"

#include "Attente.h"

#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisWindow.h"
#include "gestion/BarreOutilsFiche.h"
#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LigneDevisForm.h"
#include "lignes/LignesEtat.h"
#include "lignes/LignesView.h"
#include "session/GestionState.h"

#include <QLineEdit>
#include <QTest>

namespace FichesEnCoursDocuments_ns {

using namespace Qt::StringLiterals;

namespace {

// Typed over the field's text, accents included (keyClicks takes ASCII only): nothing goes in
// while the field is read-only.
void taper(QLineEdit *champ, const QString &texte)
{
    if (!champ)
        return;
    champ->selectAll();
    QTest::sendKeyEvent(QTest::Press, champ, Qt::Key_unknown, texte, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, champ, Qt::Key_unknown, texte, Qt::NoModifier);
}

DevisWindow *document(QWidget *w)
{
    return qobject_cast<DevisWindow *>(w);
}

QLineEdit *titre(QWidget *w)
{
    return w ? w->findChild<QLineEdit *>(u"titre"_s) : nullptr;
}

LigneDevisFenetre *ligne(QWidget *w)
{
    return qobject_cast<LigneDevisFenetre *>(w);
}

QLineEdit *intervenant(QWidget *w)
{
    LigneDevisFenetre *f = ligne(w);
    return f && f->formulaire() ? f->formulaire()->champ(LigneDevisEditeur::Champ::intervenant)
                                : nullptr;
}

std::optional<qint64> idDemande(const RequeteRecue &q)
{
    bool ok = false;
    const qint64 id = q.champ(u"id"_s).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

bool enregistrementDePage(const RequeteRecue &q)
{
    return q.champ(u"phase"_s) == u"page-enregistrer"_s;
}

// The quote 801, followed by 701 in the "Devis" list, its title edited; the
// toolbar saves (then closes) and goes to the next quote. Orders, deliveries,
// invoices and purchases are the same window and save.
const bool devisInscrit = essai::inscrire(FicheEssai{
    u"devis"_s,
    []() -> QWidget * {
        auto *w = document(
            RegistreFenetres::shared().ouvrir(FenetreDevis{801, std::nullopt, u"Devis"_s}));
        if (w && w->saisie().environnement().gestion)
            w->saisie().environnement().gestion->definirIdsAffiches(u"Devis"_s, {801, 701});
        return w;
    },
    [](QWidget *w) { return document(w) && document(w)->saisie().disponible(); },
    [](QWidget *w) {
        const auto l = document(w) ? document(w)->saisie().ligneDocument() : std::nullopt;
        return l ? l->id() : qint64(0);
    },
    [](QWidget *w, const QString &texte) { taper(titre(w), texte); },
    [](QWidget *w, const QString &texte) { return titre(w) && titre(w)->text() == texte; },
    [](QWidget *w) {
        if (DevisWindow *f = document(w))
            f->barre()->boutonEnregistrer()->click();
    },
    [](QWidget *w) {
        if (DevisWindow *f = document(w))
            f->barre()->boutonNavigation(Commande::ficheSuivante)->click();
    },
    u"tl/bloc/app|devis"_s,
    QString(),
    u"tl/bloc/app|page"_s,
    QString(),
    idDemande,
    [](const RequeteRecue &q, const QString &texte) {
        return enregistrementDePage(q) && q.champ(u"Titre"_s) == texte;
    },
    enregistrementDePage,
});

// The first line of the quote 801, opened from its lines; the line's page (its
// load) and its save share an endpoint. Its toolbar saves (then closes) and
// goes to the next line.
const bool ligneInscrite = essai::inscrire(FicheEssai{
    u"ligne de devis"_s,
    []() -> QWidget * {
        auto *d = document(
            RegistreFenetres::shared().ouvrir(FenetreDevis{801, std::nullopt, u"Devis"_s}));
        if (!d ||
            !essai::attendreQue([d] { return d->saisie().ligneDocument().has_value(); }, 15000))
            return nullptr;
        auto *lignes = d->findChild<LignesView *>();
        if (!lignes || d->saisie().lignesLocales().isEmpty())
            return nullptr;
        lignes->etat().ouvrirLigne(d->saisie().lignesLocales().first());
        const QList<QWidget *> ouvertes = RegistreFenetres::shared().fenetres<FenetreLigneDevis>();
        return ouvertes.isEmpty() ? nullptr : ouvertes.last();
    },
    [](QWidget *w) { return ligne(w) && ligne(w)->editeur() && ligne(w)->editeur()->disponible(); },
    [](QWidget *w) {
        return ligne(w) && ligne(w)->editeur() ? ligne(w)->editeur()->ligne().id() : qint64(0);
    },
    [](QWidget *w, const QString &texte) { taper(intervenant(w), texte); },
    [](QWidget *w, const QString &texte) {
        return intervenant(w) && intervenant(w)->text() == texte;
    },
    [](QWidget *w) {
        if (LigneDevisFenetre *f = ligne(w))
            f->barre()->boutonEnregistrer()->click();
    },
    [](QWidget *w) {
        if (LigneDevisFenetre *f = ligne(w))
            f->barre()->boutonNavigation(Commande::ficheSuivante)->click();
    },
    u"tl/bloc/app|page"_s,
    QString(),
    u"tl/bloc/app|page"_s,
    QString(),
    idDemande,
    [](const RequeteRecue &q, const QString &texte) {
        return enregistrementDePage(q) && q.champ(u"Intervenant"_s) == texte;
    },
    enregistrementDePage,
});

} // namespace

} // namespace FichesEnCoursDocuments_ns
