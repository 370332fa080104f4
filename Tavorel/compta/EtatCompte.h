#pragma once

#include "compta/CompteReponse.h"
#include "compta/CompteSaisie.h"

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include "SaisieCompta.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class AuthViewModel;
struct Contact;
class GestionState;
class QWidget;

// The state of the account window, over the account in progress (its id, loaded and edited
// copies): its lists, its movements with their local filters, its load and save. Only the
// replies for the account asked last are installed; edits and the save wait until the account
// is installed, and the save sends the account as it was when it began.
class EtatCompte : public FicheEnCoursDe<CompteSaisie>
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        std::function<void()> fermer;
        // Opens the entry of a movement.
        std::function<void(const FenetreEcriture &)> ouvrirEcriture;
    };

    EtatCompte(const FenetreCompte &fenetre, Environnement environnement, QObject *parent = nullptr);

    qint64 idCourant() const { return id(); }
    // An account has been shown in this window (a new one counts): later loads keep it on
    // screen.
    bool affiche() const { return m_affiche; }
    bool chargement() const { return m_chargement; }
    bool enregistrement() const { return occupe(); }
    const CompteSaisie &original() const { return charge(); }
    const QString &modification() const { return m_modification; }
    const QStringList &types() const { return m_types; }
    const QStringList &geographies() const { return m_geographies; }
    const std::optional<QList<CompteReponse::Mouvement>> &mouvements() const { return m_mouvements; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    int page() const { return m_page; }
    int annee() const { return m_annee; }
    const QString &journalFiltre() const { return m_journalFiltre; }
    bool parMois() const { return m_parMois; }
    // Edits wait for the installed account and are refused while a save runs: what is typed
    // then would be dropped by the reload.
    bool editable() const { return disponible(); }
    // The account asked last could not be read while another one stays on screen: nothing of
    // it can be saved, and the save says so.
    bool chargementEchoue() const
    {
        return m_affiche && !pret() && !m_chargement && m_erreur.has_value();
    }
    // Bumped whenever the movements or their filters change: the movements page is drawn
    // again only then, not at every keystroke in the form.
    quint64 versionEcritures() const { return m_versionEcritures; }

    // The form's edits; refused while not editable.
    void setV(const CompteSaisie &v);
    void setPage(int page);
    void setAnnee(int annee);
    void setJournalFiltre(const QString &journal);
    void setParMois(bool parMois);
    void choisirTiers(const Contact &contact);
    void retirerTiers();

    // "Compte " + number + " : " + label for an existing account, "Nouveau compte" otherwise.
    QString titre() const;
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;

    // Derived data of the movements page.
    QList<int> annees() const;
    QStringList journaux() const;
    QList<CompteReponse::Mouvement> filtrees() const;
    double totalDebit() const;
    double totalCredit() const;
    QList<SaisieCompta::Periode> periodes() const;

    QCoro::Task<> chargementInitial();
    // Loads the account the record names (`id()`).
    QCoro::Task<> charger();
    QCoro::Task<> chargerListes();
    QCoro::Task<> chargerEcritures();
    QCoro::Task<bool> enregistrer(bool fermer);
    // Shows another account at once (the edits go) and loads it.
    QCoro::Task<> aller(qint64 id);
    // Opens the entry of one of the movements whose ids are given.
    void ouvrirEcriture(const QSet<qint64> &ids) const;

    FormatMonnaie format() const;
    GestionState *gestion() const { return m_env.gestion; }

private:
    void setErreur(std::optional<QString> erreur);
    void ecrituresChangees() { ++m_versionEcritures; }

    Environnement m_env;
    FenetreCompte m_fenetre;
    bool m_affiche = false;
    bool m_chargement = false;
    QString m_modification;
    QStringList m_types;
    QStringList m_geographies;
    int m_page = 0;
    std::optional<QList<CompteReponse::Mouvement>> m_mouvements;
    int m_annee = 0;
    QString m_journalFiltre;
    bool m_parMois = false;
    std::optional<QString> m_erreur;
    quint64 m_versionEcritures = 0;
    TacheCle m_tacheCompte;
    TacheCle m_tacheEcritures;
};
