/*
 * Finds or creates the shipping line of a document and sets its price to the given cost. The line
 * is recognised by its text alone, so applying a cost twice reprices one line instead of adding a
 * second. Where the lines are kept decides which of two paths runs, and each path writes its
 * result back to the state.
 */
#include "FraisPort.h"

#include "Lignes.h"

#include <algorithm>

namespace {

const QString libelle = QStringLiteral("Frais de port");

// The comparison is exact: a line whose text was edited no longer counts, and the next call adds a
// new one.
bool estFrais(const QJsonObject &ligne)
{
    return ligne.value(QStringLiteral("Texte")).toString() == libelle;
}

double ordreSuivant(const QJsonArray &lignes)
{
    // Going through QVariant lets an order stored as text count too. Orders 1, 2 and 5 give 6; no
    // lines give 1.
    double ordre = 0;
    for (const QJsonValue &l : lignes)
        ordre = std::max(ordre, l.toObject().value(QStringLiteral("Ordre")).toVariant().toDouble());
    return ordre + 1;
}

} // namespace

QJsonObject FraisPort::defautSociete(const Etat &etat, qint64 societe)
{
    return etat.objet(QStringLiteral("geodisSocietes")).value(QString::number(societe)).toObject();
}

void FraisPort::appliquer(Etat &etat, const QString &table, qint64 id, qint64 societe, double cout)
{
    // An unknown document is ignored without an error.
    std::optional<QJsonObject> document = etat.fiche(table, id);
    if (!document)
        return;
    // A document read whole keeps its lines in its record; the others in the lines table.
    if (document->contains(QStringLiteral("lignes"))) {
        QJsonArray lignes = document->value(QStringLiteral("lignes")).toArray();
        qsizetype i = 0;
        // Stops at the first shipping line; `i` equal to the size means there is none, and selects
        // append over replace below.
        while (i < lignes.size() && !estFrais(lignes.at(i).toObject()))
            ++i;
        QJsonObject ligne = i < lignes.size() ? lignes.at(i).toObject() : QJsonObject();
        if (ligne.isEmpty()) {
            const qint64 idLigne = etat.nouvelId();
            ligne = {{QStringLiteral("Id"), idLigne},
                     {QStringLiteral("Code"), QStringLiteral("L%1").arg(idLigne)},
                     {QStringLiteral("Ordre"), ordreSuivant(lignes)},
                     {QStringLiteral("Référence"), QStringLiteral("PORT")},
                     {QStringLiteral("Texte"), libelle},
                     {QStringLiteral("Quantité"), 1},
                     {QStringLiteral("Coût"), 0}};
        }
        // Only the total is touched on an existing line, so its order and reference stay as they
        // were.
        ligne.insert(QStringLiteral("Total HT"), cout);
        if (i < lignes.size())
            lignes.replace(i, ligne);
        else
            lignes.append(ligne);
        document->insert(QStringLiteral("lignes"), lignes);
        etat.ecrireFiche(table, *document);
        return;
    }
    const QString tableLignes = QStringLiteral("Lignes ") + table;
    const QJsonArray lignes = Lignes::duDocument(etat, table, id);
    QJsonObject ligne;
    // No early exit: if several lines match, the last one is repriced.
    for (const QJsonValue &l : lignes)
        if (estFrais(l.toObject()))
            ligne = l.toObject();
    // A line that was found holds at least its "Texte", so empty can only mean not found.
    if (ligne.isEmpty()) {
        const qint64 idLigne = etat.nouvelId();
        ligne = {{QStringLiteral("Id"), idLigne},
                 {QStringLiteral("Code"), QStringLiteral("L%1").arg(idLigne)},
                 {table == QLatin1String("Devis") ? QStringLiteral("Id Devis")
                                                  : QStringLiteral("Id Commande"),
                  id},
                 {QStringLiteral("Ordre"), ordreSuivant(lignes)},
                 {QStringLiteral("Société"), societe},
                 {QStringLiteral("Id Produit"), 0},
                 {QStringLiteral("Référence"), QStringLiteral("PORT")},
                 {QStringLiteral("Texte"), libelle},
                 {QStringLiteral("Quantité"), 1},
                 {QStringLiteral("Taux TVA"), 20}};
    }
    // The price must be in the line before `recalculer` receives it, and the line is stored only
    // afterwards.
    ligne.insert(QStringLiteral("Prix Vente HT"), cout);
    Lignes::recalculer(etat, tableLignes, ligne, false);
    etat.ecrireFiche(tableLignes, ligne);
}
