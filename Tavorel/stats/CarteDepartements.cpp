/*
 * Turns a JSON file of SVG outlines into painter paths and paints them, each filled by the class
 * of its figure. The parsed map is shared and read-only; a view keeps beside it one fill per zone,
 * at the same index, and the index of the zone under the pointer. New figures recompute the fills
 * and the tooltip, and a resize recomputes the transform. Painting and hit testing share that
 * transform, one forwards and the other inverted.
 */
#include "stats/CarteDepartements.h"
#include "stats/TeinteStats.h"

#include "CheminSVG.h"
#include "session/ApparenceApplication.h"
#include "session/Ressources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QPainterPath chemin(const QString &donnees)
{
    QPainterPath p;
    // Winding is SVG's default rule; Qt's default, odd-even, would turn overlapping subpaths into
    // holes, for the paint and for contains() alike.
    p.setFillRule(Qt::WindingFill);
    for (const CheminSVG::Element &e : CheminSVG::lire(donnees)) {
        switch (e.type) {
        case CheminSVG::Type::deplacement:
            p.moveTo(e.point);
            break;
        case CheminSVG::Type::ligne:
            p.lineTo(e.point);
            break;
        case CheminSVG::Type::courbe:
            p.cubicTo(e.controle1, e.controle2, e.point);
            break;
        case CheminSVG::Type::fermeture:
            p.closeSubpath();
            break;
        }
    }
    return p;
}

// From the largest turnover to the smallest.
QColor couleurClasse(int classe)
{
    // The constants carry no alpha byte: QColor(QRgb) ignores it and gives opaque colours.
    // `classe` indexes the table directly, so it has to lie between 0 and 5.
    static constexpr std::array<QRgb, 6> palette{0x0163C6, 0x3297FB, 0x51A7FD,
                                                 0x88BEF4, 0xACE5FE, 0xDBF4FF};
    return QColor(palette[size_t(classe)]);
}

} // namespace

// All or nothing: a refused file gives the default Carte, whose 1 × 1 size the view can still
// scale without dividing by zero.
CarteDepartements::Carte CarteDepartements::lire(const QByteArray &json)
{
    // Unparsable text gives an empty object, whose missing keys then fail the type checks.
    const QJsonObject racine = QJsonDocument::fromJson(json).object();
    const QJsonValue largeur = racine.value(u"width"_s);
    const QJsonValue hauteur = racine.value(u"height"_s);
    const QJsonValue departements = racine.value(u"departements"_s);
    // A drawing without an area cannot be fitted: it is refused like a malformed file.
    if (!largeur.isDouble() || !hauteur.isDouble() || !departements.isObject() ||
        !(largeur.toDouble() > 0) || !(hauteur.toDouble() > 0))
        return {};
    Carte c;
    const QJsonObject d = departements.toObject();
    for (auto it = d.constBegin(); it != d.constEnd(); ++it) {
        const QJsonObject zone = it.value().toObject();
        const QJsonValue trace = zone.value(u"path"_s);
        const QJsonValue nom = zone.value(u"nom"_s);
        // One bad entry refuses the whole file, so a map with a gap is not shown.
        if (!it.value().isObject() || !trace.isString() || !nom.isString())
            return {};
        c.zones.append({it.key(), nom.toString(), chemin(trace.toString())});
    }
    // Codes compare as text: "2A" comes after "29" and before "30".
    std::stable_sort(c.zones.begin(), c.zones.end(),
                     [](const Zone &a, const Zone &b) { return a.code < b.code; });
    c.largeur = largeur.toDouble();
    c.hauteur = hauteur.toDouble();
    return c;
}

// The static is initialised once, even if several threads call. A failed read is kept too: the
// empty map then stays for the life of the process.
const CarteDepartements::Carte &CarteDepartements::carte()
{
    static const Carte c = [] {
        // Has to come before the open, as the path lies in the resources.
        assurerRessources();
        QFile f(u":/carte/france-departements.json"_s);
        return f.open(QIODevice::ReadOnly) ? lire(f.readAll()) : Carte();
    }();
    return c;
}

CarteDepartements::CarteDepartements(QWidget *parent) : CarteDepartements(carte(), parent) {}

CarteDepartements::CarteDepartements(const Carte &carte, QWidget *parent)
    : QWidget(parent), m_carte(carte)
{
    // Without tracking, moves arrive only while a button is held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(minimumSizeHint());
    // Gives m_remplissages its entry per zone at once, so that paintEvent() and couleur() can
    // index it before the first figures.
    definir({}, FormatMonnaie::parDefaut());
}

void CarteDepartements::definir(StatsCalculs::ChiffresCarte chiffres, FormatMonnaie monnaie)
{
    m_chiffres = std::move(chiffres);
    m_monnaie = std::move(monnaie);
    const double max = StatsCalculs::maxCarte(m_chiffres.chiffres);
    m_remplissages.clear();
    m_remplissages.reserve(m_carte.zones.size());
    for (const Zone &z : m_carte.zones) {
        const auto v = m_chiffres.chiffres.constFind(z.code);
        // A zone absent from the figures is passed as nullopt; one that gets no class is white.
        const auto classe = StatsCalculs::classeCarte(
            v == m_chiffres.chiffres.cend() ? std::nullopt : std::optional<double>(*v), max);
        m_remplissages.append(classe ? couleurClasse(*classe) : QColor(Qt::white));
    }
    // Rebuilds the tooltip from the new figures while the pointer stays where it is.
    survoler(m_survol);
    update();
}

