/*
 * Shows the proposals held by a SuggestionsProduits in a small window under a field. The
 * suggestions object owns the state and this code follows its signals: the model copies the rows,
 * the list repaints, and the window resizes, moves, shows or hides. Input goes the other way: keys
 * caught by the field's event filter and mouse moves over the list both change the highlight in
 * the suggestions object, which then signals it back. A click or Return ends in choisir(), which
 * empties the proposals before handing the row to the callback. The model must connect to the
 * signals before the window does, because the window's slots read the model.
 */
#include "produits/ListeSuggestionsProduits.h"

#include "produits/SuggestionsProduits.h"

#include "commun/TexteSecondaire.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <QCoroTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int largeur = 680;
constexpr int hauteurLigne = 32;
// The header's column widths; the designation takes what is left.
constexpr int largeurReference = 96;
constexpr int largeurTarif = 92;
constexpr int largeurStock = 74;
constexpr int marge = 6;

enum Roles
{
    roleReference = Qt::UserRole + 1,
    roleDesignation,
    roleTarif,
    roleStock,
    roleSurlignee,
};

// The four cells' rectangles inside a row.
struct Cellules
{
    QRect reference, designation, tarif, stock;
    explicit Cellules(const QRect &r)
    {
        // The columns are laid from left to right and the designation absorbs what is left. For a
        // row 600 wide, reste is 600 - 96 - 92 - 74 = 338, so the tarif starts at 434, the stock
        // at 526, and the stock ends at 600. Below 262 reste is held at 0, so the fixed columns
        // keep their width and run past the row.
        int x = r.left();
        reference = QRect(x, r.top(), largeurReference, r.height());
        x += largeurReference;
        const int reste = std::max(0, r.width() - largeurReference - largeurTarif - largeurStock);
        designation = QRect(x, r.top(), reste, r.height());
        x += reste;
        tarif = QRect(x, r.top(), largeurTarif, r.height());
        stock = QRect(x + largeurTarif, r.top(), largeurStock, r.height());
    }
};

class DelegueSuggestion : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // As wide as the viewport: the popup has a fixed width and never scrolls sideways.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The parent has to be the view itself: the constructor below creates the delegate with
        // m_vue as parent. The fallback width is the window less the 5-point margins on both sides
        // of the list, 680 - 10 = 670.
        const auto *vue = qobject_cast<const QAbstractItemView *>(parent());
        return QSize(vue ? vue->viewport()->width() : largeur - 10, hauteurLigne);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Every row is inset by 3 on each side, so a 32-point row gets a highlight 26 high, with a
        // gap of 6 between neighbours. The cells are cut from the same inset rectangle.
        const QRect r = option.rect.adjusted(3, 3, -3, -3);
        const bool surlignee = index.data(roleSurlignee).toBool();
        if (surlignee) {
            QPainterPath chemin;
            chemin.addRoundedRect(QRectF(r), 5, 5);
            p->fillPath(chemin, option.palette.color(QPalette::Highlight));
        }
        p->setPen(surlignee ? QColor(Qt::white) : option.palette.color(QPalette::Text));
        QFont police = option.font;
        police.setPixelSize(13);
        p->setFont(police);
        // The metrics come from the same font as the drawing; otherwise the elision would cut the
        // text at the wrong width.
        const QFontMetrics m(police);
        const Cellules c(r);
        // Both the drawing and the elision use the cell less marge on each side: a reference cell
        // of 96 leaves 84 for its text.
        const auto ecrire = [&](const QRect &cellule, int role, Qt::Alignment alignement) {
            const QRect zone = cellule.adjusted(marge, 0, -marge, 0);
            p->drawText(zone, alignement | Qt::AlignVCenter,
                        m.elidedText(index.data(role).toString(), Qt::ElideRight, zone.width()));
        };
        ecrire(c.reference, roleReference, Qt::AlignLeft);
        ecrire(c.designation, roleDesignation, Qt::AlignLeft);
        ecrire(c.tarif, roleTarif, Qt::AlignRight);
        ecrire(c.stock, roleStock, Qt::AlignRight);
        p->restore();
    }
};

} // namespace

