/*
 * Frames a record's form and keeps the frame in step with its state. The calls have an order:
 * `lier` stores the state and makes the toolbar, `disposer` places that toolbar and creates the
 * pages, and actualiserCadre needs both done. The first showing starts the loads. Moving to
 * another record goes through `naviguer`, which settles unsaved edits first.
 */
#include "agenda/FicheOngletWindow.h"

#include "agenda/EtatFicheOnglet.h"
#include "agenda/FicheOnglet.h"
#include "commun/Alerte.h"
#include "compta/FondOnglet.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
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

// A free coroutine rather than a capturing lambda: its parameter is copied into the coroutine's
// frame and outlives the click that started it.
QCoro::Task<> enregistrerEtFermer(QPointer<EtatFicheOnglet> etat)
{
    if (etat)
        co_await etat->enregistrer(true);
}

QCoro::Task<> aller(QPointer<FicheOngletWindow> fenetre, qint64 id)
{
    if (fenetre)
        co_await fenetre->naviguer(id);
}

} // namespace

FicheOngletWindow::FicheOngletWindow(Cadre cadre, QWidget *parent)
    : QWidget(parent), m_cadre(std::move(cadre)), m_controleur(new ControleurFermetureFiche(this))
{}

std::function<void()> FicheOngletWindow::fermeture()
{
    return [moi = QPointer<FicheOngletWindow>(this)] {
        if (moi)
            moi->close();
    };
}

void FicheOngletWindow::lier(EtatFicheOnglet *etat)
{
    m_etatFiche = etat;
    // These functions hold the bare pointer, so the state must live as long as the controller can
    // call them.
    m_controleur->modifiee = [etat] { return etat->modifiee(); };
    m_controleur->enregistrement = [etat] { return etat->enregistrement(); };
    // False: this save does not ask the state to close the window, unlike the toolbar's, which
    // passes true.
    m_controleur->enregistrer = [etat] { return etat->enregistrer(false); };
    new FermetureFiche(*m_controleur, this);
    new FondOnglet(this, m_cadre.onglet);

    m_barre = new BarreOutilsFiche(m_cadre.titreBarre, this);
    m_barre->definirNavigation(true, false);
    m_barre->definirEnregistrer([etat] { lancerDetache(enregistrerEtFermer(etat)); });
    m_donnees = DonneesFicheView::bouton(
        m_cadre.tableDonnees, [etat] { return etat->idCourant(); },
        [etat] { return etat->origine().societe(); }, this);
    m_barre->definirActions(m_donnees);
}

void FicheOngletWindow::disposer(QWidget *formulaire)
{
    m_erreur = FicheOnglet::ligneErreur();
    auto *pageFiche = new QWidget;
    auto *colonne = new QVBoxLayout(pageFiche);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(formulaire, 1);
    colonne->addWidget(m_erreur);

    m_pages = FicheOnglet::pages(m_cadre.titreIndisponible, m_indisponible, pageFiche);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    racine->addWidget(m_barre);
    racine->addWidget(m_etatFiche->origine().bandeau(this));
    racine->addWidget(m_pages, 1);
}

void FicheOngletWindow::actualiserCadre()
{
    const EtatFicheOnglet &etat = *m_etatFiche;
    m_barre->definirEtat(etat.modifiee(), etat.enregistrement());
    QPointer<FicheOngletWindow> moi(this);
    // Rebuilt at each update, because the neighbours change with the current record. The weak
    // pointer makes a late click on a destroyed window do nothing.
    m_barre->definirDeplacements(FicheOnglet::deplacements(
        etat.voisins(), [moi](qint64 id) { lancerDetache(aller(moi, id)); }));
    DonneesFicheView::actualiser(m_donnees);

    // Being ready outranks an error: a failed save on a loaded record stays on the form (2) with
    // the red line below, a failed load shows the unavailable page (1), and neither means still
    // loading (0).
    m_pages->setCurrentIndex(etat.pret() ? 2 : etat.erreur() ? 1 : 0);
    m_indisponible->setText(etat.erreur().value_or(QString()));
    m_erreur->setText(etat.erreur().value_or(QString()));
    m_erreur->setVisible(etat.pret() && etat.erreur().has_value());
}

void FicheOngletWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window can be shown several times, after being hidden for example; the flag keeps the
    // loads to the first, so edits are not replaced.
    if (!m_demarre) {
        m_demarre = true;
        m_etatFiche->demarrer();
    }
}

QCoro::Task<> FicheOngletWindow::naviguer(qint64 id)
{
    // Both are watched, since the window can be closed while the question is open.
    QPointer<FicheOngletWindow> fenetre(this);
    QPointer<EtatFicheOnglet> etat(m_etatFiche);
    if (!etat || id == etat->idCourant())
        co_return;
    if (!etat->modifiee()) {
        etat->definirIdCourant(id);
        co_return;
    }
    Alerte::Question q;
    q.titre = m_cadre.question;
    q.boutons = {u"Enregistrer"_s, u"Ne pas enregistrer"_s, u"Annuler"_s};
    QCoro::Task<int> demande = Alerte::demander(q, this);
    const int reponse = co_await std::move(demande);
    if (!fenetre || !etat)
        co_return;
    // Answers follow the order of the buttons: 0 saves and moves if the save succeeds, 1 moves and
    // drops the edits, and any other value stays on the record.
    if (reponse == 0)
        co_await etat->enregistrerPuisAller(id);
    else if (reponse == 1)
        etat->definirIdCourant(id);
}

#include "moc_FicheOngletWindow.cpp"
