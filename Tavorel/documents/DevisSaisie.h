#pragma once

#include "Contact.h"
#include "LigneBrute.h"
#include "ModeleDoc.h"
#include "ModeleVente.h"
#include "Popups.h"
#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "documents/DevisReponse.h"
#include "documents/DocumentLignes.h"
#include "documents/EnteteDevis.h"
#include "gestion/FicheEnCours.h"
#include "impression/EnvoiMail.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>

class AuthViewModel;
class DevisFenetreStore;
class EnregistrementDevis;
class ImpressionDevis;
class GestionState;
class LigneDevisFenetreStore;
class OrigineFiche;

// The information fields of a document record, edited by the info-panel library once the shell
// wires it; without it the document has none.
struct InfosDocument
{
    std::function<QCoro::Task<>(qint64 societe, qint64 id)> charger;
    std::function<bool()> estModifie;
    std::function<QCoro::Task<>()> enregistrer;
    std::function<std::optional<LigneBrute>()> donnees;
};

// The state of one document window, without widgets: the edited header and its originals, the
// installed reply, the lines, and every request and rule of the window (load, save, numbering,
// deferred recompute, payment, previous/next); the save, numbering and payments are done by its
// part EnregistrementDevis, printing and mail by ImpressionDevis. Every request goes under the
// document's origin. The window shows it and asks its questions through the hooks of
// Environnement. Main thread only.
class DevisSaisie : public QObject, public DocumentLignes
{
    Q_OBJECT

public:
    enum class ChoixEnregistrement { enregistrer, nePasEnregistrer, annuler };

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        DevisFenetreStore *store = nullptr;
        LigneDevisFenetreStore *lignes = nullptr;
        // Full reload of the directory, after a save refused for a client of another company.
        std::function<QCoro::Task<>()> synchroniserRepertoire;
        // The info-fields editor of a table; unset: the document has no information fields.
        std::function<InfosDocument(const QString &table)> infos;
        // The wait before a deferred recompute (0.6 s); tests drive it.
        std::function<QCoro::Task<>()> attenteMaj;
        // The window's questions: a yes/no with the confirming button first, a notice, and the
        // save question before leaving a modified document.
        std::function<QCoro::Task<bool>(QString message, QString info, bool critique)> confirmer;
        std::function<void(QString message, QString info)> alerter;
        std::function<QCoro::Task<ChoixEnregistrement>()> demanderEnregistrement;
        // A local template rendered for one record; unset: the grouped printing's renderer.
        std::function<QCoro::Task<QByteArray>(qint64 societe, ModeleDoc modele, qint64 id)>
            renduLocal;
        // Where a run's PDF goes: opened in the viewer, or printed (the panel when asked).
        std::function<void(QByteArray pdf, QString dossier, QString nom)> ouvrirPDF;
        std::function<QCoro::Task<>(QByteArray pdf, QString titre, bool panneau)> imprimerPDF;
        // The directory's cached contacts (client cards, representatives); unset: none.
        std::function<QList<Contact>()> contacts;
        // A question whose first button confirms ("Modifier" / "Non", "Numéroter" / "Annuler").
        std::function<QCoro::Task<bool>(QString message, QString info, QStringList boutons)>
            demander;
    };

    DevisSaisie(FenetreDevis fenetre, Environnement environnement, QObject *parent = nullptr);
    ~DevisSaisie() override;

    const FenetreDevis &fenetre() const { return m_fenetre; }
    const Environnement &environnement() const { return m_env; }
    const ModeleVente &modele() const override { return m_modele; }
    const QString &genre() const { return m_modele.table; }
    bool estAchat() const { return genre() == QLatin1String("Achats"); }
    bool estDevisCommandeOuFacture() const;
    QStringList ongletsBas() const;
    QString cleVisibiliteColonnes() const;

    // --- Identity and reply
    qint64 idDocument() const override;
    // The server, company and user the document was opened under: every request of the window
    // and of its line windows goes there, and none once the session has left it.
    OrigineFiche &origine() const override { return *m_origine; }
    qint64 societe() const; // the origin's company; 0 when opened without one
    std::optional<DevisReponse> reponseCourante() const;
    std::optional<LigneBrute> ligneDocument() const override;
    const std::optional<DevisReponse> &reponse() const { return m_reponse; }
    QPair<std::optional<qint64>, std::optional<qint64>> documentsVoisins() const;

    // --- Header
    const EnteteDevis &entete() const { return m_entete; }
    // Applies an edit unless a save is running (fields are read-only meanwhile, so nothing typed
    // is taken into the originals unsent); true when applied. Schedules the deferred recompute.
    bool modifier(const std::function<void(EnteteDevis &)> &edition);
    QMap<QString, QString> champsEntete() const;
    const QMap<QString, QString> &original() const { return m_original; }
    bool estModifie() const override;
    bool brouillonNonValide() const override;
    // The typed euro amount of a purchase cannot be read: the save and the recompute wait.
    bool montantEurosInvalide() const;
    bool colonneAccepte() const;

    // --- Lines (the lines area reads and writes them)
    const QList<LigneBrute> &lignesLocales() const override { return m_lignesLocales; }
    void definirLignesLocales(const QList<LigneBrute> &lignes) override;
    const QList<LigneBrute> &lignesOriginales() const { return m_lignesOriginales; }

    // --- Client
    const std::optional<Contact> &clientChoisi() const { return m_clientChoisi; }
    // Applies a chosen contact: a client blocked in accounting is refused with `alerteClient`;
    // otherwise the card's defaults, representative and addresses are copied into the header.
    void choisirClient(const Contact &contact);
    const std::optional<QString> &alerteClient() const { return m_alerteClient; }
    void effacerAlerteClient();
    const std::optional<QString> &representantChoisi() const { return m_representantChoisi; }
    // The representative shown: the one chosen here, else the reply's.
    QString texteRepresentant() const override;
    // The client's card: the one chosen here, else the directory's contact of `idClient`.
    std::optional<Contact> ficheClient() const;
    // The client's other addresses, loaded whenever the client changes (none for purchases).
    const QList<LigneBrute> &adressesClient() const { return m_adressesClient; }
    QCoro::Task<> chargerAdressesClient();
    // Copies the card's address, or another address of the client, into the delivery
    // ("Livraison") or billing ("Facturation") panel.
    void appliquerAdresseFiche(const Contact &contact, const QString &type);
    void appliquerAdresseLigne(const LigneBrute &ligne, const QString &type);
    // The header's client line: the chosen card's address, else the reply's client row's; none
    // without either.
    std::optional<QString> ligneAdresseClient() const;

    // --- Payment terms
    // An invoice's or purchase's method, delay and currency: stored, then offered as the
    // client's default when it differs from the card's.
    void changerMode(const QString &mode);
    void changerDelai(const QString &delai);
    void changerDevise(const QString &devise);
    QCoro::Task<> proposerParDefaut(QString libelle, QString valeur);
    // A purchase's due date typed by hand: the delay no longer applies.
    void changerEcheance(const QString &echeance);
    // The currency as the picker shows it ("€" for none), and its choices: "€", the reply's
    // others, then the stored one when the reply no longer lists it.
    QString deviseAffichee() const;
    QStringList optionsDevises() const;
    // The account a purchase's automatic payment draws on (not saved with the document).
    void changerBanque(const QString &compte);

    // --- Purchase header
    // The type picked for an unnumbered purchase: confirmed, then the document saved so that
    // the type numbers it. Nothing for an unknown type.
    QCoro::Task<> confirmerTypeAchat(qint64 type);
    // The supplier's contacts (not coded "x…"), for the addressee menu.
    QList<Contact> contactsFournisseur() const;
    void choisirAdressee(const Contact &contact);
    void choisirRepresentant(const Contact &contact);

    // --- Activity
    bool chargement() const override { return m_chargement; }
    bool enregistrement() const override { return m_enregistrement; }
    bool reglementEnCours() const { return m_reglementEnCours; }
    // The record shown is the one asked for (not the former one while a move loads), no save
    // runs and no action holds it: the toolbar's save and moves wait for it.
    bool disponible() const override;
    // Held by an action that waits or asks before it writes (numbering, type, shipment, print,
    // payment): the record stays busy, so nothing moves the window to another one meanwhile.
    using Occupation = FicheEnCours::Occupation;
    Occupation occuper();
    bool occupe() const;
    const std::optional<QString> &erreur() const override { return m_erreur; }
    void definirErreur(const std::optional<QString> &erreur) override;
    const std::optional<LigneBrute> &calcule() const { return m_calcule; }
    const Popups &popups() const { return m_popups; }
    std::optional<bool> numerotationDemandee() const { return m_numerotationDemandee; }

    // --- Loading
    // Installs the preloaded reply or loads the document, then what surrounds it. Keyed by
    // idDocument(): a newer run makes an older one stop.
    QCoro::Task<> chargementInitial();
    void installer(const DevisReponse &r, bool lignesSeulement);
    void installer(const DevisReponse &r, bool lignesSeulement, bool lignesEnregistrees);
    // Reloads; only the newest request's reply installs (older ones are dropped), fully when
    // any request since the last full install asked for it.
    QCoro::Task<> recharger(bool lignesSeulement) override;
    // The lines another part of the window changed on the server itself (the carrier panel):
    // reloaded as the saved ones, so that they leave the document as modified as it was.
    QCoro::Task<> rechargerLignesEnregistrees();
    void oublierFenetre();

    // --- Saving
    QCoro::Task<bool> enregistrer(bool fermer) override;
    // Closes without saving; an unvalidated draft is abandoned (modified) or released, unless
    // the session has left the document's origin. Ends once that request ended.
    QCoro::Task<> fermer(bool abandonner);

    // --- Numbering
    // The numbering checkbox: a wish differing from the document's state is recorded (after the
    // server's check and a confirmation to unnumber); the same state withdraws the wish.
    QCoro::Task<> changerCaseNumeroter(bool numeroter);
    bool estNumerote() const;
    // Saves first when needed; none on success, else the text the dialog shows.
    QCoro::Task<std::optional<QString>> changerDateNumero(QString date, QString numero);

    // --- Deferred recompute
    void planifierMajChamps(const QMap<QString, QString> &champs);

    // --- Payments
    // The amount the new-payment dialog proposes: the recomputed (else loaded) total.
    double montantPropose() const;
    // Saves first when needed, posts the payment, reloads the lines. Refused while one runs.
    QCoro::Task<> enregistrerReglement(double montant);
    // A purchase of type 8 with something left to pay offers its automatic payment.
    bool reglementAutoOffert() const;
    // Saves first when needed, pays the purchase from `banque`, reloads. Refused while a
    // payment runs.
    QCoro::Task<> reglerAchat();
    // The balance shown with the badge: none when the record's "Solde" is absent or no number.
    std::optional<double> solde() const;

    // --- Printing and mail
    bool impressionEnCours() const { return m_impressionEnCours; }
    // "🎨 " + the table's first template, else "📄 " + its first server model; none without.
    std::optional<QString> choixParDefaut() const;
    // The preview menu (no scripts) and the print menu: templates first, then the server's.
    QStringList choix(bool impression) const;
    QString nomFichierPDF() const;
    QString nomClient() const override;
    // Saves first when needed, makes the PDF (local template or server model), checks that it
    // can be drawn, then opens or prints it; a failure is told as "Aperçu impossible" or
    // "Impression impossible". Scripts and reports are not run from this client yet.
    QCoro::Task<> imprimer(std::optional<QString> choix, bool impression, bool panneau);
    // The mail request of the document with the model `modele`; none without model or record.
    std::optional<EnvoiMail> envoiMail(const std::optional<QString> &modele) const;
    std::optional<QString> mailParDefaut() const;
    // The mail sheet's step before sending: saves a modified document or an unvalidated draft.
    QCoro::Task<bool> avantEnvoiMail();

    // --- Previous / next
    // Moves to another record of the list; a modified document is saved first or dropped as
    // the user answers.
    QCoro::Task<bool> allerA(qint64 id);

    // --- What the lines library reads besides the above (DocumentLignes)
    FormatMonnaie monnaie() const override;
    QList<SousChamp> sousChampsLignes() const override;
    LigneDevisFenetreStore *fenetresLignes() const override { return m_env.lignes; }
    QStringList comptesAchat() const override;
    QStringList comptesImmo() const override;
    QList<LigneBrute> lignesChargees() const override;
    void suivre(QObject *recepteur, std::function<void()> suite) const override;
    const QObject *objet() const override { return this; }

