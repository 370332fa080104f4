/*
 * Draws a print template on a zoomable canvas and turns mouse and key input into changes to the
 * shared ModeleEdition, which holds the model, the selection and the scale. Its signals drop the
 * cached layout; disposition() rebuilds it on demand, and painting, sizing and hit testing all
 * read that same layout. Block pictures sit in a second cache filled by apercu() on the spot, or
 * by reconstruire() on a worker thread after a zoom or data change. A mouse gesture is picked on
 * press, applied during the move and closed on release. Model geometry is in millimetres, and
 * echelle() converts it to canvas pixels.
 */
#include "editeur/PageModele.h"

#include "editeur/ModeleEdition.h"
#include "modeles/ModeleRendu.h"

#include <QContextMenuEvent>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Genre = ElementModele::Genre;

const QColor accent(0x0a, 0x84, 0xff);
const QColor secondaire(0x3c, 0x3c, 0x43);

// Blocks whose height the corner drag leaves alone and which, when chosen alone, show column
// handles. Genre::lignes also has handles but is not in this set, so callers test for it
// separately.
bool estChiffres(Genre g)
{
    return g == Genre::montants || g == Genre::tva || g == Genre::rib || g == Genre::reglements;
}

// True for genres rendered through ModeleRendu into a picture, whose height is the rendered one.
// Image, cadre and trait keep the height stored in the element.
bool enImage(Genre g)
{
    return g != Genre::image && g != Genre::cadre && g != Genre::trait;
}

// A size on the canvas that a painter can take: absurd geometry draws nothing, never crashes.
double borne(double v, double max = 1e5)
{
    // The finite test comes first because std::clamp would let a NaN through unchanged.
    if (!std::isfinite(v))
        return 0;
    return std::clamp(v, -max, max);
}

// The dashed outline as little filled rectangles: a dashed pen costs several times the paint.
void pointilles(QPainter &p, const QRectF &r, const QColor &c)
{
    // Dashes of 3 with gaps of 2. The last one is cut at the edge: a width of 12 gives dashes at
    // 0, 5 and 10, the third only 2 long.
    const double on = 3;
    const double pas = 5;
    const double e = 0.5;
    for (double x = r.left(); x < r.right(); x += pas) {
        const double w = std::min(on, r.right() - x);
        p.fillRect(QRectF(x, r.top(), w, e), c);
        p.fillRect(QRectF(x, r.bottom() - e, w, e), c);
    }
    for (double y = r.top(); y < r.bottom(); y += pas) {
        const double h = std::min(on, r.bottom() - y);
        p.fillRect(QRectF(r.left(), y, e, h), c);
        p.fillRect(QRectF(r.right() - e, y, e, h), c);
    }
}

// Decodes the picture of an image block. A block flagged logoSociete takes the logo from the data
// and does not fall back on its own image; missing or undecodable bytes give nullopt, and
// dessinerBloc() then writes a placeholder word. It returns a QImage, usable outside the GUI
// thread, since reconstruire() gets here from a worker.
std::optional<QImage> imageBloc(const ElementModele &e, const std::optional<DonneesModele> &d)
{
    QByteArray octets;
    if (e.logoSociete) {
        if (d && d->logo)
            octets = *d->logo;
    } else if (e.image) {
        octets = QByteArray::fromBase64(e.image->toLatin1());
    }
    if (octets.isEmpty())
        return std::nullopt;
    QImage i;
    if (!i.loadFromData(octets) || i.isNull())
        return std::nullopt;
    return i;
}

} // namespace

PageModele::PageModele(ModeleEdition *edition, QWidget *parent)
    : QWidget(parent), m_edition(edition)
{
    // WA_OpaquePaintEvent below tells Qt not to clear the background, so paintEvent() has to cover
    // the whole widget itself.
    setObjectName(u"page"_s);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The layout must go first: adjustSize() asks sizeHint(), which reads disposition() and would
    // otherwise return the old size.
    const auto changer = [this] {
        invalider();
        updateGeometry();
        adjustSize();
        update();
    };
    connect(edition, &ModeleEdition::modeleChange, this, changer);
    // A change of selection also needs a new layout, because the corner and the column handles of
    // the chosen block are stored in it.
    connect(edition, &ModeleEdition::choixChange, this, changer);
    // reconstruire() must run before changer(): it raises m_reconstruction, which lets the layout
    // made by adjustSize() reuse the old pictures instead of redrawing each block on the GUI
    // thread.
    connect(edition, &ModeleEdition::zoomChange, this, [this, changer] {
        reconstruire();
        changer();
    });
    connect(edition, &ModeleEdition::donneesChange, this, [this, changer] {
        // Raised before reconstruire(), which copies the number to stamp its pictures; stamped
        // with the old one, they would be rejected by apercu() as soon as they arrived.
        ++m_generationDonnees;
        reconstruire();
        changer();
    });
}

