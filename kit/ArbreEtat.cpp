/*
 * Stores the fields, computed fields and sub-fields of tables as they are loaded, and answers
 * questions about paths through their links. Loading stores each list, folds its names beside it,
 * then raises the version and signals, so a listener finds both in step. Labels, target tables and
 * kinds come from walking a path over the stored lists, with a fallback where a step is not
 * loaded. The search first numbers the loaded tables and marks their matches and reach, then walks
 * the links depth first, guided by those marks.
 */
#include "ArbreEtat.h"

#include "Normalisation.h"

#include <QPointer>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

ArbreEtat::ArbreEtat(Source source, QObject *parent) : QObject(parent), m_source(std::move(source))
{
}

QCoro::Task<> ArbreEtat::charger(QString table)
{
    if (estChargee(table) || m_societe < 1)
        co_return;
    // Either wait may outlast this object, so the guard is tested after each one. The source and
    // the company are copied first: both requests then use the same company and touch no member
    // while suspended.
    QPointer<ArbreEtat> moi(this);
    const qint64 societe = m_societe;
    const Source source = m_source;
    std::optional<QList<ChampEtat>> champs;
    if (source.champs) {
        try {
            champs = co_await source.champs(table, societe);
        } catch (...) {
            // Not loaded: the node keeps its busy row and the next opening asks again.
        }
    }
    if (!moi)
        co_return;
    // Empty when the request threw or the source has no such function: the table stays out of
    // m_champs and can be asked for again.
    if (champs) {
        m_formules.insert(table, source.formules ? source.formules(table, societe) : QList<FormuleEtat>());
        m_champs.insert(table, *champs);
        // No wait may come between storing the fields and folding them: chercher dereferences the
        // folded entry of every loaded table without testing that it exists.
        plierChamps(table);
        ++m_version;
        Q_EMIT tableChange(table);
    }
    // Reached after failed fields too. A table whose fields came therefore signals twice, the
    // second time with its sub-fields.
    QList<SousChamp> sousChamps;
    if (source.sousChamps)
        sousChamps = co_await source.sousChamps(table, societe);
    if (!moi)
        co_return;
    m_sousChamps.insert(table, sousChamps);
    plierSousChamps(table);
    ++m_version;
    Q_EMIT tableChange(table);
}

// The folded lists keep the order of the stored ones, because the search pairs them by index.
void ArbreEtat::plierChamps(const QString &table)
{
    Plis &p = m_plis[table];
    p.champs.clear();
    p.techniques.clear();
    p.formules.clear();
    for (const ChampEtat &c : m_champs.value(table)) {
        p.champs.append(Normalisation::cle(c.nom));
        p.techniques.append(estTechnique(c.nom));
    }
    for (const FormuleEtat &f : m_formules.value(table))
        p.formules.append(Normalisation::cle(f.libelle));
}

void ArbreEtat::plierSousChamps(const QString &table)
{
    Plis &p = m_plis[table];
    p.sousChamps.clear();
    for (const SousChamp &s : m_sousChamps.value(table))
        p.sousChamps.append(Normalisation::cle(s.nom));
}

void ArbreEtat::ouvrir(const QString &cle, bool ouvert)
{
    if (ouvert == m_ouverts.contains(cle))
        return;
    if (ouvert)
        m_ouverts.insert(cle);
    else
        m_ouverts.remove(cle);
    Q_EMIT ouvertsChange();
}

// Links "A" and "B" with group "#infos" give "A>B>#infos"; no link and no group give an empty key.
QString ArbreEtat::cleNoeud(const QStringList &liens, const QString &groupe)
{
    return groupe.isEmpty() ? liens.join(u'>') : (liens + QStringList{groupe}).join(u'>');
}

namespace {

// The result points into the list's shared data. Callers may pass a temporary copy from m_champs,
// since the stored list keeps that data alive until the table is replaced.
const ChampEtat *champNomme(const QList<ChampEtat> &champs, const QString &nom)
{
    for (const ChampEtat &c : champs)
        if (c.nom == nom)
            return &c;
    return nullptr;
}

} // namespace

// The path "Id Client", "Nom" reads "Client › Nom" when the first step is a known field.
QString ArbreEtat::libelle(const QStringList &chemin, const QString &table) const
{
    if (chemin.isEmpty())
        return {};
    QString courante = table;
    QStringList parties;
    for (qsizetype i = 0; i + 1 < chemin.size(); ++i) {
        const ChampEtat *c = champNomme(m_champs.value(courante), chemin[i]);
        // An unknown step is shown as it stands and leaves the current table unchanged, so the
        // label is still completed.
        if (!c) {
            parties.append(chemin[i]);
            continue;
        }
        parties.append(c->nom.startsWith(u"Id "_s) ? c->nom.mid(3) : c->nom);
        if (c->lien)
            courante = c->lien->table;
    }
    const QString &dernier = chemin.last();
    if (dernier.startsWith(u"F-"_s)) {
        // Without a matching computed field, the identity minus its "F-" serves as the label.
        QString l = dernier.mid(2);
        for (const FormuleEtat &f : m_formules.value(courante))
            if (f.identite() == dernier) {
                l = f.libelle;
                break;
            }
        parties.append(l);
    } else if (dernier.startsWith(u"I-"_s) || dernier.startsWith(u"D-"_s)) {
        parties.append(dernier.mid(2));
    } else {
        parties.append(dernier);
    }
    return parties.join(u" › "_s);
}

