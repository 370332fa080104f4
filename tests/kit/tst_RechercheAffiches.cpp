/*
 * Checks the poster search without any network: building the request addresses, reading the
 * replies and ordering the candidates. For Wikipedia the path has two steps: a search reply gives
 * pages with an image name, then a second reply gives the address and size of those images,
 * matched back to the pages. IMDb needs a single reply. Base addresses come from the settings,
 * which are global to the process, so they are removed after each test. Replies are literal JSON,
 * and a malformed one must give an empty list.
 */
#include "EnvironnementEssai.h"
#include "RechercheAffiches.h"
#include "Reglages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

using Candidats = QList<AfficheCandidate>;
using Pages = QList<RechercheAffiches::PageImage>;

namespace {

// Compares the encoded form, so that %2F and "/" stay different; a decoded address would hide
// escaping mistakes. The marker for no address cannot be mistaken for a real one in a failure
// message.
QString texte(const std::optional<QUrl> &url)
{
    return url ? QString::fromLatin1(url->toEncoded()) : u"<aucune>"_s;
}

// Title and year are fixed at "Titre" and 2001, which the resizing test reads back. The default
// address contains the "._V1_" mark that the size suffixes are inserted after.
QByteArray entreeIMDb(const char *qid, int largeur, int hauteur,
                      const char *url = "https://m.media-amazon.com/images/M/MV5BMjE@._V1_.jpg")
{
    const QJsonObject image{
        {u"imageUrl"_s, QString::fromLatin1(url)}, {u"width"_s, largeur}, {u"height"_s, hauteur}};
    const QJsonObject entree{{u"l"_s, u"Titre"_s},
                             {u"y"_s, 2001},
                             {u"qid"_s, QString::fromLatin1(qid)},
                             {u"i"_s, image}};
    return QJsonDocument(entree).toJson(QJsonDocument::Compact);
}

// moc reads raw strings as plain ones: a "//" inside would start a comment for it, so the JSON
// fixtures write "/" in addresses as the JSON escape "\/".
QByteArray reponseIMDb(const QByteArray &entrees)
{
    // Entries are pasted in as text, not built as JSON, so a test can join several with commas or
    // slip in a faulty one.
    return "{\"d\": [" + entrees + "]}";
}

// The width is two thirds of the height, in whole numbers: 900 gives 600. The address serves as a
// label, so a test can read the order from it.
AfficheCandidate candidat(const QString &image, int hauteur, std::optional<int> annee)
{
    AfficheCandidate c;
    c.source = u"IMDb"_s;
    c.image = QUrl(image);
    c.vignette = c.image;
    c.hauteur = hauteur;
    c.largeur = hauteur * 2 / 3;
    c.annee = annee;
    return c;
}

QStringList images(const Candidats &c)
{
    QStringList r;
    for (const auto &a : c)
        r.append(a.image.toString());
    return r;
}

} // namespace

