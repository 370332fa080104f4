/*
 * Shows the row of tab buttons and keeps it in step with the offered tabs, the active tab and the
 * colour setting. setOnglets() rebuilds the buttons when the list changes, while setActif() and
 * setCouleurs() only refresh the existing ones through actualiser(), which also ends each rebuild.
 * A click leaves the selection alone and emits ongletChoisi(); the highlight moves once setActif()
 * is called with the new tab.
 */
#include "gestion/OngletsGestion.h"

#include "listes/ColonneSpec.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyleOptionButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// One tab: its name in a box whose top corners are rounded; the selected one is tinted with the
// tab's colour and carries a 3-point bar on its top edge.
class BoutonOnglet : public QToolButton
{
public:
    explicit BoutonOnglet(QWidget *parent) : QToolButton(parent)
    {
        setCheckable(true);
        setAutoRaise(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // Set by actualiser(), which must call update() afterwards since a plain field triggers no
    // repaint. Only a checked button paints with it.
    QColor couleur;

    QSize sizeHint() const override
    {
        QFont f = font();
        f.setWeight(QFont::DemiBold); // the selected weight, so selection never resizes the row
        const QFontMetrics fm(f);
        // Leaves 26 pixels around the text in width and 12 in height: a text of 60 by 16 gives a
        // button of 86 by 28.
        return {fm.horizontalAdvance(text()) + 26, fm.height() + 12};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        if (isChecked()) {
            QPainterPath forme;
            const qreal rayon = 5;
            // The outline starts at the bottom left and replaces each top corner with a curve
            // controlled by that corner. It serves as a clip, so the tint and the top bar both
            // follow the rounding.
            forme.moveTo(r.bottomLeft());
            forme.lineTo(r.left(), r.top() + rayon);
            forme.quadTo(r.topLeft(), {r.left() + rayon, r.top()});
            forme.lineTo(r.right() - rayon, r.top());
            forme.quadTo(r.topRight(), {r.right(), r.top() + rayon});
            forme.lineTo(r.bottomRight());
            forme.closeSubpath();
            p.setClipPath(forme);
            QColor fond = couleur;
            fond.setAlphaF(0.22);
            p.fillRect(r, fond);
            p.fillRect(QRectF(r.left(), r.top(), r.width(), 3), couleur);
            p.setClipping(false);
        } else if (underMouse()) {
            QColor survol = palette().color(QPalette::Text);
            survol.setAlphaF(0.06);
            p.fillRect(r, survol);
        }
        QFont f = font();
        f.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        QColor texte = palette().color(QPalette::WindowText);
        if (!isChecked())
            texte.setAlphaF(0.6);
        p.setPen(texte);
        p.drawText(r, Qt::AlignCenter, this->text());
    }
};

} // namespace

OngletsGestion::OngletsGestion(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ongletsGestion"_s);
    QFont f = font();
    f.setPointSizeF(12);
    setFont(f);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_defilement = new QScrollArea(this);
    m_defilement->setObjectName(u"defilementOnglets"_s);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row stretches to the viewport when it fits; when it needs more room it keeps its minimum
    // width, and the difference becomes the scrolling range.
    m_defilement->setWidgetResizable(true);
    // The bar sits on the tab's gradient: the scroll area shows it through.
    m_defilement->setAutoFillBackground(false);
    m_defilement->viewport()->setAutoFillBackground(false);
    // Wheel events over the row arrive at the viewport, so the filter has to sit there and not on
    // the scroll area.
    m_defilement->viewport()->installEventFilter(this);
    m_contenu = new QWidget;
    m_contenu->setAutoFillBackground(false);
    m_rangee = new QHBoxLayout(m_contenu);
    m_rangee->setContentsMargins(8, 6, 8, 0);
    m_rangee->setSpacing(2);
    m_defilement->setWidget(m_contenu);
    l->addWidget(m_defilement);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // An empty list stands for "Répertoire" alone, so the bar has its content from the start.
    setOnglets({});
}

void OngletsGestion::setOnglets(const QStringList &onglets)
{
    const QStringList effectifs = onglets.isEmpty() ? QStringList{u"Répertoire"_s} : onglets;
    // The same list is still rebuilt while the row has no button.
    if (effectifs == m_onglets && !m_boutons.isEmpty())
        return;
    m_onglets = effectifs;
    reconstruire();
}

void OngletsGestion::setActif(const QString &actif)
{
    if (actif == m_actif)
        return;
    m_actif = actif;
    actualiser();
}

void OngletsGestion::setCouleurs(bool couleurs)
{
    if (couleurs == m_couleurs)
        return;
    m_couleurs = couleurs;
    actualiser();
}

QStringList OngletsGestion::ongletsPrincipaux(const QStringList &onglets)
{
    QStringList gardes;
    for (const QString &o : onglets) {
        // A tab is dropped only when its head is offered as well. With a head T related to A, the
        // list {T, A} keeps T alone, while {A} keeps A, which would otherwise be unreachable from
        // the bar.
        bool lie = false;
        for (const auto &[tete, lies] : ColonneSpec::ongletsAssocies())
            if (lies.contains(o) && onglets.contains(tete)) {
                lie = true;
                break;
            }
        if (!lie)
            gardes.append(o);
    }
    return ColonneSpec::ongletsVisibles(gardes);
}

QStringList OngletsGestion::sousOnglets(const QString &onglet, const QStringList &onglets)
{
    QStringList groupe = ColonneSpec::ongletsLies(onglet, onglets);
    // Relies on ongletsLies() giving at least one entry with the head first, as removeFirst()
    // needs a non-empty list.
    groupe.removeFirst();
    return groupe;
}

QString OngletsGestion::nomAffiche(const QString &onglet, const QStringList &sousOnglets,
                                   const QString &actif)
{
    return sousOnglets.contains(actif) ? actif : onglet;
}

QString OngletsGestion::titre(const QString &onglet)
{
    return onglet == u"Détail"_s ? u"Détail facturé"_s : onglet;
}

QString OngletsGestion::aide(const QString &onglet, const QStringList &sousOnglets)
{
    QString texte = onglet;
    const auto &catalogue = ColonneSpec::colonnesParOnglet();
    // A tab without columns in the catalogue is announced as coming soon; "Répertoire" is exempt
    // from that test.
    if (onglet != u"Répertoire"_s && catalogue.value(onglet).isEmpty())
        texte += u" : bientôt disponible dans l'application"_s;
    if (!sousOnglets.isEmpty()) {
        QStringList titres;
        for (const QString &s : sousOnglets)
            titres.append(titre(s));
        texte += u" — "_s + titres.join(u", "_s) + u" : boutons en bas à droite de la liste"_s;
    }
    return texte;
}

QAbstractButton *OngletsGestion::bouton(const QString &onglet) const
{
    // The list is keyed by principal tab, so a related tab's name finds nothing even while its
    // head's button displays it.
    for (const auto &[nom, b] : m_boutons)
        if (nom == onglet)
            return b;
    return nullptr;
}

void OngletsGestion::reconstruire()
{
    // Deleting a button also takes it out of the layout, so the loop further down only has to free
    // what is left, such as the final stretch.
    for (const auto &[nom, b] : std::as_const(m_boutons))
        delete b;
    m_boutons.clear();
    while (m_rangee->count() > 0)
        delete m_rangee->takeAt(0);
    for (const QString &o : ongletsPrincipaux(m_onglets)) {
        auto *b = new BoutonOnglet(m_contenu);
        b->setObjectName(u"onglet-"_s + o);
        b->setToolTip(aide(o, sousOnglets(o, m_onglets)));
        connect(b, &QAbstractButton::clicked, this, [this, o] {
            actualiser(); // a click never toggles by itself: the state decides
            Q_EMIT ongletChoisi(o);
        });
        m_rangee->addWidget(b);
        // On a bar already on screen a layout shows a new button only later: shown now, it
        // counts in the height measured just below.
        b->show();
        m_boutons.append({o, b});
    }
    // The stretch takes the spare width and keeps the buttons packed to the left.
    m_rangee->addStretch();
    actualiser();
}

void OngletsGestion::actualiser()
{
    for (const auto &[o, b] : std::as_const(m_boutons)) {
        // With a head T related to A and A active, the button of T takes the title and colour of A
        // and is checked. When the active tab is in another group, it goes back to its own name,
        // unchecked.
        const QString nom = nomAffiche(o, sousOnglets(o, m_onglets), m_actif);
        b->setText(titre(nom));
        const bool choisi = nom == m_actif;
        b->setChecked(choisi);
        // The cast holds because reconstruire() puts nothing but BoutonOnglet objects in
        // m_boutons.
        static_cast<BoutonOnglet *>(b)->couleur = ColonneSpec::couleur(nom, m_couleurs);
        b->updateGeometry();
        b->update();
    }
    // The height the row needs, never a scroll bar's worth more.
    m_rangee->activate();
    // The layout is activated first so that the hint reflects the new texts. With buttons 28
    // pixels high, the top margin of 6 and no bottom margin give a height of 34.
    m_defilement->setFixedHeight(m_contenu->sizeHint().height());
    for (const auto &[o, b] : std::as_const(m_boutons))
        if (b->isChecked())
            m_defilement->ensureWidgetVisible(b, 8, 0);
}

bool OngletsGestion::eventFilter(QObject *objet, QEvent *event)
{
    // A vertical wheel moves the row sideways: it has no other direction to go.
    if (objet == m_defilement->viewport() && event->type() == QEvent::Wheel) {
        const auto *roue = static_cast<QWheelEvent *>(event);
        const QPoint pas = roue->angleDelta();
        // The larger axis wins, so sideways gestures work too, and a tie goes to the vertical one.
        // A delta of -120 moves the row 60 pixels to the right along its range, and setValue()
        // clamps at both ends.
        const int delta = std::abs(pas.x()) > std::abs(pas.y()) ? pas.x() : pas.y();
        QScrollBar *barre = m_defilement->horizontalScrollBar();
        barre->setValue(barre->value() - delta / 2);
        // Consumes the event so that the scroll area does not handle the same wheel step again.
        return true;
    }
    return QWidget::eventFilter(objet, event);
}

void OngletsGestion::paintEvent(QPaintEvent *)
{
    // The bar sits on the tab's gradient: it draws nothing of its own.
}

#include "moc_OngletsGestion.cpp"
