#include "TracePerf.h"

#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Horloge = std::chrono::system_clock;

std::mutex &verrouChemin()
{
    static std::mutex m;
    return m;
}

QByteArray &chemin()
{
    static QByteArray c = QByteArrayLiteral("/tmp/tavorel_perf.log");
    return c;
}

// One worker: lines reach the file in the order the calls queued them.
QThreadPool &file()
{
    static QThreadPool *f = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *f;
}

// Appends to an existing regular file of ours only. /tmp is shared: without O_NOFOLLOW another
// user's symbolic link there would make us write into whatever it points to, and O_NONBLOCK
// keeps a FIFO planted at the path from blocking the worker.
void ajouter(const QByteArray &fichier, const QByteArray &ligne)
{
    const int fd =
        ::open(fichier.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat etat
    {
    };
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    const char *p = ligne.constData();
    qsizetype reste = ligne.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(reste));
        if (n <= 0)
            break; // disk full or the like: the line is lost, the caller never knows
        p += n;
        reste -= n;
    }
    ::close(fd);
}

} // namespace

namespace TracePerf {

QByteArray ligne(qint64 ecouleMs, const QString &message)
{
    char nombre[32];
    std::snprintf(nombre, sizeof nombre, "%5lld", static_cast<long long>(ecouleMs));
    return QByteArrayLiteral("[t+") + nombre + QByteArrayLiteral("ms] ") + message.toUtf8() + '\n';
}

void definirFichier(const QString &c)
{
    std::lock_guard garde(verrouChemin());
    chemin() = c.toLocal8Bit();
}

QString fichier()
{
    std::lock_guard garde(verrouChemin());
    return QString::fromLocal8Bit(chemin());
}

void attendreEcritures()
{
    file().waitForDone();
}

} // namespace TracePerf

void tracePerf(const QString &message)
{
    const auto maintenant = Horloge::now();
    static const auto reference = Horloge::now();
    // Truncated toward zero: the first call, a few microseconds before the reference, shows 0.
    const qint64 ecoule =
        std::chrono::duration_cast<std::chrono::microseconds>(maintenant - reference).count() /
        1000;
    QByteArray fichier;
    {
        std::lock_guard garde(verrouChemin());
        fichier = chemin();
    }
    file().start([fichier, l = TracePerf::ligne(ecoule, message)] { ajouter(fichier, l); });
}
