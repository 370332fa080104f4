#include "NettoyageHTML.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The markup is read as the browser's tokenizer reads it (tags, attributes with or without
// quotes, comments, raw-text elements), and written again from what was read: the browser then
// parses only our own, well-nested output. Elements the browser would close on its own (a
// paragraph before a block, a list item before the next, a table's parts) are closed here
// explicitly first, so that its open elements stay the ones kept here and the answer's end
// closes exactly what the answer opened.

const QSet<QString> elementsHtml{
    u"a"_s,    u"abbr"_s,    u"b"_s,    u"bdi"_s,        u"blockquote"_s, u"br"_s,     u"caption"_s,
    u"cite"_s, u"code"_s,    u"dd"_s,   u"del"_s,        u"details"_s,    u"dfn"_s,    u"div"_s,
    u"dl"_s,   u"dt"_s,      u"em"_s,   u"figcaption"_s, u"figure"_s,     u"h1"_s,     u"h2"_s,
    u"h3"_s,   u"h4"_s,      u"h5"_s,   u"h6"_s,         u"hr"_s,         u"i"_s,      u"img"_s,
    u"ins"_s,  u"kbd"_s,     u"li"_s,   u"mark"_s,       u"ol"_s,         u"p"_s,      u"pre"_s,
    u"q"_s,    u"s"_s,       u"samp"_s, u"small"_s,      u"span"_s,       u"strike"_s, u"strong"_s,
    u"sub"_s,  u"summary"_s, u"sup"_s,  u"table"_s,      u"tbody"_s,      u"td"_s,     u"tfoot"_s,
    u"th"_s,   u"thead"_s,   u"time"_s, u"tr"_s,         u"u"_s,          u"ul"_s,     u"var"_s,
    u"wbr"_s};

// Drawings: shapes, text and gradients; nothing that links, embeds, animates or holds HTML.
const QSet<QString> elementsSvg{
    u"svg"_s,  u"g"_s,        u"path"_s,           u"rect"_s,           u"circle"_s, u"ellipse"_s,
    u"line"_s, u"polyline"_s, u"polygon"_s,        u"text"_s,           u"tspan"_s,  u"title"_s,
    u"desc"_s, u"defs"_s,     u"lineargradient"_s, u"radialgradient"_s, u"stop"_s,   u"clippath"_s};

const QSet<QString> vides{u"br"_s, u"hr"_s, u"img"_s, u"wbr"_s};

// Their content is not markup for the browser: dropped whole, with the element.
const QSet<QString> texteBrut{u"script"_s,   u"style"_s,     u"textarea"_s, u"title"_s,
                              u"xmp"_s,      u"iframe"_s,    u"noembed"_s,  u"noframes"_s,
                              u"noscript"_s, u"plaintext"_s, u"template"_s, u"select"_s,
                              u"object"_s,   u"math"_s};

// Start tags before which the browser closes an open paragraph.
const QSet<QString> fermentP{
    u"blockquote"_s, u"details"_s, u"div"_s,     u"dl"_s, u"figcaption"_s, u"figure"_s,
    u"ol"_s,         u"p"_s,       u"summary"_s, u"ul"_s, u"h1"_s,         u"h2"_s,
    u"h3"_s,         u"h4"_s,      u"h5"_s,      u"h6"_s, u"pre"_s,        u"table"_s,
    u"hr"_s,         u"li"_s,      u"dd"_s,      u"dt"_s};

// Kept elements the browser counts as "special" (a list item's search for an open one stops
// there, unless it is a div or a paragraph).
const QSet<QString> speciaux{
    u"blockquote"_s, u"br"_s,         u"caption"_s, u"dd"_s,    u"details"_s, u"div"_s,   u"dl"_s,
    u"dt"_s,         u"figcaption"_s, u"figure"_s,  u"h1"_s,    u"h2"_s,      u"h3"_s,    u"h4"_s,
    u"h5"_s,         u"h6"_s,         u"hr"_s,      u"img"_s,   u"li"_s,      u"ol"_s,    u"p"_s,
    u"pre"_s,        u"summary"_s,    u"table"_s,   u"tbody"_s, u"td"_s,      u"tfoot"_s, u"th"_s,
    u"thead"_s,      u"tr"_s,         u"ul"_s,      u"wbr"_s};

