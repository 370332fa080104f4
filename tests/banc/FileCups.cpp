/*
 * Runs a private cupsd whose only queue hands jobs to a small shell backend, which copies each one
 * into a folder the test reads. Starting up lays out the folder, writes two configuration files
 * and the backend, launches the scheduler, waits for its socket, then creates the queue with
 * lpadmin. Reading back needs no channel to the backend: the job number alone gives the file
 * names. A step that fails leaves its explanation in m_raison.
 */
#include "Attente.h"
#include "FileCups.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QTimer>

namespace {

// A short write counts as a failure. Permissions are set only when some are given, as for the
// backend script, which must be executable; otherwise the file keeps its default ones.
bool ecrire(const QString &chemin, const QByteArray &texte, QFileDevice::Permissions droits = {})
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(texte) != texte.size())
        return false;
    f.close();
    return droits ? f.setPermissions(droits) : true;
}

} // namespace

FileCups::~FileCups()
{
    // The scheduler must be gone before the members are destroyed, since the temporary folder it
    // works in is removed with them. It is asked to stop first and killed only if it outlasts the
    // delay; the last wait then collects the killed process and returns at once if it had already
    // ended.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(essai::delaiEchelle(5000)))
            m_cupsd.kill();
        m_cupsd.waitForFinished(essai::delaiEchelle(5000));
    }
}

