#pragma once

#include <QString>

#include <optional>
#include <variant>

// A PDF handed to a CUPS queue as it is, with its options as job attributes: the queue's
// filters make what its printer needs. Blocking calls: run them on a worker thread.
namespace ImpressionCups {

struct Travail
{
    QString destination; // the queue's name
    QString fichier;     // the PDF on disk
    QString titre;
    int copies = 1;
    QString pages; // "2-3,5"; empty for every page
    // Declared as a PDF; otherwise the scheduler finds the document's type itself, as for a
    // queue that does not say it takes PDF.
    bool formatPDF = true;
};

// Whether the queue takes a PDF (it says so, or its scheduler converts it).
bool accepteLePDF(const QString &destination);

// Sends the job; its number, or the reason CUPS gives.
std::variant<int, QString> envoyer(const Travail &travail);

} // namespace ImpressionCups
