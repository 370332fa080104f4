/*
 * Checks, stores and describes report filters. `operateursConnus` is the reference list:
 * `depuisJSON` refuses an operator outside it, and `libelle` uses its positions to find the
 * display text. `operateurs` narrows the choice by field kind.
 */
#include "FiltreEtat.h"

using namespace Qt::StringLiterals;

std::optional<FiltreEtat> FiltreEtat::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // The type is tested first because `toString` turns a value that is not a string into an empty
    // text, which would hide a missing key.
    for (const QString &cle : {u"id"_s, u"colonne"_s, u"op"_s, u"valeur"_s})
        if (!o.value(cle).isString())
            return std::nullopt;
    const QStringList &ops = operateursConnus();
    FiltreEtat f{o.value(u"id"_s).toString(), o.value(u"colonne"_s).toString(),
                 o.value(u"op"_s).toString(), o.value(u"valeur"_s).toString()};
    if (!ops.contains(f.op))
        return std::nullopt;
    return f;
}

QJsonObject FiltreEtat::versJSON() const
{
    return {{u"id"_s, id}, {u"colonne"_s, colonne}, {u"op"_s, op}, {u"valeur"_s, valeur}};
}

const QStringList &FiltreEtat::operateursConnus()
{
    static const QStringList ops{u"="_s, u"#"_s, u"contient"_s, u"commence"_s, u">"_s,
                                 u">="_s, u"<"_s, u"<="_s, u"vide"_s, u"nonvide"_s};
    return ops;
}

QString FiltreEtat::libelle(const QString &op)
{
    // Parallel to `operateursConnus`: an operator added or moved there must change here at the
    // same place. ">=" is at index 5 in both, hence "≥". An unknown operator is shown as it
    // stands.
    static const QStringList libelles{u"est"_s, u"n'est pas"_s, u"contient"_s, u"commence par"_s,
                                      u">"_s, u"\u2265"_s, u"<"_s, u"\u2264"_s, u"est vide"_s,
                                      u"n'est pas vide"_s};
    const qsizetype i = operateursConnus().indexOf(op);
    return i >= 0 ? libelles.at(i) : op;
}

bool FiltreEtat::sansValeur(const QString &op)
{
    return op == u"vide" || op == u"nonvide";
}

QStringList FiltreEtat::operateurs(const QString &genre)
{
    if (genre == u"texte")
        return {u"contient"_s, u"commence"_s, u"="_s, u"#"_s, u"vide"_s, u"nonvide"_s};
    if (genre == u"booleen")
        return {u"="_s};
    // Every kind other than "texte" and "booleen" gets the ordered comparisons, including a kind
    // not known here.
    return {u"="_s, u"#"_s, u">"_s, u">="_s, u"<"_s, u"<="_s, u"vide"_s, u"nonvide"_s};
}
