/*
 * Edits one list of cells held by a GrilleEditee, either as a table or as a block of tab-separated
 * text, and also shows fixed lists in a read-only table. Both modes write into the grid, whose
 * signals then refresh the table model, the text, the line count and the buttons. m_ecritureTexte
 * is raised around writes that would otherwise come back as new edits. In text mode contentsChange
 * names the edited line before textChanged applies it: a change within one line can update that
 * row alone, thanks to counts kept per line, and other changes have the whole text read again.
 */
#include "parametrage/TableauEditable.h"

#include "commun/Icones.h"
#include "parametrage/GrilleEditee.h"

#include "Reglages.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The setting that keeps the chosen mode between views: TableauEditable's constructor reads it and
// setBrut writes it.
const QString cleBrut = u"parametrage.texteBrut"_s;

QColor couleurTrait()
{
    return QColor::fromRgbF(0.8f, 0.8f, 0.8f);
}

// A cell's editor writes at every keystroke: the item changes as the user types.
class DelegueCellule : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *ligne = qobject_cast<QLineEdit *>(w)) {
            ligne->setFrame(false);
            // A model reset can happen while the editor is still open. The persistent index then
            // turns invalid and the keystroke is dropped instead of landing in another cell.
            const QPersistentModelIndex cible(index);
            // textEdited fires for the user's typing and not for setText, so filling the editor
            // from the model does not write back. The const_cast is needed because an index hands
            // out its model as const.
            connect(ligne, &QLineEdit::textEdited, ligne, [cible](const QString &texte) {
                if (cible.isValid())
                    const_cast<QAbstractItemModel *>(cible.model())
                        ->setData(cible, texte, Qt::EditRole);
            });
        }
        return w;
    }
};

QToolButton *bouton(const QString &titre, const QString &symbole, const QString &aide, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(titre);
    b->setIcon(Icones::icone(symbole));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setToolTip(aide);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

} // namespace

namespace Parametrage {

// Column 0 of the model is the row handle, so grid column c is model column c + 1 throughout this
// class and VueGrille.
ModeleGrille::ModeleGrille(GrilleEditee &grille, QObject *parent)
    : QAbstractTableModel(parent), m_grille(grille)
{
    // The grid has already changed when this runs, so the reset brackets nothing and simply makes
    // the views read everything again. It also drops the current index, which VueGrille puts back
    // from the grid's focus.
    connect(&grille, &GrilleEditee::structureChange, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&grille, &GrilleEditee::celluleChange, this, [this](int l, int c) {
        const QModelIndex i = index(l, c + 1);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    });
}

int ModeleGrille::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grille.lignes();
}

// A grid without lines has no columns either, so no lone handle column remains. With lines, 3 grid
// columns give 4 here.
int ModeleGrille::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_grille.lignes() == 0 ? 0 : m_grille.colonnes() + 1;
}

QVariant ModeleGrille::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.column() == 0) {
        if (role == Qt::DecorationRole)
            return Icones::icone(u"line.3.horizontal"_s);
        // The tint of the handle under a dragged row, set through cibler.
        if (role == Qt::BackgroundRole && m_cible == index.row())
            return QColor::fromRgbF(0.04f, 0.52f, 1.0f, 0.2f);
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_grille.edition().lire(index.row(), index.column() - 1);
    if (role == Qt::BackgroundRole && index.row() % 2 == 1)
        return QColor::fromRgbF(0, 0, 0, 0.05f);
    return {};
}

bool ModeleGrille::setData(const QModelIndex &index, const QVariant &valeur, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() == 0)
        return false;
    // No dataChanged is emitted here: the constructor's handler does it when the grid signals
    // celluleChange.
    m_grille.ecrire(index.row(), index.column() - 1, valeur.toString());
    return true;
}

Qt::ItemFlags ModeleGrille::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The handle can be dragged and dropped on but neither selected nor edited. The cells are the
    // reverse, so a drop on a cell is refused.
    if (index.column() == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QStringList ModeleGrille::mimeTypes() const
{
    return {u"text/plain"_s};
}

QMimeData *ModeleGrille::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *d = new QMimeData;
    // The payload names a row, not its cells, and dropMimeData decodes it with ligneGlissee. Only
    // the first index counts.
    d->setText(EditionGrille::texteGlisse(indexes.first().row()));
    return d;
}

