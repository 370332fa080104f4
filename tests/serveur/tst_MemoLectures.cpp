/*
 * Checks the memo that keeps server replies in memory and in files, from the making of a key to
 * its ageing and erasure. For a request, cle gives a key if its reply may be kept, and
 * prefixeEffacement tells what it empties. A reply stored by ecrire is found again by lire, in
 * memory or on disk. Reads still on their way go through partir, enVol and arriver, so that equal
 * reads can share one answer. The tests move the memo's clock with definirHorloge instead of
 * waiting, and init removes the folder and the user beforehand.
 */
#include "EnvironnementEssai.h"
#include "MemoLectures.h"
#include "MetaTypeAPIEndpoint.h"
#include "Reglages.h"
#include "UtilisateurSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using F = std::optional<Formulaire>;

// Gives a form that is present even when it has no field, whereas F() means that the request has
// no form.
F formulaire(std::initializer_list<std::pair<const char *, const char *>> champs)
{
    Formulaire f;
    for (const auto &[n, v] : champs)
        f.insert(QString::fromUtf8(n), QString::fromUtf8(v));
    return f;
}

// The bar is percent-encoded here and must stay so in the key, whose parts are separated by bars.
const QUrl url(QStringLiteral("https://h.fr/app/tl/bloc/app%7Cetat?societe=2"));

// Keeps the permission bits, with setuid, setgid and sticky. The -1 of a failed stat equals no
// real mode, so a comparison with one fails.
int mode(const QString &chemin)
{
    struct stat etat
    {
    };
    if (::stat(QFile::encodeName(chemin).constData(), &etat) != 0)
        return -1;
    return static_cast<int>(etat.st_mode & 07777);
}

ReponseHTTP reponse(int statut = 200)
{
    return ReponseHTTP{statut, url, {{"Content-Type", "application/json"}}};
}

// A second after a file's date as the file system gives it: the moment a test reads a file
// just written. The kernel dates the file, not the memo's clock (nor a clock moved for the
// process alone).
QDateTime apres(const QString &fichier)
{
    return QFileInfo(fichier).lastModified().addSecs(1);
}

} // namespace

class tst_MemoLectures : public QObject
{
    Q_OBJECT

    QTemporaryDir m_racine;
    QString m_dossier;

private Q_SLOTS:
    void init()
    {
        m_dossier = m_racine.path() + QStringLiteral("/Tavorel/Lectures");
        QDir(m_dossier).removeRecursively();
        // Keys carry the user's id, so a user left by the cle test would change those of the next
        // tests.
        UtilisateurSession::enregistrer(std::nullopt);
    }

    void dossierParDefautDansLeCacheUtilisateur()
    {
        QVERIFY(MemoLectures::dossierParDefaut().endsWith(QStringLiteral("/Tavorel/Lectures")));
        QVERIFY(MemoLectures::dossierParDefaut().startsWith(essai::dossierEssai()));
    }

