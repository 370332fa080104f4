/*
 * Shows the state's users, search text and sessions, and turns clicks on rows into signals. User
 * input goes to m_etat through setFiltre and setRecherche, and actualiser copies the state back
 * into the widgets. The list items hold only what the delegate paints, so m_lignes keeps the
 * conversations in the same order and a row number finds its conversation. Rows are rebuilt only
 * when a text fingerprint of their content differs from the last one.
 */
#include "BarreDemandes.h"

#include "DemandesIA.h"
#include "EtatAssistant.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The click handler reads this same role as Qt::UserRole, so the two must stay equal.
constexpr int roleSurlignee = Qt::UserRole;
constexpr int roleDate = Qt::UserRole + 1;
// The row's inner margin, the gap between its two texts, and the width its height is reckoned at.
constexpr int marge = 5;
constexpr int ecart = 3;
// sizeHint wraps titles at this width less the margins, 240, while paint uses the row's real
// width. In a narrower row a title could need more lines than its height allows for.
constexpr int largeurLigne = 250;

QFont petitePolice(QFont police)
{
    police.setPointSizeF(police.pointSizeF() * 0.85);
    return police;
}

// The title wraps and shows at most two lines.
int hauteurTitre(const QFont &police, const QString &titre, int largeur)
{
    // With a line spacing of 16, a title that wraps to a height of 48 is held to 32, and paint
    // clips the rest.
    const QFontMetrics mesures(police);
    const int haut =
        mesures.boundingRect(QRect(0, 0, largeur, 2000), Qt::AlignLeft | Qt::TextWordWrap, titre)
            .height();
    return std::min(haut, 2 * mesures.lineSpacing());
}

// The date's line, as tall as a label of it.
int hauteurDate(const QFont &petite, const QString &date)
{
    return QFontMetrics(petite).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, date).height();
}

// A row: its title over its date in small grey type, the accent colour at 20 % in a rounded
// rectangle behind the highlighted one. Painted rather than built of widgets, so that a long
// list of sessions shows at once.
class DelegueDemande : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *peintre, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        peintre->save();
        if (index.data(roleSurlignee).toBool()) {
            QColor accent = option.palette.color(QPalette::Highlight);
            accent.setAlphaF(0.2f);
            peintre->setRenderHint(QPainter::Antialiasing);
            peintre->setPen(Qt::NoPen);
            peintre->setBrush(accent);
            peintre->drawRoundedRect(option.rect, 5, 5);
        }
        QPalette::ColorGroup groupe = QPalette::Disabled;
        if (option.state & QStyle::State_Enabled)
            groupe = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        const QRect zone = option.rect.adjusted(marge, marge, -marge, -marge);
        const QString titre = index.data(Qt::DisplayRole).toString();
        const QRect cadreTitre(zone.topLeft(),
                               QSize(zone.width(), hauteurTitre(option.font, titre, zone.width())));
        // The clip hides the lines past the second. The restore below lifts it again, otherwise
        // the date, which lies under this rectangle, would not show.
        peintre->setClipRect(cadreTitre, Qt::IntersectClip);
        peintre->setFont(option.font);
        peintre->setPen(option.palette.color(groupe, QPalette::WindowText));
        peintre->drawText(cadreTitre, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, titre);
        peintre->restore();
        peintre->save();
        const QFont petite = petitePolice(option.font);
        const QString date = index.data(roleDate).toString();
        peintre->setFont(petite);
        peintre->setPen(option.palette.color(groupe, QPalette::PlaceholderText));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. A title at top 5
        // with height 32 has its bottom at 36, and the date starts at 40.
        peintre->drawText(QRect(zone.left(), cadreTitre.bottom() + 1 + ecart, zone.width(),
                                hauteurDate(petite, date)),
                          Qt::AlignLeft | Qt::AlignVCenter, date);
        peintre->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Must add up the same parts as paint: a title of 32 and a date of 14 give 5 + 32 + 3 + 14
        // + 5 = 59. The hint's width of 0 leaves the row's width to the list.
        const int interieur = largeurLigne - 2 * marge;
        return QSize(
            0, marge + hauteurTitre(option.font, index.data().toString(), interieur) + ecart +
                   hauteurDate(petitePolice(option.font), index.data(roleDate).toString()) + marge);
    }
};

} // namespace

