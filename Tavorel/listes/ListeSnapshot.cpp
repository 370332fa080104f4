#include "listes/ListeSnapshot.h"
#include "listes/LectureListe.h"

#include "DecodageJson.h"
#include "MorceauxJson.h"
#include "Parallele.h"
#include "SynchronisationTable.h"
#include "TexteJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

const QString cleHorodatage = QStringLiteral("horodatage");
const QString cleLignes = QStringLiteral("lignes");
const QString cleNoms = QStringLiteral("noms");
const QString cleLibelles = QStringLiteral("libelles");
const QString cleDateSynchro = QStringLiteral("dateSynchro");
const QString cleDateComplet = QStringLiteral("dateComplet");

std::optional<TableLignes> tableDepuis(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    return TableLignes::depuisJSON(v.toArray());
}

// A decimal id key of "noms" and "libelles": optional sign, digits, inside 64 bits.
std::optional<qint64> lireCle(QByteArrayView t)
{
    bool negatif = false;
    if (!t.isEmpty() && (t.front() == '+' || t.front() == '-')) {
        negatif = t.front() == '-';
        t = t.sliced(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    quint64 n = 0;
    const quint64 borne = negatif ? quint64(std::numeric_limits<qint64>::max()) + 1
                                  : quint64(std::numeric_limits<qint64>::max());
    for (const char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto chiffre = quint64(c - '0');
        if (n > (borne - chiffre) / 10)
            return std::nullopt;
        n = n * 10 + chiffre;
    }
    return negatif ? qint64(0 - n) : qint64(n);
}

// `strict`: a key that is not an id fails the whole map instead of being skipped.
std::optional<QMap<qint64, QString>> carteDepuis(const QJsonValue &v, bool strict)
{
    if (!v.isObject())
        return std::nullopt;
    QMap<qint64, QString> r;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        const auto id = lireCle(QByteArrayView(it.key().toUtf8()));
        if (!id) {
            if (strict)
                return std::nullopt;
            continue;
        }
        r.insert(*id, TexteJson::sansSurrogatIsole(it.value().toString()));
    }
    return r;
}

std::optional<ListeSnapshot> depuisObjet(const QJsonObject &o, bool strict)
{
    if (!o.value(cleHorodatage).isString())
        return std::nullopt;
    auto lignes = tableDepuis(o.value(cleLignes));
    auto noms = carteDepuis(o.value(cleNoms), strict);
    auto libelles = carteDepuis(o.value(cleLibelles), strict);
    const auto synchro = DateSnapshot::date(o.value(cleDateSynchro));
    const auto complet = DateSnapshot::date(o.value(cleDateComplet));
    if (!lignes || !noms || !libelles || !synchro || !complet)
        return std::nullopt;
    return ListeSnapshot{TexteJson::sansSurrogatIsole(o.value(cleHorodatage).toString()),
                         std::move(*lignes),
                         std::move(*noms),
                         std::move(*libelles),
                         *synchro,
                         *complet};
}

bool avantEnPointsDeCode(const QString &a, const QString &b)
{
    return a.toUcs4() < b.toUcs4();
}

void ecrireTexte(QByteArray &sortie, const QString &texte)
{
    TexteJson::ajouter(sortie, QStringView(texte));
}

void ecrireCarte(QByteArray &sortie, const QMap<qint64, QString> &carte)
{
    sortie += '{';
    bool premier = true;
    for (auto it = carte.begin(); it != carte.end(); ++it) {
        if (!premier)
            sortie += ',';
        premier = false;
        sortie += '"';
        sortie += QByteArray::number(it.key());
        sortie += "\":";
        ecrireTexte(sortie, it.value());
    }
    sortie += '}';
}

} // namespace

