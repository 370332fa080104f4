/*
 * Checks the bank service against the real HTTPS exchange with the test server, from the file on
 * disk to the bytes the server joined. A test writes a file in a temporary folder, sends it with
 * deposer(), then looks both at the result and at the requests the server logged. Failures are set
 * up beforehand with a Panne, which replaces the server's normal answer for the matching requests.
 * init() runs before each test and each data row, and clears the journal last, so counts of
 * requests start from zero.
 */
#include "APIError.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "EnvoisBanque.h"
#include "SessionCourante.h"
#include "UrlServeur.h"
#include "banque/BanqueService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|banque"_s;

// Lower-case letters only, so the content passes as text. The second term shifts the pattern at
// each chunk: byte 700,000 is 'p' where the first term alone would give 'o'. Neighbouring full
// chunks therefore differ, and swapping them changes the MD5 that morceaux() compares.
QByteArray motif(qint64 taille)
{
    QByteArray b(taille, Qt::Uninitialized);
    for (qint64 i = 0; i < taille; ++i)
        b[i] = char('a' + (i * 7 + i / 700'000) % 26);
    return b;
}

// The message an awaited task failed with; empty when it did not fail.
template <typename T> QString texte(const essai::Resultat<T> &r)
{
    // The `template` keyword is required because the type of `r` depends on T.
    const auto e = r.template erreur<APIError>();
    return e ? e->errorDescription() : QString();
}

} // namespace

// The server is started once in initTestCase() and shared by all the tests; the session is opened
// again for each of them.
class TestBanqueService : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Shared by all the tests and removed with its content at the end. Files stay from one test to
    // the next, so a name used again meets the earlier file.
    QTemporaryDir dossier;

    // Built at each call, so it follows the current server. The 3 is the value morceaux() expects
    // in the `societe` field.
    static Origine origine() { return Origine{serveurCourant().cle(), 3, 17, u"Atelier Durand"_s}; }

    // Gives the full path, or an empty string when the file could not be opened or written whole.
    // An existing file is truncated, which lets messages() use r.csv twice. The QFile closes on
    // return, so the content is flushed before anyone reads it.
    QString fichier(const QString &nom, const QByteArray &contenu)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            return {};
        return chemin;
    }

    QList<RequeteRecue> envois(const QString &action) const { return envoisBanque(banc, action); }

    // Blocks until the upload ends, up to a long limit because the largest file takes 43 requests.
    // No `code` means a bank statement (usage "import"); a code means a receipt attached to it
    // (usage "piece").
    essai::Resultat<QString> deposer(const QString &chemin, std::optional<QString> code)
    {
        return essai::attendre(BanqueService::shared().deposer(origine(), chemin, code), 120000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dossier.isValid());
        QVERIFY(banc.demarrer());
    }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Published with the same 3 and 17 as origine(), under `this`, which cleanup() uses to
        // withdraw it.
        SessionCourante::shared().publier(this, Origine{{}, 3, 17, {}});
        // Comes after the connection, so that requests made while logging in are not in the
        // journal the tests read.
        banc.serveur.effacerJournal();
    }
    // Qt Test calls this after a failed test too, so one failure does not leave its session
    // published for the next.
    void cleanup() { SessionCourante::shared().retirer(this); }

    // Chunks of 700,000 bytes, in order, joined by the server to the very file.
    void morceaux_data()
    {
        QTest::addColumn<qint64>("taille");
        QTest::addColumn<QStringList>("positions");
        QTest::newRow("1 octet") << qint64(1) << QStringList{u"0"_s};
        // The rows sit on both sides of the boundary: 700,000 bytes must not produce an empty
        // second chunk, and one more byte must produce a chunk of one.
        QTest::newRow("un morceau juste") << qint64(700'000) << QStringList{u"0"_s};
        QTest::newRow("un octet de plus") << qint64(700'001) << QStringList{u"0"_s, u"700000"_s};
        QStringList toutes;
        // Gives 43 positions, from 0 to 29,400,000; the last chunk holds the remaining 600,000
        // bytes. This size is also the largest accepted, as refus() tries one byte more.
        for (qint64 p = 0; p < 30'000'000; p += 700'000)
            toutes.append(QString::number(p));
        QTest::newRow("30 Mo") << qint64(30'000'000) << toutes;
    }
    void morceaux()
    {
        QFETCH(qint64, taille);
        QFETCH(QStringList, positions);
        const QByteArray contenu = motif(taille);
        // The upper-case extension is deliberate: the name sent is expected with ".csv", the rest
        // unchanged, accents included.
        const QString chemin = fichier(u"Relevé Décembre.CSV"_s, contenu);
        const auto r = deposer(chemin, std::nullopt);
        QVERIFY2(r.reussi(), qPrintable(texte(r)));
        QCOMPARE(*r.valeur, u"Relevé importé : 0 mouvement(s)."_s);
        const QList<RequeteRecue> q = envois(u"deposer"_s);
        QStringList vues;
        for (const RequeteRecue &e : q) {
            vues.append(e.champ(u"position"_s));
            // Only the chunk at the last expected position may carry "1".
            QCOMPARE(e.champ(u"fin"_s), e.champ(u"position"_s) == positions.last() ? u"1"_s : u"0"_s);
            QCOMPARE(e.champ(u"usage"_s), u"import"_s);
            QCOMPARE(e.champ(u"code"_s), QString());
            QCOMPARE(e.champ(u"nom"_s), u"Relevé Décembre.csv"_s);
            QCOMPARE(e.champ(u"societe"_s), u"3"_s);
            // One token has to link all the chunks of an upload.
            QCOMPARE(e.champ(u"jeton"_s), q.first().champ(u"jeton"_s));
        }
        QCOMPARE(vues, positions);
        // Base64 writes 4 characters for each group of 3 bytes, the last group padded. For 700,001
        // bytes the last chunk holds 1 byte: (1 + 2) / 3 * 4 = 4 characters. For 30 MB it holds
        // 600,000 bytes, hence 800,000 characters.
        QCOMPARE(q.last().champ(u"data"_s).size(),
                 ((taille - positions.last().toLongLong() + 2) / 3) * 4);
        // The newest deposit in the server's state is this one. Its size and MD5 show that the
        // joined file equals the source, which the requests alone would not prove.
        const QJsonObject depot = banc.serveur.etat(u"banqueDepots"_s).toArray().last().toObject();
        QCOMPARE(depot.value(u"taille"_s).toInteger(), taille);
        QCOMPARE(depot.value(u"md5"_s).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(contenu, QCryptographicHash::Md5).toHex()));
    }

    // Refused before anything is sent, and before anything is read: a FIFO would block the
    // read, a sparse file over the limit would be read whole.
    void refus_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("genre"); // 0 empty, 1 sparse over, 2 FIFO, 3 folder, 4 content
        QTest::addColumn<bool>("piece");
        QTest::addColumn<QString>("message");
        const QString taille = u"Le fichier doit contenir entre 1 octet et 30 Mo."_s;
        QTest::newRow("vide") << u"vide.csv"_s << 0 << false << taille;
        // Sent as a receipt while the other size rows are statements, so the limits are tried on
        // both kinds.
        QTest::newRow("30 000 001 octets") << u"gros.pdf"_s << 1 << true << taille;
        QTest::newRow("FIFO") << u"tube.csv"_s << 2 << false << taille;
        QTest::newRow("dossier") << u"dossier.csv"_s << 3 << false << taille;
        QTest::newRow("image pour un relevé")
            << u"releve.csv"_s << 4 << false
            << u"Le fichier « releve.csv » n'est pas un relevé CSV."_s;
        QTest::newRow("texte nommé .pdf")
            << u"ticket.pdf"_s << 5 << true
            << u"Le fichier « ticket.pdf » n'est ni un PDF ni une image."_s;
    }
    void refus()
    {
        QFETCH(QString, nom);
        QFETCH(int, genre);
        QFETCH(bool, piece);
        QFETCH(QString, message);
        const QString chemin = dossier.filePath(nom);
        // Clears whatever an earlier run of the row left: remove() handles a file or a FIFO,
        // removeRecursively() a folder. mkfifo() would fail on an existing path.
        QFile::remove(chemin);
        QDir(chemin).removeRecursively();
        switch (genre) {
        case 0:
            QVERIFY(!fichier(nom, {}).isEmpty());
            break;
        case 1: {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Sets the length without writing the data, one byte over the limit.
            QVERIFY(f.resize(30'000'001));
            break;
        }
        case 2:
            QCOMPARE(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
            break;
        case 3:
            QVERIFY(QDir().mkpath(chemin));
            break;
        case 4:
            // A PNG signature under a .csv name: the name alone would pass, so the refusal has to
            // come from the content. The length of 8 is explicit, and the zero bytes are added
            // separately.
            QVERIFY(!fichier(nom, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0')).isEmpty());
            break;
        case 5:
            QVERIFY(!fichier(nom, "Ceci n'est qu'un texte.\n").isEmpty());
            break;
        }
        const auto r = deposer(chemin, piece ? std::optional<QString>(u"M3"_s) : std::nullopt);
        QVERIFY(!r.reussi());
        QCOMPARE(texte(r), message);
        // The refusal must be local: an error returned by the server would leave a request here.
        QVERIFY(envois(u"deposer"_s).isEmpty());
    }

    // The types accepted by their content: text for a statement; PDF, images, HEIC (sent as
    // bytes, never decoded) for a receipt.
    void typesAcceptes_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("piece");
        QTest::newRow("CSV latin-1") << u"releve.csv"_s << QByteArray("Date;Libell\xe9;Montant\n") << false;
        // The explicit lengths on the rows with zero bytes matter, because QByteArray would
        // otherwise stop at the first one. Here 12 is the 2-byte mark and five UTF-16 characters.
        QTest::newRow("CSV UTF-16") << u"releve.csv"_s
                                    << QByteArray("\xff\xfe" "D\0a\0t\0e\0;\0", 12) << false;
        QTest::newRow("PDF") << u"facture.PDF"_s << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n") << true;
        QTest::newRow("JPEG") << u"photo.jpeg"_s << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) << true;
        QTest::newRow("HEIC") << u"scan.heic"_s
                              << QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24) << true;
    }
    void typesAcceptes()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, contenu);
        QFETCH(bool, piece);
        const auto r = deposer(fichier(nom, contenu), piece ? std::optional<QString>(u"M3"_s) : std::nullopt);
        QVERIFY2(r.reussi(), qPrintable(texte(r)));
        const QList<RequeteRecue> envoyes = envois(u"deposer"_s);
        QCOMPARE(envoyes.size(), 1);
        const RequeteRecue &q = envoyes.first();
        QCOMPARE(q.champ(u"usage"_s), piece ? u"piece"_s : u"import"_s);
        QCOMPARE(q.champ(u"code"_s), piece ? u"M3"_s : QString());
        // Decoding the field must give back the very bytes, so neither the text encoding nor the
        // image is converted on the way.
        QCOMPARE(QByteArray::fromBase64(q.champ(u"data"_s).toLatin1()), contenu);
    }

    // The last message given wins; a reply without one keeps the one before.
    void messages()
    {
        banc.serveur.definir(u"banqueMessageMorceau"_s, u"Morceau reçu."_s);
        // 1,500,000 bytes make three chunks. The intermediate message must not hide the one given
        // at the end.
        auto r = deposer(fichier(u"r.csv"_s, motif(1'500'000)), std::nullopt);
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, u"Relevé importé : 0 mouvement(s)."_s);
        Panne sansMessage;
        sansMessage.point = point;
        sansMessage.action = u"deposer"_s;
        sansMessage.corps = R"({"ok":true})";
        // Stays in force for every later deposit of this test, so the final reply has no message
        // either and the result is an empty string, not a failure.
        sansMessage.fois = -1;
        banc.serveur.panne(sansMessage);
        r = deposer(fichier(u"r.csv"_s, motif(10)), std::nullopt);
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, QString());
    }

    // A refused chunk stops the upload: nothing after it is sent.
    void echecEnCours()
    {
        Panne p;
        p.point = point;
        p.action = u"deposer"_s;
        p.erreur = u"Disque plein"_s;
        // `fois` stays at 1, so only the first chunk is refused. A second one would be accepted
        // and logged, and the count of 1 below would fail.
        banc.serveur.panne(p);
        const auto r = deposer(fichier(u"r.csv"_s, motif(1'500'000)), std::nullopt);
        QCOMPARE(texte(r), u"Erreur serveur : Disque plein"_s);
        QCOMPARE(envois(u"deposer"_s).size(), 1);
    }

    // The session expires on a chunk: after the silent re-login that chunk goes again and the
    // server joins the whole file.
    void reconnexionEnCours()
    {
        Panne p;
        p.point = point;
        p.action = u"deposer"_s;
        p.erreur = u"session"_s;
        banc.serveur.panne(p);
        // Three chunks, the last of one byte. The fault hits the first, so position 0 is logged
        // twice: once refused, once after the new login. The upload then goes on from 700000
        // instead of starting over.
        const QByteArray contenu = motif(1'400'001);
        const auto r = deposer(fichier(u"r.csv"_s, contenu), std::nullopt);
        QVERIFY2(r.reussi(), qPrintable(texte(r)));
        QStringList positions;
        for (const RequeteRecue &q : envois(u"deposer"_s))
            positions.append(q.champ(u"position"_s));
        QCOMPARE(positions, (QStringList{u"0"_s, u"0"_s, u"700000"_s, u"1400000"_s}));
        // The size proves that the repeated chunk was not joined twice.
        QCOMPARE(banc.serveur.etat(u"banqueDepots"_s).toArray().last()[u"taille"_s].toInteger(),
                 qint64(contenu.size()));
    }

    void document_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QByteArray>("attendu");
        QTest::addColumn<QString>("message");
        QTest::newRow("Base64 en lignes") << u"M5/note.txt"_s << QByteArray("Note de frais") << QString();
        QTest::newRow("sans data") << u"M9/rien.pdf"_s << QByteArray()
                                   << u"Réponse serveur invalide"_s;
    }
    void document()
    {
        QFETCH(QString, cle);
        QFETCH(QByteArray, attendu);
        QFETCH(QString, message);
        // Splits "M5/note.txt" at the first slash into the code "M5" and the name "note.txt".
        const qsizetype barre = cle.indexOf(u'/');
        const auto r = essai::attendre(
            BanqueService::shared().document(origine(), cle.left(barre), cle.mid(barre + 1)));
        // A row with a message expects a failure, so the value is not read.
        if (!message.isEmpty()) {
            QCOMPARE(texte(r), message);
            return;
        }
        QVERIFY2(r.reussi(), qPrintable(texte(r)));
        QCOMPARE(*r.valeur, attendu);
    }

    // Every key of the reading reply is required.
    void reponseIncomplete()
    {
        Panne p;
        p.point = point;
        p.action = u"liste"_s;
        // Valid JSON without an "ok" or error key, so the failure can only come from reading the
        // content.
        p.corps = R"({"mouvements":[],"tiers":[],"categories":[],"regles":[],"soldeInitial":0})";
        banc.serveur.panne(p);
        Formulaire champs;
        const auto r = essai::attendre(BanqueService::shared().consulter(origine(), u"liste"_s, champs));
        QCOMPARE(texte(r), u"Réponse inattendue du serveur (bloc app non déployé ?)"_s);
    }
};

TAVOREL_ESSAI_MAIN(TestBanqueService)
#include "tst_BanqueService.moc"
