/*
 * Builds a tree of report fields lazily and exposes it as a one-column item model. An opened node
 * goes from fetchMore() to remplir(), which has construire() make the child rows from the data in
 * m_arbre and then announces their insertion. When a table changes, tableChargee() empties and
 * refills the built nodes that show it. Ticks are not stored here: they are read through `coche`
 * and changed through `basculer`, so rows must be announced again when that outside state moves.
 * Indexes carry raw node pointers, so nodes are destroyed only within a reset or a row removal.
 */
#include "etats/ModeleArbreEtat.h"

#include "commun/Icones.h"
#include "listes/ColonneSpec.h"

#include "ArbreEtat.h"

#include <QTimer>

using namespace Qt::StringLiterals;

// One row of the tree, or its hidden root. A node owns its children, while `parent` is a plain
// back pointer that stays good because a parent outlives its children.
struct ModeleArbreEtat::Noeud
{
    enum class Genre { table, calcules, infos, champ, formule, sousChamp, attente };

    Genre genre = Genre::table;
    Noeud *parent = nullptr;
    // Position among its siblings, from which indexDe() makes an index without a search. It never
    // needs renumbering, as children come and go all together.
    int rang = 0;
    std::vector<std::unique_ptr<Noeud>> enfants;
    // True even if building gave no rows, which tells an empty node from one not opened yet.
    bool construit = false;
    bool demande = false; // built at the next turn of the event loop
    // A table node and its groups: the table shown, the links that lead to it, the tables met.
    QString table;
    // With base A and a field f linking to B, the node of B has liens {f} and tables {A, B}.
    QStringList liens;
    QStringList tables;
    // What a row shows and stands for.
    QString texte;
    QString onglet;
    // Filled for value rows only (field, formula, sub-field); elsewhere "not empty" is the test
    // for a row that can be toggled.
    QStringList chemin;
    QString genreValeur;

    bool estGroupe() const { return genre == Genre::table || genre == Genre::calcules || genre == Genre::infos; }
    // A table node and its two groups share the same links, so the suffix is what keeps their keys
    // apart.
    QString cle() const
    {
        switch (genre) {
        case Genre::table:
            return ArbreEtat::cleNoeud(liens);
        case Genre::calcules:
            return ArbreEtat::cleNoeud(liens, u"#calcules"_s);
        case Genre::infos:
            return ArbreEtat::cleNoeud(liens, u"#infos"_s);
        default:
            return {};
        }
    }
};

namespace {

// Any kind not listed, text included, gets the text symbol.
QString symboleGenre(const QString &genre)
{
    if (genre == u"date")
        return u"calendar.badge.clock"_s;
    if (genre == u"nombre" || genre == u"entier")
        return u"number"_s;
    if (genre == u"booleen")
        return u"checkmark.circle"_s;
    if (genre == u"heure")
        return u"hourglass"_s;
    return u"textformat"_s;
}

} // namespace

ModeleArbreEtat::ModeleArbreEtat(ArbreEtat *arbre, QString base, QObject *parent)
    : QAbstractItemModel(parent), m_arbre(arbre), m_base(std::move(base))
{
    connect(arbre, &ArbreEtat::tableChange, this, &ModeleArbreEtat::tableChargee);
    recommencer();
}

ModeleArbreEtat::~ModeleArbreEtat() = default;

void ModeleArbreEtat::recommencer()
{
    beginResetModel();
    // The old nodes die here, inside the reset, which also invalidates the persistent indexes held
    // by a waiting fetchMore().
    m_racine = std::make_unique<Noeud>();
    m_racine->table = m_base;
    m_racine->tables = {m_base};
    // The reset ends on an empty root. The first rows follow as an ordinary insertion, the signal
    // on which VueArbreEtat reopens nodes.
    endResetModel();
    // The root is always built: the view never has to ask for it.
    remplir(m_racine.get(), true);
}

