#pragma once

#include "LigneBrute.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The rows of one large list, packed for lists of tens of thousands of rows that are filtered at
// every keystroke: column titles are interned once per table (composed and decomposed accents
// give the same column), each row is a short run of fixed-size cells (column, kind, payload) in
// one vector, and every text lives as UTF-8 in one byte arena, turned into a QString only when a
// cell is read. Nested objects keep their compact JSON text in the arena and are parsed when read.
//
// A table is immutable once built and shares its storage between copies, so snapshots holding it
// copy in constant time and can be handed to worker threads.
class TableLignes
{
public:
    // Large tables are written and read in pieces of this many rows, one thread a piece.
    static constexpr std::size_t lignesParMorceau = 4096;

    enum class Cas : quint8
    {
        texte,
        nombre,
        booleen,
        objet,
        vide
    };

    struct Cellule
    {
        quint32 colonne = 0;
        Cas cas = Cas::vide;
        bool booleen = false;
        union {
            double nombre;
            struct
            {
                quint32 debut;
                quint32 longueur;
            } texte;
        };
        Cellule() : nombre(0) {}
    };

    TableLignes();

private:
    struct Stockage;

public:
    qsizetype taille() const { return qsizetype(d->ids.size()); }
    bool estVide() const { return d->ids.empty(); }

    // The interned titles, in order of first appearance; a column index is a position here.
    const QStringList &colonnes() const { return d->titres; }
    // The index of a title (compared after canonical composition), -1 when no row has it.
    int colonne(QStringView titre) const;

    // The row's "Id" (the LigneBrute::id() rule), computed once when the row is added.
    qint64 id(qsizetype ligne) const { return d->ids[std::size_t(ligne)]; }

    // One cell of a row; none when the row has no such column.
    const Cellule *cellule(qsizetype ligne, int colonne) const;
    std::optional<LigneBrute::Valeur> valeur(qsizetype ligne, int colonne) const;
    // The display text of a cell (LigneBrute::Valeur::texte()), "" when absent.
    QString texte(qsizetype ligne, int colonne) const;
    QString texte(qsizetype ligne, QStringView titre) const { return texte(ligne, colonne(titre)); }
    // A text cell's UTF-8 bytes without conversion, empty for any other cell.
    QByteArrayView utf8(qsizetype ligne, int colonne) const;
    double nombre(qsizetype ligne, int colonne) const;
    bool booleen(qsizetype ligne, int colonne) const;
    // Whether the "Code" text begins with a lower-case "x" (the server's trash mark).
    bool codeCommencePar(qsizetype ligne, char c) const;

    // The whole row as a general row.
    LigneBrute ligne(qsizetype ligne) const;
    QList<LigneBrute> lignes() const;

    // Built from rows of the server (each must be a JSON object); none when one is not.
    static std::optional<TableLignes> depuisJSON(const QJsonArray &lignes);
    static TableLignes depuis(const QList<LigneBrute> &lignes);

    // The rows as a JSON array (reply and snapshot form), and appended as JSON text to `sortie`.
    QJsonArray versJson() const;
    void ecrireJson(QByteArray &sortie) const;
    // The same JSON text in consecutive pieces (several threads write those of a large table),
    // for a writer that sends them one after the other rather than join them first.
    std::vector<QByteArray> jsonEnMorceaux() const;

    // Rows kept where `garder(table, ligne)` is true, in their order.
    TableLignes filtree(const std::function<bool(const TableLignes &, qsizetype)> &garder) const;

    // Merge by id of `delta` into `base` (all of base dropped when `remplacer`): a delta row
    // for which `supprimee` holds removes its id, any other replaces or adds it; the later of two
    // base rows sharing an id wins. Base rows are copied cell for cell with no text conversion.
    static TableLignes fusion(const TableLignes &base, const TableLignes &delta, bool remplacer,
                              const std::function<bool(const TableLignes &, qsizetype)> &supprimee);

    // `base` followed by the rows of `suite` for which `garder` holds.
    static TableLignes
    concatener(const TableLignes &base, const TableLignes &suite,
               const std::function<bool(const TableLignes &, qsizetype)> &garder);

    // Bytes held by the storage (cells, arena, ids, offsets).
    qsizetype memoire() const;

    bool operator==(const TableLignes &autre) const;

    // Fills a table row by row. Titles are interned here; texts are copied into the arena.
    class Constructeur
    {
    public:
        Constructeur();
        // Starts from a copy of `base`'s titles and arena (its rows are not copied).
        explicit Constructeur(const TableLignes &base);

        int colonne(QStringView titre);
        int colonneUtf8(QByteArrayView titre);

        void texte(int colonne, QByteArrayView utf8);
        void texte(int colonne, QStringView texte);
        void nombre(int colonne, double valeur);
        void booleen(int colonne, bool valeur);
        // `json`: the compact JSON text of the object.
        void objet(int colonne, QByteArrayView json);
        void vide(int colonne);
        void valeur(int colonne, const QJsonValue &json);
        void finirLigne();

        // Copies a row of `source` whose titles are translated by `correspondance` (its column
        // index → ours) and whose arena starts at `decalage` in ours.
        void copierLigne(const TableLignes &source, qsizetype ligne,
                         const std::vector<quint32> *correspondance, quint32 decalage);
        // Appends `source`'s arena to ours; returns where it starts.
        quint32 ajouterArene(const TableLignes &source);
        std::vector<quint32> correspondance(const TableLignes &source);

        // Appends the rows of `suite`, builder after builder, as if they had been added here one
        // by one: the same titles in the same order, the same arena. Their storage is copied into
        // place by several threads; they are left empty.
        void assembler(std::span<Constructeur> suite);

        void reserver(qsizetype lignes, qsizetype cellules, qsizetype octets);
        TableLignes finir();

    private:
        quint32 placer(QByteArrayView octets);
        std::shared_ptr<TableLignes::Stockage> s;
        QHash<QByteArray, int> m_brutes; // raw UTF-8 title → index, before any normalisation
        std::size_t m_debutLigne = 0;
        std::vector<quint32> m_vus; // per column, the stamp of the last row that had it
        quint32 m_tampon = 0;
    };

private:
    struct Stockage
    {
        QStringList titres;
        QHash<QString, int> index; // composed title → column
        std::vector<Cellule> cellules;
        std::vector<quint32> debuts{0}; // row i: cellules[debuts[i], debuts[i+1])
        std::vector<qint64> ids;
        QByteArray arene;
        int colonneId = -1;
        int colonneCode = -1;
    };

    LigneBrute::Valeur versValeur(const Cellule &c) const;
    // Rows [de, a) as JSON objects separated by commas, appended to `sortie`; `titres` holds each
    // column's key with the comma before it and the colon after it.
    void ecrireLignes(QByteArray &sortie, const std::vector<QByteArray> &titres, std::size_t de,
                      std::size_t a) const;

    std::shared_ptr<const Stockage> d;
};
