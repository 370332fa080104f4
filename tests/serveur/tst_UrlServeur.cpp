/*
 * Checks how typed server text becomes the address in use. normaliserServeur turns text into an
 * https URL ending in /app/, or into nothing when it is unusable; serveurCourant and urlServeur
 * apply that to the "tl_serveur" setting and fall back on the default host. The tests share that
 * setting, so those that write it remove it again before the next one reads it.
 */
#include "EnvironnementEssai.h"
#include "Reglages.h"
#include "UrlServeur.h"

class tst_UrlServeur : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void normaliser_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendue"); // empty: unusable
        const QString h = QStringLiteral("https://gestion.exemple.fr/app/");
        QTest::newRow("hote") << QStringLiteral("gestion.exemple.fr") << h;
        // Blanks around the text go, the scheme is read in either case, and an /app/ already there
        // is not doubled.
        QTest::newRow("blancs, schema en capitales, /app/")
            << QStringLiteral("  HTTPS://gestion.exemple.fr/app/ \n") << h;
        QTest::newRow("admin2") << QStringLiteral("gestion.exemple.fr/admin2/") << h;
        QTest::newRow("admin") << QStringLiteral("gestion.exemple.fr/admin") << h;
        QTest::newRow("app et barres") << QStringLiteral("gestion.exemple.fr/app////") << h;
        // One known ending is taken off, not several: /app/admin loses admin, then /app/ is added
        // to the /app that remains.
        QTest::newRow("app puis admin") << QStringLiteral("gestion.exemple.fr/app/admin")
                                        << QStringLiteral("https://gestion.exemple.fr/app/app/");
        // Repeated schemes are all dropped and the result is https, even where http was typed
        // first.
        QTest::newRow("deux schemas") << QStringLiteral("http://https://gestion.exemple.fr") << h;
        // The ending is recognised in capitals too, while the host comes out in lower case.
        QTest::newRow("casse gardee") << QStringLiteral("Gestion.Exemple.FR/APP")
                                      << QStringLiteral("https://gestion.exemple.fr/app/");
        // A path that is no known ending stays, and /app/ goes after it; the port is kept.
        QTest::newRow("port et chemin") << QStringLiteral("10.0.0.2:8443/societe")
                                        << QStringLiteral("https://10.0.0.2:8443/societe/app/");
        QTest::newRow("souligne") << QStringLiteral("mon_serveur.local")
                                  << QStringLiteral("https://mon_serveur.local/app/");
        // The brackets separate the address's own colons from the one before the port.
        QTest::newRow("ipv6") << QStringLiteral("[::1]:8443")
                              << QStringLiteral("https://[::1]:8443/app/");
        QTest::newRow("nom de domaine accentue")
            << QStringLiteral("café.exemple.fr")
            << QStringLiteral("https://xn--caf-dma.exemple.fr/app/");
        QTest::newRow("vide") << QString() << QString();
        QTest::newRow("blancs") << QStringLiteral("   ") << QString();
        QTest::newRow("blanc dedans") << QStringLiteral("gestion exemple.fr") << QString();
        QTest::newRow("seulement le schema") << QStringLiteral("https:///") << QString();
        QTest::newRow("port invalide") << QStringLiteral("hote:abc") << QString();
    }
    void normaliser()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendue);
        const auto url = normaliserServeur(texte);
        // No URL is turned into a null string, which compares equal to the empty text the unusable
        // rows expect.
        QCOMPARE(url ? url->toString() : QString(), attendue);
    }

    // Only the host loses its capitals: a server may tell paths apart by case.
    void cheminGardeSaCasse()
    {
        const auto url = normaliserServeur(QStringLiteral("hote.fr/Societe"));
        QVERIFY(url);
        QCOMPARE(url->path(), QStringLiteral("/Societe/app/"));
    }

    // Every shape of the server in use, from what is stored under "tl_serveur".
    void formes_data()
    {
        QTest::addColumn<std::optional<QString>>("stocke"); // none: never typed
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("hote");
        QTest::addColumn<QString>("cle");
        const QString d = hoteServeurParDefaut();
        const QString urlDefaut = QStringLiteral("https://") + d + QStringLiteral("/app/");
        // With no entry stored, the default host also stands as the typed text.
        QTest::newRow("jamais saisi") << std::optional<QString>() << d << urlDefaut << d << d;
        QTest::newRow("hote") << std::optional(QStringLiteral("gestion.exemple.fr"))
                              << QStringLiteral("gestion.exemple.fr")
                              << QStringLiteral("https://gestion.exemple.fr/app/")
                              << QStringLiteral("gestion.exemple.fr")
                              << QStringLiteral("gestion.exemple.fr");
        // saisi loses the outer blanks and nothing else; the URL and the host are the normalised
        // forms.
        QTest::newRow("copie du navigateur, blancs")
            << std::optional(QStringLiteral("  https://Gestion.Exemple.fr/admin2/ "))
            << QStringLiteral("https://Gestion.Exemple.fr/admin2/")
            << QStringLiteral("https://gestion.exemple.fr/app/")
            << QStringLiteral("gestion.exemple.fr") << QStringLiteral("gestion.exemple.fr");
        // hote leaves the port out, whereas cle keeps port and path, without the /app ending, so
        // two servers on one host get different keys.
        QTest::newRow("port et chemin")
            << std::optional(QStringLiteral("127.0.0.1:8443/Velcour/app"))
            << QStringLiteral("127.0.0.1:8443/Velcour/app")
            << QStringLiteral("https://127.0.0.1:8443/Velcour/app/") << QStringLiteral("127.0.0.1")
            << QStringLiteral("127.0.0.1:8443/Velcour");
        // Unusable text is still given back as typed, while address, host and key are the default
        // server's.
        QTest::newRow("inutilisable") << std::optional(QStringLiteral("pas un serveur"))
                                      << QStringLiteral("pas un serveur") << urlDefaut << d << d;
        // An empty entry is not a missing one: the typed text stays empty instead of showing the
        // default host.
        QTest::newRow("vide") << std::optional(QString()) << QString() << urlDefaut << d << d;
    }
    void formes()
    {
        QFETCH(std::optional<QString>, stocke);
        QFETCH(QString, saisi);
        QFETCH(QString, url);
        QFETCH(QString, hote);
        QFETCH(QString, cle);
        const QString nom = QStringLiteral("tl_serveur");
        if (stocke)
            Reglages::ecrire(nom, *stocke);
        else
            Reglages::supprimer(nom);
        const Serveur s = serveurCourant();
        const QUrl raccourci = urlServeur();
        // Removed before the comparisons, since a failing QCOMPARE leaves the method at once and
        // the entry would reach the next row.
        Reglages::supprimer(nom);
        QCOMPARE(s.saisi, saisi);
        QCOMPARE(s.url.toString(), url);
        QCOMPARE(s.hote(), hote);
        QCOMPARE(s.cle(), cle);
        // The shortcut must give the same address as the full description read at the same moment.
        QCOMPARE(raccourci, QUrl(url));
    }

    void urlServeurParDefaut()
    {
        const QUrl defaut(QStringLiteral("https://") + hoteServeurParDefaut() +
                          QStringLiteral("/app/"));
        QVERIFY(!hoteServeurParDefaut().isEmpty());
        Reglages::supprimer(QStringLiteral("tl_serveur"));
        QCOMPARE(urlServeur(), defaut);
        // From here the entry changes under a running process, and the next call must see the new
        // value.
        Reglages::ecrire(QStringLiteral("tl_serveur"), QStringLiteral("pas un serveur"));
        QCOMPARE(urlServeur(), defaut);
        Reglages::ecrire(QStringLiteral("tl_serveur"), QStringLiteral("https://autre.fr/admin2"));
        QCOMPARE(urlServeur(), QUrl(QStringLiteral("https://autre.fr/app/")));
        // The typed text stays as typed.
        QCOMPARE(Reglages::texte(QStringLiteral("tl_serveur")),
                 QStringLiteral("https://autre.fr/admin2"));
        Reglages::supprimer(QStringLiteral("tl_serveur"));
    }
};

TAVOREL_ESSAI_MAIN(tst_UrlServeur)
#include "tst_UrlServeur.moc"
