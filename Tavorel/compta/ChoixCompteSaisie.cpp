/*
 * Shows the candidate accounts in a popup and reports one choice or its abandonment. Each change
 * of the filter runs remplir(), which works out the ranks of the matching candidates and hands
 * them to the model; the delegate then paints number and label as two columns. A click or Return
 * turns a row back into an account through those same ranks and emits choisi(). Hiding the popup
 * without a choice emits abandonne().
 */
#include "compta/ChoixCompteSaisie.h"

#include "Normalisation.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

// The accounts the filter keeps, by their rank among the candidates; the text of a row is the
// number and the label.
class ModeleComptesChoix : public QAbstractListModel
{
public:
    ModeleComptesChoix(const QList<CompteCompta> &candidats, QObject *parent)
        : QAbstractListModel(parent), m_candidats(candidats)
    {}

    // Each rank must be a valid index into m_candidats, since data() uses it without a further
    // check. The reset makes the view drop its selection and read the rows again.
    void definir(std::vector<qsizetype> rangs)
    {
        beginResetModel();
        m_rangs = std::move(rangs);
        endResetModel();
    }
    const std::vector<qsizetype> &rangs() const { return m_rangs; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rangs.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= m_rangs.size())
            return {};
        const CompteCompta &c = m_candidats[m_rangs[size_t(index.row())]];
        if (role == Qt::DisplayRole)
            return QString(c.compte + u' ' + c.libelle);
        // Number and label are also given separately, because the delegate draws them in different
        // fonts and places.
        if (role == Qt::UserRole)
            return c.compte;
        if (role == Qt::UserRole + 1)
            return c.libelle;
        return {};
    }

private:
    const QList<CompteCompta> m_candidats; // shared with the chooser's

    std::vector<qsizetype> m_rangs;
};

namespace {

// The number in the fixed font over 90 pixels, then the label.
class DelegueCompte : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // With its text removed, the style draws just the background and selection; the two texts
        // are painted over them below.
        o.text.clear();
        const QWidget *vue = o.widget;
        QStyle *style = vue ? vue->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, vue);
        const QRect zone = o.rect.adjusted(4, 0, -4, 0);
        p->save();
        p->setPen(o.palette.color(QPalette::Normal, o.state & QStyle::State_Selected
                                                        ? QPalette::HighlightedText
                                                        : QPalette::Text));
        const QFont fixe = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        p->setFont(fixe);
        const QRect numero(zone.left(), zone.top(), 90, zone.height());
        p->drawText(numero, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetrics(fixe).elidedText(index.data(Qt::UserRole).toString(),
                                                  Qt::ElideRight, numero.width()));
        p->setFont(o.font);
        // The label starts at 96, leaving 6 pixels after the 90 of the number. Both are elided to
        // their own width, so a long number cannot run into the label.
        const QRect libelle = zone.adjusted(96, 0, 0, 0);
        p->drawText(libelle, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    o.fontMetrics.elidedText(index.data(Qt::UserRole + 1).toString(),
                                             Qt::ElideRight, libelle.width()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The taller of the two fonts sets the height, as both share the row. It does not depend
        // on the index, which setUniformItemSizes() relies on.
        const int h =
            std::max(option.fontMetrics.height(),
                     QFontMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont)).height());
        return {option.rect.width(), h + 4};
    }
};

} // namespace

