#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The user defaults of the application: one INI file (organisation "Velcour", application
// "Tavorel"). Keys are taken exactly as given: a "/" or "\" inside a key (a server address, say)
// is escaped so that it never opens a settings group.
// Safe from any thread: every call works on its own QSettings object.
namespace Reglages {

QVariant valeur(const QString &cle, const QVariant &defaut = {});
void ecrire(const QString &cle, const QVariant &valeur);
void supprimer(const QString &cle);
bool contient(const QString &cle);

// Integer stored under a key; `defaut` when absent or not a whole number in range.
qint64 entier(const QString &cle, qint64 defaut = 0);
QString texte(const QString &cle, const QString &defaut = {});

// The key as written in the file.
QString cleEchappee(const QString &cle);

// A settings object on the application's file (for code that needs groups or all keys).
std::unique_ptr<QSettings> ouvrir();

// Tests point the user defaults at a file of their own before anything reads them.
void utiliserFichier(const QString &chemin);

} // namespace Reglages
