#pragma once

#include "compta/EcritureReponse.h"
#include "compta/EcritureSaisie.h"

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include "ComptaInit.h"
#include "FormatMonnaie.h"
#include "LigneSaisie.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;

// The state of the journal-entry window, over the entry in progress (its header and lines,
// loaded and edited): the accounts plan, the load, the save (a new entry's window stays open
// for the next one) and the delete. Edits and actions wait until the entry is installed; the
// save and the delete send the entry as it was when they began.
class EtatEcriture : public FicheEnCoursDe<EcritureSaisie>
{
    Q_OBJECT

public:
    // The focusable cells of a line.
    enum class Cellule { piece, compte, debit, credit, libelle };
    struct Champ
    {
        Cellule cellule = Cellule::compte;
        QUuid ligne;
        bool operator==(const Champ &) const = default;
    };

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        std::function<void()> fermer;
        // "Supprimer cette écriture complète ?" with the number of loaded lines; true to delete.
        std::function<QCoro::Task<bool>(qsizetype lignes)> confirmerSuppression;
        std::function<void(const FenetreCompte &)> ouvrirCompte;
        // The system alert sound.
        std::function<void()> bip;
    };

    EtatEcriture(const FenetreEcriture &fenetre, Environnement environnement,
                 QObject *parent = nullptr);

    qint64 numero() const { return id(); }
    const QString &journal() const { return v().journal; }
    const std::optional<QDate> &date() const { return v().date; }
    const QString &piece() const { return v().piece; }
    const QList<LigneSaisie> &lignes() const { return v().lignes; }
    // The lines as loaded.
    const QList<LigneSaisie> &original() const { return charge().lignes; }
    bool previsionnel() const { return v().previsionnel; }
    int nb() const { return v().nb; }
    int periodicite() const { return v().periodicite; }
    int moment() const { return v().moment; }
    const QString &signature() const { return m_signature; }
    bool modifiable() const { return m_modifiable; }
    const std::optional<ComptesSaisie> &plan() const { return m_plan; }
    const QString &dernierCompte() const { return m_dernierCompte; }
    // The line whose account chooser is open and the accounts it offers.
    const std::optional<std::pair<QUuid, QList<CompteCompta>>> &choix() const { return m_choix; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QString> &message() const { return m_message; }
    // The first load has not ended.
    bool chargement() const { return m_chargement; }
    bool enregistrement() const { return occupe(); }
    // Edits wait for the installed entry and are refused while it cannot change or an action
    // runs on it.
    bool editable() const;

    QList<LigneSaisie> lignesUtiles() const { return v().lignesUtiles(); }
    QString cleEntete() const { return v().cleEntete(); }
    // The useful lines or the header the server keeps differ from the loaded ones: the piece of
    // the header, the periodicity and the moment alone never make the entry modified, nor the
    // grid's empty last line. An entry the server closed has no edits.
    bool modifiee() const override;
    bool estModifiee() const { return modifiee(); }
    // Back to the loaded values, with the grid's empty last line.
    void abandonner() override;
    bool dateCloturee() const;
    QList<ComptaInit::Journal> journaux() const;
    QString titre() const;
    QString sousTitre() const;
    // The account of the plan a line's number names exactly; none without a plan.
    const CompteCompta *compteDe(const LigneSaisie &ligne) const;

    void setJournal(const QString &journal);
    void setDate(const std::optional<QDate> &date);
    void setPiece(const QString &piece);
    void setPrevisionnel(bool previsionnel);
    void setNb(int nb);
    void setPeriodicite(int code);
    void setMoment(int code);
    // Changes a line in place; amounts go through definirMontant.
    void modifierLigne(const QUuid &id, const std::function<void(LigneSaisie &)> &f);
    // A typed amount: a debit above 0 clears the credit, and the other way round. `lisible`
    // false marks the amount's text unreadable (stored 0): the save refuses it until it reads.
    void definirMontant(const QUuid &id, bool debit, double montant, bool lisible = true);
    bool montantIllisible(const QUuid &id, bool debit) const;
    // The line's account number is not in the plan (and was changed since the load).
    bool compteInconnu(const LigneSaisie &ligne) const;

    void appliquerPiece();
    void validerCompte(const QUuid &id);
    void choisirCompte(const CompteCompta &compte, const QUuid &id);
    void fermerChoix();
    void passerLigneSuivante(const QUuid &id);
    void ajouterLigneFinale();
    void supprimerLigne(const QUuid &id);

    QCoro::Task<> charger();
    QCoro::Task<bool> enregistrer(bool fermer);
    QCoro::Task<> supprimer();
    // The account window of the line holding the focus, a new account when it names none.
    void ouvrirFicheCompte(const std::optional<QUuid> &ligne) const;

    FormatMonnaie format() const;
    GestionState *gestion() const { return m_env.gestion; }

Q_SIGNALS:
    // The view moves the keyboard focus there (on the event loop's next turn).
    void focusDemande(const EtatEcriture::Champ &champ);
    // The focus leaves every cell (an existing entry after its load).
    void focusRetire();

private:
    // An edit of the entry; false when it is not editable.
    bool editer(const std::function<void(EcritureSaisie &)> &f);
    void installerEcriture(qint64 numero, EcritureSaisie valeurs);
    void apresChargement();
    void setErreur(std::optional<QString> erreur);
    std::optional<QString> refusLignes() const;

    Environnement m_env;
    FenetreEcriture m_fenetre;
    QString m_signature;
    bool m_modifiable = true;
    std::optional<ComptesSaisie> m_plan;
    QString m_dernierCompte;
    std::optional<std::pair<QUuid, QList<CompteCompta>>> m_choix;
    std::optional<QString> m_erreur;
    std::optional<QString> m_message;
    bool m_chargement = true;
    TacheCle m_tache;
};

Q_DECLARE_METATYPE(EtatEcriture::Champ)
