// Document lines: their records under the lines tables, the page's arithmetic for them, the
// quick add of a product ("ajout-produit") and the serial numbers of a line ("series" → lines
// table → line id → numbers, each a text or {"id", "numero"}).

#include "Lignes.h"

#include <cmath>
#include <algorithm>

namespace {

// Ties a document table to its lines table and to the columns whose names differ from one to the
// other.
struct Genre
{
    QString table;
    QString tableLignes;
    // Column of a line that holds the id of its document.
    QString cleParent;
    // The eco-tax column of the lines, spelt differently for quotes than for the others. Empty
    // means the lines have none, and the code tests for that before using the name.
    QString ecotaxe;
};

const QList<Genre> &genres()
{
    // Built on the first call, then shared by all callers through the reference.
    static const QList<Genre> g{
        {QStringLiteral("Devis"), QStringLiteral("Lignes Devis"), QStringLiteral("Id Devis"),
         QStringLiteral("EcoTaxe")},
        {QStringLiteral("Commandes"), QStringLiteral("Lignes Commandes"),
         QStringLiteral("Id Commande"), QStringLiteral("Ecotaxe")},
        {QStringLiteral("Factures"), QStringLiteral("Lignes Factures"),
         QStringLiteral("Id Facture"), QStringLiteral("Ecotaxe")},
        {QStringLiteral("Livraisons"), QStringLiteral("Lignes Livraisons"),
         QStringLiteral("Id Livraison"), QString()},
        {QStringLiteral("Achats"), QStringLiteral("Lignes Achats"), QStringLiteral("Id Achat"),
         QStringLiteral("Ecotaxe")},
    };
    return g;
}

// Looks a table up by its lines name or by its document name, depending on `lignes`. The match is
// exact, and an unknown table gives no value, which callers must test before they use the result.
std::optional<Genre> genre(const QString &table, bool lignes)
{
    for (const Genre &g : genres())
        if ((lignes ? g.tableLignes : g.table) == table)
            return g;
    return std::nullopt;
}

// Reads a whole number; an empty text or one such as "12a" gives `defaut`.
qint64 entier(const QString &texte, qint64 defaut = -1)
{
    bool ok = false;
    const qint64 n = texte.toLongLong(&ok);
    return ok ? n : defaut;
}

// A number sent as text ("1234,50"); the stored number stays as it is.
void lireNombre(QJsonObject &ligne, const QString &colonne)
{
    // Only texts are converted: numbers stay as they are and an absent column stays absent.
    // "1234,50" becomes 1234.5, but "1.234,50" turns into "1.234.50", which cannot be read and is
    // stored as 0.
    const QJsonValue v = ligne.value(colonne);
    if (!v.isString())
        return;
    QString t = v.toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    ligne.insert(colonne, ok ? d : 0.0);
}

// A product applied to a line: a record of "fiches" → "Produits", else of "produitsLignes" (the
// products with flags, rich texts and fine prices that the line tests read).
std::optional<QJsonObject> produit(const Etat &etat, qint64 id)
{
    // A record in "Produits" wins when the same id is also found in "produitsLignes".
    if (const auto fiche = etat.fiche(QStringLiteral("Produits"), id))
        return fiche;
    for (const QJsonValue &v : etat.liste(QStringLiteral("produitsLignes")))
        if (v.toObject().value(QStringLiteral("Id")).toInteger(-1) == id)
            return v.toObject();
    return std::nullopt;
}

// Rounds to whole cents, halves away from zero: 3.125 gives 313 and -3.125 gives -313. Sums are
// then made on integers, free of the drift of binary fractions.
qint64 centimes(double montant)
{
    return std::llround(montant * 100);
}

// An absent column counts as 0, and so does a number still held as text. That is why recalculer
// runs lireNombre over the columns before the amounts are worked out.
double nombre(const QJsonObject &o, const QString &colonne)
{
    return o.value(colonne).toDouble();
}

// Copies the product's values over those of the line, replacing what was typed there. Quantity and
// discounts are not touched, and the amounts are left stale until calculerMontants runs.
void appliquerProduit(const QJsonObject &produit, const Genre &g, QJsonObject &ligne)
{
    ligne.insert(QStringLiteral("Référence"), produit.value(QStringLiteral("Référence")));
    const QJsonValue texte = produit.value(QStringLiteral("Texte"));
    // An empty "Texte" is still a text and is kept; "Désignation" serves only when "Texte" is
    // absent or of another type.
    ligne.insert(QStringLiteral("Texte"),
                 texte.isString() ? texte : produit.value(QStringLiteral("Désignation")));
    // The test is on presence, not on value: a "Prix Vente HT" of 0 is used as it is and does not
    // fall back to "Prix".
    const QJsonValue prix = produit.contains(QStringLiteral("Prix Vente HT"))
                                ? produit.value(QStringLiteral("Prix Vente HT"))
                                : produit.value(QStringLiteral("Prix"));
    ligne.insert(QStringLiteral("Prix Vente HT"), prix.toDouble());
    ligne.insert(QStringLiteral("Prix Achat HT"),
                 produit.value(QStringLiteral("Prix Achat HT")).toDouble());
    // A product without a rate gets 20, while one with an explicit 0 keeps 0.
    ligne.insert(QStringLiteral("Taux TVA"),
                 produit.contains(QStringLiteral("Taux TVA"))
                     ? produit.value(QStringLiteral("Taux TVA")).toDouble()
                     : 20.0);
    // The product's own column is "Ecotaxe" in each case; only the column written on the line
    // depends on the document.
    if (!g.ecotaxe.isEmpty())
        ligne.insert(g.ecotaxe, produit.value(QStringLiteral("Ecotaxe")).toDouble());
}

// Works the amounts out from the line's numbers. For a sale of 3 at 10 bought at 6, with discounts
// of 10 and 5 and a tax rate of 20, r1 is 300 cents, the unit base falls to 9, r2 is 135 cents and
// ht is 3000 - 300 - 135 = 2565. The line gets "Montant HT" 25.65, "Marge" 7.65 and "Montant TTC"
// 30.78.
void calculerMontants(const Genre &g, QJsonObject &ligne)
{
    // Delivery lines get no amounts; those already on the line are left alone.
    if (g.table == QLatin1String("Livraisons"))
        return;
    const double q = nombre(ligne, QStringLiteral("Quantité"));
    const double e = g.ecotaxe.isEmpty() ? 0 : nombre(ligne, g.ecotaxe);
    const double t = nombre(ligne, QStringLiteral("Taux TVA"));
    const double a = nombre(ligne, QStringLiteral("Prix Achat HT"));
    qint64 ht = 0;
    if (g.table == QLatin1String("Achats")) {
        // Purchases are valued at the purchase price. Discounts and the sale price are not read,
        // and no "Marge" is written.
        ht = centimes(q * a) + centimes(q * e);
    } else {
        const double p = nombre(ligne, QStringLiteral("Prix Vente HT"));
        // Each part is rounded to the cent by itself before being added, so rounding the final sum
        // once instead could change the result by a cent. A quantity of 0 makes r1 zero, and the
        // test below then avoids dividing by it.
        const qint64 r1 = centimes(q * p * nombre(ligne, QStringLiteral("Remise")) / 100);
        // The second discount applies to the unit price after the unit share of the first.
        const double base = q == 0 ? p : p - double(r1) / 100 / q;
        const qint64 r2 = centimes(q * base * nombre(ligne, QStringLiteral("Remise 2")) / 100);
        ht = centimes(q * p) - r1 - r2 + centimes(q * e);
        // The eco-tax is part of ht but not of the purchase cost taken away here, so it counts in
        // the margin.
        ligne.insert(QStringLiteral("Marge"), double(ht - centimes(q * a)) / 100);
    }
    ligne.insert(QStringLiteral("Montant HT"), double(ht) / 100);
    // The tax applies to the total already rounded to cents, which keeps "Montant TTC" consistent
    // with the "Montant HT" shown.
    ligne.insert(QStringLiteral("Montant TTC"), double(std::llround(ht * (1 + t / 100))) / 100);
}

// The serial numbers of a line as {"id", "numero"} objects; a stored text gets its position.
QJsonArray series(const Etat &etat, const QString &table, const QString &ligne)
{
    // A missing table or line gives an empty array at the end of this chain, so callers need no
    // test for it.
    const QJsonArray stockes = etat.objet(QStringLiteral("series"))
                                   .value(table)
                                   .toObject()
                                   .value(ligne)
                                   .toArray();
    QJsonArray r;
    for (qsizetype i = 0; i < stockes.size(); ++i) {
        const QJsonValue v = stockes.at(i);
        // Stored texts "A" and "B" get ids 1 and 2. Once an add or a delete writes the list back,
        // these ids are stored with the numbers, and a later delete no longer shifts them.
        r.append(v.isObject() ? v.toObject()
                              : QJsonObject{{QStringLiteral("id"), i + 1},
                                            {QStringLiteral("numero"), v.toString()}});
    }
    return r;
}

// Qt's JSON values are copies, so a nested change has to be put back level by level: the line into
// its table, the table into the whole, the whole into the state. The other lines and tables are
// carried over unchanged.
void ecrireSeries(Etat &etat, const QString &table, const QString &ligne, const QJsonArray &liste)
{
    QJsonObject toutes = etat.objet(QStringLiteral("series"));
    QJsonObject parLigne = toutes.value(table).toObject();
    parLigne.insert(ligne, liste);
    toutes.insert(table, parLigne);
    etat.definir(QStringLiteral("series"), toutes);
}

// Adds a trimmed number to a line and answers the full list. A number has to be unique on its own
// line only; other lines are not searched.
Reponse ajouterSerie(Etat &etat, const QString &table, const QString &ligne, const QString &numero)
{
    if (numero.trimmed().isEmpty())
        return Reponse::erreur(QStringLiteral("Numéro de série vide."));
    // series() has turned stored texts into objects, so the loop below compares both forms through
    // "numero". The comparison is case-sensitive.
    QJsonArray liste = series(etat, table, ligne);
    for (const QJsonValue &v : liste)
        if (v.toObject().value(QStringLiteral("numero")).toString() == numero.trimmed())
            return Reponse::erreur(QStringLiteral("Ce numéro de série est déjà sur la ligne."));
    liste.append(QJsonObject{{QStringLiteral("id"), etat.nouvelId()},
                             {QStringLiteral("numero"), numero.trimmed()}});
    ecrireSeries(etat, table, ligne, liste);
    return Reponse::ok({{QStringLiteral("series"), liste}});
}

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|series"), QStringLiteral("liste"), [](Contexte &c) {
        return Reponse::ok({{QStringLiteral("series"),
                             series(c.etat, c.demande.champ(QStringLiteral("table")),
                                    c.demande.champ(QStringLiteral("ligne")))}});
    });
    r.ajouter(QStringLiteral("tl/bloc/app|series"), QStringLiteral("ajouter"), [](Contexte &c) {
        return ajouterSerie(c.etat, c.demande.champ(QStringLiteral("table")),
                            c.demande.champ(QStringLiteral("ligne")),
                            c.demande.champ(QStringLiteral("numero")));
    });
    r.ajouter(QStringLiteral("tl/bloc/app|series"), QStringLiteral("supprimer"), [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        const QString ligne = c.demande.champ(QStringLiteral("ligne"));
        const qint64 id = entier(c.demande.champ(QStringLiteral("id")));
        QJsonArray liste = series(c.etat, table, ligne);
        for (qsizetype i = 0; i < liste.size(); ++i) {
            // The two fallbacks differ on purpose of the match: an unreadable id in the request
            // gives -1 and an entry without an id gives -2, so they cannot be taken for each
            // other.
            if (liste.at(i).toObject().value(QStringLiteral("id")).toInteger(-2) == id) {
                // The handler returns right after this removal, so the shifted indexes are not
                // used again.
                liste.removeAt(i);
                ecrireSeries(c.etat, table, ligne, liste);
                return Reponse::ok({{QStringLiteral("series"), liste}});
            }
        }
        return Reponse::erreur(QStringLiteral("Numéro de série introuvable."));
    });

    // A product added as a new last line of an order or an invoice; a serialised product needs
    // its serial number.
    r.ajouter(QStringLiteral("tl/bloc/app|ajout-produit"), {}, [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        // Any document table of genres() is accepted here, quotes, deliveries and purchases
        // included.
        const auto g = genre(table, false);
        const qint64 id = entier(c.demande.champ(QStringLiteral("id")));
        if (!g || !c.etat.fiche(table, id))
            return Reponse::erreur(QStringLiteral("Document introuvable."));
        const auto fiche = produit(c.etat, entier(c.demande.champ(QStringLiteral("produit"))));
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Produit introuvable."));
        const QString serie = c.demande.champ(QStringLiteral("serie")).trimmed();
        // Tested before anything is written, so a refused request leaves no line behind.
        if (fiche->value(QStringLiteral("Sérialisation")).toBool() && serie.isEmpty())
            return Reponse::erreur(QStringLiteral("Ce produit demande un numéro de série."));
        // The line starts without discounts, which calculerMontants then reads as 0.
        QJsonObject ligne{{QStringLiteral("Quantité"), 1.0},
                          {QStringLiteral("Id Produit"), fiche->value(QStringLiteral("Id"))}};
        appliquerProduit(*fiche, *g, ligne);
        // The line has to be created first, because serial numbers are filed under its id. They
        // are also filed under the lines table, not under the document table the request names.
        const qint64 idLigne = Lignes::ajouter(c.etat, table, id, ligne);
        if (!serie.isEmpty())
            ajouterSerie(c.etat, g->tableLignes, QString::number(idLigne), serie);
        return Reponse::ok();
    });
});

} // namespace

