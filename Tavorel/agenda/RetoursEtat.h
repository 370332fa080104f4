#pragma once

#include "agenda/Retours.h"

#include "Formulaire.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class OrigineFiche;

// The state of the requests window: the company's requests as the server last gave them, the
// request being written with its waiting images, the one request being edited, the images of the
// pieces, and the seven actions of "tl/bloc/app|retours". The window keeps to the company it was
// opened in (its origin): elsewhere it sends nothing and says why. Main thread.
class RetoursEtat : public QObject
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        // The delete confirmation ("Supprimer 1 retour ?"); none: always confirmed.
        std::function<QCoro::Task<bool>()> confirmerSuppression;
        // Seconds since 1970, for the piece names; none: the system clock.
        std::function<qint64()> horloge;
        // The running build the states compare the fix versions with; none: the program's.
        std::optional<qint64> build;
        int intervalleMs = 60'000;
    };

    // Images waiting, or pieces of a request, past which no more are added.
    static constexpr int imagesMax = 7;
    static inline const QString textePiecesRefusees = QStringLiteral(
        "Demande envoyée ; les pièces jointes ne sont pas encore acceptées par votre serveur.");
    // The request went, but `nombre` of its images did not: they stay waiting in the form.
    static QString textePiecesNonJointes(int nombre);

    // What the window keeps of a piece's image: the thumbnail, and the JPEG for the viewer.
    struct ImagePiece
    {
        QImage vignette;
        QByteArray jpeg;
    };

    explicit RetoursEtat(Environnement environnement, QObject *parent = nullptr);

    OrigineFiche &origine() const { return *m_origine; }
    const QList<Retours::Demande> &demandes() const { return m_demandes; }
    const QString &saisie() const { return m_saisie; }
    std::optional<qint64> enEdition() const { return m_enEdition; }
    const QString &texteEdition() const { return m_texteEdition; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    // An action other than "liste" runs, or a new request's images are still going up.
    bool enCours() const { return m_actions > 0 || m_envoiSaisie; }
    const QList<Retours::PieceLocale> &jointes() const { return m_jointes; }
    const ImagePiece *image(const QString &cle) const;
    Retours::Statut statut(const Retours::Demande &demande) const;

    // "Envoyer": a company, nothing running, a text that is not only blanks.
    bool envoiPossible() const;
    // The buttons that add waiting images.
    bool ajoutPossible() const { return m_jointes.size() <= imagesMax; }

    void setSaisie(const QString &texte);
    void setTexteEdition(const QString &texte);
    void commencerEdition(qint64 id);
    void annulerEdition();
    // Waiting images: a drop adds each only while 7 or fewer wait; a file choice adds all.
    void ajouterJointe(const Retours::PieceLocale &piece);
    void ajouterJointes(const QList<Retours::PieceLocale> &pieces);
    void retirerJointe(const QUuid &id);
    // A message of the window's own in the send row (a capture that cannot be made).
    void signaler(const QString &message) { installerErreur(message); }

    // Asks for the list at once, then every interval after each answer, while the window lives.
    void demarrer();

    // One action of the endpoint (every one but "piece"); the reply's id.
    QCoro::Task<std::optional<qint64>> envoyer(QString action, Formulaire champs = {});
    // Each image goes up in turn; one that fails does not stop the others. Every write of the
    // window is counted in the registry of writes in flight while it runs.
    QCoro::Task<> envoyerPieces(QList<Retours::PieceLocale> pieces, qint64 id);
    QCoro::Task<> chargerPiece(qint64 id, QString nom);
    QCoro::Task<> envoyerSaisie();
    QCoro::Task<> modifier(qint64 id);
    QCoro::Task<> supprimer(qint64 id);
    QCoro::Task<> retirerPiece(qint64 id, QString nom);
    // The piece written to the private folder for the viewer; empty when its image is not here.
    QCoro::Task<QString> fichierPiece(QString cle);

Q_SIGNALS:
    void change();
    void demandesChange();
    void imageChange(const QString &cle);

private:
    struct Issue
    {
        bool reussi = false;
        std::optional<qint64> id;
    };
    // The send of envoyer, telling a success without id from a failure or nothing sent.
    QCoro::Task<Issue> executer(QString action, Formulaire champs);
    QCoro::Task<> actualiser();
    // envoyerPieces, giving the images that did not go up; a sent one leaves the waiting images.
    QCoro::Task<QList<Retours::PieceLocale>> joindre(QList<Retours::PieceLocale> pieces, qint64 id);
    // False when a newer reply was installed first: this one changes nothing.
    bool installer(quint64 numero, QList<Retours::Demande> demandes);
    // The list still shows the piece `nom` of request `id`.
    bool listePiece(qint64 id, const QString &nom) const;
    void installerErreur(std::optional<QString> erreur);

    Environnement m_env;
    OrigineFiche *m_origine;
    QTimer m_minuterie;
    bool m_demarre = false;
    bool m_listeEnVol = false;
    QList<Retours::Demande> m_demandes;
    QString m_saisie;
    std::optional<qint64> m_enEdition;
    QString m_texteEdition;
    std::optional<QString> m_erreur;
    int m_actions = 0;
    bool m_envoiSaisie = false;
    // Replies install in the order their requests left: an older reply arriving last is dropped.
    quint64 m_envoiNumero = 0;
    quint64 m_installe = 0;
    QList<Retours::PieceLocale> m_jointes;
    QHash<QString, ImagePiece> m_images;
    QSet<QString> m_telechargements;
    // Every piece name the window gave, per request.
    QHash<qint64, QSet<QString>> m_nomsDonnes;
};
