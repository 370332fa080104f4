/*
 * Turns the server's JSON replies about e-mail models and scripts into records, and turns an
 * edited record back into the text fields of a save. Reading is all or nothing: each lire() lets a
 * decoding error escape, and the depuisJSON() around it converts that error into an empty
 * optional. Writing goes through the two champsFormulaire() overloads, which read the record alone
 * and cannot refuse it. A field added to a record therefore has to be added in three places that
 * nothing ties together: the struct, its lire() and its champsFormulaire(). The comparison
 * operators follow the struct by themselves.
 */
#include "ParametresMail.h"

#include "DecodageStrict.h"

using namespace Qt::StringLiterals;
namespace D = DecodageStrict;

namespace {

// The one spelling of a flag in a save, shared by both forms so that they cannot drift apart.
QString bit(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

} // namespace

// Fills a local record key by key. The first key that fails throws out of the function and m is
// dropped with it, so a caller never sees a half-read model. The order of the lines only decides
// which bad key is met first.
MailParam MailParam::lire(const QJsonValue &json)
{
    const QJsonObject o = D::objet(json);
    MailParam m;
    m.code = D::texte(o, "code"_L1);
    m.nom = D::texte(o, "nom"_L1);
    m.texte = D::texte(o, "texte"_L1);
    m.filtre = D::texte(o, "filtre"_L1);
    // Kept as a 64-bit integer here and printed in decimal by champsFormulaire(): 12 in the reply
    // goes back as "12".
    m.table = D::entier64(o, "table"_L1);
    m.groupe = D::texte(o, "groupe"_L1);
    m.societe = D::vraiFaux(o, "societe"_L1);
    m.objet = D::texte(o, "objet"_L1);
    m.script = D::texte(o, "script"_L1);
    m.de = D::texte(o, "de"_L1);
    m.copie = D::texte(o, "copie"_L1);
    m.copieInv = D::texte(o, "copieInv"_L1);
    m.repondre = D::texte(o, "repondre"_L1);
    m.copieAdmin = D::vraiFaux(o, "copieAdmin"_L1);
    m.html = D::vraiFaux(o, "html"_L1);
    m.css = D::vraiFaux(o, "css"_L1);
    m.cssNom = D::texte(o, "cssNom"_L1);
    m.redactionnel = D::vraiFaux(o, "redactionnel"_L1);
    m.nonPrio = D::vraiFaux(o, "nonPrio"_L1);
    m.doc = D::texte(o, "doc"_L1);
    m.campagne = D::vraiFaux(o, "campagne"_L1);
    m.typeMail = D::texte(o, "typeMail"_L1);
    m.piece = D::vraiFaux(o, "piece"_L1);
    m.pieceNom = D::texte(o, "pieceNom"_L1);
    m.outils = D::vraiFaux(o, "outils"_L1);
    m.liste = D::vraiFaux(o, "liste"_L1);
    m.saisie = D::vraiFaux(o, "saisie"_L1);
    m.intranet = D::vraiFaux(o, "intranet"_L1);
    return m;
}

// Gives either the model with its form's lists or nothing at all: a fault in one list also
// discards a model that was read correctly, so a form is never opened on partial data.
std::optional<MailReponse> MailReponse::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = D::objet(json);
        MailReponse r;
        // This nested read may throw as well; it has to stay inside the try block, because
        // MailParam::lire() catches nothing itself.
        r.mail = MailParam::lire(D::objet(o, "mail"_L1));
        r.listes.modeles = D::listeTextes(o, "modeles"_L1);
        r.listes.groupes = D::listeTextes(o, "groupes"_L1);
        r.listes.csss = D::listeTextes(o, "csss"_L1);
        r.listes.velcour = D::vraiFaux(o, "velcour"_L1);
        return r;
    } catch (const ErreurDecodage &) {
        // Only decoding errors become an empty result; another exception, such as a failed
        // allocation, still reaches the caller.
        return std::nullopt;
    }
}

