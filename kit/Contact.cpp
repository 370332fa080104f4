/*
 * Builds directory contacts from JSON objects, writes them back and derives display texts from
 * them. Decoding reads the stored keys, gathers the free columns as texts and ends in the full
 * constructor, where calculerCles() makes the sort and search keys. versJson() leaves those two
 * keys out, so reading a contact back computes them again. The phone and e-mail getters go through
 * Coordonnees, which parses the coordinates text at each call. Assigning a public field directly
 * does not refresh the keys.
 */
#include "Contact.h"

#include "DecodageJson.h"
#include "Horodatage.h"
#include "Normalisation.h"
#include "TextesPartages.h"

#include <QHash>
#include <QSet>
#include <QJsonArray>

#include <charconv>
#include <type_traits>
#include <cmath>

// std::vector, for one, copies its elements on growth when their move may throw; a new member with
// a throwing move stops the build here.
static_assert(std::is_nothrow_move_constructible_v<Contact>);

namespace {

// These names are matched exactly, accents included, and serve for reading and writing alike.
// After changing one, objects already written by versJson() no longer fill that field.
const QString kId = QStringLiteral("Id");
const QString kCode = QStringLiteral("Code");
const QString kNom = QStringLiteral("Nom");
const QString kPrenom = QStringLiteral("Prénom");
const QString kNomDeFamille = QStringLiteral("NomDeFamille");
const QString kAdresse = QStringLiteral("Adresse");
const QString kCodePostal = QStringLiteral("Code Postal");
const QString kVille = QStringLiteral("Ville");
const QString kPays = QStringLiteral("Pays");
const QString kFonction = QStringLiteral("Fonction");
const QString kTelephones = QStringLiteral("Téléphones");
const QString kType = QStringLiteral("Type");
const QString kEstUneSociete = QStringLiteral("Est Une Société");
const QString kIdSociete = QStringLiteral("Id Société");
const QString kModification = QStringLiteral("Modification");
const QString kSupplement = QStringLiteral("_supplement");
const QString kInfos = QStringLiteral("Infos");
const QString kDonnees = QStringLiteral("Données");

// A new stored key must be added here too, or lireColonnesLibres() would also file it in
// `supplement`. kInfos and kDonnees stay out of the set because the scan unpacks them itself.
bool estCleStockee(const QString &cle)
{
    static const QSet<QString> cles = {kId,      kCode,      kNom,          kPrenom,
                                       kNomDeFamille, kAdresse, kCodePostal, kVille,
                                       kPays,    kFonction,  kTelephones,   kType,
                                       kEstUneSociete, kIdSociete, kModification, kSupplement};
    return cles.contains(cle);
}

// "_supplement" as written by versJson(): only a map whose every member is a text counts.
QMap<QString, QString> lireSupplement(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return {};
    QMap<QString, QString> resultat;
    const QJsonObject objet = valeur.toObject();
    for (auto it = objet.begin(); it != objet.end(); ++it) {
        // One number or null among the members discards what was read so far, and depuisJSON()
        // then scans the columns instead.
        if (!it.value().isString())
            return {};
        resultat.insert(it.key(), it.value().toString());
    }
    return resultat;
}

// The free columns of a server row: "Infos" lines, "Données" members, then every other column.
QMap<QString, QString> lireColonnesLibres(const QJsonObject &objet)
{
    QMap<QString, QString> resultat;
    for (auto it = objet.begin(); it != objet.end(); ++it) {
        const QString &cle = it.key();
        const QJsonValue valeur = it.value();
        if (estCleStockee(cle))
            continue;
        // "Infos" that is not a text, or "Données" that is not an object, falls through to the
        // plain column case at the end of the loop.
        if (cle == kInfos && valeur.isString()) {
            const QString texte = valeur.toString();
            // The views point into `texte`, which therefore has to be a named string that outlives
            // the loop.
            for (QStringView ligne : Coordonnees::lignes(texte)) {
                const qsizetype tab = ligne.indexOf(u'\t');
                if (tab < 0)
                    continue;
                // The line "Secteur", TAB, "Nord" gives "I-Secteur" the value "Nord". A label met
                // twice keeps its last value, and a blank value is stored as an empty text.
                resultat.insert(QStringLiteral("I-") + Normalisation::sansBlancs(ligne.left(tab)),
                                Normalisation::sansBlancs(ligne.mid(tab + 1)).toString());
            }
            continue;
        }
        if (cle == kDonnees && valeur.isObject()) {
            const QJsonObject donnees = valeur.toObject();
            for (auto d = donnees.begin(); d != donnees.end(); ++d)
                resultat.insert(QStringLiteral("D-") + d.key(),
                                Contact::ValeurLibre::lire(d.value()).texte());
            continue;
        }
        const QString texte = Contact::ValeurLibre::lire(valeur).texte();
        // Empty texts are left out here, unlike those under "I-" and "D-": a column holding 0,
        // false or null makes no entry, and valeur() still answers with an empty text for it.
        if (!texte.isEmpty())
            resultat.insert(cle, texte);
    }
    return resultat;
}

} // namespace

