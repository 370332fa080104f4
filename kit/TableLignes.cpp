/*
 * Keeps a table of rows with named columns in a few flat buffers, and reads, writes, filters and
 * merges it. The cells of all rows follow each other in one vector, row i owning those from
 * debuts[i] up to debuts[i + 1]; texts and nested objects are byte ranges of one arena. A
 * Constructeur appends cells, closes a row with finirLigne or copies a closed one with
 * copierLigne, and finir hands its storage over as a table. Cells name their column by number and
 * their bytes by offset, so a row taken from another table needs both translated before it fits.
 */
#include "TableLignes.h"

#include "MorceauxJson.h"
#include "PagesLarges.h"
#include "Parallele.h"
#include "TexteJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

const QString titreId = QStringLiteral("Id");
const QString titreCode = QStringLiteral("Code");

// At most this many bytes for a number.
constexpr qsizetype tailleNombre = 32;

// The shortest text that reads back as the same double, exactly as std::to_chars writes it,
// except for whole numbers beyond 64 bits, which take the exponent form: as plain digits they
// are integers that the fast reader refuses, and every later read of the file would go the slow
// way. Whole numbers below 2^53 whose plain digits are not longer than their exponent form
// (to_chars takes the shorter of the two, the plain one on a tie) are written digit by digit: most
// numbers of a list are such amounts, quantities and ids.
char *ecrireNombreJson(char *p, double d)
{
    // JSON has no NaN nor infinity: such a number is written as null.
    if (!std::isfinite(d)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    const double absolu = std::fabs(d);
    if (absolu >= 1 && absolu < 9007199254740992.0 && absolu == std::floor(absolu)) {
        const auto entier = quint64(absolu);
        // Counted on the number, not read back from the digits: at least 1, it has a digit that
        // is not 0, and the compiler sees every digit read was written.
        int zeros = 0;
        for (quint64 m = entier; m % 10 == 0; m /= 10)
            ++zeros;
        // Filled from the right: the last digit lands at index 19 and the text starts at 20 -
        // longueur. Below 2^53 there are at most 16 digits.
        char chiffres[20];
        int longueur = 0;
        for (quint64 n = entier; n != 0; n /= 10)
            chiffres[19 - longueur++] = char('0' + n % 10);
        const int significatifs = longueur - zeros;
        // "d.ddde+XX": the exponent is below 16, two digits.
        const int exposant = significatifs + (significatifs > 1 ? 1 : 0) + 4;
        // 1500 has 2 significant digits, so "1.5e+03" takes 7 characters against 4 and the plain
        // form is written. 100000 has 1, so "1e+05" takes 5 against 6 and the number goes on to
        // to_chars at the end.
        if (longueur <= exposant) {
            if (d < 0)
                *p++ = '-';
            std::memcpy(p, chiffres + 20 - longueur, size_t(longueur));
            return p + longueur;
        }
    } else if (absolu > 1 && absolu < 1e9) {
        // Amounts with a few decimals: the fewest decimals that read back as the same double are
        // the shortest text, and from 1 up the plain form is the shorter one. Below 1e9 a step of
        // 10^-4 is far above the double's own step, so that the decimals are found exactly.
        double echelle = 10;
        for (int decimales = 1; decimales <= 4; ++decimales, echelle *= 10) {
            // 12.25 times 10 rounds to 122, and 12.2 is not the same double; times 100 gives 1225,
            // which divides back to 12.25, so two decimals are enough.
            const double entier = std::nearbyint(absolu * echelle);
            if (entier / echelle != absolu)
                continue;
            auto n = quint64(entier);
            char chiffres[24];
            int longueur = 0;
            // Digits are written from the last to the first, with the point once `decimales` of
            // them are down: 125 with one decimal gives '5', '.', '2', '1', read as "12.5".
            for (; n != 0 || longueur <= decimales; n /= 10) {
                if (longueur == decimales)
                    chiffres[23 - longueur++] = '.';
                chiffres[23 - longueur++] = char('0' + n % 10);
            }
            if (d < 0)
                *p++ = '-';
            std::memcpy(p, chiffres + 24 - longueur, size_t(longueur));
            return p + longueur;
        }
    } else if (d == 0 && !std::signbit(d)) {
        *p = '0';
        return p + 1;
    } else if (absolu >= 9223372036854775808.0) {
        // Past 2^63 in size the digits may not fit the reader's 64-bit integers.
        return std::to_chars(p, p + tailleNombre, d, std::chars_format::scientific).ptr;
    }
    // What is left comes here: sizes below 1, numbers with more than four decimals, whole numbers
    // shorter in exponent form or from 2^53 up to 2^63, and negative zero, whose sign is kept as
    // "-0".
    return std::to_chars(p, p + tailleNombre, d).ptr;
}

// The value with every lone surrogate of its keys and texts replaced by U+FFFD.
QJsonValue sansSurrogatIsole(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return TexteJson::sansSurrogatIsole(v.toString());
    case QJsonValue::Array: {
        QJsonArray r;
        for (const QJsonValue &e : v.toArray())
            r.append(sansSurrogatIsole(e));
        return r;
    }
    case QJsonValue::Object: {
        QJsonObject r;
        const QJsonObject o = v.toObject();
        // Two keys that become equal once replaced end as one entry, with the value inserted last.
        for (auto it = o.begin(); it != o.end(); ++it)
            r.insert(TexteJson::sansSurrogatIsole(it.key()), sansSurrogatIsole(it.value()));
        return r;
    }
    default:
        return v;
    }
}

} // namespace

