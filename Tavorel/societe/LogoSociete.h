#pragma once

#include "commun/TacheCle.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class OrigineFiche;
class RequeteExterne;

// The company logo: the image shown, downloaded from the address the server gives, and the
// upload of a new SVG or PNG file to the company endpoint. Files are checked on the file system
// first, then read, decoded and encoded off the main thread. One upload at a time. Main thread.
class LogoSociete : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 tailleMax = 2'000'000;
    // The largest image decoded, in pixels: beyond it a file is no image for the logo.
    static constexpr qint64 pixelsMax = 40'000'000;
    static constexpr qint64 telechargementMax = 8 * 1024 * 1024;

    static inline const QString texteFormat = QStringLiteral("Le logo doit être un fichier SVG ou PNG.");
    static inline const QString texteIllisible = QStringLiteral("Image illisible.");
    static inline const QString texteTropLourd = QStringLiteral("Logo trop lourd (2 Mo au plus).");
    static inline const QString texteEchec = QStringLiteral("Envoi impossible");

    // The reply of the upload, read leniently.
    struct R
    {
        std::optional<bool> ok;
        std::optional<QString> erreur;
        static std::optional<R> depuisJSON(const QJsonValue &json);
    };

    // The checks made before reading, in order: the extension (its lower-case form is the
    // format), then a regular file of at most tailleMax bytes. The refusal's text, else none.
    static std::optional<QString> verifier(const QString &chemin);
    // An image made from bytes (PNG, SVG drawn to at most 1024 px, any format Qt reads), decoded
    // within pixelsMax; a null image when they are none.
    static QImage decoder(const QByteArray &octets);

    LogoSociete(OrigineFiche &origine, std::function<void()> envoye, QObject *parent = nullptr);
    ~LogoSociete() override;

    const QImage &image() const { return m_image; }
    bool enCours() const { return m_enCours; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const QString &url() const { return m_url; }

    // A new address restarts the download; the previous one's result is dropped.
    void definirUrl(const QString &url);
    QCoro::Task<> chargerImage();
    // Checks and uploads one file; refused while an upload runs.
    QCoro::Task<> envoyer(QString chemin);

Q_SIGNALS:
    void change();

private:
    OrigineFiche &m_origine;
    std::function<void()> m_envoye;
    QString m_url;
    bool m_urlDefinie = false;
    QImage m_image;
    bool m_enCours = false;
    std::optional<QString> m_erreur;
    TacheCle m_telechargement;
    RequeteExterne *m_requete = nullptr;
};
