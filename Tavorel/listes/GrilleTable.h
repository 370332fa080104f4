#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class DelegueGrille;
class EnteteGrille;
class QPalette;
class QTableView;
class QTimer;
class QWidget;

// Gives every list table one look: a 1-pixel line at the right edge of every visible column in
// the rows and in the header in the grid colour, its own selection background (the tint at 32 %),
// no horizontal separators, symbols in place of the titles of chosen columns, and, for a named
// screen, the stored column layout applied once and the header menu installed.
//
// It lives as a child of its table. Create it once the table is built: the table's horizontal
// header becomes an EnteteGrille (its settings are carried over), its item delegate a
// DelegueGrille and its palette's highlight transparent (the delegate paints the selection).
// Main thread only.
class GrilleTable : public QObject
{
    Q_OBJECT

public:
    explicit GrilleTable(QTableView *table, const QColor &teinte = {});

    // None once the table is being destroyed.
    QTableView *table() const;
    EnteteGrille *entete() const;
    DelegueGrille *delegue() const { return m_delegue; }

    void setTeinte(const QColor &teinte);
    // Screen name of the stored layout ("Gestion.Devis"); empty: no stored layout, no header
    // menu. Another name applies that screen's layout again.
    void setDisposition(const QString &ecran);
    QString disposition() const { return m_ecran; }
    // Column header title → symbol shown in that header.
    void setIcones(const QHash<QString, QString> &icones);

    // The grid colour "tl.traitColonne": grey 0.34 in a dark scheme, 0.8 in a light one.
    static QColor couleurTrait(const QPalette &palette);

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void planifier();
    void appliquerDisposition();
    void placerTraits();
    // The style paints the table's highlight under a selected row; ours replaces it.
    void effacerSurlignage();

    // Held as an object: its events still come while it is destroyed down to a QWidget.
    QPointer<QObject> m_objetTable;
    DelegueGrille *m_delegue = nullptr;
    QWidget *m_traits = nullptr;
    QTimer *m_prochain = nullptr;
    QString m_ecran;
    QHash<QString, QString> m_icones;
    bool m_dispositionAppliquee = false;
};
