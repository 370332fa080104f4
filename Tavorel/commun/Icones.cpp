/*
 * Maps symbol names to SVG drawings in the resources and wraps each in an icon that can be drawn
 * at any size and colour. icone() looks the name up through fichier(), then hands the path to a
 * MoteurSymbole, which does nothing until a pixmap is wanted. At that point it picks the colour
 * for the mode, looks in the shared pixmap cache, and otherwise renders the drawing, reduces it to
 * a coverage mask and fills the mask with the colour.
 */
#include "commun/Icones.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <mutex>
#include <optional>

// The drawings live in a static library whose resource registration the linker may drop.
// Q_INIT_RESOURCE cannot be used inside a namespace.
static void assurerIcones()
{
    // Registration runs once even if several threads ask for a symbol at the same time.
    static std::once_flag fait;
    std::call_once(fait, [] { Q_INIT_RESOURCE(icones); });
}

namespace {

// Pairs the name callers use with the drawing's base name, without folder or extension. "arrow.up"
// and "chevron.up" both lead to chevron.up.
struct Symbole
{
    const char *nom;
    const char *fichier;
};

// Symbol name → drawing. Several names may share one drawing.
constexpr Symbole table[] = {
    {"1.circle", "1.circle"},
    {"archivebox", "archivebox"},
    {"arrow.clockwise", "arrow.clockwise"},
    {"arrow.left.arrow.right", "arrow.left.arrow.right"},
    {"arrow.triangle.merge", "arrow.triangle.merge"},
    {"arrow.down", "chevron.down"},
    {"arrow.up", "chevron.up"},
    {"arrow.up.forward.square", "arrow.up.right.square"},
    {"arrow.up.right.square", "arrow.up.right.square"},
    {"backward.end", "backward.end"},
    {"bag", "bag"},
    {"barcode", "barcode"},
    {"bell", "bell"},
    {"book.closed", "book.closed"},
    {"building.2", "building.2"},
    {"building.columns", "building.columns"},
    {"calendar", "calendar"},
    {"calendar.badge.clock", "calendar.badge.clock"},
    {"cart", "cart"},
    {"cart.badge.plus", "cart.badge.plus"},
    {"cart.fill", "cart.fill"},
    {"chart.bar.doc.horizontal.fill", "chart.bar.doc.horizontal.fill"},
    {"checkmark", "checkmark"},
    {"checkmark.circle", "checkmark.circle"},
    {"checkmark.shield", "checkmark.shield"},
    {"checkmark.square", "checkmark.square"},
    {"circle.slash", "nosign"},
    {"chevron.left", "chevron.left"},
    {"chevron.right", "chevron.right"},
    {"chevron.up.chevron.down", "chevron.up.chevron.down"},
    {"creditcard", "creditcard"},
    {"cube.box", "cube.box"},
    {"desktopcomputer", "desktopcomputer"},
    {"doc.on.doc", "doc.on.doc"},
    {"doc.text", "doc.text"},
    {"doc.richtext", "doc.richtext"},
    {"doc.plaintext", "doc.plaintext"},
    {"ellipsis.circle", "ellipsis.circle"},
    {"envelope", "envelope"},
    {"eurosign.circle", "eurosign.circle"},
    {"exclamationmark.triangle", "exclamationmark.triangle"},
    {"eye.slash", "eye.slash"},
    {"forward.end", "forward.end"},
    {"gearshape", "gearshape"},
    {"gift", "gift"},
    {"globe", "globe"},
    {"safari", "globe"},
    {"hand.thumbsdown", "hand.thumbsdown"},
    {"hand.thumbsup", "hand.thumbsup"},
    {"hourglass", "hourglass"},
    {"key", "key"},
    {"leaf.fill", "leaf.fill"},
    {"link", "link"},
    {"list.bullet.indent", "list.bullet.indent"},
    {"lock", "lock"},
    {"magnifyingglass", "magnifyingglass"},
    {"minus.circle", "minus.circle"},
    {"mountain.2.fill", "mountain.2.fill"},
    {"nosign", "nosign"},
    {"number", "number"},
    {"percent", "percent"},
    {"person.crop.circle", "person.crop.circle"},
    {"phone", "phone"},
    {"pin", "pin"},
    {"power", "power"},
    {"rectangle.dashed", "rectangle.dashed"},
    {"rectangle.portrait.and.arrow.right", "rectangle.portrait.and.arrow.right"},
    {"sauver", "sauver"},
    {"shippingbox", "shippingbox"},
    {"sparkle", "sparkle"},
    {"square.on.square", "square.on.square"},
    {"star", "star"},
    {"tablecells", "tablecells"},
    {"tag", "tag"},
    {"textformat", "textformat"},
    {"trash", "trash"},
    {"person", "person"},
    {"person.fill", "person.fill"},
    {"building.2.fill", "building.2.fill"},
    {"circle", "circle"},
    {"largecircle.fill.circle", "largecircle.fill.circle"},
    {"arrow.turn.down.right", "arrow.turn.down.right"},
    {"exclamationmark.triangle.fill", "exclamationmark.triangle.fill"},
    {"checkmark.circle.fill", "checkmark.circle.fill"},
    {"person.crop.square", "person.crop.square"},
    {"wifi.slash", "wifi.slash"},
    {"wifi.exclamationmark", "wifi.exclamationmark"},
    {"wrench.and.screwdriver", "wrench.and.screwdriver"},
    {"xmark.circle", "xmark.circle"},
    {"xmark.circle.fill", "xmark.circle.fill"},
    {"archivebox.fill", "archivebox.fill"},
    {"arrow.up.arrow.down", "arrow.up.arrow.down"},
    {"chevron.down", "chevron.down"},
    {"chevron.up", "chevron.up"},
    {"doc.fill", "doc.fill"},
    {"eraser.fill", "eraser.fill"},
    {"minus.circle.fill", "minus.circle.fill"},
    {"paperplane", "paperplane"},
    {"line.3.horizontal", "line.3.horizontal"},
    {"plus", "plus"},
    {"printer", "printer"},
    {"star.fill", "star.fill"},
    {"text.magnifyingglass", "text.magnifyingglass"},
    {"truck.box", "truck.box"},
    {"info.circle", "info.circle"},
    {"paperclip", "paperclip"},
    {"photo", "photo"},
    {"photo.badge.plus", "photo.badge.plus"},
    {"play.fill", "play.fill"},
    {"stop.fill", "stop.fill"},
    {"arrow.down.doc", "arrow.down.doc"},
    {"chart.bar.xaxis", "chart.bar.xaxis"},
    {"gauge.with.dots.needle.33percent", "gauge.with.dots.needle.33percent"},
    {"ic-conversion", "ic-conversion"},
    {"minus", "minus"},
    {"xmark", "xmark"},
    {"square.and.arrow.down", "square.and.arrow.down"},
    {"clock", "clock"},
    {"questionmark.bubble", "questionmark.bubble"},
    {"questionmark.folder", "questionmark.folder"},
    {"arrow.down.circle", "arrow.down.circle"},
    {"camera.viewfinder", "camera.viewfinder"},
    {"arrowshape.turn.up.left.fill", "arrowshape.turn.up.left.fill"},
};

// The white parts of a drawing are holes in its shape (the cross of "xmark.circle.fill", the
// tick of "checkmark.circle.fill"): only the dark parts keep their coverage, so that the detail
// still shows once the whole shape takes one colour. `image` is premultiplied.
void creuser(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = ligne[x];
            // In premultiplied form, white has a grey level equal to its alpha and black has 0, so
            // the difference measures darkness times opacity. Opaque black gives 255 - 0 = 255,
            // opaque white 255 - 255 = 0, and black at alpha 128 stays at 128, which keeps the
            // smoothed edges. The floor at 0 protects against a grey level above alpha.
            const int couverture = std::max(qAlpha(p) - qGray(p), 0);
            ligne[x] = qRgba(0, 0, 0, couverture);
        }
    }
}

