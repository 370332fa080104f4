#include "EnveloppeReponse.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <string_view>

std::optional<EnveloppeReponse> EnveloppeReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    EnveloppeReponse e;
    const QJsonValue ok = o.value(QLatin1String("ok"));
    if (ok.isBool())
        e.ok = ok.toBool();
    else if (!ok.isNull() && !ok.isUndefined())
        return std::nullopt;
    const QJsonValue erreur = o.value(QLatin1String("erreur"));
    if (erreur.isString())
        e.erreur = erreur.toString();
    else if (!erreur.isNull() && !erreur.isUndefined())
        return std::nullopt;
    return e;
}

namespace {

bool blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Past the string whose opening quote is just before `p`; `fin` when it never closes.
const char *apresChaine(const char *p, const char *fin)
{
    while (p < fin) {
        const auto *q = static_cast<const char *>(std::memchr(p, '"', std::size_t(fin - p)));
        if (!q)
            return fin;
        const char *b = q;
        while (b > p && b[-1] == '\\')
            --b;
        if ((q - b) % 2 == 0)
            return q + 1;
        p = q + 1;
    }
    return fin;
}

// Past the value starting at `p` (string, object, array or bare word), without reading it.
const char *apresValeur(const char *p, const char *fin)
{
    if (*p == '"')
        return apresChaine(p + 1, fin);
    if (*p != '{' && *p != '[') {
        while (p < fin && *p != ',' && *p != '}' && *p != ']' && !blanc(*p))
            ++p;
        return p;
    }
    int profondeur = 0;
    do {
        const char c = *p;
        if (c == '"') {
            p = apresChaine(p + 1, fin);
            continue;
        }
        if (c == '{' || c == '[')
            ++profondeur;
        else if (c == '}' || c == ']')
            --profondeur;
        ++p;
    } while (profondeur > 0 && p < fin);
    return p;
}

// Whether the body holds "ok" as a key followed by false, or an escaped o or k (a key could
// spell "ok" with them). A few passes of a fast search, where okFauxPossible reads the text
// through: a large list, whose "ok" may come after its rows, is settled by this alone.
bool okFauxEcrit(const QByteArray &corps)
{
    const char *const debut = corps.constData();
    const char *const fin = debut + corps.size();
    // Led by the motif's character at `ancre`, one JSON text rarely holds: memchr skips the
    // text far faster than a search led by the quote that opens every string (a page of list
    // rows held the main thread for milliseconds that way).
    const auto chercher = [&](const char *depuis, std::string_view motif,
                              std::size_t ancre) -> const char * {
        if (depuis >= fin || std::size_t(fin - depuis) < motif.size())
            return nullptr;
        for (const char *p = depuis + ancre; p < fin; ++p) {
            p = static_cast<const char *>(memchr(p, motif[ancre], std::size_t(fin - p)));
            if (!p)
                return nullptr;
            const char *const m = p - ancre;
            if (std::size_t(fin - m) >= motif.size() &&
                std::memcmp(m, motif.data(), motif.size()) == 0)
                return m;
        }
        return nullptr;
    };
    for (const char *p = chercher(debut, "\"ok\"", 2); p; p = chercher(p + 4, "\"ok\"", 2)) {
        const char *q = p + 4;
        while (q < fin && blanc(*q))
            ++q;
        if (q == fin || *q != ':')
            continue;
        ++q;
        while (q < fin && blanc(*q))
            ++q;
        if (QByteArrayView(q, fin - q).startsWith("false"))
            return true;
    }
    for (const char *p = chercher(debut, "\\u006", 0); p; p = chercher(p + 5, "\\u006", 0)) {
        const char c = p + 5 < fin ? p[5] : '\0';
        if (c == 'f' || c == 'F' || c == 'b' || c == 'B')
            return true;
    }
    return false;
}

// Whether a member of the top-level object may be "ok": false. Only the top level's keys are
// looked at, every value is skipped over; a key written with escapes counts as a possible "ok".
// Replies of tens of megabytes go through here on the main thread.
bool okFauxPossible(const QByteArray &corps)
{
    const char *p = corps.constData();
    const char *const fin = p + corps.size();
    const auto blancs = [&] {
        while (p < fin && blanc(*p))
            ++p;
    };
    blancs();
    if (p == fin || *p != '{')
        return false;
    ++p;
    for (;;) {
        blancs();
        if (p == fin || *p != '"')
            return false;
        const char *const debutCle = p + 1;
        p = apresChaine(debutCle, fin);
        if (p == fin)
            return false;
        const QByteArrayView cle(debutCle, p - 1 - debutCle);
        const bool candidate = cle == "ok" || cle.contains('\\');
        blancs();
        if (p == fin || *p != ':')
            return false;
        ++p;
        blancs();
        if (p == fin)
            return false;
        if (candidate && QByteArrayView(p, fin - p).startsWith("false"))
            return true;
        p = apresValeur(p, fin);
        blancs();
        if (p == fin || *p != ',')
            return false;
        ++p;
    }
}

} // namespace

std::optional<QString> EnveloppeReponse::erreurDe(const QByteArray &corps)
{
    // Every reply goes through here on the main thread, large lists included: an object whose
    // "ok" is false holds the literal false (JSON has no escaped form of it) as the value of a
    // top-level member, so nearly every reply is settled without parsing it; the rare one left
    // is parsed in full.
    if (!okFauxEcrit(corps) || !okFauxPossible(corps))
        return std::nullopt;
    QJsonParseError erreurAnalyse;
    const QJsonDocument doc = QJsonDocument::fromJson(corps, &erreurAnalyse);
    if (erreurAnalyse.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const auto e = depuisJSON(doc.object());
    if (!e || !e->ok || *e->ok)
        return std::nullopt;
    return e->erreur.value_or(QStringLiteral("inconnue"));
}
