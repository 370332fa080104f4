#pragma once

#include "ComptaInit.h"
#include "Origine.h"

#include <QCoroTask>

#include <optional>

class GestionState;

// The company's accounting setup, shared by the search panel and the accounting windows through
// GestionState::comptaInit.
namespace InitCompta {

// Sends "init" under `origine` and stores the reply in `gestion` while the session is still the
// one the request left from. The stored value, none when the request failed. Never throws.
QCoro::Task<std::optional<ComptaInit>> charger(GestionState *gestion, Origine origine);

// charger() only when no setup is held yet.
QCoro::Task<> assurer(GestionState *gestion, Origine origine);

// The same, for a window that reports the failure: throws the request's error.
QCoro::Task<> exiger(GestionState *gestion, Origine origine);

} // namespace InitCompta
