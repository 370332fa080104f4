/*
 * Shows the baskets in a table above the detail of the selected one, and lets the user delete a
 * basket or turn it into an order. m_etat owns the baskets, the search and the selection; its
 * signals refresh the model, the header and the detail, while the table's selection is mirrored to
 * it in both directions. An order goes through the state: preparerCommande sets the basket to
 * order, the resulting signal opens the sheet, and the sheet's request runs commander. Deletion
 * and ordering both start only if the session's company is the one the baskets were listed for.
 */
#include "onglets/ListePaniers.h"

#include "onglets/DetailPanier.h"
#include "onglets/FeuilleCommandePanier.h"
#include "onglets/ModelePaniers.h"

#include "commun/FenetresValeurs.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Notifications.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteSecondaire.h"
#include "gestion/BoutonsSousOnglets.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "listes/ColonneSpec.h"
#include "listes/DelegueGrille.h"
#include "listes/GrilleTable.h"
#include "listes/Suppression.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"
#include "session/Preferences.h"

#include "TacheDetachee.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The name of this tab, used for the table's colour and to recognise when the tab is active.
const QString paniers = u"Paniers"_s;

QFrame *separateur(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The "Suite" cell: its text on a capsule, green when an order followed, orange otherwise.
class DelegueSuite : public DelegueGrille
{
public:
    using DelegueGrille::DelegueGrille;

    // The base paint is not called, so everything the cell needs, the selection background
    // included, is drawn here.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The grid draws the column lines; the cell's own text is the badge.
        if (option.state & QStyle::State_Selected)
            p->fillRect(option.rect, couleurSelection());
        const bool commande = index.data(ModelePaniers::roleCommandeEnsuite).toBool();
        QFont f = option.font;
        f.setPointSizeF(11 * 0.75);
        f.setWeight(QFont::DemiBold);
        // The capsule is measured with the badge's own font, set to 8.25 points and demi-bold, not
        // with the font of the option.
        const QFontMetrics m(f);
        const QString texte = index.data(Qt::DisplayRole).toString();
        // The 12 extra pixels leave 6 on each side of the centred text: a text 80 pixels wide gets
        // a capsule of 92.
        QRect capsule(0, 0, m.horizontalAdvance(texte) + 12, m.height() + 2);
        // Centring first sets the vertical position, then moveLeft replaces only the horizontal
        // one. In the opposite order the capsule would end up in the middle of the column.
        capsule.moveCenter(option.rect.center());
        capsule.moveLeft(option.rect.left() + 4);
        QColor couleur = commande ? QColor(Qt::green) : QColor(255, 165, 0);
        // At a quarter of its opacity the colour lets the selection background show through.
        couleur.setAlphaF(0.25);
        // The view paints its other cells with the same painter, so the antialiasing, font and pen
        // set here must not outlive this cell.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath chemin;
        // A radius of half the height makes the ends round: a capsule 16 pixels high gets a radius
        // of 8.
        chemin.addRoundedRect(capsule, capsule.height() / 2.0, capsule.height() / 2.0);
        p->fillPath(chemin, couleur);
        p->setFont(f);
        p->setPen(option.palette.color(QPalette::Text));
        p->drawText(capsule, Qt::AlignCenter, texte);
        p->restore();
    }
};

} // namespace