    // garde tells whether a request gets a key and may be kept. prefixe tells what the request
    // empties: no value for nothing, a prefix for the keys that begin with it, and an empty prefix
    // for the whole memo.
    void quiEstGarde_data()
    {
        QTest::addColumn<APIEndpoint>("point");
        QTest::addColumn<F>("champs");
        QTest::addColumn<bool>("garde");
        QTest::addColumn<std::optional<QString>>("prefixe");
        const auto aucun = std::optional<QString>();
        const auto etat = std::optional<QString>(QStringLiteral("tl/bloc/app|etat"));
        QTest::newRow("champs") << APIEndpoint::champs(1, QStringLiteral("t")) << F() << true
                                << aucun;
        QTest::newRow("popup") << APIEndpoint::popup(1, QStringLiteral("t")) << F() << true
                               << aucun;
        QTest::newRow("listes") << APIEndpoint::listes() << formulaire({{"action", "x"}}) << true
                                << aucun;
        QTest::newRow("etat liste")
            << APIEndpoint::etat() << formulaire({{"action", "liste"}}) << true << aucun;
        QTest::newRow("etat logo")
            << APIEndpoint::etat() << formulaire({{"action", "logo"}}) << true << aucun;
        // Report data is neither kept nor a write: it passes by the memo without emptying it.
        QTest::newRow("etat donnees")
            << APIEndpoint::etat() << formulaire({{"action", "donnees"}}) << false << aucun;
        QTest::newRow("etat enregistrer")
            << APIEndpoint::etat() << formulaire({{"action", "enregistrer"}}) << false << etat;
        // Without a known read action, a request counts as a write and empties the reports. The
        // comparison heeds case, so Liste falls there too.
        QTest::newRow("etat sans action") << APIEndpoint::etat() << F() << false << etat;
        QTest::newRow("etat action en capitales")
            << APIEndpoint::etat() << formulaire({{"action", "Liste"}}) << false << etat;
        // A settings write empties the whole memo, not one endpoint. The types and detail actions
        // are reads, so they empty nothing, but they are not kept either.
        QTest::newRow("parametrage")
            << APIEndpoint::parametrage() << F() << false << std::optional<QString>(QString());
        QTest::newRow("parametrage enregistrer")
            << APIEndpoint::parametrage() << formulaire({{"action", "enregistrer"}}) << false
            << std::optional<QString>(QString());
        QTest::newRow("parametrage types")
            << APIEndpoint::parametrage() << formulaire({{"action", "types"}}) << false << aucun;
        QTest::newRow("parametrage detail")
            << APIEndpoint::parametrage() << formulaire({{"action", "detail"}}) << false << aucun;
        QTest::newRow("page") << APIEndpoint::page() << formulaire({{"action", "liste"}}) << false
                              << aucun;
    }
    void quiEstGarde()
    {
        QFETCH(APIEndpoint, point);
        QFETCH(F, champs);
        QFETCH(bool, garde);
        QFETCH(std::optional<QString>, prefixe);
        QCOMPARE(MemoLectures::cle(point, url, champs).has_value(), garde);
        QCOMPARE(MemoLectures::prefixeEffacement(point, champs), prefixe);
    }

    void cle()
    {
        // The fields are given out of order and come out sorted by name, so equal forms share a
        // key. The parts are endpoint, user, address and form; without a user the second one is
        // empty, hence the two bars in a row.
        const auto a = MemoLectures::cle(APIEndpoint::etat(), url,
                                         formulaire({{"b", "2"}, {"action", "liste"}}));
        QCOMPARE(a, std::optional<QString>(
                        QStringLiteral("tl/bloc/app|etat||https://h.fr/app/tl/bloc/app%7Cetat?"
                                       "societe=2|action=liste&b=2")));
        UtilisateurSession u;
        u.id = 31;
        UtilisateurSession::enregistrer(u);
        const auto b = MemoLectures::cle(APIEndpoint::etat(), url,
                                         formulaire({{"action", "liste"}, {"b", "2"}}));
        QCOMPARE(b, std::optional<QString>(
                        QStringLiteral("tl/bloc/app|etat|31|https://h.fr/app/tl/bloc/app%7Cetat?"
                                       "societe=2|action=liste&b=2")));
    }

    // Written raw, these forms gave the same key and one was answered with the other's reply.
    void formulairesDifferentsClesDifferentes_data()
    {
        QTest::addColumn<F>("un");
        QTest::addColumn<F>("deux");
        // Joined raw, both forms would read action=liste&a=1&b=2; in the next row both would read
        // a=b=c after the action.
        QTest::newRow("& dans une valeur")
            << formulaire({{"action", "liste"}, {"a", "1&b=2"}})
            << formulaire({{"action", "liste"}, {"a", "1"}, {"b", "2"}});
        QTest::newRow("= dans un nom") << formulaire({{"action", "liste"}, {"a=b", "c"}})
                                       << formulaire({{"action", "liste"}, {"a", "b=c"}});
    }
    void formulairesDifferentsClesDifferentes()
    {
        QFETCH(F, un);
        QFETCH(F, deux);
        const auto a = MemoLectures::cle(APIEndpoint::listes(), url, un);
        const auto b = MemoLectures::cle(APIEndpoint::listes(), url, deux);
        QVERIFY(a && b);
        QVERIFY(*a != *b);
    }

