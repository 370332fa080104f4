#include "EtatLignes.h"

#include "LectureNombre.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace EtatLignes {

std::optional<double> nombre(const LigneBrute::Valeur &valeur)
{
    if (valeur.estNombre())
        return valeur.nombre();
    if (valeur.estBooleen())
        return valeur.booleen() ? 1 : 0;
    if (valeur.estTexte()) {
        QString t = valeur.json().toString();
        t.replace(u',', u'.');
        t.remove(u' ');
        return LectureNombre::decimal(t);
    }
    return std::nullopt;
}

std::optional<QDate> date(const LigneBrute::Valeur &valeur)
{
    // The day as written: the UTC midnight the reading gives is never moved to local time.
    const auto instant = LigneBrute::dateDepuisTexte(valeur.texte());
    if (!instant)
        return std::nullopt;
    return instant->date();
}

QString texteNombre(double n)
{
    static const QLocale fr(QLocale::French, QLocale::France);
    QString t = fr.toString(FormatMonnaie::arrondi(n, 2), 'f', 2);
    const QString virgule = fr.decimalPoint();
    if (t.endsWith(u"00"))
        t.chop(2 + virgule.size());
    else if (t.endsWith(u'0'))
        t.chop(1);
    return t;
}

QString texte(const LigneBrute::Valeur &valeur, const ColonneEtat &colonne,
              const FormatMonnaie &monnaie)
{
    static const QLocale fr(QLocale::French, QLocale::France);
    using F = ColonneEtat::Format;
    const auto n = nombre(valeur);
    switch (colonne.formatEffectif()) {
    case F::monnaie:
        return n ? monnaie.texte(*n, true) : valeur.texte();
    case F::monnaieSansCts:
        return n ? monnaie.texte(FormatMonnaie::arrondi(*n, 0), true).section(u',', 0, 0)
                 : valeur.texte();
    case F::nombre:
        if (!n || valeur.estVide())
            return valeur.texte();
        return texteNombre(*n);
    case F::entier:
        return n ? fr.toString(qint64(FormatMonnaie::arrondi(*n, 0))) : valeur.texte();
    case F::pourcentage:
        return n ? (*n == 0 ? QString() : QString(fr.toString(*n, 'g', 6) + u" %"_s)) : valeur.texte();
    case F::date:
        if (const auto d = date(valeur))
            return d->toString(u"dd/MM/yyyy"_s);
        return valeur.texte();
    case F::ouiNon:
        return valeur.estVide() ? QString() : (n.value_or(0) != 0 ? u"Oui"_s : u"Non"_s);
    case F::texte:
    case F::automatique:
        break;
    }
    return valeur.texte();
}

QList<Ligne> lignes(const QList<QList<LigneBrute::Valeur>> &rangees,
                    const QList<LigneBrute::Valeur> &totaux, const QList<ColonneEtat> &colonnes,
                    const QList<int> &montrees, const FormatMonnaie &monnaie)
{
    QList<Ligne> r;
    r.reserve(rangees.size() + 1);
    for (const auto &rangee : rangees) {
        Ligne l;
        for (const int i : montrees)
            l.textes.append(i < rangee.size() ? texte(rangee[i], colonnes[i], monnaie)
                                              : QString());
        r.append(std::move(l));
    }
    bool pied = false;
    for (const int i : montrees)
        pied = pied || colonnes[i].pied != ColonneEtat::Pied::aucun;
    if (pied) {
        Ligne total;
        total.genre = Ligne::Genre::total;
        total.libelle = u"Total"_s;
        for (const int i : montrees) {
            const ColonneEtat &c = colonnes[i];
            if (c.pied == ColonneEtat::Pied::texte)
                total.textes.append(c.piedTexte);
            else if (c.pied != ColonneEtat::Pied::aucun && i < totaux.size())
                total.textes.append(texte(totaux[i], c, monnaie));
            else
                total.textes.append(QString());
        }
        r.append(std::move(total));
    }
    return r;
}

} // namespace EtatLignes
