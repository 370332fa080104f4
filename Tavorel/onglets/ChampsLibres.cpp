/*
 * Collects field names and their types in one pass over the rows, in a map that
 * SousChamp::detectes() turns into the result. The prefixes "I-" and "D-" keep apart two fields of
 * the same name coming from the two columns.
 */
#include "onglets/ChampsLibres.h"

#include "TableLignes.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace ChampsLibres {

QList<SousChamp> detecter(const TableLignes &t)
{
    QMap<QString, QChar> types;
    const int infos = t.colonne(u"Infos"_s);
    const int donnees = t.colonne(u"Données"_s);
    for (qsizetype l = 0; l < t.taille(); ++l) {
        if (infos >= 0) {
            const QString texte = t.texte(l, infos);
            qsizetype debut = 0;
            while (debut < texte.size()) {
                // Either break character ends a line, so "\r\n" yields an extra empty line, which
                // has no tab and is skipped.
                qsizetype fin = debut;
                while (fin < texte.size() && texte[fin] != u'\n' && texte[fin] != u'\r')
                    ++fin;
                const QStringView ligne = QStringView(texte).mid(debut, fin - debut);
                debut = fin + 1;
                const qsizetype tab = ligne.indexOf(u'\t');
                if (tab >= 0)
                    types.insert(u"I-"_s + ligne.left(tab).trimmed().toString(), u'T');
            }
        }
        if (donnees < 0)
            continue;
        const TableLignes::Cellule *c = t.cellule(l, donnees);
        if (!c || c->cas != TableLignes::Cas::objet)
            continue;
        const QMap<QString, LigneBrute::Valeur> objet = t.valeur(l, donnees)->objet();
        for (auto it = objet.cbegin(); it != objet.cend(); ++it) {
            const QString cle = u"D-"_s + it.key();
            // A text or a yes/no overwrites the type found so far, a number only fills a gap: 5
            // then "5" gives T, and so does "5" then 5. Between a text and a yes/no, the later row
            // wins.
            if (it->estTexte())
                types.insert(cle, u'T');
            else if (it->estBooleen())
                types.insert(cle, u'B');
            else if (it->estNombre() && !types.contains(cle))
                types.insert(cle, u'N');
        }
    }
    return SousChamp::detectes(types);
}

} // namespace ChampsLibres
