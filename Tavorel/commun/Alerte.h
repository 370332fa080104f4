#pragma once

#include <QString>

#include <exception>

class QMessageBox;

// Alerts show "a short title naming the operation" and a message, both as written: a message
// from the server that looks like markup is read literally, never rendered.
namespace Alerte {

// The message shown for a failure: an APIError's errorDescription(); anything else (whose
// what() is a programmer's text, often English) a fixed French message.
QString messageEchec(std::exception_ptr echec);

// The message used for a failure that is not an APIError.
QString messageInattendu();

// Sets `titre` as the box's text and `message` as its informative text, both shown as written.
void remplir(QMessageBox &boite, const QString &titre, const QString &message = {});

} // namespace Alerte