// An empty table has a storage too, so the methods read through d without testing it.
TableLignes::TableLignes() : d(std::make_shared<const Stockage>()) {}

// Titles are stored composed by Constructeur::colonne. The title is tried as given first, so the
// cost of composing it is paid on a miss alone. The -1 of an unknown title can go straight to
// cellule, which answers with no cell.
int TableLignes::colonne(QStringView titre) const
{
    if (const auto it = d->index.constFind(titre.toString()); it != d->index.cend())
        return *it;
    const QString compose =
        TexteJson::sansSurrogatIsole(titre.toString()).normalized(QString::NormalizationForm_C);
    return d->index.value(compose, -1);
}

// Scans the cells of the row, which lie in the order they were added and not by column number. A
// row holds no cell for a column it was not given, hence the null result. The pointer leads into
// the table's storage and must not outlive it.
const TableLignes::Cellule *TableLignes::cellule(qsizetype ligne, int colonne) const
{
    if (colonne < 0 || ligne < 0 || ligne >= taille())
        return nullptr;
    const auto c = quint32(colonne);
    const Cellule *p = d->cellules.data() + d->debuts[std::size_t(ligne)];
    const Cellule *fin = d->cellules.data() + d->debuts[std::size_t(ligne) + 1];
    for (; p < fin; ++p) {
        if (p->colonne == c)
            return p;
    }
    return nullptr;
}

LigneBrute::Valeur TableLignes::versValeur(const Cellule &c) const
{
    switch (c.cas) {
    case Cas::texte:
        return LigneBrute::Valeur::depuisJSON(QString::fromUtf8(
            d->arene.constData() + c.texte.debut, qsizetype(c.texte.longueur)));
    case Cas::nombre:
        return LigneBrute::Valeur::depuisJSON(c.nombre);
    case Cas::booleen:
        return LigneBrute::Valeur::depuisJSON(c.booleen);
    // An object is kept as its JSON bytes and parsed again at each call, so a caller that needs it
    // several times should hold on to the result.
    case Cas::objet: {
        const QJsonDocument doc = QJsonDocument::fromJson(
            d->arene.mid(qsizetype(c.texte.debut), qsizetype(c.texte.longueur)));
        return LigneBrute::Valeur::depuisJSON(doc.object());
    }
    case Cas::vide:
        break;
    }
    return {};
}

// No value means that the row has no such cell; a cell that holds null gives an empty Valeur
// instead.
std::optional<LigneBrute::Valeur> TableLignes::valeur(qsizetype ligne, int colonne) const
{
    const Cellule *c = cellule(ligne, colonne);
    if (!c)
        return std::nullopt;
    return versValeur(*c);
}

QString TableLignes::texte(qsizetype ligne, int colonne) const
{
    const Cellule *c = cellule(ligne, colonne);
    if (!c)
        return QString();
    switch (c->cas) {
    case Cas::texte:
        return QString::fromUtf8(d->arene.constData() + c->texte.debut,
                                 qsizetype(c->texte.longueur));
    case Cas::nombre:
        return LigneBrute::texteNombre(c->nombre);
    // False reads as an empty text, the same as a missing cell, a null or an object.
    case Cas::booleen:
        return c->booleen ? QStringLiteral("Oui") : QString();
    default:
        return QString();
    }
}

// A view into the arena, without a copy: it must not outlive the table's storage. An empty text
// and a cell of another kind both give an empty view.
QByteArrayView TableLignes::utf8(qsizetype ligne, int colonne) const
{
    const Cellule *c = cellule(ligne, colonne);
    if (!c || c->cas != Cas::texte)
        return {};
    return QByteArrayView(d->arene.constData() + c->texte.debut, qsizetype(c->texte.longueur));
}