bool ModeleGrille::canDropMimeData(const QMimeData *donnees, Qt::DropAction, int, int,
                                   const QModelIndex &parent) const
{
    // A drop onto a cell arrives with that cell as parent, while a drop between rows or on the
    // empty area has another parent. Requiring a parent in column 0 therefore accepts the handles
    // alone.
    return donnees && donnees->hasText() && parent.isValid() && parent.column() == 0;
}

bool ModeleGrille::dropMimeData(const QMimeData *donnees, Qt::DropAction, int, int,
                                const QModelIndex &parent)
{
    // Cleared before the checks, so that a refused drop leaves no handle tinted.
    cibler(std::nullopt);
    if (!donnees || !parent.isValid() || parent.column() != 0)
        return false;
    // Any plain text can be dropped here, so text that ligneGlissee does not read as a row ends in
    // false and moves nothing.
    const auto s = EditionGrille::ligneGlissee({donnees->text()});
    return s && m_grille.deplacerLigne(*s, parent.row());
}

Qt::DropActions ModeleGrille::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions ModeleGrille::supportedDragActions() const
{
    return Qt::MoveAction;
}

void ModeleGrille::cibler(std::optional<int> ligne)
{
    // Drag moves arrive in a stream, mostly over the same row: without a change there is nothing
    // to repaint.
    if (ligne == m_cible)
        return;
    const std::optional<int> avant = std::exchange(m_cible, ligne);
    // Repaints the handle left and the one entered: from 2 to 5, rows 2 and 5. The bound covers a
    // former target whose row has gone since.
    for (const std::optional<int> &l : {avant, ligne})
        if (l && *l < rowCount())
            Q_EMIT dataChanged(index(*l, 0), index(*l, 0), {Qt::BackgroundRole});
}

VueGrille::VueGrille(GrilleEditee &grille, QWidget *parent)
    : QTableView(parent), m_grille(grille), m_modele(new ModeleGrille(grille, this))
{
    // Comes before the connections below: setModel creates the selection model they use, and
    // connects the view's own reset handler ahead of the modelReset one here.
    setModel(m_modele);
    setItemDelegate(new DelegueCellule(this));
    verticalHeader()->hide();
    horizontalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    // The tinted handle shows the target instead.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setStyleSheet(u"QTableView { gridline-color: %1; }"_s.arg(couleurTrait().name()));
    // Without tracking, mouseMoveEvent would come only while a button is held, and the hand cursor
    // would not appear on hover.
    setMouseTracking(true);
    connect(m_modele, &QAbstractItemModel::modelReset, this, [this] {
        appliquerLargeurs();
        suivre();
    });
    connect(&grille, &GrilleEditee::largeurChange, this,
            [this](int c) { setColumnWidth(c + 1, m_grille.largeurColonne(c)); });
    connect(&grille, &GrilleEditee::focusChange, this, &VueGrille::suivre);
    // The other half of the link with suivre: the user's move sets the grid's focus, and the
    // grid's focus moves the current cell. An invalid index or a handle leaves the grid's focus
    // alone, so it survives for suivre to restore.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &courant) {
                if (courant.isValid() && courant.column() > 0)
                    m_grille.setFocus(CaseGrille{courant.row(), courant.column() - 1});
            });
    appliquerLargeurs();
}

void VueGrille::appliquerLargeurs()
{
    setColumnWidth(0, 22);
    for (int c = 0; c < m_grille.colonnes(); ++c)
        setColumnWidth(c + 1, m_grille.largeurColonne(c));
}

// Makes the grid's focused cell the current one, or clears the current cell when the grid has no
// focus. The comparison stops the loop: setting the current index reaches setFocus, which may
// signal focusChange again.
void VueGrille::suivre()
{
    const auto f = m_grille.focus();
    const QModelIndex voulu = f ? m_modele->index(f->l, f->c + 1) : QModelIndex();
    if (voulu != currentIndex())
        selectionModel()->setCurrentIndex(voulu, QItemSelectionModel::ClearAndSelect);
}

void VueGrille::keyPressEvent(QKeyEvent *event)
{
    // Enter on a cell that is not being edited moves on from here. While an editor is open, the
    // key goes to the editor and closeEditor does the same step.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState && currentIndex().isValid() &&
        currentIndex().column() > 0) {
        m_grille.caseSuivante(currentIndex().row(), currentIndex().column() - 1);
        return;
    }
    QTableView::keyPressEvent(event);
}

// The open hand over the row handles, which drag their row.
void VueGrille::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && i.column() == 0)
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
    QTableView::mouseMoveEvent(event);
}

