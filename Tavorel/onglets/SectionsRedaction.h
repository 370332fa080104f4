#pragma once

#include "session/GestionState.h"

#include <QList>
#include <QString>

#include <utility>

// The sections of the "Rédactionnels" tab (menus, pages, one per editorial category, mailings,
// isolated pages, offline pages) and the themes of a category section, from the value lists
// and filter preferences of the management state.
namespace SectionsRedaction {

// (identifier, title).
using Section = std::pair<QString, QString>;

// "Rédactionnel Catégories" without the entries of empty label.
QList<GestionState::ValeurListe> categories(const GestionState &gestion);
QList<Section> sections(const GestionState &gestion);
// The themes of the category whose section is `section`; empty for a fixed section.
QList<GestionState::ValeurListe> themes(const GestionState &gestion, const QString &section);

} // namespace SectionsRedaction
