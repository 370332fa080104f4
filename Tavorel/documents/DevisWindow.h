#pragma once

#include "documents/DevisSaisie.h"
#include "documents/DispositionDevis.h"

#include <QElapsedTimer>
#include <QPointer>

#include <QWidget>

#include <functional>

class BarreOutilsFiche;
class ChangementNumeroView;
class ChoixClient;
class ControleurFermetureFiche;
class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class RepertoireViewModel;
class TransportGeodis;
class ZoneTexte;

// The window of one sales or purchase document: title and toolbar, the sales or the purchase
// header, the lines area, the comments, totals and payments. It shows a DevisSaisie and sends
// it what the user does; the pieces other libraries make (lines, information panels) come
// through Vues and say "bientôt disponible" while they are not wired.
class DevisWindow : public QWidget
{
    Q_OBJECT

public:
    struct Vues
    {
        RepertoireViewModel *repertoire = nullptr;
        // The lines bar and table placed in the lines area.
        std::function<QWidget *(DevisSaisie &)> lignes;
        // The record's information panel of the bottom area.
        std::function<QWidget *(DevisSaisie &)> infos;
        // The toolbar's "Convertir": saves when needed, then shows the conversion sheet.
        std::function<void(DevisSaisie &, QWidget *fenetre)> conversion;
    };

    DevisWindow(FenetreDevis fenetre, DevisSaisie::Environnement environnement, Vues vues,
                QWidget *parent = nullptr);
    ~DevisWindow() override;

    DevisSaisie &saisie() const { return *m_saisie; }
    BarreOutilsFiche *barre() const { return m_barre; }

    // "Facture F2026-0013 : Boulangerie Martin"; "(sans numéro)" without a number.
    QString titreDocument() const;
    QString nomClient() const;
    QString libelleTypeAchat() const;
    // The number as the header shows it, with the state of a pending numbering.
    QString texteNumero() const;
    // The payment badge: "Réglée" for a zero balance, empty otherwise or without a balance.
    QString texteBadge() const;

    // Opens the new-payment question; the amount confirmed is posted.
    void nouveauReglement();
    // A purchase's automatic payment, once its method and bank are chosen.
    void reglementAuto();
    // The toolbar's defaults: preview, print (Shift at the click asks for the panel) and the
    // mail sheet with a model.
    void apercu();
    void imprimer();
    void ouvrirMail(const std::optional<QString> &modele);
    // Ctrl+click on the number: the date-and-number dialog (none without a record).
    ChangementNumeroView *changerDateNumero();
    // The measured areas as the layout rules read them.
    DispositionDevis disposition() const;
    // The time since the window first showed, which ends its growth to the document's size
    // after 3 s; tests drive it.
    void definirHorloge(std::function<std::chrono::milliseconds()> horloge)
    {
        m_horloge = std::move(horloge);
    }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void construire();
    QHBoxLayout *ligneChamp(QBoxLayout *colonne, const QString &libelle, bool etroit);
    std::pair<QVBoxLayout *, QVBoxLayout *> colonnesEntete(QWidget *entete);
    QToolButton *boutonFiche(const QString &aide, QWidget *parent);
    QLineEdit *champDate(QWidget *parent);
    QWidget *construireEnteteVente();
    QWidget *construireEnteteAchat();
    QWidget *construireBas();
    QWidget *construireConditionsAchat(QWidget *parent);
    QLabel *ligneErreur(QWidget *parent);
    QWidget *construireTotauxAchat(QWidget *parent);
    QWidget *construireTotauxVente(QWidget *parent);
    QHBoxLayout *construireCasesAchat(QWidget *parent);
    QWidget *construireOnglets(QWidget *parent);
    QWidget *construireDetailReglements(QWidget *parent);
    QWidget *construirePanneauAdresse(const QString &titre, QWidget *parent);
    QTableWidget *listeCourte(const QString &nom, const QString &vide, int colonnes,
                              QWidget *parent);
    ChoixClient *choixClient(const QString &invite, QWidget *parent);
    QWidget *construireImpression();
    void actualiser();
    void actualiserStore();
    void editer(const std::function<void(EnteteDevis &)> &edition);
    QCoro::Task<> lancerChargement();
    QScrollArea *zoneDefilante(QWidget *contenu, const QString &nom, QWidget *parent);
    void disposer();