// Each table left through a link must be loaded, but the one arrived at need not be. With no links
// the base is returned untested.
std::optional<QString> ArbreEtat::tableCible(const QStringList &liens, const QString &base) const
{
    QString courante = base;
    for (const QString &l : liens) {
        const auto trouve = m_champs.constFind(courante);
        if (trouve == m_champs.constEnd())
            return std::nullopt;
        const ChampEtat *c = champNomme(*trouve, l);
        if (!c || !c->lien)
            return std::nullopt;
        courante = c->lien->table;
    }
    return courante;
}

QString ArbreEtat::genreSousChamp(const SousChamp &s)
{
    // Tested before the type character, so a sub-field with this prefix is text even if its type
    // is 'N' or 'D'.
    if (s.prefixe == SousChamp::Prefixe::infos)
        return u"texte"_s;
    if (s.type == u'D')
        return u"date"_s;
    if (s.type == u'B')
        return u"booleen"_s;
    if (s.type == u'N' || s.type == u'E')
        return u"nombre"_s;
    return u"texte"_s;
}

QString ArbreEtat::genreFormule(const FormuleEtat &f)
{
    return f.type == u"nombre" || f.type == u"date" ? f.type : u"texte"_s;
}

QString ArbreEtat::genre(const QStringList &chemin, const QString &base) const
{
    if (chemin.isEmpty())
        return u"texte"_s;
    // The last element names the value and the ones before it are links; the empty path was turned
    // away above, so the length cannot go negative.
    const auto table = tableCible(chemin.first(chemin.size() - 1), base);
    if (!table)
        return u"texte"_s;
    const QString &dernier = chemin.last();
    if (dernier.startsWith(u"D-"_s) || dernier.startsWith(u"I-"_s)) {
        for (const SousChamp &s : m_sousChamps.value(*table))
            if (s.cle() == dernier)
                return genreSousChamp(s);
        return u"texte"_s;
    }
    if (dernier.startsWith(u"F-"_s)) {
        for (const FormuleEtat &f : m_formules.value(*table))
            if (f.identite() == dernier)
                return genreFormule(f);
        return u"texte"_s;
    }
    const ChampEtat *c = champNomme(m_champs.value(*table), dernier);
    return c ? c->genre : u"texte"_s;
}

bool ArbreEtat::estTechnique(const QString &nom)
{
    const QString n = nom.toLower();
    // The space after "id" matters: "Id Client" is technical, "Identifiant" is not.
    return n == u"id" || n == u"code" || n == u"modification" || n == u"société"
           || n.startsWith(u"id "_s);
}

// The base counts in the size but not in the repetition. From A, the tables A, B, A still allow A
// once more, while A, B, B refuse a third B.
bool ArbreEtat::suivable(const QStringList &tables, const QString &table)
{
    return tables.size() <= 4 && tables.mid(1).count(table) <= 1;
}

// One search over the loaded tables, numbered: which names match, where each link leads, and
// which tables lead to a match within a number of links.
struct ArbreEtat::Recherche
{
    struct Table
    {
        QString nom;
        // These pointers aim into the tree's own hashes, so a Recherche must not outlive a change
        // to them; chercher builds and uses it without suspending.
        const QList<ChampEtat> *champs = nullptr;
        const QList<SousChamp> *sousChamps = nullptr;
        const QList<FormuleEtat> *formules = nullptr;
        std::vector<char> champTrouve;
        // The rank of the table a field links to; -1 when it links to none loaded.
        std::vector<int> cible;
        std::vector<char> sousChampTrouve;
        std::vector<char> formuleTrouvee;
        bool trouve = false;
    };

    // Must agree with the limit in suivable, since chercherDans derives its index into portee from
    // both.
    static constexpr int liensMax = 4;

    std::vector<Table> tables;
    // portee[r][t]: table t, or a table at most r links away from it, holds a match.
    std::vector<char> portee[liensMax + 1];
    int maximum = 0;
    QList<QStringList> resultats;

    bool plein() const { return resultats.size() >= maximum; }
    void trouver(const QStringList &chemin, const QString &dernier)
    {
        QStringList c = chemin;
        c.append(dernier);
        resultats.append(std::move(c));
    }
};

