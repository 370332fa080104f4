#pragma once

#include <QCoroTask>

// Starts work that nobody awaits (a menu command, a button, the launch's session check) and
// swallows its failure, so that an exception never reaches the event loop. Silent on purpose: the
// tasks started this way report their outcome through their owner's state and are documented
// never to throw; only an unforeseen exception ends here.
QCoro::Task<> lancerDetache(QCoro::Task<> tache);
