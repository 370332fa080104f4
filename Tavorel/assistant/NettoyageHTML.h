#pragma once

#include <QString>

// Answers come from the server, and through shared sessions from other users: their markup is
// read tag by tag and written again with only harmless elements (text, emphasis, lists, tables,
// images held in the page, drawings, disclosure blocks) and attributes. Links keep only http,
// https and mailto addresses; styles keep only a few plain properties. The result is well nested
// and closes what it opens, so that nothing of an answer leaves the block it is shown in.
namespace NettoyageHTML {

QString nettoyer(const QString &html);

} // namespace NettoyageHTML
