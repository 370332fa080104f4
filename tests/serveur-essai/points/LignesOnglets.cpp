/*
 * Saves one row of a tab list and answers its code. The post name picks the tab, the code finds
 * the row or asks for a new one, and each sent text is converted according to its column's name
 * before the row is stamped. The row then goes either back into "listesOnglets" or into a separate
 * hidden list, depending on a flag in the state. Both lists are read to choose the next id, so ids
 * stay distinct across them.
 */
#include "LignesOnglets.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace {

struct Table
{
    // Key of the tab in "listesOnglets", which can differ from the post name: "SAVs" is kept under
    // "SAV".
    QString onglet;
    QString prefixe;
    // The column the server numbers a new record in, when it comes empty.
    QString numero;
};

std::optional<Table> tableDe(const QString &post)
{
    if (post == QLatin1String("Agenda"))
        return Table{QStringLiteral("Agenda"), QStringLiteral("AG"), {}};
    if (post == QLatin1String("SAVs"))
        return Table{QStringLiteral("SAV"), QStringLiteral("SV"), QStringLiteral("Numéro")};
    return std::nullopt;
}

// "05/03/2026" as "2026-03-05"; the empty day "00/00/0000" as "0000-00-00".
QJsonValue jour(const QString &texte)
{
    // Not a real date, so QDate would refuse it and the text would be kept in its French form.
    if (texte == QLatin1String("00/00/0000"))
        return QStringLiteral("0000-00-00");
    const QDate d = QDate::fromString(texte, QStringLiteral("dd/MM/yyyy"));
    // A text that is not a valid day, such as "31/02/2026", is kept as it was sent.
    return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue(texte);
}

// "09:30:00" as 34200 seconds.
QJsonValue heure(const QString &texte)
{
    const QTime t = QTime::fromString(texte, QStringLiteral("HH:mm:ss"));
    return t.isValid() ? QJsonValue(t.msecsSinceStartOfDay() / 1000) : QJsonValue(0);
}

// The column's name decides the type, and the order of the tests matters: "Rappel OK" has to be
// caught before the "Rappel" prefix, or "1" would become a number instead of true. Text that is
// not a number stays text even in an "Id" column.
QJsonValue cellule(const QString &colonne, const QString &texte)
{
    if (colonne.startsWith(QLatin1String("Date")))
        return jour(texte);
    if (colonne.startsWith(QLatin1String("Heure")))
        return heure(texte);
    if (colonne == QLatin1String("Rappel OK") || colonne == QLatin1String("Garantie") ||
        colonne == QLatin1String("Echange sur stock"))
        return texte == QLatin1String("1");
    bool ok = false;
    const double n = texte.toDouble(&ok);
    if (ok && colonne.startsWith(QLatin1String("Id")))
        return n;
    if (ok && (colonne.startsWith(QLatin1String("Rappel")) || colonne == QLatin1String("Statut") ||
               colonne == QStringView(u"Type matériel")))
        return n;
    return texte;
}

} // namespace

std::optional<Reponse> enregistrerLigneOnglet(Contexte &c, const QString &post,
                                              const QString &code, const QJsonObject &champs)
{
    const auto table = tableDe(post);
    if (!table)
        return std::nullopt;
    QJsonObject listes = c.etat.objet(QStringLiteral("listesOnglets"));
    QJsonArray lignes = listes.value(table->onglet).toArray();
    QJsonArray hors = c.etat.liste(QStringLiteral("lignesOngletsHors"));
    qsizetype position = -1;
    qint64 idMax = 0;
    // Hidden rows count too, otherwise a row saved while the flag is on would have its id given
    // again.
    for (const QJsonArray *source : {&lignes, &hors})
        for (const QJsonValue &v : *source)
            idMax = std::max(idMax, v[u"Id"].toInteger());
    // An empty code skips the search and means a new row; a code that is not found is an error.
    for (qsizetype i = 0; !code.isEmpty() && i < lignes.size(); ++i)
        if (lignes.at(i)[u"Code"].toString() == code)
            position = i;
    if (!code.isEmpty() && position < 0)
        return Reponse::erreur(QStringLiteral("Fiche %1 introuvable.").arg(code));
    // An existing row is the starting point, so columns that are not sent keep their values.
    QJsonObject ligne = position >= 0 ? lignes.at(position).toObject() : QJsonObject();
    if (position < 0) {
        // With a highest id of 41, a new "Agenda" row gets 42 and "AG42".
        ligne.insert(QStringLiteral("Id"), idMax + 1);
        ligne.insert(QStringLiteral("Code"), QString(table->prefixe + QString::number(idMax + 1)));
    }
    for (auto it = champs.begin(); it != champs.end(); ++it)
        ligne.insert(it.key(), cellule(it.key(), it.value().toString()));
    // Done after the sent fields are copied, so a number typed in the form is kept.
    if (position < 0 && !table->numero.isEmpty() && ligne.value(table->numero).toString().isEmpty())
        ligne.insert(table->numero, QStringLiteral("S%1").arg(idMax + 1));
    // Year first and of fixed width, this stamp sorts as text in time order, which the "depuis"
    // filter of the list relies on.
    ligne.insert(QStringLiteral("Modification"),
                 QDateTime::currentDateTime()
                     .toTimeZone(QTimeZone("Europe/Paris"))
                     .toString(QStringLiteral("yyyyMMddHHmmss")));
    // In this case `listes` is not written back: an existing row keeps its old content in the
    // list, and the new version goes only to the hidden one.
    if (c.etat.valeur(QStringLiteral("lignesOngletsCachees")).toBool()) {
        hors.append(ligne);
        c.etat.definir(QStringLiteral("lignesOngletsHors"), hors);
    } else {
        if (position >= 0)
            lignes.replace(position, ligne);
        else
            lignes.append(ligne);
        listes.insert(table->onglet, lignes);
        c.etat.definir(QStringLiteral("listesOnglets"), listes);
    }
    // The row is already saved at this point; only the reply is left blank.
    if (c.etat.valeur(QStringLiteral("lignesOngletsSansCode")).toBool())
        return Reponse::texte({});
    return Reponse::texte(ligne.value(u"Code").toString().toUtf8());
}
