#pragma once

#include "Attente.h"
#include "ClientEssai.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

// The replies the shared HTTP client received since this was made: a test waits for a late
// reply itself, and its reader has run when the wait ends, rather than sleeping a fixed time.
class ReponsesClient
{
public:
    ReponsesClient() : m_espion(essai::client::reseau(), &QNetworkAccessManager::finished) {}

    qsizetype nombre() const { return m_espion.count(); }
    // False when fewer than `n` came within the delay.
    bool attendre(qsizetype n, int delaiMs = 10000)
    {
        return essai::attendreQue([&] { return m_espion.count() >= n; }, delaiMs);
    }

private:
    QSignalSpy m_espion;
};
