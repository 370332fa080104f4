#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>

class QMessageBox;
class QWidget;

// Alerts show "a short title naming the operation" and a message, both as written: a message
// from the server that looks like markup is read literally, never rendered.
namespace Alerte {

// The message shown for a failure: an APIError's errorDescription(); anything else (whose
// what() is a programmer's text, often English) a fixed French message.
QString messageEchec(std::exception_ptr echec);

// The message used for a failure that is not an APIError.
QString messageInattendu();

// The failure's message, or `autre` (the operation's own text) for a failure that is not an
// APIError.
QString messageEchecOu(std::exception_ptr echec, const QString &autre);

// Sets `titre` as the box's text and `message` as its informative text, both shown as written.
void remplir(QMessageBox &boite, const QString &titre, const QString &message = {});

// One way to ask: a window-modal warning over `parent`'s window, opened with open() and
// awaited. `boutons` are the answers, the first the default one; a button whose text is in
// `destructifs` has the destructive role; the last one answers Escape when there are two or
// more. The result is the index of the answer, -1 when the box went away unanswered.
struct Question
{
    QString titre;
    QString message;
    QStringList boutons{QStringLiteral("OK")};
    QStringList destructifs;
    // Shown under the texts (a list to choose from...); the box takes it.
    QWidget *accessoire = nullptr;
};
QCoro::Task<int> demander(Question question, QWidget *parent);

} // namespace Alerte
