#include "RepertoireSnapshot.h"

#include "DecodageJson.h"
#include "MorceauxJson.h"
#include "Parallele.h"
#include "SnapshotTable.h"
#include "TexteJson.h"
#include "TextesPartages.h"

#include <QJsonArray>

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

static_assert(SnapshotTable<RepertoireSnapshot>);

bool RepertoireSnapshot::completPerime(const QDateTime &maintenant) const
{
    if (!dateComplete)
        return true;
    return std::abs(dateComplete->secsTo(maintenant)) > 604800;
}

QJsonObject RepertoireSnapshot::versJson() const
{
    QJsonArray liste;
    for (const Contact &c : contacts)
        liste.append(c.versJson());
    QJsonObject objet;
    objet.insert(QStringLiteral("horodatage"), horodatage);
    objet.insert(QStringLiteral("contacts"), liste);
    objet.insert(QStringLiteral("dateSynchro"), DateSnapshot::texte(dateSynchro));
    if (dateComplete)
        objet.insert(QStringLiteral("dateComplete"), DateSnapshot::texte(*dateComplete));
    return objet;
}

std::optional<RepertoireSnapshot> RepertoireSnapshot::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject objet = json.toObject();
    const QJsonValue horodatage = objet.value(QStringLiteral("horodatage"));
    const QJsonValue contacts = objet.value(QStringLiteral("contacts"));
    const auto dateSynchro = DateSnapshot::date(objet.value(QStringLiteral("dateSynchro")));
    if (!horodatage.isString() || !contacts.isArray() || !dateSynchro)
        return std::nullopt;
    RepertoireSnapshot s;
    s.horodatage = TexteJson::sansSurrogatIsole(horodatage.toString());
    s.dateSynchro = *dateSynchro;
    const QJsonValue complete = objet.value(QStringLiteral("dateComplete"));
    if (!complete.isUndefined() && !complete.isNull()) {
        s.dateComplete = DateSnapshot::date(complete);
        if (!s.dateComplete)
            return std::nullopt;
    }
    const QJsonArray liste = contacts.toArray();
    s.contacts.reserve(liste.size());
    for (const QJsonValue &valeur : liste) {
        auto contact = Contact::depuisJSON(valeur);
        if (!contact)
            return std::nullopt;
        s.contacts.append(std::move(*contact));
    }
    return s;
}

static_assert(DecodageOctets<RepertoireSnapshot>);
static_assert(EncodageOctets<RepertoireSnapshot>);

namespace {

// The file's bytes, written through a pointer into room made ahead of each piece: growing a
// QByteArray one character at a time costs more than the conversion itself.
class Tampon
{
public:
    explicit Tampon(qsizetype taille)
    {
        m_octets.resize(std::max<qsizetype>(taille, 64));
        m_p = m_octets.data();
        m_fin = m_p + m_octets.size();
    }

    // At least `n` more bytes can be written at ecrire().
    char *place(qsizetype n)
    {
        if (m_fin - m_p < n) {
            const qsizetype ecrits = m_p - m_octets.data();
            m_octets.resize(std::max(m_octets.size() * 2, ecrits + n));
            m_p = m_octets.data() + ecrits;
            m_fin = m_octets.data() + m_octets.size();
        }
        return m_p;
    }
    void avancer(char *p) { m_p = p; }

    void ajouter(const char *octets, qsizetype n)
    {
        char *p = place(n);
        std::memcpy(p, octets, size_t(n));
        m_p = p + n;
    }
    void ajouter(char c) { *place(1) = c; ++m_p; }
    template <qsizetype N> void ajouter(const char (&litteral)[N]) { ajouter(litteral, N - 1); }

