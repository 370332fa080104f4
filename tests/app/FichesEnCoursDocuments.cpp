#include "FichesEnCours.h"

#include "Attente.h"
#include "BoiteMessage.h"
#include "ModeleService.h"

#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/CreationDocument.h"
#include "documents/DevisWindow.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/OrigineFiche.h"
#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LigneDevisForm.h"
#include "lignes/LignesEtat.h"
#include "lignes/LignesView.h"
#include "session/GestionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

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

// An order has no title: its client's reference is edited instead.
QLineEdit *reference(QWidget *w)
{
    return w ? w->findChild<QLineEdit *>(u"reference"_s) : nullptr;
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

// A document window of `table` on `id`, followed by `suivant` in its list.
QWidget *ouvrirDocument(const QString &table, qint64 id, qint64 suivant)
{
    auto *w = document(RegistreFenetres::shared().ouvrir(FenetreDevis{id, std::nullopt, table}));
    if (w && w->saisie().environnement().gestion)
        w->saisie().environnement().gestion->definirIdsAffiches(table, {id, suivant});
    return w;
}

void sauver(QWidget *w)
{
    if (DevisWindow *f = document(w))
        f->barre()->boutonEnregistrer()->click();
}

void avancer(QWidget *w)
{
    if (DevisWindow *f = document(w))
        f->barre()->boutonNavigation(Commande::ficheSuivante)->click();
}

// The toolbar's actions besides save and moves.
QList<QWidget *> actionsDocument(QWidget *w)
{
    QList<QWidget *> r;
    for (const QString &nom : {u"apercu"_s, u"imprimer"_s, u"mail"_s, u"convertir"_s})
        if (auto *b = w->findChild<QToolButton *>(nom))
            r.append(b);
    return r;
}

// "Nouveau règlement" confirmed with the amount it proposes.
void regler(QWidget *w)
{
    DevisWindow *f = document(w);
    if (!f)
        return;
    f->nouveauReglement();
    if (auto *dialogue = f->findChild<QDialog *>(u"dialogueReglement"_s))
        dialogue->accept();
}

// A new quote created from the document window's company, once its draft is shown.
DevisWindow *nouveauDocument(QWidget *w, bool attendre)
{
    DevisWindow *f = document(w);
    if (!f || !f->saisie().environnement().store)
        return nullptr;
    const Origine origine = f->saisie().origine().valeur();
    if (!CreationDocument::lancer(*f->saisie().environnement().store, origine,
                                  RegistreFenetres::shared(), u"Devis"_s))
        return nullptr;
    DevisWindow *nouveau = nullptr;
    for (QWidget *o : RegistreFenetres::shared().fenetres<FenetreDevis>())
        if (DevisWindow *d = document(o); d && d->saisie().fenetre().id <= 0)
            nouveau = d;
    if (nouveau && attendre &&
        !essai::attendreQue([nouveau] { return nouveau->saisie().disponible(); }, 15000))
        return nullptr;
    return nouveau;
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
    titre,
    actionsDocument,
    {},
    {},
    // A template of this computer for quotes: "Aperçu" has a default choice from the start.
    []() -> std::function<void()> {
        ModeleDoc modele = ModeleService::shared().nouveauModele(u"Devis"_s);
        modele.nom = u"Devis atelier"_s;
        if (!essai::attendre(ModeleService::shared().enregistrer(qint64(3), modele)).reussi())
            return {};
        return [] {
            for (const ModeleDoc &m : ModeleService::shared().modeles())
                if (m.nom == u"Devis atelier"_s)
                    (void)essai::attendre(ModeleService::shared().supprimer(qint64(3), m.id));
        };
    },
});

const auto porteTitre = [](const RequeteRecue &q, const QString &texte) {
    return enregistrementDePage(q) && q.champ(u"Titre"_s) == texte;
};