std::optional<ListeReponse> ListeReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    auto fiches = tableDepuis(o.value(u"fiches"));
    auto noms = tableDepuis(o.value(u"noms"));
    auto libelles = tableDepuis(o.value(u"libelles"));
    if (!fiches || !noms || !libelles)
        return std::nullopt;
    ListeReponse r;
    r.ok = o.value(u"ok").toBool(false);
    // The cursor is written back to the cache: it holds what the file will give back.
    const auto texte = [&](QStringView cle) -> std::optional<QString> {
        auto v = DecodageJson::texte(o.value(cle));
        if (v)
            *v = TexteJson::sansSurrogatIsole(*v);
        return v;
    };
    r.erreur = texte(u"erreur");
    r.horodatage = texte(u"horodatage");
    r.complet = DecodageJson::booleen(o.value(u"complet"));
    r.suite = DecodageJson::booleen(o.value(u"suite"));
    r.fiches = std::move(*fiches);
    r.noms = std::move(*noms);
    r.libelles = std::move(*libelles);
    return r;
}

ListeSnapshot ListeSnapshot::construire(const ListeReponse &reponse,
                                        const std::optional<ListeSnapshot> &base,
                                        const QDateTime &maintenant)
{
    const bool complet = reponse.complet.value_or(!base);
    ListeSnapshot s;
    s.lignes = TableLignes::fusion(base ? base->lignes : TableLignes(), reponse.fiches, complet,
                                   &ListeSnapshot::estALaCorbeille);
    s.horodatage = reponse.horodatage.value_or(base ? base->horodatage : QString());
    if (!complet && base) {
        s.noms = base->noms;
        s.libelles = base->libelles;
    }
    s.dateSynchro = maintenant;
    s.dateComplet = complet || !base ? maintenant : base->dateComplet;
    s.appliquerNoms(reponse);
    return s;
}

void ListeSnapshot::appliquerNoms(const ListeReponse &reponse)
{
    const TableLignes &n = reponse.noms;
    const int nom = n.colonne(u"Nom");
    for (qsizetype i = 0; i < n.taille(); ++i)
        noms.insert(n.id(i), n.texte(i, nom));

    const TableLignes &l = reponse.libelles;
    for (qsizetype i = 0; i < l.taille(); ++i) {
        const LigneBrute ligne = l.ligne(i);
        QStringList titres = ligne.colonnes.keys();
        std::sort(titres.begin(), titres.end(), avantEnPointsDeCode);
        QString libelle;
        for (const QString &t : titres) {
            const LigneBrute::Valeur v = ligne.colonnes.value(t);
            if (t != u"Id" && v.estTexte()) {
                libelle = v.texte();
                break;
            }
        }
        libelles.insert(l.id(i), libelle);
    }
}

void ListeSnapshot::ajouterPage(const ListeReponse &page)
{
    lignes = TableLignes::concatener(lignes, page.fiches, [](const TableLignes &t, qsizetype i) {
        return !estALaCorbeille(t, i);
    });
    appliquerNoms(page);
}

ListeSnapshot ListeSnapshot::avecApercu(const std::optional<ListeSnapshot> &apercu) const
{
    ListeSnapshot copie = *this;
    if (!apercu)
        return copie;
    QSet<qint64> ids;
    ids.reserve(lignes.taille());
    for (qsizetype i = 0; i < lignes.taille(); ++i)
        ids.insert(lignes.id(i));
    copie.lignes = TableLignes::concatener(
        lignes, apercu->lignes,
        [&ids](const TableLignes &t, qsizetype i) { return !ids.contains(t.id(i)); });
    for (auto it = apercu->noms.begin(); it != apercu->noms.end(); ++it) {
        if (!copie.noms.contains(it.key()))
            copie.noms.insert(it.key(), it.value());
    }
    for (auto it = apercu->libelles.begin(); it != apercu->libelles.end(); ++it) {
        if (!copie.libelles.contains(it.key()))
            copie.libelles.insert(it.key(), it.value());
    }
    return copie;
}

ListeSnapshot ListeSnapshot::sans(const QSet<qint64> &ids) const
{
    ListeSnapshot copie = *this;
    copie.lignes = lignes.filtree(
        [&ids](const TableLignes &t, qsizetype i) { return !ids.contains(t.id(i)); });
    return copie;
}

