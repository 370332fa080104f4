// The contacts service's endpoints: the directory with its cursor, a contact's record and lists,
// and the generic save and deletion on the bare "enregistrer" endpoint.
//
// Records live in `fiches` → "Répertoire", each stamped in "Modification" (14 digits). The
// directory's timestamp is `horodatageRepertoire`, else the current time in Paris; a save or a
// deletion stamps its record with it. `repertoireGenere` (a count) adds that many generated
// contacts to the whole directory, for loads of realistic size.

#include "LignesOnglets.h"
#include "Produits.h"
#include "points/RemisesTransports.h"
#include "Serveur.h"
#include "Societe.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <functional>

namespace {

const QString tableRepertoire = QStringLiteral("Répertoire");

QString horodatage(const Etat &etat)
{
    const QJsonValue fixe = etat.valeur(QStringLiteral("horodatageRepertoire"));
    if (fixe.isString())
        return fixe.toString();
    return QDateTime::currentDateTime()
        .toTimeZone(QTimeZone("Europe/Paris"))
        .toString(QStringLiteral("yyyyMMddHHmmss"));
}

void consigner(Etat &etat, const QString &cle, const QJsonObject &entree)
{
    QJsonArray liste = etat.liste(cle);
    liste.append(entree);
    etat.definir(cle, liste);
}

// Changes the row of code `code` in the tab list of the same name (`listesOnglets`), stamped
// anew; false when the list has no such row.
bool modifierLigneListe(Etat &etat, const QString &post, const QString &code,
                        const std::function<void(QJsonObject &)> &changer)
{
    QJsonObject listes = etat.objet(QStringLiteral("listesOnglets"));
    QJsonArray lignes = listes.value(post).toArray();
    for (qsizetype i = 0; !code.isEmpty() && i < lignes.size(); ++i) {
        QJsonObject ligne = lignes.at(i).toObject();
        if (ligne.value(u"Code").toString() != code)
            continue;
        changer(ligne);
        ligne.insert(QStringLiteral("Modification"), horodatage(etat));
        lignes.replace(i, ligne);
        listes.insert(post, lignes);
        etat.definir(QStringLiteral("listesOnglets"), listes);
        return true;
    }
    return false;
}

// A form value as the list rows hold it: a decimal number as a number.
QJsonValue nombreOuTexte(const QJsonValue &v)
{
    bool ok = false;
    const double n = v.toString().toDouble(&ok);
    return ok ? QJsonValue(n) : v;
}

std::optional<QJsonObject> ficheDeCode(const Etat &etat, const QString &table, const QString &code)
{
    // An empty code names no record, not the first one without a code.
    if (code.isEmpty())
        return std::nullopt;
    for (const QJsonValue &v : etat.fiches(table)) {
        if (v.toObject().value(u"Code").toString() == code)
            return v.toObject();
    }
    return std::nullopt;
}

// A contact's coordinates and information come as one field per line ("T-Mobile", "I-Web1"):
// each sets its line ("Mobile", a TAB, the value) in the text column "Téléphones" or "Infos",
// an empty value removes it.
void ecrireLignesContact(QJsonObject &fiche, const QJsonObject &champs)
{
    for (const auto &[prefixe, colonne] :
         {std::pair{QStringLiteral("T-"), QStringLiteral("Téléphones")},
          std::pair{QStringLiteral("I-"), QStringLiteral("Infos")}}) {
        QStringList lignes = fiche.value(colonne).toString().split(
            QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")), Qt::SkipEmptyParts);
        bool change = false;
        for (auto it = champs.begin(); it != champs.end(); ++it) {
            if (!it.key().startsWith(prefixe))
                continue;
            const QString libelle = it.key().mid(prefixe.size());
            fiche.remove(it.key());
            lignes.removeIf([&](const QString &l) { return l.section(u'\t', 0, 0) == libelle; });
            if (!it.value().toString().isEmpty())
                lignes.append(libelle + u'\t' + it.value().toString());
            change = true;
        }
        if (change)
            fiche.insert(colonne, lignes.join(u'\r'));
    }
}

// Contact `n` of a generated directory: ids from 100001, varied names, towns and phones.
QJsonObject contactGenere(int n)
{
    static const char16_t *const noms[] = {u"Dupont", u"Martin", u"Bernard", u"Lefèvre",
                                           u"Moreau",  u"Girard", u"Dupré",   u"Fournier"};
    static const char16_t *const prenoms[] = {u"Élodie", u"Jean", u"Chloé", u"Hugo", u"Inès"};
    static const char16_t *const villes[] = {u"Lyon", u"Besançon", u"Nîmes", u"Brest",
                                             u"Saint-Étienne"};
    const QString nom = QString::fromUtf16(noms[n % 8]);
    const QString prenom = QString::fromUtf16(prenoms[(n / 8) % 5]);
    return QJsonObject{
        {QStringLiteral("Id"), 100000 + n},
        {QStringLiteral("Code"), QStringLiteral("G%1").arg(n)},
        {QStringLiteral("Nom"), QString(nom + u' ' + prenom + u' ' + QString::number(n))},
        {QStringLiteral("Prénom"), prenom},
        {QStringLiteral("Nom de famille"), nom},
        {QStringLiteral("Adresse"), QStringLiteral("%1 rue des Lilas").arg(n % 200 + 1)},
        {QStringLiteral("Code Postal"), QString::number(10000 + (n * 37) % 86000)},
        {QStringLiteral("Ville"), QString::fromUtf16(villes[n % 5])},
        {QStringLiteral("Pays"), QStringLiteral("France")},
        {QStringLiteral("Téléphones"),
         QStringLiteral("Tél. bureau\t04 %1 %2 00\r\neMail\tcontact%3@exemple.fr")
             .arg(10 + n % 90)
             .arg(10 + (n / 90) % 90)
             .arg(n)},
        {QStringLiteral("Type"), n % 3 ? QStringLiteral("Client") : QStringLiteral("Prospect")},
        {QStringLiteral("Modification"), QStringLiteral("20240101000000")},
    };
}

const Inscription inscription([](Registre &r) {
    // The whole directory without "depuis" ("complet" true, trashed records left out); with it,
    // every record stamped at or after it, trashed ones included ("complet" false).
    r.ajouter(QStringLiteral("tl/bloc/app|repertoire"), {}, [](Contexte &c) {
        const QString depuis = c.demande.parametre(QStringLiteral("depuis"));
        QJsonArray fiches;
        for (const QJsonValue &v : c.etat.fiches(tableRepertoire)) {
            const QJsonObject o = v.toObject();
            if (depuis.isEmpty() ? o.value(u"Code").toString().startsWith(u'x')
                                 : o.value(u"Modification").toString() < depuis)
                continue;
            fiches.append(o);
        }
        if (depuis.isEmpty()) {
            const int generes = c.etat.valeur(QStringLiteral("repertoireGenere")).toInt();
            for (int n = 1; n <= generes; ++n)
                fiches.append(contactGenere(n));
        }
        return Reponse::ok({{QStringLiteral("horodatage"), horodatage(c.etat)},
                            {QStringLiteral("complet"), depuis.isEmpty()},
                            {QStringLiteral("fiches"), fiches}});
    });

    // The record of "id", with its "Photo" column as the reply's "photo".
    r.ajouter(QStringLiteral("tl/bloc/app|fiche"), {}, [](Contexte &c) {
        const auto fiche =
            c.etat.fiche(tableRepertoire, c.demande.parametre(QStringLiteral("id")).toLongLong());
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Fiche introuvable."));
        QJsonObject reponse{{QStringLiteral("fiche"), *fiche}};
        if (fiche->contains(u"Photo"))
            reponse.insert(QStringLiteral("photo"), fiche->value(u"Photo"));
        return Reponse::ok(reponse);
    });

    // `sousListes` → "quoi" → {"table", "colonne"}: the rows of `fiches` → table whose column
    // holds the contact's id. An unknown "quoi" is refused.
    r.ajouter(QStringLiteral("tl/bloc/app|sous-liste"), {}, [](Contexte &c) {
        const QString quoi = c.demande.parametre(QStringLiteral("quoi"));
        const qint64 id = c.demande.parametre(QStringLiteral("id")).toLongLong();
        const QJsonValue source = c.etat.objet(QStringLiteral("sousListes")).value(quoi);
        if (!source.isObject())
            return Reponse::erreur(QStringLiteral("Liste inconnue."));
        const QString colonne = source[u"colonne"].toString();
        QJsonArray fiches;
        for (const QJsonValue &v : c.etat.fiches(source[u"table"].toString())) {
            if (v.toObject().value(colonne).toInteger(-1) == id)
                fiches.append(v);
        }
        return Reponse::ok({{QStringLiteral("quoi"), quoi},
                            {QStringLiteral("fiches"), fiches},
                            {QStringLiteral("titres"), QJsonArray()}});
    });

    // The save: every field but "post", "code" and "societe" written into the record "code" of
    // the table "post", stamped. Each request is kept in `enregistrements` as {"post", "code",
    // "champs"}, found or not; the answer names the record's id.
    r.ajouter(QStringLiteral("enregistrer"), {}, [](Contexte &c) {
        const QString post = c.demande.champ(QStringLiteral("post"));
        const QString code = c.demande.champ(QStringLiteral("code"));
        QJsonObject champs;
        for (const auto &[nom, valeur] : c.demande.champs) {
            if (nom != u"post" && nom != u"code" && nom != u"societe")
                champs.insert(nom, valeur);
        }
        consigner(c.etat, QStringLiteral("enregistrements"),
                  {{QStringLiteral("post"), post},
                   {QStringLiteral("code"), code},
                   {QStringLiteral("champs"), champs}});
        if (post == QLatin1String("Produits Achats"))
            return enregistrerAchatProduit(c.etat, code, champs, false);
        if (auto liste = enregistrerListeSociete(c, post, code, champs))
            return *liste;
        if (auto ligne = enregistrerRemiseTransport(c.etat, post, code, champs, horodatage(c.etat)))
            return *ligne;
        if (auto ligne = enregistrerLigneOnglet(c, post, code, champs))
            return *ligne;
        std::optional<QJsonObject> fiche = ficheDeCode(c.etat, post, code);
        // A record known only by its tab list's row (discount rules) is saved into that row.
        if (!fiche && modifierLigneListe(c.etat, post, code, [&](QJsonObject &ligne) {
                for (auto it = champs.begin(); it != champs.end(); ++it)
                    ligne.insert(it.key(), nombreOuTexte(it.value()));
            }))
            return Reponse::ok();
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Fiche %1 introuvable.").arg(code));
        for (auto it = champs.begin(); it != champs.end(); ++it)
            fiche->insert(it.key(), it.value());
        if (post == tableRepertoire)
            ecrireLignesContact(*fiche, champs);
        fiche->insert(QStringLiteral("Modification"), horodatage(c.etat));
        c.etat.ecrireFiche(post, *fiche);
        return Reponse::ok({{QStringLiteral("id"), fiche->value(u"Id")}});
    });

    // "post" names the table of `fiches`, "code" the record. Every request is kept in
    // `suppressions` as {"post", "code"}, found or not; a found record's code gets a leading "x",
    // in `fiches` and in the row of the tab list of the same name (`listesOnglets`).
    r.ajouter(QStringLiteral("enregistrer"), QStringLiteral("supprimer"), [](Contexte &c) {
        const QString post = c.demande.champ(QStringLiteral("post"));
        const QString code = c.demande.champ(QStringLiteral("code"));
        consigner(c.etat, QStringLiteral("suppressions"),
                  {{QStringLiteral("post"), post}, {QStringLiteral("code"), code}});
        if (post == QLatin1String("Produits Achats"))
            return enregistrerAchatProduit(c.etat, code, {}, true);
        const bool dansLaListe = modifierLigneListe(c.etat, post, code, [&](QJsonObject &ligne) {
            ligne.insert(QStringLiteral("Code"), QString(u'x' + code));
        });
        std::optional<QJsonObject> fiche = ficheDeCode(c.etat, post, code);
        if (!fiche && dansLaListe)
            return Reponse::ok();
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Fiche %1 introuvable.").arg(code));
        fiche->insert(QStringLiteral("Code"), QString(u'x' + code));
        fiche->insert(QStringLiteral("Modification"), horodatage(c.etat));
        c.etat.ecrireFiche(post, *fiche);
        return Reponse::ok();
    });
});

} // namespace
