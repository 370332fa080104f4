#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One product of a demonstration company.
struct ProduitDemonstration
{
    QString reference; // unique within a company
    QString nom;
    qint64 prixCentimes = 0; // price before tax; cents keep sums exact

    bool operator==(const ProduitDemonstration &) const = default;
};

// The products of the fictitious companies of the demonstration mode, by company code.
class CatalogueDemonstration
{
public:
    // A catalogue file: one object of company codes, each an array of products with the keys
    // "reference" and "nom" (texts) and "prix" (a number of euros); other keys are ignored. Any
    // fault empties the whole catalogue.
    static CatalogueDemonstration lire(const QByteArray &json);

    // The company's products in the file's order; none for a code the file does not name.
    QList<ProduitDemonstration> produits(const QString &code) const
    {
        return m_produits.value(code);
    }
    bool estVide() const { return m_produits.isEmpty(); }

private:
    QHash<QString, QList<ProduitDemonstration>> m_produits;
};