// The order 711 followed by the order 802: its payments and the writes of a new document's
// draft.
const bool commandeInscrite = essai::inscrire(FicheEssai{
    u"commande"_s,
    [] { return ouvrirDocument(u"Commandes"_s, 711, 802); },
    [](QWidget *w) { return document(w) && document(w)->saisie().disponible(); },
    [](QWidget *w) {
        const auto l = document(w) ? document(w)->saisie().ligneDocument() : std::nullopt;
        return l ? l->id() : qint64(0);
    },
    [](QWidget *w, const QString &texte) { taper(reference(w), texte); },
    [](QWidget *w, const QString &texte) { return reference(w) && reference(w)->text() == texte; },
    sauver,
    avancer,
    u"tl/bloc/app|document-vente"_s,
    QString(),
    u"tl/bloc/app|page"_s,
    QString(),
    idDemande,
    [](const RequeteRecue &q, const QString &texte) {
        return enregistrementDePage(q) && q.champ(u"Réf Client"_s) == texte;
    },
    enregistrementDePage,
    reference,
    actionsDocument,
    {
        ActionEssai{
            u"un règlement"_s,
            regler,
            u"tl/bloc/app|reglement"_s,
            QString(),
            QString(),
            {},
            u"tl/bloc/app|reglement"_s,
            QString(),
            idDemande,
        },
    },
    {
        EcritureEssai{u"un règlement"_s, regler, u"tl/bloc/app|reglement"_s, QString()},
        EcritureEssai{u"l'abandon du brouillon après « Ne pas enregistrer »"_s,
                      [](QWidget *w) {
                          DevisWindow *d = nouveauDocument(w, true);
                          if (!d)
                              return;
                          taper(titre(d), u"Abandonné"_s);
                          d->close();
                          essai::repondre(u"Ne pas enregistrer"_s);
                      },
                      u"tl/bloc/app|brouillon-abandonner"_s, QString()},
        EcritureEssai{u"la libération du brouillon"_s,
                      [](QWidget *w) {
                          if (DevisWindow *d = nouveauDocument(w, true))
                              d->close();
                      },
                      u"tl/bloc/app|brouillon-liberer"_s, QString()},
        EcritureEssai{u"l'abandon du brouillon d'un document fermé avant d'être prêt"_s,
                      [](QWidget *w) {
                          if (DevisWindow *d = nouveauDocument(w, false))
                              d->close();
                      },
                      u"tl/bloc/app|brouillon-abandonner"_s, QString(), u"tl/bloc/app|brouillon"_s},
    },
});

// The invoice 401, numbered, followed by the invoice 731: its number given up once confirmed,
// its print models offered only for the invoice in place.
const bool factureInscrite = essai::inscrire(FicheEssai{
    u"facture"_s,
    [] { return ouvrirDocument(u"Factures"_s, 401, 731); },
    [](QWidget *w) { return document(w) && document(w)->saisie().disponible(); },
    [](QWidget *w) {
        const auto l = document(w) ? document(w)->saisie().ligneDocument() : std::nullopt;
        return l ? l->id() : qint64(0);
    },
    [](QWidget *w, const QString &texte) { taper(reference(w), texte); },
    [](QWidget *w, const QString &texte) { return reference(w) && reference(w)->text() == texte; },
    sauver,
    avancer,
    u"tl/bloc/app|document-vente"_s,
    QString(),
    u"tl/bloc/app|page"_s,
    QString(),
    idDemande,
    [](const RequeteRecue &q, const QString &texte) {
        return enregistrementDePage(q) && q.champ(u"Référence Client"_s) == texte;
    },
    enregistrementDePage,
    reference,
    // Its server print models stay listed while a move loads the next invoice.
    actionsDocument,
    {
        ActionEssai{
            u"« Facturer » décoché"_s,
            [](QWidget *w) {
                if (auto *c = w->findChild<QCheckBox *>(u"numeroter"_s))
                    c->click();
            },
            u"tl/bloc/app|numerotation"_s,
            u"verifier"_s,
            u"Dénuméroter"_s,
            sauver,
            u"tl/bloc/app|numerotation"_s,
            u"denumeroter"_s,
            idDemande,
        },
    },
});

// The purchase 741, without number nor type, followed by the purchase 501: its type picked
// numbers it once confirmed.
const bool achatInscrit = essai::inscrire(FicheEssai{
    u"achat"_s,
    [] { return ouvrirDocument(u"Achats"_s, 741, 501); },
    [](QWidget *w) { return document(w) && document(w)->saisie().disponible(); },
    [](QWidget *w) {
        const auto l = document(w) ? document(w)->saisie().ligneDocument() : std::nullopt;
        return l ? l->id() : qint64(0);
    },
    [](QWidget *w, const QString &texte) { taper(titre(w), texte); },
    [](QWidget *w, const QString &texte) { return titre(w) && titre(w)->text() == texte; },
    sauver,
    avancer,
    u"tl/bloc/app|document-vente"_s,
    QString(),
    u"tl/bloc/app|page"_s,
    QString(),
    idDemande,
    porteTitre,
    enregistrementDePage,
    titre,
    {},
    {
        ActionEssai{
            u"le type choisi"_s,
            [](QWidget *w) {
                auto *type = w->findChild<QComboBox *>(u"type"_s);
                const int i = type ? type->findText(u"Marchandises"_s) : -1;
                if (i < 0)
                    return;
                type->setCurrentIndex(i);
                Q_EMIT type->activated(i);
            },
            QString(),
            QString(),
            u"Numéroter"_s,
            {},
            u"tl/bloc/app|numero"_s,
            u"numeroter"_s,
            idDemande,
        },
    },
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
