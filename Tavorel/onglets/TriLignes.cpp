#include "onglets/TriLignes.h"

#include "LigneBrute.h"
#include "Normalisation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace TriLignes {

int Cle::comparer(const Cle &autre) const
{
    if (texte != autre.texte)
        return texte ? 1 : -1;
    if (!texte)
        return nombre < autre.nombre ? -1 : (autre.nombre < nombre ? 1 : 0);
    const int c = plie.compare(autre.plie);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<double> nombreDuTexte(QStringView texte)
{
    const QStringView t = texte.trimmed();
    if (t.isEmpty())
        return -1.0;
    QByteArray octets;
    octets.reserve(t.size());
    for (const QChar c : t) {
        if (c.isSpace())
            continue;
        if (c.unicode() > 0x7f)
            return std::nullopt;
        octets.append(c == u',' ? '.' : char(c.unicode()));
    }
    if (octets.isEmpty())
        return std::nullopt;
    const char *debut = octets.constData();
    if (*debut == '+')
        ++debut;
    double valeur = 0;
    const auto r = std::from_chars(debut, octets.constData() + octets.size(), valeur);
    if (r.ec != std::errc() || r.ptr != octets.constData() + octets.size() || !std::isfinite(valeur))
        return std::nullopt;
    return valeur;
}

namespace {

Cle depuisTexte(const QString &texte)
{
    Cle c;
    if (const std::optional<double> n = nombreDuTexte(texte)) {
        c.nombre = *n;
        return c;
    }
    c.texte = true;
    c.plie = Normalisation::cle(texte);
    return c;
}

Cle depuisValeur(const std::optional<LigneBrute::Valeur> &v)
{
    if (v && v->estNombre() && std::isfinite(v->nombre())) {
        Cle c;
        c.nombre = v->nombre();
        return c;
    }
    return depuisTexte(v ? v->texte() : QString());
}

} // namespace

Cle cle(const TableLignes &table, qsizetype ligne, const QString &cle)
{
    if (cle == u"Cumulable"_s) {
        const int c = table.colonne(u"Non cumulable"_s);
        const TableLignes::Cellule *cellule = table.cellule(ligne, c);
        const bool non = cellule && cellule->cas == TableLignes::Cas::booleen && cellule->booleen;
        return depuisTexte(non ? u"Non"_s : u"Oui"_s);
    }
    if (cle.startsWith(u"I-"_s))
        return depuisTexte(table.ligne(ligne).info(cle.mid(2)));
    if (cle.startsWith(u"D-"_s))
        return depuisValeur(table.ligne(ligne).donnee(cle.mid(2)));
    return depuisValeur(table.valeur(ligne, table.colonne(cle)));
}

std::vector<qsizetype> trier(const TableLignes &table, const QList<TriCle> &tri)
{
    const qsizetype n = table.taille();
    std::vector<qsizetype> ordre(std::size_t(n), 0);
    for (qsizetype i = 0; i < n; ++i)
        ordre[std::size_t(i)] = i;
    if (tri.isEmpty())
        return ordre;
    std::vector<std::vector<Cle>> cles;
    std::vector<bool> descendant;
    cles.reserve(std::size_t(tri.size()));
    for (const TriCle &t : tri) {
        std::vector<Cle> colonne;
        colonne.reserve(std::size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            colonne.push_back(cle(table, i, t.cle));
        cles.push_back(std::move(colonne));
        descendant.push_back(t.ordre == TriCle::Ordre::decroissant);
    }
    std::stable_sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) {
        for (std::size_t k = 0; k < cles.size(); ++k) {
            const int c = cles[k][std::size_t(a)].comparer(cles[k][std::size_t(b)]);
            if (c != 0)
                return descendant[k] ? c > 0 : c < 0;
        }
        return false;
    });
    return ordre;
}

} // namespace TriLignes