// The proposals as rows; reset when the proposals change, one row's data when its highlight or
// stock changes.
class ModeleSuggestions : public QAbstractListModel
{
public:
    // Starts with no rows, even if the suggestions already hold some: rows arrive with the next
    // propositionsChange. The highlight is copied inside the same reset, so that the view never
    // pairs new rows with the old highlight.
    ModeleSuggestions(SuggestionsProduits *s, FormatMonnaie monnaie, QObject *parent)
        : QAbstractListModel(parent), m_s(s), m_monnaie(std::move(monnaie))
    {
        connect(s, &SuggestionsProduits::propositionsChange, this, [this] {
            beginResetModel();
            m_lignes = m_s->propositions();
            m_surlignee = m_s->surlignee();
            endResetModel();
        });
        connect(s, &SuggestionsProduits::surligneeChange, this, [this](int i) {
            // Only the row losing the highlight and the row gaining it are repainted: going from 2
            // to 3 signals rows 2 and 3. An index outside the rows held here, such as -1, is
            // remembered but signals nothing.
            const int ancienne = std::exchange(m_surlignee, i);
            for (int r : {ancienne, i})
                if (r >= 0 && r < m_lignes.size())
                    Q_EMIT dataChanged(index(r), index(r), {roleSurlignee});
        });
        connect(s, &SuggestionsProduits::stocksChange, this, [this] {
            if (!m_lignes.isEmpty())
                Q_EMIT dataChanged(index(0), index(int(m_lignes.size()) - 1), {roleStock});
        });
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_lignes.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Refuses an index that is invalid, out of range or from another model, so at() below
        // stays within the list.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const LigneBrute &l = m_lignes.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case roleReference:
            return l.texte(u"Référence"_s);
        case roleDesignation:
            return l.texte(u"Désignation"_s);
        case roleTarif:
            return m_monnaie.nombre(l.nombre(u"Prix Vente HT"_s), true);
        case roleStock:
            // The stock is looked up at each call and not copied with the rows, so stocksChange
            // only has to ask for a repaint. An id without a stock shows an empty cell, as does a
            // suggestions object that is gone.
            return m_s ? m_s->stocks().value(l.id()) : QString();
        case roleSurlignee:
            return index.row() == m_surlignee;
        default:
            return {};
        }
    }

private:
    // Guarded, because the model belongs to the view and the suggestions object may be destroyed
    // before it.
    QPointer<SuggestionsProduits> m_s;
    FormatMonnaie m_monnaie;
    QList<LigneBrute> m_lignes;
    int m_surlignee = 0;
};

ListeSuggestionsProduits::ListeSuggestionsProduits(SuggestionsProduits *suggestions,
                                                   FormatMonnaie monnaie,
                                                   std::function<void(const LigneBrute &)> valider,
                                                   QWidget *champ, Clavier clavier)
    : QWidget(champ, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_suggestions(suggestions), m_valider(std::move(valider)), m_champ(champ), m_clavier(clavier)
{
    // A tool window that never becomes active: the keys stay in the field.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(largeur);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *entete = new QWidget(this);
    entete->setAutoFillBackground(true);
    entete->setBackgroundRole(QPalette::Window);
    auto *titres = new QHBoxLayout(entete);
    // The rows sit 8 points in (list padding and row padding), before the list's scroll bar.
    titres->setContentsMargins(8, 5, 8 + style()->pixelMetric(QStyle::PM_ScrollBarExtent), 5);
    titres->setSpacing(0);
    // A width of 0 makes the title stretch, as the designation does in the rows. The inner margin
    // is the one the delegate applies to its cells, so titles and texts line up.
    const auto titre = [&](const QString &texte, int largeurTitre, Qt::Alignment alignement) {
        auto *l = new QLabel(texte, entete);
        QFont f = l->font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        l->setAlignment(alignement | Qt::AlignVCenter);
        l->setContentsMargins(marge, 0, marge, 0);
        rendreSecondaire(l);
        if (largeurTitre > 0)
            l->setFixedWidth(largeurTitre);
        titres->addWidget(l, largeurTitre > 0 ? 0 : 1);
    };
    titre(u"Réf."_s, largeurReference, Qt::AlignLeft);
    titre(u"Désignation"_s, 0, Qt::AlignLeft);
    titre(u"Tarif HT"_s, largeurTarif, Qt::AlignRight);
    titre(u"Stock"_s, largeurStock, Qt::AlignRight);
    colonne->addWidget(entete);
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Plain);
    colonne->addWidget(trait);

    m_vue = new QListView(this);
    m_vue->setFocusPolicy(Qt::NoFocus);
    m_vue->setFrameShape(QFrame::NoFrame);
    // Without mouse tracking the view would emit entered only while a button is pressed, and the
    // highlight would not follow the pointer.
    m_vue->setMouseTracking(true);
    // Holds because the delegate gives every row the same size; rows of different heights would
    // need this removed.
    m_vue->setUniformItemSizes(true);
    m_vue->setSelectionMode(QAbstractItemView::NoSelection);
    m_vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Always shown, so the viewport keeps one width and the columns stay under the header, whose
    // right margin reserves the bar's extent.
    m_vue->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_vue->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vue->setItemDelegate(new DelegueSuggestion(m_vue));
    // Created before the connections below: Qt calls slots in the order they were connected, so
    // the model has already taken the new rows when this window asks for its row count.
    m_modele = new ModeleSuggestions(suggestions, std::move(monnaie), m_vue);
    m_vue->setModel(m_modele);
    auto *cadre = new QVBoxLayout;
    cadre->setContentsMargins(5, 5, 5, 5);
    cadre->addWidget(m_vue);
    colonne->addLayout(cadre, 1);

    // Hovering moves the same highlight as the arrow keys, so there is only one at a time. The
    // change comes back through surligneeChange.
    connect(m_vue, &QListView::entered, this, [this](const QModelIndex &i) {
        if (m_suggestions)
            m_suggestions->setSurlignee(i.row());
    });
    // The row is checked against the current proposals, which are the ones indexed here, and not
    // against the model's copy.
    connect(m_vue, &QListView::clicked, this, [this](const QModelIndex &i) {
        if (m_suggestions && i.row() >= 0 && i.row() < m_suggestions->propositions().size())
            choisir(m_suggestions->propositions().at(i.row()));
    });
    connect(suggestions, &SuggestionsProduits::surligneeChange, this, [this](int i) {
        if (i >= 0 && i < m_modele->rowCount())
            m_vue->scrollTo(m_modele->index(i), QAbstractItemView::EnsureVisible);
    });
    connect(suggestions, &SuggestionsProduits::ouvertChange, this,
            &ListeSuggestionsProduits::suivreOuverture);
    // The height is set before the window is placed again; a hidden window is only resized and
    // waits for ouvertChange to be shown.
    connect(suggestions, &SuggestionsProduits::propositionsChange, this, [this] {
        setFixedHeight(hauteurPour(int(m_modele->rowCount())));
        if (isVisible())
            suivreOuverture(true);
    });
    if (champ)
        champ->installEventFilter(this);
    setFixedHeight(hauteurPour(0));
}

