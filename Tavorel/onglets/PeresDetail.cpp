/*
 * Builds lookup maps from parent rows, keyed by row id, for the lines that refer to them.
 */
#include "onglets/PeresDetail.h"

#include "LigneBrute.h"
#include "Normalisation.h"

using namespace Qt::StringLiterals;

namespace PeresDetail {

QHash<qint64, QString> textesParId(const TableLignes &t, QStringView colonne, qsizetype longueur)
{
    QHash<qint64, QString> r;
    r.reserve(t.taille());
    const int c = t.colonne(colonne);
    for (qsizetype l = 0; l < t.taille(); ++l) {
        const qint64 id = t.id(l);
        // The first row keeps the id even when its text is empty.
        if (r.contains(id))
            continue;
        QString texte = t.texte(l, c);
        if (longueur > 0 && texte.size() > longueur)
            texte.truncate(longueur);
        r.insert(id, texte);
    }
    return r;
}

QHash<qint64, QString> clientsParPiece(const ListeSnapshot &peres)
{
    QHash<qint64, QString> r;
    const TableLignes &t = peres.lignes;
    const int c = t.colonne(u"Id Client"_s);
    for (qsizetype l = 0; l < t.taille(); ++l) {
        const TableLignes::Cellule *cellule = t.cellule(l, c);
        if (!cellule || cellule->cas != TableLignes::Cas::nombre)
            continue;
        const auto nom = peres.noms.constFind(LigneBrute::entierTronque(cellule->nombre));
        // Only a row with a named client claims its id, so a later duplicate can still supply the
        // name. The name is folded here because the search texts append it as it is.
        if (nom != peres.noms.cend() && !r.contains(t.id(l)))
            r.insert(t.id(l), Normalisation::cle(*nom));
    }
    return r;
}

bool avecClients(const QString &onglet)
{
    return onglet == u"Détail"_s || onglet == u"Détail commandé"_s;
}

} // namespace PeresDetail
