/*
 * Builds the journal-entry form and keeps it in step with an EtatEcriture, which holds the data
 * and makes the decisions. User signals go to the state's setters. The state's change signal comes
 * back to actualiser, which redraws title, header, grid, account chooser and totals from the state
 * alone. Grid rows are keyed by line id, so a refresh reuses the widgets being typed in. Loading
 * starts with the first show event, and focus requests from the state are carried out one
 * event-loop turn later, once the rows they name exist.
 */
#include "compta/EcritureWindow.h"

#include "commun/TexteChamp.h"

#include "commun/Alerte.h"
#include "commun/Icones.h"
#include "compta/ChampDateCompta.h"
#include "compta/ChampMontantSaisie.h"
#include "compta/ChoixCompteSaisie.h"
#include "compta/FondOnglet.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/GestionState.h"

#include "SaisieCompta.h"
#include "TacheDetachee.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column widths in pixels, shared by the titles in the constructor and the cells in creerRangee so
// that both line up. The order is that of the noms list, and the title loop needs an entry for
// each name. Entry 5 (200) is only a minimum, since the label column stretches; entry 11 sizes
// just the empty title above the delete buttons.
constexpr int largeurs[] = {90, 100, 100, 100, 110, 200, 180, 90, 30, 40, 90, 24};

