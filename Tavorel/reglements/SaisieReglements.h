#pragma once

#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include "Contact.h"
#include "FormatMonnaie.h"
#include "Formulaire.h"
#include "TableLignes.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>
#include <variant>

class AuthViewModel;
class OrigineFiche;
class RepertoireViewModel;

// One open piece (invoice or order) of a tiers, to be paid.
struct PieceAReglement
{
    qint64 id = 0;
    QString numero;
    QString date;
    QString ref;
    double ht = 0;
    double ttc = 0;
    double solde = 0;
    QString cle; // the tick key, set when the pieces are installed
    bool operator==(const PieceAReglement &) const = default;
};

// The open pieces of one tiers, as installed: the payment entry's record in progress.
struct PiecesDuTiers
{
    QList<PieceAReglement> factures;
    QList<PieceAReglement> commandes;
    double credit = 0;
    bool operator==(const PiecesDuTiers &) const = default;
};

// The state of the payment entry window: a payment received from a client ("reglements") or
// made to a supplier ("paiements", `achats`), allocated to the open pieces of its tiers, then
// saved. The window keeps to the company it was opened in: while the session is elsewhere it
// sends nothing, offers no tiers and looks nothing up. The pieces shown always belong to the
// tiers chosen now: a load or a lookup overtaken by a newer choice installs nothing, and the
// save waits until the current tiers' pieces are there. The tiers' open pieces are its record in
// progress: a save takes it (origin, tiers, install) with the form's fields before its first
// wait and sends only that, the merge question included.
class SaisieReglements : public FicheEnCoursDe<PiecesDuTiers>
{
    Q_OBJECT

public:
    using Piece = PieceAReglement;
    using PiecesTiers = PiecesDuTiers;

    struct Compte
    {
        QString compte;
        QString libelle;
        bool operator==(const Compte &) const = default;
    };

    struct Listes
    {
        QStringList modes;
        QList<Compte> banques;
        QList<Compte> ecartsPlus;
        QList<Compte> ecartsMoins;
        bool autoSaisie = false;
        static std::optional<Listes> depuisJSON(const QJsonValue &json);
        bool operator==(const Listes &) const = default;
    };

    struct Pieces
    {
        QString mode;
        QString banque;
        QString departement;
        double credit = 0;
        QList<Piece> factures;
        QList<Piece> commandes;
        static std::optional<Pieces> depuisJSON(const QJsonValue &json);
    };

    struct Reponse
    {
        std::optional<bool> ok;
        std::optional<QString> erreur;
        std::optional<QString> confirmer;
        std::optional<QString> remise;
        static std::optional<Reponse> depuisJSON(const QJsonValue &json);
    };

    // One list searched by the number lookup: its tab, the column of its tiers, the key prefix.
    struct Onglet
    {
        QString nom;
        QString colonneTiers;
        QString prefixe;
    };

