#pragma once

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QHeaderView;
class QTableView;

// The one-line bar of column totals under a list: each total right-aligned under its own column,
// "Total" under the column just before the first one that has a total, and the grid's column
// lines through the bar. It follows the table's column widths, order and horizontal scroll.
// The caller places it under the table and gives it its height. Main thread only.
class BarreTotaux : public QWidget
{
    Q_OBJECT

public:
    // What is drawn under one visible column, in this bar's coordinates.
    struct Case
    {
        int logique = -1;
        QString texte;
        QRect zoneTexte; // right-aligned text
        int trait = 0;   // x of the 1-pixel line at the column's right edge

        bool operator==(const Case &) const = default;
    };

    explicit BarreTotaux(QTableView *table, QWidget *parent = nullptr);

    // Column header title (as the table's model gives it) → total already formatted.
    void setValeurs(const QHash<QString, QString> &valeurs);
    QHash<QString, QString> valeurs() const { return m_valeurs; }

    // The visible columns, in display order, as the bar draws them now.
    QList<Case> cases() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void suivreEntete();
    // None once the table is being destroyed.
    QTableView *table() const;

    // Held as an object: its events still come while it is destroyed down to a QWidget.
    QPointer<QObject> m_objetTable;
    QPointer<QHeaderView> m_entete;
    QHash<QString, QString> m_valeurs;
};