std::vector<QByteArray> ListeSnapshot::versMorceaux() const
{
    QByteArray tete = "{\"horodatage\":";
    ecrireTexte(tete, horodatage);
    tete += ",\"lignes\":";
    QByteArray queue = ",\"noms\":";
    ecrireCarte(queue, noms);
    queue += ",\"libelles\":";
    ecrireCarte(queue, libelles);
    queue += ",\"dateSynchro\":";
    ecrireTexte(queue, DateSnapshot::texte(dateSynchro));
    queue += ",\"dateComplet\":";
    ecrireTexte(queue, DateSnapshot::texte(dateComplet));
    queue += '}';
    std::vector<QByteArray> morceaux = lignes.jsonEnMorceaux();
    morceaux.insert(morceaux.begin(), std::move(tete));
    morceaux.push_back(std::move(queue));
    return morceaux;
}

QByteArray ListeSnapshot::versOctets() const
{
    QByteArray sortie;
    MorceauxJson::joindre(sortie, versMorceaux());
    return sortie;
}

QJsonObject ListeSnapshot::versJson() const
{
    return QJsonDocument::fromJson(versOctets()).object();
}

std::optional<ListeSnapshot> ListeSnapshot::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    return depuisObjet(json.toObject(), true);
}

std::optional<ListeSnapshot> ListeSnapshot::depuisArbre(const QJsonValue &arbre)
{
    if (!arbre.isObject())
        return std::nullopt;
    return depuisObjet(arbre.toObject(), false);
}