    void ecrireEtRelireDepuisLeDisque()
    {
        const QString cle = QStringLiteral("tl/bloc/app|popup||u|");
        {
            MemoLectures memo(m_dossier);
            memo.ecrire(cle, "{\"a\":1}", reponse());
            QCOMPARE(memo.lire(cle), std::optional(ReponseEnvoi{"{\"a\":1}", reponse()}));
        }
        MemoLectures relance(m_dossier);
        const QString fichier = relance.fichier(cle);
        relance.definirHorloge([fichier] { return apres(fichier); });
        // The name has 64 characters, then the five of .memo. The key itself holds slashes and
        // could not serve as a file name.
        QCOMPARE(QFileInfo(fichier).fileName().size(), 64 + 5);
        QVERIFY(QFileInfo(fichier).fileName().endsWith(QStringLiteral(".memo")));
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The key stands on the first line, before the body, so a read can check that the file
        // belongs to the key it asked for.
        QCOMPARE(f.readAll(), cle.toUtf8() + "\n{\"a\":1}");
        QCOMPARE(mode(fichier), 0600);
        QCOMPARE(mode(m_dossier), 0700);

        const auto lu = relance.lire(cle);
        QVERIFY(lu);
        QCOMPARE(lu->corps, QByteArray("{\"a\":1}"));
        QCOMPARE(lu->reponse.statut, 200);
        // The file holds the key and the body, nothing else: after a restart, status 200, a fixed
        // address and no headers replace those of the first reply.
        QCOMPARE(lu->reponse.url, QUrl(QStringLiteral("https://memo")));
        QVERIFY(lu->reponse.entetes.isEmpty());
    }

