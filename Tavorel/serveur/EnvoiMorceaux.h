#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <functional>

// The chunked upload shared by every service that sends a user's file: the file is checked on
// the file system first (a regular file, its size within bounds: a FIFO or a huge file is never
// read), then read on the thread pool, then sent in chunks of 700,000 bytes, one after the other.
namespace EnvoiMorceaux {

constexpr qsizetype tailleMorceau = 700'000;

// The name a file is uploaded under: its last component with "/" and ":" made "-", ".jpeg"
// made ".jpg" and the extension in lower case.
QString nomEnvoi(const QString &fichier);

struct Lecture
{
    enum class Refus
    {
        aucun,
        pasUnFichier, // absent, a folder, a FIFO, a device
        taille,       // outside the bounds asked
        illisible,
    };
    Refus refus = Refus::aucun;
    QByteArray octets;
    // The type read from the bytes themselves, never from the name ("application/pdf").
    QString typeMime;
    // The file system's message when the file could not be read.
    QString erreur;
};

// Reads a regular file of `minimum` to `maximum` bytes (both included) on the thread pool.
QCoro::Task<Lecture> lire(QString fichier, qint64 minimum, qint64 maximum);

struct Morceau
{
    qsizetype position = 0;
    QString data; // the chunk's bytes in standard Base64
    bool fin = false;
};

// Hands the chunks of `octets` to `envoi` in order, each once the previous one's send has
// ended; an error thrown by a send stops the rest. An empty file is one empty chunk.
QCoro::Task<> envoyer(QByteArray octets, std::function<QCoro::Task<>(Morceau)> envoi);

} // namespace EnvoiMorceaux