// Builds the widgets, then connects them, and only then feeds the state, so that the signals of
// the first load find everything in place.
ListePaniers::ListePaniers(AuthViewModel &auth, GestionState &gestion, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_gestion(gestion)
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    auto *entete = new QHBoxLayout;
    entete->setContentsMargins(12, 6, 12, 6);
    m_tous = new QCheckBox(u"Plus de 30 jours"_s, this);
    entete->addWidget(m_tous);
    entete->addStretch(1);
    m_indicateur = new IndicateurActivite(this, 16);
    entete->addWidget(m_indicateur);
    m_erreur = new QLabel(this);
    // Plain text keeps a message that contains angle brackets from being read as markup.
    m_erreur->setTextFormat(Qt::PlainText);
    QPalette rouge = m_erreur->palette();
    rouge.setColor(QPalette::WindowText, Qt::red);
    m_erreur->setPalette(rouge);
    entete->addWidget(m_erreur);
    m_nombre = new QLabel(this);
    rendreSecondaire(m_nombre);
    entete->addWidget(m_nombre);
    auto *recharger = new QToolButton(this);
    recharger->setObjectName(u"recharger"_s);
    recharger->setAutoRaise(true);
    recharger->setIcon(Icones::icone(u"arrow.clockwise"_s));
    recharger->setToolTip(u"Recharger"_s);
    entete->addWidget(recharger);
    pile->addLayout(entete);
    pile->addWidget(separateur(this));

    auto *partage = new QSplitter(Qt::Vertical, this);
    partage->setChildrenCollapsible(false);
    m_table = new QTableView(partage);
    m_table->setMinimumHeight(200);
    m_table->setAlternatingRowColors(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setSortingEnabled(false);
    m_table->verticalHeader()->hide();
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the table's resizes, on which the "no basket" label is laid out again.
    m_table->installEventFilter(this);
    m_modele = new ModelePaniers(this);
    // setModel gives the table a new selection model, so it has to come before the connection to
    // selectionModel() below.
    m_table->setModel(m_modele);
    m_grille = new GrilleTable(m_table, ColonneSpec::couleur(paniers, Preferences::shared().couleurs()));
    auto *suite = new DelegueSuite(m_table);
    // This delegate replaces the grid's in the "Suite" column and takes over its tint, so that the
    // column matches the others.
    suite->setTeinte(m_grille->delegue()->teinte());
    m_table->setItemDelegateForColumn(ModelePaniers::suite, suite);
    QHeaderView *h = m_table->horizontalHeader();
    // The header does not react to clicks and sorting is off: the rows keep the order in which the
    // state delivers them.
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setSectionResizeMode(ModelePaniers::date, QHeaderView::Fixed);
    h->setSectionResizeMode(ModelePaniers::articles, QHeaderView::Fixed);
    h->resizeSection(ModelePaniers::date, 70);
    h->resizeSection(ModelePaniers::client, 240);
    h->resizeSection(ModelePaniers::login, 200);
    h->resizeSection(ModelePaniers::articles, 60);
    h->resizeSection(ModelePaniers::total, 110);
    h->resizeSection(ModelePaniers::suite, 170);
    // The last column takes whatever width remains, beyond the size set above.
    h->setStretchLastSection(true);

    m_vide = new QLabel(u"Aucun panier en cours"_s, m_table->viewport());
    m_vide->setTextFormat(Qt::PlainText);
    m_vide->setAlignment(Qt::AlignCenter);
    // The label lies over the rows area; clicks pass through it to the table.
    m_vide->setAttribute(Qt::WA_TransparentForMouseEvents);
    rendreSecondaire(m_vide);

    // A long basket scrolls in its pane rather than squeezing its lines.
    auto *defilement = new QScrollArea(partage);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setMinimumHeight(120);
    m_detail = new DetailPanier(defilement);
    defilement->setWidget(m_detail);
    // The explicit calls fix the order of the panes, on which the stretch factors by index depend:
    // 0 is the table, 1 the detail. Their 3 to 2 ratio matches the initial 360 and 240.
    partage->addWidget(m_table);
    partage->addWidget(defilement);
    partage->setStretchFactor(0, 3);
    partage->setStretchFactor(1, 2);
    partage->setSizes({360, 240});
    pile->addWidget(partage, 1);
    pile->addWidget(separateur(this));

    auto *bas = new QHBoxLayout;
    bas->setContentsMargins(10, 8, 10, 8);
    bas->addStretch(1);
    auto *sousOnglets = new BoutonsSousOnglets(m_gestion, this);
    const auto &utilisateur = m_auth.utilisateur();
    sousOnglets->setOnglets(utilisateur ? utilisateur->onglets : QStringList());
    bas->addWidget(sousOnglets);
    pile->addLayout(bas);

    connect(&m_etat, &EtatPaniers::paniersChange, this, &ListePaniers::paniersChange);
    // The table's selection is aligned before the detail is redrawn from the state.
    connect(&m_etat, &EtatPaniers::selectionChange, this, [this] {
        selectionVersTable();
        actualiserDetail();
    });
    connect(&m_etat, &EtatPaniers::chargementChange, this, &ListePaniers::actualiserEntete);
    connect(&m_etat, &EtatPaniers::erreurChange, this, &ListePaniers::actualiserEntete);
    connect(&m_etat, &EtatPaniers::aCommanderChange, this, &ListePaniers::ouvrirFeuille);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListePaniers::selectionDepuisTable);
    connect(m_table, &QTableView::customContextMenuRequested, this, &ListePaniers::menuContextuel);
    connect(m_tous, &QCheckBox::toggled, &m_etat, &EtatPaniers::setTous);
    connect(recharger, &QToolButton::clicked, this, [this] { lancerDetache(m_etat.charger()); });
    connect(m_detail, &DetailPanier::commandeDemandee, this, &ListePaniers::preparerCommande);
    connect(m_detail, &DetailPanier::suppressionDemandee, this,
            [this](const Panier &p) { EnregistrementsEnVol::shared().lancer(this, supprimer(p)); });
    connect(&m_gestion, &GestionState::texteChange, &m_etat, &EtatPaniers::setTexte);
    // A session without a company is passed on as 0.
    connect(&m_auth, &AuthViewModel::societeChange, this, [this] {
        m_etat.setSociete(m_auth.societe() ? m_auth.societe()->id : 0);
    });
    // The notification is application-wide, so the list reacts only while its own tab is the
    // active one.
    connect(&Notifications::shared(), &Notifications::toutSelectionnerRecue, this, [this] {
        if (m_gestion.ongletActif() == paniers)
            m_etat.toutSelectionner();
    });

    // The search already typed applies at once; the first load follows the company.
    m_etat.setTexte(m_gestion.texte());
    // Called by hand so that the count, the empty text and the detail are right from the start,
    // whether or not the calls around it emit a signal.
    paniersChange();
    m_etat.setSociete(m_auth.societe() ? m_auth.societe()->id : 0);
}

