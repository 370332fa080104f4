// What a print template reads of one record: report queries over the record, its lines, its
// VAT and its payments, gathered into the values the renderer draws.
#include "ModeleService.h"

#include "APIError.h"
#include "EtatLignes.h"
#include "EtatService.h"
#include "FormatMonnaie.h"
#include "LectureNombre.h"
#include "NumerosSerie.h"
#include "UtilisateurEnregistre.h"

#include <QLocale>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// lignesBloc compares the server's error text with this prefix and takes what follows it as the
// field name: "Champ inconnu : Ecotaxe" yields "Ecotaxe".
const QString prefixeInconnu = u"Champ inconnu : "_s;

// A cell as a number: a text with "," for "." and blanks removed must read whole, a boolean is
// 1 or 0; anything else counts 0.
double nombreDe(const LigneBrute::Valeur &v)
{
    if (v.estNombre())
        return v.nombre();
    if (v.estBooleen())
        return v.booleen() ? 1 : 0;
    if (v.estTexte()) {
        QString t = v.texte();
        t.replace(u',', u'.');
        t.remove(u' ');
        // "1 234,50" becomes "1234.50" and reads 1234.5. Text that does not read whole counts 0,
        // so one odd cell leaves a sum unchanged instead of stopping it.
        return LectureNombre::decimal(t).value_or(0);
    }
    return 0;
}

FormatMonnaie monnaieDuCompte()
{
    // With no registered user an empty currency is passed on; the number layout is French in both
    // cases.
    const auto utilisateur = utilisateurEnregistre();
    return FormatMonnaie::depuisMonnaie(utilisateur ? utilisateur->monnaie : QString(),
                                        QLocale(QLocale::French, QLocale::France));
}

// "20 %", "5,5 %": at most two decimals, none when whole.
QString texteTaux(double taux)
{
    QLocale fr(QLocale::French, QLocale::France);
    fr.setNumberOptions(QLocale::OmitGroupSeparator);
    QString t = fr.toString(taux, 'f', 2);
    // Zeros are cut only behind a decimal comma, otherwise "20" would shrink to "2". 5.5 goes
    // "5,50" then "5,5"; 20 goes "20,00", "20,", "20".
    if (t.contains(u',')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u','))
            t.chop(1);
    }
    return t + u" %"_s;
}

// The path has one name for a field of the table itself and two for a field reached through a
// link, such as {"Id Client", "Nom"}.
ColonneEtat colonne(const QStringList &chemin, const QString &titre, const QString &genre)
{
    return ColonneEtat::nouvelle(chemin, titre, genre);
}

FiltreEtat filtre(const ColonneEtat &c, const QString &op, const QString &valeur)
{
    // The filter points at its column by id, so callers pass the very column they put in the spec;
    // a second column built from the same path is not a substitute.
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), c.id, op, valeur};
}

LigneBrute::Valeur valeurTexte(const QString &t)
{
    // Computed texts are wrapped as JSON strings so that they can sit in the same maps and rows as
    // the values the server sends.
    return LigneBrute::Valeur::depuisJSON(QJsonValue(t));
}

// The line id of an invoice row: a number as is, a text read like an amount (0 otherwise),
// a boolean as 1 or 0, truncated toward zero.
qint64 idLigne(const LigneBrute::Valeur &v)
{
    return LigneBrute::entierTronque(nombreDe(v));
}

// Whether an invoice row carries a product: a positive "Id Produit", or true.
bool aUnProduit(const LigneBrute::Valeur &v)
{
    if (v.estTexte()) {
        QString t = v.texte();
        t.replace(u',', u'.');
        t.remove(u' ');
        const auto n = LectureNombre::decimal(t);
        // Unlike nombreDe, an unreadable text is told apart from a number here, but both an
        // unreadable text and 0 mean no product.
        return n && *n > 0;
    }
    if (v.estNombre())
        return v.nombre() > 0;
    return v.estBooleen() && v.booleen();
}

// "5 janv. 2024"; empty when the value holds no date.
QString texteDate(const LigneBrute::Valeur &v)
{
    const auto jour = EtatLignes::date(v);
    return jour ? QLocale(QLocale::French, QLocale::France).toString(*jour, u"d MMM yyyy"_s)
                : QString();
}

