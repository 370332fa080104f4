/*
 * Stores settings as keys and values in an INI file, which each access opens anew through ouvrir.
 * The one shared state is the path set by utiliserFichier, guarded by a mutex. Keys are escaped
 * alike for reading and writing, so code using the object from ouvrir directly must pass its keys
 * through cleEchappee to find the same entries.
 */
#include "Reglages.h"

#include <QMutex>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {

QMutex verrouChemin;
QString &cheminFichier()
{
    static QString chemin;
    return chemin;
}

} // namespace

namespace Reglages {

QString cleEchappee(const QString &cle)
{
    QString r;
    r.reserve(cle.size());
    for (const QChar c : cle) {
        // "%" is escaped too, so that different keys stay apart: "a/b" becomes a%2Fb, while
        // "a%2Fb" becomes a%252Fb.
        if (c == u'%')
            r += u"%25";
        else if (c == u'/')
            r += u"%2F";
        else if (c == u'\\')
            r += u"%5C";
        else
            r += c;
    }
    return r;
}

std::unique_ptr<QSettings> ouvrir()
{
    QString chemin;
    {
        // The path is copied under the lock, which is released before the file is opened.
        QMutexLocker l(&verrouChemin);
        chemin = cheminFichier();
    }
    if (!chemin.isEmpty())
        return std::make_unique<QSettings>(chemin, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Velcour"), QStringLiteral("Tavorel"));
}

void utiliserFichier(const QString &chemin)
{
    QMutexLocker l(&verrouChemin);
    cheminFichier() = chemin;
}

QVariant valeur(const QString &cle, const QVariant &defaut)
{
    return ouvrir()->value(cleEchappee(cle), defaut);
}

void ecrire(const QString &cle, const QVariant &v)
{
    auto s = ouvrir();
    s->setValue(cleEchappee(cle), v);
    s->sync();
}

void supprimer(const QString &cle)
{
    auto s = ouvrir();
    s->remove(cleEchappee(cle));
    s->sync();
}

bool contient(const QString &cle)
{
    return ouvrir()->contains(cleEchappee(cle));
}

qint64 entier(const QString &cle, qint64 defaut)
{
    const QVariant v = valeur(cle);
    if (!v.isValid())
        return defaut;
    bool ok = false;
    // INI files give texts back: read them as whole numbers, never through a double.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    // " 42 " gives 42; "4.5" or a number beyond 64 bits gives the default.
    return ok ? n : defaut;
}

QString texte(const QString &cle, const QString &defaut)
{
    const QVariant v = valeur(cle);
    return v.isValid() ? v.toString() : defaut;
}

} // namespace Reglages
