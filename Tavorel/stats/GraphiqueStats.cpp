/*
 * Draws statistics as bars, a curve, a pie or a ring, with details under the pointer. New figures,
 * a new size or a new font lead to a placing step that computes labels, bars and curves, which
 * paints then reuse. Slow work goes to the thread pool: measuring many labels, and painting the
 * costly layer of a long series into a picture kept under a key. On screen, a paint shows what is
 * ready and finished work asks for another; a grab, which gets no second paint, waits. Pool work
 * uses copies, or members while the calling thread waits.
 */
#include "stats/GraphiqueStats.h"
#include "stats/TeinteStats.h"

#include "session/ApparenceApplication.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using StatsCalculs::Forme;
using StatsCalculs::valeurA;

namespace {

constexpr int marge = 8;

// Derived from the palette's text colour, so the grid and secondary texts follow a light or dark
// theme.
QColor secondaire(const QPalette &p, double opacite)
{
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(float(opacite));
    return c;
}

// A smooth curve through the points (cardinal spline of tension 0.5).
QPainterPath courbeLissee(const QList<QPointF> &points)
{
    QPainterPath chemin;
    if (points.isEmpty())
        return chemin;
    chemin.moveTo(points.first());
    // A cubic Bézier's control points lie a third of the tangent away, and the tangent is half the
    // distance between the two neighbours: 0.5 / 3 = 1/6 of that distance.
    constexpr double k = 0.5 / 3;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        // At both ends the missing neighbour is replaced by the end point itself. For (0,0),
        // (6,6), (12,0), the first segment has p0 = p1 = (0,0), so its control points are (1,1)
        // and (6,6) - (12,0) / 6 = (4,6).
        const QPointF p0 = points[std::max<qsizetype>(i - 1, 0)];
        const QPointF p1 = points[i];
        const QPointF p2 = points[i + 1];
        const QPointF p3 = points[std::min<qsizetype>(i + 2, points.size() - 1)];
        chemin.cubicTo(p1 + (p2 - p0) * k, p2 - (p3 - p1) * k, p2);
    }
    return chemin;
}

