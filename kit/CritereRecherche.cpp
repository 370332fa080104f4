#include "CritereRecherche.h"

#include "Normalisation.h"

#include <algorithm>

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
    // One buffer per thread: a pattern is tried against every row of a list.
    thread_local QString cle;
    Normalisation::cleDans(texte, cle);
    return correspondCle(cle);
}

bool CritereRecherche::correspond(QStringView texte, QStringView motif)
{
    return MotifRecherche(motif).correspond(texte);
}

bool CritereRecherche::estVide() const
{
    return Normalisation::sansBlancs(valeur).isEmpty();
}

namespace {

// A criterion made ready once for a whole filtering pass.
struct CriterePrepare
{
    ChampRecherche champ;
    MotifRecherche motif;
    QString chiffres; // of a phone criterion

    bool accepte(const Contact &contact, const std::optional<Coordonnees> &coordonnees) const
    {
        switch (champ) {
        case ChampRecherche::nom:
            return motif.correspond(contact.nom) || motif.correspond(contact.nomDeFamille);
        case ChampRecherche::prenom:
            return motif.correspond(contact.prenom);
        case ChampRecherche::adresse:
            return motif.correspond(contact.adresse);
        case ChampRecherche::codePostal:
            return motif.correspond(contact.codePostal);
        case ChampRecherche::ville:
            return motif.correspond(contact.ville);
        case ChampRecherche::pays:
            return motif.correspond(contact.pays);
        case ChampRecherche::fonction:
            return motif.correspond(contact.fonction);
        case ChampRecherche::type: {
            const QStringList types = contact.types();
            return std::any_of(types.begin(), types.end(),
                               [this](const QString &t) { return motif.correspond(t); });
        }
        case ChampRecherche::telephone:
            for (const Coordonnees::Entree &e : coordonnees->entrees) {
                if (e.genre != Coordonnees::Genre::mobile && e.genre != Coordonnees::Genre::telephone)
                    continue;
                if (chiffres.isEmpty() ? motif.correspond(e.valeur)
                                       : Coordonnees::chiffres(e.valeur).contains(chiffres))
                    return true;
            }
            return false;
        case ChampRecherche::email:
            for (const Coordonnees::Entree &e : coordonnees->entrees) {
                if (e.genre == Coordonnees::Genre::email && motif.correspond(e.valeur))
                    return true;
            }
            return false;
        }
        return false;
    }
};

} // namespace

QList<Contact> CritereRecherche::filtrer(const QList<Contact> &contacts,
                                         const QList<CritereRecherche> &criteres,
                                         bool masquerContacts)
{
    QList<CriterePrepare> actifs;
    bool besoinCoordonnees = false;
    for (const CritereRecherche &c : criteres) {
        if (c.estVide())
            continue;
        actifs.append({c.champ, MotifRecherche(c.valeur),
                       c.champ == ChampRecherche::telephone ? Coordonnees::chiffres(c.valeur)
                                                             : QString()});
        besoinCoordonnees = besoinCoordonnees || c.champ == ChampRecherche::telephone
                            || c.champ == ChampRecherche::email;
    }
    if (actifs.isEmpty() && !masquerContacts)
        return contacts;
    QList<Contact> resultat;
    for (const Contact &contact : contacts) {
        if (masquerContacts && contact.idSociete > 0)
            continue;
        std::optional<Coordonnees> coordonnees;
        if (besoinCoordonnees)
            coordonnees = contact.coordonnees();
        const bool garde = std::all_of(actifs.begin(), actifs.end(), [&](const CriterePrepare &c) {
            return c.accepte(contact, coordonnees);
        });
        if (garde)
            resultat.append(contact);
    }
    return resultat;
}

QStringList CritereRecherche::valeurs(const Contact &contact, const QString &colonne)
{
    const auto champ = champDepuisLibelle(colonne);
    if (!champ)
        return {contact.valeur(colonne)};
    const auto entrees = [&contact](bool (*voulu)(Coordonnees::Genre)) {
        QStringList resultat;
        for (const Coordonnees::Entree &e : contact.coordonnees().entrees) {
            if (voulu(e.genre))
                resultat.append(e.valeur);
        }
        return resultat;
    };
    switch (*champ) {
    case ChampRecherche::nom:
        return {contact.nom, contact.nomDeFamille};
    case ChampRecherche::prenom:
        return {contact.prenom};
    case ChampRecherche::adresse:
        return {contact.adresse};
    case ChampRecherche::codePostal:
        return {contact.codePostal};
    case ChampRecherche::ville:
        return {contact.ville};
    case ChampRecherche::pays:
        return {contact.pays};
    case ChampRecherche::fonction:
        return {contact.fonction};
    case ChampRecherche::type:
        return contact.types();
    case ChampRecherche::telephone:
        return entrees([](Coordonnees::Genre g) {
            return g == Coordonnees::Genre::mobile || g == Coordonnees::Genre::telephone;
        });
    case ChampRecherche::email:
        break;
    }
    return entrees([](Coordonnees::Genre g) { return g == Coordonnees::Genre::email; });
}

size_t qHash(const CritereRecherche &critere, size_t seed) noexcept
{
    return qHashMulti(seed, int(critere.champ), critere.valeur);
}
