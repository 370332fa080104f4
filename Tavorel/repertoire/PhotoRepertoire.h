#pragma once

#include "Origine.h"
#include "commun/TacheCle.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QUrl>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <variant>

class RequeteExterne;

// The state of a contact's photo (or a company's logo): the image shown, fetched from its
// address outside the session; a JPEG or PNG file checked on this computer and sent to the
// server; its removal. One change at a time: a second one is refused while one runs. Main
// thread.
class PhotoRepertoire : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 tailleMax = 5'000'000;
    // Decoding a file or a download never allocates more than this (MB).
    static constexpr int limiteDecodageMo = 256;

    // A file that passed the checks: its bytes as read and the format sent.
    struct Fichier
    {
        QByteArray octets;
        QString format; // "png" or "jpg"
        QImage image;
    };

    PhotoRepertoire(qint64 societe, qint64 id, QString titre,
                    std::function<QCoro::Task<>()> envoye = {}, QObject *parent = nullptr);
    ~PhotoRepertoire() override;

    QString titre() const { return m_titre; }
    bool estLogo() const { return m_titre == QStringLiteral("Logo"); }
    const QImage &image() const { return m_image; }
    bool enCours() const { return m_enCours; }
    std::optional<QString> erreur() const { return m_erreur; }
    QString url() const { return m_url; }
    // The image is sent under the origin of the session when the panel was made for its
    // company; shown in a record window, under the window's.
    void definirOrigine(const Origine &origine) { m_origine = origine; }

    // Checks a file in this order: extension, size on disk, reading, decoding (with a memory
    // limit). The error is the message the user reads.
    static std::variant<Fichier, QString> verifier(const QString &chemin);
    // Decodes an image with the allocation limit; a null image when it cannot.
    static QImage decoder(const QByteArray &octets);
    // The same, read straight at no more than `cadre` (aspect kept, never enlarged): a big
    // picture shown small is never held at full size.
    static QImage decoder(const QByteArray &octets, QSize cadre);
    // A picture fetched from outside the session: http and https only (no file, resource or
    // data address), no cookie and no application header, the body capped, decoded within
    // limits. A null image for anything else or any failure. Shared by every thumbnail.
    static QCoro::Task<QImage> telecharger(RequeteExterne &reseau, QUrl url);
    // The same, decoded off the main thread at no more than `cadre`.
    static QCoro::Task<QImage> telecharger(RequeteExterne &reseau, QUrl url, QSize cadre);

    // Shows the image at `adresse` (http or https only; anything else, a failure or a status
    // other than 200 shows none, silently). A later address supersedes a running load.
    QCoro::Task<> charger(QString adresse);
    QCoro::Task<> envoyerFichier(QString chemin);
    QCoro::Task<> retirer();

Q_SIGNALS:
    void change();

private:
    QCoro::Task<> requete(QString action, QMap<QString, QString> champs,
                          std::optional<QImage> nouvelle);

    qint64 m_societe = 0;
    std::optional<Origine> m_origine;
    qint64 m_id = 0;
    QString m_titre;
    std::function<QCoro::Task<>()> m_envoye;
    QString m_url;
    QImage m_image;
    bool m_enCours = false;
    std::optional<QString> m_erreur;
    RequeteExterne *m_reseau = nullptr;
    TacheCle m_chargement;
};