// A row's id from its first value; none for what does not read as a number or overflows.
std::optional<qint64> idRangee(const QList<LigneBrute::Valeur> &rangee)
{
    // Where nombreDe falls back to 0, this gives none, so that the caller skips the row instead of
    // offering a record with id 0.
    if (rangee.isEmpty())
        return std::nullopt;
    const LigneBrute::Valeur &v = rangee.first();
    double n = 0;
    if (v.estTexte()) {
        QString t = v.texte();
        t.replace(u',', u'.');
        t.remove(u' ');
        const auto lu = LectureNombre::decimal(t);
        if (!lu)
            return std::nullopt;
        n = *lu;
    } else if (v.estNombre()) {
        n = v.nombre();
    } else if (v.estBooleen()) {
        n = v.booleen() ? 1 : 0;
    } else {
        return std::nullopt;
    }
    // The bound lies just under the largest qint64 (about 9.223e18). Converting a NaN, an infinity
    // or a larger double to an integer is undefined in C++, so they are refused before the cast,
    // which then drops decimals: 12.9 gives 12.
    if (!std::isfinite(n) || std::abs(n) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(n);
}

} // namespace

// Builds one of three queries according to the table, then turns rows into labels. Column 0 is the
// id in each of them, as idRangee expects; the other positions are read by index below, so a
// changed column order must be followed there.
QCoro::Task<QList<QPair<qint64, QString>>> ModeleService::fichesApercu(qint64 societe,
                                                                      QString table)
{
    const bool reglements = table == u"Réglements"_s;
    const bool repertoire = table == u"Répertoire"_s;
    EtatSpec e = EtatSpec::nouveau(table);
    int limite = 60;
    if (reglements) {
        e.colonnes = {colonne({u"Id"_s}, u"Id"_s, u"entier"_s),
                      colonne({u"Réf Remise"_s}, u"Remise"_s, u"texte"_s),
                      colonne({u"Date Banque"_s}, u"Date"_s, u"date"_s)};
        e.filtres = {filtre(e.colonnes.at(1), u"nonvide"_s, QString())};
        e.tris = {TriEtat{e.colonnes.at(2).id, true, std::nullopt}};
        // Several rows may share a deposit, so more are asked than the 60 wanted; the loop stops
        // at 60 distinct ones. If the 300 rows hold fewer, the list is simply shorter.
        limite = 300;
    } else if (repertoire) {
        e.colonnes = {colonne({u"Id"_s}, u"Id"_s, u"entier"_s),
                      colonne({u"Nom"_s}, u"Nom"_s, u"texte"_s)};
        e.tris = {TriEtat{e.colonnes.at(0).id, true, std::nullopt}};
        limite = 300;
    } else {
        // Purchases link to a supplier, the other tables to a client; the column keeps the title
        // "Client" for both, which does not matter since the label is built by position.
        const QString lien = table == u"Achats"_s ? u"Id Fournisseur"_s : u"Id Client"_s;
        e.colonnes = {colonne({u"Id"_s}, u"Id"_s, u"entier"_s),
                      colonne({u"Numéro"_s}, u"N°"_s, u"texte"_s),
                      colonne({u"Date"_s}, u"Date"_s, u"date"_s),
                      colonne({lien, u"Nom"_s}, u"Client"_s, u"texte"_s)};
        e.tris = {TriEtat{e.colonnes.at(2).id, true, std::nullopt}};
    }
    DonneesEtat d;
    try {
        d = co_await EtatService::shared().donnees(societe, e, std::nullopt, limite);
    } catch (...) {
        // Any exception, not just APIError, ends in an empty list: a preview picker can do without
        // records.
        co_return QList<QPair<qint64, QString>>{};
    }

    QList<QPair<qint64, QString>> r;
    QSet<QString> vues;
    for (const auto &rangee : d.lignes) {
        const auto id = idRangee(rangee);
        if (!id)
            continue;
        if (reglements || repertoire) {
            const QString cle = rangee.value(1).texte();
            // The first row met for a deposit or name wins, so the sort decides which record
            // stands for the group.
            if (vues.contains(cle))
                continue;
            vues.insert(cle);
            const QString date = rangee.size() > 2 ? texteDate(rangee.at(2)) : QString();
            r.append({*id, date.isEmpty() ? cle : cle + u" — "_s + date});
            if (r.size() == 60)
                break;
        } else {
            QStringList parties{rangee.value(1).texte(), texteDate(rangee.value(2)),
                                rangee.value(3).texte()};
            // Empty parts go before joining, so no stray dash appears: number "F12", no date and
            // client "A" give "F12 — A".
            parties.removeAll(QString());
            r.append({*id, parties.join(u" — "_s)});
        }
    }
    co_return r;
}

