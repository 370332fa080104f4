/*
 * Moves selected invoices to a dunning level and tells the caller whether to reload. changer
 * drives the sequence: it looks up the level, keeps the unpaid invoices, asks for confirmation,
 * awaits envoyer and shows the outcome. The server's reply passes through Reponse::depuisJSON,
 * which separates a malformed reply from one that merely lacks counts.
 */
#include "onglets/NiveauRappel.h"

#include "commun/Alerte.h"

#include "APIEndpoint.h"
#include "AppelAction.h"
#include "DecodageJson.h"
#include "EnveloppeReponse.h"

#include <QJsonObject>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The one window-modal question of the application, awaited; the index of the answer. Without
// buttons it has its single "OK".
QCoro::Task<int> alerte(QWidget *parent, QString titre, QString message, QStringList boutons = {})
{
    Alerte::Question question;
    question.titre = std::move(titre);
    question.message = std::move(message);
    if (!boutons.isEmpty())
        question.boutons = std::move(boutons);
    QCoro::Task<int> reponse = Alerte::demander(std::move(question), parent);
    co_return co_await std::move(reponse);
}

} // namespace

const QList<NiveauRappel> &NiveauRappel::niveaux()
{
    // Built once, on the first call, and returned by reference; the list lives until the program
    // ends.
    static const QList<NiveauRappel> n{
        {u"echeance"_s, u"Echéances"_s, u"Echéance"_s},
        {u"rappel1"_s, u"Rappels 1"_s, u"Rappel 1"_s},
        {u"rappel2"_s, u"Rappels 2"_s, u"Rappel 2"_s},
        {u"med"_s, u"Mise en demeure"_s, u"Mise en demeure"_s},
        {u"contentieux"_s, u"Contentieux"_s, u"Contentieux"_s},
        {u"injonction"_s, u"Injonction"_s, u"Injonction"_s},
    };
    return n;
}

std::optional<NiveauRappel> NiveauRappel::depuisCode(const QString &code)
{
    // The match is exact and case-sensitive: "rappel1" is found, "Rappel1" gives nullopt.
    for (const NiveauRappel &n : niveaux())
        if (n.code == code)
            return n;
    return std::nullopt;
}

std::optional<NiveauRappel::Reponse> NiveauRappel::Reponse::depuisJSON(const QJsonValue &json)
{
    const auto enveloppe = EnveloppeReponse::depuisJSON(json);
    // toObject() turns a non-object into an empty object, so without this test such a reply would
    // pass as one without counts.
    if (!enveloppe || !json.isObject())
        return std::nullopt;
    Reponse r;
    r.ok = enveloppe->ok;
    r.erreur = enveloppe->erreur;
    const QJsonObject o = json.toObject();
    // The loop holds pointers to two fields of r, so one body fills both. An absent or null key
    // leaves its field empty; a present value that does not decode as an integer rejects the whole
    // reply.
    for (const auto &[cle, champ] : {std::pair{"factures"_L1, &r.factures},
                                     std::pair{"clients"_L1, &r.clients}}) {
        const QJsonValue v = o.value(cle);
        if (v.isUndefined() || v.isNull())
            continue;
        *champ = DecodageJson::entier64(v);
        if (!*champ)
            return std::nullopt;
    }
    return r;
}

QList<qint64> NiveauRappel::facturesAChanger(const QList<LigneBrute> &lignes,
                                             const QSet<qint64> &ids)
{
    QList<qint64> r;
    for (const LigneBrute &l : lignes) {
        if (!ids.contains(l.id()))
            continue;
        const auto solde = l.valeur(u"Solde"_s);
        // A balance of 0.004 counts as settled, 0.01 as still due. A missing or non-numeric
        // "Solde" also leaves the invoice out.
        if (solde && solde->estNombre() && solde->nombre() > 0.005)
            r.append(l.id());
    }
    return r;
}

QString NiveauRappel::texteConfirmation(int nombre) const
{
    return u"Passer "_s + QString::number(nombre) + u" facture"_s + (nombre >= 2 ? u"s"_s : QString()) +
           u" au niveau « "_s + titre + u" » ?"_s;
}

