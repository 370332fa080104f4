#pragma once

#include "produits/SuggestionsProduits.h"

#include "FormatMonnaie.h"
#include "LigneBrute.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class ListeSuggestionsProduits;

// The one-line field that designates a product by its reference: typing proposes matching
// products of the catalogue the caller hands over, in the list under the field; Down and Up move
// through it, Return or a click chooses, and the chosen row goes to the caller (produitChoisi),
// which usually writes its reference back into the field.
class ChoixProduit : public QWidget
{
    Q_OBJECT

public:
    explicit ChoixProduit(FormatMonnaie monnaie, QWidget *parent = nullptr);
    ~ChoixProduit() override;

    // Shared, never copied: one sorted catalogue per company serves every chooser.
    void setCatalogue(std::shared_ptr<const SuggestionsProduits::Catalogue> catalogue);
    // The field takes the focus shortly after it is first shown.
    void setFocusInitial(bool focusInitial) { m_focusInitial = focusInitial; }
    // Products marked "Hors catalogue" are never proposed.
    void setHorsCatalogueExclus(bool exclus) { m_horsCatalogueExclus = exclus; }
    // A product never proposed (the record the field belongs to); none by default.
    void setProduitExclu(std::optional<qint64> id) { m_exclu = id; }
    // The company the stock request names.
    void setSociete(qint64 societe) { m_societe = societe; }

    QString reference() const;
    // The caller's write: after a choice it searches nothing; otherwise, with the focus in the
    // field, it searches like typing.
    void setReference(const QString &reference);
    // Gives the field the keyboard focus again (after a quick add, say).
    void reprendreFocus();

    QLineEdit *champ() const { return m_champ; }
    SuggestionsProduits *suggestions() const { return m_suggestions; }
    ListeSuggestionsProduits *liste() const { return m_liste; }

Q_SIGNALS:
    void referenceChange(const QString &reference);
    void produitChoisi(const LigneBrute &produit);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void texteChange(const QString &texte);
    void chercher(const QString &texte);
    void choisir(const LigneBrute &produit);
    void suivreStocks();

    QLineEdit *m_champ = nullptr;
    SuggestionsProduits *m_suggestions = nullptr;
    ListeSuggestionsProduits *m_liste = nullptr;
    std::shared_ptr<const SuggestionsProduits::Catalogue> m_catalogue;
    bool m_focusInitial = false;
    bool m_focusInitialFait = false;
    bool m_horsCatalogueExclus = false;
    std::optional<qint64> m_exclu;
    bool m_enChoix = false;
    qint64 m_societe = 0;
    QList<qint64> m_idsStocks;
};