void PageModele::invalider() { m_disposition.reset(); }

// Sheet plus marge on each side, rounded up so that no fraction of a pixel is cut off.
QSize PageModele::sizeHint() const
{
    const QRectF f = disposition().feuille;
    return QSize(int(std::ceil(f.width() + 2 * marge)), int(std::ceil(f.height() + 2 * marge)));
}

// Builds the picture and height of one block from its arguments alone, without reading the page's
// state, so it serves both apercu() on the GUI thread and the worker in reconstruire(). The id
// field is left for reconstruire() to fill; apercu() does not need it, as it already has the
// element.
PageModele::Apercu PageModele::construireApercu(const ElementModele &e, const ModeleDoc &m,
                                               const std::optional<DonneesModele> &donnees,
                                               const FormatMonnaie &monnaie, double echelle,
                                               double ratio, quint64 generation)
{
    Apercu a;
    // The key is the whole element with its position zeroed, so moving a block keeps its picture
    // while any other change to it forces a new one.
    a.cle = e;
    a.cle.x = 0;
    a.cle.y = 0;
    a.echelle = echelle;
    a.donnees = generation;
    a.marge = m.marge;
    a.paysage = m.paysage;
    if (enImage(e.genre)) {
        const ModeleRendu::ApercuBloc rendu = ModeleRendu::lignesApercu(e, m, donnees, monnaie);
        a.hauteur = borne(rendu.hauteur);
        // Heights flagged here are reported to the edition through noterHauteur(). The lignes
        // block is left out, although its measured height still sizes it in the layout.
        a.mesuree = e.genre != Genre::lignes;
        // A lignes block ignores its own width and spans the page between the margins: 210 mm with
        // margins of 10 gives 190.
        const double largeurMm = e.genre == Genre::lignes ? m.largeurPage() - 2 * m.marge : e.l;
        // Device pixels, capped at 16000 a side to bound the memory: 50 mm at 3 pixels per mm on a
        // ratio 2 screen gives 300.
        const int w = int(std::ceil(borne(largeurMm * echelle * ratio, 16000)));
        const int h = int(std::ceil(borne(a.hauteur * echelle * ratio, 16000)));
        if (w > 0 && h > 0 && rendu.taille.width() > 0 && rendu.taille.height() > 0) {
            QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // The printing's metrics: a 72-dpi device, scaled to the canvas.
            const int dpm = int(std::lround(72 / 0.0254));
            // 72 / 0.0254 rounds to 2835 dots per metre. Set before the painter opens, so that
            // font sizes in points resolve at about one unit per point.
            image.setDotsPerMeterX(dpm);
            image.setDotsPerMeterY(dpm);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // Both factors come from the rounded-up pixel size, so the drawing fills the image to
            // its last row and column.
            p.scale(w / rendu.taille.width(), h / rendu.taille.height());
            if (rendu.dessiner)
                rendu.dessiner(p);
            p.end();
            // Makes the image count in logical pixels: 300 device pixels at ratio 2 are laid out
            // as 150.
            image.setDevicePixelRatio(ratio);
            a.image = std::move(image);
        }
    } else {
        a.hauteur = borne(e.h);
        if (e.genre == Genre::image)
            if (auto i = imageBloc(e, donnees)) {
                // The frame is in logical pixels and the scaling multiplies it by ratio. The
                // proportions are kept, so a 200 by 100 picture in a 100 by 100 frame becomes 100
                // by 50; dessinerBloc() places it in the space left over.
                const QSizeF cadre(borne(e.l * echelle, 16000), borne(e.h * echelle, 16000));
                if (cadre.width() > 0 && cadre.height() > 0)
                    a.image = i->scaled((cadre * ratio).toSize(), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation);
                a.image.setDevicePixelRatio(ratio);
            }
    }
    return a;
}