void VueGrille::closeEditor(QWidget *editeur, QAbstractItemDelegate::EndEditHint indice)
{
    // The base closes the editor first, so the focus moves on from a cell that is no longer being
    // edited. SubmitModelCache is the hint the delegate gives for Enter; Tab's hints are left to
    // the base.
    QTableView::closeEditor(editeur, indice);
    if (indice == QAbstractItemDelegate::SubmitModelCache && currentIndex().isValid() &&
        currentIndex().column() > 0)
        m_grille.caseSuivante(currentIndex().row(), currentIndex().column() - 1);
}

void VueGrille::dragMoveEvent(QDragMoveEvent *event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    // Over a cell or the empty area the target is cleared, matching what canDropMimeData accepts.
    // The base still decides whether the drag is accepted.
    m_modele->cibler(i.isValid() && i.column() == 0 ? std::optional(i.row()) : std::nullopt);
    QTableView::dragMoveEvent(event);
}

void VueGrille::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_modele->cibler(std::nullopt);
    QTableView::dragLeaveEvent(event);
}

void VueGrille::dropEvent(QDropEvent *event)
{
    // The base handler is not called, so the cell under the pointer is passed on as parent, with
    // -1 for row and column, the form dropMimeData expects.
    const QModelIndex i = indexAt(event->position().toPoint());
    m_modele->cibler(std::nullopt);
    // The model moves the row itself: the view must not remove the dragged one again.
    if (i.isValid() && m_modele->dropMimeData(event->mimeData(), Qt::CopyAction, -1, -1, i))
        event->setDropAction(Qt::CopyAction);
    event->accept();
}

TableauEditable::TableauEditable(GrilleEditee &grille, QWidget *parent)
    : QWidget(parent), m_grille(grille)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);

    auto *modes = new QHBoxLayout;
    m_modeTableau = new QToolButton(this);
    m_modeTableau->setText(u"Tableau"_s);
    m_modeTexte = new QToolButton(this);
    m_modeTexte->setText(u"Texte"_s);
    auto *groupe = new QButtonGroup(this);
    for (QToolButton *b : {m_modeTableau, m_modeTexte}) {
        b->setCheckable(true);
        b->setToolTip(u"Texte : toute la liste d'un bloc, colonnes séparées par des tabulations "
                      u"(copier-coller depuis un tableur)"_s);
        groupe->addButton(b);
        modes->addWidget(b);
    }
    modes->setSpacing(0);
    modes->addStretch();
    colonne->addLayout(modes);

    m_pile = new QStackedWidget(this);
    m_vue = new VueGrille(grille, m_pile);
    m_texte = new QPlainTextEdit(m_pile);
    // Tab has to type a tab character here, since it separates the columns.
    m_texte->setTabChangesFocus(false);
    m_texte->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pile->addWidget(m_vue);
    m_pile->addWidget(m_texte);
    colonne->addWidget(m_pile, 1);

    auto *bas = new QHBoxLayout;
    bas->setSpacing(4);
    m_boutonsGrille = new QWidget(this);
    auto *boutons = new QHBoxLayout(m_boutonsGrille);
    boutons->setContentsMargins(0, 0, 0, 0);
    boutons->setSpacing(4);
    auto *plusLigne = bouton(u"Ligne"_s, u"plus"_s,
                             u"Ajouter une ligne sous la case active (en fin de tableau sinon)"_s, this);
    m_moinsLigne = bouton(u"Ligne"_s, u"minus"_s, u"Supprimer la ligne de la case active"_s, this);
    auto *plusColonne = bouton(u"Colonne"_s, u"plus"_s,
                               u"Ajouter une colonne à droite de la case active (à la fin sinon)"_s, this);
    m_moinsColonne = bouton(u"Colonne"_s, u"minus"_s, u"Supprimer la colonne de la case active"_s, this);
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::VLine);
    trait->setFixedHeight(16);
    boutons->addWidget(plusLigne);
    boutons->addWidget(m_moinsLigne);
    boutons->addSpacing(4);
    boutons->addWidget(trait);
    boutons->addSpacing(4);
    boutons->addWidget(plusColonne);
    boutons->addWidget(m_moinsColonne);
    bas->addWidget(m_boutonsGrille);
    bas->addStretch();
    m_lignes = new QLabel(this);
    m_lignes->setForegroundRole(QPalette::PlaceholderText);
    bas->addWidget(m_lignes);
    auto *copie = bouton(u"Copier"_s, u"doc.on.doc"_s,
                         u"Copier toute la liste (tabulations et retours), pour un tableur ou un mail"_s,
                         this);
    bas->addWidget(copie);
    colonne->addLayout(bas);

    connect(plusLigne, &QToolButton::clicked, &grille, &GrilleEditee::ajouterLigne);
    connect(m_moinsLigne, &QToolButton::clicked, &grille, &GrilleEditee::supprimerLigne);
    connect(plusColonne, &QToolButton::clicked, &grille, &GrilleEditee::ajouterColonne);
    connect(m_moinsColonne, &QToolButton::clicked, &grille, &GrilleEditee::supprimerColonne);
    connect(copie, &QToolButton::clicked, this, &TableauEditable::copier);
    // clicked, unlike toggled, does not fire for the setChecked calls in setBrut, so setBrut is
    // not entered again.
    connect(m_modeTableau, &QToolButton::clicked, this, [this] { setBrut(false); });
    connect(m_modeTexte, &QToolButton::clicked, this, [this] { setBrut(true); });
    // The document emits contentsChange before the editor's textChanged. contenuModifie relies on
    // this to note the line that texteModifie then consumes.
    connect(m_texte->document(), &QTextDocument::contentsChange, this,
            &TableauEditable::contenuModifie);
    connect(m_texte, &QPlainTextEdit::textChanged, this, &TableauEditable::texteModifie);
    connect(&grille, &GrilleEditee::cellulesChange, this, &TableauEditable::cellulesModifiees);
    connect(&grille, &GrilleEditee::focusChange, this, &TableauEditable::majBoutons);

    // m_brut takes the opposite of the stored mode so that setBrut sees a change. With true
    // stored, m_brut is false and setBrut(true) sets it to true, writing the same value back.
    m_brut = !Reglages::valeur(cleBrut, false).toBool();
    setBrut(!m_brut);
    cellulesModifiees();
}

