#pragma once

#include "listes/ColonneSpec.h"

#include "TableLignes.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

// The order of a tab's rows under its sort keys. Each row gets one key per column, made once:
// numbers, texts that read as numbers ("1 234,50") and empty cells (worth -1) come first, by
// value; every other text after them, by its folded form. Comparing keys is then a strict weak
// ordering, which comparing two cells' texts pair by pair is not ("2" < "10" by value, "10" <
// "1a" < "2" as texts). Pure functions, safe on any thread.
namespace TriLignes {

struct Cle
{
    bool texte = false; // false: ordered by `nombre`
    double nombre = 0;
    QString plie;

    // -1, 0 or 1, ascending.
    int comparer(const Cle &autre) const;
};

// The key of row `ligne` for the column `cle` ("Cumulable", "I-…", "D-…" or a column title).
Cle cle(const TableLignes &table, qsizetype ligne, const QString &cle);
// A cell's text read as a number: "," as ".", blanks removed; none when it does not read as a
// finite number. An empty text is -1.
std::optional<double> nombreDuTexte(QStringView texte);

// The row numbers of `table` in the order of `tri` (first key first); rows equal under every key
// keep their order.
std::vector<qsizetype> trier(const TableLignes &table, const QList<TriCle> &tri);

// The sort keys of one table, each column's made once and kept: every row's key is replaced by
// its rank in the column's order (equal keys, equal ranks), so sorting again by a column already
// seen (a header clicked twice, the rows sorted anew after a filter) only orders small integers.
// Shared between threads: a column's ranks are made on the thread that first asks for them.
class Cles
{
public:
    explicit Cles(TableLignes table);
    const TableLignes &table() const { return m_table; }
    // As TriLignes::trier() over this table.
    std::vector<qsizetype> trier(const QList<TriCle> &tri);

private:
    using Rangs = std::vector<quint32>;
    std::shared_ptr<const Rangs> rangs(const QString &cle);

    TableLignes m_table;
    std::mutex m_verrou;
    QHash<QString, std::shared_ptr<const Rangs>> m_rangs;
};

} // namespace TriLignes