// Returns the cached picture of a block, or builds it at once on the GUI thread. The entry belongs
// to the cache and a later call may replace it, so use the reference before asking for another
// block.
const PageModele::Apercu &PageModele::apercu(const ElementModele &e)
{
    const ModeleDoc &m = m_edition->modele();
    ElementModele cle = e;
    cle.x = 0;
    cle.y = 0;
    const double echelle = m_edition->echelle();
    auto it = m_apercus.find(e.id);
    // While a rebuild is running, a picture at the wrong scale or with older data is accepted. A
    // change of content, margin or orientation is not, so an edit made meanwhile still shows
    // immediately.
    if (it != m_apercus.end() && it->cle == cle && it->marge == m.marge && it->paysage == m.paysage &&
        ((it->echelle == echelle && it->donnees == m_generationDonnees) || m_reconstruction))
        return *it;
    Apercu a = construireApercu(e, m, m_edition->donneesAffichees(), m_edition->monnaie(), echelle,
                                devicePixelRatioF(), m_generationDonnees);
    if (a.mesuree)
        m_edition->noterHauteur(e, a.hauteur);
    return *m_apercus.insert(e.id, std::move(a));
}

// Redraws all block pictures on a worker thread, then swaps them in together and lays the page out
// again.
void PageModele::reconstruire()
{
    // The pictures the page shows now stay, drawn at the new size, until the new ones come.
    const quint64 lot = ++m_lot;
    m_reconstruction = true;
    // Everything the worker needs is copied here, so the model can be edited, or the page
    // destroyed, while it runs.
    const ModeleDoc m = m_edition->modele();
    const std::optional<DonneesModele> donnees = m_edition->donneesAffichees();
    const FormatMonnaie monnaie = m_edition->monnaie();
    const double echelle = m_edition->echelle();
    const double ratio = devicePixelRatioF();
    const quint64 generation = m_generationDonnees;
    auto *veilleur = new QFutureWatcher<QList<Apercu>>(this);
    connect(veilleur, &QFutureWatcher<QList<Apercu>>::finished, this, [this, veilleur, lot] {
        veilleur->deleteLater();
        // Only the latest batch counts. If two quick zoom steps start batches 5 and 6, the end of
        // 5 is ignored and m_reconstruction stays up until 6 arrives.
        if (lot != m_lot)
            return;
        m_reconstruction = false;
        for (const Apercu &a : veilleur->result()) {
            const QString id = a.id;
            if (a.mesuree)
                m_edition->noterHauteur(a.cle, a.hauteur);
            // A picture of a block edited since the start is stored too, but its key no longer
            // equals the element, so the next apercu() call replaces it.
            m_apercus.insert(id, a);
        }
        invalider();
        updateGeometry();
        adjustSize();
        update();
        Q_EMIT reconstruite();
    });
    // The future is set after the finished signal is connected, so a very short job cannot end
    // unnoticed.
    veilleur->setFuture(QtConcurrent::run([m, donnees, monnaie, echelle, ratio, generation] {
        QList<Apercu> r;
        r.reserve(m.elements.size());
        for (const ElementModele &e : m.elements) {
            Apercu a = construireApercu(e, m, donnees, monnaie, echelle, ratio, generation);
            a.id = e.id;
            r.append(std::move(a));
        }
        return r;
    }));
}

const QImage &PageModele::image(const ElementModele &e) { return apercu(e).image; }

double PageModele::hauteurBloc(const ElementModele &e) { return apercu(e).hauteur; }

