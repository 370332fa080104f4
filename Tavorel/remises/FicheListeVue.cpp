/*
 * Builds the window around a record form and redraws it whenever the record's state signals a
 * change. User actions start detached coroutines on the state, which hold it by QPointer because
 * the window, and the state with it, may be destroyed during a wait. actualiser() is the single
 * place where title, toolbar, page and error line are derived from the state. A derived window
 * supplies the form through definirFormulaire(), and the first display starts the loading.
 */
#include "remises/FicheListeVue.h"

#include "remises/FicheListe.h"

#include "commun/Alerte.h"
#include "compta/FondOnglet.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/FermetureFiche.h"
#include "gestion/OrigineFiche.h"
#include "infos/DonneesFicheView.h"

#include "TacheDetachee.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> enregistrerEtFermer(QPointer<FicheListe> etat)
{
    if (etat)
        co_await etat->enregistrer(true);
}

QCoro::Task<> charger(QPointer<FicheListe> etat)
{
    if (etat)
        co_await etat->charger();
}

QCoro::Task<> afficher(QPointer<FicheListe> etat, qint64 id)
{
    if (etat)
        co_await etat->afficher(id);
}

// Answers follow the order of the buttons: 0 saves then moves, 1 moves without saving, 2 or a
// negative value stays on the record.
QCoro::Task<> demanderPuisAller(QPointer<FicheListe> etat, QPointer<QWidget> fenetre,
                                QString question, qint64 id)
{
    Alerte::Question q;
    q.titre = std::move(question);
    q.boutons = {u"Enregistrer"_s, u"Ne pas enregistrer"_s, u"Annuler"_s};
    QCoro::Task<int> t = Alerte::demander(q, fenetre);
    const int reponse = co_await std::move(t);
    if (!etat || reponse == 2 || reponse < 0)
        co_return;
    if (reponse == 0) {
        QCoro::Task<bool> e = etat->enregistrer(false);
        const bool ok = co_await std::move(e);
        // A failed save stays on the record, so that its error and the edits remain visible.
        if (!ok || !etat)
            co_return;
    }
    co_await etat->afficher(id);
}

} // namespace

FicheListeVue::FicheListeVue(FicheListe &etat, Textes textes, QWidget *parent)
    : QWidget(parent), m_etat(etat), m_textes(std::move(textes)),
      m_controleur(new ControleurFermetureFiche(this))
{
    // The window becomes the owner: the state is deleted with it, which clears the QPointers held
    // by running tasks.
    m_etat.setParent(this);
    new FondOnglet(this, m_etat.textes().onglet);
    QPointer<FicheListeVue> moi(this);
    m_etat.fermer = [moi] {
        if (moi)
            moi->close();
    };
    m_controleur->modifiee = [this] { return m_etat.estModifie(); };
    m_controleur->enregistrement = [this] { return m_etat.enregistrement(); };
    // Saves without closing the window itself, unlike the toolbar's button, which passes true.
    m_controleur->enregistrer = [this] { return m_etat.enregistrer(false); };
    new FermetureFiche(*m_controleur, this);

    m_barre = new BarreOutilsFiche(m_textes.nomElement, this);
    m_barre->definirNavigation(true, false);
    m_barre->definirEnregistrer(
        [this] { lancerDetache(enregistrerEtFermer(QPointer<FicheListe>(&m_etat))); });
    m_donnees = DonneesFicheView::bouton(
        m_etat.textes().onglet, [this] { return m_etat.idCourant(); },
        [this] { return m_etat.origine().societe(); }, nullptr);
    m_barre->definirActions(m_donnees);

    // Page numbers matter to actualiser(): 0 is loading, 1 unavailable, 2 the form that
    // definirFormulaire() adds later.
    m_pile = new QStackedWidget;
    auto *chargement = new QLabel(u"Chargement…"_s);
    chargement->setAlignment(Qt::AlignCenter);
    m_indisponible = new QLabel;
    m_indisponible->setObjectName(u"indisponible"_s);
    m_indisponible->setAlignment(Qt::AlignCenter);
    // Without this QLabel would guess the format and could render a message as markup.
    m_indisponible->setTextFormat(Qt::PlainText);
    m_indisponible->setWordWrap(true);
    m_pile->addWidget(chargement);
    m_pile->addWidget(m_indisponible);

    m_erreur = new QLabel;
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_erreur->setStyleSheet(u"color: #c0392b"_s);
    m_erreur->setContentsMargins(8, 8, 8, 8);
    m_erreur->setWordWrap(true);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    racine->addWidget(m_barre);
    racine->addWidget(m_etat.origine().bandeau(this));
    racine->addWidget(m_pile, 1);
    racine->addWidget(m_erreur);
    connect(&m_etat, &FicheListe::change, this, &FicheListeVue::actualiser);
}

// To be called from a derived class's constructor or later: actualiser() calls titre() and
// possibly actualiserFormulaire(), which are pure virtual here. A second form would land on page
// 3, which is not displayed.
void FicheListeVue::definirFormulaire(QWidget *formulaire, int largeur)
{
    auto *defilement = new DefilementHorizontal(formulaire, largeur);
    FondOnglet::transparent(defilement);
    m_pile->addWidget(defilement);
    actualiser();
}

void FicheListeVue::aller(qint64 id)
{
    if (id == m_etat.idCourant())
        return;
    QPointer<FicheListe> etat(&m_etat);
    if (!m_etat.estModifie())
        lancerDetache(afficher(etat, id));
    else
        lancerDetache(demanderPuisAller(etat, this, m_textes.question, id));
}

void FicheListeVue::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first display loads; showing the window again must not replace edits with the
    // stored row.
    if (!m_demarre) {
        m_demarre = true;
        lancerDetache(charger(QPointer<FicheListe>(&m_etat)));
    }
}

void FicheListeVue::actualiser()
{
    const bool modifiee = m_etat.estModifie();
    setWindowTitle(titre() + (modifiee ? u" — Modifié"_s : QString()));
    m_barre->definirEtat(modifiee, m_etat.enregistrement());
    // A new record has id 0, hence nothing to look up yet.
    m_donnees->setEnabled(m_etat.idCourant() > 0);
    const auto [precedent, suivant] = m_etat.voisins();
    // Rebuilt at each change, with the neighbour's id copied into the action; a missing neighbour
    // leaves its action empty.
    BarreOutilsFiche::Deplacements d;
    if (precedent)
        d.precedent = [this, id = *precedent] { aller(id); };
    if (suivant)
        d.suivant = [this, id = *suivant] { aller(id); };
    m_barre->definirDeplacements(std::move(d));
    if (m_etat.pret()) {
        // The state may be ready before the form has been added.
        if (m_pile->count() > 2)
            m_pile->setCurrentIndex(2);
        actualiserFormulaire();
    } else if (m_etat.erreur()) {
        m_indisponible->setText(m_textes.indisponible + u"\n\n"_s + *m_etat.erreur());
        m_pile->setCurrentIndex(1);
    } else {
        m_pile->setCurrentIndex(0);
    }
    // An error on a ready record goes under the form, which stays usable; on a record that is not
    // ready it is already on the unavailable page.
    const bool ligneErreur = m_etat.pret() && m_etat.erreur();
    m_erreur->setText(ligneErreur ? *m_etat.erreur() : QString());
    m_erreur->setVisible(ligneErreur);
}

#include "moc_FicheListeVue.cpp"
