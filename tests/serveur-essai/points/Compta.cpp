// The accounting: the setup per company ("init"), the accounts ("compte-listes", "compte",
// "compte-ecritures", "compte-enregistrer") and the journal entries ("comptes", "ecriture",
// "ecriture-enregistrer", "ecriture-supprimer"). State under the fixture "compta".

#include "Serveur.h"

#include <QJsonDocument>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Keeps accounts and journal entries as JSON under a single state key, where ecrire replaces one
// branch at a time. Saving is optimistic: a read hands out a token ("modification" for an account,
// "signature" for an entry), and a save must send back the one currently stored. Each successful
// save produces a new token, so a second caller holding the earlier one is refused. The refusals
// come before ecrire, hence a rejected request leaves the stored accounts and entries unchanged.
QJsonObject compta(const Etat &etat)
{
    return etat.objet(u"compta"_s);
}

// The whole object is read again just before the write, so the other branches keep their current
// content.
void ecrire(Etat &etat, const QString &cle, const QJsonValue &valeur)
{
    QJsonObject c = compta(etat);
    c.insert(cle, valeur);
    etat.definir(u"compta"_s, c);
}

// Rounds rather than truncates, because 19.99 * 100 is slightly below 1999 in floating point and
// would lose a cent. Whole cents can then be added and compared with zero exactly.
qint64 centimes(double montant)
{
    return std::llround(montant * 100);
}

