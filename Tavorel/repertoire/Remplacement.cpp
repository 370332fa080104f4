/*
 * Turns the server's JSON replies into typed values, and undo lines back into JSON. The
 * `depuisJSON` functions read keys through `DecodageStrict` and catch its `ErreurDecodage`, so a
 * bad reply comes out as `nullopt` and not as an exception. The two helpers below let that
 * exception pass, so they are called only inside the `try` of `Reponse::depuisJSON`.
 * `Apercu::depuisReponse` then reduces a decoded reply to what the preview shows.
 */
#include "repertoire/Remplacement.h"

#include "DecodageStrict.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace Remplacement {

namespace {

// Tests for a missing or null key first, so that only a value really present reaches the strict
// reader, which throws on a wrong kind.
std::optional<qint64> entierFacultatif(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = o.value(cle);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return DecodageStrict::entier64(o, cle);
}

template <typename T>
std::optional<QList<T>> listeFacultative(const QJsonObject &o, QLatin1String cle)
{
    const auto tableau = DecodageStrict::tableauFacultatif(o, cle);
    if (!tableau)
        return std::nullopt;
    QList<T> l;
    for (const QJsonValue &v : *tableau) {
        auto element = T::depuisJSON(v);
        // One unreadable element fails the whole list. It throws because `nullopt` already means
        // that the key is absent.
        if (!element)
            throw ErreurDecodage(QString(cle));
        l.append(*element);
    }
    return l;
}

} // namespace

std::optional<Exemple> Exemple::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = DecodageStrict::objet(json);
        return Exemple{DecodageStrict::entier64(o, "id"_L1), DecodageStrict::texte(o, "avant"_L1),
                       DecodageStrict::texte(o, "apres"_L1)};
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

std::optional<Annulation> Annulation::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = DecodageStrict::objet(json);
        return Annulation{DecodageStrict::entier64(o, "id"_L1), DecodageStrict::texte(o, "avant"_L1),
                          DecodageStrict::texte(o, "apres"_L1),
                          DecodageStrict::texte(o, "modification"_L1)};
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

std::optional<Reponse> Reponse::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = DecodageStrict::objet(json);
        Reponse r;
        // `ok` has three outcomes: a boolean is stored, missing or null leaves the field empty,
        // and another kind, such as the number 1, rejects the reply.
        if (const QJsonValue ok = o.value("ok"_L1); ok.isBool())
            r.ok = ok.toBool();
        else if (!ok.isUndefined() && !ok.isNull())
            return std::nullopt;
        r.erreur = DecodageStrict::texteFacultatif(o, "erreur"_L1);
        if (const auto champs = DecodageStrict::tableauFacultatif(o, "champs"_L1)) {
            QStringList noms;
            for (const QJsonValue &v : *champs) {
                // A list of names with one element that is not a string is rejected whole, not
                // shortened.
                if (!v.isString())
                    return std::nullopt;
                noms.append(v.toString());
            }
            r.champs = noms;
        }
        r.fiches = entierFacultatif(o, "fiches"_L1);
        r.exemples = listeFacultative<Exemple>(o, "exemples"_L1);
        r.modifiees = entierFacultatif(o, "modifiees"_L1);
        r.annulation = listeFacultative<Annulation>(o, "annulation"_L1);
        r.restaurees = entierFacultatif(o, "restaurees"_L1);
        r.ignorees = entierFacultatif(o, "ignorees"_L1);
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

Apercu Apercu::depuisReponse(const Reponse &reponse)
{
    return Apercu{reponse.fiches.value_or(0), reponse.exemples.value_or(QList<Exemple>())};
}

QByteArray lignesJson(const QList<Annulation> &lignes)
{
    // Writes the same four keys that `Annulation::depuisJSON` requires, so the two must change
    // together. An empty list gives `[]`.
    QJsonArray tableau;
    for (const Annulation &l : lignes)
        tableau.append(QJsonObject{{"id"_L1, l.id},
                                   {"avant"_L1, l.avant},
                                   {"apres"_L1, l.apres},
                                   {"modification"_L1, l.modification}});
    return QJsonDocument(tableau).toJson(QJsonDocument::Compact);
}

} // namespace Remplacement