ListePaniers::~ListePaniers()
{
    // Left to the QWidget destructor, the sheet would be deleted after the members, while it was
    // given a reference to m_etat. Deleting it here makes it go first.
    delete m_feuille;
}

FeuilleCommandePanier *ListePaniers::feuille() const
{
    return m_feuille;
}

QString ListePaniers::superposition() const
{
    // isHidden reflects the label's own setting, so the answer is also right while the whole tab
    // is not on screen; isVisible would then be false.
    return m_vide->isHidden() ? QString() : m_vide->text();
}

void ListePaniers::paniersChange()
{
    // The model comes first: the selection looks its rows up in it and the header counts them.
    m_modele->setPaniers(m_etat.paniersFiltres());
    selectionVersTable();
    actualiserEntete();
    actualiserDetail();
}

void ListePaniers::actualiserEntete()
{
    m_indicateur->setVisible(m_etat.chargement());
    m_erreur->setText(m_etat.erreur().value_or(QString()));
    m_erreur->setVisible(m_etat.erreur().has_value());
    // The count is that of the rows left by the filter, not of all the baskets loaded.
    m_nombre->setText(EtatPaniers::texteNombre(m_modele->rowCount()));
    // The empty text waits for the end of the loading, so it does not announce an absence that is
    // not yet known.
    m_vide->setVisible(m_modele->rowCount() == 0 && !m_etat.chargement());
    m_vide->setGeometry(m_table->viewport()->rect());
}

void ListePaniers::actualiserDetail()
{
    m_detail->afficher(m_etat.panierSelectionne(), int(m_etat.selection().size()),
                       m_auth.formatMonnaie());
}

// Writes the state's selection to the table. The guard matters: selecting emits selectionChanged
// at once, and selectionDepuisTable would then write back only the rows present, dropping selected
// baskets that the filter hides.
void ListePaniers::selectionVersTable()
{
    if (m_synchroSelection)
        return;
    m_synchroSelection = true;
    QItemSelection s;
    for (const QString &id : m_etat.selection()) {
        // A selected basket without a row in the model gives a negative number and is skipped.
        const int ligne = m_modele->ligne(id);
        if (ligne >= 0)
            s.select(m_modele->index(ligne, 0),
                     m_modele->index(ligne, ModelePaniers::nombreColonnes - 1));
    }
    m_table->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
    m_synchroSelection = false;
}

void ListePaniers::selectionDepuisTable()
{
    if (m_synchroSelection)
        return;
    // While the guard is up, the state's signal still refreshes the detail, but selectionVersTable
    // returns at once instead of selecting again in the middle of the user's change.
    m_synchroSelection = true;
    QSet<QString> s;
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        s.insert(i.data(ModelePaniers::roleIdentifiant).toString());
    m_etat.setSelection(s);
    m_synchroSelection = false;
}

