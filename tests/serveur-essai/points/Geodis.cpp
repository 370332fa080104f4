// The Geodis shipment of a quote or an order. `geodis` maps "table-id" to the shipment's state
// as the client decodes it; a document without one starts from `geodisDefaut` (Geodis offered
// beside another carrier, nothing chosen), or from its company's own (FraisPort). The actions
// change that state and answer it; "appliquer" writes the cost into the document's lines; the
// label is a one-page PDF once the shipment is validated.

#include "FraisPort.h"
#include "PdfEssai.h"
#include "Serveur.h"

namespace {

QJsonObject etatDefaut(const Etat &etat, qint64 societe)
{
    QJsonObject e = etat.objet(QStringLiteral("geodisDefaut"));
    if (e.isEmpty())
        e = FraisPort::defautSociete(etat, societe);
    if (e.isEmpty())
        e = QJsonObject{{QStringLiteral("transporteurs"),
                         QJsonArray{QStringLiteral("Geodis"), QStringLiteral("Transports Vial")}},
                        {QStringLiteral("transporteur"), QString()},
                        {QStringLiteral("produits"),
                         QJsonArray{QStringLiteral("Messagerie"), QStringLiteral("Express")}},
                        {QStringLiteral("produit"), QString()},
                        {QStringLiteral("disponible"), true}};
    e.insert(QStringLiteral("ok"), true);
    return e;
}

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|geodis"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        const QString table = d.champ(QStringLiteral("table"));
        const qint64 id = d.champ(QStringLiteral("id")).toLongLong();
        if (!c.etat.fiche(table, id))
            return Reponse::erreur(QStringLiteral("Document introuvable."));
        const QString cle = table + QLatin1Char('-') + QString::number(id);
        QJsonObject tous = c.etat.objet(QStringLiteral("geodis"));
        QJsonObject e = tous.contains(cle) ? tous.value(cle).toObject() : etatDefaut(c.etat, d.societe());
        const QString action = d.champ(QStringLiteral("action"));
        const QString valeur = d.champ(QStringLiteral("valeur"));
        e.remove(QStringLiteral("erreur"));
        e.remove(QStringLiteral("infos"));
        if (action == QLatin1String("etiquette")) {
            if (!e.value(QStringLiteral("etiquette")).toBool())
                return Reponse::erreur(QStringLiteral("Aucune étiquette pour cet envoi."));
            return Reponse::texte(pdfEssai(table, QString::number(id), QStringLiteral("etiquette"), 1));
        } else if (action == QLatin1String("transporteur")) {
            e.insert(QStringLiteral("transporteur"), valeur);
        } else if (action == QLatin1String("produit")) {
            e.insert(QStringLiteral("produit"), valeur);
        } else if (action == QLatin1String("verifier")) {
            // A check changes nothing: it says what will be sent, or what is missing.
            QJsonObject reponse = e;
            if (e.value(QStringLiteral("produit")).toString().isEmpty())
                reponse.insert(QStringLiteral("erreur"), QStringLiteral("Choisissez un type d'envoi."));
            else
                reponse.insert(QStringLiteral("infos"),
                               QString(QStringLiteral("Produit : ") +
                                       e.value(QStringLiteral("produit")).toString()));
            return Reponse::json(reponse);
        } else if (action == QLatin1String("calculer")) {
            const bool express = e.value(QStringLiteral("produit")).toString() == QLatin1String("Express");
            e.insert(QStringLiteral("cout"), express ? 24.9 : 12.5);
        } else if (action == QLatin1String("valider")) {
            e.insert(QStringLiteral("etat"), QStringLiteral("valide"));
            e.insert(QStringLiteral("noColis"), QString(QStringLiteral("GEO") + QString::number(id)));
            e.insert(QStringLiteral("etiquette"), true);
        } else if (action == QLatin1String("supprimer")) {
            for (const QString &k : {QStringLiteral("etat"), QStringLiteral("noColis")})
                e.insert(k, QString());
            e.insert(QStringLiteral("cout"), 0);
            e.insert(QStringLiteral("etiquette"), false);
        } else if (action == QLatin1String("etat")) {
            // Another carrier's parcel number is the one last saved in the document's fields.
            for (const QJsonValue &v : c.etat.liste(QStringLiteral("infosEnregistrees"))) {
                const QJsonObject o = v.toObject();
                const QJsonObject valeurs = o.value(QStringLiteral("valeurs")).toObject();
                if (o.value(QStringLiteral("table")).toString() == table &&
                    o.value(QStringLiteral("id")).toInteger() == id &&
                    valeurs.contains(QStringLiteral("I-N° de colis")))
                    e.insert(QStringLiteral("noColis"), valeurs.value(QStringLiteral("I-N° de colis")));
            }
        } else if (action == QLatin1String("appliquer")) {
            const double cout = e.value(QStringLiteral("cout")).toDouble();
            if (cout > 0)
                FraisPort::appliquer(c.etat, table, id, d.societe(), cout);
        } else {
            return Reponse::erreur(QStringLiteral("action inconnue"));
        }
        tous.insert(cle, e);
        c.etat.definir(QStringLiteral("geodis"), tous);
        return Reponse::json(e);
    });
});

} // namespace