    void fichierAbimeOuPerime_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<int>("ageSecondes");
        QTest::addColumn<bool>("valide");
        const QByteArray bon = "cle\ncorps";
        // The limit is 1800 seconds, excluded: 1799 is still read, 1800 is not.
        QTest::newRow("valide") << bon << 1799 << true;
        QTest::newRow("perime") << bon << 1800 << false;
        QTest::newRow("sans saut de ligne") << QByteArray("cle") << 0 << false;
        // This key is as long as the right one, so comparing lengths is not enough. The last row
        // is shorter than the key and must not be read past its end.
        QTest::newRow("autre cle") << QByteArray("clf\ncorps") << 0 << false;
        QTest::newRow("vide") << QByteArray() << 0 << false;
        QTest::newRow("cle tronquee") << QByteArray("cl") << 0 << false;
    }
    void fichierAbimeOuPerime()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(int, ageSecondes);
        QFETCH(bool, valide);
        MemoLectures memo(m_dossier);
        QDir().mkpath(m_dossier);
        QFile f(memo.fichier(QStringLiteral("cle")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        f.close();
        const QDateTime maintenant = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
        // Dated in a second opening: written bytes still held back would otherwise reach the file
        // after setFileTime and date it anew.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(maintenant.addSecs(-ageSecondes), QFileDevice::FileModificationTime));
        f.close();
        memo.definirHorloge([maintenant] { return maintenant; });
        const auto lu = memo.lire(QStringLiteral("cle"));
        QCOMPARE(lu.has_value(), valide);
        if (valide)
            QCOMPARE(lu->corps, QByteArray("corps"));
    }

    void memoirePerimeeNeLitPasLeDisque()
    {
        QDateTime t = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
        MemoLectures memo(m_dossier);
        memo.definirHorloge([&t] { return t; });
        memo.ecrire(QStringLiteral("k"), "v", reponse());
        t = t.addSecs(1799);
        QVERIFY(memo.lire(QStringLiteral("k")));
        t = t.addSecs(1);
        // The file is younger than the memo's clock says (the file system dates it now), but
        // the memory entry has aged out: it is not read.
        QVERIFY(!memo.lire(QStringLiteral("k")));
        // Once the memory entry is gone, the file answers on its own date.
        t = apres(memo.fichier(QStringLiteral("k")));
        QVERIFY(memo.lire(QStringLiteral("k")));
    }

    void invaliderParPrefixe()
    {
        MemoLectures memo(m_dossier);
        memo.ecrire(QStringLiteral("tl/bloc/app|etat|1|u|action=liste"), "e", reponse());
        memo.ecrire(QStringLiteral("tl/bloc/app|champs|1|u|"), "c", reponse());
        // The prefix matches one entry, yet the whole folder goes; the other entry then answers
        // from memory.
        memo.invalider(QStringLiteral("tl/bloc/app|etat"));
        QVERIFY(!QFileInfo::exists(m_dossier));
        QVERIFY(!memo.lire(QStringLiteral("tl/bloc/app|etat|1|u|action=liste")));
        QVERIFY(memo.lire(QStringLiteral("tl/bloc/app|champs|1|u|")));
        memo.invalider(QString());
        QVERIFY(!memo.lire(QStringLiteral("tl/bloc/app|champs|1|u|")));
    }

    // A read on its way is joined by the same read asked meanwhile and kept when it lands;
    // emptied by a write, it is joined no more and not kept, though its waiters get its answer.
    void lecturesEnVol_data()
    {
        QTest::addColumn<QString>("prefixe"); // emptied while on its way; "-": nothing emptied
        QTest::addColumn<bool>("gardee");
        QTest::newRow("rien vidé") << QStringLiteral("-") << true;
        QTest::newRow("tout vidé") << QString() << false;
        QTest::newRow("son préfixe") << QStringLiteral("tl/bloc/app|etat") << false;
        QTest::newRow("un autre préfixe") << QStringLiteral("tl/bloc/app|popup") << true;
    }
    void lecturesEnVol()
    {
        QFETCH(QString, prefixe);
        QFETCH(bool, gardee);
        const QString cle = QStringLiteral("tl/bloc/app|etat|1|u|action=liste");
        MemoLectures memo(m_dossier);
        QVERIFY(!memo.enVol(cle));
        // partir registers the read and gives the number that arriver needs. A key would not do,
        // since two reads of one key can be on their way.
        const quint64 vol = memo.partir(cle);
        // Taken before the emptying: this future must still be answered once the read is no longer
        // open to others.
        const auto attente = memo.enVol(cle);
        QVERIFY(attente);
        if (prefixe != QLatin1String("-"))
            memo.invalider(prefixe);
        QCOMPARE(memo.enVol(cle).has_value(), gardee);
        memo.arriver(vol, ReponseEnvoi{"corps", reponse()});
        QVERIFY(!memo.enVol(cle));
        // Checked before result(), which would block the test on an unfinished future.
        QVERIFY(attente->isFinished());
        QCOMPARE(attente->result()->corps, QByteArray("corps"));
        QCOMPARE(memo.lire(cle).has_value(), gardee);
    }

    // A read that left after an emptying write is kept, whatever the one before it does.
    void lectureApresEffacementGardee()
    {
        const QString cle = QStringLiteral("tl/bloc/app|popup|1|u|");
        MemoLectures memo(m_dossier);
        const quint64 avant = memo.partir(cle);
        memo.invalider(QString());
        const quint64 apres = memo.partir(cle);
        memo.arriver(apres, ReponseEnvoi{"après", reponse()});
        // The older read lands last, after the emptying: kept by its key, it would replace the
        // newer reply with an outdated one.
        memo.arriver(avant, ReponseEnvoi{"avant", reponse()});
        QCOMPARE(memo.lire(cle)->corps, QByteArray("après"));
        // A failed read leaves nothing and lets its waiters go on their own.
        const quint64 echec = memo.partir(QStringLiteral("autre"));
        const auto attente = memo.enVol(QStringLiteral("autre"));
        memo.arriver(echec, std::nullopt);
        QVERIFY(!attente->result().has_value());
        QVERIFY(!memo.lire(QStringLiteral("autre")));
    }

    void ecritureImpossibleIgnoree()
    {
        // A file where the folder should be: nothing can be written, the memory still answers.
        QFile bouchon(m_dossier);
        // init does not create the parent folder, so it may be missing when this test runs by
        // itself.
        QDir().mkpath(QFileInfo(m_dossier).path());
        QVERIFY(bouchon.open(QIODevice::WriteOnly));
        bouchon.close();
        MemoLectures memo(m_dossier);
        memo.ecrire(QStringLiteral("k"), "v", reponse());
        QVERIFY(memo.lire(QStringLiteral("k")));
        // init's removeRecursively acts on a folder and would leave this file in place for the
        // next test.
        QVERIFY(QFile::remove(m_dossier));
    }

    void hexadecimal()
    {
        // The length is given because the first byte is zero and would end the string. The result
        // is in lower case and keeps the leading zero of 0f.
        QCOMPARE(MemoLectures::hexadecimal(QByteArray("\x00\xAB\x0f", 3)),
                 QStringLiteral("00ab0f"));
    }
};

TAVOREL_ESSAI_MAIN(tst_MemoLectures)
#include "tst_MemoLectures.moc"