const Inscription inscription([](Registre &r) {
    const QString point = u"tl/bloc/app|compta"_s;

    // Each company has its own journals; a company without a setup is refused.
    r.ajouter(point, u"init"_s, [](Contexte &c) {
        const QJsonValue init =
            compta(c.etat).value(u"init"_s).toObject().value(QString::number(c.demande.societe()));
        if (!init.isObject())
            return Reponse::erreur(u"Comptabilité non tenue."_s);
        // The setup is copied to receive "ok", so that flag reaches the reply and not the fixture.
        QJsonObject o = init.toObject();
        o.insert(u"ok"_s, true);
        return Reponse::json(o);
    });

    r.ajouter(point, u"compte-listes"_s, [](Contexte &c) {
        const QJsonObject d = compta(c.etat);
        return Reponse::ok({{u"types"_s, d.value(u"types"_s)},
                            {u"geographies"_s, d.value(u"geographies"_s)}});
    });

    r.ajouter(point, u"compte"_s, [](Contexte &c) {
        const QJsonObject d = compta(c.etat);
        const QJsonValue fiche = d.value(u"comptes"_s).toObject().value(c.demande.champ(u"id"_s));
        if (!fiche.isObject())
            return Reponse::erreur(u"Compte introuvable."_s);
        // The stored record already carries the "modification" that "compte-enregistrer" will
        // demand, and the two lists are added so that one request gives both the account and its
        // choices.
        QJsonObject o = fiche.toObject();
        o.insert(u"types"_s, d.value(u"types"_s));
        o.insert(u"geographies"_s, d.value(u"geographies"_s));
        o.insert(u"ok"_s, true);
        return Reponse::json(o);
    });

    r.ajouter(point, u"compte-ecritures"_s, [](Contexte &c) {
        const QJsonValue m =
            compta(c.etat).value(u"mouvements"_s).toObject().value(c.demande.champ(u"id"_s));
        // An account without movements, or an unknown one, is answered with an empty list and not
        // with an error.
        return Reponse::ok({{u"ecritures"_s, m.isArray() ? m : QJsonArray()}});
    });

    // A stale "modification" is refused; a new account (id 0) gets an id, and a number that is
    // only a prefix the next free number of that prefix.
    r.ajouter(point, u"compte-enregistrer"_s, [](Contexte &c) {
        const Demande &d = c.demande;
        QJsonObject comptes = compta(c.etat).value(u"comptes"_s).toObject();
        // Text that is not a number reads as 0 and so follows the path of a new account, which has
        // no token to compare.
        qint64 id = d.champ(u"id"_s).toLongLong();
        QJsonObject fiche;
        if (id != 0) {
            fiche = comptes.value(QString::number(id)).toObject();
            if (fiche.isEmpty())
                return Reponse::erreur(u"Compte introuvable."_s);
            if (fiche.value(u"modification"_s).toString() != d.champ(u"modification"_s))
                return Reponse::erreur(u"Le compte a été modifié par un autre poste."_s);
        } else {
            id = c.etat.nouvelId();
        }
        QString numero = d.champ(u"compte"_s);
        if (numero.size() < 4)
            numero += u"000"_s;
        // Starting from the stored account keeps the keys that the form does not send, such as
        // "tiers"; a new account receives an empty one further down.
        QJsonObject compte = fiche.value(u"compte"_s).toObject();
        compte.insert(u"id"_s, id);
        compte.insert(u"compte"_s, numero);
        // Each of these keys is overwritten with the request's text, without checking its content,
        // so a caller has to send the full form and not just what changed.
        for (const char *cle : {"libelle", "journal", "devise", "geographie", "type", "validite",
                                "rapprochement", "debut", "fin", "commentaires", "compteExpert"})
            compte.insert(QString::fromUtf8(cle), d.champ(QString::fromUtf8(cle)));
        // An unreadable rate becomes 0, and a flag is true for exactly "1": "true" or "oui" gives
        // false.
        compte.insert(u"taux"_s, d.champ(u"taux"_s).toDouble());
        compte.insert(u"inutilise"_s, d.champ(u"inutilise"_s) == u"1"_s);
        compte.insert(u"tvaEncaissement"_s, d.champ(u"tvaEncaissement"_s) == u"1"_s);
        compte.insert(u"idRepertoire"_s, d.champ(u"idRepertoire"_s).toLongLong());
        if (!compte.contains(u"tiers"_s))
            compte.insert(u"tiers"_s, QString());
        const qint64 version = fiche.value(u"version"_s).toInteger() + 1;
        // For a new account 12 the first save stores version 1 and "m12-2", the next one version 2
        // and "m12-3". The record is rebuilt with these three keys, so another key placed beside
        // them in the fixture disappears at the first save.
        fiche = {{u"compte"_s, compte},
                 {u"version"_s, version},
                 {u"modification"_s, u"m%1-%2"_s.arg(id).arg(version + 1)}};
        comptes.insert(QString::number(id), fiche);
        ecrire(c.etat, u"comptes"_s, comptes);
        return Reponse::ok({{u"id"_s, id}});
    });

    // "plan" is a branch of its own: an account saved by "compte-enregistrer" goes into "comptes"
    // and does not appear in this answer.
    r.ajouter(point, u"comptes"_s, [](Contexte &c) {
        QJsonObject o = compta(c.etat).value(u"plan"_s).toObject();
        o.insert(u"ok"_s, true);
        return Reponse::json(o);
    });

    r.ajouter(point, u"ecriture"_s, [](Contexte &c) {
        const QJsonValue e =
            compta(c.etat).value(u"ecritures"_s).toObject().value(c.demande.champ(u"ecriture"_s));
        if (!e.isObject())
            return Reponse::erreur(u"Écriture introuvable."_s);
        QJsonObject o = e.toObject();
        o.insert(u"ok"_s, true);
        return Reponse::json(o);
    });

    // A closed entry or a stale "signature" is refused, so is an unbalanced one; a new entry
    // (number 0) gets the next number.
    r.ajouter(point, u"ecriture-enregistrer"_s, [](Contexte &c) {
        const Demande &d = c.demande;
        QJsonObject ecritures = compta(c.etat).value(u"ecritures"_s).toObject();
        qint64 numero = d.champ(u"ecriture"_s).toLongLong();
        QJsonObject ecriture;
        if (numero != 0) {
            ecriture = ecritures.value(QString::number(numero)).toObject();
            if (ecriture.isEmpty())
                return Reponse::erreur(u"Écriture introuvable."_s);
            // A fixture entry without "modifiable" reads as false, hence as closed. This test
            // precedes the signature, so a closed entry is reported as such even when the
            // signature is stale too.
            if (!ecriture.value(u"modifiable"_s).toBool())
                return Reponse::erreur(u"Écriture clôturée."_s);
            if (ecriture.value(u"signature"_s).toString() != d.champ(u"signature"_s))
                return Reponse::erreur(u"L'écriture a été modifiée par un autre poste."_s);
        } else {
            numero = 900 + ecritures.size();
        }
        // The lines arrive as JSON text in one field. Text that cannot be parsed gives an empty
        // array, refused below with the unbalanced entries.
        const QJsonArray recues = QJsonDocument::fromJson(d.champ(u"lignes"_s).toUtf8()).array();
        qint64 solde = 0;
        QJsonArray lignes;
        for (const QJsonValue &v : recues) {
            QJsonObject l = v.toObject();
            // Each amount is rounded to cents before the sum: a debit of 120 against credits of
            // 100 and 20 gives -12000 + 10000 + 2000 = 0.
            solde += centimes(l.value(u"credit"_s).toDouble()) - centimes(l.value(u"debit"_s).toDouble());
            // A line with id 0 or no id is new and gets one; a known line keeps its id.
            if (l.value(u"id"_s).toInteger() == 0)
                l.insert(u"id"_s, c.etat.nouvelId());
            // Both fields are reset at each save, whatever the request holds for them.
            l.insert(u"lettrage"_s, QString());
            l.insert(u"releve"_s, 0);
            lignes.append(l);
        }
        // The test for an empty list is needed because no line at all also adds up to zero.
        if (solde != 0 || lignes.isEmpty())
            return Reponse::erreur(u"Écriture déséquilibrée."_s);
        const qint64 version = ecriture.value(u"version"_s).toInteger() + 1;
        // The entry is replaced whole and reopened for later saves. For entry 900 the first save
        // gives "s900-2" and the second "s900-3", so the caller has to read the entry again before
        // another save.
        ecriture = {{u"journal"_s, d.champ(u"journal"_s)},
                    {u"date"_s, d.champ(u"date"_s)},
                    {u"previsionnel"_s, d.champ(u"previsionnel"_s) == u"1"_s},
                    {u"modifiable"_s, true},
                    {u"version"_s, version},
                    {u"signature"_s, u"s%1-%2"_s.arg(numero).arg(version + 1)},
                    {u"lignes"_s, lignes}};
        ecritures.insert(QString::number(numero), ecriture);
        ecrire(c.etat, u"ecritures"_s, ecritures);
        return Reponse::ok({{u"ecriture"_s, numero}});
    });

    r.ajouter(point, u"ecriture-supprimer"_s, [](Contexte &c) {
        const Demande &d = c.demande;
        QJsonObject ecritures = compta(c.etat).value(u"ecritures"_s).toObject();
        const QJsonObject ecriture = ecritures.value(d.champ(u"ecriture"_s)).toObject();
        if (ecriture.isEmpty())
            return Reponse::erreur(u"Écriture introuvable."_s);
        // Deleting asks for the current signature as saving does: "s900-2" no longer deletes entry
        // 900 once it has been saved a second time.
        if (ecriture.value(u"signature"_s).toString() != d.champ(u"signature"_s))
            return Reponse::erreur(u"L'écriture a été modifiée par un autre poste."_s);
        ecritures.remove(d.champ(u"ecriture"_s));
        ecrire(c.etat, u"ecritures"_s, ecritures);
        return Reponse::ok();
    });
});

} // namespace
