#pragma once

#include "documents/DevisSaisie.h"

#include <QPointer>
#include <QWidget>

#include <limits>

class ChoixClient;
class PieceOriginaleAchat;
class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class RepertoireViewModel;
class TransportGeodis;

// The header of a document window: the sales header (client, date, number, reference, and the
// fields of its kind, with the carrier panel of quotes and orders) or the purchase header (type,
// supplier, addressee, representative, with the scanned original under it). It shows the
// document's state and sends it the user's edits; while a save runs its fields are read-only.
class EnteteDevisVue : public QWidget
{
    Q_OBJECT

public:
    EnteteDevisVue(DevisSaisie &saisie, RepertoireViewModel *repertoire, QWidget *parent);

    void actualiser();

    // Lays the header out for the width its window offers: the carrier panel beside the two
    // columns when that width holds the three, else under the right column, so that a window
    // narrower than the three does not scroll its header sideways.
    void offrirLargeur(int largeur);

    // The number as the header shows it, with the state of a pending numbering.
    static QString texteNumero(const DevisSaisie &saisie);
    // A purchase's type as the header and the title name it.
    static QString libelleTypeAchat(const DevisSaisie &saisie);

Q_SIGNALS:
    // Ctrl+click on a sales document's number.
    void changementNumeroDemande();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    // The width the two columns and the carrier panel need side by side.
    int largeurEnLigne() const;
    void placerTransport();
    void editer(const std::function<void(EnteteDevis &)> &edition);
    std::pair<QVBoxLayout *, QVBoxLayout *> colonnesEntete(QWidget *entete);
    QToolButton *boutonFiche(const QString &aide, QWidget *parent);
    QLineEdit *champDate(QWidget *parent);
    QWidget *construireEnteteVente();
    QWidget *construireEnteteAchat();
    ChoixClient *choixClient(const QString &invite, QWidget *parent);

    DevisSaisie &m_saisie;
    RepertoireViewModel *m_repertoire = nullptr;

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
    QGridLayout *m_grille = nullptr;
    QWidget *m_cadreGauche = nullptr;
    QVBoxLayout *m_droite = nullptr;
    bool m_transportEnLigne = true;
    int m_largeurOfferte = std::numeric_limits<int>::max();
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
    // A sales document's method and delay (a purchase's are in the bottom area).
    QComboBox *m_mode = nullptr;
    QComboBox *m_delai = nullptr;
    QComboBox *m_type = nullptr;
    QList<QCheckBox *> m_casesTS;
    QLabel *m_libelleType = nullptr;
    QLineEdit *m_adressee = nullptr;
    QToolButton *m_contactsFournisseur = nullptr;
    ChoixClient *m_choixRepresentant = nullptr;
    QVBoxLayout *m_placePiece = nullptr;
    QPointer<PieceOriginaleAchat> m_piece;
    QString m_clePiece;
};
