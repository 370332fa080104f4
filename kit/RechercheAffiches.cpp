/*
 * Builds request addresses for two poster sources, turns their replies into candidates of one
 * shape, and orders a gathered list. IMDb takes one exchange: urlIMDb, then candidatsIMDb on the
 * reply. Wikipedia takes two: imagesWikipedia reduces the pages found through
 * urlRechercheWikipedia to title and file pairs; the file names go to urlInfosImages, and the
 * pairs are needed again by candidatsWikipedia to match the second reply. No result is kept
 * between calls, so the caller carries those pairs and the language. A refusal shows as an empty
 * optional or list, without a reason.
 */
#include "RechercheAffiches.h"

#include "DecodageStrict.h"
#include "Normalisation.h"
#include "Reglages.h"

#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace RechercheAffiches {

namespace {

struct Taille
{
    int largeur = 0;
    int hauteur = 0;
};

// A portrait poster large enough to be worth showing.
bool formatAffiche(Taille t)
{
    // The height test also guards the division below: a zero or negative height from a reply stops
    // here.
    if (t.largeur < 150 || t.hauteur <= 0)
        return false;
    // Width over height: 1000 by 1500 gives 0.67 and passes; a square image gives 1 and a 1920 by
    // 1080 still gives 1.78, both refused.
    const double rapport = double(t.largeur) / t.hauteur;
    return rapport >= 0.55 && rapport <= 0.85;
}

// Image addresses come from outside services and are downloaded by the picker: only web
// addresses are taken, never a local file or another scheme.
std::optional<QUrl> urlWeb(const QString &texte)
{
    const QUrl url(texte, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != "https"_L1 && url.scheme() != "http"_L1))
        return std::nullopt;
    return url;
}

// Common entry of the three reply readers: broken JSON, or a top level that is not an object,
// gives nothing.
std::optional<QJsonObject> racine(const QByteArray &corps)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(corps, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Accepts lower-case ASCII groups joined by single hyphens, such as "fr" or "zh-yue"; "FR",
// "fr_CA" and an empty text fail.
bool langueValide(const QString &langue)
{
    static const QRegularExpression forme(u"^[a-z]+(-[a-z]+)*$"_s);
    return forme.match(langue).hasMatch();
}

// Query values are fully percent-encoded: a "+", "&" or "=" in a title stays itself.
QString requete(const QList<std::pair<QString, QString>> &elements)
{
    QStringList morceaux;
    for (const auto &[cle, valeur] : elements)
        morceaux.append(cle + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(valeur)));
    return morceaux.join(u'&');
}

