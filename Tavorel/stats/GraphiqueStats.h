#pragma once

#include "StatsCalculs.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPolygonF>
#include <QWidget>

#include <functional>
#include <optional>

// The statistics chart: bars, a line with its area, a pie or a donut of one series, with the
// previous year's beside it for bars and line. Painted by hand; what it shows is computed when
// the data is given, the paint only lays it out. The only state of its own is what the pointer
// is on (a label, or a slice), dropped with every new data. What costs more than a frame (the
// widths of thousands of labels, the picture of a long line or of thousands of bars) is made on
// the pool when the data, the size or the appearance change: a paint on screen never waits for
// it, it shows what is ready and the rest when it arrives; a picture asked for anywhere else
// (render, grab, print) is whole, made on the spot if need be.
class GraphiqueStats : public QWidget
{
    Q_OBJECT

public:
    struct Donnees
    {
        QStringList libelles;
        QList<double> courant;
        std::optional<QList<double>> avant;
        QString nomCourant;
        StatsCalculs::Forme forme = StatsCalculs::Forme::barres;
        bool quantites = false;
        std::function<QString(double)> format;
    };

    // The palette: position 0 the current series, 1 the previous year, then slices in order.
    static QColor couleur(int position, bool sombre);

    explicit GraphiqueStats(QWidget *parent = nullptr);

    void definir(Donnees donnees);
    const Donnees &donnees() const { return m_d; }
    const QList<StatsCalculs::Part> &parts() const { return m_parts; }
    // The category labels that stay on the axis at the current width (none while thousands of
    // them are measured on the pool).
    const QList<qsizetype> &libellesVisibles() const { return m_visibles; }
    std::optional<qsizetype> survol() const { return m_survol; }
    // The running value pointed at on the pie (0 at the start of the first slice).
    std::optional<double> angle() const { return m_angle; }
    std::optional<qsizetype> partChoisie() const { return StatsCalculs::partA(m_parts, m_angle); }
    // Where the plot is drawn, for the current size.
    QRectF zoneTrace() const;
    QRectF disque() const;

    QSize minimumSizeHint() const override { return {520, 420}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool secteurs() const;
    void peindreSeries(QPainter &p, bool sombre);
    void peindreSecteurs(QPainter &p, bool sombre);
    void peindreBulle(QPainter &p, const QRectF &zone, qreal x, bool sombre);

    Donnees m_d;
    QList<StatsCalculs::Part> m_parts;
    double m_total = 0;
    QList<double> m_graduations;
    QStringList m_textesGraduations;
    // Whether this paint goes to the window's backing store (not a render, a grab or a print).
    bool versEcran() const;
    // Label widths, measured when placing asks for them (NaN until then); thousands of them are
    // measured on the pool, and placed when they arrive.
    QList<double> m_largeurs;
    bool m_largeursPretes = true;
    QFutureWatcher<QList<double>> *m_mesure = nullptr;
    double largeurLibelle(qsizetype i);
    void mesurerLibelles();
    // For a picture asked for elsewhere than on screen, which is whole at once.
    void attendreLargeurs();
    QList<qsizetype> m_visibles;
    void placerLibelles();
    // Labels, bars and lines laid out again for the current data, size and font.
    void placer();
    quint64 m_versionDonnees = 0;
    quint64 m_versionTrace = 0;
    // The bars of each series at the current size. Bars narrower than a pixel are merged into one
    // per pixel column (with N-1, the previous year's in the column beside), spanning the highest
    // and lowest of them: thousands of bars otherwise cost their number in fills at every paint,
    // pointer moves included.
    void placerBarres();
    QRectF barre(const QRectF &zone, int serie, qsizetype i) const;
    QList<QList<QRectF>> m_barres;
    bool m_barresParColonne = false;
    // The line form's points, flattened curves and area columns at the current size.
    struct Courbes
    {
        QList<QList<QPointF>> points;
        QList<QPolygonF> traces;
        QList<QRectF> colonnes;
    };
    void placerCourbes();
    Courbes m_courbes;
    // What reaches between `gauche` and `droite` (the whole width for a PDF or a print).
    static void peindreCourbes(QPainter &p, const Courbes &c, const QRectF &z, bool sombre,
                               std::optional<qsizetype> survol, qreal gauche, qreal droite);
    // The area and lines of a line of many labels, or the merged columns of thousands of bars,
    // drawn once per data, size and appearance: a pointer move repaints over them. Kept with
    // what it was made for: the plot, the pixel size, the appearance and the layout's version
    // (the data's too: at a new size, the former picture of the same figures stands in).
    struct Calque
    {
        QImage image;
        QPointF origine;
        QRectF zone;
        QSize taille;
        qreal dpr = 0;
        bool sombre = false;
        quint64 trace = 0;
        quint64 donnees = 0;
        bool memePour(const Calque &autre) const
        {
            return taille == autre.taille && dpr == autre.dpr && sombre == autre.sombre &&
                   trace == autre.trace;
        }
    };
    Calque m_calque;
    Calque m_calqueDemande;
    QFutureWatcher<QImage> *m_calqueAttendu = nullptr;
    bool avecCalque() const;
    Calque cleCalque(qreal dpr, bool sombre) const;
    void preparerCalque();
    void demanderCalque(const Calque &cle);
    QFuture<QImage> calqueSurLePool(const Calque &cle) const;
    QImage calqueSurPlace(const Calque &cle) const;
    void peindreCalque(QPainter &p, bool sombre);
    std::optional<qsizetype> m_survol;
    std::optional<double> m_angle;
};
