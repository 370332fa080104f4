#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <string_view>

// Many short texts made at once (the fields of thousands of records read from one file), written
// one after the other into large blocks instead of one allocation each. Every text handed out is
// an ordinary QString holding a reference to its block: it is copied, kept, sent to another thread
// and changed like any other string (a change copies it out of the block first, as with any shared
// string), ends with the usual terminating zero, and the block is freed with the last text that
// points into it. One instance is used by one thread at a time; the texts are free to travel.
class TextesPartages
{
public:
    TextesPartages() = default;
    TextesPartages(const TextesPartages &) = delete;
    TextesPartages &operator=(const TextesPartages &) = delete;

    // A copy of `texte`; null when it is empty.
    QString texte(QStringView texte);
    // The text of UTF-8 bytes, as QString::fromUtf8() reads them (a leading byte order mark
    // dropped, invalid bytes replaced); null when they are empty.
    QString depuisUtf8(std::string_view octets);

private:
    // Room for `n` units and the terminating zero at m_p.
    char16_t *place(qsizetype n);
    // The `n` units written at m_p, as a text of the block.
    QString garder(qsizetype n);

    QString m_bloc;
    char16_t *m_p = nullptr;
    char16_t *m_fin = nullptr;
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};
