// The company endpoint "tl/bloc/app|societe": "lire" (the company's record, options and the
// lists of its groups and automations), "enregistrer", "groupe-utilisateurs", "groupe-ajouter",
// "logo" (served back outside the session at "logo-societe/<company>"); and the generic save of
// the "Groupes" and "Automatismes" records.
//
// `societes` → company number → its record; its "locales" object is answered beside it.
// `fiches` → "Groupes" / "Automatismes": rows of every company, each with its "Société".
// `groupesUtilisateurs` → company → group name → [{"id", "nom", "login"}].
// `identifiants` → contact id → login: contacts that can be added without credentials.
// `refusAjout` → contact id → the refusal's text ("" : a refusal without "erreur").
// `droitsRefuses`: true, every "enregistrer" and "groupe-ajouter" is refused with "droits".
// `logosSociete` → company → {"format", "donnees", "version"}; `societesEnregistrees`: the saves.

#include "Societe.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString point = QStringLiteral("tl/bloc/app|societe");

// JSON object keys are strings, so company 3 is found under "3". The maps held per company in this
// state go through this function to agree on the key.
QString cleSociete(qint64 societe)
{
    return QString::number(societe);
}

// Keeps the rows of one company, in stored order, and leaves out those whose code begins with a
// lowercase "x": "GR12" is listed, "x12" is not.
QJsonArray lignesDe(const Etat &etat, const QString &table, qint64 societe)
{
    QJsonArray r;
    for (const QJsonValue &v : etat.fiches(table)) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("Société")).toInteger() == societe &&
            !o.value(QStringLiteral("Code")).toString().startsWith(u'x'))
            r.append(o);
    }
    return r;
}

