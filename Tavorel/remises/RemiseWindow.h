#pragma once

#include "remises/FicheListe.h"
#include "remises/IndexCatalogue.h"
#include "remises/RemiseSaisie.h"

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "produits/SuggestionsProduits.h"

#include <QCoroTask>

#include <memory>

// The discount rule window's state, without widgets: the rule in progress, the references shown
// in its two product pickers.
class RemiseWindow : public FicheListe<RemiseSaisie>
{
    Q_OBJECT

public:
    static TextesListe textesRemise();

    RemiseWindow(FenetreRemise fenetre, AuthViewModel *auth, GestionState *gestion,
                 QObject *parent = nullptr);

    QString titre() const;

    // The product pickers: the company's shared catalogue, the references they show, the
    // designation a reference names. Ids and references are found through the catalogue's
    // shared index.
    using Catalogue = std::shared_ptr<const SuggestionsProduits::Catalogue>;
    void definirCatalogue(Catalogue catalogue);
    const Catalogue &catalogue() const { return m_catalogue; }
    const QString &refProduit() const { return m_refProduit; }
    const QString &refOffert() const { return m_refOffert; }
    QString designation(const QString &reference) const;
    // A product picked in a picker (`offert`: the offered product's).
    void produitChoisi(const LigneBrute &produit, bool offert);
    // The user typed in a picker; an emptied text drops the product.
    void referenceTapee(const QString &texte, bool offert);

protected:
    void avantInstallation(const RemiseSaisie &v) override;

private:
    void completerReferences(const RemiseSaisie &v);

    QCoro::Task<> indexer(Catalogue catalogue);

    Catalogue m_catalogue;
    // None until the catalogue's shared index is ready: references and designations wait.
    std::shared_ptr<const IndexCatalogue> m_index;
    TacheCle m_indexation;
    QString m_refProduit;
    QString m_refOffert;
};
