#pragma once

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

struct LigneBrute;

// One free field of a server table: an entry of the record's "Infos" text or of its "Données"
// object. The lists show it as a further column keyed "I-" + name or "D-" + name.
struct SousChamp
{
    enum class Prefixe { infos, donnees };

    Prefixe prefixe = Prefixe::infos;
    QString nom;
    QChar type; // the server's one-character code ("T" text, "N" number, "B" yes/no...)

    bool operator==(const SousChamp &) const = default;

    // "I-" or "D-".
    static QString texte(Prefixe prefixe);
    // The prefix of a raw value; none for anything but "I-" and "D-".
    static std::optional<Prefixe> depuisTexte(QStringView brut);

    // The column key: prefix followed by the name.
    QString cle() const;

    // The fields listed in one "Texte" value of the server: lines of "label<TAB>Tnom, Npoids";
    // malformed pieces and names repeated ignoring case are skipped.
    static QList<SousChamp> analyser(QStringView texte, Prefixe prefixe);
    // The fields of the "infos" rows, then of the "donnees" rows, in reply order.
    static QList<SousChamp> depuis(const QList<LigneBrute> &infos,
                                   const QList<LigneBrute> &donnees);
    // The sub-fields named by the keys of a map key → type ("I-couleur", "D-poids"), sorted.
    static QList<SousChamp> detectes(const QMap<QString, QChar> &dans);
    // Natural order on the column key: case ignored, digit runs compared as numbers.
    static bool precede(const SousChamp &a, const SousChamp &b);
};
