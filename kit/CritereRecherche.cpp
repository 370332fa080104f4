#include "CritereRecherche.h"

#include "Normalisation.h"

MotifRecherche::MotifRecherche(QStringView motif)
    : m_cle(Normalisation::sansBlancs(Normalisation::cle(motif)).toString())
{
    if (m_cle.isEmpty() || m_cle == u"@")
        return;
    m_tout = false;
    if (!m_cle.contains(u'@'))
        return;
    m_joker = true;
    m_debutLibre = m_cle.startsWith(u'@');
    m_finLibre = m_cle.endsWith(u'@');
    m_parties = m_cle.split(u'@', Qt::SkipEmptyParts);
    m_tout = m_parties.isEmpty();
}

bool MotifRecherche::correspondCle(QStringView cleTexte) const
{
    if (m_tout)
        return true;
    if (!m_joker)
        return cleTexte.startsWith(m_cle);
    QStringView reste = cleTexte;
    qsizetype i = 0;
    const qsizetype n = m_parties.size();
    if (!m_debutLibre) {
        if (!reste.startsWith(m_parties.first()))
            return false;
        reste = reste.sliced(m_parties.first().size());
        i = 1;
    }
    // The parts never overlap: each is looked for after the previous one.
    for (; i < n; ++i) {
        const QString &partie = m_parties.at(i);
        if (i == n - 1 && !m_finLibre)
            return reste.endsWith(partie);
        const qsizetype trouve = reste.indexOf(partie);
        if (trouve < 0)
            return false;
        reste = reste.sliced(trouve + partie.size());
    }
    return true;
}

bool MotifRecherche::correspond(QStringView texte) const
{
    if (m_tout)
        return true;
    return correspondCle(Normalisation::cle(texte));
}

bool CritereRecherche::correspond(QStringView texte, QStringView motif)
{
    return MotifRecherche(motif).correspond(texte);
}
