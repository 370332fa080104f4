/*
 * Moves rules up or down in the "Remises" list and saves their new ranks. A one-step move and a
 * drop both reduce to the same three values: the ids to move, a neighbour row and the side of it
 * to land on. deplacer hands these to calculer, which works out the ranks that differ, and
 * enregistrer writes them one after another, then reloads the list. m_enCours stays true from
 * before the first write until after the reload, and modifiable refuses a new move meanwhile.
 */
#include "onglets/OrdreRemises.h"

#include "gestion/EnregistrementsEnVol.h"
#include "onglets/EtatListeOnglet.h"
#include "onglets/TriLignes.h"

#include "commun/Alerte.h"
#include "repertoire/RepertoireService.h"

#include "Annulation.h"
#include "Formulaire.h"
#include "TacheDetachee.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<TriCle> OrdreRemises::triParDefaut()
{
    return ColonneSpec::triParDefaut(u"Remises"_s);
}

std::optional<qint64> OrdreRemises::voisin(const QList<qint64> &affiches,
                                           const QSet<qint64> &selection, bool descendre)
{
    std::optional<qsizetype> premier;
    std::optional<qsizetype> dernier;
    for (qsizetype i = 0; i < affiches.size(); ++i) {
        if (!selection.contains(affiches.at(i)))
            continue;
        if (!premier)
            premier = i;
        dernier = i;
    }
    if (!premier)
        return std::nullopt;
    // The whole selection moves past the row next to its outer edge. With 10, 20, 30, 40 shown and
    // 20, 30 selected, down gives 40 and up gives 10; at either end of the list there is no
    // neighbour.
    const qsizetype p = descendre ? *dernier + 1 : *premier - 1;
    if (p < 0 || p >= affiches.size())
        return std::nullopt;
    return affiches.at(p);
}

std::optional<OrdreRemises::Deplacement>
OrdreRemises::calculer(const TableLignes &table, const std::vector<qsizetype> &affichees,
                       const QSet<qint64> &ids, qint64 voisin, bool descendre, QDate aujourdhui)
{
    // A row that is itself moving cannot serve as the fixed point.
    if (ids.contains(voisin))
        return std::nullopt;
    std::vector<qsizetype> deplaces;
    std::vector<qsizetype> autres;
    // Splitting in displayed order keeps the moved rows in their relative order, even when they
    // were not adjacent.
    for (const qsizetype l : affichees)
        (ids.contains(table.id(l)) ? deplaces : autres).push_back(l);
    if (deplaces.empty())
        return std::nullopt;
    const auto cible = std::find_if(autres.cbegin(), autres.cend(),
                                    [&](qsizetype l) { return table.id(l) == voisin; });
    if (cible == autres.cend())
        return std::nullopt;
    std::vector<qsizetype> nouvelOrdre = autres;
    // The position counts only the rows that stay. Moving 2 below 3 in 1, 2, 3, 4 leaves 1, 3, 4;
    // the insertion point is 1 + 1 = 2, which gives 1, 3, 2, 4.
    const auto position = (cible - autres.cbegin()) + (descendre ? 1 : 0);
    nouvelOrdre.insert(nouvelOrdre.begin() + position, deplaces.cbegin(), deplaces.cend());

    // Every active rule, shown or not, in priority order; a rule ending today is still active.
    const QString jour = aujourdhui.toString(u"yyyy-MM-dd"_s);
    const int colonneFin = table.colonne(u"Date Fin"_s);
    std::vector<qsizetype> actives;
    for (const qsizetype l : TriLignes::trier(table, triParDefaut())) {
        // The first ten characters drop any time part, and yyyy-MM-dd texts compare in date order.
        // A text of another length or starting with 0000 counts as no end date, so the rule stays
        // active.
        const QString fin = table.texte(l, colonneFin).left(10);
        if (fin.size() != 10 || fin.startsWith(u"0000"_s) || fin >= jour)
            actives.push_back(l);
    }
    // The shown rules take, in their new order, the places the shown rules held.
    QSet<qint64> montres;
    for (const qsizetype l : nouvelOrdre)
        montres.insert(table.id(l));
    // Hidden active rules keep their places. If the active order is A, H, B, C with H hidden, and
    // the new shown order is B, A, C, the result is B, H, A, C.
    std::size_t suivant = 0;
    for (qsizetype &l : actives)
        if (montres.contains(table.id(l)) && suivant < nouvelOrdre.size())
            l = nouvelOrdre[suivant++];

    Deplacement d;
    const int colonneOrdre = table.colonne(u"Ordre"_s);
    const int colonneCode = table.colonne(u"Code"_s);
    for (std::size_t j = 0; j < actives.size(); ++j) {
        const TableLignes::Cellule *c = table.cellule(actives[j], colonneOrdre);
        // Ranks start at 1, so index 0 must hold 1. Rules already at their rank are skipped and
        // cost no request; a missing or non-numeric rank is rewritten.
        if (c && c->cas == TableLignes::Cas::nombre && c->nombre == double(j + 1))
            continue;
        d.changements.append(
            {int(j), table.id(actives[j]), table.texte(actives[j], colonneCode)});
    }
    // One rule without a code cancels the entire move, since saving the others would leave the
    // numbering half done. The break must follow clear(), which invalidates the loop's iterators.
    for (const Changement &c : std::as_const(d.changements)) {
        if (c.code.isEmpty()) {
            d.changements.clear();
            d.erreur = u"Une remise n’a pas de code d’enregistrement."_s;
            break;
        }
    }
    return d;
}