// The raster engine's work on one stroke grows faster than the stroke: a long line of steep
// segments (a year of days) is stroked in short pieces, its dashes carried from one to the next.
// Only the pieces that reach between `gauche` and `droite` are drawn.
void tracerParMorceaux(QPainter &p, QPen stylo, const QPolygonF &trace, qreal gauche, qreal droite)
{
    constexpr qsizetype morceau = 8;
    const bool tirets = stylo.style() != Qt::SolidLine;
    double parcouru = 0;
    for (qsizetype i = 0; i + 1 < trace.size(); i += morceau) {
        // One point more than the segments, so that neighbouring pieces share their end point and
        // the line has no gap. With 20 points the pieces are 0–8, 8–16 and 16–19.
        const qsizetype n = std::min(morceau + 1, trace.size() - i);
        if (tirets)
            stylo.setDashOffset(parcouru / stylo.widthF());
        // The extent is searched for rather than read from the two ends, so the test below does
        // not depend on the order of the points.
        const auto [premier, dernier] =
            std::minmax_element(trace.constData() + i, trace.constData() + i + n,
                                [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        // Widened by the pen's width, so that a stroke centred just outside the span still leaves
        // its edge inside.
        if (dernier->x() + stylo.widthF() >= gauche && premier->x() - stylo.widthF() <= droite) {
            p.setPen(stylo);
            p.drawPolyline(trace.constData() + i, int(n));
        }
        // Counted for skipped pieces too: strips are painted separately, and the dashes only meet
        // at their borders if each strip measures from the start of the line. The offset is in pen
        // widths: after 30 pixels with a pen of 2 it is 15.
        if (tirets)
            for (qsizetype k = i; k + 1 < i + n; ++k)
                parcouru += QLineF(trace[k], trace[k + 1]).length();
    }
}

// A picture painted in strips of whole pixels side by side, each with only what crosses it: the
// painter of a strip and the span it covers.
using PeintreBande = std::function<void(QPainter &, qreal gauche, qreal droite)>;

// How a picture is cut: `taille`, `largeur` and `debuts` are in device pixels, and the painters
// get logical coordinates by dividing by `dpr`. The last strip may be narrower than `largeur`.
struct Bandes
{
    QSize taille;
    qreal dpr;
    int largeur;
    QList<int> debuts;
};

Bandes bandes(QSize taille, qreal dpr)
{
    const int nombre = std::clamp(QThread::idealThreadCount(), 1, 8);
    // Rounded up so that `nombre` strips are enough. For 1003 pixels and 8 threads, (1003 + 7) / 8
    // = 126: the strips start at 0, 126, … 882, and the last is 121 wide. The minimum of 1 keeps
    // the loop below advancing.
    Bandes b{taille, dpr, std::max(1, (taille.width() + nombre - 1) / nombre), {}};
    for (int x = 0; x < taille.width(); x += b.largeur)
        b.debuts.append(x);
    return b;
}

// The strip's own pixels of the shared picture, written in place.
void peindreBande(uchar *octets, qsizetype parLigne, const Bandes &b, int debut,
                  const PeintreBande &peindre)
{
    const int l = std::min(b.largeur, b.taille.width() - debut);
    // A view on the shared buffer, copying nothing: it starts `debut` pixels of 4 bytes into the
    // first row and keeps the full picture's row stride. Strips cover separate columns, so threads
    // write side by side without a lock. The buffer has to outlive this call.
    QImage bande(octets + qsizetype(debut) * 4, l, b.taille.height(), parLigne,
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is created, which takes its scale from the image.
    bande.setDevicePixelRatio(b.dpr);
    QPainter q(&bande);
    q.setRenderHint(QPainter::Antialiasing);
    // Lets `peindre` use the coordinates of the whole picture; what falls outside the strip is
    // clipped by the image.
    q.translate(-debut / b.dpr, 0);
    peindre(q, debut / b.dpr, (debut + l) / b.dpr);
}

QImage imageVide(const Bandes &b)
{
    QImage image(b.taille, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the strips blend onto what they find.
    image.fill(Qt::transparent);
    return image;
}

// On the spot: the calling thread waits for the strips.
QImage bandesSurPlace(const Bandes &b, const PeintreBande &peindre)
{
    QImage image = imageVide(b);
    // Taken once, before the threads start: bits() may detach the image, which must not happen
    // while strips are being written.
    uchar *octets = image.bits();
    const qsizetype parLigne = image.bytesPerLine();
    // Capturing by reference is possible because blockingMap() returns only when the last strip is
    // done.
    QtConcurrent::blockingMap(
        b.debuts, [&](int debut) { peindreBande(octets, parLigne, b, debut, peindre); });
    image.setDevicePixelRatio(b.dpr);
    return image;
}

// On the pool only: the calling thread goes on.
QFuture<QImage> bandesSurLePool(const Bandes &b, PeintreBande peindre)
{
    // Shared by the tasks: they hold raw pointers into its pixels, which have to stay valid after
    // this function returns, even if the result is no longer wanted.
    auto image = std::make_shared<QImage>(imageVide(b));
    uchar *octets = image->bits();
    const qsizetype parLigne = image->bytesPerLine();
    // The caller does not wait, so the list, the strips' description and the painter are all
    // copied into the task.
    return QtConcurrent::mapped(QList<int>(b.debuts),
                                [image, octets, parLigne, b, peindre](int debut) {
                                    peindreBande(octets, parLigne, b, debut, peindre);
                                    return debut;
                                })
        .then([image, dpr = b.dpr](QFuture<int>) {
            // Runs after the strips, so the image object itself is not touched while they write.
            image->setDevicePixelRatio(dpr);
            return *image;
        });
}

// Pixel columns of solid colour written straight into a picture of the plot: filled by the
// painter, a column as tall as the plot costs a span per row, thousands of them each paint.
QImage colonnesTramees(const QList<QList<QRectF>> &series, const QList<QColor> &couleurs,
                       const QRect &cadre, qreal dpr)
{
    QImage image((QSizeF(cadre.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Logical position to device pixel, held within the picture so that the direct writes below
    // stay in the buffer. With a scale of 2 and an origin of 10, 15.2 gives round(10.4) = 10.
    // `borne` itself can come out, which suits the exclusive ends x1 and y1.
    const auto pixel = [&](qreal v, qreal origine, int borne) {
        return std::clamp(int(std::lround((v - origine) * dpr)), 0, borne);
    };
    uchar *octets = image.bits();
    const qsizetype parLigne = image.bytesPerLine();
    for (qsizetype s = 0; s < series.size(); ++s) {
        // Raw writes bypass the painter, so the colour has to be in the image's premultiplied
        // format already.
        const QRgb couleur = qPremultiply(couleurs[s].rgba());
        for (const QRectF &c : series[s]) {
            const int x0 = pixel(c.left(), cadre.left(), image.width());
            const int x1 = pixel(c.right(), cadre.left(), image.width());
            const int y1 = pixel(c.bottom(), cadre.top(), image.height());
            // Pixels are replaced, not blended: where columns overlap, the later one wins, and a
            // translucent colour does not build up.
            for (int y = pixel(c.top(), cadre.top(), image.height()); y < y1; ++y) {
                QRgb *ligne = reinterpret_cast<QRgb *>(octets + y * parLigne);
                std::fill(ligne + x0, ligne + x1, couleur);
            }
        }
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

// Whether a painter draws into pixels, where a picture kept of a costly layer can stand in for
// it; a PDF or a print gets the lines themselves.
bool tramee(const QPainter &p)
{
    return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
}

} // namespace

// Colours repeat after eight positions: position 8 has the colour of position 0. In each pair the
// first is for a dark background.
QColor GraphiqueStats::couleur(int position, bool sombre)
{
    static const std::array<std::pair<QRgb, QRgb>, 8> palette{{{0x3987E5, 0x2A78D6},
                                                               {0xD95926, 0xEB6834},
                                                               {0x199E70, 0x1BAF7A},
                                                               {0xC98500, 0xEDA100},
                                                               {0xD55181, 0xE87BA4},
                                                               {0x008300, 0x008300},
                                                               {0x9085E9, 0x6250D6},
                                                               {0xE66767, 0xE34948}}};
    const auto &c = palette[size_t(position) % palette.size()];
    return QColor(sombre ? c.first : c.second);
}

GraphiqueStats::GraphiqueStats(QWidget *parent) : QWidget(parent)
{
    // Tooltips need the moves made without a button held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool GraphiqueStats::secteurs() const
{
    return m_d.forme == Forme::camembert || m_d.forme == Forme::anneau;
}

// Order matters: the graduations' texts set the width of the axis, which zoneTrace() needs, and
// mesurerLibelles() decides whether widths are ready, which placer() needs.
void GraphiqueStats::definir(Donnees donnees)
{
    m_d = std::move(donnees);
    if (!m_d.format)
        m_d.format = [](double v) { return QString::number(v); };
    // What is pointed refers to the former labels, and an index kept here could lie past the end
    // of the new ones.
    m_survol.reset();
    m_angle.reset();
    m_parts = StatsCalculs::parts(m_d.libelles, m_d.courant);
    m_total = 0;
    for (const auto &p : m_parts)
        m_total += p.valeur;
    // Both start at 0, so the range contains zero even when the values are all positive or all
    // negative: bars and the area under the curve start from it.
    double min = 0, max = 0;
    for (qsizetype i = 0; i < m_d.libelles.size(); ++i) {
        // Without a previous year, the 0 in its place cannot move either bound.
        for (double v : {valeurA(m_d.courant, i), m_d.avant ? valeurA(*m_d.avant, i) : 0.0}) {
            // A NaN or an infinity would spoil the axis for the other values.
            if (std::isfinite(v)) {
                min = std::min(min, v);
                max = std::max(max, v);
            }
        }
    }
    m_graduations = StatsCalculs::graduations(min, max);
    m_textesGraduations.clear();
    for (double g : m_graduations)
        m_textesGraduations.append(StatsCalculs::texteValeur(g, m_d.quantites));
    // NaN marks a width not measured yet; largeurLibelle() fills it on demand.
    m_largeurs = QList<double>(m_d.libelles.size(), qQNaN());
    ++m_versionDonnees;
    mesurerLibelles();
    placer();
    update();
}

// preparerCalque() comes last because avecCalque() reads what the steps before it compute: the
// curves and whether bars have become columns. The version raised first makes pictures of the
// former layout stop matching.
void GraphiqueStats::placer()
{
    ++m_versionTrace;
    placerLibelles();
    placerCourbes();
    placerBarres();
    preparerCalque();
}

// Meant for use during a paint event: true when the painting goes to the window's backing store. A
// grab or a render redirects it to another device and gives false, and the callers then wait for
// complete content.
bool GraphiqueStats::versEcran() const
{
    QBackingStore *magasin = backingStore();
    return magasin && redirected(nullptr) == magasin->paintDevice();
}

namespace {

// Placing thousands of labels measures nearly all of them, tens of milliseconds of text shaping:
// they are measured beforehand in slices on the pool.
constexpr qsizetype tranche = 250;

// The first index of each slice: 0, 250 and 500 for 600 labels.
QList<qsizetype> tranches(qsizetype n)
{
    QList<qsizetype> debuts;
    for (qsizetype i = 0; i < n; i += tranche)
        debuts.append(i);
    return debuts;
}

} // namespace

// Leaves either m_largeursPretes true, with widths measured on demand, or m_mesure set to a
// measurement under way. attendreLargeurs() relies on that pairing.
void GraphiqueStats::mesurerLibelles()
{
    // The former watcher is deleted as well as cancelled, so its `finished` cannot deliver widths
    // for labels that have been replaced.
    if (m_mesure)
        m_mesure->future().cancel();
    delete m_mesure;
    m_mesure = nullptr;
    const qsizetype n = m_d.libelles.size();
    m_largeursPretes = secteurs() || n <= tranche;
    if (m_largeursPretes)
        return;
    m_mesure = new QFutureWatcher<QList<double>>(this);
    connect(m_mesure, &QFutureWatcher<QList<double>>::finished, this, [this, veilleur = m_mesure] {
        // The handler runs inside the watcher's own signal, where deleting it directly would pull
        // it from under its caller. `veilleur` keeps it reachable once m_mesure is null.
        veilleur->deleteLater();
        m_mesure = nullptr;
        // A grab may have waited for them; the screen is painted again all the same.
        if (!m_largeursPretes) {
            m_largeurs = veilleur->result();
            m_largeursPretes = true;
            placerLibelles();
        }
        update();
    });
    // Font and labels are captured by value: the GUI thread can replace m_d while slices are still
    // being measured.
    const auto mesurer = [police = font(), libelles = m_d.libelles](qsizetype debut) {
        const QFontMetricsF fm(police);
        QList<double> largeurs;
        for (qsizetype i = debut; i < std::min(libelles.size(), debut + tranche); ++i)
            largeurs.append(fm.horizontalAdvance(libelles[i]));
        return largeurs;
    };
    // The slices are joined in order because a width is found by its label's index; joined as they
    // finish, slice 250 could land before slice 0.
    m_mesure->setFuture(QtConcurrent::mappedReduced<QList<double>>(
        tranches(n), mesurer, [](QList<double> &toutes, const QList<double> &l) { toutes += l; },
        QtConcurrent::OrderedReduce));
}

// Called only while m_largeursPretes is false, when m_mesure is set. The watcher stays in place:
// its `finished` arrives later, finds the widths ready and only repaints.
void GraphiqueStats::attendreLargeurs()
{
    m_mesure->waitForFinished();
    m_largeurs = m_mesure->result();
    m_largeursPretes = true;
    placerLibelles();
}

// Measures a label at its first use and keeps the width until the figures or the font change.
double GraphiqueStats::largeurLibelle(qsizetype i)
{
    if (std::isnan(m_largeurs[i]))
        m_largeurs[i] = QFontMetricsF(font()).horizontalAdvance(m_d.libelles[i]);
    return m_largeurs[i];
}

void GraphiqueStats::placerLibelles()
{
    m_visibles.clear();
    // While widths are being measured no label is shown; this method runs again when they arrive.
    if (secteurs() || !m_largeursPretes)
        return;
    const QRectF z = zoneTrace();
    const qsizetype n = m_d.libelles.size();
    QList<double> centres;
    centres.reserve(n);
    // The middle of each label's band: for a plot from 50 to 150 and 4 labels, 62.5, 87.5, 112.5
    // and 137.5.
    for (qsizetype i = 0; i < n; ++i)
        centres.append(z.left() + z.width() / double(n) * (i + 0.5));
    // Widths are given through a callback, so only the labels it asks about are measured.
    m_visibles = StatsCalculs::libellesGardes(
        centres, [this](qsizetype i) { return largeurLibelle(i); }, 6);
}

// The rectangle of one value. Needs at least one graduation and one label, and `serie` 1 needs a
// previous year; placerBarres() checks this before calling, and its choice of m_barresParColonne
// selects the form returned.
QRectF GraphiqueStats::barre(const QRectF &z, int serie, qsizetype i) const
{
    const qsizetype n = m_d.libelles.size();
    const double bas = m_graduations.first();
    // Equal graduations would divide by zero, so the span becomes 1.
    const double etendue = m_graduations.last() - bas > 0 ? m_graduations.last() - bas : 1;
    const auto y = [&](double v) { return z.bottom() - (v - bas) / etendue * z.height(); };
    const double bande = z.width() / double(n);
    const double groupe = bande * 0.85;
    const double largeur = groupe / (m_d.avant ? 2 : 1);
    const double v = valeurA(serie == 0 ? m_d.courant : *m_d.avant, i);
    // With a band of 10, the group takes 8.5 and each of two bars 4.25; the second bar of the
    // first band starts at 0.75 + 4.25 = 5 from the plot's left.
    const qreal x = z.left() + bande * double(i) + (bande - groupe) / 2 + largeur * serie;
    // The top is at the greater of value and zero, the bottom at the lesser: a negative bar hangs
    // below the zero line and its height stays positive.
    if (!m_barresParColonne)
        return QRectF(QPointF(x, y(std::max(v, 0.0))), QPointF(x + largeur, y(std::min(v, 0.0))));
    // Whole pixels, filled without antialiasing; with N-1, pairs of columns keep the current
    // year on the left and the previous one on the right, as wider bars do.
    const int series = m_d.avant ? 2 : 1;
    const qreal origine = std::floor(z.left());
    const qreal centre = z.left() + bande * (double(i) + 0.5);
    // Rounds the centre down to a multiple of the number of series, then adds the series. With two
    // series, a centre 7.3 pixels from the origin gives column 6 for the current year and 7 for
    // the previous one.
    const qreal colonne = origine + std::floor((centre - origine) / series) * series + serie;
    return QRectF(QPointF(colonne, std::round(y(std::max(v, 0.0)))),
                  QPointF(colonne + 1, std::round(y(std::min(v, 0.0)))));
}

void GraphiqueStats::placerBarres()
{
    m_barres.clear();
    const QRectF z = zoneTrace();
    const qsizetype n = m_d.libelles.size();
    m_barresParColonne = false;
    if (m_d.forme != Forme::barres || n == 0 || z.width() <= 0 || z.height() <= 0 ||
        m_graduations.isEmpty())
        return;
    const int series = m_d.avant ? 2 : 1;
    // Under one pixel per bar, whole pixel columns take over. In 800 pixels, 365 labels give 800 /
    // 365 × 0.85 ≈ 1.86 for one series, drawn as bars, and 0.93 for two, drawn as columns. Set
    // before the loops because barre() reads it.
    m_barresParColonne = z.width() / double(n) * 0.85 / series < 1;
    for (int s = 0; s < series; ++s) {
        QList<QRectF> rects;
        rects.reserve(m_barresParColonne ? qsizetype(z.width()) + 2 : n);
        // Bars are kept one per label, so rects[i] belongs to label i. Columns are merged when
        // neighbours fall on the same pixel, reaching from the highest top to the lowest bottom,
        // so their index is no longer a label's. A non-finite value is left out of the columns,
        // where it would spoil the merged rectangle.
        for (qsizetype i = 0; i < n; ++i) {
            const QRectF b = barre(z, s, i);
            if (!m_barresParColonne)
                rects.append(b);
            else if (!std::isfinite(b.top()) || !std::isfinite(b.bottom()))
                continue;
            else if (!rects.isEmpty() && rects.last().left() == b.left())
                rects.last() = rects.last().united(b);
            else
                rects.append(b);
        }
        m_barres.append(std::move(rects));
    }
}

void GraphiqueStats::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size moves things but leaves the labels' widths valid, so nothing is measured again.
    placer();
}

void GraphiqueStats::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The plot's bounds and the labels' widths follow the font.
    if (event->type() == QEvent::FontChange) {
        // Raising the data version as well keeps a picture made with the former font from being
        // stretched in place of the new one.
        m_largeurs.fill(qQNaN());
        ++m_versionDonnees;
        mesurerLibelles();
        placer();
    } else if (event->type() == QEvent::PaletteChange) {
        // The layout does not depend on colours; a new picture is asked for only if the theme
        // switched between light and dark.
        preparerCalque();
    }
}

void GraphiqueStats::placerCourbes()
{
    m_courbes = {};
    const QRectF z = zoneTrace();
    const qsizetype n = m_d.libelles.size();
    if (m_d.forme != Forme::courbe || n == 0 || z.width() <= 0 || z.height() <= 0 ||
        m_graduations.isEmpty())
        return;
    const double bas = m_graduations.first();
    const double etendue = m_graduations.last() - bas > 0 ? m_graduations.last() - bas : 1;
    const auto y = [&](double v) { return z.bottom() - (v - bas) / etendue * z.height(); };
    const double bande = z.width() / double(n);
    for (int s = 0; s < (m_d.avant ? 2 : 1); ++s) {
        const QList<double> &valeurs = s == 0 ? m_d.courant : *m_d.avant;
        QList<QPointF> points;
        points.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            points.append({z.left() + bande * (double(i) + 0.5), y(valeurA(valeurs, i))});
        // Flattened once here, so that paints stroke plain segments. value(0) gives an empty
        // polygon when the path yields none.
        const QList<QPolygonF> morceaux = courbeLissee(points).toSubpathPolygons();
        m_courbes.traces.append(morceaux.value(0));
        m_courbes.points.append(std::move(points));
    }
    // The area under the current line, one pixel column at a time: the curve goes left to right,
    // and the line drawn over it covers the columns' top edge.
    const QPolygonF &trace = m_courbes.traces.first();
    if (trace.size() < 2)
        return;
    const double zero = y(0);
    qsizetype j = 0;
    // Whole pixel columns only: a line from 10.4 to 20.7 gets the columns 11 to 19.
    for (double x = std::ceil(trace.first().x()); x + 1 <= trace.last().x(); ++x) {
        const double milieu = x + 0.5;
        // `j` only moves forward, so the columns and segments are walked together once. The bound
        // keeps trace[j + 1] valid.
        while (j + 2 < trace.size() && trace[j + 1].x() < milieu)
            ++j;
        const QPointF a = trace[j], b = trace[j + 1];
        // The height of the line at the column's middle. Between (10, 40) and (14, 20), the column
        // at 11 has its middle at 11.5: 40 - 20 × 1.5 / 4 = 32.5. A vertical segment takes its
        // end, avoiding a division by zero.
        const double haut = b.x() > a.x() ? a.y() + (b.y() - a.y()) * (milieu - a.x()) / (b.x() - a.x())
                                          : b.y();
        // Ordered by min and max, so the area also fills between zero and a curve that runs below
        // it.
        m_courbes.colonnes.append(
            QRectF(QPointF(x, std::min(haut, zero)), QPointF(x + 1, std::max(haut, zero))));
    }
}

// What remains once the axis texts, the legend and the labels have their room. In 400 × 300 with
// an axis 40 wide, a font 16 high and no legend: left 54, top 24, width 338, height 246, which
// leaves 30 under the plot. In a small widget the size can be negative, which the callers test.
QRectF GraphiqueStats::zoneTrace() const
{
    const QFontMetricsF fm(font());
    qreal axe = 0;
    for (const QString &t : m_textesGraduations)
        axe = std::max(axe, fm.horizontalAdvance(t));
    const qreal legende = m_d.avant ? fm.height() + 12 : 0;
    return QRectF(marge + axe + 6, marge + legende + fm.height(),
                  width() - 2 * marge - axe - 6, height() - 2 * marge - legende - 2 * fm.height() - 6);
}

// The largest square left beside the legend, centred in that space. In 400 × 200 with a longest
// label of 70, the legend takes 70 + 16 + 14 = 100, the side is min(284, 184) = 184, and the disc
// starts at 8 + (284 - 184) / 2 = 58. The 16 and 14 are the gap and the dot that peindreSecteurs()
// draws.
QRectF GraphiqueStats::disque() const
{
    const QFontMetricsF fm(font());
    qreal legende = 0;
    for (const auto &p : m_parts)
        legende = std::max(legende, fm.horizontalAdvance(p.libelle));
    legende += 16 + 14;
    const qreal cote = std::max(0.0, std::min(width() - 2 * marge - legende, height() - 2.0 * marge));
    return QRectF(marge + (width() - 2 * marge - legende - cote) / 2, (height() - cote) / 2, cote,
                  cote);
}

void GraphiqueStats::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (secteurs()) {
        const QRectF d = disque();
        const QPointF v = pos - d.center();
        const double r = std::hypot(v.x(), v.y());
        // The same 0.6 as in peindreSecteurs(), so that the hole reacts where it is drawn.
        const double interieur = m_d.forme == Forme::anneau ? d.width() / 2 * 0.6 : 0;
        std::optional<double> a;
        // Despite its name, m_angle holds a position along the sum of the parts: a quarter turn
        // with a total of 200 gives 50.
        if (r <= d.width() / 2 && r >= interieur && m_total > 0)
            a = StatsCalculs::tourHorloge(v.x(), v.y()) * m_total;
        if (a != m_angle) {
            m_angle = a;
            update();
        }
        return;
    }
    const QRectF z = zoneTrace();
    std::optional<qsizetype> s;
    // Only the height is tested here; the horizontal position and the number of labels go to
    // libelleSous().
    if (pos.y() >= z.top() && pos.y() <= z.bottom())
        s = StatsCalculs::libelleSous(pos.x(), z.left(), z.width(), m_d.libelles.size());
    if (s != m_survol) {
        m_survol = s;
        update();
    }
}

void GraphiqueStats::leaveEvent(QEvent *)
{
    if (m_survol || m_angle) {
        m_survol.reset();
        m_angle.reset();
        update();
    }
}

void GraphiqueStats::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool sombre = ApparenceApplication::estSombre(palette());
    if (secteurs())
        peindreSecteurs(p, sombre);
    else
        peindreSeries(p, sombre);
}

// Draws from back to front: grid and axis texts, legend, labels, the series, then the rule and the
// tooltip of the pointed label. The positions come from the placing step.
void GraphiqueStats::peindreSeries(QPainter &p, bool sombre)
{
    const QRectF z = zoneTrace();
    const qsizetype n = m_d.libelles.size();
    if (z.width() <= 0 || z.height() <= 0 || m_graduations.isEmpty())
        return;
    const QFontMetricsF fm(font());
    const double bas = m_graduations.first();
    const double haut = m_graduations.last();
    const double etendue = haut - bas > 0 ? haut - bas : 1;
    // The same scale as in barre() and placerCourbes(); the three have to agree, or the series
    // would slide against the grid.
    const auto y = [&](double v) { return z.bottom() - (v - bas) / etendue * z.height(); };

    // Value axis: grid lines and their labels.
    for (qsizetype i = 0; i < m_graduations.size(); ++i) {
        const qreal yy = y(m_graduations[i]);
        p.setPen(QPen(secondaire(palette(), 0.18), 1));
        p.drawLine(QPointF(z.left(), yy), QPointF(z.right(), yy));
        p.setPen(secondaire(palette(), 0.7));
        p.drawText(QRectF(marge, yy - fm.height() / 2, z.left() - marge - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, m_textesGraduations[i]);
    }
    if (m_d.avant) {
        qreal x = z.left();
        const QStringList noms{m_d.nomCourant, u"N-1"_s};
        for (int s = 0; s < 2; ++s) {
            p.setPen(Qt::NoPen);
            p.setBrush(couleur(s, sombre));
            p.drawEllipse(QRectF(x, marge + (fm.height() - 8) / 2, 8, 8));
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QPointF(x + 12, marge + fm.ascent()), noms[s]);
            x += 12 + fm.horizontalAdvance(noms[s]) + 16;
        }
    }
    // Without labels the axis and the legend are still drawn; past this point the band's width
    // would divide by zero.
    if (n == 0)
        return;
    const double bande = z.width() / double(n);

    // Category axis: labels that would overlap the previous one kept were dropped.
    if (!m_largeursPretes && !versEcran())
        attendreLargeurs();
    const auto centre = [&](qsizetype i) { return z.left() + bande * (double(i) + 0.5); };
    p.setPen(secondaire(palette(), 0.7));
    for (qsizetype i : m_visibles)
        p.drawText(QPointF(centre(i) - m_largeurs[i] / 2, z.bottom() + 4 + fm.ascent()),
                   m_d.libelles[i]);

    if (m_d.forme == Forme::barres) {
        p.setPen(Qt::NoPen);
        // Columns lie on whole pixels, and antialiasing would only soften their edges.
        p.setRenderHint(QPainter::Antialiasing, !m_barresParColonne);
        QList<QColor> couleurs;
        for (int s = 0; s < int(m_barres.size()); ++s) {
            couleurs.append(couleur(s, sombre));
            // With a label pointed, the other bars fade and its own is drawn at full strength.
            if (m_survol)
                couleurs.last().setAlphaF(0.45f);
        }
        if (m_barresParColonne) {
            // Merged columns fade whole; the pointed bar is drawn again over its own.
            if (tramee(p) && !m_survol) {
                // The kept picture has full-strength colours, so it serves only while nothing is
                // pointed; the faded columns are written again at each paint.
                peindreCalque(p, sombre);
            } else if (tramee(p)) {
                // The plot on whole pixels with one more on each side. cleCalque() and the two
                // functions that make the picture use the same frame, which keeps the columns in
                // place when pointing starts.
                const QRect cadre = z.toAlignedRect().adjusted(-1, -1, 1, 1);
                p.drawImage(QPointF(cadre.topLeft()),
                            colonnesTramees(m_barres, couleurs, cadre, p.device()->devicePixelRatioF()));
            } else {
                for (int s = 0; s < int(m_barres.size()); ++s) {
                    p.setBrush(couleurs[s]);
                    p.drawRects(m_barres[s].constData(), int(m_barres[s].size()));
                }
            }
            for (int s = 0; m_survol && s < int(m_barres.size()); ++s) {
                p.setBrush(couleur(s, sombre));
                // Asked from barre() again, since the merged columns cannot be indexed by label.
                p.drawRect(barre(z, s, *m_survol));
            }
        }
        for (int s = 0; !m_barresParColonne && s < int(m_barres.size()); ++s) {
            const QList<QRectF> &rects = m_barres[s];
            p.setBrush(couleurs[s]);
            if (!m_survol) {
                p.drawRects(rects.constData(), int(rects.size()));
            } else {
                // The pointed bar splits the list in two: those before it, itself, those after it.
                // This works because these rectangles are one per label.
                const qsizetype i = *m_survol;
                p.drawRects(rects.constData(), int(i));
                p.setBrush(couleur(s, sombre));
                p.drawRect(rects[i]);
                p.setBrush(couleurs[s]);
                p.drawRects(rects.constData() + i + 1, int(rects.size() - i - 1));
            }
        }
        p.setRenderHint(QPainter::Antialiasing);
    } else if (avecCalque() && tramee(p)) {
        peindreCalque(p, sombre);
    } else {
        // Without a kept picture, the whole width is painted at once: the infinite bounds leave
        // nothing out.
        peindreCourbes(p, m_courbes, z, sombre, m_survol, -qInf(), qInf());
    }
    // Drawn over the series and outside the kept picture, so a curve's layer stays valid while the
    // pointer moves.
    if (m_survol) {
        const qreal x = centre(*m_survol);
        QPen regle(secondaire(palette(), 0.35), 1);
        regle.setDashPattern({3, 3});
        p.setPen(regle);
        p.drawLine(QPointF(x, z.top()), QPointF(x, z.bottom()));
        peindreBulle(p, z, x, sombre);
    }
}

bool GraphiqueStats::avecCalque() const
{
    if (m_d.forme == Forme::barres)
        return m_barresParColonne;
    // Above 40 labels peindreCourbes() draws no point markers, so the layer looks the same
    // whatever is pointed.
    return m_d.forme == Forme::courbe && m_d.libelles.size() > 40 && !m_courbes.traces.isEmpty();
}

// Everything the picture depends on: a difference in size, scale, theme or version means another
// picture. For bars it covers only the frame of the plot and `origine` says where that starts; for
// a curve it covers the widget.
GraphiqueStats::Calque GraphiqueStats::cleCalque(qreal dpr, bool sombre) const
{
    Calque c;
    c.zone = zoneTrace();
    c.taille = (QSizeF(size()) * dpr).toSize();
    c.dpr = dpr;
    c.sombre = sombre;
    c.trace = m_versionTrace;
    c.donnees = m_versionDonnees;
    if (m_d.forme == Forme::barres)
        c.origine = QPointF(c.zone.toAlignedRect().adjusted(-1, -1, 1, 1).topLeft());
    return c;
}

// Starts the picture as soon as the layout is known, ahead of the paint. Nothing is asked for when
// the picture held, or the one under way, already has this key.
void GraphiqueStats::preparerCalque()
{
    if (!avecCalque() || width() <= 0 || height() <= 0)
        return;
    const Calque cle = cleCalque(devicePixelRatioF(), ApparenceApplication::estSombre(palette()));
    if (!m_calque.memePour(cle) && !(m_calqueAttendu && m_calqueDemande.memePour(cle)))
        demanderCalque(cle);
}

void GraphiqueStats::demanderCalque(const Calque &cle)
{
    // A request replaces the one before it. Deleting its watcher also keeps a late result from
    // being stored under the new key.
    if (m_calqueAttendu)
        m_calqueAttendu->future().cancel();
    delete m_calqueAttendu;
    m_calqueDemande = cle;
    m_calqueAttendu = new QFutureWatcher<QImage>(this);
    connect(m_calqueAttendu, &QFutureWatcher<QImage>::finished, this,
            [this, veilleur = m_calqueAttendu] {
                veilleur->deleteLater();
                m_calqueAttendu = nullptr;
                if (veilleur->future().isCanceled())
                    return;
                // A grab may have stored this picture in the meantime; it is then kept.
                if (!m_calque.memePour(m_calqueDemande)) {
                    m_calque = m_calqueDemande;
                    m_calque.image = veilleur->result();
                }
                update();
            });
    // After the connection, so that a picture finished at once is still announced.
    m_calqueAttendu->setFuture(calqueSurLePool(cle));
}

namespace {

// Full-strength colours: the fading of a pointed chart is not part of the kept picture.
QList<QColor> couleursSeries(qsizetype series, bool sombre)
{
    QList<QColor> couleurs;
    for (int s = 0; s < int(series); ++s)
        couleurs.append(GraphiqueStats::couleur(s, sombre));
    return couleurs;
}

} // namespace

// The tasks get copies of bars or curves and no `this`: the widget can be placed again or
// destroyed while they run.
QFuture<QImage> GraphiqueStats::calqueSurLePool(const Calque &cle) const
{
    if (m_d.forme == Forme::barres)
        return QtConcurrent::run(
            [barres = m_barres, couleurs = couleursSeries(m_barres.size(), cle.sombre),
             cadre = cle.zone.toAlignedRect().adjusted(-1, -1, 1, 1),
             dpr = cle.dpr] { return colonnesTramees(barres, couleurs, cadre, dpr); });
    return bandesSurLePool(
        bandes(cle.taille, cle.dpr),
        [c = m_courbes, z = cle.zone, sombre = cle.sombre](QPainter &q, qreal g, qreal d) {
            peindreCourbes(q, c, z, sombre, std::nullopt, g, d);
        });
}

// The same picture as calqueSurLePool(), made while the caller waits, so the members can be read
// directly from the strips.
QImage GraphiqueStats::calqueSurPlace(const Calque &cle) const
{
    if (m_d.forme == Forme::barres)
        return colonnesTramees(m_barres, couleursSeries(m_barres.size(), cle.sombre),
                               cle.zone.toAlignedRect().adjusted(-1, -1, 1, 1), cle.dpr);
    // Stroking a year of days with antialiasing takes tens of milliseconds: in strips on the pool.
    return bandesSurPlace(bandes(cle.taille, cle.dpr), [this, &cle](QPainter &q, qreal g, qreal d) {
        peindreCourbes(q, m_courbes, cle.zone, cle.sombre, std::nullopt, g, d);
    });
}

// Three cases. The kept picture matches: it is drawn. It does not and this is no screen paint: the
// right one is awaited or made at once. On screen: it is asked for, and the former one stands in
// meanwhile.
void GraphiqueStats::peindreCalque(QPainter &p, bool sombre)
{
    // The scale is the painted device's, which can differ from the widget's own.
    const Calque cle = cleCalque(p.device()->devicePixelRatioF(), sombre);
    if (!m_calque.memePour(cle) && !versEcran()) {
        // The one on its way if it is this one; the screen is painted again when it comes.
        const bool attendu = m_calqueAttendu && m_calqueDemande.memePour(cle);
        if (attendu)
            m_calqueAttendu->waitForFinished();
        // Stored before the watcher's `finished` arrives, which then finds the key already held
        // and only repaints.
        m_calque = cle;
        m_calque.image = attendu ? m_calqueAttendu->result() : calqueSurPlace(cle);
    } else if (!m_calque.memePour(cle)) {
        // Repeated paints during the wait must not restart the same request.
        if (!m_calqueAttendu || !m_calqueDemande.memePour(cle))
            demanderCalque(cle);
        // Until it comes, the picture of the same figures at the former size stands in,
        // stretched from its plot to the new one.
        const Calque &ancien = m_calque;
        // Old figures or the colours of the other theme would mislead; the layer is left blank
        // until the new picture comes.
        if (ancien.image.isNull() || ancien.donnees != cle.donnees || ancien.sombre != sombre ||
            ancien.zone.isEmpty())
            return;
        const qreal sx = cle.zone.width() / ancien.zone.width();
        const qreal sy = cle.zone.height() / ancien.zone.height();
        // The image size is in device pixels: 800 at a scale of 2 is 400 in the widget.
        const QSizeF taille = QSizeF(ancien.image.size()) / ancien.image.devicePixelRatio();
        // Places the picture so that the former plot lands on the new one, not the former corner
        // on the new corner. With both plots starting at 54, an origin of 0 and sx = 1.5, the
        // corner goes to 54 - 54 × 1.5 = -27, and the old 54 falls on -27 + 81 = 54.
        const QPointF coin =
            cle.zone.topLeft() + QPointF((ancien.origine.x() - ancien.zone.left()) * sx,
                                         (ancien.origine.y() - ancien.zone.top()) * sy);
        p.drawImage(QRectF(coin, QSizeF(taille.width() * sx, taille.height() * sy)), ancien.image);
        return;
    }
    p.drawImage(m_calque.origine, m_calque.image);
}

// Called from pool threads as well as from a paint: it draws only from its arguments. `gauche` and
// `droite` limit the work to a strip.
void GraphiqueStats::peindreCourbes(QPainter &p, const Courbes &c, const QRectF &z, bool sombre,
                                    std::optional<qsizetype> survol, qreal gauche, qreal droite)
{
    // Backwards, so that the current year is painted last, over the previous one.
    for (int s = int(c.traces.size()) - 1; s >= 0; --s) {
        if (s == 0) {
            // Spans the height of the plot rather than of a column, so neighbouring columns and
            // strips shade alike.
            QLinearGradient degrade(0, z.top(), 0, z.bottom());
            QColor teinte = couleur(0, sombre);
            teinte.setAlphaF(0.28f);
            degrade.setColorAt(0, teinte);
            teinte.setAlphaF(0.02f);
            degrade.setColorAt(1, teinte);
            const QBrush aire(degrade);
            for (const QRectF &colonne : c.colonnes)
                if (colonne.right() >= gauche && colonne.left() <= droite)
                    p.fillRect(colonne, aire);
        }
        QPen stylo(couleur(s, sombre), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (s == 1) {
            // Round caps would lengthen the dashes into their gaps. The pattern counts in pen
            // widths: with 2 pixels, 5 drawn and 3 empty.
            stylo.setCapStyle(Qt::FlatCap);
            stylo.setDashPattern({2.5, 1.5});
        }
        p.setBrush(Qt::NoBrush);
        tracerParMorceaux(p, stylo, c.traces[s], gauche, droite);
        // The markers ignore the strip's bounds: a curve painted in strips has more than 40 points
        // and draws none.
        if (c.points[s].size() <= 40) {
            p.setPen(Qt::NoPen);
            p.setBrush(couleur(s, sombre));
            for (qsizetype i = 0; i < c.points[s].size(); ++i) {
                const qreal r = survol == i ? 4.7 : 3;
                p.drawEllipse(c.points[s][i], r, r);
            }
        }
    }
}

// Needs m_survol set. The rows are gathered first, so that the frame can be sized before anything
// is drawn.
void GraphiqueStats::peindreBulle(QPainter &p, const QRectF &z, qreal x, bool sombre)
{
    const qsizetype i = *m_survol;
    QFont police = font();
    // setPointSizeF() needs a size above zero.
    police.setPointSizeF(std::max(1.0, police.pointSizeF() * 0.95));
    const QFontMetricsF fm(police);
    const double v = valeurA(m_d.courant, i);
    struct Rangee
    {
        QString texte;
        std::optional<QColor> pastille;
        QColor couleur;
    };
    const QColor texte = palette().color(QPalette::WindowText);
    QList<Rangee> rangees{{m_d.libelles[i], std::nullopt, texte},
                          {m_d.nomCourant + u" : "_s + m_d.format(v), couleur(0, sombre), texte}};
    if (m_d.avant) {
        const double a = valeurA(*m_d.avant, i);
        rangees.append({u"N-1 : "_s + m_d.format(a), couleur(1, sombre), texte});
        // A change relative to zero has no meaning, so the row is left out.
        if (a != 0) {
            const auto prog = StatsCalculs::progression(v, a);
            rangees.append({prog.texte, std::nullopt,
                            couleurTeinte(prog.teinte, sombre).value_or(texte)});
        }
    }
    qreal largeur = 0;
    for (const Rangee &r : rangees)
        largeur = std::max(largeur, fm.horizontalAdvance(r.texte) + (r.pastille ? 14 : 0));
    const qreal hauteur = rangees.size() * fm.height() + (rangees.size() - 1) * 3;
    // Centred on the pointed label, then pushed back into the widget: at x = 20 with 100 of text,
    // the left edge would be 20 - 50 - 8 = -38 and moves to 0.
    QRectF cadre(x - largeur / 2 - 8, z.top() + 4, largeur + 16, hauteur + 16);
    if (cadre.left() < 0)
        cadre.moveLeft(0);
    if (cadre.right() > width())
        cadre.moveRight(width());
    QColor fond = palette().color(QPalette::Window);
    fond.setAlphaF(0.94f);
    p.setPen(QPen(secondaire(palette(), 0.25), 0.5));
    p.setBrush(fond);
    p.drawRoundedRect(cadre, 8, 8);
    p.setFont(police);
    qreal yy = cadre.top() + 8;
    for (qsizetype k = 0; k < rangees.size(); ++k) {
        const Rangee &r = rangees[k];
        qreal xx = cadre.left() + 8;
        if (r.pastille) {
            p.setPen(Qt::NoPen);
            p.setBrush(*r.pastille);
            p.drawEllipse(QRectF(xx, yy + (fm.height() - 8) / 2, 8, 8));
            xx += 14;
        }
        QFont f = police;
        f.setBold(k == 0);
        p.setFont(f);
        p.setPen(r.couleur);
        p.drawText(QPointF(xx, yy + fm.ascent()), r.texte);
        yy += fm.height() + 3;
    }
    p.setFont(font());
}

// Draws the legend first, then the sectors, then the details: in the hole of a ring, or in the top
// left corner for a pie.
void GraphiqueStats::peindreSecteurs(QPainter &p, bool sombre)
{
    const QRectF d = disque();
    const QFontMetricsF fm(font());
    const std::optional<qsizetype> choisie = partChoisie();
    const bool anneau = m_d.forme == Forme::anneau;
    // Legend at the trailing side, centred vertically.
    {
        const qreal hauteur = m_parts.size() * (fm.height() + 4);
        qreal yy = (height() - hauteur) / 2;
        const qreal x = d.right() + 16;
        for (qsizetype i = 0; i < m_parts.size(); ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(couleur(int(i), sombre));
            p.drawEllipse(QRectF(x, yy + (fm.height() - 8) / 2, 8, 8));
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QPointF(x + 14, yy + fm.ascent()), m_parts[i].libelle);
            yy += fm.height() + 4;
        }
    }
    // A total of zero would divide the angles and shares below; only the legend, and the ring's
    // zero total, are shown.
    if (m_total <= 0 || d.width() <= 0) {
        if (anneau) {
            p.setPen(secondaire(palette(), 0.6));
            p.drawText(d, Qt::AlignCenter, u"Total\n"_s + m_d.format(0));
        }
        return;
    }
    const qreal rayon = d.width() / 2;
    const qreal interieur = anneau ? rayon * 0.6 : 0;
    double cumul = 0;
    const QColor fond = palette().color(QPalette::Window);
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        // Each sector starts where the sum of those before it ends: values of 50 and 150 give 0°
        // to 90°, then 90° to 360°.
        const double debut = cumul / m_total * 360;
        const double etendue = m_parts[i].valeur / m_total * 360;
        cumul += m_parts[i].valeur;
        QPainterPath secteur;
        // Qt counts degrees anticlockwise from three o'clock; the chart clockwise from twelve.
        secteur.arcMoveTo(d, 90 - debut);
        // The negative sweep runs clockwise.
        secteur.arcTo(d, 90 - debut, -etendue);
        if (interieur > 0) {
            const QRectF trou(d.center() - QPointF(interieur, interieur), QSizeF(2 * interieur, 2 * interieur));
            // Comes back along the hole the other way, from the sector's end to its start, so the
            // outline encloses only the band.
            secteur.arcTo(trou, 90 - debut - etendue, etendue);
        } else {
            secteur.lineTo(d.center());
        }
        secteur.closeSubpath();
        QColor c = couleur(int(i), sombre);
        if (choisie && *choisie != i)
            c.setAlphaF(0.45f);
        // An outline in the background colour separates neighbouring sectors.
        p.setPen(QPen(fond, 1.5));
        p.setBrush(c);
        p.drawPath(secteur);
        const double part = m_parts[i].valeur / m_total;
        // Below 6 % of the total, the sector carries no text.
        if (part >= 0.06) {
            const double milieu = (debut + etendue / 2) * M_PI / 180;
            // Halfway through the band of a ring, 0.8 of the radius; for a pie, 0.5 + 0.15 = 0.65,
            // towards the wider end.
            const qreal r = (rayon + interieur) / 2 + (anneau ? 0 : rayon * 0.15);
            // Sine for x and minus cosine for y, because the angle turns clockwise from twelve and
            // y grows downwards: 90° gives (r, 0), to the right.
            const QPointF centre = d.center() + QPointF(std::sin(milieu) * r, -std::cos(milieu) * r);
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            // Shares are rounded one by one, so they need not add up to 100: three equal parts
            // show 33 each.
            const QString t = QLocale().toString(std::nearbyint(part * 100), 'f', 0) + u"\u00a0%"_s;
            const QRectF boite(centre - QPointF(40, 10), QSizeF(80, 20));
            // A translucent copy one pixel lower keeps the white text legible on light sectors.
            p.setPen(QColor(0, 0, 0, 90));
            p.drawText(boite.translated(0, 1), Qt::AlignCenter, t);
            p.setPen(Qt::white);
            p.drawText(boite, Qt::AlignCenter, t);
            p.setFont(font());
        }
    }
    if (anneau) {
        const QString titre = choisie ? m_parts[*choisie].libelle : u"Total"_s;
        const double valeur = choisie ? m_parts[*choisie].valeur : m_total;
        const QRectF centre(d.center() - QPointF(interieur * 0.9, fm.height() * 1.6),
                            QSizeF(interieur * 1.8, fm.height() * 3.2));
        p.setPen(secondaire(palette(), 0.6));
        p.drawText(QRectF(centre.left(), centre.top(), centre.width(), fm.height()),
                   Qt::AlignCenter, fm.elidedText(titre, Qt::ElideRight, centre.width()));
        QFont grand = font();
        grand.setPointSizeF(grand.pointSizeF() * 1.4);
        grand.setBold(true);
        p.setFont(grand);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(centre.left(), centre.top() + fm.height(), centre.width(), fm.height() * 1.4),
                   Qt::AlignCenter, m_d.format(valeur));
        p.setFont(font());
        if (choisie) {
            p.setPen(secondaire(palette(), 0.6));
            p.drawText(QRectF(centre.left(), centre.top() + fm.height() * 2.4, centre.width(), fm.height()),
                       Qt::AlignCenter, StatsCalculs::pourcentage(valeur / m_total, 1));
        }
    } else if (choisie) {
        const auto &part = m_parts[*choisie];
        // A pie has no hole for the details, so they go into a box of their own.
        const QString ligne = m_d.format(part.valeur) + u" ("_s +
                              StatsCalculs::pourcentage(part.valeur / m_total, 1) + u")"_s;
        const QRectF cadre(0, 0, std::max(fm.horizontalAdvance(part.libelle), fm.horizontalAdvance(ligne)) + 16,
                           2 * fm.height() + 18);
        QColor fond2 = palette().color(QPalette::Window);
        fond2.setAlphaF(0.94f);
        p.setPen(Qt::NoPen);
        p.setBrush(fond2);
        p.drawRoundedRect(cadre, 8, 8);
        p.setPen(palette().color(QPalette::WindowText));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(QPointF(8, 8 + fm.ascent()), part.libelle);
        p.setFont(font());
        p.drawText(QPointF(8, 10 + fm.height() + fm.ascent()), ligne);
    }
}

#include "moc_GraphiqueStats.cpp"
