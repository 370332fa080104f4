#pragma once

#include <QFrame>
#include <QImage>
#include <QStringList>

#include <functional>

class ApercuPDF;
class QLabel;
class QStackedLayout;

// The preview area of the media tab: a PDF, an image scaled to fit, or a line of text; files
// dropped on it go to `deposer`, outlined while they hover.
class ZoneApercuMedia : public QFrame
{
    Q_OBJECT

public:
    explicit ZoneApercuMedia(QWidget *parent = nullptr);

    std::function<void(const QStringList &)> deposer;

    void montrerPDF(const QByteArray &octets);
    // An image decoded beforehand; false when null (the area then says so).
    bool montrerImage(const QImage &image);
    void montrerTexte(const QString &texte);
    void montrerChargement();

    ApercuPDF *pdf() const { return m_pdf; }
    QLabel *texte() const { return m_texte; }
    QLabel *image() const { return m_image; }
    bool survol() const { return m_survol; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ajusterImage();

    QStackedLayout *m_pile = nullptr;
    ApercuPDF *m_pdf = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_texte = nullptr;
    QPixmap m_pixmap;
    bool m_survol = false;
};
