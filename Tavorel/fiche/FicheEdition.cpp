/*
 * Turns a directory row, and later the server's detail, into the editable fields of one record,
 * then turns those fields back into maps of server names and values. charger fills the fields and
 * remembers both sources; abandonner loads them again, while retenir replaces them and leaves the
 * typed fields alone. A save compares two such maps and sends the differences, so both sides have
 * to come from valeurs and valeursIdentification, where line ends, sorting and the company flag
 * get one form.
 */
#include "fiche/FicheEdition.h"

#include "Coordonnees.h"
#include "Normalisation.h"
#include "Pliage.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString trimEspacesTabs(const QString &s)
{
    return Normalisation::sansBlancs(s).toString();
}

// Both labels go through Normalisation::cle before they are compared, and the first match wins,
// even when its value is empty; no match gives an empty string.
QString parLibelle(const Coordonnees &c, const QString &libelle)
{
    const QString cle = Normalisation::cle(libelle);
    for (const Coordonnees::Entree &e : c.entrees)
        if (Normalisation::cle(e.libelle) == cle)
            return e.valeur;
    return {};
}

QString parGenre(const Coordonnees &c, Coordonnees::Genre genre)
{
    for (const Coordonnees::Entree &e : c.entrees)
        if (e.genre == genre)
            return e.valeur;
    return {};
}

// An empty value counts as absent, so a labelled entry without a value still falls back to the
// first entry of the same kind.
QString ouSinon(const QString &a, const QString &b)
{
    return a.isEmpty() ? b : a;
}

} // namespace

FicheEdition::FicheEdition(QObject *parent) : QObject(parent)
{}

// Runs twice for a record: with the row alone for a quick display, then with the detail. Without a
// detail, the fields that only the detail knows keep what they had, and so do chargee and
// m_detail.
void FicheEdition::charger(const Contact &c, const std::optional<FicheDetail> &detail)
{
    // The detail's login wins over the row's. loginConnu tells a login that is empty from one that
    // neither source gave.
    if (detail && detail->login) {
        login = *detail->login;
        loginConnu = true;
    } else if (c.supplement.contains(u"Login"_s)) {
        login = c.supplement.value(u"Login"_s);
        loginConnu = true;
    } else {
        login.clear();
        loginConnu = false;
    }
    genre = c.supplement.value(u"Genre"_s);
    contact = c.supplement.value(u"Contact"_s);
    estUneSociete = c.estUneSociete;

    if (estUneSociete) {
        nom = c.nom;
        prenom.clear();
    } else {
        // A person's row may hold only the full name, last name first. "Martin Jean" has two
        // words, so the last one, "Jean", becomes the first name; a single word leaves the first
        // name empty.
        const QStringList morceaux = c.nom.split(u' ', Qt::SkipEmptyParts);
        prenom = !c.prenom.isEmpty()    ? c.prenom
                 : morceaux.size() >= 2 ? morceaux.last()
                                        : QString();
        if (!c.nomDeFamille.isEmpty()) {
            nom = c.nomDeFamille;
        } else if (!prenom.isEmpty()) {
            // As many characters off the end as the first name has, as the reader counts them.
            const qsizetype garder =
                std::max<qsizetype>(0, Pliage::caracteres(c.nom) - Pliage::caracteres(prenom));
            // For "Martin Jean" the count kept is 11 - 4 = 7, which leaves "Martin " and, once
            // trimmed, "Martin". apresCaracteres turns the count of characters into a string
            // position, as one character can take several QChar.
            nom = trimEspacesTabs(c.nom.left(Pliage::apresCaracteres(c.nom, garder)));
        } else {
            nom = c.nom;
        }
    }
    adresse = c.adresse;
    codePostal = c.codePostal;
    ville = c.ville;
    pays = c.pays;
    fonction = c.fonction;
    const QStringList listeTypes = c.types();
    types = QSet<QString>(listeTypes.cbegin(), listeTypes.cend());
    typesEnTete = types;

    const Coordonnees co = c.coordonnees();
    telephone =
        ouSinon(parLibelle(co, u"Téléphone"_s), parGenre(co, Coordonnees::Genre::telephone));
    mobile = ouSinon(parLibelle(co, u"Mobile"_s), parGenre(co, Coordonnees::Genre::mobile));
    fax = ouSinon(parLibelle(co, u"Fax"_s), parGenre(co, Coordonnees::Genre::fax));
    ligneDirecte = parLibelle(co, u"Ligne directe"_s);
    email = ouSinon(parLibelle(co, u"eMail"_s), parGenre(co, Coordonnees::Genre::email));
    email2 = parLibelle(co, u"eMail2"_s);
    email3 = parLibelle(co, u"eMail3"_s);
    web = ouSinon(parLibelle(co, u"Web"_s), parGenre(co, Coordonnees::Genre::web));

    if (detail) {
        // These replace the values read from the row's supplement above, hence their place after
        // them.
        genre = detail->genre;
        cedex = detail->cedex;
        contact = detail->contact;
        activite = detail->activite;
        secteur = detail->secteurActivite;
        commentaires = detail->commentaires;
        descriptif = detail->descriptif;
        numero = detail->numero;
        // An order of 0 shows as an empty field, and valeurs gives it back empty as well.
        ordre = detail->ordre == 0 ? QString() : QString::number(detail->ordre);
        infosBrutes.clear();
        // Each line is a label, a tab and a value; a line without a tab is skipped, and a label
        // met twice keeps its last value. The keys are normalised, so look them up through
        // infoBrute.
        for (QStringView ligne : Coordonnees::lignes(detail->infos)) {
            const qsizetype tab = ligne.indexOf(u'\t');
            if (tab < 0)
                continue;
            infosBrutes.insert(Normalisation::cle(ligne.left(tab)),
                               Normalisation::sansBlancs(ligne.mid(tab + 1)).toString());
        }
        idTVA = infoBrute(u"Id TVA"_s).value_or(QString());
        siret = infoBrute(u"SIRET"_s).value_or(QString());
        pa = infoBrute(u"PA"_s).value_or(QString());
        compteAchat = infoBrute(u"Compte Achat"_s).value_or(QString());
        // The server's break tags become line feeds for the text zones; valeurs makes the reverse
        // change.
        web1 = infoBrute(u"Web1"_s).value_or(QString()).replace(u"<br>"_s, u"\n"_s);
        web2 = infoBrute(u"Web2"_s).value_or(QString()).replace(u"<br>"_s, u"\n"_s);
        chargee = true;
    }
    erreur.reset();
    m_contact = c;
    if (detail)
        m_detail = detail;
    Q_EMIT change();
}

