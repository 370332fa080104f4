/*
 * Stores print templates and computes the rows of a report from the fixture records. Saving and
 * deleting work on the "modeles" list by "id" and answer the whole list. For a report, each record
 * of the base table becomes a row of cells, one for each column, by following the column's path
 * through linked records. Filters and sorts then refer to those cells by column index, totals are
 * taken over the rows kept, and the limit cuts the rows last.
 */
#include "Modeles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace Modeles {

namespace {

Reponse liste(const Contexte &c)
{
    return Reponse::ok({{QStringLiteral("modeles"), c.etat.liste(QStringLiteral("modeles"))}});
}

} // namespace

Reponse enregistrer(Contexte &c)
{
    // Text that is not a JSON object gives an empty object, so it fails the test on "id" below
    // instead of needing its own check.
    const QJsonObject modele =
        QJsonDocument::fromJson(c.demande.champ(QStringLiteral("etat")).toUtf8()).object();
    const QString id = modele.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || !modele.value(QStringLiteral("table")).isString())
        return Reponse::erreur(QStringLiteral("Modèle illisible."));
    QJsonArray modeles = c.etat.liste(QStringLiteral("modeles"));
    bool remplace = false;
    for (qsizetype i = 0; i < modeles.size(); ++i)
        if (modeles.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
            // The stored template is replaced whole, not merged with the new one.
            modeles.replace(i, modele);
            remplace = true;
        }
    if (!remplace)
        modeles.append(modele);
    c.etat.definir(QStringLiteral("modeles"), modeles);
    return liste(c);
}

