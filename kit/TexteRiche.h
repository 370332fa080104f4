#pragma once

#include <QString>

// The server's stored rich texts (product descriptions, e-mail bodies): plain text with CR line
// ends, HTML, and a few pseudo-tags of its own that must come back as they were.
namespace TexteRiche {

// A text whose HTML the rich-text editor cannot write back (tables, images, headings, style
// blocks, comments, prefixed tags) is edited as plain text.
bool brut(const QString &texte);
// The stored text as the rich-text editor's HTML: the kept tags shown as text, the style
// tags as spans and divs, line ends as <br> when the text held no HTML of its own.
QString versHTML(const QString &texte);
// The editor's HTML as stored: the kept tags back as tags, line feeds as carriage returns.
QString depuisHTML(const QString &html);

} // namespace TexteRiche