// Sends the query again with fewer columns until it is answered. Each new round has lost at least
// one column, so the loop ends. Callers must find columns through `chemins`, because positions
// shift when a column is dropped.
QCoro::Task<ModeleService::LignesBloc> ModeleService::lignesBloc(qint64 societe, EtatSpec etat,
                                                                 std::optional<QList<qint64>> ids,
                                                                 int limite)
{
    // An empty list, whether from a missing callback or an unknown table, means no knowledge, and
    // then nothing is left out in advance.
    const QStringList connus = m_champsConnus ? m_champsConnus(etat.base) : QStringList();
    const QSet<QString> champsConnus(connus.cbegin(), connus.cend());
    // Ids of the columns that filters and sorts point at. These are never dropped, since a filter
    // or sort would then refer to a column absent from the query.
    QSet<QString> references;
    for (const FiltreEtat &f : etat.filtres)
        references.insert(f.colonne);
    for (const TriEtat &t : etat.tris)
        references.insert(t.colonne);

    QList<ColonneEtat> envoyees;
    for (const ColonneEtat &c : etat.colonnes) {
        // Only the first name of a linked path is checked: {"Id Client", "Nom"} goes out if "Id
        // Client" is known. A single name such as {"Numéro"} is sent unchecked and left to the
        // server's answer.
        if (references.contains(c.id) || c.chemin.size() < 2 || champsConnus.isEmpty()
            || champsConnus.contains(c.chemin.value(0)))
            envoyees.append(c);
    }
    for (;;) {
        // Starts again from the full spec, so filters and sorts stay the same in every round and
        // only the columns change.
        EtatSpec envoi = etat;
        envoi.colonnes = envoyees;
        QString inconnu;
        try {
            DonneesEtat reponse = co_await EtatService::shared().donnees(societe, envoi, ids, limite);
            LignesBloc r{std::move(reponse), {}};
            // Paths follow the columns actually sent, so path i describes value i of each row.
            for (const ColonneEtat &c : envoyees)
                r.chemins.append(c.chemin);
            co_return r;
        } catch (const APIError &e) {
            // Other failures, such as a refused session or a different server message, go to the
            // caller unchanged.
            if (e.cas() != APIError::Cas::serveur || !e.texte().startsWith(prefixeInconnu))
                throw;
            inconnu = e.texte().mid(prefixeInconnu.size());
            const qsizetype avant = envoyees.size();
            envoyees.removeIf([&](const ColonneEtat &c) {
                // The unknown name counts at any place in the path: "Nom" drops both {"Nom"} and
                // {"Id Client", "Nom"}.
                return !references.contains(c.id) && c.chemin.contains(inconnu);
            });
            // When nothing could be removed, the same query would fail again without end, so the
            // server's error is passed on.
            if (envoyees.size() == avant)
                throw;
        }
    }
}