// True for a lines table such as "Lignes Devis", false for the document table "Devis" itself.
bool Lignes::estTableLignes(const QString &table)
{
    return genre(table, true).has_value();
}

QJsonArray Lignes::duDocument(const Etat &etat, const QString &table, qint64 id)
{
    // `table` is the document table here, whereas recalculer is given the lines table.
    const auto g = genre(table, false);
    if (!g)
        return {};
    QList<QJsonObject> lignes;
    // A line made from a draft holds its document's id as the text it was sent as.
    for (const QJsonValue &v : etat.fiches(g->tableLignes))
        if (v.toObject().value(g->cleParent).toVariant().toLongLong() == id)
            lignes.append(v.toObject());
    // The sort is stable, so lines with an equal or missing "Ordre" stay in stored order. Values
    // are compared as numbers; as texts, "10" would come before "9".
    std::stable_sort(lignes.begin(), lignes.end(), [](const QJsonObject &a, const QJsonObject &b) {
        // A renumbering through the bare save stores "Ordre" as the text it was sent as.
        return a.value(QStringLiteral("Ordre")).toVariant().toDouble() <
               b.value(QStringLiteral("Ordre")).toVariant().toDouble();
    });
    QJsonArray r;
    for (const QJsonObject &l : lignes)
        r.append(l);
    return r;
}

