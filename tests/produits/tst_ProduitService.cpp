/*
 * Runs the product service against the bench's server and checks both the result handed back and
 * the requests the server's journal received. Before each test the bench is reset, a session is
 * opened and published, and the journal is cleared, so request counts cover the test's own calls.
 * Service calls are asynchronous: essai::attendre waits for the end and gives either a value or a
 * typed error. The upload tests use the callbacks of SuiviEnvoi to expire, stop or move the
 * session between two chunks. File naming and preview decoding are checked directly, without a
 * request.
 */
#include "APIError.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "SessionCourante.h"
#include "UrlServeur.h"
#include "produits/ProduitService.h"

#include <QImage>
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Endpoint of the stock requests, used to pick them out of the journal and, in sessionExpiree, to
// aim a failure at them.
const QString point = u"tl/bloc/app|stocks"_s;

using Stocks = QMap<qint64, QString>;

} // namespace

class TestProduitService : public QObject
{
    Q_OBJECT

    BancSession banc;

    // A product window's origin: Marie (17) in company 3, the session this test publishes.
    static Origine origine() { return Origine{serveurCourant().cle(), 3, 17, u"Atelier Durand"_s}; }

    // Takes the company as a plain argument, where the product calls below take a whole origin.
    essai::Resultat<Stocks> stocks(qint64 societe, const QList<qint64> &ids)
    {
        return essai::attendre(ProduitService::partage().stocks(societe, ids));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Must agree with origine() on company 3 and user 17: product calls are refused once the
        // published session has left their origin, as the end of envoiInterrompu shows by
        // publishing company 5.
        SessionCourante::shared().publier(this, Origine{{}, 3, 17, {}});
        // Comes last so that the login requests made just above don't count in the tests.
        banc.serveur.effacerJournal();
    }
    void cleanup() { SessionCourante::shared().retirer(this); }

