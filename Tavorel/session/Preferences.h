#pragma once

#include <QObject>
#include <QString>

// The interface preferences kept in the user defaults, with a signal for each, so that open
// windows follow a change at once. Keys: "apparence.couleurs" (default true),
// "apparence.couleurParOnglet" (default false), "modeles.polices" (PostScript names of the
// offered faces, ascending, joined by line feeds; empty: every font). Main thread.
class Preferences : public QObject
{
    Q_OBJECT

public:
    static inline const QString cleCouleurs = QStringLiteral("apparence.couleurs");
    static inline const QString cleCouleurParOnglet = QStringLiteral("apparence.couleurParOnglet");
    static inline const QString clePolices = QStringLiteral("modeles.polices");

    static Preferences &shared();

    bool couleurs() const;
    void setCouleurs(bool valeur);
    bool couleurParOnglet() const;
    void setCouleurParOnglet(bool valeur);
    QString polices() const;
    void setPolices(const QString &valeur);

Q_SIGNALS:
    void couleursChange(bool couleurs);
    void couleurParOngletChange(bool valeur);
    void policesChange(const QString &valeur);

private:
    Preferences() = default;
};