// Nothing is converted: a number stored as text reads as 0, like a missing cell.
double TableLignes::nombre(qsizetype ligne, int colonne) const
{
    const Cellule *c = cellule(ligne, colonne);
    return c && c->cas == Cas::nombre ? c->nombre : 0;
}

bool TableLignes::booleen(qsizetype ligne, int colonne) const
{
    const Cellule *c = cellule(ligne, colonne);
    return c && c->cas == Cas::booleen && c->booleen;
}

// Compares one UTF-8 byte, so `car` has to be ASCII to stand for a whole character. An empty code,
// or one that is not a text, gives false.
bool TableLignes::codeCommencePar(qsizetype ligne, char car) const
{
    const QByteArrayView code = utf8(ligne, d->colonneCode);
    return !code.isEmpty() && code.front() == car;
}

// The index is not checked here, unlike in cellule: it must be from 0 to taille() - 1.
LigneBrute TableLignes::ligne(qsizetype ligne) const
{
    LigneBrute r;
    const std::size_t i = std::size_t(ligne);
    for (quint32 k = d->debuts[i]; k < d->debuts[i + 1]; ++k) {
        const Cellule &c = d->cellules[k];
        r.colonnes.insert(d->titres.at(qsizetype(c.colonne)), versValeur(c));
    }
    return r;
}

QList<LigneBrute> TableLignes::lignes() const
{
    QList<LigneBrute> r;
    r.reserve(taille());
    for (qsizetype i = 0; i < taille(); ++i)
        r.append(ligne(i));
    return r;
}

// A single element that is not an object refuses the whole array, and the rows already built are
// dropped with the builder.
std::optional<TableLignes> TableLignes::depuisJSON(const QJsonArray &lignes)
{
    Constructeur c;
    for (const QJsonValue &l : lignes) {
        if (!l.isObject())
            return std::nullopt;
        const QJsonObject o = l.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            c.valeur(c.colonne(it.key()), it.value());
        c.finirLigne();
    }
    return c.finir();
}

TableLignes TableLignes::depuis(const QList<LigneBrute> &lignes)
{
    Constructeur c;
    for (const LigneBrute &l : lignes) {
        for (auto it = l.colonnes.begin(); it != l.colonnes.end(); ++it)
            c.valeur(c.colonne(it.key()), it->json());
        c.finirLigne();
    }
    return c.finir();
}

// Goes through the written text, so the array is what a reader of that text would get: a NaN, for
// instance, has become null.
QJsonArray TableLignes::versJson() const
{
    QByteArray texte;
    ecrireJson(texte);
    return QJsonDocument::fromJson(texte).array();
}

std::vector<QByteArray> TableLignes::jsonEnMorceaux() const
{
    // Each title once as its JSON key with the colon and the comma before it.
    std::vector<QByteArray> titres;
    titres.reserve(std::size_t(d->titres.size()));
    for (const QString &t : d->titres) {
        QByteArray b(1, ',');
        TexteJson::ajouter(b, QStringView(t));
        b += ':';
        titres.push_back(std::move(b));
    }
    // A large table is written in pieces of rows by several threads.
    const std::size_t lignes = d->ids.size();
    // Rounded up: with pieces of 1000 rows, 2500 rows give 3499 / 1000 = 3 pieces. An empty table
    // still gets one piece, which writes both brackets.
    const std::size_t morceaux =
        std::max<std::size_t>(1, (lignes + lignesParMorceau - 1) / lignesParMorceau);
    std::vector<QByteArray> textes(morceaux);
    // Each task writes its own entry of textes and just reads the table, so the order in which
    // they finish does not matter. The pieces must be joined in index order: the first opens the
    // array, the later ones start with the comma that separates them from the row before, and the
    // last closes it.
    Parallele::pourChaque(morceaux, [&](std::size_t i) {
        QByteArray &texte = textes[i];
        texte += i == 0 ? '[' : ',';
        ecrireLignes(texte, titres, i * lignesParMorceau,
                     std::min(lignes, (i + 1) * lignesParMorceau));
        if (i + 1 == morceaux)
            texte += ']';
    });
    return textes;
}

void TableLignes::ecrireJson(QByteArray &sortie) const
{
    MorceauxJson::joindre(sortie, jsonEnMorceaux());
}

