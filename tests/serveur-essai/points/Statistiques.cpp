// The statistics endpoint, computed from `statistiques` (company → its invoices: date, client,
// famille, produit, dep, nom, ht, qte). "init" gives the years found, their quarters and months;
// "gestion" groups the chosen period by periodicity or criterion with the previous year's
// figures, except over every period, where they stay 0 for the client to align; "palmares"
// ranks by criterion; "geo" sums by département. Another type than "factures" halves the figures.

#include "Serveur.h"

#include <QDate>
#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Indexed by month number minus one.
const QStringList nomsMois{u"Janvier"_s, u"Février"_s, u"Mars"_s,     u"Avril"_s,
                           u"Mai"_s,     u"Juin"_s,    u"Juillet"_s,  u"Août"_s,
                           u"Septembre"_s, u"Octobre"_s, u"Novembre"_s, u"Décembre"_s};

// One invoice, with its date parsed and its amount already scaled. The original row stays in `o`
// for the text fields used for grouping.
struct Facture
{
    QDate date;
    QJsonObject o;
    double ht;
    double qte;
};

QList<Facture> factures(const Contexte &c)
{
    // The scale is applied to the amount only; the quantity is taken as stored.
    const double echelle = c.demande.champ(u"type"_s) == u"factures"_s ? 1 : 0.5;
    QList<Facture> r;
    const QJsonArray liste = c.etat.objet(u"statistiques"_s)
                                 .value(QString::number(c.demande.societe()))
                                 .toArray();
    for (const QJsonValue &v : liste)
        r.append({QDate::fromString(v[u"date"_s].toString(), u"yyyy-MM-dd"_s), v.toObject(),
                  v[u"ht"_s].toDouble() * echelle, v[u"qte"_s].toDouble()});
    return r;
}

// The period of a "pg" code, shifted by `decalage` years; none for every period.
std::optional<std::pair<QDate, QDate>> periode(const QString &pg, int decalage)
{
    if (pg.isEmpty())
        return std::nullopt;
    // The code is read by position: a letter, four digits of year, then a number from index 6 on.
    // "A2024" covers 1 January to 31 December 2024, and a shift of -1 moves it to 2023.
    const int annee = pg.mid(1, 4).toInt() + decalage;
    if (pg.startsWith(u'A'))
        return std::pair(QDate(annee, 1, 1), QDate(annee, 12, 31));
    // For "T2024-2", n is 2 and the months run from 3*2-2 = 4 to 3*2 = 6, so 1 April to 30 June.
    // The last day is found by going one month on and one day back, which suits months of any
    // length.
    const int n = pg.mid(6).toInt();
    if (pg.startsWith(u'T'))
        return std::pair(QDate(annee, 3 * n - 2, 1), QDate(annee, 3 * n, 1).addMonths(1).addDays(-1));
    // Other letters are read as a month: "M2024-02" runs from 1 to 29 February 2024.
    return std::pair(QDate(annee, n, 1), QDate(annee, n, 1).addMonths(1).addDays(-1));
}

// Both bounds are included, and having no period accepts every invoice. Callers looking at the
// previous year must therefore check that there is one first.
bool dans(const Facture &f, const std::optional<std::pair<QDate, QDate>> &p)
{
    return !p || (f.date >= p->first && f.date <= p->second);
}

// The label of an invoice's date by periodicity, `decalage` years later.
QString libelleDate(QDate d, const QString &pe, int decalage)
{
    // Qt moves 29 February to 28 February when the target year isn't a leap year.
    d = d.addYears(decalage);
    const QString an = QString::number(d.year());
    if (pe == u"Jour"_s)
        return d.toString(u"dd/MM/yyyy"_s);
    if (pe == u"Semaine"_s)
        return u"S%1 "_s.arg(d.weekNumber(), 2, 10, QChar(u'0')) + an;
    // Integer division gives the quarter: May is (5 + 2) / 3 = 2.
    if (pe == u"Trimestre"_s)
        return u"T%1 "_s.arg((d.month() + 2) / 3) + an;
    if (pe == u"Annuel"_s)
        return an;
    // An unlisted periodicity falls through to the month label, such as "Mars 2024".
    return nomsMois[d.month() - 1] + u' ' + an;
}

