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
        QTest::newRow("blancs, schema en capitales, /app/")
            << QStringLiteral("  HTTPS://gestion.exemple.fr/app/ \n") << h;
        QTest::newRow("admin2") << QStringLiteral("gestion.exemple.fr/admin2/") << h;
        QTest::newRow("admin") << QStringLiteral("gestion.exemple.fr/admin") << h;
        QTest::newRow("app et barres") << QStringLiteral("gestion.exemple.fr/app////") << h;
        QTest::newRow("app puis admin") << QStringLiteral("gestion.exemple.fr/app/admin")
                                        << QStringLiteral("https://gestion.exemple.fr/app/app/");
        QTest::newRow("deux schemas") << QStringLiteral("http://https://gestion.exemple.fr") << h;
        QTest::newRow("casse gardee") << QStringLiteral("Gestion.Exemple.FR/APP")
                                      << QStringLiteral("https://gestion.exemple.fr/app/");
        QTest::newRow("port et chemin") << QStringLiteral("10.0.0.2:8443/societe")
                                        << QStringLiteral("https://10.0.0.2:8443/societe/app/");
        QTest::newRow("souligne") << QStringLiteral("mon_serveur.local")
                                  << QStringLiteral("https://mon_serveur.local/app/");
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
        QCOMPARE(url ? url->toString() : QString(), attendue);
    }

    void cheminGardeSaCasse()
    {
        const auto url = normaliserServeur(QStringLiteral("hote.fr/Societe"));
        QVERIFY(url);
        QCOMPARE(url->path(), QStringLiteral("/Societe/app/"));
    }

    void urlServeurParDefaut()
    {
        const QUrl defaut(QStringLiteral("https://") + hoteServeurParDefaut() +
                          QStringLiteral("/app/"));
        QVERIFY(!hoteServeurParDefaut().isEmpty());
        Reglages::supprimer(QStringLiteral("tl_serveur"));
        QCOMPARE(urlServeur(), defaut);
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
