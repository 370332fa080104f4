/*
 * Reads the replies of the settings actions through the DecodageStrict readers, which report a
 * mismatch by throwing ErreurDecodage. Each depuisJSON() does its reading inside essayer(), which
 * turns that exception into an absent result. DocumentParametrage::lire() has no such guard, so
 * that one bad row ends the reading of the whole list.
 */
#include "ReponsesParametrage.h"

#include "DecodageStrict.h"

using namespace Qt::StringLiterals;
namespace D = DecodageStrict;

namespace {

// Runs a strict reading; none when it throws.
template <typename F> auto essayer(F &&f) -> std::optional<decltype(f())>
{
    try {
        return f();
    } catch (const ErreurDecodage &) {
        // Other exceptions are not caught and go on to the caller.
        return std::nullopt;
    }
}

} // namespace

DocumentParametrage DocumentParametrage::lire(const QJsonValue &json)
{
    const QJsonObject o = D::objet(json);
    DocumentParametrage d;
    d.code = D::texte(o, "code"_L1);
    d.nom = D::texte(o, "nom"_L1);
    d.type = D::entier32(o, "type"_L1);
    d.table = D::entier64(o, "table"_L1);
    d.tableNom = D::texte(o, "tableNom"_L1);
    d.societe = D::entier64(o, "societe"_L1);
    d.groupe = D::texte(o, "groupe"_L1);
    d.infos = D::texte(o, "infos"_L1);
    d.ordre = D::entier64(o, "ordre"_L1);
    d.modification = D::texte(o, "modification"_L1);
    d.utilisateur = D::texte(o, "utilisateur"_L1);
    return d;
}

std::optional<ListeDocumentsParametrage> ListeDocumentsParametrage::depuisJSON(const QJsonValue &json)
{
    return essayer([&] {
        ListeDocumentsParametrage l;
        // A throw from lire() discards the local list with the rows already appended, so a partial
        // list never gets out.
        for (const QJsonValue &v : D::tableau(D::objet(json), "documents"_L1))
            l.documents.append(DocumentParametrage::lire(v));
        return l;
    });
}

std::optional<DetailParametrage> DetailParametrage::depuisJSON(const QJsonValue &json)
{
    return essayer([&] {
        const QJsonObject o = D::objet(json);
        // The values fill the members in declaration order. All six are texts, so swapping two
        // here or in the struct would still compile.
        return DetailParametrage{D::texte(o, "code"_L1),  D::texte(o, "nom"_L1),
                                 D::texte(o, "texte"_L1), D::texte(o, "infos"_L1),
                                 D::texte(o, "filtre"_L1), D::texte(o, "groupe"_L1)};
    });
}

std::optional<CodeCree> CodeCree::depuisJSON(const QJsonValue &json)
{
    return essayer([&] { return CodeCree{D::texte(D::objet(json), "code"_L1)}; });
}

std::optional<SuppressionFaite> SuppressionFaite::depuisJSON(const QJsonValue &json)
{
    return essayer([&] { return SuppressionFaite{D::vraiFaux(D::objet(json), "ok"_L1)}; });
}

std::optional<EnregistrementFait> EnregistrementFait::depuisJSON(const QJsonValue &json)
{
    return essayer([&] { return EnregistrementFait{D::texte(D::objet(json), "modification"_L1)}; });
}