// Draws a one-colour SVG at any size, recoloured: the drawing gives the shape (its dark parts),
// the colour comes from the icon or, when it has none, from the application's palette for the
// mode.
class MoteurSymbole : public QIconEngine
{
public:
    // Without a colour the icon follows the palette, which is read again at each drawing.
    MoteurSymbole(QString fichier, std::optional<QColor> couleur)
        : m_fichier(std::move(fichier)), m_couleur(couleur)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units, so it is scaled to device pixels first: 16x16 on a
        // painter at ratio 2 asks for a 32x32 pixmap, which is then drawn back into the 16x16
        // rectangle and stays sharp.
        const qreal echelle = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(
            rect, scaledPixmap((QSizeF(rect.size()) * echelle).toSize(), mode, state, echelle));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is already in device pixels (QIcon::pixmap multiplies it by the ratio). A drawing is
    // read and drawn once per size and colour: a table paints the same symbol in every row.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels = size;
        // A size with a side of 0 or below gives a null pixmap, before any image is allocated or
        // anything cached.
        if (pixels.isEmpty())
            return {};
        const QColor teinte = couleur(mode);
        // The key holds everything the result depends on. The mode counts only through its colour,
        // so modes with the same colour share one pixmap, and a palette change leads to a new key
        // instead of a stale picture. Anything new that affects the drawing must be added here.
        const QString cle = QStringLiteral("MoteurSymbole:%1:%2x%3:%4:%5")
                                .arg(m_fichier)
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(teinte.rgba())
                                .arg(scale);
        QPixmap garde;
        if (QPixmapCache::find(cle, &garde))
            return garde;
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer rendu(m_fichier);
        // A drawing that cannot be read leaves the image transparent, and that blank result is
        // cached too.
        if (rendu.isValid()) {
            {
                // This painter must end before creuser() edits the pixels directly, hence the
                // inner block.
                QPainter dessin(&image);
                // Square drawings centred in whatever rectangle is asked for.
                const int cote = qMin(pixels.width(), pixels.height());
                // For 40x24 pixels the side is 24 and the square starts at x = (40 - 24) / 2 = 8,
                // y = 0, so the symbol is never stretched.
                const QRect carre((pixels.width() - cote) / 2, (pixels.height() - cote) / 2, cote,
                                  cote);
                rendu.render(&dessin, carre);
            }
            creuser(image);
            QPainter p(&image);
            // SourceIn keeps the mask's alpha and replaces its colour, so the tint lands only
            // where creuser() left coverage. A translucent tint multiplies with it: coverage 255
            // under a half-opaque colour ends near 128.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), teinte);
        }
        QPixmap resultat = QPixmap::fromImage(image);
        // Set after drawing, because the work above counts in device pixels; the ratio only tells
        // Qt how large to show the result.
        resultat.setDevicePixelRatio(scale);
        QPixmapCache::insert(cle, resultat);
        return resultat;
    }

    // Any size can be drawn, so the one asked for is the one given.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QString key() const override { return QStringLiteral("MoteurSymbole"); }
    // QIcon clones its engine when a shared icon is about to be modified; path and colour are the
    // whole state, and the pixmaps stay in the common cache.
    QIconEngine *clone() const override { return new MoteurSymbole(m_fichier, m_couleur); }

