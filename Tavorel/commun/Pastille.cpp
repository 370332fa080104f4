/*
 * Paints a rounded chip around a label and turns mouse and drag events into signals. The two style
 * flags feed couleurs(), from which both the label's palette and paintEvent take their colours, so
 * they stay in step. A left press arms a gesture that ends as a click on release or as a drag once
 * the pointer has gone far enough, not as both.
 */
#include "commun/Pastille.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

Pastille::Pastille(const QString &texte, QWidget *parent) : QWidget(parent)
{
    m_rangee = new QHBoxLayout(this);
    m_rangee->setContentsMargins(8, 3, 8, 3);
    m_rangee->setSpacing(5);
    m_etiquette = new QLabel(texte, this);
    // Markup in the text is shown as typed instead of being interpreted.
    m_etiquette->setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPointSizeF(font().pointSizeF() * 0.95);
    setFont(f);
    m_rangee->addWidget(m_etiquette);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    appliquerCouleurs();
}

void Pastille::definirTexte(const QString &texte)
{
    m_etiquette->setText(texte);
}

QString Pastille::texte() const
{
    return m_etiquette->text();
}

void Pastille::definirStyle(bool active, bool attenuee)
{
    if (active == m_active && attenuee == m_attenuee)
        return;
    m_active = active;
    m_attenuee = attenuee;
    appliquerCouleurs();
    update();
}

Pastille::Couleurs Pastille::couleurs() const
{
    const QPalette &p = palette();
    QColor accent = p.color(QPalette::Highlight);
    QColor secondaire = p.color(QPalette::PlaceholderText);
    Couleurs c;
    c.fond = m_active ? QColor(accent.red(), accent.green(), accent.blue(), int(0.15 * 255)) : QColor(Qt::transparent);
    c.trait = m_active ? QColor(accent.red(), accent.green(), accent.blue(), int(0.6 * 255))
                       : QColor(secondaire.red(), secondaire.green(), secondaire.blue(), int(0.4 * 255));
    c.texte = m_attenuee ? secondaire : p.color(QPalette::WindowText);
    c.opacite = m_attenuee ? 0.6 : 1.0;
    return c;
}

void Pastille::appliquerCouleurs()
{
    // The chip's opacity is painted into its fill, outline and text (an opacity effect would
    // redirect the whole widget's painting).
    const Couleurs c = couleurs();
    QColor texte = c.texte;
    // The label paints itself, out of reach of the painter opacity set in paintEvent, so its text
    // is faded here: an opaque colour at opacity 0.6 gets alpha 0.6.
    texte.setAlphaF(texte.alphaF() * c.opacite);
    QPalette p = m_etiquette->palette();
    p.setColor(QPalette::WindowText, texte);
    m_etiquette->setPalette(p);
}

void Pastille::paintEvent(QPaintEvent *)
{
    const Couleurs c = couleurs();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(c.opacite);
    QPainterPath forme;
    // Inset by half the 0.5 pen width, so the outline is not cut at the widget's edge.
    forme.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    p.fillPath(forme, c.fond);
    p.setPen(QPen(c.trait, 0.5));
    p.drawPath(forme);
}

void Pastille::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_appuye = true;
        m_depart = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void Pastille::mouseMoveEvent(QMouseEvent *event)
{
    // A short movement leaves the press armed for a click: with a drag distance of 10, a move of
    // (4, 5) counts 9 and does nothing, while (6, 5) counts 11 and starts the drag.
    if (!m_appuye || m_glisse.isEmpty()
        || (event->position().toPoint() - m_depart).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before exec, which returns only when the drag is over, so that a later release does
    // not count as a click.
    m_appuye = false;
    auto *drag = new QDrag(this);
    auto *donnees = new QMimeData;
    donnees->setText(m_glisse);
    drag->setMimeData(donnees);
    drag->setPixmap(grab());
    drag->exec(Qt::MoveAction);
}

void Pastille::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the chip cancels the click.
    const bool clic = m_appuye && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_appuye = false;
    if (clic)
        Q_EMIT clique();
}

void Pastille::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of the pair has already emitted clique; the second press arrives here and
    // does not arm m_appuye, so its release emits nothing more.
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClique();
}

void Pastille::dragEnterEvent(QDragEnterEvent *event)
{
    // Without this acceptance Qt would not deliver the drop.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void Pastille::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    // Only the first line is reported: "a\nb" gives "a".
    Q_EMIT depose(event->mimeData()->text().section(u'\n', 0, 0));
}

#include "moc_Pastille.cpp"
