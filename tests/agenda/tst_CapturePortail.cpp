/*
 * Takes a screen capture over D-Bus from a separate process that answers in the portal's place,
 * and checks the image or message handed back. Each data row starts that process in one mode,
 * except the last, which leaves the bus without a portal. After a capture the test reads the
 * options that the process printed, and cleanup() then kills it and waits for its name to leave
 * the bus, so that rows do not meet each other's portal.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"

#include "agenda/CaptureEcran.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

using namespace Qt::StringLiterals;

// The screen capture through the desktop's portal, played by a stand-in on a private session bus
// (scripts/test runs this test under dbus-run-session): an image, a cancel, a failure, a refused
// call, and no portal at all.
class tst_CapturePortail : public QObject
{
    Q_OBJECT

    QTemporaryDir dossier;
    QProcess portail;

    // A started process cannot yet be called: the result is true once its name is registered on
    // the bus, within 5 seconds. `mode` selects how it will answer, and the folder is where the
    // image goes.
    bool lancerPortail(const QString &mode)
    {
        portail.setProgram(qEnvironmentVariable("TAVOREL_PORTAIL_ESSAI"));
        portail.setArguments({mode, dossier.path()});
        portail.start();
        if (!portail.waitForStarted(essai::delaiEchelle(5000)))
            return false;
        return essai::attendreQue([this] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                u"org.freedesktop.portal.Desktop"_s);
        }, 5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("pas de bus de session (ce test tourne sous dbus-run-session)");
        QVERIFY(QFileInfo::exists(qEnvironmentVariable("TAVOREL_PORTAIL_ESSAI")));
    }

    void cleanup()
    {
        if (portail.state() != QProcess::NotRunning) {
            portail.kill();
            portail.waitForFinished(essai::delaiEchelle(5000));
        }
        // The bus drops the name a little after the process dies. Without this wait the next row
        // could reach a dying portal, and "aucun portail" could find one.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            u"org.freedesktop.portal.Desktop"_s));
    }

    void capture_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QString>("message");
        QTest::newRow("image") << u"succes"_s << QSize(320, 200) << QString();
        QTest::newRow("annulée") << u"annule"_s << QSize() << QString();
        QTest::newRow("échec") << u"erreur"_s << QSize() << CaptureEcran::texteEchec;
        QTest::newRow("appel refusé") << u"refus"_s << QSize() << CaptureEcran::texteEchec;
        QTest::newRow("aucun portail") << QString() << QSize() << CaptureEcran::texteAucunService;
    }

    void capture()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, image);
        QFETCH(QString, message);
        if (!mode.isEmpty())
            QVERIFY(lancerPortail(mode));
        QWidget fenetre;
        const auto r = essai::attendre(CaptureEcran::capturer(&fenetre), 10000);
        // A cancel or a failure is still a completed task: what happened is told by `message`,
        // empty for a cancel, and by the null image.
        QVERIFY(r.reussi());
        // A null QImage has size 0 × 0 whereas QSize() is -1 × -1, so the null case is mapped by
        // hand to compare with the rows.
        QCOMPARE(r.valeur->image.isNull() ? QSize() : r.valeur->image.size(), image);
        QCOMPARE(r.valeur->message.value_or(QString()), message);
        if (mode.isEmpty())
            return;
        // What the stand-in printed may already be here: waiting for more would run the bound out.
        QVERIFY(portail.canReadLine() || portail.waitForReadyRead(essai::delaiEchelle(5000)));
        QByteArray ligne;
        // Skips any other output until a line that opens a JSON object. When none comes, the loop
        // ends after a quiet second and the checks on the options fail on an empty object.
        while (portail.canReadLine() || portail.waitForReadyRead(essai::delaiEchelle(1000))) {
            ligne = portail.readLine().trimmed();
            if (ligne.startsWith('{'))
                break;
        }
        const QJsonObject options = QJsonDocument::fromJson(ligne).object();
        QVERIFY(options.value(u"handle_token"_s).toString().startsWith(u"tavorel"_s));
        QCOMPARE(options.value(u"interactive"_s).toBool(), true);
        QCOMPARE(options.value(u"modal"_s).toBool(), true);
        // The desktop's file stays where the desktop put it.
        if (mode == u"succes")
            QVERIFY(QFileInfo::exists(dossier.filePath(u"Capture.png"_s)));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_CapturePortail)
#include "tst_CapturePortail.moc"
