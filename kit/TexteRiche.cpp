#include "TexteRiche.h"

#include <QList>
#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The tags of the stored format that stay visible as text, and their escaped form.
const QList<std::pair<QString, QString>> &balisesGardees()
{
    static const QList<std::pair<QString, QString>> b = [] {
        QList<std::pair<QString, QString>> r;
        for (const char *t : {"<t>", "</t>", "<st>", "</st>", "<cr>", "<tab>"}) {
            QString balise = QString::fromLatin1(t);
            QString echappee = balise;
            echappee.replace(u"<"_s, u"&lt;"_s).replace(u">"_s, u"&gt;"_s);
            r.append({balise, echappee});
        }
        return r;
    }();
    return b;
}

const QList<std::pair<QString, QString>> &balisesStyle()
{
    static const QList<std::pair<QString, QString>> b = {
        {u"<big>"_s, u"<span style=\"font-size:19px\">"_s},
        {u"</big>"_s, u"</span>"_s},
        {u"<small>"_s, u"<span style=\"font-size:12px\">"_s},
        {u"</small>"_s, u"</span>"_s},
        {u"<left>"_s, u"<div style=\"text-align:left\">"_s},
        {u"</left>"_s, u"</div>"_s},
        {u"<right>"_s, u"<div style=\"text-align:right\">"_s},
        {u"</right>"_s, u"</div>"_s},
        {u"<center>"_s, u"<div style=\"text-align:center\">"_s},
        {u"</center>"_s, u"</div>"_s},
        {u"<justify>"_s, u"<div style=\"text-align:justify\">"_s},
        {u"</justify>"_s, u"</div>"_s}};
    return b;
}

constexpr auto optionsMotif =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

} // namespace

namespace TexteRiche {

bool brut(const QString &texte)
{
    static const QRegularExpression complexe(
        u"<\\s*/?\\s*(table|tr|td|th|tbody|thead|img|iframe|svg|path|style|script|sup|sub|h[1-6]|xml|"
        "temporary|label|form|input|video|audio|object|embed|[a-z]+:[a-z]+)\\b|<!--"_s,
        optionsMotif);
    return complexe.match(texte).hasMatch();
}

QString versHTML(const QString &texte)
{
    static const QRegularExpression simple(
        u"<\\s*/?\\s*(?:p|br|b|strong|i|em|u|s|strike|h[1-6]|ul|ol|li|a|span|div|font|table|tr|td|"
        "blockquote)(?:\\s|/?>)"_s,
        optionsMotif);
    QString n = texte;
    n.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QString r = n;
    for (const auto &[balise, echappee] : balisesGardees())
        r.replace(balise, echappee, Qt::CaseInsensitive);
    for (const auto &[balise, html] : balisesStyle())
        r.replace(balise, html, Qt::CaseInsensitive);
    if (r == n)
        return r;
    if (!simple.match(n).hasMatch())
        r.replace(u'\n', u"<br>"_s);
    return r;
}

QString depuisHTML(const QString &html)
{
    QString r = html;
    for (const auto &[balise, echappee] : balisesGardees())
        r.replace(echappee, balise);
    return r.replace(u'\n', u'\r');
}

} // namespace TexteRiche
