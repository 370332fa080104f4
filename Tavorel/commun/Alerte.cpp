#include "commun/Alerte.h"

#include "commun/TexteEnClair.h"

#include "APIError.h"

#include <QMessageBox>

namespace Alerte {

QString messageInattendu()
{
    return QStringLiteral("Une erreur inattendue s'est produite.");
}

QString messageEchec(std::exception_ptr echec)
{
    if (!echec)
        return messageInattendu();
    try {
        std::rethrow_exception(echec);
    } catch (const APIError &e) {
        return e.errorDescription();
    } catch (...) {
    }
    return messageInattendu();
}

void remplir(QMessageBox &boite, const QString &titre, const QString &message)
{
    boite.setTextFormat(Qt::PlainText);
    boite.setText(titre);
    // The informative text has no format setting of its own: it always gets the rich-text form
    // that Qt shows literally.
    boite.setInformativeText(TexteEnClair::riche(message));
}

} // namespace Alerte
