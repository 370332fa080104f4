/*
 * Shows bank movements in a filterable table and turns clicks, menus and buttons into calls on one
 * `EtatBanque`, which the constructor creates and which holds the data, the filters and the
 * selection. Control runs in a loop: a widget calls the state, the state emits a signal, and
 * `actualiser`, `remplirChoix` or `montrerOrigine` read the state back into the widgets. The first
 * load starts when the window is first shown. Menus and dialogs open without blocking, so their
 * handlers work on copied ids, codes and names, not on pointers to movements that a reload may
 * replace.
 */
#include "banque/BanqueWindow.h"

#include "banque/ChoixTiersBanque.h"
#include "banque/ModeleMouvements.h"
#include "banque/ReglagesBanque.h"
#include "commun/FinDialogue.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/TexteEnClair.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FermetureEchap.h"
#include "gestion/OrigineFiche.h"
#include "listes/ColonneSpec.h"
#include "listes/DelegueTextes.h"
#include "listes/GrilleTable.h"
#include "listes/Suppression.h"
#include "session/ApparenceApplication.h"
#include "session/AuthViewModel.h"
#include "session/Preferences.h"

#include "TacheDetachee.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using TexteEnClair::etiquette;

// A menu or action text shows "&" as typed.
QString texteAction(QString t)
{
    // Qt reads a single "&" as a shortcut mark and draws "&&" as one "&": "Durand & Fils" goes in
    // as "Durand && Fils" and shows as typed.
    return t.replace(u'&', u"&&"_s);
}

// Builds a window-modal file dialog that deletes itself on closing. The caller still has to
// connect it and open it; `nom` is used in save mode alone.
QFileDialog *dialogue(QWidget *parent, QFileDialog::AcceptMode mode, const QString &filtre,
                      const QString &nom)
{
    auto *d = new QFileDialog(parent);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(mode);
    d->setNameFilter(filtre);
    d->setWindowModality(Qt::WindowModal);
    if (mode == QFileDialog::AcceptSave) {
        // A save target may not exist yet, so a new name must be accepted. The callers that open
        // files set their own mode for existing ones.
        d->setFileMode(QFileDialog::AnyFile);
        d->selectFile(nom);
    }
    return d;
}

// The grid takes the accounting tab's colour, grey with colours off.
QColor teinteTable(bool couleurs)
{
    return ColonneSpec::couleur(u"Comptabilité"_s, couleurs);
}

} // namespace

