/*
 * Asks for confirmation, sends deletions to the server and words the report of what failed.
 * Records go one request at a time, with the session checked before each; payments go together in
 * a single request. Both paths return a Bilan, which signalerEchecs turns into an alert, so a
 * failed request ends up as data in the result and not as an exception for the caller.
 */
#include "listes/Suppression.h"

#include "commun/Alerte.h"
#include "commun/FinDialogue.h"

#include "APIEndpoint.h"
#include "AppelAction.h"
#include "Corbeille.h"
#include "SessionCourante.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The message of a failed deletion, as the user reads it.
QString messageDe(std::exception_ptr echec)
{
    return Alerte::messageEchec(echec);
}

} // namespace

// A missing or null field stays unset, but a field of the wrong type rejects the whole reply:
// {"ok": "yes"} gives none, {} gives a reply with both fields empty.
std::optional<Suppression::Reponse> Suppression::Reponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Reponse r;
    const QJsonValue ok = o.value("ok"_L1);
    if (ok.isBool())
        r.ok = ok.toBool();
    else if (!ok.isUndefined() && !ok.isNull())
        return std::nullopt;
    const QJsonValue erreur = o.value("erreur"_L1);
    if (erreur.isString())
        r.erreur = erreur.toString();
    else if (!erreur.isUndefined() && !erreur.isNull())
        return std::nullopt;
    return r;
}

QString Suppression::texteConfirmation(int nombre, const QString &libelle)
{
    // Only exactly 1 takes the singular here, whereas texteEchecs starts its plural at 2. The two
    // agree for the counts that reach them from 1 up.
    if (nombre == 1)
        return u"Supprimer 1 "_s % libelle % u" ?"_s;
    return u"Supprimer "_s % QString::number(nombre) % u' ' % libelle % u"s ?"_s;
}

QString Suppression::texteEchecs(int nombre)
{
    const bool pluriel = nombre >= 2;
    return QString::number(nombre) % u" fiche"_s % (pluriel ? u"s n'ont"_s : u" n'a"_s) %
           u" pas pu être supprimée"_s % (pluriel ? u"s"_s : QString());
}

QCoro::Task<bool> Suppression::confirmer(int nombre, QString libelle, QWidget *parent)
{
    if (nombre < 1)
        co_return false;
    Alerte::Question q;
    q.titre = texteConfirmation(nombre, libelle);
    q.message = u"Les fiches passent à la corbeille (code préfixé « x »), comme dans "
                u"4D et l'admin web."_s;
    q.boutons = {u"Supprimer"_s, u"Annuler"_s};
    q.destructifs = {u"Supprimer"_s};
    QCoro::Task<int> question = Alerte::demander(q, parent);
    const int reponse = co_await std::move(question);
    // The answer is an index into q.boutons, where "Supprimer" is 0. Reordering the buttons means
    // changing this test as well.
    co_return reponse == 0;
}

QString Suppression::texteArret(const Bilan &bilan)
{
    // "1 fiche passée", "2 fiches passées": the plural marks the noun and the participle.
    const auto ligne = [](const QStringList &codes, const QString &singulier,
                          const QString &pluriel) -> QString {
        const qsizetype n = codes.size();
        return QString::number(n) % (n >= 2 ? pluriel : singulier) % u" : "_s % codes.join(u", "_s);
    };
    // A run that was not stopped has just its first error to show, or an empty text when none is
    // known.
    if (!bilan.arret)
        return bilan.premiereErreur.value_or(QString());
    QStringList lignes{bilan.arret->motif};
    if (!bilan.arret->deplaces.isEmpty())
        lignes.append(ligne(bilan.arret->deplaces, u" fiche passée à la corbeille"_s,
                            u" fiches passées à la corbeille"_s));
    if (!bilan.nonDeplaces.isEmpty())
        lignes.append(
            ligne(bilan.nonDeplaces, u" fiche non supprimée"_s, u" fiches non supprimées"_s));
    return lignes.join(u'\n');
}

