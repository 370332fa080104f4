#pragma once

#include "APIError.h"

#include <exception>

namespace ia {

// What the window shows for a failure: the server error's French message, else the error's own.
inline QString messageErreur(const std::exception &e)
{
    if (const auto *a = dynamic_cast<const APIError *>(&e))
        return a->errorDescription();
    return QString::fromLocal8Bit(e.what());
}

} // namespace ia