void TableauEditable::setBrut(bool brut)
{
    if (brut != m_brut) {
        m_brut = brut;
        Reglages::ecrire(cleBrut, brut);
    }
    m_modeTableau->setChecked(!brut);
    m_modeTexte->setChecked(brut);
    m_pile->setCurrentWidget(brut ? static_cast<QWidget *>(m_texte) : m_vue);
    m_boutonsGrille->setVisible(!brut);
    // Needs m_brut already set, since it does nothing in table mode. The text is not kept up to
    // date while the table is shown, so it is rebuilt on entering text mode.
    synchroniserTexte();
    majBoutons();
}

void TableauEditable::synchroniserTexte()
{
    if (!m_brut)
        return;
    // setPlainText fires contentsChange and textChanged. Under the guard both slots ignore them,
    // which is why the lines are recounted by hand below.
    const QScopedValueRollback garde(m_ecritureTexte, true);
    m_texte->setPlainText(GrilleTexte::texteAffiche(m_grille.cellules()));
    recompterLignes();
}

namespace {

// A line of the text as the whole text's reading would cut it, none when it holds a character
// that the plain text turns into a line break. No-break spaces read as spaces there too.
std::optional<QStringList> cellulesLigne(QString texte)
{
    for (QChar &c : texte) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator || u == 0xfdd0 || u == 0xfdd1)
            return std::nullopt;
        if (u == QChar::Nbsp)
            c = u' ';
    }
    // An empty line gives one empty cell, not none, and "a", two tabs, "b" gives three cells.
    return texte.split(u'\t');
}

bool aDuTexte(const QStringList &cellules)
{
    return std::any_of(cellules.begin(), cellules.end(),
                       [](const QString &c) { return !c.isEmpty(); });
}

int etatLigne(const QStringList &cellules)
{
    return int(cellules.size()) * 2 + (aDuTexte(cellules) ? 1 : 0);
}

// The cells up to the last one with text.
qsizetype utiles(const QStringList &l)
{
    // For "a", "", "b", "" this gives 3: the empty cell in the middle counts, the trailing one
    // does not.
    qsizetype k = l.size();
    while (k > 0 && l[k - 1].isEmpty())
        --k;
    return k;
}

} // namespace