const Inscription inscription([](Registre &r) {
    r.ajouter(point, QStringLiteral("lire"), [](Contexte &c) {
        const qint64 societe = c.demande.societe();
        // A company without a record is a successful answer with a null "societe", not an error.
        const QJsonValue fiche = c.etat.objet(QStringLiteral("societes")).value(cleSociete(societe));
        if (!fiche.isObject())
            return Reponse::ok({{QStringLiteral("societe"), QJsonValue(QJsonValue::Null)}});
        QJsonObject record = fiche.toObject();
        // Taking "locales" out of this copy keeps it from being answered twice, once inside the
        // record and once beside it. The stored record is not changed.
        const QJsonValue locales = record.take(QStringLiteral("locales"));
        const QJsonObject logo =
            c.etat.objet(QStringLiteral("logosSociete")).value(cleSociete(societe)).toObject();
        // The link is added only when a logo is stored. Its host is the one the client used to
        // reach the server, and the version in the query changes with each upload, so a browser
        // doesn't show a cached older image. Company 3 at version 2 ends in "logo-societe/3?v=2".
        if (!logo.isEmpty())
            record.insert(QStringLiteral("Logo"),
                          QStringLiteral("https://%1/logo-societe/%2?v=%3")
                              .arg(c.demande.entete(QStringLiteral("host")))
                              .arg(societe)
                              .arg(logo.value(QStringLiteral("version")).toInteger()));
        QJsonObject reponse{{QStringLiteral("societe"), record},
                            {QStringLiteral("listes"),
                             QJsonObject{{QStringLiteral("groupes"),
                                          lignesDe(c.etat, QStringLiteral("Groupes"), societe)},
                                         {QStringLiteral("automatismes"),
                                          lignesDe(c.etat, QStringLiteral("Automatismes"), societe)}}}};
        // Without a "locales" object the key is left out of the answer rather than sent as null.
        if (locales.isObject())
            reponse.insert(QStringLiteral("locales"), locales);
        return Reponse::ok(reponse);
    });

    r.ajouter(point, QStringLiteral("enregistrer"), [](Contexte &c) {
        if (c.etat.valeur(QStringLiteral("droitsRefuses")).toBool())
            return Reponse::erreur(QStringLiteral("droits"));
        const qint64 societe = c.demande.societe();
        QJsonObject societes = c.etat.objet(QStringLiteral("societes"));
        // An unknown company starts from an empty record, so its first save creates it. For a
        // known one, fields that were not sent keep their stored values.
        QJsonObject record = societes.value(cleSociete(societe)).toObject();
        QJsonObject recu;
        for (const auto &[nom, valeur] : c.demande.champs) {
            // These two fields steer the request and are not part of the record.
            if (nom == u"societe" || nom == u"action")
                continue;
            // The journal keeps the text exactly as received, even for "locales", which the record
            // stores parsed.
            recu.insert(nom, valeur);
            // "locales" arrives as JSON text and has to be stored as an object, because "lire"
            // answers it only if it is one. Text that doesn't parse becomes an empty object. The
            // other fields are stored as strings.
            if (nom == u"locales")
                record.insert(nom, QJsonDocument::fromJson(valeur.toUtf8()).object());
            else
                record.insert(nom, valeur);
        }
        societes.insert(cleSociete(societe), record);
        c.etat.definir(QStringLiteral("societes"), societes);
        // One entry is added for each accepted save, with only the fields of that request; a save
        // refused for rights returns earlier and leaves no trace here.
        QJsonArray journal = c.etat.liste(QStringLiteral("societesEnregistrees"));
        journal.append(QJsonObject{{QStringLiteral("societe"), societe}, {QStringLiteral("champs"), recu}});
        c.etat.definir(QStringLiteral("societesEnregistrees"), journal);
        return Reponse::ok();
    });

    r.ajouter(point, QStringLiteral("groupe-utilisateurs"), [](Contexte &c) {
        // An unknown company or group ends in an undefined value, which is answered as an empty
        // list so that the client receives an array.
        const QJsonValue membres = c.etat.objet(QStringLiteral("groupesUtilisateurs"))
                                       .value(cleSociete(c.demande.societe()))
                                       .toObject()
                                       .value(c.demande.champ(QStringLiteral("groupe")));
        return Reponse::ok({{QStringLiteral("utilisateurs"),
                             membres.isArray() ? membres : QJsonValue(QJsonArray())}});
    });

    // Adds a contact to a group in a fixed order: rights, scripted refusal, existence of the
    // contact, login, then membership. The returns before the login is settled write nothing, so a
    // refused request can be sent again unchanged.
    r.ajouter(point, QStringLiteral("groupe-ajouter"), [](Contexte &c) {
        if (c.etat.valeur(QStringLiteral("droitsRefuses")).toBool())
            return Reponse::erreur(QStringLiteral("droits"));
        const QString id = c.demande.champ(QStringLiteral("id"));
        const QJsonObject refus = c.etat.objet(QStringLiteral("refusAjout"));
        // The test is for the key and not for its text, because an empty text has a meaning of its
        // own: it gives the answer {} with no "erreur".
        if (refus.contains(id)) {
            const QString texte = refus.value(id).toString();
            return Reponse::json(texte.isEmpty() ? QJsonObject()
                                                 : QJsonObject{{QStringLiteral("erreur"), texte}});
        }
        const auto contact = c.etat.fiche(QStringLiteral("Répertoire"), id.toLongLong());
        if (!contact)
            return Reponse::erreur(QStringLiteral("Fiche introuvable."));
        QJsonObject identifiants = c.etat.objet(QStringLiteral("identifiants"));
        QString login = identifiants.value(id).toString();
        // A contact with a known login needs no credentials. For another one both fields are
        // required; if either is empty, "manque" tells the client to ask for them and send the
        // request again.
        if (login.isEmpty()) {
            const QString saisi = c.demande.champ(QStringLiteral("login"));
            if (saisi.isEmpty() || c.demande.champ(QStringLiteral("motdepasse")).isEmpty())
                return Reponse::ok({{QStringLiteral("manque"), true}});
            login = saisi;
            identifiants.insert(id, login); // the password is not kept
            c.etat.definir(QStringLiteral("identifiants"), identifiants);
        }
        const QString societe = cleSociete(c.demande.societe());
        const QString groupe = c.demande.champ(QStringLiteral("groupe"));
        // JSON values are copies, so the longer member list has to be put back at each level: list
        // into group, group into company, company into the state. Leaving out one step would lose
        // the addition. A company or group not yet present starts empty.
        QJsonObject tous = c.etat.objet(QStringLiteral("groupesUtilisateurs"));
        QJsonObject groupes = tous.value(societe).toObject();
        QJsonArray membres = groupes.value(groupe).toArray();
        membres.append(QJsonObject{{QStringLiteral("id"), id.toLongLong()},
                                   {QStringLiteral("nom"), contact->value(QStringLiteral("Nom")).toString()},
                                   {QStringLiteral("login"), login}});
        groupes.insert(groupe, membres);
        tous.insert(societe, groupes);
        c.etat.definir(QStringLiteral("groupesUtilisateurs"), tous);
        return Reponse::ok();
    });

    r.ajouter(point, QStringLiteral("logo"), [](Contexte &c) {
        // Only these two formats may be stored, because the route that serves the logo picks its
        // content type from this value and treats whatever isn't "png" as SVG.
        const QString format = c.demande.champ(QStringLiteral("format"));
        if (format != u"png" && format != u"svg")
            return Reponse::erreur(QStringLiteral("Format refusé."));
        // With this option malformed base64 gives an empty array instead of a partial image, so it
        // gets the same refusal as an empty upload.
        const QByteArray octets = QByteArray::fromBase64(
            c.demande.champ(QStringLiteral("donnees")).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (octets.isEmpty())
            return Reponse::erreur(QStringLiteral("Image vide."));
        const QString societe = cleSociete(c.demande.societe());
        QJsonObject logos = c.etat.objet(QStringLiteral("logosSociete"));
        // A company without a logo reads as version 0, so its first upload is version 1 and the
        // next one 2.
        const qint64 version = logos.value(societe).toObject().value(QStringLiteral("version")).toInteger() + 1;
        logos.insert(societe, QJsonObject{{QStringLiteral("format"), format},
                                          {QStringLiteral("donnees"), QString::fromLatin1(octets.toBase64())},
                                          {QStringLiteral("version"), version}});
        c.etat.definir(QStringLiteral("logosSociete"), logos);
        return Reponse::ok();
    });

    // Each company has a route with its number in the path, here 3 and 5. The number is captured
    // by value so that each handler keeps its own after the loop has ended.
    for (const qint64 societe : {3, 5})
        r.ajouter(QStringLiteral("logo-societe/%1").arg(societe), {}, [societe](Contexte &c) {
            const QJsonObject logo =
                c.etat.objet(QStringLiteral("logosSociete")).value(cleSociete(societe)).toObject();
            if (logo.isEmpty())
                return Reponse::texte("introuvable", 404);
            // The text answer serves as a carrier for the decoded bytes; its type is then replaced
            // by that of the image.
            Reponse r = Reponse::texte(
                QByteArray::fromBase64(logo.value(QStringLiteral("donnees")).toString().toLatin1()));
            r.type = logo.value(QStringLiteral("format")).toString() == u"png" ? "image/png"
                                                                               : "image/svg+xml";
            return r;
        }, Registre::Acces::Libre);
});

} // namespace

