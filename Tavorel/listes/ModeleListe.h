#pragma once

#include "listes/ColonneSpec.h"
#include "listes/ListeSnapshot.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The rows of one list as a table model: a snapshot, the columns shown and the rows shown, given
// as row numbers of the snapshot in display order (the caller filters and sorts; the model never
// copies a row). Cell texts are made when the view asks for them, so only for the rows on screen.
// Main thread only.
class ModeleListe : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role
    {
        // Cells: the row's "Id" (qint64).
        RoleId = Qt::UserRole + 1,
        // Cells: the snapshot row number shown there (qsizetype).
        RoleLigne,
        // Header: the column's key.
        RoleCle,
    };

    // A cell that a tab reads its own way: a text, a symbol of the icon table, a colour, a weight
    // and a help text (tooltip and accessible text).
    struct Cellule
    {
        QString texte;
        QString symbole;
        QColor couleur; // invalid: the row's own
        bool gras = false;
        QString aide;

        bool operator==(const Cellule &) const = default;
        static Cellule deTexte(QString t)
        {
            Cellule c;
            c.texte = std::move(t);
            return c;
        }
    };
    // A tab's own reading of some cells, tried before the column's kind: a cell, or none to let
    // the kind decide (linked codes, stock texts, symbols...).
    using CelluleParticuliere = std::function<std::optional<Cellule>(
        const ListeSnapshot &, qsizetype, const ColonneSpec &)>;

    explicit ModeleListe(QObject *parent = nullptr);

    // The columns shown, in order. A different list resets the model.
    void setColonnes(const QList<ColonneSpec> &colonnes);
    const QList<ColonneSpec> &colonnes() const { return m_colonnes; }

    // Installs a snapshot and the rows shown (row numbers of that snapshot, display order).
    // Rows are followed by their id: a few rows leaving or arriving and reordering keep the view's
    // selection and current row; a large change resets the model.
    void afficher(const ListeSnapshot &snapshot, std::vector<qsizetype> lignes);
    // New rows shown over the same snapshot (after a filter or a sort).
    void afficher(std::vector<qsizetype> lignes);
    // The cells of these columns read their text again (texts fetched or labels loaded since).
    void rafraichirColonnes(const QStringList &cles);

    const ListeSnapshot &snapshot() const { return m_snapshot; }
    const std::vector<qsizetype> &lignes() const { return m_lignes; }
    // The snapshot row shown at a position; -1 outside.
    qsizetype ligneSnapshot(int rang) const;
    qint64 id(int rang) const;
    // The position of the row with this id; -1 when it is not shown.
    int rangDe(qint64 id) const;
    // The positions of the rows shown whose id is in the set, ascending (a selection by ids).
    QList<int> rangsDe(const QSet<qint64> &ids) const;

    void setCelluleParticuliere(CelluleParticuliere f);

    // Rows dragged as text/plain, one line per row; texts dropped at an insertion position
    // between rows (0 up to the number of rows). A row whose text is empty does not drag.
    struct Glissement
    {
        std::function<QString(qint64 id)> texte;
        std::function<void(int position, const QStringList &textes)> deposer;
    };
    void setGlissement(Glissement glissement) { m_glissement = std::move(glissement); }

    // The text of a cell of the snapshot under a column of this model.
    QString texteCellule(qsizetype ligne, int colonne) const;
    // Where the column's cells sit: its centre flag first, else its kind and key.
    Qt::Alignment alignement(int colonne) const;

    // The header title of a column.
    static QString titreEntete(const ColonneSpec &colonne);
    // The name of the contact and the label of the record a row points to, as the `nom` and
    // `libelle` columns show them; empty when none.
    static QString nomLie(const ListeSnapshot &snapshot, qsizetype ligne);
    // The contact a row links to (client, supplier, member...); 0 when none.
    static qint64 idLie(const ListeSnapshot &snapshot, qsizetype ligne);
    static QString libelleLie(const ListeSnapshot &snapshot, qsizetype ligne);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    // What a column reads of the snapshot, worked out once per snapshot and column list.
    struct Lecture
    {
        int colonne = -1; // the key's column in the rows; "Infos"/"Données" for sub-fields
        int maximum = -1; // range columns: the maximum column
        QString sousCle;  // "I-"/"D-" keys without their prefix
        Qt::Alignment alignement;
    };

    void preparerLectures();
    std::optional<Cellule> particuliere(qsizetype ligne, int colonne) const;
    void remplacerLignes(std::vector<qsizetype> lignes, bool memeSnapshot);
    QString texteSelonGenre(qsizetype ligne, int colonne) const;
    QString texteLie(qsizetype ligne, const std::vector<int> &cles,
                     const QMap<qint64, QString> &textes) const;

    ListeSnapshot m_snapshot;
    QList<ColonneSpec> m_colonnes;
    QStringList m_titres;
    std::vector<Lecture> m_lectures;
    std::vector<qsizetype> m_lignes;
    std::vector<int> m_clesNoms;
    std::vector<int> m_clesLibelles;
    CelluleParticuliere m_particulier;
    Glissement m_glissement;
};
