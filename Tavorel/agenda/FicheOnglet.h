#pragma once

#include "commun/Alerte.h"
#include "gestion/BarreOutilsFiche.h"

#include "Formulaire.h"
#include "Origine.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QStackedWidget;

// What the agenda and after-sales windows share: records taken from a tab's rows and saved
// through the generic record save.
namespace FicheOnglet {

// The reply text of a save, or the message of its failure.
struct Envoi
{
    QString recu;
    std::optional<QString> echec;
};

QCoro::Task<Envoi> envoyer(Origine origine, QString post, QString code, Formulaire champs);

// The window's three pages: "Chargement…", the unavailable record (`titre`, the message in
// `message`) and `fiche`, in that order.
QStackedWidget *pages(const QString &titre, QLabel *&message, QWidget *fiche);
// The red message line under the form.
QLabel *ligneErreur();
// The toolbar's previous and next buttons for the neighbours found, each moving with `aller`.
BarreOutilsFiche::Deplacements
deplacements(const std::pair<std::optional<qint64>, std::optional<qint64>> &voisins,
             const std::function<void(qint64)> &aller);

// Saves without closing, then shows `id` when the save went through.
template <typename Etat>
QCoro::Task<bool> enregistrerPuisAller(QPointer<Etat> etat, qint64 id)
{
    if (!etat)
        co_return false;
    QCoro::Task<bool> tache = etat->enregistrer(false);
    const bool ok = co_await std::move(tache);
    if (ok && etat)
        etat->definirIdCourant(id);
    co_return ok;
}

// Moves to record `id`, asking `question` first when the record shown has unsaved edits.
template <typename Etat>
QCoro::Task<> naviguer(QPointer<QWidget> fenetre, QPointer<Etat> etat, qint64 id, QString question)
{
    if (!etat || id == etat->idCourant())
        co_return;
    if (!etat->modifiee()) {
        etat->definirIdCourant(id);
        co_return;
    }
    Alerte::Question q;
    q.titre = question;
    q.boutons = {QStringLiteral("Enregistrer"), QStringLiteral("Ne pas enregistrer"),
                 QStringLiteral("Annuler")};
    QCoro::Task<int> demande = Alerte::demander(q, fenetre);
    const int reponse = co_await std::move(demande);
    if (!fenetre || !etat)
        co_return;
    if (reponse == 0)
        co_await etat->enregistrerPuisAller(id);
    else if (reponse == 1)
        etat->definirIdCourant(id);
}

} // namespace FicheOnglet
