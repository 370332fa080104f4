// Sales and purchase documents: their load with every list of the window, the quotes' update,
// and the figures the server recomputes.

#include "Documents.h"
#include "Lignes.h"
#include "PdfEssai.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QStringList tablesDocuments{QStringLiteral("Devis"), QStringLiteral("Commandes"),
                                  QStringLiteral("Livraisons"), QStringLiteral("Factures"),
                                  QStringLiteral("Achats")};

qint64 entier(const QString &texte, qint64 defaut = -1)
{
    bool ok = false;
    const qint64 n = texte.toLongLong(&ok);
    return ok ? n : defaut;
}

qint64 centimes(double montant)
{
    return std::llround(montant * 100);
}

// "12,50" or "12.5" as cents; 0 when unreadable.
qint64 centimesTexte(QString texte)
{
    bool ok = false;
    const double d = texte.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? centimes(d) : 0;
}

// A date the client sends ("dd/MM/yyyy") or the server stores ("yyyy-MM-dd").
QDate lireDate(const QString &texte)
{
    QDate d = QDate::fromString(texte.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(texte, QStringLiteral("dd/MM/yyyy"));
    return d;
}

// The number of days of a delay text ("30 jours", "Comptant" gives 0); none when unreadable.
std::optional<int> jours(const QString &delai)
{
    if (delai == QLatin1String("Comptant"))
        return 0;
    const QString n = delai.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const int j = n.toInt(&ok);
    return ok ? std::optional<int>(j) : std::nullopt;
}

// An open draft of the state's "brouillons" list.
bool brouillonOuvert(const Etat &etat, const QString &table, qint64 id)
{
    for (const QJsonValue &v : etat.liste(QStringLiteral("brouillons"))) {
        const QJsonObject b = v.toObject();
        if (b.value(QStringLiteral("table")).toString() == table &&
            b.value(QStringLiteral("id")).toInteger(-1) == id &&
            b.value(QStringLiteral("etat")).toString() == QLatin1String("brouillon"))
            return true;
    }
    return false;
}

// The lists a record's window is offered: its own ("reponse"), else the table's defaults
// ("documentsDefaut" → table), which new drafts get.
QJsonObject listesDe(const Etat &etat, const QString &table, const QJsonObject &fiche)
{
    if (fiche.value(QStringLiteral("reponse")).isObject())
        return fiche.value(QStringLiteral("reponse")).toObject();
    return etat.objet(QStringLiteral("documentsDefaut")).value(table).toObject();
}

// A document of its tab's list (`listesOnglets` → table) that has no record yet gets one made
// from its row, with one line carrying the row's amounts (its id the document's followed by a
// 1, as the fixtures number lines), both kept for the pages and saves that follow.
std::optional<QJsonObject> ficheDepuisListe(Etat &etat, const QString &table, qint64 id)
{
    std::optional<QJsonObject> fiche = etat.ligneOnglet(table, id);
    if (!fiche)
        return std::nullopt;
    const double ht = fiche->value(QStringLiteral("Montant HT")).toDouble();
    const double marge = fiche->value(QStringLiteral("Marge")).toDouble();
    const QJsonValue reference = fiche->contains(QStringLiteral("Référence Client"))
                                     ? fiche->value(QStringLiteral("Référence Client"))
                                     : fiche->value(QStringLiteral("Réf Client"));
    etat.ecrireFiche(table, *fiche);
    Lignes::ajouter(etat, table, id,
                    {{QStringLiteral("Id Produit"), 0},
                     {QStringLiteral("Référence"), QString()},
                     {QStringLiteral("Texte"), reference},
                     {QStringLiteral("Quantité"), 1.0},
                     {QStringLiteral("Prix Vente HT"), ht},
                     {QStringLiteral("Prix Achat HT"), ht - marge},
                     {QStringLiteral("Taux TVA"), 20.0}},
                    id * 10 + 1);
    return fiche;
}

// The client a document names: the directory's record, else the name its tab list gives it.
std::optional<QJsonObject> clientDe(const Etat &etat, const QString &table, qint64 idClient)
{
    if (auto client = etat.fiche(QStringLiteral("Répertoire"), idClient))
        return client;
    for (const QJsonValue &v : etat.objet(QStringLiteral("listesNoms")).value(table).toArray())
        if (v.toObject().value(QStringLiteral("Id")).toInteger(-1) == idClient)
            return v.toObject();
    return std::nullopt;
}

// The reply of a document load: the record without its stored lists, every list beside it.
Reponse charger(Contexte &c, const QString &table, qint64 id)
{
    auto fiche = c.etat.fiche(table, id);
    if (!fiche)
        fiche = ficheDepuisListe(c.etat, table, id);
    if (!fiche)
        return Reponse::erreur(QStringLiteral("Document introuvable."));
    QJsonObject reponse = listesDe(c.etat, table, *fiche);
    // A document without lines of its own reads its line records, and its totals from them.
    if (!fiche->contains(QStringLiteral("lignes"))) {
        const QJsonArray lignes = Lignes::duDocument(c.etat, table, id);
        reponse.insert(QStringLiteral("lignes"), lignes);
        fiche->insert(QStringLiteral("lignes"), Lignes::pourTotaux(lignes));
    } else {
        reponse.insert(QStringLiteral("lignes"), fiche->value(QStringLiteral("lignes")).toArray());
    }
    Documents::recalculer(c.etat, table, *fiche);
    const qint64 idClient = fiche->value(table == QLatin1String("Achats") ? QStringLiteral("Id Fournisseur")
                                                                        : QStringLiteral("Id Client"))
                                .toInteger(0);
    if (const auto client = clientDe(c.etat, table, idClient))
        reponse.insert(QStringLiteral("client"), QJsonArray{*client});
    fiche->remove(QStringLiteral("reponse"));
    fiche->remove(QStringLiteral("lignes"));
    // A draft belongs to no company until it is validated.
    if (brouillonOuvert(c.etat, table, id))
        fiche->insert(QStringLiteral("Société"), -c.demande.societe());
    if (table == QLatin1String("Factures")) {
        const QJsonArray delais = reponse.value(QStringLiteral("delais")).toArray();
        const qint64 i = entier(fiche->value(QStringLiteral("Délai")).toVariant().toString(), 0);
        if (i >= 1 && i <= delais.size())
            reponse.insert(QStringLiteral("delai"), delais.at(i - 1));
        if (fiche->contains(QStringLiteral("I-Mode de réglement")))
            reponse.insert(QStringLiteral("mode"), fiche->value(QStringLiteral("I-Mode de réglement")));
    }
    if (table == QLatin1String("Achats") && !reponse.contains(QStringLiteral("types")))
        reponse.insert(QStringLiteral("types"), c.etat.liste(QStringLiteral("typesAchat")));
    QJsonArray reglements;
    for (const QJsonValue &r : c.etat.liste(QStringLiteral("reglements")))
        if (r.toObject().value(QStringLiteral("id")).toInteger(-1) == id)
            reglements.append(r);
    if (!reglements.isEmpty())
        reponse.insert(QStringLiteral("reglements"), reglements);
    reponse.insert(QStringLiteral("ok"), true);
    reponse.insert(table == QLatin1String("Devis") ? QStringLiteral("devis")
                                                   : QStringLiteral("document"),
                   *fiche);
    return Reponse::json(reponse);
}

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|devis"), {}, [](Contexte &c) {
        return charger(c, QStringLiteral("Devis"), entier(c.demande.parametre(QStringLiteral("id"))));
    });
    r.ajouter(QStringLiteral("tl/bloc/app|document-vente"), {}, [](Contexte &c) {
        const QString table = c.demande.parametre(QStringLiteral("table"));
        if (!tablesDocuments.contains(table))
            return Reponse::erreur(QStringLiteral("Table inconnue."));
        return charger(c, table, entier(c.demande.parametre(QStringLiteral("id"))));
    });

    // A purchase's scanned original. `scansAchat` maps a purchase id to "pdf" (a one-page PDF)
    // or "texte" (a reply that is no PDF); other purchases have none.
    r.ajouter(QStringLiteral("tl/bloc/app|scan-achat"), {}, [](Contexte &c) {
        const QString id = c.demande.champ(QStringLiteral("id"));
        const QString scan =
            c.etat.valeur(QStringLiteral("scansAchat")).toObject().value(id).toString();
        if (c.demande.champ(QStringLiteral("action")) == QLatin1String("piece-presente"))
            return Reponse::ok({{QStringLiteral("presente"), !scan.isEmpty()}});
        if (scan == QLatin1String("pdf"))
            return Reponse::texte(pdfEssai(QStringLiteral("Achats"), id, QStringLiteral("scan"), 1));
        return Reponse::texte(scan == QLatin1String("texte") ? QByteArray("pas de scan")
                                                            : QByteArray());
    });

    // The quote's fields laid over its record, nothing stored: the record itself is answered.
    r.ajouter(QStringLiteral("tl/bloc/app|devis-maj"), {}, [](Contexte &c) {
        const QString code = c.demande.champ(QStringLiteral("code"));
        std::optional<QJsonObject> fiche;
        for (const QJsonValue &v : c.etat.fiches(QStringLiteral("Devis")))
            if (v.toObject().value(QStringLiteral("Code")).toString() == code && !code.isEmpty())
                fiche = v.toObject();
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Devis introuvable."));
        for (const auto &[nom, valeur] : c.demande.champs)
            if (nom != QLatin1String("code") && nom != QLatin1String("societe"))
                fiche->insert(nom, valeur);
        Documents::recalculer(c.etat, QStringLiteral("Devis"), *fiche);
        fiche->remove(QStringLiteral("reponse"));
        fiche->remove(QStringLiteral("lignes"));
        return Reponse::json(*fiche);
    });
});

} // namespace

