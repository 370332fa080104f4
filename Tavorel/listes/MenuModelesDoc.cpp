/*
 * Builds the content of a document model menu and draws the mark that tells 4D models apart.
 * remplir() decides which kind of model takes the top level, and ajouterModele() ties each model
 * entry to its own copies of the name and callback. Moteur4D draws the mark in nominal 18 × 12
 * units, and image4D() shares one icon made from it.
 */
#include "listes/MenuModelesDoc.h"

#include "commun/Icones.h"
#include "commun/TexteMenu.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

constexpr QSizeF taille4D(18, 12);

// Painted at each use in the colour of the text around it, so that it follows the menu's
// highlight, a disabled entry and the dark appearance as a symbol would.
class Moteur4D : public QIconEngine
{
public:
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        QColor couleur = palette.color(QPalette::Active, QPalette::WindowText);
        if (mode == QIcon::Disabled)
            couleur = palette.color(QPalette::Disabled, QPalette::WindowText);
        else if (mode == QIcon::Selected)
            couleur = palette.color(QPalette::Active, QPalette::HighlightedText);

        // The largest 3:2 frame that fits: a 36 × 36 rectangle gives 36 × 24, so a scale of 2 and
        // 6 pixels free above and below.
        const QSizeF cadre = taille4D.scaled(QSizeF(rect.size()), Qt::KeepAspectRatio);
        if (cadre.isEmpty())
            return;
        QRectF zone(QPointF(), cadre);
        zone.moveCenter(QRectF(rect).center());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        p->translate(zone.topLeft());
        // From here on coordinates are nominal units, so the pen, the corner radius and the
        // 8-pixel font grow with the icon.
        p->scale(cadre.width() / taille4D.width(), cadre.height() / taille4D.height());
        p->setPen(QPen(couleur, 1));
        p->setBrush(Qt::NoBrush);
        // The pen straddles its path: the half-unit inset keeps the whole one-unit stroke inside
        // the frame.
        p->drawRoundedRect(QRectF(QPointF(), taille4D).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        QFont police = QGuiApplication::font();
        police.setBold(true);
        police.setPixelSize(8);
        const QFontMetricsF mesure(police);
        const QString texte = u"4D"_s;
        // This is the top left corner of the centred text; drawText() expects a baseline, hence
        // the ascent added below.
        const QPointF coin((taille4D.width() - mesure.horizontalAdvance(texte)) * 0.5,
                           (taille4D.height() - mesure.height()) * 0.5);
        p->setFont(police);
        p->drawText(coin + QPointF(0, mesure.ascent()), texte);
        p->restore();
    }

    // The base class leaves the pixmap's pixels as they come: start from a clear one.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paint(&p, QRect(QPoint(), size), mode, state);
        return image;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Reports the size really covered: 18 × 18 asked gives 18 × 12.
        return taille4D.scaled(QSizeF(size), Qt::KeepAspectRatio).toSize();
    }

    // The engine has no state, so a new one is a faithful copy.
    QIconEngine *clone() const override { return new Moteur4D; }
    QString key() const override { return u"Moteur4D"_s; }
};

void ajouterModele(QMenu &menu, const QString &nom, const QIcon &icone,
                   const std::function<void(const QString &)> &action)
{
    QAction *entree = menu.addAction(icone, texteMenu(nom));
    QObject::connect(entree, &QAction::triggered, &menu, [action, nom] {
        if (action)
            action(nom);
    });
}

} // namespace

QIcon MenuModelesDoc::image4D()
{
    // QIcon takes ownership of the engine; later calls return shared copies of this one.
    static const QIcon image(new Moteur4D);
    return image;
}

void MenuModelesDoc::remplir(QMenu &menu) const
{
    // With app {A} and quatreD {B}, the menu shows A, a separator, then the sub-menu holding B.
    // With both empty, the reports still follow the disabled line.
    if (app.isEmpty() && quatreD.isEmpty()) {
        menu.addAction(texteMenu(u"Aucun modèle "_s % titre))->setEnabled(false);
    } else if (!app.isEmpty()) {
        for (const QString &nom : app)
            ajouterModele(menu, nom, QIcon(), action);
    } else {
        for (const QString &nom : quatreD)
            ajouterModele(menu, nom, image4D(), action);
    }

    if (!app.isEmpty() && !quatreD.isEmpty()) {
        menu.addSeparator();
        QMenu *sous = menu.addMenu(u"Modèles 4D"_s);
        for (const QString &nom : quatreD)
            ajouterModele(*sous, nom, image4D(), action);
    }

    if (!etats.isEmpty()) {
        menu.addSeparator();
        const QIcon tableau = Icones::icone(u"tablecells"_s);
        for (const EtatSpec &etat : etats) {
            QAction *entree = menu.addAction(tableau, texteMenu(etat.nom));
            QObject::connect(entree, &QAction::triggered, &menu, [ouvrir = ouvrirEtat, etat] {
                if (ouvrir)
                    ouvrir(etat);
            });
        }
    }
}
