#pragma once

#include "FormatMonnaie.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class IndicateurActivite;
class SuiviGeodis;

// The carrier panel of a quote or an order, beside its header: the carrier picked among those
// the server offers; with Geodis its product, its cost and the shipment's commands (rate,
// cost into the shipping line, and for an order validation, label and deletion); for an
// order with another carrier the parcel number typed. It takes no width while it has nothing
// to show.
class TransportGeodis : public QWidget
{
    Q_OBJECT

public:
    TransportGeodis(SuiviGeodis *suivi, FormatMonnaie monnaie, QWidget *parent = nullptr);
    ~TransportGeodis() override;

    SuiviGeodis &suivi() const { return *m_suivi; }

private:
    QWidget *ligne(const QString &titre, QWidget *contenu, const QString &nom);
    void actualiser();

    SuiviGeodis *m_suivi;
    FormatMonnaie m_monnaie;
    QWidget *m_lignePort = nullptr;
    QComboBox *m_transporteur = nullptr;
    IndicateurActivite *m_enCours = nullptr;
    QWidget *m_ligneColis = nullptr;
    QLabel *m_colisGeodis = nullptr;
    QLineEdit *m_colis = nullptr;
    // The server's number the field last took; none before the document's first reply.
    std::optional<QString> m_colisServeur;
    // The document whose number the field shows.
    qint64 m_colisCommande = -1;
    QWidget *m_ligneType = nullptr;
    QComboBox *m_produit = nullptr;
    QLabel *m_cout = nullptr;
    QWidget *m_ligneBoutons = nullptr;
    QPushButton *m_calculer = nullptr;
    QPushButton *m_appliquer = nullptr;
    QPushButton *m_valider = nullptr;
    QToolButton *m_etiquette = nullptr;
    QToolButton *m_supprimer = nullptr;
    QWidget *m_ligneIndisponible = nullptr;
    QWidget *m_ligneMessage = nullptr;
    QLabel *m_message = nullptr;
};
