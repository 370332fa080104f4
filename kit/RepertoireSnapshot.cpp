#include "RepertoireSnapshot.h"

#include "DecodageJson.h"
#include "SnapshotTable.h"
#include "TexteJson.h"
#include "TextesPartages.h"

#include <QJsonArray>
#include <QtConcurrent/QtConcurrentMap>

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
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
                   std::move(textes[cModification]), std::move(supplement), recueils.textes);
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
// and sort keys) costs more than the parse, so a large directory is built in slices on the
// shared thread pool, whose threads stay alive between reads (starting threads for each read costs
// as much as the build), this thread taking part; slices small enough for a busy machine's
// threads to share them evenly. The parsed document is only read meanwhile. Each slice makes its
// contacts in place in the list's one storage, so that they are never moved afterwards. None when
// one contact does not read here.
std::optional<QList<Contact>> construireContacts(const std::vector<simdjson::dom::element> &elements)
{
    constexpr std::size_t parTranche = 800;
    const std::size_t n = elements.size();
    // Its size stays 0 until every contact is made: on failure, freeing it destroys none.
    QArrayDataPointer<Contact> liste(QTypedArrayData<Contact>::allocate(qsizetype(n)));
    if (n > 0 && !liste.data())
        return std::nullopt;
    struct Tranche
    {
        std::size_t debut = 0;
        std::size_t fin = 0;
        std::size_t faits = 0; // made from `debut` on; all of them when the slice read whole
    };
    std::vector<Tranche> tranches(std::max<std::size_t>(1, n / parTranche));
    for (std::size_t t = 0; t < tranches.size(); ++t)
        tranches[t] = {n * t / tranches.size(), n * (t + 1) / tranches.size()};
    const auto construire = [&elements, &liste](Tranche &tranche) {
        Recueils recueils;
        std::size_t i = tranche.debut;
        while (i < tranche.fin && lireContact(elements[i], recueils, liste.data() + i) == Lecture::ok)
            ++i;
        tranche.faits = i - tranche.debut;
    };
    if (tranches.size() == 1)
        construire(tranches.front());
    else
        QtConcurrent::blockingMap(tranches, construire);
    const bool complet = std::all_of(tranches.begin(), tranches.end(), [](const Tranche &t) {
        return t.faits == t.fin - t.debut;
    });
    if (!complet) {
        for (const Tranche &t : tranches)
            std::destroy_n(liste.data() + t.debut, t.faits);
        return std::nullopt;
    }
    liste.size = qsizetype(n);
    return QList<Contact>(std::move(liste));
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