bool Documents::estDocument(const QString &table)
{
    return tablesDocuments.contains(table);
}

void Documents::recalculer(const Etat &etat, const QString &table, QJsonObject &fiche)
{
    if (!estDocument(table))
        return;
    // Dates are stored as the server writes them, whatever form the client typed.
    for (const QString &colonne : {QStringLiteral("Date"), QStringLiteral("Echéance")}) {
        const QDate d = lireDate(fiche.value(colonne).toString());
        if (d.isValid())
            fiche.insert(colonne, d.toString(Qt::ISODate));
    }
    // Form fields come as texts; the record keeps its flags and ids typed.
    for (const QString &colonne :
         {QStringLiteral("Archivé"), QStringLiteral("Archivée"), QStringLiteral("Paiement Direct"),
          QStringLiteral("Inter Entreprise"), QStringLiteral("Prévisionnel"),
          QStringLiteral("Refusé"), QStringLiteral("Accepté")})
        if (fiche.value(colonne).isString())
            fiche.insert(colonne, fiche.value(colonne).toString() == QLatin1String("1"));
    for (const QString &colonne : {QStringLiteral("Id Client"), QStringLiteral("Id Fournisseur"),
                                   QStringLiteral("Type"), QStringLiteral("Ajustement TVA")})
        if (fiche.value(colonne).isString())
            fiche.insert(colonne, entier(fiche.value(colonne).toString(), 0));
    qint64 ht = 0;
    qint64 cout = 0;
    const qint64 id = fiche.value(QStringLiteral("Id")).toInteger(-1);
    // A document without lines of its own (a new one, those of the line tables) counts its
    // line records.
    const QJsonArray lignes = fiche.contains(QStringLiteral("lignes"))
                                  ? fiche.value(QStringLiteral("lignes")).toArray()
                                  : Lignes::pourTotaux(Lignes::duDocument(etat, table, id));
    for (const QJsonValue &l : lignes) {
        ht += centimes(l.toObject().value(QStringLiteral("Total HT")).toDouble());
        cout += centimes(l.toObject().value(QStringLiteral("Coût")).toDouble());
    }
    const qint64 ttc = (ht * 12 + 5) / 10;
    qint64 regle = 0;
    for (const QJsonValue &r : etat.liste(QStringLiteral("reglements")))
        if (r.toObject().value(QStringLiteral("id")).toInteger(-1) == id)
            regle += centimesTexte(r.toObject().value(QStringLiteral("montant")).toString());
    fiche.insert(QStringLiteral("Montant HT"), double(ht) / 100);
    fiche.insert(QStringLiteral("Montant TTC"), double(ttc) / 100);
    fiche.insert(QStringLiteral("Marge"), double(ht - cout) / 100);
    if (table != QLatin1String("Livraisons"))
        fiche.insert(QStringLiteral("Solde"), double(ttc - regle) / 100);
    // The due date follows the date and the delay: an invoice's delay is a position in its list.
    QString delai;
    if (table == QLatin1String("Achats")) {
        delai = fiche.value(QStringLiteral("Délai de réglement")).toString();
    } else if (table == QLatin1String("Factures")) {
        const QJsonArray delais =
            listesDe(etat, table, fiche).value(QStringLiteral("delais")).toArray();
        const qint64 i = entier(fiche.value(QStringLiteral("Délai")).toVariant().toString(), 0);
        if (i >= 1 && i <= delais.size())
            delai = delais.at(i - 1).toString();
    }
    const QDate date = lireDate(fiche.value(QStringLiteral("Date")).toString());
    if (const auto j = jours(delai); j && date.isValid())
        fiche.insert(QStringLiteral("Echéance"), date.addDays(*j).toString(Qt::ISODate));
}