const QSet<QString> seulP{u"p"_s};
const QSet<QString> seulA{u"a"_s};
const QSet<QString> seulLi{u"li"_s};
const QSet<QString> ddDt{u"dd"_s, u"dt"_s};
const QSet<QString> seulTable{u"table"_s};
const QSet<QString> aucune;
// Where the browser's searches of open elements stop ("scopes").
const QSet<QString> bornesPortee{u"table"_s, u"td"_s, u"th"_s, u"caption"_s};
const QSet<QString> bornesCellule{u"td"_s, u"th"_s, u"caption"_s};
const QSet<QString> bornesListe{u"table"_s, u"td"_s, u"th"_s, u"caption"_s, u"ol"_s, u"ul"_s};
const QSet<QString> titres{u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s};
const QSet<QString> sectionsTable{u"tbody"_s, u"thead"_s, u"tfoot"_s};
const QSet<QString> cellules{u"td"_s, u"th"_s};
const QSet<QString> sectionsEtRangee{u"tbody"_s, u"thead"_s, u"tfoot"_s, u"tr"_s};
const QSet<QString> mise{u"a"_s, u"b"_s,     u"code"_s,   u"em"_s,     u"i"_s,
                         u"s"_s, u"small"_s, u"strike"_s, u"strong"_s, u"u"_s};

const QSet<QString> attributsCommuns{u"class"_s, u"title"_s, u"lang"_s, u"dir"_s};
const QHash<QString, QSet<QString>> attributsHtml{
    {u"img"_s, {u"alt"_s, u"width"_s, u"height"_s}},
    {u"td"_s, {u"colspan"_s, u"rowspan"_s, u"align"_s, u"valign"_s, u"width"_s, u"scope"_s}},
    {u"th"_s, {u"colspan"_s, u"rowspan"_s, u"align"_s, u"valign"_s, u"width"_s, u"scope"_s}},
    {u"tr"_s, {u"align"_s, u"valign"_s}},
    {u"table"_s, {u"width"_s, u"align"_s, u"border"_s}},
    {u"ol"_s, {u"start"_s, u"type"_s, u"reversed"_s}},
    {u"ul"_s, {u"type"_s}},
    {u"li"_s, {u"value"_s}},
    {u"details"_s, {u"open"_s}},
    {u"time"_s, {u"datetime"_s}}};

const QSet<QString> attributsSvg{u"id"_s,
                                 u"class"_s,
                                 u"transform"_s,
                                 u"viewbox"_s,
                                 u"preserveaspectratio"_s,
                                 u"width"_s,
                                 u"height"_s,
                                 u"x"_s,
                                 u"y"_s,
                                 u"x1"_s,
                                 u"y1"_s,
                                 u"x2"_s,
                                 u"y2"_s,
                                 u"cx"_s,
                                 u"cy"_s,
                                 u"r"_s,
                                 u"rx"_s,
                                 u"ry"_s,
                                 u"fx"_s,
                                 u"fy"_s,
                                 u"d"_s,
                                 u"points"_s,
                                 u"dx"_s,
                                 u"dy"_s,
                                 u"fill"_s,
                                 u"fill-opacity"_s,
                                 u"fill-rule"_s,
                                 u"stroke"_s,
                                 u"stroke-width"_s,
                                 u"stroke-opacity"_s,
                                 u"stroke-dasharray"_s,
                                 u"stroke-linecap"_s,
                                 u"stroke-linejoin"_s,
                                 u"opacity"_s,
                                 u"font-size"_s,
                                 u"font-family"_s,
                                 u"font-weight"_s,
                                 u"font-style"_s,
                                 u"text-anchor"_s,
                                 u"dominant-baseline"_s,
                                 u"offset"_s,
                                 u"stop-color"_s,
                                 u"stop-opacity"_s,
                                 u"gradientunits"_s,
                                 u"gradienttransform"_s,
                                 u"clip-path"_s,
                                 u"clippathunits"_s,
                                 u"role"_s,
                                 u"aria-label"_s};
