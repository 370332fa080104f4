#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QHeaderView;
class QMenu;
class QTableView;
class QWidget;

// The column layouts the user stored with "Mémoriser la présentation": order and widths of a
// list's columns, one per screen name ("Gestion.Devis", "Gestion.Répertoire", "Fiche...") on this
// computer, for every company. Main thread only.
class ColonnesStore : public QObject
{
    Q_OBJECT

public:
    struct ColonneEnregistree
    {
        QString titre;
        double largeur = 0;

        bool operator==(const ColonneEnregistree &) const = default;
    };
    using Disposition = QList<ColonneEnregistree>;

    static ColonnesStore &shared();

    // Column customizations kept in memory by the tab lists, keyed by tab name.
    QMap<QString, QString> brut() const { return m_brut; }
    void setBrut(const QMap<QString, QString> &brut);

    // The stored layout of a screen; columns without a positive finite width are dropped.
    static Disposition disposition(const QString &ecran);
    // Stores a layout; false (nothing stored) for an empty one.
    static bool memoriser(const Disposition &disposition, const QString &ecran);
    // Tells the user whether the layout was stored.
    static void confirmerMemorisation(bool memorise, QWidget *parent = nullptr);
    // The header menu of the table, saving under `ecran`; a second call only renames the screen.
    static void attacherMenu(QTableView *table, const QString &ecran);
    // Applies the stored layout of the screen to the table, matching columns by short title.
    static void appliquer(QTableView *table, const QString &ecran);

    // Keeps, for each column the header hides, the width it had: a hidden column keeps its
    // place and its width in the layout dispositionDe() reads.
    static void suivreLargeursMasquees(QHeaderView *entete);
    // The layout shown by the table: header titles and widths in display order (a hidden
    // column at its last width).
    static Disposition dispositionDe(const QTableView *table);

Q_SIGNALS:
    void brutChange();

private:
    using QObject::QObject;
    QMap<QString, QString> m_brut;
};

// The context menu of one table header. It lives as a child of its table, so it goes with it.
class MenuEntete : public QObject
{
    Q_OBJECT

public:
    MenuEntete(QTableView *table, const QString &ecran);

    QMenu *menu() const { return m_menu; }
    QString ecran() const { return m_ecran; }
    void setEcran(const QString &ecran) { m_ecran = ecran; }

    // Rebuilds the menu; called each time it opens.
    void mettreAJour();
    // The action of "Mémoriser la présentation".
    void memoriser();

private:
    QPointer<QTableView> m_table;
    QString m_ecran;
    QMenu *m_menu = nullptr;
};
