#pragma once

#include "gestion/BarreOutilsFiche.h"

#include "Formulaire.h"
#include "Origine.h"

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

} // namespace FicheOnglet
