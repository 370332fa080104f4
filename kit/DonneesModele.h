#pragma once

#include "DonneesEtat.h"
#include "FormatMonnaie.h"
#include "FormuleModele.h"
#include "LigneBrute.h"
#include "ModeleDoc.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The data of one rendering of a template, gathered once and only read afterwards: a value per
// placeholder name, the fetched rows of each lines block, the company logo and the company keys
// offered to the template editor.
struct DonneesModele
{
    struct GroupeCles
    {
        QString groupe;
        QStringList jetons; // "S:" names
        bool operator==(const GroupeCles &) const = default;
    };

    QMap<QString, LigneBrute::Valeur> valeurs;
    QMap<QString, DonneesEtat> lignes;               // by lines block id
    QMap<QString, QList<QStringList>> lignesChemins; // by lines block id: fetched column paths
    std::optional<QByteArray> logo;
    QList<GroupeCles> clesSociete;

    bool operator==(const DonneesModele &) const = default;

    // The text with every placeholder filled: «#formula» from the table's catalogue, any other
    // name from `valeurs`. Without data the text is returned unchanged.
    static QString rendre(const QString &texte, const QString &table,
                          const std::optional<DonneesModele> &donnees,
                          const FormatMonnaie &monnaie);
    QString valeurFormule(const QString &nom, int profondeur,
                          const QList<FormuleModele> &catalogue,
                          const FormatMonnaie &monnaie) const;
    // How one value prints: money by its field name, French numbers, dates, "Oui"/"Non".
    static QString valeurFormatee(const QString &nom, const std::optional<LigneBrute::Valeur> &v,
                                  const FormatMonnaie &monnaie);
    // The display text of a value, trimmed of blanks and tabs; empty when absent.
    QString texteValeur(const QString &nom) const;

    // The placeholders a block reads, as a text to scan.
    static QString champsRequis(const ElementModele &bloc);
    // The field names a template needs fetched, without duplicates, in first-use order.
    static QStringList champsUtilises(const ModeleDoc &modele);
};
