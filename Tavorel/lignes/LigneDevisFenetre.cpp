#include "lignes/LigneDevisFenetre.h"

#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisForm.h"

#include "commun/Alerte.h"
#include "commun/Icone4D.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/TexteSecondaire.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ParticipationFermeture.h"

#include "SessionCourante.h"

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A context the editor must be handed again: another line, or the same one reloaded.
bool memeContexte(const LigneDevisFenetreStore::Contexte &a,
                  const LigneDevisFenetreStore::Contexte &b)
{
    return a.ligne == b.ligne && a.lignesNavigation == b.lignesNavigation &&
           a.codeDevis == b.codeDevis && a.parentBrouillon == b.parentBrouillon;
}

QCoro::Task<bool> enregistrerLigne(QPointer<LigneDevisEditeur> editeur, bool fermer)
{
    if (!editeur)
        co_return true;
    QCoro::Task<bool> tache = editeur->enregistrer(fermer);
    co_return co_await std::move(tache);
}

QWidget *centre(QWidget *parent, const QList<QWidget *> &elements)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->addStretch();
    for (QWidget *e : elements)
        v->addWidget(e, 0, Qt::AlignHCenter);
    v->addStretch();
    return w;
}

} // namespace

LigneDevisFenetre::LigneDevisFenetre(FenetreLigneDevis valeur, LigneDevisFenetreStore &store,
                                     const Origine &origine, QWidget *parent)
    : LigneDevisFenetre(std::move(valeur), store, std::optional<Origine>(origine), parent)
{}

LigneDevisFenetre::LigneDevisFenetre(FenetreLigneDevis valeur, LigneDevisFenetreStore &store,
                                     QWidget *parent)
    : LigneDevisFenetre(std::move(valeur), store, std::optional<Origine>(), parent)
{}

LigneDevisFenetre::LigneDevisFenetre(FenetreLigneDevis valeur, LigneDevisFenetreStore &store,
                                     std::optional<Origine> origine, QWidget *parent)
    : FenetreFiche(Cadre{.titreBarre = u"Ligne"_s,
                         .titreIndisponible = QString(),
                         .question = ControleurFermetureFiche::texteQuestion,
                         .navigation = true,
                         .extremes = true},
                   parent),
      m_valeur(std::move(valeur)), m_store(&store), m_origine(std::move(origine)),
      m_sessionOuverture(SessionCourante::shared().origine())
{
    setAttribute(Qt::WA_DeleteOnClose);
    QPointer<LigneDevisFenetre> moi(this);

    m_faces = new QStackedWidget(this);
    auto *defilement = new QScrollArea(m_faces);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    m_faces->addWidget(defilement);

    auto *indicateur = new IndicateurActivite(m_faces);
    auto *attente = new QLabel(u"Création de la ligne…"_s, m_faces);
    rendreSecondaire(attente);
    m_attente = centre(m_faces, {indicateur, attente});
    m_faces->addWidget(m_attente);

    auto *icone = new QLabel(m_faces);
    icone->setPixmap(Icones::icone(u"exclamationmark.triangle"_s).pixmap(48, 48));
    auto *titre = new QLabel(u"Création impossible"_s, m_faces);
    QFont f = titre->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    titre->setFont(f);
    m_message = new QLabel(m_faces);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMinimumWidth(420);
    rendreSecondaire(m_message);
    m_echec = centre(m_faces, {icone, titre, m_message});
    m_faces->addWidget(m_echec);
    // The toolbar and the origin's band go above once the line's record is there.
    m_colonne = new QVBoxLayout(this);
    m_colonne->setContentsMargins(0, 0, 0, 0);
    m_colonne->setSpacing(0);
    m_colonne->addWidget(m_faces, 1);
    // The frame's close guard holds the window from the start, the wait for a new line's draft
    // included (its record comes with the line): every close goes through it, and a close
    // without saving gives up a draft never saved here.
    new FermetureFiche(*controleur(), m_faces);
    controleur()->fermer = [moi] {
        if (moi && moi->m_editeur)
            moi->m_editeur->fermerSansEnregistrer();
        else if (moi)
            moi->close();
    };

    // What the document's window asks of this one when it closes: a part of that window,
    // attached to it by its lines area, not a child of it (nor of this window, whose own guard
    // would ask it).
    m_edition = new ParticipationFermeture(&store);
    // The line keeps its document whatever the document window shows next: a move of that
    // window leaves this one open with its edits, so it does not ask them.
    m_edition->avantDeplacement = false;
    m_edition->modifiee = [moi] { return moi && moi->m_editeur && moi->m_editeur->modifiee(); };
    m_edition->enregistrement = [moi] { return moi && moi->m_editeur && moi->m_editeur->occupe(); };
    m_edition->enregistrer = [moi] {
        return enregistrerLigne(moi ? moi->m_editeur : nullptr, false);
    };
    m_edition->abandonner = [moi] {
        if (!moi)
            return;
        // Answered by the document's guard already: this window's own does not ask again.
        moi->controleur()->detacher();
        if (moi->m_editeur) {
            moi->m_editeur->fermerSansEnregistrer();
            return;
        }
        moi->m_fermeture = true;
        moi->close();
    };
    m_edition->fermer = [moi] {
        if (moi)
            moi->close();
    };
    store.joindre(m_valeur, m_edition);

    connect(&store, &LigneDevisFenetreStore::revisionChange, this, &LigneDevisFenetre::suivreStore);
    suivreStore();
}

