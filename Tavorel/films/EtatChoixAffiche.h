#pragma once

#include "AfficheCandidate.h"

#include "commun/TacheCle.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

// The state of the poster picker: searches of the IMDb suggestions and of two Wikipedia
// editions for the film's titles, the candidates found, the one selected and its download.
// Only the newest search installs its candidates; one download runs at a time; once the
// picker is abandoned its download is dropped and the poster never handed over.
class EtatChoixAffiche : public QObject
{
    Q_OBJECT

public:
    struct Environnement
    {
        QString titreLocal;
        QString titreOriginal;
        std::optional<int> annee;
        // Receives the downloaded poster, after the picker asked to be closed.
        std::function<QCoro::Task<>(QImage)> choisir;
        // Every outside request, connection included.
        std::chrono::milliseconds delai{20000};
    };

    // Reply caps: a search reply or a thumbnail, and the chosen image.
    static constexpr qint64 tailleReponseMax = 2 * 1024 * 1024;
    static constexpr qint64 tailleImageMax = 30 * 1024 * 1024;

    explicit EtatChoixAffiche(Environnement environnement, QObject *parent = nullptr);

    const QString &recherche() const { return m_recherche; }
    const QList<AfficheCandidate> &candidats() const { return m_candidats; }
    const std::optional<QUrl> &selection() const { return m_selection; }
    bool chargement() const { return m_chargement; }
    bool telechargement() const { return m_telechargement; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool peutRechercher() const;
    bool peutUtiliser() const { return m_selection.has_value() && !m_telechargement; }

    void setRecherche(const QString &texte);
    void selectionner(const QUrl &image);

    // The field takes the original title (else the local one); both titles are searched.
    QCoro::Task<> preparer();
    // `initiale`: the film's two titles; otherwise the text of the field.
    QCoro::Task<> rechercher(bool initiale);
    QCoro::Task<QList<AfficheCandidate>> chercherIMDb(QString titre);
    QCoro::Task<QList<AfficheCandidate>> chercherWikipedia(QString titre, QString langue);
    // Downloads the selected candidate's image and hands it over; refused while one runs.
    QCoro::Task<> utiliser();
    // A thumbnail; a null image when it cannot be had.
    QCoro::Task<QImage> vignette(QUrl url);
    // The picker closed without a poster: nothing running installs or hands over anything.
    void abandonner();

    struct Reception
    {
        QByteArray corps;
        std::optional<QString> echec; // why nothing usable came, in French
    };
    QCoro::Task<Reception> telecharger(QUrl url, qint64 tailleMax = tailleReponseMax);

Q_SIGNALS:
    void change();
    // A poster was downloaded: the picker closes before it is handed over.
    void fermer();

private:
    Environnement m_env;
    QString m_recherche;
    QList<AfficheCandidate> m_candidats;
    std::optional<QUrl> m_selection;
    bool m_chargement = false;
    bool m_telechargement = false;
    bool m_abandonne = false;
    std::optional<QString> m_erreur;
    TacheCle m_recherches;
};
