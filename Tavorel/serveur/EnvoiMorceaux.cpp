/*
 * Prepares a user's file for upload and sends it piece by piece. The caller reads the file first,
 * looks at the refusal in the result, then passes the bytes on with a function that sends one
 * chunk. Reading happens on a pool thread and reports failure as a value, while a failed send
 * travels as an exception through the awaiting coroutine.
 */
#include "EnvoiMorceaux.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace EnvoiMorceaux {

// "/tmp/Plan:Nord.JPEG" gives "Plan-Nord.jpg", and "Devis.Final.PDF" gives "Devis.Final.pdf": only
// what follows the last dot is lowered, and a name without a dot keeps its case.
QString nomEnvoi(const QString &fichier)
{
    QString nom = QFileInfo(fichier).fileName();
    nom.replace(u'/', u'-').replace(u':', u'-');
    if (nom.toLower().endsWith(".jpeg"_L1))
        nom = nom.left(nom.size() - 5) + ".jpg"_L1;
    const qsizetype point = nom.lastIndexOf(u'.');
    if (point >= 0)
        nom = nom.left(point) + nom.mid(point).toLower();
    return nom;
}

QCoro::Task<Lecture> lire(QString fichier, qint64 minimum, qint64 maximum)
{
    QFuture<Lecture> lecture = QtConcurrent::run([fichier, minimum, maximum] {
        Lecture l;
        const QFileInfo info(fichier);
        // Tested before opening, because opening a FIFO for reading can block the pool thread
        // until a writer appears.
        if (!info.isFile()) {
            l.refus = Lecture::Refus::pasUnFichier;
            return l;
        }
        if (info.size() < minimum || info.size() > maximum) {
            l.refus = Lecture::Refus::taille;
            return l;
        }
        QFile f(fichier);
        if (!f.open(QIODevice::ReadOnly)) {
            l.refus = Lecture::Refus::illisible;
            l.erreur = f.errorString();
            return l;
        }
        // The file may have grown since its size was read: never more than the bound.
        l.octets = f.read(maximum + 1);
        // An empty result from read can mean an empty file or a failure; only error() tells them
        // apart.
        if (f.error() != QFileDevice::NoError) {
            l.refus = Lecture::Refus::illisible;
            l.erreur = f.errorString();
            l.octets.clear();
            return l;
        }
        // The one byte asked beyond the bound reveals growth: with a maximum of 1000, getting 1001
        // bytes means the file is now too large.
        if (l.octets.size() < minimum || l.octets.size() > maximum) {
            l.refus = Lecture::Refus::taille;
            l.octets.clear();
            return l;
        }
        l.typeMime = QMimeDatabase().mimeTypeForData(l.octets).name();
        return l;
    });
    co_return co_await lecture;
}

QCoro::Task<> envoyer(QByteArray octets, std::function<QCoro::Task<>(Morceau)> envoi)
{
    const qsizetype taille = octets.size();
    qsizetype position = 0;
    // The test comes last so that empty input still sends one chunk, with position 0 and fin true.
    // For 1,500,000 bytes the positions are 0, 700,000 and 1,400,000, and only the last chunk, of
    // 100,000 bytes, has fin set. As 700,000 is not a multiple of 3, each full chunk ends with its
    // own Base64 padding and must be decoded separately.
    do {
        const qsizetype fin = std::min(taille, position + tailleMorceau);
        Morceau m{position, QString::fromLatin1(octets.mid(position, fin - position).toBase64()),
                  fin == taille};
        QCoro::Task<> tache = envoi(std::move(m));
        co_await std::move(tache);
        position = fin;
    } while (position < taille);
}

} // namespace EnvoiMorceaux
