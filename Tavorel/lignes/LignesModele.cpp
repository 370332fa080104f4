/*
 * Presents a document's lines to a table view and turns a row drag into a request to reorder them.
 * actualiser compares the document's lines and the shown columns with the copies kept here, then
 * either resets the model or announces just the rows whose read values changed. data answers from
 * per-row texts that cellules builds on demand through m_etat. A drop moves nothing here:
 * dropMimeData hands row numbers to m_etat in a queued call.
 */
#include "lignes/LignesModele.h"

#include "documents/DocumentLignes.h"

#include <QBrush>
#include <QColor>
#include <QMimeData>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
const QString typeRangees = u"application/x-tavorel-rangees"_s;

// The keys of a line the cells of these columns read (a column's own key, as written and
// composed, or the object it reads in), plus the id, sorted.
QStringList clesLues(const QList<LignesEtat::ColonneLigne> &colonnes)
{
    QStringList cles{u"Id"_s};
    for (const LignesEtat::ColonneLigne &c : colonnes) {
        // Both spellings are kept because memesCellules compares keys exactly: an é written as e
        // plus a combining accent is not equal to the single composed character. When the key is
        // already composed the two are the same and removeDuplicates drops one.
        const QString cle = LignesEtat::cleLue(c.spec);
        cles << cle << cle.normalized(QString::NormalizationForm_C);
    }
    cles.sort();
    cles.removeDuplicates();
    return cles;
}
}

LignesModele::LignesModele(LignesEtat &etat, QObject *parent)
    : QAbstractTableModel(parent), m_etat(etat)
{
    actualiser();
}

void LignesModele::actualiser()
{
    const QList<LigneBrute> &lignes = m_etat.document().lignesLocales();
    const QList<LignesEtat::ColonneLigne> colonnes = m_etat.colonnesAffichees();
    const auto memesColonnes = [](const QList<LignesEtat::ColonneLigne> &a,
                                  const QList<LignesEtat::ColonneLigne> &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!(a.at(i).spec == b.at(i).spec))
                return false;
        return true;
    };
    // Same ids in the same order: 1, 2, 3 becoming 1, 3, 2 counts as different. Past the reset
    // below, old and new lines can therefore be compared by position.
    const bool memesRangees = [&] {
        if (lignes.size() != m_ids.size())
            return false;
        for (qsizetype i = 0; i < lignes.size(); ++i)
            if (lignes.at(i).id() != m_ids.at(i))
                return false;
        return true;
    }();
    if (!memesColonnes(colonnes, m_colonnes) || !memesRangees) {
        beginResetModel();
        // This copy shares its buffer with the document's list (Qt implicit sharing). While it is
        // held, a write to that list detaches to another buffer, so the pointer test further down
        // can stand for equal contents.
        m_lignes = lignes;
        m_colonnes = colonnes;
        m_clesLues = clesLues(m_colonnes);
        m_rangees.clear();
        m_ids.clear();
        m_ids.reserve(m_lignes.size());
        for (int i = 0; i < m_lignes.size(); ++i) {
            m_ids.append(m_lignes.at(i).id());
            m_rangees.insert(m_ids.at(i), i);
        }
        m_cellules = QList<std::optional<Cellules>>(m_lignes.size());
        endResetModel();
        return;
    }
    // The specs are equal here but a width may not be, so the new columns are taken without a
    // signal.
    m_colonnes = colonnes;
    // The same list as last time (a header edit, a selection): nothing to compare.
    if (lignes.constData() == m_lignes.constData())
        return;
    const QList<LigneBrute> anciennes = std::exchange(m_lignes, lignes);
    for (int i = 0; i < m_lignes.size(); ++i) {
        if (memesCellules(m_lignes.at(i), anciennes.at(i)))
            continue;
        // Emptied before the signal: the table may measure the row during dataChanged and would
        // get the old texts back from the cache.
        m_cellules[i].reset();
        Q_EMIT dataChanged(index(i, 0), index(i, columnCount() - 1));
    }
}

bool LignesModele::memesCellules(const LigneBrute &a, const LigneBrute &b) const
{
    if (a.colonnes.size() != b.colonnes.size())
        return false;
    // Both maps and the read keys go in the same order: one walk through the three.
    auto lue = m_clesLues.cbegin();
    // The sizes are equal, so y needs no end test of its own.
    for (auto x = a.colonnes.cbegin(), y = b.colonnes.cbegin(); x != a.colonnes.cend(); ++x, ++y) {
        if (x.key() != y.key())
            return false;
        // Read keys this line does not carry are passed over: with A, B, D read and a line holding
        // A, C, D, B is skipped when x reaches C, and the value of C is not compared.
        while (lue != m_clesLues.cend() && *lue < x.key())
            ++lue;
        if (lue == m_clesLues.cend())
            return true;
        if (*lue == x.key() && !(x.value() == y.value()))
            return false;
    }
    return true;
}