class tst_RechercheAffiches : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each row too, so a base address written by adressesDeBase() cannot leak into the
    // tests that expect the default hosts.
    void cleanup()
    {
        Reglages::supprimer(QString::fromLatin1(RechercheAffiches::cleAdresseIMDb));
        Reglages::supprimer(QString::fromLatin1(RechercheAffiches::cleAdresseWikipedia));
    }

    void urlIMDb_data()
    {
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("attendu");
        // Nothing is left after trimming, so there is nothing to search for and no address is
        // built.
        QTest::newRow("blancs seuls") << u" \t "_s << u"<aucune>"_s;
        QTest::newRow("casse et blancs")
            << u" Le Grand Bleu \t"_s
            << u"https://v3.sg.media-imdb.com/suggestion/x/le%20grand%20bleu.json"_s;
        // The slash of the title must be escaped, or it would split the name into two path
        // segments.
        QTest::newRow("barre et question")
            << u"AC/DC?"_s << u"https://v3.sg.media-imdb.com/suggestion/x/ac%2Fdc%3F.json"_s;
        // The percent sign is escaped as well, so a title holding "%" cannot be read as an escape
        // sequence.
        QTest::newRow("delimiteurs")
            << u"a&b=c+d#e%"_s
            << u"https://v3.sg.media-imdb.com/suggestion/x/a%26b%3Dc%2Bd%23e%25.json"_s;
        // Lower case applies to accented letters too, before the UTF-8 bytes are escaped: "É"
        // becomes "é", then %C3%A9.
        QTest::newRow("accents")
            << u"Été"_s << u"https://v3.sg.media-imdb.com/suggestion/x/%C3%A9t%C3%A9.json"_s;
        // These characters are legal in a path and stay as they are; escaping them would give a
        // different text for the same title.
        QTest::newRow("permis dans un chemin")
            << u"l'an:2,(x)"_s << u"https://v3.sg.media-imdb.com/suggestion/x/l'an:2,(x).json"_s;
    }
    void urlIMDb()
    {
        QFETCH(QString, titre);
        QFETCH(QString, attendu);
        const auto url = RechercheAffiches::urlIMDb(titre);
        QCOMPARE(texte(url), attendu);
        // Three slashes whatever the title: one before each of the two fixed segments and one
        // before the file name.
        if (url)
            QCOMPARE(url->path(QUrl::FullyEncoded).count(u'/'), 3);
    }

    void adressesDeBase_data()
    {
        QTest::addColumn<QString>("imdb");
        QTest::addColumn<QString>("wikipedia");
        QTest::addColumn<QString>("attenduIMDb");
        QTest::addColumn<QString>("attenduWikipedia");
        QTest::newRow("hotes et port")
            << u"https://127.0.0.1:4431"_s << u"https://{langue}.wiki.exemple.org"_s
            << u"https://127.0.0.1:4431/suggestion/x/x.json"_s
            << u"https://fr.wiki.exemple.org/w/api.php"_s;
        // Outer blanks and the final slash are dropped, so joining gives no double slash. The
        // language mark may stand in the path as well as in the host.
        QTest::newRow("chemins de base")
            << u" https://127.0.0.1:4431/imdb/ "_s << u"https://127.0.0.1:4431/wikipedia/{langue}"_s
            << u"https://127.0.0.1:4431/imdb/suggestion/x/x.json"_s
            << u"https://127.0.0.1:4431/wikipedia/fr/w/api.php"_s;
        // A refused setting gives no address at all; the search does not fall back silently on the
        // default host.
        QTest::newRow("http refuse") << u"http://imdb.exemple.org"_s << u"http://{langue}.exemple.org"_s
                                     << u"<aucune>"_s << u"<aucune>"_s;
        // A base address must be bare: user name, query and fragment are refused, since the path
        // and query of the request are added to it.
        QTest::newRow("utilisateur, requete, fragment")
            << u"https://moi@imdb.exemple.org"_s << u"https://{langue}.exemple.org/?q=1"_s
            << u"<aucune>"_s << u"<aucune>"_s;
        // The Wikipedia address needs the language mark exactly once: missing here, doubled in the
        // next row.
        QTest::newRow("fragment, langue absente")
            << u"https://imdb.exemple.org/#x"_s << u"https://wiki.exemple.org"_s << u"<aucune>"_s
            << u"<aucune>"_s;
        QTest::newRow("langue deux fois")
            << u"pas une adresse"_s << u"https://{langue}.exemple.org/{langue}"_s << u"<aucune>"_s
            << u"<aucune>"_s;
    }
    void adressesDeBase()
    {
        QFETCH(QString, imdb);
        QFETCH(QString, wikipedia);
        QFETCH(QString, attenduIMDb);
        QFETCH(QString, attenduWikipedia);
        // Written before the addresses are built, because both functions take their base from the
        // settings.
        Reglages::ecrire(QString::fromLatin1(RechercheAffiches::cleAdresseIMDb), imdb);
        Reglages::ecrire(QString::fromLatin1(RechercheAffiches::cleAdresseWikipedia), wikipedia);
        QCOMPARE(texte(RechercheAffiches::urlIMDb(u"x"_s)), attenduIMDb);
        auto wiki = RechercheAffiches::urlRechercheWikipedia(u"x"_s, {}, u"fr"_s);
        // The query has its own test; removing it leaves just the base and path to compare. A null
        // string also takes away the "?".
        if (wiki)
            wiki->setQuery(QString());
        QCOMPARE(texte(wiki), attenduWikipedia);
    }

    void urlRechercheWikipedia()
    {
        const auto url = RechercheAffiches::urlRechercheWikipedia(u"Amélie & Co+"_s, 2001, u"fr"_s);
        QVERIFY(url);
        QCOMPARE(url->scheme(), u"https"_s);
        QCOMPARE(url->host(), u"fr.wikipedia.org"_s);
        QCOMPARE(url->path(), u"/w/api.php"_s);
        const QUrlQuery q(*url);
        // Compares the whole list, so a parameter added, removed or moved fails here. The year and
        // the word "film" are appended to the title to narrow the search.
        QCOMPARE(q.queryItems(QUrl::FullyDecoded),
                 (QList<std::pair<QString, QString>>{{u"action"_s, u"query"_s},
                                                     {u"format"_s, u"json"_s},
                                                     {u"generator"_s, u"search"_s},
                                                     {u"gsrsearch"_s, u"Amélie & Co+ 2001 film"_s},
                                                     {u"gsrlimit"_s, u"5"_s},
                                                     {u"prop"_s, u"pageprops"_s},
                                                     {u"ppprop"_s, u"page_image"_s}}));
        // A "+" reaches the service as a plus, not as a blank.
        QVERIFY(url->toEncoded().contains("Co%2B%202001"));
        // With neither title nor year the search text is "film" alone, without leading blanks.
        const auto sansAnnee = RechercheAffiches::urlRechercheWikipedia(QString(), {}, u"en"_s);
        QCOMPARE(QUrlQuery(*sansAnnee).queryItemValue(u"gsrsearch"_s), u"film"_s);
        // The language becomes part of the host name, so a code that is empty or holds slashes and
        // dots gives no address.
        QVERIFY(!RechercheAffiches::urlRechercheWikipedia(u"x"_s, {}, u"fr/../evil"_s));
        QVERIFY(!RechercheAffiches::urlRechercheWikipedia(u"x"_s, {}, QString()));
    }

    void urlInfosImages()
    {
        // No file names, no request: the second Wikipedia step is skipped when the first found
        // nothing.
        QVERIFY(!RechercheAffiches::urlInfosImages({}, u"en"_s));
        const auto url = RechercheAffiches::urlInfosImages({u"A_b.jpg"_s, u"C&d.png"_s}, u"en"_s);
        QVERIFY(url);
        QCOMPARE(url->host(), u"en.wikipedia.org"_s);
        const QUrlQuery q(*url);
        // One request covers all the files: each name gets the "File:" prefix and "|" separates
        // them. The "&" belongs to a name and must not end the parameter.
        QCOMPARE(q.queryItemValue(u"titles"_s, QUrl::FullyDecoded), u"File:A_b.jpg|File:C&d.png"_s);
        QCOMPARE(q.queryItemValue(u"iiprop"_s, QUrl::FullyDecoded), u"url|size"_s);
        // The thumbnail height asked for here is the same 300 that the IMDb thumbnails get.
        QCOMPARE(q.queryItemValue(u"iiurlheight"_s), u"300"_s);
        QCOMPARE(q.queryItems().size(), 6);
    }

    void candidatsIMDb_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<int>("nombre");
        // 150 is the smallest width accepted, and 150/200 = 0.75 is well inside the allowed
        // ratios.
        QTest::newRow("film") << reponseIMDb(entreeIMDb("movie", 150, 200)) << 1;
        QTest::newRow("telefilm") << reponseIMDb(entreeIMDb("tvMovie", 300, 400)) << 1;
        QTest::newRow("serie") << reponseIMDb(entreeIMDb("tvSeries", 300, 400)) << 0;
        QTest::newRow("sans type")
            << reponseIMDb(
                   R"({"i": {"imageUrl": "https:\/\/a/b._V1_.jpg", "width": 300, "height": 400}})")
            << 0;
        // The ratio, 0.745, is fine, so the width alone rules this one out.
        QTest::newRow("149 de large") << reponseIMDb(entreeIMDb("movie", 149, 200)) << 0;
        // Width over height must lie between 0.55 and 0.85, both included; the next rows step just
        // across each limit.
        QTest::newRow("rapport 0.55") << reponseIMDb(entreeIMDb("movie", 550, 1000)) << 1;
        QTest::newRow("rapport 0.85") << reponseIMDb(entreeIMDb("movie", 850, 1000)) << 1;
        QTest::newRow("rapport 0.549") << reponseIMDb(entreeIMDb("movie", 549, 1000)) << 0;
        QTest::newRow("rapport 0.851") << reponseIMDb(entreeIMDb("movie", 851, 1000)) << 0;
        QTest::newRow("paysage") << reponseIMDb(entreeIMDb("movie", 400, 300)) << 0;
        // A zero height has no ratio; the entry must be turned down like any other bad shape.
        QTest::newRow("hauteur nulle") << reponseIMDb(entreeIMDb("movie", 400, 0)) << 0;
        // Without the "._V1_" mark there is no place to insert a size, so the image is left out.
        QTest::newRow("sans marque")
            << reponseIMDb(entreeIMDb("movie", 300, 400, "https://a/b.jpg")) << 0;
        // The mark is there and the size fits: only the scheme makes this one fail.
        QTest::newRow("fichier local")
            << reponseIMDb(entreeIMDb("movie", 300, 400, "file:///etc/x._V1_.jpg")) << 0;
        QTest::newRow("sans image") << reponseIMDb(R"({"l": "x", "qid": "movie"})") << 0;
        QTest::newRow("sans d") << QByteArray(R"({"v": 1})") << 0;
        QTest::newRow("vide") << QByteArray() << 0;
        QTest::newRow("pas du json") << QByteArray("<html>") << 0;
        QTest::newRow("tableau a la racine") << QByteArray("[]") << 0;
        // "d" has to be an array; an object there is unreadable even when empty.
        QTest::newRow("d objet") << QByteArray(R"({"d": {}})") << 0;
        QTest::newRow("entree texte") << QByteArray(R"({"d": ["x"]})") << 0;
        // Null is accepted for title and year, which a candidate can do without.
        QTest::newRow("nulls facultatifs")
            << reponseIMDb(
                   R"({"l": null, "y": null, "qid": "movie", "i": {"imageUrl": "https:\/\/a/b._V1_.jpg", "width": 300, "height": 400}})")
            << 1;
        // One faulty entry spoils the whole reply.
        QTest::newRow("image sans hauteur")
            << reponseIMDb(entreeIMDb("movie", 300, 400) +
                           R"(, {"qid": "movie", "i": {"imageUrl": "u", "width": 3}})")
            << 0;
        // The first entry is good on its own; the year of the second, given as text, must empty
        // the list all the same.
        QTest::newRow("annee en texte")
            << reponseIMDb(entreeIMDb("movie", 300, 400) + R"(, {"y": "2001"})") << 0;
        QTest::newRow("annee fractionnaire")
            << reponseIMDb(entreeIMDb("movie", 300, 400) + R"(, {"y": 2001.5})") << 0;
        // 1e300 is a valid JSON number but does not fit an int, so it must be refused before
        // conversion.
        QTest::newRow("largeur immense")
            << reponseIMDb(entreeIMDb("movie", 300, 400) +
                           R"(, {"i": {"imageUrl": "u", "width": 1e300, "height": 1}})")
            << 0;
        // An unwanted type is merely skipped and does not spoil the reply: short and video stay,
        // the series goes, leaving 2.
        QTest::newRow("types melanges")
            << reponseIMDb(entreeIMDb("short", 300, 400) + ", " + entreeIMDb("video", 600, 800) +
                           ", " + entreeIMDb("tvSeries", 300, 400))
            << 2;
    }
    void candidatsIMDb()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(int, nombre);
        QCOMPARE(RechercheAffiches::candidatsIMDb(reponse).size(), nombre);
    }

    void candidatIMDbRedimensionne()
    {
        // At 1500 high the image is used as it is. Only the thumbnail is resized, by inserting
        // UY300_ after the mark.
        const Candidats petit =
            RechercheAffiches::candidatsIMDb(reponseIMDb(entreeIMDb("movie", 1000, 1500)));
        QCOMPARE(petit.size(), 1);
        QCOMPARE(petit[0].image.toString(),
                 u"https://m.media-amazon.com/images/M/MV5BMjE@._V1_.jpg"_s);
        QCOMPARE(petit[0].vignette.toString(),
                 u"https://m.media-amazon.com/images/M/MV5BMjE@._V1_UY300_.jpg"_s);
        QCOMPARE(petit[0].largeur, 1000);
        QCOMPARE(petit[0].hauteur, 1500);
        QCOMPARE(petit[0].titre, u"Titre"_s);
        QCOMPARE(petit[0].annee, 2001);
        QCOMPARE(petit[0].source, u"IMDb"_s);

        // Above 1500 the address asks for a reduced image, and the sizes follow it: 3000 is halved
        // to 1500, so 2000 becomes 1000.
        const Candidats grand =
            RechercheAffiches::candidatsIMDb(reponseIMDb(entreeIMDb("movie", 2000, 3000)));
        QCOMPARE(grand[0].image.toString(),
                 u"https://m.media-amazon.com/images/M/MV5BMjE@._V1_SY1500_.jpg"_s);
        QCOMPARE(grand[0].largeur, 1000);
        QCOMPARE(grand[0].hauteur, 1500);
    }

    void imagesWikipedia()
    {
        // The object is keyed by page id, so the order must come from "index": 1, then 2, with a
        // missing index ahead of both. The logo is dropped for its extension whatever its case,
        // and the page without an image has nothing to offer.
        const QByteArray reponse = R"({"query": {"pages": {
            "10": {"title": "Deux", "index": 2, "pageprops": {"page_image": "Deux.jpg"}},
            "20": {"title": "Un", "index": 1, "pageprops": {"page_image": "Un_(film).jpg"}},
            "30": {"title": "Logo", "index": 0, "pageprops": {"page_image": "Logo.SVG"}},
            "40": {"title": "Sans image", "index": 3},
            "50": {"title": "Sans index", "pageprops": {"page_image": "Zero.png"}}}}})";
        QCOMPARE(RechercheAffiches::imagesWikipedia(reponse),
                 (Pages{{u"Sans index"_s, u"Zero.png"_s},
                        {u"Un"_s, u"Un_(film).jpg"_s},
                        {u"Deux"_s, u"Deux.jpg"_s}}));
    }

    void imagesWikipediaIllisibles_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::newRow("sans query") << QByteArray(R"({"batchcomplete": ""})");
        QTest::newRow("sans pages") << QByteArray(R"({"query": {}})");
        QTest::newRow("page sans titre")
            << QByteArray(R"({"query": {"pages": {"1": {"pageprops": {"page_image": "a.jpg"}}}}})");
        // The image name itself is good; the number beside it is enough to make the reply
        // unreadable.
        QTest::newRow("propriete non textuelle") << QByteArray(
            R"({"query": {"pages": {"1": {"title": "t", "pageprops": {"page_image": "a.jpg", "n": 1}}}}})");
        QTest::newRow("index en texte") << QByteArray(
            R"({"query": {"pages": {"1": {"title": "t", "index": "1", "pageprops": {"page_image": "a.jpg"}}}}})");
        QTest::newRow("pages tableau") << QByteArray(R"({"query": {"pages": []}})");
        // Cut in the middle of a value, as by a lost connection.
        QTest::newRow("tronque") << QByteArray("{\"query\": {\"pages\": {\"1\": {\"title\": ");
    }
    void imagesWikipediaIllisibles()
    {
        QFETCH(QByteArray, reponse);
        QVERIFY(RechercheAffiches::imagesWikipedia(reponse).isEmpty());
    }

    void candidatsWikipedia()
    {
        // Page names use underscores and the reply uses blanks, so "normalized" links the two. The
        // same name is listed twice and the first entry must win: following the second would lead
        // to a title that is not among the pages. Each other page tests one reason for being kept
        // or dropped.
        const QByteArray reponse = R"({"query": {
            "normalized": [{"from": "File:Un_(film).jpg", "to": "File:Un (film).jpg"},
                           {"from": "File:Un_(film).jpg", "to": "File:Autre.jpg"}],
            "pages": {
              "-1": {"title": "File:Un (film).jpg", "imageinfo": [
                {"url": "https:\/\/upload.exemple.org/Un.jpg", "width": 600, "height": 900,
                 "thumburl": "https:\/\/upload.exemple.org/300px-Un.jpg"},
                {"url": "https:\/\/upload.exemple.org/ignoree.jpg", "width": 1, "height": 1}]},
              "-2": {"title": "File:Deux.jpg", "imageinfo": [
                {"url": "https:\/\/upload.exemple.org/Deux.jpg", "width": 1200, "height": 800}]},
              "-3": {"title": "File:Trois.jpg", "imageinfo": [
                {"url": "https:\/\/upload.exemple.org/Trois.jpg", "width": 300, "height": 400}]},
              "-4": {"title": "File:Quatre.jpg"},
              "-5": {"title": "File:Local.jpg", "imageinfo": [
                {"url": "file:\/\//etc/passwd", "width": 300, "height": 400}]}}}})";
        // The last entry has no page in the reply and is skipped, without disturbing the others.
        const Pages pages{{u"Un (1998 film)"_s, u"Un_(film).jpg"_s},
                          {u"Deux"_s, u"Deux.jpg"_s},
                          {u"Trois 1899 2101"_s, u"Trois.jpg"_s},
                          {u"Quatre"_s, u"Quatre.jpg"_s},
                          {u"Local"_s, u"Local.jpg"_s},
                          {u"Absente"_s, u"Absente.jpg"_s}};
        const Candidats c = RechercheAffiches::candidatsWikipedia(reponse, pages, u"fr"_s);
        // Two of six remain, in page order: Deux is landscape, Quatre has no image details, Local
        // is not a web address. The second details block of Un is ignored.
        QCOMPARE(images(c), (QStringList{u"https://upload.exemple.org/Un.jpg"_s,
                                         u"https://upload.exemple.org/Trois.jpg"_s}));
        QCOMPARE(c[0].source, u"Wikipédia (fr)"_s);
        // The title comes from the search step, not from the file name, and the year is read out
        // of it.
        QCOMPARE(c[0].titre, u"Un (1998 film)"_s);
        QCOMPARE(c[0].annee, 1998);
        QCOMPARE(c[0].vignette.toString(), u"https://upload.exemple.org/300px-Un.jpg"_s);
        QCOMPARE(c[0].largeur, 600);
        QCOMPARE(c[0].hauteur, 900);
        // 1899 and 2101 have four digits but are not taken as years, so the candidate has none.
        QCOMPARE(c[1].annee, std::nullopt);
        // With no thumbnail in the reply, the full image stands in for it.
        QCOMPARE(c[1].vignette, c[1].image);
    }

    void anneeDuTitre()
    {
        const QByteArray reponse = R"({"query": {"pages": {"1": {"title": "File:a.jpg",
            "imageinfo": [{"url": "https:\/\/u.org/a.jpg", "width": 300, "height": 400}]}}}})";
        // Of two plausible years the first one counts.
        const Candidats c = RechercheAffiches::candidatsWikipedia(
            reponse, {{u"Entre 1995 et 2003"_s, u"a.jpg"_s}}, u"en"_s);
        QCOMPARE(c.size(), 1);
        QCOMPARE(c[0].annee, 1995);
    }

    void candidatsWikipediaIllisibles_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::newRow("pas du json") << QByteArray("\xff\xfe");
        // "to" is missing. The fault lies outside the pages, yet the whole reply is refused.
        QTest::newRow("normalisation incomplete")
            << QByteArray(R"({"query": {"normalized": [{"from": "a"}], "pages": {}}})");
        QTest::newRow("info sans largeur") << QByteArray(
            R"({"query": {"pages": {"1": {"title": "File:a.jpg", "imageinfo": [{"url": "https:\/\/u.org/a.jpg", "height": 400}]}}}})");
        // A thumbnail may be absent, as for Trois above, but not of another type.
        QTest::newRow("vignette nombre") << QByteArray(
            R"({"query": {"pages": {"1": {"title": "File:a.jpg", "imageinfo": [{"url": "https:\/\/u.org/a.jpg", "width": 300, "height": 400, "thumburl": 3}]}}}})");
        // 1e999 is beyond what a double can hold, so no usable height can come out of it.
        QTest::newRow("hauteur infinie") << QByteArray(
            R"({"query": {"pages": {"1": {"title": "File:a.jpg", "imageinfo": [{"url": "https:\/\/u.org/a.jpg", "width": 300, "height": 1e999}]}}}})");
    }
    void candidatsWikipediaIllisibles()
    {
        QFETCH(QByteArray, reponse);
        QVERIFY(RechercheAffiches::candidatsWikipedia(reponse, {{u"t"_s, u"a.jpg"_s}}, u"en"_s)
                    .isEmpty());
    }

    // Every cut of well-formed replies is read without harm: no candidate or a sound one.
    void repliesTronquees()
    {
        const QByteArray imdb = reponseIMDb(entreeIMDb("movie", 300, 400));
        // Carries both the search fields and the image details, so the same cuts exercise both
        // Wikipedia readers.
        const QByteArray wikipedia = R"({"query": {"normalized": [{"from": "File:a_b.jpg",
            "to": "File:a b.jpg"}], "pages": {"1": {"title": "File:a b.jpg", "index": 1,
            "pageprops": {"page_image": "a_b.jpg"}, "imageinfo": [{"url": "https:\/\/u.org\/a.jpg",
            "width": 300, "height": 400, "thumburl": "https:\/\/u.org\/t.jpg"}]}}}})";
        // Runs from the empty reply to the complete one, both included.
        for (qsizetype n = 0; n <= wikipedia.size(); ++n) {
            const QByteArray w = wikipedia.left(n);
            // The result does not matter here; reading a cut reply only has to come back without
            // harm.
            RechercheAffiches::imagesWikipedia(w);
            for (const auto &c :
                 RechercheAffiches::candidatsWikipedia(w, {{u"t"_s, u"a_b.jpg"_s}}, u"en"_s))
                QVERIFY(c.image.isValid());
        }
        for (qsizetype n = 0; n <= imdb.size(); ++n) {
            for (const auto &c : RechercheAffiches::candidatsIMDb(imdb.left(n)))
                QVERIFY(c.image.isValid());
        }
        // The uncut replies must each give a result, or the loops above would prove nothing: a
        // broken fixture would pass them with empty lists.
        QCOMPARE(RechercheAffiches::candidatsIMDb(imdb).size(), 1);
        QCOMPARE(RechercheAffiches::imagesWikipedia(wikipedia).size(), 1);
        QCOMPARE(RechercheAffiches::candidatsWikipedia(wikipedia, {{u"t"_s, u"a_b.jpg"_s}}, u"en"_s)
                     .size(),
                 1);
    }

    void trier_data()
    {
        QTest::addColumn<Candidats>("candidats");
        QTest::addColumn<std::optional<int>>("annee");
        QTest::addColumn<QStringList>("attendu");
        // The two images of 900 are there for ties, and the tallest one is two years away from the
        // year asked for.
        const Candidats c{candidat(u"https://a/1998"_s, 2000, 1998),
                          candidat(u"https://a/sans"_s, 1800, std::nullopt),
                          candidat(u"https://a/2001"_s, 300, 2001),
                          candidat(u"https://a/1999"_s, 900, 1999),
                          candidat(u"https://a/2000"_s, 900, 2000)};
        // A gap of one year counts as a match, as release years often differ. So 1999, 2000 and
        // 2001 go first, by height; 1999 leads 2000 only because it came earlier. The rest follow,
        // also by height: 2000, then 1800.
        QTest::newRow("annee du film d'abord")
            << c << std::optional<int>(2000)
            << QStringList{u"https://a/1999"_s, u"https://a/2000"_s, u"https://a/2001"_s,
                           u"https://a/1998"_s, u"https://a/sans"_s};
        // Height decides alone, and images of equal height keep their arrival order, so the sort
        // must be stable.
        QTest::newRow("sans annee, par hauteur puis arrivee")
            << c << std::optional<int>()
            << QStringList{u"https://a/1998"_s, u"https://a/sans"_s, u"https://a/1999"_s,
                           u"https://a/2000"_s, u"https://a/2001"_s};
        // Same address twice: the first to arrive is kept, even though the second is taller.
        QTest::newRow("doublons") << Candidats{candidat(u"https://a/x"_s, 300, 1),
                                               candidat(u"https://a/x"_s, 900, 2)}
                                  << std::optional<int>() << QStringList{u"https://a/x"_s};
    }
    void trier()
    {
        QFETCH(Candidats, candidats);
        QFETCH(std::optional<int>, annee);
        QFETCH(QStringList, attendu);
        const Candidats t = RechercheAffiches::trier(candidats, annee);
        QCOMPARE(images(t), attendu);
        // Only the duplicates row expects a single result. Both candidates have the same address
        // there, so the height tells which one was kept.
        if (attendu.size() == 1)
            QCOMPARE(t[0].hauteur, 300);
    }
};

TAVOREL_ESSAI_MAIN(tst_RechercheAffiches)
#include "tst_RechercheAffiches.moc"
