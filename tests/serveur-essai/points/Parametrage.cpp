/*
 * Answers list, read, create, copy, delete and save requests on one stored list of items, shared
 * by all companies. The actions that name an item look it up by code and company, get a copy of
 * the whole list with the item's position, and store that list again if they change it. Replies
 * are built from the item's own values first and then overlaid with its raw overrides, so an
 * override has the last word. Saves and creations also take a stamp from a counter kept in the
 * state.
 */
#include "Serveur.h"

// The company's settings items ("parametrageElements": rows with their text, e-mail model or
// script), served by the settings actions. An item's "brut" keys replace those of its list
// row as sent, "brutDetail", "brutMail" and "brutScript" those of its other replies: fixtures
// with a wrong JSON type, a null or a missing key (a key written "-cle" removes "cle").

namespace {

const QString point = QStringLiteral("tl/bloc/app|parametrage");
const QString cleElements = QStringLiteral("parametrageElements");

// An item without the override key yields an empty object and leaves the reply untouched. With
// {"-nom": 0, "ordre": "x"} the reply loses "nom" and its "ordre" becomes the text "x"; the value
// given to a "-" key is not used.
QJsonObject avecBrut(QJsonObject o, const QJsonObject &element, const QString &cle)
{
    const QJsonObject brut = element.value(cle).toObject();
    for (auto it = brut.begin(); it != brut.end(); ++it) {
        if (it.key().startsWith(u'-'))
            o.remove(it.key().mid(1));
        else
            o.insert(it.key(), *it);
    }
    return o;
}

// Copies a fixed set of keys for the list. A key the item lacks gives an undefined value, which
// QJsonObject does not store, so it is missing from the row too instead of being null. The item's
// text and filter are left to "detail".
QJsonObject ligne(const QJsonObject &e)
{
    QJsonObject o;
    for (const char *cle : {"code", "nom", "type", "table", "tableNom", "societe", "groupe", "infos",
                            "ordre", "modification", "utilisateur"})
        o.insert(QLatin1String(cle), e.value(QLatin1String(cle)));
    return avecBrut(o, e, QStringLiteral("brut"));
}

// The item of a code the company can see (its own or a generic one); -1 when none.
qsizetype trouver(const QJsonArray &elements, const QString &code, qint64 societe)
{
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QJsonObject e = elements[i].toObject();
        const qint64 s = e.value(QStringLiteral("societe")).toInteger();
        if (e.value(QStringLiteral("code")).toString() == code && (s == 0 || s == societe))
            return i;
    }
    return -1;
}

// The item a request's "code" names, with the whole list; none (and the error answer) when the
// company cannot see it.
std::optional<std::pair<QJsonArray, qsizetype>> element(Contexte &c)
{
    // The list is a copy: a caller that changes it must write it back under cleElements, or the
    // change is lost.
    QJsonArray elements = c.etat.liste(cleElements);
    const qsizetype i = trouver(elements, c.demande.champ(QStringLiteral("code")), c.demande.societe());
    if (i < 0)
        return std::nullopt;
    return std::pair(elements, i);
}

Reponse introuvable()
{
    return Reponse::erreur(QStringLiteral("Élément introuvable."));
}

// Returns the stored number and saves the next one, so two calls in a row give different stamps.
// It is a plain counter and does not follow the clock: seconds do not carry into minutes. Without
// a stored value it begins at the default given here, which keeps the stamps the same from one run
// to the next.
QString horodatage(Etat &etat)
{
    const qint64 n = etat.valeur(QStringLiteral("parametrageHorodatage")).toInteger(20261217090000);
    etat.definir(QStringLiteral("parametrageHorodatage"), n + 1);
    return QString::number(n);
}