// Read-only cell or column title. Plain text is forced because account labels end up here: one
// containing "<b>" must show those characters instead of turning bold.
QLabel *lecture(int largeur, Qt::Alignment alignement)
{
    auto *l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setFixedWidth(largeur);
    l->setAlignment(alignement | Qt::AlignVCenter);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

QFrame *separateur()
{
    auto *f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

EcritureWindow::EcritureWindow(const FenetreEcriture &fenetre, EtatEcriture::Environnement env,
                               QWidget *parent)
    : FenetreFiche({u"Écriture"_s, QString(), QString(), false, false}, parent)
{
    // The confirmation callback is stored in the state, which can outlive the window (see the
    // destructor), so it holds a guarded pointer rather than this.
    QPointer<EcritureWindow> moi(this);
    // Callbacks supplied by the caller are kept; only empty ones get a default. This has to come
    // before env is moved into the state below.
    if (!env.fermer)
        env.fermer = fermeture();
    if (!env.bip)
        env.bip = [] { QApplication::beep(); };
    if (!env.confirmerSuppression)
        env.confirmerSuppression = [moi](qsizetype n) -> QCoro::Task<bool> {
            Alerte::Question q;
            q.titre = u"Supprimer cette écriture complète ?"_s;
            q.message = u"Ses "_s + QString::number(n) + u" lignes passent à la corbeille."_s;
            q.boutons = {u"Supprimer"_s, u"Annuler"_s};
            q.destructifs = {u"Supprimer"_s};
            QCoro::Task<int> t = Alerte::demander(q, moi);
            // Result 0 stands for the first entry of boutons, "Supprimer". Any other result counts
            // as a refusal, so the order of the buttons and this test must change together.
            co_return co_await std::move(t) == 0;
        };
    m_etat = new EtatEcriture(fenetre, std::move(env), this);
    setMinimumHeight(420);
    new FondOnglet(this, u"Comptabilité"_s);

    Operations operations;
    // The toolbar's save closes an existing entry's window; a new entry's stays for the next.
    operations.enregistrer = [this](bool fermer) {
        return m_etat->enregistrer(fermer && m_etat->numero() != 0);
    };
    // The form shows once the first load has ended, its failure in the footer.
    operations.visible = [this] { return !m_etat->chargement(); };
    lier(*m_etat, std::move(operations));
    auto *actions = new QWidget;
    auto *rangActions = new QHBoxLayout(actions);
    rangActions->setContentsMargins(0, 0, 0, 0);
    auto *fiche = new QPushButton(Icones::icone(u"book.closed"_s), u"Fiche compte"_s);
    m_ficheCompte = fiche;
    fiche->setObjectName(u"ficheCompte"_s);
    // The click handler finds the current line through the focused cell. If the button took the
    // focus when clicked, ligneEnCours would see the button and return no line.
    fiche->setFocusPolicy(Qt::NoFocus);
    fiche->setToolTip(u"Fiche du compte de la ligne en cours (nouveau compte si la ligne n'en a pas)"_s);
    connect(fiche, &QPushButton::clicked, this,
            [this] { m_etat->ouvrirFicheCompte(ligneEnCours()); });
    m_supprimer = new QPushButton(Icones::icone(u"trash"_s), u"Supprimer l'écriture"_s);
    m_supprimer->setObjectName(u"supprimer"_s);
    m_supprimer->setToolTip(u"Supprimer toutes les lignes de cette écriture"_s);
    connect(m_supprimer, &QPushButton::clicked, this,
            [this] { m_etat->lancer(m_etat->supprimer()); });
    rangActions->addWidget(fiche);
    rangActions->addWidget(m_supprimer);
    barre()->definirActions(actions);

    auto *page = new QWidget;
    auto *colonne = new QVBoxLayout(page);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    m_entete = new QWidget;
    auto *entete = new QHBoxLayout(m_entete);
    entete->setContentsMargins(12, 12, 12, 12);
    entete->setSpacing(10);
    m_journal = new QComboBox;
    m_journal->setObjectName(u"journal"_s);
    m_journal->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_date = new ChampDateCompta(true);
    m_date->setObjectName(u"date"_s);
    m_piece = new QLineEdit;
    m_piece->setObjectName(u"piece"_s);
    m_piece->setFixedWidth(110);
    m_piece->setToolTip(u"Entrée : appliquer ce numéro de pièce à toutes les lignes"_s);
    m_previsionnel = new QCheckBox(u"Prévisionnel"_s);
    m_repetition = new QWidget;
    auto *repetition = new QHBoxLayout(m_repetition);
    repetition->setContentsMargins(0, 0, 0, 0);
    m_nb = new QSpinBox;
    m_nb->setRange(0, 999);
    m_nb->setFixedWidth(56);
    m_periodicite = new QComboBox;
    // The code travels as item data, and actualiser finds the item again with findData. The
    // defaults of EcritureSaisie, periodicite 1 and moment 3, therefore select "chaque mois" here
    // and "le même jour fixe" in the next box.
    for (const auto &[code, t] : {std::pair{1, u"chaque mois"_s}, std::pair{2, u"chaque 2 mois"_s},
                                  std::pair{3, u"chaque trimestre"_s}})
        m_periodicite->addItem(t, code);
    m_moment = new QComboBox;
    for (const auto &[code, t] : {std::pair{1, u"en début de mois"_s}, std::pair{2, u"en fin de mois"_s},
                                  std::pair{3, u"le même jour fixe"_s}})
        m_moment->addItem(t, code);
    repetition->addWidget(new QLabel(u"Répéter"_s));
    repetition->addWidget(m_nb);
    repetition->addWidget(new QLabel(u"fois"_s));
    repetition->addWidget(m_periodicite);
    repetition->addWidget(m_moment);
    entete->addWidget(new QLabel(u"Journal"_s));
    entete->addWidget(m_journal);
    entete->addWidget(new QLabel(u"Date"_s));
    entete->addWidget(m_date);
    entete->addWidget(new QLabel(u"Pièce"_s));
    entete->addWidget(m_piece);
    entete->addWidget(m_previsionnel);
    entete->addWidget(m_repetition);
    entete->addStretch();
    colonne->addWidget(m_entete);
    colonne->addWidget(separateur());

    // activated, clicked and textEdited fire on user action only, so actualiser can write to these
    // widgets without the value coming back as an edit. The spin box is the exception:
    // valueChanged also fires on setValue, which is why actualiser blocks its signals.
    connect(m_journal, &QComboBox::activated, this,
            [this] { m_etat->setJournal(m_journal->currentData().toString()); });
    connect(m_date, &ChampDateCompta::dateModifiee, this,
            [this](const std::optional<QDate> &d) { m_etat->setDate(d); });
    connect(m_piece, &QLineEdit::textEdited, this, [this](const QString &t) { m_etat->setPiece(t); });
    connect(m_piece, &QLineEdit::returnPressed, this, [this] { m_etat->appliquerPiece(); });
    connect(m_previsionnel, &QCheckBox::clicked, this, [this](bool c) { m_etat->setPrevisionnel(c); });
    connect(m_nb, &QSpinBox::valueChanged, this, [this](int n) { m_etat->setNb(n); });
    connect(m_periodicite, &QComboBox::activated, this,
            [this] { m_etat->setPeriodicite(m_periodicite->currentData().toInt()); });
    connect(m_moment, &QComboBox::activated, this,
            [this] { m_etat->setMoment(m_moment->currentData().toInt()); });

    m_grille = new QWidget;
    auto *grille = new QVBoxLayout(m_grille);
    grille->setContentsMargins(12, 8, 12, 8);
    grille->setSpacing(4);
    auto *titres = new QHBoxLayout;
    titres->setSpacing(6);
    const QStringList noms = {u"Pièce"_s, u"Compte"_s, u"Débit"_s, u"Crédit"_s, u"Échéance"_s,
                              u"Libellé"_s, u"Libellé du compte"_s, u"Solde antérieur"_s, u"L"_s,
                              u"Relevé"_s, u"Analytique"_s, QString()};
    // lecture gives each title a fixed width. Column 5 then has its minimum and maximum set apart
    // again, and takes the stretch, so that it grows along with the label field of the rows.
    for (int i = 0; i < noms.size(); ++i) {
        auto *t = lecture(largeurs[i], Qt::AlignLeft);
        t->setText(noms.at(i));
        QFont f = t->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        t->setFont(f);
        if (i == 5) {
            t->setMinimumWidth(largeurs[i]);
            t->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        titres->addWidget(t, i == 5 ? 1 : 0);
    }
    grille->addLayout(titres);
    m_lignesLayout = new QVBoxLayout;
    m_lignesLayout->setSpacing(4);
    grille->addLayout(m_lignesLayout);
    grille->addStretch();
    auto *defilement = new QScrollArea;
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(m_grille);
    FondOnglet::transparent(defilement);
    auto *largeur = new DefilementHorizontal(defilement, 1100, page);
    FondOnglet::transparent(largeur);
    colonne->addWidget(largeur, 1);
    colonne->addWidget(separateur());

    auto *pied = new QHBoxLayout;
    pied->setContentsMargins(12, 12, 12, 12);
    pied->setSpacing(16);
    m_message = new QLabel;
    m_message->setObjectName(u"message"_s);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_nombre = new QLabel;
    m_nombre->setForegroundRole(QPalette::PlaceholderText);
    m_debitTotal = new QLabel;
    m_creditTotal = new QLabel;
    m_soldeTexte = new QLabel;
    m_soldeTexte->setObjectName(u"solde"_s);
    pied->addWidget(m_message, 1);
    // The totals keep their natural width, while the message takes the remaining space and wraps,
    // so a long error does not squeeze the amounts.
    for (QLabel *total : {m_nombre, m_debitTotal, m_creditTotal, m_soldeTexte}) {
        total->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        pied->addWidget(total);
    }
    colonne->addLayout(pied);
    disposer(page);

    // After the frame's own reading of the record (lier), so that the save button's state
    // below is the last word.
    connect(m_etat, &FicheEnCours::change, this, &EcritureWindow::actualiser);
    // The request may name a line whose row is not built yet, and donnerFocus ignores unknown
    // lines. Waiting one turn of the event loop lets the refresh create the row first. The field
    // is captured by value because the signal's argument is gone by then.
    connect(m_etat, &EtatEcriture::focusDemande, this, [this](const EtatEcriture::Champ &c) {
        QTimer::singleShot(0, this, [this, c] { donnerFocus(c); });
    });
    connect(m_etat, &EtatEcriture::focusRetire, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (QWidget *f = focusWidget())
                f->clearFocus();
        });
    });
    // The session may be absent. When there is one, a change in its accounting data redraws the
    // window, since the journal list and the account labels are shown from the state at each
    // refresh.
    if (m_etat->gestion())
        connect(m_etat->gestion(), &GestionState::comptaInitChange, this,
                &EcritureWindow::actualiser);
    actualiser();
}

