#include "CorpsMail.h"

#include <QDir>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace CorpsMail {

namespace {

int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QString decoderQuotedPrintable(const QString &texte)
{
    QString t = texte;
    t.remove(u"=\r\n"_s).remove(u"=\n"_s).remove(u"=\r"_s);
    const QByteArray o = t.toUtf8();
    QByteArray r;
    r.reserve(o.size());
    for (qsizetype i = 0; i < o.size();) {
        if (o[i] == '=' && i < o.size() - 2) {
            const int h = hex(o[i + 1]);
            const int b = hex(o[i + 2]);
            if (h >= 0 && b >= 0) {
                r.append(char(h * 16 + b));
                i += 3;
                continue;
            }
        }
        r.append(o[i]);
        ++i;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString lu = utf8.decode(r);
    if (!utf8.hasError())
        return lu;
    return QString::fromLatin1(r);
}

QString cheminPieceJointe(const QString &etiquette, const QString &pointMontage,
                          const QString &chemin)
{
    const QString montage = QDir::cleanPath(pointMontage);
    const QString fichier = QDir::cleanPath(chemin);
    QString volume = etiquette;
    if (volume.isEmpty() && montage != u"/"_s)
        volume = montage.section(u'/', -1);
    QString reste = fichier;
    if (montage == u"/"_s)
        reste = fichier.mid(1);
    else if (fichier.startsWith(montage + u'/'))
        reste = fichier.mid(montage.size() + 1);
    QStringList parties{volume};
    parties.append(reste.split(u'/', Qt::SkipEmptyParts));
    return parties.join(u':');
}

QString nomFichier(const QString &doc)
{
    QString t = doc;
    const QStringList parties = t.replace(u'/', u':').split(u':', Qt::SkipEmptyParts);
    return parties.isEmpty() ? doc : parties.last();
}

QStringList choixAvecCourant(const QStringList &liste, const QString &courant)
{
    if (courant.isEmpty() || liste.contains(courant))
        return liste;
    return QStringList{courant} + liste;
}

} // namespace CorpsMail