// An empty code creates a record and any other code updates the one it names. The company is part
// of the search, so a code that belongs to another company is reported as not found.
std::optional<Reponse> enregistrerListeSociete(Contexte &c, const QString &post,
                                               const QString &code, const QJsonObject &champs)
{
    if (post != u"Groupes" && post != u"Automatismes")
        return std::nullopt;
    const qint64 societe = c.demande.societe();
    // Stays empty when nothing matches, which is what the test after the loop relies on. The loop
    // doesn't stop at a match, so the last one would win.
    QJsonObject fiche;
    for (const QJsonValue &v : c.etat.fiches(post)) {
        const QJsonObject o = v.toObject();
        if (!code.isEmpty() && o.value(QStringLiteral("Code")).toString() == code &&
            o.value(QStringLiteral("Société")).toInteger() == societe)
            fiche = o;
    }
    if (fiche.isEmpty()) {
        if (!code.isEmpty())
            return Reponse::erreur(QStringLiteral("Fiche %1 introuvable.").arg(code));
        // The code is built from the new id: id 12 gives "GR12" in "Groupes" and "AU12" in
        // "Automatismes".
        const qint64 id = c.etat.nouvelId();
        fiche.insert(QStringLiteral("Id"), id);
        const QString prefixe = post == u"Groupes" ? QStringLiteral("GR") : QStringLiteral("AU");
        fiche.insert(QStringLiteral("Code"), QString(prefixe + QString::number(id)));
        fiche.insert(QStringLiteral("Société"), societe);
    }
    // Starting from the stored figures keeps those that this save doesn't mention.
    QJsonObject donnees = fiche.value(QStringLiteral("Données")).toObject();
    for (auto it = champs.begin(); it != champs.end(); ++it) {
        const QString valeur = it.value().toString();
        // The prefix decides where a field goes. "D-Taux" with "2.5" becomes the number 2.5 under
        // "Taux" in "Données", and text that isn't a number becomes 0. "Actif" and "Messages"
        // become booleans, true only for "1". The rest stays text on the record itself.
        if (it.key().startsWith(QStringLiteral("D-")))
            donnees.insert(it.key().mid(2), valeur.toDouble());
        else if (it.key() == u"Actif" || it.key() == u"Messages")
            fiche.insert(it.key(), valeur == u"1");
        else
            fiche.insert(it.key(), valeur);
    }
    // A record without figures gets no "Données" key at all.
    if (!donnees.isEmpty())
        fiche.insert(QStringLiteral("Données"), donnees);
    // The state is written once, after the searches that can fail, so an unknown code changes
    // nothing.
    c.etat.ecrireFiche(post, fiche);
    // The generic save answers the record's code as its body.
    return Reponse::texte(fiche.value(QStringLiteral("Code")).toString().toUtf8());
}