// Writes rows `de` up to but not including `a`, after what `sortie` already holds. Each entry of
// `titres` is a ready key with its leading comma, indexed by column number.
void TableLignes::ecrireLignes(QByteArray &sortie, const std::vector<QByteArray> &titres,
                               std::size_t de, std::size_t a) const
{
    // Straight from the arena into one buffer: room is made ahead of each cell (growing rarely,
    // from an estimate of the whole), the pointer is written to, and the size set once at the end.
    qsizetype ecrits = sortie.size();
    qsizetype cles = 0;
    // An estimate and not a bound: texts are counted at their raw length, and escaping can make
    // them longer. place() makes up the difference.
    for (quint32 k = d->debuts[de]; k < d->debuts[a]; ++k) {
        const Cellule &c = d->cellules[k];
        cles += titres[c.colonne].size() + 8;
        if (c.cas == Cas::texte || c.cas == Cas::objet)
            cles += qsizetype(c.texte.longueur);
    }
    sortie.resize(ecrits + cles + qsizetype(a - de) * 4 + 16);
    PagesLarges::demander(sortie.data() + ecrits, std::size_t(sortie.size() - ecrits));
    char *p = sortie.data() + ecrits;
    char *limite = sortie.data() + sortie.size();
    // Must come before each write, with an upper bound of its size. Growing can move the buffer,
    // so the position is saved as an offset and both pointers are taken again from the new data.
    // Growing by at least half keeps such moves few.
    const auto place = [&](qsizetype n) {
        if (limite - p >= n)
            return;
        ecrits = p - sortie.data();
        sortie.resize(std::max(sortie.size() * 3 / 2, ecrits + n));
        p = sortie.data() + ecrits;
        limite = sortie.data() + sortie.size();
    };
    const char *arene = d->arene.constData();
    for (std::size_t i = de; i < a; ++i) {
        place(2);
        if (i > de)
            *p++ = ',';
        *p++ = '{';
        for (quint32 k = d->debuts[i]; k < d->debuts[i + 1]; ++k) {
            const Cellule &c = d->cellules[k];
            const QByteArray &titre = titres[c.colonne];
            // The first cell of a row has no comma before it.
            const qsizetype saut = k == d->debuts[i] ? 1 : 0;
            // The most this value can take: a text may grow when escaped, while tailleNombre
            // covers numbers as well as "true", "false" and "null".
            const qsizetype valeur = c.cas == Cas::texte || c.cas == Cas::objet
                                         ? TexteJson::placeMax(qsizetype(c.texte.longueur))
                                         : tailleNombre;
            place(titre.size() + valeur);
            std::memcpy(p, titre.constData() + saut, size_t(titre.size() - saut));
            p += titre.size() - saut;
            switch (c.cas) {
            case Cas::texte:
                p = TexteJson::ecrire(
                    p, QByteArrayView(arene + c.texte.debut, qsizetype(c.texte.longueur)));
                break;
            case Cas::nombre:
                p = ecrireNombreJson(p, c.nombre);
                break;
            case Cas::booleen:
                if (c.booleen) {
                    std::memcpy(p, "true", 4);
                    p += 4;
                } else {
                    std::memcpy(p, "false", 5);
                    p += 5;
                }
                break;
            // The bytes are already JSON and are copied unescaped, so whatever is given to
            // Constructeur::objet has to be valid JSON.
            case Cas::objet:
                std::memcpy(p, arene + c.texte.debut, c.texte.longueur);
                p += c.texte.longueur;
                break;
            case Cas::vide:
                std::memcpy(p, "null", 4);
                p += 4;
                break;
            }
        }
        place(1);
        *p++ = '}';
    }
    // The buffer was sized ahead of the text; this cuts off the part that was not written.
    sortie.truncate(p - sortie.constData());
}

// The builder starts with this table's titles and arena, so kept rows are copied without
// translating columns or offsets. The bytes of the rows left out stay in the arena of the result.
TableLignes
TableLignes::filtree(const std::function<bool(const TableLignes &, qsizetype)> &garder) const
{
    Constructeur c(*this);
    for (qsizetype i = 0; i < taille(); ++i) {
        if (garder(*this, i))
            c.copierLigne(*this, i, nullptr, 0);
    }
    return c.finir();
}

