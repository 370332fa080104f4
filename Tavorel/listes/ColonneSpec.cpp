/*
 * Answers what the list screens need to know about a tab: its server table, its place and group
 * among the tabs, its columns, default sort, colours and bundled column file. Most answers come
 * from static tables built on first use and looked up by the exact French tab name, accents and
 * case included. For columns, colonnes finds the server table and passes the named columns to
 * sousColonnes, which adds the remaining schema fields and the sub-fields, with genreDuChamp
 * choosing the kind. That kind then drives largeurFixe, mesurerColonne and alignement. The free
 * functions at the end read a row's values, with the key's prefix telling where the value lives.
 */
#include "listes/ColonneSpec.h"

#include "listes/ChampsParTable.h"

#include "LigneBrute.h"
#include "Normalisation.h"
#include "Reglages.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>

#include "session/Ressources.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const QHash<QString, QString> &ColonneSpec::tablesServeur()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Each tab of the catalogue first maps to a table of its own name. The pairs below must be
        // inserted afterwards, since insert replaces an existing entry: that is how "Détail" ends
        // up on "Lignes Factures".
        for (auto it = colonnesParOnglet().cbegin(); it != colonnesParOnglet().cend(); ++it)
            t.insert(it.key(), it.key());
        const std::pair<QString, QString> autres[] = {
            {u"SAV"_s, u"SAVs"_s},
            {u"Formation"_s, u"Formations"_s},
            {u"Détail commandé"_s, u"Lignes Commandes"_s},
            {u"Détail"_s, u"Lignes Factures"_s},
            // The server table is spelt with a grave accent, the tab with an acute one.
            {u"Réglements Achats"_s, u"Règlements Achats"_s},
            {u"Détail des achats"_s, u"Lignes Achats"_s},
            {u"Musique"_s, u"Morceaux"_s},
            {u"Plan comptable"_s, u"Plan Comptable"_s},
        };
        for (const auto &[onglet, serveur] : autres)
            t.insert(onglet, serveur);
        return t;
    }();
    return table;
}

// The reverse of tablesServeur. A table that no tab reads is returned under its own name, so the
// result is not empty for a non-empty argument.
QString ColonneSpec::ongletDeTable(const QString &table)
{
    if (table == u"Répertoire"_s)
        return table;
    QStringList onglets;
    for (auto it = tablesServeur().cbegin(); it != tablesServeur().cend(); ++it)
        if (it.value() == table)
            onglets.append(it.key());
    if (onglets.isEmpty())
        return table;
    // QHash iterates in no stable order, so sorting makes the choice repeatable when several tabs
    // read the same table.
    std::sort(onglets.begin(), onglets.end());
    if (onglets.first() == u"Détail"_s)
        return u"Détail facturé"_s;
    return onglets.first();
}

// Ordinary tabs keep the order given, and the special ones are placed around them. For Achats,
// Devis, Produits, Réglements, Formation, SAV the result is Produits, Devis, Réglements, Achats,
// SAV, Formation. Tabs absent from the argument are not added.
QStringList ColonneSpec::ongletsVisibles(const QStringList &onglets)
{
    static const QStringList finaux = {u"Achats"_s, u"Comptabilité"_s, u"Plan comptable"_s,
                                       u"Rédactionnels"_s, u"Liens"_s};
    const QString produits = u"Produits"_s;
    const QString formation = u"Formation"_s;

    QStringList ordinaires;
    for (const QString &o : onglets)
        if (!finaux.contains(o) && o != formation && o != produits)
            ordinaires.append(o);

    if (onglets.contains(produits)) {
        // Produits goes just before Devis, or to the end when there is no Devis.
        const qsizetype devis = ordinaires.indexOf(u"Devis"_s);
        ordinaires.insert(devis < 0 ? ordinaires.size() : devis, produits);
    }

    // Collected in the order of finaux, whatever order the caller's list had.
    QStringList suite;
    for (const QString &f : finaux)
        if (onglets.contains(f))
            suite.append(f);
    // Looked up after Produits was inserted, because that insertion can shift Réglements by one.
    // Without Réglements the group goes to the end, and advancing the position on each insertion
    // keeps its order.
    const qsizetype reglements = ordinaires.indexOf(u"Réglements"_s);
    qsizetype position = reglements < 0 ? ordinaires.size() : reglements + 1;
    for (const QString &f : std::as_const(suite))
        ordinaires.insert(position++, f);

    if (onglets.contains(formation))
        ordinaires.append(formation);
    return ordinaires;
}

