// A stand-in for the desktop's portal, for the screen capture's tests: it owns
// org.freedesktop.portal.Desktop on the session bus and answers Screenshot as the argument says:
//   succes <folder>  writes a 320 × 200 PNG there and answers 0 with its address
//   annule           answers 1 (the user cancelled)
//   erreur           answers 2
//   refus            fails the call itself with a D-Bus error
// The answer ("Response" on the request's path) is sent before the call's reply, as a fast portal
// may. Each call's parent and options are written on standard output as one JSON line.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <cstdio>

class Capture : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    Capture(QString mode, QString dossier) : m_mode(std::move(mode)), m_dossier(std::move(dossier)) {}

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString &parent, const QVariantMap &options,
                               const QDBusMessage &appel)
    {
        QJsonObject trace{{QStringLiteral("parent"), parent}};
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            trace.insert(it.key(), QJsonValue::fromVariant(it.value()));
        std::fputs(QJsonDocument(trace).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);

        QDBusConnection bus = QDBusConnection::sessionBus();
        appel.setDelayedReply(true);
        if (m_mode == QLatin1String("refus")) {
            bus.send(appel.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                            QStringLiteral("refusé")));
            return {};
        }
        QString emetteur = appel.service().mid(1);
        emetteur.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QDBusObjectPath chemin(QStringLiteral("/org/freedesktop/portal/desktop/request/") +
                                     emetteur + QLatin1Char('/') +
                                     options.value(QStringLiteral("handle_token")).toString());
        uint code = 2;
        QVariantMap resultats;
        if (m_mode == QLatin1String("succes")) {
            QImage image(320, 200, QImage::Format_RGB32);
            image.fill(QColor(30, 140, 90));
            const QString fichier = QDir(m_dossier).filePath(QStringLiteral("Capture.png"));
            if (image.save(fichier)) {
                code = 0;
                resultats.insert(QStringLiteral("uri"), QUrl::fromLocalFile(fichier).toString());
            }
        } else if (m_mode == QLatin1String("annule")) {
            code = 1;
        }
        QDBusMessage reponse = QDBusMessage::createSignal(
            chemin.path(), QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        reponse << code << resultats;
        bus.send(reponse);
        bus.send(appel.createReply(QVariant::fromValue(chemin)));
        return chemin;
    }

private:
    QString m_mode;
    QString m_dossier;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Capture capture(args.value(1), args.value(2));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &capture,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;
    std::fputs("pret\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

#include "PortailEssai.moc"
