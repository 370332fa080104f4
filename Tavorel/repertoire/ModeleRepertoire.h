#pragma once

#include "Contact.h"
#include "StatutClient.h"

#include "listes/ColonneSpec.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include <functional>
#include <optional>

class GestionState;

// The directory list's rows: GestionState's `resultats` as they stand (the model never sorts or
// filters), six fixed columns then the optional ones. A change of the shown list resets it; a
// change of statuses or colours only redraws the name column.
class ModeleRepertoire : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What a column shows and how it sorts and sizes.
    struct Colonne
    {
        QString id;    // the customization id: "nom", "cp"… or the column's key
        QString titre;
        QString cleTri;
        double minimum = 0;
        double ideal = 0;
        std::optional<double> maximum;
        Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter;
        std::optional<ColonneSpec> spec; // optional columns only
        bool operator==(const Colonne &) const = default;
    };

    enum Roles
    {
        // Indent of the name cell (a person attached to a company).
        roleRetrait = Qt::UserRole + 1,
        roleId,
        // The status label alone ("Client"…), empty without a status.
        roleStatut,
    };

    using Statut = std::function<std::optional<StatutClient>(qint64)>;

    ModeleRepertoire(GestionState *gestion, Statut statut, QObject *parent = nullptr);

    static QList<Colonne> colonnesFixes();
    // Minimum, ideal and maximum of an optional column.
    static Colonne colonneSupplementaire(const ColonneSpec &spec);
    const QList<Colonne> &colonnes() const { return m_colonnes; }
    void setColonnesSupplementaires(const QList<ColonneSpec> &specs);

    void setCouleurs(bool couleurs);
    // Statuses changed: the name column is redrawn.
    void statutsChange();

    // The symbol of the name cell, its label and its colour.
    struct Icone
    {
        QString symbole;
        QString libelle;
        QColor couleur;
        bool operator==(const Icone &) const = default;
    };
    static Icone icone(const Contact &contact, const std::optional<StatutClient> &statut,
                       bool couleurs, const QColor &accent, const QColor &secondaire);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QIcon &iconeEnCache(const Icone &icone) const;

    GestionState *m_gestion = nullptr;
    Statut m_statut;
    QList<Colonne> m_colonnes;
    bool m_couleurs = true;
    mutable QHash<QString, QIcon> m_icones;
};