void FicheEdition::retenir(const Contact &c, const FicheDetail &detail)
{
    // A temporary model parses the detail's lines, so that this one's fields are not overwritten
    // and only infosBrutes is taken from it.
    FicheEdition serveur;
    serveur.charger(c, detail);
    infosBrutes = serveur.infosBrutes;
    chargee = true;
    erreur.reset();
    m_contact = c;
    m_detail = detail;
    Q_EMIT change();
}

void FicheEdition::abandonner()
{
    if (!m_contact)
        return;
    // Copies, because charger assigns m_contact and m_detail while it still works from its
    // arguments.
    const Contact c = *m_contact;
    const std::optional<FicheDetail> d = m_detail;
    charger(c, d);
}

// Last name first, the order in which charger splits a full name; an empty part adds no stray
// blank.
QString FicheEdition::nomComplet() const
{
    if (estUneSociete)
        return nom;
    QStringList morceaux;
    if (!nom.isEmpty())
        morceaux.append(nom);
    if (!prenom.isEmpty())
        morceaux.append(prenom);
    return morceaux.join(u' ');
}

QMap<QString, QString> FicheEdition::valeurs() const
{
    QStringList listeTypes(types.cbegin(), types.cend());
    // A QSet has no fixed order: unsorted, the same types could give another string and pass for
    // an edit.
    std::sort(listeTypes.begin(), listeTypes.end());
    QMap<QString, QString> v{
        {u"Genre"_s, genre},
        {u"Nom"_s, trimEspacesTabs(nomComplet())},
        {u"Adresse"_s, QString(adresse).replace(u'\n', u'\r')},
        {u"Code Postal"_s, codePostal},
        {u"Ville"_s, ville},
        {u"Cedex"_s, cedex},
        {u"Pays"_s, pays},
        {u"Contact"_s, contact},
        {u"Fonction"_s, fonction},
        {u"Activité"_s, activite},
        {u"Secteur Activité"_s, secteur},
        {u"T-Téléphone"_s, telephone},
        {u"T-Mobile"_s, mobile},
        {u"T-Fax"_s, fax},
        {u"T-Ligne directe"_s, ligneDirecte},
        {u"T-eMail"_s, email},
        {u"T-eMail2"_s, email2},
        {u"T-eMail3"_s, email3},
        {u"T-Web"_s, web},
        {u"Commentaires"_s, QString(commentaires).replace(u'\n', u'\r')},
        {u"Descriptif"_s, descriptif},
        {u"Type"_s, listeTypes.join(u',')},
        {u"Login"_s, login},
        {u"Numéro"_s, numero},
        {u"Ordre"_s, ordre},
        {u"I-Web1"_s, QString(web1).replace(u"\n"_s, u"<br>"_s)},
        {u"I-Web2"_s, QString(web2).replace(u"\n"_s, u"<br>"_s)},
    };
    // The flag is present for a company and missing for a person, and champsModifies reads the
    // kind from that.
    if (estUneSociete)
        v.insert(cleSociete, u"oui"_s);
    return v;
}

