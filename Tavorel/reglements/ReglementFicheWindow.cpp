/*
 * Edits one recorded payment, with an EtatReglementFiche as the single source of what is shown.
 * Edits made in the widgets go to the state through modifier; the state's change signal then runs
 * actualiser, which writes the state back into the widgets. The constructor depends on its order:
 * the state is created first, then bound to the record frame, then the form is built, and only
 * then are its widgets connected. Loading waits for the first show. Callbacks and tasks that may
 * outlast the window hold QPointers and test them before use.
 */
#include "reglements/ReglementFicheWindow.h"

#include "commun/Alerte.h"
#include "commun/TexteChamp.h"
#include "compta/ChampDateCompta.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ZoneTexte.h"
#include "infos/DonneesFicheView.h"
#include "session/GestionState.h"

#include "DateFrancaise.h"
#include "FilmFormat.h"
#include "TacheDetachee.h"
#include "TextesCellules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Makes a read-only value label. Plain text matters because the content is data: a client named "A
// <b> C" shows exactly so instead of being rendered as markup. The mouse selection lets the user
// copy the value.
QLabel *valeur(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Returns a form layout that has no parent yet. The caller must add it to another layout or
// widget, which then takes ownership.
QFormLayout *grille(int vertical)
{
    auto *g = new QFormLayout;
    g->setLabelAlignment(Qt::AlignRight);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(vertical);
    return g;
}

// Save operation handed to the record frame. The QPointer is taken by value so that it lives in
// the coroutine's own frame. A state already destroyed gives false, the same answer as a save that
// did not succeed.
QCoro::Task<bool> enregistrerFiche(QPointer<EtatReglementFiche> etat, bool fermer)
{
    if (!etat)
        co_return false;
    QCoro::Task<bool> tache = etat->enregistrer(fermer);
    co_return co_await std::move(tache);
}

// The clearing is asked on the payment installed when the button was clicked, and marked only
// on that one.
QCoro::Task<> demanderEffacement(QPointer<QWidget> fenetre, QPointer<EtatReglementFiche> etat)
{
    if (!etat || !etat->disponible())
        co_return;
    // Taken before the question is shown, since the user may take long to answer and another
    // payment may be in place by then. The check after the wait compares against this mark.
    const FicheEnCours::Prise releve = etat->releve();
    Alerte::Question q;
    q.titre = u"Supprimer les informations d'encaissement ?"_s;
    q.message =
        u"La date de banque, la remise et la banque seront effacées à l'enregistrement et "
        u"consignées dans les commentaires ; le réglement pourra être encaissé à nouveau."_s;
    q.boutons = {u"Effacer"_s, u"Annuler"_s};
    QCoro::Task<int> t = Alerte::demander(q, fenetre);
    const int r = co_await std::move(t);
    // 0 is the position of "Effacer" in the buttons above. The pointer is tested again, and before
    // toujours, because the state can be destroyed while the question is open. Only a flag is set
    // here: the deposit data goes when the payment is saved, so leaving without saving keeps it.
    if (r == 0 && etat && etat->toujours(releve, false))
        etat->modifier([](ReglementSaisie &v) { v.effacerEncaissement = true; });
}

} // namespace

