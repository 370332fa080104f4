#pragma once

#include "listes/ColonneSpec.h"

#include "TableLignes.h"

#include <QList>
#include <QString>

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

} // namespace TriLignes
