/*
 * Presents an ordered choice of a snapshot's rows as a Qt table. m_lignes maps each displayed rank
 * to a row number of m_snapshot, and m_lectures tells, for each column, where its value lies in
 * that snapshot's table, so preparerLectures() must run again whenever the columns or the snapshot
 * change. afficher() moves to a new state by row-level signals where it can, which lets selections
 * survive. data() turns a rank into a snapshot row, then lets the special-cell callback answer
 * before the rules of the column's kind. Drag and drop carries rows as lines of plain text through
 * the callbacks of m_glissement.
 */
#include "listes/ModeleListe.h"

#include "FormatMonnaie.h"
#include "Horodatage.h"
#include "LigneBrute.h"
#include "TextesCellules.h"

#include "commun/Icones.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QPalette>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Genre = ColonneSpec::Genre;

// Beyond this many separate runs of rows leaving or arriving, one reset is cheaper for the view
// than the run-by-run signals.
constexpr int maximumTroncons = 32;

const QString coche = u"\u2713"_s;

QString surUneLigne(QString t)
{
    t.replace(u'\r', u' ');
    return t;
}

// These two prefixes mark a key that names a value inside the "Infos" or "Données" column rather
// than a column of its own.
bool cleSousChamp(const QString &cle)
{
    return cle.startsWith(u"I-"_s) || cle.startsWith(u"D-"_s);
}

// A row of one or two columns, enough for the row readers that take a general row.
LigneBrute ligneReduite(const TableLignes &table, qsizetype ligne,
                        std::initializer_list<int> colonnes)
{
    LigneBrute r;
    for (const int c : colonnes) {
        // A negative index stands for a column the table lacks; its key is then missing from the
        // reduced row.
        if (c < 0)
            continue;
        if (auto v = table.valeur(ligne, c))
            r.colonnes.insert(table.colonnes().at(c), *v);
    }
    return r;
}

// Contact and record ids whose linked name or label a row shows, in the order they are tried.
const QStringList clesNoms = {u"Id Client"_s,       u"Id Fournisseur"_s, u"Id Répertoire"_s,
                              u"Id Cotisant"_s,     u"Id Inscrit"_s,     u"Id Abonné"_s,
                              u"Id Représentant"_s, u"Id Auteur"_s,      u"Id Transporteur"_s};
const QStringList clesLibelles = {u"Id Titre"_s, u"Id Manifestation"_s, u"Id Produit"_s,
                                  u"Id Compte"_s};

} // namespace

ModeleListe::ModeleListe(QObject *parent) : QAbstractTableModel(parent)
{}

QString ModeleListe::titreEntete(const ColonneSpec &colonne)
{
    return ColonneSpec::titreCourt(colonne.titre);
}

void ModeleListe::setColonnes(const QList<ColonneSpec> &colonnes)
{
    // Equal columns must not cause a reset, which would make the views drop their selection.
    if (colonnes == m_colonnes)
        return;
    beginResetModel();
    m_colonnes = colonnes;
    m_titres.clear();
    for (const ColonneSpec &c : colonnes)
        m_titres.append(titreEntete(c));
    preparerLectures();
    endResetModel();
}

