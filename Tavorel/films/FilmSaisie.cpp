/*
 * Moves a film between its record, its editable copy and the form that is posted: depuis reads the
 * columns by name, and champs writes the edits back under the form's keys. Lists are split and
 * joined by FilmFormat on the way in and out. The two add methods work on the entry text and the
 * list they are handed, so they need no FilmSaisie object.
 */
#include "films/FilmSaisie.h"

#include "FilmFormat.h"

using namespace Qt::StringLiterals;

namespace {

bool estBlanc(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString texte(const QMap<QString, LigneBrute::Valeur> &colonnes, const QString &nom)
{
    return colonnes.value(nom).texte();
}

} // namespace

QString sansBlancs(const QString &t)
{
    qsizetype debut = 0;
    qsizetype fin = t.size();
    while (debut < fin && estBlanc(t.at(debut)))
        ++debut;
    while (fin > debut && estBlanc(t.at(fin - 1)))
        --fin;
    return t.mid(debut, fin - debut);
}

// toInt would accept a plus sign and surrounding blanks, so both are refused by hand. "1994 (TV)"
// is cut to "1994" and gives 1994, while "+199" and " 199" give nothing.
std::optional<int> anneeFilm(const QString &annee)
{
    const QString debut = annee.left(4);
    bool ok = false;
    const int n = debut.toInt(&ok, 10);
    if (!ok || debut.isEmpty() || debut.startsWith(u'+') || debut.contains(u' '))
        return std::nullopt;
    return n;
}

FilmSaisie FilmSaisie::depuis(const QMap<QString, LigneBrute::Valeur> &colonnes)
{
    FilmSaisie s;
    s.titreOriginal = texte(colonnes, u"Titre original"_s);
    s.titreLocal = texte(colonnes, u"Titre local"_s);
    s.realisateurs = texte(colonnes, u"Réalisateurs"_s);
    s.producteurs = texte(colonnes, u"Producteurs"_s);
    s.genre = texte(colonnes, u"Genre"_s);
    s.annee = texte(colonnes, u"Année"_s);
    s.sortie = FilmFormat::date(texte(colonnes, u"Date de sortie"_s));
    // Only a numeric column fills the running time; with another kind of value the text stays
    // empty.
    const LigneBrute::Valeur duree = colonnes.value(u"Durée"_s);
    if (duree.estNombre())
        s.duree = FilmFormat::duree(LigneBrute::entierTronque(duree.nombre()));
    s.statut = texte(colonnes, u"Statut"_s);
    s.nationalite = texte(colonnes, u"Nationalité"_s);
    s.acteurs = FilmFormat::lignes(texte(colonnes, u"Acteurs"_s));
    s.actrices = FilmFormat::lignes(texte(colonnes, u"Actrices"_s));
    // The pairs carry no id, so each reading gives the rows new ones: an id kept from an earlier
    // reading matches none of them.
    for (const auto &[type, valeur] : FilmFormat::paires(texte(colonnes, u"Infos"_s)))
        s.infos.append({QUuid::createUuid(), type, valeur});
    s.commentaires = texte(colonnes, u"Commentaires"_s);
    s.masquees = texte(colonnes, u"Masquées"_s);
    s.resume = texte(colonnes, u"Résumé"_s);
    s.document = texte(colonnes, u"Document local"_s);
    return s;
}

Formulaire FilmSaisie::champs(const QString &modification, qint64 secondes) const
{
    QList<FilmFormat::Paire> paires;
    for (const InfoFilm &i : infos)
        paires.append({i.type, i.valeur});
    return {
        {u"modification"_s, modification},
        {u"titreOriginal"_s, titreOriginal},
        {u"titreLocal"_s, titreLocal},
        {u"realisateurs"_s, realisateurs},
        {u"producteurs"_s, producteurs},
        {u"genre"_s, genre},
        {u"annee"_s, annee},
        {u"sortie"_s, FilmFormat::texteDate(sortie)},
        {u"duree"_s, QString::number(secondes)},
        {u"statut"_s, statut},
        {u"nationalite"_s, nationalite},
        {u"acteurs"_s, FilmFormat::texte(acteurs)},
        {u"actrices"_s, FilmFormat::texte(actrices)},
        {u"infos"_s, FilmFormat::texte(paires)},
        {u"commentaires"_s, commentaires},
        {u"masquees"_s, masquees},
        {u"resume"_s, resume},
        {u"document"_s, document},
    };
}

void FilmSaisie::ajouterNom(QString &nouveau, QStringList &liste)
{
    const QString nom = sansBlancs(nouveau);
    if (nom.isEmpty())
        return;
    // A composed é and an e followed by a combining accent become the same form here. The form
    // serves only the comparison: the list receives the name as typed, less its outer blanks.
    const QString forme = nom.normalized(QString::NormalizationForm_C);
    const bool present = std::any_of(liste.cbegin(), liste.cend(), [&](const QString &n) {
        return n.normalized(QString::NormalizationForm_C) == forme;
    });
    if (!present)
        liste.append(nom);
    nouveau.clear();
}

void FilmSaisie::ajouterInfo(const QString &type, QString &nouvelle, QList<InfoFilm> &infos)
{
    const QString valeur = sansBlancs(nouvelle);
    if (type.isEmpty() || valeur.isEmpty())
        return;
    const QString forme = type.normalized(QString::NormalizationForm_C);
    const auto it = std::find_if(infos.begin(), infos.end(), [&](const InfoFilm &i) {
        return i.type.normalized(QString::NormalizationForm_C) == forme;
    });
    // An existing row keeps its id and its place and only its value changes, so a type already
    // listed does not get a second row here.
    if (it != infos.end())
        it->valeur = valeur;
    else
        infos.append({QUuid::createUuid(), type, valeur});
    nouvelle.clear();
}
