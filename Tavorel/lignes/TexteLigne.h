#pragma once

#include <QString>

// The "Texte" of a document line: plain or in the rich-text dialect, with carriage returns as
// line breaks on the server and line feeds in the editor.
namespace TexteLigne {

// The editor's text of a server text: every CR becomes LF.
QString depuisServeur(const QString &texte);
// The text sent: lists written as plain bullet lines, every LF a CR.
QString versServeur(const QString &texte);
// The characters a reader sees: the rich text's plain text, or the text with CR LF and CR as LF.
QString brut(const QString &texte);
// A line's title: its plain text on one line (breaks as blanks), first 70 characters.
QString titre(const QString &texte);

} // namespace TexteLigne
