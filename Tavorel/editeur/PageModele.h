#pragma once

#include "DonneesModele.h"
#include "ElementModele.h"
#include "FormatMonnaie.h"
#include "ModeleDoc.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class ModeleEdition;

// The page of the template editor: the white sheet cut into band strips, each block drawn with
// the renderer's own picture of it, the choice outlines and handles; pointer and keys turn into
// the edition's operations. One widget rather than a scene: every gesture changes one template
// value, which this view reads back whole at each paint.
class PageModele : public QWidget
{
    Q_OBJECT

public:
    static constexpr double marge = 24; // around the sheet, points

    // Where everything stands, in widget coordinates: served to the paint and to the pointer.
    struct Disposition
    {
        struct Bande
        {
            ElementModele::Bande bande;
            QRectF rect;
            std::optional<QRectF> poignee; // the resize handle across its bottom edge
        };
        struct Bloc
        {
            QString id;
            qsizetype index = 0;
            ElementModele::Bande bande;
            ElementModele::Genre genre;
            QRectF rect;
        };
        struct Colonne
        {
            QString id;
            int tableau = 0;
            int i = 0;
            QRectF capsule;
            QRectF zone;
        };
        QRectF feuille;
        QList<Bande> bandes;
        QList<Bloc> blocs;
        std::optional<QRectF> coin; // the corner handle of the single chosen block
        QList<Colonne> colonnes;
    };

    explicit PageModele(ModeleEdition *edition, QWidget *parent = nullptr);

    const Disposition &disposition() const;
    QSize sizeHint() const override;
    // The picture of a block at the current scale and data (built once, kept while the block,
    // but for its place, the page setup, the data and the scale stay the same).
    const QImage &image(const ElementModele &e);
    // The block's height on the canvas (mm).
    double hauteurBloc(const ElementModele &e);
    // The pictures are being built again on the pool after a change of scale or data.
    bool enReconstruction() const { return m_reconstruction; }

Q_SIGNALS:
    void reconstruite();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    struct Apercu
    {
        QString id;
        ElementModele cle; // the block at x = y = 0
        double echelle = 0;
        quint64 donnees = 0;
        double marge = 0;
        bool paysage = false;
        QImage image;
        double hauteur = 0;
        bool mesuree = false; // the renderer's content height of the block
    };
    enum class Geste { aucun, bloc, coin, colonne, bande, fond };

    void invalider();
    static Apercu construireApercu(const ElementModele &e, const ModeleDoc &m,
                                   const std::optional<DonneesModele> &donnees,
                                   const FormatMonnaie &monnaie, double echelle, double ratio,
                                   quint64 generation);
    const Apercu &apercu(const ElementModele &e);
    void reconstruire();
    void dessinerBloc(QPainter &p, const ElementModele &e, const QRectF &r, bool choisi);
    bool traiterTouche(QKeyEvent *e);

    ModeleEdition *m_edition;
    mutable std::optional<Disposition> m_disposition;
    QHash<QString, Apercu> m_apercus;
    quint64 m_generationDonnees = 0;
    quint64 m_lot = 0;
    bool m_reconstruction = false;

    Geste m_geste = Geste::aucun;
    bool m_enCours = false;
    QPointF m_appui;
    Qt::KeyboardModifiers m_modificateursAppui;
    QString m_idGeste;
    ElementModele::Bande m_bandeGeste = ElementModele::Bande::enteteP1;
    QRectF m_departRect; // x, y, l, h of the block when the gesture began (mm)
    QList<double> m_departColonnes;
    int m_tableauGeste = 0;
    int m_colonneGeste = 0;
    bool m_toucheReclamee = false;
};
