/*
 * Finds the values a tab's quick filters can offer. calculer settles on one column key per filter
 * definition and passes it to valeurs, whose prefix test decides where to look: inside the Infos
 * text, in the row's data, behind a contact id, or in a plain cell. Both work from the snapshot
 * passed in and keep nothing between calls.
 */
#include "onglets/DistinctsOnglet.h"

#include "FiltresGestion.h"
#include "LigneBrute.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace DistinctsOnglet {

namespace {

void ajouter(QSet<QString> &vus, const QString &valeur)
{
    if (!valeur.isEmpty())
        vus.insert(valeur);
}

} // namespace

QStringList valeurs(const ListeSnapshot &snapshot, const QString &cle)
{
    const TableLignes &t = snapshot.lignes;
    QSet<QString> vus;
    if (cle.startsWith(u"I-"_s)) {
        const int infos = t.colonne(u"Infos"_s);
        // The two prefix characters are cut off: "I-Couleur" looks for "Couleur" in each row's
        // Infos text.
        const QString nom = cle.mid(2);
        for (qsizetype l = 0; l < t.taille(); ++l)
            ajouter(vus, LigneBrute::infoDans(t.texte(l, infos), nom));
    } else if (cle.startsWith(u"D-"_s)) {
        const QString nom = cle.mid(2);
        for (qsizetype l = 0; l < t.taille(); ++l)
            if (const auto v = t.ligne(l).donnee(nom))
                ajouter(vus, v->texte());
    } else if (cle.startsWith(u"N-"_s)) {
        const int colonne = t.colonne(QStringView(cle).mid(2));
        for (qsizetype l = 0; l < t.taille(); ++l) {
            const TableLignes::Cellule *c = t.cellule(l, colonne);
            // An id without a name gives an empty text, which ajouter drops.
            if (c && c->cas == TableLignes::Cas::nombre)
                ajouter(vus, snapshot.noms.value(LigneBrute::entierTronque(c->nombre)));
        }
    } else {
        // Texts are told apart on their stored bytes: only distinct ones are converted, and they
        // are distinct as texts too. Other cells (numbers) go through the set, and a number
        // whose text a text cell also has is dropped by the sort below.
        const int colonne = t.colonne(cle);
        // The views own no bytes: they rely on the table staying unchanged until the loop ends.
        std::unordered_set<std::string_view> octets;
        octets.reserve(std::size_t(t.taille()));
        QStringList r;
        for (qsizetype l = 0; l < t.taille(); ++l) {
            const TableLignes::Cellule *c = t.cellule(l, colonne);
            if (!c)
                continue;
            if (c->cas == TableLignes::Cas::texte) {
                const QByteArrayView u = t.utf8(l, colonne);
                if (!u.isEmpty() &&
                    octets.insert(std::string_view(u.data(), std::size_t(u.size()))).second)
                    r.append(QString::fromUtf8(u));
            } else {
                ajouter(vus, t.texte(l, colonne));
            }
        }
        r.append(QStringList(vus.cbegin(), vus.cend()));
        std::sort(r.begin(), r.end());
        // unique removes neighbours only, so it must follow the sort: a text "12" and a number 12
        // then stand side by side and one goes.
        r.erase(std::unique(r.begin(), r.end()), r.end());
        return r;
    }
    QStringList r(vus.cbegin(), vus.cend());
    std::sort(r.begin(), r.end());
    return r;
}

QHash<QString, QStringList> calculer(const QString &onglet, QDate aujourdhui,
                                     const ListeSnapshot &snapshot)
{
    QHash<QString, QStringList> r;
    for (const DefFiltre &d : FiltresGestion::definitions(onglet, aujourdhui)) {
        QString cle;
        if (d.liste)
            if (const auto *x = std::get_if<ListeFiltre::Distincts>(&d.liste->cas))
                cle = x->colonne;
        // repli supplies the key when the filter has no distinct-values column; with neither, the
        // filter is skipped.
        if (cle.isEmpty() && d.repli)
            cle = *d.repli;
        if (cle.isEmpty())
            continue;
        // Filters sharing a key share one entry.
        r.insert(cle, valeurs(snapshot, cle));
    }
    return r;
}

} // namespace DistinctsOnglet
