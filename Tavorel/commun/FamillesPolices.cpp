/*
 * Asks fontconfig for the installed fonts, groups the faces by family and sorts them for display.
 * The work is done on the first call to famillesInstallees(); later calls return the same list, so
 * a font installed meanwhile does not appear.
 */
#include "commun/FamillesPolices.h"

#include <QCollator>
#include <QMap>
#include <QSet>

#include <fontconfig/fontconfig.h>

namespace {

QString texteFc(FcPattern *motif, const char *propriete)
{
    // The string still belongs to the pattern; fromUtf8 copies it, so the result outlives the font
    // set. Only the first value, index 0, is read.
    FcChar8 *valeur = nullptr;
    if (FcPatternGetString(motif, propriete, 0, &valeur) != FcResultMatch || !valeur)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(valeur));
}

QList<FamillePolice> lireFamilles()
{
    QMap<QString, FamillePolice> parNom;
    QSet<QString> vus;
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (!config)
        return {};
    // An empty pattern matches every font; the object set limits which properties come back.
    FcPattern *motif = FcPatternCreate();
    FcObjectSet *proprietes = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    if (FcFontSet *polices = FcFontList(config, motif, proprietes)) {
        for (int i = 0; i < polices->nfont; ++i) {
            const QString famille = texteFc(polices->fonts[i], FC_FAMILY);
            const QString ps = texteFc(polices->fonts[i], FC_POSTSCRIPT_NAME);
            // A face without a PostScript name could not be identified later, so it is left out.
            if (famille.isEmpty() || ps.isEmpty() || famille.startsWith(QLatin1Char('.'))
                || vus.contains(ps))
                continue;
            vus.insert(ps);
            auto &f = parNom[famille];
            f.nom = famille;
            f.membres.append({ps, texteFc(polices->fonts[i], FC_STYLE)});
        }
        FcFontSetDestroy(polices);
    }
    FcObjectSetDestroy(proprietes);
    FcPatternDestroy(motif);
    FcConfigDestroy(config);

    // values() comes in plain string order; the French collator then places accented names beside
    // their unaccented neighbours.
    QList<FamillePolice> familles = parNom.values();
    QCollator ordre(QLocale(QLocale::French, QLocale::France));
    std::stable_sort(familles.begin(), familles.end(),
                     [&](const auto &a, const auto &b) { return ordre.compare(a.nom, b.nom) < 0; });
    // Faces are ordered by style text, and equal styles keep fontconfig's order.
    for (auto &f : familles)
        std::stable_sort(f.membres.begin(), f.membres.end(),
                         [](const auto &a, const auto &b) { return a.style < b.style; });
    return familles;
}

} // namespace

const QList<FamillePolice> &famillesInstallees()
{
    static const QList<FamillePolice> familles = lireFamilles();
    return familles;
}