// `ligne` is taken by value: the caller's object does not change, and the id is what it gets back.
// An unknown table gives -1 and writes nothing.
qint64 Lignes::ajouter(Etat &etat, const QString &table, qint64 id, QJsonObject ligne,
                       std::optional<qint64> idLigne)
{
    const auto g = genre(table, false);
    if (!g)
        return -1;
    // The new line goes after the highest "Ordre", not after the count: with 1, 2 and 5 it gets 6.
    // The first line of a document gets 1.
    double ordre = 0;
    for (const QJsonValue &l : duDocument(etat, table, id))
        ordre = std::max(ordre, l.toObject().value(QStringLiteral("Ordre")).toVariant().toDouble());
    const qint64 numero = idLigne ? *idLigne : etat.nouvelId();
    // The id, code, parent key and order set here replace any that the given line already carries,
    // as when it is a copy of another one.
    ligne.insert(QStringLiteral("Id"), numero);
    ligne.insert(QStringLiteral("Code"), QStringLiteral("L%1").arg(numero));
    ligne.insert(g->cleParent, id);
    ligne.insert(QStringLiteral("Ordre"), ordre + 1);
    // Amounts come last, just before the write. Prices still held as text would count as 0 here,
    // so the caller has to pass numbers.
    calculerMontants(*g, ligne);
    etat.ecrireFiche(g->tableLignes, ligne);
    return numero;
}

