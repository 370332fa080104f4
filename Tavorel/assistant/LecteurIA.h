#pragma once

#include "ConversationsIA.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <exception>

namespace ia {

// The most a document attached to a question may hold, in bytes (exactly this is accepted).
inline constexpr qint64 tailleMaxFichier = 20'000'000;

// A document that could not be read: an error of the domain "Tavorel" with the code 1, whose
// message is shown to the user as it stands.
class ErreurLecture : public std::exception
{
public:
    static constexpr const char *domaine = "Tavorel";
    static constexpr int code = 1;

    explicit ErreurLecture(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Reads a web address ("http://" or "https://", written in lower case) or a file path ("~"
// for the home folder, relative to the current folder) into an attachment whose `lien` is the
// address as given. The size is checked before the content is read (the file's size, the
// announced length, the bytes as they come); a file is read off the main thread; a download
// carries nothing of the session and follows redirects only to an address as safe. Throws
// ErreurLecture.
QCoro::Task<Fichier> lireFichier(QString adresse);

// The MIME type of a file name's extension; empty when none is known.
QString typeParExtension(const QString &nom);

// The drawing of an attachment's family (image, table, PDF, text, archive, other), from the
// extension of its name.
QString symboleFichier(const QString &nom);

// A byte count as the attachment tiles write it: "850 octets", "12 Ko", "1,5 Mo".
QString tailleLisible(qint64 octets);

} // namespace ia
