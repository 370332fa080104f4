// The rows of "Remises" and "Transports" in `listesOnglets`, written by the bare "enregistrer" as
// the company server stores them: numbers with a decimal comma become numbers, "1"/"0" flags
// booleans, "dd/MM/yyyy" days "yyyy-MM-dd", "D-Références" the key "Références" of "Données".
// A new row gets the next id and a code, answered as plain text; `remisesReponse` changes that
// answer: "vide" (an empty body), "ok" ({"ok":true}) or "inconnu" (a code no row has).

#include "points/RemisesTransports.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>

namespace {

// Columns stored as booleans. `ecrire` looks here before its numeric fallback, so a sent "1"
// becomes true rather than the number 1.
const QSet<QString> drapeaux{
    QStringLiteral("Non cumulable"),  QStringLiteral("Panier"),
    QStringLiteral("Sur TTC"),        QStringLiteral("Uniquement Web"),
    QStringLiteral("Usage unique"),   QStringLiteral("Port offert"),
    QStringLiteral("Sur stock uniquement"), QStringLiteral("Quantité conditionnée")};

// Columns kept as text even when their content reads as a number: a "Code Promotion" of "007"
// stays "007", where the numeric fallback would store 7.
const QSet<QString> textes{QStringLiteral("Référence"),      QStringLiteral("Libellé"),
                           QStringLiteral("Formule Quantité"), QStringLiteral("Formule Montant"),
                           QStringLiteral("Code Promotion"), QStringLiteral("Codes promotions"),
                           QStringLiteral("Caractéristique"), QStringLiteral("Exceptions"),
                           QStringLiteral("Type Répertoire"), QStringLiteral("Zone"),
                           QStringLiteral("Formule tarif"),  QStringLiteral("Commentaires"),
                           QStringLiteral("Références")};

// Writes one sent field into `ligne`, the column's name choosing the stored type. A column that no
// earlier branch claims is tried as a number last.
void ecrire(QJsonObject &ligne, const QString &colonne, const QString &texte)
{
    if (colonne == QLatin1String("D-Références")) {
        // The existing object is read first and put back whole, so the other keys of "Données"
        // survive.
        QJsonObject donnees = ligne.value(u"Données").toObject();
        donnees.insert(QStringLiteral("Références"), texte);
        ligne.insert(QStringLiteral("Données"), donnees);
    } else if (drapeaux.contains(colonne)) {
        ligne.insert(colonne, texte == QLatin1String("1"));
    } else if (colonne.startsWith(QLatin1String("Date "))) {
        const QDate d = QDate::fromString(texte, QStringLiteral("dd/MM/yyyy"));
        // An empty or impossible day, such as "31/02/2025", is stored as the zero date.
        ligne.insert(colonne, d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("0000-00-00"));
    } else if (textes.contains(colonne)) {
        ligne.insert(colonne, texte);
    } else {
        QString n = texte;
        n.replace(u',', u'.');
        bool ok = false;
        const double v = n.toDouble(&ok);
        // "12,5" is stored as 12.5. Text that does not parse, the empty string included, is kept
        // as received, with its commas.
        ligne.insert(colonne, ok ? QJsonValue(v) : QJsonValue(texte));
    }
}

} // namespace

// An empty `code` asks for a new row, any other must match an existing one. The empty optional
// lets the caller try its next kind of save.
std::optional<Reponse> enregistrerRemiseTransport(Etat &etat, const QString &post,
                                                  const QString &code, const QJsonObject &champs,
                                                  const QString &horodatage)
{
    if (post != QLatin1String("Remises") && post != QLatin1String("Transports"))
        return std::nullopt;
    QJsonObject listes = etat.objet(QStringLiteral("listesOnglets"));
    QJsonArray lignes = listes.value(post).toArray();
    qsizetype index = -1;
    qint64 plusGrand = 0;
    // The loop runs to the end even after a match, because `plusGrand` needs the highest id of the
    // table.
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QJsonObject l = lignes.at(i).toObject();
        plusGrand = std::max(plusGrand, l.value(u"Id").toInteger());
        if (!code.isEmpty() && l.value(u"Code").toString() == code)
            index = i;
    }
    // Past this check, a negative `index` can only mean a new row.
    if (!code.isEmpty() && index < 0)
        return Reponse::erreur(QStringLiteral("Fiche %1 introuvable.").arg(code));
    QJsonObject ligne = index >= 0 ? lignes.at(index).toObject() : QJsonObject();
    if (index < 0) {
        // With ids 3 and 7 the new row gets 8, and the code "R8" or "T8"; an empty table starts at
        // 1.
        const qint64 id = plusGrand + 1;
        ligne.insert(QStringLiteral("Id"), id);
        const QString prefixe = post == QLatin1String("Remises") ? QStringLiteral("R")
                                                                 : QStringLiteral("T");
        ligne.insert(QStringLiteral("Code"), QString(prefixe + QString::number(id)));
    }
    for (auto it = champs.begin(); it != champs.end(); ++it)
        ecrire(ligne, it.key(), it.value().toString());
    // Set after the sent fields, so that none of them can replace the stamp.
    ligne.insert(QStringLiteral("Modification"), horodatage);
    if (index >= 0)
        lignes.replace(index, ligne);
    else
        lignes.append(ligne);
    // `lignes` and `listes` are local copies: the change reaches the state only once both levels
    // are written back.
    listes.insert(post, lignes);
    etat.definir(QStringLiteral("listesOnglets"), listes);
    if (index >= 0)
        return Reponse::ok();
    // The new row is already stored here, so `remisesReponse` alters the answer alone.
    const QString mode = etat.valeur(QStringLiteral("remisesReponse")).toString();
    if (mode == QLatin1String("vide"))
        return Reponse::texte(QByteArray());
    if (mode == QLatin1String("ok"))
        return Reponse::ok();
    if (mode == QLatin1String("inconnu"))
        return Reponse::texte("ZZ999");
    return Reponse::texte(ligne.value(u"Code").toString().toUtf8());
}