// Offers its entries for exactly one basket that is still among the filtered ones; in the other
// cases the menu is returned empty. The entries hold a copy of the basket, so they do not depend
// on the list staying unchanged until the click.
QMenu *ListePaniers::menu(const QSet<QString> &identifiants, QWidget *parent)
{
    auto *m = new QMenu(parent);
    if (identifiants.size() != 1)
        return m;
    const QString id = *identifiants.begin();
    for (const Panier &p : m_etat.paniersFiltres()) {
        if (p.identifiant != id)
            continue;
        m->addAction(u"Créer la commande…"_s, this, [this, p] { preparerCommande(p); });
        m->addSeparator();
        m->addAction(u"Supprimer le panier"_s, this,
                     [this, p] { EnregistrementsEnVol::shared().lancer(this, supprimer(p)); });
        break;
    }
    return m;
}

void ListePaniers::menuContextuel(const QPoint &position)
{
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        return;
    // The selection when the click is on a selected row, else the clicked row.
    QSet<QString> ids = m_etat.selection();
    const QString clique = index.data(ModelePaniers::roleIdentifiant).toString();
    if (!ids.contains(clique))
        ids = {clique};
    QMenu *m = menu(ids, this);
    m->setAttribute(Qt::WA_DeleteOnClose);
    // With two baskets selected, a right click on either of them leads here. The empty menu is
    // deleted directly, because it is never shown and so would never close and free itself.
    if (m->isEmpty()) {
        delete m;
        return;
    }
    m->popup(m_table->viewport()->mapToGlobal(position));
}

// The basket is taken by value, since the coroutine outlives the call and the list may be reloaded
// while the question is open.
QCoro::Task<> ListePaniers::supprimer(Panier panier)
{
    QPointer<ListePaniers> self(this);
    // The basket was listed in the session's company now; a switch during the question must not
    // delete the basket of that identifier in the other company.
    const std::optional<Origine> origine = OrigineFiche::courante(m_auth);
    if (!origine || origine->societe != m_etat.societe())
        co_return;
    const bool oui = co_await Suppression::confirmer(1, u"panier de "_s + panier.nom, this);
    // self is tested before any member is used again: the view may have been closed during the
    // question.
    if (!self || !oui)
        co_return;
    QCoro::Task<bool> refus =
        OrigineFiche::refuser(*origine, u"Suppression impossible"_s, self.data());
    if (co_await std::move(refus) || !self)
        co_return;
    // Nothing of the view is used after this call, so self needs no further test.
    co_await m_etat.supprimer(*origine, panier);
}

void ListePaniers::preparerCommande(const Panier &panier)
{
    // Only marks the basket in the state; the sheet itself opens on aCommanderChange.
    m_etat.preparerCommande(panier);
}

void ListePaniers::ouvrirFeuille()
{
    const auto &panier = m_etat.aCommander();
    // Returns when the state has no basket to order, and keeps a second sheet from opening over
    // the first.
    if (!panier || m_feuille)
        return;
    m_feuille = new FeuilleCommandePanier(m_etat, *panier, this);
    m_feuille->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_feuille, &FeuilleCommandePanier::conversionDemandee, this,
            [this](const Panier &p) { EnregistrementsEnVol::shared().lancer(this, commander(p)); });
    // open shows the sheet as window-modal and returns at once; the answer arrives through
    // conversionDemandee.
    m_feuille->open();
}

QCoro::Task<> ListePaniers::commander(Panier panier)
{
    QPointer<ListePaniers> self(this);
    // The sheet's basket was listed in the state's company: sent only while the session is it.
    const std::optional<Origine> origine = OrigineFiche::courante(m_auth);
    if (!origine || origine->societe != m_etat.societe())
        co_return;
    const std::optional<qint64> commande = co_await m_etat.commander(*origine, panier);
    // Without an order number there is nothing to open, and the run ends here.
    if (!self || !commande)
        co_return;
    RegistreFenetres::shared().ouvrir(FenetreDevis{*commande, std::nullopt, u"Commandes"_s});
}

bool ListePaniers::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_table && event->type() == QEvent::Resize)
        m_vide->setGeometry(m_table->viewport()->rect());
    // The resize is only observed: the base implementation does not consume it, so the table still
    // receives it.
    return QWidget::eventFilter(objet, event);
}

#include "moc_ListePaniers.cpp"
