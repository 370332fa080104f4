#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The configurable fields of a record, as the server's "Infos…" documents define them. A tab
// document holds one tab per line: "[module:]name", a TAB, then field definitions separated by
// commas, each a type character followed by the field's name ("SEtat;Neuf;Occasion" for a
// choice among values).

enum class SourceInfos { infos, donnees };

struct ChampInfos
{
    QChar type = u'T';
    QString nom;
    QStringList choix;

    // The first character is the type, the rest the name; for "S" the rest is cut at ";" into
    // the name and the choices (empty pieces kept).
    static ChampInfos depuisDefinition(QStringView definition);
    // The key the edited value lives under: "D-" for a Données tab, else "M-" for a type M
    // field and "I-" for the others.
    QString cle(SourceInfos source) const;
    // The text the editor shows for a stored value: yes/no as "1"/"0", an ISO date as
    // day/month/year, everything else unchanged.
    static QString valeurEdition(QChar type, const QString &valeur);
    QString valeurEdition(const QString &valeur) const { return valeurEdition(type, valeur); }

    bool estNumerique() const { return type == u'N' || type == u'E' || type == QChar(0x20AC); }

    bool operator==(const ChampInfos &) const = default;
};

struct OngletInfos
{
    int id = 0;
    QString nom;
    SourceInfos source = SourceInfos::infos;
    QList<ChampInfos> champs;
    QString module;

    // The tabs of one document, numbered from `premierId` in line order.
    static QList<OngletInfos> depuisDocument(QStringView texte, SourceInfos source, int premierId);

    bool operator==(const OngletInfos &) const = default;
};