// The caller may leave env.fermer and env.parent empty; both then default to this window. A
// callback the caller did supply is kept.
ReglementFicheWindow::ReglementFicheWindow(const FenetreReglement &fenetre,
                                           EtatReglementFiche::Environnement env, Vues vues,
                                           QWidget *parent)
    : FenetreFiche({u"Réglement"_s, u"Réglement indisponible"_s,
                    u"Enregistrer les modifications du réglement ?"_s, true, false},
                   parent),
      m_vues(std::move(vues))
{
    // The callback below is stored in the state's environment, so it holds a guarded pointer and
    // yields null once the window is gone.
    QPointer<ReglementFicheWindow> moi(this);
    if (!env.fermer)
        env.fermer = fermeture();
    if (!env.parent)
        env.parent = [moi]() -> QWidget * { return moi; };
    // Read before env is moved into the state on the next line; env must not be relied on after
    // that.
    GestionState *gestion = env.gestion;
    m_etat = new EtatReglementFiche(fenetre.id, std::move(env), this);
    setMinimumHeight(600);

    // The operations capture this guarded pointer rather than the window. Each one has an answer
    // for a destroyed state: false, nothing done, no neighbours, or no error.
    QPointer<EtatReglementFiche> etat(m_etat);
    Operations operations;
    operations.enregistrer = [etat](bool fermer) { return enregistrerFiche(etat, fermer); };
    // The id passed by the frame is ignored: charger takes no argument, so the state itself
    // decides which payment is loaded.
    operations.charger = [etat](qint64) {
        if (etat)
            lancerDetache(etat->charger());
    };
    operations.voisins = [etat] { return etat ? etat->voisins() : Voisins{}; };
    operations.erreur = [etat]() -> std::optional<QString> {
        return etat ? etat->erreur() : std::nullopt;
    };
    // A payment shown stays on screen while the next one loads.
    operations.visible = [etat] { return etat && etat->fiche().has_value(); };
    lier(*m_etat, std::move(operations));

    auto *actions = new QWidget;
    auto *rangActions = new QHBoxLayout(actions);
    rangActions->setContentsMargins(0, 0, 0, 0);
    m_supprimer = new QPushButton(u"Supprimer"_s);
    m_supprimer->setObjectName(u"supprimer"_s);
    m_supprimer->setToolTip(
        u"Supprimer le réglement : le solde des factures et commandes réglées est recalculé"_s);
    rangActions->addWidget(m_supprimer);
    // The data sheet of the payment in place: none while a payment loads.
    m_donnees = DonneesFicheView::bouton(
        u"Réglements"_s, [this] { return m_etat->pret() ? m_etat->id() : 0; },
        [this] { return m_etat->societe(); }, actions);
    rangActions->addWidget(m_donnees);
    barre()->definirActions(actions);
    // The deletion runs through the state's lancer, so the window does not wait for it here.
    connect(m_supprimer, &QPushButton::clicked, this,
            [this] { m_etat->lancer(m_etat->supprimer()); });

    // Must come before the connections below: creerFormulaire creates the widgets they use, and
    // the member pointers hold nothing valid until then.
    disposer(creerFormulaire());

    connect(m_date, &ChampDateCompta::dateModifiee, this, [this](const std::optional<QDate> &d) {
        m_etat->modifier([&](ReglementSaisie &v) { v.date = d; });
    });
    // One handler serves all the plain text fields, the pointer to member saying which one to
    // write. textEdited fires for the user's typing but not for setText, so a refresh by
    // actualiser does not come back as an edit.
    const auto relier = [this](QLineEdit *champ, QString ReglementSaisie::*membre) {
        connect(champ, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
            m_etat->modifier([&](ReglementSaisie &v) { v.*membre = t; });
        });
    };
    relier(m_frais, &ReglementSaisie::frais);
    relier(m_numero, &ReglementSaisie::numero);
    relier(m_banque, &ReglementSaisie::banque);
    relier(m_departement, &ReglementSaisie::departement);
    relier(m_payeur, &ReglementSaisie::payeur);
    connect(m_commentaires, &ZoneTexte::texteChange, this, [this](const QString &t) {
        m_etat->modifier([&](ReglementSaisie &v) { v.commentaires = t; });
    });
    // activated is emitted for a choice by the user only, not when actualiser rebuilds the list.
    // The stored value is the item's data, so the "—" entry gives an empty mode.
    connect(m_mode, &QComboBox::activated, this, [this] {
        const QString m = m_mode->currentData().toString();
        m_etat->modifier([&](ReglementSaisie &v) { v.mode = m; });
    });
    // clicked rather than toggled, because setChecked in actualiser would emit toggled and write
    // the value back into the state.
    connect(m_impaye, &QCheckBox::clicked, this,
            [this](bool c) { m_etat->modifier([&](ReglementSaisie &v) { v.impaye = c; }); });
    connect(m_effacer, &QPushButton::clicked, this,
            [this] { m_etat->lancer(demanderEffacement(this, m_etat)); });
    connect(m_etat, &FicheEnCours::change, this, &ReglementFicheWindow::actualiser);
    // The previous and next payments follow the list as it is now.
    if (gestion)
        connect(gestion, &GestionState::idsAffichesChange, this, [this](const QString &onglet) {
            // Lists of other tabs do not decide which payments come before and after this one, so
            // their changes are ignored.
            if (onglet == u"Réglements"_s)
                actualiserCadre();
        });
    // Gives the window a title at once. As long as no payment is loaded, this pass stops before
    // touching the fields.
    actualiser();
}

// The release happens in the destructor's body, while m_etat, a child of this window, still
// exists. The base destructor deletes the children that remain only afterwards.
ReglementFicheWindow::~ReglementFicheWindow()
{
    // A save or a delete still on its way ends on a live state.
    EnregistrementsEnVol::shared().liberer(m_etat);
}

