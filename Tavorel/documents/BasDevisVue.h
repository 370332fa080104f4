#pragma once

#include "documents/DevisSaisie.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class ZoneTexte;

// The bottom area of a document window: the tabs (comments, information fields, an invoice's
// schedule, the history) with the server's line about the document, the totals, an order's
// payments, the delivery and billing addresses of a sales document, and a purchase's payment
// terms, bank, flags and originating documents. The window's last failure shows here in red.
class BasDevisVue : public QWidget
{
    Q_OBJECT

public:
    // `infos`: the record's information panel, made by the library that edits it (none: a
    // notice that it is not available yet).
    BasDevisVue(DevisSaisie &saisie, std::function<QWidget *(DevisSaisie &)> infos,
                QWidget *parent);

    void actualiser();

    // The payment badge: "Réglée" for a zero balance, empty otherwise or without a balance.
    static QString texteBadge(const DevisSaisie &saisie);

Q_SIGNALS:
    void nouveauReglementDemande();
    void reglementAutoDemande();

private:
    void editer(const std::function<void(EnteteDevis &)> &edition);
    QWidget *construireConditionsAchat(QWidget *parent);
    QLabel *ligneErreur(QWidget *parent);
    QWidget *construireTotauxAchat(QWidget *parent);
    QWidget *construireTotauxVente(QWidget *parent);
    QHBoxLayout *construireCasesAchat(QWidget *parent);
    QWidget *construireOnglets(QWidget *parent);
    QWidget *construireDetailReglements(QWidget *parent);
    QWidget *construirePanneauAdresse(const QString &titre, QWidget *parent);

    DevisSaisie &m_saisie;
    std::function<QWidget *(DevisSaisie &)> m_infos;

    QLabel *m_erreur = nullptr;
    // A purchase's payment terms (a sales document's method and delay are in its header).
    QComboBox *m_mode = nullptr;
    QComboBox *m_delai = nullptr;
    QLineEdit *m_echeance = nullptr;
    QComboBox *m_devise = nullptr;
    QComboBox *m_banque = nullptr;
    QLineEdit *m_montantEuros = nullptr;
    QList<QCheckBox *> m_drapeaux;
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
};
