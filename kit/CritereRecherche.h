#pragma once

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

struct CritereRecherche
{
    // The text-pattern test of the whole model: both texts folded, the pattern trimmed of blanks.
    static bool correspond(QStringView texte, QStringView motif);
};
