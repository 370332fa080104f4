#pragma once

#include <QByteArray>
#include <QString>

// A small A4 PDF whose pages each show one line naming the table, the code, the model and the
// page: enough for the client's readers to check what it received.
QByteArray pdfEssai(const QString &table, const QString &code, const QString &modele, int pages);