    QByteArray finir() &&
    {
        m_octets.truncate(m_p - m_octets.data());
        return std::move(m_octets);
    }

private:
    QByteArray m_octets;
    char *m_p = nullptr;
    char *m_fin = nullptr;
};

void ecrireTexte(Tampon &sortie, QStringView texte)
{
    sortie.avancer(TexteJson::ecrire(sortie.place(TexteJson::placeMax(texte.size())), texte));
}

void ecrireEntier(Tampon &sortie, qint64 n)
{
    char *p = sortie.place(24);
    sortie.avancer(std::to_chars(p, p + 24, n).ptr);
}

void ecrireContact(Tampon &sortie, const Contact &c)
{
    // The keys with their quotes and colons, so that each is one copy.
    sortie.ajouter("{\"Id\":");
    ecrireEntier(sortie, c.id);
    const std::pair<std::string_view, const QString *> textes[] = {
        {",\"Code\":", &c.code},
        {",\"Nom\":", &c.nom},
        {",\"Prénom\":", &c.prenom},
        {",\"NomDeFamille\":", &c.nomDeFamille},
        {",\"Adresse\":", &c.adresse},
        {",\"Code Postal\":", &c.codePostal},
        {",\"Ville\":", &c.ville},
        {",\"Pays\":", &c.pays},
        {",\"Fonction\":", &c.fonction},
        {",\"Téléphones\":", &c.telephones},
        {",\"Type\":", &c.type},
        {",\"Modification\":", &c.modification},
    };
    for (const auto &[cle, texte] : textes) {
        sortie.ajouter(cle.data(), qsizetype(cle.size()));
        ecrireTexte(sortie, *texte);
    }
    if (c.estUneSociete)
        sortie.ajouter(",\"Est Une Société\":true,\"Id Société\":");
    else
        sortie.ajouter(",\"Est Une Société\":false,\"Id Société\":");
    ecrireEntier(sortie, c.idSociete);
    sortie.ajouter(",\"_supplement\":{");
    bool premier = true;
    for (auto it = c.supplement.begin(); it != c.supplement.end(); ++it) {
        if (!premier)
            sortie.ajouter(',');
        premier = false;
        ecrireTexte(sortie, it.key());
        sortie.ajouter(':');
        ecrireTexte(sortie, it.value());
    }
    sortie.ajouter("}}");
}

// Texts outside the contacts: the bytes were checked as UTF-8 by the parser.
QString texteDe(std::string_view v)
{
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// Towns, countries, types, first names and the free columns' names repeat from one contact to
// the next: each distinct text is made once per file and shared by every contact that has it.
class Recueil
{
public:
    explicit Recueil(TextesPartages &textes) : m_source(textes) {}

    QString texte(std::string_view v)
    {
        if (v.empty())
            return {};
        if (const auto it = m_textes.find(v); it != m_textes.end())
            return it->second;
        QString t = m_source.depuisUtf8(v);
        // A field that turns out to be unique per contact stops being recorded.
        if (m_textes.size() < 4096)
            m_textes.emplace(v, t);
        return t;
    }

private:
    TextesPartages &m_source;
    // The views point into the parser's document, alive for the whole decoding.
    std::unordered_map<std::string_view, QString> m_textes;
};

// An integer as Contact::depuisJSON() takes it: a JSON number that is whole and inside qint64
// once read as a double (the range check every decoder shares), then exact to the last digit.
std::optional<qint64> entierExact(const simdjson::dom::element &e)
{
    switch (e.type()) {
    case simdjson::dom::element_type::INT64: {
        const int64_t i = int64_t(e);
        if (!DecodageJson::entier64(double(i)))
            return std::nullopt;
        return qint64(i);
    }
    case simdjson::dom::element_type::UINT64:
        return DecodageJson::entier64(double(uint64_t(e)));
    case simdjson::dom::element_type::DOUBLE:
        return DecodageJson::entier64(double(e));
    default:
        return std::nullopt;
    }
}

std::string_view vueOu(const simdjson::dom::element &e)
{
    std::string_view v;
    if (e.get_string().get(v))
        return {};
    return v;
}

// Absent when the contact has no usable "Id", or when it needs the slow road (columns outside
// the stored keys with no "_supplement" to take them).
enum class Lecture { ok, illisible, lente };

// The keys in the order versOctets() writes them: each is looked for at its place first.
enum Champ {
    cId, cCode, cNom, cPrenom, cNomDeFamille, cAdresse, cCodePostal, cVille, cPays, cFonction,
    cTelephones, cType, cModification, cEstUneSociete, cIdSociete, cSupplement, nombreChamps
};
constexpr std::string_view nomsChamps[nombreChamps] = {
    "Id",       "Code",       "Nom",  "Prénom",       "NomDeFamille",    "Adresse",
    "Code Postal", "Ville",   "Pays", "Fonction",     "Téléphones",      "Type",
    "Modification", "Est Une Société", "Id Société", "_supplement"};

int champ(std::string_view cle, std::size_t position)
{
    if (position < nombreChamps && nomsChamps[position] == cle)
        return int(position);
    for (int i = 0; i < nombreChamps; ++i) {
        if (nomsChamps[i] == cle)
            return i;
    }
    return -1;
}

// What one thread uses to make its contacts: every text goes into shared blocks, the repeating
// ones once.
struct Recueils
{
    TextesPartages textes;
    Recueil prenoms{textes}, codesPostaux{textes}, villes{textes}, pays{textes},
        fonctions{textes}, types{textes}, colonnes{textes};
};

// The contact is made at `place`, uninitialised storage, when the answer is `ok`; nothing is
// made there otherwise.
Lecture lireContact(const simdjson::dom::element &e, Recueils &recueils, Contact *place)
{
    simdjson::dom::object objet;
    if (e.get_object().get(objet))
        return Lecture::illisible;
    std::optional<qint64> id;
    QString textes[nombreChamps];
    bool estUneSociete = false;
    qint64 idSociete = 0;
    QMap<QString, QString> supplement;
    bool autresColonnes = false;
    std::size_t position = 0;
    for (const auto paire : objet) {
        const simdjson::dom::element valeur = paire.value;
        switch (const int c = champ(paire.key, position++)) {
        case cId:
            id = entierExact(valeur);
            break;
        case cEstUneSociete: {
            bool b = false;
            estUneSociete = !valeur.get_bool().get(b) && b;
            break;
        }
        case cIdSociete:
            idSociete = entierExact(valeur).value_or(0);
            break;
        case cSupplement: {
            supplement.clear();
            simdjson::dom::object libres;
            if (valeur.get_object().get(libres))
                break;
            for (const auto libre : libres) {
                std::string_view texte;
                if (libre.value.get_string().get(texte)) {
                    supplement.clear();
                    break;
                }
                supplement.insert(recueils.colonnes.texte(libre.key),
                                  recueils.textes.depuisUtf8(texte));
            }
            break;
        }
        case cPrenom:
            textes[c] = recueils.prenoms.texte(vueOu(valeur));
            break;
        case cCodePostal:
            textes[c] = recueils.codesPostaux.texte(vueOu(valeur));
            break;
        case cVille:
            textes[c] = recueils.villes.texte(vueOu(valeur));
            break;
        case cPays:
            textes[c] = recueils.pays.texte(vueOu(valeur));
            break;
        case cFonction:
            textes[c] = recueils.fonctions.texte(vueOu(valeur));
            break;
        case cType:
            textes[c] = recueils.types.texte(vueOu(valeur));
            break;
        case -1:
            autresColonnes = true;
            break;
        default:
            textes[c] = recueils.textes.depuisUtf8(vueOu(valeur));
            break;
        }
    }
    if (!id)
        return Lecture::illisible;
    if (supplement.isEmpty() && autresColonnes)
        return Lecture::lente;
    new (place) Contact(*id, std::move(textes[cCode]), std::move(textes[cNom]),
                   std::move(textes[cPrenom]), std::move(textes[cNomDeFamille]),
                   std::move(textes[cAdresse]), std::move(textes[cCodePostal]),
                   std::move(textes[cVille]), std::move(textes[cPays]),
                   std::move(textes[cFonction]), std::move(textes[cTelephones]),
                   std::move(textes[cType]), estUneSociete, idSociete,
                   std::move(textes[cModification]), std::move(supplement), &recueils.textes);
    return Lecture::ok;
}

std::optional<QDateTime> dateDe(const simdjson::dom::element &e)
{
    std::string_view v;
    if (e.get_string().get(v))
        return std::nullopt;
    return DateSnapshot::date(QJsonValue(texteDe(v)));
}

// A piece of the contacts array, cut between two contacts, read on its own by one thread.
struct Morceau
{
    std::string_view octets; // contacts separated by commas, without the brackets
    // Its size counts the contacts made so far: freeing it destroys those.
    QArrayDataPointer<Contact> contacts;
    bool analyse = false; // the piece parsed as a list of values
    bool lu = false;      // and every value read as a contact
    std::size_t place = 0; // index of its first contact in the whole list
};

// Making a contact (its texts, its folded search and sort keys) costs more than the parse, so a
// large directory is read in pieces on the shared thread pool, whose threads stay alive between
// reads, the calling thread taking part: each piece parsed then turned into contacts by the same
// thread while its parse is still in the cache; pieces small enough for a busy machine's threads
// to share them evenly. Cuts are made only before `{"` after `},`: a quote opening a key, never
// one inside a text (where quotes are escaped). A cut between objects nested inside a contact
// leaves pieces that do not parse: then the content is read again whole.
std::vector<Morceau> decouper(std::string_view contenu)
{
    std::vector<Morceau> morceaux;
    for (const std::string_view octets : MorceauxJson::decouper(contenu, 256 * 1024))
        morceaux.push_back(Morceau{octets, {}});
    return morceaux;
}

void lireMorceau(Morceau &morceau)
{
    // One parser and one buffer per pool thread, kept from one read to the next: growing fresh
    // ones costs more than the parse itself.
    thread_local simdjson::dom::parser analyseur;
    thread_local std::vector<char> tampon;
    const std::size_t n = morceau.octets.size();
    if (tampon.size() < n + 2 + simdjson::SIMDJSON_PADDING)
        tampon.resize(n + 2 + simdjson::SIMDJSON_PADDING);
    tampon[0] = '[';
    std::memcpy(tampon.data() + 1, morceau.octets.data(), n);
    tampon[n + 1] = ']';
    // The parser checks the UTF-8 as it goes.
    simdjson::dom::element racine;
    simdjson::dom::array valeurs;
    if (analyseur.parse(reinterpret_cast<const uint8_t *>(tampon.data()), n + 2, false).get(racine)
        || racine.get_array().get(valeurs))
        return;
    morceau.analyse = true;
    // A count of at least 2^24 - 1 is only a lower bound: then the room runs out and the piece is
    // left to the slower roads.
    const qsizetype place = qsizetype(valeurs.size());
    morceau.contacts = QArrayDataPointer<Contact>(QTypedArrayData<Contact>::allocate(place));
    if (place > 0 && !morceau.contacts.data())
        return;
    Recueils recueils;
    for (const simdjson::dom::element e : valeurs) {
        if (morceau.contacts.size == place
            || lireContact(e, recueils, morceau.contacts.data() + morceau.contacts.size)
                   != Lecture::ok)
            return;
        ++morceau.contacts.size;
    }
    morceau.lu = true;
}

// The whole list, the pieces' contacts moved into one storage by several threads (a contact is
// relocatable: its bytes are copied and the piece forgets it).
QList<Contact> assembler(std::vector<Morceau> &morceaux)
{
    if (morceaux.size() == 1)
        return QList<Contact>(std::move(morceaux.front().contacts));
    std::size_t total = 0;
    for (Morceau &m : morceaux) {
        m.place = total;
        total += std::size_t(m.contacts.size);
    }
    QArrayDataPointer<Contact> liste(QTypedArrayData<Contact>::allocate(qsizetype(total)));
    Parallele::pourChaque(morceaux.size(), [&liste, &morceaux](std::size_t i) {
        Morceau &m = morceaux[i];
        if (m.contacts.size == 0)
            return;
        std::memcpy(static_cast<void *>(liste.data() + m.place), m.contacts.data(),
                    std::size_t(m.contacts.size) * sizeof(Contact));
        m.contacts.size = 0;
    });
    liste.size = qsizetype(total);
    return QList<Contact>(std::move(liste));
}

void lireMorceaux(std::vector<Morceau> &morceaux)
{
    if (morceaux.size() == 1)
        lireMorceau(morceaux.front());
    else
        Parallele::pourChaque(morceaux.size(), [&morceaux](std::size_t i) { lireMorceau(morceaux[i]); });
}

// The contacts of the array's content, in file order; none when one does not read here.
std::optional<QList<Contact>> lireContenu(std::string_view contenu)
{
    std::vector<Morceau> morceaux = decouper(contenu);
    lireMorceaux(morceaux);
    const auto tous = [&morceaux](bool Morceau::*etat) {
        return std::all_of(morceaux.begin(), morceaux.end(),
                           [etat](const Morceau &m) { return m.*etat; });
    };
    // A cut between objects nested inside a contact: the content is read again in one piece.
    if (morceaux.size() > 1 && !tous(&Morceau::analyse)) {
        morceaux.clear();
        morceaux.push_back(Morceau{contenu, {}});
        lireMorceaux(morceaux);
    }
    if (!tous(&Morceau::lu))
        return std::nullopt;
    if (morceaux.empty())
        return QList<Contact>();
    return assembler(morceaux);
}

} // namespace

QByteArray RepertoireSnapshot::versOctets() const
{
    // The texts' length in UTF-16 units plus the keys: close to the size of mostly Latin text,
    // so that the buffer seldom grows.
    qsizetype estimation = 256;
    for (const Contact &c : contacts) {
        estimation += 240 + c.code.size() + c.nom.size() + c.prenom.size() + c.nomDeFamille.size()
                      + c.adresse.size() + c.codePostal.size() + c.ville.size() + c.pays.size()
                      + c.fonction.size() + c.telephones.size() + c.type.size()
                      + c.modification.size();
        for (auto it = c.supplement.begin(); it != c.supplement.end(); ++it)
            estimation += 6 + it.key().size() + it.value().size();
    }
    Tampon sortie(estimation + estimation / 16);
    sortie.ajouter("{\"horodatage\":");
    ecrireTexte(sortie, horodatage);
    sortie.ajouter(",\"dateSynchro\":");
    ecrireTexte(sortie, DateSnapshot::texte(dateSynchro));
    if (dateComplete) {
        sortie.ajouter(",\"dateComplete\":");
        ecrireTexte(sortie, DateSnapshot::texte(*dateComplete));
    }
    sortie.ajouter(",\"contacts\":[");
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        if (i > 0)
            sortie.ajouter(',');
        ecrireContact(sortie, contacts.at(i));
    }
    sortie.ajouter("]}");
    return std::move(sortie).finir();
}

