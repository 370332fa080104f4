// The conversion of a document into documents of other kinds: its preparation and the
// conversion itself.

#include "Lignes.h"
#include "Serveur.h"

#include <QDate>

namespace {

// Prepares and performs conversions between document tables. "preparer" reads the state and builds
// a proposal of lines and related documents, without writing. "convertir" copies the source into
// the requested tables and logs the operation. The two meet in the state: the "Origine" set on
// each copy lets "preparer" list the documents made from a source, and the log in
// "conversionsFaites" tells it that a purchase has nothing left to convert.
qint64 entier(const QString &texte, qint64 defaut = -1)
{
    bool ok = false;
    const qint64 n = texte.toLongLong(&ok);
    return ok ? n : defaut;
}

const QString numero = QStringLiteral("Numéro");

// An unnumbered document is named by its "Code", so that lines merged from several documents can
// still be told apart.
QString nomDocument(const QJsonObject &fiche)
{
    const QString n = fiche.value(numero).toString();
    return n.isEmpty() ? fiche.value(QStringLiteral("Code")).toString() : n;
}

// A purchase already converted into the type `type` ("conversionsFaites").
bool dejaConverti(const Etat &etat, const QString &table, qint64 id, qint64 type)
{
    for (const QJsonValue &v : etat.liste(QStringLiteral("conversionsFaites"))) {
        const QJsonObject o = v.toObject();
        // Missing fields read as "", -1 and 0. The type is part of the match: a purchase converted
        // into type 3 is still open for type 4.
        if (o.value(QStringLiteral("table")).toString() == table &&
            o.value(QStringLiteral("id")).toInteger(-1) == id &&
            o.value(QStringLiteral("type")).toInteger(0) == type)
            return true;
    }
    return false;
}

// The conversion is all or nothing for each line: a quantity of 5 gives "facturee" 0 and "reste"
// 5, or the reverse when `converti` is true. `origine` is the document name shown on the line,
// empty when the lines come from a single document.
QJsonArray lignesDe(const Etat &etat, const QString &table, const QJsonObject &fiche,
                    const QString &origine, bool converti)
{
    QJsonArray lignes;
    // A document without lines of its own has them as line records.
    const QJsonArray sources =
        fiche.contains(QStringLiteral("lignes"))
            ? fiche.value(QStringLiteral("lignes")).toArray()
            : Lignes::duDocument(etat, table, fiche.value(QStringLiteral("Id")).toInteger());
    for (const QJsonValue &v : sources) {
        const QJsonObject l = v.toObject();
        const double q = l.value(QStringLiteral("Quantité")).toDouble();
        lignes.append(QJsonObject{{QStringLiteral("Id"), l.value(QStringLiteral("Id"))},
                                  {QStringLiteral("Référence"), l.value(QStringLiteral("Référence"))},
                                  {QStringLiteral("Texte"), l.value(QStringLiteral("Texte"))},
                                  {QStringLiteral("Quantité"), q},
                                  {QStringLiteral("commandee"), 0},
                                  {QStringLiteral("livree"), 0},
                                  {QStringLiteral("facturee"), converti ? q : 0.0},
                                  {QStringLiteral("reste"), converti ? 0.0 : q},
                                  {QStringLiteral("livraison"), origine}});
    }
    return lignes;
}

// Appends the elements one by one, since appending the array itself would nest it as a single
// element.
void ajouter(QJsonArray &a, const QJsonArray &b)
{
    for (const QJsonValue &v : b)
        a.append(v);
}

QJsonObject resume(const QJsonObject &fiche)
{
    QJsonObject o;
    // Absent keys are left out instead of being sent empty. The names go through fromUtf8 because
    // of their accented letters.
    for (const char *cle : {"Id", "Code", "Numéro", "Date", "Référence", "type"})
        if (fiche.contains(QString::fromUtf8(cle)))
            o.insert(QString::fromUtf8(cle), fiche.value(QString::fromUtf8(cle)));
    return o;
}

const Inscription inscription([](Registre &r) {
    // "conversions" → id → the reply when the fixtures give one. Otherwise it is made from the
    // document's lines: "autres" "1" adds the lines of the client's other deliveries, "type" a
    // purchase was already converted into ("conversionsFaites") leaves nothing to convert,
    // "complements" (codes of the supplier's other purchases) adds their lines. A purchase's
    // "Type Conversion" is the type the server proposes; documents made from this one are
    // listed by kind.
    r.ajouter(
        QStringLiteral("tl/bloc/app|conversion"), QStringLiteral("preparer"), [](Contexte &c) {
            const Demande &d = c.demande;
            const QString id = d.champ(QStringLiteral("id"));
            // A prepared reply wins before any lookup, so the document itself need not exist in
            // the fixtures. The id stays text here because it serves as an object key.
            const QJsonValue donnee = c.etat.objet(QStringLiteral("conversions")).value(id);
            if (donnee.isObject())
                return Reponse::json(donnee);
            const QString table = d.champ(QStringLiteral("table"));
            const auto fiche = c.etat.fiche(table, entier(id));
            if (!fiche)
                return Reponse::erreur(QStringLiteral("Document introuvable."));
            const bool autres = d.champ(QStringLiteral("autres")) == QLatin1String("1");
            const qint64 typeDemande = entier(d.champ(QStringLiteral("type")), 0);
            // Without the field, or with an empty one, the split gives no codes, and therefore no
            // merge for a purchase.
            const QStringList complements =
                d.champ(QStringLiteral("complements")).split(u',', Qt::SkipEmptyParts);
            const bool achat = table == QLatin1String("Achats");
            // Lines carry their document's name as soon as a merge is asked for, including those
            // of the first document, so that each can be traced. The name is used even if no other
            // document turns out to match.
            const bool fusion = (autres && table == QLatin1String("Livraisons")) ||
                                (achat && !complements.isEmpty());
            // Just the document being converted can be marked as already converted; lines added
            // from the others are passed with false and keep their full quantity to convert.
            QJsonArray lignes = lignesDe(c.etat, table, *fiche,
                                         fusion ? nomDocument(*fiche) : QString(),
                                         achat && dejaConverti(c.etat, table, entier(id), typeDemande));
            QJsonArray complementaires;
            for (const QJsonValue &v : c.etat.fiches(table)) {
                const QJsonObject autre = v.toObject();
                // The document itself is among the table's records and its lines are already in
                // the list, so it is skipped to avoid counting them twice.
                if (autre.value(QStringLiteral("Id")) == fiche->value(QStringLiteral("Id")))
                    continue;
                if (autres && table == QLatin1String("Livraisons") &&
                    autre.value(QStringLiteral("Id Client")) == fiche->value(QStringLiteral("Id Client")))
                    ajouter(lignes, lignesDe(c.etat, table, autre, nomDocument(autre), false));
                // The presence test is needed because two missing values compare equal, which
                // would relate purchases that have no supplier.
                if (achat && autre.contains(QStringLiteral("Id Fournisseur")) &&
                    autre.value(QStringLiteral("Id Fournisseur")) ==
                        fiche->value(QStringLiteral("Id Fournisseur"))) {
                    // The supplier's other purchases are all offered, chosen or not; those whose
                    // code is in "complements" also bring their lines. Asking for "A2" when A2 and
                    // A3 exist lists both and adds the lines of A2.
                    complementaires.append(resume(autre));
                    if (complements.contains(autre.value(QStringLiteral("Code")).toString()))
                        ajouter(lignes, lignesDe(c.etat, table, autre, nomDocument(autre), false));
                }
            }
            QJsonObject lies{{QStringLiteral("Commandes"), QJsonArray()},
                             {QStringLiteral("Livraisons"), QJsonArray()},
                             {QStringLiteral("Factures"), QJsonArray()},
                             {QStringLiteral("Achats"), QJsonArray()}};
            // The keys are the table names, used directly to search each table; assigning through
            // the iterator changes the values and leaves the set of keys intact.
            for (auto it = lies.begin(); it != lies.end(); ++it) {
                QJsonArray l;
                for (const QJsonValue &v : c.etat.fiches(it.key()))
                    if (v.toObject().value(QStringLiteral("Origine")).toInteger(-1) == entier(id))
                        l.append(resume(v.toObject()));
                it.value() = l;
            }
            return Reponse::json(QJsonObject{
                {QStringLiteral("lignes"), lignes},
                {QStringLiteral("types"), c.etat.liste(QStringLiteral("typesAchat"))},
                {QStringLiteral("type"), fiche->value(QStringLiteral("Type Conversion")).toInteger(0)},
                {QStringLiteral("complementaires"), complementaires},
                {QStringLiteral("achats"), lies.value(QStringLiteral("Achats"))},
                {QStringLiteral("commandes"), lies.value(QStringLiteral("Commandes"))},
                {QStringLiteral("livraisons"), lies.value(QStringLiteral("Livraisons"))},
                {QStringLiteral("factures"), lies.value(QStringLiteral("Factures"))}});
        });

    // Each kind asked with "1" becomes a new, unnumbered document copied from the source, dated
    // by "date" (dd/MM/yyyy; another form is refused); a purchase given a type becomes a purchase
    // of that type. Each conversion is kept in "conversionsFaites".
    r.ajouter(
        QStringLiteral("tl/bloc/app|conversion"), QStringLiteral("convertir"), [](Contexte &c) {
            const Demande &d = c.demande;
            const QString table = d.champ(QStringLiteral("table"));
            const qint64 id = entier(d.champ(QStringLiteral("id")));
            const auto source = c.etat.fiche(table, id);
            if (!source)
                return Reponse::erreur(QStringLiteral("Document introuvable."));
            const QDate jour =
                QDate::fromString(d.champ(QStringLiteral("date")), QStringLiteral("dd/MM/yyyy"));
            // An invalid `jour` has two causes, and aChamp separates them: no date sent is
            // accepted and the copies keep the source's date, while a date sent in another form,
            // or empty, stops everything before a copy is made.
            if (d.aChamp(QStringLiteral("date")) && !jour.isValid())
                return Reponse::erreur(QStringLiteral("Date invalide."));
            const qint64 type = entier(d.champ(QStringLiteral("type")), 0);
            const auto creer = [&](const QString &cible) {
                // The copy takes every field of the source, then replaces those that identify it.
                // With a new id 57 the code is "DOC57" and the number is blank, so "numeroter" can
                // give it one in its new table.
                QJsonObject copie = *source;
                const qint64 nouveau = c.etat.nouvelId();
                copie.insert(QStringLiteral("Id"), nouveau);
                copie.insert(QStringLiteral("Code"), QStringLiteral("DOC%1").arg(nouveau));
                copie.insert(numero, QString());
                copie.insert(QStringLiteral("Origine"), id);
                if (jour.isValid())
                    copie.insert(QStringLiteral("Date"), jour.toString(Qt::ISODate));
                if (cible == QLatin1String("Achats"))
                    copie.insert(QStringLiteral("Type"), type);
                c.etat.ecrireFiche(cible, copie);
                return nouveau;
            };
            QJsonObject crees;
            // Pairs the field of the request with the table that receives the copy. The order here
            // is also the order in which new ids are handed out when several kinds are asked at
            // once.
            const std::pair<const char *, const char *> sortes[] = {{"commande", "Commandes"},
                                                                    {"livraison", "Livraisons"},
                                                                    {"facture", "Factures"},
                                                                    {"avoir", "Avoirs"},
                                                                    {"devis", "Devis"}};
            for (const auto &[champ, cible] : sortes)
                if (d.champ(QLatin1String(champ)) == QLatin1String("1"))
                    crees.insert(QLatin1String(champ), creer(QString::fromUtf8(cible)));
            // Type 0, which an absent or unreadable field also gives, means that no purchase is
            // created. For other tables the type is logged but creates nothing.
            if (table == QLatin1String("Achats") && type > 0)
                crees.insert(QStringLiteral("achat"), creer(QStringLiteral("Achats")));
            // An empty `crees` means that no copy was written, so refusing at this point leaves no
            // document behind and no entry in the log.
            if (crees.isEmpty())
                return Reponse::erreur(QStringLiteral("Aucune conversion demandée."));
            // One entry per request, even with several documents created: "crees" maps each kind
            // to its new id, for example "commande" to 57 and "facture" to 58. After purchase 12
            // is converted with type 3, "preparer" for the same purchase and type finds this entry
            // and shows nothing left.
            QJsonArray faites = c.etat.liste(QStringLiteral("conversionsFaites"));
            faites.append(QJsonObject{{QStringLiteral("table"), table},
                                      {QStringLiteral("id"), id},
                                      {QStringLiteral("type"), type},
                                      {QStringLiteral("crees"), crees}});
            c.etat.definir(QStringLiteral("conversionsFaites"), faites);
            return Reponse::ok(crees);
        });
});

} // namespace
