// The directory's tools: a client's web password, bulk find and replace with its undo, the merge
// of duplicates and the record photo. Each keeps what it was asked in the state so tests can
// check the server's side.

#include "Serveur.h"

#include <QJsonDocument>

namespace {

const QString repertoire = QStringLiteral("Répertoire");

// Reads a comma-separated list of ids, keeping order and duplicates. Empty parts and parts that
// are not integers are dropped without an error, so "12,,abc,7" gives 12 then 7, and a text with
// no valid id gives an empty list.
QList<qint64> listeIds(const QString &texte)
{
    QList<qint64> ids;
    for (const QString &t : texte.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

// A fresh "Modification" stamp, later than every earlier one of this run.
QString horodatage(Etat &etat)
{
    // The counter lives in the state, not in a clock: the first call returns the fallback
    // 20261216100000 and stores 20261216100001 for the next. Successive calls thus get different
    // stamps, which matters because `remplacer` uses the stamp as a key in "stampsRemplaces".
    const qint64 n = etat.valeur(QStringLiteral("prochainHorodatage")).toInteger(20261216100000);
    etat.definir(QStringLiteral("prochainHorodatage"), n + 1);
    return QString::number(n);
}

// The value a replacement gives to `valeur`, or none when the record is not concerned.
// Part mode replaces every occurrence of `chercher` (empty `remplacer` deletes it); whole mode
// sets the field when it contains `chercher`, every record when `chercher` is empty.
std::optional<QString> remplace(const QString &valeur, const QString &chercher,
                                const QString &remplacer, bool entier, bool casse)
{
    const Qt::CaseSensitivity sensibilite = casse ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (entier) {
        if (!chercher.isEmpty() && !valeur.contains(chercher, sensibilite))
            return std::nullopt;
        // A record already holding the new value is no change, so it gets no stamp and no undo
        // line.
        if (valeur == remplacer)
            return std::nullopt;
        return remplacer;
    }
    // The empty search is excluded because `contains` is true for an empty text and `replace`
    // would then insert `remplacer` around every character.
    if (chercher.isEmpty() || !valeur.contains(chercher, sensibilite))
        return std::nullopt;
    // With `chercher` "x", an empty `remplacer` and `casse` false, "aXbx" becomes "ab"; with
    // `casse` true it becomes "aXb".
    QString resultat = valeur;
    resultat.replace(chercher, remplacer, sensibilite);
    return resultat;
}

// A record that a replacement would alter. `fiche` is a copy still holding the old value; the
// state changes only when `remplacer` writes it back.
struct Changement
{
    QJsonObject fiche;
    QString avant;
    QString apres;
};

// Works out the changes the request asks for without writing any. `apercu` and `remplacer` both
// start here, so for the same state and fields the preview lists the records the replacement would
// take. "entier" and "casse" count as set as soon as their text is not empty, so "0" turns them on
// too.
QList<Changement> changements(Contexte &c)
{
    const Demande &d = c.demande;
    const QString table = d.champ(QStringLiteral("table"));
    const QString champ = d.champ(QStringLiteral("champ"));
    const QList<qint64> ids = listeIds(d.champ(QStringLiteral("ids")));
    QList<Changement> l;
    for (const qint64 id : ids) {
        const auto fiche = c.etat.fiche(table, id);
        if (!fiche)
            continue;
        // Going through a variant lets a number be searched as text: 12 reads as "12". A missing
        // field reads as an empty text, so whole mode with an empty `chercher` can also fill
        // records that lack it.
        const QString avant = fiche->value(champ).toVariant().toString();
        const auto apres = remplace(avant, d.champ(QStringLiteral("chercher")),
                                    d.champ(QStringLiteral("remplacer")),
                                    !d.champ(QStringLiteral("entier")).isEmpty(),
                                    !d.champ(QStringLiteral("casse")).isEmpty());
        if (apres)
            l.append({*fiche, avant, *apres});
    }
    return l;
}

const Inscription inscription([](Registre &r) {
    // "motsDePasse": client id (text) → the password set; a client with an entry has one.
    const QString pointPasse = QStringLiteral("tl/bloc/app|client-password");
    r.ajouter(pointPasse, QStringLiteral("etat"), [](Contexte &c) {
        const qint64 id = c.demande.champ(QStringLiteral("id")).toLongLong();
        if (!c.etat.fiche(repertoire, id))
            return Reponse::erreur(QStringLiteral("Client introuvable."));
        // The key is the id written back from its number, so "007" and "7" name the same entry
        // here and in `modifier`. Only its presence is answered, not the password.
        const bool defini = c.etat.objet(QStringLiteral("motsDePasse")).contains(QString::number(id));
        return Reponse::ok({{QStringLiteral("defini"), defini}});
    });
    r.ajouter(pointPasse, QStringLiteral("modifier"), [](Contexte &c) {
        const qint64 id = c.demande.champ(QStringLiteral("id")).toLongLong();
        const QString passe = c.demande.champ(QStringLiteral("password"));
        if (!c.etat.fiche(repertoire, id))
            return Reponse::erreur(QStringLiteral("Client introuvable."));
        // Checked after the record, so an unknown client is reported as such whatever the
        // password. Seven characters are refused, eight accepted.
        if (passe.size() < 8)
            return Reponse::erreur(QStringLiteral("Mot de passe trop court."));
        QJsonObject passes = c.etat.objet(QStringLiteral("motsDePasse"));
        passes.insert(QString::number(id), passe);
        c.etat.definir(QStringLiteral("motsDePasse"), passes);
        return Reponse::ok();
    });

    // Bulk replace on the table named by "table". A replacement stamps each record it changes
    // with a new "Modification" and answers one undo line per record carrying that stamp; the
    // stamp it replaced is kept in "stampsRemplaces" (stamp → previous stamp) so an undo puts
    // it back. An undo leaves ("ignorees") the records whose stamp changed since.
    const QString pointRemplacer = QStringLiteral("tl/bloc/app|remplacer");
    r.ajouter(pointRemplacer, QStringLiteral("champs"), [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        static const QStringList techniques = {"Id", "Code", "Modification", "Données", "Infos", "Verrou"};
        QJsonArray champs;
        // Records need not share the same keys, so the answer is the union over the whole table,
        // each name once. A record with "Nom" and "Ville" followed by one with "Email" and "Nom"
        // gives Nom, Ville, Email.
        for (const QJsonValue &v : c.etat.fiches(table)) {
            const QJsonObject f = v.toObject();
            for (auto it = f.begin(); it != f.end(); ++it)
                if (!techniques.contains(it.key()) && !champs.contains(it.key()))
                    champs.append(it.key());
        }
        return Reponse::ok({{QStringLiteral("champs"), champs}});
    });
    r.ajouter(pointRemplacer, QStringLiteral("apercu"), [](Contexte &c) {
        QJsonArray exemples;
        for (const Changement &ch : changements(c))
            exemples.append(QJsonObject{{QStringLiteral("id"), ch.fiche.value("Id")},
                                        {QStringLiteral("avant"), ch.avant},
                                        {QStringLiteral("apres"), ch.apres}});
        return Reponse::ok({{QStringLiteral("fiches"), exemples.size()},
                            {QStringLiteral("exemples"), exemples}});
    });
    r.ajouter(pointRemplacer, QStringLiteral("remplacer"), [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        const QString champ = c.demande.champ(QStringLiteral("champ"));
        // The whole list is computed and checked for locks before the first write, so a refusal
        // leaves the state untouched. Only records that would change are in it: a locked record
        // whose text does not match does not block the others.
        QList<Changement> liste = changements(c);
        // A locked record refuses its whole batch.
        for (const Changement &ch : liste)
            if (ch.fiche.value(QStringLiteral("Verrou")).toBool())
                return Reponse::erreur(QStringLiteral("Fiche %1 verrouillée.")
                                           .arg(ch.fiche.value(QStringLiteral("Id")).toInteger()));
        QJsonArray lignes;
        // Starts from the stamps already kept, so undo lines from earlier batches still find their
        // previous stamp.
        QJsonObject remplaces = c.etat.objet(QStringLiteral("stampsRemplaces"));
        for (Changement &ch : liste) {
            const QString stamp = horodatage(c.etat);
            // Must come before "Modification" is overwritten below; afterwards the previous stamp
            // would be lost and the entry would point to itself.
            remplaces.insert(stamp, ch.fiche.value(QStringLiteral("Modification")).toString());
            ch.fiche.insert(champ, ch.apres);
            ch.fiche.insert(QStringLiteral("Modification"), stamp);
            c.etat.ecrireFiche(table, ch.fiche);
            lignes.append(QJsonObject{{QStringLiteral("id"), ch.fiche.value("Id")},
                                      {QStringLiteral("avant"), ch.avant},
                                      {QStringLiteral("apres"), ch.apres},
                                      {QStringLiteral("modification"), stamp}});
        }
        c.etat.definir(QStringLiteral("stampsRemplaces"), remplaces);
        return Reponse::ok({{QStringLiteral("modifiees"), lignes.size()},
                            {QStringLiteral("annulation"), lignes}});
    });
    r.ajouter(pointRemplacer, QStringLiteral("annuler"), [](Contexte &c) {
        // The undo lines name neither table nor field, so the caller has to send the same "table"
        // and "champ" as for the replacement.
        const QString table = c.demande.champ(QStringLiteral("table"));
        const QString champ = c.demande.champ(QStringLiteral("champ"));
        const QJsonDocument doc =
            QJsonDocument::fromJson(c.demande.champ(QStringLiteral("annulation")).toUtf8());
        // Malformed JSON gives a null document and fails this test too, as does a lone object. An
        // empty array passes and answers zero for both counts.
        if (!doc.isArray())
            return Reponse::erreur(QStringLiteral("Annulation illisible."));
        const QJsonObject remplaces = c.etat.objet(QStringLiteral("stampsRemplaces"));
        int restaurees = 0;
        int ignorees = 0;
        for (const QJsonValue &v : doc.array()) {
            const QJsonObject l = v.toObject();
            auto fiche = c.etat.fiche(table, l.value(QStringLiteral("id")).toInteger());
            const QString stamp = l.value(QStringLiteral("modification")).toString();
            // A vanished record is counted as ignored like a modified one. Undo lines also work
            // once and in reverse order: if two batches took a record from stamp S0 to S1 then S2,
            // undoing the first is ignored until undoing the second has put S1 back.
            if (!fiche || fiche->value(QStringLiteral("Modification")).toString() != stamp) {
                ++ignorees;
                continue;
            }
            fiche->insert(champ, l.value(QStringLiteral("avant")));
            fiche->insert(QStringLiteral("Modification"), remplaces.value(stamp).toString());
            c.etat.ecrireFiche(table, *fiche);
            ++restaurees;
        }
        return Reponse::ok({{QStringLiteral("restaurees"), restaurees},
                            {QStringLiteral("ignorees"), ignorees}});
    });

    // Merge: the records of "ids" found in the directory; the links are the documents whose
    // "Client" (sales) or "Fournisseur" (purchases) is the record. Merging re-attaches the
    // others' links to "garder" and moves the others to the trash (code prefixed "x").
    const QString pointFusion = QStringLiteral("tl/bloc/app|fusion");
    // `static` lets the captureless handlers below use this list; a plain local would have to be
    // captured. Both read it, so a pair added here is counted by `liens` and re-attached by
    // `fusionner`.
    static const QList<std::pair<QString, QString>> liens = {
        {QStringLiteral("Devis"), QStringLiteral("Client")},
        {QStringLiteral("Factures"), QStringLiteral("Client")},
        {QStringLiteral("Achats"), QStringLiteral("Fournisseur")}};
    r.ajouter(pointFusion, QStringLiteral("liens"), [](Contexte &c) {
        QJsonArray fiches;
        for (const qint64 id : listeIds(c.demande.champ(QStringLiteral("ids")))) {
            if (!c.etat.fiche(repertoire, id))
                continue;
            QJsonObject comptes;
            for (const auto &[table, colonne] : liens) {
                int n = 0;
                // A link matches only when stored as a JSON integer equal to the id; the
                // comparison adds 1 or 0 to `n`.
                for (const QJsonValue &v : c.etat.fiches(table))
                    n += v.toObject().value(colonne).toInteger() == id;
                if (n)
                    comptes.insert(table, n);
            }
            fiches.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("liens"), comptes}});
        }
        return Reponse::ok({{QStringLiteral("fiches"), fiches}});
    });
    r.ajouter(pointFusion, QStringLiteral("fusionner"), [](Contexte &c) {
        const QList<qint64> ids = listeIds(c.demande.champ(QStringLiteral("ids")));
        const qint64 garder = c.demande.champ(QStringLiteral("garder")).toLongLong();
        // The record to keep must be both listed and present, checked before any write. A missing
        // or non-numeric "garder" becomes 0 and is refused unless 0 is listed and exists.
        if (!ids.contains(garder) || !c.etat.fiche(repertoire, garder))
            return Reponse::erreur(QStringLiteral("Fiche à garder introuvable."));
        int supprimees = 0;
        QJsonObject rattaches;
        for (const qint64 id : ids) {
            if (id == garder)
                continue;
            auto fiche = c.etat.fiche(repertoire, id);
            if (!fiche)
                continue;
            for (const auto &[table, colonne] : liens) {
                for (const QJsonValue &v : c.etat.fiches(table)) {
                    QJsonObject doc = v.toObject();
                    if (doc.value(colonne).toInteger() != id)
                        continue;
                    // Merging 5, 7 and 9 with `garder` 5 turns a quote's "Client" 7 into 5, and
                    // `rattaches` counts that document under "Devis".
                    doc.insert(colonne, garder);
                    c.etat.ecrireFiche(table, doc);
                    rattaches.insert(table, rattaches.value(table).toInt() + 1);
                }
            }
            // The record is rewritten, not removed: code "C12" becomes "xC12" and its other fields
            // stay.
            fiche->insert(QStringLiteral("Code"),
                          QString(u'x' + fiche->value(QStringLiteral("Code")).toString()));
            c.etat.ecrireFiche(repertoire, *fiche);
            ++supprimees;
        }
        return Reponse::ok({{QStringLiteral("garde"), garder},
                            {QStringLiteral("supprimees"), supprimees},
                            {QStringLiteral("liens"), rattaches}});
    });

    // The stored image of a record, as a site outside the session serves it ("photo?id=101"):
    // no login, the bytes with their type, 404 when there is none.
    r.ajouter(QStringLiteral("photo"), {}, [](Contexte &c) {
        // The id is looked up as text, as `envoyer` stored it. An unknown id, or no photo at all,
        // gives an empty object and so the 404 below.
        const QJsonObject photo = c.etat.objet(QStringLiteral("photos"))
                                      .value(c.demande.parametre(QStringLiteral("id")))
                                      .toObject();
        if (photo.isEmpty())
            return Reponse::texte("introuvable", 404);
        Reponse r = Reponse::texte(
            QByteArray::fromBase64(photo.value(QStringLiteral("donnees")).toString().toLatin1()));
        r.type = photo.value(QStringLiteral("format")).toString() == QStringLiteral("png")
                     ? "image/png"
                     : "image/jpeg";
        return r;
    }, Registre::Acces::Libre);

    // "photos": record id (text) → {"format", "taille", "donnees"} of the image it holds.
    const QString pointPhoto = QStringLiteral("tl/bloc/app|repertoire-photo");
    r.ajouter(pointPhoto, QStringLiteral("envoyer"), [](Contexte &c) {
        const QString id = c.demande.champ(QStringLiteral("id"));
        if (!c.etat.fiche(repertoire, id.toLongLong()))
            return Reponse::erreur(QStringLiteral("Fiche introuvable."));
        const QString format = c.demande.champ(QStringLiteral("format"));
        if (format != QStringLiteral("png") && format != QStringLiteral("jpg"))
            return Reponse::erreur(QStringLiteral("Format refusé."));
        // With this option a single invalid character makes the whole result empty, so the next
        // test refuses bad base64 as well as an empty image. Without it the invalid characters
        // would be skipped and a damaged image stored.
        const QByteArray octets = QByteArray::fromBase64(
            c.demande.champ(QStringLiteral("donnees")).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
        if (octets.isEmpty())
            return Reponse::erreur(QStringLiteral("Image vide."));
        QJsonObject photos = c.etat.objet(QStringLiteral("photos"));
        // Replaces the image the record had, if any. The bytes are encoded again because JSON
        // holds no binary; "taille" counts the decoded bytes, so four base64 characters without
        // padding count for 3.
        photos.insert(id, QJsonObject{{QStringLiteral("format"), format},
                                      {QStringLiteral("taille"), octets.size()},
                                      {QStringLiteral("donnees"), QString::fromLatin1(octets.toBase64())}});
        c.etat.definir(QStringLiteral("photos"), photos);
        return Reponse::ok();
    });
    r.ajouter(pointPhoto, QStringLiteral("supprimer"), [](Contexte &c) {
        // Removing an absent key does nothing, so the answer is ok whether or not the record had
        // an image.
        QJsonObject photos = c.etat.objet(QStringLiteral("photos"));
        photos.remove(c.demande.champ(QStringLiteral("id")));
        c.etat.definir(QStringLiteral("photos"), photos);
        return Reponse::ok();
    });
});

} // namespace
