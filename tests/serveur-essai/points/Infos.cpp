// The record info panels: "infos" (a record's tabs, Infos text and Données object; the code
// links; the save) and "fiche-infos" (a contact's identification values).
//
// `infos` → table → id (decimal text) → {"onglets", "infos", "donnees"}; a record without an
// entry reads as the table's "*" entry, else as empty. Saves are kept in `infosEnregistrees`
// ({"table", "id", "valeurs"}) and applied back: "I-" sets the first line of the key in the
// Infos text, "M-" replaces every line of the key by one line per value, "DB-", "DN-", "DD-"
// and "D-" set the Données value (a yes/no, a number with a decimal comma, a text).
//
// "parc": `parcs` → customer id (decimal text) → the reply; an empty park otherwise.
// "images/<nom>.png", outside the session and the "/app/" root: a 1×1 PNG picture;
// "images/lourd.png" the same picture followed by 20 MB of zeros (over every download cap).

#include "Serveur.h"

#include <QJsonDocument>

namespace {

QString cleId(qint64 id)
{
    return QString::number(id);
}

QJsonObject lireInfos(const Etat &etat, const QString &table, qint64 id)
{
    const QJsonObject parTable = etat.objet(QStringLiteral("infos")).value(table).toObject();
    if (parTable.contains(cleId(id)))
        return parTable.value(cleId(id)).toObject();
    return parTable.value(QStringLiteral("*")).toObject();
}

// Lines of an Infos text, CR-separated, as (key, value).
QList<QPair<QString, QString>> lignesInfos(const QString &texte)
{
    QString t = texte;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(u'\n', u'\r');
    QList<QPair<QString, QString>> r;
    for (const QString &ligne : t.split(u'\r', Qt::SkipEmptyParts)) {
        const qsizetype tab = ligne.indexOf(u'\t');
        r.append({tab < 0 ? ligne : ligne.left(tab), tab < 0 ? QString() : ligne.mid(tab + 1)});
    }
    return r;
}

QString texteInfos(const QList<QPair<QString, QString>> &lignes)
{
    QStringList r;
    for (const auto &[cle, valeur] : lignes) {
        QString v = valeur;
        v.replace(u'\r', QStringLiteral("{CR}"));
        r.append(cle + u'\t' + v);
    }
    return r.join(u'\r');
}

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|parc"), {}, [](Contexte &c) {
        const QJsonValue parc =
            c.etat.objet(QStringLiteral("parcs")).value(c.demande.champ(QStringLiteral("id")));
        QJsonObject reponse = parc.isObject() ? parc.toObject()
                                              : QJsonObject{{QStringLiteral("groupes"), QJsonArray()}};
        reponse.insert(QStringLiteral("ok"), true);
        return Reponse::json(reponse);
    });
    for (const char *nom : {"images/petit.png", "images/autre.png", "images/lourd.png"})
        r.ajouter(QString::fromLatin1(nom), {}, [lourd = qstrcmp(nom, "images/lourd.png") == 0](Contexte &) {
            QByteArray corps = QByteArray::fromBase64(
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
            if (lourd)
                corps.append(QByteArray(20'000'001, '\0'));
            Reponse png = Reponse::texte(corps);
            png.type = "image/png";
            return png;
        }, Registre::Acces::Libre);

    r.ajouter(QStringLiteral("tl/bloc/app|infos"), QStringLiteral("lire"), [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        const qint64 id = c.demande.champ(QStringLiteral("id")).toLongLong();
        QJsonObject reponse = lireInfos(c.etat, table, id);
        reponse.insert(QStringLiteral("ok"), true);
        return Reponse::json(reponse);
    });

    // A code typed in a field of type R (directory), P (product) or O (account), looked up by
    // its "Code" in `fiches`.
    r.ajouter(QStringLiteral("tl/bloc/app|infos"), QStringLiteral("lien"), [](Contexte &c) {
        const QString type = c.demande.champ(QStringLiteral("type"));
        const QString valeur = c.demande.champ(QStringLiteral("valeur"));
        const QString table = type == u"P"   ? QStringLiteral("Produits")
                              : type == u"O" ? QStringLiteral("Plan Comptable")
                                             : QStringLiteral("Répertoire");
        for (const QJsonValue &v : c.etat.fiches(table)) {
            const QJsonObject o = v.toObject();
            if (o.value(u"Code").toString().compare(valeur, Qt::CaseInsensitive) == 0)
                return Reponse::ok({{QStringLiteral("table"), table},
                                    {QStringLiteral("id"), o.value(u"Id")},
                                    {QStringLiteral("libelle"), o.value(u"Nom")}});
        }
        return Reponse::erreur(QStringLiteral("Code introuvable."));
    });

    r.ajouter(QStringLiteral("tl/bloc/app|infos"), QStringLiteral("enregistrer"), [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        const qint64 id = c.demande.champ(QStringLiteral("id")).toLongLong();
        QJsonObject valeurs;
        for (const auto &[nom, valeur] : c.demande.champs)
            if (nom != u"table" && nom != u"id" && nom != u"societe" && nom != u"action")
                valeurs.insert(nom, valeur);
        QJsonArray journal = c.etat.liste(QStringLiteral("infosEnregistrees"));
        journal.append(QJsonObject{{QStringLiteral("table"), table},
                                   {QStringLiteral("id"), id},
                                   {QStringLiteral("valeurs"), valeurs}});
        c.etat.definir(QStringLiteral("infosEnregistrees"), journal);

        QJsonObject fiche = lireInfos(c.etat, table, id);
        auto lignes = lignesInfos(fiche.value(u"infos").toString());
        QJsonObject donnees = fiche.value(u"donnees").toObject();
        for (auto it = valeurs.begin(); it != valeurs.end(); ++it) {
            const QString cle = it.key();
            const QString v = it.value().toString();
            if (cle.startsWith(u"I-")) {
                const QString nom = cle.mid(2);
                bool trouvee = false;
                for (auto &ligne : lignes)
                    if (!trouvee && ligne.first.compare(nom, Qt::CaseInsensitive) == 0) {
                        ligne.second = v;
                        trouvee = true;
                    }
                if (!trouvee)
                    lignes.append({nom, v});
            } else if (cle.startsWith(u"M-")) {
                const QString nom = cle.mid(2);
                lignes.removeIf([&](const auto &l) {
                    return l.first.compare(nom, Qt::CaseInsensitive) == 0;
                });
                for (const QString &morceau : v.split(u'\r', Qt::SkipEmptyParts))
                    lignes.append({nom, morceau});
            } else if (cle.startsWith(u"DB-")) {
                donnees.insert(cle.mid(3), v == u"1");
            } else if (cle.startsWith(u"DN-")) {
                donnees.insert(cle.mid(3), QString(v).replace(u',', u'.').toDouble());
            } else if (cle.startsWith(u"DD-")) {
                donnees.insert(cle.mid(3), v);
            } else if (cle.startsWith(u"D-")) {
                donnees.insert(cle.mid(2), v);
            }
        }
        fiche.insert(QStringLiteral("infos"), texteInfos(lignes));
        fiche.insert(QStringLiteral("donnees"), donnees);
        QJsonObject tout = c.etat.objet(QStringLiteral("infos"));
        QJsonObject parTable = tout.value(table).toObject();
        parTable.insert(cleId(id), fiche);
        tout.insert(table, parTable);
        c.etat.definir(QStringLiteral("infos"), tout);
        return Reponse::ok();
    });

    // A contact's four identification values; "~" keeps the stored value. Each request is kept
    // in `ficheInfos`; the others are written into the record's "Infos" text in `fiches`.
    r.ajouter(QStringLiteral("tl/bloc/app|fiche-infos"), {}, [](Contexte &c) {
        const qint64 id = c.demande.champ(QStringLiteral("id")).toLongLong();
        QJsonObject champs;
        for (const auto &[nom, valeur] : c.demande.champs)
            champs.insert(nom, valeur);
        QJsonArray journal = c.etat.liste(QStringLiteral("ficheInfos"));
        journal.append(champs);
        c.etat.definir(QStringLiteral("ficheInfos"), journal);
        auto fiche = c.etat.fiche(QStringLiteral("Répertoire"), id);
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Fiche introuvable."));
        auto lignes = lignesInfos(fiche->value(u"Infos").toString());
        for (const QString &nom : {QStringLiteral("Id TVA"), QStringLiteral("SIRET"),
                                  QStringLiteral("PA"), QStringLiteral("Compte Achat")}) {
            const QString v = c.demande.champ(nom);
            if (!c.demande.aChamp(nom) || v == u"~")
                continue;
            lignes.removeIf([&](const auto &l) { return l.first == nom; });
            if (!v.isEmpty())
                lignes.append({nom, v});
        }
        fiche->insert(QStringLiteral("Infos"), texteInfos(lignes));
        c.etat.ecrireFiche(QStringLiteral("Répertoire"), *fiche);
        return Reponse::ok();
    });
});

} // namespace
