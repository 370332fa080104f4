#pragma once

#include "produits/SuggestionsProduits.h"

#include "LigneBrute.h"

#include <QHash>
#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>

// The company's products as the product pickers offer them: one prepared catalogue per company,
// shared by every open line window and product window (never copied), first from the table cache
// as stored, then refreshed from the server and sorted by reference. Main thread only.
class CatalogueProduits : public QObject
{
    Q_OBJECT

public:
    using Pointeur = std::shared_ptr<const SuggestionsProduits::Catalogue>;

    static CatalogueProduits &shared();
    explicit CatalogueProduits(QObject *parent = nullptr);

    // The catalogue shown now for the company; null before any load.
    Pointeur catalogue(qint64 societe) const { return m_catalogues.value(societe); }

    // The cached rows at once, then the server's. Returns the refresh's failure message when
    // nothing could be shown ("Produits indisponibles" for an error without one); none else.
    QCoro::Task<std::optional<QString>> charger(qint64 societe);

    // Reference order (plain character order), then id.
    static bool precede(const LigneBrute &a, const LigneBrute &b);

    // Forgets every company's catalogue (a new session).
    void vider();

Q_SIGNALS:
    void catalogueChange(qint64 societe);

private:
    void installer(qint64 societe, Pointeur catalogue, const QString &horodatage);

    QHash<qint64, Pointeur> m_catalogues;
    QHash<qint64, QString> m_horodatages;
};
