/*
 * Runs one preview or print request as a coroutine: waits for the PDF bytes, then hands them to
 * the viewer or the printer, and turns whatever either step throws into an alert.
 */
#include "impression/ApercuServeur.h"

#include "commun/Alerte.h"
#include "impression/ImpressionService.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace ApercuServeur {

// Parameters are taken by value so that they outlive the suspensions; `fenetre` may be destroyed
// during a wait, hence the test before each use.
QCoro::Task<> lancer(qint64 societe, QString table, QString code, QString modele, bool imprimer,
                     QString nom, bool panneau, QPointer<QWidget> fenetre)
{
    try {
        QCoro::Task<QByteArray> lecture = ImpressionService::apercu(societe, table, code, modele);
        const QByteArray pdf = co_await std::move(lecture);
        if (!imprimer) {
            ImpressionService::ouvrirPDF(pdf, table, nom, fenetre ? fenetre->window() : nullptr);
        } else {
            QCoro::Task<> t = ImpressionService::imprimerPDF(pdf, nom, fenetre ? fenetre->window() : nullptr, panneau);
            co_await std::move(t);
        }
    } catch (...) {
        auto *boite = new QMessageBox(fenetre ? fenetre->window() : nullptr);
        boite->setAttribute(Qt::WA_DeleteOnClose);
        boite->setObjectName(u"echecImpression"_s);
        Alerte::remplir(*boite, imprimer ? u"Impression impossible"_s : u"Aperçu impossible"_s,
                        Alerte::messageEchec(std::current_exception()));
        // open() returns at once, and the box deletes itself when closed.
        boite->open();
    }
}

} // namespace ApercuServeur
