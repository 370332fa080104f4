#pragma once

#include <QObject>
#include <QString>

class QScrollArea;
class QWidget;

// Draws a window's background in the colour of a management tab (its gradient, grey with the
// "apparence.couleurs" preference off) and follows the preference while the window lives.
// Lives as a child of the window.
class FondOnglet : public QObject
{
    Q_OBJECT

public:
    FondOnglet(QWidget *fenetre, QString onglet);

    QString onglet() const { return m_onglet; }

    // A scroll area of the window lets the background show through instead of filling its own.
    static void transparent(QScrollArea *zone);

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    QWidget *m_fenetre;
    QString m_onglet;
};
