/*
 * Lets the user pick the session's company from a searchable list, either as a mandatory step or
 * as a panel that can be cancelled. remplir() rebuilds the rows from the companies on offer and
 * the search text, then definirSelection() puts the stored selection back on them. That selection
 * is an id kept apart from the list, so it outlives a rebuild or a filter that hides its row.
 * Double click, Return in the search field, the save shortcut and the button all lead to
 * choisir(), which hands the company to the session.
 */
#include "societe/SocieteMacView.h"

#include "session/ApparenceApplication.h"
#include "session/AuthViewModel.h"
#include "commun/Icones.h"
#include "commun/TexteEnClair.h"

#include "Normalisation.h"
#include "TacheDetachee.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The id is what links a row to its company, so two companies of the same name stay distinct.
constexpr int roleId = Qt::UserRole;
constexpr int roleEnCours = Qt::UserRole + 1;

// A row: the company's name, and on the right the checkmark of the company in use (not of the
// selection).
class DelegueSociete : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QWidget *vue = o.widget;
        QStyle *style = vue ? vue->style() : QApplication::style();
        // The row's background over the whole width, then the name short of the mark's place.
        QStyleOptionViewItem fond = o;
        fond.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &fond, painter, vue);
        QStyleOptionViewItem nom = o;
        // The name stops at right - 26 and the mark starts at right - 22, so a long name does not
        // run under it. The room is kept on rows without a mark too, which cuts all names at the
        // same place.
        nom.rect.adjust(0, 0, -26, 0);
        // Without this a second focus frame would be drawn around the shortened rectangle, inside
        // the one of the full row.
        nom.state &= ~QStyle::State_HasFocus;
        style->drawControl(QStyle::CE_ItemViewItem, &nom, painter, vue);
        if (!index.data(roleEnCours).toBool())
            return;
        // On a selected row the highlight colour is the background, so the mark takes the colour
        // of the highlighted text to stay visible.
        const bool choisie = option.state & QStyle::State_Selected;
        const QColor teinte =
            option.palette.color(choisie ? QPalette::HighlightedText : QPalette::Highlight);
        // Centres the 14-pixel mark: in a row 26 pixels tall starting at 0, center().y() is 12 and
        // the mark covers 5 to 18.
        const QRect zone(option.rect.right() - 22, option.rect.center().y() - 7, 14, 14);
        Icones::icone(QStringLiteral("checkmark"), teinte).paint(painter, zone);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize t = QStyledItemDelegate::sizeHint(option, index);
        t.setHeight(qMax(t.height(), 26));
        return t;
    }
};

} // namespace

SocieteMacView::SocieteMacView(AuthViewModel *authVM, bool obligatoire, QWidget *parent)
    : QWidget(parent), m_authVM(authVM), m_obligatoire(obligatoire)
{
    setObjectName(QStringLiteral("choixSociete"));
    // The widgets must exist before remplir() runs, here or from a session signal, because it
    // writes to the list and to the "Valider" button.
    construire();
    remplir();
    if (authVM) {
        // The offered companies and the checkmark follow the session.
        connect(authVM, &AuthViewModel::utilisateurChange, this, &SocieteMacView::remplir);
        connect(authVM, &AuthViewModel::societeChange, this, &SocieteMacView::remplir);
    }
}

SocieteMacView::~SocieteMacView() = default;

void SocieteMacView::construire()
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(10);

    auto *titre = new QLabel(
        m_obligatoire ? QStringLiteral("Choisissez une société") : QStringLiteral("Société"), this);
    titre->setObjectName(QStringLiteral("titre"));
    QFont f = titre->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    titre->setFont(f);
    titre->setAlignment(Qt::AlignHCenter);
    colonne->addWidget(titre);

    m_champRecherche = new QLineEdit(this);
    m_champRecherche->setObjectName(QStringLiteral("recherche"));
    m_champRecherche->setPlaceholderText(QStringLiteral("Rechercher une société"));
    m_champRecherche->setClearButtonEnabled(true);
    connect(m_champRecherche, &QLineEdit::textChanged, this, &SocieteMacView::definirRecherche);
    colonne->addWidget(m_champRecherche);

    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("societes"));
    m_liste->setMinimumHeight(200);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setItemDelegate(new DelegueSociete(m_liste));
    m_liste->setUniformItemSizes(true);
    fondListe(m_liste);
    connect(m_liste, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // Clearing or refilling the list changes the current item too. The flag keeps those
        // changes from replacing the stored selection, and a null item leaves it as it is.
        if (m_remplissage || !item)
            return;
        definirSelection(item->data(roleId).toLongLong());
    });
    connect(m_liste, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (!m_authVM)
            return;
        const qint64 id = item->data(roleId).toLongLong();
        // Looked up again by id, because the session's companies may have changed since the row
        // was made; an id no longer offered does nothing.
        for (const Societe &s : m_authVM->societesDisponibles()) {
            if (s.id == id) {
                choisir(s);
                return;
            }
        }
    });
    colonne->addWidget(m_liste, 1);

    auto *boutons = new QHBoxLayout;
    auto *gauche = new QPushButton(
        m_obligatoire ? QStringLiteral("Déconnexion") : QStringLiteral("Annuler"), this);
    gauche->setObjectName(m_obligatoire ? QStringLiteral("deconnexion")
                                        : QStringLiteral("annuler"));
    // In a dialog, an auto-default button becomes the default when it takes the focus, and Return
    // would then cancel or log out.
    gauche->setAutoDefault(false);
    if (m_obligatoire) {
        connect(gauche, &QPushButton::clicked, this, &SocieteMacView::deconnecter);
    } else {
        gauche->setShortcut(QKeySequence(Qt::Key_Escape));
        connect(gauche, &QPushButton::clicked, this, &SocieteMacView::fermer);
    }
    m_valider = new QPushButton(QStringLiteral("Valider"), this);
    m_valider->setObjectName(QStringLiteral("valider"));
    m_valider->setDefault(true);
    connect(m_valider, &QPushButton::clicked, this, &SocieteMacView::valider);
    // "Valider" is the default button: Return in the search field and Ctrl+S validate too.
    connect(m_champRecherche, &QLineEdit::returnPressed, this, &SocieteMacView::valider);
    auto *enregistrer = new QShortcut(QKeySequence::Save, this);
    // Limits the shortcut to the time when the focus is in this view, so it does not take the save
    // key from the rest of the window.
    enregistrer->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enregistrer, &QShortcut::activated, this, &SocieteMacView::valider);
    boutons->addWidget(gauche);
    boutons->addStretch();
    boutons->addWidget(m_valider);
    colonne->addLayout(boutons);

    if (m_obligatoire)
        setMaximumSize(460, 560);
}

