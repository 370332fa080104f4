#pragma once

#include "agenda/EtatFicheOnglet.h"
#include "agenda/ReferencesProduits.h"
#include "agenda/SAVSaisie.h"
#include "commun/FenetresValeurs.h"

#include "Contact.h"
#include "TableLignes.h"

#include <QDate>

#include <QCoroTask>

#include <functional>
#include <optional>

// The state of an after-sales record window: the record taken from the rows of the "SAV" list,
// its edited and loaded copies, the products its reference is looked up in, the status and
// equipment lists, and the save through the generic record save, under the company the window
// was opened in. Main thread.
class SAVEtat : public EtatFicheOnglet<SAVSaisie>
{
    Q_OBJECT

public:
    struct Environnement : Liens
    {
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

    const QString &referenceSaisie() const { return m_referenceSaisie; }
    const TableLignes &produits() const { return m_produits.lignes; }
    const QList<SAVSaisie::Valeur> &statuts() const { return m_statuts; }
    const QList<SAVSaisie::Valeur> &typesMateriel() const { return m_typesMateriel; }

    QString nomContact(qint64 id) const;
    // The contacts of the customer's company, else the whole directory.
    QList<Contact> interlocuteurs() const;
    // The "Désignation" of the record's catalogue product, "" without one.
    QString designation() const;
    QString titre() const;
    // The customer's name, or "Modifié" while the record differs from its loaded copy.
    QString sousTitre() const;
    QDate aujourdhui() const;

    void setReferenceSaisie(const QString &reference);
    // Return in the reference field: the catalogue product whose reference matches, case and
    // accents aside; an empty reference removes the product.
    void chercherReference();
    void changerStatut(qint64 statut);
    // A new customer: the contact person belonged to the former one.
    void choisirClient(qint64 id);

private:
    SAVSaisie nouvelle() const override;
    SAVSaisie depuisLigne(const LigneBrute &ligne) const override
    {
        return SAVSaisie::depuis(ligne);
    }
    // The products, read once per window before its first record.
    QCoro::Task<> preparer(qint64 societe) override;
    void avantInstallation(const SAVSaisie &v) override;
    std::optional<QString> refusAvantEnvoi(const SAVSaisie &v) const override;
    Formulaire champs(const SAVSaisie &v, const QString &code) const override;
    RechercheNouvelle rechercheNouvelle(const SAVSaisie &v) const override;
    QCoro::Task<> chargerListes() override;
    std::optional<qsizetype> rangProduit(qint64 id) const;

    std::function<QDate()> m_jour;
    // The products, their references folded once per load for every Return in the field.
    ReferencesProduits m_produits;
    QString m_referenceSaisie;
    QList<SAVSaisie::Valeur> m_statuts;
    QList<SAVSaisie::Valeur> m_typesMateriel;
};
