/*
 * Builds the free fields of a table, either from the server's rows or from column keys already in
 * use, and defines their sort order. depuis() hands the "Texte" of each row to analyser(), which
 * splits it and drops repeats; detectes() takes whole keys apart with depuisTexte() and sorts the
 * result with precede(). texte() and depuisTexte() are the two directions of one prefix form, so
 * they must change together.
 */
#include "SousChamp.h"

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
    for (const QStringView brute : texte.tokenize(u'\n')) {
        for (const QStringView ligne : brute.tokenize(u'\r', Qt::SkipEmptyParts)) {
            const qsizetype tab = ligne.indexOf(u'\t');
            // A line without a tab is read as a list from its first character.
            const QStringView liste = tab < 0 ? ligne : ligne.mid(tab + 1);
            for (QStringView morceau : liste.tokenize(u',', Qt::SkipEmptyParts)) {
                while (!morceau.isEmpty() && (morceau.front() == u' ' || morceau.front() == u'\t'))
                    morceau = morceau.mid(1);
                while (!morceau.isEmpty() && (morceau.back() == u' ' || morceau.back() == u'\t'))
                    morceau.chop(1);
                // A piece needs a type character and at least one character of name: from
                // "Tcouleur, N" only "couleur" with type T is kept.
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
    // Each call to analyser() starts with no names seen, so repeats are dropped within one row's
    // text, not across rows.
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
        const auto prefixe = depuisTexte(QStringView(cle).left(2));
        if (!prefixe || cle.size() < 3)
            continue;
        const QString minuscule = cle.toLower();
        // The map runs in code unit order, capitals first, so of "I-Poids" and "I-poids" the
        // former is kept. The prefix is part of the comparison: "D-poids" remains a separate
        // field.
        if (vues.contains(minuscule))
            continue;
        vues.insert(minuscule);
        champs.append({*prefixe, cle.mid(2), it.value()});
    }
    // Keys such as "I-a1" and "I-a01" rank equal; the stable sort leaves them in map order.
    std::stable_sort(champs.begin(), champs.end(), &SousChamp::precede);
    return champs;
}

namespace {

// Natural order: runs of digits compare as numbers, the text between them by the collator with
// case ignored. Done by hand because the collator's numeric mode needs ICU, which Qt may lack.
int comparerNaturel(QStringView a, QStringView b)
{
    // The collator is not thread-safe to share; one per thread keeps the sort usable anywhere.
    thread_local const QCollator texte = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const auto morceau = [](QStringView s, qsizetype debut) {
        // The first character decides the kind of the run, so a piece holds at least one character
        // and the loop below always advances.
        const bool chiffres = s.at(debut).isDigit();
        qsizetype fin = debut;
        while (fin < s.size() && s.at(fin).isDigit() == chiffres)
            ++fin;
        return s.mid(debut, fin - debut);
    };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        QStringView ma = morceau(a, i), mb = morceau(b, j);
        i += ma.size();
        j += mb.size();
        if (ma.front().isDigit() && mb.front().isDigit()) {
            while (ma.size() > 1 && ma.front() == u'0')
                ma = ma.mid(1);
            while (mb.size() > 1 && mb.front() == u'0')
                mb = mb.mid(1);
            // With leading zeros gone, the longer run is the larger number: "9" precedes "10" by
            // length alone, and no conversion can overflow.
            if (ma.size() != mb.size())
                return ma.size() < mb.size() ? -1 : 1;
            if (const int c = ma.compare(mb); c != 0)
                return c;
        } else if (const int c = texte.compare(ma, mb); c != 0) {
            return c;
        }
    }
    // All shared pieces are equal, so the key with something left comes last: "I-a" before "I-a2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

bool SousChamp::precede(const SousChamp &a, const SousChamp &b)
{
    return comparerNaturel(a.cle(), b.cle()) < 0;
}
