/*
 * Decodes a customer's equipment from JSON and filters it by a search text. ParcClient::depuisJSON
 * walks the groups and gives up at the first malformed one, while Materiel::depuisJSON replaces
 * what it cannot read with defaults. filtres applies correspond to copies of the groups, so the
 * decoded data stays whole and can be filtered again with another text.
 */
#include "infos/ParcClient.h"

#include "LigneBrute.h"
#include "Normalisation.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QString texte(const QJsonObject &o, QStringView cle)
{
    const QJsonValue v = o.value(cle);
    return v.isString() ? v.toString() : QString();
}

qint64 entier(const QJsonValue &v)
{
    return v.isDouble() ? LigneBrute::entierTronque(v.toDouble()) : 0;
}

// nullopt means the reply is malformed, an empty list that the group has nothing of this kind. An
// entry that is not an object counts as malformed and makes the whole reply fail in
// ParcClient::depuisJSON.
std::optional<QList<ParcClient::Materiel>> liste(const QJsonObject &groupe, QStringView cle)
{
    const QJsonValue v = groupe.value(cle);
    if (!v.isArray())
        return std::nullopt;
    QList<ParcClient::Materiel> r;
    for (const QJsonValue &m : v.toArray()) {
        if (!m.isObject())
            return std::nullopt;
        r.append(ParcClient::Materiel::depuisJSON(m));
    }
    return r;
}

} // namespace

ParcClient::Materiel ParcClient::Materiel::depuisJSON(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    Materiel m;
    m.id = entier(o.value(u"id"));
    m.designation = texte(o, u"designation");
    m.reference = texte(o, u"reference");
    m.date = texte(o, u"date");
    m.dateISO = texte(o, u"dateISO");
    m.facture = texte(o, u"facture");
    m.famille = texte(o, u"famille");
    m.image = texte(o, u"image");
    // Without a numeric quantity the item keeps the default of 1, not 0.
    if (const QJsonValue q = o.value(u"quantite"); q.isDouble())
        m.quantite = q.toDouble();
    m.garantieMois = entier(o.value(u"garantieMois"));
    if (const QJsonValue s = o.value(u"series"); s.isArray())
        for (const QJsonValue &n : s.toArray())
            if (n.isString())
                m.series.append(n.toString());
    // fiche stays empty unless an object is sent; an object with missing keys still gives a sheet,
    // with empty strings, which is why titre() also tests the name.
    if (const QJsonValue f = o.value(u"fiche"); f.isObject()) {
        const QJsonObject fo = f.toObject();
        m.fiche = Fiche{texte(fo, u"nom"), texte(fo, u"serie"), texte(fo, u"emplacement"),
                        texte(fo, u"notes")};
    }
    return m;
}

std::optional<QDate> ParcClient::Materiel::finGarantie() const
{
    // The upper bound keeps the later conversion to int in range, and the length test leaves out
    // dates that carry a time.
    if (garantieMois <= 0 || garantieMois > 12000 || dateISO.size() != 10)
        return std::nullopt;
    const QDate d = QDate::fromString(dateISO, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    // addMonths falls back to the last day of a shorter month: 2024-01-31 plus 1 month gives
    // 2024-02-29.
    return d.addMonths(int(garantieMois));
}

QString ParcClient::Materiel::titre() const
{
    return fiche && !fiche->nom.isEmpty() ? fiche->nom : designation;
}

std::optional<ParcClient> ParcClient::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject() || !json.toObject().value(u"groupes").isArray())
        return std::nullopt;
    ParcClient p;
    for (const QJsonValue &v : json.toObject().value(u"groupes").toArray()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        Groupe g;
        // Pairs of a JSON key and a pointer to the member it fills, so the strict test is written
        // once for the three strings and once for the four lists below.
        for (const auto &[cle, champ] : {std::pair{u"cle"_s, &Groupe::cle}, std::pair{u"titre"_s, &Groupe::titre},
                                         std::pair{u"date"_s, &Groupe::date}}) {
            if (!o.value(cle).isString())
                return std::nullopt;
            g.*champ = o.value(cle).toString();
        }
        for (const auto &[cle, champ] :
             {std::pair{u"machines"_s, &Groupe::machines}, std::pair{u"options"_s, &Groupe::options},
              std::pair{u"stockages"_s, &Groupe::stockages},
              std::pair{u"accessoires"_s, &Groupe::accessoires}}) {
            auto l = liste(o, cle);
            if (!l)
                return std::nullopt;
            g.*champ = *l;
        }
        p.groupes.append(g);
    }
    return p;
}

bool ParcClient::correspond(const Materiel &m, const QString &filtre)
{
    // A blank search text matches every item, so filtres then returns the groups unchanged.
    const QString t = Normalisation::sansBlancs(filtre).toString();
    if (t.isEmpty())
        return true;
    QStringList textes{m.designation, m.reference, m.facture};
    if (m.fiche)
        textes << m.fiche->nom << m.fiche->serie << m.fiche->emplacement;
    textes << m.series;
    for (const QString &x : textes)
        if (x.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

QList<ParcClient::Groupe> ParcClient::filtres(const QString &filtre) const
{
    QList<Groupe> r;
    for (Groupe g : groupes) {
        for (QList<Materiel> *l : {&g.machines, &g.options, &g.stockages, &g.accessoires})
            l->removeIf([&](const Materiel &m) { return !correspond(m, filtre); });
        // A group is kept even when its four lists end up empty; callers have to test the lists
        // themselves.
        r.append(g);
    }
    return r;
}
