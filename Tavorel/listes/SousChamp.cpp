/*
 * Turns the text definitions of sub-fields into prefixed names with a type character, and finds
 * sub-fields again from keys already in use. Parsing keeps the order of the text; detection sorts
 * by the full key. Both drop names that differ only by case.
 */
#include "listes/SousChamp.h"

#include "LigneBrute.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

QString SousChamp::texte(Prefixe prefixe)
{
    return prefixe == Prefixe::donnees ? u"D-"_s : u"I-"_s;
}

std::optional<SousChamp::Prefixe> SousChamp::depuisTexte(QStringView brut)
{
    if (brut == u"I-")
        return Prefixe::infos;
    if (brut == u"D-")
        return Prefixe::donnees;
    return std::nullopt;
}

QString SousChamp::cle() const
{
    return texte(prefixe) % nom;
}

QList<SousChamp> SousChamp::analyser(QStringView texte, Prefixe prefixe)
{
    QList<SousChamp> champs;
    QSet<QString> vus;
    // Splitting on line feeds and then on carriage returns accepts all three line endings, and the
    // empty parts between "\r" and "\n" vanish.
    for (const QStringView brute : texte.tokenize(u'\n')) {
        for (const QStringView ligne : brute.tokenize(u'\r', Qt::SkipEmptyParts)) {
            // Text up to the first tab is a heading and is ignored; without a tab the whole line
            // is the list. "Client\tAVille, RRemise" gives the name "Ville" with character A, then
            // "Remise" with R.
            const qsizetype tab = ligne.indexOf(u'\t');
            const QStringView liste = tab < 0 ? ligne : ligne.mid(tab + 1);
            for (QStringView morceau : liste.tokenize(u',', Qt::SkipEmptyParts)) {
                while (!morceau.isEmpty() && (morceau.front() == u' ' || morceau.front() == u'\t'))
                    morceau = morceau.mid(1);
                while (!morceau.isEmpty() && (morceau.back() == u' ' || morceau.back() == u'\t'))
                    morceau.chop(1);
                // One character is the type and the rest the name, so a piece needs at least two.
                if (morceau.size() < 2)
                    continue;
                const QString nom = morceau.mid(1).toString();
                const QString minuscule = nom.toLower();
                if (vus.contains(minuscule))
                    continue;
                vus.insert(minuscule);
                champs.append({prefixe, nom, morceau.front()});
            }
        }
    }
    return champs;
}

QList<SousChamp> SousChamp::depuis(const QList<LigneBrute> &infos,
                                   const QList<LigneBrute> &donnees)
{
    QList<SousChamp> champs;
    for (const LigneBrute &l : infos)
        champs += analyser(l.texte(u"Texte"_s), Prefixe::infos);
    for (const LigneBrute &l : donnees)
        champs += analyser(l.texte(u"Texte"_s), Prefixe::donnees);
    return champs;
}

QList<SousChamp> SousChamp::detectes(const QMap<QString, QChar> &dans)
{
    QList<SousChamp> champs;
    QSet<QString> vues;
    for (auto it = dans.cbegin(); it != dans.cend(); ++it) {
        const QString &cle = it.key();
        // The prefix takes two characters, so a key needs a third to have a name; "I-" alone is
        // skipped.
        const auto prefixe = depuisTexte(QStringView(cle).left(2));
        if (!prefixe || cle.size() < 3)
            continue;
        const QString minuscule = cle.toLower();
        if (vues.contains(minuscule))
            continue;
        vues.insert(minuscule);
        champs.append({*prefixe, cle.mid(2), it.value()});
    }
    // Numeric, case-insensitive order puts "I-Note 2" before "I-Note 10", and the prefix, part of
    // the compared key, puts "D-" names before "I-" names.
    std::stable_sort(champs.begin(), champs.end(), &SousChamp::precede);
    return champs;
}

bool SousChamp::precede(const SousChamp &a, const SousChamp &b)
{
    // The collator is not thread-safe to share; one per thread keeps the sort usable anywhere.
    thread_local const QCollator ordre = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return ordre.compare(a.cle(), b.cle()) < 0;
}
