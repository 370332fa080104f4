/*
 * Converts an agenda event between the server's texts and the values a form edits. Reading goes
 * through depuis, which deduces the flags from the dates and times, and writing through
 * champsServeur, which turns them back into columns. Helpers in between parse typed times, compute
 * the reminder day and sort proposals. They share no changing state, and input that cannot be read
 * gives an empty value rather than an error.
 */
#include "agenda/AgendaSaisie.h"

#include "FilmFormat.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The whole part of a number cell, none for any other cell.
std::optional<qint64> entier(const LigneBrute &ligne, const QString &colonne)
{
    const auto valeur = ligne.valeur(colonne);
    if (!valeur || !valeur->estNombre())
        return std::nullopt;
    return LigneBrute::entierTronque(valeur->nombre());
}

// A missing cell, a cell that is no number, 0 and negative numbers all give 1; 2 stays 2.
qint64 auMoinsUn(const LigneBrute &ligne, const QString &colonne)
{
    return std::max<qint64>(1, entier(ligne, colonne).value_or(1));
}

} // namespace

const QList<std::pair<int, QString>> &AgendaSaisie::unitesRappel()
{
    static const QList<std::pair<int, QString>> unites{
        {1, u"jours"_s}, {2, u"semaines"_s}, {3, u"mois"_s}, {4, u"ans"_s}};
    return unites;
}

std::optional<QDate> AgendaSaisie::jourServeur(const QString &texte)
{
    // The length test ensures that left(10) is a whole day: "2025-03-05 08:00" is cut to
    // "2025-03-05".
    if (texte.size() < 10 || texte.startsWith(u"0000"_s))
        return std::nullopt;
    return FilmFormat::date(texte.left(10));
}

AgendaSaisie AgendaSaisie::depuis(const LigneBrute &ligne)
{
    AgendaSaisie s;
    s.date = jourServeur(ligne.texte(u"Date"_s));
    s.dateFin = jourServeur(ligne.texte(u"Date Fin"_s));
    s.heureDebut = ligne.duree(u"Heure Début"_s);
    s.heureFin = ligne.duree(u"Heure Fin"_s);
    // An empty start time is what marks an all-day event; on the next line, only an end strictly
    // after the start makes it last several days.
    s.journee = s.heureDebut.isEmpty();
    s.plusieursJours = s.date && s.dateFin && *s.dateFin > *s.date;
    s.type = ligne.texte(u"Type Contact"_s);
    s.categorie = ligne.texte(u"Catégorie"_s);
    s.commentaires = ligne.texte(u"Commentaires"_s);
    s.idRepertoire = entier(ligne, u"Id Répertoire"_s).value_or(0);
    s.rappel = jourServeur(ligne.texte(u"Date Rappel"_s)).has_value();
    s.rappelOK = ligne.booleen(u"Rappel OK"_s);
    s.rappelDuree = auMoinsUn(ligne, u"Rappel Durée"_s);
    s.rappelUnite = auMoinsUn(ligne, u"Rappel Unité"_s);
    return s;
}

std::optional<QDate> AgendaSaisie::jourRappel() const
{
    if (!rappel || !date)
        return std::nullopt;
    // A delay beyond any calendar gives no day rather than a wrapped one.
    if (rappelDuree > 100000)
        return std::nullopt;
    const int n = int(rappelDuree);
    QDate jour;
    // From 5 March 2025, a delay of 2 in unit 2 adds 14 days and gives 19 March. Months and years
    // stop at the last valid day: 31 January plus one month is the end of February.
    switch (rappelUnite) {
    case 2: jour = date->addDays(7 * qint64(n)); break;
    case 3: jour = date->addMonths(n); break;
    case 4: jour = date->addYears(n); break;
    default: jour = date->addDays(n); break;
    }
    return jour.isValid() ? std::optional<QDate>(jour) : std::nullopt;
}

