#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ArbreEtat;

// The field tree of a report as an item model, built as its nodes open: the fields of the
// base table, link fields opening into their table's fields (four links deep at most), then
// the "Champs calculés" and "Infos et données" groups. A table not loaded yet shows one busy
// row and is asked for when that row first appears.
class ModeleArbreEtat : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role
    {
        roleChemin = Qt::UserRole, // the path of a value row
        roleGenre,                 // its kind ("texte", "nombre", "date"…)
        roleCle,                   // the key of a link or group node in `ouverts`
        roleOnglet,                // the tab name of a link's table
        roleAttente,               // true on the busy row
    };

    ModeleArbreEtat(ArbreEtat *arbre, QString base, QObject *parent = nullptr);
    ~ModeleArbreEtat() override;

    // Whether a path is a column, and the toggle of its column.
    std::function<bool(const QStringList &chemin)> coche;
    std::function<void(const QStringList &chemin, const QString &genre)> basculer;

    const QString &base() const { return m_base; }
    void definirBase(const QString &base);
    // Technical fields (Id, Code, Modification, Société, "Id …") get a row of their own.
    void definirAvance(bool avance);
    // Rows with a tick box.
    void definirCases(bool cases);
    // A click on a value row, its name or its box: toggles its column, with or without boxes.
    void basculerLigne(const QModelIndex &index);
    // The tick boxes read `coche` again.
    void rafraichirCoches();
    // A closed node forgets its rows: opening it again rebuilds them (and asks again for a
    // table that failed).
    void fermer(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Noeud;

    Noeud *noeud(const QModelIndex &index) const;
    QModelIndex indexDe(Noeud *n) const;
    std::vector<std::unique_ptr<Noeud>> construire(Noeud *n, bool demander);
    void remplir(Noeud *n, bool demander);
    void vider(Noeud *n);
    void tableChargee(const QString &table);
    void recommencer();
    void signalerCoches(Noeud *n);

    QPointer<ArbreEtat> m_arbre;
    QString m_base;
    bool m_avance = false;
    bool m_cases = true;
    std::unique_ptr<Noeud> m_racine;
};
