/*
 * Turns JSON objects into rows of loosely typed values and reads them as texts, numbers, dates or
 * durations, with a neutral or absent result when the value does not fit. depuisJSON composes the
 * column titles on insertion, and the lookups through LectureEnPlace::valeur count on it: they try
 * the title as given, then its composed form. The column readers find the value and leave the
 * conversion to static helpers that need no row. Keys inside a nested object are not composed, so
 * donnee and objet see them as received.
 */
#include "LigneBrute.h"

#include "LectureEnPlace.h"

#include "DecodageJson.h"
#include "Normalisation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>


#include <charconv>
#include <cmath>

LigneBrute::Valeur LigneBrute::Valeur::depuisJSON(const QJsonValue &json)
{
    Valeur v;
    if (json.isString() || json.isDouble() || json.isBool() || json.isObject())
        v.m_json = json;
    return v;
}

QMap<QString, LigneBrute::Valeur> LigneBrute::Valeur::objet() const
{
    QMap<QString, Valeur> r;
    if (!m_json.isObject())
        return r;
    const QJsonObject o = m_json.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        r.insert(it.key(), depuisJSON(it.value()));
    return r;
}

QString LigneBrute::Valeur::texte() const
{
    if (m_json.isString())
        return m_json.toString();
    if (m_json.isBool())
        return m_json.toBool() ? QStringLiteral("Oui") : QString();
    if (m_json.isDouble()) {
        // Qt keeps a whole number read from the reply exactly when it fits 64 bits.
        const qint64 entier = m_json.toInteger(0);
        const double d = m_json.toDouble();
        // A fraction fails this comparison: 2.5 makes toInteger return its default 0, and the
        // value goes on to texteNombre. A large whole number is printed from the integer, so
        // 9007199254740993 keeps its last digit, which the double would turn into 2.
        if (static_cast<double>(entier) == d && (entier != 0 || d == 0))
            return QString::number(entier);
        return texteNombre(d);
    }
    return QString();
}

QString LigneBrute::texteNombre(double d)
{
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (const auto n = DecodageJson::entier64(d))
        return QString::number(*n);
    // Whole numbers too large for 64 bits are written out in full: 1e20 gives
    // "100000000000000000000".
    if (std::isfinite(d) && std::trunc(d) == d)
        return QString::number(d, 'f', 0);
    // The shortest digits that read back as the same double, fixed from 0.0001 up and in exponent
    // form below ("1e-05"), never in the user's locale. Qt's own shortest form writes 0.0001 as
    // "1e-04".
    char tampon[64];
    const bool petit = std::fabs(d) < 0.0001;
    // Only fractions and infinities get this far. A double with a fractional part is below 2^53 in
    // magnitude, so its shortest form fits easily in 64 characters.
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, d,
                                 petit ? std::chars_format::scientific : std::chars_format::fixed);
    return QString::fromLatin1(tampon, r.ptr - tampon);
}

qint64 LigneBrute::entierTronque(double d)
{
    if (!std::isfinite(d))
        return 0;
    // Truncating first drops the fraction toward zero: -2.7 gives -2.
    return DecodageJson::entier64(std::trunc(d)).value_or(0);
}

