/*
 * Checks that the settings store keeps awkward text as a flat key and reads integers back with a
 * fallback. A row writes its key, reads it and deletes it again, so no row relies on what another
 * left behind.
 */
#include "EnvironnementEssai.h"
#include "Reglages.h"

#include <QSettings>

class tst_Reglages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleAvecBarreSansGroupe_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::newRow("adresse") << QStringLiteral("mailDefaut.serveur.fr/app.12.3");
        QTest::newRow("barre inverse") << QStringLiteral("a\\b");
        // Text that already looks percent-encoded has to be found again under the same spelling.
        QTest::newRow("pourcent") << QStringLiteral("a%2Fb");
        QTest::newRow("simple") << QStringLiteral("tl_serveur");
    }
    void cleAvecBarreSansGroupe()
    {
        QFETCH(QString, cle);
        Reglages::ecrire(cle, QStringLiteral("v"));
        QVERIFY(Reglages::contient(cle));
        QCOMPARE(Reglages::texte(cle), QStringLiteral("v"));
        // QSettings turns a raw slash in a key into a group, so an empty list here shows the key
        // was stored flat.
        QVERIFY(Reglages::ouvrir()->childGroups().isEmpty());
        Reglages::supprimer(cle);
        QVERIFY(!Reglages::contient(cle));
    }
    void entierLitLeTexte()
    {
        Reglages::ecrire(QStringLiteral("n"), 12);
        QCOMPARE(Reglages::entier(QStringLiteral("n")), 12);
        // Text that is not a number yields the caller's default, as a missing key does below.
        Reglages::ecrire(QStringLiteral("n"), QStringLiteral("douze"));
        QCOMPARE(Reglages::entier(QStringLiteral("n"), -1), -1);
        QCOMPARE(Reglages::entier(QStringLiteral("absent"), 7), 7);
    }
};

TAVOREL_ESSAI_MAIN(tst_Reglages)
#include "tst_Reglages.moc"
