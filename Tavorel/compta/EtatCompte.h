#pragma once

#include "compta/CompteReponse.h"
#include "compta/CompteSaisie.h"

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include "SaisieCompta.h"

#include <QCoroTask>
#include <QDate>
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
    // What the movements page shows: the movements passing the journal and year filters with
    // their totals, the periods of the journal's movements, the years and journals offered.
    // Plain values, made on the thread pool from the movements and the filters at once, then
    // installed in one step.
    struct Ecritures
    {
        QList<CompteReponse::Mouvement> mouvements;
        QList<CompteReponse::Mouvement> filtrees;
        double totalDebit = 0;
        double totalCredit = 0;
        QList<SaisieCompta::Periode> periodes;
        QList<int> annees;
        QStringList journaux;
        // The filters it was made with; the year chosen from the movements when asked.
        int annee = 0;
        QString journal;
    };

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
    // The movements read, once their page is made from them.
    const std::optional<QList<CompteReponse::Mouvement>> &mouvements() const { return m_mouvements; }
    const Ecritures &ecritures() const { return m_ecritures; }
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
    // Bumped whenever the movements page is made again (new movements or filters): it is drawn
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

    // Derived data of the movements page, as last made (ecritures()).
    const QList<int> &annees() const { return m_ecritures.annees; }
    const QStringList &journaux() const { return m_ecritures.journaux; }
    const QList<CompteReponse::Mouvement> &filtrees() const { return m_ecritures.filtrees; }
    double totalDebit() const { return m_ecritures.totalDebit; }
    double totalCredit() const { return m_ecritures.totalCredit; }
    const QList<SaisieCompta::Periode> &periodes() const { return m_ecritures.periodes; }
    // The page made from the movements and the filters, on any thread. `annee` 0 is every
    // year; `choisirAnnee` takes the current year when it has movements, else the last
    // movement's.
    static Ecritures calculer(const QList<CompteReponse::Mouvement> &mouvements, int annee,
                              const QString &journal, bool parMois, bool choisirAnnee,
                              QDate aujourdhui);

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
    // Makes the page again on the pool from the movements read and the filters as they are now;
    // an older making still running is dropped when it ends.
    void recalculer();
    QCoro::Task<> calculerEcritures();
    // No movements: the page empty at once, any making dropped.
    void viderEcritures();

    Environnement m_env;
    FenetreCompte m_fenetre;
    bool m_affiche = false;
    bool m_chargement = false;
    QString m_modification;
    QStringList m_types;
    QStringList m_geographies;
    int m_page = 0;
    // The movements read last, made into the page or on their way to it.
    std::optional<QList<CompteReponse::Mouvement>> m_lues;
    std::optional<QList<CompteReponse::Mouvement>> m_mouvements;
    Ecritures m_ecritures;
    int m_annee = 0;
    // Movements read with no year chosen: their page takes its year from them.
    bool m_choisirAnnee = false;
    QString m_journalFiltre;
    bool m_parMois = false;
    std::optional<QString> m_erreur;
    quint64 m_versionEcritures = 0;
    TacheCle m_tacheCompte;
    TacheCle m_tacheEcritures;
    TacheCle m_tacheCalcul;
};
