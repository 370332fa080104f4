/*
 * Turns the JSON reply for one directory record into typed values. The object under "fiche" is
 * read twice, first as details and then as a contact, and only a failure of the first reading
 * makes the whole reply unreadable. The photo sits beside that object and stays in the reply:
 * FicheDetail::depuisJSON leaves its own photo and frais at their defaults.
 */
#include "repertoire/FicheReponse.h"

#include "DecodageJson.h"

#include <QJsonObject>

std::optional<FicheDetail> FicheDetail::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto texte = [&o](const char16_t *cle) {
        return DecodageJson::texteOu(o.value(QStringView(cle)));
    };
    FicheDetail f;
    const QJsonValue login = o.value(u"Login");
    // A text is kept even when empty, and null or an absent key leaves login unset. Anything else,
    // such as a number, rejects the whole record.
    if (login.isString())
        f.login = login.toString();
    else if (!login.isNull() && !login.isUndefined())
        return std::nullopt;
    f.commentaires = texte(u"Commentaires");
    f.activite = texte(u"Activité");
    f.secteurActivite = texte(u"Secteur Activité");
    f.descriptif = texte(u"Descriptif");
    f.genre = texte(u"Genre");
    f.contact = texte(u"Contact");
    f.numero = texte(u"Numéro");
    f.cedex = texte(u"Cedex");
    f.ordre = DecodageJson::entier64Ou(o.value(u"Ordre"));
    f.infos = texte(u"Infos");
    f.creation = texte(u"Création");
    return f;
}

std::optional<FicheReponse> FicheReponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue objet = o.value(u"fiche");
    auto fiche = FicheDetail::depuisJSON(objet);
    if (!fiche)
        return std::nullopt;
    FicheReponse r;
    r.fiche = std::move(*fiche);
    r.photo = DecodageJson::texte(o.value(u"photo"));
    // Stored without a test: what this second reading gives has no effect on whether a reply is
    // returned.
    r.contact = Contact::depuisJSON(objet);
    return r;
}
