#pragma once

#include <QObject>

#include <atomic>

// The page drawing of a print job, followed from the main thread: the worker reports the pages
// drawn, the window may ask it to stop between two pages. Lives on the main thread.
class SuiviImpression : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Safe from any thread; the drawing stops before its next page.
    void annuler() { m_annule = true; }
    bool annule() const { return m_annule; }

Q_SIGNALS:
    // Emitted from the worker: `faites` of `total` pages drawn (0 as the drawing starts).
    void avance(int faites, int total);

private:
    std::atomic<bool> m_annule{false};
};