// A list rather than a hash, since ongletsLies returns the companions in this order. Each
// companion has a single parent and no parent is itself a companion, so groups are one level deep;
// ongletParent, which stops at the first match, depends on that.
const QList<std::pair<QString, QStringList>> &ColonneSpec::ongletsAssocies()
{
    static const QList<std::pair<QString, QStringList>> table = {
        {u"Répertoire"_s, {u"Agenda"_s, u"Abonnements"_s}},
        {u"Commandes"_s, {u"Détail commandé"_s, u"Paniers"_s}},
        {u"Factures"_s, {u"Détail"_s}},
        {u"Formation"_s, {u"Thèmes Formations"_s}},
        {u"Achats"_s, {u"Détail des achats"_s, u"Réglements Achats"_s}},
        {u"Manifestations"_s, {u"Inscriptions"_s}},
        {u"Rédactionnels"_s, {u"Liens"_s, u"Forums"_s}},
        {u"Produits"_s, {u"Remises"_s, u"Transports"_s}},
        {u"Comptabilité"_s, {u"Plan comptable"_s}},
    };
    return table;
}

std::optional<QString> ColonneSpec::ongletParent(const QString &onglet)
{
    for (const auto &[parent, lies] : ongletsAssocies())
        if (lies.contains(onglet))
            return parent;
    return std::nullopt;
}

// The group starts with its head tab. With Commandes and Détail commandé available, asking for
// either one gives Commandes, Détail commandé, Paniers. When the parent is not available, the tab
// becomes its own head and comes back alone.
QStringList ColonneSpec::ongletsLies(const QString &onglet, const QStringList &disponibles)
{
    QString tete = onglet;
    if (const auto parent = ongletParent(onglet); parent && disponibles.contains(*parent))
        tete = *parent;
    QStringList groupe = {tete};
    for (const auto &[parent, lies] : ongletsAssocies()) {
        if (parent != tete)
            continue;
        // Baskets and the chart of accounts are always reachable from their group, even when
        // the user's tab list does not name them.
        for (const QString &l : lies)
            if (disponibles.contains(l) || l == u"Paniers"_s || l == u"Plan comptable"_s)
                groupe.append(l);
    }
    return groupe;
}

const QHash<QString, QString> &ColonneSpec::symbolesOnglets()
{
    static const QHash<QString, QString> table = {
        {u"Remises"_s, u"percent"_s},
        {u"Transports"_s, u"truck.box"_s},
    };
    return table;
}

ColonneSpec::Colonnes ColonneSpec::colonnes(const QString &onglet,
                                            const QList<SousChamp> &sousChamps)
{
    // An unknown tab gives an empty table name and no named columns, so just the caller's
    // sub-fields can remain.
    const QString table = tablesServeur().value(onglet);
    auto resultat = sousColonnes(table, colonnesParOnglet().value(onglet), sousChamps);
    // Added after sousColonnes has run, so this column takes no part in its duplicate check, and
    // it comes first in the second list.
    if (onglet == u"Produits"_s)
        resultat.second.prepend(
            {u"Stock calculé"_s, u"Stock"_s, Genre::nombre, 50, 50.0, true});
    return resultat;
}