    // What the form holds, as typed.
    struct Saisie
    {
        QDate date = QDate::currentDate();
        QString montant;
        QString frais;
        QString mode;
        QString numero;
        QString payeur;
        QString banqueClient;
        QString departement;
        QString banque;
        bool encaisser = false;
        QDate dateBanque = QDate::currentDate();
        QString remise;
        bool solder = false;
        QString compteEcart;
        bool operator==(const Saisie &) const = default;
    };

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        RepertoireViewModel *repertoire = nullptr;
        // The merge question of a direct deposit into an existing one; true to merge.
        std::function<QCoro::Task<bool>(QString question)> confirmerFusion;
    };

    SaisieReglements(bool achats, Environnement environnement, QObject *parent = nullptr);

    bool achats() const { return m_achats; }
    const std::optional<Listes> &listes() const { return m_listes; }
    const std::optional<Contact> &tiers() const { return m_tiers; }
    const QList<Piece> &factures() const { return v().factures; }
    const QList<Piece> &commandes() const { return v().commandes; }
    double credit() const { return v().credit; }
    const QSet<QString> &coches() const { return m_coches; }
    const Saisie &f() const { return m_f; }
    bool autoSaisie() const { return m_auto; }
    const QString &recherche() const { return m_recherche; }
    const std::optional<QSet<qint64>> &idsTiers() const { return m_idsTiers; }
    bool enCours() const { return m_chargementPieces || m_rechercheEnCours || occupe(); }
    bool enregistrementEnCours() const { return occupe(); }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QString> &message() const { return m_message; }
    // The pieces shown are those of the tiers and company chosen now.
    bool piecesCourantes() const;
    // "Enregistrer" may start.
    bool enregistrable() const;

    // Form edits (the amount observer spreads it while `autoSaisie`).
    void setF(const Saisie &f);
    void setMontant(const QString &montant);
    void setAutoSaisie(bool autoSaisie);
    void setRecherche(const QString &recherche);
    void cocher(const QString &cle, bool coche);

    double totalCoche() const;
    double ecart() const;
    QList<Contact> tiersProposes() const;
    QList<Compte> comptesEcart() const;
    QList<Piece> piecesFiltrees(const QList<Piece> &pieces) const;

    void choisirTiers(const Contact &contact);
    void retirerTiers();
    void montantDesCoches();
    void repartirMontant();
    void effacer();

    QCoro::Task<> chargerListes();
    QCoro::Task<> chargerTiersActifs();
    QCoro::Task<> chargerPieces();
    QCoro::Task<> chercherPiece(QString texte);
    QCoro::Task<> enregistrer(bool fusionner);

    // The fields of "enregistrer", or the message that refuses the save.
    std::variant<Formulaire, QString> champsEnregistrement(bool fusionner) const;
    // "." or " (remise R1).".
    static QString texteRemise(const std::optional<QString> &remise);

    // The lists searched by the lookup, and those giving the tiers with activity.
    static QList<Onglet> ongletsRecherche(bool achats);
    // The ids above 0 of a list's tiers column.
    static void ajouterTiers(const TableLignes &lignes, const QString &colonne, QSet<qint64> &ids);
    // The first row whose "Numéro" is `numero` ignoring case (for purchases, of "Type" 8 only).
    static std::optional<qsizetype> trouverNumero(const TableLignes &lignes, const QString &numero,
                                                  bool achats);

    // The session's money format.
    FormatMonnaie format() const;

Q_SIGNALS:
    // The form was emptied (after a save, or "Effacer"): the window empties its own fields.
    void efface();

private:
    qint64 societe() const;
    void setErreur(std::optional<QString> erreur);
    void retirerTiersInterne();
    // No tiers, or another one whose pieces are on their way: nothing installed.
    void sansPieces();
    void garderCompteEcart();
    void validiteChangee(bool valide);
    QCoro::Task<TableLignes> lignesListe(qint64 societe, QString onglet);
    QCoro::Task<std::optional<Contact>> contactDuRepertoire(qint64 id);

    bool m_achats;
    Environnement m_env;
    // The application's directory, which may go before the window.
    QPointer<RepertoireViewModel> m_repertoire;
    std::optional<Listes> m_listes;
    std::optional<Contact> m_tiers;
    QSet<QString> m_coches;
    Saisie m_f;
    bool m_auto = false;
    QString m_recherche;
    std::optional<QSet<qint64>> m_idsTiers;
    quint64 m_versionIdsTiers = 0;
    struct TiersProposes
    {
        // The directory's list they were taken from, held so that its data stays its own.
        QList<Contact> source;
        quint64 versionIds = 0;
        QList<Contact> liste;
    };
    mutable std::optional<TiersProposes> m_tiersProposes;
    std::optional<QString> m_erreur;
    std::optional<QString> m_message;
    bool m_chargementPieces = false;
    bool m_rechercheEnCours = false;
    TacheCle m_tachePieces;
    TacheCle m_tacheRecherche;
    TacheCle m_tacheListes;
    TacheCle m_tacheTiers;
};