// No role list is given with the signal, because the callback can change the text, picture, font,
// help and colour of a cell. The guard avoids building indexes from row or column -1.
void ModeleListe::setCelluleParticuliere(CelluleParticuliere f)
{
    m_particulier = std::move(f);
    if (!m_lignes.empty() && !m_colonnes.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

namespace {

// The first positive id among the link columns of a row; 0 when none.
qint64 premierLien(const TableLignes &table, qsizetype ligne, const std::vector<int> &cles)
{
    for (const int c : cles) {
        const TableLignes::Cellule *cellule = table.cellule(ligne, c);
        if (!cellule || cellule->cas != TableLignes::Cas::nombre)
            continue;
        const qint64 id = LigneBrute::entierTronque(cellule->nombre);
        if (id > 0)
            return id;
    }
    return 0;
}

// The first positive id settles the answer, even without a text: if "Id Client" is 12 and 12 is
// not in `textes`, the result is empty although "Id Fournisseur" may have a name.
QString lien(const TableLignes &table, qsizetype ligne, const std::vector<int> &cles,
             const QMap<qint64, QString> &textes)
{
    const qint64 id = premierLien(table, ligne, cles);
    return id > 0 ? textes.value(id) : QString();
}

// The result keeps the order of `cles`, which is the order of priority in premierLien().
std::vector<int> indicesDe(const TableLignes &table, const QStringList &cles)
{
    std::vector<int> r;
    for (const QString &cle : cles)
        r.push_back(table.colonne(cle));
    return r;
}

} // namespace

// Resolves column keys to table indexes once, so that painting a cell needs no search by name. The
// indexes belong to the current table: after a change of snapshot, old ones could point to other
// columns.
void ModeleListe::preparerLectures()
{
    const TableLignes &table = m_snapshot.lignes;
    m_lectures.assign(std::size_t(m_colonnes.size()), {});
    for (qsizetype i = 0; i < m_colonnes.size(); ++i) {
        const ColonneSpec &c = m_colonnes.at(i);
        Lecture &l = m_lectures[std::size_t(i)];
        const bool sousChamp = c.genre == Genre::info || c.genre == Genre::donnee ||
                               (c.genre == Genre::booleen && cleSousChamp(c.cle));
        if (sousChamp) {
            // The two-character prefix is dropped: "I-Poids" of kind info is read as "Poids" in
            // "Infos", "D-Poids" as "Poids" in "Données". A boolean without a prefix is an
            // ordinary column.
            l.sousCle = c.cle.mid(2);
            l.colonne = table.colonne(
                c.cle.startsWith(u"D-"_s) || c.genre == Genre::donnee ? u"Données"_s : u"Infos"_s);
        } else {
            l.colonne = table.colonne(c.cle);
        }
        // A range is declared by its lower bound: "Prix minimum" takes its upper bound from "Prix
        // maximum".
        if (c.genre == Genre::plage)
            l.maximum = table.colonne(QString(c.cle).replace(u" minimum"_s, u" maximum"_s));
        l.alignement = (c.centre ? Qt::AlignHCenter : ColonneSpec::alignement(c.genre, c.cle)) |
                       Qt::AlignVCenter;
    }
    m_clesNoms = indicesDe(table, clesNoms);
    m_clesLibelles = indicesDe(table, clesLibelles);
}

// `lignes` holds row numbers of `snapshot` in display order. Going from ids 1, 2, 3, 4 to 4, 5, 1:
// rows 1 to 2 are removed (leaving 1, 4), the kept rows are reordered (4, 1), then 5 is inserted
// at 1. The steps rely on this order, as each one assumes that m_lignes is in the state the
// previous one left.
void ModeleListe::afficher(const ListeSnapshot &snapshot, std::vector<qsizetype> lignes)
{
    // Rows outside the snapshot would be read out of bounds.
    std::erase_if(lignes, [n = snapshot.lignes.taille()](qsizetype l) { return l < 0 || l >= n; });

    const TableLignes &avant = m_snapshot.lignes;
    const TableLignes &apres = snapshot.lignes;
    QHash<qint64, qsizetype> nouveaux; // id → snapshot row in the new order
    nouveaux.reserve(qsizetype(lignes.size()));
    for (const qsizetype l : lignes)
        nouveaux.insert(apres.id(l), l);
    // The old ids are collected now because m_snapshot is replaced midway, while steps 3 and 4
    // still need to know which rows were there before.
    QSet<qint64> anciens;
    anciens.reserve(qsizetype(m_lignes.size()));
    for (const qsizetype l : m_lignes)
        anciens.insert(avant.id(l));

    // Rows are matched by id; when ids repeat (or the change is wide) the view starts afresh.
    const auto troncons = [](const auto &suite, const auto &garde) {
        // Counts runs, not rows: the answers no, yes, yes, no, yes give 2, as one signal covers
        // each run.
        int n = 0;
        bool dedans = false;
        for (const auto &e : suite) {
            const bool pris = garde(e);
            if (pris && !dedans)
                ++n;
            dedans = pris;
        }
        return n;
    };
    // A repeated id collapses in the hash or the set, so a size smaller than the list's reveals
    // it.
    bool reinitialiser = nouveaux.size() != qsizetype(lignes.size()) ||
                         anciens.size() != qsizetype(m_lignes.size()) || m_colonnes.isEmpty();
    if (!reinitialiser) {
        const int sorties =
            troncons(m_lignes, [&](qsizetype l) { return !nouveaux.contains(avant.id(l)); });
        const int entrees =
            troncons(lignes, [&](qsizetype l) { return !anciens.contains(apres.id(l)); });
        // With 20 runs leaving and 13 arriving the sum is 33 and the view is reset; a sum of 32
        // still goes run by run.
        reinitialiser = sorties + entrees > maximumTroncons;
    }
    if (reinitialiser) {
        beginResetModel();
        m_snapshot = snapshot;
        m_lignes = std::move(lignes);
        preparerLectures();
        endResetModel();
        return;
    }

    // 1. Rows leaving, read from the old snapshot, bottom up.
    for (qsizetype fin = qsizetype(m_lignes.size()); fin > 0;) {
        if (nouveaux.contains(avant.id(m_lignes[std::size_t(fin - 1)]))) {
            --fin;
            continue;
        }
        qsizetype debut = fin - 1;
        while (debut > 0 && !nouveaux.contains(avant.id(m_lignes[std::size_t(debut - 1)])))
            --debut;
        // Qt wants the last row included, while `fin` is one past it: debut 4 and fin 7 announce
        // rows 4 to 6. Working from the bottom leaves the ranks above still to be examined
        // unchanged.
        beginRemoveRows({}, int(debut), int(fin - 1));
        m_lignes.erase(m_lignes.begin() + debut, m_lignes.begin() + fin);
        endRemoveRows();
        fin = debut;
    }

    // 2. The rows kept now read the new snapshot; their contents may have changed with it.
    const bool autreSnapshot = &snapshot != &m_snapshot;
    // The one-argument overload passes m_snapshot itself; its row numbers and contents are then
    // still right and nothing here is needed.
    if (autreSnapshot) {
        // This must come before the assignment below: `avant` refers to m_snapshot.lignes, so
        // afterwards it would read old row numbers in the new table.
        for (qsizetype &l : m_lignes)
            l = nouveaux.value(avant.id(l));
        m_snapshot = snapshot;
        preparerLectures();
        if (!m_lignes.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    // 3. The rows kept take their new relative order.
    std::vector<qsizetype> gardees;
    gardees.reserve(m_lignes.size());
    // Only rows that were already displayed are taken, so `gardees` holds the same rows as
    // m_lignes, perhaps in another order. Both use the new snapshot's numbering by now and can be
    // compared directly.
    for (const qsizetype l : lignes)
        if (anciens.contains(apres.id(l)))
            gardees.push_back(l);
    if (gardees != m_lignes) {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Maps a snapshot row to its new rank, to carry each persistent index (selection, current
        // item) over to the same record.
        QHash<qsizetype, int> rangs;
        rangs.reserve(qsizetype(gardees.size()));
        for (std::size_t i = 0; i < gardees.size(); ++i)
            rangs.insert(gardees[i], int(i));
        // Read after layoutAboutToBeChanged, since views may create persistent indexes in answer
        // to that signal. The new indexes are computed before m_lignes is replaced, because
        // p.row() is a rank in the old order.
        const QModelIndexList persistants = persistentIndexList();
        QModelIndexList nouveauxIndex;
        nouveauxIndex.reserve(persistants.size());
        for (const QModelIndex &p : persistants)
            nouveauxIndex.append(index(rangs.value(m_lignes[std::size_t(p.row())]), p.column()));
        m_lignes = std::move(gardees);
        changePersistentIndexList(persistants, nouveauxIndex);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // 4. Rows arriving, top down: every row before a run is already in place.
    for (std::size_t i = 0; i < lignes.size();) {
        if (anciens.contains(apres.id(lignes[i]))) {
            ++i;
            continue;
        }
        std::size_t fin = i + 1;
        while (fin < lignes.size() && !anciens.contains(apres.id(lignes[fin])))
            ++fin;
        // The ranks before `i` already match `lignes`, so `i` is both the place in the new list
        // and the insertion row. After the last run, m_lignes equals `lignes`.
        beginInsertRows({}, int(i), int(fin - 1));
        m_lignes.insert(m_lignes.begin() + qsizetype(i), lignes.begin() + qsizetype(i),
                        lignes.begin() + qsizetype(fin));
        endInsertRows();
        i = fin;
    }
}

// A new filter or sort order on the same data. Passing m_snapshot by reference lets the other
// overload recognise it by its address and skip the copy.
void ModeleListe::afficher(std::vector<qsizetype> lignes)
{
    afficher(m_snapshot, std::move(lignes));
}

// The bridge from a displayed rank to a snapshot row; -1 for a rank outside the list, which id()
// turns into 0.
qsizetype ModeleListe::ligneSnapshot(int rang) const
{
    if (rang < 0 || std::size_t(rang) >= m_lignes.size())
        return -1;
    return m_lignes[std::size_t(rang)];
}

qint64 ModeleListe::id(int rang) const
{
    const qsizetype l = ligneSnapshot(rang);
    return l < 0 ? 0 : m_snapshot.lignes.id(l);
}

// A linear search, -1 when the id is not displayed; for several ids rangsDe() does the work in one
// pass.
int ModeleListe::rangDe(qint64 id) const
{
    for (std::size_t i = 0; i < m_lignes.size(); ++i)
        if (m_snapshot.lignes.id(m_lignes[i]) == id)
            return int(i);
    return -1;
}

// The ranks come in ascending order whatever the order of the set, and ids that are not displayed
// are left out.
QList<int> ModeleListe::rangsDe(const QSet<qint64> &ids) const
{
    QList<int> rangs;
    if (ids.isEmpty())
        return rangs;
    for (std::size_t i = 0; i < m_lignes.size(); ++i)
        if (ids.contains(m_snapshot.lignes.id(m_lignes[i])))
            rangs.append(int(i));
    return rangs;
}

int ModeleListe::rowCount(const QModelIndex &parent) const
{
    // A table has no children: Qt requires 0 under a valid parent, here and in columnCount().
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int ModeleListe::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colonnes.size());
}

Qt::Alignment ModeleListe::alignement(int colonne) const
{
    if (colonne < 0 || std::size_t(colonne) >= m_lectures.size())
        return Qt::AlignLeading | Qt::AlignVCenter;
    return m_lectures[std::size_t(colonne)].alignement;
}

QString ModeleListe::texteLie(qsizetype ligne, const std::vector<int> &cles,
                              const QMap<qint64, QString> &textes) const
{
    return lien(m_snapshot.lignes, ligne, cles, textes);
}

// Works on any snapshot without a model, so the link columns are looked up at each call, whereas
// texteLie() uses the indexes already prepared for the current one.
QString ModeleListe::nomLie(const ListeSnapshot &snapshot, qsizetype ligne)
{
    return lien(snapshot.lignes, ligne, indicesDe(snapshot.lignes, clesNoms), snapshot.noms);
}

qint64 ModeleListe::idLie(const ListeSnapshot &snapshot, qsizetype ligne)
{
    return premierLien(snapshot.lignes, ligne, indicesDe(snapshot.lignes, clesNoms));
}

QString ModeleListe::libelleLie(const ListeSnapshot &snapshot, qsizetype ligne)
{
    return lien(snapshot.lignes, ligne, indicesDe(snapshot.lignes, clesLibelles),
                snapshot.libelles);
}

// Announces the display text alone, over the full height of each column whose key is listed. Keys
// without a displayed column are ignored.
void ModeleListe::rafraichirColonnes(const QStringList &cles)
{
    if (rowCount() == 0)
        return;
    for (int c = 0; c < m_colonnes.size(); ++c)
        if (cles.contains(m_colonnes.at(c).cle))
            Q_EMIT dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::DisplayRole});
}

// `ligne` is a snapshot row, not a displayed rank, so a row that is filtered out can be read too.
// A special cell replaces the usual text even when its own is empty.
QString ModeleListe::texteCellule(qsizetype ligne, int colonne) const
{
    if (colonne < 0 || colonne >= m_colonnes.size() || ligne < 0 ||
        ligne >= m_snapshot.lignes.taille())
        return {};
    if (const auto c = particuliere(ligne, colonne))
        return c->texte;
    return texteSelonGenre(ligne, colonne);
}

// Nothing is kept between calls: data() runs the callback again for each role that depends on it,
// so its cost is paid several times per painted cell.
std::optional<ModeleListe::Cellule> ModeleListe::particuliere(qsizetype ligne, int colonne) const
{
    if (!m_particulier)
        return std::nullopt;
    return m_particulier(m_snapshot, ligne, m_colonnes.at(colonne));
}

QString ModeleListe::texteSelonGenre(qsizetype ligne, int colonne) const
{
    const ColonneSpec &spec = m_colonnes.at(colonne);
    const Lecture &l = m_lectures[std::size_t(colonne)];
    const TableLignes &table = m_snapshot.lignes;
    const TableLignes::Cellule *cellule = table.cellule(ligne, l.colonne);
    // A missing cell, or one that holds something other than a number, makes the numeric kinds
    // below return an empty text instead of a misleading 0.
    const bool estNombre = cellule && cellule->cas == TableLignes::Cas::nombre;
    const double nombre = estNombre ? cellule->nombre : 0;

    switch (spec.genre) {
    case Genre::date: {
        const auto date = LigneBrute::dateDepuisTexte(table.texte(ligne, l.colonne));
        return TextesCellules::texteDate(date ? std::optional(date->date()) : std::nullopt);
    }
    case Genre::montant:
        // The money format's rounding and French digits, never the process locale's.
        return estNombre ? FormatMonnaie::parDefaut().nombre(nombre, true) : QString();
    case Genre::entier: {
        // A real zero is left blank as well, unlike the amounts above, which pass it to their
        // formatter.
        const qint64 entier = estNombre ? LigneBrute::entierTronque(nombre) : 0;
        return entier != 0 ? QString::number(entier) : QString();
    }
    case Genre::booleen:
        return estVrai(ligneReduite(table, ligne, {l.colonne}), spec.cle) ? coche : QString();
    case Genre::heure:
        return estNombre ? LigneBrute::dureeDepuisNombre(nombre) : QString();
    case Genre::nom:
        return texteLie(ligne, m_clesNoms, m_snapshot.noms);
    case Genre::libelle:
        return texteLie(ligne, m_clesLibelles, m_snapshot.libelles);
    case Genre::horodatage: {
        const QString texte = table.texte(ligne, l.colonne);
        const auto moment = Horodatage::date(texte);
        // A timestamp that cannot be parsed is shown as stored, so the user still sees something.
        return moment ? TextesCellules::texteHorodatage(moment) : texte;
    }
    case Genre::taux: {
        const QString t = estNombre ? texteDecimal(nombre, true) : QString();
        // The unit is added only to a value, so that an empty cell does not show a lone "%".
        return t.isEmpty() ? t : t % u" %"_s;
    }
    case Genre::numero:
        return table.texte(ligne, l.colonne);
    case Genre::nombre:
        return estNombre ? texteDecimal(nombre, true) : QString();
    case Genre::info:
        return LigneBrute::infoDans(table.texte(ligne, l.colonne), l.sousCle);
    case Genre::donnee: {
        // The type of the stored value, not the column, chooses the form: a number is formatted,
        // true becomes a check mark, false stays blank, and the rest is shown as text.
        const auto v = ligneReduite(table, ligne, {l.colonne}).donnee(l.sousCle);
        if (!v || v->estVide())
            return {};
        if (v->estNombre())
            return texteDecimal(v->nombre());
        if (v->estBooleen())
            return v->booleen() ? coche : QString();
        return surUneLigne(v->texte());
    }
    case Genre::plage:
        return TextesCellules::textePlage(
            ligneReduite(table, ligne, {l.colonne, l.maximum}).colonnes, spec.cle);
    case Genre::texte:
    case Genre::multiligne:
        break;
    }
    return surUneLigne(table.texte(ligne, l.colonne));
}

QVariant ModeleListe::data(const QModelIndex &index, int role) const
{
    // Checks the row and column against the current counts too, which makes the unchecked accesses
    // to m_lignes and m_lectures below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype ligne = m_lignes[std::size_t(index.row())];
    const int colonne = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return texteCellule(ligne, colonne);
    case Qt::TextAlignmentRole:
        return int(m_lectures[std::size_t(colonne)].alignement);
    case Qt::DecorationRole:
        if (const auto c = particuliere(ligne, colonne); c && !c->symbole.isEmpty())
            return c->couleur.isValid() ? Icones::icone(c->symbole, c->couleur)
                                        : Icones::icone(c->symbole);
        return {};
    case Qt::FontRole:
        if (const auto c = particuliere(ligne, colonne); c && c->gras) {
            // Only the weight is set on this font, so Qt's standard delegate takes the family and
            // size from the view.
            QFont f;
            f.setWeight(QFont::DemiBold);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        if (const auto c = particuliere(ligne, colonne); c && !c->aide.isEmpty())
            return c->aide;
        return {};
    case Qt::ForegroundRole: {
        // A special cell decides the colour alone: without a valid one the default applies, and a
        // negative amount in such a cell does not turn red.
        if (const auto c = particuliere(ligne, colonne))
            return c->couleur.isValid() ? QVariant(c->couleur) : QVariant();
        const ColonneSpec &spec = m_colonnes.at(colonne);
        const Lecture &l = m_lectures[std::size_t(colonne)];
        if (spec.genre == Genre::montant) {
            const TableLignes::Cellule *c = m_snapshot.lignes.cellule(ligne, l.colonne);
            if (c && c->cas == TableLignes::Cas::nombre && c->nombre < 0)
                return QColor(Qt::red);
        } else if (spec.genre == Genre::booleen ||
                   (spec.genre == Genre::donnee &&
                    ligneReduite(m_snapshot.lignes, ligne, {l.colonne})
                        .donnee(l.sousCle)
                        .value_or(LigneBrute::Valeur())
                        .estBooleen())) {
            // Check marks in the secondary style.
            return QGuiApplication::palette().color(QPalette::PlaceholderText);
        }
        return {};
    }
    case RoleId:
        return m_snapshot.lignes.id(ligne);
    case RoleLigne:
        return QVariant::fromValue(ligne);
    default:
        return {};
    }
}

QVariant ModeleListe::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range are left to the base class; past this test
    // m_titres and m_colonnes can be indexed, as they have the same length.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_colonnes.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_titres.at(section);
    case RoleCle:
        return m_colonnes.at(section).cle;
    default:
        return {};
    }
}

// In Qt the invalid index stands for the space between and below the rows, hence the separate
// test. Rows accept drops as soon as they can be dragged, but canDropMimeData() still refuses when
// there is no `deposer`.
Qt::ItemFlags ModeleListe::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_glissement.deposer && !index.isValid())
        f |= Qt::ItemIsDropEnabled;
    if (m_glissement.texte && index.isValid() && index.row() < rowCount())
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}

