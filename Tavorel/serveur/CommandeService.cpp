/*
 * Posts document actions and mail requests, decodes the replies strictly and turns a refusal into
 * an exception. A request builds its form, captures it in a lambda that can be run again, and
 * awaits it through sousOrigine(), or avecReconnexion() for the preview. Failure has two stages: a
 * key of the wrong JSON type rejects the whole reply in depuisJSON(), whereas a well-formed reply
 * without a true "ok" decodes and is then thrown as APIError::serveur by the calling method.
 */
#include "CommandeService.h"

#include "APIClient.h"
#include "APIError.h"
#include "DecodageJson.h"
#include "Reconnexion.h"
#include "SousOrigine.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Strict optional readings: absent or null gives an empty value, a value of the wrong type makes
// the whole reply undecodable (the outer optional is then empty).
using Texte = std::optional<QString>;
using Entier = std::optional<qint64>;
using Booleen = std::optional<bool>;

// The two levels of optional keep three cases apart: {"erreur":null} gives a filled outer optional
// holding an empty one, {"erreur":"x"} gives "x" inside both, and {"erreur":5} gives an empty
// outer optional. Callers test the outer level first, then dereference it once to get the field.
std::optional<Texte> texte(const QJsonObject &o, QStringView cle)
{
    const QJsonValue v = o.value(cle);
    if (v.isUndefined() || v.isNull())
        return Texte();
    if (!v.isString())
        return std::nullopt;
    return Texte(v.toString());
}

std::optional<Entier> entier(const QJsonObject &o, QStringView cle)
{
    const QJsonValue v = o.value(cle);
    if (v.isUndefined() || v.isNull())
        return Entier();
    const auto n = DecodageJson::entier64(v);
    if (!n)
        return std::nullopt;
    return Entier(*n);
}

std::optional<Booleen> booleen(const QJsonObject &o, QStringView cle)
{
    const QJsonValue v = o.value(cle);
    // Built in place: g++ -O2 takes a moved empty temporary for an uninitialised read.
    if (v.isUndefined() || v.isNull())
        return std::optional<Booleen>(std::in_place);
    // No conversion is made: 1 or "true" is rejected, not read as true.
    if (!v.isBool())
        return std::nullopt;
    return Booleen(v.toBool());
}

// The reply of the mail request.
struct ReponseMail
{
    Booleen ok;
    Texte erreur;
    Entier envoyes;
    Texte message;

    static std::optional<ReponseMail> depuisJSON(const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        const QJsonObject o = json.toObject();
        const auto ok = booleen(o, u"ok");
        const auto erreur = texte(o, u"erreur");
        const auto envoyes = entier(o, u"envoyes");
        const auto message = texte(o, u"message");
        // Only the outer level is tested: a reply with no "erreur" passes, one with a number there
        // does not. The test must precede the dereferences below, which are undefined on an empty
        // optional.
        if (!ok || !erreur || !envoyes || !message)
            return std::nullopt;
        return ReponseMail{*ok, *erreur, *envoyes, *message};
    }
};

// The reply of the mail preview.
struct ReponseApercuMail
{
    Booleen ok;
    Texte erreur;
    std::optional<QList<CommandeService::DestinataireMail>> destinataires;
    Booleen adresses;
    std::optional<CommandeService::BrouillonMail> brouillon;

    static std::optional<ReponseApercuMail> depuisJSON(const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        const QJsonObject o = json.toObject();
        ReponseApercuMail r;
        const auto ok = booleen(o, u"ok");
        const auto erreur = texte(o, u"erreur");
        const auto adresses = booleen(o, u"adresses");
        if (!ok || !erreur || !adresses)
            return std::nullopt;
        r.ok = *ok;
        r.erreur = *erreur;
        r.adresses = *adresses;
        const QJsonValue d = o.value(u"destinataires");
        // A present list, even [], fills the optional; absent or null leaves it empty, and
        // apercuMail() refuses the reply on that difference.
        if (d.isArray()) {
            QList<CommandeService::DestinataireMail> liste;
            for (const QJsonValue &e : d.toArray()) {
                auto dest = CommandeService::DestinataireMail::depuisJSON(e);
                // One bad recipient rejects the entire reply, so a shortened list is never
                // returned.
                if (!dest)
                    return std::nullopt;
                liste.append(std::move(*dest));
            }
            r.destinataires = std::move(liste);
        } else if (!d.isUndefined() && !d.isNull()) {
            return std::nullopt;
        }
        const QJsonValue b = o.value(u"brouillon");
        // The draft may be missing, but once present it must be complete: an object lacking
        // "corps" fails the reply rather than passing for no draft.
        if (!b.isUndefined() && !b.isNull()) {
            r.brouillon = CommandeService::BrouillonMail::depuisJSON(b);
            if (!r.brouillon)
                return std::nullopt;
        }
        return r;
    }
};

} // namespace

std::optional<CommandeService::Reponse> CommandeService::Reponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto ok = booleen(o, u"ok");
    const auto erreur = texte(o, u"erreur");
    const auto commande = entier(o, u"commande");
    const auto livraison = entier(o, u"livraison");
    const auto facture = entier(o, u"facture");
    const auto avoir = entier(o, u"avoir");
    const auto devis = entier(o, u"devis");
    const auto alerte = texte(o, u"alerte");
    const auto achat = entier(o, u"achat");
    if (!ok || !erreur || !commande || !livraison || !facture || !avoir || !devis || !alerte ||
        !achat)
        return std::nullopt;
    // The values are matched to the fields by position, and neighbours such as livraison and
    // facture share a type, so a swapped order would compile and mix up the ids. Keep it equal to
    // the declaration of Reponse.
    return Reponse{*ok, *erreur, *commande, *livraison, *facture, *avoir, *devis, *alerte, *achat};
}

