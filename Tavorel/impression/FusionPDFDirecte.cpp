/*
 * Turns a PDF's bytes into lists of offsets, then builds the joined PDF by copying byte ranges
 * between them. Reading has three layers: `Lexeur` cuts tokens, `lireValeur` makes values of them
 * and records where references stand, and `Lecture` applies both to the table, the objects and the
 * page tree. A failed check ends the reading with nullopt, so `joindre` uses the offsets, targets
 * and tree it is given without checking them again. It numbers all objects in a first pass and
 * writes them in a second, since an object may refer to one written later.
 */
#include "impression/FusionPDFDirecte.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace FusionPDF::Directe {

namespace {

using namespace std::string_view_literals;

// Object numbers above this are refused (a damaged table would ask for huge vectors).
constexpr qint64 numeroMax = 8'388'607;
// Arrays and dictionaries nested deeper than this are refused, as is a deeper page tree.
constexpr int profondeurMax = 64;

// PDF's six white-space characters. NUL is one of them, so a zero byte separates tokens and does
// not end the text.
constexpr bool blanc(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// These end a word or a name without a blank: `/Type/Page` is two names.
constexpr bool delimiteur(char c)
{
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

constexpr bool regulier(char c)
{
    return !blanc(c) && !delimiteur(c);
}

constexpr bool hexadecimal(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A non-negative decimal integer written with digits only; -1 otherwise.
qint64 entier(std::string_view t)
{
    // Ten digits is the width of an offset in the cross-reference table; the largest, 9999999999,
    // fits a qint64, so the sum below cannot overflow. Leading zeros are accepted: `0000000017`
    // gives 17.
    if (t.empty() || t.size() > 10)
        return -1;
    qint64 n = 0;
    for (char c : t) {
        // A sign or a decimal point fails here, so `lireValeur` classes `-5` and `1.5` as `Autre`.
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// `Chaine` stands for both literal and hexadecimal strings. `Mot` is any run of regular
// characters, numbers and keywords alike; the callers tell them apart by their text.
enum class Jeton
{
    Fin,
    Erreur,
    DebutDico,
    FinDico,
    DebutTableau,
    FinTableau,
    Chaine,
    Nom,
    Mot
};

// The tokens of the object syntax between `pos` and `fin` (comments are blanks).
struct Lexeur
{
    // Borrowed, not owned. The lexer is only a pointer and positions, so copying it is a cheap way
    // to look ahead.
    const char *d;
    qsizetype pos;
    qsizetype fin;
    qsizetype debut = 0; // of the last token

    Jeton suivant()
    {
        // Blanks and comments can alternate, hence the loop. A comment stops before its line end,
        // which the next turn skips as a blank.
        for (;;) {
            while (pos < fin && blanc(d[pos]))
                ++pos;
            if (pos < fin && d[pos] == '%') {
                while (pos < fin && d[pos] != '\n' && d[pos] != '\r')
                    ++pos;
                continue;
            }
            break;
        }
        debut = pos;
        if (pos >= fin)
            return Jeton::Fin;
        switch (d[pos]) {
        case '<':
            // Tested before the hexadecimal string, which also opens with `<`.
            if (pos + 1 < fin && d[pos + 1] == '<') {
                pos += 2;
                return Jeton::DebutDico;
            }
            for (++pos; pos < fin && d[pos] != '>'; ++pos)
                if (!hexadecimal(d[pos]) && !blanc(d[pos]))
                    return Jeton::Erreur;
            if (pos >= fin)
                return Jeton::Erreur;
            ++pos;
            return Jeton::Chaine;
        case '>':
            if (pos + 1 < fin && d[pos + 1] == '>') {
                pos += 2;
                return Jeton::FinDico;
            }
            return Jeton::Erreur;
        case '[':
            ++pos;
            return Jeton::DebutTableau;
        case ']':
            ++pos;
            return Jeton::FinTableau;
        case '(': {
            // Balanced parentheses need no escape inside a string: `(a(b)c)` goes through depths
            // 1, 2, 1, 0 and is one token.
            int profondeur = 1;
            for (++pos; pos < fin;) {
                const char c = d[pos++];
                // The byte after a backslash is skipped, so `\)` does not close the string. The
                // later digits of an octal escape pass as ordinary characters.
                if (c == '\\')
                    ++pos;
                else if (c == '(')
                    ++profondeur;
                else if (c == ')' && --profondeur == 0)
                    return Jeton::Chaine;
            }
            return Jeton::Erreur;
        }
        case '/':
            // The slash stays in the token's text, which is why keys are looked up as `/Type` and
            // not `Type`.
            for (++pos; pos < fin && regulier(d[pos]);)
                ++pos;
            return Jeton::Nom;
        case ')':
        case '{':
        case '}':
            return Jeton::Erreur;
        default:
            // Blanks and delimiters were dealt with above, so this takes at least one character
            // and a caller's loop moves forward.
            while (pos < fin && regulier(d[pos]))
                ++pos;
            return Jeton::Mot;
        }
    }

    std::string_view texte() const { return {d + debut, size_t(pos - debut)}; }
};

// `debut` and `fin` count from the start of the file, so a value can be read again later from its
// range. `nom` is a view into the same bytes. `Autre` keeps only the range: strings, reals,
// booleans and null need no more here.
struct Valeur
{
    enum Type
    {
        Autre,
        Entier,
        Ref,
        Nom,
        Tableau,
        Dico
    } type = Autre;
    qint64 nombre = -1; // an integer's value, a reference's target
    std::string_view nom;
    qsizetype debut = 0;
    qsizetype fin = 0;
};

struct Entree
{
    std::string_view cle;
    Valeur valeur;
};

// Reads the value starting with `premier`. Its references (only generation 0 ones are taken) go
// to `references`; when it is a dictionary, its own entries to `entrees`.
bool lireValeur(Lexeur &lx, Jeton premier, Valeur &v, std::vector<Reference> *references,
                std::vector<Entree> *entrees, int profondeur)
{
    // `premier` must be the token `lx` has just given, since the start of the value is taken from
    // it.
    v.debut = lx.debut;
    switch (premier) {
    case Jeton::Mot: {
        const qint64 n = entier(lx.texte());
        if (n >= 0) {
            v.fin = lx.pos;
            // An integer may open a reference, so the next two tokens are tried on a copy. In `12
            // 0 R` the copy finds `0` then `R`, and `lx` jumps after the `R`. In `[1 2 3]` it
            // finds `2` then `3`, so 1 is an integer and `lx` still stands before the 2.
            Lexeur essai = lx;
            if (essai.suivant() == Jeton::Mot) {
                const qint64 generation = entier(essai.texte());
                if (generation >= 0 && essai.suivant() == Jeton::Mot && essai.texte() == "R"sv) {
                    // The join writes each reference as generation 0, and the bound keeps the
                    // conversion to int exact.
                    if (generation != 0 || n > numeroMax)
                        return false;
                    lx = essai;
                    v.type = Valeur::Ref;
                    v.nombre = n;
                    v.fin = lx.pos;
                    if (references)
                        references->push_back({v.debut, v.fin, int(n)});
                    return true;
                }
            }
            v.type = Valeur::Entier;
            v.nombre = n;
            return true;
        }
        const std::string_view t = lx.texte();
        // These words frame objects and are not values. Taking one as a value would let a
        // truncated object run on past its own `endobj`.
        if (t == "R"sv || t == "obj"sv || t == "endobj"sv || t == "stream"sv || t == "endstream"sv)
            return false;
        v.type = Valeur::Autre;
        v.fin = lx.pos;
        return true;
    }
    case Jeton::Nom:
        v.type = Valeur::Nom;
        v.nom = lx.texte();
        v.fin = lx.pos;
        return true;
    case Jeton::Chaine:
        v.type = Valeur::Autre;
        v.fin = lx.pos;
        return true;
    case Jeton::DebutTableau:
        // Each level is a recursive call, so this bounds the stack that nested input can use.
        if (profondeur >= profondeurMax)
            return false;
        for (;;) {
            const Jeton j = lx.suivant();
            if (j == Jeton::FinTableau)
                break;
            Valeur element;
            // The end of the range or a stray closing token falls to the `default` case and fails,
            // so an unclosed array cannot loop for ever.
            if (!lireValeur(lx, j, element, references, nullptr, profondeur + 1))
                return false;
        }
        v.type = Valeur::Tableau;
        v.fin = lx.pos;
        return true;
    case Jeton::DebutDico:
        if (profondeur >= profondeurMax)
            return false;
        for (;;) {
            Jeton j = lx.suivant();
            if (j == Jeton::FinDico)
                break;
            if (j != Jeton::Nom)
                return false;
            const std::string_view cle = lx.texte();
            Valeur valeur;
            // Nested entries are dropped, so an inner `/Type` is not mistaken for the object's
            // own. References are kept at every depth, and left-to-right reading puts them in
            // ascending offsets, which `joindre` needs.
            if (!lireValeur(lx, lx.suivant(), valeur, references, nullptr, profondeur + 1))
                return false;
            if (entrees)
                entrees->push_back({cle, valeur});
        }
        v.type = Valeur::Dico;
        v.fin = lx.pos;
        return true;
    default:
        return false;
    }
}

// Returns a pointer into `entrees`, valid until that vector is changed; null when the key is
// absent.
const Valeur *chercher(const std::vector<Entree> &entrees, std::string_view cle)
{
    for (const Entree &e : entrees)
        if (e.cle == cle)
            return &e.valeur;
    return nullptr;
}

// Reads the document; the bytes outlive it (Document::octets).
class Lecture
{
public:
    // The pointer and size are taken once, so `octets` must be filled before this and left alone
    // while reading.
    explicit Lecture(Document &doc) : m_doc(doc), d(doc.octets.constData()), n(doc.octets.size()) {}

    bool lire()
    {
        // The order matters: `objets` needs the table's offsets, `flots` needs every integer
        // object read, since a length may be stored after its stream, and `references` proves the
        // targets that `catalogue` then uses as indexes.
        return entete() && table() && objets() && flots() && references() && catalogue();
    }

private:
    // A stream whose end is not settled yet: its length may be in an object that has not been read
    // when the stream is met.
    struct Flot
    {
        size_t objet;
        qsizetype donnees;
        qint64 longueur; // -1: given by `longueurDe`
        int longueurDe;
    };

    Document &m_doc;
    const char *d;
    qsizetype n;
    qsizetype m_table = 0;               // offset of "xref"
    std::vector<qsizetype> m_decalages;  // by object number, -1 when free
    std::vector<int> m_indice;           // index in m_doc.objets by object number, -1 when none
    std::vector<qint64> m_valeurEntiere; // an object holding an integer: its value, else -1
    std::vector<Flot> m_flots;
    int m_catalogue = 0;

    std::string_view reste(qsizetype depuis) const { return {d + depuis, size_t(n - depuis)}; }

    bool entete()
    {
        const std::string_view debut = reste(0).substr(0, 16);
        if (!debut.starts_with("%PDF-"sv) || debut.size() < 8)
            return false;
        const char *p = debut.data() + 5;
        const char *fin = debut.data() + debut.size();
        auto [apresMajeure, e1] = std::from_chars(p, fin, m_doc.versionMajeure);
        if (e1 != std::errc() || apresMajeure == fin || *apresMajeure != '.')
            return false;
        auto [apresMineure, e2] = std::from_chars(apresMajeure + 1, fin, m_doc.versionMineure);
        // A blank must follow the minor number, so that a cut or malformed version is refused:
        // `%PDF-1.4` and a line end gives 1 and 4.
        return e2 == std::errc() && apresMineure != fin && blanc(*apresMineure);
    }

    // The last "startxref" and the table it names, then the trailer.
    bool table()
    {
        // The search covers the last 1024 bytes, or the whole file when it is shorter, and takes
        // the last match.
        const qsizetype recherche = std::max<qsizetype>(0, n - 1024);
        const size_t trouve = reste(recherche).rfind("startxref"sv);
        if (trouve == std::string_view::npos)
            return false;
        Lexeur lx{d, recherche + qsizetype(trouve) + 9, n};
        if (lx.suivant() != Jeton::Mot)
            return false;
        m_table = entier(lx.texte());
        // Also catches the -1 that `entier` gives for a word that is not a number.
        if (m_table <= 0 || m_table >= n || reste(lx.pos).find("%%EOF"sv) == std::string_view::npos)
            return false;

        qsizetype p = m_table;
        if (!reste(p).starts_with("xref"sv))
            return false;
        p += 4;
        for (;;) {
            while (p < n && blanc(d[p]))
                ++p;
            if (reste(p).starts_with("trailer"sv))
                break;
            Lexeur ligne{d, p, n};
            if (ligne.suivant() != Jeton::Mot)
                return false;
            const qint64 premier = entier(ligne.texte());
            if (ligne.suivant() != Jeton::Mot)
                return false;
            const qint64 nombre = entier(ligne.texte());
            // `0 6` describes objects 0 to 5. The bound comes before the resize below, so a
            // damaged count cannot ask for a huge vector.
            if (premier < 0 || nombre < 0 || premier + nombre > numeroMax + 1)
                return false;
            p = ligne.pos;
            while (p < n && blanc(d[p]))
                ++p;
            if (qsizetype(m_decalages.size()) < premier + nombre)
                m_decalages.resize(size_t(premier + nombre), -1);
            for (qint64 k = 0; k < nombre; ++k, p += 20) {
                // "oooooooooo ggggg n" and two blanks, twenty bytes.
                if (p + 20 > n)
                    return false;
                const std::string_view e(d + p, 20);
                const qint64 decalage = entier(e.substr(0, 10));
                const qint64 generation = entier(e.substr(11, 5));
                if (decalage < 0 || generation < 0 || e[10] != ' ' || e[16] != ' ' ||
                    !blanc(e[18]) || !blanc(e[19]))
                    return false;
                qsizetype &place = m_decalages[size_t(premier + k)];
                if (e[17] == 'n') {
                    // Object 0 heads the list of free entries and cannot be in use; a number given
                    // two offsets would be ambiguous.
                    if (generation != 0 || premier + k == 0 || place >= 0)
                        return false;
                    place = decalage;
                } else if (e[17] != 'f') {
                    return false;
                }
            }
        }

        Lexeur lx2{d, p + 7, n};
        std::vector<Entree> entrees;
        Valeur v;
        if (!lireValeur(lx2, lx2.suivant(), v, nullptr, &entrees, 0) || v.type != Valeur::Dico)
            return false;
        const Valeur *taille = chercher(entrees, "/Size"sv);
        const Valeur *racine = chercher(entrees, "/Root"sv);
        const Valeur *infos = chercher(entrees, "/Info"sv);
        // `/Prev` and `/XRefStm` point to further tables whose objects would be missed here, and
        // `/Encrypt` means that strings and streams cannot be moved under new numbers as they are.
        if (!taille || taille->type != Valeur::Entier || !racine || racine->type != Valeur::Ref ||
            (infos && infos->type != Valeur::Ref) || chercher(entrees, "/Encrypt"sv) ||
            chercher(entrees, "/Prev"sv) || chercher(entrees, "/XRefStm"sv))
            return false;
        // `/Size` must cover the whole table: with entries 0 to 5 it is at least 6. Numbers it
        // adds are marked free.
        if (taille->nombre > numeroMax + 1 || qsizetype(m_decalages.size()) > taille->nombre)
            return false;
        m_doc.taille = int(taille->nombre);
        m_decalages.resize(size_t(m_doc.taille), -1);
        m_catalogue = int(racine->nombre);
        m_doc.infos = infos ? int(infos->nombre) : 0;
        return true;
    }

    // Each object from "n 0 obj" to its "endobj", or to its stream's data.
    bool objets()
    {
        std::vector<std::pair<qsizetype, int>> ordre;
        for (size_t k = 0; k < m_decalages.size(); ++k)
            if (m_decalages[k] >= 0)
                ordre.emplace_back(m_decalages[k], int(k));
        // In file order, each object's limit is the start of the next one, or the table for the
        // last. Two numbers sharing an offset fail the `decalage >= limite` test.
        std::sort(ordre.begin(), ordre.end());
        // Every object lies before the table.
        if (!ordre.empty() && ordre.back().first >= m_table)
            return false;
        m_indice.assign(m_decalages.size(), -1);
        m_valeurEntiere.assign(m_decalages.size(), -1);
        m_doc.objets.reserve(ordre.size());
        std::vector<Entree> entrees;
        for (size_t k = 0; k < ordre.size(); ++k) {
            const auto [decalage, numero] = ordre[k];
            const qsizetype limite = k + 1 < ordre.size() ? ordre[k + 1].first : m_table;
            if (decalage >= limite)
                return false;
            Lexeur lx{d, decalage, limite};
            // The number written at the offset must be the one the table gives, so a shifted table
            // is refused.
            if (lx.suivant() != Jeton::Mot || entier(lx.texte()) != numero ||
                lx.suivant() != Jeton::Mot || lx.texte() != "0"sv || lx.suivant() != Jeton::Mot ||
                lx.texte() != "obj"sv)
                return false;
            Objet objet{numero, lx.pos, 0, qsizetype(m_doc.references.size()), 0};
            entrees.clear();
            Valeur v;
            if (!lireValeur(lx, lx.suivant(), v, &m_doc.references, &entrees, 0))
                return false;
            // The object owns the references from `premiereReference` up to this index, excluded.
            // Reading stops at `stream`, so stream data adds none.
            objet.finReferences = qsizetype(m_doc.references.size());
            if (v.type == Valeur::Entier)
                m_valeurEntiere[size_t(numero)] = v.nombre;
            if (lx.suivant() != Jeton::Mot)
                return false;
            if (lx.texte() == "endobj"sv) {
                objet.fin = lx.pos;
            } else if (lx.texte() == "stream"sv && v.type == Valeur::Dico) {
                qsizetype p = lx.pos;
                // The data starts after a line feed or a carriage return and line feed; a lone
                // carriage return is refused because the start would be uncertain.
                if (p < limite && d[p] == '\r')
                    ++p;
                if (p >= limite || d[p] != '\n')
                    return false;
                const Valeur *longueur = chercher(entrees, "/Length"sv);
                if (!longueur ||
                    (longueur->type != Valeur::Entier && longueur->type != Valeur::Ref))
                    return false;
                const bool directe = longueur->type == Valeur::Entier;
                m_flots.push_back({m_doc.objets.size(), p + 1, directe ? longueur->nombre : -1,
                                   directe ? 0 : int(longueur->nombre)});
                objet.fin = limite; // set once the length is known
            } else {
                return false;
            }
            m_indice[size_t(numero)] = int(m_doc.objets.size());
            m_doc.objets.push_back(objet);
        }
        return true;
    }

    // Each stream's data ends where its length says, followed by "endstream" and "endobj".
    bool flots()
    {
        for (const Flot &f : m_flots) {
            qint64 longueur = f.longueur;
            if (longueur < 0) {
                if (f.longueurDe >= qsizetype(m_valeurEntiere.size()))
                    return false;
                // Still -1 when that object is absent or holds something other than an integer,
                // which the next test refuses.
                longueur = m_valeurEntiere[size_t(f.longueurDe)];
            }
            Objet &objet = m_doc.objets[f.objet];
            // `objet.fin` is still the object's limit here, so the data cannot reach into the next
            // object.
            if (longueur < 0 || longueur > objet.fin - f.donnees)
                return false;
            Lexeur lx{d, f.donnees + qsizetype(longueur), objet.fin};
            if (lx.suivant() != Jeton::Mot || lx.texte() != "endstream"sv ||
                lx.suivant() != Jeton::Mot || lx.texte() != "endobj"sv)
                return false;
            objet.fin = lx.pos;
        }
        return true;
    }

    // Every reference names an object of the table other than the catalog and the information
    // dictionary, which the join leaves out or moves.
    bool references()
    {
        // The order of the tests matters: the target is compared with `taille` before it is used
        // as an index. Object 0 has no index, so a reference to it fails too.
        for (const Reference &r : m_doc.references)
            if (r.cible >= m_doc.taille || m_indice[size_t(r.cible)] < 0 ||
                r.cible == m_catalogue || (m_doc.infos != 0 && r.cible == m_doc.infos))
                return false;
        return m_doc.infos == 0 ||
               (m_doc.infos < m_doc.taille && m_indice[size_t(m_doc.infos)] >= 0);
    }

    // The entries of the object's dictionary; false when it holds none.
    bool dico(int numero, std::vector<Entree> &entrees, Valeur &v) const
    {
        if (numero >= qsizetype(m_indice.size()) || m_indice[size_t(numero)] < 0)
            return false;
        const Objet &objet = m_doc.objets[size_t(m_indice[size_t(numero)])];
        // The dictionary is parsed again from its offsets, as `objets` keeps no entries.
        // References are not collected a second time.
        Lexeur lx{d, objet.corps, objet.fin};
        entrees.clear();
        return lireValeur(lx, lx.suivant(), v, nullptr, &entrees, 0) && v.type == Valeur::Dico;
    }

    // The catalog holds the page tree and nothing else, and the tree is sound: each node names
    // its parent, each count is its leaves'.
    bool catalogue()
    {
        std::vector<Entree> entrees;
        Valeur v;
        if (!dico(m_catalogue, entrees, v))
            return false;
        const Valeur *type = chercher(entrees, "/Type"sv);
        const Valeur *pages = chercher(entrees, "/Pages"sv);
        // A catalog with outlines, forms or anything else is refused, because `joindre` writes a
        // new catalog that would lose them.
        if (entrees.size() != 2 || !type || type->nom != "/Catalog"sv || !pages ||
            pages->type != Valeur::Ref)
            return false;
        m_doc.racinePages = int(pages->nombre);
        std::vector<bool> vus(size_t(m_doc.taille), false);
        const int feuilles = compter(m_doc.racinePages, -1, vus, 0);
        if (feuilles < 0)
            return false;
        m_doc.pages = feuilles;
        const auto c = m_doc.objets.begin() + m_indice[size_t(m_catalogue)];
        // Shifts the later objects, so `m_indice` no longer matches `objets`. This must stay the
        // last step of the reading.
        m_doc.objets.erase(c);
        return true;
    }

    // Counts the pages under a node, or gives -1 when the tree is unsound. `parent` is -1 for the
    // root, and `vus` is shared by the whole walk.
    int compter(int numero, int parent, std::vector<bool> &vus, int profondeur)
    {
        // A node met twice means a cycle or a shared page; either is refused, since a node can
        // name only one parent.
        if (profondeur > profondeurMax || vus[size_t(numero)])
            return -1;
        vus[size_t(numero)] = true;
        std::vector<Entree> entrees;
        Valeur v;
        if (!dico(numero, entrees, v))
            return -1;
        const Valeur *type = chercher(entrees, "/Type"sv);
        const Valeur *parentLu = chercher(entrees, "/Parent"sv);
        if (!type || type->type != Valeur::Nom)
            return -1;
        // The root must have no `/Parent`: `joindre` inserts one there, and a second would
        // duplicate the key.
        if (parent < 0 ? parentLu != nullptr
                       : !parentLu || parentLu->type != Valeur::Ref || parentLu->nombre != parent)
            return -1;
        if (type->nom == "/Page"sv)
            return parent < 0 ? -1 : 1;
        const Valeur *enfants = chercher(entrees, "/Kids"sv);
        const Valeur *compte = chercher(entrees, "/Count"sv);
        if (type->nom != "/Pages"sv || !enfants || enfants->type != Valeur::Tableau || !compte ||
            compte->type != Valeur::Entier)
            return -1;
        // Skips the `<<`, the place where `joindre` puts the root's `/Parent`.
        if (parent < 0)
            m_doc.apresOuvertureRacine = v.debut + 2;
        // Nothing but references in the array.
        std::vector<int> enfantsLus;
        // The range without its brackets, so the end of the array reads as `Fin`.
        Lexeur lx{d, enfants->debut + 1, enfants->fin - 1};
        for (Jeton j = lx.suivant(); j != Jeton::Fin; j = lx.suivant()) {
            Valeur e;
            if (!lireValeur(lx, j, e, nullptr, nullptr, 1) || e.type != Valeur::Ref)
                return -1;
            enfantsLus.push_back(int(e.nombre));
        }
        qint64 total = 0;
        for (int enfant : enfantsLus) {
            const int sous = compter(enfant, numero, vus, profondeur + 1);
            if (sous < 0)
                return -1;
            total += sous;
        }
        // With children giving 2 and 3 pages, `/Count` must be 5.
        return total == compte->nombre && total <= std::numeric_limits<int>::max() ? int(total)
                                                                                   : -1;
    }
};

void ajouterNombre(QByteArray &sortie, qint64 n)
{
    char tampon[24];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, n);
    sortie.append(tampon, r.ptr - tampon);
}

// Ten digits, as the cross-reference table writes an offset.
void ajouterDecalage(QByteArray &sortie, qint64 n)
{
    char tampon[10];
    for (int i = 9; i >= 0; --i, n /= 10)
        tampon[i] = char('0' + n % 10);
    sortie.append(tampon, 10);
}

} // namespace

std::optional<Document> lire(const QByteArray &pdf)
{
    Document doc;
    // The document shares or holds the bytes itself, so its offsets stay valid when it is moved
    // into a vector.
    doc.octets = pdf;
    if (!Lecture(doc).lire())
        return std::nullopt;
    return doc;
}

QByteArray joindre(const std::vector<Document> &documents)
{
    if (documents.empty())
        return {};
    // New numbers: 1 the page tree's root, 2 the catalog, then each document's objects in turn
    // (the information dictionary only for the first).
    std::vector<std::vector<int>> nouveaux(documents.size());
    // If the first document keeps objects 4, 2 and 5 in file order, they become 3, 4 and 5, and
    // the next document starts at 6. At the end `suivant` is one more than the highest number,
    // which is also `/Size`.
    int suivant = 3;
    qsizetype taille = 256;
    int majeure = 1;
    int mineure = 0;
    for (size_t k = 0; k < documents.size(); ++k) {
        const Document &doc = documents[k];
        nouveaux[k].assign(size_t(doc.taille), 0);
        for (const Objet &o : doc.objets)
            if (k == 0 || o.numero != doc.infos)
                nouveaux[k][size_t(o.numero)] = suivant++;
        taille += doc.octets.size() + 40 * qsizetype(doc.objets.size());
        // Pairs compare major first, then minor: joining 1.4 and 1.7 gives 1.7.
        if (std::pair(doc.versionMajeure, doc.versionMineure) > std::pair(majeure, mineure))
            std::tie(majeure, mineure) = std::pair(doc.versionMajeure, doc.versionMineure);
    }
    std::vector<qsizetype> decalages(size_t(suivant), 0);
    QByteArray sortie;
    sortie.reserve(taille);
    sortie.append("%PDF-");
    ajouterNombre(sortie, majeure);
    sortie.append('.');
    ajouterNombre(sortie, mineure);
    sortie.append("\n%\xbf\xf7\xa2\xfe\n");

    qint64 pages = 0;
    decalages[1] = sortie.size();
    sortie.append("1 0 obj\n<< /Type /Pages /Kids [");
    for (size_t k = 0; k < documents.size(); ++k) {
        sortie.append(' ');
        // The root of each document's tree becomes a child of the new root, so page order follows
        // document order.
        ajouterNombre(sortie, nouveaux[k][size_t(documents[k].racinePages)]);
        sortie.append(" 0 R");
        pages += documents[k].pages;
    }
    sortie.append(" ] /Count ");
    ajouterNombre(sortie, pages);
    sortie.append(" >>\nendobj\n");
    decalages[2] = sortie.size();
    sortie.append("2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n");

    for (size_t k = 0; k < documents.size(); ++k) {
        const Document &doc = documents[k];
        const char *d = doc.octets.constData();
        const std::vector<int> &nouveau = nouveaux[k];
        for (const Objet &o : doc.objets) {
            const int numero = nouveau[size_t(o.numero)];
            // Zero marks the information dictionary of a later document. `Lecture::references`
            // refused references to it, so none is left dangling.
            if (numero == 0)
                continue;
            decalages[size_t(numero)] = sortie.size();
            ajouterNombre(sortie, numero);
            sortie.append(" 0 obj");
            qsizetype copie = o.corps;
            if (o.numero == doc.racinePages) {
                sortie.append(d + copie, doc.apresOuvertureRacine - copie);
                sortie.append(" /Parent 1 0 R ");
                copie = doc.apresOuvertureRacine;
            }
            // Copies the bytes up to each reference, writes the new number, and resumes after the
            // old one. If 7 became 15, `/Font 7 0 R` comes out as `/Font 15 0 R`.
            for (qsizetype r = o.premiereReference; r < o.finReferences; ++r) {
                const Reference &ref = doc.references[size_t(r)];
                sortie.append(d + copie, ref.debut - copie);
                ajouterNombre(sortie, nouveau[size_t(ref.cible)]);
                sortie.append(" 0 R");
                copie = ref.fin;
            }
            // The rest of the object, including its stream if it has one, up to and including
            // `endobj`.
            sortie.append(d + copie, o.fin - copie);
            sortie.append('\n');
        }
    }

    const qsizetype table = sortie.size();
    sortie.append("xref\n0 ");
    ajouterNombre(sortie, suivant);
    sortie.append("\n0000000000 65535 f \n");
    // Each entry is exactly twenty bytes: ten digits, then ten more with the space and line feed
    // at the end. Readers find an entry by multiplying, so the width must not change.
    for (int numero = 1; numero < suivant; ++numero) {
        ajouterDecalage(sortie, decalages[size_t(numero)]);
        sortie.append(" 00000 n \n");
    }
    sortie.append("trailer\n<< /Size ");
    ajouterNombre(sortie, suivant);
    sortie.append(" /Root 2 0 R");
    if (const Document &premier = documents.front(); premier.infos != 0) {
        sortie.append(" /Info ");
        ajouterNombre(sortie, nouveaux[0][size_t(premier.infos)]);
        sortie.append(" 0 R");
    }
    sortie.append(" >>\nstartxref\n");
    ajouterNombre(sortie, table);
    sortie.append("\n%%EOF\n");
    return sortie;
}

} // namespace FusionPDF::Directe