ListeSuggestionsProduits::~ListeSuggestionsProduits() = default;

// The height grows by 32 per row up to a ceiling: 3 proposals give 134, 10 give 358, and 11 would
// give 390 but stop at 380, where the list scrolls.
int ListeSuggestionsProduits::hauteurPour(int propositions)
{
    return std::min(380, hauteurLigne * propositions + 38);
}

void ListeSuggestionsProduits::suivreOuverture(bool ouvert)
{
    if (!ouvert || !m_champ) {
        hide();
        return;
    }
    // The popup is a window of its own and is placed in screen coordinates, so the field's lower
    // left corner is mapped again at each opening.
    move(m_champ->mapToGlobal(QPoint(0, m_champ->height())));
    show();
}

void ListeSuggestionsProduits::choisir(LigneBrute ligne)
{
    // A copy: the row usually comes from the proposals emptied here.
    if (m_suggestions)
        m_suggestions->vider();
    // Called last, so that proposals started by the callback are not emptied by the call above.
    if (m_valider)
        m_valider(ligne);
}

// Returns true when the key is consumed and must not reach the field. For ligneDocument the test
// below lets nothing through while the list is closed, so the closed-list cases in the switch
// concern choixProduit only. There Down is consumed even when rouvrir is not set, whereas Up goes
// on to the field.
bool ListeSuggestionsProduits::touche(int touche, Qt::KeyboardModifiers modificateurs)
{
    SuggestionsProduits *s = m_suggestions;
    if (!s)
        return false;
    const bool ouvert = s->ouvert();
    if (m_clavier == Clavier::ligneDocument) {
        if (!ouvert || (modificateurs & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
    }
    switch (touche) {
    case Qt::Key_Down:
        if (ouvert)
            s->descendre();
        else if (rouvrir)
            rouvrir();
        return true;
    case Qt::Key_Up:
        if (!ouvert)
            return false;
        s->monter();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (touche == Qt::Key_Enter && m_clavier == Clavier::choixProduit)
            return false;
        // Without a highlighted proposal, Return is left to the field and keeps its usual effect
        // there.
        if (const auto ligne = s->propositionSurlignee()) {
            choisir(*ligne);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool ListeSuggestionsProduits::eventFilter(QObject *objet, QEvent *event)
{
    if (objet != m_champ)
        return QWidget::eventFilter(objet, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *e = static_cast<QKeyEvent *>(event);
        if (touche(e->key(), e->modifiers()))
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        // Not awaited: the coroutine runs on by itself, and the field still receives its FocusOut
        // at once.
        fermerApresPause();
    }
    return QWidget::eventFilter(objet, event);
}

QCoro::Task<> ListeSuggestionsProduits::fermerApresPause()
{
    // The window may be destroyed during the pause, so after it the members are reached through
    // this guard and never through this.
    QPointer<ListeSuggestionsProduits> garde(this);
    if (pauseFermeture) {
        // A local copy keeps the function alive during the wait even if the window and its member
        // go away.
        const auto pause = pauseFermeture;
        co_await pause();
    } else {
        co_await QCoro::sleepFor(std::chrono::milliseconds(200));
    }
    // Leaving the field and coming back within the pause keeps the list open. If the field no
    // longer exists, the list is closed.
    if (!garde || (garde->m_champ && garde->m_champ->hasFocus()))
        co_return;
    if (garde->m_suggestions)
        garde->m_suggestions->fermer();
}

#include "moc_ListeSuggestionsProduits.cpp"
