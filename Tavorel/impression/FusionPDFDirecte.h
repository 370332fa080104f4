#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// The join of PDFs of the form QPdfWriter writes: one classic cross-reference table, every
// object at generation 0, no object stream, no encryption, a catalog holding only its page tree.
// Their objects are copied byte for byte under new numbers, the references outside the streams
// rewritten, the streams untouched; one page tree holds each document's own tree, in order.
// Anything else is for libqpdf (FusionPDF).
namespace FusionPDF::Directe {

struct Reference
{
    qsizetype debut; // of "n g R"
    qsizetype fin;
    int cible;
};

struct Objet
{
    int numero;
    qsizetype corps; // just after "obj"
    qsizetype fin;   // just after "endobj"
    qsizetype premiereReference;
    qsizetype finReferences;
};

struct Document
{
    QByteArray octets;
    int versionMajeure = 1;
    int versionMineure = 0;
    int taille = 0;                    // object numbers are below it
    std::vector<Objet> objets;         // in file order, the catalog left out
    std::vector<Reference> references; // in file order
    int racinePages = 0;
    qsizetype apresOuvertureRacine = 0; // just after the "<<" of the root node
    int infos = 0;                      // 0: none
    int pages = 0;
};

// The document when its bytes have that form; nullopt otherwise (or when they are damaged).
std::optional<Document> lire(const QByteArray &pdf);
// The documents with at least one page, joined in order; the first one's information
// dictionary is kept.
QByteArray joindre(const std::vector<Document> &documents);

} // namespace FusionPDF::Directe