// Computes, and keeps until invalider(), the rectangles of the sheet, bands, blocks and handles in
// widget pixels. Bands are stacked downwards from marge; blocks follow the model's order within
// each band, and that order decides which one is on top.
const PageModele::Disposition &PageModele::disposition() const
{
    if (m_disposition)
        return *m_disposition;
    // The const is cast away because hauteurBloc() may add pictures to the cache.
    auto *moi = const_cast<PageModele *>(this);
    const ModeleDoc &m = m_edition->modele();
    const double e = m_edition->echelle();
    const double W = m.largeurPage();
    Disposition d;
    double y = marge;
    for (ElementModele::Bande b : m_edition->bandesAffichees()) {
        double H = m.hauteur(b);
        // The body has no stored height here: it ends 10 mm below its lowest block and is at least
        // 70 mm high. A block at 80 with a height of 20 gives 110; an empty body gives 70.
        if (b == ElementModele::Bande::corps) {
            double bas = 0;
            bool aucun = true;
            for (const ElementModele &el : m.elements)
                if (el.bande == b) {
                    aucun = false;
                    bas = std::max(bas, el.y + (el.genre == Genre::lignes ? moi->hauteurBloc(el) : el.h));
                }
            H = aucun ? 70 : std::max(bas + 10, 70.0);
        }
        // A band keeps at least 6 mm on screen, so that a very low one can still be seen and
        // grabbed.
        const double hh = borne(std::max(H, 6.0) * e);
        Disposition::Bande bande{b, QRectF(marge, y, borne(W * e), hh), std::nullopt};
        // The handle is 8 pixels high, astride the bottom edge. The body gets none, since its
        // height follows from its blocks.
        if (b != ElementModele::Bande::corps)
            bande.poignee = QRectF(marge, y + hh - 4, W * e, 8);
        d.bandes.append(bande);
        for (qsizetype i = 0; i < m.elements.size(); ++i) {
            const ElementModele &el = m.elements.at(i);
            if (el.bande != b)
                continue;
            const bool lignes = el.genre == Genre::lignes;
            const double x0 = lignes ? m.marge : el.x;
            const double y0 = lignes ? 0 : el.y;
            const double w0 = lignes ? W - 2 * m.marge : el.l;
            const QRectF r(marge + borne(x0 * e), y + borne(y0 * e), borne(w0 * e),
                           borne(moi->hauteurBloc(el) * e));
            // normalized() turns a rectangle of negative width or height the right way round,
            // which contains() and the edge computations rely on.
            d.blocs.append({el.id, i, b, el.genre, r.normalized()});
        }
        y += hh;
    }
    d.feuille = QRectF(marge, marge, borne(W * e), y - marge);

    const QSet<QString> &choisis = m_edition->choisis();
    // With two or more blocks chosen there is neither corner nor column handle, as both act on a
    // single block.
    const ElementModele *seul = choisis.size() < 2 ? m_edition->elementChoisi() : nullptr;
    if (seul)
        for (const Disposition::Bloc &b : std::as_const(d.blocs)) {
            if (b.id != seul->id)
                continue;
            d.coin = QRectF(b.rect.right() - 8, b.rect.bottom() - 8, 8, 8);
            if (seul->genre == Genre::lignes || estChiffres(seul->genre)) {
                // Canvas pixels per point, the unit of the table widths: at 2 pixels per mm, 72
                // points are 25.4 mm, hence 50.8 pixels.
                const double k = e * 25.4 / 72;
                const auto tableaux = ModeleRendu::tableauxBloc(*seul, m, m_edition->donneesAffichees(),
                                                                m_edition->monnaie());
                for (int t = 0; t < tableaux.size(); ++t) {
                    const ModeleRendu::TableauBloc &tb = tableaux.at(t);
                    const int n = int(tb.largeurs.size());
                    // Inner boundaries trade width between two neighbours, so 3 columns have 2
                    // handles. In a reglements block each column grows alone, so the right edge of
                    // the last one has a handle as well.
                    const int nombre = seul->genre == Genre::reglements ? n : n - 1;
                    double somme = 0;
                    for (int i = 0; i < nombre; ++i) {
                        somme += tb.largeurs.at(i);
                        // -4.5 + 3 puts the 3-pixel capsule 1.5 pixels left of the boundary, so it
                        // is centred on it. The zone that catches the mouse is 5 pixels wider on
                        // each side.
                        const QRectF capsule(b.rect.left() + somme * k - 4.5 + 3,
                                             b.rect.top() + tb.haut * k, 3,
                                             std::max((tb.bas - tb.haut) * k, 6.0));
                        d.colonnes.append({seul->id, t, i, capsule,
                                           capsule.adjusted(-5, -2, 5, 2)});
                    }
                }
            }
        }
    m_disposition = std::move(d);
    return *m_disposition;
}