// Drawing attributes that may name a paint server or a clip: only one of the drawing's own.
const QSet<QString> attributsPeinture{u"fill"_s, u"stroke"_s, u"clip-path"_s, u"stop-color"_s};

const QSet<QString> proprietesStyle{
    u"color"_s,          u"background-color"_s, u"text-align"_s,
    u"font-weight"_s,    u"font-style"_s,       u"text-decoration"_s,
    u"vertical-align"_s, u"white-space"_s,      u"font-size"_s,
    u"width"_s,          u"min-width"_s,        u"max-width"_s,
    u"height"_s,         u"padding"_s,          u"padding-top"_s,
    u"padding-right"_s,  u"padding-bottom"_s,   u"padding-left"_s,
    u"border"_s,         u"border-top"_s,       u"border-right"_s,
    u"border-bottom"_s,  u"border-left"_s,      u"border-color"_s,
    u"fill"_s,           u"stroke"_s,           u"stroke-width"_s,
    u"opacity"_s};

bool espace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool lettreAscii(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool chiffreHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

char32_t valeurChiffre(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    return (c.unicode() | 0x20) - u'a' + 10;
}

QString minusculesAscii(QString s)
{
    for (QChar &c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return s;
}

// A character reference read at `i` (on "&"): its length (0 when none), and its code point or
// its name; numeric ones end without ";" too, as in the browser.
struct Reference
{
    qsizetype longueur = 0;
    bool numerique = false;
    char32_t code = 0;
    QStringView nom;
    bool fermee = false;
};

Reference lireReference(QStringView s, qsizetype i)
{
    Reference r;
    qsizetype j = i + 1;
    if (j < s.size() && s[j] == u'#') {
        r.numerique = true;
        ++j;
        const bool hex = j < s.size() && (s[j] == u'x' || s[j] == u'X');
        if (hex)
            ++j;
        const qsizetype debut = j;
        while (j < s.size() && (hex ? chiffreHex(s[j]) : (s[j] >= u'0' && s[j] <= u'9'))) {
            r.code = std::min<char32_t>(r.code * (hex ? 16 : 10) + valeurChiffre(s[j]), 0x110000);
            ++j;
        }
        if (j == debut)
            return {};
    } else {
        const qsizetype debut = j;
        while (j < s.size() && (lettreAscii(s[j]) || (j > debut && s[j] >= u'0' && s[j] <= u'9')))
            ++j;
        if (j == debut)
            return {};
        r.nom = s.mid(debut, j - debut);
    }
    r.fermee = j < s.size() && s[j] == u';';
    r.longueur = j + (r.fermee ? 1 : 0) - i;
    return r;
}

// Length of a well-formed reference at `i` ("&amp;", "&#233;", "&#xE9;"), 0 if none.
qsizetype reference(QStringView s, qsizetype i)
{
    const Reference r = lireReference(s, i);
    return r.fermee ? r.longueur : 0;
}

// Text for the page: markup signs escaped, character references kept as written (the browser
// turns them into text).
void ajouterEchappe(QString &sortie, QStringView s, bool attribut)
{
    qsizetype debut = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c != u'&' && c != u'<' && c != u'>' && c != 0 && !(attribut && c == u'"'))
            continue;
        sortie += s.mid(debut, i - debut);
        debut = i + 1;
        switch (c) {
        case u'&': {
            const qsizetype n = reference(s, i);
            if (n > 0) {
                sortie += s.mid(i, n);
                i += n - 1;
                debut = i + 1;
            } else {
                sortie += u"&amp;"_s;
            }
            break;
        }
        case u'<':
            sortie += u"&lt;"_s;
            break;
        case u'>':
            sortie += u"&gt;"_s;
            break;
        case u'"':
            sortie += u"&quot;"_s;
            break;
        default:
            break;
        }
    }
    sortie += s.mid(debut);
}