// Rebuilds all that appliquerLigne relies on: each block's state, the number of lines up to the
// last one with text, and how many of those lines have each width. Lines "a", tab, "b", then
// empty, then "c", then empty give states 5, 2, 3, 2, three useful lines, and one line of width 2
// with two of width 1.
void TableauEditable::recompterLignes()
{
    m_largeursLignes.clear();
    m_lignesUtiles = 0;
    m_blocs = m_texte->document()->blockCount();
    m_ligneModifiee.reset();
    m_lignesSuivies = true;
    const QTextDocument *doc = m_texte->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const auto cellules = cellulesLigne(b.text());
        if (!cellules) {
            // The counts are left incomplete here, so the flag sends each later edit through the
            // whole reading until a recount succeeds.
            m_lignesSuivies = false;
            return;
        }
        const int etat = etatLigne(*cellules);
        b.setUserState(etat);
        if (etat % 2)
            m_lignesUtiles = b.blockNumber() + 1;
    }
    // A second pass, because which empty lines count is known only once the last line with text is
    // found.
    for (QTextBlock b = doc->begin(); b.isValid() && b.blockNumber() < m_lignesUtiles; b = b.next())
        compterLargeur(b.userState(), 1);
}

void TableauEditable::compterLargeur(int etat, int sens)
{
    int &n = m_largeursLignes[etat / 2];
    n += sens;
    // Widths no longer in use must leave the map: appliquerLigne takes its last key as the widest
    // line.
    if (n == 0)
        m_largeursLignes.erase(etat / 2);
}

void TableauEditable::contenuModifie(int position, int retires, int ajoutes)
{
    Q_UNUSED(retires);
    if (!m_brut || m_ecritureTexte)
        return;
    // Same number of lines and the new text inside one of them: that line alone changed.
    const QTextDocument *doc = m_texte->document();
    const QTextBlock bloc = doc->findBlock(position);
    // Replacing a selection over two lines by text with one line break keeps the line count, but
    // the end of the new text falls in another block, so the whole text is read. A second change
    // before textChanged does the same, as only one line can be noted.
    if (m_lignesSuivies && doc->blockCount() == m_blocs && bloc.isValid() &&
        doc->findBlock(position + ajoutes) == bloc && !m_ligneModifiee) {
        m_ligneModifiee = bloc.blockNumber();
        return;
    }
    m_lignesSuivies = false;
}

// The grid follows a change of one line without reading the rest of the text: false when the
// change moves the grid's shape, which the whole reading then settles.
bool TableauEditable::appliquerLigne(int numero)
{
    QTextBlock bloc = m_texte->document()->findBlockByNumber(numero);
    const auto cellules = bloc.isValid() ? cellulesLigne(bloc.text()) : std::nullopt;
    // The state from before the edit, still stored on the block: it tells which width to take out
    // of the counts.
    const int avant = bloc.isValid() ? bloc.userState() : -1;
    if (!cellules || avant < 0)
        return false;
    const int etat = etatLigne(*cellules);
    bloc.setUserState(etat);
    // Only the lines up to the last one with text count for the grid's width: the reading drops
    // the empty lines after it, however many cells they have.
    const int utilesAvant = m_lignesUtiles;
    // The old width leaves while the old limit still tells whether it was counted; the new one
    // enters below, under the new limit.
    if (numero < utilesAvant)
        compterLargeur(avant, -1);
    if (etat % 2 && numero >= utilesAvant) {
        for (QTextBlock b = bloc.previous(); b.isValid() && b.blockNumber() >= utilesAvant;
             b = b.previous())
            compterLargeur(b.userState(), 1);
        m_lignesUtiles = numero + 1;
    } else if (!(etat % 2) && numero == utilesAvant - 1) {
        QTextBlock b = bloc.previous();
        for (; b.isValid() && !(b.userState() % 2); b = b.previous())
            compterLargeur(b.userState(), -1);
        m_lignesUtiles = b.isValid() ? b.blockNumber() + 1 : 0;
    }
    if (numero < m_lignesUtiles)
        compterLargeur(etat, 1);
    // The text and the grid described the same list before: they still do unless this line's
    // cells with text, or the number of lines with text, changed.
    if (m_lignesUtiles == utilesAvant) {
        // An empty line below the last one with text is not part of the list, whatever tabs it
        // holds.
        if (numero >= m_lignesUtiles)
            return true;
        const QStringList &ligne = m_grille.cellules().at(numero);
        // Trailing empty cells are ignored: typing a tab after a lone "a" leaves one useful cell
        // on both sides, and the grid is not touched.
        const qsizetype k = utiles(*cellules);
        if (k == utiles(ligne) &&
            std::equal(cellules->begin(), cellules->begin() + k, ligne.begin()))
            return true;
    }
    // The row can be replaced alone if the text still has the grid's exact number of lines and its
    // widest line the grid's number of columns. The order matters: once the first two tests pass,
    // at least one line is counted, so the map is not empty when rbegin is read.
    if (numero >= m_grille.lignes() || m_lignesUtiles != m_grille.lignes() ||
        m_largeursLignes.rbegin()->first != m_grille.colonnes())
        return false;
    // The grid's cellulesChange must not rewrite the text being typed.
    const QScopedValueRollback garde(m_ecritureTexte, true);
    m_grille.remplacerLigne(numero, *cellules);
    return true;
}