BarreDemandes::BarreDemandes(EtatAssistant &etat, QWidget *parent) : QWidget(parent), m_etat(etat)
{
    setFixedWidth(270);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *choix = new QWidget(this);
    auto *ligneChoix = new QHBoxLayout(choix);
    ligneChoix->setContentsMargins(10, 10, 10, 10);
    ligneChoix->addWidget(new QLabel(u"Utilisateur"_s, choix));
    m_utilisateur = new QComboBox(choix);
    ligneChoix->addWidget(m_utilisateur, 1);
    colonne->addWidget(choix);

    m_recherche = new QLineEdit(this);
    m_recherche->setPlaceholderText(u"Rechercher une session"_s);
    m_recherche->setObjectName(u"rechercheDemandes"_s);
    m_recherche->setClearButtonEnabled(true);
    auto *cadreRecherche = new QHBoxLayout;
    cadreRecherche->setContentsMargins(10, 0, 10, 6);
    cadreRecherche->addWidget(m_recherche);
    colonne->addLayout(cadreRecherche);

    m_liste = new QListWidget(this);
    m_liste->setFrameShape(QFrame::NoFrame);
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    m_liste->setFocusPolicy(Qt::NoFocus);
    m_liste->setContextMenuPolicy(Qt::CustomContextMenu);
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_liste->setSpacing(1);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted.
    m_liste->setItemDelegate(new DelegueDemande(m_liste));
    colonne->addWidget(m_liste, 1);

    // activated fires for a user's choice only, so the setCurrentIndex in actualiser does not come
    // back here as a new filter. textEdited below is chosen likewise over textChanged, because
    // actualiser calls setText.
    connect(m_utilisateur, &QComboBox::activated, this, [this](int index) {
        m_etat.setFiltre(m_utilisateur->itemData(index).toLongLong());
    });
    connect(m_recherche, &QLineEdit::textEdited, &m_etat, &EtatAssistant::setRecherche);
    connect(m_liste, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The row number is an index into m_lignes. The busy state is asked at the click itself,
        // whatever the list last showed.
        const int rang = m_liste->row(item);
        if (rang < 0 || rang >= m_lignes.size() || m_etat.enCours())
            return;
        Q_EMIT ligneChoisie(m_lignes.at(rang), item->data(Qt::UserRole).toBool());
    });
    connect(m_liste, &QListWidget::customContextMenuRequested, this, &BarreDemandes::menuLigne);
    actualiser();
}

void BarreDemandes::menuLigne(const QPoint &position)
{
    QListWidgetItem *item = m_liste->itemAt(position);
    // A right click below the last row finds no item and gives -1, so no menu opens.
    const int rang = item ? m_liste->row(item) : -1;
    if (rang < 0 || rang >= m_lignes.size())
        return;
    // Relies on a listed conversation having at least one exchange, as actualiser does too. The id
    // is copied because the list may be rebuilt while the menu is open.
    const QUuid premier = m_lignes.at(rang).echanges.first().id;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *rejouer = menu->addAction(u"Rejouer"_s, this, [this, premier] { Q_EMIT rejouerDemande(premier); });
    rejouer->setEnabled(!m_etat.enCours());
    menu->popup(m_liste->viewport()->mapToGlobal(position));
}

void BarreDemandes::actualiser()
{
    const bool libre = !m_etat.enCours();
    const QList<ia::EntreeUtilisateur> entrees =
        ia::entreesUtilisateurs(m_etat.utilisateurs(), m_etat.idUtilisateur(), m_etat.nomUtilisateur());
    // Reads the picker's entries back to compare them with the wanted ones, so an unchanged list
    // is not cleared and refilled at each update.
    QList<ia::EntreeUtilisateur> presentes;
    for (int i = 0; i < m_utilisateur->count(); ++i)
        presentes.append({m_utilisateur->itemData(i).toLongLong(), m_utilisateur->itemText(i)});
    if (presentes != entrees) {
        m_utilisateur->clear();
        for (const ia::EntreeUtilisateur &e : entrees)
            m_utilisateur->addItem(e.nom, e.id);
    }
    // A filter that matches no entry gives -1, which leaves the picker without a selection.
    m_utilisateur->setCurrentIndex(m_utilisateur->findData(m_etat.filtre()));
    m_utilisateur->setEnabled(libre);
    // Setting the same text again would move the cursor to the end while the user types in the
    // middle.
    if (m_recherche->text() != m_etat.recherche())
        m_recherche->setText(m_etat.recherche());

    const QList<ia::Echange> affiches = m_etat.echangesAffiches();
    // A conversation is recognised by the id of its first exchange, so the highlighted row is the
    // one that starts with the first exchange shown. With nothing shown the id is null and no row
    // is marked.
    const QUuid surligne = affiches.isEmpty() ? QUuid() : affiches.first().id;
    const QList<ia::Conversation> lignes = m_etat.sessionsAffichees();
    // Rows are rebuilt only when what they show changes, not at every step of an operation.
    QString empreinte = surligne.toString() + (libre ? u"1"_s : u"0"_s) + palette().color(QPalette::Highlight).name();
    for (const ia::Conversation &c : lignes)
        empreinte += c.echanges.first().id.toString() + ia::titreDemande(c) +
                     (c.maj.isValid() ? QString::number(c.maj.toMSecsSinceEpoch()) : QString());
    if (empreinte == m_empreinte)
        return;
    m_empreinte = empreinte;
    // Replaced together with the list items, since the click and menu handlers match them by
    // position.
    m_lignes = lignes;
    m_liste->clear();
    m_liste->setEnabled(libre);
    // Dates are in French whatever the system's language, such as "5 mars 2024 09:07".
    const QLocale locale(u"fr_FR"_s);
    for (const ia::Conversation &c : lignes) {
        auto *item = new QListWidgetItem(ia::titreDemande(c));
        item->setData(roleSurlignee, !surligne.isNull() && c.echanges.first().id == surligne);
        item->setData(roleDate, locale.toString(c.maj.toLocalTime(), u"d MMM yyyy HH:mm"_s));
        m_liste->addItem(item);
    }
}