std::optional<QUuid> EcritureWindow::ligneEnCours() const
{
    // Read when asked: once the focus has left the grid's cells, no line is current.
    const QWidget *f = focusWidget();
    if (!f)
        return std::nullopt;
    // The hash has no useful order, but a widget belongs to a single row, so the first match is
    // the only one.
    for (auto it = m_rangees.cbegin(); it != m_rangees.cend(); ++it)
        for (const QWidget *cellule : std::initializer_list<const QWidget *>{
                 it->piece, it->compte, it->debit, it->credit, it->libelle})
            if (f == cellule)
                return it.key();
    return std::nullopt;
}

// The pointer leads into m_rangees and holds only until that hash changes, because an insertion
// can move its entries. Use it at once, as donnerFocus and actualiserChoix do, and do not keep it
// across a call to actualiserGrille.
const EcritureWindow::Rangee *EcritureWindow::rangee(const QUuid &ligne) const
{
    const auto it = m_rangees.constFind(ligne);
    return it == m_rangees.cend() ? nullptr : &*it;
}

// The state is created as a child of the window, so it has to be handed over in this body:
// QObject's destructor, which runs afterwards, deletes whatever children remain.
EcritureWindow::~EcritureWindow()
{
    // An action on its way ends on the state, which goes once it has.
    EnregistrementsEnVol::shared().liberer(m_etat);
}

