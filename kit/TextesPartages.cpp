#include "TextesPartages.h"

#include <algorithm>
#include <cstring>

namespace {
// 32 KB: some fifty records' texts. A text kept alive keeps its whole block.
constexpr qsizetype tailleBloc = 16384;
// Longer texts get a string of their own rather than a large part of a block.
constexpr qsizetype texteLong = tailleBloc / 16;
} // namespace

char16_t *TextesPartages::place(qsizetype n)
{
    if (m_fin - m_p < n + 1) {
        // The texts handed out keep the former block; this object lets go of it. Its storage is
        // reached through a pointer taken now, while it is not shared: writing through the string
        // later would copy it out.
        m_bloc = QString(tailleBloc, Qt::Uninitialized);
        m_p = reinterpret_cast<char16_t *>(m_bloc.data());
        m_fin = m_p + tailleBloc;
    }
    return m_p;
}

QString TextesPartages::garder(qsizetype n)
{
    if (n == 0)
        return {};
    m_p[n] = 0;
    // A reference more to the block, narrowed to the text.
    QString::DataPointer d = m_bloc.data_ptr();
    d.setBegin(m_p);
    d.size = n;
    m_p += n + 1;
    return QString(std::move(d));
}

QString TextesPartages::texte(QStringView texte)
{
    const qsizetype n = texte.size();
    if (n == 0)
        return {};
    if (n > texteLong)
        return texte.toString();
    std::memcpy(place(n), texte.utf16(), size_t(n) * sizeof(char16_t));
    return garder(n);
}

QString TextesPartages::depuisUtf8(std::string_view octets)
{
    const qsizetype n = qsizetype(octets.size());
    if (n == 0)
        return {};
    // UTF-8 never takes fewer bytes than UTF-16 units.
    if (n > texteLong)
        return QString::fromUtf8(octets.data(), n);
    const auto *u = reinterpret_cast<const unsigned char *>(octets.data());
    // Plain ASCII, most of a French directory's fields, is widened without the general decoder.
    if (std::all_of(u, u + n, [](unsigned char c) { return c < 0x80; })) {
        char16_t *p = place(n);
        std::copy(u, u + n, p);
        return garder(n);
    }
    const qsizetype maximum = m_utf8.requiredSpace(n);
    auto *debut = reinterpret_cast<QChar *>(place(maximum));
    const QChar *fin = m_utf8.appendToBuffer(debut, QByteArrayView(octets.data(), n));
    return garder(fin - debut);
}
