#pragma once

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"
#include "infos/InfosEdition.h"
#include "produits/CatalogueProduits.h"
#include "produits/ProduitReponse.h"
#include "produits/ProduitService.h"

#include "FormatMonnaie.h"
#include "Formulaire.h"
#include "Origine.h"
#include "Popups.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AuthViewModel;
class GestionState;
class OrigineFiche;
class RepertoireViewModel;

// The state of one product record window, without widgets: the loaded reply, the record in
// progress (its base: the edited copy `v()` beside the loaded one `original()`), the field
// exchanges with the server, saving, creation as a server draft, navigation and the draft's end.
// Its views read it and write `v()` through ecrire(). Every request goes under the origin the
// window was opened in (origine()): once the session has left it, nothing is sent and `erreur`
// says why. A user action (save, upload, deletion, a change of the lists) takes the record
// before its first wait, acts only while the record is installed and no other action runs, and
// is started with lancer(). Main thread.
using FicheProduit = FicheEnCoursDe<QMap<QString, QString>>;

class ProduitWindow : public FicheProduit
{
    Q_OBJECT

public:
    using Valeurs = QMap<QString, QString>;

    // What the window needs from the application; tests hand in their own.
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        // The directory whose contacts the manufacturer picker offers (none: no proposals).
        RepertoireViewModel *repertoire = nullptr;
        // The pause between the last edit and its exchange (0.6 s by default).
        std::function<QCoro::Task<>()> pause;
        // Asked before leaving modified values (navigation): the close guard's question.
        enum class Choix { enregistrer, nePasEnregistrer, annuler };
        std::function<QCoro::Task<Choix>()> confirmerDepart;
        // Closes the window (after a save asked to close).
        std::function<void()> fermerFenetre;
        // Asks whether to delete one line named `libelle` ("composant", "produit associé").
        std::function<QCoro::Task<bool>(QString libelle)> confirmerSuppression;
    };

    static const QStringList champsTexte;
    static const QStringList champsDecimaux;
    static const QStringList champsEntiers;
    static const QStringList champsBooleens;
    static const QStringList champsDates;
    static const QStringList champsPrixServeur;

    ProduitWindow(FenetreProduit fenetre, Environnement environnement, QObject *parent = nullptr);
    ~ProduitWindow() override;

    // The edit values of a product row, by column family.
    static QMap<QString, QString> valeursEdition(const LigneBrute &produit, const FormatMonnaie &monnaie);
    // A number as it goes to the server: the shortest digits that read back as the same number,
    // never an exponent, a decimal comma, at least `decimales` decimals.
    static QString nombreEnvoi(double n, int decimales = 2);
    // The day of a server date text ("2024-03-05...") as dd/MM/yyyy, "" without one.
    static QString dateEdition(const QString &texte);
    // The price before tax kept under a new VAT rate when the price with tax stays: the eco-tax
    // taken off, the rate removed, rounded half away from zero to the cent.
    static double prixHTDepuisTTC(double ttc, double ecotaxe, double taux);
    // A column's text as a whole decimal number with an optional sign; 0 for anything else.
    static qint64 entierTexte(const QString &texte);

    // Starts or reloads after idCourant changed: loads the record (or creates a draft).
    QCoro::Task<> chargementInitial();
    QCoro::Task<> charger();
    QCoro::Task<> creer();

    // The values as last loaded or saved.
    const Valeurs &original() const { return charge(); }
    // The window goes: nothing of it is called any more (its state may outlive it until its
    // actions end).
    void oublierFenetre();
    // "Ne pas enregistrer", and a move: the values, the Infos and the prices being typed back
    // to the loaded ones.
    void abandonner() override;

    // A user edit of one column: recorded, then sent after a pause (one exchange per burst).
    void ecrire(const QString &colonne, const QString &texte);
    QString valeur(const QString &colonne) const { return v().value(colonne); }
    // The supplier price rows shown: those reloaded after a change, else the reply's.
    QList<LigneBrute> achats() const;
    // Reloads the product for its supplier prices only; a failure changes nothing. The last
    // reload started wins.
    QCoro::Task<> rechargerAchats();
    // The number typed in a column, 0 when it does not read.
    double montant(const QString &colonne) const;
    qint64 entier(const QString &colonne) const { return entierTexte(v().value(colonne)); }

    // A VAT code chosen: with prices kept with tax, the price before tax follows the new rate.
    void changerCodeTVA(qint64 code);
    // A family chosen: its sub-family stays only when the new family has it.
    void changerFamille(qint64 famille);
    // The sub-families of the family in "Famille" (matched by its exact decimal text).
    QList<ProduitReponse::Element> sousFamilles() const;
    // The configuration options offered: those saved in this window, else the reply's.
    QStringList listeOptions() const;
    void choisirFabricant(qint64 id, const QString &nom);
    QString nomFabricant() const;

    // The tables kept as table text in one column ("Variances", "Supports", "Tarifs"): each
    // change stores the whole table again. A row index outside the rows changes nothing.
    QList<QStringList> lignesTableau(const QString &cle) const;
    static QString cellule(const QList<QStringList> &lignes, int ligne, int colonne);
    void modifierCellule(const QString &cle, int colonnes, int ligne, int colonne, const QString &texte);
    void ajouterLigne(const QString &cle, int colonnes);
    void supprimerLigne(const QString &cle, int ligne);
    void ajouterVehicule(const QString &marque, const QString &modele);
    // A key of the key/value text of a column ("Comptes", "Tarifs Types"); "" when absent.
    QString valeurCle(const QString &champ, const QString &cle) const;
    // "" or "0" removes the key.
    void changerCle(const QString &champ, const QString &cle, const QString &valeur);
    // A client type's price ("Tarifs Types") is typed, then committed on Return or when its
    // field is left: while typed it is part of the edit (asked about before a move or a close,
    // committed by a save) and dropped with the rest by a new load.
    void saisirTarifType(const QString &type, const QString &texte);
    void validerTarifType(const QString &type, const QString &texte);
    // The price a client type's field shows: as typed, else as stored.
    QString texteTarifType(const QString &type) const;
    // A multi-line text column as edited (line feeds) and stored (carriage returns).
    QString texteMultiligne(const QString &cle) const;
    void ecrireMultiligne(const QString &cle, const QString &texte);
    // The account number of an account text: its first word.
    static QString numeroCompte(const QString &compte);

    // The full description ("Descriptif"): plain text with carriage returns, HTML, or the
    // stored pseudo-tags. A text whose HTML the rich-text editor cannot write back (tables,
    // images, headings, comments, pasted word-processor tags) is edited as plain text.
    static bool descriptifBrut(const QString &texte);
    // The stored text as the rich-text editor's HTML: the kept tags shown as text, the style
    // tags as spans and divs, line ends as <br> when the text held no HTML of its own.
    static QString texteVersHTML(const QString &texte);
    // The editor's HTML as stored: the kept tags back as tags, line feeds as carriage returns.
    static QString htmlVersTexte(const QString &html);
    QString htmlDescriptif() const
    {
        return texteVersHTML(v().value(QStringLiteral("Descriptif")));
    }
    void enregistrerHTMLDescriptif(const QString &html);
    // The height the description may take under its top `haut` in a view `hauteurVue` high.
    static int hauteurDescriptif(int hauteurVue, int haut, bool erreurAffichee);

    // Kit components and associated products: each change is one tool request, then the
    // record is reloaded; the lists always show what the server stored.
    // The component lines shown (those that are not complements).
    QList<LigneBrute> composants() const;
    QList<LigneBrute> associes() const;
    // The product list offered by the pickers: the company's one shared catalogue, refreshed at
    // most once per window. The component picker offers all of it, the association picker all
    // but the product shown (left out as it proposes, not by a copy without it).
    QCoro::Task<> chargerCatalogue();
    CatalogueProduits::Pointeur catalogue() const;
    // A quantity as the tool request sends it: its shortest digits, a decimal comma, no exponent.
    static QString quantiteEnvoi(double quantite);
    // The quantity cell's reading: "," as ".", blanks dropped; none when it is not a number.
    static std::optional<double> lireQuantite(const QString &texte);
    QCoro::Task<> enregistrerComposant(qint64 ligne, qint64 composant, double quantite);
    // A quantity committed in a line's cell; sent only when it differs from the line's.
    void modifierQuantite(const LigneBrute &ligne, double quantite);
    QCoro::Task<> retirerComposant(qint64 ligne);
    void choisirComposant(const LigneBrute &produit);
    void ecrireQuantiteComposant(const QString &texte);
    // Adds the picked product with the quantity typed; a quantity that does not read sends
    // nothing and marks the field.
    QCoro::Task<> ajouterComposant();
    QString referenceComposant;
    std::optional<LigneBrute> composantChoisi;
    QString quantiteComposant = QStringLiteral("1");
    bool quantiteComposantInvalide = false;
    QCoro::Task<> changerIndispensable(qint64 ligne, bool valeur);
    QCoro::Task<> ajouterAssocie(LigneBrute produit);
    QCoro::Task<> retirerAssocie(qint64 ligne);
    QString referenceAssocie;
    // Reloads the reply alone (the edited values stay); the last reload started wins.
    QCoro::Task<> rechargerProduit();

    // Media: the rows of "Medias" (else the reply's media), the one chosen, its comment, the
    // previews fetched (kept per product and name), the uploads waiting in one queue.
    QList<QStringList> lignesMedias() const;
    QString mediaChoisiNom() const;
    QString commentaireMedia() const;
    void ecrireCommentaireMedia(const QString &texte);
    void choisirMedia(int index);
    // Fetches a media's preview once; a later choice does not let an earlier reply clear its own.
    QCoro::Task<> chargerApercu(QString nom);
    std::optional<ProduitService::ApercuMedia> apercu(const QString &nom) const;
    static bool fichierAccepte(const QString &fichier);
    // Queues files for upload (the accepted ones); the queue runs one file after the other.
    void envoyerFichiers(const QStringList &fichiers);
    // Stops the upload before its next chunk and drops the files still waiting.
    void annulerEnvois();
    QCoro::Task<> effacerMedia(QString nom);
    // A media list from the server, into `v` and `original` alike.
    void appliquerMedias(const QString &texte);
    int mediaChoisi = 0;
    std::optional<QString> apercuEnCours;
    std::optional<QString> erreurApercu;
    bool depotEnCours = false;
    // The upload running: its file's chunks sent and in all, files left after it.
    int morceauEnvoye = 0;
    int morceauxTotal = 0;
    QStringList envoisEnAttente;

    // The page fields of the current values; none when a number does not read (the column is
    // then in champsInvalides).
    std::optional<Formulaire> champsPage();
    QCoro::Task<> echangerPage();
    // Saves; closes the window afterwards when `fermer`. False when nothing was saved.
    QCoro::Task<bool> enregistrer(bool fermer);
    // The close guard decided to close, or the window moves on: releases an unvalidated draft,
    // or abandons it when it is `modifiee` or its edits were dropped. False when the session
    // has left the origin: nothing sent, `erreur` says why.
    bool fermer(bool modifiee);
    QCoro::Task<bool> enregistrerOptions(QString texte);
    // Moves to another product of the list, asking first about unsaved values.
    QCoro::Task<bool> allerA(qint64 id);
    // The move once the unsaved values are settled (the record frame asked): the draft shown
    // ends, the next product loads.
    QCoro::Task<> aller(qint64 id);

    // Values changed since the load, an Infos field, or a client-type price still being typed.
    bool modifiee() const override;
    bool brouillonNonValide() const;
    QStringList onglets() const;
    QString titreFenetre() const;
    // The first print model of the table ("📄 " + its name), which Aperçu and Imprimer use.
    std::optional<QString> titreImpressionParDefaut() const;
    // The previous and next products of the list shown; none while the record is not installed
    // or an action runs.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;
    // The lists' state the neighbours are read from.
    GestionState *gestion() const { return m_env.gestion; }
    // The company the window was opened in (its origin's), 0 without one.
    qint64 societe() const;
    FormatMonnaie monnaie() const;
    OrigineFiche *origine() const { return m_origine; }
    // The record's Infos and Données fields, loaded and saved with it.
    InfosEdition *infosEdition() const { return m_infos; }

    FenetreProduit fenetre;
    qint64 idCourant = 0;
    std::optional<ProduitReponse> reponse;
    std::optional<QString> erreur;
    bool enregistrement = false;
    // The last chargementInitial() has ended (the record, its Infos and the popups), well or not.
    bool chargementFini = false;
    bool brouillonValide = false;
    QString onglet = QStringLiteral("Détail");
    QString champModifie;
    bool appliqueServeur = false;
    Popups popups = Popups::vide();
    bool impressionEnCours = false;
    std::optional<QStringList> optionsLocales;
    std::optional<QString> fabricantChoisi;
    // The supplier prices reloaded after a change in their list; cleared by every load.
    std::optional<QList<LigneBrute>> achatsLocaux;
    QSet<QString> champsInvalides;
    // The client-type prices typed and not yet committed, by type.
    QMap<QString, QString> tarifsTypesSaisis;