Reponse supprimer(Contexte &c)
{
    const QString id = c.demande.champ(QStringLiteral("id"));
    QJsonArray modeles = c.etat.liste(QStringLiteral("modeles"));
    for (qsizetype i = modeles.size() - 1; i >= 0; --i)
        if (modeles.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            modeles.removeAt(i);
    // Written back and answered as a success even when no template had that id.
    c.etat.definir(QStringLiteral("modeles"), modeles);
    return liste(c);
}

namespace {

// The table a link column points to. The "liens" fixture is asked first and can override the two
// built-in columns; any other column gives an empty name.
QString tableDuLien(const Etat &etat, const QString &lien)
{
    const QJsonValue t = etat.objet(QStringLiteral("liens")).value(lien);
    if (t.isString())
        return t.toString();
    if (lien == QLatin1String("Id Client") || lien == QLatin1String("Id Fournisseur"))
        return QStringLiteral("Répertoire");
    return {};
}

// Records may leave out columns, so a field is known as soon as one record of the table has it. An
// empty table proves nothing, and any field is then accepted.
bool champConnu(const Etat &etat, const QString &table, const QString &champ)
{
    const QJsonArray fiches = etat.fiches(table);
    if (fiches.isEmpty())
        return true;
    for (const QJsonValue &f : fiches)
        if (f.toObject().contains(champ))
            return true;
    return false;
}

// The value at the end of a path; the first unknown field in `inconnu`.
QJsonValue valeurChemin(const Etat &etat, const QString &base, QJsonObject fiche,
                        const QJsonArray &chemin, QString &inconnu)
{
    // `table` and `fiche` have to move together at each link, since the field check uses the one
    // and the value comes from the other. For the path "Id Client", "Nom" on a quote whose "Id
    // Client" is 7, the first step switches to record 7 of "Répertoire" and the second reads "Nom"
    // there.
    QString table = base;
    for (qsizetype i = 0; i < chemin.size(); ++i) {
        const QString champ = chemin.at(i).toString();
        // Sub-fields: a key of the record's "Infos" text (lines "key<TAB>value") or of its
        // "Données" object.
        if (i + 1 == chemin.size() && champ.startsWith(QLatin1String("I-"))) {
            // The key is compared without regard to case, and the first matching line wins. The
            // value is all that follows the first tab, later tabs included.
            const QString voulue = champ.mid(2).toLower();
            for (const QString &ligne : fiche.value(QStringLiteral("Infos")).toString().split(QRegularExpression(QStringLiteral("[\r\n]"))))
                if (ligne.section(QLatin1Char('\t'), 0, 0).toLower() == voulue)
                    return ligne.section(QLatin1Char('\t'), 1);
            return QJsonValue::Null;
        }
        if (i + 1 == chemin.size() && champ.startsWith(QLatin1String("D-"))) {
            // Unlike the "I-" keys, this one is case-sensitive. Neither kind goes through
            // champConnu, so a missing sub-field is null and not an unknown field.
            const QJsonValue v = fiche.value(QStringLiteral("Données")).toObject().value(champ.mid(2));
            return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
        }
        // Separates a wrong field name, which makes the whole request fail, from a record that
        // merely lacks the value, which gives a null cell.
        if (!champConnu(etat, table, champ)) {
            inconnu = champ;
            return QJsonValue::Null;
        }
        const QJsonValue v = fiche.value(champ);
        if (i + 1 == chemin.size())
            return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
        table = tableDuLien(etat, champ);
        const auto liee = etat.fiche(table, v.toInteger(-1));
        // A link that leads to no record gives a null cell without setting `inconnu`.
        if (!liee)
            return QJsonValue::Null;
        fiche = *liee;
    }
    // Reached only when the path is empty.
    return QJsonValue::Null;
}

// "1 234,5" reads as 1234.5. Null and unreadable text both give 0, so a caller that must tell them
// from a real zero needs its own test.
double nombre(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    QString t = v.toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QLatin1Char(' '));
    return t.toDouble();
}

// Null gives an empty text, which is what makes "vide" match a null cell.
QString texte(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// Tells whether a cell passes one filter.
bool garde(const QJsonValue &v, const QJsonObject &filtre)
{
    const QString op = filtre.value(QStringLiteral("op")).toString();
    const QString valeur = filtre.value(QStringLiteral("valeur")).toString();
    // A number cell is compared as a number even under a "texte" filter; other cells are compared
    // as text only if the filter asks for it. Cell "10" against "9" is greater as a number but
    // smaller as text.
    const bool numerique = v.isDouble() || filtre.value(QStringLiteral("genre")).toString() != QLatin1String("texte");
    const int comparaison = numerique ? (nombre(v) < nombre(valeur) ? -1 : nombre(v) > nombre(valeur) ? 1 : 0)
                                      : texte(v).compare(valeur, Qt::CaseInsensitive);
    if (op == QLatin1String("="))
        return comparaison == 0;
    if (op == QLatin1String("#"))
        return comparaison != 0;
    if (op == QLatin1String("contient"))
        return texte(v).contains(valeur, Qt::CaseInsensitive);
    if (op == QLatin1String("commence"))
        return texte(v).startsWith(valeur, Qt::CaseInsensitive);
    if (op == QLatin1String(">"))
        return comparaison > 0;
    if (op == QLatin1String(">="))
        return comparaison >= 0;
    if (op == QLatin1String("<"))
        return comparaison < 0;
    if (op == QLatin1String("<="))
        return comparaison <= 0;
    if (op == QLatin1String("vide"))
        return texte(v).isEmpty();
    if (op == QLatin1String("nonvide"))
        return !texte(v).isEmpty();
    // An unknown operator keeps the row.
    return true;
}

} // namespace

Reponse donnees(Contexte &c)
{
    const QJsonObject etat =
        QJsonDocument::fromJson(c.demande.champ(QStringLiteral("etat")).toUtf8()).object();
    const QString base = etat.value(QStringLiteral("base")).toString();
    const QJsonArray colonnes = etat.value(QStringLiteral("colonnes")).toArray();
    QList<qint64> ids;
    // Presence is tested apart from content: without "ids" all records are taken, while an empty
    // "ids" list takes none.
    const bool parIds = etat.contains(QStringLiteral("ids"));
    for (const QJsonValue &id : etat.value(QStringLiteral("ids")).toArray())
        ids.append(id.toInteger());
    QList<QJsonArray> rangees;
    for (const QJsonValue &f : c.etat.fiches(base)) {
        const QJsonObject fiche = f.toObject();
        if (parIds && !ids.contains(fiche.value(QStringLiteral("Id")).toInteger()))
            continue;
        QJsonArray rangee;
        for (const QJsonValue &col : colonnes) {
            QString inconnu;
            rangee.append(valeurChemin(c.etat, base, fiche,
                                       col.toObject().value(QStringLiteral("chemin")).toArray(),
                                       inconnu));
            // One unknown field ends the whole request with an error rather than leaving an empty
            // column.
            if (!inconnu.isEmpty())
                return Reponse::erreur(QStringLiteral("Champ inconnu : ") + inconnu);
        }
        bool gardee = true;
        // A row has to pass all the filters. They read the computed cells by "col", so a field can
        // be filtered on only if it is one of the columns.
        for (const QJsonValue &filtre : etat.value(QStringLiteral("filtres")).toArray())
            gardee = gardee && garde(rangee.at(filtre.toObject().value(QStringLiteral("col")).toInt()),
                                     filtre.toObject());
        if (gardee)
            rangees.append(rangee);
    }
    const QJsonArray tris = etat.value(QStringLiteral("tris")).toArray();
    // Sort keys are tried in turn until one differs, and "desc" reverses that key alone. Rows
    // equal on all of them keep the order of the records, as the sort is stable.
    std::stable_sort(rangees.begin(), rangees.end(), [&](const QJsonArray &a, const QJsonArray &b) {
        for (const QJsonValue &t : tris) {
            const int col = t.toObject().value(QStringLiteral("col")).toInt();
            const bool desc = t.toObject().value(QStringLiteral("desc")).toBool();
            const QJsonValue x = a.at(col);
            const QJsonValue y = b.at(col);
            // One number is enough to compare both cells as numbers. Two texts are compared with
            // case, unlike in the filters.
            const int cmp = x.isDouble() || y.isDouble()
                                ? (nombre(x) < nombre(y) ? -1 : nombre(x) > nombre(y) ? 1 : 0)
                                : texte(x).compare(texte(y));
            if (cmp != 0)
                return desc ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    // Totals over every row found; "nombre" counts them before the limit cuts the rows.
    const qsizetype trouvees = rangees.size();
    QJsonArray totaux;
    for (qsizetype i = 0; i < colonnes.size(); ++i) {
        const QString pied = colonnes.at(i).toObject().value(QStringLiteral("pied")).toString();
        double somme = 0, mini = 0, maxi = 0;
        // `nb` counts the cells that are not null, `n` those that can be read as numbers. Cells
        // 10, "2,5", "abc" and null give nb 3, n 2, a sum of 12.5 and a mean of 6.25.
        qsizetype n = 0, nb = 0;
        for (const QJsonArray &r : rangees) {
            const QJsonValue v = r.at(i);
            if (v.isNull() || v.isUndefined())
                continue;
            ++nb;
            bool ok = v.isDouble() || v.isBool();
            double x = nombre(v);
            // Parsed again because nombre() returns 0 for unreadable text without saying so, and
            // that 0 would distort the mean and the minimum.
            if (v.isString())
                x = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).remove(QLatin1Char(' ')).toDouble(&ok);
            if (!ok)
                continue;
            // The first number sets both bounds; starting from 0 would give a minimum of 0 for a
            // column of positive numbers.
            mini = n == 0 ? x : std::min(mini, x);
            maxi = n == 0 ? x : std::max(maxi, x);
            somme += x;
            ++n;
        }
        // Without any number the sum is 0, but the mean, minimum and maximum fall to the last case
        // and give null. That case also keeps one total for each column, so indexes still match.
        if (pied == QLatin1String("somme"))
            totaux.append(somme);
        else if (pied == QLatin1String("moyenne") && n > 0)
            totaux.append(somme / double(n));
        else if (pied == QLatin1String("nombre"))
            totaux.append(double(nb));
        else if (pied == QLatin1String("min") && n > 0)
            totaux.append(mini);
        else if (pied == QLatin1String("max") && n > 0)
            totaux.append(maxi);
        else
            totaux.append(QJsonValue::Null);
    }
    // Applied after the totals, which therefore cover the rows cut here. A missing, zero or
    // negative limit keeps all the rows.
    const int limite = etat.value(QStringLiteral("limite")).toInt();
    if (limite > 0 && rangees.size() > limite)
        rangees.resize(limite);
    QJsonArray lignes;
    for (const QJsonArray &r : rangees)
        lignes.append(r);
    return Reponse::ok({{QStringLiteral("nombre"), trouvees},
                        {QStringLiteral("lignes"), lignes},
                        {QStringLiteral("totaux"), totaux}});
}

} // namespace Modeles