// The reference points into m_cellules and holds until that row's entry is emptied or the model
// resets.
const LignesModele::Cellules &LignesModele::cellules(int rangee) const
{
    std::optional<Cellules> &c = m_cellules[rangee];
    if (!c) {
        const LigneBrute &l = m_lignes.at(rangee);
        c.emplace();
        c->textes.reserve(m_colonnes.size());
        for (const LignesEtat::ColonneLigne &colonne : m_colonnes) {
            c->textes.append(m_etat.texteCellule(l, colonne.spec));
            if (colonne.spec.cle == u"Texte")
                c->riche = LignesEtat::estRiche(l.texte(colonne.spec.cle));
        }
    }
    return *c;
}

// Gives 0 for a row out of range, including the -1 of an invalid index.
qint64 LignesModele::id(int rangee) const
{
    return rangee >= 0 && rangee < m_lignes.size() ? m_lignes.at(rangee).id() : 0;
}

int LignesModele::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int LignesModele::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colonnes.size()) + 1;
}

QVariant LignesModele::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size() || !m_etat.valide())
        return {};
    const LigneBrute &l = m_lignes.at(index.row());
    // Answered before the column test, so the handle cell gives the line's id too.
    if (role == RoleId)
        return l.id();
    if (index.column() == 0)
        return {};
    const LignesEtat::ColonneLigne &c = m_colonnes.at(index.column() - 1);
    switch (role) {
    case Qt::DisplayRole:
        return cellules(index.row()).textes.at(index.column() - 1);
    case RoleRiche:
        return c.spec.cle == u"Texte" && cellules(index.row()).riche;
    case Qt::ForegroundRole:
        return LignesEtat::estNegatif(l, c.spec) ? QVariant(QBrush(QColor(0xc6, 0x28, 0x28)))
                                                 : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ColonneSpec::alignement(c.spec.genre, c.spec.cle) |
                                   Qt::AlignVCenter);
    default:
        return {};
    }
}

// Section 0, the handle, has no title. Section n reads column n - 1, so with 3 shown columns
// section 3 is the last one answered.
QVariant LignesModele::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section <= 0 || section > m_colonnes.size())
        return {};
    const ColonneSpec &s = m_colonnes.at(section - 1).spec;
    if (role == Qt::DisplayRole)
        return ColonneSpec::titreCourt(s.titre);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(ColonneSpec::alignement(s.genre, s.cle) | Qt::AlignVCenter);
    return {};
}

// Only the empty root accepts drops, never a cell, so a line lands between rows and not on another
// line.
Qt::ItemFlags LignesModele::flags(const QModelIndex &index) const
{
    if (!m_etat.valide())
        return Qt::NoItemFlags;
    if (!index.isValid())
        return m_etat.reordonnancement() ? Qt::NoItemFlags : Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A move starts only from the handle, and never while an order is being saved.
    if (index.column() == 0 && !m_etat.reordonnancement())
        f |= Qt::ItemIsDragEnabled;
    return f;
}

Qt::DropActions LignesModele::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList LignesModele::mimeTypes() const
{
    return {typeRangees};
}

QMimeData *LignesModele::mimeData(const QModelIndexList &indexes) const
{
    QStringList rangees;
    // Several cells of one row count once: cells of rows 2, 2 and 4 give "2,4".
    for (const QModelIndex &i : indexes)
        if (!rangees.contains(QString::number(i.row())))
            rangees.append(QString::number(i.row()));
    auto *m = new QMimeData;
    m->setData(typeRangees, rangees.join(u',').toUtf8());
    return m;
}

bool LignesModele::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                   const QModelIndex &) const
{
    return action == Qt::MoveAction && data->hasFormat(typeRangees) && m_etat.valide() &&
           !m_etat.reordonnancement();
}

bool LignesModele::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, 0, parent))
        return false;
    // Between rows, row is the insertion point; on a cell it is -1 and the cell's row is used; on
    // empty space the lines go to the end, 5 for a table of 5.
    const int destination = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    QList<int> sources;
    for (const QString &s : QString::fromUtf8(data->data(typeRangees)).split(u',', Qt::SkipEmptyParts))
        sources.append(s.toInt());
    // Applied once the view has finished with the drop: the lines move and the model resets.
    QPointer<LignesEtat> etat(&m_etat);
    // With this as context, the call is dropped if the model is destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [etat, sources, destination] {
            if (etat)
                etat->deplacerLignes(sources, destination);
        },
        Qt::QueuedConnection);
    return false;
}

#include "moc_LignesModele.cpp"