Q_SIGNALS:
    // A save or the user asked to close the window.
    void fermetureDemandee();

private:
    using Instantane = FicheEnCoursDe<Valeurs>::Instantane;

    // One user action on the record: its snapshot holds the record busy while the action runs.
    // Empty when it may not act: nothing installed, another action running, or the session
    // elsewhere (`erreur` then says why).
    using Action = std::optional<FicheEnCours::Prise>;
    Action commencerAction();

    // `envoye`: a reload after that save, keeping what was typed since it was taken.
    void installer(const ProduitReponse &r, const Instantane *envoye = nullptr);
    void retenirNombres(const LigneBrute &fiche, const QStringList &colonnes,
                        const Valeurs &textes);
    // A column the server changed on its own: loaded and shown alike, the other edits kept.
    void recevoir(const QString &colonne, const QString &texte);
    // The save of a snapshot, from the page to the reload.
    QCoro::Task<bool> envoyer(Instantane s, InfosEdition::Instantane infos, Formulaire champs,
                              bool fermer);
    QCoro::Task<> attendrePuisEchanger(TacheCle::Jeton jeton);
    QCoro::Task<> libererBrouillon(bool abandonner, Origine origine, qint64 id, QString code);
    // The origin's value (none without a session at opening: every check then refuses).
    Origine valeurOrigine() const;
    // The check before an action: true (nothing to send, the reason in `erreur`) once the
    // session has left the origin.
    bool refuser();
    QCoro::Task<> traiterEnvois(FicheEnCours::Prise prise);
    // An upload stopped because the session left the origin: the file `nom` and those waiting
    // are dropped, and `erreur` says so.
    void interrompreEnvois(const QString &nom);
    QCoro::Task<> rechargerMedias();
    QString cleApercu(const QString &nom) const;
    // Sends one tool request of the components or associations, then reloads the reply; a
    // failure sets `erreur` (its message, else `defaut`).
    QCoro::Task<> outilPuisRecharger(QString action, Formulaire champs, QString defaut);
    QCoro::Task<> outil(FicheEnCours::Prise prise, QString action, Formulaire champs,
                        QString defaut);
    // Asks about one line named `libelle`, then removes it by the tool `action`.
    QCoro::Task<> retirerLigne(QString libelle, QString action, qint64 ligne);
    // The record loaded again for one use; none when it failed or a newer load of the same
    // use started meanwhile (the last one started wins).
    QCoro::Task<std::optional<ProduitReponse>> rechargerReponse(TacheCle &tache);

    // The record table of products, as every request names it.
    static const QString table;
    // The message of a failure, `defaut` when it has none of its own.
    static QString messageErreur(const std::exception_ptr &e, const QString &defaut);

    Environnement m_env;
    OrigineFiche *m_origine = nullptr; // child
    InfosEdition *m_infos = nullptr;   // child
    TacheCle m_chargement;
    TacheCle m_page;
    TacheCle m_achats;
    TacheCle m_envois;
    // The upload queue's action runs (it may still wait for a cancelled file's answer).
    bool m_envoisLances = false;
    TacheCle m_rechargement;
    bool m_catalogueDemande = false;
    QHash<QString, ProduitService::ApercuMedia> m_apercus;
    // The number of each numeric column as the server last gave it, with the text it installed:
    // a column whose text is still that one goes back with the server's digits.
    QMap<QString, std::pair<double, QString>> m_nombresRecus;
    QMap<QString, QString> m_envoyes;
    // Edits were dropped from the draft ("Ne pas enregistrer"): it was typed into, so it is
    // abandoned rather than released.
    bool m_brouillonModifie = false;
    // The refusal last shown in `erreur`, cleared when the session comes back.
    std::optional<QString> m_refusAffiche;
};
