#include "TexteJson.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char hexa[] = "0123456789abcdef";

// Whether one of the eight bytes of `x` must be escaped in a JSON string: below 0x20, '"' or '\'.
inline bool aEchapper(quint64 x)
{
    constexpr quint64 uns = 0x0101010101010101ULL;
    constexpr quint64 hauts = 0x8080808080808080ULL;
    const auto nul = [](quint64 v) { return (v - uns) & ~v & hauts; };
    const quint64 controle = (x - uns * 0x20) & ~x & hauts;
    return (controle | nul(x ^ (uns * '"')) | nul(x ^ (uns * '\\'))) != 0;
}

// The one escaping rule, for a byte below 0x80.
inline char *ecrireAscii(char *p, unsigned char c)
{
    if (c >= 0x20 && c != '"' && c != '\\') {
        *p++ = char(c);
        return p;
    }
    *p++ = '\\';
    switch (c) {
    case '"':
        *p++ = '"';
        break;
    case '\\':
        *p++ = '\\';
        break;
    case '\n':
        *p++ = 'n';
        break;
    case '\r':
        *p++ = 'r';
        break;
    case '\t':
        *p++ = 't';
        break;
    default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = hexa[c >> 4];
        *p++ = hexa[c & 15];
    }
    return p;
}

inline bool estSurrogat(char16_t c)
{
    return (c & 0xF800) == 0xD800;
}

// UTF-8 of the code point at u[i] (a pair takes two units; `i` moves to its last one), a lone
// surrogate as U+FFFD. For units from 0x80 up.
inline char *ecrireNonAscii(char *p, const char16_t *u, qsizetype &i, qsizetype n)
{
    const char32_t c = u[i];
    if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 &&
               u[i + 1] <= 0xDFFF) {
        const char32_t q = 0x10000 + ((c - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
        ++i;
        *p++ = char(0xF0 | (q >> 18));
        *p++ = char(0x80 | ((q >> 12) & 0x3F));
        *p++ = char(0x80 | ((q >> 6) & 0x3F));
        *p++ = char(0x80 | (q & 0x3F));
    } else {
        const char32_t v = estSurrogat(char16_t(c)) ? 0xFFFD : c;
        *p++ = char(0xE0 | (v >> 12));
        *p++ = char(0x80 | ((v >> 6) & 0x3F));
        *p++ = char(0x80 | (v & 0x3F));
    }
    return p;
}

// Whether the text holds a surrogate, paired or not: the rare case the careful roads are for.
// No early exit, so that the loop is vectorised.
bool aDesSurrogats(QStringView texte)
{
    const char16_t *u = texte.utf16();
    bool r = false;
    for (qsizetype i = 0; i < texte.size(); ++i)
        r |= estSurrogat(u[i]);
    return r;
}

} // namespace

namespace TexteJson {

char *ecrire(char *p, QByteArrayView utf8)
{
    const char *s = utf8.data();
    const char *fin = s + utf8.size();
    *p++ = '"';
    while (s < fin) {
        // Runs of eight plain bytes are copied as one word.
        if (fin - s >= 8) {
            quint64 mot;
            std::memcpy(&mot, s, 8);
            if (!aEchapper(mot)) {
                std::memcpy(p, s, 8);
                p += 8;
                s += 8;
                continue;
            }
        }
        // A byte at a time until the next word: one of these needs escaping, or the text ends.
        const char *borne = std::min(fin, s + 8);
        for (; s < borne; ++s) {
            const auto c = static_cast<unsigned char>(*s);
            if (c >= 0x80)
                *p++ = char(c);
            else
                p = ecrireAscii(p, c);
        }
    }
    *p++ = '"';
    return p;
}

char *ecrire(char *p, QStringView texte)
{
    const qsizetype n = texte.size();
    const char16_t *u = texte.utf16();
    *p++ = '"';
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] < 0x80)
            p = ecrireAscii(p, static_cast<unsigned char>(u[i]));
        else
            p = ecrireNonAscii(p, u, i, n);
    }
    *p++ = '"';
    return p;
}

void ajouter(QByteArray &sortie, QByteArrayView utf8)
{
    const qsizetype debut = sortie.size();
    sortie.resize(debut + placeMax(utf8.size()));
    char *fin = ecrire(sortie.data() + debut, utf8);
    sortie.truncate(fin - sortie.constData());
}

void ajouter(QByteArray &sortie, QStringView texte)
{
    const qsizetype debut = sortie.size();
    sortie.resize(debut + placeMax(texte.size()));
    char *fin = ecrire(sortie.data() + debut, texte);
    sortie.truncate(fin - sortie.constData());
}

QByteArray utf8(QStringView texte)
{
    if (!aDesSurrogats(texte))
        return texte.toUtf8();
    const qsizetype n = texte.size();
    const char16_t *u = texte.utf16();
    QByteArray r(3 * n, Qt::Uninitialized);
    char *p = r.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] < 0x80)
            *p++ = char(u[i]);
        else
            p = ecrireNonAscii(p, u, i, n);
    }
    r.truncate(p - r.constData());
    return r;
}

QString sansSurrogatIsole(const QString &texte)
{
    if (!aDesSurrogats(texte))
        return texte;
    QString r = texte;
    char16_t *u = reinterpret_cast<char16_t *>(r.data());
    const qsizetype n = r.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!estSurrogat(u[i]))
            continue;
        if (u[i] <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF)
            ++i;
        else
            u[i] = 0xFFFD;
    }
    return r;
}

} // namespace TexteJson
