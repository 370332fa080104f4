#pragma once

#include "commun/FenetresValeurs.h"
#include "lignes/ConversionEtat.h"

#include <QDialog>

#include <functional>

class DocumentLignes;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

// The conversion sheet of a document window: targets, date, the quantity to convert per line,
// then "Convertir". Window-modal, opened with open(); it closes itself after a conversion and
// after "Annuler" or Escape, which are refused while the conversion runs.
class ConversionView : public QDialog
{
    Q_OBJECT

public:
    // `ouvrirDocument` opens a related document's window (its buttons leave the sheet open).
    ConversionView(ConversionEtat::Parametres parametres,
                   std::function<void(FenetreDevis)> ouvrirDocument, QWidget *parent = nullptr);

    ConversionEtat &etat() const { return *m_etat; }
    QPushButton *boutonConvertir() const { return m_convertir; }
    QTableWidget *table() const { return m_table; }

    // The document window's convert action: saves a modified document first (a failed save
    // opens nothing), then shows the sheet over `fenetre`. Once converted, each created document
    // opens in its window, the lists are told and the document reloads. Gives the sheet shown.
    static QCoro::Task<ConversionView *> ouvrirPour(DocumentLignes &document, QWidget *fenetre,
                                                    std::function<void(FenetreDevis)> ouvrir);

public Q_SLOTS:
    void reject() override;

private:
    void construire();
    void actualiser();
    void remplirTable();
    void remplirLiens();
    void remplirComplements();

    ConversionEtat *m_etat = nullptr;
    std::function<void(FenetreDevis)> m_ouvrirDocument;
    QComboBox *m_types = nullptr;
    QCheckBox *m_autres = nullptr;
    QList<QPair<QCheckBox *, bool ConversionEtat::*>> m_cibles;
    QLineEdit *m_date = nullptr;
    QWidget *m_complements = nullptr;
    QLabel *m_titreComplements = nullptr;
    QVBoxLayout *m_listeComplements = nullptr;
    QWidget *m_liens = nullptr;
    QVBoxLayout *m_listeLiens = nullptr;
    QStackedWidget *m_pileTable = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_erreur = nullptr;
    QPushButton *m_convertir = nullptr;
    QPushButton *m_annuler = nullptr;
    QLabel *m_encours = nullptr;
    const ConversionCommande *m_preparationAffichee = nullptr;
    std::optional<ConversionCommande> m_affichee;
};
