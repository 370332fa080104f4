#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// A large block (a list's file, its rows' storage, its written text) is written from end to end
// right after it is allocated, and each first touch of a 4 KB page is a fault that costs more than
// the copy itself. On Linux the system is asked to back the block's aligned inside with 2 MB
// pages: one fault per 2 MB. A hint only, ignored where large pages are off; small blocks are
// left alone.
namespace PagesLarges {

inline void demander(void *debut, std::size_t taille)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t page = std::uintptr_t(2) << 20;
    if (!debut || taille < 2 * page)
        return;
    const auto adresse = reinterpret_cast<std::uintptr_t>(debut);
    const std::uintptr_t d = (adresse + page - 1) & ~(page - 1);
    const std::uintptr_t f = (adresse + taille) & ~(page - 1);
    if (f > d)
        ::madvise(reinterpret_cast<void *>(d), f - d, MADV_HUGEPAGE);
#else
    (void)debut;
    (void)taille;
#endif
}

} // namespace PagesLarges
