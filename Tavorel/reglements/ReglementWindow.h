/*
 * Declares the widget side of payment entry. The window keeps pointers to its input widgets and to
 * one SaisieReglements, which holds the entry, the ticks and the server requests. Invoices and
 * orders go through the same BlocPieces type: creerBloc gives a block, and remplirBloc takes that
 * block with the list of pieces to show in it.
 */
#pragma once

#include "gestion/SaisieFigee.h"
#include "reglements/SaisieReglements.h"
#include "reglements/TableReglements.h"

#include <QWidget>

class BarreTotaux;
class ChoixClient;
class IndicateurActivite;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The payment entry window: "Réception de réglements" (clients) or "Paiements fournisseurs"
// (`achats`). A tiers chosen by name or found from a piece number, its open pieces ticked, the
// amount allocated, then saved; the form empties for the next payment.
class ReglementWindow : public QWidget
{
    Q_OBJECT

public:
    ReglementWindow(bool achats, SaisieReglements::Environnement environnement,
                    QWidget *parent = nullptr);
    ~ReglementWindow() override;

    // Hands out the window's own instance by reference, so a caller works on the entry being shown
    // and must not keep the reference once that object is gone.
    SaisieReglements &saisie() { return *m_saisie; }

protected:
    // Qt delivers this each time the widget is shown, so work meant to run once needs a guard.
    void showEvent(QShowEvent *event) override;

private:
    struct BlocPieces
    {
        TableReglements::Table table;
        BarreTotaux *totaux = nullptr;
        QLabel *vide = nullptr;
        QStringList cles;
    };

    BlocPieces creerBloc(QWidget *parent);
    void remplirBloc(BlocPieces &bloc, const QList<SaisieReglements::Piece> &pieces);
    void actualiser();
    // The edit comes as a function that receives a modifiable Saisie, so a caller names the fields
    // it touches and nothing else.
    void modifier(const std::function<void(SaisieReglements::Saisie &)> &f);

    SaisieReglements *m_saisie;
    QLineEdit *m_numeroPiece;
    IndicateurActivite *m_recherchePiece;
    ChoixClient *m_tiers;
    QToolButton *m_retirer;
    QDateEdit *m_date;
    QCheckBox *m_auto;
    QLineEdit *m_montant;
    QComboBox *m_mode;
    QLineEdit *m_numero;
    // Starts null, unlike the neighbours without a default; the same holds for the other members
    // initialised to nullptr.
    QComboBox *m_banqueFournisseur = nullptr;
    QLineEdit *m_frais = nullptr;
    QLineEdit *m_payeur = nullptr;
    QLineEdit *m_banqueClient = nullptr;
    QLineEdit *m_departement = nullptr;
    QLineEdit *m_recherche;
    BlocPieces m_factures;
    BlocPieces m_commandes;
    QLabel *m_selection;
    QLabel *m_ecart;
    QLabel *m_soldeGlobal;
    QLabel *m_credit;
    QWidget *m_rangEcart;
    QCheckBox *m_solder;
    QComboBox *m_compteEcart;
    QLabel *m_note;
    QCheckBox *m_encaisser = nullptr;
    QDateEdit *m_dateBanque = nullptr;
    QLineEdit *m_remise = nullptr;
    QComboBox *m_banque = nullptr;
    QLabel *m_statut;
    IndicateurActivite *m_activite;
    QPushButton *m_effacer;
    QPushButton *m_enregistrer;
    SaisieFigee::Formulaire m_formulaire;
    bool m_demarre = false;
};