// Each id is placed once, where it first appears, with its latest content. In finDelta an index is
// a row still to place, -1 a removal and -2 an id already dealt with. With base ids 1, 2, 3 and a
// delta that changes 2, removes 3 and adds 4, the result is 1, the new 2, then 4.
TableLignes
TableLignes::fusion(const TableLignes &base, const TableLignes &delta, bool remplacer,
                    const std::function<bool(const TableLignes &, qsizetype)> &supprimee)
{
    // The last word of the delta on each id: the row that stays, or -1 when it is removed.
    std::unordered_map<qint64, qsizetype> finDelta;
    finDelta.reserve(std::size_t(delta.taille()));
    for (qsizetype i = 0; i < delta.taille(); ++i)
        finDelta[delta.id(i)] = supprimee(delta, i) ? -1 : i;

    // The delta's arena is appended whole, once, behind the base's, and `decalage` is where it
    // starts: after 1000 bytes of base, a delta text at 20 is found at 1020. The base's titles and
    // bytes are taken over with `remplacer` as well; its rows are not.
    Constructeur c(base);
    const std::vector<quint32> corr = c.correspondance(delta);
    const quint32 decalage = c.ajouterArene(delta);
    const auto poserDelta = [&](qint64 id) {
        // The iterator is used without a test, as both callers pass an id that is in finDelta.
        const auto it = finDelta.find(id);
        if (it->second >= 0)
            c.copierLigne(delta, it->second, &corr, decalage);
        // Placed once: later sightings of the id are skipped.
        it->second = -2;
    };

    if (!remplacer) {
        // Later base rows win over earlier ones of the same id; most ids appear once.
        std::unordered_map<qint64, qsizetype> dernier;
        dernier.reserve(std::size_t(base.taille()));
        for (qsizetype i = 0; i < base.taille(); ++i)
            dernier[base.id(i)] = i;
        // For base ids 7, 8, 7 the first step places row 2, the last one with id 7, and marks the
        // id with -1; the third step sees the mark and skips. The id so keeps its first position
        // and its last content.
        for (qsizetype i = 0; i < base.taille(); ++i) {
            const qint64 id = base.id(i);
            const auto p = dernier.find(id);
            if (p->second < 0)
                continue;
            if (const auto it = finDelta.find(id); it != finDelta.end()) {
                if (it->second != -2)
                    poserDelta(id);
            } else {
                c.copierLigne(base, p->second, nullptr, 0);
            }
            p->second = -1;
        }
    }
    // What remains are ids the base does not have, or the whole delta with `remplacer`, in the
    // order in which they first appear.
    for (qsizetype i = 0; i < delta.taille(); ++i) {
        const auto it = finDelta.find(delta.id(i));
        if (it->second != -2)
            poserDelta(delta.id(i));
    }
    return c.finir();
}

// Rows are not compared by id: one present in both tables appears twice unless `garder` refuses
// it. The filter is asked about the rows of `suite` alone; those of `base` all stay.
TableLignes
TableLignes::concatener(const TableLignes &base, const TableLignes &suite,
                        const std::function<bool(const TableLignes &, qsizetype)> &garder)
{
    Constructeur c(base);
    const std::vector<quint32> corr = c.correspondance(suite);
    const quint32 decalage = c.ajouterArene(suite);
    for (qsizetype i = 0; i < base.taille(); ++i)
        c.copierLigne(base, i, nullptr, 0);
    for (qsizetype i = 0; i < suite.taille(); ++i) {
        if (garder(suite, i))
            c.copierLigne(suite, i, &corr, decalage);
    }
    return c.finir();
}

// An estimate from capacities, so room reserved but unused counts too. A title counts two bytes
// per UTF-16 unit plus a flat 64; the index is left out.
qsizetype TableLignes::memoire() const
{
    qsizetype titres = 0;
    for (const QString &t : d->titres)
        titres += t.size() * 2 + 64;
    return qsizetype(d->cellules.capacity() * sizeof(Cellule) +
                     d->debuts.capacity() * sizeof(quint32) +
                     d->ids.capacity() * sizeof(qint64)) +
           d->arene.capacity() + titres;
}

// Tables sharing one storage are equal at once. Otherwise the rows are rebuilt and compared by
// title, so two tables that number their columns differently can be equal, while the order of the
// rows counts. This rebuilding makes it costly on large tables.
bool TableLignes::operator==(const TableLignes &autre) const
{
    if (d == autre.d)
        return true;
    if (taille() != autre.taille())
        return false;
    for (qsizetype i = 0; i < taille(); ++i) {
        if (ligne(i) != autre.ligne(i))
            return false;
    }
    return true;
}

// --- Constructeur ---

TableLignes::Constructeur::Constructeur() : s(std::make_shared<TableLignes::Stockage>()) {}