// The first list returned is the named columns unchanged, the second whatever else can be shown. A
// key is taken once, compared without case, so a named column wins over a schema field and a
// schema field over a sub-field.
ColonneSpec::Colonnes ColonneSpec::sousColonnes(const QString &table,
                                                const QList<ColonneSpec> &colonnes,
                                                const QList<SousChamp> &sousChamps)
{
    QSet<QString> pris;
    for (const ColonneSpec &c : colonnes)
        pris.insert(c.cle.toLower());

    QList<ColonneSpec> autres;
    for (const ChampTable &champ : champsParTable().value(table)) {
        if (champsExclus().contains(champ.nom))
            continue;
        const QString minuscule = champ.nom.toLower();
        if (pris.contains(minuscule))
            continue;
        // Fields without a kind are not offered as columns. They do not reserve their key either,
        // since pris is filled after this test.
        const auto g = genreDuChamp(champ.nom, champ.type);
        if (!g)
            continue;
        pris.insert(minuscule);
        autres.append({champ.nom, champ.nom, *g, *g == Genre::texte ? 140.0 : 80.0,
                       std::nullopt, false});
    }

    // Titles are gathered once the schema fields are in autres, so a sub-field is compared with
    // both the named and the schema columns.
    QSet<QString> titres;
    for (const ColonneSpec &c : colonnes)
        titres.insert(c.titre.toLower());
    for (const ColonneSpec &c : std::as_const(autres))
        titres.insert(c.titre.toLower());

    for (const SousChamp &s : sousChamps) {
        const QString cle = s.cle();
        const QString minuscule = cle.toLower();
        if (pris.contains(minuscule))
            continue;
        pris.insert(minuscule);
        const bool donnees = s.prefixe == SousChamp::Prefixe::donnees;
        QString titre = s.nom;
        // Keys can differ while titles match, which would give two identical headers. A sub-field
        // "Poids" from Infos, next to a column titled "poids", becomes "Poids (Infos)".
        if (titres.contains(s.nom.toLower()))
            titre = s.nom % u" ("_s % (donnees ? u"Données"_s : u"Infos"_s) % u")"_s;
        // The type B decides first, whichever prefix the sub-field has; the prefix settles the
        // kind for the others.
        const Genre g = s.type == u'B' ? Genre::booleen : donnees ? Genre::donnee : Genre::info;
        autres.append({cle, titre, g, 120, std::nullopt, false});
    }
    return {colonnes, autres};
}

// Combines the server's type code with the field name, lower-cased first so that case does not
// matter. No value means the field is not to be shown as a column.
std::optional<ColonneSpec::Genre> ColonneSpec::genreDuChamp(const QString &champ, int typeCode)
{
    const QString nom = champ.toLower();
    switch (typeCode) {
    case 1:
        return Genre::booleen;
    case 3:
    case 4:
    case 18:
        // Whole numbers named "Id something" get no kind. The plain "Id" does not match because of
        // the space; champsExclus deals with it.
        if (nom.startsWith(u"id "_s))
            return std::nullopt;
        // These two get the text kind although the server types them as whole numbers.
        if (nom == u"famille"_s || nom == u"sous famille"_s)
            return Genre::texte;
        return Genre::entier;
    case 6: {
        static const QStringList montants = {
            u"montant"_s, u"prix"_s,   u"marge"_s,   u"solde"_s,  u"débit"_s,
            u"crédit"_s,  u"objectif"_s, u"réalisé"_s, u"ecotaxe"_s, u"frais"_s,
            u"acompte"_s, u"valeur"_s, u"coût"_s,    u"cout"_s};
        // Matches anywhere in the name, and amounts are tested before rates: "Montant Remise" is a
        // montant, while "Remise" alone is a taux. Swapping the two tests would change the first.
        for (const QString &m : montants)
            if (nom.contains(m))
                return Genre::montant;
        if (nom.contains(u"taux"_s) || nom.contains(u"remise"_s))
            return Genre::taux;
        return Genre::nombre;
    }
    case 8:
        return Genre::date;
    case 9:
        return Genre::heure;
    case 10:
    case 14:
        // Text-typed fields whose name gives them a more precise kind, and so another width and
        // alignment.
        if (nom == u"modification"_s || nom == u"création"_s)
            return Genre::horodatage;
        if (nom == u"numéro"_s)
            return Genre::numero;
        return Genre::texte;
    default:
        return std::nullopt;
    }
}

// Compared exactly, accents and case included. "Données" and "Infos" are left out as whole fields,
// while their contents reach sousColonnes as separate sub-fields.
const QSet<QString> &ColonneSpec::champsExclus()
{
    static const QSet<QString> table = {
        u"Id"_s,        u"Code"_s,  u"Société"_s, u"Modification"_s, u"Données"_s,
        u"Infos"_s,     u"Sélection"_s, u"Login"_s, u"Mot de passe"_s, u"Cookie"_s};
    return table;
}

