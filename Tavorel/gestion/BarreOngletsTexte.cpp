/*
 * Draws a row of text tabs and marks the chosen one. A click on a tab only travels up as its
 * position, in the row's clique signal; the mark moves when the owner answers with definirChoix(),
 * which gives each tab its own state. choisir() then asks for a new layout and a repaint, and
 * tells assistive tools, which see the tab through the accessible interface installed when the
 * first tab is built.
 */
#include "gestion/BarreOngletsTexte.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// A text tab as assistive tools see it: a page tab, selected when chosen, pressed to choose it.
class OngletTexteAccessible : public QAccessibleWidget
{
public:
    explicit OngletTexteAccessible(OngletTexte *onglet)
        : QAccessibleWidget(onglet, QAccessible::PageTab)
    {
        addControllingSignal(u"clicked(bool)"_s);
    }

    OngletTexte *onglet() const { return static_cast<OngletTexte *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString nom = onglet()->accessibleName();
            return nom.isEmpty() ? onglet()->text() : nom;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = onglet()->choisi();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            onglet()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *fabriqueAccessible(const QString &classe, QObject *objet)
{
    if (classe == QLatin1String(OngletTexte::staticMetaObject.className()))
        if (auto *o = qobject_cast<OngletTexte *>(objet))
            return new OngletTexteAccessible(o);
    // Null leaves the other widget classes to the factories Qt asks next.
    return nullptr;
}

} // namespace

OngletTexte::OngletTexte(const QString &titre, QWidget *parent) : QAbstractButton(parent)
{
    // A static initialiser runs once per process, so later tabs do not install the factory again.
    static const bool fabrique = (QAccessible::installFactory(fabriqueAccessible), true);
    Q_UNUSED(fabrique);
    setText(titre);
    setAccessibleName(titre);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Shared by sizeHint() and paintEvent(), so the room asked for is measured in the weight the title
// is drawn in.
QFont OngletTexte::police() const
{
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(m_choisi ? QFont::DemiBold : QFont::Normal);
    return f;
}

void OngletTexte::choisir(bool choisi)
{
    // definirChoix() calls this on every tab; an unchanged one must neither repaint nor announce
    // anything.
    if (m_choisi == choisi)
        return;
    m_choisi = choisi;
    // The semibold title is wider: the row makes room.
    updateGeometry();
    update();
    QAccessible::State change;
    // The event says which flag changed, not its new value; a reader then asks state(), so
    // m_choisi has to be set before this.
    change.selected = true;
    QAccessibleStateChangeEvent evenement(this, change);
    QAccessible::updateAccessibility(&evenement);
}

QSize OngletTexte::sizeHint() const
{
    const QFontMetrics m(police());
    return QSize(m.horizontalAdvance(text()) + 2 * margeH, m.height() + 2 * margeV);
}

void OngletTexte::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(police());
    p.setPen(palette().color(m_choisi ? QPalette::WindowText : QPalette::PlaceholderText));
    p.drawText(rect().adjusted(margeH, margeV, -margeH, -margeV), Qt::AlignCenter, text());
    if (m_choisi) {
        // A tab 80 wide and 30 high gets a bar at x 8, y 27, measuring 64 by 3.
        const QRectF barre(retraitTrait, height() - trait, width() - 2 * retraitTrait, trait);
        QPainterPath capsule;
        capsule.addRoundedRect(barre, trait / 2.0, trait / 2.0);
        p.fillPath(capsule, palette().color(QPalette::Highlight));
    }
}

RangOngletsTexte::RangOngletsTexte(QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addStretch();
}

void RangOngletsTexte::definirTitres(const QStringList &titres)
{
    // Deleting the tabs also takes them out of the layout; only the stretch remains, and inserting
    // at 0, 1, 2 keeps the new tabs before it.
    qDeleteAll(m_onglets);
    m_onglets.clear();
    auto *l = static_cast<QHBoxLayout *>(layout());
    for (const QString &t : titres) {
        auto *o = new OngletTexte(t, this);
        const int i = int(m_onglets.size());
        connect(o, &QAbstractButton::clicked, this, [this, i] { Q_EMIT clique(i); });
        l->insertWidget(i, o, 0, Qt::AlignVCenter);
        m_onglets.append(o);
    }
}

// An index outside the row, such as -1, clears every tab.
void RangOngletsTexte::definirChoix(int index)
{
    for (int i = 0; i < m_onglets.size(); ++i)
        m_onglets.at(i)->choisir(i == index);
}

int RangOngletsTexte::choix() const
{
    for (int i = 0; i < m_onglets.size(); ++i)
        if (m_onglets.at(i)->choisi())
            return i;
    return -1;
}

#include "moc_BarreOngletsTexte.cpp"
