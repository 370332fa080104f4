// Products: the record ("fiches" → "Produits") with its lists ("produits" → id → the reply's
// other members), the tools ("produit-outils") and the media ("produit-media"; "mediasProduits"
// → id → name → {"type", "data"}). "produitReponse", when set, is answered to "produit" as it
// is; "mediasSansListe" true makes media replies leave out "medias".

#include "Produits.h"

#include <QJsonArray>

#include <cmath>

namespace {

// The columns that recalculerPrixProduit turns from text into numbers before it computes. A column
// left out of this list keeps the type it was sent with.
const QStringList colonnesNumeriques = {
    QStringLiteral("Prix Vente HT"), QStringLiteral("Prix Vente TTC"), QStringLiteral("Poids"),
    QStringLiteral("Ecotaxe"), QStringLiteral("Conditionnement"), QStringLiteral("Stock minimum"),
    QStringLiteral("Stock maximum"), QStringLiteral("Prix Vente Devise")};

// Rounds to two decimals, halves away from zero: 11.988 gives 11.99.
double arrondi(double x) { return std::round(x * 100) / 100; }

// Reads a whole number from a request field. Empty or unreadable text gives -1, not 0, because 0
// has a meaning of its own: as "ligne" it asks for a new component.
qint64 entier(const QString &texte)
{
    bool ok = false;
    const qint64 n = texte.toLongLong(&ok);
    return ok ? n : -1;
}

// A product without lists of its own takes the "defaut" entry's.
QJsonObject extras(const Etat &etat, qint64 id)
{
    const QJsonObject produits = etat.objet(QStringLiteral("produits"));
    const QString cle = QString::number(id);
    // The two entries are not merged: as soon as a product has an entry, even an empty one,
    // nothing of "defaut" shows through.
    return (produits.contains(cle) ? produits.value(cle) : produits.value(QStringLiteral("defaut"))).toObject();
}

// Declared ahead because ficheProduit falls back on it before its definition.
std::optional<QJsonObject> ficheDepuisListe(Etat &etat, qint64 id);

// The record of a product: the stored one, else one of this file's fixtures ("produits" →
// "fiches") or of the tab list, stored from then on so that pages and saves find it.
std::optional<QJsonObject> ficheProduit(Etat &etat, qint64 id)
{
    // The stored record comes first, so that changes already saved are not hidden by the fixture
    // they started from.
    if (auto f = etat.fiche(QStringLiteral("Produits"), id))
        return f;
    for (const QJsonValue &v : etat.objet(QStringLiteral("produits")).value(QStringLiteral("fiches")).toArray()) {
        // A fixture without an "Id" reads as -1 and so cannot be taken for product 0.
        if (v.toObject().value(QStringLiteral("Id")).toInteger(-1) == id) {
            etat.ecrireFiche(QStringLiteral("Produits"), v.toObject());
            return v.toObject();
        }
    }
    return ficheDepuisListe(etat, id);
}

// A product of the "Produits" tab list that has no record yet gets one made from its row (its
// reference, else its code, its price before tax, VAT code 1), kept for the pages that follow.
std::optional<QJsonObject> ficheDepuisListe(Etat &etat, qint64 id)
{
    // No row in the tab list either means that the product does not exist, and the callers answer
    // with an error.
    std::optional<QJsonObject> l = etat.ligneOnglet(QStringLiteral("Produits"), id);
    if (!l)
        return std::nullopt;
    const double prix = l->value(QStringLiteral("Prix")).toDouble();
    // The reference is filled in only when the row has none, so a real one is never replaced by
    // the code.
    if (l->value(QStringLiteral("Référence")).toString().isEmpty())
        l->insert(QStringLiteral("Référence"), l->value(QStringLiteral("Code")));
    l->insert(QStringLiteral("Société"), 3);
    l->insert(QStringLiteral("Code TVA"), 1);
    l->insert(QStringLiteral("Prix Vente HT"), prix);
    // The price with tax uses a fixed factor of 1.2, without looking at the "tvas" list: a price
    // of 9.99 gives 11.988, stored as 11.99.
    l->insert(QStringLiteral("Prix Vente TTC"), arrondi(prix * 1.2));
    etat.ecrireFiche(QStringLiteral("Produits"), *l);
    return l;
}

// Replaces the product's whole entry, so the caller must pass everything extras returned and not
// just the list it changed. For a product that was using "defaut", the first write gives it a full
// copy, and later changes to "defaut" no longer reach it.
void ecrireExtras(Etat &etat, qint64 id, const QJsonObject &o)
{
    QJsonObject tous = etat.objet(QStringLiteral("produits"));
    tous.insert(QString::number(id), o);
    etat.definir(QStringLiteral("produits"), tous);
}

// Returns the lines whose "Id" differs, in their order. When no line matches, the list comes back
// unchanged, so deleting an unknown line is answered as a success.
QJsonArray sansLigne(const QJsonArray &lignes, qint64 ligne)
{
    QJsonArray r;
    for (const QJsonValue &v : lignes)
        if (v.toObject().value(QStringLiteral("Id")).toInteger(-1) != ligne)
            r.append(v);
    return r;
}

// The media list of a record as table text, one media per line, its name first.
Reponse reponseMedias(const Etat &etat, const QString &medias)
{
    if (etat.valeur(QStringLiteral("mediasSansListe")).toBool())
        return Reponse::ok();
    return Reponse::ok({{QStringLiteral("medias"), medias}});
}

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|produit"), {}, [](Contexte &c) {
        // Checked before the id is read, so the prepared answer is given for any product, even one
        // that does not exist. A value that is not an object is ignored.
        const QJsonValue prevue = c.etat.valeur(QStringLiteral("produitReponse"));
        if (prevue.isObject())
            return Reponse::json(prevue);
        const qint64 id = entier(c.demande.champ(QStringLiteral("id")));
        const auto fiche = ficheProduit(c.etat, id);
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Produit introuvable."));
        QJsonObject o = extras(c.etat, id);
        // Inserted after the lists, so the record wins over a "produit" member that the extras
        // might hold.
        o.insert(QStringLiteral("produit"), *fiche);
        return Reponse::ok(o);
    });

    r.ajouter(QStringLiteral("tl/bloc/app|produit-outils"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        const qint64 id = entier(d.champ(QStringLiteral("id")));
        const QString action = d.champ(QStringLiteral("action"));
        // All actions work on this copy of the product's lists. "stock" only reads it and returns
        // at once; the others change it and go on to the single write at the end, while an error
        // returns before that write and leaves the lists as they were.
        QJsonObject o = extras(c.etat, id);
        if (action == QLatin1String("stock")) {
            QJsonArray lignes = o.value(QStringLiteral("mouvements")).toArray();
            // Without the history only the movements of the last year are sent.
            if (d.champ(QStringLiteral("histo")) != QLatin1String("1")) {
                QJsonArray recents;
                for (const QJsonValue &v : lignes)
                    if (!v.toObject().value(QStringLiteral("Ancien")).toBool())
                        recents.append(v);
                lignes = recents;
            }
            return Reponse::ok({{QStringLiteral("lignes"), lignes},
                                {QStringLiteral("stock"), o.value(QStringLiteral("stock"))}});
        }
        if (action == QLatin1String("composant-enregistrer")) {
            // "ligne" 0 adds a component; another changes that line's quantity. The quantity
            // must read as a plain number with a decimal comma.
            QString texte = d.champ(QStringLiteral("quantite"));
            const bool forme = !texte.contains(u'e', Qt::CaseInsensitive) && !texte.contains(u'.');
            bool ok = false;
            const double quantite = texte.replace(u',', u'.').toDouble(&ok);
            if (!forme || !ok)
                return Reponse::erreur(QStringLiteral("Quantité illisible."));
            const qint64 ligne = entier(d.champ(QStringLiteral("ligne")));
            QJsonArray lignes = o.value(QStringLiteral("compositions")).toArray();
            if (ligne == 0) {
                const qint64 composant = entier(d.champ(QStringLiteral("composant")));
                // This lookup also stores a record for the component when it was known only from a
                // fixture or the tab list.
                const auto autre = ficheProduit(c.etat, composant);
                if (!autre)
                    return Reponse::erreur(QStringLiteral("Produit introuvable."));
                // Reference and designation are copied as they are now, so a later change to the
                // component's record does not show in this line. Nothing checks whether the
                // component is already there: adding it twice gives two lines with different ids.
                lignes.append(QJsonObject{{QStringLiteral("Id"), c.etat.nouvelId()},
                                          {QStringLiteral("Id Composant"), composant},
                                          {QStringLiteral("Référence"), autre->value(QStringLiteral("Référence"))},
                                          {QStringLiteral("Désignation"), autre->value(QStringLiteral("Désignation"))},
                                          {QStringLiteral("Quantité"), quantite}});
            } else {
                for (qsizetype i = 0; i < lignes.size(); ++i) {
                    // The line is a copy, so it has to be put back with replace for the new
                    // quantity to count. An "Id" that no line has changes nothing and is still
                    // answered with ok.
                    QJsonObject l = lignes.at(i).toObject();
                    if (l.value(QStringLiteral("Id")).toInteger(-1) == ligne) {
                        l.insert(QStringLiteral("Quantité"), quantite);
                        lignes.replace(i, l);
                    }
                }
            }
            o.insert(QStringLiteral("compositions"), lignes);
        } else if (action == QLatin1String("associe-indispensable")) {
            const qint64 ligne = entier(d.champ(QStringLiteral("ligne")));
            QJsonArray lignes = o.value(QStringLiteral("associes")).toArray();
            for (qsizetype i = 0; i < lignes.size(); ++i) {
                QJsonObject l = lignes.at(i).toObject();
                if (l.value(QStringLiteral("Id")).toInteger(-1) == ligne) {
                    // The value "1" sets the mark; other text, or none, clears it.
                    l.insert(QStringLiteral("Indispensable"), d.champ(QStringLiteral("valeur")) == QLatin1String("1"));
                    lignes.replace(i, l);
                }
            }
            o.insert(QStringLiteral("associes"), lignes);
        } else if (action == QLatin1String("composant-supprimer")) {
            // The line is named by its own "Id", given when it was added, and not by the
            // component's product id. The deletion of an associated product below works the same
            // way.
            o.insert(QStringLiteral("compositions"),
                     sansLigne(o.value(QStringLiteral("compositions")).toArray(),
                               entier(d.champ(QStringLiteral("ligne")))));
        } else if (action == QLatin1String("associe-supprimer")) {
            o.insert(QStringLiteral("associes"),
                     sansLigne(o.value(QStringLiteral("associes")).toArray(),
                               entier(d.champ(QStringLiteral("ligne")))));
        } else if (action == QLatin1String("associe-enregistrer")) {
            const qint64 associe = entier(d.champ(QStringLiteral("associe")));
            const auto autre = ficheProduit(c.etat, associe);
            if (!autre)
                return Reponse::erreur(QStringLiteral("Produit introuvable."));
            QJsonArray associes = o.value(QStringLiteral("associes")).toArray();
            // The new line has no "Indispensable" key until the action that sets it is used. As
            // with components, the texts are copied and duplicates are accepted.
            associes.append(QJsonObject{{QStringLiteral("Id"), c.etat.nouvelId()},
                                        {QStringLiteral("Id Produit"), associe},
                                        {QStringLiteral("Référence"), autre->value(QStringLiteral("Référence"))},
                                        {QStringLiteral("Désignation"), autre->value(QStringLiteral("Désignation"))}});
            o.insert(QStringLiteral("associes"), associes);
        } else if (action == QLatin1String("options")) {
            // The values sent replace the whole list. They are separated by carriage returns and
            // empty ones are dropped: "A\r\rB" gives A and B, and an empty field clears the list.
            o.insert(QStringLiteral("optionsdeconfiguration"),
                     QJsonArray::fromStringList(d.champ(QStringLiteral("valeurs"))
                                                    .split(u'\r', Qt::SkipEmptyParts)));
        } else {
            // Returning here keeps an unknown action from giving the product an entry of its own.
            return Reponse::erreur(QStringLiteral("Action inconnue."));
        }
        ecrireExtras(c.etat, id, o);
        return Reponse::ok();
    });

    r.ajouter(QStringLiteral("tl/bloc/app|produit-media"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        const qint64 id = entier(d.champ(QStringLiteral("id")));
        const QString action = d.champ(QStringLiteral("action"));
        const QString nom = d.champ(QStringLiteral("nom"));
        QJsonObject parProduit = c.etat.objet(QStringLiteral("mediasProduits"));
        QJsonObject medias = parProduit.value(QString::number(id)).toObject();
        // Answered before the record is looked up, because it needs nothing but the stored media:
        // an image can be read even for an id without a record.
        if (action == QLatin1String("image")) {
            const QJsonObject m = medias.value(nom).toObject();
            if (m.isEmpty())
                return Reponse::erreur(QStringLiteral("Média introuvable."));
            // Decoded only to report the size in bytes; the data goes back in the base64 form it
            // is stored in.
            const QByteArray octets = QByteArray::fromBase64(m.value(QStringLiteral("data")).toString().toLatin1());
            return Reponse::ok({{QStringLiteral("type"), m.value(QStringLiteral("type"))},
                                {QStringLiteral("data"), m.value(QStringLiteral("data"))},
                                {QStringLiteral("taille"), double(octets.size())}});
        }
        // The other actions need the record, whose "Medias" text holds the list, while the
        // contents are kept apart in "mediasProduits". Both have to be updated together.
        auto fiche = ficheProduit(c.etat, id);
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Produit introuvable."));
        if (action == QLatin1String("morceau")) {
            // The chunks of one file share a token and come in order; the last one ("fin" 1)
            // stores the file under its name and adds it to the record's list.
            const QString jeton = d.champ(QStringLiteral("jeton"));
            QJsonObject envois = c.etat.objet(QStringLiteral("envoisMedias"));
            QJsonObject envoi = envois.value(jeton).toObject();
            // The first chunk finds no entry and fixes the name for its token. A later chunk with
            // another name is refused before anything is written, so two files cannot be mixed.
            if (!envoi.isEmpty() && envoi.value(QStringLiteral("nom")).toString() != nom)
                return Reponse::erreur(QStringLiteral("Jeton d'un autre fichier."));
            // The chunks are joined as bytes and encoded again, because base64 texts cannot simply
            // be put end to end when one has padding: "QQ==" and "Qg==" hold A and B, and AB is
            // "QUI=".
            QByteArray octets = QByteArray::fromBase64(envoi.value(QStringLiteral("data")).toString().toLatin1());
            octets += QByteArray::fromBase64(d.champ(QStringLiteral("data")).toLatin1());
            envoi.insert(QStringLiteral("nom"), nom);
            envoi.insert(QStringLiteral("data"), QString::fromLatin1(octets.toBase64()));
            envois.insert(jeton, envoi);
            // Stored after each chunk, since the next one arrives in a separate request and
            // continues from here.
            c.etat.definir(QStringLiteral("envoisMedias"), envois);
            // Until the last chunk the reply carries this list unchanged; the new media appears in
            // it only once the file is complete.
            QString texte = fiche->value(QStringLiteral("Medias")).toString();
            if (d.champ(QStringLiteral("fin")) == QLatin1String("1")) {
                medias.insert(nom, QJsonObject{{QStringLiteral("type"),
                                                nom.endsWith(QLatin1String(".pdf")) ? QStringLiteral("pdf")
                                                                                    : QStringLiteral("image")},
                                               {QStringLiteral("data"), QString::fromLatin1(octets.toBase64())}});
                parProduit.insert(QString::number(id), medias);
                c.etat.definir(QStringLiteral("mediasProduits"), parProduit);
                // The stored text may use any of the three line endings. They are all brought to a
                // carriage return so that one split is enough, and the list is written back in
                // that form.
                texte.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
                QStringList lignes = texte.split(u'\r', Qt::SkipEmptyParts);
                // A line is the name, a tab and the comment. The deletion below relies on this
                // order to find the name.
                lignes.append(nom + u'\t' + d.champ(QStringLiteral("commentaire")));
                texte = lignes.join(u'\r');
                fiche->insert(QStringLiteral("Medias"), texte);
                c.etat.ecrireFiche(QStringLiteral("Produits"), *fiche);
            }
            return reponseMedias(c.etat, texte);
        }
        if (action == QLatin1String("supprimer")) {
            // Removing a name that is not there does nothing, so deleting an unknown media answers
            // ok with the remaining list.
            medias.remove(nom);
            parProduit.insert(QString::number(id), medias);
            c.etat.definir(QStringLiteral("mediasProduits"), parProduit);
            QStringList lignes;
            QString texte = fiche->value(QStringLiteral("Medias")).toString();
            texte.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
            // Only the part before the first tab is compared, in full: deleting "a.png" drops
            // "a.png", a tab and "front", but keeps a line named "a.png2". A line without a tab is
            // compared whole.
            for (const QString &l : texte.split(u'\r', Qt::SkipEmptyParts))
                if (l.section(u'\t', 0, 0) != nom)
                    lignes.append(l);
            fiche->insert(QStringLiteral("Medias"), lignes.join(u'\r'));
            c.etat.ecrireFiche(QStringLiteral("Produits"), *fiche);
            return reponseMedias(c.etat, lignes.join(u'\r'));
        }
        return Reponse::erreur(QStringLiteral("Action inconnue."));
    });
});

} // namespace