// Paints in layers: background, content, border, then the selection frame or the dashed outline,
// so the outline stays visible over a filled block.
void PageModele::dessinerBloc(QPainter &p, const ElementModele &e, const QRectF &r, bool choisi)
{
    const double k = m_edition->echelle() * 25.4 / 72;
    if (const auto rgb = CadreEtat::rgb(e.fond))
        p.fillRect(r, QColor::fromRgbF(float((*rgb)[0]), float((*rgb)[1]), float((*rgb)[2])));
    const Apercu &a = apercu(e);
    switch (e.genre) {
    case Genre::cadre:
        break;
    case Genre::trait: {
        // A rule is drawn through the middle of its box, along the longer side, and is at least
        // one pixel thick so that it does not vanish at a small zoom.
        const double t = std::max(e.bordure * k, 1.0);
        if (r.width() >= r.height())
            p.fillRect(QRectF(r.left(), r.center().y() - t / 2, r.width(), t), Qt::black);
        else
            p.fillRect(QRectF(r.center().x() - t / 2, r.top(), t, r.height()), Qt::black);
        break;
    }
    case Genre::image:
        if (!a.image.isNull()) {
            // The picture may be narrower than its frame: 60 in 100 starts 20 from the left when
            // centred and 40 when aligned right. Vertically it stays at the top.
            const QSizeF s = a.image.deviceIndependentSize();
            double x = r.left();
            if (e.aligne == ElementModele::Aligne::centre)
                x = r.left() + (r.width() - s.width()) / 2;
            else if (e.aligne == ElementModele::Aligne::droite)
                x = r.right() - s.width();
            p.drawImage(QPointF(x, r.top()), a.image);
        } else {
            p.setPen(secondaire);
            p.drawText(r, Qt::AlignCenter, u"Image"_s);
        }
        break;
    default:
        // Drawn into the rectangle, not at its own size: this stretches the old pictures to the
        // new zoom until the rebuilt ones arrive.
        if (!a.image.isNull())
            p.drawImage(r, a.image);
        break;
    }
    // Here bordure acts as a switch; the pen width depends on the zoom alone.
    if ((e.genre == Genre::texte || e.genre == Genre::image || e.genre == Genre::cadre) &&
        e.bordure > 0) {
        QPen pen(Qt::black, std::max(0.25 * k, 0.5));
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    if (choisi) {
        QPen pen(accent, 1.5);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    } else {
        QColor c = secondaire;
        c.setAlphaF(0.25f);
        pointilles(p, r, c);
    }
}

void PageModele::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xec, 0xec, 0xec));
    const Disposition &d = disposition();
    const ModeleDoc &m = m_edition->modele();
    const double e = m_edition->echelle();
    // The sheet's shadow: black at 20 % spread over 4 points.
    for (int i = 4; i >= 1; --i)
        p.fillRect(d.feuille.adjusted(-i, -i, i, i), QColor(0, 0, 0, 12));
    p.fillRect(d.feuille, Qt::white);

    // The pointers lead into the model's own list and serve for this paint only. Each id in the
    // layout must still be in the model, because the lookup below is dereferenced; dropping the
    // layout on modeleChange keeps the two in step.
    QHash<QString, const ElementModele *> parId;
    for (const ElementModele &el : m.elements)
        parId.insert(el.id, &el);
    const QSet<QString> &choisis = m_edition->choisis();
    QFont petite = font();
    petite.setPointSizeF(10);
    const double M = borne(m.marge * e);
    for (const Disposition::Bande &b : d.bandes) {
        if (b.bande == m_edition->bandeActive()) {
            QColor c = accent;
            c.setAlphaF(0.04f);
            p.fillRect(b.rect.adjusted(M, 0, -M, 0), c);
        }
        p.save();
        // Blocks may overflow sideways into the grey surround but not into the band above or
        // below.
        p.setClipRect(b.rect.adjusted(-marge, 0, marge, 0));
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const Disposition::Bloc &bloc : d.blocs)
            if (bloc.bande == b.bande)
                dessinerBloc(p, *parId.value(bloc.id), bloc.rect, choisis.contains(bloc.id));
        p.restore();
        const QString libelle = ModeleEdition::libelleBande(b.bande);
        p.setFont(petite);
        const QFontMetricsF fm(petite);
        const QRectF texte(b.rect.right() - M - 4 - fm.horizontalAdvance(libelle) - 8,
                           b.rect.top() + 4, fm.horizontalAdvance(libelle) + 8, fm.height());
        p.fillRect(texte, QColor(255, 255, 255, 204));
        QColor gris = secondaire;
        gris.setAlphaF(0.6f);
        p.setPen(gris);
        p.drawText(texte, Qt::AlignCenter, libelle);
        QColor trait = secondaire;
        trait.setAlphaF(0.35f);
        p.fillRect(QRectF(b.rect.left() + M, b.rect.bottom() - 0.5, b.rect.width() - 2 * M, 1), trait);
    }
    // Handles come after the bands and outside their clip, so no block covers them.
    if (d.coin)
        p.fillRect(*d.coin, accent);
    p.setRenderHint(QPainter::Antialiasing);
    for (const Disposition::Colonne &c : d.colonnes) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(c.capsule, 1.5, 1.5);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawEllipse(QPointF(c.capsule.center().x(), c.capsule.top() - 5), 5, 5);
    }
}