QString NiveauRappel::texteDetails(int nombre, int selection)
{
    QString debut;
    // With 5 selected and 3 to change, the text opens with the 2 that are left aside.
    if (nombre < selection)
        debut = u"Les "_s + QString::number(selection - nombre) +
                u" factures soldées de la sélection sont laissées de côté. "_s;
    return debut + u"Comme pour le traitement de l'écran Rappels, les clients sont bloqués si ce "
                   u"niveau atteint celui réglé dans ses préférences."_s;
}

std::optional<QString> NiveauRappel::texteRapport(const Reponse &reponse) const
{
    // Without at least one blocked customer there is no text, and changer then ends without a
    // closing alert.
    if (!reponse.clients || *reponse.clients < 1)
        return std::nullopt;
    return QString::number(reponse.factures.value_or(0)) + u" facture(s) au niveau « "_s + titre +
           u" », "_s + QString::number(*reponse.clients) + u" client(s) bloqué(s)."_s;
}

QCoro::Task<NiveauRappel::Reponse> NiveauRappel::envoyer(Origine origine, QList<qint64> ids) const
{
    // The level goes into the field name and the ids into one comma-separated value: invoices 12
    // and 15 at level "rappel1" give f_rappel1 = 12,15.
    QStringList textes;
    for (qint64 id : ids)
        textes.append(QString::number(id));
    Formulaire champs;
    champs.insert(u"f_"_s + code, textes.join(u','));
    QCoro::Task<Reponse> tache =
        appelAction<Reponse>(APIEndpoint::rappels(), std::move(origine), u"traiter"_s, champs);
    co_return co_await std::move(tache);
}

// Rows, ids and code are taken by value, so they live in the coroutine's frame and stay valid
// while it is suspended on an alert or on the request.
QCoro::Task<bool> NiveauRappel::changer(Origine origine, QList<LigneBrute> lignes, QSet<qint64> ids,
                                        QString code, QWidget *parent)
{
    const auto niveau = depuisCode(code);
    if (!niveau)
        co_return false;
    // The parent can be destroyed while an alert or the request is awaited; the QPointer then
    // reads null instead of dangling.
    QPointer<QWidget> fenetre(parent);
    const QList<qint64> factures = facturesAChanger(lignes, ids);
    if (factures.isEmpty()) {
        co_await alerte(fenetre, u"Aucune facture non soldée"_s,
                        u"Les factures sélectionnées sont toutes soldées."_s);
        co_return false;
    }
    const QStringList boutons{u"Changer le niveau"_s, u"Annuler"_s};
    const int choix =
        co_await alerte(fenetre, niveau->texteConfirmation(int(factures.size())),
                        texteDetails(int(factures.size()), int(ids.size())), boutons);
    // Index 0 is the first button, the one that confirms. Any other answer, or a window that has
    // gone meanwhile, ends here with nothing sent.
    if (choix != 0 || !fenetre)
        co_return false;

    // co_await is not allowed inside a catch handler, so the exception is kept and its alert is
    // awaited after the block.
    std::exception_ptr echec;
    Reponse reponse;
    try {
        QCoro::Task<Reponse> tache = niveau->envoyer(origine, factures);
        reponse = co_await std::move(tache);
    } catch (...) {
        echec = std::current_exception();
    }
    const QString nonChange = u"Niveau de rappel non changé"_s;
    if (echec) {
        co_await alerte(fenetre, nonChange, Alerte::messageEchec(echec));
        co_return false;
    }
    // ok is optional: a reply without it counts as a refusal, just like false.
    if (reponse.ok != true) {
        co_await alerte(fenetre, nonChange, reponse.erreur.value_or(u"Le serveur a refusé."_s));
        co_return false;
    }
    // The report is awaited before returning, so the caller's reload starts after the user has
    // closed it.
    if (const auto rapport = niveau->texteRapport(reponse))
        co_await alerte(fenetre, u"Niveau de rappel changé"_s, *rapport);
    co_return true;
}
