/*
 * Answers the list, save and delete requests on one JSON array in the test state. A save or a
 * delete reads the whole array, changes the copy and writes it back, then ends in `liste`, so the
 * reply shows the requesting company the result.
 */
#include "Etats.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace Etats {

namespace {

const QString cle = QStringLiteral("etats");
const QString cleSociete = QStringLiteral("societe");

// Definitions of the fixtures carry no company: every company sees them.
bool visible(const QJsonObject &e, qint64 societe)
{
    const QJsonValue s = e.value(cleSociete);
    // `toInteger` gives 0 for anything but a whole number, so a company stored as text also counts
    // as generic.
    return s.isUndefined() || s.toInteger() == 0 || s.toInteger() == societe;
}

qint64 societeDemandee(const Contexte &c)
{
    return c.demande.champ(QStringLiteral("societe")).toLongLong();
}

} // namespace

Reponse liste(const Contexte &c)
{
    const qint64 societe = societeDemandee(c);
    QJsonArray r;
    for (const QJsonValue &v : c.etat.liste(cle))
        if (visible(v.toObject(), societe))
            r.append(v);
    return Reponse::ok({{cle, r}});
}

Reponse enregistrer(Contexte &c)
{
    const QJsonDocument doc = QJsonDocument::fromJson(c.demande.champ(QStringLiteral("etat")).toUtf8());
    QJsonObject e = doc.object();
    const QString id = e.value(QStringLiteral("id")).toString();
    // Unparsable JSON gives an empty object, which fails here before anything is stored.
    if (!doc.isObject() || id.isEmpty() || !e.value(QStringLiteral("base")).isString())
        return Reponse::erreur(QStringLiteral("État illisible."));
    const qint64 societe = societeDemandee(c);
    // Overwrites whatever company the client put in the definition.
    e.insert(cleSociete, e.value(QStringLiteral("generique")).toBool() ? 0 : societe);
    e.insert(QStringLiteral("auteur"), c.session.value(QStringLiteral("login")).toString());
    e.insert(QStringLiteral("modification"),
             QDateTime::currentDateTime().toTimeZone(QTimeZone("Europe/Paris")).toString(QStringLiteral("yyyyMMddHHmmss")));
    QJsonArray etats = c.etat.liste(cle);
    bool remplace = false;
    // Matches on the id alone, so saving with "generique" changed moves the same entry to or from
    // company 0.
    for (qsizetype i = 0; i < etats.size(); ++i)
        if (etats.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
            etats.replace(i, e);
            remplace = true;
        }
    if (!remplace)
        etats.append(e);
    c.etat.definir(cle, etats);
    return liste(c);
}

Reponse supprimer(Contexte &c)
{
    const QString id = c.demande.champ(QStringLiteral("id"));
    QJsonArray etats = c.etat.liste(cle);
    // Runs backwards because `removeAt` shifts the later entries down. An unknown id removes
    // nothing and still answers the list.
    for (qsizetype i = etats.size() - 1; i >= 0; --i)
        if (etats.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            etats.removeAt(i);
    c.etat.definir(cle, etats);
    return liste(c);
}

} // namespace Etats
