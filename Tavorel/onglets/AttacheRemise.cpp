/*
 * Adds product references to one discount rule, from the choice of the rule to the final message.
 * The attacher() coroutine drives the other functions: regles() turns the loaded table into sorted
 * choices, titre() names them in the menu, fusionner() builds the new list and bilan() words the
 * result. Each wait may outlast the window or the menu, so both are held by QPointer, and the rest
 * lives in the coroutine's own frame. A missing reference, a missing rule or a failed save ends in
 * an alert, a cancelled choice in silence.
 */
#include "onglets/AttacheRemise.h"

#include "commun/Alerte.h"
#include "listes/ListeService.h"
#include "repertoire/RepertoireService.h"

#include "CacheStore.h"
#include "Formulaire.h"
#include "LigneBrute.h"
#include "OrdreNaturel.h"

#include <QComboBox>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace AttacheRemise {

namespace {

// Strips spaces and tabs only, so line breaks and no-break spaces stay, unlike with
// QString::trimmed(). In an all-blank text the first loop reaches the end and the result is empty.
QString sansBlancs(const QString &t)
{
    qsizetype debut = 0;
    qsizetype fin = t.size();
    const auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (debut < fin && blanc(t.at(debut)))
        ++debut;
    while (fin > debut && blanc(t.at(fin - 1)))
        --fin;
    return t.mid(debut, fin - debut);
}

const QString remises = u"Remises"_s;

} // namespace

QStringList references(const TableLignes &produits, const QSet<qint64> &ids)
{
    QStringList r;
    const int colonne = produits.colonne(u"Référence"_s);
    for (qsizetype l = 0; l < produits.taille(); ++l) {
        if (!ids.contains(produits.id(l)))
            continue;
        const QString ref = sansBlancs(produits.texte(l, colonne));
        // Two selected products with the same reference both stay in the list; fusionner() drops
        // the repeat.
        if (!ref.isEmpty())
            r.append(ref);
    }
    return r;
}

QList<Regle> regles(const TableLignes &t)
{
    QList<Regle> r;
    for (qsizetype l = 0; l < t.taille(); ++l) {
        const LigneBrute ligne = t.ligne(l);
        Regle regle{ligne.texte(u"Code"_s), ligne.texte(u"Référence"_s), ligne.texte(u"Libellé"_s),
                    {}};
        // The code is what attacher() saves the rule under, so a rule without one could not be
        // updated.
        if (regle.code.isEmpty())
            continue;
        const auto v = ligne.donnee(u"Références"_s);
        regle.references = lireListe(v ? v->texte() : QString());
        r.append(regle);
    }
    const QCollator ordre = ordreNaturel();
    // Stable, so rules with equal references keep their table order. The menu is filled in this
    // order and its index is used directly on this list.
    std::stable_sort(r.begin(), r.end(), [&](const Regle &a, const Regle &b) {
        return ordre.compare(a.reference, b.reference) < 0;
    });
    return r;
}

QString titre(const Regle &regle)
{
    QStringList parties;
    for (const QString &p : {regle.reference, regle.libelle})
        if (!p.isEmpty())
            parties.append(p);
    return parties.join(u" — "_s);
}

QStringList lireListe(const QString &texte)
{
    QStringList r;
    // In "R1, ,R2," the split drops the empty end, but the blank middle piece is only found empty
    // once trimmed, hence the second test. The result is R1, R2.
    for (const QString &morceau : texte.split(u',', Qt::SkipEmptyParts)) {
        const QString m = sansBlancs(morceau);
        if (!m.isEmpty())
            r.append(m);
    }
    return r;
}

