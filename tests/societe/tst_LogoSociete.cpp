/*
 * Tests the logo of a company from the file on disk to the image shown: the check of a path, the
 * decoding of bytes, the upload, and the download from an address. The first two are static
 * functions tested without requests, while the others run against a test server whose journal
 * shows what was sent. Company 3 is chosen again and the journal emptied before each test. Images
 * are generated with different side lengths, so that the size of the displayed logo tells which
 * file it came from.
 */
#include "BancApp.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "societe/LogoSociete.h"
#include "societe/LogoSocieteView.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace tst_LogoSociete_ns {

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|societe"_s;

// The side length acts as a mark: a 4 by 4 result can only come from png(4), not from png(6).
QByteArray png(int cote = 4)
{
    QImage image(cote, cote, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray octets;
    QBuffer b(&octets);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return octets;
}

const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20"><rect width="40" height="20" fill="blue"/></svg>)";

} // namespace

// The logo panel: the checks before reading, the upload, the display download.
class tst_LogoSociete : public QObject
{
    Q_OBJECT

    BancApp banc;
    AuthViewModel auth;
    QTemporaryDir dossier;

    // Returns an empty path if the file cannot be opened or is written only in part. The QFile is
    // closed on return, so the content is on disk before the caller uses the path. A name used
    // twice is overwritten.
    QString fichier(const QString &nom, const QByteArray &contenu)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            return {};
        return chemin;
    }

    QList<RequeteRecue> envois() const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == u"logo"_s)
                r.append(q);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dossier.isValid());
        QVERIFY(banc.demarrer());
    }
    // The company has to be chosen before any upload, since its number is sent with the logo;
    // envoi() expects "3".
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
    }

    // The checks come in this order, before anything is read: extension, a regular file, size.
    void verifications_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<std::optional<QString>>("refus");
        const QByteArray lourd(2'000'001, 'x');
        QTest::newRow("jpg") << u"logo.jpg"_s << png() << std::optional(LogoSociete::texteFormat);
        // This file breaks two rules, and the expected refusal is the one about the format: the
        // extension is judged before the size.
        QTest::newRow("jpg trop lourd") << u"lourd.jpg"_s << lourd << std::optional(LogoSociete::texteFormat);
        QTest::newRow("PNG majuscules") << u"LOGO.PNG"_s << png() << std::optional<QString>();
        QTest::newRow("svg") << u"logo.svg"_s << svg << std::optional<QString>();
        // Exactly 2 000 000 bytes pass and one more is refused. The content is only the letter x,
        // so this check does not look at whether the file is an image.
        QTest::newRow("2 000 000 octets") << u"juste.png"_s << QByteArray(2'000'000, 'x')
                                          << std::optional<QString>();
        QTest::newRow("2 000 001 octets") << u"lourd.png"_s << lourd << std::optional(LogoSociete::texteTropLourd);
    }
    void verifications()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, contenu);
        QFETCH(std::optional<QString>, refus);
        QCOMPARE(LogoSociete::verifier(fichier(nom, contenu)), refus);
    }

    void pasUnFichierOrdinaire()
    {
        QCOMPARE(LogoSociete::verifier(dossier.path() + u"/absent.png"_s), LogoSociete::texteIllisible);
        const QString fifo = dossier.filePath(u"tube.png"_s);
        // The name ends in .png, so the pipe passes the extension check and only its type can stop
        // it. Opening a pipe for reading blocks while nobody writes to it, so the type must be
        // known before the file is opened.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(LogoSociete::verifier(fifo), LogoSociete::texteIllisible);
        // Nothing waits on the pipe: the refusal comes at once.
        OrigineFiche origine(auth);
        LogoSociete logo(origine, {});
        (void)essai::attendre(logo.envoyer(fifo), 2000);
        QCOMPARE(logo.erreur(), LogoSociete::texteIllisible);
        QVERIFY(!logo.enCours());
    }

    void decodage_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QSize>("taille");
        QTest::newRow("png") << png(8) << QSize(8, 8);
        // The view box of 40 by 20 is enlarged 25.6 times: 40 becomes 1024 and 20 becomes 512,
        // which keeps the 2:1 ratio.
        QTest::newRow("svg") << svg << QSize(1024, 512);
        QTest::newRow("texte") << QByteArray("bonjour") << QSize();
        QTest::newRow("vide") << QByteArray() << QSize();
    }
    void decodage()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QSize, taille);
        const QImage image = LogoSociete::decoder(octets);
        // A null QImage reports a size of 0 by 0, while QSize() is -1 by -1, so undecodable bytes
        // are mapped explicitly to the value used in the table.
        QCOMPARE(image.isNull() ? QSize() : image.size(), taille);
    }

    void envoi_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("format");
        // The format sent is the extension in lower case, whatever the case of the file name.
        QTest::newRow("png majuscules") << u"LOGO.PNG"_s << png() << u"png"_s;
        QTest::newRow("svg") << u"logo.svg"_s << svg << u"svg"_s;
    }
    void envoi()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, contenu);
        QFETCH(QString, format);
        OrigineFiche origine(auth);
        int envoyes = 0;
        LogoSociete logo(origine, [&envoyes] { ++envoyes; });
        (void)essai::attendre(logo.envoyer(fichier(nom, contenu)));
        QCOMPARE(envois().size(), 1);
        const RequeteRecue q = envois().first();
        QCOMPARE(q.champ(u"societe"_s), u"3"_s);
        QCOMPARE(q.champ(u"format"_s), format);
        // The decoded data must equal the file byte for byte: the logo is sent as it is, not
        // encoded again as an image.
        QCOMPARE(QByteArray::fromBase64(q.champ(u"donnees"_s).toLatin1()), contenu);
        QVERIFY(!q.champ(u"donnees"_s).contains(u'\n'));
        QCOMPARE(envoyes, 1);
        QVERIFY(!logo.image().isNull());
        QCOMPARE(logo.erreur(), std::nullopt);
        QVERIFY(!logo.enCours());
    }

    void refusDuServeur()
    {
        OrigineFiche origine(auth);
        int envoyes = 0;
        LogoSociete logo(origine, [&envoyes] { ++envoyes; });
        Panne p;
        p.point = point;
        p.action = u"logo"_s;
        p.corps = R"({"erreur": "Logo refusé"})";
        banc.serveur.panne(p);
        (void)essai::attendre(logo.envoyer(fichier(u"a.png"_s, png())));
        QCOMPARE(logo.erreur(), u"Logo refusé"_s);
        // A reply with neither success nor message is a failure as well, shown with the general
        // text. In both cases the callback is not called and no image appears.
        p.corps = "{}";
        banc.serveur.panne(p);
        (void)essai::attendre(logo.envoyer(fichier(u"a.png"_s, png())));
        QCOMPARE(logo.erreur(), LogoSociete::texteEchec);
        QCOMPARE(envoyes, 0);
        QVERIFY(logo.image().isNull());
    }

    // A second file while an upload runs is refused: the panel shows what the server kept.
    void unEnvoiALaFois()
    {
        OrigineFiche origine(auth);
        LogoSociete logo(origine, {});
        LogoSocieteView vue(origine, {});
        Panne p;
        p.point = point;
        p.action = u"logo"_s;
        p.delaiMs = 400;
        banc.serveur.panne(p);
        auto premier = logo.envoyer(fichier(u"premier.png"_s, png(4)));
        // The upload is marked as running as soon as envoyer() returns, before its task is
        // awaited. The second call relies on this to be refused.
        QVERIFY(logo.enCours());
        (void)essai::attendre(logo.envoyer(fichier(u"second.png"_s, png(6))));
        (void)essai::attendre(std::move(premier));
        QCOMPARE(envois().size(), 1);
        QCOMPARE(logo.image().size(), QSize(4, 4));
        // The drop zone refuses a drop while its own upload runs.
        banc.serveur.panne(p);
        // Two files are dropped together but only the first is sent; the data compared at the end
        // is that of png(4).
        QVERIFY(vue.zone()->deposer({QUrl::fromLocalFile(fichier(u"premier.png"_s, png(4))),
                                     QUrl::fromLocalFile(fichier(u"second.png"_s, png(6)))}));
        QTRY_VERIFY(vue.logo().enCours());
        QVERIFY(!vue.zone()->deposer({QUrl::fromLocalFile(fichier(u"second.png"_s, png(6)))}));
        QTRY_VERIFY(!vue.logo().enCours());
        // One upload came from the direct calls and one from the drop zone, so the two refused
        // attempts left no trace in the journal.
        QCOMPARE(envois().size(), 2);
        QCOMPARE(envois().last().champ(u"donnees"_s), QString::fromLatin1(png(4).toBase64()));
    }

    void telechargement()
    {
        OrigineFiche origine(auth);
        LogoSociete logo(origine, {});
        banc.serveur.definir(u"logosSociete"_s,
                             QJsonObject{{u"3"_s, QJsonObject{{u"format"_s, u"png"_s},
                                                              {u"donnees"_s, QString::fromLatin1(png(5).toBase64())},
                                                              {u"version"_s, 1}}}});
        const QString adresse = u"https://"_s + banc.serveur.adresse() + u"/logo-societe/3?v=1"_s;
        logo.definirUrl(adresse);
        QTRY_COMPARE(logo.image().size(), QSize(5, 5));
        const QList<RequeteRecue> q = banc.requetes(u"logo-societe/3"_s);
        QCOMPARE(q.size(), 1);
        // Outside the session: no cookie, no application header.
        QVERIFY(!q.first().entetes.contains(u"cookie"_s));
        QVERIFY(!q.first().entetes.contains(u"x-tl-app"_s));
        // A failed download keeps the image; an empty address clears it; other schemes fetch
        // nothing.
        logo.definirUrl(u"https://127.0.0.1:1/logo.png"_s);
        // The image must stay as it is, so there is no change to poll for; a fixed wait gives the
        // failed download time to end.
        QTest::qWait(300);
        QCOMPARE(logo.image().size(), QSize(5, 5));
        logo.definirUrl(u"file:///etc/passwd"_s);
        QTRY_VERIFY(logo.image().isNull());
        // The logo is loaded again so that the empty address has an image to clear.
        logo.definirUrl(adresse);
        QTRY_VERIFY(!logo.image().isNull());
        logo.definirUrl(QString());
        QTRY_VERIFY(logo.image().isNull());
    }

    void captures()
    {
        OrigineFiche origine(auth);
        LogoSocieteView vue(origine, {});
        vue.setFixedWidth(220);
        vue.resize(220, 220);
        // isVisible() is false for a child of a hidden window, so the view has to be shown before
        // the error label can be checked.
        vue.show();
        QVERIFY(!essai::capturer(&vue, u"logo-vide"_s).isEmpty());
        (void)essai::attendre(vue.logo().envoyer(fichier(u"logo.jpg"_s, png())));
        // The refused jpg leaves its message on screen, and the successful svg that follows must
        // hide it.
        QVERIFY(vue.erreur()->isVisible());
        QVERIFY(!essai::capturer(&vue, u"logo-erreur"_s).isEmpty());
        (void)essai::attendre(vue.logo().envoyer(fichier(u"logo.svg"_s, svg)));
        QVERIFY(!vue.erreur()->isVisible());
        QVERIFY(!essai::capturer(&vue, u"logo-image"_s).isEmpty());
    }
};

} // namespace tst_LogoSociete_ns

using tst_LogoSociete_ns::tst_LogoSociete;

TAVOREL_ESSAI_MAIN_IHM(tst_LogoSociete)
#include "tst_LogoSociete.moc"
