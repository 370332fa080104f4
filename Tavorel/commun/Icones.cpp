#include "commun/Icones.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <mutex>
#include <optional>

// The drawings live in a static library whose resource registration the linker may drop.
// Q_INIT_RESOURCE cannot be used inside a namespace.
static void assurerIcones()
{
    static std::once_flag fait;
    std::call_once(fait, [] { Q_INIT_RESOURCE(icones); });
}

namespace {

struct Symbole
{
    const char *nom;
    const char *fichier;
};

// Symbol name → drawing. Several names may share one drawing.
constexpr Symbole table[] = {
    {"building.2", "building.2"},
    {"cart.fill", "cart.fill"},
    {"chart.bar.doc.horizontal.fill", "chart.bar.doc.horizontal.fill"},
    {"checkmark", "checkmark"},
    {"chevron.up.chevron.down", "chevron.up.chevron.down"},
    {"desktopcomputer", "desktopcomputer"},
    {"doc.text", "doc.text"},
    {"gearshape", "gearshape"},
    {"globe", "globe"},
    {"leaf.fill", "leaf.fill"},
    {"mountain.2.fill", "mountain.2.fill"},
    {"person.crop.circle", "person.crop.circle"},
    {"rectangle.portrait.and.arrow.right", "rectangle.portrait.and.arrow.right"},
    {"sparkle", "sparkle"},
    {"textformat", "textformat"},
    {"wifi.exclamationmark", "wifi.exclamationmark"},
};

// Draws a one-colour SVG at any size, recoloured: the drawing gives the shape (its alpha), the
// colour comes from the icon or, when it has none, from the application's palette for the mode.
class MoteurSymbole : public QIconEngine
{
public:
    MoteurSymbole(QString fichier, std::optional<QColor> couleur)
        : m_fichier(std::move(fichier)), m_couleur(couleur)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal echelle = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(
            rect, scaledPixmap((QSizeF(rect.size()) * echelle).toSize(), mode, state, echelle));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is already in device pixels (QIcon::pixmap multiplies it by the ratio).
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels = size;
        if (pixels.isEmpty())
            return {};
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer rendu(m_fichier);
        if (rendu.isValid()) {
            QPainter p(&image);
            // Square drawings centred in whatever rectangle is asked for.
            const int cote = qMin(pixels.width(), pixels.height());
            const QRect carre((pixels.width() - cote) / 2, (pixels.height() - cote) / 2, cote,
                              cote);
            rendu.render(&p, carre);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), couleur(mode));
        }
        QPixmap resultat = QPixmap::fromImage(image);
        resultat.setDevicePixelRatio(scale);
        return resultat;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QString key() const override { return QStringLiteral("MoteurSymbole"); }
    QIconEngine *clone() const override { return new MoteurSymbole(m_fichier, m_couleur); }

private:
    QColor couleur(QIcon::Mode mode) const
    {
        const QPalette palette = QGuiApplication::palette();
        QColor c = m_couleur.value_or(palette.color(QPalette::Active, QPalette::WindowText));
        if (mode == QIcon::Selected && !m_couleur)
            c = palette.color(QPalette::Active, QPalette::HighlightedText);
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.45f);
        return c;
    }

    QString m_fichier;
    std::optional<QColor> m_couleur;
};

QIcon creer(const QString &symbole, std::optional<QColor> couleur)
{
    const QString f = Icones::fichier(symbole);
    if (f.isEmpty())
        return {};
    return QIcon(new MoteurSymbole(f, couleur));
}

} // namespace

namespace Icones {

QString fichier(const QString &symbole)
{
    assurerIcones();
    for (const Symbole &s : table) {
        if (symbole == QLatin1String(s.nom))
            return QStringLiteral(":/icones/") + QLatin1String(s.fichier) + QStringLiteral(".svg");
    }
    return {};
}

QStringList symboles()
{
    QStringList noms;
    for (const Symbole &s : table)
        noms.append(QLatin1String(s.nom));
    return noms;
}

QIcon icone(const QString &symbole)
{
    return creer(symbole, std::nullopt);
}

QIcon icone(const QString &symbole, const QColor &couleur)
{
    return creer(symbole, couleur);
}

} // namespace Icones