const QHash<QString, QStringList> &ColonneSpec::colonnesRecherche()
{
    static const QHash<QString, QStringList> table = {
        {u"Films"_s,
         {u"Titre original"_s, u"Actrices"_s, u"Producteurs"_s, u"Nationalité"_s, u"Résumé"_s,
          u"Commentaires"_s}},
        {u"Réglements"_s, {u"Pièces"_s}},
    };
    return table;
}

// Keys are listed from the main one to the tie-breakers: Factures sorts by latest Date, then by
// highest Numéro within a date.
QList<TriCle> ColonneSpec::triParDefaut(const QString &onglet)
{
    constexpr auto C = TriCle::Ordre::croissant;
    constexpr auto D = TriCle::Ordre::decroissant;
    static const QHash<QString, QList<TriCle>> table = [&] {
        QHash<QString, QList<TriCle>> t;
        const auto pour = [&t](const QStringList &onglets, const QList<TriCle> &tri) {
            for (const QString &o : onglets)
                t.insert(o, tri);
        };
        pour({u"Agenda"_s}, {{u"Date"_s, D}, {u"Heure Début"_s, D}});
        pour({u"Devis"_s, u"Commandes"_s, u"Livraisons"_s, u"Factures"_s, u"Achats"_s},
             {{u"Date"_s, D}, {u"Numéro"_s, D}});
        pour({u"Réglements"_s, u"Réglements Achats"_s, u"Comptabilité"_s},
             {{u"Date"_s, D}, {u"Id"_s, D}});
        pour({u"Produits"_s}, {{u"Référence"_s, C}});
        pour({u"Rédactionnels"_s}, {{u"Ordre"_s, C}, {u"Date Création"_s, D}, {u"Id"_s, D}});
        pour({u"Liens"_s, u"Tarifs Ventes"_s}, {{u"Id"_s, C}});
        pour({u"SAV"_s}, {{u"Date Entrée"_s, D}, {u"Statut"_s, C}});
        pour({u"Formation"_s}, {{u"Intitulé"_s, C}});
        pour({u"Cotisations"_s}, {{u"Période"_s, D}});
        pour({u"Manifestations"_s, u"Abonnements"_s}, {{u"Date Début"_s, D}});
        pour({u"Inscriptions"_s}, {{u"Date"_s, D}});
        pour({u"Commissionnements"_s},
             {{u"Date Fin"_s, D}, {u"Date Début"_s, C}, {u"Id Représentant"_s, D}});
        pour({u"Détail commandé"_s, u"Détail"_s, u"Détail des achats"_s},
             {{u"Id"_s, D}, {u"Ordre"_s, C}});
        pour({u"Thèmes Formations"_s}, {{u"Ordre"_s, C}, {u"Intitulé"_s, C}});
        pour({u"Forums"_s}, {{u"Création"_s, D}});
        pour({u"Remises"_s, u"Transports"_s}, {{u"Ordre"_s, C}, {u"Id"_s, C}});
        pour({u"Films"_s}, {{u"Ordre"_s, C}, {u"Date de sortie"_s, D}});
        pour({u"Albums"_s}, {{u"Ordre"_s, C}, {u"Nom"_s, C}});
        pour({u"Photos"_s}, {{u"Nom"_s, C}});
        pour({u"Musique"_s}, {{u"Auteur"_s, C}, {u"Album"_s, C}, {u"Titre"_s, C}});
        pour({u"Plan comptable"_s}, {{u"Compte"_s, C}});
        return t;
    }();
    // A tab without an entry falls back to descending Id.
    return table.value(onglet, {{u"Id"_s, D}});
}

