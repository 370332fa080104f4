/*
 * Converts between stored row values and the text of entry fields, in both directions. Reading a
 * missing or unsuitable value gives an empty result or 0 instead of an error. Writing goes through
 * nombreEnvoye(), whose empty result marks an unreadable number, which Colonnes::nombre() turns
 * into a message.
 */
#include "remises/ColonnesSaisie.h"

#include "EtatLignes.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ColonnesSaisie {

QString texteNombreFrancais(const LigneBrute &ligne, const QString &colonne)
{
    const std::optional<LigneBrute::Valeur> v = ligne.valeur(colonne);
    if (!v || !v->estNombre())
        return QString();
    const double n = v->nombre();
    // Zero is shown as a blank field.
    if (n == 0 || !std::isfinite(n))
        return QString();
    QString t = QString::asprintf("%.4f", n);
    // The four decimals guarantee a point that stops this loop, so 100.0000 becomes 100 and
    // 12.5000 becomes 12,5.
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    t.replace(u'.', u',');
    // A tiny negative such as -0.00001 is cut down to -0 and shown blank.
    return t == u"-0"_s ? QString() : t;
}

qint64 entierColonne(const LigneBrute &ligne, const QString &colonne)
{
    const std::optional<LigneBrute::Valeur> v = ligne.valeur(colonne);
    if (!v || !v->estNombre())
        return 0;
    // The fraction is dropped; a result of 0 may also mean a missing or non-numeric value.
    return LigneBrute::entierTronque(v->nombre());
}

std::optional<QDate> dateColonne(const LigneBrute &ligne, const QString &colonne)
{
    const std::optional<LigneBrute::Valeur> v = ligne.valeur(colonne);
    if (!v)
        return std::nullopt;
    const QString texte = v->texte();
    // Rejects texts too short for a full date and zero dates such as 0000-00-00.
    if (texte.size() < 10 || texte.startsWith(u"0000"_s))
        return std::nullopt;
    return EtatLignes::date(*v);
}

// Turns "A, B", a line break and "C" into "A,B,C"; blank pieces vanish.
QString listeNormalisee(const QString &texte)
{
    static const QRegularExpression coupures(u"\r\n|[,\n\r\v\f\u0085\u2028\u2029]"_s);
    QStringList pieces;
    for (const QString &p : texte.split(coupures)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            pieces.append(t);
    }
    return pieces.join(u',');
}

std::optional<QString> nombreEnvoye(const QString &texte, const FormatMonnaie &format,
                                    bool monnaie)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return u"0"_s;
    const std::optional<double> lu = format.montantExact(t);
    if (!lu || !std::isfinite(*lu))
        return std::nullopt;
    if (monnaie) {
        const double r = FormatMonnaie::arrondi(*lu, format.decimales);
        return r == 0 ? u"0"_s : format.nombreSaisie(r);
    }
    const double r = FormatMonnaie::arrondi(*lu, 4);
    if (r == 0)
        return u"0"_s;
    // Finds the fewest decimals that keep the value: with a format of 2, 1.5 stays at 2 and 1.2345
    // goes to 4.
    int decimales = std::clamp(format.decimales, 0, 4);
    while (decimales < 4 && FormatMonnaie::arrondi(r, decimales) != r)
        ++decimales;
    return format.avecDecimales(std::max(decimales, format.decimales)).nombreSaisie(r);
}

void Colonnes::nombre(const QString &colonne, const QString &texte, const FormatMonnaie &format,
                      bool monnaie, const QString &libelle)
{
    const std::optional<QString> n = nombreEnvoye(texte, format, monnaie);
    // The first message is kept. An unreadable text is still stored as 0, so valeurs alone does
    // not reveal the failure.
    if (!n && !erreur)
        erreur = libelle + u" : nombre illisible."_s;
    valeurs.insert(colonne, n.value_or(u"0"_s));
}

} // namespace ColonnesSaisie
