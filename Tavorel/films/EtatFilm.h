#pragma once

#include "films/AfficheJPEG.h"
#include "films/FilmReponse.h"
#include "films/FilmSaisie.h"

#include "Echanges.h"

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"
#include "session/GestionState.h"

#include <QCoroTask>
#include <QFuture>
#include <QImage>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class AuthViewModel;

// The state of the film window: the film in progress (its loaded, sent and edited copies, from
// FicheEnCours), the entry texts of the cast and information editors, the poster and its
// requests. The film is ready once its detail and poster are in place; a load that fails puts
// back the film that was there. Save, poster upload and poster deletion each take the film
// (origin, number, install count) before their first wait and send only that.
class EtatFilm : public FicheEnCoursDe<FilmSaisie>
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        std::function<void()> fermer;
        std::function<QCoro::Task<bool>()> confirmerSuppressionAffiche;
    };

    EtatFilm(const FenetreFilm &fenetre, Environnement environnement, QObject *parent = nullptr);

    const std::optional<LigneBrute> &film() const { return m_film; }
    const QString &modification() const { return m_modification; }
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

    // The edits, and a name typed in the cast entries but not added yet.
    bool modifiee() const override;
    // "Ne pas enregistrer": the typed names go with the edits.
    void abandonner() override;
    // A film not yet on the server.
    bool nouveau() const { return id() == 0; }
    // A film stays on screen while the next one loads, and after a load that failed.
    bool visible() const { return m_installe.has_value(); }
    // The fields take typing: the film is in place and no save runs.
    bool editable() const { return pret() && !m_enregistrement; }
    // "Film : " and the local title (else the original one); "Nouveau film" before the first save.
    QString titre() const;
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;
    QStringList genres() const;
    QStringList typesInfos() const;
    // The poster takes a new image or a deletion now: a saved film in place, no action running.
    bool accepteAffiche() const { return !nouveau() && disponible(); }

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
    // Loads film `id`: not ready until its detail and poster are in place; only the newest load
    // installs.
    QCoro::Task<> chargerFilm(qint64 id);
    QCoro::Task<bool> enregistrer(bool fermer);
    // What follows a save that went through: the film read again, the window closed, or
    // nothing (the close guard saves before closing the window itself).
    enum class Suite
    {
        relire,
        fermer,
        rien
    };
    QCoro::Task<bool> enregistrer(Suite suite);
    // The poster actions, to hand to `lancer`: each takes the film as it is when called.
    // Converts and uploads the image.
    QCoro::Task<> envoyerAffiche(QImage image);
    // The same from an image file, read and converted off the main thread; a file that is no
    // image changes nothing.
    QCoro::Task<> envoyerFichierAffiche(QString chemin);
    QCoro::Task<> supprimerAffiche();

    GestionState *gestion() const { return m_gestion; }

private:
    using Preparation = QFuture<std::optional<AfficheJPEG::Envoi>>;

    QCoro::Task<FilmReponse> requete(QString action, Formulaire parametres, Origine origine,
                                     qint64 id,
                                     Echanges::Encodage encodage = Echanges::Encodage::ici);
    std::optional<Prise> commencerAffiche();
    QCoro::Task<> deposerAffiche(Prise prise, Preparation preparation);
    // The end of a poster request: its outcome on the error line, the action over.
    void terminerAffiche(std::optional<QString> echec);
    void ajouterNomsEnAttente();
    void setErreur(std::optional<QString> erreur);

    Environnement m_env;
    // The management state may close before the window.
    QPointer<GestionState> m_gestion;
    // The genres and information types of the window's company, as its server gave them.
    QHash<QString, QStringList> m_listes;
    FenetreFilm m_fenetre;
    // The number of the film on screen, once one is (0 for a new film).
    std::optional<qint64> m_installe;
    std::optional<LigneBrute> m_film;
    QString m_modification;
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
