#include "commun/Icone4D.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

QString fichier(const QString &base)
{
    for (const auto extension : {".svg"_L1, ".png"_L1}) {
        const QString chemin = base % extension;
        if (QFile::exists(chemin))
            return chemin;
    }
    return {};
}

bool apparenceSombre()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

QIcon Icone4D::icone(const QString &nom)
{
    const QString base = u":/icones/ic-"_s % nom;
    QString chemin;
    if (apparenceSombre())
        chemin = fichier(base % "-blanc"_L1);
    if (chemin.isEmpty())
        chemin = fichier(base);
    return chemin.isEmpty() ? QIcon() : QIcon(chemin);
}
