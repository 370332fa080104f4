#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

class RequeteExterne;

// What a look at the update feed found; the view shows `message()` and, for a new version,
// the link (nothing is downloaded or run by the program).
struct ResultatMiseAJour
{
    enum class Issue
    {
        aucunFlux,        // no feed address is set
        aJour,            // the feed holds nothing newer than the running version
        nouvelleVersion,  // `version` is newer; `lien` is where to get it
        echec             // the feed could not be read
    };

    Issue issue = Issue::aucunFlux;
    QString version;  // the newest version of the feed
    QUrl lien;        // https only; empty when the feed gives none
    QString detail;   // why it failed

    QString message() const;

    bool operator==(const ResultatMiseAJour &) const = default;
};

// The application's updater: reads an RSS feed of versions (address in the user defaults under
// "maj.flux", none by default) over HTTPS, compares with the running version and tells the user.
// One per process (shared()), main thread. Its requests carry the headers given to
// setHttpHeaders and nothing else of the session: no cookie, no application header.
class ControleurMiseAJour : public QObject
{
    Q_OBJECT

public:
    static inline const QString cleFlux = QStringLiteral("maj.flux");
    static inline const QString cleVerificationAuto = QStringLiteral("maj.verificationAuto");
    static inline const QString cleTelechargementAuto = QStringLiteral("maj.telechargementAuto");
    static inline const QByteArray entetePoste = "X-Velcour-Poste";
    static inline const QByteArray enteteUtilisateur = "X-Velcour-Utilisateur";

    using Entetes = QMap<QByteArray, QByteArray>;

    // The controller of the application, made on first use.
    static ControleurMiseAJour &shared();

    // `versionActuelle`: the running version; the application's version when empty.
    explicit ControleurMiseAJour(QString versionActuelle = {}, QObject *parent = nullptr);
    ~ControleurMiseAJour() override;

    // Percent-encoding for a header value: Unicode letters, marks and digits and "@.-_" stay,
    // every other character becomes its UTF-8 bytes as %XX.
    static QString encoderEntete(const QString &texte);
    // "X-Velcour-Poste" (this computer's name) always, "X-Velcour-Utilisateur" for a non-empty
    // login.
    static Entetes entetesPoste(const std::optional<QString> &identifiant);
    // The computer's name as the headers carry it (before encoding).
    static QString nomPoste();

    // Replaces the whole header map of the update requests.
    void setHttpHeaders(const Entetes &entetes);
    Entetes httpHeaders() const { return m_entetes; }

    // The user's settings (preferences window).
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool v);
    // Kept for the preferences; this updater only tells, it never downloads.
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool v);

    // The feed address; none when unset or not https.
    static std::optional<QUrl> adresseFlux();

    // The menu command: looks and always reports (resultat with parUtilisateur true).
    void checkForUpdates();
    // The silent look after a successful server check: reports a new version only.
    void checkForUpdatesInBackground();

    // One look at the feed. Never throws.
    QCoro::Task<ResultatMiseAJour> verifier();

    // The feed's newest version against `versionActuelle` (pure: tests feed it bytes).
    static ResultatMiseAJour lireFlux(const QByteArray &flux, const QString &versionActuelle);
    // Dotted numeric comparison: negative, 0 or positive as a is older, equal or newer than b.
    static int comparerVersions(const QString &a, const QString &b);

    // Whether a background check already started in this process (the server gate starts one).
    bool verificationAutoLancee() const { return m_verificationAutoLancee; }
    // The gate's rule: after a successful check, start the background look once, when the user
    // keeps automatic checks on. True when it started one.
    bool lancerVerificationAutomatique();

    // Time-out of a feed request (tests shorten it).
    std::chrono::milliseconds delai() const { return m_delai; }
    void setDelai(std::chrono::milliseconds d) { m_delai = d; }

Q_SIGNALS:
    void resultat(const ResultatMiseAJour &resultat, bool parUtilisateur);
    void verificationEnCoursChange(bool enCours);

private:
    QCoro::Task<> rechercher(bool parUtilisateur);

    QString m_versionActuelle;
    Entetes m_entetes;
    RequeteExterne *m_externe = nullptr;
    std::chrono::milliseconds m_delai{15000};
    bool m_verificationAutoLancee = false;
    bool m_enCours = false;
};
