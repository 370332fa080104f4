#pragma once

#include <QString>

#include <optional>

// What the application says about its own version: the short version shown to the user and the
// build number (major × 1000000 + minor × 10000 + patch × 100 + n) that picks the release notes.
// Both are texts as a packaging step writes them; readers parse them and fall back on their own.
namespace InfosApplication {

// The short version ("1.0.7"); none when it is not known.
std::optional<QString> versionCourte();
// The build number as written ("1000726"); none when it is not known.
std::optional<QString> build();

// Tests: replace either value (none removes it) and put both back.
void definirPourEssai(std::optional<QString> versionCourte, std::optional<QString> build);
void restaurerPourEssai();

} // namespace InfosApplication

// The build number modulo 100, sign kept; 0 when the build is unknown or not a whole number.
qint64 numeroBuild();