private:
    QColor couleur(QIcon::Mode mode) const
    {
        const QPalette palette = QGuiApplication::palette();
        QColor c = m_couleur.value_or(palette.color(QPalette::Active, QPalette::WindowText));
        // An icon given its own colour keeps it when selected; only a palette-coloured one
        // switches, to stay readable on the highlight.
        if (mode == QIcon::Selected && !m_couleur)
            c = palette.color(QPalette::Active, QPalette::HighlightedText);
        // Fading comes last and multiplies the existing alpha, so it applies to both kinds of
        // colour and a translucent one becomes fainter still.
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * Icones::opaciteDesactivee);
        return c;
    }

    QString m_fichier;
    std::optional<QColor> m_couleur;
};

QIcon creer(const QString &symbole, std::optional<QColor> couleur)
{
    // An unknown name stops here with a null icon, so callers can test isNull(). Otherwise the
    // QIcon takes ownership of the engine.
    const QString f = Icones::fichier(symbole);
    if (f.isEmpty())
        return {};
    return QIcon(new MoteurSymbole(f, couleur));
}

} // namespace

namespace Icones {

QString fichier(const QString &symbole)
{
    // Engines get their paths from here, so the resources are registered before a renderer opens
    // one.
    assurerIcones();
    for (const Symbole &s : table) {
        // The match is exact and case-sensitive, and the first entry wins. "safari" gives
        // ":/icones/globe.svg".
        if (symbole == QLatin1String(s.nom))
            return QStringLiteral(":/icones/") + QLatin1String(s.fichier) + QStringLiteral(".svg");
    }
    return {};
}

QStringList symboles()
{
    QStringList noms;
    // Table order, aliases included, so two names in the list may show the same drawing.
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