std::optional<QDateTime> LigneBrute::dateDepuisTexte(const QString &texte)
{
    if (texte.size() < 10 || texte.startsWith(QLatin1String("0000")))
        return std::nullopt;
    QList<int> parties;
    // Only the first ten characters count, so a time after the day is ignored: "2024-03-05T14:30"
    // gives 2024, 3 and 5. Empty or non-numeric pieces are skipped, and exactly three numbers must
    // remain.
    for (const QStringView piece : QStringView(texte).left(10).split(u'-', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.toInt(&ok);
        if (ok)
            parties.append(n);
    }
    if (parties.size() != 3)
        return std::nullopt;
    const QDate jour(parties[0], parties[1], parties[2]);
    if (!jour.isValid())
        return std::nullopt;
    return QDateTime(jour, QTime(0, 0), Qt::UTC);
}

QString LigneBrute::dureeDepuisNombre(double secondes)
{
    const qint64 s = entierTronque(secondes);
    if (s <= 0)
        return QString();
    // Leftover seconds are dropped, not rounded, and hours do not wrap at 24: 3725 gives "01:02"
    // and 90000 gives "25:00".
    return QString::asprintf("%02lld:%02lld", s / 3600, (s % 3600) / 60);
}

QString LigneBrute::infoDans(const QString &infos, const QString &cle)
{
    const QString voulue = cle.toLower();
    qsizetype debut = 0;
    const qsizetype n = infos.size();
    while (debut < n) {
        qsizetype fin = debut;
        // Either break character ends a line, so CR LF produces an extra empty line, which is
        // passed over because it has no tab.
        while (fin < n && infos[fin] != u'\n' && infos[fin] != u'\r')
            ++fin;
        const QStringView ligne = QStringView(infos).mid(debut, fin - debut);
        debut = fin + 1;
        const qsizetype tab = ligne.indexOf(u'\t');
        if (tab < 0)
            continue;
        // The first matching line wins. Only its first tab separates key from value, so later tabs
        // inside the value are kept.
        if (Normalisation::sansBlancsUnicode(ligne.left(tab)).toString().toLower() == voulue)
            return Normalisation::sansBlancsUnicode(ligne.mid(tab + 1)).toString();
    }
    return QString();
}

std::optional<LigneBrute::Valeur> LigneBrute::valeur(const QString &colonne) const
{
    // The pointer leads into this row's map; returning a copy lets the result outlive the row.
    if (const Valeur *v = LectureEnPlace::valeur(*this, colonne))
        return *v;
    return std::nullopt;
}

double LigneBrute::nombre(const QString &colonne) const
{
    const Valeur *v = LectureEnPlace::valeur(*this, colonne);
    return v ? v->nombre() : 0;
}

bool LigneBrute::booleen(const QString &colonne) const
{
    const Valeur *v = LectureEnPlace::valeur(*this, colonne);
    return v && v->booleen();
}

std::optional<QDateTime> LigneBrute::date(const QString &colonne) const
{
    return dateDepuisTexte(texte(colonne));
}

QString LigneBrute::duree(const QString &colonne) const
{
    const Valeur *v = LectureEnPlace::valeur(*this, colonne);
    return v && v->estNombre() ? dureeDepuisNombre(v->nombre()) : QString();
}

QString LigneBrute::info(const QString &cle) const
{
    return infoDans(texte(QStringLiteral("Infos")), cle);
}

std::optional<LigneBrute> LigneBrute::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    LigneBrute l;
    const QJsonObject o = json.toObject();
    // A title sent as "e" plus a combining accent is stored under the single character "é". If two
    // titles compose to the same text, the later one replaces the earlier.
    for (auto it = o.begin(); it != o.end(); ++it)
        l.colonnes.insert(it.key().normalized(QString::NormalizationForm_C),
                          Valeur::depuisJSON(it.value()));
    return l;
}

std::optional<QList<LigneBrute>> LigneBrute::listeDepuisJSON(const QJsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    const QJsonArray a = json.toArray();
    QList<LigneBrute> r;
    r.reserve(a.size());
    for (const QJsonValue &e : a) {
        auto l = depuisJSON(e);
        if (!l)
            return std::nullopt;
        r.append(std::move(*l));
    }
    return r;
}

qint64 LigneBrute::id() const
{
    // "Id" is plain ASCII and already in composed form, so one direct search is enough.
    const auto it = colonnes.constFind(QStringLiteral("Id"));
    return it == colonnes.cend() ? 0 : LectureEnPlace::id(*it);
}

QString LigneBrute::texte(const QString &colonne) const
{
    const Valeur *v = LectureEnPlace::valeur(*this, colonne);
    return v ? v->texte() : QString();
}

std::optional<LigneBrute::Valeur> LigneBrute::donnee(const QString &cle) const
{
    const auto it = colonnes.constFind(QStringLiteral("Données"));
    if (it == colonnes.cend() || !it->estObjet())
        return std::nullopt;
    const QJsonObject o = it->json().toObject();
    // An exact key wins even when its value is null: the result is then present but empty, unlike
    // the absent result for an unknown key.
    if (o.contains(cle))
        return Valeur::depuisJSON(o.value(cle));
    const QString bas = cle.toLower();
    for (auto e = o.begin(); e != o.end(); ++e) {
        if (e.key().toLower() == bas)
            return Valeur::depuisJSON(e.value());
    }
    return std::nullopt;
}