QMap<QString, QString> FicheEdition::valeursIdentification() const
{
    return {
        {u"Id TVA"_s, idTVA}, {u"SIRET"_s, siret}, {u"PA"_s, pa}, {u"Compte Achat"_s, compteAchat}};
}

bool FicheEdition::valeurDiffere(const QString &cle, const QString &valeur,
                                 const QMap<QString, QString> &reference)
{
    // A key missing from the reference counts as different, even when the value to send is empty.
    const auto it = reference.constFind(cle);
    return it == reference.cend() || *it != valeur;
}

QMap<QString, QString> FicheEdition::champsModifies(const Valeurs &envoi, const Valeurs &reference)
{
    const QMap<QString, QString> &v = envoi.champs;
    const QMap<QString, QString> &original = reference.champs;
    QMap<QString, QString> r;
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (valeurDiffere(it.key(), it.value(), original))
            r.insert(it.key(), it.value());
    const std::optional<QString> avant =
        original.contains(cleSociete) ? std::optional(original.value(cleSociete)) : std::nullopt;
    const std::optional<QString> apres =
        v.contains(cleSociete) ? std::optional(v.value(cleSociete)) : std::nullopt;
    if (avant != apres) {
        // The name may be identical on both sides: "Martin Jean" as a person and as a company
        // gives the same "Nom", which the loop above leaves out.
        r.insert(u"Nom"_s, v.value(u"Nom"_s));
        // The flag's absence would say nothing to the server: a company that became a person
        // is told so by the empty flag.
        if (!apres)
            r.insert(cleSociete, QString());
    }
    return r;
}

QMap<QString, QString> FicheEdition::identificationModifiee(const Valeurs &envoi,
                                                            const Valeurs &reference)
{
    QMap<QString, QString> r;
    for (auto it = envoi.identification.cbegin(); it != envoi.identification.cend(); ++it)
        if (valeurDiffere(it.key(), it.value(), reference.identification))
            r.insert(it.key(), it.value());
    return r;
}

// To a company, the two names join into one. Back to a person, the last word becomes the first
// name: "Dupont et Fils" gives "Dupont et" and "Fils", while a single word stays the last name.
// The same kind again changes nothing and emits nothing.
void FicheEdition::basculerSociete(bool societe)
{
    if (societe == estUneSociete)
        return;
    if (societe) {
        nom = trimEspacesTabs(nomComplet());
        prenom.clear();
    } else {
        QStringList morceaux = nom.split(u' ', Qt::SkipEmptyParts);
        if (morceaux.size() >= 2) {
            prenom = morceaux.takeLast();
            nom = morceaux.join(u' ');
        }
    }
    estUneSociete = societe;
    Q_EMIT change();
}

// No value means that the label was not in the detail, which differs from a label present with an
// empty value.
std::optional<QString> FicheEdition::infoBrute(const QString &cle) const
{
    const auto it = infosBrutes.constFind(Normalisation::cle(cle));
    if (it == infosBrutes.cend())
        return std::nullopt;
    return *it;
}

#include "moc_FicheEdition.cpp"