// A value as the browser reads it, for the values checked here (addresses, styles): numeric
// references and the usual named ones decoded. It is written back with every sign escaped, so
// the browser gets exactly the value checked.
QString decoder(const QString &s)
{
    static const QHash<QString, QString> noms{
        {u"amp"_s, u"&"_s},   {u"AMP"_s, u"&"_s},
        {u"lt"_s, u"<"_s},    {u"LT"_s, u"<"_s},
        {u"gt"_s, u">"_s},    {u"GT"_s, u">"_s},
        {u"quot"_s, u"\""_s}, {u"QUOT"_s, u"\""_s},
        {u"apos"_s, u"'"_s},  {u"nbsp"_s, QString(QChar(0xa0))},
        {u"colon"_s, u":"_s}, {u"sol"_s, u"/"_s},
        {u"lpar"_s, u"("_s},  {u"rpar"_s, u")"_s},
        {u"Tab"_s, u"\t"_s},  {u"NewLine"_s, u"\n"_s}};
    if (!s.contains(u'&'))
        return s;
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const Reference ref = s[i] == u'&' ? lireReference(s, i) : Reference{};
        if (ref.numerique) {
            char32_t code = ref.code;
            if (code == 0 || code >= 0x110000 || (code >= 0xd800 && code <= 0xdfff))
                code = 0xfffd;
            r += QString::fromUcs4(&code, 1);
            i += ref.longueur - 1;
        } else if (ref.fermee && noms.contains(ref.nom.toString())) {
            r += noms.value(ref.nom.toString());
            i += ref.longueur - 1;
        } else {
            r += s[i];
        }
    }
    return r;
}

// What the browser keeps of an address: leading and trailing controls and spaces, and tabs and
// line breaks anywhere, are dropped.
QString adresse(const QString &valeur)
{
    QString a = decoder(valeur);
    a.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
    qsizetype debut = 0;
    qsizetype fin = a.size();
    while (debut < fin && a[debut].unicode() <= 0x20)
        ++debut;
    while (fin > debut && a[fin - 1].unicode() <= 0x20)
        --fin;
    return a.mid(debut, fin - debut);
}

std::optional<QString> lien(const QString &valeur)
{
    const QString a = adresse(valeur);
    const QString debut = minusculesAscii(a.left(8));
    if (debut.startsWith(u"http://"_s) || debut.startsWith(u"https://"_s) ||
        debut.startsWith(u"mailto:"_s))
        return a;
    return std::nullopt;
}

std::optional<QString> image(const QString &valeur)
{
    const QString a = adresse(valeur);
    if (minusculesAscii(a.left(11)) == u"data:image/"_s)
        return a;
    return std::nullopt;
}

