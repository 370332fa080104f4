/*
 * Keeps one pending document type and one pending tab in function-local statics shared by the
 * whole process; a new request replaces the unread one, and an empty text is the cleared state of
 * the tab.
 */
#include "session/DemandesFenetres.h"

#include <utility>

namespace {

std::optional<int> &type()
{
    static std::optional<int> t;
    return t;
}

QString &onglet()
{
    static QString o;
    return o;
}

} // namespace

std::optional<int> DemandesFenetres::typeDemande()
{
    return type();
}

void DemandesFenetres::demanderType(std::optional<int> code)
{
    type() = code;
}

std::optional<int> DemandesFenetres::prendreType()
{
    return std::exchange(type(), std::nullopt);
}

QString DemandesFenetres::ongletDemande()
{
    return onglet();
}

void DemandesFenetres::demanderOnglet(const QString &o)
{
    onglet() = o;
}

QString DemandesFenetres::prendreOnglet()
{
    return std::exchange(onglet(), QString());
}