// Stricter than urlWeb: plain http is refused for a service base. sousAdresse changes nothing but
// the path, so a query or fragment left in the base would otherwise follow into the IMDb request.
std::optional<QUrl> adresseBase(const QString &texte)
{
    const QUrl url(Normalisation::sansBlancs(texte).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https"_L1 || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

// `chemin` is already encoded; it goes after the base's own path.
std::optional<QUrl> sousAdresse(std::optional<QUrl> base, const QString &chemin)
{
    if (!base)
        return std::nullopt;
    // The path is read and set back in encoded form, so that an escape such as %2F is not decoded
    // on the way. Trailing slashes go because `chemin` starts with one: "/proxy/" and "/w/api.php"
    // give "/proxy/w/api.php".
    QString debut = base->path(QUrl::FullyEncoded);
    while (debut.endsWith(u'/'))
        debut.chop(1);
    base->setPath(debut + chemin, QUrl::StrictMode);
    if (!base->isValid())
        return std::nullopt;
    return base;
}

std::optional<QUrl> urlApiWikipedia(const QString &langue,
                                    const QList<std::pair<QString, QString>> &elements)
{
    auto url = sousAdresse(adresseWikipedia(langue), u"/w/api.php"_s);
    if (!url)
        return std::nullopt;
    url->setQuery(requete(elements), QUrl::StrictMode);
    if (!url->isValid())
        return std::nullopt;
    return url;
}

struct ImageIMDb
{
    QString url;
    Taille taille;
};

// One decoded suggestion, before any choice is made. A missing title or year still allows a
// candidate; a missing image or type rules it out in candidatIMDb.
struct EntreeIMDb
{
    std::optional<QString> titre;
    std::optional<int> annee;
    std::optional<QString> type;
    std::optional<ImageIMDb> image;
};

std::optional<AfficheCandidate> candidatIMDb(const EntreeIMDb &e)
{
    // A missing type becomes an empty text, which is not in the list, so it is refused too.
    if (!e.image || !typesIMDb().contains(e.type.value_or(QString())))
        return std::nullopt;
    const Taille t = e.image->taille;
    if (!formatAffiche(t))
        return std::nullopt;
    const QString &url = e.image->url;
    // The thumbnail address is built from the mark, so an entry without it is dropped even when
    // its full image is small enough to be used as it is.
    const qsizetype marque = url.indexOf("._V1_"_L1);
    if (marque < 0)
        return std::nullopt;
    // The image service resizes on request: what follows the mark names the size wanted.
    const QString prefixe = url.left(marque + 5);
    const auto vignette = urlWeb(prefixe + "UY300_.jpg"_L1);
    // An image within the limit keeps its own address; one 3000 high is asked for at the limit,
    // with SY1500_.jpg after the mark.
    const auto image =
        t.hauteur <= hauteurMaximale
            ? urlWeb(url)
            : urlWeb(prefixe + u"SY"_s + QString::number(hauteurMaximale) + "_.jpg"_L1);
    if (!vignette || !image)
        return std::nullopt;
    AfficheCandidate c;
    c.source = u"IMDb"_s;
    c.titre = e.titre.value_or(QString());
    c.annee = e.annee;
    c.vignette = *vignette;
    c.image = *image;
    // The announced size follows the one requested: 2000 by 3000 becomes 1500 high and 2000 * 1500
    // / 3000 = 1000 wide. The product is taken in 64 bits because it can pass the range of int,
    // and formatAffiche has already ruled out a zero height.
    c.hauteur = std::min(t.hauteur, hauteurMaximale);
    c.largeur = int(qint64(t.largeur) * c.hauteur / t.hauteur);
    return c;
}

std::optional<int> anneeDuTitre(const QString &titre)
{
    // The first four digits starting with 19 or 20 are taken: "Alien (1979)" gives 1979.
    static const QRegularExpression annee(u"(19|20)[0-9][0-9]"_s);
    const QRegularExpressionMatch m = annee.match(titre);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(0).toInt();
}

} // namespace

const QStringList &typesIMDb()
{
    static const QStringList types{u"movie"_s, u"tvMovie"_s,   u"short"_s,
                                   u"video"_s, u"tvSpecial"_s, u"tvShort"_s};
    return types;
}

std::optional<QUrl> adresseIMDb()
{
    return adresseBase(Reglages::texte(QString::fromLatin1(cleAdresseIMDb),
                                       QString::fromLatin1(adresseIMDbParDefaut)));
}

std::optional<QUrl> adresseWikipedia(const QString &langue)
{
    if (!langueValide(langue))
        return std::nullopt;
    QString modele = Reglages::texte(QString::fromLatin1(cleAdresseWikipedia),
                                     QString::fromLatin1(adresseWikipediaParDefaut));
    const QString marque = u"{langue}"_s;
    if (modele.count(marque) != 1)
        return std::nullopt;
    // The code is checked above: it can only name a host label or a path segment.
    modele.replace(marque, langue);
    return adresseBase(modele);
}

std::optional<QUrl> urlIMDb(const QString &titre)
{
    const QString t = Normalisation::sansBlancs(titre).toString().toLower();
    if (t.isEmpty())
        return std::nullopt;
    // A path segment: "/", "?", "&", "=", "+" and "#" are encoded with everything a path does
    // not allow, so the title can never add a segment or start a query.
    const QByteArray segment = QUrl::toPercentEncoding(t, "!$'()*,:;@");
    return sousAdresse(adresseIMDb(),
                       u"/suggestion/x/"_s + QString::fromLatin1(segment) + ".json"_L1);
}

QList<AfficheCandidate> candidatsIMDb(const QByteArray &corps)
{
    const auto r = racine(corps);
    if (!r)
        return {};
    // The whole reply is read before any candidate is made: one bad entry spoils it all.
    QList<EntreeIMDb> entrees;
    try {
        const auto d = DecodageStrict::tableauFacultatif(*r, "d"_L1);
        if (!d)
            return {};
        for (const QJsonValue &v : *d) {
            const QJsonObject o = DecodageStrict::objet(v);
            EntreeIMDb e;
            e.titre = DecodageStrict::texteFacultatif(o, "l"_L1);
            e.annee = DecodageStrict::entier32Facultatif(o, "y"_L1);
            e.type = DecodageStrict::texteFacultatif(o, "qid"_L1);
            // An entry without "i" is no error: it is kept with no image, and candidatIMDb drops
            // it later.
            if (const auto i = DecodageStrict::objetFacultatif(o, "i"_L1)) {
                e.image = ImageIMDb{DecodageStrict::texte(*i, "imageUrl"_L1),
                                    {DecodageStrict::entier32(*i, "width"_L1),
                                     DecodageStrict::entier32(*i, "height"_L1)}};
            }
            entrees.append(e);
        }
    } catch (const ErreurDecodage &) {
        return {};
    }
    QList<AfficheCandidate> candidats;
    for (const EntreeIMDb &e : entrees) {
        if (auto c = candidatIMDb(e))
            candidats.append(std::move(*c));
    }
    return candidats;
}

std::optional<QUrl> urlRechercheWikipedia(const QString &titre, std::optional<int> annee,
                                          const QString &langue)
{
    // "Alien" and 1979 give the search "Alien 1979 film". The last word is added in every case, so
    // an empty title with no year still makes a request.
    QStringList recherche;
    if (!titre.isEmpty())
        recherche.append(titre);
    if (annee)
        recherche.append(QString::number(*annee));
    recherche.append(u"film"_s);
    return urlApiWikipedia(langue, {
                                       {u"action"_s, u"query"_s},
                                       {u"format"_s, u"json"_s},
                                       {u"generator"_s, u"search"_s},
                                       {u"gsrsearch"_s, recherche.join(u' ')},
                                       {u"gsrlimit"_s, u"5"_s},
                                       {u"prop"_s, u"pageprops"_s},
                                       {u"ppprop"_s, u"page_image"_s},
                                   });
}

QList<PageImage> imagesWikipedia(const QByteArray &corps)
{
    const auto r = racine(corps);
    if (!r)
        return {};
    struct Page
    {
        QString titre;
        int index = 0;
        std::optional<QString> image;
    };
    QList<Page> pages;
    try {
        const auto requete = DecodageStrict::objetFacultatif(*r, "query"_L1);
        if (!requete)
            return {};
        const QJsonObject lesPages = DecodageStrict::objet(*requete, "pages"_L1);
        for (const QJsonValue &v : lesPages) {
            const QJsonObject o = DecodageStrict::objet(v);
            Page p;
            p.titre = DecodageStrict::texte(o, "title"_L1);
            // "pages" is a JSON object, so the order of its iteration is that of its keys, not of
            // relevance; "index" gives the rank used by the sort below. A page without it counts
            // as 0 and comes before those ranked from 1.
            p.index = DecodageStrict::entier32Facultatif(o, "index"_L1).value_or(0);
            if (const auto proprietes = DecodageStrict::objetFacultatif(o, "pageprops"_L1)) {
                // Every property must be a text, not only the one used.
                for (auto it = proprietes->constBegin(); it != proprietes->constEnd(); ++it) {
                    if (!it->isString())
                        throw ErreurDecodage(u"propriété de page non textuelle"_s);
                }
                p.image = DecodageStrict::texteFacultatif(*proprietes, "page_image"_L1);
            }
            pages.append(p);
        }
    } catch (const ErreurDecodage &) {
        return {};
    }
    std::stable_sort(pages.begin(), pages.end(),
                     [](const Page &a, const Page &b) { return a.index < b.index; });
    QList<PageImage> resultat;
    for (const Page &p : pages) {
        // A drawing (a logo, a map) is no poster.
        if (p.image && !p.image->toLower().endsWith(".svg"_L1))
            resultat.append({p.titre, *p.image});
    }
    return resultat;
}

std::optional<QUrl> urlInfosImages(const QStringList &fichiers, const QString &langue)
{
    if (fichiers.isEmpty())
        return std::nullopt;
    // One request covers all the files: their titles are joined by "|", which requete encodes as
    // %7C.
    QStringList titres;
    titres.reserve(fichiers.size());
    for (const QString &f : fichiers)
        titres.append(u"File:"_s + f);
    return urlApiWikipedia(langue, {
                                       {u"action"_s, u"query"_s},
                                       {u"format"_s, u"json"_s},
                                       {u"titles"_s, titres.join(u'|')},
                                       {u"prop"_s, u"imageinfo"_s},
                                       {u"iiprop"_s, u"url|size"_s},
                                       {u"iiurlheight"_s, u"300"_s},
                                   });
}

QList<AfficheCandidate> candidatsWikipedia(const QByteArray &corps, const QList<PageImage> &pages,
                                           const QString &langue)
{
    const auto r = racine(corps);
    if (!r)
        return {};
    struct Info
    {
        QString url;
        Taille taille;
        std::optional<QString> vignette;
    };
    // The service may rewrite a title, for instance File:Alien_poster.jpg to File:Alien
    // poster.jpg. This maps the title sent to the one the page is listed under; the first mapping
    // of a title is kept.
    QHash<QString, QString> normalisations;
    QHash<QString, std::optional<Info>> premiereInfo;
    try {
        const auto requete = DecodageStrict::objetFacultatif(*r, "query"_L1);
        if (!requete)
            return {};
        const QJsonObject lesPages = DecodageStrict::objet(*requete, "pages"_L1);
        if (const auto n = DecodageStrict::tableauFacultatif(*requete, "normalized"_L1)) {
            for (const QJsonValue &v : *n) {
                const QJsonObject o = DecodageStrict::objet(v);
                const QString de = DecodageStrict::texte(o, "from"_L1);
                const QString vers = DecodageStrict::texte(o, "to"_L1);
                if (!normalisations.contains(de))
                    normalisations.insert(de, vers);
            }
        }
        for (const QJsonValue &v : lesPages) {
            const QJsonObject o = DecodageStrict::objet(v);
            const QString titre = DecodageStrict::texte(o, "title"_L1);
            std::optional<Info> premiere;
            if (const auto infos = DecodageStrict::tableauFacultatif(o, "imageinfo"_L1)) {
                // All entries are decoded although the first alone is used, so a malformed later
                // one also empties the result.
                for (const QJsonValue &i : *infos) {
                    const QJsonObject io = DecodageStrict::objet(i);
                    const Info info{DecodageStrict::texte(io, "url"_L1),
                                    {DecodageStrict::entier32(io, "width"_L1),
                                     DecodageStrict::entier32(io, "height"_L1)},
                                    DecodageStrict::texteFacultatif(io, "thumburl"_L1)};
                    if (!premiere)
                        premiere = info;
                }
            }
            if (!premiereInfo.contains(titre))
                premiereInfo.insert(titre, premiere);
        }
    } catch (const ErreurDecodage &) {
        return {};
    }

    const QString source = u"Wikipédia ("_s + langue + u')';
    QList<AfficheCandidate> candidats;
    // The loop follows the pages rather than the reply, so candidates keep the search order. A
    // file shared by two pages gives a candidate for each, and trier drops the repeat.
    for (const auto &[titrePage, fichier] : pages) {
        const QString cle = u"File:"_s + fichier;
        // A title that was not rewritten is looked up as it is. A file absent from the reply gives
        // an empty value, skipped like a page without image information.
        const std::optional<Info> info = premiereInfo.value(normalisations.value(cle, cle));
        if (!info || !formatAffiche(info->taille))
            continue;
        const auto image = urlWeb(info->url);
        const auto vignette = urlWeb(info->vignette.value_or(info->url));
        if (!image || !vignette)
            continue;
        AfficheCandidate c;
        c.source = source;
        c.titre = titrePage;
        c.annee = anneeDuTitre(titrePage);
        c.vignette = *vignette;
        c.image = *image;
        // This is the size of the full image, which is not scaled down here: hauteurMaximale is
        // applied to IMDb images alone.
        c.largeur = info->taille.largeur;
        c.hauteur = info->taille.hauteur;
        candidats.append(std::move(c));
    }
    return candidats;
}

QList<AfficheCandidate> trier(const QList<AfficheCandidate> &candidats, std::optional<int> annee)
{
    QList<AfficheCandidate> uniques;
    QSet<QUrl> vues;
    for (const AfficheCandidate &c : candidats) {
        if (!vues.contains(c.image)) {
            vues.insert(c.image);
            uniques.append(c);
        }
    }
    // False when either year is unknown, so without a film year height alone decides. The
    // difference is taken in 64 bits to stay clear of overflow.
    const auto concorde = [&](const AfficheCandidate &c) {
        return annee && c.annee && std::abs(qint64(*c.annee) - *annee) <= 1;
    };
    // A stable sort keeps the order gathered among equals.
    std::stable_sort(uniques.begin(), uniques.end(),
                     [&](const AfficheCandidate &a, const AfficheCandidate &b) {
                         // For 1979, a poster of 1980 that is 900 high comes before one of 1985
                         // that is 1500 high; two posters that both agree, or both do not, are
                         // compared by height.
                         const bool ca = concorde(a);
                         const bool cb = concorde(b);
                         if (ca != cb)
                             return ca;
                         return a.hauteur > b.hauteur;
                     });
    return uniques;
}

} // namespace RechercheAffiches
