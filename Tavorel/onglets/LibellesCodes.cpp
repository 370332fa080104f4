/*
 * Turns the codes of four columns into readable labels by looking them up in the value lists
 * GestionState holds, whose names are built from a fixed text plus a family code or a category
 * label. Cells are answered at once from the lists already held, while chargerListes() fetches
 * those a set of rows needs, after which the same lookup finds more labels. The category list must
 * come before the theme lists, since their names contain category labels.
 */
#include "onglets/LibellesCodes.h"

#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString produits = u"Produits"_s;
const QString redactionnels = u"Rédactionnels"_s;
const QString familles = u"Familles Produits"_s;
const QString categories = u"Rédactionnel Catégories"_s;
// The final space belongs to the name: category label "Presse" gives "Rédactionnel Thèmes Presse".
// Family codes follow their text directly, so family "12" gives "Familles Produits12".
const QString themes = u"Rédactionnel Thèmes "_s;

std::optional<GestionState::ValeurListe> chercher(const GestionState::ListesFiltres &listes,
                                                  const QString &nom, const QString &code)
{
    for (const GestionState::ValeurListe &v : listes.value(nom))
        if (v.code == code)
            return v;
    return std::nullopt;
}

// The distinct codes of a column, without the empty one and "0".
QSet<QString> codes(const QList<LigneBrute> &lignes, const QString &colonne)
{
    QSet<QString> r;
    for (const LigneBrute &l : lignes)
        r.insert(l.texte(colonne));
    r.remove(QString());
    r.remove(u"0"_s);
    return r;
}

} // namespace

namespace LibellesCodes {

bool concerneOnglet(const QString &onglet)
{
    return onglet == produits || onglet == redactionnels;
}

bool concerne(const QString &onglet, const QString &cle)
{
    return (onglet == redactionnels && (cle == u"Catégorie"_s || cle == u"Thème"_s))
           || (onglet == produits && (cle == u"Famille"_s || cle == u"Sous famille"_s));
}

const QStringList &colonnesLues()
{
    static const QStringList cles{u"Famille"_s, u"Sous famille"_s, u"Catégorie"_s, u"Thème"_s};
    return cles;
}

std::optional<QString> libelle(const QString &onglet, const QString &cle, const LigneBrute &ligne,
                               const GestionState::ListesFiltres &listes)
{
    if (!concerne(onglet, cle))
        return std::nullopt;
    const bool redaction = onglet == redactionnels;
    const QString v = ligne.texte(cle);
    if (v.isEmpty() || v == u"0"_s)
        return QString();
    std::optional<GestionState::ValeurListe> trouve;
    if (redaction) {
        // A theme takes two lookups: the category code gives the label that completes the name of
        // the theme list. With an unknown category no theme list can be named, and the theme's own
        // code is shown.
        const auto categorie = chercher(listes, categories, ligne.texte(u"Catégorie"_s));
        if (cle == u"Catégorie"_s)
            trouve = categorie;
        else if (categorie)
            trouve = chercher(listes, themes + categorie->libelle, v);
    } else {
        const QString nom = cle == u"Famille"_s ? familles : familles + ligne.texte(u"Famille"_s);
        trouve = chercher(listes, nom, v);
    }
    return trouve ? trouve->libelle : v;
}

QCoro::Task<bool> chargerListes(GestionState &gestion, qint64 societe, QString onglet,
                                QList<LigneBrute> lignes)
{
    // The session state can go away during a wait, so it is tested again before each later use.
    QPointer<GestionState> etat(&gestion);
    const qsizetype avant = gestion.listesFiltres().size();
    QStringList noms;
    if (onglet == redactionnels) {
        co_await gestion.valeursListe(categories, true, societe);
        if (!etat)
            co_return false;
        for (const QString &code : codes(lignes, u"Catégorie"_s))
            if (const auto c = chercher(etat->listesFiltres(), categories, code))
                noms.append(themes + c->libelle);
    } else if (onglet == produits) {
        co_await gestion.valeursListe(familles, true, societe);
        for (const QString &code : codes(lignes, u"Famille"_s))
            noms.append(familles + code);
    } else {
        co_return false;
    }
    for (const QString &nom : std::as_const(noms)) {
        if (!etat)
            co_return false;
        co_await etat->valeursListe(nom, true, societe);
    }
    // Compares the number of lists held before and after the waits: a list merely read again under
    // the same name is not news.
    co_return etat && etat->listesFiltres().size() != avant;
}

} // namespace LibellesCodes