// Null as soon as the chooser is destroyed, since m_choix is a QPointer and the popup deletes
// itself on close.
ChoixCompteSaisie *EcritureWindow::choixOuvert() const
{
    return m_choix;
}

void EcritureWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again each time a hidden window reappears. The flag limits the load to the
    // first one, and is set before the launch so that a nested show event cannot start a second.
    if (!m_demarre) {
        m_demarre = true;
        lancerDetache(m_etat->charger());
    }
}

// Creates the widgets of one line and wires them to the state. The row has no parent until
// actualiserGrille puts it in the layout, and apart from the two amounts its contents are filled
// in there as well.
EcritureWindow::Rangee EcritureWindow::creerRangee(const LigneSaisie &ligne)
{
    // The connections outlive this call, so they capture the line's id by value. A reference to
    // the line, or its position, would go stale once lines are added, removed or reloaded.
    const QUuid id = ligne.id;
    Rangee r;
    r.widget = new QWidget;
    auto *h = new QHBoxLayout(r.widget);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    const auto champ = [](int largeur) {
        auto *c = new QLineEdit;
        c->setFixedWidth(largeur);
        return c;
    };
    r.piece = champ(largeurs[0]);
    r.compte = champ(largeurs[1]);
    r.compte->setObjectName(u"compte"_s);
    const FormatMonnaie monnaie = m_etat->format();
    r.debit = new ChampMontantSaisie(ligne.debit(), monnaie);
    r.debit->setObjectName(u"debit"_s);
    r.debit->setFixedWidth(largeurs[2]);
    r.credit = new ChampMontantSaisie(ligne.credit(), monnaie);
    r.credit->setObjectName(u"credit"_s);
    r.credit->setFixedWidth(largeurs[3]);
    r.echeance = new ChampDateCompta(true);
    r.echeance->setFixedWidth(largeurs[4]);
    r.libelle = new QLineEdit;
    r.libelle->setObjectName(u"libelle"_s);
    r.libelle->setMinimumWidth(largeurs[5]);
    r.libelleCompte = lecture(largeurs[6], Qt::AlignLeft);
    r.solde = lecture(largeurs[7], Qt::AlignRight);
    r.solde->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    r.lettrage = lecture(largeurs[8], Qt::AlignCenter);
    r.releve = lecture(largeurs[9], Qt::AlignCenter);
    r.analytique = champ(largeurs[10]);
    r.supprimer = new QToolButton;
    r.supprimer->setIcon(Icones::icone(u"minus.circle"_s));
    r.supprimer->setAutoRaise(true);
    r.supprimer->setToolTip(u"Supprimer cette ligne"_s);
    // Without focus on click or Tab, the button leaves the keyboard in the cell being typed in.
    r.supprimer->setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : std::initializer_list<QWidget *>{
             r.piece, r.compte, r.debit, r.credit, r.echeance, r.libelle, r.libelleCompte, r.solde,
             r.lettrage, r.releve, r.analytique, r.supprimer})
        h->addWidget(w, w == r.libelle ? 1 : 0);

    // One connection serves the four text cells, the pointer to member saying which field of the
    // line receives the text. The inner lambda holds t by reference, so it has to run before the
    // slot returns.
    const auto lier = [this, id](QLineEdit *c, QString LigneSaisie::*membre) {
        connect(c, &QLineEdit::textEdited, this, [this, id, membre](const QString &t) {
            m_etat->modifierLigne(id, [&](LigneSaisie &l) { l.*membre = t; });
        });
    };
    lier(r.piece, &LigneSaisie::piece);
    lier(r.compte, &LigneSaisie::compte);
    lier(r.libelle, &LigneSaisie::libelle);
    lier(r.analytique, &LigneSaisie::analytique);
    connect(r.echeance, &ChampDateCompta::dateModifiee, this, [this, id](const std::optional<QDate> &d) {
        m_etat->modifierLigne(id, [&](LigneSaisie &l) { l.echeance = d; });
    });
    // The flag tells whether the typed text reads as an amount. It goes along with the value
    // because actualiserGrille must later know not to overwrite text that does not read.
    connect(r.debit, &ChampMontantSaisie::valeurSaisie, this,
            [this, id](double v, bool lisible) { m_etat->definirMontant(id, true, v, lisible); });
    connect(r.credit, &ChampMontantSaisie::valeurSaisie, this,
            [this, id](double v, bool lisible) { m_etat->definirMontant(id, false, v, lisible); });
    using C = EtatEcriture::Cellule;
    // Return walks along the row: piece, account, amounts, label, next line. The steps out of the
    // account and out of the label go through the state, which sends its focus wishes back by
    // focusDemande.
    connect(r.piece, &QLineEdit::returnPressed, this, [this, id] { donnerFocus({C::compte, id}); });
    connect(r.compte, &QLineEdit::returnPressed, this, [this, id] { m_etat->validerCompte(id); });
    // A line normally has one side only: with a debit of 120 the focus goes straight to the label,
    // with 0 it goes to the credit. The field is captured on its own because r is a local copy.
    connect(r.debit, &ChampMontantSaisie::valider, this, [this, id, d = r.debit] {
        donnerFocus({d->valeur() > 0 ? C::libelle : C::credit, id});
    });
    connect(r.credit, &ChampMontantSaisie::valider, this, [this, id] { donnerFocus({C::libelle, id}); });
    connect(r.libelle, &QLineEdit::returnPressed, this, [this, id] { m_etat->passerLigneSuivante(id); });
    connect(r.supprimer, &QToolButton::clicked, this, [this, id] { m_etat->supprimerLigne(id); });
    return r;
}

