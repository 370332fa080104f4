#pragma once

#include <QString>

#include <optional>

// Requests left for a window that is opened, or already open, and that reads them when it is
// shown or told by its notification: the document type the settings page must select
// ("tl.parametrage.type") and the tab the company window must show ("tl.societe.onglet").
// Main thread.
namespace DemandesFenetres {

std::optional<int> typeDemande();
void demanderType(std::optional<int> code);
// The request, cleared: the reader applies it once.
std::optional<int> prendreType();

QString ongletDemande();
void demanderOnglet(const QString &onglet);
QString prendreOnglet();

} // namespace DemandesFenetres
