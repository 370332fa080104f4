// The bank endpoint: the movements of a period or a year, their changes, receipts, the
// settings, the chunked upload and the opening balance. State: `banque` → company → its
// movements, tiers, categories, rules, invoices, `soldes` (year → balance) and `documents`
// ("code/name" → Base64, or "pdf"/"png" for a small file made here); what was asked is kept in
// `banqueReglages`, `banqueDepots` (one entry per finished upload) and `banqueSoldes`.

#include "Serveur.h"

#include "points/PdfEssai.h"

#include <QCryptographicHash>
#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Answers bank requests from one JSON object per company, which handlers read as a copy, change
// and write back whole through ecrireSociete. A change made to the copy is lost without that last
// call. Both reading actions share one reply shape and differ in how they filter the movements and
// in the balance they give. Uploads gather under their token in `banqueEnCours` until the last
// chunk, then leave one entry in `banqueDepots`.
QJsonObject societe(const Contexte &c)
{
    return c.etat.objet(u"banque"_s).value(QString::number(c.demande.societe())).toObject();
}

void ecrireSociete(Contexte &c, const QJsonObject &s)
{
    QJsonObject banque = c.etat.objet(u"banque"_s);
    banque.insert(QString::number(c.demande.societe()), s);
    c.etat.definir(u"banque"_s, banque);
}

// Accepts "2024-03-05" as well as "05/03/2024". Other text gives an invalid date, which "liste"
// takes as no bound on that side.
QDate lireDate(const QString &t)
{
    const QDate iso = QDate::fromString(t, u"yyyy-MM-dd"_s);
    return iso.isValid() ? iso : QDate::fromString(t, u"dd/MM/yyyy"_s);
}

// The lists are copied from the company's state, an absent one becoming an empty array, so the
// reply has the same keys even for a company without data.
QJsonObject reponse(const QJsonObject &s, const QJsonArray &mouvements, double solde)
{
    return {{u"mouvements"_s, mouvements},
            {u"tiers"_s, s.value(u"tiers"_s).toArray()},
            {u"categories"_s, s.value(u"categories"_s).toArray()},
            {u"regles"_s, s.value(u"regles"_s).toArray()},
            {u"factures"_s, s.value(u"factures"_s).toArray()},
            {u"soldeInitial"_s, solde}};
}

// A 16 × 8 PNG.
QByteArray png()
{
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAABAAAAAICAIAAAB/FOjAAAAAE0lEQVR4nGM4kWJEEmIY1UALDQBQYq8BraQ7ggAAAABJRU5ErkJggg==");
}

