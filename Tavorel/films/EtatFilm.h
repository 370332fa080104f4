#pragma once

#include "films/FilmReponse.h"
#include "films/FilmSaisie.h"

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "session/GestionState.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AuthViewModel;
class OrigineFiche;

// The state of the film window: the film shown, its edit copy and loaded copy, the entry texts
// of the cast and information editors, the poster and its requests. The number shown changes
// only once its film is in place, so edits never go to a film they were not made on; only the
// newest load installs, and one poster request runs at a time.
class EtatFilm : public QObject
{
    Q_OBJECT

public:
    enum class Choix { enregistrer, nePasEnregistrer, annuler };

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        std::function<void()> fermer;
        std::function<QCoro::Task<Choix>()> demanderNavigation;
        std::function<QCoro::Task<bool>()> confirmerSuppressionAffiche;
    };

    EtatFilm(const FenetreFilm &fenetre, Environnement environnement, QObject *parent = nullptr);

    qint64 idCourant() const { return m_idCourant; }
    const std::optional<LigneBrute> &film() const { return m_film; }
    const QString &modification() const { return m_modification; }
    const FilmSaisie &v() const { return m_v; }
    const FilmSaisie &original() const { return m_original; }
    const QImage &affiche() const { return m_affiche; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool chargement() const { return m_chargement; }
    bool enregistrement() const { return m_enregistrement; }
    bool afficheEnCours() const { return m_afficheEnCours; }
    bool survolDepot() const { return m_survolDepot; }
    bool choixAffiche() const { return m_choixAffiche; }
    const QString &nouvelActeur() const { return m_nouvelActeur; }
    const QString &nouvelleActrice() const { return m_nouvelleActrice; }
    const QString &typeInfo() const { return m_typeInfo; }
    const QString &nouvelleInfo() const { return m_nouvelleInfo; }

    bool estModifie() const;
    // A window opened for a new film that has not been saved yet.
    bool nouveau() const { return m_idCourant == 0 && m_fenetre.id == 0; }
    // "Film : " and the local title (else the original one); "Nouveau film" before the first save.
    QString titre() const;
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;
    QStringList genres() const;
    QStringList typesInfos() const;
    // Whether the poster box takes a drop now: a saved film and no poster request running.
    bool accepteAffiche() const { return m_idCourant != 0 && !m_afficheEnCours; }

    void setV(const FilmSaisie &v);
    void modifier(const std::function<void(FilmSaisie &)> &f);
    void setNouvelActeur(const QString &t);
    void setNouvelleActrice(const QString &t);
    void setTypeInfo(const QString &t);
    void setNouvelleInfo(const QString &t);
    void setSurvolDepot(bool survol);
    void setChoixAffiche(bool choix);

    void ajouterActeur();
    void ajouterActrice();
    void supprimerNom(bool actrices, int position);
    void deplacerNoms(bool actrices, const QSet<int> &sources, int destination);
    void ajouterInfo();
    void supprimerInfo(const QUuid &id);
    void deplacerInfos(const QSet<int> &sources, int destination);

    // The value lists, then the film of the window.
    QCoro::Task<> demarrer();
    QCoro::Task<> chargerListes();
    // Loads film `id` (the current one by default); the number becomes current once installed.
    QCoro::Task<> chargerFilm(std::optional<qint64> id = std::nullopt);
    QCoro::Task<bool> enregistrer(bool fermer);
    QCoro::Task<> naviguer(qint64 id);
    // Converts and uploads the image as the poster; refused while a poster request runs.
    QCoro::Task<> envoyerAffiche(QImage image);
    // The same from the bytes of a file or a drop, read off the main thread; bytes that are no
    // image change nothing.
    QCoro::Task<> envoyerOctetsAffiche(QByteArray octets);
    QCoro::Task<> supprimerAffiche();

    OrigineFiche &origine() const { return *m_origine; }
    GestionState *gestion() const { return m_gestion; }

Q_SIGNALS:
    void change();

private:
    QCoro::Task<FilmReponse> requete(QString action, Formulaire parametres, qint64 id);
    void setErreur(std::optional<QString> erreur);

    Environnement m_env;
    // The management state may close before the window.
    QPointer<GestionState> m_gestion;
    OrigineFiche *m_origine; // child
    FenetreFilm m_fenetre;
    qint64 m_idCourant = 0;
    std::optional<LigneBrute> m_film;
    QString m_modification;
    FilmSaisie m_v;
    FilmSaisie m_original;
    QImage m_affiche;
    std::optional<QString> m_erreur;
    bool m_chargement = false;
    bool m_enregistrement = false;
    bool m_afficheEnCours = false;
    bool m_survolDepot = false;
    bool m_choixAffiche = false;
    QString m_nouvelActeur;
    QString m_nouvelleActrice;
    QString m_typeInfo;
    QString m_nouvelleInfo;
    TacheCle m_tacheFilm;
};
