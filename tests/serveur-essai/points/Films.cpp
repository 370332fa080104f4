/*
 * Serves film details, posters, saves and poster changes from the test state. Rows and poster data
 * live under two separate state keys, and each helper reads its object, changes a copy and writes
 * it back whole. A poster change therefore stamps the row first, then reads `films` again so that
 * the advanced clock is kept. Each successful write gives the film a new stamp, which makes a save
 * holding the older one fail.
 */
#include "Serveur.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

// "tl/bloc/app|film": the film records are the rows of the "Films" tab list (`listesOnglets`),
// their "Modification" the stamp a save must send back. `films` holds the posters ("affiches":
// id → base64 as answered), the bytes of the last upload per film ("deposees", for the tests to
// decode), the ids whose "detail" answers without "film" ("sansFilm") and the stamp clock.
namespace {

const QString point = u"tl/bloc/app|film"_s;

QJsonObject etatFilms(const Etat &etat)
{
    return etat.objet(u"films"_s);
}

// A counter stands in for the time, so two stamps taken in a row always differ and a test run is
// repeatable. The count is padded to four digits: 7 ends the stamp in 0007. The new count is
// stored in `films`, so a copy of that object taken before this call is stale.
QString nouveauTampon(Etat &etat)
{
    QJsonObject films = etatFilms(etat);
    const qint64 n = films.value(u"horloge"_s).toInteger() + 1;
    films.insert(u"horloge"_s, n);
    etat.definir(u"films"_s, films);
    return u"2026121810%1"_s.arg(n, 4, 10, QChar(u'0'));
}

QJsonArray lignes(const Etat &etat)
{
    return etat.objet(u"listesOnglets"_s).value(u"Films"_s).toArray();
}

// Returns -1 when no row has the id, which callers use both as "not found" and as "append".
qsizetype position(const QJsonArray &l, qint64 id)
{
    for (qsizetype i = 0; i < l.size(); ++i)
        if (l.at(i).toObject().value(u"Id"_s).toInteger() == id)
            return i;
    return -1;
}

void ecrireLignes(Etat &etat, const QJsonArray &l)
{
    // Starts from the whole object so that the lists of the other tabs survive the write.
    QJsonObject listes = etat.objet(u"listesOnglets"_s);
    listes.insert(u"Films"_s, l);
    etat.definir(u"listesOnglets"_s, listes);
}

// Stamps film `id` anew and returns the stamp; empty when there is no such film.
QString tamponner(Etat &etat, qint64 id)
{
    QJsonArray l = lignes(etat);
    const qsizetype i = position(l, id);
    // Tested before the stamp is drawn, so an unknown film leaves the clock and the state
    // untouched.
    if (i < 0)
        return {};
    const QString tampon = nouveauTampon(etat);
    QJsonObject ligne = l.at(i).toObject();
    ligne.insert(u"Modification"_s, tampon);
    l.replace(i, ligne);
    ecrireLignes(etat, l);
    return tampon;
}

// A value sets the poster, `std::nullopt` removes it. An empty text is still a value: the film
// then has a poster entry with empty data.
void definirAffiche(Etat &etat, qint64 id, const std::optional<QString> &data)
{
    QJsonObject films = etatFilms(etat);
    QJsonObject affiches = films.value(u"affiches"_s).toObject();
    if (data)
        affiches.insert(QString::number(id), *data);
    else
        affiches.remove(QString::number(id));
    films.insert(u"affiches"_s, affiches);
    // Only an upload touches "deposees"; after a removal the last uploaded data can still be read
    // there.
    if (data) {
        QJsonObject deposees = films.value(u"deposees"_s).toObject();
        deposees.insert(QString::number(id), *data);
        films.insert(u"deposees"_s, deposees);
    }
    etat.definir(u"films"_s, films);
}

const Inscription inscription([](Registre &r) {
    r.ajouter(point, u"detail"_s, [](Contexte &c) {
        const qint64 id = c.demande.champ(u"id"_s).toLongLong();
        const QJsonArray l = lignes(c.etat);
        const qsizetype i = position(l, id);
        if (i < 0)
            return Reponse::erreur(u"Film introuvable."_s);
        const QJsonObject films = etatFilms(c.etat);
        const QJsonObject ligne = l.at(i).toObject();
        QJsonObject reponse{
            {u"modification"_s, ligne.value(u"Modification"_s)},
            {u"affiche"_s, films.value(u"affiches"_s).toObject().contains(QString::number(id))},
        };
        // Compared as JSON numbers, so an id listed as text would not match.
        if (!films.value(u"sansFilm"_s).toArray().contains(QJsonValue(id)))
            reponse.insert(u"film"_s, ligne);
        return Reponse::ok(reponse);
    });

    r.ajouter(point, u"affiche"_s, [](Contexte &c) {
        const QString id = c.demande.champ(u"id"_s);
        // The id is used as the key exactly as sent, while posters are stored under plain decimal
        // text: "7" finds the poster of film 7, "07" does not.
        const QJsonValue data = etatFilms(c.etat).value(u"affiches"_s).toObject().value(id);
        if (data.isUndefined())
            return Reponse::erreur(u"Pas d'affiche."_s);
        return Reponse::ok({{u"data"_s, data}});
    });

    r.ajouter(point, u"enregistrer"_s, [](Contexte &c) {
        const Demande &d = c.demande;
        qint64 id = d.champ(u"id"_s).toLongLong();
        QJsonArray l = lignes(c.etat);
        qsizetype i = position(l, id);
        QJsonObject ligne;
        // Id 0 means a new film, and text that is not a number also reads as 0. There is no stamp
        // to compare in that case.
        if (id == 0) {
            id = c.etat.nouvelId();
            ligne.insert(u"Id"_s, id);
            ligne.insert(u"Code"_s, u"F%1"_s.arg(id));
        } else if (i < 0) {
            return Reponse::erreur(u"Film introuvable."_s);
        } else {
            ligne = l.at(i).toObject();
            // The stamp must equal the stored one exactly. If two clients read the same stamp, the
            // first save replaces it and the second is refused.
            if (ligne.value(u"Modification"_s).toString() != d.champ(u"modification"_s))
                return Reponse::erreur(
                    u"Ce film a été modifié sur un autre poste : rechargez-le avant d'enregistrer."_s);
        }
        // Request field on the left, column of the row on the right. A column added here is both
        // read from the request and overwritten on each save.
        const QList<std::pair<QString, QString>> colonnes{
            {u"titreOriginal"_s, u"Titre original"_s}, {u"titreLocal"_s, u"Titre local"_s},
            {u"realisateurs"_s, u"Réalisateurs"_s},     {u"producteurs"_s, u"Producteurs"_s},
            {u"genre"_s, u"Genre"_s},                   {u"annee"_s, u"Année"_s},
            {u"sortie"_s, u"Date de sortie"_s},         {u"statut"_s, u"Statut"_s},
            {u"nationalite"_s, u"Nationalité"_s},       {u"acteurs"_s, u"Acteurs"_s},
            {u"actrices"_s, u"Actrices"_s},             {u"infos"_s, u"Infos"_s},
            {u"commentaires"_s, u"Commentaires"_s},     {u"masquees"_s, u"Masquées"_s},
            {u"resume"_s, u"Résumé"_s},                 {u"document"_s, u"Document local"_s},
        };
        for (const auto &[champ, colonne] : colonnes)
            ligne.insert(colonne, d.champ(champ));
        // Stored as a number, unlike the text columns above; unreadable text becomes 0.
        ligne.insert(u"Durée"_s, d.champ(u"duree"_s).toLongLong());
        ligne.insert(u"Modification"_s, nouveauTampon(c.etat));
        l = lignes(c.etat);
        // Looked up again with the final id: a newly created film is not in the rows yet, so it is
        // appended, while an existing one keeps its place.
        i = position(l, id);
        if (i < 0)
            l.append(ligne);
        else
            l.replace(i, ligne);
        ecrireLignes(c.etat, l);
        // The new stamp is not part of this reply; "detail" gives it.
        return Reponse::ok({{u"id"_s, id}});
    });

    r.ajouter(point, u"affiche-deposer"_s, [](Contexte &c) {
        const qint64 id = c.demande.champ(u"id"_s).toLongLong();
        // Stamping doubles as the existence check, so no poster is stored for an unknown film.
        const QString tampon = tamponner(c.etat, id);
        if (tampon.isEmpty())
            return Reponse::erreur(u"Film introuvable."_s);
        definirAffiche(c.etat, id, c.demande.champ(u"data"_s));
        return Reponse::ok({{u"modification"_s, tampon}});
    });

    r.ajouter(point, u"affiche-supprimer"_s, [](Contexte &c) {
        const qint64 id = c.demande.champ(u"id"_s).toLongLong();
        const QString tampon = tamponner(c.etat, id);
        if (tampon.isEmpty())
            return Reponse::erreur(u"Film introuvable."_s);
        definirAffiche(c.etat, id, std::nullopt);
        return Reponse::ok({{u"modification"_s, tampon}});
    });
});

} // namespace