ChoixCompteSaisie::ChoixCompteSaisie(QList<CompteCompta> candidats, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_candidats(std::move(candidats))
{
    // m_libelles must stay in the order of m_candidats: remplir() reads both with the same index.
    m_libelles.reserve(m_candidats.size());
    for (const CompteCompta &c : std::as_const(m_candidats))
        m_libelles.append(c.libelle.toLower());
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(380, 320);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(8, 8, 8, 8);
    colonne->setSpacing(6);
    m_filtre = new QLineEdit;
    m_filtre->setObjectName(u"filtre"_s);
    m_filtre->setPlaceholderText(u"Filtrer (numéro ou libellé)"_s);
    m_modele = new ModeleComptesChoix(m_candidats, this);
    m_liste = new QListView;
    m_liste->setObjectName(u"candidats"_s);
    m_liste->setUniformItemSizes(true);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setItemDelegate(new DelegueCompte(m_liste));
    m_liste->setModel(m_modele);
    colonne->addWidget(m_filtre);
    colonne->addWidget(m_liste, 1);
    connect(m_filtre, &QLineEdit::textChanged, this, &ChoixCompteSaisie::remplir);
    connect(m_filtre, &QLineEdit::returnPressed, this, &ChoixCompteSaisie::choisirPremier);
    connect(m_liste, &QListView::clicked, this, [this](const QModelIndex &i) {
        const auto &rangs = m_modele->rangs();
        if (i.isValid() && size_t(i.row()) < rangs.size()) {
            // Set before the signal, because the owner may close the popup while handling it, and
            // hideEvent() would then report an abandonment.
            m_choisi = true;
            Q_EMIT choisi(m_candidats[rangs[size_t(i.row())]]);
        }
    });
    remplir();
}

QString ChoixCompteSaisie::cleFiltre(const QString &filtre)
{
    return Normalisation::sansBlancs(filtre).toString().toLower();
}

// An empty filter keeps everything. Otherwise the number must begin with `q`, or the label contain
// it anywhere: "401" keeps account 401200, and also account 512000 if its label includes "401".
// Both `libelleMinuscule` and `q` must already be lower-cased.
bool ChoixCompteSaisie::correspond(const CompteCompta &c, const QString &libelleMinuscule,
                                   const QString &q)
{
    return q.isEmpty() || c.compte.startsWith(q) || libelleMinuscule.contains(q);
}

// Same rule as the popup's list, usable without a widget; it lower-cases the labels on each call
// instead of using m_libelles.
QList<CompteCompta> ChoixCompteSaisie::filtrer(const QList<CompteCompta> &candidats,
                                               const QString &filtre)
{
    const QString q = cleFiltre(filtre);
    QList<CompteCompta> r;
    for (const CompteCompta &c : candidats)
        if (correspond(c, c.libelle.toLower(), q))
            r.append(c);
    return r;
}

QList<CompteCompta> ChoixCompteSaisie::candidatsFiltres() const
{
    QList<CompteCompta> r;
    for (const qsizetype i : m_modele->rangs())
        r.append(m_candidats[i]);
    return r;
}

// Ranks are collected in ascending order, so the rows keep the order of the candidates and the
// first row is the first match. For accounts 401, 512 and 411 with "4" typed, and no 4 in the
// labels, the ranks are 0 and 2.
void ChoixCompteSaisie::remplir()
{
    const QString q = cleFiltre(m_filtre->text());
    std::vector<qsizetype> rangs;
    for (qsizetype i = 0; i < m_candidats.size(); ++i)
        if (correspond(m_candidats[i], m_libelles[i], q))
            rangs.push_back(i);
    m_modele->definir(std::move(rangs));
}

void ChoixCompteSaisie::choisirPremier()
{
    const auto &rangs = m_modele->rangs();
    // With no match Return does nothing, and the popup stays open for another filter.
    if (rangs.empty())
        return;
    m_choisi = true;
    Q_EMIT choisi(m_candidats[rangs.front()]);
}

void ChoixCompteSaisie::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Focus is requested on the next turn of the event loop, once the popup is shown. m_filtre is
    // the timer's context, so the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_filtre, [f = m_filtre] { f->setFocus(Qt::PopupFocusReason); });
}

void ChoixCompteSaisie::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Hiding also follows a choice, hence the test. Nothing sets m_choisi back to false, so an
    // instance serves for one choice.
    if (!m_choisi)
        Q_EMIT abandonne();
}

#include "moc_ChoixCompteSaisie.cpp"