CommandeService::Crees CommandeService::Crees::depuis(const Reponse &r)
{
    // The order here follows Crees, where achat comes straight after devis. A reply with only
    // "facture" at 57 gives {0, 0, 57, 0, 0, 0}.
    return Crees{r.commande.value_or(0), r.livraison.value_or(0), r.facture.value_or(0),
                 r.avoir.value_or(0),    r.devis.value_or(0),     r.achat.value_or(0)};
}

std::optional<CommandeService::BrouillonMail>
CommandeService::BrouillonMail::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // The types are tested first because toString() would give an empty text for a missing key; a
    // subject or body sent as "" is still accepted.
    if (!o.value(u"objet").isString() || !o.value(u"corps").isString())
        return std::nullopt;
    return BrouillonMail{o.value(u"objet").toString(), o.value(u"corps").toString()};
}

std::optional<CommandeService::DestinataireMail>
CommandeService::DestinataireMail::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    if (!o.value(u"nom").isString() || !o.value(u"email").isString() ||
        !o.value(u"valide").isBool())
        return std::nullopt;
    return DestinataireMail{o.value(u"nom").toString(), o.value(u"email").toString(),
                            o.value(u"valide").toBool()};
}

CommandeService &CommandeService::shared()
{
    static CommandeService *const instance = new CommandeService;
    return *instance;
}

QCoro::Task<CommandeService::Reponse>
CommandeService::executer(Origine origine, APIEndpoint point, Formulaire parametres)
{
    // The company must be inserted before parametres is moved into the form, and read before
    // origine is moved into the call.
    parametres.insert(QStringLiteral("societe"), QString::number(origine.societe));
    const std::optional<Formulaire> form(std::move(parametres));
    const auto envoi = [point, form] {
        return APIClient::shared().requeteDecodee<Reponse>(point, form);
    };
    Reponse r = co_await sousOrigine(std::move(origine), envoi);
    // Comparing the optional with true refuses false, null and absent alike, since an empty
    // optional differs from true.
    if (r.ok != true)
        throw APIError::serveur(r.erreur.value_or(QStringLiteral("action impossible")));
    co_return r;
}

QCoro::Task<CommandeService::Envoi>
CommandeService::envoyerMail(Origine origine, QString table, qint64 id, QString modele,
                             std::optional<QStringList> adresses,
                             std::optional<BrouillonMail> brouillon)
{
    Formulaire form;
    form.insert(QStringLiteral("societe"), QString::number(origine.societe));
    form.insert(QStringLiteral("table"), table);
    form.insert(QStringLiteral("id"), QString::number(id));
    form.insert(QStringLiteral("modele"), modele);
    // An empty list is not the same as none: it still sends the key, with an empty value, while no
    // list omits it. Two entries "a" and "b" go as "a,b".
    if (adresses)
        form.insert(QStringLiteral("adresses"), adresses->join(u','));
    if (brouillon) {
        form.insert(QStringLiteral("objetMail"), brouillon->objet);
        form.insert(QStringLiteral("corpsMail"), brouillon->corps);
    }
    const APIEndpoint point = brouillon ? APIEndpoint::mailPersonnalise() : APIEndpoint::mail();
    const std::optional<Formulaire> champs(std::move(form));
    const auto envoi = [point, champs] {
        return APIClient::shared().requeteDecodee<ReponseMail>(point, champs);
    };
    const ReponseMail r = co_await sousOrigine(std::move(origine), envoi);
    if (r.ok != true)
        throw APIError::serveur(r.erreur.value_or(QStringLiteral("envoi impossible")));
    // Wider than Normalisation::sansBlancs: line breaks and every Unicode blank go at both ends.
    co_return Envoi{r.envoyes.value_or(0), r.message.value_or(QString()).trimmed()};
}

QCoro::Task<CommandeService::Apercu> CommandeService::apercuMail(qint64 societe, QString table,
                                                                 qint64 id, QString modele)
{
    Formulaire form;
    form.insert(QStringLiteral("societe"), QString::number(societe));
    form.insert(QStringLiteral("table"), table);
    form.insert(QStringLiteral("id"), QString::number(id));
    form.insert(QStringLiteral("modele"), modele);
    const std::optional<Formulaire> champs(std::move(form));
    const auto envoi = [champs] {
        return APIClient::shared().requeteDecodee<ReponseApercuMail>(APIEndpoint::mailApercu(),
                                                                     champs);
    };
    // The preview takes a bare company number and is tied to no origin, so it goes through the
    // re-login wrapper instead of sousOrigine().
    ReponseApercuMail r = co_await avecReconnexion(envoi);
    if (r.ok != true || !r.destinataires)
        throw APIError::serveur(r.erreur.value_or(QStringLiteral("aperçu impossible")));
    // On success "erreur" is not a failure: its text becomes the notice. A missing "adresses"
    // counts as false.
    co_return Apercu{std::move(*r.destinataires), r.erreur.value_or(QString()).trimmed(),
                     r.adresses.value_or(false), std::move(r.brouillon)};
}

QCoro::Task<> CommandeService::reglementAchat(Origine origine, qint64 id, QString compte)
{
    Formulaire form;
    form.insert(QStringLiteral("id"), QString::number(id));
    form.insert(QStringLiteral("compte"), compte);
    const APIEndpoint point = APIEndpoint::reglementAchat();
    // executer() adds "societe" and tests "ok"; its reply is dropped here, so a refusal reaches
    // the caller only as the exception.
    co_await executer(std::move(origine), point, form);
}

#include "moc_CommandeService.cpp"