std::optional<OrdreRemises::Depot> OrdreRemises::deposer(const QString &prefixe,
                                                         const QStringList &textes, int index,
                                                         const QList<qint64> &affiches)
{
    Depot depot;
    for (const QString &t : textes) {
        // Dropped texts without this prefix, or without a number after it, are ignored.
        if (!t.startsWith(prefixe))
            continue;
        bool ok = false;
        const qint64 id = QStringView(t).mid(prefixe.size()).toLongLong(&ok);
        if (ok)
            depot.ids.insert(id);
    }
    // An index equal to the list size is valid: it is a drop below the last row.
    if (depot.ids.isEmpty() || index < 0 || index > affiches.size())
        return std::nullopt;
    // The anchor is the first row at or below the drop point that is not being dragged, and the
    // rows land above it. If there is none, the search runs upwards and they land below. Dragging
    // 2 in 1, 2, 3, 4 to index 1 anchors above 3; to index 4, below 4.
    for (qsizetype i = index; i < affiches.size(); ++i) {
        if (!depot.ids.contains(affiches.at(i))) {
            depot.voisin = affiches.at(i);
            depot.descendre = false;
            return depot;
        }
    }
    for (qsizetype i = affiches.size() - 1; i >= 0; --i) {
        if (!depot.ids.contains(affiches.at(i))) {
            depot.voisin = affiches.at(i);
            depot.descendre = true;
            return depot;
        }
    }
    // Every shown row is being dragged, so there is nothing to move past.
    return std::nullopt;
}

OrdreRemises::OrdreRemises(EtatListeOnglet *etat, QObject *parent) : QObject(parent), m_etat(etat)
{}

void OrdreRemises::effacerErreur()
{
    if (!m_erreur)
        return;
    m_erreur.reset();
    Q_EMIT changement();
}

qint64 OrdreRemises::societeCourante() const
{
    return m_etat ? m_etat->idSociete() : 0;
}

bool OrdreRemises::modifiable() const
{
    // calculer lays the shown rows over the default sort, so a move is refused under another sort,
    // while loading, or when the rows belong to a company other than the current one.
    return m_etat && !m_etat->contexte().remisesArchivees && !m_enCours &&
           !m_etat->chargement() && m_etat->societeAffichee() == societeCourante() &&
           m_etat->tri() == triParDefaut();
}

std::optional<qint64> OrdreRemises::voisin(bool descendre) const
{
    if (!m_etat)
        return std::nullopt;
    return voisin(m_etat->idsAffiches(), m_etat->selection(), descendre);
}

QString OrdreRemises::prefixe() const
{
    // charge writes this prefix and deposer requires it, so both must go through this method.
    return m_glissement.toString(QUuid::WithoutBraces).toUpper() + u'/';
}

QString OrdreRemises::charge(qint64 id) const
{
    return modifiable() ? prefixe() + QString::number(id) : QString();
}

void OrdreRemises::deplacerSelection(bool descendre)
{
    if (const auto v = voisin(descendre))
        deplacer(m_etat->selection(), *v, descendre);
}

void OrdreRemises::deposer(int index, const QStringList &textes)
{
    if (!m_etat)
        return;
    if (const auto d = deposer(prefixe(), textes, index, m_etat->idsAffiches()))
        deplacer(d->ids, d->voisin, d->descendre);
}

void OrdreRemises::deplacer(const QSet<qint64> &ids, qint64 voisin, bool descendre)
{
    const std::optional<Origine> origine = m_etat ? m_etat->origine() : std::nullopt;
    // Checked again here because the list's state may have changed between the start of a drag and
    // the drop.
    if (!modifiable() || !m_etat->snapshot() || !origine)
        return;
    const auto d = calculer(m_etat->snapshot()->lignes, m_etat->lignes(), ids, voisin, descendre,
                            m_etat->aujourdhui());
    if (!d)
        return;
    if (d->erreur) {
        m_erreur = d->erreur;
        Q_EMIT changement();
        return;
    }
    // Set before the launch, so listeners of the signal already find the list locked.
    m_enCours = true;
    Q_EMIT changement();
    EnregistrementsEnVol::shared().lancer(this, enregistrer(d->changements, *origine));
}

QCoro::Task<> OrdreRemises::enregistrer(QList<Changement> changements, Origine origine)
{
    // This object can be destroyed during any await below; moi is tested before its members are
    // touched again.
    QPointer<OrdreRemises> moi(this);
    const qint64 societe = origine.societe;
    std::exception_ptr echec;
    for (const Changement &c : std::as_const(changements)) {
        try {
            if (!moi)
                throw Annulation();
            Formulaire champs;
            champs.insert(u"Ordre"_s, QString::number(c.rang + 1));
            champs.insert(u"societe"_s, QString::number(societe));
            // A session that left the origin meanwhile writes nothing more to any company's rules.
            QCoro::Task<QString> t =
                RepertoireService::shared().enregistrer(origine, u"Remises"_s, c.code, champs);
            co_await std::move(t);
        } catch (...) {
            // The first failure stops the series. Ranks already written stay on the server, so the
            // reload below also runs after a failure.
            echec = std::current_exception();
            break;
        }
    }
    if (!moi)
        co_return;
    if (echec) {
        QString message;
        try {
            std::rethrow_exception(echec);
        } catch (const Annulation &a) {
            message = u"L’opération a été annulée."_s;
        } catch (...) {
            message = Alerte::messageEchec(echec);
        }
        m_erreur = u"Le déplacement n’a pas pu être terminé. "_s + message;
        Q_EMIT changement();
    }
    // Reloads only if the company that was written to is still the current one.
    if (m_etat && societeCourante() == societe) {
        QPointer<EtatListeOnglet> etat = m_etat;
        QCoro::Task<> rechargement = etat->charger(true);
        co_await std::move(rechargement);
    }
    if (!moi)
        co_return;
    // Released last: a move computed during the reload would start from the old ranks.
    m_enCours = false;
    Q_EMIT changement();
}