// An explicit width wins, then the quantity rule, then the kind. No value means that the column
// has no fixed width, as for texts.
std::optional<double> ColonneSpec::largeurFixe() const
{
    if (fixe)
        return fixe;
    // Tested before the kind, so a quantity of kind nombre gets 45 instead of a measured width. A
    // quantity of kind plage is left without a fixed width.
    if (cle.startsWith(u"Quantité"_s)) {
        if (genre == Genre::plage)
            return std::nullopt;
        return 45.0;
    }
    switch (genre) {
    case Genre::date:
        return 70.0;
    case Genre::montant:
        return 105.0;
    case Genre::booleen:
        return 34.0;
    case Genre::numero:
        return 60.0;
    case Genre::entier:
    case Genre::heure:
    case Genre::horodatage:
    case Genre::taux:
    case Genre::nombre:
        // These kinds depend on the application font, so their width is measured, at each call,
        // instead of being a constant.
        return mesurerColonne();
    default:
        return std::nullopt;
    }
}

// Takes the wider of the header and a sample value for the kind. Kinds without a sample return 40
// with nothing measured.
double ColonneSpec::mesurerColonne() const
{
    QString exemple;
    switch (genre) {
    case Genre::date:
        exemple = u"88/88/88"_s;
        break;
    case Genre::montant:
        exemple = u"\u2212" u"9 999 999,99"_s;
        break;
    case Genre::entier:
    case Genre::nombre:
        exemple = u"\u2212" u"999 999,99"_s;
        break;
    case Genre::heure:
        exemple = u"88:88"_s;
        break;
    case Genre::horodatage:
        exemple = u"88/88/88 88:88"_s;
        break;
    case Genre::taux:
        exemple = u"100,00 %"_s;
        break;
    case Genre::numero:
        exemple = u"888888"_s;
        break;
    default:
        return 40;
    }
    QFont police = QGuiApplication::font();
    police.setPixelSize(15);
    police.setWeight(QFont::Normal);
    QFont gras = police;
    gras.setWeight(QFont::DemiBold);
    // The header is measured in its shortened form and in the heavier weight. A header of 42.3 and
    // a sample of 60.5 give 72.3 and 80.5, hence 81 once rounded up, so that no fraction of a
    // pixel is lost.
    const double entete = QFontMetricsF(gras).horizontalAdvance(titreCourt(titre)) + 30;
    const double contenu = QFontMetricsF(police).horizontalAdvance(exemple) + 20;
    return std::ceil(std::max(entete, contenu));
}

Qt::Alignment ColonneSpec::alignement(Genre genre, const QString &cle)
{
    const QString plie = Normalisation::cle(cle);
    // Quantities and discounts are centred whatever their kind. The trailing space in the prefixes
    // matters: a key folded to "remise client" is centred, but "remises" follows its kind.
    if (plie == u"qte"_s || plie == u"quantite"_s || plie == u"remise"_s
        || plie.startsWith(u"quantite "_s) || plie.startsWith(u"remise "_s))
        return Qt::AlignHCenter;
    switch (genre) {
    case Genre::date:
    case Genre::booleen:
    case Genre::heure:
    case Genre::horodatage:
    case Genre::numero:
        return Qt::AlignHCenter;
    case Genre::montant:
    case Genre::entier:
    case Genre::taux:
    case Genre::nombre:
        return Qt::AlignTrailing;
    default:
        return Qt::AlignLeading;
    }
}

// Shortens a title for the header: "Montant HT" becomes "HT" and "Numéro Client" becomes "N°
// Client". "Montant" alone is kept, as it lacks the space the prefix requires.
QString ColonneSpec::titreCourt(const QString &titre)
{
    QString t = titre;
    const QString montant = u"Montant "_s;
    if (t.startsWith(montant)) {
        const QString reste = t.mid(montant.size()).trimmed();
        // A title with nothing after the prefix stays whole, so the header is not left blank.
        if (!reste.isEmpty())
            t = reste;
    }
    if (t == u"Numéro"_s)
        return u"N°"_s;
    const QString numero = u"Numéro "_s;
    if (t.startsWith(numero))
        return u"N° "_s % t.mid(numero.size());
    return t;
}