void Documents::versListe(Etat &etat, const QString &table, const QJsonObject &fiche, bool ajouter)
{
    QJsonObject listes = etat.objet(QStringLiteral("listesOnglets"));
    if (!estDocument(table) || !listes.contains(table))
        return;
    QJsonArray lignes = listes.value(table).toArray();
    const qint64 id = fiche.value(QStringLiteral("Id")).toInteger(-1);
    qsizetype position = -1;
    for (qsizetype i = 0; i < lignes.size() && position < 0; ++i)
        if (lignes.at(i).toObject().value(QStringLiteral("Id")).toInteger(-2) == id)
            position = i;
    if (position < 0 && !ajouter)
        return;
    QJsonObject document = fiche;
    recalculer(etat, table, document);
    QJsonObject ligne = position >= 0 ? lignes.at(position).toObject() : QJsonObject();
    for (const QString &colonne :
         {QStringLiteral("Id"), QStringLiteral("Code"), QStringLiteral("Numéro"),
          QStringLiteral("Date"), QStringLiteral("Id Client"), QStringLiteral("Id Fournisseur"),
          QStringLiteral("Référence Client"), QStringLiteral("Montant HT"),
          QStringLiteral("Montant TTC"), QStringLiteral("Marge"), QStringLiteral("Solde"),
          QStringLiteral("Etat"), QStringLiteral("Echéance")})
        // The balance of a listed row stands for payments this server does not keep.
        if (document.contains(colonne) && !(position >= 0 && colonne == QLatin1String("Solde")))
            ligne.insert(colonne, document.value(colonne));
    // Stamped now, never before the list's own stamp: the next incremental read takes it.
    QString stamp = QDateTime::currentDateTime()
                        .toTimeZone(QTimeZone("Europe/Paris"))
                        .toString(QStringLiteral("yyyyMMddHHmmss"));
    stamp = std::max(stamp, etat.valeur(QStringLiteral("listesHorodatage")).toString());
    ligne.insert(QStringLiteral("Modification"), stamp);
    if (position >= 0)
        lignes.replace(position, ligne);
    else
        lignes.append(ligne);
    listes.insert(table, lignes);
    etat.definir(QStringLiteral("listesOnglets"), listes);
}