LigneDevisFenetre::~LigneDevisFenetre()
{
    if (m_editeur)
        m_editeur->disparaitre();
    if (m_store) {
        // Our own slot must not run on a window being destroyed.
        disconnect(m_store, nullptr, this, nullptr);
        m_store->oublier(m_valeur);
    }
    delete m_edition.data();
}

int LigneDevisFenetre::face() const
{
    return m_faces->currentIndex();
}

void LigneDevisFenetre::showEvent(QShowEvent *event)
{
    FenetreFiche::showEvent(event);
    if (std::exchange(m_montree, true))
        return;
    if (m_editeur)
        m_editeur->demarrer();
}

void LigneDevisFenetre::suivreStore()
{
    if (!m_store || m_fermeture)
        return;
    if (const auto contexte = m_store->contexte(m_valeur)) {
        if (!m_editeur) {
            creerEditeur(*contexte);
        } else if (m_question) {
            // Taken once the question is answered.
            actualiser();
            return;
        } else if (!m_contexte || !memeContexte(*contexte, *m_contexte)) {
            if (!m_depart && contexte->ligne.id() != m_editeur->ligne().id() &&
                m_editeur->estModifie()) {
                autreLigneDemandee();
                actualiser();
                return;
            }
            m_editeur->changerContexte(*contexte);
        }
        m_contexte = contexte;
        m_faces->setCurrentIndex(0);
    } else if (m_store->enChargement(m_valeur)) {
        m_faces->setCurrentIndex(1);
    } else if (const auto erreur = m_store->erreur(m_valeur)) {
        m_message->setText(*erreur);
        m_faces->setCurrentIndex(2);
    } else {
        // Nothing in the store for this window: it has nothing to show.
        m_fermeture = true;
        QTimer::singleShot(0, this, &QWidget::close);
    }
    actualiser();
}

