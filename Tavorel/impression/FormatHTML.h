#pragma once

#include <QFont>
#include <QString>
#include <QTextFormat>
#include <QVariant>

class QUrl;

class QTextDocument;

// The stored form of rich texts (product and line texts, template texts, mail texts): plain text,
// or the small HTML dialect the rich-text editor writes. The writer and the reader are a pair:
// what one writes reads back with the same attributes, including the exact face of a font.
namespace FormatHTML {

// The PostScript name of a run's face, kept on its character format so that the exact face
// survives a reading and a writing.
inline constexpr int proprietePostScript = QTextFormat::UserProperty + 1;

// Liberation Sans, 15 points: what is not written in a value.
const QFont &policeParDefaut();

// True when the value holds one of the dialect's tags (any case); otherwise it is plain text.
bool estHTML(const QString &valeur);

// The value of a document; `polices` writes the face of runs not in the default family.
// Unformatted text stays plain, untrimmed; blank text gives "".
QString attribueVersHtml(const QTextDocument &document, bool polices);

// Replaces the document's content by the value read. Nothing the value names is fetched: images
// other than data: ones are read as a blank pixel, style sheets dropped.
void htmlVersAttribue(const QString &valeur, QTextDocument &document);

// What a rich text may load: a data: image (decoded under a size limit), else a blank pixel. The
// editor answers its document's requests (pastes included) with it.
QVariant ressourceAutorisee(const QUrl &url);

// The plain text of a value: line breaks inside a paragraph stay U+2028, paragraphs end with "\n".
QString texteBrut(const QString &valeur);

// The text of a document's paragraphs joined with "\n".
QString texteDocument(const QTextDocument &document);

// List markup rewritten as bullet or numbered lines, for what draws a value into a page.
QString aplatirListes(const QString &valeur);

} // namespace FormatHTML
