#include "EtatSpec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

std::optional<EtatSpec> EtatSpec::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue base = o.value(u"base"_s);
    const QJsonValue id = o.value(u"id"_s);
    const QJsonValue nom = o.value(u"nom"_s);
    const auto texteOuAbsent = [](const QJsonValue &v) {
        return v.isString() || v.isUndefined() || v.isNull();
    };
    if (!base.isString() || !texteOuAbsent(id) || !texteOuAbsent(nom))
        return std::nullopt;
    EtatSpec e;
    e.id = id.isString() ? id.toString() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    e.nom = nom.isString() ? nom.toString() : u"État"_s;
    e.base = base.toString();
    return e;
}

EtatSpec EtatSpec::nouveau(const QString &base)
{
    EtatSpec e;
    e.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    e.nom = u"Nouvel état"_s;
    e.base = base;
    return e;
}

QByteArray EtatSpec::requeteDonnees(const std::optional<QList<qint64>> &ids, int limite) const
{
    const auto position = [&](const QString &id) -> qsizetype {
        for (qsizetype i = 0; i < colonnes.size(); ++i)
            if (colonnes[i].id == id)
                return i;
        return -1;
    };
    QJsonArray cols;
    for (const ColonneEtat &c : colonnes)
        cols.append(QJsonObject{{u"chemin"_s, QJsonArray::fromStringList(c.chemin)},
                                {u"pied"_s, ColonneEtat::brut(c.pied)}});
    QJsonArray filts;
    for (const FiltreEtat &f : filtres)
        if (const qsizetype i = position(f.colonne); i >= 0)
            filts.append(QJsonObject{{u"col"_s, i},
                                     {u"op"_s, f.op},
                                     {u"valeur"_s, f.valeur},
                                     {u"genre"_s, colonnes[i].genre}});
    QJsonArray triees;
    for (const TriEtat &t : tris)
        if (const qsizetype i = position(t.colonne); i >= 0)
            triees.append(QJsonObject{{u"col"_s, i}, {u"desc"_s, t.desc}});
    QJsonObject o{{u"base"_s, base},     {u"colonnes"_s, cols}, {u"filtres"_s, filts},
                  {u"tris"_s, triees},   {u"limite"_s, limite}};
    if (ids) {
        QJsonArray liste;
        for (const qint64 id : *ids)
            liste.append(id);
        o.insert(u"ids"_s, liste);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
