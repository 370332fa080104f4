#include "TexteFiltre.h"

#include "LectureNombre.h"

namespace TexteFiltre {

double nombreOuZero(QStringView texte)
{
    QString t = texte.toString();
    t.replace(u',', u'.');
    return LectureNombre::decimal(t).value_or(0.0);
}

} // namespace TexteFiltre
