/*
 * Converts an after-sales record between a list row, the window's editable members and the text
 * values of a server save, and keeps the rules for its status. Reading and writing mirror each
 * other, including the line-break change on the same five texts. The history stays one raw string,
 * split into entries when it is displayed or checked for duplicates. Pick-list codes arrive as
 * text, so status changes and picker options compare them through one strict integer parse.
 */
#include "agenda/SAVSaisie.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Multi-line fields: line feeds here, carriage returns on the server.
const QStringList multiLignes{u"Défauts annoncés"_s, u"Accessoires joints"_s, u"Diagnostic"_s,
                              u"Travaux effectués"_s, u"Observations"_s};

// The whole part of a number cell, 0 for any other cell (texts are not read as numbers).
qint64 entier(const LigneBrute &ligne, const QString &colonne)
{
    const auto valeur = ligne.valeur(colonne);
    if (!valeur || !valeur->estNombre())
        return 0;
    return LigneBrute::entierTronque(valeur->nombre());
}

bool vrai(const LigneBrute &ligne, const QString &colonne)
{
    const auto valeur = ligne.valeur(colonne);
    return valeur && valeur->estBooleen() && valeur->booleen();
}

QString texte(const LigneBrute &ligne, const QString &colonne)
{
    QString t = ligne.texte(colonne);
    // Only the listed columns are converted; the history is read without this helper and keeps its
    // own line breaks.
    if (multiLignes.contains(colonne))
        t.replace(u'\r', u'\n');
    return t;
}

QString serveur(QString t)
{
    return t.replace(u'\n', u'\r');
}

QString booleen(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

} // namespace

SAVSaisie SAVSaisie::depuis(const LigneBrute &ligne)
{
    SAVSaisie s;
    s.numero = ligne.texte(u"Numéro"_s);
    s.dateEntree = dateServeur(ligne.texte(u"Date Entrée"_s));
    s.casier = ligne.texte(u"Casier"_s);
    s.serie = ligne.texte(u"Numéro de série"_s);
    s.autre = ligne.texte(u"Autre produit"_s);
    s.defauts = texte(ligne, u"Défauts annoncés"_s);
    s.accessoires = texte(ligne, u"Accessoires joints"_s);
    s.diagnostic = texte(ligne, u"Diagnostic"_s);
    s.travaux = texte(ligne, u"Travaux effectués"_s);
    s.observations = texte(ligne, u"Observations"_s);
    s.infos = ligne.texte(u"Infos Clients"_s);
    s.dateStatut = dateServeur(ligne.texte(u"Date Statut"_s));
    // Kept raw: changerStatut appends with a carriage return and entreesHistorique splits on
    // either break, so it goes back to the server unconverted.
    s.historique = ligne.texte(u"Historique"_s);
    s.garantie = vrai(ligne, u"Garantie"_s);
    s.echange = vrai(ligne, u"Echange sur stock"_s);
    s.idProduit = entier(ligne, u"Id Produit"_s);
    s.idClient = entier(ligne, u"Id Client"_s);
    s.idInterlocuteur = entier(ligne, u"Id interlocuteur"_s);
    s.idTechnicien = entier(ligne, u"Id Technicien"_s);
    s.idEntree = entier(ligne, u"Id Entrée"_s);
    s.idRestitue = entier(ligne, u"Id Restitué"_s);
    s.statut = entier(ligne, u"Statut"_s);
    s.typeMateriel = entier(ligne, u"Type matériel"_s);
    return s;
}

// The column names repeat those read in depuis, and nothing but the spelling ties the two lists
// together. Flags go out as "1" or "0", an unset id as "0".
QMap<QString, QString> SAVSaisie::champsServeur() const
{
    return {
        {u"Numéro"_s, numero},
        {u"Date Entrée"_s, dateEntree},
        {u"Casier"_s, casier},
        {u"Numéro de série"_s, serie},
        {u"Autre produit"_s, autre},
        {u"Défauts annoncés"_s, serveur(defauts)},
        {u"Accessoires joints"_s, serveur(accessoires)},
        {u"Diagnostic"_s, serveur(diagnostic)},
        {u"Travaux effectués"_s, serveur(travaux)},
        {u"Observations"_s, serveur(observations)},
        {u"Infos Clients"_s, infos},
        {u"Date Statut"_s, dateStatut},
        {u"Historique"_s, historique},
        {u"Garantie"_s, booleen(garantie)},
        {u"Echange sur stock"_s, booleen(echange)},
        {u"Id Produit"_s, QString::number(idProduit)},
        {u"Id Client"_s, QString::number(idClient)},
        {u"Id interlocuteur"_s, QString::number(idInterlocuteur)},
        {u"Id Technicien"_s, QString::number(idTechnicien)},
        {u"Id Entrée"_s, QString::number(idEntree)},
        {u"Id Restitué"_s, QString::number(idRestitue)},
        {u"Statut"_s, QString::number(statut)},
        {u"Type matériel"_s, QString::number(typeMateriel)},
    };
}