// The order of construction matters: the state comes before the widgets that read it, and its
// `change` signal is connected near the end, because `actualiser` uses nearly every widget and
// those pointers have no value until they are created here.
BanqueWindow::BanqueWindow(EtatBanque::Environnement environnement, QWidget *parent)
    : QWidget(parent), m_auth(environnement.auth)
{
    // An environment that brings its own save question keeps it; this dialog is the default. It
    // must be in place before the environment is moved into the state below.
    if (!environnement.enregistrerSous)
        environnement.enregistrerSous = [fenetre = QPointer<QWidget>(this)](QString nom)
            -> QCoro::Task<QString> {
            QPointer<QFileDialog> d = dialogue(fenetre, QFileDialog::AcceptSave, QString(), nom);
            if (!d)
                co_return QString();
            // The result and the chosen file are read after the wait, so the dialog must outlive
            // its closing; it is deleted by hand further down. The `QPointer` covers a parent that
            // is destroyed during the wait and takes the dialog with it.
            d->setAttribute(Qt::WA_DeleteOnClose, false);
            d->open();
            co_await FinDialogue(d.data());
            QString choix;
            if (d) {
                // A cancelled dialog leaves `choix` empty, and `value(0)` also gives an empty
                // string for an empty list, so the caller sees one answer for "no file".
                if (d->result() == QDialog::Accepted)
                    choix = d->selectedFiles().value(0);
                d->deleteLater();
            }
            co_return choix;
        };
    m_etat = new EtatBanque(std::move(environnement), this);
    setWindowTitle(u"Banque"_s);
    setMinimumHeight(500);
    new FermetureEchap(this);
    auto *contenu = new QWidget;
    auto *colonne = m_colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *outils = new QHBoxLayout;
    outils->setContentsMargins(12, 8, 12, 0);
    outils->addStretch();
    // The button's text is also its object name, so changing a label changes the name it is found
    // by. The button is returned for the callers that later enable or disable it.
    const auto bouton = [&](const QString &texte, const QString &symbole, const QString &aide,
                            auto action) {
        auto *b = new QToolButton;
        b->setText(texte);
        b->setIcon(Icones::icone(symbole));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(aide);
        b->setObjectName(texte);
        connect(b, &QToolButton::clicked, this, action);
        outils->addWidget(b);
        return b;
    };
    bouton(u"Importer"_s, u"square.and.arrow.down"_s, u"Importer un relevé bancaire"_s,
           [this] { importerReleve(); });
    m_exporter = bouton(u"Exporter"_s, u"square.and.arrow.up"_s,
                        u"Exporter les mouvements affichés (CSV)"_s, [this] { exporterCSV(); });
    m_pdf = bouton(u"PDF"_s, u"doc.richtext"_s, u"Pièces des mouvements affichés en un PDF"_s,
                   [this] { exporterPieces(true); });
    m_pieces = bouton(u"Pièces"_s, u"doc.on.doc"_s,
                      u"Pièces des mouvements affichés en archive ZIP"_s,
                      [this] { exporterPieces(false); });
    bouton(u"Actualiser"_s, u"arrow.clockwise"_s, u"Actualiser"_s,
           [this] { lancerDetache(m_etat->charger()); });
    m_reglages = bouton(u"Réglages"_s, u"gearshape"_s, u"Catégories et règles d’affectation"_s,
                        [this] { ouvrirReglages(); });
    colonne->addLayout(outils);

    auto *filtres = new QVBoxLayout;
    filtres->setContentsMargins(12, 12, 12, 12);
    filtres->setSpacing(8);
    m_rangPeriode = new QWidget;
    auto *rang1 = new QHBoxLayout(m_rangPeriode);
    rang1->setContentsMargins(0, 0, 0, 0);
    rang1->setSpacing(10);
    m_periode = new QComboBox;
    m_periode->setObjectName(u"periode"_s);
    m_periode->setFixedWidth(235);
    // The position in this list is the position in the combo box: all periods first, then the menu
    // groups flattened in order, then the custom period. The handler keeps its own copy of the
    // list and turns index i back into `periodes[i]`, so both must be filled in the same order.
    QList<PeriodeListe> periodes{PeriodeListe::toutes()};
    for (const QList<PeriodeListe> &groupe : PeriodeListe::menu())
        periodes.append(groupe);
    periodes.append(PeriodeListe::personnalisee());
    for (const PeriodeListe &p : periodes)
        m_periode->addItem(p.libelle(m_etat->aujourdhui()),
                           QVariant::fromValue(int(m_periode->count())));
    // Set before the connection below, so that showing the state's period does not send it back as
    // a user's change.
    m_periode->setCurrentIndex(int(periodes.indexOf(m_etat->periode())));
    connect(m_periode, &QComboBox::currentIndexChanged, this,
            [this, periodes](int i) { m_etat->setPeriode(periodes.value(i)); });
    // The dates are given at creation, before the signals are connected, for the same reason as
    // the period.
    m_du = new QDateEdit(m_etat->du());
    m_au = new QDateEdit(m_etat->au());
    for (QDateEdit *d : {m_du, m_au}) {
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
        d->setCalendarPopup(true);
    }
    connect(m_du, &QDateEdit::dateChanged, m_etat, &EtatBanque::setDu);
    connect(m_au, &QDateEdit::dateChanged, m_etat, &EtatBanque::setAu);
    rang1->addWidget(etiquette(u"Période"_s));
    rang1->addWidget(m_periode);
    m_etiquetteDu = etiquette(u"Du"_s);
    m_etiquetteAu = etiquette(u"au"_s);
    rang1->addWidget(m_etiquetteDu);
    rang1->addWidget(m_du);
    rang1->addWidget(m_etiquetteAu);
    rang1->addWidget(m_au);
    rang1->addStretch();
    filtres->addWidget(m_rangPeriode);

    auto *rang2 = new QHBoxLayout;
    rang2->setSpacing(10);
    m_recherche = new QLineEdit;
    m_recherche->setObjectName(u"recherche"_s);
    m_recherche->setPlaceholderText(u"Filtrer les mouvements…"_s);
    m_recherche->setMinimumWidth(180);
    connect(m_recherche, &QLineEdit::textChanged, m_etat, &EtatBanque::setRecherche);
    m_categorie = new QComboBox;
    m_categorie->setObjectName(u"categorie"_s);
    m_categorie->setFixedWidth(250);
    // `activated` comes from the user's choice and not from `setCurrentIndex`, so a refill or an
    // update of the picker does not filter again. The filter receives the item's data, not its
    // label.
    connect(m_categorie, &QComboBox::activated, this,
            [this](int i) { m_etat->setCategorie(m_categorie->itemData(i).toString()); });
    m_tiers = new QComboBox;
    m_tiers->setObjectName(u"filtreTiers"_s);
    m_tiers->setFixedWidth(260);
    connect(m_tiers, &QComboBox::activated, this,
            [this](int i) { m_etat->setFiltreTiers(m_tiers->itemData(i).toString()); });
    m_manquants = new QCheckBox(u"Manquants"_s);
    m_manquants->setToolTip(u"Uniquement les mouvements qui attendent un justificatif"_s);
    connect(m_manquants, &QCheckBox::toggled, m_etat, &EtatBanque::setManquants);
    rang2->addWidget(m_recherche, 1);
    rang2->addWidget(etiquette(u"Catégorie"_s));
    rang2->addWidget(m_categorie);
    rang2->addWidget(etiquette(u"Tiers"_s));
    rang2->addWidget(m_tiers);
    rang2->addWidget(m_manquants);
    filtres->addLayout(rang2);
    colonne->addLayout(filtres);

    // Called at this point because the banner first goes at the end of the column as built so far:
    // below the filters, above the error and the message.
    montrerOrigine();
    m_erreur = etiquette(QString());
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #d0312d"_s);
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_erreur->setContentsMargins(12, 0, 12, 4);
    m_message = etiquette(QString());
    m_message->setObjectName(u"message"_s);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    m_message->setContentsMargins(12, 0, 12, 4);
    colonne->addWidget(m_erreur);
    colonne->addWidget(m_message);

    m_table = new QTableView;
    m_table->setObjectName(u"mouvements"_s);
    // A change of the shown list draws the rows once, after the view's layout on the next turn
    // of the event loop: not first with the former scroll range and then again, and not in the
    // same stretch of the main thread as the filter. Connected before the model, so that its
    // reset finds the drawing held.
    auto *dessin = new QTimer(this);
    dessin->setSingleShot(true);
    // Fires once the event loop is back. Several list changes in the same turn restart the timer
    // and end in a single layout.
    dessin->setInterval(0);
    connect(dessin, &QTimer::timeout, this, [this] {
        // The layout is done while drawing is still held, so the first paint after the release
        // already uses the new rows and scroll range.
        m_table->doItemsLayout();
        m_table->viewport()->setUpdatesEnabled(true);
    });
    connect(m_etat, &EtatBanque::listeChange, this, [this, dessin] {
        m_table->viewport()->setUpdatesEnabled(false);
        dessin->start();
    });
    m_modele = new ModeleMouvements(*m_etat, this);
    m_table->setModel(m_modele);
    // Whole rows are selected because `selectedRows`, read below, returns a row when all its
    // columns are selected.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Before any header connection: the grid replaces the table's header.
    m_grille = new GrilleTable(m_table, teinteTable(Preferences::shared().couleurs()));
    m_grille->setDisposition(u"Banque"_s);
    auto *textes = new DelegueTextes(m_table);
    textes->setTeinte(m_grille->delegue()->teinte());
    // The text delegate takes every column but the receipts one, which keeps the delegate it
    // already has.
    for (int c = 0; c < ModeleMouvements::nombreColonnes; ++c)
        if (c != ModeleMouvements::piece)
            m_table->setItemDelegateForColumn(c, textes);
    fondListe(m_table);
    // The colour setting is applied while the window is open. The grid, the text delegate and the
    // model each hold their own share of it, so all three must be told.
    connect(&Preferences::shared(), &Preferences::couleursChange, this,
            [this, textes](bool couleurs) {
                m_grille->setTeinte(teinteTable(couleurs));
                textes->setTeinte(teinteTable(couleurs));
                m_modele->setCouleurs(couleurs);
            });
    // One width per model column, in the order of the columns: adding a column needs a value here,
    // or the loop reads past the end. The `libelle` width gives way to the stretch mode set below.
    const int largeurs[] = {70, 330, 95, 95, 220, 220, 90};
    for (int c = 0; c < ModeleMouvements::nombreColonnes; ++c)
        m_table->setColumnWidth(c, largeurs[c]);
    m_table->horizontalHeader()->setSectionResizeMode(ModeleMouvements::libelle,
                                                      QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionsClickable(true);
    // The column number is cast straight to the state's sort key, so the model's columns up to
    // `credit` must stay in the same order as `EtatBanque::Colonne`. Clicks on later headers do
    // nothing.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c <= ModeleMouvements::credit)
            m_etat->trierPar(EtatBanque::Colonne(c));
    });
    connect(m_table, &QTableView::clicked, this, &BanqueWindow::cliquer);
    // The menu acts on the selection, unless the click falls on a row outside it: with movements 4
    // and 7 selected, a click on 9 gives a menu for 9 alone. A click below the last row keeps the
    // selection.
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QSet<qint64> ids;
        for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
            ids.insert(i.data(ModeleMouvements::roleId).toLongLong());
        const QModelIndex sous = m_table->indexAt(p);
        if (sous.isValid() && !ids.contains(sous.data(ModeleMouvements::roleId).toLongLong()))
            ids = {sous.data(ModeleMouvements::roleId).toLongLong()};
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        remplirMenu(*menu, ids);
        // A menu that is never shown never closes, so `WA_DeleteOnClose` would not free it.
        if (menu->isEmpty())
            delete menu;
        else
            menu->popup(m_table->viewport()->mapToGlobal(p));
    });
    // `setModel` gives the view a new selection model, so this connection has to follow it. Ids
    // are passed on rather than row numbers, which change with sorting and filtering.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        QSet<qint64> ids;
        for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
            ids.insert(i.data(ModeleMouvements::roleId).toLongLong());
        m_etat->setSelection(ids);
    });
    colonne->addWidget(m_table, 1);
    // A child of the viewport and outside any layout: it lies over the rows, and `actualiser` sets
    // its place and size.
    m_vide = new QLabel(m_table->viewport());
    m_vide->setObjectName(u"etatListe"_s);
    m_vide->setForegroundRole(QPalette::PlaceholderText);
    m_vide->setAlignment(Qt::AlignCenter);

    auto *totaux = new QHBoxLayout;
    totaux->setContentsMargins(12, 12, 12, 12);
    totaux->setSpacing(14);
    m_nombre = etiquette(QString());
    m_debit = etiquette(QString());
    m_credit = etiquette(QString());
    m_debit->setObjectName(u"totalDebit"_s);
    m_credit->setObjectName(u"totalCredit"_s);
    m_activite = new IndicateurActivite(this, 16);
    totaux->addWidget(m_nombre);
    totaux->addStretch();
    totaux->addWidget(m_debit);
    totaux->addWidget(m_credit);
    totaux->addWidget(m_activite);
    colonne->addLayout(totaux);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new DefilementHorizontal(contenu, 1080, this));

    connect(m_etat, &EtatBanque::change, this, &BanqueWindow::actualiser);
    connect(m_etat, &EtatBanque::choixChange, this, &BanqueWindow::remplirChoix);
    connect(m_etat, &EtatBanque::origineChange, this, &BanqueWindow::montrerOrigine);
    // The tiers picker belongs to a movement of the former reply; the settings sheet keeps what
    // the user typed (the window does not leave its company while the sheet is open).
    connect(m_etat, &EtatBanque::fermerFeuilles, this, [this] {
        if (m_choixTiers)
            m_choixTiers->close();
    });
    if (m_auth)
        connect(m_auth, &AuthViewModel::societeChange, this, &BanqueWindow::actualiser);
    // The signals connected above have not told the widgets anything yet, so the first display is
    // asked for by hand. The pickers are filled first because `actualiser` searches them for the
    // current filters.
    remplirChoix();
    actualiser();
}

