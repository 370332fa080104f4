#include "RepertoireSnapshot.h"

#include "DecodageJson.h"
#include "SnapshotTable.h"
#include "TexteJson.h"

#include <QJsonArray>
#include <QThread>

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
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

// The bytes were checked as UTF-8 by the parser. Plain ASCII, most of a French directory's
// fields, is widened in place without the general decoder.
QString texteDe(std::string_view v)
{
    const qsizetype n = qsizetype(v.size());
    if (n == 0)
        return {};
    const auto *octets = reinterpret_cast<const unsigned char *>(v.data());
    unsigned char ou = 0;
    for (qsizetype i = 0; i < n; ++i)
        ou |= octets[i];
    if (ou >= 0x80)
        return QString::fromUtf8(v.data(), n);
    QString texte(n, Qt::Uninitialized);
    char16_t *u = reinterpret_cast<char16_t *>(texte.data());
    for (qsizetype i = 0; i < n; ++i)
        u[i] = octets[i];
    return texte;
}

// Towns, countries, types, first names and the free columns' names repeat from one contact to
// the next: each distinct text is made once per file and shared by every contact that has it.
class Recueil
{
public:
    QString texte(std::string_view v)
    {
        if (v.empty())
            return {};
        if (const auto it = m_textes.find(v); it != m_textes.end())
            return it->second;
        QString t = texteDe(v);
        // A field that turns out to be unique per contact stops being recorded.
        if (m_textes.size() < 4096)
            m_textes.emplace(v, t);
        return t;
    }

private:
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

struct Recueils
{
    Recueil prenoms, codesPostaux, villes, pays, fonctions, types, colonnes;
};

Lecture lireContact(const simdjson::dom::element &e, Recueils &recueils,
                    std::optional<Contact> &sortie)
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
                supplement.insert(recueils.colonnes.texte(libre.key), texteDe(texte));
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
            textes[c] = texteDe(vueOu(valeur));
            break;
        }
    }
    if (!id)
        return Lecture::illisible;
    if (supplement.isEmpty() && autresColonnes)
        return Lecture::lente;
    sortie.emplace(*id, std::move(textes[cCode]), std::move(textes[cNom]),
                   std::move(textes[cPrenom]), std::move(textes[cNomDeFamille]),
                   std::move(textes[cAdresse]), std::move(textes[cCodePostal]),
                   std::move(textes[cVille]), std::move(textes[cPays]),
                   std::move(textes[cFonction]), std::move(textes[cTelephones]),
                   std::move(textes[cType]), estUneSociete, idSociete,
                   std::move(textes[cModification]), std::move(supplement));
    return Lecture::ok;
}

std::optional<QDateTime> dateDe(const simdjson::dom::element &e)
{
    std::string_view v;
    if (e.get_string().get(v))
        return std::nullopt;
    return DateSnapshot::date(QJsonValue(texteDe(v)));
}

// The contacts of a parsed file, in file order. Making a contact (its texts, its folded search
// and sort keys) costs several times the parse, so a large directory is built in slices on
// several threads; the parsed document is only read meanwhile. None when one contact does not
// read here.
std::optional<QList<Contact>> construireContacts(const std::vector<simdjson::dom::element> &elements)
{
    constexpr std::size_t parTranche = 2500;
    const std::size_t n = elements.size();
    const std::size_t tranches = std::clamp<std::size_t>(
        n / parTranche, 1, std::size_t(std::max(1, QThread::idealThreadCount())));
    std::vector<QList<Contact>> resultats(tranches);
    // One byte per slice: a vector<bool> would pack the flags that threads write at once.
    std::vector<char> reussies(tranches, 0);
    const auto construire = [&](std::size_t t) {
        const std::size_t debut = n * t / tranches;
        const std::size_t fin = n * (t + 1) / tranches;
        QList<Contact> &sortie = resultats[t];
        sortie.reserve(qsizetype(fin - debut));
        Recueils recueils;
        for (std::size_t i = debut; i < fin; ++i) {
            std::optional<Contact> contact;
            if (lireContact(elements[i], recueils, contact) != Lecture::ok)
                return;
            sortie.append(std::move(*contact));
        }
        reussies[t] = 1;
    };
    std::vector<std::thread> fils;
    fils.reserve(tranches - 1);
    for (std::size_t t = 1; t < tranches; ++t)
        fils.emplace_back(construire, t);
    construire(0);
    for (std::thread &f : fils)
        f.join();
    if (std::find(reussies.begin(), reussies.end(), 0) != reussies.end())
        return std::nullopt;
    QList<Contact> tous = std::move(resultats[0]);
    tous.reserve(qsizetype(n));
    for (std::size_t t = 1; t < tranches; ++t)
        tous.append(std::move(resultats[t]));
    return tous;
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
    if (octets.isEmpty())
        return std::nullopt;
    // The parser checks the UTF-8 as it goes. It reads the bytes in place when they have its
    // padding after them (the cache's reads do), else from a padded copy.
    // One per worker thread: growing a fresh one costs more than the parse itself.
    thread_local simdjson::dom::parser analyseur;
    static_assert(OctetsSnapshot::marge >= qsizetype(simdjson::SIMDJSON_PADDING));
    const bool enPlace = OctetsSnapshot::margeApres(octets, qsizetype(simdjson::SIMDJSON_PADDING));
    simdjson::dom::element racine;
    if (analyseur
            .parse(reinterpret_cast<const uint8_t *>(octets.constData()), size_t(octets.size()),
                   !enPlace)
            .get(racine))
        return std::nullopt;
    simdjson::dom::object objet;
    if (racine.get_object().get(objet))
        return std::nullopt;
    std::string_view horodatage;
    simdjson::dom::array contacts;
    simdjson::dom::element dateSynchro;
    if (objet["horodatage"].get_string().get(horodatage)
        || objet["contacts"].get_array().get(contacts) || objet["dateSynchro"].get(dateSynchro))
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
    std::vector<simdjson::dom::element> elements;
    elements.reserve(contacts.size());
    for (const simdjson::dom::element e : contacts)
        elements.push_back(e);
    std::optional<QList<Contact>> lus = construireContacts(elements);
    if (!lus)
        return std::nullopt;
    s.contacts = std::move(*lus);
    return s;
}