QString SAVSaisie::dateServeur(const QString &texte)
{
    // Ten characters drop a time part: "2026-03-05T10:00" leaves "2026-03-05" and gives
    // "05/03/2026". A year "0000" fails the test and, having no "/", ends as an empty text. The
    // pieces are not checked to form a real day.
    const QStringList morceaux = texte.left(10).split(u'-', Qt::SkipEmptyParts);
    if (morceaux.size() == 3 && morceaux.front() != u"0000")
        return morceaux.at(2) + u'/' + morceaux.at(1) + u'/' + morceaux.at(0);
    return texte.contains(u'/') ? texte : QString();
}

QString SAVSaisie::texteJour(QDate jour)
{
    // Fixed padding gives one spelling per day, so changerStatut can find a day's entry by
    // comparing texts.
    return u"%1/%2/%3"_s.arg(jour.day(), 2, 10, QChar(u'0'))
        .arg(jour.month(), 2, 10, QChar(u'0'))
        .arg(jour.year(), 4, 10, QChar(u'0'));
}

std::optional<qint64> SAVSaisie::entierCode(const QString &code)
{
    qsizetype debut = 0;
    if (!code.isEmpty() && (code.front() == u'+' || code.front() == u'-'))
        debut = 1;
    if (debut == code.size())
        return std::nullopt;
    // toLongLong would skip surrounding spaces, so a code such as " 5" has to be refused here.
    for (qsizetype i = debut; i < code.size(); ++i)
        if (code.at(i) < u'0' || code.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = code.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QList<SAVSaisie::Entree> SAVSaisie::entreesHistorique() const
{
    QList<Entree> entrees;
    for (const QStringView ligne : QStringView(historique).tokenize(u'\r'))
        for (const QStringView morceau : ligne.tokenize(u'\n')) {
            if (morceau.isEmpty())
                continue;
            const qsizetype tab = morceau.indexOf(u'\t');
            QStringList pieces{tab < 0 ? morceau.toString() : morceau.left(tab).toString()};
            if (tab >= 0)
                pieces.append(morceau.mid(tab + 1).toString());
            // Empty halves go before positions are read, so a line of a tab and "Reçu" gives
            // "Reçu" as the date and no label. value() returns an empty text for a missing half.
            pieces.removeAll(QString());
            entrees.append({pieces.value(0), pieces.value(1)});
        }
    return entrees;
}

void SAVSaisie::changerStatut(qint64 valeur, const QList<Valeur> &statuts, QDate aujourdhui)
{
    if (valeur == statut)
        return;
    statut = valeur;
    dateStatut = texteJour(aujourdhui);
    QString libelle;
    for (const Valeur &s : statuts)
        if (entierCode(s.code) == valeur) {
            libelle = s.libelle;
            break;
        }
    // A status that is unlisted, or listed with an empty label, keeps its new value and day but
    // adds no history line.
    if (libelle.isEmpty())
        return;
    // Going from one status to another and back on the same day does not repeat the first one's
    // line.
    for (const Entree &e : entreesHistorique())
        if (e.date == dateStatut && e.libelle == libelle)
            return;
    if (!historique.isEmpty())
        historique += u'\r';
    historique += dateStatut + u'\t' + libelle;
}

QList<SAVSaisie::Option> SAVSaisie::optionsStatut(qint64 statut, const QList<Valeur> &statuts)
{
    QList<Option> options;
    const bool liste = std::any_of(statuts.begin(), statuts.end(),
                                   [&](const Valeur &s) { return entierCode(s.code) == statut; });
    // A status the list lacks gets its own choice at the top, so the picker can show it: with
    // codes 1 and 2, status 7 gives "7" first and status 0 gives a blank.
    if (!liste)
        options.append({statut != 0 ? QString::number(statut) : u" "_s, statut});
    for (const Valeur &s : statuts)
        options.append({s.libelle, entierCode(s.code).value_or(0)});
    return options;
}

QList<SAVSaisie::Option> SAVSaisie::optionsTypeMateriel(qint64 type, const QList<Valeur> &types)
{
    // Unlike the status, the type has a permanent blank choice, so it can be set back to 0; the
    // test below therefore leaves 0 out.
    QList<Option> options{{u" "_s, 0}};
    const bool liste = std::any_of(types.begin(), types.end(),
                                   [&](const Valeur &t) { return entierCode(t.code) == type; });
    if (type != 0 && !liste)
        options.append({QString::number(type), type});
    for (const Valeur &t : types)
        options.append({t.libelle, entierCode(t.code).value_or(0)});
    return options;
}
