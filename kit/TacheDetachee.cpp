#include "TacheDetachee.h"

QCoro::Task<> lancerDetache(QCoro::Task<> tache)
{
    try {
        co_await std::move(tache);
    } catch (...) {
    }
}