// Tells a periodicity from a criterion. Grouping, sorting and the previous year's labels all
// depend on this answer.
bool parDate(const QString &pe)
{
    static const QStringList periodicites{u"Jour"_s, u"Semaine"_s, u"Mois"_s, u"Trimestre"_s,
                                          u"Annuel"_s};
    return periodicites.contains(pe);
}

// The label under which an invoice is summed. The shift matters only for dates; for a criterion,
// anything other than "Client" or "Produit" groups by "famille".
QString cle(const Facture &f, const QString &pe, int decalage)
{
    if (parDate(pe))
        return libelleDate(f.date, pe, decalage);
    const QString champ = pe == u"Client"_s ? u"client"_s : pe == u"Produit"_s ? u"produit"_s : u"famille"_s;
    return f.o.value(champ).toString();
}

// Totals of one label, with the suffix 1 for the previous year. `premiere` is the earliest invoice
// of the current period and stays invalid for a label found only in the previous year.
struct Somme
{
    QDate premiere;
    double ht = 0, qte = 0, ht1 = 0, qte1 = 0;
};

QJsonArray nombres(const QList<double> &l)
{
    QJsonArray a;
    for (double v : l)
        a.append(v);
    return a;
}

// Sums the current period, then adds the previous year to the same labels. The answer is a set of
// parallel arrays: one index is the same row in all of them.
QJsonObject serie(const Contexte &c, bool palmares)
{
    const QString pg = c.demande.champ(u"pg"_s);
    const QString pe = c.demande.champ(u"pe"_s);
    const auto courante = periode(pg, 0);
    const auto precedente = periode(pg, -1);
    QMap<QString, Somme> sommes;
    const QList<Facture> liste = factures(c);
    for (const Facture &f : liste) {
        if (dans(f, courante)) {
            Somme &s = sommes[cle(f, pe, 0)];
            if (!s.premiere.isValid() || f.date < s.premiere)
                s.premiere = f.date;
            s.ht += f.ht;
            s.qte += f.qte;
        }
    }
    for (const Facture &f : liste) {
        if (precedente && dans(f, precedente)) {
            // The date is moved one year on so that an invoice of March 2023 meets those of "Mars
            // 2024".
            const QString k = cle(f, pe, 1);
            // A date label without a current invoice is skipped, as it would have no first date to
            // sort by. A criterion seen only last year gets its own row, with current figures of
            // 0.
            if (sommes.contains(k) || !parDate(pe)) {
                Somme &s = sommes[k];
                s.ht1 += f.ht;
                s.qte1 += f.qte;
            }
        }
    }
    QStringList cles = sommes.keys();
    // The map gives its keys in alphabetical order, where "Avril" precedes "Janvier"; sorting by
    // first date restores the calendar.
    if (parDate(pe))
        std::sort(cles.begin(), cles.end(), [&sommes](const QString &a, const QString &b) {
            return sommes[a].premiere < sommes[b].premiere;
        });
    // Highest amount first. The stable sort leaves equal amounts in the order they already had.
    if (palmares)
        std::stable_sort(cles.begin(), cles.end(), [&sommes](const QString &a, const QString &b) {
            return sommes[a].ht > sommes[b].ht;
        });
    QStringList libelles1;
    QList<double> hts, qtes, ht1s, qte1s;
    for (const QString &k : cles) {
        const Somme &s = sommes[k];
        // For dates this is the same period a year earlier, "Mars 2023" beside "Mars 2024"; a
        // criterion repeats its own label.
        libelles1.append(parDate(pe) && s.premiere.isValid() ? libelleDate(s.premiere, pe, -1) : k);
        hts.append(s.ht);
        qtes.append(s.qte);
        ht1s.append(s.ht1);
        qte1s.append(s.qte1);
    }
    return {{u"Libellé"_s, QJsonArray::fromStringList(cles)},
            {u"Libellé-1"_s, QJsonArray::fromStringList(libelles1)},
            {u"HTs"_s, nombres(hts)},
            {u"Qtés"_s, nombres(qtes)},
            {u"HT1s"_s, nombres(ht1s)},
            {u"Qté1s"_s, nombres(qte1s)}};
}

