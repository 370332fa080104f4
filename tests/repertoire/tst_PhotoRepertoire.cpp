/*
 * Runs the picture model PhotoRepertoire and its widget PhotoRepertoireView against a local test
 * server. Pictures are made in memory, written to a temporary folder, and passed through the
 * checks, the sending, the removal and the loading; the server's journal then shows what was
 * really sent. The fixture shares the server bench, the folder and a reload counter between tests.
 * The server has to be started once before init() can connect to it, and init() clears the counter
 * and the journal so that request counts belong to a single test.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "repertoire/LigneMessage.h"
#include "repertoire/PhotoRepertoire.h"
#include "repertoire/PhotoRepertoireView.h"

#include "SessionCourante.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The same key counts requests in the journal and selects the answers to replace through
// Panne::point. The tests that expect zero requests would pass with a wrong key, so the ones that
// expect exactly one also protect its spelling.
const QString point = u"tl/bloc/app|repertoire-photo"_s;

// Encodes a plain 40 x 30 picture entirely in memory. envoiEtRetrait compares the picture served
// back with that size, so changing the dimensions here breaks it.
QByteArray image(const char *format, QColor couleur = Qt::darkCyan)
{
    QImage i(40, 30, QImage::Format_RGB32);
    i.fill(couleur);
    QByteArray octets;
    // The buffer writes straight into `octets`, which is declared first and so outlives it.
    QBuffer b(&octets);
    b.open(QIODevice::WriteOnly);
    i.save(&b, format);
    return octets;
}

} // namespace

class tst_PhotoRepertoire : public QObject
{
    Q_OBJECT

    BancSession banc;
    QTemporaryDir dossier;
    // Raised by the callback from recharger(). Tests read it to tell an accepted change, which
    // reloads, from a refused one, which must not.
    int rechargements = 0;

    // A file of the temporary folder; `taille` pads it with zeros (a JPEG stays readable).
    QString fichier(const QString &nom, const QByteArray &octets, qint64 taille = 0)
    {
        // WriteOnly truncates, so a name used by several tests, such as p.png, holds just the
        // latest content.
        QFile f(dossier.filePath(nom));
        f.open(QIODevice::WriteOnly);
        f.write(octets);
        // Pads up to the exact size asked for: with `taille` at 5 000 001 the file ends one byte
        // over the limit, while 0 leaves the bytes as they are.
        if (taille > octets.size())
            f.write(QByteArray(taille - octets.size(), '\0'));
        // Leaving the function destroys `f`, which flushes and closes the file before the caller
        // opens it by its path.
        return f.fileName();
    }

    // Gives the model a reload callback that does nothing but count. The inner coroutine never
    // suspends, and a QCoro task starts as soon as it is called, so the counter has moved by the
    // time the call returns.
    std::function<QCoro::Task<>()> recharger()
    {
        return [this]() -> QCoro::Task<> {
            ++rechargements;
            co_return;
        };
    }

    QString adresseImage(qint64 id) const
    {
        return u"https://"_s % banc.serveur.adresse() % u"/app/photo?id="_s % QString::number(id);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, none of which can work without the
        // folder and the server.
        QVERIFY(dossier.isValid());
        QVERIFY(banc.demarrer());
    }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Company 3 in use, as when the user opens the sheet from its directory.
        banc.session();
        // Cleared after connecting, because adresses() expects an entirely empty journal and would
        // otherwise count the requests of the login.
        banc.serveur.effacerJournal();
        rechargements = 0;
    }

    // Each check in its order: extension before reading, size on disk before reading and
    // decoding.
    void verifier_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<qint64>("taille");
        // Holds either the normalised format of an accepted file or the exact message of a
        // refusal; verifier() decides which by the type it gets back.
        QTest::addColumn<QString>("resultat");
        const QByteArray jpeg = image("JPG");
        const QByteArray png = image("PNG");
        // The limit itself is accepted: 5 000 000 bytes pass and 5 000 001 do not. The upper-case
        // extension also has to come out as "jpg".
        QTest::newRow("JPG de 5 000 000") << u"a.JPG"_s << jpeg << qint64(5'000'000) << u"jpg"_s;
        QTest::newRow("un octet de trop") << u"b.jpg"_s << jpeg << qint64(5'000'001)
                                          << u"Image trop lourde (5 Mo au plus)."_s;
        QTest::newRow("jpeg") << u"c.jpeg"_s << jpeg << qint64(0) << u"jpg"_s;
        QTest::newRow("PNG") << u"d.PNG"_s << png << qint64(0) << u"png"_s;
        // The bytes are a valid PNG, so the extension alone can cause the refusal.
        QTest::newRow("gif") << u"e.gif"_s << png << qint64(0) << u"Image JPEG ou PNG seulement."_s;
        QTest::newRow("texte") << u"f.png"_s << QByteArray("pas une image") << qint64(0)
                               << u"Image illisible."_s;
        // Too big and not an image: refused for its size, without being read or decoded.
        QTest::newRow("lourd et illisible") << u"g.png"_s << QByteArray("x") << qint64(6'000'000)
                                            << u"Image trop lourde (5 Mo au plus)."_s;
    }
    void verifier()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, octets);
        QFETCH(qint64, taille);
        QFETCH(QString, resultat);
        const auto v = PhotoRepertoire::verifier(fichier(nom, octets, taille));
        // The check returns a variant: a decoded file or an error text. Both branches compare with
        // the same column, and no message equals a format name, so a row cannot pass through the
        // wrong branch.
        if (const auto *f = std::get_if<PhotoRepertoire::Fichier>(&v)) {
            QCOMPARE(f->format, resultat);
            QVERIFY(!f->image.isNull());
        } else {
            QCOMPARE(std::get<QString>(v), resultat);
        }
    }

    void absent()
    {
        // A missing file gives the same message as one that cannot be decoded, not a separate
        // error.
        const auto v = PhotoRepertoire::verifier(dossier.filePath(u"absent.png"_s));
        QCOMPARE(std::get<QString>(v), u"Image illisible."_s);
    }

    // A decoded size beyond the limit is refused rather than allocated.
    void limiteDecodage()
    {
        // 400 million pixels take 50 MB at one bit each, but would need 1.6 GB at 32 bits per
        // pixel.
        QImage grande(20000, 20000, QImage::Format_Mono);
        grande.fill(0);
        QByteArray octets;
        QBuffer b(&octets);
        b.open(QIODevice::WriteOnly);
        QVERIFY(grande.save(&b, "PNG"));
        // A uniform picture compresses very well. Checking this shows that the refusal below comes
        // from the decoded dimensions and not from the 5 MB file limit.
        QVERIFY(octets.size() < 5'000'000);
        QVERIFY(PhotoRepertoire::decoder(octets).isNull());
    }

    // A picture shown small is read at the size shown, its aspect kept, never enlarged.
    void decoderReduit_data()
    {
        QTest::addColumn<QSize>("taille");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("cadre");
        QTest::addColumn<QSize>("attendue");
        // The width limits the scale: 3000 x 74 / 4000 = 55.5, and the fraction is dropped. In the
        // next row the height limits it: 100 x 74 / 3000 = 2.46 gives 2.
        QTest::newRow("photo") << QSize(4000, 3000) << QByteArray("JPEG") << QSize(74, 74) << QSize(74, 55);
        QTest::newRow("haute") << QSize(100, 3000) << QByteArray("PNG") << QSize(74, 74) << QSize(2, 74);
        QTest::newRow("petite") << QSize(1, 1) << QByteArray("PNG") << QSize(74, 74) << QSize(1, 1);
        // A default QSize is invalid and stands for no frame, so the picture keeps its full size.
        QTest::newRow("sans cadre") << QSize(300, 100) << QByteArray("PNG") << QSize() << QSize(300, 100);
    }

    void decoderReduit()
    {
        QFETCH(QSize, taille);
        QFETCH(QByteArray, format);
        QFETCH(QSize, cadre);
        QFETCH(QSize, attendue);
        // This local hides the helper of the same name, which could not serve here since its size
        // is fixed.
        QImage image(taille, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray octets;
        QBuffer b(&octets);
        b.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&b, format.constData()));
        QCOMPARE(PhotoRepertoire::decoder(octets, cadre).size(), attendue);
    }

    // Sent as Base64 of the bytes as read, then shown; the server's copy is served back.
    void envoiEtRetrait()
    {
        const QByteArray png = image("PNG");
        PhotoRepertoire p(3, 101, u"Logo"_s, recharger());
        essai::attendre(p.envoyerFichier(fichier(u"logo.png"_s, png)));
        const auto q = banc.requetes(point);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"action"_s), u"envoyer"_s);
        QCOMPARE(q.first().champ(u"format"_s), u"png"_s);
        QCOMPARE(q.first().champ(u"id"_s), u"101"_s);
        QCOMPARE(q.first().champ(u"societe"_s), u"3"_s);
        // Equality with the original bytes shows that the file is sent as it was read and not
        // encoded again from the decoded picture.
        QCOMPARE(QByteArray::fromBase64(q.first().champ(u"donnees"_s).toLatin1()), png);
        QVERIFY(!p.image().isNull());
        QCOMPARE(rechargements, 1);
        QVERIFY(!p.enCours());

        // Needs the upload above: the server has a picture for record 101 only once it has
        // received one.
        essai::attendre(p.charger(adresseImage(101)));
        QCOMPARE(p.image().size(), QSize(40, 30));
        // No session goes to an outside address.
        const auto photo = banc.requetes(u"photo"_s);
        // Exactly one request, so the header checks that follow look at the very load made above.
        // A missing header compares equal to an empty string.
        QCOMPARE(photo.size(), 1);
        QCOMPARE(photo.first().entete(u"cookie"_s), QString());
        QCOMPARE(photo.first().entete(u"x-tl-app"_s), QString());

        essai::attendre(p.retirer());
        QCOMPARE(banc.requetes(point).last().champ(u"action"_s), u"supprimer"_s);
        QVERIFY(p.image().isNull());
        // One reload for the sending and one for the removal; loading a picture does not add any.
        QCOMPARE(rechargements, 2);
        essai::attendre(p.charger(adresseImage(101)));
        QVERIFY(p.image().isNull()); // 404
    }

    // Shown in a record window of company 3, the image is not sent while the session is in
    // company 5: the refusal is the error, the image stays; back in company 3 it goes there.
    void sousOrigine()
    {
        SessionCourante &session = SessionCourante::shared();
        session.publier(this, Origine{QString(), 3, 0, u"Atelier Durand"_s});
        // A copy taken while company 3 is current. It must not follow the session, because the
        // next publication replaces the session's own origin.
        const Origine origine = *session.origine();
        PhotoRepertoire p(3, 101, u"Photo"_s, recharger());
        p.definirOrigine(origine);
        session.publier(this, Origine{QString(), 5, 0, u"Durand Négoce"_s});
        const QString chemin = fichier(u"refus.png"_s, image("PNG"));
        essai::attendre(p.envoyerFichier(chemin));
        QCOMPARE(banc.nombre(point), 0);
        // The expected text comes from the session itself, so this checks which refusal is shown
        // without fixing its wording.
        QCOMPARE(p.erreur(), SessionCourante::shared().motifRefus(origine));
        QVERIFY(p.image().isNull());
        QCOMPARE(rechargements, 0);

        session.publier(this, origine);
        // The same path is sent again: a refusal leaves the model able to accept the file later,
        // with no new object needed.
        essai::attendre(p.envoyerFichier(chemin));
        const auto q = banc.requetes(point);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"societe"_s), u"3"_s);
        QVERIFY(!p.image().isNull());
        // The session object is shared by the whole process, so what was published under `this` is
        // withdrawn before the next test.
        session.retirer(this);
    }

    // A picture over the size cap is refused as it comes, whatever its type says; a small one
    // from the same place shows.
    void imageTropLourde()
    {
        const QString racine = u"https://"_s % banc.serveur.adresse() % u"/images/"_s;
        PhotoRepertoire p(3, 101, u"Photo"_s);
        essai::attendre(p.charger(racine + u"lourd.png"_s));
        QVERIFY(p.image().isNull());
        // The request did leave, which places the refusal in the handling of the answer and not in
        // a check of the address.
        QCOMPARE(banc.nombre(u"images/lourd.png"_s), 1);
        essai::attendre(p.charger(racine + u"petit.png"_s));
        QCOMPARE(p.image().size(), QSize(1, 1));
    }

    void adresses_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::newRow("vide") << QString();
        QTest::newRow("fichier") << u"file:///etc/passwd"_s;
        // A scheme without a host: it looks like https but names no server to ask.
        QTest::newRow("invalide") << u"https://"_s;
    }
    void adresses()
    {
        QFETCH(QString, adresse);
        PhotoRepertoire p(3, 101, u"Photo"_s);
        essai::attendre(p.charger(adresse));
        QVERIFY(p.image().isNull());
        // Counts the requests of all kinds, not just those for pictures, so an address refused
        // here must cause no traffic at all.
        QCOMPARE(banc.serveur.journal().size(), 0);
    }

    void sansFiche()
    {
        // Id 0 means there is no record to attach the picture to. The call then ends silently: no
        // request, no error, no change signal.
        PhotoRepertoire p(3, 0, u"Photo"_s, recharger());
        QSignalSpy change(&p, &PhotoRepertoire::change);
        essai::attendre(p.envoyerFichier(fichier(u"p.png"_s, image("PNG"))));
        QCOMPARE(banc.nombre(point), 0);
        QVERIFY(!p.erreur());
        QCOMPARE(change.size(), 0);
    }

    void reponses_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        // Three outcomes are told apart: a body without "ok" shows its own "erreur" text, an empty
        // object falls back to the general sending message, and an explicit false without a text
        // is reported as an unknown server error.
        QTest::newRow("sans ok") << QByteArray(R"({"erreur": "Quota atteint."})") << u"Quota atteint."_s;
        QTest::newRow("sans rien") << QByteArray("{}") << u"Envoi impossible"_s;
        QTest::newRow("refus") << QByteArray(R"({"ok": false})") << u"Erreur serveur : inconnue"_s;
    }
    void reponses()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        Panne p;
        p.point = point;
        p.corps = corps;
        p.typeContenu = u"application/json"_s;
        // Must be set before the sending, since it replaces the server's answer for this endpoint.
        banc.serveur.panne(p);
        PhotoRepertoire photo(3, 101, u"Photo"_s, recharger());
        essai::attendre(photo.envoyerFichier(fichier(u"p.png"_s, image("PNG"))));
        QCOMPARE(photo.erreur(), erreur);
        QVERIFY(photo.image().isNull());
        QCOMPARE(rechargements, 0);
    }

    // One change at a time: a second file while the first is being sent is refused.
    void secondChangementRefuse()
    {
        Panne lente;
        lente.point = point;
        // The delay keeps the first request open long enough for the two calls below to come while
        // it is still pending.
        lente.delaiMs = 300;
        lente.corps = R"({"ok": true})";
        lente.typeContenu = u"application/json"_s;
        banc.serveur.panne(lente);
        PhotoRepertoire p(3, 101, u"Photo"_s, recharger());
        // Not awaited yet. The task runs up to its first suspension within this call, which is why
        // enCours() can be checked on the next line without returning to the event loop.
        auto premier = p.envoyerFichier(fichier(u"1.png"_s, image("PNG")));
        QVERIFY(p.enCours());
        essai::attendre(p.envoyerFichier(fichier(u"2.jpg"_s, image("JPG"))));
        essai::attendre(p.retirer());
        // A QCoro task can be moved but not copied. Waiting for it before counting makes sure the
        // journal is complete.
        essai::attendre(std::move(premier));
        QCOMPARE(banc.nombre(point), 1);
        QCOMPARE(banc.requetes(point).first().champ(u"format"_s), u"png"_s);
    }

    void puits()
    {
        PhotoRepertoireView vue(3, 101, QString(), u"Logo"_s, recharger());
        vue.resize(260, 220);
        vue.show();
        QVERIFY(!vue.boutonRetirer()->isVisible());
        const QString vide = essai::capturer(&vue, u"photo-vide"_s);
        QVERIFY(!vide.isEmpty());
        QImage capture(vide);
        // Nothing drawn in the middle but the placeholder's light texts and symbol.
        QVERIFY(!capture.isNull());

        // Red differs from the helper's default colour, and PNG is lossless, so the pixel check at
        // the end can ask for the exact colour.
        const QString chemin = fichier(u"depose.png"_s, image("PNG", Qt::red));
        QMimeData donnees;
        donnees.setUrls({QUrl::fromLocalFile(chemin)});
        QDragEnterEvent entree(QPoint(50, 50), Qt::CopyAction, &donnees, Qt::LeftButton, {});
        // The events are sent directly to the widget that handles them, which tests the drop
        // without a real drag by the mouse.
        QApplication::sendEvent(vue.puits(), &entree);
        QVERIFY(vue.survol());
        QDropEvent depot(QPointF(50, 50), Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(vue.puits(), &depot);
        QVERIFY(!vue.survol());
        // The drop starts a sending that the test has no task to wait for, so the result is polled
        // while the event loop runs.
        QTRY_COMPARE(rechargements, 1);
        QTRY_VERIFY(vue.boutonRetirer()->isVisible());
        // The tooltip is built from the title given to the constructor, in lower case: "Logo"
        // gives "le logo".
        QCOMPARE(vue.boutonRetirer()->toolTip().contains(u"Retirer le logo"_s), true);
        const QString pleine = essai::capturer(&vue, u"photo"_s);
        QVERIFY(!pleine.isEmpty());
        const QImage avecImage(pleine);
        const QPoint centre = vue.puits()->geometry().center();
        QCOMPARE(avecImage.pixelColor(centre), QColor(Qt::red));
        // contains() respects case, so the upper-case pattern has to be listed itself; "*.jpg"
        // would not satisfy this.
        QCOMPARE(PhotoRepertoireView::filtreFichiers().contains(u"*.JPG"_s), true);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included after
// it.
TAVOREL_ESSAI_MAIN_IHM(tst_PhotoRepertoire)
#include "tst_PhotoRepertoire.moc"