// Creates the form and sets the widget members that the constructor connects and actualiser fills,
// so it has to run once and before both. The widgets made without a parent receive one when their
// layout joins the form.
QWidget *ReglementFicheWindow::creerFormulaire()
{
    auto *formulaire = new QWidget;
    auto *colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(16);
    auto *haut = new QHBoxLayout;
    haut->setSpacing(28);
    auto *gauche = grille(9);
    m_client = valeur(formulaire);
    QFont gras = m_client->font();
    gras.setWeight(QFont::DemiBold);
    m_client->setFont(gras);
    m_date = new ChampDateCompta(true);
    m_montant = valeur(formulaire);
    m_montant->setFont(gras);
    m_frais = new QLineEdit;
    m_frais->setObjectName(u"frais"_s);
    m_frais->setFixedWidth(110);
    m_frais->setAlignment(Qt::AlignRight);
    m_mode = new QComboBox;
    m_impaye = new QCheckBox(u"Impayé"_s);
    gauche->addRow(u"Client :"_s, m_client);
    gauche->addRow(u"Date réception :"_s, m_date);
    gauche->addRow(u"Montant :"_s, m_montant);
    gauche->addRow(u"Frais :"_s, m_frais);
    gauche->addRow(u"Mode :"_s, m_mode);
    // The empty label keeps the check box aligned with the fields above it instead of the labels.
    gauche->addRow(QString(), m_impaye);
    auto *droite = grille(9);
    m_numero = new QLineEdit;
    m_numero->setObjectName(u"numero"_s);
    m_numero->setFixedWidth(180);
    m_banque = new QLineEdit;
    m_banque->setFixedWidth(150);
    m_departement = new QLineEdit;
    m_departement->setFixedWidth(60);
    auto *banque = new QHBoxLayout;
    banque->addWidget(m_banque);
    banque->addWidget(new QLabel(u"Département :"_s));
    banque->addWidget(m_departement);
    m_payeur = new QLineEdit;
    m_payeur->setObjectName(u"payeur"_s);
    m_payeur->setFixedWidth(180);
    m_commentaires = new ZoneTexte(nullptr, 90);
    m_commentaires->setFixedWidth(340);
    droite->addRow(u"Numéro de l'effet :"_s, m_numero);
    droite->addRow(u"Banque client :"_s, banque);
    droite->addRow(u"Payeur :"_s, m_payeur);
    droite->addRow(u"Commentaires :"_s, m_commentaires);
    haut->addLayout(gauche);
    haut->addLayout(droite);
    haut->addStretch();
    colonne->addLayout(haut);

    auto *section = new QGroupBox;
    auto *sectionColonne = new QVBoxLayout(section);
    auto *entete = new QHBoxLayout;
    auto *titreEncaissement = new QLabel(u"Encaissement"_s);
    QFont titre = titreEncaissement->font();
    titre.setBold(true);
    titreEncaissement->setFont(titre);
    m_effacer = new QPushButton(u"Effacer l'encaissement"_s);
    m_effacer->setObjectName(u"effacer"_s);
    m_effacer->setToolTip(u"Supprime la date de banque, la remise et la banque ; les anciennes "
                          u"valeurs sont consignées dans les commentaires"_s);
    m_efface = new QLabel(u"effacé à l'enregistrement"_s);
    m_efface->setForegroundRole(QPalette::PlaceholderText);
    entete->addWidget(titreEncaissement);
    entete->addWidget(m_effacer);
    entete->addWidget(m_efface);
    entete->addStretch();
    sectionColonne->addLayout(entete);
    auto *grilles = new QHBoxLayout;
    grilles->setSpacing(28);
    auto *depot = grille(7);
    m_dateBanque = valeur(section);
    m_remise = valeur(section);
    m_surBanque = valeur(section);
    depot->addRow(u"Date banque :"_s, m_dateBanque);
    depot->addRow(u"Référence remise :"_s, m_remise);
    depot->addRow(u"Sur la banque :"_s, m_surBanque);
    auto *transmission = grille(7);
    m_fichier = valeur(section);
    m_releve = valeur(section);
    m_solde = valeur(section);
    m_compteEcart = valeur(section);
    transmission->addRow(u"Télétransmission :"_s, m_fichier);
    transmission->addRow(u"N° de relevé :"_s, m_releve);
    transmission->addRow(u"Solde non affecté :"_s, m_solde);
    transmission->addRow(u"Compte d'écart :"_s, m_compteEcart);
    grilles->addLayout(depot);
    grilles->addLayout(transmission);
    grilles->addStretch();
    sectionColonne->addLayout(grilles);
    colonne->addWidget(section);

    auto *detail = new QVBoxLayout;
    detail->setSpacing(6);
    auto *titreDetail = new QLabel(u"Détail du réglement"_s);
    titreDetail->setFont(titre);
    detail->addWidget(titreDetail);
    m_detail = TableReglements::creer({{u"Pièce"_s, 0},
                                       {u"Date"_s, 70, Qt::AlignCenter},
                                       {u"TTC"_s, 100, Qt::AlignRight | Qt::AlignVCenter},
                                       {u"Reste dû"_s, 100, Qt::AlignRight | Qt::AlignVCenter},
                                       {u"Réglé"_s, 100, Qt::AlignRight | Qt::AlignVCenter}},
                                      formulaire);
    // Several lines can be selected, for instance to copy them, yet the context menu opens a
    // single piece.
    m_detail.vue->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_detail.vue->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detail.vue->setMinimumHeight(140);
    m_detail.vue->setContextMenuPolicy(Qt::CustomContextMenu);
    // Child of the table's viewport, so it floats over the empty rows. No layout manages it, which
    // is why actualiser sizes and places it by hand.
    m_aucune = new QLabel(u"Aucune pièce réglée"_s, m_detail.vue->viewport());
    m_aucune->setForegroundRole(QPalette::PlaceholderText);
    detail->addWidget(m_detail.vue);
    auto *pied = new QHBoxLayout;
    auto *aide = new QLabel(u"Double-clic : ouvrir la pièce"_s);
    aide->setForegroundRole(QPalette::PlaceholderText);
    m_total = valeur(formulaire);
    m_total->setFont(gras);
    pied->addWidget(aide);
    pied->addStretch();
    pied->addWidget(m_total);
    detail->addLayout(pied);
    colonne->addLayout(detail);
    colonne->addStretch();
    // The view's row is used directly as an index into the state's detail list. The table must
    // therefore keep the order in which actualiser filled it; sorting the view alone would open
    // the wrong piece.
    connect(m_detail.vue, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { ouvrirLigne(i.row()); });
    connect(m_detail.vue, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        // The first line of the selection, in table order.
        int premiere = -1;
        // selectedRows promises no order, so the smallest row is searched for. With rows 4, 2 and
        // 7, premiere becomes 4, then 2, and stays at 2.
        for (const QModelIndex &i : m_detail.vue->selectionModel()->selectedRows())
            if (premiere < 0 || i.row() < premiere)
                premiere = i.row();
        // premiere is still -1 when nothing is selected. The upper bound covers a detail list
        // shorter than the rows on screen.
        if (premiere < 0 || premiere >= m_etat->detail().size())
            return;
        const bool facture = m_etat->detail().at(premiere).table == u"Factures"_s;
        QMenu menu(this);
        menu.addAction(facture ? u"Ouvrir la facture"_s : u"Ouvrir la commande"_s, this,
                       [this, premiere] { ouvrirLigne(premiere); });
        // exec runs its own event loop, so the detail can change while the menu is open.
        // ouvrirLigne checks the row again for that reason.
        menu.exec(m_detail.vue->viewport()->mapToGlobal(p));
    });

    // The scroll area takes ownership of the form, and widgetResizable lets the form follow the
    // width available instead of staying at its initial size.
    auto *defilement = new QScrollArea;
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(formulaire);
    return new DefilementHorizontal(defilement, 820);
}

void ReglementFicheWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window gets a show event each time it reappears. The flag keeps the load to the first one,
    // so hiding and showing the window does not reload over edits in progress.
    if (!m_charge) {
        m_charge = true;
        lancerDetache(m_etat->charger());
    }
}

// Reached by double-click and by the context menu. A row outside the detail list, or a window
// created without ouvrirPiece, makes it do nothing.
void ReglementFicheWindow::ouvrirLigne(int rangee)
{
    const auto &detail = m_etat->detail();
    if (rangee < 0 || rangee >= detail.size() || !m_vues.ouvrirPiece)
        return;
    const auto &l = detail.at(rangee);
    m_vues.ouvrirPiece(FenetreDevis{l.piece, std::nullopt, l.table});
}

// Runs on each change of the state, including those caused by the user's own typing. It must
// therefore leave alone what the user is editing and must not trigger new edits.
void ReglementFicheWindow::actualiser()
{
    const EtatReglementFiche &e = *m_etat;
    const FormatMonnaie format = e.format();
    setWindowTitle(e.titre() + (e.modifiee() ? u" — Modifié"_s : QString()));
    DonneesFicheView::actualiser(m_donnees);
    const auto &fiche = e.fiche();
    // Without a payment the fields keep what they last showed; only the title and the data button
    // have been updated.
    if (!fiche)
        return;
    const ReglementSaisie &v = e.v();
    m_client->setText(fiche->client);
    // A date being typed is not overwritten: while the field has the focus and holds a date, it
    // stays as it is. An empty field is filled even with the focus.
    if (!m_date->hasFocus() || !m_date->date())
        m_date->setDate(v.date);
    m_montant->setText(format.texte(fiche->montant));
    remplacerTexte(m_frais, v.frais);
    {
        // Clearing and refilling the list moves the current index several times; the signals are
        // held back until the end of this block.
        const QSignalBlocker b(m_mode);
        m_mode->clear();
        m_mode->addItem(u"—"_s, QString());
        // A recorded mode that is no longer offered gets its own entry. Otherwise findData would
        // return -1 and the box would look empty. With "Traite" stored and "Chèque", "Virement"
        // offered, the list reads "—", "Traite", "Chèque", "Virement".
        if (!v.mode.isEmpty() && !e.modes().contains(v.mode))
            m_mode->addItem(v.mode, v.mode);
        for (const QString &m : e.modes())
            m_mode->addItem(m, m);
        m_mode->setCurrentIndex(m_mode->findData(v.mode));
    }
    m_impaye->setChecked(v.impaye);
    remplacerTexte(m_numero, v.numero);
    remplacerTexte(m_banque, v.banque);
    remplacerTexte(m_departement, v.departement);
    remplacerTexte(m_payeur, v.payeur);
    // Set only when different, so that the refresh following each keystroke does not put the same
    // text back under the user's cursor.
    if (m_commentaires->texte() != v.commentaires)
        m_commentaires->definirTexte(v.commentaires);
    // Governs the deposit date, the reference and the bank together: when it is false they are
    // blanked, even if the loaded payment has values for them.
    const bool affiche = e.encaissementAffiche();
    m_effacer->setVisible(affiche);
    m_efface->setVisible(v.effacerEncaissement);
    const auto dateBanque = FilmFormat::date(fiche->dateBanque);
    m_dateBanque->setText(affiche && dateBanque
                              ? DateFrancaise::complete(*dateBanque)
                              : QString());
    m_remise->setText(affiche ? fiche->remise : QString());
    // Either part may be missing. "Banque A" with account "512" gives "Banque A (512)", the
    // account alone gives "(512)", and neither gives an empty text.
    QStringList banque;
    if (!fiche->banqueCompte.isEmpty())
        banque.append(fiche->banqueCompte);
    if (!fiche->compte.isEmpty())
        banque.append(u'(' + fiche->compte + u')');
    m_surBanque->setText(affiche ? banque.join(u' ') : QString());
    m_fichier->setText(fiche->fichier);
    // 0 stands for no statement and shows as blank rather than as a number.
    m_releve->setText(fiche->releve ? QString::number(fiche->releve) : QString());
    m_solde->setText(format.texte(fiche->solde, true));
    m_compteEcart->setText(fiche->compteEcart);
    QList<QStringList> lignes;
    // Any table other than "Factures" is labelled as an order. A date that does not read becomes
    // an invalid QDate, whose text is empty, so the line still appears.
    for (const auto &l : e.detail())
        lignes.append({(l.table == u"Factures"_s ? u"Facture "_s : u"Commande "_s) + l.numero,
                       FilmFormat::date(l.date).value_or(QDate()).toString(u"dd/MM/yy"_s),
                       format.texte(l.ttc), format.texte(l.solde), format.texte(l.montant)});
    TableReglements::remplir(m_detail, lignes);
    m_aucune->setVisible(e.detail().isEmpty());
    // The size has to be settled before centring: in a viewport 500 wide, a label 120 wide goes to
    // x = (500 - 120) / 2 = 190.
    m_aucune->adjustSize();
    m_aucune->move((m_detail.vue->viewport()->width() - m_aucune->width()) / 2,
                   (m_detail.vue->viewport()->height() - m_aucune->height()) / 2);
    m_total->setText(u"Total affecté : "_s + format.texte(e.totalAffecte()));
}

#include "moc_ReglementFicheWindow.cpp"