void ModeleArbreEtat::definirBase(const QString &base)
{
    if (base == m_base)
        return;
    m_base = base;
    recommencer();
}

void ModeleArbreEtat::definirAvance(bool avance)
{
    if (avance == m_avance)
        return;
    m_avance = avance;
    recommencer();
}

void ModeleArbreEtat::definirCases(bool cases)
{
    if (cases == m_cases)
        return;
    m_cases = cases;
    recommencer();
}

// Makes the child rows of a node without attaching them, so that remplir() knows their number
// before it announces them. `demander` says whether a table that is not loaded may be requested.
std::vector<std::unique_ptr<ModeleArbreEtat::Noeud>> ModeleArbreEtat::construire(Noeud *n, bool demander)
{
    std::vector<std::unique_ptr<Noeud>> r;
    if (!m_arbre)
        return r;
    // A new row inherits table, links and tables from its parent; only a link row replaces them.
    // The returned pointer stays valid while `r` grows, because the vector moves the owners and
    // not the nodes.
    const auto ajouter = [&](Noeud::Genre genre) {
        auto e = std::make_unique<Noeud>();
        e->genre = genre;
        e->parent = n;
        e->rang = int(r.size());
        e->table = n->table;
        e->liens = n->liens;
        e->tables = n->tables;
        r.push_back(std::move(e));
        return r.back().get();
    };
    const QString &table = n->table;
    if (n->genre == Noeud::Genre::calcules) {
        for (const FormuleEtat &f : m_arbre->formules().value(table)) {
            Noeud *e = ajouter(Noeud::Genre::formule);
            e->texte = f.libelle;
            // A path is the links followed, then the value's own identity: links {f} and formula x
            // give {f, x}.
            e->chemin = n->liens + QStringList{f.identite()};
            e->genreValeur = ArbreEtat::genreFormule(f);
        }
        return r;
    }
    if (n->genre == Noeud::Genre::infos) {
        for (const SousChamp &s : m_arbre->sousChamps().value(table)) {
            Noeud *e = ajouter(Noeud::Genre::sousChamp);
            e->texte = s.nom;
            e->chemin = n->liens + QStringList{s.cle()};
            e->genreValeur = ArbreEtat::genreSousChamp(s);
        }
        return r;
    }
    if (!m_arbre->estChargee(table)) {
        Noeud *e = ajouter(Noeud::Genre::attente);
        e->texte = u"Chargement…"_s;
        // Deferred, so the load starts after the busy row is inserted. With m_arbre as context,
        // the call is dropped if that object is destroyed first.
        if (demander)
            QTimer::singleShot(0, m_arbre, [a = m_arbre, table] { a->charger(table); });
    }
    // One field can give two rows: a node opening the linked table, then a value row for the field
    // itself. suivable() gets the tables already met on this branch and decides whether the link
    // may be followed.
    for (const ChampEtat &c : m_arbre->champs().value(table)) {
        if (c.lien && ArbreEtat::suivable(n->tables, c.lien->table)) {
            Noeud *e = ajouter(Noeud::Genre::table);
            e->table = c.lien->table;
            e->liens = n->liens + QStringList{c.nom};
            e->tables = n->tables + QStringList{c.lien->table};
            // "Id Client" shows as "Client": mid(3) drops the two letters and the space.
            e->texte = c.nom.startsWith(u"Id "_s) ? c.nom.mid(3) : c.nom;
            e->onglet = ColonneSpec::ongletDeTable(c.lien->table);
        }
        if (m_avance || !ArbreEtat::estTechnique(c.nom)) {
            Noeud *e = ajouter(Noeud::Genre::champ);
            e->texte = c.nom;
            e->chemin = n->liens + QStringList{c.nom};
            e->genreValeur = c.genre;
        }
    }
    // Groups come after the fields and only if they have content. Their own rows are built when
    // they are opened.
    if (!m_arbre->formules().value(table).isEmpty())
        ajouter(Noeud::Genre::calcules)->texte = u"Champs calculés"_s;
    if (!m_arbre->sousChamps().value(table).isEmpty())
        ajouter(Noeud::Genre::infos)->texte = u"Infos et données"_s;
    return r;
}