Q_SIGNALS:
    void change();
    // The client's other addresses were loaded (or emptied).
    void adressesClientChargees();
    void enteteChange();
    void activiteChange();
    void idDocumentChange(qint64 id);
    void fermerDemande();
    // A deferred recompute came back: installed, or dropped as stale.
    void recalculTermine(bool installe);

private:
    // The parts of one concern over this state; they read and write its members.
    friend class ImpressionDevis;
    friend class EnregistrementDevis;

    QCoro::Task<> executerMaj(QMap<QString, QString> champs, TacheCle::Jeton jeton, quint64 epoque);
    void changerActivite(bool &drapeau, bool valeur);
    void reprendreIdentification();
    QString texteErreur(std::exception_ptr e, const QString &defaut) const;
    QList<Contact> contacts() const;
    void suivreClient();

    FenetreDevis m_fenetre;
    Environnement m_env;
    ModeleVente m_modele;
    std::unique_ptr<ImpressionDevis> m_impression;
    std::unique_ptr<EnregistrementDevis> m_enregistreur;
    InfosDocument m_infos;

    qint64 m_idCourant = 0;
    std::optional<DevisReponse> m_reponse;
    std::optional<QString> m_erreur;
    bool m_chargement = false;
    bool m_enregistrement = false;
    bool m_reglementEnCours = false;
    bool m_impressionEnCours = false;
    // The document's record in progress, for its busy state: held by its actions' tokens.
    FicheEnCours *m_fiche = nullptr;
    bool m_brouillonValide = false;
    Popups m_popups = Popups::vide();

    EnteteDevis m_entete;
    std::optional<bool> m_numerotationDemandee;
    QMap<QString, QString> m_original;
    QList<LigneBrute> m_lignesLocales;
    // The newest reload asked by rechargerLignesEnregistrees(): its lines are the saved ones.
    quint64 m_rechargementEnregistre = 0;
    QList<LigneBrute> m_lignesOriginales;
    // The lines are compared with their originals only once a line changed: a keystroke in the
    // header of a document of a thousand lines must not walk them.
    bool m_lignesTouchees = false;
    std::optional<LigneBrute> m_calcule;
    std::optional<Contact> m_clientChoisi;
    std::optional<QString> m_alerteClient;
    std::optional<QString> m_representantChoisi;
    QList<LigneBrute> m_adressesClient;
    qint64 m_idClientAdresses = 0;
    TacheCle m_tacheAdresses;

    TacheCle m_tacheChargement;
    // Reloads: each takes a number; only the newest one's reply installs.
    quint64 m_rechargementDemande = 0;
    bool m_completDemande = false;
    // Deferred recompute: the latest scheduled one, and the installs and saves since.
    TacheCle m_tacheMaj;
    quint64 m_epoque = 0;
    OrigineFiche *m_origine = nullptr; // child
};
