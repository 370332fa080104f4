/*
 * Lets a plain text editor take pictures by drop or paste. Qt asks canInsertFromMimeData whether
 * the data is welcome, then insertFromMimeData either sends it out through imagesDeposees or
 * leaves it to QPlainTextEdit; both rest on porteImages, so what is accepted and what is diverted
 * stay in step.
 */
#include "agenda/EditeurRetour.h"

#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

EditeurRetour::EditeurRetour(bool accepteImages, QWidget *parent)
    : QPlainTextEdit(parent), m_accepteImages(accepteImages)
{
    setTabChangesFocus(true);
    QFont police = font();
    // The font grows by 16/13, so 13 pt becomes 16 pt.
    police.setPointSizeF(police.pointSizeF() * 16.0 / 13.0);
    setFont(police);
    setStyleSheet(u"EditeurRetour { border: 1px solid palette(mid); border-radius: 5px; padding: 2px; }"_s);
}

void EditeurRetour::definirTexte(const QString &texte)
{
    if (toPlainText() != texte)
        setPlainText(texte);
}

bool EditeurRetour::porteImages(const QMimeData *source) const
{
    if (!m_accepteImages || !source)
        return false;
    if (source->hasImage())
        return true;
    // One local file among the URLs is enough to divert the whole drop, whatever the file's type;
    // web links alone stay text.
    const QList<QUrl> urls = source->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &u) { return u.isLocalFile(); });
}

bool EditeurRetour::canInsertFromMimeData(const QMimeData *source) const
{
    return porteImages(source) || QPlainTextEdit::canInsertFromMimeData(source);
}

void EditeurRetour::insertFromMimeData(const QMimeData *source)
{
    if (!porteImages(source)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QStringList fichiers;
    for (const QUrl &u : source->urls())
        if (u.isLocalFile())
            fichiers.append(u.toLocalFile());
    QList<QImage> images;
    // Files win over image data, so a source offering both forms does not add its picture twice.
    if (fichiers.isEmpty() && source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull())
            images.append(image);
    }
    Q_EMIT imagesDeposees(fichiers, images);
}

#include "moc_EditeurRetour.cpp"
