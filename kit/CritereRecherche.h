#pragma once

#include "ChampRecherche.h"
#include "Contact.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A typed search pattern, folded and cut once so that it can be tried against many texts.
// "@" stands for any run of characters; a pattern without "@" matches the texts that begin with
// it; an empty (or blank) pattern and "@" alone match everything.
class MotifRecherche
{
public:
    MotifRecherche() = default;
    explicit MotifRecherche(QStringView motif);

    // Against a text already folded with Normalisation::cle.
    bool correspondCle(QStringView cleTexte) const;
    // Against a raw text, folded here (not trimmed).
    bool correspond(QStringView texte) const;

private:
    QStringList m_parties;
    QString m_cle;
    bool m_tout = true;
    bool m_joker = false;
    bool m_debutLibre = false;
    bool m_finLibre = false;
};

// One criteria row of the directory search: a field and the pattern typed for it.
struct CritereRecherche
{
    ChampRecherche champ = ChampRecherche::nom;
    QString valeur;

    // A blank pattern takes no part in the search.
    bool estVide() const;

    // The text-pattern test of the whole model: both texts folded, the pattern trimmed of blanks.
    static bool correspond(QStringView texte, QStringView motif);

    // The contacts, in their order, that every non-blank criterion matches; with
    // `masquerContacts`, the contact persons attached to a company are left out too. A name
    // criterion also tries the family name; a phone criterion with digits looks for them as one
    // run among the digits of each phone, whatever the separators.
    static QList<Contact> filtrer(const QList<Contact> &contacts,
                                  const QList<CritereRecherche> &criteres, bool masquerContacts);

    // The texts a contact offers for a column: the field's texts for a field label, else the
    // contact's value of that server column (free "I-" and "D-" columns included).
    static QStringList valeurs(const Contact &contact, const QString &colonne);

    bool operator==(const CritereRecherche &) const = default;
};

size_t qHash(const CritereRecherche &critere, size_t seed = 0) noexcept;
