#include "repertoire/Remplacement.h"

#include "DecodageJson.h"
#include "TexteJson.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Remplacement {

namespace {

bool absent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

// A present key must have its kind; a missing or null one leaves the field empty.
bool lireTexte(const QJsonObject &o, QStringView cle, std::optional<QString> &champ)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return true;
    if (!v.isString())
        return false;
    champ = v.toString();
    return true;
}

bool lireEntier(const QJsonObject &o, QStringView cle, std::optional<qint64> &champ)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return true;
    champ = DecodageJson::entier64Exact(v);
    return champ.has_value();
}

template <typename T>
bool lireListe(const QJsonObject &o, QStringView cle, std::optional<QList<T>> &champ)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return true;
    if (!v.isArray())
        return false;
    QList<T> liste;
    for (const QJsonValue &e : v.toArray()) {
        auto lu = T::depuisJSON(e);
        if (!lu)
            return false;
        liste.append(std::move(*lu));
    }
    champ = std::move(liste);
    return true;
}

struct Texte
{
    static std::optional<Texte> depuisJSON(const QJsonValue &v)
    {
        if (!v.isString())
            return std::nullopt;
        return Texte{v.toString()};
    }
    QString texte;
};

// Required keys: a missing, null or mistyped one refuses the object.
std::optional<qint64> entierRequis(const QJsonObject &o, QStringView cle)
{
    return DecodageJson::entier64Exact(o.value(cle));
}

std::optional<QString> texteRequis(const QJsonObject &o, QStringView cle)
{
    const QJsonValue v = o.value(cle);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

} // namespace

std::optional<Exemple> Exemple::depuisJSON(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    const auto id = entierRequis(o, u"id");
    const auto avant = texteRequis(o, u"avant");
    const auto apres = texteRequis(o, u"apres");
    if (!json.isObject() || !id || !avant || !apres)
        return std::nullopt;
    return Exemple{*id, *avant, *apres};
}

std::optional<Annulation> Annulation::depuisJSON(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    const auto id = entierRequis(o, u"id");
    const auto avant = texteRequis(o, u"avant");
    const auto apres = texteRequis(o, u"apres");
    const auto modification = texteRequis(o, u"modification");
    if (!json.isObject() || !id || !avant || !apres || !modification)
        return std::nullopt;
    return Annulation{*id, *avant, *apres, *modification};
}

std::optional<Reponse> Reponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Reponse r;
    const QJsonValue ok = o.value(u"ok");
    if (!absent(ok)) {
        if (!ok.isBool())
            return std::nullopt;
        r.ok = ok.toBool();
    }
    std::optional<QList<Texte>> champs;
    const bool lu =
        lireTexte(o, u"erreur", r.erreur) && lireListe(o, u"champs", champs) &&
        lireEntier(o, u"fiches", r.fiches) && lireListe(o, u"exemples", r.exemples) &&
        lireEntier(o, u"modifiees", r.modifiees) && lireListe(o, u"annulation", r.annulation) &&
        lireEntier(o, u"restaurees", r.restaurees) && lireEntier(o, u"ignorees", r.ignorees);
    if (!lu)
        return std::nullopt;
    if (champs) {
        r.champs.emplace();
        for (const Texte &t : *champs)
            r.champs->append(t.texte);
    }
    return r;
}

Apercu Apercu::depuisReponse(const Reponse &reponse)
{
    return Apercu{reponse.fiches.value_or(0), reponse.exemples.value_or(QList<Exemple>())};
}

std::optional<Apercu> Apercu::depuisJSON(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    const auto fiches = entierRequis(o, u"fiches");
    std::optional<QList<Exemple>> exemples;
    if (!json.isObject() || !fiches || absent(o.value(u"exemples")) ||
        !lireListe(o, u"exemples", exemples))
        return std::nullopt;
    return Apercu{*fiches, std::move(*exemples)};
}

QByteArray lignesJson(const QList<Annulation> &lignes)
{
    QByteArray sortie("[");
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const Annulation &l = lignes.at(i);
        if (i)
            sortie += ',';
        sortie += "{\"id\":" + QByteArray::number(l.id) + ",\"avant\":";
        TexteJson::ajouter(sortie, l.avant);
        sortie += ",\"apres\":";
        TexteJson::ajouter(sortie, l.apres);
        sortie += ",\"modification\":";
        TexteJson::ajouter(sortie, l.modification);
        sortie += '}';
    }
    sortie += ']';
    return sortie;
}

std::optional<QList<Annulation>> lignesDepuisJSON(const QJsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    const QJsonObject enveloppe{{QStringLiteral("l"), json}};
    std::optional<QList<Annulation>> lignes;
    if (!lireListe(enveloppe, u"l", lignes))
        return std::nullopt;
    return lignes;
}

} // namespace Remplacement
