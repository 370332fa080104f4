#include "session/ApparenceApplication.h"

#include "session/Preferences.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QWidget>

namespace ApparenceApplication {

QLinearGradient degradeConnexion(const QRectF &zone)
{
    QLinearGradient g(zone.topLeft(), zone.bottomRight());
    g.setColorAt(0.0, QColor::fromRgbF(0.66f, 0.30f, 0.95f));
    g.setColorAt(0.5, QColor::fromRgbF(0.53f, 0.02f, 0.81f));
    g.setColorAt(1.0, QColor::fromRgbF(0.35f, 0.04f, 0.62f));
    return g;
}

QLinearGradient degradeClair()
{
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0.0, QColor::fromRgbF(0.965f, 0.969f, 0.976f));
    g.setColorAt(0.55, QColor::fromRgbF(0.902f, 0.910f, 0.925f));
    g.setColorAt(1.0, QColor::fromRgbF(0.847f, 0.859f, 0.878f));
    return g;
}

QColor teinte(bool couleurs)
{
    if (!couleurs)
        return QColor(0x8e, 0x8e, 0x93);
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

bool estSombre(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

namespace {

// Paints the light gradient behind the content. The gradient stays out of the palette: styles
// derive the colours of tabs, buttons and frames from the window colour, and a gradient brush
// has none (they would come out black).
class FondDegradeClair : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *objet, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(objet);
            QPainter p(w);
            if (estSombre(w->palette()))
                p.fillRect(w->rect(), w->palette().window());
            else
                p.fillRect(w->rect(), QBrush(degradeClair()));
        }
        return false;
    }
};

void peindre(QWidget *contenu, bool couleurs)
{
    QPalette p = QApplication::palette();
    const QColor t = teinte(couleurs);
    for (auto groupe : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(groupe, QPalette::Highlight, t);
    }
    contenu->setPalette(p);
    contenu->setAutoFillBackground(false);
    // Once per content, however often the preference changes.
    const char *marque = "tl.fondDegradeClair";
    if (!contenu->property(marque).toBool()) {
        contenu->setProperty(marque, true);
        contenu->installEventFilter(new FondDegradeClair(contenu));
    }
    contenu->update();
}

} // namespace

void appliquer(QWidget *contenu)
{
    if (!contenu)
        return;
    peindre(contenu, Preferences::shared().couleurs());
    QObject::connect(&Preferences::shared(), &Preferences::couleursChange, contenu,
                     [c = QPointer<QWidget>(contenu)](bool couleurs) {
                         if (c)
                             peindre(c, couleurs);
                     });
}

} // namespace ApparenceApplication

namespace {

void peindreListe(QAbstractItemView *vue, bool couleurs)
{
    vue->setAlternatingRowColors(false);
    QPalette p = vue->palette();
    if (couleurs) {
        p.setColor(QPalette::Base, Qt::transparent);
        vue->viewport()->setAutoFillBackground(false);
    } else {
        // Light whatever the system's scheme: text dark on white.
        p = QApplication::style()->standardPalette();
        p.setColor(QPalette::Base, Qt::white);
        vue->viewport()->setAutoFillBackground(true);
    }
    vue->setPalette(p);
}

} // namespace

void fondListe(QAbstractItemView *vue)
{
    if (!vue)
        return;
    peindreListe(vue, Preferences::shared().couleurs());
    QObject::connect(&Preferences::shared(), &Preferences::couleursChange, vue,
                     [v = QPointer<QAbstractItemView>(vue)](bool couleurs) {
                         if (v)
                             peindreListe(v, couleurs);
                     });
}
