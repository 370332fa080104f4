#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// The framing of a capture without the desktop's portal (X11): the grabbed screen shown over the
// whole screen, a rectangle dragged with the mouse; Escape cancels.
class SelectionZone : public QWidget
{
    Q_OBJECT

public:
    explicit SelectionZone(const QImage &ecran, QWidget *parent = nullptr);

    // The part of the image inside the rectangle the user dragged; null before or when cancelled.
    const QImage &resultat() const { return m_resultat; }

Q_SIGNALS:
    // The user let go of a rectangle, or cancelled (the result is then null).
    void termine();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QRect zone() const;
    void terminer(QImage resultat);

    QImage m_ecran;
    QPoint m_depart;
    QPoint m_courant;
    bool m_glisse = false;
    bool m_termine = false;
    QImage m_resultat;
};
