#include "ArbreEtat.h"

#include "Normalisation.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ArbreEtat::ArbreEtat(Source source, QObject *parent) : QObject(parent), m_source(std::move(source))
{
}

QCoro::Task<> ArbreEtat::charger(QString table)
{
    if (estChargee(table) || m_societe < 1)
        co_return;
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
    if (champs) {
        m_formules.insert(table, source.formules ? source.formules(table, societe) : QList<FormuleEtat>());
        m_champs.insert(table, *champs);
        Q_EMIT tableChange(table);
    }
    QList<SousChamp> sousChamps;
    if (source.sousChamps)
        sousChamps = co_await source.sousChamps(table, societe);
    if (!moi)
        co_return;
    m_sousChamps.insert(table, sousChamps);
    Q_EMIT tableChange(table);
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

QString ArbreEtat::cleNoeud(const QStringList &liens, const QString &groupe)
{
    return groupe.isEmpty() ? liens.join(u'>') : (liens + QStringList{groupe}).join(u'>');
}

namespace {

const ChampEtat *champNomme(const QList<ChampEtat> &champs, const QString &nom)
{
    for (const ChampEtat &c : champs)
        if (c.nom == nom)
            return &c;
    return nullptr;
}

} // namespace

QString ArbreEtat::libelle(const QStringList &chemin, const QString &table) const
{
    if (chemin.isEmpty())
        return {};
    QString courante = table;
    QStringList parties;
    for (qsizetype i = 0; i + 1 < chemin.size(); ++i) {
        const ChampEtat *c = champNomme(m_champs.value(courante), chemin[i]);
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
    return n == u"id" || n == u"code" || n == u"modification" || n == u"société"
           || n.startsWith(u"id "_s);
}

bool ArbreEtat::suivable(const QStringList &tables, const QString &table)
{
    return tables.size() <= 4 && tables.mid(1).count(table) <= 1;
}

QList<QStringList> ArbreEtat::chercher(const QString &base, const QString &cle, bool avance,
                                       int maximum) const
{
    QList<QStringList> r;
    if (cle.isEmpty())
        return r;
    chercherDans(base, {}, {base}, cle, avance, r);
    if (r.size() > maximum)
        r.resize(maximum);
    return r;
}

void ArbreEtat::chercherDans(const QString &table, const QStringList &chemin,
                             const QStringList &tables, const QString &cle, bool avance,
                             QList<QStringList> &resultats) const
{
    const auto champs = m_champs.constFind(table);
    if (champs == m_champs.constEnd())
        return;
    for (const ChampEtat &c : *champs) {
        if ((avance || !estTechnique(c.nom)) && Normalisation::cle(c.nom).contains(cle))
            resultats.append(chemin + QStringList{c.nom});
        if (c.lien && suivable(tables, c.lien->table))
            chercherDans(c.lien->table, chemin + QStringList{c.nom}, tables + QStringList{c.lien->table},
                         cle, avance, resultats);
    }
    for (const SousChamp &s : m_sousChamps.value(table))
        if (Normalisation::cle(s.nom).contains(cle))
            resultats.append(chemin + QStringList{s.cle()});
    for (const FormuleEtat &f : m_formules.value(table))
        if (Normalisation::cle(f.libelle).contains(cle))
            resultats.append(chemin + QStringList{f.identite()});
}

#include "moc_ArbreEtat.cpp"