// Brings the two prices of a record back in line after a change to champ. The record is changed in
// place and not stored, so saving it is up to the caller; the state is read only for the VAT
// rates.
void recalculerPrixProduit(const Etat &etat, QJsonObject &fiche, const QString &champ)
{
    // Only the products that carry a VAT code are priced here.
    if (!fiche.contains(QStringLiteral("Code TVA")))
        return;
    for (const QString &colonne : colonnesNumeriques) {
        const QJsonValue v = fiche.value(colonne);
        if (v.isString()) {
            QString t = v.toString();
            t.remove(u' ').replace(u',', u'.');
            bool ok = false;
            const double n = t.toDouble(&ok);
            fiche.insert(colonne, ok ? n : 0.0);
        }
    }
    // Read through a variant so that a code sent as text, such as "1", is understood like the
    // number 1.
    const qint64 code = fiche.value(QStringLiteral("Code TVA")).toVariant().toLongLong();
    // The rate is a percentage and stays 0 when the product's "tvas" list has no such code, which
    // makes the two prices equal.
    double taux = 0;
    for (const QJsonValue &t : extras(etat, fiche.value(QStringLiteral("Id")).toInteger()).value(QStringLiteral("tvas")).toArray())
        if (t.toObject().value(QStringLiteral("code")).toInteger() == code)
            taux = t.toObject().value(QStringLiteral("taux")).toDouble();
    const double ht = fiche.value(QStringLiteral("Prix Vente HT")).toDouble();
    const double ttc = fiche.value(QStringLiteral("Prix Vente TTC")).toDouble();
    // The price just typed is kept and the other one follows from it. At a rate of 20, a typed
    // price with tax of 12 gives 10 before tax; a change to any other field recomputes the price
    // with tax, so 9.99 before tax gives 11.99.
    if (champ.compare(QLatin1String("Produits:Prix Vente TTC"), Qt::CaseInsensitive) == 0)
        fiche.insert(QStringLiteral("Prix Vente HT"), arrondi(ttc / (1 + taux / 100)));
    else
        fiche.insert(QStringLiteral("Prix Vente TTC"), arrondi(ht * (1 + taux / 100)));
}