const Inscription inscription([](Registre &r) {
    r.ajouter(point, QStringLiteral("liste"), [](Contexte &c) {
        const Demande &d = c.demande;
        // A missing or unreadable number becomes 0. For the table that means no restriction, while
        // the type is compared even when it is 0.
        const qint64 type = d.champ(QStringLiteral("type")).toLongLong();
        const qint64 table = d.champ(QStringLiteral("table")).toLongLong();
        const bool generiques = d.champ(QStringLiteral("generiques")) == QStringLiteral("1");
        const QString filtre = d.champ(QStringLiteral("filtre"));
        QJsonArray documents;
        for (const QJsonValue &v : c.etat.liste(cleElements)) {
            const QJsonObject e = v.toObject();
            const qint64 societe = e.value(QStringLiteral("societe")).toInteger();
            // The list shows either the generic items or the company's own, never both together,
            // whereas trouver accepts both when an item is asked for by its code.
            if (e.value(QStringLiteral("type")).toInteger() != type ||
                (table != 0 && e.value(QStringLiteral("table")).toInteger() != table) ||
                (generiques ? societe != 0 : societe != d.societe()))
                continue;
            // The three texts are joined with line breaks so that a filter cannot match across two
            // of them: with a name ending in "ab" and a text starting with "cd", "bc" finds
            // nothing.
            if (!filtre.isEmpty() &&
                !QString(e.value(QStringLiteral("nom")).toString() + u'\n' +
                         e.value(QStringLiteral("texte")).toString() + u'\n' +
                         e.value(QStringLiteral("infos")).toString())
                     .contains(filtre, Qt::CaseInsensitive))
                continue;
            // The overrides are applied after the tests, so a fixture with a broken "type" or
            // "nom" in "brut" is still selected by its real values.
            documents.append(ligne(e));
        }
        return Reponse::ok({{QStringLiteral("documents"), documents}});
    });

    r.ajouter(point, QStringLiteral("detail"), [](Contexte &c) {
        auto trouve = element(c);
        if (!trouve)
            return introuvable();
        auto &[elements, i] = *trouve;
        const QJsonObject e = elements[i].toObject();
        // "ok" is part of the object before the overrides are applied, so "brutDetail" can replace
        // or remove it like the other keys.
        QJsonObject o{{QStringLiteral("ok"), true}};
        for (const char *cle : {"code", "nom", "texte", "infos", "filtre", "groupe"})
            o.insert(QLatin1String(cle), e.value(QLatin1String(cle)));
        return Reponse::json(avecBrut(o, e, QStringLiteral("brutDetail")));
    });

    r.ajouter(point, QStringLiteral("mail"), [](Contexte &c) {
        auto trouve = element(c);
        if (!trouve)
            return introuvable();
        auto &[elements, i] = *trouve;
        const QJsonObject e = elements[i].toObject();
        const QJsonObject listes = c.etat.objet(QStringLiteral("parametrageListes"));
        // Here the overrides touch the inner "mail" object alone, so "ok" and the choice lists
        // stay as built. The choice lists come from one shared state entry, the same for all
        // items.
        QJsonObject o{{QStringLiteral("ok"), true},
                      {QStringLiteral("mail"), avecBrut(e.value(QStringLiteral("mail")).toObject(), e,
                                                        QStringLiteral("brutMail"))},
                      {QStringLiteral("modeles"), listes.value(QStringLiteral("modeles"))},
                      {QStringLiteral("groupes"), listes.value(QStringLiteral("groupes"))},
                      {QStringLiteral("csss"), listes.value(QStringLiteral("csss"))},
                      {QStringLiteral("velcour"), listes.value(QStringLiteral("velcour"))}};
        return Reponse::json(o);
    });

    r.ajouter(point, QStringLiteral("script"), [](Contexte &c) {
        auto trouve = element(c);
        if (!trouve)
            return introuvable();
        auto &[elements, i] = *trouve;
        const QJsonObject e = elements[i].toObject();
        const QJsonObject listes = c.etat.objet(QStringLiteral("parametrageListes"));
        QJsonObject o{{QStringLiteral("ok"), true},
                      {QStringLiteral("script"), e.value(QStringLiteral("script"))},
                      {QStringLiteral("groupes"), listes.value(QStringLiteral("groupes"))},
                      {QStringLiteral("velcour"), listes.value(QStringLiteral("velcour"))}};
        // Unlike "brutMail", these overrides apply to the whole reply, so they can also alter
        // "groupes", "velcour" or "ok".
        return Reponse::json(avecBrut(o, e, QStringLiteral("brutScript")));
    });

    // The e-mail model names of a table, in the items' order.
    r.ajouter(point, QStringLiteral("mail-modeles"), [](Contexte &c) {
        const qint64 table = c.demande.champ(QStringLiteral("table")).toLongLong();
        QJsonArray noms;
        for (const QJsonValue &v : c.etat.liste(cleElements)) {
            const QJsonObject e = v.toObject();
            // Table 0 is no wildcard here, contrary to "liste": it matches the items whose own
            // table is 0 or absent.
            if (e.value(QStringLiteral("type")).toInteger() == 27 &&
                e.value(QStringLiteral("table")).toInteger() == table)
                noms.append(e.value(QStringLiteral("nom")));
        }
        return Reponse::ok({{QStringLiteral("modeles"), noms}});
    });

    r.ajouter(point, QStringLiteral("nouveau"), [](Contexte &c) {
        QJsonArray elements = c.etat.liste(cleElements);
        // The code is the letter N followed by a fresh id, so id 12 gives "N12"; copies use C
        // instead. The client learns the code from the reply and needs it for the later actions on
        // the item.
        const QString code = QStringLiteral("N%1").arg(c.etat.nouvelId());
        const QString stamp = horodatage(c.etat);
        // The texts start empty but present, so that the first "detail" of a new item carries
        // these keys.
        elements.append(QJsonObject{
            {QStringLiteral("code"), code},
            {QStringLiteral("nom"), c.demande.champ(QStringLiteral("nom"))},
            {QStringLiteral("type"), c.demande.champ(QStringLiteral("type")).toLongLong()},
            {QStringLiteral("table"), c.demande.champ(QStringLiteral("table")).toLongLong()},
            {QStringLiteral("tableNom"), QString()},
            {QStringLiteral("societe"), c.demande.societe()},
            {QStringLiteral("groupe"), QString()}, {QStringLiteral("infos"), QString()},
            {QStringLiteral("ordre"), 0}, {QStringLiteral("modification"), stamp},
            {QStringLiteral("utilisateur"), c.session.value(QStringLiteral("login"))},
            {QStringLiteral("texte"), QString()}, {QStringLiteral("filtre"), QString()}});
        c.etat.definir(cleElements, elements);
        return Reponse::ok({{QStringLiteral("code"), code}});
    });

    // The copy belongs to the asking company, named by the server.
    r.ajouter(point, QStringLiteral("dupliquer"), [](Contexte &c) {
        auto trouve = element(c);
        if (!trouve)
            return introuvable();
        auto &[elements, i] = *trouve;
        QJsonObject copie = elements[i].toObject();
        const QString code = QStringLiteral("C%1").arg(c.etat.nouvelId());
        copie.insert(QStringLiteral("code"), code);
        copie.insert(QStringLiteral("nom"),
                     QString(QStringLiteral("Copie de ") + copie.value(QStringLiteral("nom")).toString()));
        // Without this the copy of a generic item would stay generic and be shown to all
        // companies.
        copie.insert(QStringLiteral("societe"), c.demande.societe());
        // An override of "code" or "nom" would hide the copy's new values in the list. The
        // overrides of the other replies are kept, and so is the source's "modification", as no
        // stamp is taken here.
        copie.remove(QStringLiteral("brut"));
        elements.append(copie);
        c.etat.definir(cleElements, elements);
        return Reponse::ok({{QStringLiteral("code"), code}});
    });

    r.ajouter(point, QStringLiteral("supprimer"), [](Contexte &c) {
        auto trouve = element(c);
        if (!trouve)
            return introuvable();
        auto &[elements, i] = *trouve;
        // The bound names refer to the local copy, so the removal counts only after definir.
        elements.removeAt(i);
        c.etat.definir(cleElements, elements);
        return Reponse::ok();
    });

    // The three saves write what they are sent into the item and answer a new stamp.
    const auto enregistrer = [](const char *genre) {
        return [genre](Contexte &c) {
            auto trouve = element(c);
            if (!trouve)
                return introuvable();
            auto &[elements, i] = *trouve;
            QJsonObject e = elements[i].toObject();
            const QString stamp = horodatage(c.etat);
            if (genre) {
                QJsonObject record = e.value(QLatin1String(genre)).toObject();
                for (const auto &[nom, valeur] : c.demande.champs) {
                    // These two fields steer the request and are not part of the record. Since
                    // "societe" is taken, the record's own "societe" is sent as "local" and
                    // renamed below.
                    if (nom == QStringLiteral("societe") || nom == QStringLiteral("action"))
                        continue;
                    const QString cle = nom == QStringLiteral("local") ? QStringLiteral("societe") : nom;
                    // Request values are all text, so the type of the stored value decides the
                    // conversion: "1" becomes true over a boolean, the number 1 over a number, and
                    // stays the text "1" over a string or an absent key. Text that is no whole
                    // number becomes 0 over a number.
                    const QJsonValue avant = record.value(cle);
                    if (avant.isBool())
                        record.insert(cle, valeur == QStringLiteral("1"));
                    else if (avant.isDouble())
                        record.insert(cle, valeur.toLongLong());
                    else
                        record.insert(cle, valeur);
                }
                e.insert(QLatin1String(genre), record);
                // The list and the filter read the item's own "nom", so a name changed in the
                // record has to be copied up to it.
                e.insert(QStringLiteral("nom"), record.value(QStringLiteral("nom")));
            } else {
                e.insert(QStringLiteral("texte"), c.demande.champ(QStringLiteral("texte")));
            }
            // The same stamp goes into the item and into the answer, so the client holds the value
            // the next list will show.
            e.insert(QStringLiteral("modification"), stamp);
            elements[i] = e;
            c.etat.definir(cleElements, elements);
            return Reponse::ok({{QStringLiteral("modification"), stamp}});
        };
    };
    r.ajouter(point, QStringLiteral("enregistrer"), enregistrer(nullptr));
    r.ajouter(point, QStringLiteral("script-enregistrer"), enregistrer("script"));
    r.ajouter(point, QStringLiteral("mail-enregistrer"), enregistrer("mail"));
});

} // namespace
