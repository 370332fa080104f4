/*
 * Decodes the statistics reply key by key and fills the holes of a previous-year series.
 * depuisJSON passes each list to a small reader that gives back either the whole list or an empty
 * one, so a bad element costs its own list and nothing else. alignerN1 is separate from the
 * decoding: it takes lists already read and uses premiereAnnee to build the label of the year
 * before.
 */
#include "StatsReponse.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A missing key or a value that is not an array converts to an empty array, so it ends as an empty
// list just as a bad element does.
QList<StatsReponse::Choix> choix(const QJsonValue &v)
{
    QList<StatsReponse::Choix> r;
    for (const QJsonValue &e : v.toArray()) {
        const QJsonValue id = e[u"id"_s];
        const QJsonValue libelle = e[u"libelle"_s];
        // Indexing a value that is not an object gives undefined, which is why the two reads above
        // may come before this test.
        if (!e.isObject() || !id.isString() || !libelle.isString())
            return {};
        r.append({id.toString(), libelle.toString()});
    }
    return r;
}

QStringList textes(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            return {};
        r.append(e.toString());
    }
    return r;
}

QList<double> nombres(const QJsonValue &v)
{
    QList<double> r;
    const QJsonArray a = v.toArray();
    r.reserve(a.size());
    for (const QJsonValue &e : a) {
        // A number sent as text is refused, not converted. Skipping it instead would shift the
        // later entries against their labels, as the lists of a series are parallel.
        if (!e.isDouble())
            return {};
        r.append(e.toDouble());
    }
    return r;
}

QList<StatsReponse::Departement> lireDepartements(const QJsonValue &v)
{
    QList<StatsReponse::Departement> r;
    for (const QJsonValue &e : v.toArray()) {
        const QJsonValue num = e[u"num"_s];
        const QJsonValue nom = e[u"nom"_s];
        const QJsonValue chiffre = e[u"chiffre"_s];
        const QJsonValue chiffre1 = e[u"chiffre1"_s];
        if (!e.isObject() || !num.isString() || !nom.isString() || !chiffre.isDouble())
            return {};
        StatsReponse::Departement d{num.toString(), nom.toString(), chiffre.toDouble(), {}};
        // The previous year has three cases: a number is kept, null or a missing key leaves it
        // unset, and another type empties the whole list.
        if (chiffre1.isDouble())
            d.chiffre1 = chiffre1.toDouble();
        else if (!chiffre1.isNull() && !chiffre1.isUndefined())
            return {};
        r.append(d);
    }
    return r;
}

} // namespace

std::optional<StatsReponse> StatsReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    StatsReponse r;
    r.types = choix(o.value(u"types"_s));
    r.trimestres = choix(o.value(u"trimestres"_s));
    r.mois = choix(o.value(u"mois"_s));
    r.annees = textes(o.value(u"annees"_s));
    r.criteres = textes(o.value(u"criteres"_s));
    // An object sets the series even when its lists come out empty; without one, resultat stays
    // unset.
    if (const QJsonValue s = o.value(u"resultat"_s); s.isObject()) {
        Serie serie;
        serie.libelles = textes(s[u"Libellé"_s]);
        serie.libellesN1 = textes(s[u"Libellé-1"_s]);
        serie.hts = nombres(s[u"HTs"_s]);
        serie.qtes = nombres(s[u"Qtés"_s]);
        serie.ht1s = nombres(s[u"HT1s"_s]);
        serie.qte1s = nombres(s[u"Qté1s"_s]);
        r.resultat = std::move(serie);
    }
    if (const QJsonValue d = o.value(u"d1"_s); d.isString())
        r.d1 = d.toString();
    if (const QJsonValue d = o.value(u"d2"_s); d.isString())
        r.d2 = d.toString();
    r.departements = lireDepartements(o.value(u"departements"_s));
    return r;
}

namespace {

bool mot(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

// The first year from 1900 to 2099 standing as a whole word: its position, or -1.
qsizetype premiereAnnee(const QString &t)
{
    for (qsizetype i = 0; i + 4 <= t.size(); ++i) {
        const QChar a = t[i], b = t[i + 1];
        if (!((a == u'1' && b == u'9') || (a == u'2' && b == u'0')))
            continue;
        // isDigit also accepts the digits of other scripts; the bound keeps the ASCII ones, which
        // toInt reads in alignerN1.
        if (!t[i + 2].isDigit() || t[i + 2].unicode() > 0x7f || !t[i + 3].isDigit() ||
            t[i + 3].unicode() > 0x7f)
            continue;
        // In "12024" the "2024" is refused because a digit stands before it; in "T1 2024" it is
        // found at position 3.
        if ((i > 0 && mot(t[i - 1])) || (i + 4 < t.size() && mot(t[i + 4])))
            continue;
        return i;
    }
    return -1;
}

} // namespace

// With labels "mars 2023" and "mars 2024", current values 100 and 150 and previous values 0 and 0,
// the result is 0 and 100: "mars 2022" is not a label, "mars 2023" is.
QList<double> StatsReponse::Serie::alignerN1(const QStringList &libelles,
                                             const QList<double> &courant,
                                             const QList<double> &precedent)
{
    QHash<QString, qsizetype> positions;
    positions.reserve(libelles.size());
    // The first position of a repeated label is the one kept.
    for (qsizetype i = 0; i < libelles.size(); ++i)
        if (!positions.contains(libelles[i]))
            positions.insert(libelles[i], i);
    QList<double> r;
    r.reserve(libelles.size());
    for (qsizetype i = 0; i < libelles.size(); ++i) {
        const double v = i < precedent.size() ? precedent[i] : 0;
        if (v != 0 || std::isnan(v)) {
            r.append(v);
            continue;
        }
        const QString &libelle = libelles[i];
        const qsizetype p = premiereAnnee(libelle);
        if (p < 0) {
            r.append(v);
            continue;
        }
        QString avant = libelle;
        avant.replace(p, 4, QString::number(QStringView(libelle).mid(p, 4).toInt() - 1));
        const auto j = positions.constFind(avant);
        // The current list may be shorter than the labels; the value then stays at v, which is 0
        // here.
        r.append(j != positions.cend() && *j < courant.size() ? courant[*j] : v);
    }
    return r;
}