// Creates, changes or deletes a purchase line. An empty code means a new line for the product
// named in champs; otherwise the code alone identifies the line, whichever product it belongs to.
// Success answers the line's "Id".
Reponse enregistrerAchatProduit(Etat &etat, const QString &code, const QJsonObject &champs, bool supprimer)
{
    if (code.isEmpty()) {
        if (supprimer)
            return Reponse::erreur(QStringLiteral("Tarif sans code."));
        const qint64 produit = champs.value(QStringLiteral("Id Produit")).toVariant().toLongLong();
        QJsonObject o = extras(etat, produit);
        QJsonObject ligne = champs;
        const qint64 id = etat.nouvelId();
        // Set after the sent fields are copied, so an "Id" or "Code" among them cannot replace the
        // generated ones. Id 12 gives the code "A12", which later changes and deletions must send.
        ligne.insert(QStringLiteral("Id"), id);
        ligne.insert(QStringLiteral("Code"), QStringLiteral("A%1").arg(id));
        QJsonArray achats = o.value(QStringLiteral("achats")).toArray();
        achats.append(ligne);
        o.insert(QStringLiteral("achats"), achats);
        ecrireExtras(etat, produit, o);
        return Reponse::ok({{QStringLiteral("id"), id}});
    }
    const QJsonObject produits = etat.objet(QStringLiteral("produits"));
    // The code does not tell the product, so the entries are searched in turn, "defaut" included,
    // and the first line that matches ends the search.
    for (auto it = produits.begin(); it != produits.end(); ++it) {
        QJsonObject o = it.value().toObject();
        QJsonArray achats = o.value(QStringLiteral("achats")).toArray();
        for (qsizetype i = 0; i < achats.size(); ++i) {
            QJsonObject ligne = achats.at(i).toObject();
            if (ligne.value(QStringLiteral("Code")).toString() != code)
                continue;
            if (supprimer) {
                achats.removeAt(i);
            } else {
                // Sent fields are laid over the line and those not sent keep their values.
                for (auto c = champs.begin(); c != champs.end(); ++c)
                    ligne.insert(c.key(), c.value());
                achats.replace(i, ligne);
            }
            o.insert(QStringLiteral("achats"), achats);
            // The change goes into a copy of the whole object, because the iterator still belongs
            // to the original and its key is needed for the insertion.
            QJsonObject tous = produits;
            tous.insert(it.key(), o);
            etat.definir(QStringLiteral("produits"), tous);
            // The line was copied out of the array, so its "Id" can still be answered after a
            // deletion.
            return Reponse::ok({{QStringLiteral("id"), ligne.value(QStringLiteral("Id"))}});
        }
    }
    return Reponse::erreur(QStringLiteral("Tarif %1 introuvable.").arg(code));
}