// Pointer.

void PageModele::mousePressEvent(QMouseEvent *e)
{
    // Until the edition is ready no gesture starts, which also leaves the move and release
    // handlers with nothing to apply.
    if (e->button() != Qt::LeftButton || !m_edition->pret()) {
        QWidget::mousePressEvent(e);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_appui = e->position();
    m_modificateursAppui = e->modifiers();
    m_enCours = false;
    m_geste = Geste::aucun;
    // Targets are tried from the smallest to the largest: column handle, corner, band edge, block,
    // background. A column handle or corner lies over its block and would be unreachable if blocks
    // came first.
    const Disposition &d = disposition();
    const QPointF pos = e->position();
    for (const Disposition::Colonne &c : d.colonnes)
        if (c.zone.contains(pos)) {
            m_geste = Geste::colonne;
            m_idGeste = c.id;
            m_tableauGeste = c.tableau;
            m_colonneGeste = c.i;
            break;
        }
    if (m_geste == Geste::aucun && d.coin && d.coin->contains(pos) && m_edition->choisi()) {
        m_geste = Geste::coin;
        m_idGeste = *m_edition->choisi();
    }
    if (m_geste == Geste::aucun)
        for (const Disposition::Bande &b : d.bandes)
            if (b.poignee && b.poignee->contains(pos)) {
                m_geste = Geste::bande;
                m_bandeGeste = b.bande;
            }
    // Searched backwards, since the last block painted is the one seen on top.
    if (m_geste == Geste::aucun)
        for (auto it = d.blocs.crbegin(); it != d.blocs.crend(); ++it)
            if (it->rect.contains(pos)) {
                m_geste = Geste::bloc;
                m_idGeste = it->id;
                m_bandeGeste = it->bande;
                break;
            }
    if (m_geste == Geste::aucun)
        for (const Disposition::Bande &b : d.bandes)
            if (b.rect.contains(pos)) {
                m_geste = Geste::fond;
                m_bandeGeste = b.bande;
            }
    // The geometry at the press, in millimetres, is the base for the whole drag. Each move is
    // computed from it and not from the previous event, so rounding does not build up.
    if (m_geste == Geste::bloc || m_geste == Geste::coin || m_geste == Geste::colonne) {
        for (const ElementModele &el : m_edition->modele().elements)
            if (el.id == m_idGeste) {
                m_departRect = QRectF(el.x, el.y, el.l, el.h);
                m_bandeGeste = el.bande;
            }
    }
    e->accept();
}

void PageModele::mouseMoveEvent(QMouseEvent *e)
{
    // Without a drag the move only picks the cursor, with column handles taking precedence over
    // band edges as they do on press.
    if (m_geste == Geste::aucun || !(e->buttons() & Qt::LeftButton)) {
        const Disposition &d = disposition();
        Qt::CursorShape forme = Qt::ArrowCursor;
        for (const Disposition::Colonne &c : d.colonnes)
            if (c.zone.contains(e->position()))
                forme = Qt::SizeHorCursor;
        for (const Disposition::Bande &b : d.bandes)
            if (forme == Qt::ArrowCursor && b.poignee && b.poignee->contains(e->position()))
                forme = Qt::SizeVerCursor;
        setCursor(forme);
        return;
    }
    const QPointF t = e->position() - m_appui;
    const double voyage = std::hypot(t.x(), t.y());
    const double echelle = m_edition->echelle();
    const ModeleDoc &m = m_edition->modele();
    const ElementModele *el = nullptr;
    for (const ElementModele &x : m.elements)
        if (x.id == m_idGeste)
            el = &x;
    switch (m_geste) {
    case Geste::bloc: {
        // A lignes block cannot be dragged. As m_enCours then stays false, releasing the button
        // counts as a click and selects it.
        if (!el || el->genre == Genre::lignes || (!m_enCours && voyage < 2))
            return;
        if (!m_enCours) {
            m_enCours = true;
            // Dragging a block outside the selection selects it first; dragging one already in it
            // leaves the selection as it is, so the group moves together.
            if (!m_edition->choisis().contains(m_idGeste))
                m_edition->choisirBloc(m_idGeste, false, m_bandeGeste);
        }
        double nx = ModeleEdition::demiMillimetre(m_departRect.x() + t.x() / echelle);
        // The left edge is held between 0 and 209 mm, or 296 in landscape. Writing the test as nx
        // > 0 also turns a NaN into 0.
        nx = nx > 0 ? std::min(nx, m.paysage ? 296.0 : 209.0) : 0;
        double ny = ModeleEdition::demiMillimetre(m_departRect.y() + t.y() / echelle);
        ny = ny > 0 ? ny : 0;
        // Passes the total offset since the press: a block that started at 20 mm and is dragged 30
        // pixels at 3 pixels per mm gets 10.
        m_edition->deplacerBlocs(m_idGeste, nx - m_departRect.x(), ny - m_departRect.y());
        break;
    }
    case Geste::coin: {
        if (!el || (!m_enCours && voyage < 10))
            return;
        m_enCours = true;
        const Genre g = el->genre;
        const QRectF depart = m_departRect;
        // The genre decides which sides follow the corner: lignes takes the height alone,
        // montants, tva and rib the width alone, reglements neither, and the remaining genres
        // both.
        m_edition->modifierElement(m_idGeste, [&](ElementModele &b) {
            if (g != Genre::lignes && g != Genre::reglements)
                b.l = std::max(ModeleEdition::demiMillimetre(depart.width() + t.x() / echelle), 2.0);
            if (!estChiffres(g))
                b.h = std::max(ModeleEdition::demiMillimetre(depart.height() + t.y() / echelle), 1.0);
        });
        break;
    }
    case Geste::colonne: {
        if (!el || (!m_enCours && voyage < 10))
            return;
        const auto tableaux = ModeleRendu::tableauxBloc(*el, m, m_edition->donneesAffichees(),
                                                        m_edition->monnaie());
        // The widths are recorded at the first real movement and serve as the base for the rest of
        // the drag, because the table is laid out anew after each change.
        if (!m_enCours) {
            if (m_tableauGeste >= tableaux.size())
                return;
            m_departColonnes = tableaux.at(m_tableauGeste).largeurs;
            m_enCours = true;
        }
        const double k = echelle * 25.4 / 72;
        const double dd = t.x() / k;
        QList<double> w = m_departColonnes;
        const int i = m_colonneGeste;
        if (i >= w.size())
            return;
        // A reglements column changes width by itself, with a minimum of 10 points. Elsewhere the
        // pair keeps its total: widths 100 and 60 dragged by 72 give 150 and 10, not 172 and -12.
        if (el->genre == Genre::reglements) {
            w[i] = std::max(w.at(i) + dd, 10.0);
        } else {
            if (i + 1 >= w.size())
                return;
            const double total = w.at(i) + w.at(i + 1);
            w[i] = std::min(std::max(w.at(i) + dd, 10.0), total - 10);
            w[i + 1] = total - w.at(i);
        }
        // Copied because el points into the model that modifierElement() is about to change, while
        // the column order must be worked out from the block as it was.
        const ElementModele bloc = *el;
        const qsizetype n = w.size();
        m_edition->modifierElement(m_idGeste, [&](ElementModele &b) {
            const double mm = 25.4 / 72;
            switch (b.genre) {
            case Genre::lignes: {
                const double largeur = (m.largeurPage() - 2 * m.marge) * 72 / 25.4;
                const ModeleRendu::Lignes l = ModeleRendu::disposerLignes(
                    bloc, ModeleRendu::lignesDonnees(bloc, m_edition->donneesAffichees()),
                    m_edition->monnaie(), largeur);
                // The table on screen may not match the stored column list one for one, so each
                // width goes through indices to its column; entries that fall outside the list are
                // skipped. These widths are kept in whole points.
                for (qsizetype c = 0; c < std::min(l.indices.size(), w.size()); ++c) {
                    const int idx = l.indices.at(c);
                    if (idx >= 0 && idx < b.colonnes.size())
                        b.colonnes[idx].largeur = std::round(w.at(c));
                }
                break;
            }
            case Genre::reglements: {
                const auto colonnes = b.colonnesReglements();
                // Stored as text in millimetres with one decimal: 72 points become 25.4. The
                // block's width is then recomputed as the sum of its columns.
                for (qsizetype c = 0; c < std::min(colonnes.size(), w.size()); ++c)
                    b.valeurs.insert(u"l:"_s + colonnes.at(c).cle, QString::number(w.at(c) * mm, 'f', 1));
                double l = 0;
                for (const auto &c : colonnes)
                    l += b.largeur(c.cle, c.largeur);
                b.l = l;
                break;
            }
            default:
                // The key carries the number of columns, as in c3:0 for the first of three, so
                // widths set for another number of columns are stored apart.
                for (qsizetype c = 0; c < n; ++c)
                    b.valeurs.insert(u"c%1:%2"_s.arg(n).arg(c), QString::number(w.at(c) * mm, 'f', 1));
                break;
            }
        });
        break;
    }
    case Geste::bande:
        if (!m_enCours && voyage < 10)
            return;
        m_enCours = true;
        // Hands over the pixel travel since the press, without the division by echelle made for
        // blocks and corners.
        m_edition->redimensionnerBande(m_bandeGeste, t.y());
        break;
    default:
        break;
    }
    e->accept();
}

void PageModele::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || m_geste == Geste::aucun) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const Geste geste = m_geste;
    m_geste = Geste::aucun;
    // Shift at the end of a move or resize keeps the block exactly where it was dropped.
    const bool sansCalage = e->modifiers() & Qt::ShiftModifier;
    // The button came up before any threshold was passed, so this is a click. The modifiers are
    // those held at the press, so letting go of Ctrl or Shift early still extends the selection.
    if (!m_enCours) {
        if (geste == Geste::bloc) {
            const bool etendre =
                m_modificateursAppui & (Qt::ShiftModifier | Qt::ControlModifier);
            m_edition->choisirBloc(m_idGeste, etendre, m_bandeGeste);
        } else if (geste == Geste::fond) {
            m_edition->activerBande(m_bandeGeste);
        }
    } else if (geste == Geste::bloc) {
        m_edition->finDeplacement(m_idGeste, sansCalage);
    } else if (geste == Geste::coin) {
        if (!sansCalage)
            m_edition->calerBlocElement(m_idGeste);
    } else if (geste == Geste::bande) {
        m_edition->finRedimensionnement();
    } else if (geste == Geste::colonne) {
        m_departColonnes.clear();
    }
    m_enCours = false;
    e->accept();
}

