/*
 * Stores, overwrites, reads and deletes entries in the desktop's Secret Service through
 * KeychainService, and checks them through stores created separately. Two tests share one random
 * key, drawn in initTestCase and deleted in cleanupTestCase, and leave it absent when they end.
 * Reads through the store give raw bytes; reads through the service give text, which is where
 * decoding is checked.
 */
#include "EnvironnementEssai.h"
#include "KeychainService.h"

#include <QRegularExpression>
#include <QUuid>

// Runs against the real Secret Service (a private D-Bus session with an unlocked keyring).
class tst_KeychainTrousseau : public QObject
{
    Q_OBJECT

    QString m_cle;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
                 "lancer ce test dans dbus-run-session avec un trousseau déverrouillé");
        // The memory fallback would make every check below pass on nothing.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Trousseau indisponible")));
        m_cle = QStringLiteral("tl_essai_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    void cleanupTestCase() { KeychainService::stockageSecretService()->supprimer(m_cle); }

    void enregistrerLireSupprimer()
    {
        // The euro sign takes three bytes in UTF-8, so a store that narrowed the text to Latin-1
        // would give back something else.
        const QString valeur = QStringLiteral("a=1; b=deux €");
        {
            // The futures of both writes are dropped: the read after this block counts on the
            // writes being done once the service is destroyed.
            KeychainService k(KeychainService::stockageSecretService());
            k.enregistrer(m_cle, valeur);
            k.enregistrer(m_cle, valeur + u'!'); // written twice: one item, the second value
        }
        // A fresh store has nothing in memory: the value comes from the Secret Service.
        auto stockage = KeychainService::stockageSecretService();
        QCOMPARE(stockage->lire(m_cle), std::optional<QByteArray>((valeur + u'!').toUtf8()));
        {
            KeychainService k(KeychainService::stockageSecretService());
            QCOMPARE(k.lire(m_cle).result(), std::optional<QString>(valeur + u'!'));
            k.supprimer(m_cle);
        }
        QCOMPARE(stockage->lire(m_cle), std::optional<QByteArray>());
        KeychainService k(KeychainService::stockageSecretService());
        QCOMPARE(k.lire(m_cle).result(), std::optional<QString>());
    }

    void texteVideEtOctetsInvalides()
    {
        auto stockage = KeychainService::stockageSecretService();
        // An empty value is not an absent one: it reads back as an optional holding an empty
        // string.
        stockage->enregistrer(m_cle, QByteArray());
        QCOMPARE(KeychainService(KeychainService::stockageSecretService()).lire(m_cle).result(),
                 std::optional<QString>(QString()));
        // The byte 0xff occurs in no UTF-8 text, so the service reports no value although the
        // store has one.
        stockage->enregistrer(m_cle, QByteArray("\xff\xfe"));
        QCOMPARE(KeychainService(KeychainService::stockageSecretService()).lire(m_cle).result(),
                 std::optional<QString>());
        stockage->supprimer(m_cle);
    }

    void casseDistincte()
    {
        // A lookup that folded case would let the second write replace the first, and both keys
        // would read 2.
        const QString majuscule = m_cle + QStringLiteral("_A");
        const QString minuscule = m_cle + QStringLiteral("_a");
        KeychainService k(KeychainService::stockageSecretService());
        k.enregistrer(majuscule, QStringLiteral("1"));
        k.enregistrer(minuscule, QStringLiteral("2")).waitForFinished();
        auto stockage = KeychainService::stockageSecretService();
        QCOMPARE(stockage->lire(majuscule), std::optional<QByteArray>("1"));
        QCOMPARE(stockage->lire(minuscule), std::optional<QByteArray>("2"));
        k.supprimer(majuscule);
        k.supprimer(minuscule);
    }
};

TAVOREL_ESSAI_MAIN(tst_KeychainTrousseau)
#include "tst_KeychainTrousseau.moc"
