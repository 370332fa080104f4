#pragma once

#include <QString>

#include <functional>

// The cell text of the row under test for a column title; supplied by the list being filtered.
using TexteLigne = std::function<QString(const QString &titre)>;

// A row predicate, made once per filtering pass, holding copies of what it needs; may run on any
// thread.
using PredicatLigne = std::function<bool(const TexteLigne &texteLigne)>;