void EcritureWindow::donnerFocus(const EtatEcriture::Champ &champ)
{
    // Focus requests run late, so the line may have been deleted in between; the request is then
    // dropped.
    const Rangee *r = rangee(champ.ligne);
    if (!r)
        return;
    QWidget *cible = nullptr;
    switch (champ.cellule) {
    case EtatEcriture::Cellule::piece: cible = r->piece; break;
    case EtatEcriture::Cellule::compte: cible = r->compte; break;
    case EtatEcriture::Cellule::debit: cible = r->debit; break;
    case EtatEcriture::Cellule::credit: cible = r->credit; break;
    case EtatEcriture::Cellule::libelle: cible = r->libelle; break;
    }
    // The keyboard moving on, as Tab does: the field's text (a label the account wrote) is
    // selected, so that typing replaces it.
    cible->setFocus(Qt::TabFocusReason);
}

// Brings the rows in line with the state's lines in steps: create or update a row per line, drop
// the rows whose line is gone, then reorder the layout if the sequence changed. Existing widgets
// are updated in place, which preserves the focus and cursor of the cell in use.
void EcritureWindow::actualiserGrille()
{
    const EtatEcriture &e = *m_etat;
    const FormatMonnaie format = e.format();
    QList<QUuid> ordre;
    QList<QWidget *> nouvelles;
    for (const LigneSaisie &l : e.lignes()) {
        ordre.append(l.id);
        if (!m_rangees.contains(l.id)) {
            m_rangees.insert(l.id, creerRangee(l));
            nouvelles.append(m_rangees[l.id].widget);
        }
        const Rangee &r = m_rangees[l.id];
        remplacerTexte(r.piece, l.piece);
        remplacerTexte(r.compte, l.compte);
        // Red marks an account text that matches no account; an empty cell stays in the normal
        // colour.
        r.compte->setStyleSheet(!l.compte.isEmpty() && !e.compteDe(l) ? u"color: #c0392b"_s : QString());
        // For text that does not read, such as "12a", the state holds 0. Writing that back would
        // erase what the user is still correcting, so the field is left alone until it reads.
        if (!e.montantIllisible(l.id, true))
            r.debit->definirValeur(l.debit());
        if (!e.montantIllisible(l.id, false))
            r.credit->definirValeur(l.credit());
        // A date being typed is not replaced under the cursor; the field catches up at a refresh
        // that comes after it has lost the focus.
        if (r.echeance->date() != l.echeance && !r.echeance->hasFocus())
            r.echeance->setDate(l.echeance);
        remplacerTexte(r.libelle, l.libelle);
        const CompteCompta *c = e.compteDe(l);
        r.libelleCompte->setText(c ? c->libelle : QString());
        r.libelleCompte->setToolTip(c ? c->libelle : QString());
        r.solde->setText(c ? format.texte(c->solde, true) : QString());
        r.lettrage->setText(l.lettrage);
        r.releve->setText(l.releve ? QString::number(l.releve) : QString());
        remplacerTexte(r.analytique, l.analytique);
    }
    for (auto it = m_rangees.begin(); it != m_rangees.end();) {
        if (!ordre.contains(it.key())) {
            // Deletion is deferred because this refresh can run inside a click on the row's own
            // delete button, which must survive until its signal has returned.
            it->widget->deleteLater();
            it = m_rangees.erase(it);
        } else {
            ++it;
        }
    }
    // Rows are taken out and reinserted only when the order really changed. Going from A, B to A,
    // C, B puts them back at 0, 1 and 2. removeWidget does not destroy anything, and a dropped row
    // still waiting for its deletion is pushed behind the others.
    if (ordre != m_ordre) {
        for (const QUuid &id : std::as_const(ordre))
            m_lignesLayout->removeWidget(m_rangees[id].widget);
        for (int i = 0; i < ordre.size(); ++i)
            m_lignesLayout->insertWidget(i, m_rangees[ordre.at(i)].widget);
        m_ordre = ordre;
    }
    // A line laid out while the entry is frozen (its reload after a save) is frozen with it.
    for (QWidget *w : std::as_const(nouvelles))
        ajouterAuFormulaire(w);
}

