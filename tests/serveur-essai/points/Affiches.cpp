// The outside poster services, played on this server outside the session and the "/app/" root:
// "imdb/suggestion/x/<texte>.json" (the IMDb suggestions), "wikipedia/<langue>/w/api.php" (a
// search, then the image information) and the images they name under "affiches/", every address
// on this server's own. "affiches/manquante…" answers 404 and "affiches/pas-image…" a web page;
// every other name is a portrait JPEG (100 × 150 for a thumbnail, 400 × 600 otherwise), drawn
// once in a colour of its own name.

#include "Serveur.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// Plays the poster services for a client in two steps: a search handler answers with JSON whose
// image addresses lead back to this server, then the image handler answers those addresses.
// Addresses are built from the request's Host header, so they follow whatever port the server was
// given at start-up. The search results are fixed by the text or titles asked for, and the image
// answer depends on the file name alone. The drawn images are the one thing kept between requests.
QString base(const Contexte &c)
{
    return u"https://"_s + c.demande.entete(u"host"_s);
}

// The width and height are only announced: an entry declaring 1000 × 1500 still leads to an image
// drawn at 400 × 600.
QJsonObject entreeIMDb(const QString &titre, int annee, const QString &type, const QString &image,
                       int largeur, int hauteur)
{
    return {{u"l"_s, titre},
            {u"y"_s, annee},
            {u"qid"_s, type},
            {u"i"_s, QJsonObject{{u"imageUrl"_s, image}, {u"width"_s, largeur}, {u"height"_s, hauteur}}}};
}

Reponse imdb(Contexte &c)
{
    // The point is already percent-decoded, so "imdb/suggestion/x/le%20grand%20voyage.json" leaves
    // "le grand voyage" here. The comparisons below are exact and in lower case.
    QString texte = c.demande.point.mid(u"imdb/suggestion/x/"_s.size());
    texte.chop(u".json"_s.size());
    const QString affiches = base(c) + u"/affiches/"_s;
    QJsonArray d;
    if (texte == "the long journey"_L1) {
        d.append(entreeIMDb(u"The Long Journey"_s, 1999, u"movie"_s,
                            affiches + u"long-journey._V1_.jpg"_s, 1000, 1500));
        d.append(entreeIMDb(u"The Long Journey, la série"_s, 2012, u"tvSeries"_s,
                            affiches + u"serie._V1_.jpg"_s, 1000, 1500));
    } else if (texte == "le grand voyage"_L1) {
        d.append(entreeIMDb(u"Le Grand Voyage"_s, 2004, u"movie"_s,
                            affiches + u"grand-voyage._V1_.jpg"_s, 800, 1200));
    } else if (texte == "les quatre saisons"_L1) {
        d.append(entreeIMDb(u"Les Quatre Saisons"_s, 1981, u"movie"_s,
                            affiches + u"quatre-saisons._V1_.jpg"_s, 600, 900));
    } else if (texte == "introuvable"_L1) {
        // Both names select a failure in affiche() by their prefix, so the suggestion looks normal
        // and only fetching its image goes wrong.
        d.append(entreeIMDb(u"Introuvable"_s, 2000, u"movie"_s, affiches + u"manquante._V1_.jpg"_s,
                            1000, 1500));
        d.append(entreeIMDb(u"Pas une image"_s, 2000, u"movie"_s,
                            affiches + u"pas-image._V1_.jpg"_s, 900, 1400));
    }
    // An unknown text still gets a 200 answer, with an empty "d" list.
    return Reponse::json(QJsonObject{{u"v"_s, 1}, {u"q"_s, texte}, {u"d"_s, d}});
}