QCoro::Task<QMap<QString, QString>> ModeleService::lignesTVA(qint64 societe, QString table,
                                                             QString tableLignes,
                                                             QString cleParent, qint64 id)
{
    EtatSpec e = EtatSpec::nouveau(tableLignes);
    e.colonnes = {colonne({u"Taux TVA"_s}, u"Taux"_s, u"nombre"_s),
                  colonne({u"Montant HT"_s}, u"HT"_s, u"nombre"_s),
                  colonne({u"Montant TTC"_s}, u"TTC"_s, u"nombre"_s),
                  colonne({cleParent}, cleParent, u"entier"_s)};
    const bool ecotaxe = table == u"Factures"_s || table == u"Devis"_s || table == u"Achats"_s;
    // Appended last, which keeps the key column at index 3 for the filter and puts the eco-tax at
    // index 4 for the sum. For other tables the total stays 0 and is still returned as text.
    if (ecotaxe)
        e.colonnes.append(colonne({u"Ecotaxe"_s}, u"Ecotaxe"_s, u"nombre"_s));
    e.filtres = {filtre(e.colonnes.at(3), u"="_s, QString::number(id))};
    const DonneesEtat d = co_await EtatService::shared().donnees(societe, e, std::nullopt, 0);

    // Rates compare as exact numbers, in ascending order.
    std::map<double, std::pair<double, double>> parTaux;
    double totalEcotaxe = 0;
    for (const auto &ligne : d.lignes) {
        const double taux = nombreDe(ligne.value(0));
        // A rate met for the first time starts with both sums, HT then TTC, at zero.
        auto &sommes = parTaux[taux];
        sommes.first += nombreDe(ligne.value(1));
        sommes.second += nombreDe(ligne.value(2));
        if (ecotaxe)
            totalEcotaxe += nombreDe(ligne.value(4));
    }
    const FormatMonnaie monnaie = monnaieDuCompte();
    QMap<QString, QString> r;
    QStringList detail;
    int n = 0;
    for (const auto &[taux, sommes] : parTaux) {
        const auto [ht, ttc] = sommes;
        // A rate whose HT sums to zero gets neither a detail line nor a number, so the numbering
        // has no gaps.
        if (ht == 0)
            continue;
        // VAT is the difference of the sums, not HT times the rate. Lines of 100 HT / 120 TTC at
        // 20 % and 50 / 52.75 at 5.5 % give 2.75 as "T:TVA1" and 20 as "T:TVA2", the lower rate
        // coming first.
        const QString tva = monnaie.texte(ttc - ht);
        detail.append(u"TVA "_s + texteTaux(taux) + u" sur "_s + monnaie.texte(ht) + u" : "_s + tva);
        // Numbered texts exist for three rates at most; the detail text lists them all.
        if (++n <= 3) {
            const QString k = QString::number(n);
            r.insert(u"T:Taux"_s + k, texteTaux(taux));
            r.insert(u"T:HT"_s + k, monnaie.texte(ht));
            r.insert(u"T:TVA"_s + k, tva);
        }
    }
    r.insert(u"T:Détail TVA"_s, detail.join(u'\n'));
    r.insert(u"T:Ecotaxe"_s, monnaie.texte(totalEcotaxe));
    co_return r;
}

QCoro::Task<QMap<QString, QString>> ModeleService::lignesReglements(qint64 societe,
                                                                    qint64 facture)
{
    const QString reglement = u"Id Réglement"_s;
    EtatSpec e = EtatSpec::nouveau(u"Réglements Détail"_s);
    // The loop below and the filters read these columns by position (3 is the amount, 9 the
    // invoice), so insert new ones at the end.
    e.colonnes = {colonne({reglement, u"Date"_s}, u"Date"_s, u"date"_s),
                  colonne({reglement, u"Mode"_s}, u"Mode"_s, u"texte"_s),
                  colonne({reglement, u"Numéro Effet"_s}, u"Numéro Effet"_s, u"texte"_s),
                  colonne({u"Montant"_s}, u"Montant"_s, u"nombre"_s),
                  colonne({reglement, u"Banque Client"_s}, u"Banque Client"_s, u"texte"_s),
                  colonne({reglement, u"Payeur"_s}, u"Payeur"_s, u"texte"_s),
                  colonne({reglement, u"Date Banque"_s}, u"Date Banque"_s, u"date"_s),
                  colonne({reglement, u"Réf Remise"_s}, u"Réf Remise"_s, u"texte"_s),
                  colonne({reglement, u"Commentaires"_s}, u"Commentaires"_s, u"texte"_s),
                  colonne({u"Id Facture"_s}, u"Facture"_s, u"entier"_s)};
    e.filtres = {filtre(e.colonnes.at(9), u"="_s, QString::number(facture)),
                 filtre(e.colonnes.at(3), u">"_s, u"0"_s)};
    e.tris = {TriEtat{e.colonnes.at(0).id, false, std::nullopt}};
    // The limit of 12 also bounds the suffixes, which run from 1 to 12; payments that do not exist
    // get no key.
    const DonneesEtat d = co_await EtatService::shared().donnees(societe, e, std::nullopt, 12);

    const FormatMonnaie monnaie = monnaieDuCompte();
    QMap<QString, QString> r;
    int n = 0;
    for (const auto &ligne : d.lignes) {
        const QString k = QString::number(++n);
        const auto texte = [&](int i) { return ligne.value(i).texte(); };
        r.insert(u"T:DateR"_s + k, DonneesModele::valeurFormatee(u"Date"_s, ligne.value(0), monnaie));
        r.insert(u"T:ModeR"_s + k, texte(1));
        r.insert(u"T:NoR"_s + k, texte(2));
        r.insert(u"T:MontantR"_s + k, monnaie.texte(nombreDe(ligne.value(3))));
        r.insert(u"T:BanqueR"_s + k, texte(4));
        r.insert(u"T:PayeurR"_s + k, texte(5));
        r.insert(u"T:DateBanqueR"_s + k,
                 DonneesModele::valeurFormatee(u"Date"_s, ligne.value(6), monnaie));
        r.insert(u"T:RemiseR"_s + k, texte(7));
        r.insert(u"T:CommentairesR"_s + k, texte(8).replace(u'\r', u' '));
    }
    co_return r;
}