Contact::ValeurLibre Contact::ValeurLibre::lire(const QJsonValue &valeur)
{
    ValeurLibre v;
    switch (valeur.type()) {
    case QJsonValue::Bool:
        v.m_genre = Genre::booleen;
        v.m_booleen = valeur.toBool();
        break;
    case QJsonValue::Double:
        v.m_genre = Genre::nombre;
        v.m_nombre = valeur.toDouble();
        // A double rounds whole numbers beyond 2^53, such as 9007199254740993 to 9007199254740992,
        // so the exact integer is kept beside it and texte() prefers it.
        v.m_entier = DecodageJson::entier64Exact(valeur);
        break;
    case QJsonValue::String:
        v.m_genre = Genre::texte;
        v.m_texte = valeur.toString();
        break;
    // Null, arrays and objects keep the initial Genre::autre, whose text is empty.
    default:
        break;
    }
    return v;
}

QString Contact::ValeurLibre::texte() const
{
    switch (m_genre) {
    case Genre::texte:
        return m_texte;
    case Genre::booleen:
        return m_booleen ? QStringLiteral("Oui") : QString();
    case Genre::autre:
        return {};
    case Genre::nombre:
        break;
    }
    // Negative zero compares equal to 0 and is blank as well. The test comes before the integer
    // case, which would otherwise write "0".
    if (m_nombre == 0 || !std::isfinite(m_nombre))
        return {};
    if (m_entier)
        return QString::number(*m_entier);
    // Fractions, and whole numbers too large for an integer (written like 1e+300): the shortest
    // text that reads back as the same double.
    char tampon[32];
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer is large enough. The decimal separator is a point whatever the locale.
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, m_nombre).ptr;
    return QString::fromLatin1(tampon, fin - tampon);
}

Contact::Contact()
{
    // operator== and qHash() include the keys, so a default contact needs the same ones as a
    // contact built from empty fields.
    calculerCles(nullptr);
}

Contact::Contact(qint64 id, QString code, QString nom, QString prenom, QString nomDeFamille,
                 QString adresse, QString codePostal, QString ville, QString pays,
                 QString fonction, QString telephones, QString type, bool estUneSociete,
                 qint64 idSociete, QString modification, QMap<QString, QString> supplement,
                 TextesPartages *textes)
    : id(id),
      code(std::move(code)),
      nom(std::move(nom)),
      prenom(std::move(prenom)),
      nomDeFamille(std::move(nomDeFamille)),
      adresse(std::move(adresse)),
      codePostal(std::move(codePostal)),
      ville(std::move(ville)),
      pays(std::move(pays)),
      fonction(std::move(fonction)),
      telephones(std::move(telephones)),
      type(std::move(type)),
      estUneSociete(estUneSociete),
      idSociete(idSociete),
      modification(std::move(modification)),
      supplement(std::move(supplement))
{
    // The parameters hide the members of the same name and are already moved from here.
    // calculerCles() reads the members, which the initializer list has filled by now.
    calculerCles(textes);
}

