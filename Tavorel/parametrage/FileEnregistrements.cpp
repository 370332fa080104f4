/*
 * Runs the queued saves one after another: ajouter() starts executer() only when no run is active,
 * and a save that fails or throws is counted without stopping those behind it.
 */
#include "parametrage/FileEnregistrements.h"

#include "gestion/EnregistrementsEnVol.h"

#include <QCoroSignal>

FileEnregistrements &FileEnregistrements::shared()
{
    static FileEnregistrements *file = new FileEnregistrements;
    return *file;
}

void FileEnregistrements::ajouter(Operation operation)
{
    m_file.append(std::move(operation));
    // The queue's run is the write quitting waits for.
    if (!m_actif)
        EnregistrementsEnVol::shared().lancer(this, executer());
}

QCoro::Task<> FileEnregistrements::executer()
{
    m_actif = true;
    while (!m_file.isEmpty()) {
        // The local copy keeps the function and what it captured alive for as long as its
        // coroutine is suspended.
        const Operation operation = m_file.takeFirst();
        bool ok = false;
        try {
            ok = co_await operation();
        } catch (...) {
            ok = false;
        }
        if (!ok)
            ++m_echecs;
    }
    m_actif = false;
    Q_EMIT vide();
}

QCoro::Task<> FileEnregistrements::attendre()
{
    if (m_actif)
        co_await qCoro(this, &FileEnregistrements::vide);
}

void FileEnregistrements::alerter(const QString &titre, const QString &message)
{
    if (alerte)
        alerte(titre, message);
}
