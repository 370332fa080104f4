#include "Formulaire.h"

namespace EncodageFormulaire {

namespace {
bool garde(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '\'':
    case '(':
    case ')':
    case '*':
        return true;
    default:
        return false;
    }
}
} // namespace

QByteArray composant(const QString &texte)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = texte.toUtf8();
    QByteArray r;
    r.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (garde(c)) {
            r += c;
        } else {
            const auto o = static_cast<unsigned char>(c);
            r += '%';
            r += hex[o >> 4];
            r += hex[o & 0xF];
        }
    }
    return r;
}

QByteArray corps(const Formulaire &champs)
{
    QByteArray r;
    for (auto it = champs.cbegin(); it != champs.cend(); ++it) {
        if (!r.isEmpty())
            r += '&';
        r += composant(it.key()) + '=' + composant(it.value());
    }
    return r;
}

} // namespace EncodageFormulaire