const Inscription inscription([](Registre &r) {
    const QString point = u"tl/bloc/app|statistiques"_s;

    r.ajouter(point, u"init"_s, [](Contexte &c) {
        // The map serves as a sorted set: each year appears once, in ascending order, whatever the
        // order of the invoices.
        QMap<int, bool> annees;
        for (const Facture &f : factures(c))
            annees.insert(f.date.year(), true);
        QJsonArray textes, trimestres, mois;
        for (int a : annees.keys()) {
            textes.append(QString::number(a));
            for (int t = 1; t <= 4; ++t)
                trimestres.append(QJsonObject{{u"id"_s, u"%1-%2"_s.arg(a).arg(t)},
                                              {u"libelle"_s, u"T%1 %2"_s.arg(t).arg(a)}});
            // Month ids are padded to two digits, "2024-03", while quarter ids are not, "2024-2".
            for (int m = 1; m <= 12; ++m)
                mois.append(QJsonObject{{u"id"_s, u"%1-%2"_s.arg(a).arg(m, 2, 10, QChar(u'0'))},
                                        {u"libelle"_s, QString(nomsMois[m - 1] + u' ' + QString::number(a))}});
        }
        const QJsonArray types{QJsonObject{{u"id"_s, u"factures"_s}, {u"libelle"_s, u"Factures"_s}},
                               QJsonObject{{u"id"_s, u"commandes"_s}, {u"libelle"_s, u"Commandes"_s}}};
        return Reponse::json(QJsonObject{{u"types"_s, types},
                                         {u"trimestres"_s, trimestres},
                                         {u"mois"_s, mois},
                                         {u"annees"_s, textes},
                                         {u"criteres"_s, QJsonArray{u"Famille"_s, u"Client"_s, u"Produit"_s}}});
    });

    r.ajouter(point, u"gestion"_s, [](Contexte &c) {
        return Reponse::json(QJsonObject{{u"resultat"_s, serie(c, false)}});
    });

    r.ajouter(point, u"palmares"_s, [](Contexte &c) {
        // The bounds go out with the ranking for display; without a period they are the words
        // "début" and "fin".
        const auto p = periode(c.demande.champ(u"pg"_s), 0);
        return Reponse::json(QJsonObject{
            {u"resultat"_s, serie(c, true)},
            {u"d1"_s, p ? p->first.toString(u"dd/MM/yyyy"_s) : u"début"_s},
            {u"d2"_s, p ? p->second.toString(u"dd/MM/yyyy"_s) : u"fin"_s}});
    });

    r.ajouter(point, u"geo"_s, [](Contexte &c) {
        const QString pg = c.demande.champ(u"pg"_s);
        const bool n1 = c.demande.champ(u"n1"_s) == u"1"_s;
        const auto courante = periode(pg, 0);
        const auto precedente = periode(pg, -1);
        QMap<QString, QJsonObject> parNum;
        for (const Facture &f : factures(c)) {
            // The entry is created before the period is tested, so a département whose invoices
            // all fall outside it is still listed, with 0. Its name comes from the first invoice
            // met.
            const QString num = f.o.value(u"dep"_s).toString();
            QJsonObject d = parNum.value(num, QJsonObject{{u"num"_s, num},
                                                          {u"nom"_s, f.o.value(u"nom"_s)},
                                                          {u"chiffre"_s, 0.0}});
            if (dans(f, courante))
                d.insert(u"chiffre"_s, d.value(u"chiffre"_s).toDouble() + f.ht);
            // "chiffre1" is present only if the client asked for it with n1 = "1" and the
            // département has an invoice in the previous year.
            if (n1 && precedente && dans(f, precedente))
                d.insert(u"chiffre1"_s, d.value(u"chiffre1"_s).toDouble() + f.ht);
            parNum.insert(num, d);
        }
        // The map orders the départements by number compared as text.
        QJsonArray departements;
        for (const QJsonObject &d : parNum)
            departements.append(d);
        return Reponse::json(QJsonObject{{u"departements"_s, departements}});
    });
});

} // namespace