QStringList fusionner(QStringList liste, const QStringList &ajouts)
{
    for (const QString &a : ajouts) {
        // The search covers what was just appended, so repeats among the additions go too: r1 with
        // R1, R2, r2 gives r1, R2. Spelling and order already in the list are kept.
        const bool present = std::any_of(liste.cbegin(), liste.cend(), [&](const QString &x) {
            return x.compare(a, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            liste.append(a);
    }
    return liste;
}

QString bilan(int ajoutees, int total)
{
    // French uses the singular for 0 as for 1: "0 référence ajoutée".
    return QString::number(ajoutees) % u" référence"_s %
           (ajoutees < 2 ? u" ajoutée"_s : u"s ajoutées"_s) % u", "_s % QString::number(total) %
           u" au total."_s;
}

QCoro::Task<> attacher(Origine origine, QStringList refs, QWidget *parent)
{
    const qint64 societe = origine.societe;
    QPointer<QWidget> fenetre(parent);
    // Captures the window by reference, which holds because every call is awaited while
    // attacher()'s frame is alive.
    const auto alerte = [&fenetre](QString titre, QString message) -> QCoro::Task<> {
        Alerte::Question q;
        q.titre = std::move(titre);
        q.message = std::move(message);
        QCoro::Task<int> t = Alerte::demander(q, fenetre);
        co_await std::move(t);
    };
    if (refs.isEmpty()) {
        co_await alerte(u"Aucune référence"_s, u"Les produits sélectionnés n'ont pas de référence."_s);
        co_return;
    }
    std::optional<ListeSnapshot> liste;
    try {
        QCoro::Task<ListeSnapshot> t = ListeService::shared().charger(societe, remises);
        liste = co_await std::move(t);
    } catch (...) {
    }
    // Run after the handler because co_await is not allowed inside a catch block; a failed load
    // simply leaves the list unset. The save below keeps its exception in echec for the same
    // reason.
    if (!liste) {
        QCoro::Task<std::optional<ListeSnapshot>> lecture =
            CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, remises));
        liste = co_await std::move(lecture);
    }
    // When neither the service nor the cache gives a list, the user gets the same alert as when no
    // rule exists.
    const QList<Regle> choix = liste ? regles(liste->lignes) : QList<Regle>();
    if (choix.isEmpty()) {
        co_await alerte(u"Aucune remise"_s,
                        u"Créez d'abord la remise, puis attachez-lui les produits."_s);
        co_return;
    }
    QPointer<QComboBox> menu = new QComboBox;
    menu->setObjectName(u"choixRemise"_s);
    menu->setFixedSize(420, 26);
    for (const Regle &r : choix)
        menu->addItem(titre(r));
    // Counts references, not selected products: one without a reference is left out.
    const qsizetype n = refs.size();
    Alerte::Question q;
    q.titre = u"Attacher "_s % QString::number(n) % u" produit"_s % (n >= 2 ? u"s"_s : QString()) %
              u" à une remise"_s;
    q.message = u"Leurs références s'ajoutent à la liste « Références » de la remise, qui ne "
                u"s'applique alors qu'aux produits de cette liste."_s;
    q.boutons = {u"Attacher"_s, u"Annuler"_s};
    q.accessoire = menu;
    QCoro::Task<int> question = Alerte::demander(q, fenetre);
    const int reponse = co_await std::move(question);
    // The menu may be gone once the alert closes; the index is then -1 and nothing is saved.
    const int index = menu ? menu->currentIndex() : -1;
    if (reponse != 0 || index < 0 || index >= choix.size())
        co_return;
    const Regle &regle = choix.at(index);
    const QStringList fusion = fusionner(regle.references, refs);
    std::exception_ptr echec;
    try {
        Formulaire champs;
        // The whole merged list is sent, not just the additions, joined by the commas that
        // lireListe() splits at.
        champs.insert(u"D-Références"_s, fusion.join(u','));
        QCoro::Task<QString> t =
            RepertoireService::shared().enregistrer(origine, remises, regle.code, champs);
        co_await std::move(t);
    } catch (...) {
        echec = std::current_exception();
    }
    if (echec) {
        co_await alerte(u"Remise non modifiée"_s, Alerte::messageEchec(echec));
        co_return;
    }
    // The save has already succeeded, so a failed reload is ignored and the result is still
    // announced.
    try {
        QCoro::Task<ListeSnapshot> t = ListeService::shared().charger(societe, remises);
        co_await std::move(t);
    } catch (...) {
    }
    // A rule listing 2 references, given 3 of which 1 is already there, ends with 4: "2 références
    // ajoutées, 4 au total."
    co_await alerte(u"Remise "_s + regle.reference,
                    bilan(int(fusion.size() - regle.references.size()), int(fusion.size())));
}

} // namespace AttacheRemise
