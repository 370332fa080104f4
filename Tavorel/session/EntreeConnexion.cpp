/*
 * Derives a menu row's identity and title from its connection and optional company.
 */
#include "session/EntreeConnexion.h"

#include "session/AuthViewModel.h"

#include <QRegularExpression>

QString EntreeConnexion::id() const
{
    return connexion.cle() + u'|' + QString::number(societe ? societe->id : 0);
}

QString EntreeConnexion::titre() const
{
    const QString suffixe = AuthViewModel::suffixeServeur(connexion.serveur);
    QString libelle = connexion.libelle;
    // The suffix comes off before the split and goes back last: "Marie DURAND - Dev 4D" with
    // company "Alpha" gives "Marie Alpha - Dev 4D".
    if (!suffixe.isEmpty() && libelle.endsWith(suffixe))
        libelle.chop(suffixe.size());
    const QStringList mots = libelle.split(QRegularExpression(QStringLiteral("\\s+")),
                                           Qt::SkipEmptyParts);
    QString t = mots.isEmpty() ? libelle : mots.first();
    if (societe)
        t += u' ' + societe->nom;
    return t + suffixe;
}