std::optional<QString> CarteDepartements::survol() const
{
    if (!m_survol)
        return std::nullopt;
    return m_carte.zones[*m_survol].code;
}

QColor CarteDepartements::couleur(const QString &code) const
{
    for (qsizetype i = 0; i < m_carte.zones.size(); ++i)
        if (m_carte.zones[i].code == code)
            return m_remplissages[i];
    return Qt::white;
}

// Fits the whole map, centred, at one scale for both axes. A 100 × 100 map in a 640 × 560 view
// gives s = min(6.4, 5.6) = 5.6, dx = (640 - 560) / 2 = 40 and dy = 0.
void CarteDepartements::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double s = std::min(width() / m_carte.largeur, height() / m_carte.hauteur);
    const double dx = (width() - m_carte.largeur * s) / 2;
    const double dy = (height() - m_carte.hauteur * s) / 2;
    m_transformation = QTransform(s, 0, 0, s, dx, dy);
}

// Does not repaint: that is left to the callers.
void CarteDepartements::survoler(std::optional<qsizetype> zone)
{
    m_survol = zone;
    m_bulle.clear();
    if (zone) {
        const Zone &z = m_carte.zones[*zone];
        m_bulle = StatsCalculs::bulleCarte(z.code, z.nom, m_chiffres, m_monnaie);
    }
}

void CarteDepartements::mouseMoveEvent(QMouseEvent *event)
{
    bool inversible = false;
    // Back to map coordinates, where the outlines are. A view without width or height has a scale
    // of 0 and no inverse: the loop is skipped and no zone is pointed.
    const QPointF point = m_transformation.inverted(&inversible).map(event->position());
    std::optional<qsizetype> sous;
    for (qsizetype i = 0; inversible && i < m_carte.zones.size(); ++i) {
        if (m_carte.zones[i].chemin.contains(point)) {
            sous = i;
            break;
        }
    }
    // Moves inside one zone stop here, without a repaint.
    if (sous != m_survol) {
        survoler(sous);
        update();
    }
}

void CarteDepartements::leaveEvent(QEvent *)
{
    if (m_survol) {
        survoler(std::nullopt);
        update();
    }
}

void CarteDepartements::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool sombre = ApparenceApplication::estSombre(palette());
    {
        // The scaling is undone before the tooltip, which is laid out in view pixels.
        p.save();
        p.setTransform(m_transformation);
        QPen trait(QColor::fromRgbF(0, 0, 0, 0.7f), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        trait.setMiterLimit(10);
        // Keeps the outline at half a pixel whatever the map's scale.
        trait.setCosmetic(true);
        p.setPen(trait);
        const QColor survol = QColor::fromRgbF(0, 0.5f, 1, 0.6f);
        for (qsizetype i = 0; i < m_carte.zones.size(); ++i) {
            // An empty optional equals no index, so without a pointed zone the normal fills are
            // used.
            p.setBrush(m_survol == i ? survol : m_remplissages[i]);
            p.drawPath(m_carte.zones[i].chemin);
        }
        p.restore();
    }
    if (m_bulle.isEmpty())
        return;

    QFont gras = font();
    gras.setBold(true);
    const QFontMetricsF fm(font());
    const QFontMetricsF fmGras(gras);
    qreal largeur = fmGras.horizontalAdvance(m_bulle.first().texte);
    for (qsizetype i = 1; i < m_bulle.size(); ++i)
        largeur = std::max(largeur, fm.horizontalAdvance(m_bulle[i].texte));
    const qreal hauteur = m_bulle.size() * fm.height() + (m_bulle.size() - 1) * 2;
    const QRectF cadre(8, 8, largeur + 12, hauteur + 12);
    QColor fond = palette().color(QPalette::Window);
    fond.setAlphaF(0.92f);
    QColor bord = palette().color(QPalette::WindowText);
    bord.setAlphaF(0.2f);
    p.setPen(QPen(bord, 0.5));
    p.setBrush(fond);
    p.drawRoundedRect(cadre, 6, 6);
    qreal y = cadre.top() + 6;
    for (qsizetype i = 0; i < m_bulle.size(); ++i) {
        const StatsCalculs::LigneBulle &l = m_bulle[i];
        QColor c = palette().color(QPalette::WindowText);
        // A tint for which couleurTeinte() has no colour keeps the plain text colour.
        if (l.teinte == StatsCalculs::Teinte::secondaire)
            c.setAlphaF(0.6f);
        else if (const auto t = l.teinte ? couleurTeinte(*l.teinte, sombre) : std::nullopt)
            c = *t;
        p.setFont(i == 0 ? gras : font());
        p.setPen(c);
        p.drawText(QPointF(cadre.left() + 6, y + fm.ascent()), l.texte);
        y += fm.height() + 2;
    }
}

#include "moc_CarteDepartements.cpp"
