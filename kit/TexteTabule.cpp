#include "TexteTabule.h"

namespace TexteTabule {

namespace {

// CR LF and LF alone become CR, so that every line end is one CR.
QString finsDeLigneCR(QStringView texte)
{
    QString s = texte.toString();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    s.replace(u'\n', u'\r');
    return s;
}

QString echapperValeur(const QString &valeur)
{
    QString s = finsDeLigneCR(valeur);
    s.replace(u'\r', QStringLiteral("{CR}"));
    s.replace(u'\t', QStringLiteral("{TAB}"));
    return s;
}

} // namespace

QList<Paire> decoderTableau(QStringView texte)
{
    QList<Paire> paires;
    const QString normalise = finsDeLigneCR(texte);
    for (QStringView ligne : QStringView(normalise).split(u'\r', Qt::SkipEmptyParts)) {
        const qsizetype tab = ligne.indexOf(u'\t');
        QStringView cle = tab < 0 ? ligne : ligne.left(tab);
        if (cle.isEmpty())
            continue;
        QString valeur = tab < 0 ? QString() : ligne.mid(tab + 1).toString();
        valeur.replace(QStringLiteral("{CR}"), QStringLiteral("\r"));
        valeur.replace(QStringLiteral("{TAB}"), QStringLiteral("\t"));
        paires.append({cle.toString(), valeur});
    }
    return paires;
}

QString valeur(QStringView cle, QStringView texte)
{
    for (const Paire &p : decoderTableau(texte))
        if (p.cle == cle)
            return p.valeur;
    return {};
}

QString remplacerValeur(const QString &cle, const QString &valeur, QStringView texte)
{
    QList<Paire> paires = decoderTableau(texte);
    const bool suppression = valeur.isEmpty() || valeur == u"0";
    qsizetype premiere = -1;
    for (qsizetype i = 0; i < paires.size(); ++i)
        if (paires[i].cle == cle) {
            premiere = i;
            break;
        }
    if (premiere < 0) {
        if (!suppression)
            paires.append({cle, valeur});
    } else {
        if (suppression)
            paires.removeAt(premiere);
        else
            paires[premiere].valeur = valeur;
        // The other lines of that key go unless they already hold the new value.
        const qsizetype depart = suppression ? premiere : premiere + 1;
        for (qsizetype i = paires.size() - 1; i >= depart; --i)
            if (paires[i].cle == cle && paires[i].valeur != valeur)
                paires.removeAt(i);
    }
    return encoderTableau(paires);
}

QString encoderTableau(const QList<Paire> &paires)
{
    QStringList lignes;
    lignes.reserve(paires.size());
    for (const Paire &p : paires)
        lignes.append(p.cle + u'\t' + echapperValeur(p.valeur));
    return lignes.join(u'\r');
}

QList<QStringList> lignes(QStringView texte)
{
    QList<QStringList> resultat;
    QString normalise = texte.toString();
    normalise.replace(u'\n', u'\r');
    for (QStringView ligne : QStringView(normalise).split(u'\r', Qt::SkipEmptyParts)) {
        QStringList cellules;
        for (QStringView c : ligne.split(u'\t'))
            cellules.append(c.toString());
        resultat.append(cellules);
    }
    return resultat;
}

QString texte(const QList<QStringList> &lignes)
{
    QStringList rangs;
    rangs.reserve(lignes.size());
    for (const QStringList &ligne : lignes) {
        QStringList cellules;
        cellules.reserve(ligne.size());
        for (const QString &c : ligne) {
            QString s = finsDeLigneCR(c);
            s.replace(u'\t', u' ');
            s.replace(u'\r', u' ');
            cellules.append(s);
        }
        rangs.append(cellules.join(u'\t'));
    }
    return rangs.join(u'\r');
}

} // namespace TexteTabule
