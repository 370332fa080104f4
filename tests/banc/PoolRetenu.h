#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace essai {

// Holds every thread of the global pool until `liberer()`: work sent to the pool meanwhile waits
// in its queue, so a test can act while that work is surely still on its way, however fast or
// slow the machine is.
class PoolRetenu
{
public:
    PoolRetenu()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_fils = pool->maxThreadCount();
        auto partis = std::make_shared<QSemaphore>();
        for (int i = 0; i < m_fils; ++i)
            pool->start([partis, liberation = m_liberation] {
                partis->release();
                liberation->acquire();
            });
        partis->acquire(m_fils);
    }
    ~PoolRetenu() { liberer(); }
    PoolRetenu(const PoolRetenu &) = delete;
    PoolRetenu &operator=(const PoolRetenu &) = delete;

    void liberer()
    {
        if (m_fils > 0)
            m_liberation->release(m_fils);
        m_fils = 0;
    }

private:
    std::shared_ptr<QSemaphore> m_liberation = std::make_shared<QSemaphore>();
    int m_fils = 0;
};

} // namespace essai
