#pragma once

#include "lignes/LigneDevisEditeur.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ChoixProduit;
class EditeurHTML;
class ListeSuggestionsProduits;
class NumerosSerieVue;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SuggestionsProduits;

// The form of a line editor: the rows of its kind of document (quote, order, invoice,
// delivery, purchase), each field bound to the editor's text, the amount boxes, the purchase
// account menu, the serial numbers beside an order, invoice, delivery or purchase line, and the
// product suggestions while the text is typed. The line window's frame freezes it while the line
// is not available (loading, or a save on its way: the reply installs what was sent, so nothing
// may be typed in between).
class LigneDevisForm : public QWidget
{
    Q_OBJECT

public:
    explicit LigneDevisForm(LigneDevisEditeur *editeur, QWidget *parent = nullptr);
    ~LigneDevisForm() override;

    // Opens the product's record window; unset, the button does nothing.
    std::function<void(qint64)> ouvrirProduit;

    QLineEdit *champ(LigneDevisEditeur::Champ champ) const { return m_champs.value(champ); }
    ChoixProduit *choixProduit() const { return m_choix; }
    EditeurHTML *editeurTexte() const { return m_texte; }
    SuggestionsProduits *suggestionsTexte() const { return m_suggestions; }
    NumerosSerieVue *numerosSerie() const { return m_series; }
    QComboBox *comptes() const { return m_comptes; }
    QCheckBox *immobilisation() const { return m_immobilisation; }
    QLabel *erreur() const { return m_erreur; }
    // The text of an amount box ("Montant HT", "% marge"…); none when the form has no such box.
    std::optional<QString> montant(const QString &libelle) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *rangee(const QString &libelle, QWidget *contenu, int largeurLibelle = 112);
    QLineEdit *nouveauChamp(LigneDevisEditeur::Champ champ, int largeur, bool nombre);
    QWidget *champAvecPourcent(QLineEdit *champ);
    QWidget *boite(const QString &libelle, bool gras);
    QWidget *colonneVentes();
    QWidget *colonneMontants();
    QWidget *lignesAchat();
    void texteModifie(const QString &html);
    void actualiser();
    void actualiserCatalogue();

    QPointer<LigneDevisEditeur> m_editeur;
    QHash<LigneDevisEditeur::Champ, QLineEdit *> m_champs;
    QHash<QString, QLabel *> m_boites;
    ChoixProduit *m_choix = nullptr;
    QToolButton *m_ouvrirProduit = nullptr;
    QLabel *m_produit = nullptr;
    EditeurHTML *m_texte = nullptr;
    SuggestionsProduits *m_suggestions = nullptr;
    ListeSuggestionsProduits *m_listeSuggestions = nullptr;
    NumerosSerieVue *m_series = nullptr;
    QComboBox *m_comptes = nullptr;
    QCheckBox *m_immobilisation = nullptr;
    QLabel *m_erreur = nullptr;
    bool m_miseAJour = false;
    QList<qint64> m_idsStocks;
};