QStringList ModeleListe::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

// One row that gives no text cancels the whole drag. Texts must not contain a line feed, because
// dropMimeData() splits on it and would see two entries. The caller owns the returned object.
QMimeData *ModeleListe::mimeData(const QModelIndexList &indexes) const
{
    if (!m_glissement.texte)
        return nullptr;
    QList<int> rangs;
    // The view passes one index per cell, so a row selected across five columns comes five times;
    // each rank is kept once, then sorted into display order whatever the order of selection.
    for (const QModelIndex &i : indexes)
        if (i.isValid() && !rangs.contains(i.row()))
            rangs.append(i.row());
    std::sort(rangs.begin(), rangs.end());
    QStringList textes;
    for (const int r : std::as_const(rangs)) {
        const QString t = m_glissement.texte(id(r));
        if (t.isEmpty())
            return nullptr;
        textes.append(t);
    }
    if (textes.isEmpty())
        return nullptr;
    auto *donnees = new QMimeData;
    donnees->setText(textes.join(u'\n'));
    return donnees;
}

Qt::DropActions ModeleListe::supportedDragActions() const
{
    // A copy: the view never removes the dragged rows itself.
    return m_glissement.texte ? Qt::CopyAction : Qt::IgnoreAction;
}

Qt::DropActions ModeleListe::supportedDropActions() const
{
    return m_glissement.deposer ? Qt::CopyAction | Qt::MoveAction : Qt::IgnoreAction;
}

// Position and action play no part: text is accepted anywhere once a `deposer` callback is set.
bool ModeleListe::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                  const QModelIndex &) const
{
    return m_glissement.deposer && data && data->hasText();
}

// The model does not change its own rows here; the callback receives the position and the texts. A
// drop on the empty area has neither row nor parent and gets rowCount(), the place after the last
// row.
bool ModeleListe::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                               const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Between rows the view gives the row; on a row, that row (its place goes to the drop).
    const int position = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    // Empty lines are discarded: "a", an empty line and "b" give two entries.
    m_glissement.deposer(position, data->text().split(u'\n', Qt::SkipEmptyParts));
    return true;
}

#include "moc_ModeleListe.cpp"
