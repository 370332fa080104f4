#pragma once

#include "Origine.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

// Ids chosen in a list belong to the session that listed them (its server, user and company).
namespace RefusOrigine {

// True once the session has left `origine`: the caller sends nothing. The reason is then told
// in an alert titled `titre`, window-modal to `fenetre`, and awaited.
QCoro::Task<bool> refuser(Origine origine, QString titre, QPointer<QWidget> fenetre);

} // namespace RefusOrigine
