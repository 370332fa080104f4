#pragma once

#include "compta/EcritureReponse.h"

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"

#include "ComptaInit.h"
#include "FormatMonnaie.h"
#include "LigneSaisie.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;
class OrigineFiche;

// The state of the journal-entry window: the header, the lines, the accounts plan, the load,
// the save (a new entry's window stays open for the next one) and the delete.
class EtatEcriture : public QObject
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

    qint64 numero() const { return m_numero; }
    const QString &journal() const { return m_journal; }
    const std::optional<QDate> &date() const { return m_date; }
    const QString &piece() const { return m_piece; }
    const QList<LigneSaisie> &lignes() const { return m_lignes; }
    const QList<LigneSaisie> &original() const { return m_original; }
    bool previsionnel() const { return m_previsionnel; }
    int nb() const { return m_nb; }
    int periodicite() const { return m_periodicite; }
    int moment() const { return m_moment; }
    const QString &signature() const { return m_signature; }
    bool modifiable() const { return m_modifiable; }
    const std::optional<ComptesSaisie> &plan() const { return m_plan; }
    const QString &dernierCompte() const { return m_dernierCompte; }
    // The line whose account chooser is open and the accounts it offers.
    const std::optional<std::pair<QUuid, QList<CompteCompta>>> &choix() const { return m_choix; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QString> &message() const { return m_message; }
    bool chargement() const { return m_chargement; }
    bool enregistrement() const { return m_enregistrement; }
    // The edits are refused while the entry cannot change or a save runs.
    bool editable() const { return m_modifiable && !m_enregistrement; }

    QList<LigneSaisie> lignesUtiles() const;
    QString cleEntete() const;
    bool estModifiee() const;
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
    // false marks the amount's text unreadable (stored 0): the save refuses it.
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
    OrigineFiche &origine() const { return *m_origine; }
    GestionState *gestion() const { return m_env.gestion; }

Q_SIGNALS:
    void change();
    // The view moves the keyboard focus there (on the event loop's next turn).
    void focusDemande(const EtatEcriture::Champ &champ);
    // The focus leaves every cell (an existing entry after its load).
    void focusRetire();

private:
    void installer(const EcritureReponse &r);
    void apresChargement();
    void setErreur(std::optional<QString> erreur);
    qsizetype indice(const QUuid &id) const;
    LigneSaisie nouvelleLigne() const;
    std::optional<QString> refusLignes() const;

    Environnement m_env;
    OrigineFiche *m_origine; // child
    FenetreEcriture m_fenetre;
    qint64 m_numero = 0;
    QString m_journal;
    std::optional<QDate> m_date = QDate::currentDate();
    QString m_piece;
    QList<LigneSaisie> m_lignes;
    QList<LigneSaisie> m_original;
    QString m_enteteOriginal;
    bool m_previsionnel = false;
    int m_nb = 0;
    int m_periodicite = 1;
    int m_moment = 3;
    QString m_signature;
    bool m_modifiable = true;
    std::optional<ComptesSaisie> m_plan;
    QString m_dernierCompte;
    std::optional<std::pair<QUuid, QList<CompteCompta>>> m_choix;
    std::optional<QString> m_erreur;
    std::optional<QString> m_message;
    bool m_chargement = true;
    bool m_enregistrement = false;
    // Amount texts that do not read, by line: debit and credit.
    QSet<QUuid> m_debitsIllisibles;
    QSet<QUuid> m_creditsIllisibles;
    TacheCle m_tache;
};

Q_DECLARE_METATYPE(EtatEcriture::Champ)