void TableauEditable::texteModifie()
{
    if (!m_brut || m_ecritureTexte)
        return;
    // Taken out whatever follows, so that the next edit starts with no line noted.
    const std::optional<int> ligne = std::exchange(m_ligneModifiee, std::nullopt);
    if (m_lignesSuivies && ligne && appliquerLigne(*ligne))
        return;
    // The typed text stays as it is while it describes the same list.
    const Grille lue = GrilleTexte::grilleDepuisTexte(m_texte->toPlainText());
    if (!GrilleTexte::memeListe(lue, m_grille.cellules())) {
        const QScopedValueRollback garde(m_ecritureTexte, true);
        m_grille.remplacer(lue);
    }
    // Needed even if the grid did not change: it refreshes the states and turns line-by-line
    // tracking back on.
    recompterLignes();
}

void TableauEditable::cellulesModifiees()
{
    // Comes before the guard test, so the count and the buttons also follow typing in the text.
    m_lignes->setText(u"%1 ligne(s)"_s.arg(m_grille.lignes()));
    majBoutons();
    if (!m_brut || m_ecritureTexte)
        return;
    // Text that already reads as the same list is left alone, because setPlainText would lose the
    // caret's place and the undo history.
    if (!GrilleTexte::memeListe(GrilleTexte::grilleDepuisTexte(m_texte->toPlainText()),
                                m_grille.cellules()))
        synchroniserTexte();
}

void TableauEditable::majBoutons()
{
    m_moinsLigne->setEnabled(m_grille.focus().has_value());
    m_moinsColonne->setEnabled(m_grille.edition().peutSupprimerColonne());
}

void TableauEditable::copier()
{
    // Copies the grid's list in both modes, not the text as typed.
    QApplication::clipboard()->setText(GrilleTexte::texteAffiche(m_grille.cellules()));
}

// The cells are copied into a model of their own, so later changes to lignes do not show. Each row
// gets exactly colonnes cells: with 3 columns, a line holding just "a" is padded with two empty
// cells, and cells past the third are left out.
TableauTexte::TableauTexte(const Grille &lignes, int colonnes, QWidget *parent) : QTableView(parent)
{
    auto *modele = new QStandardItemModel(int(lignes.size()), colonnes, this);
    for (int l = 0; l < lignes.size(); ++l)
        for (int c = 0; c < colonnes; ++c) {
            auto *item = new QStandardItem(c < lignes[l].size() ? lignes[l][c] : QString());
            item->setEditable(false);
            if (l % 2 == 1)
                item->setBackground(QColor::fromRgbF(0, 0, 0, 0.05f));
            modele->setItem(l, c, item);
        }
    setModel(modele);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setStyleSheet(u"QTableView { gridline-color: %1; }"_s.arg(couleurTrait().name()));
    resizeColumnsToContents();
}

void TableauTexte::keyPressEvent(QKeyEvent *event)
{
    if (event != QKeySequence::Copy) {
        QTableView::keyPressEvent(event);
        return;
    }
    QModelIndexList choisis = selectionModel()->selectedIndexes();
    // An empty selection leaves the clipboard as it was.
    if (choisis.isEmpty())
        return;
    // The selection comes in the order it was made. Indexes sort by row, then column, which the
    // loop below needs to start a new line at each change of row.
    std::sort(choisis.begin(), choisis.end());
    QStringList lignes;
    int ligne = -1;
    for (const QModelIndex &i : choisis) {
        if (i.row() != ligne) {
            lignes.append(QString());
            ligne = i.row();
        } else {
            // Unselected cells leave no gap: columns 0 and 2 of a row are joined by a single tab,
            // and rows not selected give no empty line.
            lignes.last().append(u'\t');
        }
        lignes.last().append(i.data().toString());
    }
    QApplication::clipboard()->setText(lignes.join(u'\n'));
}

} // namespace Parametrage
