/*
 * Every getter reads the stored value through Reglages, with no copy kept here, and every setter
 * writes before it emits, so the write call has been made by the time a slot runs.
 */
#include "session/Preferences.h"

#include "Reglages.h"

Preferences &Preferences::shared()
{
    // Created on first use and never deleted, so no destructor runs at exit.
    static auto *instance = new Preferences;
    return *instance;
}

bool Preferences::couleurs() const
{
    return Reglages::valeur(cleCouleurs, true).toBool();
}

void Preferences::setCouleurs(bool valeur)
{
    Reglages::ecrire(cleCouleurs, valeur);
    Q_EMIT couleursChange(valeur);
}

bool Preferences::couleurParOnglet() const
{
    return Reglages::valeur(cleCouleurParOnglet, false).toBool();
}

void Preferences::setCouleurParOnglet(bool valeur)
{
    Reglages::ecrire(cleCouleurParOnglet, valeur);
    Q_EMIT couleurParOngletChange(valeur);
}

QString Preferences::polices() const
{
    return Reglages::texte(clePolices);
}

void Preferences::setPolices(const QString &valeur)
{
    Reglages::ecrire(clePolices, valeur);
    Q_EMIT policesChange(valeur);
}

#include "moc_Preferences.cpp"