// Expects a node without children, since the new list replaces the old one and is announced from
// row 0.
void ModeleArbreEtat::remplir(Noeud *n, bool demander)
{
    auto enfants = construire(n, demander);
    // Set before the early return: a node with nothing to show must count as built, or
    // hasChildren() would go on promising rows. An empty range cannot be announced either.
    n->construit = true;
    if (enfants.empty())
        return;
    beginInsertRows(indexDe(n), 0, int(enfants.size()) - 1);
    n->enfants = std::move(enfants);
    endInsertRows();
}

void ModeleArbreEtat::vider(Noeud *n)
{
    // Both flags fall even if there are no rows. The node can then be fetched again, and a fetch
    // still waiting finds `demande` false and does nothing.
    n->construit = false;
    n->demande = false;
    if (n->enfants.empty())
        return;
    beginRemoveRows(indexDe(n), 0, int(n->enfants.size()) - 1);
    n->enfants.clear();
    endRemoveRows();
}

void ModeleArbreEtat::tableChargee(const QString &table)
{
    // Every built node of that table is rebuilt; a busy row that stays (a failed load) does not
    // ask again until its node is opened anew.
    std::vector<Noeud *> aFaire;
    // Collects first and changes afterwards, as vider() would destroy nodes under the walk. It
    // stops at a match: a deeper node of the same table would be freed with its ancestor and leave
    // a dangling pointer in aFaire. Unbuilt nodes are skipped, for they read the table when
    // opened.
    std::function<void(Noeud *)> parcourir = [&](Noeud *n) {
        if (!n->construit)
            return;
        if (n->genre == Noeud::Genre::table && n->table == table) {
            aFaire.push_back(n);
            return;
        }
        for (auto &e : n->enfants)
            parcourir(e.get());
    };
    parcourir(m_racine.get());
    for (Noeud *n : aFaire) {
        vider(n);
        remplir(n, false);
    }
}

void ModeleArbreEtat::fermer(const QModelIndex &index)
{
    // An invalid index stands for the root, which must stay filled because canFetchMore() refuses
    // a node that is already built and nobody would refill it.
    if (Noeud *n = noeud(index); n && n != m_racine.get() && n->estGroupe())
        vider(n);
}

void ModeleArbreEtat::rafraichirCoches()
{
    signalerCoches(m_racine.get());
}

void ModeleArbreEtat::signalerCoches(Noeud *n)
{
    if (n->enfants.empty())
        return;
    const QModelIndex p = indexDe(n);
    // One dataChanged covers the rows of a single parent, hence one signal per level of each
    // branch.
    Q_EMIT dataChanged(index(0, 0, p), index(int(n->enfants.size()) - 1, 0, p), {Qt::CheckStateRole});
    for (auto &e : n->enfants)
        signalerCoches(e.get());
}

ModeleArbreEtat::Noeud *ModeleArbreEtat::noeud(const QModelIndex &index) const
{
    // The invalid index means the root; indexDe() makes the same conversion the other way.
    return index.isValid() ? static_cast<Noeud *>(index.internalPointer()) : m_racine.get();
}

QModelIndex ModeleArbreEtat::indexDe(Noeud *n) const
{
    return n == m_racine.get() || !n ? QModelIndex() : createIndex(n->rang, 0, n);
}

QModelIndex ModeleArbreEtat::index(int row, int column, const QModelIndex &parent) const
{
    const Noeud *p = noeud(parent);
    if (column != 0 || row < 0 || row >= int(p->enfants.size()))
        return {};
    return createIndex(row, 0, p->enfants[size_t(row)].get());
}

QModelIndex ModeleArbreEtat::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    // For a top row the parent is the root, so the result is the invalid index that views expect.
    return indexDe(noeud(index)->parent);
}

