#pragma once

#include "ChampEtat.h"
#include "SousChamp.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

// The fields a report (or a template) can reach from its base table, loaded one table at a
// time as the user opens links, and the open nodes of the tree that shows them. Turns a
// column path into its readable label and searches the loaded tables. Main thread.
class ArbreEtat : public QObject
{
    Q_OBJECT

public:
    // Where the tables come from (the report service in the application).
    struct Source
    {
        // A table's fields; throws on failure.
        std::function<QCoro::Task<QList<ChampEtat>>(QString table, qint64 societe)> champs;
        // The computed fields that came with the last successful `champs` of the table.
        std::function<QList<FormuleEtat>(const QString &table, qint64 societe)> formules;
        // A table's sub-fields; never fails.
        std::function<QCoro::Task<QList<SousChamp>>(QString table, qint64 societe)> sousChamps;
    };

    explicit ArbreEtat(Source source, QObject *parent = nullptr);

    const QHash<QString, QList<ChampEtat>> &champs() const { return m_champs; }
    const QHash<QString, QList<SousChamp>> &sousChamps() const { return m_sousChamps; }
    const QHash<QString, QList<FormuleEtat>> &formules() const { return m_formules; }
    const QSet<QString> &ouverts() const { return m_ouverts; }
    qint64 societe() const { return m_societe; }
    void definirSociete(qint64 societe) { m_societe = societe; }
    // A table is loaded once its fields came, even none.
    bool estChargee(const QString &table) const { return m_champs.contains(table); }
    // Counts the stores of fields and sub-fields: a search made at the same count finds the same.
    quint64 version() const { return m_version; }

    // Loads a table not loaded yet (its fields and computed fields, then its sub-fields, kept
    // even when the fields failed). Nothing is asked without a company. Never fails.
    QCoro::Task<> charger(QString table);
    void ouvrir(const QString &cle, bool ouvert);

    // Link names followed by ">" and, for a node's groups, "#calcules" or "#infos".
    static QString cleNoeud(const QStringList &liens, const QString &groupe = {});

    // The readable label of a path: link names without their "Id ", then the value's name,
    // joined with " › ".
    QString libelle(const QStringList &chemin, const QString &table) const;
    // The table the link steps lead to; none when a step is missing, unlinked or unloaded.
    std::optional<QString> tableCible(const QStringList &liens, const QString &base) const;
    // The kind of the value at the end of a path ("texte" when it cannot be found).
    QString genre(const QStringList &chemin, const QString &base) const;

    // The loaded paths whose name contains the search key (`Normalisation::cle`), depth first
    // through links; technical fields only in advanced mode. At most `maximum` paths: the walk
    // stops there, and enters only the links that lead to a table holding a match.
    QList<QStringList> chercher(const QString &base, const QString &cle, bool avance,
                                int maximum = 200) const;

    // Id, Code, Modification, Société and "Id …" fields, offered in advanced mode only.
    static bool estTechnique(const QString &nom);
    // A link is followed at most four times in a row, and never into a table met twice after
    // the base (`tables` holds the base first, then each table entered).
    static bool suivable(const QStringList &tables, const QString &table);
    // The kind of a sub-field by its type character.
    static QString genreSousChamp(const SousChamp &s);
    // The kind a computed field is offered with.
    static QString genreFormule(const FormuleEtat &f);

Q_SIGNALS:
    // A table's fields or sub-fields were stored.
    void tableChange(const QString &table);
    void ouvertsChange();

private:
    // A table's names folded once, as its fields and sub-fields are stored: the search reads them.
    struct Plis
    {
        QStringList champs;
        QList<bool> techniques;
        QStringList sousChamps;
        QStringList formules;
    };
    struct Recherche;

    void plierChamps(const QString &table);
    void plierSousChamps(const QString &table);
    void chercherDans(Recherche &r, int table, QStringList &chemin, QStringList &tables) const;

    Source m_source;
    QHash<QString, QList<ChampEtat>> m_champs;
    QHash<QString, QList<SousChamp>> m_sousChamps;
    QHash<QString, QList<FormuleEtat>> m_formules;
    QHash<QString, Plis> m_plis;
    QSet<QString> m_ouverts;
    qint64 m_societe = 0;
    quint64 m_version = 0;
};