const Inscription inscription([](Registre &r) {
    const QString point = u"tl/bloc/app|banque"_s;

    r.ajouter(point, u"liste"_s, [](Contexte &c) {
        const QJsonObject s = societe(c);
        const QDate du = lireDate(c.demande.champ(u"du"_s));
        const QDate au = lireDate(c.demande.champ(u"au"_s));
        QJsonArray mouvements;
        for (const QJsonValue &v : s.value(u"mouvements"_s).toArray()) {
            // The first ten characters are the day, so a time after it is ignored and a movement
            // made late on the day `au` is still inside the period. Both bounds are inclusive.
            const QDate d = QDate::fromString(v[u"date"_s].toString().left(10), u"yyyy-MM-dd"_s);
            if ((du.isValid() && d < du) || (au.isValid() && d > au))
                continue;
            mouvements.append(v);
        }
        return Reponse::json(reponse(s, mouvements, 0));
    });

    r.ajouter(point, u"tresorerie"_s, [](Contexte &c) {
        const QJsonObject s = societe(c);
        const QString annee = c.demande.champ(u"annee"_s);
        QJsonArray mouvements;
        // The dash makes the whole year match: "2024-" accepts "2024-03-05", while an empty year
        // looks for a leading "-" and finds no ISO date. A year without a stored balance is
        // answered with 0.
        for (const QJsonValue &v : s.value(u"mouvements"_s).toArray())
            if (v[u"date"_s].toString().startsWith(annee + u'-'))
                mouvements.append(v);
        return Reponse::json(
            reponse(s, mouvements, s.value(u"soldes"_s).toObject().value(annee).toDouble()));
    });

    r.ajouter(point, u"solde"_s, [](Contexte &c) {
        QJsonObject s = societe(c);
        bool lu = false;
        const double valeur = c.demande.champ(u"valeur"_s).toDouble(&lu);
        if (!lu)
            return Reponse::erreur(u"Solde illisible."_s);
        QJsonObject soldes = s.value(u"soldes"_s).toObject();
        soldes.insert(c.demande.champ(u"annee"_s), valeur);
        s.insert(u"soldes"_s, soldes);
        ecrireSociete(c, s);
        return Reponse::ok();
    });

    r.ajouter(point, u"modifier"_s, [](Contexte &c) {
        QJsonObject s = societe(c);
        QJsonArray mouvements = s.value(u"mouvements"_s).toArray();
        for (qsizetype i = 0; i < mouvements.size(); ++i) {
            QJsonObject m = mouvements.at(i).toObject();
            if (m.value(u"code"_s).toString() != c.demande.champ(u"code"_s))
                continue;
            m.insert(u"categorie"_s, c.demande.champ(u"categorie"_s));
            // The sign of the movement decides which key receives the third party: a credit of 50
            // sets "client", a credit of 0 or none sets "fournisseur". The other key keeps its
            // value.
            m.insert(m.value(u"credit"_s).toDouble() > 0 ? u"client"_s : u"fournisseur"_s,
                     c.demande.champ(u"tiers"_s));
            mouvements.replace(i, m);
            s.insert(u"mouvements"_s, mouvements);
            ecrireSociete(c, s);
            return Reponse::ok();
        }
        return Reponse::erreur(u"Mouvement introuvable."_s);
    });

    r.ajouter(point, u"supprimer"_s, [](Contexte &c) {
        QJsonObject s = societe(c);
        QJsonArray mouvements = s.value(u"mouvements"_s).toArray();
        for (qsizetype i = 0; i < mouvements.size(); ++i) {
            if (mouvements.at(i)[u"code"_s].toString() == c.demande.champ(u"code"_s)) {
                // Removing shifts the following indexes, which is harmless because the handler
                // returns straight after this first match.
                mouvements.removeAt(i);
                s.insert(u"mouvements"_s, mouvements);
                ecrireSociete(c, s);
                return Reponse::ok();
            }
        }
        return Reponse::erreur(u"Mouvement introuvable."_s);
    });

    r.ajouter(point, u"reglages"_s, [](Contexte &c) {
        // The settings are logged as the text received and are not applied to the company, so
        // "liste" goes on answering the categories and rules of the fixture.
        QJsonArray recus = c.etat.liste(u"banqueReglages"_s);
        recus.append(QJsonObject{{u"societe"_s, c.demande.societe()},
                                 {u"categories"_s, c.demande.champ(u"categories"_s)},
                                 {u"regles"_s, c.demande.champ(u"regles"_s)}});
        c.etat.definir(u"banqueReglages"_s, recus);
        return Reponse::ok();
    });

    r.ajouter(point, u"document"_s, [](Contexte &c) {
        const QString cle = c.demande.champ(u"code"_s) + u'/' + c.demande.champ(u"nom"_s);
        const QJsonValue v = societe(c).value(u"documents"_s).toObject().value(cle);
        // An unknown document is not an error here: the reply is ok with null data, and the caller
        // has to test the data itself.
        if (!v.isString())
            return Reponse::json(QJsonObject{{u"ok"_s, true}, {u"data"_s, QJsonValue::Null}});
        QString data = v.toString();
        if (data == u"pdf"_s)
            data = QString::fromLatin1(pdfEssai(u"Banque"_s, cle, QString(), 1).toBase64());
        else if (data == u"png"_s)
            data = QString::fromLatin1(png().toBase64());
        // Cut in lines, as some servers send Base64.
        QString coupe;
        // A text of 100 characters becomes a line of 76 and one of 24, each ended by CRLF, the
        // last included. The reader must therefore accept line breaks inside the Base64.
        for (qsizetype i = 0; i < data.size(); i += 76)
            coupe += data.mid(i, 76) + u"\r\n"_s;
        return Reponse::json(QJsonObject{{u"ok"_s, true}, {u"data"_s, coupe}});
    });

    // Chunks are joined by "jeton" in the order of "position"; a gap or a change of name
    // refuses the upload.
    r.ajouter(point, u"deposer"_s, [](Contexte &c) {
        const Demande &d = c.demande;
        QJsonObject encours = c.etat.objet(u"banqueEnCours"_s);
        const QString jeton = d.champ(u"jeton"_s);
        QJsonObject e = encours.value(jeton).toObject();
        // The chunks are kept as received and decoded once, at the end.
        QJsonArray morceaux = e.value(u"morceaux"_s).toArray();
        const qint64 recus = e.value(u"taille"_s).toInteger();
        const QByteArray morceau = QByteArray::fromBase64(d.champ(u"data"_s).toLatin1());
        // "position" counts decoded bytes, not Base64 characters: after a first chunk of 3000
        // bytes at 0, the next must say 3000. The name is compared from the second chunk on, since
        // the first has no entry yet. A refusal leaves the stored chunks as they were, so the
        // expected one can still be sent.
        if (d.champ(u"position"_s).toLongLong() != recus ||
            (!e.isEmpty() && e.value(u"nom"_s).toString() != d.champ(u"nom"_s)))
            return Reponse::erreur(u"Morceau inattendu."_s);
        morceaux.append(d.champ(u"data"_s));
        if (d.champ(u"fin"_s) != u"1"_s) {
            e.insert(u"nom"_s, d.champ(u"nom"_s));
            e.insert(u"taille"_s, recus + morceau.size());
            e.insert(u"morceaux"_s, morceaux);
            encours.insert(jeton, e);
            c.etat.definir(u"banqueEnCours"_s, encours);
            const QJsonValue message = c.etat.valeur(u"banqueMessageMorceau"_s);
            return Reponse::json(QJsonObject{{u"ok"_s, true}, {u"message"_s, message}});
        }
        // The token is freed before the upload is recorded, so using it again starts a new file at
        // position 0. An upload of a single chunk comes straight here, and the removal then does
        // nothing.
        encours.remove(jeton);
        c.etat.definir(u"banqueEnCours"_s, encours);
        QCryptographicHash md5(QCryptographicHash::Md5);
        // Each chunk is decoded on its own because it may end with its own padding, which would
        // fall in the middle of the text if the chunks were joined first.
        for (const QJsonValue &m : morceaux)
            md5.addData(QByteArray::fromBase64(m.toString().toLatin1()));
        const qint64 taille = recus + morceau.size();
        QJsonArray depots = c.etat.liste(u"banqueDepots"_s);
        // The file's content is not kept: its size and MD5 are what remains to compare it with the
        // one sent.
        depots.append(QJsonObject{
            {u"societe"_s, d.societe()},
            {u"nom"_s, d.champ(u"nom"_s)},
            {u"usage"_s, d.champ(u"usage"_s)},
            {u"code"_s, d.champ(u"code"_s)},
            {u"taille"_s, taille},
            {u"md5"_s, QString::fromLatin1(md5.result().toHex())}});
        c.etat.definir(u"banqueDepots"_s, depots);
        // A "piece" is attached by name to the movements bearing its code. Other uses leave the
        // movements unchanged, which is why the reply below announces 0 of them.
        if (d.champ(u"usage"_s) == u"piece"_s) {
            QJsonObject s = societe(c);
            QJsonArray mouvements = s.value(u"mouvements"_s).toArray();
            for (qsizetype i = 0; i < mouvements.size(); ++i) {
                QJsonObject m = mouvements.at(i).toObject();
                if (m.value(u"code"_s).toString() != d.champ(u"code"_s))
                    continue;
                QJsonArray pieces = m.value(u"pieces"_s).toArray();
                pieces.append(QJsonObject{{u"nom"_s, d.champ(u"nom"_s)}});
                m.insert(u"pieces"_s, pieces);
                mouvements.replace(i, m);
            }
            s.insert(u"mouvements"_s, mouvements);
            ecrireSociete(c, s);
            return Reponse::json(QJsonObject{{u"ok"_s, true},
                                             {u"message"_s, u"Pièce ajoutée."_s}});
        }
        return Reponse::json(
            QJsonObject{{u"ok"_s, true}, {u"message"_s, u"Relevé importé : 0 mouvement(s)."_s}});
    });
});

} // namespace