    void stocksDeLaSociete()
    {
        // The id 999 is unknown to the server: it is sent like the others but simply has no entry
        // in the map, and the call still succeeds.
        const auto r = stocks(3, {203, 201, 999});
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, (Stocks{{201, u"12 en stock"_s}, {203, u"3 en commande"_s}}));
        const auto requetes = banc.requetes(point);
        QCOMPARE(requetes.size(), 1);
        // The ids travel in the caller's order, joined by commas, although the resulting map is
        // sorted by id.
        QCOMPARE(requetes.first().champ(u"ids"_s), u"203,201,999"_s);
        QCOMPARE(requetes.first().champ(u"societe"_s), u"3"_s);
        QVERIFY(!requetes.first().aChamp(u"action"_s));
        // Company 5 is asked for while the published session is in company 3: the answer follows
        // the argument.
        QCOMPARE(stocks(5, {201}).valeur, std::optional(Stocks{{201, u"Stock de Durand Négoce"_s}}));
    }

    void sansIds()
    {
        const auto r = stocks(3, {});
        QVERIFY(r.reussi());
        QVERIFY(r.valeur->isEmpty());
        // An empty list still makes a request, with its ids field present but empty. Checking
        // presence first matters, since the text comparison alone wouldn't tell an empty field
        // from a missing one.
        QVERIFY(banc.requetes(point).first().aChamp(u"ids"_s));
        QCOMPARE(banc.requetes(point).first().champ(u"ids"_s), QString());
    }

    void cles_data()
    {
        QTest::addColumn<QJsonObject>("reponse");
        QTest::addColumn<std::optional<Stocks>>("attendu");
        // A key must be a whole number with at most one sign. An unusable one, such as "1.5",
        // "+-3" or twenty digits that overflow 64 bits, costs only its own entry: here "+7" and
        // "-2" are left.
        QTest::newRow("signes et clés inutilisables")
            << QJsonObject{{u"ok"_s, true},
                           {u"stocks"_s, QJsonObject{{u"+7"_s, u"a"_s}, {u"-2"_s, u"b"_s},
                                                     {u"x1"_s, u"c"_s}, {u""_s, u"d"_s},
                                                     {u"1.5"_s, u"e"_s}, {u"+-3"_s, u"f"_s},
                                                     {u"99999999999999999999"_s, u"g"_s}}}}
            << std::optional(Stocks{{7, u"a"_s}, {-2, u"b"_s}});
        QTest::newRow("sans stocks") << QJsonObject{{u"ok"_s, true}} << std::optional(Stocks{});
        // Spaces and tabs are trimmed at both ends but line ends are not: the blanks after the
        // line end go, and "2" keeps it. The reply is also accepted without an ok field.
        QTest::newRow("blancs et retours à la ligne")
            << QJsonObject{{u"stocks"_s, QJsonObject{{u"4"_s, u" \t2\n \t"_s}}}}
            << std::optional(Stocks{{4, u"2\n"_s}});
        // A value of the wrong kind fails the whole reply, where a bad key would only be skipped.
        QTest::newRow("des nombres au lieu de textes")
            << QJsonObject{{u"stocks"_s, QJsonObject{{u"4"_s, 2}}}} << std::optional<Stocks>();
    }
    void cles()
    {
        QFETCH(QJsonObject, reponse);
        QFETCH(std::optional<Stocks>, attendu);
        banc.serveur.definir(u"stocksReponse"_s, reponse);
        const auto r = stocks(3, {4});
        // On failure the value is an empty optional, which is what the last row expects; the
        // error's kind is then checked separately.
        QCOMPARE(r.valeur, attendu);
        if (!attendu)
            QVERIFY(r.erreur<APIError>() && r.erreur<APIError>()->est(APIError::Cas::decodingError));
    }

    void chargerProduit()
    {
        const auto r = essai::attendre(ProduitService::partage().chargerProduit(origine(), 210));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->produit->texte(u"Référence"_s), u"ÉCROU-M8"_s);
        QCOMPARE(r.valeur->tvas.size(), 2);
        QCOMPARE(r.valeur->stock, 42.0);
        const auto requete = banc.requetes(u"tl/bloc/app|produit"_s).first();
        QCOMPARE(requete.champ(u"id"_s), u"210"_s);
        // The company in the request is taken from the origin, since the call has no separate
        // argument for it.
        QCOMPARE(requete.champ(u"societe"_s), u"3"_s);
        // A reply without its row is refused, whatever else it holds.
        banc.serveur.definir(u"produitReponse"_s,
                             QJsonObject{{u"ok"_s, true}, {u"produit"_s, QJsonValue()},
                                         {u"tvas"_s, QJsonArray{}}});
        const auto sans = essai::attendre(ProduitService::partage().chargerProduit(origine(), 210));
        QVERIFY(sans.erreur<APIError>() &&
                sans.erreur<APIError>()->est(APIError::Cas::invalidResponse));
        banc.serveur.definir(u"produitReponse"_s, QJsonValue());
    }

    void outils()
    {
        auto &s = ProduitService::partage();
        QVERIFY(essai::attendre(s.enregistrerOptions(origine(), 210, {u"Couleur"_s, u"Taille"_s})).reussi());
        QVERIFY(essai::attendre(s.enregistrerOptions(origine(), 210, {})).reussi());
        Formulaire champs;
        // A deliberate clash: the caller's fields carry their own action, and the request must go
        // out with the tool's name instead, as checked on the third request below.
        champs.insert(u"action"_s, u"autre"_s);
        champs.insert(u"ligne"_s, u"9101"_s);
        QVERIFY(essai::attendre(s.outil(origine(), 210, u"associe-supprimer"_s, champs)).reussi());
        const auto r = banc.requetes(u"tl/bloc/app|produit-outils"_s);
        QCOMPARE(r.size(), 3);
        // Options are sent as one text separated by carriage returns. The empty list goes out as
        // an empty text, which clears them: the reload below finds no option left.
        QCOMPARE(r.at(0).champ(u"valeurs"_s), u"Couleur\rTaille"_s);
        QCOMPARE(r.at(0).champ(u"action"_s), u"options"_s);
        QCOMPARE(r.at(1).champ(u"valeurs"_s), QString());
        QCOMPARE(r.at(2).champ(u"action"_s), u"associe-supprimer"_s);
        QCOMPARE(r.at(2).champ(u"id"_s), u"210"_s);
        const auto produit = essai::attendre(s.chargerProduit(origine(), 210));
        QVERIFY(produit.valeur->associes.isEmpty());
        QCOMPARE(produit.valeur->optionsConfiguration, QStringList());
        // An action the server refuses comes back as its error.
        const auto refus = essai::attendre(s.outil(origine(), 210, u"inconnue"_s, {}));
        QVERIFY(refus.erreur<APIError>() && refus.erreur<APIError>()->est(APIError::Cas::serveur));
    }

    void detailStock_data()
    {
        QTest::addColumn<QString>("histo");
        QTest::addColumn<int>("lignes");
        // The histo field widens the list from one line to two, while the stock figure stays 42 in
        // both cases.
        QTest::newRow("l'année") << u"0"_s << 1;
        QTest::newRow("tout l'historique") << u"1"_s << 2;
    }
    void detailStock()
    {
        QFETCH(QString, histo);
        QFETCH(int, lignes);
        Formulaire champs;
        champs.insert(u"histo"_s, histo);
        champs.insert(u"actualiser"_s, u"0"_s);
        const auto r = essai::attendre(ProduitService::partage().detailStock(origine(), 210, u"stock"_s, champs));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->lignes->size(), lignes);
        QCOMPARE(r.valeur->stock, std::optional(42.0));
    }

    // A media deleted by a reply that leaves out the list says so: none is not an empty list.
    void supprimerMedia_data()
    {
        QTest::addColumn<bool>("sansListe");
        QTest::addColumn<std::optional<QString>>("attendu");
        QTest::newRow("liste rendue") << false << std::optional(u"notice.pdf\tNotice"_s);
        QTest::newRow("sans liste") << true << std::optional<QString>();
    }
    void supprimerMedia()
    {
        QFETCH(bool, sansListe);
        QFETCH(std::optional<QString>, attendu);
        banc.serveur.definir(u"mediasSansListe"_s, sansListe);
        const auto r = essai::attendre(ProduitService::partage().supprimerMedia(origine(), 210, u"photo.jpg"_s));
        QVERIFY(r.reussi());
        // Two levels of optional are at work: the outer one says the call succeeded, the inner one
        // whether the reply carried a list. Only the outer one is opened here.
        QCOMPARE(*r.valeur, attendu);
        QCOMPARE(banc.requetes(u"tl/bloc/app|produit-media"_s).first().champ(u"action"_s), u"supprimer"_s);
    }

    void nomEnvoi_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("nom");
        // The name sent loses its directory, its extension is put in lower case and jpeg becomes
        // jpg. A colon turns into a dash, and only what follows the last dot counts as the
        // extension, so "v1.2.Pdf" gives "v1.2.pdf".
        QTest::newRow("jpeg") << u"/tmp/Photo Face.JPEG"_s << u"Photo Face.jpg"_s;
        QTest::newRow("deux-points") << u"/tmp/a:b.PNG"_s << u"a-b.png"_s;
        QTest::newRow("sans extension") << u"/tmp/notice"_s << u"notice"_s;
        QTest::newRow("points multiples") << u"/tmp/v1.2.Pdf"_s << u"v1.2.pdf"_s;
    }
    void nomEnvoi()
    {
        QFETCH(QString, fichier);
        QFETCH(QString, nom);
        QCOMPARE(ProduitService::nomEnvoi(fichier), nom);
    }

    // A file goes in chunks of 700,000 bytes at most, every chunk with the same token, the
    // last one marked; the server joins them into the same bytes.
    void envoyerMedia_data()
    {
        QTest::addColumn<int>("taille");
        QTest::addColumn<QList<int>>("morceaux");
        // An empty file still sends one chunk of zero bytes, which carries the end mark.
        QTest::newRow("vide") << 0 << QList<int>{0};
        QTest::newRow("un morceau juste") << 700000 << QList<int>{700000};
        QTest::newRow("un octet de plus") << 700001 << QList<int>{700000, 1};
        // 1,500,000 bytes make two full chunks, 1,400,000 bytes, and a last one of 100,000.
        QTest::newRow("trois morceaux") << 1500000 << QList<int>{700000, 700000, 100000};
    }
    void envoyerMedia()
    {
        QFETCH(int, taille);
        QFETCH(QList<int>, morceaux);
        QTemporaryDir dossier;
        QByteArray octets(taille, Qt::Uninitialized);
        // The bytes vary along the file, so chunks joined in the wrong order or sent twice would
        // not compare equal at the end. The cast keeps the low eight bits.
        for (int i = 0; i < taille; ++i)
            octets[i] = char(i * 7 + i / 251);
        const QString chemin = dossier.filePath(u"Photo Avant.JPEG"_s);
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(octets) == taille);
        // Closing flushes QFile's buffer; without it the service could read a file shorter than
        // expected.
        f.close();
        QList<std::pair<int, int>> progression;
        ProduitService::SuiviEnvoi suivi;
        // Receives the zero-based index of the chunk and the total: three chunks report (0, 3),
        // (1, 3), (2, 3).
        suivi.progression = [&](int i, int n) { progression.append({i, n}); };
        const auto r = essai::attendre(ProduitService::partage().envoyerMedia(origine(), 210, chemin, u"face"_s, suivi));
        QVERIFY(r.reussi());
        QVERIFY(r.valeur->has_value() && (*r.valeur)->endsWith(u"Photo Avant.jpg\tface"_s));
        const auto envois = banc.requetes(u"tl/bloc/app|produit-media"_s);
        QCOMPARE(envois.size(), morceaux.size());
        const QString jeton = envois.first().champ(u"jeton"_s);
        // 36 characters is the length of a UUID with dashes and without braces; it must also be in
        // upper case.
        QCOMPARE(jeton.size(), 36);
        QCOMPARE(jeton, jeton.toUpper());
        for (int i = 0; i < envois.size(); ++i) {
            const auto &e = envois.at(i);
            QCOMPARE(e.champ(u"action"_s), u"morceau"_s);
            QCOMPARE(e.champ(u"nom"_s), u"Photo Avant.jpg"_s);
            QCOMPARE(e.champ(u"jeton"_s), jeton);
            QCOMPARE(e.champ(u"commentaire"_s), u"face"_s);
            // Each chunk is encoded in base64 on its own, so its decoded size can be checked apart
            // from the others.
            QCOMPARE(QByteArray::fromBase64(e.champ(u"data"_s).toLatin1()).size(), morceaux.at(i));
            QCOMPARE(e.champ(u"fin"_s), i + 1 == envois.size() ? u"1"_s : u"0"_s);
            QCOMPARE(progression.at(i), std::make_pair(i, int(morceaux.size())));
        }
        // The media is read back under the name it was sent with, ending in .jpg, not under the
        // local file's .JPEG.
        const auto apercu = essai::attendre(ProduitService::partage().apercuMedia(origine(), 210, u"Photo Avant.jpg"_s));
        QVERIFY(apercu.reussi());
        QCOMPARE(QByteArray::fromBase64(apercu.valeur->data->toLatin1()), octets);
        // Decoded once, on arrival.
        QCOMPARE(apercu.valeur->octets, octets);
    }

    // A picture's preview arrives decoded; a PDF's as its bytes only.
    void apercuDecode()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&b, "PNG"));
        ProduitService::ApercuMedia a;
        a.type = u"png"_s;
        a.data = QString::fromLatin1(png.toBase64());
        const ProduitService::ApercuMedia d = ProduitService::ApercuMedia::decode(a);
        QCOMPARE(d.octets, png);
        QCOMPARE(d.image.size(), QSize(40, 30));
        a.type = u"pdf"_s;
        // The data still holds the PNG: the declared type alone decides whether an image is
        // decoded.
        QVERIFY(ProduitService::ApercuMedia::decode(a).image.isNull());
        QVERIFY(ProduitService::ApercuMedia::decode(ProduitService::ApercuMedia{}).octets.isEmpty());
    }

    // A picture is decoded no larger than the preview needs, in its own proportions; the file's
    // bytes stay whole.
    void apercuTailleImage_data()
    {
        QTest::addColumn<QSize>("taille");
        QTest::addColumn<QSize>("attendue");
        // The longer side is brought down to 1024 and the other follows: 4000 by 3000 is scaled by
        // 0.256 to 1024 by 768. Smaller pictures are never enlarged.
        QTest::newRow("photo de téléphone") << QSize(4000, 3000) << QSize(1024, 768);
        QTest::newRow("portrait") << QSize(3000, 4000) << QSize(768, 1024);
        QTest::newRow("juste à la limite") << QSize(1024, 576) << QSize(1024, 576);
        QTest::newRow("petite, gardée") << QSize(640, 480) << QSize(640, 480);
    }
    void apercuTailleImage()
    {
        QFETCH(QSize, taille);
        QFETCH(QSize, attendue);
        QImage image(taille, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&b, "JPG"));
        const QByteArray reponse = QJsonDocument(QJsonObject{{u"type"_s, u"image"_s},
                                                             {u"data"_s, QString::fromLatin1(jpeg.toBase64())},
                                                             {u"taille"_s, double(jpeg.size())}})
                                       .toJson(QJsonDocument::Compact);
        const auto lu = ProduitService::ApercuMedia::lire(reponse);
        QVERIFY(lu);
        QCOMPARE(lu->image.size(), attendue);
        // Qt's dark green has a green level of 128; JPEG is lossy, so the centre pixel may be off
        // by up to 5.
        QVERIFY(qAbs(QColor(lu->image.pixel(attendue.width() / 2, attendue.height() / 2)).green() - 128) < 6);
        QCOMPARE(lu->octets, jpeg);
        // A reply whose root is an array gives no preview, not an empty one.
        QVERIFY(!ProduitService::ApercuMedia::lire("[1]"));
    }

    // A session that expires between two chunks is renewed and that chunk sent again; a stop
    // asked for drops the chunks left and fails the upload.
    void envoiInterrompu()
    {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"notice.pdf"_s);
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(1500000, 'x')) == 1500000);
        f.close();
        ProduitService::SuiviEnvoi suivi;
        // Runs before the chunk it announces is sent, so expiring the sessions at index 1 makes
        // the second chunk the first to be refused.
        suivi.progression = [this](int i, int) {
            if (i == 1)
                banc.serveur.expirerSessions();
        };
        QVERIFY(essai::attendre(ProduitService::partage().envoyerMedia(origine(), 210, chemin, QString(), suivi)).reussi());
        auto envois = banc.requetes(u"tl/bloc/app|produit-media"_s);
        // Four requests for three chunks: the first, the second refused, the second again after
        // the new login, then the third.
        QCOMPARE(envois.size(), 4);
        QCOMPARE(envois.at(1).champ(u"data"_s), envois.at(2).champ(u"data"_s));
        QCOMPARE(envois.at(3).champ(u"fin"_s), u"1"_s);

        banc.serveur.effacerJournal();
        ProduitService::SuiviEnvoi arret;
        int appels = 0;
        // Asked before each chunk: the first call returns false and lets one chunk go, the second
        // returns true and ends the upload with 1 chunk sent out of 3.
        arret.arrete = [&] { return ++appels > 1; };
        const auto r = essai::attendre(ProduitService::partage().envoyerMedia(origine(), 210, chemin, QString(), arret));
        QVERIFY(r.erreur<ProduitService::EnvoiArrete>());
        QCOMPARE(r.erreur<ProduitService::EnvoiArrete>()->morceauxEnvoyes, 1);
        QCOMPARE(r.erreur<ProduitService::EnvoiArrete>()->morceauxTotal, 3);
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-media"_s), 1);

        // The session moves to another company between two chunks: the next chunk is not sent
        // and the upload fails with the refusal, never ends as a success.
        banc.serveur.effacerJournal();
        ProduitService::SuiviEnvoi depart;
        // Only the published session changes; the upload keeps the origin it was started with, and
        // the mismatch is found before the second chunk leaves.
        depart.progression = [this](int i, int) {
            if (i == 1)
                SessionCourante::shared().publier(this, Origine{{}, 5, 17, {}});
        };
        const auto quitte = essai::attendre(ProduitService::partage().envoyerMedia(origine(), 210, chemin, QString(), depart));
        QVERIFY(quitte.erreur<APIError>());
        QVERIFY(quitte.erreur<APIError>()->est(APIError::Cas::origineQuittee));
        envois = banc.requetes(u"tl/bloc/app|produit-media"_s);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"societe"_s), u"3"_s);
    }

    // Only a regular file of at most 100 Mo is read; nothing is sent otherwise.
    void fichierRefuse_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::newRow("tube nommé") << u"fifo"_s;
        QTest::newRow("trop gros") << u"gros"_s;
        QTest::newRow("absent") << u"absent"_s;
    }
    void fichierRefuse()
    {
        QFETCH(QString, genre);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"image.png"_s);
        if (genre == "fifo"_L1) {
            // Opening a pipe for reading normally blocks until something writes to it. Nothing
            // does here, so the upload has to refuse the path instead of waiting on it.
            QCOMPARE(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
        } else if (genre == "gros"_L1) {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte over the limit is the smallest size that must be refused.
            QVERIFY(f.resize(ProduitService::tailleMaximale + 1)); // sparse: nothing written
        }
        const auto r = essai::attendre(ProduitService::partage().envoyerMedia(origine(), 210, chemin, QString()));
        QVERIFY(r.erreur<ProduitService::ErreurFichier>());
        // The same message serves the three cases, the absent file included, and it names the file
        // without its directory.
        QCOMPARE(r.erreur<ProduitService::ErreurFichier>()->message, u"Fichier trop volumineux (100 Mo au plus) : image.png"_s);
        QCOMPARE(banc.nombre(u"tl/bloc/app|produit-media"_s), 0);
    }

    void sessionExpiree()
    {
        banc.serveur.expirerSessions();
        const auto r = stocks(3, {202});
        QCOMPARE(r.valeur, std::optional(Stocks{{202, u"Rupture"_s}}));
        // Two requests: the one refused for the expired session and its repeat after a new login,
        // which the caller never sees.
        QCOMPARE(banc.nombre(point), 2);
        // Expired again right after the re-login: no third attempt.
        Panne p;
        p.point = point;
        p.erreur = u"session"_s;
        // The failure covers both the first attempt and its repeat, so the second refusal has to
        // reach the caller as sessionExpired.
        p.fois = 2;
        banc.serveur.panne(p);
        banc.serveur.effacerJournal();
        const auto r2 = stocks(3, {202});
        QVERIFY(r2.erreur<APIError>() && r2.erreur<APIError>()->est(APIError::Cas::sessionExpired));
        QCOMPARE(banc.nombre(point), 2);
    }
};

TAVOREL_ESSAI_MAIN(TestProduitService)
#include "tst_ProduitService.moc"
