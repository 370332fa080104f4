#pragma once

#include "FormatMonnaie.h"
#include "StatsCalculs.h"

#include <QPainterPath>
#include <QWidget>

#include <optional>

// The map of French départements coloured by turnover, with the tooltip of the one under the
// pointer. The outlines are read once per process; colours and tooltip texts are computed when
// the figures or the pointed département change, the paint only draws them.
class CarteDepartements : public QWidget
{
    Q_OBJECT

public:
    struct Zone
    {
        QString code;
        QString nom;
        QPainterPath chemin;
    };
    struct Carte
    {
        // Sorted by code; an unreadable file gives no zone on 1 × 1.
        QList<Zone> zones;
        double largeur = 1;
        double hauteur = 1;
    };

    // A map file: {"width", "height", "departements": {code: {"path", "nom"}}}.
    static Carte lire(const QByteArray &json);
    // The application's map, read from its resource on first use.
    static const Carte &carte();

    // `carte` outlives the view; by default the application's.
    explicit CarteDepartements(QWidget *parent = nullptr);
    CarteDepartements(const Carte &carte, QWidget *parent);

    void definir(StatsCalculs::ChiffresCarte chiffres, FormatMonnaie monnaie);
    const StatsCalculs::ChiffresCarte &chiffres() const { return m_chiffres; }

    std::optional<QString> survol() const;
    const QList<StatsCalculs::LigneBulle> &bulle() const { return m_bulle; }
    // The fill of a zone at the current figures (white without a value).
    QColor couleur(const QString &code) const;
    // From the map file's coordinates to the view's, for the current size.
    const QTransform &transformation() const { return m_transformation; }

    QSize minimumSizeHint() const override { return {520, 460}; }
    QSize sizeHint() const override { return {640, 560}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void survoler(std::optional<qsizetype> zone);

    const Carte &m_carte;
    StatsCalculs::ChiffresCarte m_chiffres;
    FormatMonnaie m_monnaie;
    // One fill per zone, in the map's order.
    QList<QColor> m_remplissages;
    QTransform m_transformation;
    std::optional<qsizetype> m_survol;
    QList<StatsCalculs::LigneBulle> m_bulle;
};