QCoro::Task<DonneesModele> ModeleService::donnees(qint64 societe, ModeleDoc modele, qint64 id)
{
    // Company data come first: if they fail, no query about the record is sent. Later steps insert
    // into the same map, replacing a value that has the same key.
    DonneesModele r = co_await donneesSociete(societe, Usage::impression);

    // The record's own fields, from its first row.
    const QStringList champs = DonneesModele::champsUtilises(modele);
    if (!champs.isEmpty()) {
        EtatSpec e = EtatSpec::nouveau(modele.table);
        // A placeholder name is split at ">" into a path, "Id Client>Nom" becoming {"Id Client",
        // "Nom"}, and joined the same way below, so values return under the name the template
        // uses.
        for (const QString &nom : champs)
            e.colonnes.append(colonne(nom.split(u'>'), nom, u"texte"_s));
        const QList<qint64> ids{id};
        const LignesBloc fiche = co_await lignesBloc(societe, e, ids, 1);
        // An unknown record leaves its fields out without an error, and the steps below still run.
        if (!fiche.donnees.lignes.isEmpty()) {
            const auto &ligne = fiche.donnees.lignes.first();
            for (qsizetype i = 0; i < fiche.chemins.size() && i < ligne.size(); ++i)
                r.valeurs.insert(fiche.chemins.at(i).join(u'>'), ligne.at(i));
        }
    }

    const auto lignes = ModeleDoc::tableLignes(modele.table);
    if (!lignes)
        co_return r;
    const auto &[tableLignes, cleParent] = *lignes;

    QString requis;
    for (const ElementModele &bloc : modele.elements)
        requis += DonneesModele::champsRequis(bloc);
    // Markers without the closing "»" also match names that go on, for instance with a number. VAT
    // is queried only when one of them occurs in some element, which spares a request.
    static const QStringList marqueursTVA{u"«#Détail de la TVA»"_s, u"«#Taux TVA"_s,
                                          u"«#Base HT"_s, u"«#Montant TVA"_s,
                                          u"«#Total éco-taxe»"_s};
    if (std::any_of(marqueursTVA.cbegin(), marqueursTVA.cend(),
                    [&](const QString &m) { return requis.contains(m); })) {
        const auto tva = co_await lignesTVA(societe, modele.table, tableLignes, cleParent, id);
        for (auto it = tva.cbegin(); it != tva.cend(); ++it)
            r.valeurs.insert(it.key(), valeurTexte(it.value()));
    }
    const bool factures = modele.table == u"Factures"_s;
    if (factures && requis.contains(u"«#Règlement "_s)) {
        const auto reglements = co_await lignesReglements(societe, id);
        for (auto it = reglements.cbegin(); it != reglements.cend(); ++it)
            r.valeurs.insert(it.key(), valeurTexte(it.value()));
    }

    // Payments print the other payments of their bank deposit.
    QString cle = QString::number(id);
    if (modele.table == u"Réglements"_s) {
        const QString remise = u"Réf Remise"_s;
        // The reference is already there when the template prints it; otherwise it takes one more
        // query. No row gives an empty key.
        if (r.valeurs.contains(remise)) {
            cle = r.valeurs.value(remise).texte();
        } else {
            EtatSpec e = EtatSpec::nouveau(modele.table);
            e.colonnes = {colonne({remise}, remise, u"texte"_s)};
            const QList<qint64> ids{id};
            const DonneesEtat d = co_await EtatService::shared().donnees(societe, e, ids, 1);
            cle = d.lignes.isEmpty() ? QString() : d.lignes.first().value(0).texte();
        }
    }

    for (const ElementModele &bloc : modele.elements) {
        // An empty key, as for a payment without a deposit, skips every block: it names no parent
        // to select lines by.
        if (bloc.genre != ElementModele::Genre::lignes || bloc.colonnes.isEmpty() || cle.isEmpty())
            continue;
        EtatSpec e = EtatSpec::nouveau(tableLignes);
        e.colonnes = bloc.colonnes;
        const ColonneEtat colonneCle = colonne(
            {cleParent}, cleParent, modele.table == u"Réglements"_s ? u"texte"_s : u"entier"_s);
        const QString ordre = tableLignes.startsWith(u"Lignes "_s) ? u"Ordre"_s : u"Date"_s;
        const ColonneEtat colonneOrdre = colonne({ordre}, u"Ordre"_s, u"entier"_s);
        // Helper columns go after the template's own, so those keep their order at the front. Key
        // and order are used by a filter and the sort, so lignesBloc never drops them; the invoice
        // columns below may be dropped.
        e.colonnes.append(colonneCle);
        e.colonnes.append(colonneOrdre);
        if (factures) {
            e.colonnes.append(colonne({u"Id"_s}, u"Id"_s, u"entier"_s));
            e.colonnes.append(colonne({u"Id Produit"_s}, u"Produit"_s, u"entier"_s));
        }
        e.filtres = {filtre(colonneCle, u"="_s, cle)};
        e.filtres.append(bloc.filtres);
        e.tris = {TriEtat{colonneOrdre.id, false, std::nullopt}};
        LignesBloc reponse = co_await lignesBloc(societe, e, std::nullopt, 0);

        if (factures) {
            // Looked up by path because dropped columns shift positions. Without a "Texte" column
            // in the block there is nowhere to write serial numbers, and none are requested.
            const qsizetype texte = reponse.chemins.indexOf(QStringList{u"Texte"_s});
            const qsizetype idCol = reponse.chemins.indexOf(QStringList{u"Id"_s});
            const qsizetype produit = reponse.chemins.indexOf(QStringList{u"Id Produit"_s});
            if (texte >= 0 && idCol >= 0 && produit >= 0) {
                const qsizetype plusGrand = std::max({texte, idCol, produit});
                for (auto &ligne : reponse.donnees.lignes) {
                    // One test against the largest index covers all three accesses on a short row.
                    if (plusGrand >= ligne.size() || !aUnProduit(ligne.at(produit)))
                        continue;
                    // One request per product line, each awaited before the next, so long invoices
                    // take proportionally longer.
                    const QStringList numeros = co_await NumerosSerie::numeros(
                        societe, tableLignes, idLigne(ligne.at(idCol)));
                    // The numbers go into the text cell itself: "Perceuse" with A1 and A2 gets a
                    // second line "N° de série : A1 - A2".
                    if (!numeros.isEmpty())
                        ligne[texte] = valeurTexte(ligne.at(texte).texte()
                                                   + u"\nN° de série : "_s + numeros.join(u" - "_s));
                }
            }
        }
        // Rows and their paths are stored under the same block id and must stay together, since
        // the paths tell which columns remain. A skipped block has no entry in either map.
        r.lignes.insert(bloc.id, reponse.donnees);
        r.lignesChemins.insert(bloc.id, reponse.chemins);
    }
    co_return r;
}