QMap<QString, QString> AgendaSaisie::champsServeur(const QString &code,
                                                   const std::optional<QString> &utilisateur) const
{
    QMap<QString, QString> c;
    c.insert(u"Date"_s, texteDate(date));
    // Without the several-days flag the end is the event's own day, whatever dateFin still holds.
    c.insert(u"Date Fin"_s, texteDate(plusieursJours ? dateFin : date));
    c.insert(u"Heure Début"_s, journee ? u"00:00:00"_s : heureServeur(heureDebut));
    c.insert(u"Heure Fin"_s, journee ? u"00:00:00"_s : heureServeur(heureFin));
    c.insert(u"Type Contact"_s, type);
    c.insert(u"Catégorie"_s, categorie);
    c.insert(u"Commentaires"_s, commentaires);
    c.insert(u"Id Répertoire"_s, QString::number(idRepertoire));
    // A reminder that is off is written with a delay of 0, which auMoinsUn reads back as 1. The
    // unit is written in both cases.
    c.insert(u"Rappel Durée"_s, rappel ? QString::number(rappelDuree) : u"0"_s);
    c.insert(u"Rappel Unité"_s, QString::number(rappelUnite));
    const auto jour = jourRappel();
    c.insert(u"Date Rappel"_s, jour ? texteDate(jour) : u"00/00/0000"_s);
    c.insert(u"Rappel OK"_s, rappelOK ? u"1"_s : u"0"_s);
    if (code.isEmpty() && utilisateur)
        c.insert(u"Utilisateur"_s, *utilisateur);
    return c;
}

QString AgendaSaisie::texteDate(const std::optional<QDate> &date)
{
    if (!date || !date->isValid())
        return {};
    return u"%1/%2/%3"_s.arg(date->day(), 2, 10, QChar(u'0'))
        .arg(date->month(), 2, 10, QChar(u'0'))
        .arg(date->year());
}

QString AgendaSaisie::heureServeur(const QString &saisie)
{
    // The text is cut into runs of digits, whatever separates them: "9:30" gives 9 and 30, "14h"
    // gives 14 alone.
    QStringList morceaux;
    QString courant;
    for (const QChar c : saisie) {
        if (c.isDigit()) {
            courant.append(c);
        } else if (!courant.isEmpty()) {
            morceaux.append(courant);
            courant.clear();
        }
    }
    if (!courant.isEmpty())
        morceaux.append(courant);
    if (morceaux.isEmpty())
        return {};
    const auto valeur = [](const QString &m) {
        bool ok = false;
        const int v = m.toInt(&ok);
        return ok ? v : 0;
    };
    int heures = 0;
    int minutes = 0;
    if (morceaux.size() == 1) {
        const int v = valeur(morceaux.front());
        // A single run of three digits or more ends with the minutes: "930" gives 930 / 100 = 9
        // and 930 % 100 = 30. A shorter one, such as "14", is hours only.
        if (morceaux.front().size() >= 3) {
            heures = v / 100;
            minutes = v % 100;
        } else {
            heures = v;
        }
    } else {
        // Runs after the second are ignored, so "9:30:45" becomes "09:30:00".
        heures = valeur(morceaux.at(0));
        minutes = valeur(morceaux.at(1));
    }
    // "24", "9:75" and "2515" all end here as no time of day.
    if (heures < 0 || heures > 23 || minutes < 0 || minutes > 59)
        return {};
    return u"%1:%2:00"_s.arg(heures, 2, 10, QChar(u'0')).arg(minutes, 2, 10, QChar(u'0'));
}

QString AgendaSaisie::heureActuelle(QTime maintenant, int decalage)
{
    // addSecs wraps at midnight: 23:30 plus 3600 seconds reads "00:30", with no sign of the day
    // change.
    return maintenant.addSecs(decalage).toString(u"HH:mm"_s);
}

QStringList AgendaSaisie::valeursTriees(const QStringList &valeurs)
{
    QStringList uniques;
    QSet<QString> vus;
    for (const QString &v : valeurs) {
        if (!v.isEmpty() && !vus.contains(v)) {
            vus.insert(v);
            uniques.append(v);
        }
    }
    // The French order whatever the process locale (the C locale compares no digits as numbers).
    QCollator ordre(QLocale(QLocale::French, QLocale::France));
    ordre.setCaseSensitivity(Qt::CaseInsensitive);
    ordre.setNumericMode(true);
    // "Visite" and "visite" are distinct to the set but equal to the collator; the stable sort
    // leaves such texts in the order they came.
    std::stable_sort(uniques.begin(), uniques.end(),
                     [&](const QString &a, const QString &b) { return ordre.compare(a, b) < 0; });
    return uniques;
}