// One colour per tab, which couleur consults just when the setting asks for it. A tab missing
// here, such as "Paniers", takes the colour of its family.
const QHash<QString, QColor> &ColonneSpec::couleursOnglets()
{
    static const QHash<QString, QColor> table = [] {
        const std::pair<QString, QRgb> couleurs[] = {
            {u"Répertoire"_s, 0x34a853},       {u"Agenda"_s, 0x1fa2c9},
            {u"Cotisations"_s, 0x6fb39a},      {u"Manifestations"_s, 0x8dba2e},
            {u"Inscriptions"_s, 0xb9a12a},     {u"Abonnements"_s, 0x3c7dbf},
            {u"Commissionnements"_s, 0x9a7fd1}, {u"Produits"_s, 0x5856d6},
            {u"Remises"_s, 0x8a7fe6},          {u"Transports"_s, 0x6f8fe8},
            {u"Formation"_s, 0x2aa6a6},        {u"Devis"_s, 0xf2c200},
            {u"Commandes"_s, 0xf28c1f},        {u"Détail commandé"_s, 0xf5b86a},
            {u"Livraisons"_s, 0xd96b00},       {u"Factures"_s, 0xe03b30},
            {u"Détail"_s, 0xe07a7a},           {u"Réglements"_s, 0xc2a673},
            {u"Achats"_s, 0x9c6b3c},           {u"Détail des achats"_s, 0xb98e62},
            {u"Réglements Achats"_s, 0x7a5a3a}, {u"Thèmes Formations"_s, 0x6cc3cc},
            {u"Comptabilité"_s, 0x6e7b85},     {u"Plan comptable"_s, 0x6e7b85},
            {u"Rédactionnels"_s, 0xe0559a},    {u"Liens"_s, 0xee8dbb},
            {u"SAV"_s, 0xa347ba},              {u"Forums"_s, 0xc24a86},
            {u"Films"_s, 0x34508f},            {u"Albums"_s, 0x6f9bd8},
            {u"Photos"_s, 0xe39a54},           {u"Musique"_s, 0xb0324f},
            {u"Logiciels"_s, 0x3e8c80},
        };
        QHash<QString, QColor> t;
        for (const auto &[onglet, rgb] : couleurs)
            t.insert(onglet, QColor::fromRgb(rgb));
        return t;
    }();
    return table;
}

