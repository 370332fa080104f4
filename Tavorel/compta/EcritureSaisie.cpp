/*
 * Compares, filters and searches the lines of an entry being typed. utile decides which lines
 * count, and both lignesUtiles and completer rely on it.
 */
#include "compta/EcritureSaisie.h"

#include "SaisieCompta.h"

using namespace Qt::StringLiterals;

bool EcritureSaisie::operator==(const EcritureSaisie &autre) const
{
    if (journal != autre.journal || date != autre.date || piece != autre.piece ||
        previsionnel != autre.previsionnel || nb != autre.nb || periodicite != autre.periodicite ||
        moment != autre.moment || lignes.size() != autre.lignes.size() ||
        debitsIllisibles != autre.debitsIllisibles || creditsIllisibles != autre.creditsIllisibles)
        return false;
    // The sizes are already known to be equal, so both indexes are valid. Order counts, and each
    // line's id is compared besides its content.
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).id != autre.lignes.at(i).id || !(lignes.at(i) == autre.lignes.at(i)))
            return false;
    return true;
}

bool EcritureSaisie::utile(const LigneSaisie &l)
{
    return !l.compte.isEmpty() || l.debit() + l.credit() != 0;
}

// Blank lines are dropped wherever they stand, and the order of the others is kept.
QList<LigneSaisie> EcritureSaisie::lignesUtiles() const
{
    QList<LigneSaisie> r;
    for (const LigneSaisie &l : lignes)
        if (utile(l))
            r.append(l);
    return r;
}

QString EcritureSaisie::cleEntete() const
{
    return journal + u'|' + SaisieCompta::texteDate(date) + u'|' +
           (previsionnel ? u"true"_s : u"false"_s) + u'|' + QString::number(nb);
}

// Gives -1 when no line has this id.
qsizetype EcritureSaisie::indice(const QUuid &ligne) const
{
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).id == ligne)
            return i;
    return -1;
}

bool EcritureSaisie::illisible(const QUuid &ligne, bool debit) const
{
    return (debit ? debitsIllisibles : creditsIllisibles).contains(ligne);
}

// Keeps a blank line at the end to type in. When the last line is already blank nothing is added,
// so repeated calls do not pile up lines.
void EcritureSaisie::completer()
{
    if (lignes.isEmpty() || utile(lignes.constLast()))
        lignes.append(LigneSaisie(0, QString(), piece));
}