// One page found per edition: the English one for the original title, the French one for the
// local title.
Reponse wikipedia(Contexte &c, const QString &langue)
{
    const Demande &d = c.demande;
    // The search gives a bare image name in "page_image"; a second request passes it in "titles"
    // to get the addresses.
    if (d.parametre(u"generator"_s) == "search"_L1) {
        const QString recherche = d.parametre(u"gsrsearch"_s);
        QJsonObject pages;
        if (langue == "en"_L1 && recherche.contains(u"Long Journey"_s))
            pages.insert(u"101"_s, QJsonObject{{u"title"_s, u"The Long Journey (1999 film)"_s},
                                               {u"index"_s, 1},
                                               {u"pageprops"_s, QJsonObject{{u"page_image"_s, u"Long_Journey_poster.jpg"_s}}}});
        if (langue == "fr"_L1 && recherche.contains(u"Grand Voyage"_s))
            pages.insert(u"201"_s, QJsonObject{{u"title"_s, u"Le Grand Voyage (film, 1999)"_s},
                                               {u"index"_s, 1},
                                               {u"pageprops"_s, QJsonObject{{u"page_image"_s, u"Grand_Voyage_affiche.jpg"_s}}}});
        // With no match the "query" key is absent altogether, rather than present with no pages.
        if (pages.isEmpty())
            return Reponse::json(QJsonObject{{u"batchcomplete"_s, true}});
        return Reponse::json(QJsonObject{{u"query"_s, QJsonObject{{u"pages"_s, pages}}}});
    }
    QJsonObject pages;
    // Keys count down from -1, so each title gets its own entry; a repeated key would overwrite
    // the previous page.
    int n = -1;
    for (const QString &titre : d.parametre(u"titles"_s).split(u'|', Qt::SkipEmptyParts)) {
        // Drops the five characters of "File:": in English, "File:Long_Journey_poster.jpg" gives
        // "en-long_journey_poster.jpg", served as "wiki-en-…" and "vignette-en-…".
        const QString nom = langue + u'-' + titre.mid(5).toLower();
        const QString image = base(c) + u"/affiches/wiki-"_s + nom;
        const QString vignette = base(c) + u"/affiches/vignette-"_s + nom;
        const QJsonObject info{{u"url"_s, image},
                               {u"thumburl"_s, vignette},
                               {u"width"_s, langue == "fr"_L1 ? 770 : 700},
                               {u"height"_s, langue == "fr"_L1 ? 1100 : 1000}};
        pages.insert(QString::number(n--),
                     QJsonObject{{u"title"_s, titre}, {u"imageinfo"_s, QJsonArray{QJsonValue(info)}}});
    }
    return Reponse::json(QJsonObject{{u"query"_s, QJsonObject{{u"pages"_s, pages}}}});
}

QByteArray jpeg(const QString &nom, bool vignette)
{
    // Keyed by name alone, which suffices because the caller derives the thumbnail flag from the
    // name. It has no lock of its own and relies on handlers running one at a time.
    static QHash<QString, QByteArray> faites;
    if (const auto it = faites.constFind(nom); it != faites.cend())
        return *it;
    QImage image(vignette ? QSize(100, 150) : QSize(400, 600), QImage::Format_RGB32);
    // The remainder keeps the hue between 0 and 359, the range fromHsv accepts.
    image.fill(QColor::fromHsv(int(qHash(nom) % 360), 140, 200));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter ecrivain(&tampon, "jpg");
    ecrivain.setQuality(85);
    ecrivain.write(image);
    faites.insert(nom, octets);
    return octets;
}

Reponse affiche(Contexte &c)
{
    const QString nom = c.demande.point.mid(u"affiches/"_s.size());
    if (nom.startsWith("manquante"_L1))
        return Reponse::html("<html><body>Introuvable</body></html>", 404);
    // Sent with status 200, so only the content or its type shows that this is no image.
    if (nom.startsWith("pas-image"_L1))
        return Reponse::html("<html><body>Ceci est une page</body></html>", 200);
    // A name such as "long-journey._V1_UY300_.jpg" counts as a thumbnail and is drawn at 100 ×
    // 150.
    Reponse r = Reponse::texte(jpeg(nom, nom.contains("UY300_"_L1) || nom.startsWith("vignette"_L1)));
    r.type = "image/jpeg";
    return r;
}

// Registration happens during static initialisation, before main() runs. The empty action makes
// each handler answer whatever action the request carries.
const Inscription inscription([](Registre &r) {
    r.ajouter(u"imdb/suggestion/x/*"_s, {}, imdb, Registre::Acces::Libre);
    for (const QString &langue : {u"en"_s, u"fr"_s})
        r.ajouter(u"wikipedia/"_s + langue + u"/w/api.php"_s, {},
                  [langue](Contexte &c) { return wikipedia(c, langue); }, Registre::Acces::Libre);
    r.ajouter(u"affiches/*"_s, {}, affiche, Registre::Acces::Libre);
});

} // namespace