// Offers the menu on the empty part of a band only; over a block it returns without opening
// anything.
void PageModele::contextMenuEvent(QContextMenuEvent *e)
{
    const Disposition &d = disposition();
    for (const Disposition::Bloc &b : d.blocs)
        if (b.rect.contains(e->pos()))
            return;
    for (const Disposition::Bande &b : d.bandes) {
        if (!b.rect.contains(e->pos()))
            continue;
        QMenu menu(this);
        const ElementModele::Bande bande = b.bande;
        menu.addAction(u"Choisir tous les blocs de la bande (Ctrl+A)"_s, this,
                       [this, bande] { m_edition->choisirTousLesBlocs(bande); });
        menu.exec(e->globalPos());
        return;
    }
}

// Keys: the page claims a key only when its handler uses it; the others go on to the window.

bool PageModele::traiterTouche(QKeyEvent *e)
{
    if (!m_edition->pret())
        return false;
    switch (e->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        // Ctrl with an arrow is left to the window; Shift is passed on to deplacerAuClavier().
        if (e->modifiers() & Qt::ControlModifier)
            return false;
        return m_edition->deplacerAuClavier(e->key(), e->modifiers() & Qt::ShiftModifier);
    case Qt::Key_A: case Qt::Key_C: case Qt::Key_V: case Qt::Key_X:
        if (!(e->modifiers() & Qt::ControlModifier))
            return false;
        // Qt's codes for letter keys equal the capital letters, so Key_C arrives as 'C' whether or
        // not Shift is held.
        return m_edition->raccourciCommande(QChar(e->key()));
    default:
        return m_edition->supprimerAuClavier(e->key(), e->text());
    }
}

// Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the key
// come back as an ordinary press, so an action of the window bound to the same keys does not fire.
bool PageModele::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (traiterTouche(k)) {
            m_toucheReclamee = true;
            k->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void PageModele::keyPressEvent(QKeyEvent *e)
{
    // The key was already handled during ShortcutOverride; swallowing this press keeps one arrow
    // stroke from moving the block twice.
    if (m_toucheReclamee) {
        m_toucheReclamee = false;
        e->accept();
        return;
    }
    if (traiterTouche(e)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