void LigneDevisFenetre::creerEditeur(const LigneDevisFenetreStore::Contexte &contexte)
{
    const Origine origine =
        m_origine.value_or(LigneDevisEditeur::origineOuverture(contexte, m_sessionOuverture));
    m_editeur = new LigneDevisEditeur(contexte, origine, this);
    m_editeur->pause = pauseEdition;
    QPointer<LigneDevisFenetre> moi(this);
    m_editeur->fermerFenetre = [moi] {
        if (moi) {
            moi->m_fermeture = true;
            moi->close();
        }
    };

    QPointer<LigneDevisEditeur> editeur(m_editeur);
    Operations operations;
    operations.enregistrer = [editeur](bool fermer) { return enregistrerLigne(editeur, fermer); };
    operations.charger = [moi](qint64 id) {
        if (moi)
            moi->allerALigne(id);
    };
    operations.voisins = [editeur] {
        return editeur ? Voisins{editeur->lignePrecedente(), editeur->ligneSuivante()} : Voisins();
    };
    operations.extremes = [editeur] {
        return editeur ? Voisins{editeur->premiereLigne(), editeur->derniereLigne()} : Voisins();
    };
    lier(*m_editeur, std::move(operations));

    // The scripts act on the line in place: the frame keeps them off while a line loads.
    m_scripts = new QToolButton(this);
    m_scripts->setObjectName(u"scripts"_s);
    m_scripts->setIcon(Icone4D::icone(u"script-petit"_s));
    m_scripts->setIconSize(QSize(20, 20));
    m_scripts->setToolTip(u"Scripts"_s);
    m_scripts->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_scripts);
    menu->addAction(u"Aucun script disponible"_s);
    m_scripts->setMenu(menu);
    barre()->definirActions(m_scripts);
    m_colonne->insertWidget(0, barre());
    m_bandeau = m_editeur->origine().bandeau(this);
    m_colonne->insertWidget(1, m_bandeau);

    m_form = new LigneDevisForm(m_editeur);
    m_form->ouvrirProduit = [moi](qint64 id) {
        if (moi && moi->ouvrirProduit)
            moi->ouvrirProduit(id);
    };
    static_cast<QScrollArea *>(m_faces->widget(0))->setWidget(m_form);
    ajouterAuFormulaire(m_form);
    connect(m_editeur, &FicheEnCours::change, this, &LigneDevisFenetre::actualiser);
    actualiserCadre();
    if (m_montree)
        m_editeur->demarrer();
}

void LigneDevisFenetre::allerALigne(qint64 id)
{
    if (!m_editeur)
        return;
    // A never-saved draft left behind goes as it would on closing.
    m_editeur->abandonnerSiBrouillon();
    if (m_store) {
        m_depart = true;
        m_store->naviguer(m_valeur, id);
        m_depart = false;
    }
    // A line the store does not hold: the line shown is read again.
    if (m_editeur && m_editeur->ligne().id() != id)
        m_editeur->changerContexte(m_editeur->contexte());
}

void LigneDevisFenetre::actualiser()
{
    if (!m_editeur || m_faces->currentIndex() != 0) {
        setWindowTitle(u"Nouvelle ligne"_s);
        return;
    }
    const LigneDevisEditeur &e = *m_editeur;
    const QString sousTitre = e.sousTitre();
    setWindowTitle(sousTitre.isEmpty() ? e.titre() : e.titre() + u" — "_s + sousTitre);
}

QCoro::Task<LigneDevisFenetre::Depart> LigneDevisFenetre::questionDepart()
{
    Alerte::Question q{ControleurFermetureFiche::texteQuestion,
                       ControleurFermetureFiche::texteInformatif,
                       {u"Enregistrer"_s, u"Ne pas enregistrer"_s, u"Annuler"_s},
                       {u"Ne pas enregistrer"_s}};
    const int r = co_await Alerte::demander(q, this);
    co_return r == 0 ? Depart::enregistrer : r == 1 ? Depart::nePasEnregistrer : Depart::annuler;
}

QCoro::Task<> LigneDevisFenetre::autreLigneDemandee()
{
    m_question = true;
    const qint64 gardee = m_editeur->ligne().id();
    QPointer<LigneDevisFenetre> moi(this);
    QCoro::Task<Depart> question = demanderDepart ? demanderDepart() : questionDepart();
    Depart d = co_await std::move(question);
    if (!moi || !moi->m_editeur)
        co_return;
    if (d == Depart::enregistrer) {
        const bool ok = co_await moi->m_editeur->enregistrer(false);
        if (!moi || !moi->m_editeur)
            co_return;
        if (!ok)
            d = Depart::annuler;
    }
    m_question = false;
    if (!m_store)
        co_return;
    if (d == Depart::annuler) {
        // The store goes back to the line shown; its edits stay.
        m_depart = true;
        m_store->naviguer(m_valeur, gardee);
        m_depart = false;
        // Kept as it is even when its line is no longer among the document's.
        m_contexte = m_store->contexte(m_valeur);
        actualiser();
        co_return;
    } else {
        m_editeur->abandonnerSiBrouillon();
    }
    m_depart = true;
    suivreStore();
    m_depart = false;
}

#include "moc_LigneDevisFenetre.cpp"