// The cost is found backwards, from the amount and the margin: 25.65 and 7.65 give 18. A purchase
// line has no "Marge" from the calculation, so its cost equals its amount.
QJsonArray Lignes::pourTotaux(const QJsonArray &lignes)
{
    QJsonArray r;
    for (const QJsonValue &v : lignes) {
        const QJsonObject l = v.toObject();
        const double ht = l.value(QStringLiteral("Montant HT")).toDouble();
        r.append(QJsonObject{{QStringLiteral("Total HT"), ht},
                             {QStringLiteral("Coût"), ht - l.value(QStringLiteral("Marge")).toDouble()}});
    }
    return r;
}

// Changes `ligne` in place and stores nothing: the state is const, and saving is left to the
// caller. A table that is not a lines table leaves the line untouched.
void Lignes::recalculer(const Etat &etat, const QString &tableLignes, QJsonObject &ligne,
                        bool appliquer)
{
    const auto g = genre(tableLignes, true);
    if (!g)
        return;
    // This is a mark sent by the page, not a column, so it is taken off the line. The caller must
    // have read it beforehand to set `appliquer`.
    ligne.remove(QStringLiteral("produit-applique"));
    // Both spellings of the eco-tax are listed, since the column depends on the table. The one the
    // line does not have is not created.
    for (const QString &colonne :
         {QStringLiteral("Quantité"), QStringLiteral("Prix Vente HT"), QStringLiteral("Remise"),
          QStringLiteral("Remise 2"), QStringLiteral("Taux TVA"), QStringLiteral("Prix Achat HT"),
          QStringLiteral("EcoTaxe"), QStringLiteral("Ecotaxe")})
        lireNombre(ligne, colonne);
    // An unreadable id becomes 0, which the test below treats as no product.
    if (ligne.value(QStringLiteral("Id Produit")).isString())
        ligne.insert(QStringLiteral("Id Produit"),
                     entier(ligne.value(QStringLiteral("Id Produit")).toString(), 0));
    // Of the texts, only "1" means true; a value that is already a boolean is kept.
    if (ligne.value(QStringLiteral("Immobilisation")).isString())
        ligne.insert(QStringLiteral("Immobilisation"),
                     ligne.value(QStringLiteral("Immobilisation")).toString() ==
                         QLatin1String("1"));
    const qint64 idProduit = ligne.value(QStringLiteral("Id Produit")).toInteger(0);
    // The product comes after the conversions and before the amounts, so its prices replace the
    // typed ones and are those counted. An id without a product leaves the typed values, and the
    // amounts are still worked out.
    if (appliquer && idProduit > 0)
        if (const auto fiche = produit(etat, idProduit))
            appliquerProduit(*fiche, *g, ligne);
    calculerMontants(*g, ligne);
}