namespace {

using namespace simdjson;

QByteArrayView vue(std::string_view s)
{
    return QByteArrayView(s.data(), qsizetype(s.size()));
}

bool remplirValeur(TableLignes::Constructeur &c, int colonne, dom::element v)
{
    switch (v.type()) {
    case dom::element_type::STRING:
        c.texte(colonne, vue(std::string_view(v)));
        return true;
    case dom::element_type::INT64:
        c.nombre(colonne, double(int64_t(v)));
        return true;
    case dom::element_type::UINT64:
        c.nombre(colonne, double(uint64_t(v)));
        return true;
    case dom::element_type::DOUBLE:
        c.nombre(colonne, double(v));
        return true;
    case dom::element_type::BOOL:
        c.booleen(colonne, bool(v));
        return true;
    case dom::element_type::OBJECT: {
        const std::string texte = minify(v);
        c.objet(colonne, vue(texte));
        return true;
    }
    default:
        c.vide(colonne);
        return true;
    }
}

std::optional<QMap<qint64, QString>> carteRapide(dom::element v)
{
    dom::object o;
    if (v.get_object().get(o))
        return std::nullopt;
    QMap<qint64, QString> r;
    for (dom::key_value_pair champ : o) {
        std::string_view texte;
        if (champ.value.get_string().get(texte))
            return std::nullopt;
        if (const auto id = lireCle(vue(champ.key)))
            r.insert(*id, QString::fromUtf8(vue(texte)));
    }
    return r;
}

std::optional<QDateTime> dateRapide(dom::element v)
{
    std::string_view texte;
    if (v.get_string().get(texte))
        return std::nullopt;
    return DateSnapshot::date(QJsonValue(QString::fromUtf8(vue(texte))));
}

// One parser per thread: its buffers are reused from one read to the next.
dom::parser &parseur()
{
    thread_local dom::parser p;
    return p;
}

// Rows [debut, fin) of an array of row objects added to `c`; false when one is not an object.
bool remplirLignes(TableLignes::Constructeur &c, dom::array::iterator debut,
                   dom::array::iterator fin)
{
    // Titles repeat on every row: the raw key's bytes are looked up before any conversion.
    std::vector<std::pair<std::string_view, int>> recents;
    for (; debut != fin; ++debut) {
        dom::object objet;
        if ((*debut).get_object().get(objet))
            return false;
        std::size_t k = 0;
        for (dom::key_value_pair champ : objet) {
            int colonne;
            if (k < recents.size() && recents[k].first == champ.key) {
                colonne = recents[k].second;
            } else {
                colonne = c.colonneUtf8(vue(champ.key));
                if (k < recents.size())
                    recents[k] = {champ.key, colonne};
                else
                    recents.emplace_back(champ.key, colonne);
            }
            ++k;
            remplirValeur(c, colonne, champ.value);
        }
        c.finirLigne();
    }
    return true;
}

// Room for `lignes` rows read from `octets` bytes of text.
void reserver(TableLignes::Constructeur &c, qsizetype lignes, qsizetype octets)
{
    // Room for 48 cells a row, but never for more cells than the text can hold (five each at
    // least: "":0 and a comma), so that a small text of many empty rows asks for little.
    const qsizetype cellules = std::min(lignes * 48, octets / 5);
    c.reserver(lignes, cellules, octets / 2);
}

// An array of row objects; `octets`, the size of the text it was read from, bounds what is
// reserved.
std::optional<TableLignes> tableRapide(dom::array tableau, qsizetype octets)
{
    TableLignes::Constructeur c;
    reserver(c, qsizetype(tableau.size()), octets);
    if (!remplirLignes(c, tableau.begin(), tableau.end()))
        return std::nullopt;
    return c.finir();
}

// The snapshot of a stored file's top object; `lignes`, when given, holds its rows already read
// and the object's own "lignes" must then be empty.
std::optional<ListeSnapshot> snapshotDepuis(dom::object o, qsizetype octets,
                                            std::optional<TableLignes> lignes)
{
    dom::element horodatage, elementLignes, noms, libelles, synchro, complet;
    if (o["horodatage"].get(horodatage) || o["lignes"].get(elementLignes) || o["noms"].get(noms) ||
        o["libelles"].get(libelles) || o["dateSynchro"].get(synchro) ||
        o["dateComplet"].get(complet))
        return std::nullopt;
    std::string_view texteHorodatage;
    if (horodatage.get_string().get(texteHorodatage))
        return std::nullopt;
    dom::array tableau;
    if (elementLignes.get_array().get(tableau) || (lignes && tableau.size() != 0))
        return std::nullopt;

    ListeSnapshot s;
    s.horodatage = QString::fromUtf8(vue(texteHorodatage));
    auto cartes = carteRapide(noms);
    auto cartes2 = carteRapide(libelles);
    const auto dateS = dateRapide(synchro);
    const auto dateC = dateRapide(complet);
    if (!lignes)
        lignes = tableRapide(tableau, octets);
    if (!cartes || !cartes2 || !dateS || !dateC || !lignes)
        return std::nullopt;
    s.lignes = std::move(*lignes);
    s.noms = std::move(*cartes);
    s.libelles = std::move(*cartes2);
    s.dateSynchro = *dateS;
    s.dateComplet = *dateC;
    return s;
}

// A piece of the rows' array, cut between two rows, read by one thread into a builder of its
// own.
struct Morceau
{
    std::string_view octets; // rows separated by commas, without the brackets
    TableLignes::Constructeur *constructeur = nullptr;
    bool lu = false;
};

// Large lists are read in pieces of about this many bytes: small enough for the threads of a
// busy machine to share them evenly, and for each thread's parser to stay small and be reused
// from one read to the next instead of growing to the size of the whole file.
constexpr std::size_t tailleMorceau = 512 * 1024;

// The piece's rows from `texte`, the piece between brackets (`n` bytes, with the parser's padding
// after them).
void lireMorceau(Morceau &morceau, const char *texte, std::size_t n)
{
    // One parser per thread, kept from one read to the next.
    thread_local dom::parser analyseur;
    dom::element racine;
    dom::array lignes;
    if (analyseur.parse(reinterpret_cast<const uint8_t *>(texte), n, false).get(racine) ||
        racine.get_array().get(lignes))
        return;
    reserver(*morceau.constructeur, qsizetype(lignes.size()), qsizetype(n));
    morceau.lu = remplirLignes(*morceau.constructeur, lignes.begin(), lignes.end());
}

// The piece copied between brackets into a buffer of the thread's, then read.
void copierEtLireMorceau(Morceau &morceau)
{
    thread_local std::vector<char> tampon;
    const std::size_t n = morceau.octets.size();
    if (tampon.size() < n + 2 + SIMDJSON_PADDING)
        tampon.resize(n + 2 + SIMDJSON_PADDING);
    tampon[0] = '[';
    std::memcpy(tampon.data() + 1, morceau.octets.data(), n);
    tampon[n + 1] = ']';
    lireMorceau(morceau, tampon.data(), n + 2);
}

// Every piece read where it lies in `octets`: the commas around a piece are turned into its
// brackets while it is parsed. Two neighbours share a comma, so the even pieces are parsed
// first, then the odd ones; the commas are put back at the end.
void lireMorceauxEnPlace(std::vector<Morceau> &morceaux, QByteArray &octets)
{
    char *const debut = octets.data();
    const auto virgule = [&](std::size_t i) { // the comma after piece i
        return debut + (morceaux[i].octets.data() - octets.constData()) +
               qsizetype(morceaux[i].octets.size());
    };
    for (std::size_t tour = 0; tour < 2; ++tour) {
        for (std::size_t i = 0; i + 1 < morceaux.size(); ++i)
            *virgule(i) = i % 2 == tour ? ']' : '[';
        Parallele::pourChaque((morceaux.size() + 1 - tour) / 2, [&](std::size_t k) {
            Morceau &m = morceaux[2 * k + tour];
            lireMorceau(m, m.octets.data() - 1, m.octets.size() + 2);
        });
    }
    for (std::size_t i = 0; i + 1 < morceaux.size(); ++i)
        *virgule(i) = ',';
}

// Whether the text before a key leaves that key directly in the top object: outside every text,
// one level deep.
bool auPremierNiveau(std::string_view avant)
{
    int profondeur = 0;
    bool dansTexte = false;
    for (std::size_t i = 0; i < avant.size(); ++i) {
        const char c = avant[i];
        if (dansTexte) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                dansTexte = false;
        } else if (c == '"') {
            dansTexte = true;
        } else if (c == '{' || c == '[') {
            ++profondeur;
        } else if (c == '}' || c == ']') {
            --profondeur;
        }
    }
    return !dansTexte && profondeur == 1;
}

