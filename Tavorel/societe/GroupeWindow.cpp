/*
 * Builds the window of a user group and keeps it in step with its EtatGroupe. Typing and clicks go
 * to the state, and the state's change signal comes back to actualiser(), which rewrites the
 * title, name, user list, add button and rights panel. The constructor wires the state into the
 * record frame before it builds the widgets, and ends with a first actualiser(). Loading starts
 * later, when the window is first shown.
 */
#include "societe/GroupeWindow.h"

#include "commun/Icones.h"
#include "gestion/OrigineFiche.h"
#include "infos/EncadreInfos.h"
#include "societe/AjoutUtilisateurDialogue.h"

#include "TacheDetachee.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A free coroutine with by-value parameters: its frame keeps its own QPointer, so it doesn't
// depend on the lambda that called it. A state already destroyed counts as not saved.
QCoro::Task<bool> enregistrer(QPointer<EtatGroupe> etat, bool fermer)
{
    if (!etat)
        co_return false;
    QCoro::Task<bool> tache = etat->enregistrer(fermer);
    co_return co_await std::move(tache);
}

// Does nothing if the state is gone by the time it starts.
QCoro::Task<> demarrer(QPointer<EtatGroupe> etat)
{
    if (etat)
        co_await etat->chargementInitial();
}

QLabel *titre(const QString &texte)
{
    auto *l = new QLabel(texte);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel *secondaire(const QString &texte)
{
    auto *l = new QLabel(texte);
    l->setForegroundRole(QPalette::PlaceholderText);
    l->setWordWrap(true);
    return l;
}

} // namespace

GroupeWindow::GroupeWindow(const FenetreGroupe &fenetre, Environnement environnement,
                           QWidget *parent)
    : FenetreFiche(Cadre{.titreBarre = u"Groupe"_s,
                         .titreIndisponible = u"Groupe indisponible"_s,
                         .question = u"Enregistrer les modifications du groupe ?"_s,
                         .navigation = false},
                   parent),
      m_env(std::move(environnement))
{
    // The state is a child of the window and gets the frame's closing function, which
    // enregistrer(true) calls after a save that leaves nothing modified.
    m_etat = new EtatGroupe(fenetre, m_env.auth, fermeture(), this);
    QPointer<EtatGroupe> etat(m_etat);
    Operations operations;
    // The closures hold a QPointer, not this or a raw pointer, so the frame can call them after
    // the state has been destroyed.
    operations.enregistrer = [etat](bool fermer) { return enregistrer(etat, fermer); };
    operations.erreur = [etat]() -> std::optional<QString> {
        return etat ? etat->erreur() : std::nullopt;
    };
    lier(*m_etat, std::move(operations));

    auto *formulaire = new QWidget;
    auto *page = new QVBoxLayout(formulaire);
    page->setContentsMargins(16, 16, 16, 16);
    page->setSpacing(12);
    auto *rangNom = new QHBoxLayout;
    rangNom->setSpacing(8);
    rangNom->addWidget(new QLabel(u"Nom du groupe :"_s));
    m_nom = new QLineEdit;
    m_nom->setObjectName(u"nom"_s);
    m_nom->setFixedWidth(280);
    rangNom->addWidget(m_nom);
    rangNom->addStretch();
    page->addLayout(rangNom);

    auto *colonnes = new QHBoxLayout;
    colonnes->setSpacing(16);
    auto *gauche = new QWidget;
    gauche->setFixedWidth(260);
    auto *colUtilisateurs = new QVBoxLayout(gauche);
    colUtilisateurs->setContentsMargins(0, 0, 0, 0);
    colUtilisateurs->setSpacing(6);
    colUtilisateurs->addWidget(titre(u"Utilisateurs"_s));
    m_utilisateurs = new QListWidget;
    m_utilisateurs->setObjectName(u"utilisateurs"_s);
    m_utilisateurs->setAlternatingRowColors(true);
    m_utilisateurs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    colUtilisateurs->addWidget(m_utilisateurs, 1);
    m_aucun = secondaire(u"Aucun utilisateur"_s);
    m_aucun->setAlignment(Qt::AlignCenter);
    // A child of the viewport, outside the layouts, so that it lies over the empty list;
    // actualiser() has to size it by hand.
    m_aucun->setParent(m_utilisateurs->viewport());
    // Decided once, at construction. Without the right, m_ajouter stays null, which actualiser()
    // tests.
    if (m_etat->reglagesAutorises()) {
        m_ajouter = new QToolButton;
        m_ajouter->setObjectName(u"ajouterUtilisateur"_s);
        m_ajouter->setIcon(Icones::icone(u"plus"_s));
        m_ajouter->setAutoRaise(true);
        colUtilisateurs->addWidget(m_ajouter, 0, Qt::AlignLeft);
        connect(m_ajouter, &QToolButton::clicked, this, [this] {
            // One addition at a time: the click is ignored while the state still holds one or when
            // the origin refuses.
            if (m_etat->ajout() || !m_etat->origine().autoriser())
                return;
            // Comes before the dialogue is built, so that the dialogue finds an addition in the
            // state it is given.
            m_etat->commencerAjout();
            m_feuille = new AjoutUtilisateurDialogue(*m_etat, m_env.repertoire, this);
            // The dialogue deletes itself on closing, and the QPointer m_feuille then becomes
            // null. open() returns at once, so nothing here waits for the answer.
            m_feuille->setAttribute(Qt::WA_DeleteOnClose);
            m_feuille->open();
        });
    }
    colonnes->addWidget(gauche);
    auto *droite = new QWidget;
    m_droits = new QVBoxLayout(droite);
    m_droits->setContentsMargins(0, 0, 0, 0);
    m_droits->setSpacing(8);
    m_droits->addWidget(titre(u"Autorisations"_s));
    colonnes->addWidget(droite, 1);
    page->addLayout(colonnes, 1);
    disposer(formulaire);
    setMinimumSize(900, 520);

    // textEdited is emitted for the user's typing and not for setText(), so the refresh in
    // actualiser() doesn't come back as an edit.
    connect(m_nom, &QLineEdit::textEdited, m_etat, &EtatGroupe::setNom);
    // Opens the records of the whole selection, not just the row under the pointer; the ids come
    // from the UserRole data set in actualiser().
    connect(m_utilisateurs, &QListWidget::itemDoubleClicked, this, [this] {
        for (QListWidgetItem *i : m_utilisateurs->selectedItems())
            if (m_env.ouvrirFiche)
                m_env.ouvrirFiche(i->data(Qt::UserRole).toLongLong());
    });
    connect(m_etat, &FicheEnCours::change, this, &GroupeWindow::actualiser);
    actualiser();
}

