/*
 * Tests the update check from its pure functions up to the whole application. Header encoding,
 * version order and feed reading are compared with fixed rows, then real checks run against the
 * test server, whose replies and journal show what was sent. The feed address goes through the
 * shared settings, so a test writes it before starting its check. The last test lets login and
 * logout drive the headers.
 */
#include "BancApp.h"
#include "EnvironnementEssai.h"

#include "session/AuthViewModel.h"
#include "app/ControleurMiseAJour.h"
#include "app/TavorelApp.h"

#include <QSignalSpy>

namespace {

// Used both for the server's reply and for the address in the settings; the two must match for the
// feed to be found.
const QString pointFlux = QStringLiteral("maj/flux.xml");

// Builds a feed of two items with the older one first, so taking the first item would give the
// wrong version. The old item carries its version in an element, the new one in an attribute of
// its enclosure. Passing both values to one arg() call fills them in a single pass, so a % inside
// a value is left alone.
QByteArray flux(const QString &version, const QString &lien)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
               "<channel><title>Tavorel</title>"
               "<item><title>Ancienne</title><sparkle:version>0.9.1</sparkle:version></item>"
               "<item><title>Nouvelle</title><link>%2</link>"
               "<enclosure url=\"https://maj.example/Tavorel.tar.gz\" sparkle:version=\"%1\"/>"
               "</item></channel></rss>")
        .arg(version, lien)
        .toUtf8();
}

} // namespace

class tst_ControleurMiseAJour : public QObject
{
    Q_OBJECT

    BancApp banc;

    // Has the server answer the feed address with `corps`, then points the settings there. The
    // address is https because any other scheme counts as no feed, as sansFlux checks.
    void servirFlux(const QByteArray &corps)
    {
        Panne p;
        p.point = pointFlux;
        p.corps = corps;
        p.typeContenu = QStringLiteral("application/rss+xml");
        p.fois = -1;
        banc.serveur.panne(p);
        Reglages::ecrire(ControleurMiseAJour::cleFlux,
                         QString(QStringLiteral("https://") + banc.serveur.adresse() + "/app/" + pointFlux));
    }

    // Builds the complete map: the computer name always, the user only if given. `utilisateur`
    // must already be encoded. Whole maps are compared, so one header too many fails as surely as
    // one missing.
    ControleurMiseAJour::Entetes entetesAttendus(const std::optional<QByteArray> &utilisateur)
    {
        ControleurMiseAJour::Entetes e;
        e.insert(ControleurMiseAJour::entetePoste,
                 ControleurMiseAJour::encoderEntete(ControleurMiseAJour::nomPoste()).toUtf8());
        if (utilisateur)
            e.insert(ControleurMiseAJour::enteteUtilisateur, *utilisateur);
        return e;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    // Letters stay as they are, accented or Greek, while blanks, apostrophes and plus signs become
    // percent codes: "compta+1" gives "compta%2B1".
    void encoderEntete_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("poste avec blancs et accent")
            << QStringLiteral("Poste de Zoé") << QStringLiteral("Poste%20de%20Zoé");
        QTest::newRow("apostrophe") << QStringLiteral("L'atelier") << QStringLiteral("L%27atelier");
        QTest::newRow("plus") << QStringLiteral("compta+1") << QStringLiteral("compta%2B1");
        QTest::newRow("permis tels quels")
            << QStringLiteral("j.dupont_2@atelier-durand") << QStringLiteral("j.dupont_2@atelier-durand");
        QTest::newRow("lettres non latines") << QStringLiteral("Ζωή") << QStringLiteral("Ζωή");
        // A character outside the basic plane is written as its four UTF-8 bytes, one percent code
        // each.
        QTest::newRow("hors du plan de base")
            << QString::fromUtf8("a\xF0\x9F\x98\x80") << QStringLiteral("a%F0%9F%98%80");
        // Half a surrogate pair has no valid UTF-8 form; the whole result is then empty, with no
        // replacement character.
        QTest::newRow("demi-paire orpheline") << QString(QChar(0xD800)) << QString();
        QTest::newRow("vide") << QString() << QString();
    }