    std::unique_ptr<DevisSaisie> m_saisie;
    Vues m_vues;
    ControleurFermetureFiche *m_fermeture = nullptr;
    BarreOutilsFiche *m_barre = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_attente = nullptr;
    QLabel *m_indisponible = nullptr;
    QLabel *m_erreur = nullptr;
    bool m_montree = false;
    // The areas whose heights are shared (DispositionDevis), and when the window first showed.
    QScrollArea *m_defilement = nullptr;
    QScrollArea *m_zoneEntete = nullptr;
    QScrollArea *m_zoneBas = nullptr;
    QWidget *m_lignes = nullptr;
    QElapsedTimer m_ouverture;
    std::function<std::chrono::milliseconds()> m_horloge;
    bool m_disposition = false;

    // Header
    ChoixClient *m_client = nullptr;
    QToolButton *m_ouvrirClient = nullptr;
    QLabel *m_adresseClient = nullptr;
    QLabel *m_texteIdentifiant = nullptr;
    QLabel *m_representant = nullptr;
    QLabel *m_signeLe = nullptr;
    QWidget *m_ligneSigneLe = nullptr;
    QLabel *m_echeanceEntete = nullptr;
    QLabel *m_formation = nullptr;
    QWidget *m_ligneFormation = nullptr;
    QLabel *m_bloquee = nullptr;
    TransportGeodis *m_geodis = nullptr;
    QWidget *m_ligneBloquee = nullptr;
    bool m_alerteClientOuverte = false;
    bool m_focusClientDonne = false;
    QLineEdit *m_date = nullptr;
    QLabel *m_numero = nullptr;
    QCheckBox *m_numeroter = nullptr;
    QCheckBox *m_archive = nullptr;
    QLineEdit *m_reference = nullptr;
    QLineEdit *m_titre = nullptr;
    QLineEdit *m_etat = nullptr;
    QLineEdit *m_identifiant = nullptr;
    QLineEdit *m_infosPaiement = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_delai = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_devise = nullptr;
    QLineEdit *m_echeance = nullptr;
    QLineEdit *m_montantEuros = nullptr;
    QList<QCheckBox *> m_drapeaux;
    QList<QCheckBox *> m_casesTS;
    QLabel *m_libelleType = nullptr;
    QLineEdit *m_adressee = nullptr;
    QToolButton *m_contactsFournisseur = nullptr;
    ChoixClient *m_choixRepresentant = nullptr;
    QComboBox *m_banque = nullptr;
    QVBoxLayout *m_placePiece = nullptr;
    QPointer<class PieceOriginaleAchat> m_piece;
    QString m_clePiece;
    // Bottom
    QStackedWidget *m_ongletsBas = nullptr;
    QTableWidget *m_echeancier = nullptr;
    QTableWidget *m_historique = nullptr;
    QTableWidget *m_reglements = nullptr;
    QLabel *m_soldeReglements = nullptr;
    QLabel *m_texteInfos = nullptr;
    QToolButton *m_lienDocument = nullptr;
    struct ChampAdresse
    {
        QLineEdit *champ;
        bool livraison;
        QString cle;
    };
    QList<ChampAdresse> m_champsAdresse;
    ZoneTexte *m_adresseLivraison = nullptr;
    ZoneTexte *m_adresseFacturation = nullptr;
    QList<QToolButton *> m_menusAdresses;
    ZoneTexte *m_commentaires = nullptr;
    QLabel *m_totalHT = nullptr;
    QLabel *m_totalTTC = nullptr;
    QLabel *m_solde = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_tvaAchat = nullptr;
    QLabel *m_ttcAchat = nullptr;
    QLabel *m_retenues = nullptr;
    QLabel *m_regle = nullptr;
    QLabel *m_soldeAchat = nullptr;
    QLabel *m_tvaVente = nullptr;
    QLabel *m_marge = nullptr;
    QLabel *m_tauxMarge = nullptr;
    QLabel *m_libelleSolde = nullptr;
    QToolButton *m_plierReglements = nullptr;
    QTableWidget *m_reglementsFacture = nullptr;
    QLabel *m_libelleRetenues = nullptr;
    QLabel *m_ajustementTVA = nullptr;
    QWidget *m_ligneEuros = nullptr;
    QLabel *m_modifieLe = nullptr;
    QHBoxLayout *m_origines = nullptr;
    QList<LigneBrute> m_originesAffichees;
    QPushButton *m_reglement = nullptr;
    QPushButton *m_reglementAuto = nullptr;
    QToolButton *m_apercu = nullptr;
    QToolButton *m_imprimer = nullptr;
    QToolButton *m_mail = nullptr;
    QToolButton *m_convertir = nullptr;
};