bool FileCups::commande(const QString &programme, const QStringList &arguments)
{
    QProcess p;
    p.start(programme, arguments);
    // A program that cannot start, runs too long or exits with a non-zero code fails alike; the
    // reason holds the command line followed by its error output.
    if (!p.waitForFinished(essai::delaiEchelle(20000)) || p.exitCode() != 0) {
        m_raison = programme + u' ' + arguments.join(u' ') + u" : " +
                   QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

bool FileCups::demarrer()
{
    // Given a folder list, findExecutable searches there and not in PATH, which often lacks
    // /usr/sbin for ordinary users.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
    if (cupsd.isEmpty() || lpadmin.isEmpty()) {
        m_raison = QStringLiteral("cupsd ou lpadmin absent (paquets cups-daemon et cups-client)");
        return false;
    }
    if (!m_dossier.isValid()) {
        m_raison = QStringLiteral("dossier temporaire");
        return false;
    }
    const QDir d(m_dossier.path());
    for (const char *sous : {"spool", "cache", "state", "tmp", "log", "ppd", "sortie", "bin/backend"})
        d.mkpath(QString::fromLatin1(sous));
    // The backend runs as the scheduler's unprivileged user: it must reach and write the output.
    QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QFile::setPermissions(d.filePath(QStringLiteral("sortie")), QFileDevice::Permissions(0x7777));
    // bin stands in for the system's ServerBin. Its backend folder is a real one, holding just the
    // script written below, while the other helpers are links to the installed ones.
    for (const char *sous : {"filter", "daemon", "cgi-bin", "notifier", "monitor"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sous),
                    d.filePath(QStringLiteral("bin/") + QString::fromLatin1(sous)));
    const QByteArray racine = d.path().toUtf8();
    const QByteArray socket = racine + "/cups.sock";
    // Listening on a socket file alone takes no network port, so several tests can run beside a
    // system scheduler. The open policy lets lpadmin create the queue without a password.
    bool ok = ecrire(d.filePath(QStringLiteral("cupsd.conf")),
                     "Listen " + socket + "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                     "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                     "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    // The spool, cache, state, temporary files and logs all go under the private folder; only
    // DataDir still points to the installed files. Each write runs only if the previous ones
    // succeeded.
    ok = ok && ecrire(d.filePath(QStringLiteral("cups-files.conf")),
                      "ServerRoot " + racine + "\nRequestRoot " + racine + "/spool\nCacheDir " + racine +
                          "/cache\nStateDir " + racine + "/state\nTempDir " + racine +
                          "/tmp\nErrorLog " + racine + "/log/error_log\nAccessLog " + racine +
                          "/log/access_log\nPageLog " + racine + "/log/page_log\nServerBin " + racine +
                          "/bin\nDataDir /usr/share/cups\nSandboxing relaxed\n");
    // Writes the document as it came, and what the job asked: copies, then its options.
    ok = ok && ecrire(d.filePath(QStringLiteral("bin/backend/copie")),
                      "#!/bin/sh\n"
                      "[ $# -eq 0 ] && { echo 'direct copie \"Unknown\" \"Copie\"'; exit 0; }\n"
                      "sortie=${DEVICE_URI#copie:}/$1\n"
                      "printf '%s\\n%s\\n' \"$4\" \"$5\" > \"$sortie.options.tmp\"\n"
                      "if [ -n \"$6\" ]; then cat \"$6\" > \"$sortie.tmp\"; else cat > \"$sortie.tmp\"; fi\n"
                      "mv \"$sortie.tmp\" \"$sortie.pdf\" && mv \"$sortie.options.tmp\" \"$sortie.options\"\n",
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!ok) {
        m_raison = QStringLiteral("configuration non écrite");
        return false;
    }
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -f cupsd stays in the foreground, so m_cupsd is the scheduler itself and the destructor
    // can stop it.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("cupsd.conf")),
                          QStringLiteral("-s"), d.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted(essai::delaiEchelle(10000))) {
        m_raison = QStringLiteral("cupsd ne démarre pas");
        return false;
    }
    // The scheduler is ready once its socket shows in the folder, watched from before the check.
    const QString cheminSocket = QString::fromUtf8(socket);
    QFileSystemWatcher veille({d.path()});
    QEventLoop boucle;
    QObject::connect(&veille, &QFileSystemWatcher::directoryChanged, &boucle, [&] {
        if (QFile::exists(cheminSocket))
            boucle.quit();
    });
    // The wait also ends if the scheduler exits early or after ten seconds, so a socket that never
    // shows cannot block the test.
    QObject::connect(&m_cupsd, &QProcess::finished, &boucle, &QEventLoop::quit);
    QTimer::singleShot(10000, &boucle, &QEventLoop::quit);
    if (!QFile::exists(cheminSocket))
        boucle.exec();
    // Set before lpadmin runs, because child processes inherit it: lpadmin here and lpstat later
    // reach this scheduler through it.
    qputenv("CUPS_SERVER", socket);
    // Placed after -p, -E enables the queue and makes it accept jobs; before it, the same option
    // would ask for encryption. The scheme "copie" selects the backend of that name, which strips
    // it to find the output folder: job 7 ends up in sortie/7.pdf. The queue becomes the default
    // only once it exists.
    return commande(lpadmin, {QStringLiteral("-p"), queue(), QStringLiteral("-E"), QStringLiteral("-v"),
                              QStringLiteral("copie:") + d.filePath(QStringLiteral("sortie"))}) &&
           commande(lpadmin, {QStringLiteral("-d"), queue()});
}

QString FileCups::cheminDocument(int numero) const
{
    return m_dossier.filePath(QStringLiteral("sortie/") + QString::number(numero) + QStringLiteral(".pdf"));
}

// The backend writes under a .tmp name and renames when done, so a non-empty result is never a
// half-copied document.
QByteArray FileCups::document(int numero) const
{
    QFile f(cheminDocument(numero));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The options file is renamed after the document, so it may still be absent for a moment when the
// document is already readable.
QString FileCups::options(int numero) const
{
    QFile f(m_dossier.filePath(QStringLiteral("sortie/") + QString::number(numero) + QStringLiteral(".options")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList FileCups::travaux() const
{
    QProcess p;
    // "-W all" adds finished jobs to the waiting ones, which lpstat lists alone by default. On a
    // timeout the list holds one explanatory line, so that it does not pass for an empty queue.
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue()});
    if (!p.waitForFinished(essai::delaiEchelle(20000)))
        return {QStringLiteral("lpstat sans réponse")};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