// Makes the popup follow the state's choice: no choice closes it, a choice with a popup already up
// changes nothing, a new choice opens one under the account cell. It runs after actualiserGrille,
// so that the row of a line just added can be found.
void EcritureWindow::actualiserChoix()
{
    const auto &choix = m_etat->choix();
    if (!choix) {
        if (m_choix)
            m_choix->deleteLater();
        // Cleared at once, because deleteLater leaves the object alive for a while and a new
        // choice arriving meanwhile would take it for an open popup.
        m_choix.clear();
        return;
    }
    if (m_choix)
        return;
    const Rangee *r = rangee(choix->first);
    if (!r)
        return;
    auto *popup = new ChoixCompteSaisie(choix->second, this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    m_choix = popup;
    // A copy for the lambda: choix refers to the state's own data, which may be reset before the
    // user picks an account.
    const QUuid ligne = choix->first;
    connect(popup, &ChoixCompteSaisie::choisi, this, [this, ligne](const CompteCompta &c) {
        // Hidden before the state acts, since choosing can trigger a refresh that reaches
        // actualiserChoix. The pointer is tested because the popup may already be gone.
        if (m_choix)
            m_choix->hide();
        m_etat->choisirCompte(c, ligne);
    });
    connect(popup, &ChoixCompteSaisie::abandonne, this, [this] { m_etat->fermerChoix(); });
    popup->move(r->compte->mapToGlobal(QPoint(0, r->compte->height())));
    popup->show();
}

// Redraws everything from the state, with no memory of what changed, so it can run at any time and
// as often as needed. Writes to the widgets must not come back as user edits.
void EcritureWindow::actualiser()
{
    const EtatEcriture &e = *m_etat;
    const QString sous = e.sousTitre();
    setWindowTitle(e.titre() + (sous.isEmpty() ? QString() : u" — "_s + sous));
    const QList<LigneSaisie> utiles = e.lignesUtiles();
    // Only a balanced entry can be saved; the close guard still asks for an unbalanced one.
    barre()->definirEtat(e.disponible() && e.estModifiee() && SaisieCompta::estEquilibree(utiles),
                         e.enregistrement());
    m_supprimer->setVisible(e.numero() != 0 && e.modifiable());
    // During a load only the title and the buttons follow the state; the fields keep their
    // contents until there is a record to show.
    if (e.chargement())
        return;
    // An entry the server no longer lets change is shown, not edited.
    m_entete->setEnabled(e.modifiable());
    m_grille->setEnabled(e.modifiable());
    {
        const QSignalBlocker b(m_journal);
        m_journal->clear();
        const QList<ComptaInit::Journal> journaux = e.journaux();
        // The entry's journal may be missing from the list. It is then added under its bare code;
        // otherwise findData would return -1 and the box would show no journal at all.
        const bool connu = std::any_of(journaux.cbegin(), journaux.cend(),
                                       [&](const auto &j) { return j.code == e.journal(); });
        if (!connu)
            m_journal->addItem(e.journal(), e.journal());
        for (const auto &j : journaux)
            m_journal->addItem(j.code + u" — "_s + j.libelle, j.code);
        m_journal->setCurrentIndex(m_journal->findData(e.journal()));
    }
    // A focused field without a valid date is in the middle of being typed, so it is left alone.
    // In the other cases it is written only when it differs from the state.
    if (!m_date->hasFocus() || m_date->date())
        if (m_date->date() != e.date())
            m_date->setDate(e.date());
    const bool cloturee = e.dateCloturee();
    m_date->setStyleSheet(cloturee ? u"color: #c0392b"_s : QString());
    m_date->setToolTip(cloturee ? u"Date dans une période clôturée"_s : u"Date de l'écriture"_s);
    remplacerTexte(m_piece, e.piece());
    m_previsionnel->setChecked(e.previsionnel());
    m_repetition->setVisible(e.previsionnel());
    {
        // setValue emits valueChanged when the number differs, which would call setNb from inside
        // a refresh.
        const QSignalBlocker b(m_nb);
        m_nb->setValue(e.nb());
    }
    m_periodicite->setCurrentIndex(m_periodicite->findData(e.periodicite()));
    m_moment->setCurrentIndex(m_moment->findData(e.moment()));
    actualiserGrille();
    actualiserChoix();

    const FormatMonnaie format = e.format();
    double debit = 0;
    double credit = 0;
    // The totals cover the useful lines only, so the grid's empty rows count for nothing. Sums of
    // doubles carry a binary residue (0.1 + 0.2 gives 0.30000000000000004), hence the rounding
    // before display.
    for (const LigneSaisie &l : utiles) {
        debit += l.debit();
        credit += l.credit();
    }
    const double solde = SaisieCompta::solde(utiles);
    // An error takes precedence over a message. With neither, the text is set to empty, which
    // removes what an earlier refresh had shown.
    if (e.erreur()) {
        m_message->setText(*e.erreur());
        m_message->setStyleSheet(u"color: #c0392b"_s);
    } else {
        m_message->setText(e.message().value_or(QString()));
        m_message->setStyleSheet(QString());
    }
    const qsizetype n = utiles.size();
    m_nombre->setText(QString::number(n) + u" ligne"_s + (n >= 2 ? u"s"_s : QString()));
    m_debitTotal->setText(u"Débit : "_s + format.texte(FormatMonnaie::arrondi(debit)));
    m_creditTotal->setText(u"Crédit : "_s + format.texte(FormatMonnaie::arrondi(credit)));
    // This label interprets HTML for the bold, so the formatted amount is escaped before being
    // placed between the tags.
    m_soldeTexte->setText(u"Solde : <b>"_s + format.texte(solde).toHtmlEscaped() + u"</b>"_s);
    m_soldeTexte->setStyleSheet(solde != 0 ? u"color: #c0392b"_s : QString());
    m_soldeTexte->setToolTip(solde != 0 ? u"L'écriture doit être équilibrée pour être enregistrée"_s
                                        : u"Écriture équilibrée"_s);
}

#include "moc_EcritureWindow.cpp"