// Takes over the titles and the arena but no row: for the rows it just reserves room. Cells of
// `base` can then be copied as they are, since their column numbers and offsets mean the same
// here.
TableLignes::Constructeur::Constructeur(const TableLignes &base)
    : s(std::make_shared<TableLignes::Stockage>())
{
    s->titres = base.d->titres;
    s->index = base.d->index;
    s->arene = base.d->arene;
    s->colonneId = base.d->colonneId;
    s->colonneCode = base.d->colonneCode;
    s->cellules.reserve(base.d->cellules.size());
    s->ids.reserve(base.d->ids.size());
    s->debuts.reserve(base.d->debuts.size());
}

// Finds the column of a title or adds it after the others. A number once given must not change,
// since stored cells refer to it. Titles that compose to the same text share one column.
int TableLignes::Constructeur::colonne(QStringView titre)
{
    // A lone surrogate reads as U+FFFD, as it is written: a title differing from another only
    // there stays its own column after a round trip through the file.
    const QString compose =
        TexteJson::sansSurrogatIsole(titre.toString()).normalized(QString::NormalizationForm_C);
    if (const auto it = s->index.constFind(compose); it != s->index.cend())
        return *it;
    const int n = int(s->titres.size());
    s->titres.append(compose);
    s->index.insert(compose, n);
    if (compose == titreId)
        s->colonneId = n;
    else if (compose == titreCode)
        s->colonneCode = n;
    return n;
}

// Remembers the number under the raw bytes, so a title repeated in row after row is decoded and
// composed the first time and merely looked up afterwards. Different spellings of one title may
// lead to the same number.
int TableLignes::Constructeur::colonneUtf8(QByteArrayView titre)
{
    if (const auto it = m_brutes.constFind(titre.toByteArray()); it != m_brutes.cend())
        return *it;
    const int n = colonne(QString::fromUtf8(titre));
    m_brutes.insert(titre.toByteArray(), n);
    return n;
}

// Returns the offset at which the bytes were put. Offsets and lengths are kept on 32 bits, so the
// arena has to stay below 4 GiB.
quint32 TableLignes::Constructeur::placer(QByteArrayView octets)
{
    const auto debut = quint32(s->arene.size());
    s->arene.append(octets.data(), octets.size());
    return debut;
}

void TableLignes::Constructeur::texte(int colonne, QByteArrayView utf8)
{
    Cellule c;
    c.colonne = quint32(colonne);
    c.cas = Cas::texte;
    c.texte.debut = placer(utf8);
    c.texte.longueur = quint32(utf8.size());
    s->cellules.push_back(c);
}

void TableLignes::Constructeur::texte(int colonne, QStringView t)
{
    // The bytes are copied into the arena before this call returns, so neither the converted text
    // nor `t` has to live longer.
    texte(colonne, QByteArrayView(TexteJson::utf8(t)));
}

void TableLignes::Constructeur::nombre(int colonne, double valeur)
{
    Cellule c;
    c.colonne = quint32(colonne);
    c.cas = Cas::nombre;
    c.nombre = valeur;
    s->cellules.push_back(c);
}

void TableLignes::Constructeur::booleen(int colonne, bool valeur)
{
    Cellule c;
    c.colonne = quint32(colonne);
    c.cas = Cas::booleen;
    c.booleen = valeur;
    s->cellules.push_back(c);
}

void TableLignes::Constructeur::objet(int colonne, QByteArrayView json)
{
    Cellule c;
    c.colonne = quint32(colonne);
    c.cas = Cas::objet;
    c.texte.debut = placer(json);
    c.texte.longueur = quint32(json.size());
    s->cellules.push_back(c);
}

void TableLignes::Constructeur::vide(int colonne)
{
    Cellule c;
    c.colonne = quint32(colonne);
    s->cellules.push_back(c);
}

void TableLignes::Constructeur::valeur(int colonne, const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::String: {
        const QString t = json.toString();
        texte(colonne, QStringView(t));
        break;
    }
    case QJsonValue::Double:
        nombre(colonne, json.toDouble());
        break;
    case QJsonValue::Bool:
        booleen(colonne, json.toBool());
        break;
    case QJsonValue::Object: {
        QByteArray texte = QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
        // Qt writes a lone surrogate as a six-character escape, which the fast reader refuses.
        if (texte.contains("\\ud"))
            texte =
                QJsonDocument(sansSurrogatIsole(json).toObject()).toJson(QJsonDocument::Compact);
        objet(colonne, texte);
        break;
    }
    // Null and undefined become empty cells, and so does an array: its content is not stored, and
    // it is written back as null.
    default:
        vide(colonne);
    }
}