AjoutUtilisateurDialogue *GroupeWindow::feuille() const
{
    return m_feuille;
}

// A window can be shown several times, after being hidden for instance; m_demarre keeps the first
// load from being started again.
void GroupeWindow::showEvent(QShowEvent *e)
{
    FenetreFiche::showEvent(e);
    if (!m_demarre) {
        m_demarre = true;
        lancerDetache(demarrer(m_etat));
    }
}

// Chooses the content of the rights panel: 0 when the user may not set rights, 1 when the group
// isn't saved yet, 2 for the editor. For an allowed user, a new group with id 0 gives 1; once
// saved with id 42 it gives 2, and the label makes way for the editor.
void GroupeWindow::actualiserDroits()
{
    const int etat = !m_etat->reglagesAutorises() ? 0 : (m_etat->id() <= 0 ? 1 : 2);
    // This runs on each change of the state. Rebuilding without a change of case would destroy the
    // editor while it is in use.
    if (etat == m_etatDroits)
        return;
    m_etatDroits = etat;
    // Deleting a widget also takes it out of its layout; on the first call the pointer is null,
    // which delete accepts.
    delete m_contenuDroits;
    if (etat == 2) {
        EncadreInfos::Options o;
        o.pleineHauteur = true;
        m_contenuDroits = new EncadreInfos(&m_etat->infos(), o);
    } else {
        m_contenuDroits =
            secondaire(etat == 0 ? u"Les autorisations des groupes sont réglées par Velcour."_s
                                 : u"Enregistrez le groupe pour régler ses autorisations."_s);
        // The label takes the full height as the editor does, and its text stays at the top.
        m_contenuDroits->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        static_cast<QLabel *>(m_contenuDroits)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_contenuDroits->setObjectName(u"droits"_s);
    m_droits->addWidget(m_contenuDroits, 1);
    // Frozen with the form when it comes during a save (the rights of a group just created).
    actualiserCadre();
}

void GroupeWindow::actualiser()
{
    setWindowTitle(m_etat->titre() + (m_etat->estModifie() ? u" — Modifié"_s : QString()));
    // setText() moves the cursor to the end, so the field is left alone when it already holds the
    // state's name, as it does while the user types.
    if (m_nom->text() != m_etat->nom())
        m_nom->setText(m_etat->nom());
    const QList<EtatGroupe::Utilisateur> &u = m_etat->utilisateurs();
    // Any change of a row (a renamed user, a login given) redraws the list, not only its size.
    if (u != m_utilisateursAffiches) {
        m_utilisateursAffiches = u;
        // clear() also destroys the row widgets, which belong to the list since setItemWidget().
        m_utilisateurs->clear();
        for (const EtatGroupe::Utilisateur &x : u) {
            // The name, and under it the login in small secondary text when there is one.
            auto *ligne = new QWidget;
            auto *colonne = new QVBoxLayout(ligne);
            colonne->setContentsMargins(4, 2, 4, 2);
            colonne->setSpacing(1);
            auto *nom = new QLabel(x.nom);
            // Without this, QLabel guesses the format and could render a name containing tags as
            // rich text.
            nom->setTextFormat(Qt::PlainText);
            colonne->addWidget(nom);
            if (!x.login.isEmpty()) {
                auto *login = secondaire(x.login);
                login->setTextFormat(Qt::PlainText);
                login->setWordWrap(false);
                QFont f = login->font();
                // A 10-point font gives 8.5 points here.
                f.setPointSizeF(f.pointSizeF() * 0.85);
                login->setFont(f);
                colonne->addWidget(login);
            }
            auto *item = new QListWidgetItem;
            item->setData(Qt::UserRole, x.id);
            item->setToolTip(x.nom);
            // The list doesn't measure the widget placed on an item; without this hint the row
            // could be too low for two lines of text.
            item->setSizeHint(ligne->sizeHint());
            m_utilisateurs->addItem(item);
            m_utilisateurs->setItemWidget(item, ligne);
        }
    }
    // A group not saved yet has no users to speak of, so the message waits for an id.
    m_aucun->setVisible(u.isEmpty() && m_etat->id() > 0);
    m_aucun->resize(m_utilisateurs->viewport()->size());
    if (m_ajouter) {
        // The addition names the group by its saved name, so the button needs both an id and that
        // name.
        m_ajouter->setEnabled(m_etat->id() != 0 && !m_etat->nomOriginal().isEmpty());
        m_ajouter->setToolTip(m_etat->id() != 0
                                  ? u"Ajouter un utilisateur pris dans le Répertoire"_s
                                  : u"Enregistrez d'abord le groupe"_s);
    }
    actualiserDroits();
}

#include "moc_GroupeWindow.cpp"