// A large stored list read in pieces on several threads; none when the file is small or does not
// have the form its writer gives it (then the whole file is read in one go). The rows' array is
// found by its key and by the key that follows it in every form the list was ever written in;
// the rest of the file, with the array emptied, is read first. The array found must be the one
// the whole read takes: the value of the top object's only "lignes" key.
// `modifiable`: the same bytes, which may be written to while they are read.
std::optional<ListeSnapshot> lireEnMorceaux(const QByteArray &octets, QByteArray *modifiable)
{
    const std::string_view tout(octets.constData(), std::size_t(octets.size()));
    constexpr std::string_view cleLignes = "\"lignes\":[";
    constexpr std::string_view cleSuivante = "],\"noms\":";
    const std::size_t ouverture = tout.find(cleLignes);
    const std::size_t fermeture = tout.rfind(cleSuivante);
    if (ouverture == std::string_view::npos || fermeture == std::string_view::npos ||
        fermeture < ouverture + cleLignes.size())
        return std::nullopt;
    if (!auPremierNiveau(tout.substr(0, ouverture)))
        return std::nullopt;
    const std::size_t debutContenu = ouverture + cleLignes.size();
    const std::string_view contenu = tout.substr(debutContenu, fermeture - debutContenu);
    if (contenu.size() < 2 * tailleMorceau)
        return std::nullopt;
    std::string reste;
    reste.reserve(tout.size() - contenu.size() + SIMDJSON_PADDING);
    reste.append(tout.substr(0, debutContenu));
    reste.append(tout.substr(fermeture));
    dom::parser analyseur;
    dom::object o;
    if (analyseur.parse(reste).get_object().get(o))
        return std::nullopt;
    // A repeated key (which the whole read takes the first of) may be written any way.
    int clesLignes = 0;
    for (dom::key_value_pair champ : o)
        clesLignes += champ.key == "lignes" ? 1 : 0;
    if (clesLignes != 1)
        return std::nullopt;

    std::vector<Morceau> morceaux;
    for (const std::string_view octets : MorceauxJson::decouper(contenu, tailleMorceau))
        morceaux.push_back(Morceau{octets});
    std::vector<TableLignes::Constructeur> constructeurs(morceaux.size());
    for (std::size_t i = 0; i < morceaux.size(); ++i)
        morceaux[i].constructeur = &constructeurs[i];
    // In place when the bytes can be written to and the parser's padding follows them.
    if (modifiable && OctetsSnapshot::margeApres(octets, qsizetype(SIMDJSON_PADDING)))
        lireMorceauxEnPlace(morceaux, *modifiable);
    else
        Parallele::pourChaque(morceaux.size(),
                              [&morceaux](std::size_t i) { copierEtLireMorceau(morceaux[i]); });
    if (!std::all_of(morceaux.begin(), morceaux.end(), [](const Morceau &m) { return m.lu; }))
        return std::nullopt;
    constructeurs.front().assembler(std::span(constructeurs).subspan(1));
    return snapshotDepuis(o, qsizetype(reste.size()), constructeurs.front().finir());
}

} // namespace

