/*
 * Switches one area between a text, an image and a PDF, and hands on the files dropped on it. Each
 * kind of content is loaded into its page before that page comes to the front. The image is kept
 * at full size in m_pixmap, so a resize scales from it and not from an already scaled copy. The
 * drag events set m_survol, which paintEvent() turns into an outline.
 */
#include "produits/ZoneApercuMedia.h"

#include "commun/TexteSecondaire.h"
#include "impression/ApercuPDF.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>

using namespace Qt::StringLiterals;

ZoneApercuMedia::ZoneApercuMedia(QWidget *parent) : QFrame(parent)
{
    setAcceptDrops(true);
    setMinimumSize(380, 380);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_pile = new QStackedLayout(this);
    m_pile->setContentsMargins(6, 6, 6, 6);
    m_texte = new QLabel(this);
    m_texte->setTextFormat(Qt::PlainText);
    m_texte->setAlignment(Qt::AlignCenter);
    m_texte->setWordWrap(true);
    rendreSecondaire(m_texte);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    // A label takes its pixmap's size as its minimum hint, which would stop the area from
    // shrinking again; an explicit minimum lifts that.
    m_image->setMinimumSize(1, 1);
    m_pdf = new ApercuPDF(this);
    m_pile->addWidget(m_texte);
    m_pile->addWidget(m_image);
    m_pile->addWidget(m_pdf);
}

void ZoneApercuMedia::montrerPDF(const QByteArray &octets)
{
    m_pdf->definirDonnees(octets);
    m_pile->setCurrentWidget(m_pdf);
}

bool ZoneApercuMedia::montrerImage(const QImage &image)
{
    if (image.isNull()) {
        montrerTexte(u"Aperçu indisponible"_s);
        return false;
    }
    m_pixmap = QPixmap::fromImage(image);
    ajusterImage();
    m_pile->setCurrentWidget(m_image);
    return true;
}

void ZoneApercuMedia::montrerTexte(const QString &texte)
{
    m_texte->setText(texte);
    m_pile->setCurrentWidget(m_texte);
}

void ZoneApercuMedia::montrerChargement()
{
    montrerTexte(u"Chargement…"_s);
}

void ZoneApercuMedia::ajusterImage()
{
    if (m_pixmap.isNull())
        return;
    // The 12 is the layout's margin of 6 on both sides. Enlargement stops at eight times: a 20 ×
    // 10 image reaches 160 × 80 at most, however large the area.
    const QSize place = contentsRect().size() - QSize(12, 12);
    m_image->setPixmap(m_pixmap.scaled(place.boundedTo(m_pixmap.size() * 8), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
}

void ZoneApercuMedia::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    ajusterImage();
}

void ZoneApercuMedia::dragEnterEvent(QDragEnterEvent *event)
{
    // Any URL is let in here; dropEvent() sorts out the local files.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_survol = true;
    update();
}

void ZoneApercuMedia::dragLeaveEvent(QDragLeaveEvent *event)
{
    QFrame::dragLeaveEvent(event);
    m_survol = false;
    update();
}

void ZoneApercuMedia::dropEvent(QDropEvent *event)
{
    // A drop ends the hover without a dragLeaveEvent(), so the outline is cleared here as well.
    m_survol = false;
    update();
    QStringList fichiers;
    for (const QUrl &u : event->mimeData()->urls())
        if (u.isLocalFile())
            fichiers.append(u.toLocalFile());
    event->acceptProposedAction();
    if (deposer && !fichiers.isEmpty())
        deposer(fichiers);
}

void ZoneApercuMedia::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!m_survol)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Highlight), 3));
    // Inset by half the 3-pixel pen, so the stroke is not cut at the edge and stays within the
    // 6-pixel margin, clear of the pages drawn on top.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
}

#include "moc_ZoneApercuMedia.cpp"
