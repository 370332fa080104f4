#pragma once

#include <QString>
#include <QStringList>

// An account filter text made ready for testing many account codes: codes or prefixes
// separated by "|" ("411|401"), or a range "401>409" whose upper bound counts as a prefix.
class CompteFiltre
{
public:
    explicit CompteFiltre(const QString &filtre);

    bool correspond(const QString &compte) const;

private:
    enum class Forme
    {
        tout,
        prefixes,
        intervalle
    };
    Forme forme = Forme::tout;
    QStringList prefixes;
    QString bas;
    QString haut;
};
