#include "RepertoireSnapshot.h"

#include "DecodageJson.h"
#include "SnapshotTable.h"

#include <QJsonArray>

#include <simdjson.h>

#include <cstdlib>
#include <string_view>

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

std::optional<RepertoireSnapshot> RepertoireSnapshot::depuisJson(const QJsonObject &objet)
{
    const QJsonValue horodatage = objet.value(QStringLiteral("horodatage"));
    const QJsonValue contacts = objet.value(QStringLiteral("contacts"));
    const auto dateSynchro = DateSnapshot::date(objet.value(QStringLiteral("dateSynchro")));
    if (!horodatage.isString() || !contacts.isArray() || !dateSynchro)
        return std::nullopt;
    RepertoireSnapshot s;
    s.horodatage = horodatage.toString();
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

// A JSON string of the UTF-16 text, in UTF-8: quotes, backslashes and control characters
// escaped, a lone surrogate written as U+FFFD so that the file always stays valid UTF-8.
void ecrireTexte(QByteArray &sortie, QStringView texte)
{
    static constexpr char hex[] = "0123456789abcdef";
    sortie.append('"');
    const qsizetype n = texte.size();
    const char16_t *u = texte.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = u[i];
        if (c < 0x80) {
            if (c == u'"' || c == u'\\') {
                sortie.append('\\');
                sortie.append(char(c));
            } else if (c < 0x20) {
                const char echappe[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                sortie.append(echappe, sizeof echappe);
            } else {
                sortie.append(char(c));
            }
        } else if (c < 0x800) {
            const char octets[] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            sortie.append(octets, 2);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00
                   && u[i + 1] <= 0xDFFF) {
            const char32_t p = 0x10000 + ((c - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
            ++i;
            const char octets[] = {char(0xF0 | (p >> 18)), char(0x80 | ((p >> 12) & 0x3F)),
                                   char(0x80 | ((p >> 6) & 0x3F)), char(0x80 | (p & 0x3F))};
            sortie.append(octets, 4);
        } else {
            const char32_t v = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
            const char octets[] = {char(0xE0 | (v >> 12)), char(0x80 | ((v >> 6) & 0x3F)),
                                   char(0x80 | (v & 0x3F))};
            sortie.append(octets, 3);
        }
    }
    sortie.append('"');
}

void ecrireCle(QByteArray &sortie, const char *cle)
{
    sortie.append('"');
    sortie.append(cle);
    sortie.append("\":");
}

void ecrireContact(QByteArray &sortie, const Contact &c)
{
    sortie.append("{\"Id\":");
    sortie.append(QByteArray::number(c.id));
    const std::pair<const char *, const QString *> textes[] = {
        {"Code", &c.code},
        {"Nom", &c.nom},
        {"Prénom", &c.prenom},
        {"NomDeFamille", &c.nomDeFamille},
        {"Adresse", &c.adresse},
        {"Code Postal", &c.codePostal},
        {"Ville", &c.ville},
        {"Pays", &c.pays},
        {"Fonction", &c.fonction},
        {"Téléphones", &c.telephones},
        {"Type", &c.type},
        {"Modification", &c.modification},
    };
    for (const auto &[cle, texte] : textes) {
        sortie.append(',');
        ecrireCle(sortie, cle);
        ecrireTexte(sortie, *texte);
    }
    sortie.append(',');
    ecrireCle(sortie, "Est Une Société");
    sortie.append(c.estUneSociete ? "true" : "false");
    sortie.append(',');
    ecrireCle(sortie, "Id Société");
    sortie.append(QByteArray::number(c.idSociete));
    sortie.append(',');
    ecrireCle(sortie, "_supplement");
    sortie.append('{');
    bool premier = true;
    for (auto it = c.supplement.begin(); it != c.supplement.end(); ++it) {
        if (!premier)
            sortie.append(',');
        premier = false;
        ecrireTexte(sortie, it.key());
        sortie.append(':');
        ecrireTexte(sortie, it.value());
    }
    sortie.append("}}");
}

QString texteDe(std::string_view v)
{
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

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

QString texteOu(const simdjson::dom::element &e)
{
    std::string_view v;
    if (e.get_string().get(v))
        return {};
    return texteDe(v);
}

// Absent when the contact has no usable "Id", or when it needs the slow road (columns outside
// the stored keys with no "_supplement" to take them).
enum class Lecture { ok, illisible, lente };

Lecture lireContact(const simdjson::dom::element &e, std::optional<Contact> &sortie)
{
    simdjson::dom::object objet;
    if (e.get_object().get(objet))
        return Lecture::illisible;
    std::optional<qint64> id;
    QString champs[12];
    bool estUneSociete = false;
    qint64 idSociete = 0;
    QMap<QString, QString> supplement;
    bool autresColonnes = false;
    static constexpr std::string_view noms[12] = {
        "Code",    "Nom",  "Prénom",   "NomDeFamille", "Adresse", "Code Postal",
        "Ville",   "Pays", "Fonction", "Téléphones",   "Type",    "Modification"};
    for (const auto paire : objet) {
        const std::string_view cle = paire.key;
        const simdjson::dom::element valeur = paire.value;
        if (cle == "Id") {
            id = entierExact(valeur);
            continue;
        }
        if (cle == "Est Une Société") {
            bool b = false;
            estUneSociete = !valeur.get_bool().get(b) && b;
            continue;
        }
        if (cle == "Id Société") {
            idSociete = entierExact(valeur).value_or(0);
            continue;
        }
        if (cle == "_supplement") {
            supplement.clear();
            simdjson::dom::object libres;
            if (valeur.get_object().get(libres))
                continue;
            for (const auto libre : libres) {
                std::string_view texte;
                if (libre.value.get_string().get(texte)) {
                    supplement.clear();
                    break;
                }
                supplement.insert(texteDe(libre.key), texteDe(texte));
            }
            continue;
        }
        bool stockee = false;
        for (int i = 0; i < 12; ++i) {
            if (cle == noms[i]) {
                champs[i] = texteOu(valeur);
                stockee = true;
                break;
            }
        }
        if (!stockee)
            autresColonnes = true;
    }
    if (!id)
        return Lecture::illisible;
    if (supplement.isEmpty() && autresColonnes)
        return Lecture::lente;
    sortie.emplace(*id, std::move(champs[0]), std::move(champs[1]), std::move(champs[2]),
                   std::move(champs[3]), std::move(champs[4]), std::move(champs[5]),
                   std::move(champs[6]), std::move(champs[7]), std::move(champs[8]),
                   std::move(champs[9]), std::move(champs[10]), estUneSociete, idSociete,
                   std::move(champs[11]), std::move(supplement));
    return Lecture::ok;
}

std::optional<QDateTime> dateDe(const simdjson::dom::element &e)
{
    std::string_view v;
    if (e.get_string().get(v))
        return std::nullopt;
    return DateSnapshot::date(QJsonValue(texteDe(v)));
}

} // namespace

QByteArray RepertoireSnapshot::versOctets() const
{
    QByteArray sortie;
    // A contact takes some 300 bytes: one allocation for most directories.
    sortie.reserve(256 + contacts.size() * 320);
    sortie.append('{');
    ecrireCle(sortie, "horodatage");
    ecrireTexte(sortie, horodatage);
    sortie.append(',');
    ecrireCle(sortie, "dateSynchro");
    ecrireTexte(sortie, DateSnapshot::texte(dateSynchro));
    if (dateComplete) {
        sortie.append(',');
        ecrireCle(sortie, "dateComplete");
        ecrireTexte(sortie, DateSnapshot::texte(*dateComplete));
    }
    sortie.append(',');
    ecrireCle(sortie, "contacts");
    sortie.append('[');
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        if (i > 0)
            sortie.append(',');
        ecrireContact(sortie, contacts.at(i));
    }
    sortie.append("]}");
    return sortie;
}

std::optional<RepertoireSnapshot> RepertoireSnapshot::depuisOctets(QByteArrayView octets)
{
    if (octets.isEmpty())
        return std::nullopt;
    // The parser copies the bytes into its own padded buffer and checks the UTF-8 as it goes.
    // One per worker thread: growing a fresh one costs more than the parse itself.
    thread_local simdjson::dom::parser analyseur;
    simdjson::dom::element racine;
    if (analyseur.parse(reinterpret_cast<const uint8_t *>(octets.data()), size_t(octets.size()))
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
    s.contacts.reserve(qsizetype(contacts.size()));
    for (const simdjson::dom::element e : contacts) {
        std::optional<Contact> contact;
        if (lireContact(e, contact) != Lecture::ok)
            return std::nullopt;
        s.contacts.append(std::move(*contact));
    }
    return s;
}
