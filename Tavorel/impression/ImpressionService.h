#pragma once

#include "impression/ImpressionCups.h"
#include "impression/SuiviImpression.h"

#include "APIEndpoint.h"
#include "Formulaire.h"
#include "ReponseHTTP.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class QPdfDocument;
class QPrinter;
class QWidget;

// The PDFs of records: fetched from the server's print models, written under
// ~/Tavorel/Documents/PDF/<dossier>/ and opened in the PDF viewer, or printed. Main thread.
class ImpressionService
{
public:
    // The server's PDF of one record with one of its print models. Throws APIError: the
    // envelope's error text, or "réponse non PDF : " and the reply's text when the body is not a
    // PDF. An expired session is renewed once.
    static QCoro::Task<QByteArray> apercu(qint64 societe, QString table, QString code,
                                          QString modele);
    // How a body that is not a PDF is reported: "réponse non PDF", followed by " : " and the
    // reply's text, or alone.
    enum class NonPDF
    {
        AvecTexte,
        Seul
    };
    // The body of a reply that must be a PDF; throws as apercu() does when it is not one.
    static QByteArray corpsPDF(const ReponseEnvoi &reponse, NonPDF nonPDF = NonPDF::AvecTexte);
    // An action request whose reply must be a PDF: "societe" and "action" added to the form,
    // an expired session renewed once, then corpsPDF().
    static QCoro::Task<QByteArray> requetePDF(APIEndpoint point, qint64 societe, QString action,
                                              Formulaire champs, NonPDF nonPDF = NonPDF::AvecTexte);

    // "~/Tavorel/Documents/PDF/" + the cleaned `dossier`.
    static QString dossierPDF(const QString &dossier);
    // `nom` with "/" and ":" as "-", control characters dropped, trimmed, 120 characters at
    // most, "document" when empty, "." or "..", then ".pdf"; at most 255 bytes.
    static QString nomFichier(const QString &nom);
    // Writes the file atomically (replacing one of the same name) and asks the desktop to open
    // it; when nothing takes it, an alert "Aperçu impossible" names the file. Returns the path.
    // Throws APIError::serveur when the folder or the file cannot be written (nothing written).
    static QString ouvrirPDF(const QByteArray &pdf, const QString &dossier, const QString &nom,
                             QWidget *fenetre = nullptr);
    // A record's file name: the table's initial, its code and 15 characters of its name, each
    // cleaned of the characters a file name cannot hold, joined with "-".
    static QString nomPDF(const QString &table, const QString &code, const QString &nom);

    // Prints the PDF as one job named `titre`. The print dialog (window-modal on `fenetre`) is
    // shown when no printer is installed, Shift is held or `panneau` asks for it; cancelling it
    // is not an error. Throws APIError::serveur "PDF illisible" or "impression impossible…".
    static QCoro::Task<> imprimerPDF(QByteArray pdf, QString titre, QWidget *fenetre, bool panneau);
    // Whether the print dialog comes first.
    static bool avecPanneau(bool aucuneImprimante, bool majuscule, bool panneau);
    // Draws every page of `document` on `imprimante`: rendered onto white at the printer's
    // resolution (300 dpi at most), turned when its orientation differs from the paper's, fitted
    // and centred. False when the printer cannot be drawn on.
    static bool dessinerPages(QPdfDocument &document, QPrinter &imprimante);
    enum class Dessin
    {
        fait,
        echec,
        annule // stopped between two pages
    };
    // The same, reporting each page to `suivi` and stopping when it is cancelled.
    static Dessin dessinerPages(QPdfDocument &document, QPrinter &imprimante, SuiviImpression &suivi);
    // The road of a destination that cannot take a PDF: the pages drawn into `travail.fichier`
    // at the printer's page and resolution, handed to CUPS with the job's options once every
    // page is there, the file removed after; a cancelled drawing sends nothing and is no failure.
    // The reason when it fails. Blocking: run it on a worker thread.
    static std::optional<QString> imprimerDessin(QPdfDocument &document, const QPrinter &imprimante,
                                                 const ImpressionCups::Travail &travail,
                                                 SuiviImpression &suivi);
    // Shows the drawing's progress from its start in a dialog over `fenetre` (the window keeps
    // answering), whose "Annuler" cancels `suivi`; the dialog goes with `suivi`.
    static void montrerAvancement(SuiviImpression &suivi, QWidget *fenetre, const QString &titre);
    // The job CUPS is handed for the printer's choices: its queue, copies and page ranges.
    static ImpressionCups::Travail travailCups(const QPrinter &imprimante, const QString &fichier);
    // Prints off the main thread to the chosen printer: a PDF file written as it is, a queue that
    // takes PDF given the PDF with the options, any other printer drawn page by page. The reason
    // when it fails.
    static QCoro::Task<std::optional<QString>> envoyerPDF(QByteArray pdf, QString titre,
                                                          std::shared_ptr<QPrinter> imprimante);
    // The same, the pages drawn reported to `suivi`; a cancelled drawing is no failure.
    static QCoro::Task<std::optional<QString>> envoyerPDF(QByteArray pdf, QString titre,
                                                          std::shared_ptr<QPrinter> imprimante,
                                                          std::shared_ptr<SuiviImpression> suivi);
};
