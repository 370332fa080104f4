/*
 * Checks how ia::lireFichier turns a local path or a web address into an attachment, and the two
 * helpers that give a file its symbol and its readable size. initTestCase lays out files on disk,
 * and the test server plays the web site. Rows name their addresses with placeholders that adresse
 * fills in, then lire runs the coroutine to its end and returns either the file or the refusal's
 * message. The files are written once and shared by all rows, so a test must leave them as they
 * are.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "assistant/LecteurIA.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The result of one read: either fichier is set, or erreur holds the message and fichier stays
// empty.
struct Lu
{
    std::optional<ia::Fichier> fichier;
    QString erreur;
};

} // namespace

class tst_LecteurIA : public QObject
{
    Q_OBJECT

    BancSession banc;
    QTemporaryDir dossier;

    // "%S" stands for the test server's base address, "%D" for the test's folder.
    QString adresse(QString modele) const
    {
        // Expected messages go through the same replacement as addresses, because some of them
        // quote the address that was refused.
        return modele.replace(u"%S"_s, u"https://"_s + banc.serveur.adresse() + u"/app/documents-ia/"_s)
            .replace(u"%D"_s, dossier.path());
    }

    Lu lire(const QString &a)
    {
        // The coroutine takes the address by value, so its frame owns a copy across suspensions.
        // ErreurLecture is caught inside and becomes text; another kind of exception is not turned
        // into a message here.
        auto tache = [](QString a) -> QCoro::Task<Lu> {
            Lu lu;
            try {
                lu.fichier = co_await ia::lireFichier(a);
            } catch (const ia::ErreurLecture &e) {
                lu.erreur = e.message();
            }
            co_return lu;
        };
        auto r = essai::attendre(tache(a), 60000);
        // QVERIFY contains a plain return and cannot be used in a function that returns a value,
        // so a read that does not end aborts the whole run.
        if (!r.reussi())
            qFatal("lireFichier did not end");
        return *r.valeur;
    }

    // With taille at -1 the file keeps the length of octets. Otherwise it is resized, which makes
    // a file of the maximum size without building that many bytes in memory. A failed QVERIFY here
    // leaves this helper alone, not its caller, though the test is still marked as failed.
    void ecrire(const QString &chemin, const QByteArray &octets, qint64 taille = -1)
    {
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(octets);
        if (taille >= 0)
            QVERIFY(f.resize(taille));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        QVERIFY(dossier.isValid());
        ecrire(dossier.filePath(u"ventes.csv"_s), "a;b\n1;2\n");
        // One file exactly at the limit and one a single byte over it, to pin down that the limit
        // itself is accepted.
        ecrire(dossier.filePath(u"juste.bin"_s), {}, ia::tailleMaxFichier);
        ecrire(dossier.filePath(u"gros.bin"_s), {}, ia::tailleMaxFichier + 1);
        ecrire(dossier.filePath(u"notes"_s), "sans extension");
        // A folder whose name ends like a file, so the extension alone cannot make it readable.
        QDir(dossier.path()).mkdir(u"dossier.csv"_s);
        // Its 4 bytes differ from the 8 of the other ventes.csv, so the tilde row can tell which
        // of the two was read.
        ecrire(QDir::home().filePath(u"Documents/ventes.csv"_s), "x;y\n");
    }

    void lecture_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("taille");

        QTest::newRow("fichier typé") << u"%D/ventes.csv"_s << QString() << u"ventes.csv"_s
                                       << u"text/csv"_s << qint64(8);
        QTest::newRow("fichier à la limite") << u"%D/juste.bin"_s << QString() << u"juste.bin"_s
                                              << u"application/octet-stream"_s << ia::tailleMaxFichier;
        QTest::newRow("fichier trop grand") << u"%D/gros.bin"_s << u"gros.bin dépasse 20 Mo."_s
                                             << QString() << QString() << qint64(0);
        QTest::newRow("sans extension") << u"%D/notes"_s << QString() << u"notes"_s
                                         << u"application/octet-stream"_s << qint64(14);
        QTest::newRow("dossier") << u"%D/dossier.csv"_s << u"Lecture impossible : %D/dossier.csv"_s
                                  << QString() << QString() << qint64(0);
        QTest::newRow("absent") << u"%D/rien.pdf"_s << u"Lecture impossible : %D/rien.pdf"_s
                                 << QString() << QString() << qint64(0);
        QTest::newRow("tilde") << u"~/Documents/ventes.csv"_s << QString() << u"ventes.csv"_s
                                << u"text/csv"_s << qint64(4);
        // The scheme is matched as written: in capitals it is not taken as a web address, and the
        // refusal is the one given for an unreadable local path.
        QTest::newRow("schéma en capitales") << u"HTTPS://exemple.fr/a.csv"_s
                                              << u"Lecture impossible : HTTPS://exemple.fr/a.csv"_s
                                              << QString() << QString() << qint64(0);
        QTest::newRow("adresse invalide") << u"https://exe mple.fr/a.csv"_s
                                           << u"Adresse invalide : https://exe mple.fr/a.csv"_s
                                           << QString() << QString() << qint64(0);
        QTest::newRow("web: l'extension prime") << u"%Sventes.csv"_s << QString() << u"ventes.csv"_s
                                                 << u"text/csv"_s << qint64(27);
        QTest::newRow("web: type du site") << u"%Srapport"_s << QString() << u"rapport"_s
                                            << u"application/pdf"_s << qint64(14);
        QTest::newRow("web: 404") << u"%Sabsent.csv"_s << u"%Sabsent.csv : le site répond 404."_s
                                   << QString() << QString() << qint64(0);
        QTest::newRow("web: trop grand") << u"%Sgros.bin"_s << u"gros.bin dépasse 20 Mo."_s
                                          << QString() << QString() << qint64(0);
        QTest::newRow("web: à la limite") << u"%Sjuste.bin"_s << QString() << u"juste.bin"_s
                                           << u"application/octet-stream"_s << ia::tailleMaxFichier;
        // The redirect ends at ventes.csv, hence the same 27 bytes. The name still comes from the
        // address asked, and since "renvoi" has no extension the site's text/plain is kept, where
        // the row for ventes.csv itself expects text/csv.
        QTest::newRow("web: redirection") << u"%Srenvoi"_s << QString() << u"renvoi"_s
                                           << u"text/plain"_s << qint64(27);
        QTest::newRow("web: vers http refusé")
            << u"%Srenvoi-http"_s << u"%Srenvoi-http : le site renvoie vers une adresse moins sûre"_s
            << QString() << QString() << qint64(0);
    }

    // Names, types and sizes of what is read, and the message of each refusal.
    void lecture()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, erreur);
        QFETCH(QString, nom);
        QFETCH(QString, type);
        QFETCH(qint64, taille);
        const QString a = this->adresse(adresse);
        const Lu lu = lire(a);
        if (!erreur.isEmpty()) {
            QVERIFY2(!lu.fichier, qPrintable(a));
            // Only the start of the message is compared, so a reason may follow it. Name, type and
            // size are left blank in these rows and are not looked at.
            QVERIFY2(lu.erreur.startsWith(this->adresse(erreur)), qPrintable(lu.erreur));
            return;
        }
        QVERIFY2(lu.fichier, qPrintable(lu.erreur));
        QCOMPARE(lu.fichier->nom, nom);
        QCOMPARE(lu.fichier->type, type);
        QCOMPARE(lu.fichier->donnees.size(), taille);
        // The link is the address as it was given: the tilde is not expanded, and a redirected
        // download keeps the address first asked.
        QCOMPARE(lu.fichier->lien, a);
    }

    // The same address read twice gives two attachments.
    void identifiants()
    {
        const QString a = adresse(u"%D/ventes.csv"_s);
        const Lu un = lire(a);
        const Lu deux = lire(a);
        QVERIFY(un.fichier && deux.fichier);
        QVERIFY(un.fichier->id != deux.fichier->id);
    }

    // A download sends nothing of the session, and a redirect to plain http is never asked.
    void telechargementSansSession()
    {
        // A session is opened first; without one, the absence of a cookie would prove nothing.
        QVERIFY(banc.connecter(false));
        banc.serveur.effacerJournal();
        QVERIFY(lire(adresse(u"%Srenvoi-http"_s)).fichier == std::nullopt);
        QVERIFY(lire(adresse(u"%Srenvoi"_s)).fichier.has_value());
        const QList<RequeteRecue> journal = banc.serveur.journal();
        // One request for renvoi-http, whose target is not followed, plus two for renvoi: itself
        // and then ventes.csv, at index 2.
        QCOMPARE(journal.size(), 3);
        for (const RequeteRecue &q : journal)
            QVERIFY(q.entete(u"cookie"_s).isEmpty());
        QCOMPARE(journal.at(2).chemin, u"/app/documents-ia/ventes.csv"_s);
    }

    void familles_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("symbole");
        // The capitals in JPG check that case does not matter in an extension. At the other end, a
        // name without an extension gets the general symbol.
        QTest::newRow("image") << u"photo.JPG"_s << u"photo"_s;
        QTest::newRow("pdf") << u"devis.pdf"_s << u"doc.richtext"_s;
        QTest::newRow("csv") << u"ventes.csv"_s << u"tablecells"_s;
        QTest::newRow("excel") << u"ventes.xlsx"_s << u"tablecells"_s;
        QTest::newRow("tableur libre") << u"ventes.ods"_s << u"tablecells"_s;
        QTest::newRow("texte") << u"notes.txt"_s << u"doc.plaintext"_s;
        QTest::newRow("archive") << u"pieces.zip"_s << u"archivebox"_s;
        QTest::newRow("inconnu") << u"notes"_s << u"doc.fill"_s;
    }

    void familles()
    {
        QFETCH(QString, nom);
        QFETCH(QString, symbole);
        QCOMPARE(ia::symboleFichier(nom), symbole);
    }

    void tailles_data()
    {
        QTest::addColumn<qint64>("octets");
        QTest::addColumn<QString>("texte");
        QTest::newRow("un") << qint64(1) << u"1 octet"_s;
        QTest::newRow("octets") << qint64(850) << u"850 octets"_s;
        QTest::newRow("ko") << qint64(12'400) << u"12 Ko"_s;
        // Megabytes are counted in millions: 1 500 000 gives 1,5, where dividing by 1024 twice
        // would give about 1,4. The decimal separator is a comma, and the limit below shows as "20
        // Mo" without a decimal.
        QTest::newRow("mo") << qint64(1'500'000) << u"1,5 Mo"_s;
        QTest::newRow("limite") << ia::tailleMaxFichier << u"20 Mo"_s;
    }

    void tailles()
    {
        QFETCH(qint64, octets);
        QFETCH(QString, texte);
        QCOMPARE(ia::tailleLisible(octets), texte);
    }
};

TAVOREL_ESSAI_MAIN(tst_LecteurIA)
#include "tst_LecteurIA.moc"