void Contact::calculerCles(TextesPartages *textes)
{
    // Folded straight into the key's own string, or into a buffer of this thread that keeps its
    // room from one contact to the next and is then copied into `textes`.
    thread_local QString pli;
    // `pli` and the `texte` buffer below must stay two strings: the last call folds `texte` into
    // `pli`, so a single buffer would be read and overwritten at once.
    const auto plier = [textes](QStringView source, QString &cle) {
        if (!textes) {
            Normalisation::cleDans(source, cle);
            return;
        }
        Normalisation::cleDans(source, pli);
        cle = textes->texte(pli);
    };
    plier(nom, cleTri);
    // The searched text is put together in one buffer per thread likewise: a directory makes tens
    // of thousands of contacts at once.
    thread_local QString texte;
    // resize(0) drops the text of the previous contact but keeps the allocated room, which clear()
    // would give up.
    texte.resize(0);
    // The spaces keep the end of one field from running into the next, and empty fields still add
    // theirs: "Martin" in "Lyon", "69001", without first name or job title, gives "Martin  Lyon
    // 69001 " before folding.
    texte.append(nom).append(u' ').append(prenom).append(u' ').append(ville).append(u' ')
        .append(codePostal).append(u' ').append(fonction);
    // The entries as Coordonnees cuts them, read in place rather than copied out.
    // Without a TAB there is no entry: the text is not cut at all.
    const bool avecEntrees = telephones.contains(u'\t');
    for (QStringView ligne : avecEntrees ? Coordonnees::lignes(telephones) : QList<QStringView>()) {
        const qsizetype tab = ligne.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QStringView valeur = Normalisation::sansBlancs(ligne.mid(tab + 1));
        // The label decides whether a value can be searched: "Mobile", TAB, "06 12" adds " 06 12",
        // while a line labelled "Note" adds nothing. The rules for TAB, trimming and blank values
        // have to stay those of the Coordonnees constructor.
        if (!valeur.isEmpty()
            && Coordonnees::genre(Normalisation::sansBlancs(ligne.left(tab)))
                   != Coordonnees::Genre::autre)
            texte.append(u' ').append(valeur);
    }
    plier(texte, cleRecherche);
}

std::optional<Contact> Contact::depuisJSON(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    return depuisJSON(valeur.toObject());
}

std::optional<Contact> Contact::depuisJSON(const QJsonObject &objet)
{
    const auto id = DecodageJson::entier64Exact(objet.value(kId));
    if (!id)
        return std::nullopt;
    const auto texte = [&objet](const QString &cle) {
        return DecodageJson::texteOu(objet.value(cle));
    };
    // A cached contact without free columns also gives an empty map and gets scanned. versJson()
    // writes only stored keys, which the scan skips, so the map stays empty.
    QMap<QString, QString> supplement = lireSupplement(objet.value(kSupplement));
    // A cached contact brings its free columns in "_supplement"; a server row has none, and its
    // other columns are scanned instead.
    if (supplement.isEmpty())
        supplement = lireColonnesLibres(objet);
    // Eleven QString arguments follow each other, so the compiler cannot catch two that are
    // swapped: their order must be the constructor's. A missing "Id Société" becomes 0, which
    // estRattache() reads as no company.
    return Contact(*id, texte(kCode), texte(kNom), texte(kPrenom), texte(kNomDeFamille),
                   texte(kAdresse), texte(kCodePostal), texte(kVille), texte(kPays),
                   texte(kFonction), texte(kTelephones), texte(kType),
                   DecodageJson::booleenOu(objet.value(kEstUneSociete)),
                   DecodageJson::entier64Exact(objet.value(kIdSociete)).value_or(0),
                   texte(kModification), std::move(supplement));
}

QJsonObject Contact::versJson() const
{
    QJsonObject objet;
    // Inserted as a qint64, which QJsonValue keeps as an integer, so an identifier beyond 2^53 is
    // not rounded.
    objet.insert(kId, id);
    objet.insert(kCode, code);
    objet.insert(kNom, nom);
    objet.insert(kPrenom, prenom);
    objet.insert(kNomDeFamille, nomDeFamille);
    objet.insert(kAdresse, adresse);
    objet.insert(kCodePostal, codePostal);
    objet.insert(kVille, ville);
    objet.insert(kPays, pays);
    objet.insert(kFonction, fonction);
    objet.insert(kTelephones, telephones);
    objet.insert(kType, type);
    objet.insert(kEstUneSociete, estUneSociete);
    objet.insert(kIdSociete, idSociete);
    objet.insert(kModification, modification);
    QJsonObject libres;
    for (auto it = supplement.begin(); it != supplement.end(); ++it)
        libres.insert(it.key(), it.value());
    // Every member is a text, as lireSupplement() demands, so the map is accepted whole when read
    // back.
    objet.insert(kSupplement, libres);
    return objet;
}