namespace {

// The named colours of the system palette of the original design, in their light sRGB form.
QColor nommee(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

// Shared by the accounting family and by couleur when colours are turned off.
const QColor gris = nommee(0x8e8e93);

QColor couleurFamille(const QString &onglet)
{
    static const QHash<QString, QColor> familles = [] {
        QHash<QString, QColor> t;
        const auto pour = [&t](const QStringList &onglets, const QColor &c) {
            for (const QString &o : onglets)
                t.insert(o, c);
        };
        pour({u"Répertoire"_s}, nommee(0x34c759));
        pour({u"Agenda"_s}, nommee(0x32ade6));
        pour({u"Devis"_s}, nommee(0xffcc00));
        pour({u"Commandes"_s, u"Détail commandé"_s, u"Paniers"_s}, nommee(0xff9500));
        pour({u"Livraisons"_s}, QColor::fromRgbF(0.85f, 0.42f, 0.0f));
        pour({u"Factures"_s, u"Détail"_s}, nommee(0xff3b30));
        pour({u"Réglements"_s}, QColor::fromRgbF(0.76f, 0.65f, 0.45f));
        pour({u"Produits"_s, u"Tarifs Ventes"_s, u"Remises"_s, u"Transports"_s},
             nommee(0x5856d6));
        pour({u"Achats"_s, u"Réglements Achats"_s, u"Détail des achats"_s}, nommee(0xa2845e));
        pour({u"Rédactionnels"_s, u"Liens"_s, u"Forums"_s}, nommee(0xff2d55));
        pour({u"SAV"_s}, nommee(0xaf52de));
        pour({u"Formation"_s, u"Thèmes Formations"_s}, nommee(0x30b0c7));
        pour({u"Cotisations"_s, u"Manifestations"_s, u"Inscriptions"_s, u"Abonnements"_s,
              u"Commissionnements"_s},
             nommee(0x00c7be));
        pour({u"Films"_s, u"Albums"_s, u"Photos"_s, u"Musique"_s, u"Logiciels"_s},
             nommee(0x007aff));
        pour({u"Comptabilité"_s, u"Plan comptable"_s}, gris);
        return t;
    }();
    if (const auto it = familles.constFind(onglet); it != familles.cend())
        return *it;
    // Tabs without a family follow the system highlight, read at each call so that a palette
    // change is picked up.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace

// Turning colours off takes precedence over the setting, which is read afresh at each call and
// counts as off when absent. With it on, "Agenda" gets its own colour, while "Tarifs Ventes",
// which has none, still gets that of the Produits family.
QColor ColonneSpec::couleur(const QString &onglet, bool couleurs)
{
    if (!couleurs)
        return gris;
    if (Reglages::valeur(u"apparence.couleurParOnglet"_s, false).toBool()) {
        if (const auto it = couleursOnglets().constFind(onglet); it != couleursOnglets().cend())
            return *it;
    }
    return couleurFamille(onglet);
}

QLinearGradient ColonneSpec::degrade(const QString &onglet, bool couleurs)
{
    QLinearGradient g(0, 0, 0, 1);
    // In object mode the coordinates run from 0 to 1 over the painted item, so one gradient fits
    // any size, from top to bottom.
    g.setCoordinateMode(QGradient::ObjectMode);
    if (couleurs) {
        QColor haut = couleur(onglet, true);
        QColor bas = haut;
        // haut and bas are the same colour with different opacity, so whatever lies behind shows
        // through more towards the bottom.
        haut.setAlphaF(0.14f);
        bas.setAlphaF(0.04f);
        g.setColorAt(0, haut);
        g.setColorAt(1, bas);
    } else {
        const QColor fond = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
        // Both stops are equal, which paints a flat window colour while callers still receive a
        // gradient.
        g.setColorAt(0, fond);
        g.setColorAt(1, fond);
    }
    return g;
}

QString ColonneSpec::ressourceColonnes(const QString &onglet)
{
    QString nom = Normalisation::cle(onglet);
    // Whitespace left by the normalisation becomes hyphens: a name folded to "plan comptable"
    // gives ":/colonnes-plan-comptable.json".
    for (QChar &c : nom)
        if (c.isSpace())
            c = u'-';
    return u":/colonnes-"_s % nom % u".json"_s;
}

QByteArray ColonneSpec::jeuParDefaut(const QString &onglet)
{
    // Has to precede the opening, as the path below points into the Qt resources.
    assurerRessources();
    QFile f(ressourceColonnes(onglet));
    // A tab without a bundled file gives an empty array, which callers cannot tell from an empty
    // file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Expects the key without its "I-" prefix, as estVrai passes it.
QString infoDeLigne(const LigneBrute &ligne, const QString &cle)
{
    return ligne.info(cle);
}

// Reads any column as yes or no. An "I-" key is looked up in the row's infos, a "D-" key in its
// données, and any other key directly among its columns.
bool estVrai(const LigneBrute &ligne, const QString &cle)
{
    // Accepts four words, ignoring case and surrounding blanks: " Oui " is true, while "2" and an
    // empty text are false.
    const auto texteVrai = [](const QString &t) {
        const QString n = t.trimmed().toLower();
        return n == u"1"_s || n == u"oui"_s || n == u"vrai"_s || n == u"true"_s;
    };
    if (cle.startsWith(u"I-"_s))
        return texteVrai(infoDeLigne(ligne, cle.mid(2)));

    std::optional<LigneBrute::Valeur> valeur;
    if (cle.startsWith(u"D-"_s)) {
        valeur = ligne.donnee(cle.mid(2));
    } else if (const auto it = ligne.colonnes.constFind(cle); it != ligne.colonnes.cend()) {
        valeur = *it;
    }
    // A missing value counts as no.
    if (!valeur)
        return false;
    // The stored type decides how the value is read, so the number 2 is true although the text "2"
    // is not. Types other than number, boolean and text end as false.
    const QJsonValue json = valeur->json();
    if (valeur->estNombre())
        return json.toDouble() != 0; // both zeros are false, NaN is not zero
    if (valeur->estBooleen())
        return json.toBool();
    if (valeur->estTexte())
        return texteVrai(json.toString());
    return false;
}