// Plain values only: words, numbers, units, colours (also rgb()/hsl()); no url(), no escape,
// no comment, no other function.
bool valeurStyle(const QString &v)
{
    static const QRegularExpression permise(
        uR"(^(?:[-+.#%,\w\s]|(?:rgba?|hsla?)\([-+.\d\s,%]*\))+$)"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    return permise.match(v).hasMatch();
}

std::optional<QString> style(const QString &valeur)
{
    QStringList gardees;
    for (const QString &declaration : decoder(valeur).split(u';')) {
        const qsizetype deuxPoints = declaration.indexOf(u':');
        if (deuxPoints < 0)
            continue;
        const QString propriete = minusculesAscii(declaration.left(deuxPoints).trimmed());
        const QString v = declaration.mid(deuxPoints + 1).trimmed();
        if (proprietesStyle.contains(propriete) && valeurStyle(v))
            gardees.append(propriete + u": "_s + v);
    }
    if (gardees.isEmpty())
        return std::nullopt;
    return gardees.join(u"; "_s);
}

std::optional<QString> peinture(const QString &valeur)
{
    static const QRegularExpression interne(
        uR"(^\s*url\(\s*#[-\w.:]+\s*\)(?:\s+[-#\w(),.%\s]*)?$)"_s);
    const QString v = decoder(valeur);
    // The page reads the value as CSS, where "\75 rl(" is "url(", and our output drops its NULs
    // after this check: a paint or a clip needs neither.
    if (v.contains(u'\\') || v.contains(QChar(0)))
        return std::nullopt;
    if (!minusculesAscii(v).contains(u"url"_s))
        return v;
    if (interne.match(v).hasMatch())
        return v;
    return std::nullopt;
}

struct Attribut
{
    QString nom;
    QString valeur;
};

struct Balise
{
    QString nom;
    QList<Attribut> attributs;
    bool fermante = false;
    bool autoFermee = false;
};

struct Ouvert
{
    QString nom;
    bool svg = false;
};

constexpr qsizetype profondeurMax = 200;

class Nettoyeur
{
public:
    explicit Nettoyeur(const QString &source) : m_s(source) { m_sortie.reserve(source.size()); }

    QString executer()
    {
        while (m_pos < m_s.size()) {
            if (m_s[m_pos] != u'<') {
                qsizetype fin = m_s.indexOf(u'<', m_pos);
                if (fin < 0)
                    fin = m_s.size();
                texte(QStringView(m_s).mid(m_pos, fin - m_pos));
                m_pos = fin;
            } else if (commence(u"<!--")) {
                sauterCommentaire();
            } else if (commence(u"<!") || commence(u"<?")) {
                sauterApres(u">");
            } else if (commence(u"</") && m_pos + 2 < m_s.size() && lettreAscii(m_s[m_pos + 2])) {
                m_pos += 2;
                if (const std::optional<Balise> b = balise(true))
                    fermer(b->nom);
            } else if (m_pos + 1 < m_s.size() && lettreAscii(m_s[m_pos + 1])) {
                m_pos += 1;
                if (std::optional<Balise> b = balise(false))
                    ouvrir(*b);
            } else {
                m_sortie += u"&lt;"_s;
                ++m_pos;
            }
        }
        fermerJusqua(0);
        return m_sortie;
    }

private:
    bool commence(QStringView debut) const { return QStringView(m_s).mid(m_pos).startsWith(debut); }

    void sauterApres(QStringView fin)
    {
        const qsizetype i = m_s.indexOf(fin, m_pos);
        m_pos = i < 0 ? m_s.size() : i + fin.size();
    }

    void sauterCommentaire()
    {
        // "<!-->" and "<!--->" end at once, as in the browser.
        if (commence(u"<!-->")) {
            m_pos += 5;
            return;
        }
        if (commence(u"<!--->")) {
            m_pos += 6;
            return;
        }
        // Ends at "-->" or "--!>"; each "--" is looked at once, so that many comments cost no
        // more than their length.
        for (qsizetype i = m_s.indexOf(u"--", m_pos + 4); i >= 0; i = m_s.indexOf(u"--", i + 1)) {
            if (i + 2 < m_s.size() && m_s[i + 2] == u'>') {
                m_pos = i + 3;
                return;
            }
            if (i + 3 < m_s.size() && m_s[i + 2] == u'!' && m_s[i + 3] == u'>') {
                m_pos = i + 4;
                return;
            }
        }
        m_pos = m_s.size();
    }

    void sauterEspaces()
    {
        while (m_pos < m_s.size() && espace(m_s[m_pos]))
            ++m_pos;
    }

    // A tag from its name on; none when the text ends inside it (the browser drops it too).
    std::optional<Balise> balise(bool fermante)
    {
        Balise b;
        b.fermante = fermante;
        const qsizetype debutNom = m_pos;
        while (m_pos < m_s.size() && !espace(m_s[m_pos]) && m_s[m_pos] != u'/' &&
               m_s[m_pos] != u'>')
            ++m_pos;
        b.nom = minusculesAscii(m_s.mid(debutNom, m_pos - debutNom));
        QSet<QString> vus;
        for (;;) {
            sauterEspaces();
            if (m_pos >= m_s.size())
                return std::nullopt;
            const QChar c = m_s[m_pos];
            if (c == u'>') {
                ++m_pos;
                break;
            }
            if (c == u'/') {
                ++m_pos;
                if (m_pos < m_s.size() && m_s[m_pos] == u'>') {
                    ++m_pos;
                    b.autoFermee = true;
                    break;
                }
                continue;
            }
            Attribut a;
            const qsizetype debutAttribut = m_pos++;
            while (m_pos < m_s.size() && !espace(m_s[m_pos]) && m_s[m_pos] != u'/' &&
                   m_s[m_pos] != u'>' && m_s[m_pos] != u'=')
                ++m_pos;
            a.nom = minusculesAscii(m_s.mid(debutAttribut, m_pos - debutAttribut));
            sauterEspaces();
            if (m_pos < m_s.size() && m_s[m_pos] == u'=') {
                ++m_pos;
                sauterEspaces();
                if (m_pos < m_s.size() && (m_s[m_pos] == u'"' || m_s[m_pos] == u'\'')) {
                    const QChar guillemet = m_s[m_pos++];
                    const qsizetype fin = m_s.indexOf(guillemet, m_pos);
                    if (fin < 0) {
                        m_pos = m_s.size();
                        return std::nullopt;
                    }
                    a.valeur = m_s.mid(m_pos, fin - m_pos);
                    m_pos = fin + 1;
                } else {
                    const qsizetype debut = m_pos;
                    while (m_pos < m_s.size() && !espace(m_s[m_pos]) && m_s[m_pos] != u'>')
                        ++m_pos;
                    a.valeur = m_s.mid(debut, m_pos - debut);
                }
            }
            // The browser keeps the first of two attributes of the same name; the names seen are
            // a set, so that a tag of many attributes costs its length.
            if (!vus.contains(a.nom)) {
                vus.insert(a.nom);
                b.attributs.append(std::move(a));
            }
        }
        return b;
    }

    void texte(QStringView t) { ajouterEchappe(m_sortie, t, false); }

    bool enSvg() const { return !m_ouverts.isEmpty() && m_ouverts.last().svg; }
    bool dansTitreSvg() const
    {
        return enSvg() && (m_ouverts.last().nom == u"title"_s || m_ouverts.last().nom == u"desc"_s);
    }

    // Index of the nearest open element of those names, searching down from the top and
    // stopping at any of `arrets`; -1 when none.
    template <typename Nom> qsizetype chercherSi(Nom nom, const QSet<QString> &arrets) const
    {
        for (qsizetype i = m_ouverts.size() - 1; i >= 0; --i) {
            const Ouvert &o = m_ouverts.at(i);
            if (!o.svg && nom(o.nom))
                return i;
            if ((!o.svg && arrets.contains(o.nom)) ||
                (o.svg && (o.nom == u"title"_s || o.nom == u"desc"_s)))
                return -1;
        }
        return -1;
    }
    qsizetype chercher(const QSet<QString> &noms, const QSet<QString> &arrets) const
    {
        return chercherSi([&noms](const QString &n) { return noms.contains(n); }, arrets);
    }
    qsizetype chercher(const QString &nom, const QSet<QString> &arrets) const
    {
        return chercherSi([&nom](const QString &n) { return n == nom; }, arrets);
    }

    qsizetype tableOuverte() const { return chercher(seulTable, aucune); }

    void fermerJusqua(qsizetype i)
    {
        while (m_ouverts.size() > i) {
            m_sortie += u"</"_s + m_ouverts.last().nom + u'>';
            m_ouverts.removeLast();
        }
    }

    void fermerP()
    {
        const qsizetype p = chercher(seulP, bornesPortee);
        if (p >= 0)
            fermerJusqua(p);
    }

    // Closes what is open above the nearest table, except its section (and row) when `garder`.
    qsizetype revenirATable(qsizetype table, const QSet<QString> &garder)
    {
        qsizetype fin = table + 1;
        while (fin < m_ouverts.size() && !m_ouverts.at(fin).svg &&
               garder.contains(m_ouverts.at(fin).nom))
            ++fin;
        fermerJusqua(fin);
        return fin;
    }

    void ecrireOuverture(const QString &nom, const QList<Attribut> &attributs, bool svg, bool vide)
    {
        // Deeper nesting is left out, its content kept: the searches of the open elements stay
        // short whatever the answer.
        if (!vide && m_ouverts.size() >= profondeurMax)
            return;
        m_sortie += u'<' + nom;
        for (const Attribut &a : attributs) {
            const std::optional<QString> v = svg ? valeurSvg(a) : valeurHtml(nom, a);
            if (!v)
                continue;
            m_sortie += u' ' + a.nom + u"=\""_s;
            ajouterEchappe(m_sortie, *v, true);
            m_sortie += u'"';
        }
        m_sortie += vide && svg ? u"/>"_s : u">"_s;
        if (!vide)
            m_ouverts.append({nom, svg});
    }

    static std::optional<QString> valeurHtml(const QString &element, const Attribut &a)
    {
        if (a.nom == u"style"_s) {
            const std::optional<QString> s = style(a.valeur);
            return s ? std::optional(echapperTout(*s)) : std::nullopt;
        }
        if (element == u"a"_s && a.nom == u"href"_s) {
            const std::optional<QString> l = lien(a.valeur);
            return l ? std::optional(echapperTout(*l)) : std::nullopt;
        }
        if (element == u"img"_s && a.nom == u"src"_s) {
            const std::optional<QString> l = image(a.valeur);
            return l ? std::optional(echapperTout(*l)) : std::nullopt;
        }
        if (attributsCommuns.contains(a.nom) || attributsHtml.value(element).contains(a.nom))
            return a.valeur;
        return std::nullopt;
    }

    static std::optional<QString> valeurSvg(const Attribut &a)
    {
        if (a.nom == u"style"_s) {
            const std::optional<QString> s = style(a.valeur);
            return s ? std::optional(echapperTout(*s)) : std::nullopt;
        }
        if (!attributsSvg.contains(a.nom))
            return std::nullopt;
        if (attributsPeinture.contains(a.nom)) {
            const std::optional<QString> p = peinture(a.valeur);
            return p ? std::optional(echapperTout(*p)) : std::nullopt;
        }
        return a.valeur;
    }

    // A decoded value whose every "&" must reach the browser as such.
    static QString echapperTout(const QString &v)
    {
        QString r = v;
        return r.replace(u'&', u"&amp;"_s);
    }

    void sauterTexteBrut(const QString &nom)
    {
        if (nom == u"plaintext"_s) {
            m_pos = m_s.size();
            return;
        }
        const QString fin = u"</"_s + nom;
        for (qsizetype i = m_s.indexOf(fin, m_pos, Qt::CaseInsensitive); i >= 0;
             i = m_s.indexOf(fin, i + 1, Qt::CaseInsensitive)) {
            const qsizetype apres = i + fin.size();
            if (apres >= m_s.size() || espace(m_s[apres]) || m_s[apres] == u'/' ||
                m_s[apres] == u'>') {
                m_pos = i;
                return;
            }
        }
        m_pos = m_s.size();
    }

    void ouvrir(const Balise &b)
    {
        if (enSvg() || b.nom == u"svg"_s) {
            if (b.nom == u"script"_s || b.nom == u"style"_s) {
                if (!b.autoFermee)
                    sauterTexteBrut(b.nom);
                return;
            }
            // The page reads a drawing's title and description as HTML, where "<circle/>" stays
            // open and swallows what follows: only their text is kept.
            if (dansTitreSvg())
                return;
            // Inside a drawing, anything else than a drawing element is left out, its content kept.
            if (elementsSvg.contains(b.nom))
                ecrireOuverture(b.nom, b.attributs, true, b.autoFermee);
            return;
        }
        if (texteBrut.contains(b.nom)) {
            sauterTexteBrut(b.nom);
            return;
        }
        if (!elementsHtml.contains(b.nom))
            return;
        const QString &nom = b.nom;
        if (nom == u"li"_s) {
            fermerElementListe(seulLi);
        } else if (nom == u"dd"_s || nom == u"dt"_s) {
            fermerElementListe(ddDt);
        } else if (nom == u"a"_s) {
            const qsizetype a = chercher(seulA, bornesCellule);
            if (a >= 0)
                fermerJusqua(a);
        } else if (nom == u"table"_s) {
            const qsizetype t = tableOuverte();
            if (t >= 0 && modeTable())
                fermerJusqua(t);
        } else if (nom == u"caption"_s || sectionsTable.contains(nom)) {
            const qsizetype t = tableOuverte();
            if (t < 0)
                return;
            fermerJusqua(t + 1);
        } else if (nom == u"tr"_s) {
            const qsizetype t = tableOuverte();
            if (t < 0)
                return;
            if (revenirATable(t, sectionsTable) == t + 1)
                ecrireOuverture(u"tbody"_s, {}, false, false);
        } else if (cellules.contains(nom)) {
            const qsizetype t = tableOuverte();
            if (t < 0)
                return;
            const qsizetype fin = revenirATable(t, sectionsEtRangee);
            if (fin == t + 1)
                ecrireOuverture(u"tbody"_s, {}, false, false);
            if (m_ouverts.last().nom != u"tr"_s)
                ecrireOuverture(u"tr"_s, {}, false, false);
        }
        if (fermentP.contains(nom))
            fermerP();
        if (titres.contains(nom) && !m_ouverts.isEmpty() && !m_ouverts.last().svg &&
            titres.contains(m_ouverts.last().nom))
            fermerJusqua(m_ouverts.size() - 1);
        ecrireOuverture(nom, b.attributs, false, vides.contains(nom));
    }

    // A new list item closes the open one of its kind, unless a block other than a div or a
    // paragraph lies between.
    void fermerElementListe(const QSet<QString> &noms)
    {
        for (qsizetype i = m_ouverts.size() - 1; i >= 0; --i) {
            const Ouvert &o = m_ouverts.at(i);
            if (!o.svg && noms.contains(o.nom)) {
                fermerJusqua(i);
                return;
            }
            if (o.svg || (speciaux.contains(o.nom) && o.nom != u"div"_s && o.nom != u"p"_s))
                return;
        }
    }

    // The browser is between a table's parts (not inside a cell or its caption).
    bool modeTable() const
    {
        for (qsizetype i = m_ouverts.size() - 1; i >= 0; --i) {
            const QString &n = m_ouverts.at(i).nom;
            if (m_ouverts.at(i).svg)
                continue;
            if (cellules.contains(n) || n == u"caption"_s)
                return false;
            if (n == u"table"_s || n == u"tr"_s || sectionsTable.contains(n))
                return true;
        }
        return false;
    }

    void fermer(const QString &nom)
    {
        qsizetype i = -1;
        if (nom == u"p"_s) {
            fermerP();
            return;
        }
        if (nom == u"table"_s)
            i = tableOuverte();
        else if (nom == u"tr"_s || nom == u"caption"_s || sectionsTable.contains(nom) ||
                 cellules.contains(nom))
            i = chercher(nom, seulTable);
        else if (titres.contains(nom))
            i = chercher(titres, bornesPortee);
        else if (nom == u"li"_s)
            i = chercher(seulLi, bornesListe);
        else if (mise.contains(nom))
            i = chercher(nom, bornesCellule);
        else if (elementsSvg.contains(nom))
            i = chercherSvg(nom);
        if (i < 0 && !elementsSvg.contains(nom))
            i = chercher(nom, bornesPortee);
        if (i >= 0)
            fermerJusqua(i);
    }

    // A drawing's element, searched within the drawing only.
    qsizetype chercherSvg(const QString &nom) const
    {
        for (qsizetype i = m_ouverts.size() - 1; i >= 0 && m_ouverts.at(i).svg; --i)
            if (m_ouverts.at(i).nom == nom)
                return i;
        return -1;
    }

    const QString &m_s;
    qsizetype m_pos = 0;
    QString m_sortie;
    QList<Ouvert> m_ouverts;
};

} // namespace

namespace NettoyageHTML {

QString nettoyer(const QString &html)
{
    return Nettoyeur(html).executer();
}

} // namespace NettoyageHTML
