#include "Serveur.h"

#include <QJsonArray>

#include <algorithm>

// "tl/bloc/app|liste": a tab's rows from `listesOnglets` (each row stamped in "Modification"),
// with the names and labels of `listesNoms` and `listesLibelles`. "depuis" keeps the rows stamped
// at or after it and answers "complet" false; "apres" and "limite" walk the rows by Id, cut also
// at `listesPage` rows when that key is set. The reply's timestamp is `listesHorodatage`.
//
// "tl/bloc/app|dupliquer": copies the records "ids" of `fiches` → "table" under new ids and
// answers those ids; ids without a record are skipped. Every request is kept in `duplications`
// as {"table", "ids"} (the field as received).
namespace {

void consigner(Etat &etat, const QString &cle, const QJsonObject &entree)
{
    QJsonArray liste = etat.liste(cle);
    liste.append(entree);
    etat.definir(cle, liste);
}

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|liste"), {}, [](Contexte &c) {
        const QString onglet = c.demande.parametre(QStringLiteral("onglet"));
        const QString depuis = c.demande.parametre(QStringLiteral("depuis"));
        const bool pagine = c.demande.aParametre(QStringLiteral("limite"));
        const qint64 apres = c.demande.parametre(QStringLiteral("apres")).toLongLong();
        qint64 limite = c.demande.parametre(QStringLiteral("limite")).toLongLong();
        if (const QJsonValue page = c.etat.valeur(QStringLiteral("listesPage")); page.isDouble())
            limite = limite > 0 ? std::min(limite, page.toInteger()) : page.toInteger();

        QList<QJsonObject> lignes;
        for (const QJsonValue &v : c.etat.objet(QStringLiteral("listesOnglets")).value(onglet)
                                       .toArray()) {
            const QJsonObject o = v.toObject();
            if (!depuis.isEmpty() && o.value(u"Modification").toString() < depuis)
                continue;
            if (pagine && o.value(u"Id").toInteger() <= apres)
                continue;
            lignes.append(o);
        }
        bool suite = false;
        if (pagine) {
            std::sort(lignes.begin(), lignes.end(), [](const QJsonObject &a, const QJsonObject &b) {
                return a.value(u"Id").toInteger() < b.value(u"Id").toInteger();
            });
            if (limite > 0 && lignes.size() > limite) {
                lignes.resize(limite);
                suite = true;
            }
        }
        QJsonArray fiches;
        for (const QJsonObject &o : lignes)
            fiches.append(o);
        return Reponse::ok({
            {QStringLiteral("horodatage"), c.etat.valeur(QStringLiteral("listesHorodatage"))},
            {QStringLiteral("complet"), depuis.isEmpty()},
            {QStringLiteral("suite"), suite},
            {QStringLiteral("fiches"), fiches},
            {QStringLiteral("noms"),
             c.etat.objet(QStringLiteral("listesNoms")).value(onglet).toArray()},
            {QStringLiteral("libelles"),
             c.etat.objet(QStringLiteral("listesLibelles")).value(onglet).toArray()},
        });
    });

    r.ajouter(QStringLiteral("tl/bloc/app|dupliquer"), {}, [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        const QString ids = c.demande.champ(QStringLiteral("ids"));
        consigner(c.etat, QStringLiteral("duplications"),
                  {{QStringLiteral("table"), table}, {QStringLiteral("ids"), ids}});
        if (table.isEmpty())
            return Reponse::erreur(QStringLiteral("Table inconnue."));
        QJsonArray copies;
        for (const QString &texte : ids.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = texte.toLongLong(&ok);
            const std::optional<QJsonObject> fiche =
                ok ? c.etat.fiche(table, id) : std::optional<QJsonObject>();
            if (!fiche)
                continue;
            QJsonObject copie = *fiche;
            const qint64 nouveau = c.etat.nouvelId();
            copie.insert(QStringLiteral("Id"), nouveau);
            c.etat.ecrireFiche(table, copie);
            copies.append(nouveau);
        }
        return Reponse::ok({{QStringLiteral("ids"), copies}});
    });
});

} // namespace
