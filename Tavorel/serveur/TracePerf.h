#pragma once

#include <QByteArray>
#include <QString>

// Appends "[t+%5d ms] message" to /tmp/tavorel_perf.log, the milliseconds counted from the first
// traced event of the process. The trace is on only while that file exists: it is never created
// here. Returns at once; the file is written on a worker of its own, lines in call order.
// Never pass a form value, a cookie or a password in the message.
void tracePerf(const QString &message);

namespace TracePerf {

// The line written for `ecouleMs` milliseconds (sign kept, padded to five characters).
QByteArray ligne(qint64 ecouleMs, const QString &message);

// Tests point the trace at a file of their own, and wait for queued lines to be written.
void definirFichier(const QString &chemin);
QString fichier();
void attendreEcritures();

} // namespace TracePerf
