#pragma once

#include "AfficheCandidate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

// What the film poster picker needs to talk to the IMDb suggestion service and to Wikipedia:
// request addresses, reading of their replies into candidates, and the final order. Nothing here
// sends a request; a reply that cannot be used gives no candidate.
// Every request carries the header "User-Agent: " + agentUtilisateur, a 20 s time-out, and only
// a reply of status 200 is read.
namespace RechercheAffiches {

inline constexpr char agentUtilisateur[] = "TavorelMac/1.0 (https://www.velcour.fr)";
// Greatest image height asked of the IMDb image service.
inline constexpr int hauteurMaximale = 1500;
// IMDb entry types whose posters are offered.
const QStringList &typesIMDb();

// User defaults holding the base address of each outside service, and their values when unset.
// The Wikipedia one holds "{langue}" once, replaced by the edition's language code. A base is
// https, with no user, query or fragment; the services' paths are appended to it.
inline constexpr char cleAdresseIMDb[] = "tl_affiches_imdb";
inline constexpr char cleAdresseWikipedia[] = "tl_affiches_wikipedia";
inline constexpr char adresseIMDbParDefaut[] = "https://v3.sg.media-imdb.com";
inline constexpr char adresseWikipediaParDefaut[] = "https://{langue}.wikipedia.org";
// The base address in use; none when the setting is unusable.
std::optional<QUrl> adresseIMDb();
std::optional<QUrl> adresseWikipedia(const QString &langue);

// (page title, image file name) found by a Wikipedia search.
using PageImage = std::pair<QString, QString>;

std::optional<QUrl> urlIMDb(const QString &titre);
QList<AfficheCandidate> candidatsIMDb(const QByteArray &corps);

// `langue` is a Wikipedia language code ("en", "fr"); anything else gives no address.
std::optional<QUrl> urlRechercheWikipedia(const QString &titre, std::optional<int> annee,
                                          const QString &langue);
QList<PageImage> imagesWikipedia(const QByteArray &corps);
std::optional<QUrl> urlInfosImages(const QStringList &fichiers, const QString &langue);
QList<AfficheCandidate> candidatsWikipedia(const QByteArray &corps, const QList<PageImage> &pages,
                                           const QString &langue);

// Repeated images dropped (the first gathered kept); posters of the film's year (±1) first,
// then the tallest, then in the order gathered.
QList<AfficheCandidate> trier(const QList<AfficheCandidate> &candidats, std::optional<int> annee);

} // namespace RechercheAffiches