// The line that says why the window sends nothing, the origin's own: made again when the window
// follows the session into another company.
void BanqueWindow::montrerOrigine()
{
    // The place is read before the deletion, which takes the banner out of the layout. At the
    // first call the column holds the tools and the filters, so `count()` gives 2, and later
    // banners return to index 2.
    const int rang = m_bandeau ? m_colonne->indexOf(m_bandeau) : m_colonne->count();
    delete m_bandeau;
    m_bandeau = m_etat->origine().bandeau(this);
    m_bandeau->setContentsMargins(12, 0, 12, 4);
    m_colonne->insertWidget(rang, m_bandeau);
}

// The choices change only with the loaded movements, never with a keystroke.
void BanqueWindow::remplirChoix()
{
    const EtatBanque &e = *m_etat;
    const auto remplir = [](QComboBox *c, const QList<std::pair<QString, QString>> &entrees,
                            const QString &valeur) {
        const QSignalBlocker b(c);
        c->clear();
        for (const auto &[texte, v] : entrees)
            c->addItem(texte, v);
        // `findData` gives -1 for a value the new list does not hold; `max` turns it into 0, the
        // entry for no filter.
        c->setCurrentIndex(std::max(0, c->findData(valeur)));
    };
    // The first text is shown and the second is the filter's value: empty for no filter, and a
    // marker of its own for movements without a category, since empty is already taken.
    QList<std::pair<QString, QString>> categories{{u"Toutes"_s, QString()},
                                                  {u"Sans catégorie"_s, u"__sans__"_s}};
    for (const QString &c : e.categoriesProposees())
        categories.append({c, c});
    remplir(m_categorie, categories, e.categorie());
    QList<std::pair<QString, QString>> tiers{{u"Tous"_s, QString()}};
    for (const TiersBanque &t : e.tiersProposes())
        tiers.append({t.nom, t.code});
    remplir(m_tiers, tiers, e.filtreTiers());
}

