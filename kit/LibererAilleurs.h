#pragma once

#include <QThreadPool>

#include <utility>

// Hands a large value (tens of thousands of rows, each with its texts) to the thread pool to be
// destroyed there: the main thread drops its share at once instead of freeing every row. Meant
// for the last copy of a value; a copy still held elsewhere keeps the data alive as before.
template <typename T> void libererAilleurs(T valeur)
{
    QThreadPool::globalInstance()->start(
        [v = std::move(valeur)]() mutable { const T perdue = std::move(v); });
}