QList<QStringList> ArbreEtat::chercher(const QString &base, const QString &cle, bool avance,
                                       int maximum) const
{
    if (cle.isEmpty() || maximum < 1 || !m_champs.contains(base))
        return {};
    Recherche r;
    r.maximum = maximum;
    QHash<QString, int> rangs;
    r.tables.reserve(m_champs.size());
    for (auto t = m_champs.cbegin(); t != m_champs.cend(); ++t) {
        rangs.insert(t.key(), int(r.tables.size()));
        Recherche::Table table;
        table.nom = t.key();
        table.champs = &t.value();
        const auto s = m_sousChamps.constFind(t.key());
        table.sousChamps = s == m_sousChamps.cend() ? nullptr : &s.value();
        const auto f = m_formules.constFind(t.key());
        table.formules = f == m_formules.cend() ? nullptr : &f.value();
        r.tables.push_back(std::move(table));
    }
    const auto contient = [&](const QStringList &plis, std::vector<char> &trouves, qsizetype n) {
        trouves.assign(size_t(n), 0);
        bool un = false;
        for (qsizetype i = 0; i < n && i < plis.size(); ++i) {
            const bool oui = plis[i].contains(cle);
            trouves[size_t(i)] = oui;
            un |= oui;
        }
        return un;
    };
    for (Recherche::Table &t : r.tables) {
        const Plis &p = *m_plis.constFind(t.nom);
        const qsizetype n = t.champs->size();
        contient(p.champs, t.champTrouve, n);
        // Only the name's match is withdrawn. The link of a technical field is still recorded
        // below, so plain mode finds values behind "Id Client" without offering that field itself.
        if (!avance)
            for (qsizetype i = 0; i < n && i < p.techniques.size(); ++i)
                if (p.techniques[i])
                    t.champTrouve[size_t(i)] = 0;
        // Computed after the technical names are cleared, so a table matching only through them
        // does not count in plain mode.
        t.trouve = std::find(t.champTrouve.begin(), t.champTrouve.end(), 1) != t.champTrouve.end();
        if (t.sousChamps)
            t.trouve |= contient(p.sousChamps, t.sousChampTrouve, t.sousChamps->size());
        if (t.formules)
            t.trouve |= contient(p.formules, t.formuleTrouvee, t.formules->size());
        t.cible.assign(size_t(n), -1);
        for (qsizetype i = 0; i < n; ++i)
            if (const auto &lien = (*t.champs)[i].lien)
                t.cible[size_t(i)] = rangs.value(lien->table, -1);
    }
    const size_t n = r.tables.size();
    r.portee[0].resize(n);
    for (size_t t = 0; t < n; ++t)
        r.portee[0][t] = r.tables[t].trouve;
    // Each round reads only the previous one, so reach grows by exactly one link. With A linked to
    // B, B to C and a match in C alone, round 0 marks C, round 1 adds B and round 2 adds A.
    for (int liens = 1; liens <= Recherche::liensMax; ++liens) {
        r.portee[liens] = r.portee[liens - 1];
        for (size_t t = 0; t < n; ++t)
            for (const int u : r.tables[t].cible)
                if (u >= 0 && r.portee[liens - 1][size_t(u)]) {
                    r.portee[liens][t] = 1;
                    break;
                }
    }
    QStringList chemin;
    QStringList tables{base};
    // The base has a rank because its presence in m_champs was checked on entry.
    chercherDans(r, rangs.value(base), chemin, tables);
    return r.resultats;
}

// Lists each matching field just before the results behind its link, then the table's sub-fields,
// then its computed fields. Both lists are shared by the whole recursion, and each level must
// leave them as it found them.
void ArbreEtat::chercherDans(Recherche &r, int rang, QStringList &chemin, QStringList &tables) const
{
    const Recherche::Table &t = r.tables[size_t(rang)];
    for (qsizetype i = 0; i < t.champs->size(); ++i) {
        const ChampEtat &c = (*t.champs)[i];
        if (t.champTrouve[size_t(i)]) {
            r.trouver(chemin, c.nom);
            if (r.plein())
                return;
        }
        // Entered, the linked table has 4 − (tables entered so far) links left to follow.
        const int u = t.cible[size_t(i)];
        // The order of the tests matters: a rank of 0 or more guarantees a link, and suivable
        // keeps the index from going below 0. From the base, one table is held and portee[3] is
        // read; with four held, portee[0] demands a match in the linked table itself. Reach
        // ignores the repetition rule, so an entered branch may still yield nothing.
        if (u < 0 || !suivable(tables, c.lien->table) ||
            !r.portee[Recherche::liensMax - tables.size()][size_t(u)])
            continue;
        chemin.append(c.nom);
        tables.append(c.lien->table);
        chercherDans(r, u, chemin, tables);
        // Undone before the test for a full result, so an early stop also restores both lists.
        chemin.removeLast();
        tables.removeLast();
        if (r.plein())
            return;
    }
    // Null while the table's sub-fields have not been stored; its match marks are then empty and
    // must not be indexed.
    if (t.sousChamps)
        for (qsizetype i = 0; i < t.sousChamps->size(); ++i)
            if (t.sousChampTrouve[size_t(i)]) {
                r.trouver(chemin, (*t.sousChamps)[i].cle());
                if (r.plein())
                    return;
            }
    if (t.formules)
        for (qsizetype i = 0; i < t.formules->size(); ++i)
            if (t.formuleTrouvee[size_t(i)]) {
                r.trouver(chemin, (*t.formules)[i].identite());
                if (r.plein())
                    return;
            }
}

#include "moc_ArbreEtat.cpp"