// Show events come again when a window is hidden and shown or restored, so `m_charge` limits this
// to the first one. Later loads come from the refresh button or the end of the settings sheet.
void BanqueWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_charge) {
        m_charge = true;
        lancerDetache(m_etat->charger());
    }
}

// Copies the state into the widgets and can run at any time and any number of times. It answers
// both a change of the state and a change of company, which touches the title.
void BanqueWindow::actualiser()
{
    const EtatBanque &e = *m_etat;
    const bool personnalisee = e.periode() == PeriodeListe::personnalisee();
    for (QWidget *w :
         {static_cast<QWidget *>(m_du), static_cast<QWidget *>(m_au),
          static_cast<QWidget *>(m_etiquetteDu), static_cast<QWidget *>(m_etiquetteAu)})
        w->setVisible(personnalisee);
    // The period cannot be changed while a load or another operation runs; the filters of the
    // second row stay usable.
    m_rangPeriode->setEnabled(!e.charge() && !e.occupe());

    // A filter set by the state itself shows in its picker.
    for (const auto &[c, valeur] :
         {std::pair{m_categorie, e.categorie()}, std::pair{m_tiers, e.filtreTiers()}})
        if (c->currentData().toString() != valeur) {
            // Reached when the state's filter differs from the one shown. Without a match, the
            // picker falls back to its first entry.
            const QSignalBlocker b(c);
            c->setCurrentIndex(std::max(0, c->findData(valeur)));
        }

    m_erreur->setText(e.erreur().value_or(QString()));
    m_erreur->setVisible(e.erreur().has_value());
    m_message->setText(e.message().value_or(QString()));
    m_message->setVisible(e.message().has_value());
    m_vide->setText(e.etatListe());
    m_vide->setVisible(!e.etatListe().isEmpty());
    // No layout manages this label, so it is stretched over the viewport again at each update.
    m_vide->setGeometry(m_table->viewport()->rect());

    const FormatMonnaie format = e.format();
    m_nombre->setText(QString::number(e.indicesAffiches().size()) + u" mouvement(s)"_s);
    m_debit->setText(u"Débit : "_s + format.texte(e.totalDebit()));
    m_credit->setText(u"Crédit : "_s + format.texte(e.totalCredit()));
    m_activite->setVisible(e.charge() || e.occupe());
    // The CSV needs at least one shown movement, the PDF and ZIP need receipts, and the settings
    // need a loaded reply, the same condition `ouvrirReglages` checks.
    m_exporter->setEnabled(!e.indicesAffiches().isEmpty());
    m_pdf->setEnabled(e.avecPieces());
    m_pieces->setEnabled(e.avecPieces());
    m_reglages->setEnabled(e.reponse().has_value());
    const QString titre = m_auth ? m_auth->titreSociete().value_or(QString()) : QString();
    setWindowTitle(titre.isEmpty() ? u"Banque"_s : u"Banque — "_s + titre);
}

