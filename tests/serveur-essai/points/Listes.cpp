#include "Serveur.h"

#include <QJsonArray>

#include <algorithm>

// "tl/bloc/app|liste": a tab's rows from `listesOnglets` (each row stamped in "Modification"),
// with the names and labels of `listesNoms` and `listesLibelles`. "depuis" keeps the rows stamped
// at or after it and answers "complet" false; "apres" and "limite" walk the rows by Id, cut also
// at `listesPage` rows when that key is set. The reply's timestamp is `listesHorodatage`.
namespace {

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
});

} // namespace
