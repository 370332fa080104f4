#pragma once

#include "Contact.h"
#include "RepertoireSnapshot.h"
#include "RepertoireSyncReponse.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One alphabetical section of the directory list.
struct SectionRepertoire
{
    QString lettre; // an upper-case ASCII letter, or "#"
    QList<Contact> contacts;

    bool operator==(const SectionRepertoire &) const = default;
};

// The list operations the directory views run on contacts, and the merge of the server's replies
// into the cached directory. Pure: they may run on any thread, on copies.
namespace Repertoire {

// The next snapshot from the cached one (if any) and a reply: the whole directory when the reply
// says so (or, when it does not, when nothing was cached), else the changes merged by id. Rows
// whose code begins with a lower-case "x" or whose name is blank are deletions: they never stay.
// The cursor is the reply's, else the cached one. The reply was checked by the caller already.
RepertoireSnapshot synchroniser(const std::optional<RepertoireSnapshot> &precedent,
                                const RepertoireSyncReponse &reponse);
// The same at a given moment (the dates of the snapshot), for callers that hold the clock.
RepertoireSnapshot synchroniser(const std::optional<RepertoireSnapshot> &precedent,
                                const RepertoireSyncReponse &reponse, const QDateTime &maintenant);

// By sort key in code-point order, then by id: a total order.
QList<Contact> trier(const QList<Contact> &contacts);

// The contacts, in their order, whose search key holds every word of the text (folded, cut at
// spaces) and, with a non-empty type, whose types hold exactly that one. No word and no type give
// the list back unchanged.
QList<Contact> filtrer(const QList<Contact> &contacts, const QString &texte,
                       const std::optional<QString> &type);

// Sections by letter, letters in order and "#" last; each section keeps the input order.
QList<SectionRepertoire> sections(const QList<Contact> &contacts);

// The distinct types, most used first, equal counts in code-point order.
QStringList types(const QList<Contact> &contacts);

} // namespace Repertoire