std::optional<ModelesMail> ModelesMail::depuisJSON(const QJsonValue &json)
{
    try {
        // The braces fill the single member modeles directly; a second member placed before it in
        // the struct would change what this line sets.
        return ModelesMail{D::listeTextes(D::objet(json), "modeles"_L1)};
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

// Works as MailParam::lire() does, with the same throw on the first bad key. The keys for the
// start-up, selection, confirmation and administration fields exist for scripts only.
ScriptParam ScriptParam::lire(const QJsonValue &json)
{
    const QJsonObject o = D::objet(json);
    ScriptParam s;
    s.code = D::texte(o, "code"_L1);
    s.nom = D::texte(o, "nom"_L1);
    s.texte = D::texte(o, "texte"_L1);
    s.filtre = D::texte(o, "filtre"_L1);
    s.table = D::entier64(o, "table"_L1);
    s.groupe = D::texte(o, "groupe"_L1);
    s.societe = D::vraiFaux(o, "societe"_L1);
    s.demarrage = D::vraiFaux(o, "demarrage"_L1);
    // Stays the text received: it is neither parsed nor checked as a date here, and
    // champsFormulaire() sends the same text back.
    s.date = D::texte(o, "date"_L1);
    s.appliquerSel = D::vraiFaux(o, "appliquerSel"_L1);
    s.confirmation = D::texte(o, "confirmation"_L1);
    s.init = D::texte(o, "init"_L1);
    s.outils = D::vraiFaux(o, "outils"_L1);
    s.liste = D::vraiFaux(o, "liste"_L1);
    s.saisie = D::vraiFaux(o, "saisie"_L1);
    s.intranet = D::vraiFaux(o, "intranet"_L1);
    s.admin = D::vraiFaux(o, "admin"_L1);
    return s;
}

// Same all-or-nothing rule as MailReponse::depuisJSON(), but the groups and the flag sit directly
// in the reply instead of in a MailListes.
std::optional<ScriptReponse> ScriptReponse::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = D::objet(json);
        ScriptReponse r;
        r.script = ScriptParam::lire(D::objet(o, "script"_L1));
        r.groupes = D::listeTextes(o, "groupes"_L1);
        r.velcour = D::vraiFaux(o, "velcour"_L1);
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

QMap<QString, QString> champsFormulaire(const MailParam &m)
{
    // An empty text still gets its entry, so a field the user has cleared is sent as empty and not
    // left out. The map sorts by key, so "campagne" comes before "code" whatever the order written
    // here, and a key listed twice would keep one value only. The result is not input for lire():
    // the values are all texts and societe has changed its key.
    return {{u"code"_s, m.code},
            {u"nom"_s, m.nom},
            {u"texte"_s, m.texte},
            {u"filtre"_s, m.filtre},
            {u"table"_s, QString::number(m.table)},
            {u"groupe"_s, m.groupe},
            {u"local"_s, bit(m.societe)},
            {u"objet"_s, m.objet},
            {u"script"_s, m.script},
            {u"de"_s, m.de},
            {u"copie"_s, m.copie},
            {u"copieInv"_s, m.copieInv},
            {u"repondre"_s, m.repondre},
            {u"copieAdmin"_s, bit(m.copieAdmin)},
            {u"html"_s, bit(m.html)},
            {u"css"_s, bit(m.css)},
            {u"cssNom"_s, m.cssNom},
            {u"redactionnel"_s, bit(m.redactionnel)},
            {u"nonPrio"_s, bit(m.nonPrio)},
            {u"doc"_s, m.doc},
            {u"campagne"_s, bit(m.campagne)},
            {u"typeMail"_s, m.typeMail},
            {u"piece"_s, bit(m.piece)},
            {u"pieceNom"_s, m.pieceNom},
            {u"outils"_s, bit(m.outils)},
            {u"liste"_s, bit(m.liste)},
            {u"saisie"_s, bit(m.saisie)},
            {u"intranet"_s, bit(m.intranet)}};
}

QMap<QString, QString> champsFormulaire(const ScriptParam &s)
{
    // For a script with table 12 and societe true, this gives "table" as "12" and "local" as "1".
    // A flag must pass through bit() and a number through QString::number(), since the map holds
    // texts only.
    return {{u"code"_s, s.code},
            {u"nom"_s, s.nom},
            {u"texte"_s, s.texte},
            {u"filtre"_s, s.filtre},
            {u"table"_s, QString::number(s.table)},
            {u"groupe"_s, s.groupe},
            {u"local"_s, bit(s.societe)},
            {u"demarrage"_s, bit(s.demarrage)},
            {u"date"_s, s.date},
            {u"appliquerSel"_s, bit(s.appliquerSel)},
            {u"confirmation"_s, s.confirmation},
            {u"init"_s, s.init},
            {u"outils"_s, bit(s.outils)},
            {u"liste"_s, bit(s.liste)},
            {u"saisie"_s, bit(s.saisie)},
            {u"intranet"_s, bit(s.intranet)},
            {u"admin"_s, bit(s.admin)}};
}