// Turns a click on a cell into the matching question: category, tiers or receipts. Other columns
// only select, and nothing opens while the state is busy.
void BanqueWindow::cliquer(const QModelIndex &index)
{
    if (m_etat->occupe())
        return;
    const qint64 id = index.data(ModeleMouvements::roleId).toLongLong();
    // `visualRect` is in viewport coordinates, so the viewport does the mapping. The menus then
    // open just under the clicked cell.
    const QPoint bas = m_table->viewport()->mapToGlobal(m_table->visualRect(index).bottomLeft());
    switch (index.column()) {
    case ModeleMouvements::categorie:
        choisirCategorie(id, bas);
        break;
    case ModeleMouvements::tiers:
        choisirTiers(id);
        break;
    case ModeleMouvements::piece:
        menuPieces(id, bas);
        break;
    default:
        break;
    }
}

// Offers the categories as a menu with the current one checked. `modifier` takes category and
// tiers together, so the tiers read at opening is sent back unchanged with the new category.
void BanqueWindow::choisirCategorie(qint64 id, const QPoint &position)
{
    const MouvementBanque *m = m_etat->mouvement(id);
    if (!m)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(u"menuCategorie"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The leading empty entry, shown as "—", removes the category; it is the checked one when the
    // movement has none.
    QStringList choix{QString()};
    choix.append(m_etat->categoriesProposees());
    const QString tiers = m->tiers();
    for (const QString &c : choix) {
        QAction *a = menu->addAction(c.isEmpty() ? u"—"_s : texteAction(c));
        a->setCheckable(true);
        a->setChecked(c == m->categorie);
        connect(a, &QAction::triggered, this, [this, id, c, tiers] {
            // Calls that change movements go through `EnregistrementsEnVol`, here and below, while
            // loads, the opening of a receipt and the PDF and ZIP exports are started with
            // `lancerDetache`.
            EnregistrementsEnVol::shared().lancer(m_etat, m_etat->modifier(id, c, tiers));
        });
    }
    menu->popup(position);
}

void BanqueWindow::choisirTiers(qint64 id)
{
    const MouvementBanque *m = m_etat->mouvement(id);
    if (!m)
        return;
    const QList<TiersBanque> tiers =
        m_etat->reponse() ? m_etat->reponse()->tiers : QList<TiersBanque>();
    // Copied now because the choice comes later, when `m` may no longer point to a movement. It is
    // sent back unchanged beside the new tiers.
    const QString categorie = m->categorie;
    // The picker leaves its closing to the caller: closed once its choice is handed over.
    const auto ouvert = std::make_shared<QPointer<ChoixTiersBanque>>();
    // The callback has to exist before the dialog it closes, so it shares a holder that is filled
    // just after the construction. The `QPointer` inside turns null if the dialog goes first.
    auto *dialogue =
        new ChoixTiersBanque(tiers, m->tiers(), [this, id, categorie, ouvert](QString code) {
            // `close` deletes the dialog later, from the event loop, so the callback the dialog
            // owns still exists while the rest of it runs.
            if (*ouvert)
                (*ouvert)->close();
            EnregistrementsEnVol::shared().lancer(m_etat, m_etat->modifier(id, categorie, code));
        });
    *ouvert = dialogue;
    m_choixTiers = dialogue;
    // The window flag must be given again with the parent: `setParent` with the parent alone drops
    // the window type and would embed the picker in the window.
    dialogue->setParent(this, Qt::Dialog);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowModality(Qt::WindowModal);
    dialogue->open();
}

// Lists the movement's receipts, which open on a click, then the entry that adds one. A movement
// without receipts gets that entry alone, with no separator above it.
void BanqueWindow::menuPieces(qint64 id, const QPoint &position)
{
    const MouvementBanque *m = m_etat->mouvement(id);
    if (!m)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(u"menuPieces"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PieceBanque &p : m->pieces) {
        const QString nom = p.nom;
        connect(menu->addAction(texteAction(nom)), &QAction::triggered, this,
                [this, id, nom] { lancerDetache(m_etat->ouvrirPiece(id, nom)); });
    }
    if (!m->pieces.isEmpty())
        menu->addSeparator();
    connect(menu->addAction(u"Ajouter une pièce…"_s), &QAction::triggered, this,
            [this, id] { choisirPieces(id); });
    menu->popup(position);
}

// Adds nothing unless exactly one known movement is given; the caller sees an empty menu and drops
// it. The rule and the suggestions appear only when the state proposes them.
void BanqueWindow::remplirMenu(QMenu &menu, const QSet<qint64> &ids)
{
    if (ids.size() != 1)
        return;
    const MouvementBanque *m = m_etat->mouvement(*ids.cbegin());
    if (!m)
        return;
    const qint64 id = m->id;
    connect(menu.addAction(u"Ajouter une pièce…"_s), &QAction::triggered, this,
            [this, id] { choisirPieces(id); });
    if (const auto regle = m_etat->regleProposee(*m)) {
        // Copied out of the optional, which ends with this block, while the action may be
        // triggered much later.
        const RegleBanque r = *regle;
        connect(menu.addAction(texteAction(u"Appliquer la règle « "_s + r.motif + u" »"_s)),
                &QAction::triggered, this, [this, id, r] {
                    EnregistrementsEnVol::shared().lancer(m_etat, m_etat->appliquerRegle(id, r));
                });
    }
    const QStringList suggestions = m_etat->suggestions(*m);
    if (!suggestions.isEmpty()) {
        QMenu *sous = menu.addMenu(u"Suggestions de tiers"_s);
        // A code without a known name is shown as the code itself, and the code is what the action
        // sends in both cases.
        for (const QString &code : suggestions)
            connect(sous->addAction(texteAction(m_etat->noms().value(code, code))),
                    &QAction::triggered, this, [this, id, code] {
                        EnregistrementsEnVol::shared().lancer(
                            m_etat, m_etat->appliquerSuggestion(id, code));
                    });
    }
    QAction *supprimer = menu.addAction(u"Supprimer le mouvement"_s);
    connect(supprimer, &QAction::triggered, this, [this, id] {
        // The movement is taken at the click; the window keeps its company while asking.
        const std::optional<EtatBanque::Cible> cible = m_etat->cible(id);
        if (!cible)
            return;
        // The coroutine takes its data as parameters, which are copied into its frame; captures
        // would end with this temporary lambda at the first suspension. The unnamed last parameter
        // lives there too, and so holds the session through the question and the deletion.
        EnregistrementsEnVol::shared().lancer(
            m_etat,
            [](QPointer<BanqueWindow> w, EtatBanque::Cible cible,
               SuiviSession::Retenue) -> QCoro::Task<> {
                QCoro::Task<bool> question = Suppression::confirmer(1, u"mouvement bancaire"_s, w);
                const bool oui = co_await std::move(question);
                // The window may be destroyed while the question is open, so it is checked again
                // before its state is used.
                if (!oui || !w)
                    co_return;
                QCoro::Task<> suppression = w->etat().supprimer(cible);
                co_await std::move(suppression);
            }(this, *cible, m_etat->retenir()));
    });
}

// Held while a dialog of the window is open: given to the dialog, it ends with it.
void BanqueWindow::retenirPendant(QObject *dialogue)
{
    // The release hangs on `destroyed`, which follows acceptance and cancelling alike. A dialog
    // passed here must therefore delete itself on closing, or the hold would last as long as the
    // dialog stays in memory.
    auto retenue = std::make_shared<SuiviSession::Retenue>(m_etat->retenir());
    connect(dialogue, &QObject::destroyed, this, [retenue] { retenue->liberer(); });
}

void BanqueWindow::choisirPieces(qint64 id)
{
    // The target is taken before the dialog opens, so the files go to the movement that was
    // clicked, whatever the selection is by then.
    const std::optional<EtatBanque::Cible> cible = m_etat->cible(id);
    if (!cible)
        return;
    QFileDialog *d = dialogue(this, QFileDialog::AcceptOpen,
                              u"Pièces (*.pdf *.jpg *.jpeg *.png *.tif *.tiff *.gif *.heic)"_s,
                              QString());
    d->setObjectName(u"choixPieces"_s);
    d->setFileMode(QFileDialog::ExistingFiles);
    connect(d, &QFileDialog::filesSelected, this, [this, c = *cible](const QStringList &fichiers) {
        EnregistrementsEnVol::shared().lancer(m_etat, m_etat->deposerPieces(c, fichiers));
    });
    retenirPendant(d);
    d->open();
}

void BanqueWindow::importerReleve()
{
    QFileDialog *d =
        dialogue(this, QFileDialog::AcceptOpen, u"Relevés CSV (*.csv)"_s, QString());
    d->setObjectName(u"choixReleve"_s);
    d->setFileMode(QFileDialog::ExistingFile);
    // The origin is captured when the dialog opens, so the import is tied to what the window
    // showed at that moment and not at the choice of the file.
    connect(d, &QFileDialog::fileSelected, this,
            [this, origine = m_etat->origine().valeur()](const QString &fichier) {
                EnregistrementsEnVol::shared().lancer(m_etat, m_etat->importer(origine, fichier));
            });
    retenirPendant(d);
    d->open();
}

void BanqueWindow::exporterCSV()
{
    QFileDialog *d =
        dialogue(this, QFileDialog::AcceptSave, u"CSV (*.csv)"_s, u"Banque.csv"_s);
    d->setObjectName(u"exportCSV"_s);
    // Completes a name typed without an extension: "mars" becomes "mars.csv".
    d->setDefaultSuffix(u"csv"_s);
    connect(d, &QFileDialog::fileSelected, m_etat, &EtatBanque::exporterCSV);
    retenirPendant(d);
    d->open();
}

// One path for both archives: `pdf` picks the filter, the proposed name and the suffix, then tells
// the state which one to write. A cancelled dialog emits no `fileSelected`, so nothing is
// exported.
void BanqueWindow::exporterPieces(bool pdf)
{
    QFileDialog *d = dialogue(this, QFileDialog::AcceptSave,
                              pdf ? u"PDF (*.pdf)"_s : u"Archive ZIP (*.zip)"_s,
                              pdf ? u"Pièces banque.pdf"_s : u"Pièces banque.zip"_s);
    d->setObjectName(pdf ? u"exportPDF"_s : u"exportZIP"_s);
    d->setDefaultSuffix(pdf ? u"pdf"_s : u"zip"_s);
    connect(d, &QFileDialog::fileSelected, this, [this, pdf](const QString &chemin) {
        lancerDetache(m_etat->exporterPieces(pdf, chemin));
    });
    retenirPendant(d);
    d->open();
}

void BanqueWindow::ouvrirReglages()
{
    // The button is disabled without a reply, but the method is public and dereferences the reply
    // below, so it checks for itself.
    if (!m_etat->reponse())
        return;
    auto *feuille = new ReglagesBanque(m_etat->origine().valeur(), *m_etat->reponse(), this);
    m_feuilleReglages = feuille;
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    // The movements are loaded again when the sheet reports its end, so that the window reflects
    // the settings.
    connect(feuille, &ReglagesBanque::termine, this, [this] { lancerDetache(m_etat->charger()); });
    retenirPendant(feuille);
    feuille->open();
}
