#include "commun/Icone4D.h"

#include "commun/Icones.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString fichier(const QString &nom)
{
    const QString base = u":/icones/ic-"_s % nom;
    for (const auto extension : {".svg"_L1, ".png"_L1}) {
        const QString chemin = base % extension;
        if (QFile::exists(chemin))
            return chemin;
    }
    return {};
}

bool apparenceClaire()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
}

// Draws the asset into `cible` (in the painter's coordinates); its natural size in points.
QSizeF dessiner(const QString &chemin, QPainter *p, const QRectF &cible)
{
    if (chemin.endsWith(u".svg"_s)) {
        QSvgRenderer rendu(chemin);
        if (p)
            rendu.render(p, cible);
        return rendu.defaultSize();
    }
    const QImage image(chemin);
    if (p)
        p->drawImage(cible, image);
    return image.size();
}

} // namespace

QImage Icone4D::tonifier(QImage image, bool clair)
{
    if (!clair || image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = ligne[x];
            // Premultiplied: scaling the colour channels keeps them below alpha.
            ligne[x] = qRgba(qRound(qRed(c) * 0.7), qRound(qGreen(c) * 0.7),
                             qRound(qBlue(c) * 0.7), qAlpha(c));
        }
    }
    return image;
}

QPixmap Icone4D::image(const QString &nom, double hauteur, double echelleImageSource,
                       std::optional<QSizeF> cadreSource, qreal ratio)
{
    const QString chemin = fichier(nom);
    const QSizeF naturelle = chemin.isEmpty() ? QSizeF() : dessiner(chemin, nullptr, {});
    const QSizeF dessin = naturelle * echelleImageSource;
    const QSizeF toile = cadreSource ? *cadreSource : dessin;
    const double haut = cadreSource ? cadreSource->height() : hauteur;
    // Fit: the canvas's aspect at the height shown; no asset leaves an empty square.
    const double large = toile.height() > 0 ? toile.width() * haut / toile.height() : haut;
    QImage image(QSize(std::max(1, int(std::ceil(large * ratio))),
                       std::max(1, int(std::ceil(haut * ratio)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!chemin.isEmpty() && toile.height() > 0 && toile.width() > 0) {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(image.width() / toile.width(), image.height() / toile.height());
        const QPointF origine((toile.width() - dessin.width()) / 2,
                              (toile.height() - dessin.height()) / 2);
        dessiner(chemin, &p, QRectF(cadreSource ? origine : QPointF(), dessin));
    }
    QPixmap resultat = QPixmap::fromImage(tonifier(std::move(image), apparenceClaire()));
    resultat.setDevicePixelRatio(ratio);
    return resultat;
}

QIcon Icone4D::icone(const QString &nom)
{
    const QString chemin = fichier(nom);
    if (chemin.isEmpty())
        return {};
    // The pictures (toned in the light appearance) at the sizes toolbars and buttons ask for.
    QIcon i;
    for (const int cote : {12, 16, 20, 24, 32, 40, 48, 64}) {
        const QPixmap normale = image(nom, cote);
        i.addPixmap(normale);
        // Disabled, the picture fades as the symbols do: the style's own greying of a
        // one-colour drawing is hardly told from the enabled one.
        i.addPixmap(attenuer(normale, Icones::opaciteDesactivee), QIcon::Disabled);
    }
    return i;
}

QPixmap Icone4D::attenuer(const QPixmap &source, qreal opacite)
{
    QPixmap pale(source.size());
    pale.setDevicePixelRatio(source.devicePixelRatio());
    pale.fill(Qt::transparent);
    QPainter p(&pale);
    p.setOpacity(opacite);
    p.drawPixmap(0, 0, source);
    p.end();
    return pale;
}
