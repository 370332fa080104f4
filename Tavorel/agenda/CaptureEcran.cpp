/*
 * Takes a screenshot as a chain of coroutines. The desktop portal is asked first over D-Bus; only
 * when it does not exist, and the platform is X11, is the screen grabbed directly and a zone
 * selected on it. A refusal or failure reported by the portal is final and does not lead to the
 * second way. A result holds an image, an error text, or neither when the user cancelled. The
 * window may disappear during any wait, so it is passed on as a guarded pointer.
 */
#include "agenda/CaptureEcran.h"

#include "agenda/ImagesRetour.h"
#include "agenda/SelectionZone.h"
#include "AttenteSignal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

const QString servicePortail = u"org.freedesktop.portal.Desktop"_s;
const QString cheminPortail = u"/org/freedesktop/portal/desktop"_s;
const QString interfaceRequete = u"org.freedesktop.portal.Request"_s;

} // namespace

// Receives the portal's answer to one request ("Response" of org.freedesktop.portal.Request).
class ReponsePortail : public QObject
{
    Q_OBJECT

public:
    bool recue = false;
    // The portal's codes are 0 for success, 1 for a cancellation by the user and 2 for any other
    // end.
    uint code = 2;
    QVariantMap resultats;

public Q_SLOTS:
    void recevoir(uint c, const QVariantMap &r)
    {
        // The fields are filled before the signal, because the waiting coroutine reads them as
        // soon as it resumes.
        recue = true;
        code = c;
        resultats = r;
        Q_EMIT arrivee();
    }

Q_SIGNALS:
    void arrivee();
};

namespace CaptureEcran {

namespace {

enum class Portail
{
    absent,
    reponse,
};

struct IssuePortail
{
    // A default-built value means that no portal was there, which is what lets capturer try X11.
    Portail portail = Portail::absent;
    Resultat resultat;
};

QCoro::Task<IssuePortail> parPortail(QPointer<QWidget> fenetre)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return IssuePortail{};
    // The request's object path is known before the call: its answer is listened to first, so
    // that a quick portal cannot answer before anyone listens.
    const QString jeton = u"tavorel%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    // The portal builds the path from the caller's unique bus name, without its colon and with
    // dots as underscores: ":1.42" becomes "1_42".
    QString emetteur = bus.baseService().mid(1);
    emetteur.replace(u'.', u'_');
    QString chemin = u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(emetteur, jeton);
    // Kept by the coroutine across its waits: the object has to live until the answer has come.
    auto reponse = std::make_unique<ReponsePortail>();
    bus.connect(QString(), chemin, interfaceRequete, u"Response"_s, reponse.get(),
                SLOT(recevoir(uint, QVariantMap)));