    void encoderEntete()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(ControleurMiseAJour::encoderEntete(texte), attendu);
    }

    void entetesPoste_data()
    {
        QTest::addColumn<std::optional<QString>>("identifiant");
        QTest::addColumn<std::optional<QByteArray>>("utilisateur");
        QTest::newRow("déconnecté") << std::optional<QString>() << std::optional<QByteArray>();
        // An empty login counts as logged out: the user header is absent, not sent empty.
        QTest::newRow("login vide") << std::optional(QString()) << std::optional<QByteArray>();
        QTest::newRow("login") << std::optional(QStringLiteral("j.dupont_2"))
                               << std::optional(QByteArray("j.dupont_2"));
        QTest::newRow("login à encoder") << std::optional(QStringLiteral("compta+1"))
                                         << std::optional(QByteArray("compta%2B1"));
    }

    void entetesPoste()
    {
        QFETCH(std::optional<QString>, identifiant);
        QFETCH(std::optional<QByteArray>, utilisateur);
        QCOMPARE(ControleurMiseAJour::entetesPoste(identifiant), entetesAttendus(utilisateur));
    }

    // A missing part counts as zero, so 1.2 equals 1.2.0, and parts compare as numbers: 1.10 is
    // above 1.9 because 10 is above 9.
    void comparerVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("signe");
        QTest::newRow("égales") << QStringLiteral("1.2") << QStringLiteral("1.2.0") << 0;
        QTest::newRow("numérique, pas alphabétique") << QStringLiteral("1.10") << QStringLiteral("1.9") << 1;
        QTest::newRow("plus ancienne") << QStringLiteral("0.9.1") << QStringLiteral("1.0.0") << -1;
    }

    void comparerVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, signe);
        const int r = ControleurMiseAJour::comparerVersions(a, b);
        // Only the sign is compared, so any positive or negative result will do: -7 gives 0 - 1 =
        // -1.
        QCOMPARE((r > 0) - (r < 0), signe);
    }

    void lireFlux_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<ResultatMiseAJour::Issue>("issue");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QUrl>("lien");
        using I = ResultatMiseAJour::Issue;
        QTest::newRow("nouvelle") << flux("1.2.0", "https://velcour.example/tavorel") << I::nouvelleVersion
                                  << QStringLiteral("1.2.0") << QUrl(QStringLiteral("https://velcour.example/tavorel"));
        // The http link is dropped and the https address of the enclosure takes its place; the
        // version is still announced.
        QTest::newRow("lien http écarté, téléchargement https")
            << flux("1.2.0", "http://velcour.example/tavorel") << I::nouvelleVersion
            << QStringLiteral("1.2.0") << QUrl(QStringLiteral("https://maj.example/Tavorel.tar.gz"));
        // An equal version is up to date: its number is reported, but no link is offered.
        QTest::newRow("même version") << flux("1.0.0", "https://v.example") << I::aJour
                                      << QStringLiteral("1.0.0") << QUrl();
        // A well-formed feed without items means up to date, while the next row, with its tags
        // left open, is a failure.
        QTest::newRow("flux vide") << QByteArray("<rss><channel/></rss>") << I::aJour << QString() << QUrl();
        QTest::newRow("pas du XML") << QByteArray("<rss><channel>") << I::echec << QString() << QUrl();
    }

    void lireFlux()
    {
        QFETCH(QByteArray, corps);
        QFETCH(ResultatMiseAJour::Issue, issue);
        QFETCH(QString, version);
        QFETCH(QUrl, lien);
        // The installed version is always 1.0.0 here; the rows vary only the feed.
        const ResultatMiseAJour r = ControleurMiseAJour::lireFlux(corps, QStringLiteral("1.0.0"));
        QCOMPARE(r.issue, issue);
        QCOMPARE(r.version, version);
        QCOMPARE(r.lien, lien);
    }

    // A check the user asks for reports its result even with no feed set, and the signal's last
    // argument is then true. The check has to come before the settings are written below.
    void sansFlux()
    {
        ControleurMiseAJour c(QStringLiteral("1.0.0"));
        QSignalSpy resultat(&c, &ControleurMiseAJour::resultat);
        c.checkForUpdates();
        QTRY_COMPARE(resultat.size(), 1);
        const auto r = resultat.first().first().value<ResultatMiseAJour>();
        QCOMPARE(r.issue, ResultatMiseAJour::Issue::aucunFlux);
        QCOMPARE(resultat.first().last().toBool(), true);
        // A feed outside https is no feed.
        Reglages::ecrire(ControleurMiseAJour::cleFlux, QStringLiteral("http://maj.example/flux"));
        QCOMPARE(ControleurMiseAJour::adresseFlux(), std::nullopt);
    }

    // The feed request carries the two headers and nothing of the company session.
    void requeteDuFlux()
    {
        servirFlux(flux("2.0.0", "https://velcour.example/tavorel"));
        // A session cookie is stored first, so that its absence from the request proves something.
        KeychainService::shared().enregistrer(QStringLiteral("tl_session_cookies"),
                                              QStringLiteral("TLSESSION=secret"));
        ControleurMiseAJour c(QStringLiteral("1.0.0"));
        c.setHttpHeaders(ControleurMiseAJour::entetesPoste(QStringLiteral("compta+1")));
        const auto r = essai::attendre(c.verifier());
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->issue, ResultatMiseAJour::Issue::nouvelleVersion);
        QCOMPARE(r.valeur->version, QStringLiteral("2.0.0"));

        const auto requetes = banc.requetes(pointFlux);
        // Exactly one request: a single check must not fetch the feed twice.
        QCOMPARE(requetes.size(), 1);
        const RequeteRecue &q = requetes.first();
        // The test server's HTTP library decodes header values: what it shows is the value the
        // update service reads back (the encoding itself is checked in encoderEntete).
        QCOMPARE(q.entete(QStringLiteral("X-Velcour-Utilisateur")), QStringLiteral("compta+1"));
        QCOMPARE(q.entete(QStringLiteral("X-Velcour-Poste")), ControleurMiseAJour::nomPoste());
        QCOMPARE(q.entete(QStringLiteral("Cookie")), QString());
        QCOMPARE(q.entete(QStringLiteral("X-TL-App")), QString());
    }

    // A background look speaks only when there is something new: 3.0 is above the installed 1.0.0
    // and gives one signal, an equal version gives none.
    void arrierePlan_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("signales");
        QTest::newRow("nouvelle version signalée") << QStringLiteral("3.0") << 1;
        QTest::newRow("à jour, silence") << QStringLiteral("1.0.0") << 0;
    }

    void arrierePlan()
    {
        QFETCH(QString, version);
        QFETCH(int, signales);
        servirFlux(flux(version, "https://velcour.example/tavorel"));
        ControleurMiseAJour c(QStringLiteral("1.0.0"));
        QSignalSpy resultat(&c, &ControleurMiseAJour::resultat);
        QSignalSpy enCours(&c, &ControleurMiseAJour::verificationEnCoursChange);
        c.checkForUpdatesInBackground();
        // The running state changes once at the start and once at the end. Waiting for both
        // matters for the silent row, where a count of 0 taken too early would prove nothing.
        QTRY_COMPARE(enCours.size(), 2);
        QCOMPARE(resultat.size(), signales);
    }

    // At most one background look per process, and only while the user keeps them on.
    void verificationAutomatique()
    {
        ControleurMiseAJour c(QStringLiteral("1.0.0"));
        c.setAutomaticallyChecksForUpdates(false);
        // A call refused by the setting must not use up the single look: the flag stays false and
        // the next call, with the setting on, still succeeds.
        QCOMPARE(c.lancerVerificationAutomatique(), false);
        QCOMPARE(c.verificationAutoLancee(), false);
        c.setAutomaticallyChecksForUpdates(true);
        QCOMPARE(c.lancerVerificationAutomatique(), true);
        QCOMPARE(c.lancerVerificationAutomatique(), false);
        QCOMPARE(c.verificationAutoLancee(), true);
    }

    // The headers follow each published login state: the computer alone while logged out, the
    // login too while logged in; the whole map is replaced.
    void entetesSuiventLaSession()
    {
        TavorelApp app;
        ControleurMiseAJour &c = app.miseAJour();
        // A leftover header that must be gone after suivreSession, which shows that the map is
        // replaced and not merged.
        c.setHttpHeaders({{"X-Ancien", "1"}});
        QObject contenu;
        app.suivreSession(&contenu);
        // Following the session sets the headers at once, without waiting for a first login.
        QCOMPARE(c.httpHeaders(), entetesAttendus(std::nullopt));

        AuthViewModel &vm = app.authVM();
        vm.setServeur(banc.serveur.adresse());
        vm.setIdentifiant(BancApp::paul);
        vm.setMotDePasse(BancApp::passePaul);
        QVERIFY(essai::attendre(vm.connecter()).reussi());
        QVERIFY(vm.isAuthenticated());
        QCOMPARE(c.httpHeaders(), entetesAttendus(QByteArray("paul")));

        QVERIFY(essai::attendre(vm.deconnecter()).reussi());
        // Logging out must withdraw the user header, or later checks would still name the former
        // user.
        QCOMPARE(c.httpHeaders(), entetesAttendus(std::nullopt));
    }
};

TAVOREL_ESSAI_MAIN(tst_ControleurMiseAJour)
#include "tst_ControleurMiseAJour.moc"
