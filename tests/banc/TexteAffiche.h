#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

// What a user reads for a text shown where Qt picks the format: Qt's own guess
// (Qt::mightBeRichText, as QLabel in Qt::AutoText and tooltips use it), then the rich-text
// rendering or the text as it is. Widget tests only (needs QtGui).
namespace essai {

inline QString texteAffiche(const QString &texte, Qt::TextFormat format = Qt::AutoText)
{
    const bool riche =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(texte));
    if (!riche)
        return texte;
    QTextDocument document;
    document.setHtml(texte);
    return document.toPlainText();
}

inline QString texteAffiche(const QLabel &label)
{
    return texteAffiche(label.text(), label.textFormat());
}

} // namespace essai
