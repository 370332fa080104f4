#pragma once

#include <QImage>
#include <QWidget>

class QToolButton;

// The thumbnail of a request's image: the image fitted in 120 × 80 with its aspect kept, on a
// rounded frame; the "photo" symbol while it has none. With a removal action, a button in its
// top-right corner ("Retirer la pièce"); a click elsewhere asks to open it.
class VignetteRetour : public QWidget
{
    Q_OBJECT

public:
    explicit VignetteRetour(bool retirable, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    QToolButton *boutonRetirer() const { return m_retirer; }

Q_SIGNALS:
    void retirer();
    void ouvrir();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QToolButton *m_retirer = nullptr;
};
