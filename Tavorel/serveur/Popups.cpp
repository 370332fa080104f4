/*
 * Decodes the popup lists of a table and derives menu labels and mail names from them.
 * depuisJSON() reads the lists through lireTextes() and lireLignes(), which turn an unusable field
 * into an empty list instead of failing. nomsMails() builds the names, and mailsParDefautDabord()
 * reorders them by the choice saved under cleMailDefaut().
 */
#include "Popups.h"

#include "DecodageJson.h"
#include "Reglages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Null and empty entries are skipped, but any other entry that is not a text empties the list:
// ["A", null, ""] gives "A", while ["A", 3] gives nothing.
QStringList lireTextes(const QJsonValue &json)
{
    QStringList r;
    if (!json.isArray())
        return r;
    for (const QJsonValue &e : json.toArray()) {
        if (e.isNull())
            continue;
        if (!e.isString())
            return {};
        if (!e.toString().isEmpty())
            r.append(e.toString());
    }
    return r;
}

QList<LigneBrute> lireLignes(const QJsonValue &json)
{
    QList<LigneBrute> r;
    const auto lignes = LigneBrute::listeDepuisJSON(json);
    if (!lignes)
        return r;
    for (const LigneBrute &l : *lignes) {
        if (!l.texte(QStringLiteral("Nom")).isEmpty() ||
            !l.texte(QStringLiteral("Titre")).isEmpty())
            r.append(l);
    }
    return r;
}

} // namespace

std::optional<Popups> Popups::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Popups p;
    p.ok = DecodageJson::booleen(o.value(u"ok"));
    p.table = DecodageJson::entier64Ou(o.value(u"table"));
    p.impressionsWP = lireTextes(o.value(u"impressionsWP"));
    p.impressionsScripts = lireTextes(o.value(u"impressionsScripts"));
    p.impressionsEtats = lireTextes(o.value(u"impressionsEtats"));
    p.mails = lireLignes(o.value(u"mails"));
    p.mailings = lireLignes(o.value(u"mailings"));
    p.scripts = lireLignes(o.value(u"scripts"));
    p.recherches = lireLignes(o.value(u"recherches"));
    p.tris = lireLignes(o.value(u"tris"));
    p.go = DecodageJson::booleenOu(o.value(u"go"));
    return p;
}

const Popups &Popups::vide()
{
    // The dereference relies on depuisJSON() accepting an object with no keys; should a key become
    // required there, this would read an empty optional.
    static const Popups valeur = *depuisJSON(QJsonObject());
    return valeur;
}

QStringList Popups::entreesImpression(bool sansScripts) const
{
    QStringList r;
    if (go)
        return r;
    for (const QString &n : impressionsWP)
        r.append(QStringLiteral("📄 ") + n);
    if (!sansScripts) {
        for (const QString &n : impressionsScripts)
            r.append(QStringLiteral("⚙️ ") + n);
    }
    for (const QString &n : impressionsEtats)
        r.append(QStringLiteral("📋 ") + n);
    return r;
}

QStringList Popups::nomsMails(std::optional<qint64> n) const
{
    // The comparison below is between texts: for table 12, a mailing with "12", "toutes" or no
    // "Table" is kept, while "7" or "012" is dropped.
    const QString numero = QString::number(n.value_or(table));
    QStringList r;
    for (const LigneBrute &m : mails)
        r.append(m.texte(QStringLiteral("Nom")));
    for (const LigneBrute &m : mailings) {
        const auto valeur = m.donnee(QStringLiteral("Table"));
        const QString t = valeur ? valeur->texte() : QString();
        if (t.isEmpty() || t == u"toutes" || t == numero)
            r.append(m.texte(QStringLiteral("Titre")));
    }
    return r;
}

QStringList Popups::mailsParDefautDabord(qint64 societe) const
{
    QStringList noms = nomsMails();
    const QVariant defaut = Reglages::valeur(cleMailDefaut(societe, table));
    if (!defaut.isValid())
        return noms;
    // The index is -1 when the saved model is no longer listed and 0 when it is already first;
    // both leave the order alone. Otherwise the rest keep their order: A, B, C with default C
    // becomes C, A, B.
    const qsizetype i = noms.indexOf(defaut.toString());
    if (i > 0)
        noms.move(i, 0);
    return noms;
}

QString cleMailDefaut(qint64 societe, qint64 table)
{
    // Company 3 and table 12 end the key with ".3.12"; a change of this format would orphan the
    // choices already saved.
    return QStringLiteral("mailDefaut.") % Reglages::texte(QStringLiteral("tl_serveur")) % u'.' %
           QString::number(societe) % u'.' % QString::number(table);
}