// Closes the row made of the cells added since the last one was closed, and must follow the last
// cell of the row. Without any cell it still adds a row, an empty one.
void TableLignes::Constructeur::finirLigne()
{
    // A title sent twice in one object keeps its last value, as a map would; rare, so it is
    // only looked for through one stamp per column.
    const std::size_t debut = m_debutLigne;
    std::size_t fin = s->cellules.size();
    // A new stamp per row makes the marks of earlier rows stale, which spares clearing m_vus. The
    // vector is enlarged here because the row may have brought new columns.
    ++m_tampon;
    if (m_vus.size() < std::size_t(s->titres.size()))
        m_vus.resize(std::size_t(s->titres.size()), 0);
    bool double_ = false;
    for (std::size_t k = debut; k < fin; ++k) {
        quint32 &vu = m_vus[s->cellules[k].colonne];
        double_ = double_ || vu == m_tampon;
        vu = m_tampon;
    }
    if (double_) {
        // One pass from the end keeps each column's last cell, packed towards the end in their
        // order (the write position never passes the read one), then moved to the row's start.
        ++m_tampon;
        // With cells A=1, B=2, A=3 at 10 to 12 and fin at 13, A=3 stays at 12, B=2 at 11 and A=1
        // is skipped. garde is then 11, the two cells move to 10 and 11, and fin becomes 12.
        std::size_t garde = fin;
        for (std::size_t k = fin; k-- > debut;) {
            quint32 &vu = m_vus[s->cellules[k].colonne];
            if (vu == m_tampon)
                continue;
            vu = m_tampon;
            s->cellules[--garde] = s->cellules[k];
        }
        const auto base = s->cellules.begin();
        std::move(base + std::ptrdiff_t(garde), base + std::ptrdiff_t(fin),
                  base + std::ptrdiff_t(debut));
        fin = debut + (fin - garde);
        s->cellules.resize(fin);
    }
    // A row without a numeric Id gets 0, which fusion treats like any other id: several such rows
    // merge into one.
    qint64 id = 0;
    if (s->colonneId >= 0) {
        for (std::size_t k = debut; k < fin; ++k) {
            const Cellule &c = s->cellules[k];
            if (int(c.colonne) == s->colonneId && c.cas == Cas::nombre)
                id = LigneBrute::entierTronque(c.nombre);
        }
    }
    // These three go together: one id and one end per row, the end of a row being the start of the
    // next.
    s->ids.push_back(id);
    s->debuts.push_back(quint32(fin));
    m_debutLigne = fin;
}

// Entry k is the number here of the source's column k; titles not known yet are added. With Id and
// Code here and Code and Nom in the source, the result is 1, 2.
std::vector<quint32> TableLignes::Constructeur::correspondance(const TableLignes &source)
{
    std::vector<quint32> r;
    r.reserve(std::size_t(source.d->titres.size()));
    for (const QString &t : source.d->titres)
        r.push_back(quint32(colonne(t)));
    return r;
}

// The result is the shift to give to copierLigne for the rows of this source. One call per source
// is enough, however many of its rows are copied.
quint32 TableLignes::Constructeur::ajouterArene(const TableLignes &source)
{
    return placer(QByteArrayView(source.d->arene));
}

// Copies a closed row and closes it here too. No row may be open at that moment, or its pending
// cells would become part of the copied one.
void TableLignes::Constructeur::copierLigne(const TableLignes &source, qsizetype ligne,
                                            const std::vector<quint32> *correspondance,
                                            quint32 decalage)
{
    const std::size_t i = std::size_t(ligne);
    const Cellule *debut = source.d->cellules.data() + source.d->debuts[i];
    const Cellule *fin = source.d->cellules.data() + source.d->debuts[i + 1];
    // Without a map or a shift, the cells already fit and are copied in one block.
    if (!correspondance && decalage == 0) {
        s->cellules.insert(s->cellules.end(), debut, fin);
    } else {
        for (const Cellule *p = debut; p < fin; ++p) {
            Cellule c = *p;
            if (correspondance)
                c.colonne = (*correspondance)[c.colonne];
            // Just these two kinds hold an offset into the arena; the others carry their value in
            // the cell.
            if (c.cas == Cas::texte || c.cas == Cas::objet)
                c.texte.debut += decalage;
            s->cellules.push_back(c);
        }
    }
    // The id is copied and not read again from the cells, so a copied row keeps the id it had.
    s->ids.push_back(source.d->ids[i]);
    m_debutLigne = s->cellules.size();
    s->debuts.push_back(quint32(m_debutLigne));
}