std::optional<RepertoireSnapshot> RepertoireSnapshot::depuisOctets(const QByteArray &octets)
{
    // The contacts array opens after the first "contacts" key and closes at the last ']'. The
    // rest, with the array emptied, is read first; the array's content is read in pieces.
    const std::string_view tout(octets.constData(), std::size_t(octets.size()));
    constexpr std::string_view cleContacts = "\"contacts\":[";
    const std::size_t ouverture = tout.find(cleContacts);
    const std::size_t fermeture = tout.rfind(']');
    if (ouverture == std::string_view::npos || fermeture == std::string_view::npos
        || fermeture < ouverture + cleContacts.size())
        return std::nullopt;
    const std::size_t debutContenu = ouverture + cleContacts.size();
    const simdjson::padded_string entete(std::string(tout.substr(0, debutContenu))
                                         + std::string(tout.substr(fermeture)));
    simdjson::dom::parser analyseur;
    simdjson::dom::object objet;
    if (analyseur.parse(entete).get_object().get(objet))
        return std::nullopt;
    // Every value but the emptied array plain: then the brackets around the content read are
    // that array's own, and nothing else in the file nests.
    for (const auto membre : objet) {
        const auto type = membre.value.type();
        if ((type == simdjson::dom::element_type::ARRAY
             || type == simdjson::dom::element_type::OBJECT)
            && !(membre.key == "contacts" && simdjson::dom::array(membre.value).size() == 0))
            return std::nullopt;
    }
    std::string_view horodatage;
    simdjson::dom::array vide;
    simdjson::dom::element dateSynchro;
    if (objet["horodatage"].get_string().get(horodatage) || objet["contacts"].get_array().get(vide)
        || objet["dateSynchro"].get(dateSynchro))
        return std::nullopt;
    RepertoireSnapshot s;
    s.horodatage = texteDe(horodatage);
    const auto date = dateDe(dateSynchro);
    if (!date)
        return std::nullopt;
    s.dateSynchro = *date;
    simdjson::dom::element complete;
    if (!objet["dateComplete"].get(complete) && !complete.is_null()) {
        s.dateComplete = dateDe(complete);
        if (!s.dateComplete)
            return std::nullopt;
    }
    std::optional<QList<Contact>> contacts =
        lireContenu(tout.substr(debutContenu, fermeture - debutContenu));
    if (!contacts)
        return std::nullopt;
    s.contacts = std::move(*contacts);
    return s;
}
