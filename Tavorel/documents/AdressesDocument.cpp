/*
 * Turns a client's card or one of its address rows into the key/value map of a delivery or billing
 * panel, and into one-line texts for the header and the address menu. The functions keep no state:
 * maps come in by value and the changed copy is returned.
 */
#include "documents/AdressesDocument.h"

#include "Normalisation.h"

namespace AdressesDocument {

QString avecSauts(QString texte)
{
    return texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Parts are tested for emptiness but not trimmed. "1 rue A\rBât. B", "75001" and "Paris" give "1
// rue A, Bât. B 75001 Paris"; without a postal code no double space appears.
QString ligneAdresse(const QString &adresse, const QString &codePostal, const QString &ville)
{
    QStringList parties;
    for (const QString &p : {QString(adresse).replace(QLatin1Char('\r'), QStringLiteral(", ")),
                             codePostal, ville})
        if (!p.isEmpty())
            parties.append(p);
    return parties.join(QLatin1Char(' '));
}

// Trimming comes before the emptiness test, so a part made of blanks adds no stray " - ".
// "Durand", "1 rue A\rBât. B" and an empty town give "Durand - 1 rue A Bât. B".
QString libelle(const QString &nom, const QString &adresse, const QString &ville)
{
    QString a = adresse;
    a.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList parties;
    for (const QString &p : {nom, a, ville}) {
        const QString t = Normalisation::sansBlancs(p).toString();
        if (!t.isEmpty())
            parties.append(t);
    }
    return parties.join(QStringLiteral(" - "));
}

// insert overwrites even with an empty value, so nothing of the former address survives under the
// keys written here. Any type other than "Livraison" takes the billing branch.
QMap<QString, QString> depuisFiche(QMap<QString, QString> m, const Contact &c, const QString &type)
{
    m.insert(QStringLiteral("Nom"), c.nom);
    m.insert(QStringLiteral("Genre"), c.valeur(QStringLiteral("Genre")));
    m.insert(QStringLiteral("Contact"), c.valeur(QStringLiteral("Contact")));
    m.insert(QStringLiteral("Adresse"), avecSauts(c.adresse));
    m.insert(QStringLiteral("CP"), c.codePostal);
    m.insert(QStringLiteral("Ville"), c.ville);
    m.insert(QStringLiteral("Cedex"), c.valeur(QStringLiteral("Cedex")));
    m.insert(QStringLiteral("Pays"), c.pays);
    if (type == QLatin1String("Livraison")) {
        m.insert(QStringLiteral("Divers"), c.valeur(QStringLiteral("I-Code interphone")));
    } else {
        m.insert(QStringLiteral("SIRET"), c.valeur(QStringLiteral("I-SIRET")));
        m.insert(QStringLiteral("Id TVA"), c.valeur(QStringLiteral("I-Id TVA")));
        m.insert(QStringLiteral("PA"), c.valeur(QStringLiteral("I-Adresse PDP")));
    }
    return m;
}

// For billing, SIRET, Id TVA and PA keep the values they had in the map, whereas depuisFiche
// replaces them.
QMap<QString, QString> depuisLigne(QMap<QString, QString> m, const LigneBrute &l,
                                   const QString &type)
{
    // Panel key first, column of the row second; they differ only for CP, read from "Code Postal".
    // Adresse is left out because its line breaks need converting.
    static const QList<QPair<QString, QString>> correspondance{
        {QStringLiteral("Nom"), QStringLiteral("Nom")},
        {QStringLiteral("Genre"), QStringLiteral("Genre")},
        {QStringLiteral("Contact"), QStringLiteral("Contact")},
        {QStringLiteral("CP"), QStringLiteral("Code Postal")},
        {QStringLiteral("Ville"), QStringLiteral("Ville")},
        {QStringLiteral("Cedex"), QStringLiteral("Cedex")},
        {QStringLiteral("Pays"), QStringLiteral("Pays")}};
    for (const auto &[cle, colonne] : correspondance)
        m.insert(cle, l.texte(colonne));
    m.insert(QStringLiteral("Adresse"), avecSauts(l.texte(QStringLiteral("Adresse"))));
    if (type == QLatin1String("Livraison"))
        m.insert(QStringLiteral("Divers"), l.texte(QStringLiteral("Divers")));
    return m;
}

// An item without a row stands for the card, which is how the caller tells the two kinds apart.
QList<ElementMenu> menu(const std::optional<Contact> &fiche, const QList<LigneBrute> &adresses)
{
    QList<ElementMenu> r;
    if (fiche)
        r.append({QStringLiteral("Fiche client : ") + libelle(fiche->nom, fiche->adresse, fiche->ville),
                  std::nullopt});
    for (const LigneBrute &l : adresses) {
        // A titled row reads "Dépôt : Durand - 1 rue A - Paris"; without a title the label starts
        // at the name, with no lone colon.
        const QString intitule = l.texte(QStringLiteral("Intitulé"));
        r.append({(intitule.isEmpty() ? QString() : intitule + QStringLiteral(" : ")) +
                      libelle(l.texte(QStringLiteral("Nom")), l.texte(QStringLiteral("Adresse")),
                              l.texte(QStringLiteral("Ville"))),
                  l});
    }
    return r;
}

} // namespace AdressesDocument