std::optional<ListeSnapshot> ListeSnapshot::depuisOctets(QByteArray &octets)
{
    // Not shared: written to, the bytes change for no other array.
    octets.detach();
    if (auto s = lireEnMorceaux(octets, &octets))
        return s;
    return depuisOctets(std::as_const(octets));
}

std::optional<ListeSnapshot> ListeSnapshot::depuisOctets(const QByteArray &octets)
{
    if (auto s = lireEnMorceaux(octets, nullptr))
        return s;
    // The bytes are read in place when they have the parser's padding after them (the cache's
    // reads do).
    const bool enPlace = OctetsSnapshot::margeApres(octets, qsizetype(SIMDJSON_PADDING));
    dom::element racine;
    if (parseur().parse(octets.constData(), std::size_t(octets.size()), !enPlace).get(racine))
        return std::nullopt;
    dom::object o;
    if (racine.get_object().get(o))
        return std::nullopt;
    return snapshotDepuis(o, octets.size(), std::nullopt);
}

std::optional<ListeReponse> lireListeRapide(const QByteArray &corps)
{
    dom::element racine;
    if (parseur().parse(corps.constData(), std::size_t(corps.size()), true).get(racine))
        return std::nullopt;
    dom::object o;
    if (racine.get_object().get(o))
        return std::nullopt;
    ListeReponse r;
    std::optional<dom::array> fiches, noms, libelles;
    std::vector<std::string_view> vues;
    // A text or a flag read as ListeReponse::depuisJSON reads it: any other type gives none.
    const auto texte = [](dom::element v) -> std::optional<QString> {
        std::string_view t;
        if (v.get_string().get(t))
            return std::nullopt;
        return QString::fromUtf8(vue(t));
    };
    const auto drapeau = [](dom::element v) -> std::optional<bool> {
        bool b = false;
        if (v.get_bool().get(b))
            return std::nullopt;
        return b;
    };
    for (dom::key_value_pair champ : o) {
        // A key sent twice is left to the general reader, which keeps one of the two.
        if (std::find(vues.begin(), vues.end(), champ.key) != vues.end())
            return std::nullopt;
        vues.push_back(champ.key);
        const std::string_view cle = champ.key;
        const auto tableau = [&](std::optional<dom::array> &cible) {
            dom::array a;
            if (!champ.value.get_array().get(a))
                cible = a;
        };
        if (cle == "ok")
            r.ok = drapeau(champ.value).value_or(false);
        else if (cle == "erreur")
            r.erreur = texte(champ.value);
        else if (cle == "horodatage")
            r.horodatage = texte(champ.value);
        else if (cle == "complet")
            r.complet = drapeau(champ.value);
        else if (cle == "suite")
            r.suite = drapeau(champ.value);
        else if (cle == "fiches")
            tableau(fiches);
        else if (cle == "noms")
            tableau(noms);
        else if (cle == "libelles")
            tableau(libelles);
    }
    if (!fiches || !noms || !libelles)
        return std::nullopt;
    auto tFiches = tableRapide(*fiches, corps.size());
    auto tNoms = tableRapide(*noms, 0);
    auto tLibelles = tableRapide(*libelles, 0);
    if (!tFiches || !tNoms || !tLibelles)
        return std::nullopt;
    r.fiches = std::move(*tFiches);
    r.noms = std::move(*tNoms);
    r.libelles = std::move(*tLibelles);
    return r;
}
