#pragma once

#include "agenda/ReferencesProduits.h"
#include "agenda/SAVSaisie.h"
#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"

#include "Contact.h"
#include "TableLignes.h"

#include <QDate>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;
class OrigineFiche;
class RepertoireViewModel;

// The state of an after-sales record window: the record taken from the rows of the "SAV" list,
// its edited and loaded copies, the products its reference is looked up in, the status and
// equipment lists, and the save through the generic record save, under the company the window
// was opened in. Main thread.
class SAVEtat : public QObject
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        RepertoireViewModel *repertoire = nullptr;
        std::function<void()> fermer;
        // Tests set the day of new records and status changes.
        std::function<QDate()> jour;
    };

    static inline const QString texteIntrouvable = QStringLiteral("SAV introuvable.");
    static inline const QString texteClientManquant = QStringLiteral("Choisissez le client.");
    static inline const QString texteProduitManquant =
        QStringLiteral("Indiquez le produit (référence ou « Autre »).");
    static inline const QString texteNonRetrouve = QStringLiteral(
        "SAV enregistré, mais introuvable dans la liste : rouvrez-le depuis l'onglet SAV.");

    SAVEtat(FenetreSAV fenetre, Environnement environnement, QObject *parent = nullptr);

    OrigineFiche &origine() const { return *m_origine; }
    qint64 idCourant() const { return m_idCourant; }
    const QString &code() const { return m_code; }
    bool pret() const { return m_pret; }
    const SAVSaisie &v() const { return m_v; }
    const SAVSaisie &original() const { return m_original; }
    const QString &referenceSaisie() const { return m_referenceSaisie; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return m_enregistrement; }
    bool modifiee() const { return m_v != m_original; }
    const TableLignes &produits() const { return m_produits.lignes; }
    const QList<SAVSaisie::Valeur> &statuts() const { return m_statuts; }
    const QList<SAVSaisie::Valeur> &typesMateriel() const { return m_typesMateriel; }

    QList<Contact> contacts() const;
    QString nomContact(qint64 id) const;
    // The contacts of the customer's company, else the whole directory.
    QList<Contact> interlocuteurs() const;
    // The "Désignation" of the record's catalogue product, "" without one.
    QString designation() const;
    QString titre() const;
    // The customer's name, or "Modifié" while the record differs from its loaded copy.
    QString sousTitre() const;
    // The records shown before and after this one in the "SAV" tab.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;
    QDate aujourdhui() const;

    void setV(const SAVSaisie &v);
    void setReferenceSaisie(const QString &reference);
    // Return in the reference field: the catalogue product whose reference matches, case and
    // accents aside; an empty reference removes the product.
    void chercherReference();
    void changerStatut(qint64 statut);
    // A new customer: the contact person belonged to the former one.
    void choisirClient(qint64 id);

    // Loads the record and the lists once the window shows.
    void demarrer();
    // Shows another record (the caller has asked about unsaved edits).
    void definirIdCourant(qint64 id);
    QCoro::Task<> chargerSAV();
    QCoro::Task<> chargerListes();
    QCoro::Task<bool> enregistrer(bool fermer);
    // Saves without closing, then shows `id` when the save went through.
    QCoro::Task<bool> enregistrerPuisAller(qint64 id);

Q_SIGNALS:
    void change();

private:
    void appliquer(const LigneBrute &ligne);
    std::optional<qsizetype> rangProduit(qint64 id) const;

    FenetreSAV m_fenetre;
    Environnement m_env;
    OrigineFiche *m_origine;
    TacheCle m_chargement;
    TacheCle m_listes;
    qint64 m_idCourant = 0;
    QString m_code;
    bool m_pret = false;
    SAVSaisie m_v;
    SAVSaisie m_original;
    // The products, their references folded once per load for every Return in the field.
    ReferencesProduits m_produits;
    QString m_referenceSaisie;
    QList<SAVSaisie::Valeur> m_statuts;
    QList<SAVSaisie::Valeur> m_typesMateriel;
    std::optional<QString> m_erreur;
    bool m_enregistrement = false;
};