QCoro::Task<Suppression::Bilan> Suppression::mettreALaCorbeille(Origine origine, QString post,
                                                                QStringList codes)
{
    Bilan bilan;
    QStringList deplaces;
    // Example with codes A, B, C: A moves, the server refuses B, and the session changes before C.
    // The result has echecs 2, nonDeplaces B and C, deplaces A, B's message as first error and the
    // session's reason in arret.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString code = codes.at(i);
        // Each request is checked on its own (Corbeille::deplacer): a session that changed
        // since the previous one stops the run here, the rest unsent.
        if (const std::optional<QString> motif = SessionCourante::shared().motifRefus(origine)) {
            // The code at i has not been sent yet, so it counts among the remaining ones.
            const QStringList restants = codes.mid(i);
            bilan.echecs += int(restants.size());
            if (!bilan.premiereErreur)
                bilan.premiereErreur = *motif;
            bilan.nonDeplaces += restants;
            bilan.arret = Arret{*motif, deplaces};
            co_return bilan;
        }
        std::exception_ptr echec;
        try {
            QCoro::Task<> suppression = Corbeille::deplacer(origine, post, code);
            co_await std::move(suppression);
        } catch (...) {
            echec = std::current_exception();
        }
        // The moved codes are collected locally and reach the result only through Arret; a run
        // that goes to its end reports the failures alone.
        if (!echec) {
            deplaces.append(code);
            continue;
        }
        bilan.nonDeplaces.append(code);
        ++bilan.echecs;
        if (!bilan.premiereErreur)
            bilan.premiereErreur = messageDe(echec);
    }
    co_return bilan;
}

namespace {

// The one deletion request of payments, under the origin of the action.
QCoro::Task<Suppression::Bilan> supprimerReglementsSous(QSet<qint64> ids, bool achats,
                                                        Origine origine)
{
    using Bilan = Suppression::Bilan;
    using Reponse = Suppression::Reponse;
    // An empty "ids" field is not "no payment" to every server: nothing is sent for nothing.
    if (ids.isEmpty())
        co_return Bilan{};
    // A QSet has no fixed order, so the ids are sorted to send the same text for the same set:
    // {12, 3} gives "3,12".
    QList<qint64> tries(ids.cbegin(), ids.cend());
    std::sort(tries.begin(), tries.end());
    QStringList textes;
    for (const qint64 id : std::as_const(tries))
        textes.append(QString::number(id));
    Formulaire champs;
    champs.insert(u"ids"_s, textes.join(u','));
    champs.insert(u"achats"_s, achats ? u"1"_s : u"0"_s);

    const int tous = int(ids.size());
    std::exception_ptr echec;
    std::optional<Reponse> reponse;
    // Named, never temporaries: g++ 12 destroys the temporary arguments of a coroutine twice.
    const APIEndpoint point = APIEndpoint::reglements();
    const QString action = u"supprimer"_s;
    try {
        QCoro::Task<Reponse> appel = appelAction<Reponse>(point, origine, action, champs);
        reponse = co_await std::move(appel);
    } catch (...) {
        echec = std::current_exception();
    }
    // The single request succeeds or fails as a whole, so an exception counts every id as failed,
    // with its message.
    if (echec)
        co_return Bilan{tous, messageDe(echec), {}, {}};
    // A reply without "ok" counts as a refusal, just as false does; its "erreur", when present,
    // becomes the message.
    if (reponse->ok.value_or(false))
        co_return Bilan{};
    co_return Bilan{tous, reponse->erreur, {}, {}};
}

} // namespace

QCoro::Task<Suppression::Bilan> Suppression::supprimerReglements(QSet<qint64> ids, bool achats,
                                                                 Origine origine)
{
    QCoro::Task<Bilan> tache = supprimerReglementsSous(std::move(ids), achats, std::move(origine));
    co_return co_await std::move(tache);
}

QCoro::Task<> Suppression::signalerEchecs(Bilan bilan, QWidget *parent)
{
    Alerte::Question q;
    // A stopped run gets its own title, since the count alone would not tell that some codes were
    // never sent; the lists in the text below do.
    q.titre = bilan.arret ? u"Suppression interrompue"_s : texteEchecs(bilan.echecs);
    q.message = texteArret(bilan);
    QCoro::Task<int> alerte = Alerte::demander(q, parent);
    co_await std::move(alerte);
}