int ModeleArbreEtat::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(noeud(parent)->enfants.size());
}

int ModeleArbreEtat::columnCount(const QModelIndex &) const
{
    return 1;
}

bool ModeleArbreEtat::hasChildren(const QModelIndex &parent) const
{
    const Noeud *n = noeud(parent);
    if (parent.column() > 0 || !n->estGroupe())
        return false;
    // An unopened group claims to have children so that the view offers to open it; once built,
    // the real count answers.
    return !n->construit || !n->enfants.empty();
}

bool ModeleArbreEtat::canFetchMore(const QModelIndex &parent) const
{
    const Noeud *n = noeud(parent);
    // `demande` keeps a second request from being queued while the first one waits for the event
    // loop.
    return parent.column() <= 0 && n->estGroupe() && !n->construit && !n->demande;
}

void ModeleArbreEtat::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Views (and the model tester) ask from inside other notifications of the model: the rows
    // come in a notification of their own.
    noeud(parent)->demande = true;
    // The persistent index follows the row, or turns invalid if it is removed before the timer
    // fires.
    QTimer::singleShot(0, this, [this, p = QPersistentModelIndex(parent)] {
        if (!p.isValid())
            return;
        Noeud *n = noeud(p);
        // Checked again because the node may have been closed or filled in the meantime.
        if (n->demande && !n->construit)
            remplir(n, true);
    });
}

QVariant ModeleArbreEtat::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Noeud *n = noeud(index);
    const bool valeur = !n->chemin.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
        return n->texte;
    case Qt::ToolTipRole:
        return n->genre == Noeud::Genre::table ? QVariant(n->onglet) : QVariant();
    case Qt::DecorationRole:
        switch (n->genre) {
        case Noeud::Genre::table:
            return Icones::icone(u"link"_s);
        case Noeud::Genre::calcules:
            return Icones::icone(u"sparkle"_s);
        case Noeud::Genre::infos:
            return Icones::icone(u"list.bullet.indent"_s);
        case Noeud::Genre::attente:
            return Icones::icone(u"hourglass"_s);
        default:
            return Icones::icone(symboleGenre(n->genreValeur));
        }
    // Without a `coche` callback value rows show unticked. Other rows, or a model without boxes,
    // return no value, which means no box is drawn.
    case Qt::CheckStateRole:
        if (valeur && m_cases)
            return coche && coche(n->chemin) ? Qt::Checked : Qt::Unchecked;
        return {};
    case roleChemin:
        return valeur ? QVariant(n->chemin) : QVariant();
    case roleGenre:
        return valeur ? QVariant(n->genreValeur) : QVariant();
    case roleCle:
        return n->estGroupe() ? QVariant(n->cle()) : QVariant();
    case roleOnglet:
        return n->onglet;
    case roleAttente:
        return n->genre == Noeud::Genre::attente;
    }
    return {};
}

bool ModeleArbreEtat::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const Noeud *n = noeud(index);
    if (!index.isValid() || role != Qt::CheckStateRole || n->chemin.isEmpty() || !m_cases)
        return false;
    const bool voulu = value.toInt() == Qt::Checked;
    // `basculer` toggles and does not set, so asking for the state already there must stop here:
    // setting Checked on a ticked row would untick it.
    if (coche && coche(n->chemin) == voulu)
        return false;
    if (basculer)
        basculer(n->chemin, n->genreValeur);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void ModeleArbreEtat::basculerLigne(const QModelIndex &index)
{
    const Noeud *n = index.isValid() ? noeud(index) : nullptr;
    if (!n || n->chemin.isEmpty() || !basculer)
        return;
    // Unlike setData(), this has no wanted state to compare with: each call is one toggle.
    basculer(n->chemin, n->genreValeur);
    if (m_cases)
        Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
}

Qt::ItemFlags ModeleArbreEtat::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const Noeud *n = noeud(index);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!n->chemin.isEmpty() && m_cases)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

#include "moc_ModeleArbreEtat.cpp"