// Appends the rows of several builders in their order. A first pass, on one thread, gives each
// builder its place; a second copies them all at once into ranges that do not overlap. Each
// builder must have closed its last row: cells left open would be copied without belonging to it.
void TableLignes::Constructeur::assembler(std::span<Constructeur> suite)
{
    // Where each builder's cells, rows and arena go, and its columns in ours (titles met in the
    // order a row-by-row build meets them).
    struct Place
    {
        std::vector<quint32> correspondance;
        std::size_t cellules = 0;
        std::size_t lignes = 0;
        quint32 arene = 0;
    };
    std::vector<Place> places(suite.size());
    std::size_t cellules = s->cellules.size();
    std::size_t lignes = s->ids.size();
    qsizetype arene = s->arene.size();
    // Stays sequential, since colonne() changes the titles and the index, and each place depends
    // on the sizes before it. With 10 cells here and builders of 4 and 6, the places are 10 and 14
    // and the total 20.
    for (std::size_t i = 0; i < suite.size(); ++i) {
        const Stockage &m = *suite[i].s;
        Place &p = places[i];
        p.correspondance.reserve(std::size_t(m.titres.size()));
        for (const QString &t : m.titres)
            p.correspondance.push_back(quint32(colonne(t)));
        p.cellules = cellules;
        p.lignes = lignes;
        p.arene = quint32(arene);
        cellules += m.cellules.size();
        lignes += m.ids.size();
        arene += m.arene.size();
    }
    if (s->cellules.capacity() < cellules) {
        s->cellules.reserve(cellules);
        PagesLarges::demander(s->cellules.data(), cellules * sizeof(Cellule));
    }
    if (s->arene.capacity() < arene) {
        s->arene.reserve(arene);
        PagesLarges::demander(s->arene.data(), std::size_t(arene));
    }
    // Everything gets its final size before the raw pointers are taken: growing later would move
    // the buffers while the tasks write to them.
    s->cellules.resize(cellules);
    s->ids.resize(lignes);
    s->debuts.resize(lignes + 1);
    s->arene.resize(arene);
    Cellule *const cibleCellules = s->cellules.data();
    qint64 *const cibleIds = s->ids.data();
    quint32 *const cibleDebuts = s->debuts.data();
    char *const cibleArene = s->arene.data();
    Parallele::pourChaque(suite.size(), [&](std::size_t i) {
        // Taking the storage out of the builder frees it when its task ends, without waiting for
        // the others; the builder is left with an empty one.
        std::shared_ptr<Stockage> m = std::move(suite[i].s);
        suite[i].s = std::make_shared<Stockage>();
        const Place &p = places[i];
        Cellule *c = cibleCellules + p.cellules;
        for (Cellule cellule : m->cellules) {
            cellule.colonne = p.correspondance[cellule.colonne];
            if (cellule.cas == Cas::texte || cellule.cas == Cas::objet)
                cellule.texte.debut += p.arene;
            *c++ = cellule;
        }
        std::copy(m->ids.begin(), m->ids.end(), cibleIds + p.lignes);
        // Starts at 1 because the first start of a builder is the end of the row before it,
        // written already. For a builder placed at cell 10 with starts 0, 3, 4, the entries
        // written are 13 and 14.
        for (std::size_t k = 1; k < m->debuts.size(); ++k)
            cibleDebuts[p.lignes + k] = m->debuts[k] + quint32(p.cellules);
        std::memcpy(cibleArene + p.arene, m->arene.constData(), std::size_t(m->arene.size()));
    });
    m_debutLigne = s->cellules.size();
}

// Sets capacities and adds no row, so a low guess costs time and not correctness. The starts need
// one entry more than the rows, for the end of the last.
void TableLignes::Constructeur::reserver(qsizetype lignes, qsizetype cellules, qsizetype octets)
{
    s->ids.reserve(std::size_t(lignes));
    s->debuts.reserve(std::size_t(lignes) + 1);
    s->cellules.reserve(std::size_t(cellules));
    s->arene.reserve(octets);
    PagesLarges::demander(s->cellules.data(), s->cellules.capacity() * sizeof(Cellule));
    PagesLarges::demander(s->arene.data(), std::size_t(s->arene.capacity()));
}

// The builder can be used again afterwards: it gets a new storage and forgets the raw titles,
// whose numbers belonged to the old one. The stamps in m_vus may stay, as m_tampon goes on from
// its last value.
TableLignes TableLignes::Constructeur::finir()
{
    TableLignes t;
    t.d = std::move(s);
    s = std::make_shared<TableLignes::Stockage>();
    m_brutes.clear();
    m_debutLigne = 0;
    return t;
}