    // The portal takes an X11 parent as "x11:" and the window id in hexadecimal. An empty text
    // means no parent, as on other platforms or once the window is gone.
    QString parent;
    if (fenetre && QGuiApplication::platformName() == u"xcb")
        parent = u"x11:"_s + QString::number(fenetre->window()->winId(), 16);
    QDBusMessage appel = QDBusMessage::createMethodCall(
        servicePortail, cheminPortail, u"org.freedesktop.portal.Screenshot"_s, u"Screenshot"_s);
    const QVariantMap options{{u"handle_token"_s, jeton},
                              {u"interactive"_s, true},
                              {u"modal"_s, true}};
    appel << parent << options;
    QDBusPendingCallWatcher attente(bus.asyncCall(appel));
    co_await AttenteSignal(&attente, &QDBusPendingCallWatcher::finished);
    QDBusPendingReply<QDBusObjectPath> retour = attente;
    if (retour.isError()) {
        // These four errors mean that the portal or its screenshot interface does not exist, so
        // another way may be tried. Any other error is reported as a failure.
        const QDBusError::ErrorType type = retour.error().type();
        if (type == QDBusError::ServiceUnknown || type == QDBusError::UnknownInterface ||
            type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod)
            co_return IssuePortail{};
        co_return IssuePortail{Portail::reponse, Resultat{{}, texteEchec}};
    }
    // An older portal names the request its own way.
    if (const QString donne = retour.value().path(); donne != chemin) {
        bus.disconnect(QString(), chemin, interfaceRequete, u"Response"_s, reponse.get(),
                       SLOT(recevoir(uint, QVariantMap)));
        chemin = donne;
        bus.connect(QString(), chemin, interfaceRequete, u"Response"_s, reponse.get(),
                    SLOT(recevoir(uint, QVariantMap)));
    }
    // The answer may have come with the call's reply.
    if (!reponse->recue)
        co_await AttenteSignal(reponse.get(), &ReponsePortail::arrivee);
    bus.disconnect(QString(), chemin, interfaceRequete, u"Response"_s, reponse.get(),
                   SLOT(recevoir(uint, QVariantMap)));
    // A cancellation gives an empty result without an error text, so it can be told from a
    // failure.
    if (reponse->code == 1)
        co_return IssuePortail{Portail::reponse, Resultat{}};
    if (reponse->code != 0)
        co_return IssuePortail{Portail::reponse, Resultat{{}, texteEchec}};
    // The file is the desktop's (its screenshots folder): read, never deleted.
    const QUrl adresse(reponse->resultats.value(u"uri"_s).toString());
    if (!adresse.isLocalFile())
        co_return IssuePortail{Portail::reponse, Resultat{{}, texteEchec}};
    const QString fichier = adresse.toLocalFile();
    // The image is read on a worker thread, so the interface stays responsive; the path is
    // captured by copy for that thread.
    QFuture<QImage> lecture =
        QtConcurrent::run([fichier] { return ImagesRetour::lireFichier(fichier); });
    const QImage image = co_await lecture;
    if (image.isNull())
        co_return IssuePortail{Portail::reponse, Resultat{{}, texteEchec}};
    co_return IssuePortail{Portail::reponse, Resultat{image, std::nullopt}};
}

QCoro::Task<Resultat> parX11(QPointer<QWidget> fenetre)
{
    // Without its window, the capture falls back on the primary screen.
    QScreen *ecran = fenetre ? fenetre->screen() : QGuiApplication::primaryScreen();
    if (!ecran)
        co_return Resultat{{}, texteAucunService};
    // The grab comes before the selection zone is shown, or the zone would be in the picture.
    const QImage image = ecran->grabWindow(0).toImage();
    if (image.isNull())
        co_return Resultat{{}, texteAucunService};
    QPointer<SelectionZone> zone = new SelectionZone(image);
    zone->setGeometry(ecran->geometry());
    zone->show();
    zone->activateWindow();
    zone->setFocus();
    SelectionZone *z = zone.data();
    Resultat r;
    // Connected before the wait below: Qt calls slots in the order of connection, so the image is
    // stored in r before the coroutine resumes and returns it.
    QObject::connect(z, &SelectionZone::termine, z, [&r, z] { r.image = z->resultat(); });
    co_await AttenteSignal(z, &SelectionZone::termine);
    co_return r;
}

} // namespace

QCoro::Task<Resultat> capturer(QWidget *fenetre)
{
    QPointer<QWidget> garde(fenetre);
    QCoro::Task<IssuePortail> portail = parPortail(garde);
    const IssuePortail issue = co_await std::move(portail);
    if (issue.portail == Portail::reponse)
        co_return issue.resultat;
    // Grabbing the screen directly is tried only on X11; on any other platform the missing portal
    // is reported as no service.
    if (QGuiApplication::platformName() == u"xcb") {
        QCoro::Task<Resultat> x11 = parX11(garde);
        co_return co_await std::move(x11);
    }
    co_return Resultat{{}, texteAucunService};
}

} // namespace CaptureEcran

#include "CaptureEcran.moc"