QString Contact::valeur(const QString &colonne) const
{
    if (colonne == kNom)
        return nom;
    if (colonne == kPrenom)
        return prenom;
    if (colonne == kNomDeFamille)
        return nomDeFamille;
    if (colonne == kAdresse)
        return adresse;
    if (colonne == kCodePostal)
        return codePostal;
    if (colonne == kVille)
        return ville;
    if (colonne == kPays)
        return pays;
    if (colonne == kFonction)
        return fonction;
    if (colonne == kType)
        return type;
    // Same convention as ValeurLibre::texte(), so a flag reads alike whether it is a field or a
    // free column.
    if (colonne == kEstUneSociete)
        return estUneSociete ? QStringLiteral("Oui") : QString();
    if (colonne == kIdSociete)
        return idSociete != 0 ? QString::number(idSociete) : QString();
    if (colonne == kModification)
        return modification;
    // A name that is not in the map gives an empty text. Entries taken from "Infos" and "Données"
    // need their prefix, as in valeur("I-Secteur").
    return supplement.value(colonne);
}

QStringList Contact::types() const
{
    QStringList resultat;
    for (QStringView partie : QStringView(type).split(u',')) {
        const QStringView t = Normalisation::sansBlancs(partie);
        // The pieces are views into `type`; toString() makes copies that can outlive the contact.
        if (!t.isEmpty())
            resultat.append(t.toString());
    }
    return resultat;
}

Coordonnees Contact::coordonnees() const
{
    // The text is parsed again at each call, so a caller that needs several entries does better to
    // keep the result.
    return Coordonnees(telephones);
}

namespace {
QString premiere(const Coordonnees &c, Coordonnees::Genre genre)
{
    // Entries are in line order, so the topmost line of the genre wins; none gives an empty text.
    for (const Coordonnees::Entree &e : c.entrees) {
        if (e.genre == genre)
            return e.valeur;
    }
    return {};
}
} // namespace

QString Contact::premierTelephone() const
{
    // Fixed phones only: a contact with nothing but a mobile gives an empty text here, whereas
    // Coordonnees::telephonePrincipal() would return the mobile.
    return premiere(coordonnees(), Coordonnees::Genre::telephone);
}

QString Contact::premierMobile() const
{
    return premiere(coordonnees(), Coordonnees::Genre::mobile);
}

QString Contact::premierEmail() const
{
    return premiere(coordonnees(), Coordonnees::Genre::email);
}

QString Contact::lettre() const
{
    return Normalisation::lettre(nom);
}

QString Contact::sousTitre() const
{
    QStringList parties;
    // Pointers spare copying the strings into the list. Skipping empty parts leaves "Lyon" alone,
    // without a separator in front.
    for (const QString *p : {&fonction, &ville}) {
        if (!p->isEmpty())
            parties.append(*p);
    }
    return parties.join(QStringLiteral(" · "));
}

QString Contact::adresseComplete() const
{
    // This local hides the member of the same name, hence this->ville below. Postcode and town
    // share a line: "12 rue Haute", "69001", "Lyon" and no country give "12 rue Haute", then
    // "69001 Lyon".
    QStringList ville;
    for (const QString *p : {&codePostal, &this->ville}) {
        if (!p->isEmpty())
            ville.append(*p);
    }
    QStringList lignes;
    for (const QString &p : {adresse, ville.join(QLatin1Char(' ')), pays}) {
        if (!p.isEmpty())
            lignes.append(p);
    }
    return lignes.join(QLatin1Char('\n'));
}

std::optional<QDateTime> Contact::dateModification() const
{
    return Horodatage::date(modification);
}

size_t qHash(const Contact &c, size_t seed) noexcept
{
    // Covers the fields operator== compares, so equal contacts hash alike. A field added to the
    // struct can be left out of the hash without breaking that, but one that equality ignores must
    // not come in.
    seed = qHashMulti(seed, c.id, c.code, c.nom, c.prenom, c.nomDeFamille, c.adresse,
                      c.codePostal, c.ville, c.pays, c.fonction, c.telephones, c.type);
    seed = qHashMulti(seed, c.estUneSociete, c.idSociete, c.modification, c.cleRecherche,
                      c.cleTri);
    // The running seed makes the order of the pairs matter. QMap iterates in key order, so equal
    // maps give the same hash however they were filled.
    for (auto it = c.supplement.begin(); it != c.supplement.end(); ++it)
        seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}
