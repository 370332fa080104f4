/*
 * Keeps a list of requests per company in the server's state and answers the calls that read, add,
 * edit and delete them or their pieces. `demandes` reads the company's list and `ecrire` puts a
 * whole list back. Changes to an existing request go through `changerDemande`, which makes the
 * checks, runs a callback on a local copy of the list, then saves it and answers the new list. A
 * piece lives in two places, its name in the request and its content in `retoursPieces`, so adding
 * or deleting one has to update both.
 */
#include "Serveur.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::StringLiterals;

// "tl/bloc/app|retours": the requests of each company (`retours`: company → list, as "liste"
// answers them), the uploaded pieces (`retoursPieces`: "id/name" → base64, kept as received).
// `retoursOptions`: "sansId" true answers "ajouter" without "id"; "droits" true refuses every
// action with "droits". A request whose "modifiable" is false refuses changes with "traitee".
namespace {

const QString point = u"tl/bloc/app|retours"_s;

// A company with no entry yet reads as an empty list, so nothing has to be created before its
// first request.
QJsonArray demandes(const Contexte &c)
{
    return c.etat.objet(u"retours"_s).value(QString::number(c.demande.societe())).toArray();
}

// Reads the stored object first so that the other companies' lists are kept.
void ecrire(Contexte &c, const QJsonArray &l)
{
    QJsonObject retours = c.etat.objet(u"retours"_s);
    retours.insert(QString::number(c.demande.societe()), l);
    c.etat.definir(u"retours"_s, retours);
}

Reponse liste(const Contexte &c)
{
    return Reponse::ok({{u"demandes"_s, demandes(c)}});
}

qsizetype position(const QJsonArray &l, qint64 id)
{
    for (qsizetype i = 0; i < l.size(); ++i)
        if (l.at(i).toObject().value(u"id"_s).toInteger() == id)
            return i;
    return -1;
}

// An option that was not set reads as false.
bool option(const Contexte &c, const QString &nom)
{
    return c.etat.objet(u"retoursOptions"_s).value(nom).toBool();
}

// Runs `changer` on the request named by "id" when it may still change.
Reponse changerDemande(Contexte &c, const std::function<bool(QJsonArray &, qsizetype)> &changer)
{
    if (option(c, u"droits"_s))
        return Reponse::erreur(u"droits"_s);
    QJsonArray l = demandes(c);
    const qsizetype i = position(l, c.demande.champ(u"id"_s).toLongLong());
    if (i < 0)
        return Reponse::erreur(u"Demande introuvable."_s);
    // A request without a "modifiable" flag reads as false and is refused too.
    if (!l.at(i).toObject().value(u"modifiable"_s).toBool())
        return Reponse::erreur(u"traitee"_s);
    // `changer` works on the local list, so returning false drops its edits to it. Only
    // `piece-supprimer` does so, hence the message.
    if (!changer(l, i))
        return Reponse::erreur(u"Pièce introuvable."_s);
    ecrire(c, l);
    return liste(c);
}

void ecrirePieces(Contexte &c, const QJsonObject &pieces)
{
    c.etat.definir(u"retoursPieces"_s, pieces);
}

const Inscription inscription([](Registre &r) {
    r.ajouter(point, u"liste"_s, [](Contexte &c) {
        if (option(c, u"droits"_s))
            return Reponse::erreur(u"droits"_s);
        return liste(c);
    });

    r.ajouter(point, u"ajouter"_s, [](Contexte &c) {
        if (option(c, u"droits"_s))
            return Reponse::erreur(u"droits"_s);
        const qint64 id = c.etat.nouvelId();
        const QDateTime maintenant = QDateTime::currentDateTime();
        QJsonArray l = demandes(c);
        l.prepend(QJsonObject{
            {u"id"_s, id},
            {u"date"_s, maintenant.date().toString(u"yyyy-MM-dd"_s)},
            {u"heure"_s, maintenant.time().toString(u"HH:mm:ss"_s)},
            {u"auteur"_s, c.utilisateurSession().value(u"nom"_s)},
            {u"texte"_s, c.demande.champ(u"texte"_s)},
            {u"etat"_s, u""_s},
            {u"reponse"_s, u""_s},
            {u"modifiable"_s, true},
            {u"pieces"_s, QJsonArray()},
        });
        ecrire(c, l);
        QJsonObject reponse{{u"demandes"_s, l}};
        // The request is stored either way; only the reply lacks its id.
        if (!option(c, u"sansId"_s))
            reponse.insert(u"id"_s, id);
        return Reponse::ok(reponse);
    });

    r.ajouter(point, u"modifier"_s, [](Contexte &c) {
        return changerDemande(c, [&c](QJsonArray &l, qsizetype i) {
            // `d` is a copy: without the `replace` below the new text would not reach the list.
            QJsonObject d = l.at(i).toObject();
            d.insert(u"texte"_s, c.demande.champ(u"texte"_s));
            l.replace(i, d);
            return true;
        });
    });

    r.ajouter(point, u"supprimer"_s, [](Contexte &c) {
        return changerDemande(c, [](QJsonArray &l, qsizetype i) {
            // The contents in `retoursPieces` stay, but `piece` no longer serves them since it
            // also looks for the request.
            l.removeAt(i);
            return true;
        });
    });

    r.ajouter(point, u"piece-ajouter"_s, [](Contexte &c) {
        return changerDemande(c, [&c](QJsonArray &l, qsizetype i) {
            QJsonObject d = l.at(i).toObject();
            const QString nom = c.demande.champ(u"nom"_s);
            QJsonArray pieces = d.value(u"pieces"_s).toArray();
            // Sending a known name again keeps one entry in the list and overwrites its content.
            if (!pieces.contains(nom))
                pieces.append(nom);
            d.insert(u"pieces"_s, pieces);
            l.replace(i, d);
            QJsonObject stockees = c.etat.objet(u"retoursPieces"_s);
            stockees.insert(c.demande.champ(u"id"_s) + u'/' + nom, c.demande.champ(u"donnees"_s));
            ecrirePieces(c, stockees);
            return true;
        });
    });

    r.ajouter(point, u"piece-supprimer"_s, [](Contexte &c) {
        return changerDemande(c, [&c](QJsonArray &l, qsizetype i) {
            QJsonObject d = l.at(i).toObject();
            const QString nom = c.demande.champ(u"nom"_s);
            QJsonArray pieces = d.value(u"pieces"_s).toArray();
            const qsizetype j = pieces.toVariantList().indexOf(nom);
            // Tested before either store is touched, so an unknown name leaves the list and the
            // contents as they were.
            if (j < 0)
                return false;
            pieces.removeAt(j);
            d.insert(u"pieces"_s, pieces);
            l.replace(i, d);
            QJsonObject stockees = c.etat.objet(u"retoursPieces"_s);
            stockees.remove(c.demande.champ(u"id"_s) + u'/' + nom);
            ecrirePieces(c, stockees);
            return true;
        });
    });

    r.ajouter(point, u"piece"_s, [](Contexte &c) {
        if (option(c, u"droits"_s))
            return Reponse::erreur(u"droits"_s);
        const QString cle = c.demande.champ(u"id"_s) + u'/' + c.demande.champ(u"nom"_s);
        const QJsonValue donnees = c.etat.objet(u"retoursPieces"_s).value(cle);
        // The contents are not split by company, so the request must be in the caller's own list.
        // `isUndefined` tells a missing piece from one stored with empty content.
        if (position(demandes(c), c.demande.champ(u"id"_s).toLongLong()) < 0 ||
            donnees.isUndefined())
            return Reponse::erreur(u"Pièce introuvable."_s);
        return Reponse::ok({{u"donnees"_s, donnees}});
    });
});

} // namespace