QList<SocieteMacView::Societe> SocieteMacView::filtrees() const
{
    const QList<Societe> toutes = m_authVM ? m_authVM->societesDisponibles() : QList<Societe>();
    // The search and the names go through the same normalisation before they are compared, and the
    // text may match anywhere in the name. A search whose key is empty lists everything.
    const QString cle = Normalisation::cle(m_recherche);
    if (cle.isEmpty())
        return toutes;
    QList<Societe> retenues;
    for (const Societe &s : toutes) {
        if (Normalisation::cle(s.nom).contains(cle))
            retenues.append(s);
    }
    return retenues;
}

void SocieteMacView::definirRecherche(const QString &texte)
{
    if (m_recherche == texte)
        return;
    m_recherche = texte;
    // Already equal when the user typed the text. When the call comes from elsewhere the field is
    // updated with its signals blocked, so textChanged does not call back here.
    if (m_champRecherche->text() != texte) {
        const QSignalBlocker blocage(m_champRecherche);
        m_champRecherche->setText(texte);
    }
    remplir();
}

void SocieteMacView::definirSelection(std::optional<qint64> id)
{
    m_selection = id;
    // Follows the stored id, not the visible row: with company 5 selected and a search that hides
    // it, the button stays enabled and valider() still picks 5.
    m_valider->setEnabled(m_selection.has_value());
    // The list shows the selection when its row is listed; a hidden one stays selected.
    m_remplissage = true;
    // Cleared first, so no row stays highlighted when the id is absent or not listed.
    m_liste->setCurrentItem(nullptr);
    for (int i = 0; i < m_liste->count(); ++i) {
        QListWidgetItem *item = m_liste->item(i);
        if (id && item->data(roleId).toLongLong() == *id)
            m_liste->setCurrentItem(item);
    }
    m_remplissage = false;
}

void SocieteMacView::remplir()
{
    // A flag and an id rather than an optional: g++ -O2 warns about reading the optional's value.
    const bool avecSociete = m_authVM && m_authVM->societe();
    const qint64 enCours = avecSociete ? m_authVM->societe()->id : 0;
    m_remplissage = true;
    m_liste->clear();
    for (const Societe &s : filtrees()) {
        auto *item = new QListWidgetItem(s.nom, m_liste);
        item->setData(roleId, s.id);
        // Without a company enCours is 0; testing the flag as well keeps a row whose id is 0 from
        // getting the mark.
        item->setData(roleEnCours, avecSociete && enCours == s.id);
        // Qt shows a tooltip that looks like HTML as rich text, so the name is converted first.
        item->setToolTip(TexteEnClair::riche(s.nom));
    }
    m_remplissage = false;
    // The rebuild lost the current row: the same id is applied again to the new items.
    definirSelection(m_selection);
}

void SocieteMacView::choisir(const Societe &societe)
{
    if (!m_authVM)
        return;
    m_authVM->choisirSociete(societe);
    // Mandatory, the root view drops the chooser itself once a company is in use.
    if (!m_obligatoire)
        Q_EMIT fermer();
}

void SocieteMacView::valider()
{
    // Return in the search field and the shortcut arrive here even when the button is disabled,
    // hence the test on the selection.
    if (!m_selection || !m_authVM)
        return;
    for (const Societe &s : m_authVM->societesDisponibles()) {
        if (s.id == *m_selection) {
            choisir(s);
            return;
        }
    }
}

void SocieteMacView::deconnecter()
{
    if (m_authVM)
        lancerDetache(m_authVM->deconnecter());
}

void SocieteMacView::selectionnerCourante()
{
    definirSelection(m_authVM && m_authVM->societe() ? std::optional(m_authVM->societe()->id)
                                                     : std::nullopt);
}

void SocieteMacView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show starts again from the company in use, so a row picked earlier but not validated is
    // dropped. With no company in use nothing is selected and "Valider" is disabled.
    selectionnerCourante();
    m_champRecherche->setFocus(Qt::OtherFocusReason);
}

#include "moc_SocieteMacView.cpp"
