/*
 * Turns failures into messages and asks questions in a message box awaited by a coroutine.
 * messageEchec() picks the text, remplir() puts it in a box as written, and demander() builds the
 * box, waits for its end and gives back the index of the button clicked.
 */
#include "commun/Alerte.h"

#include "commun/FinDialogue.h"
#include "commun/TexteEnClair.h"

#include "APIError.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace Alerte {

QString messageInattendu()
{
    return QStringLiteral("Une erreur inattendue s'est produite.");
}

// The fallback is recognised by its text, so messageEchec() and this comparison must both take it
// from messageInattendu().
QString messageEchecOu(std::exception_ptr echec, const QString &autre)
{
    const QString m = messageEchec(echec);
    return m == messageInattendu() ? autre : m;
}

QString messageEchec(std::exception_ptr echec)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered before the try.
    if (!echec)
        return messageInattendu();
    try {
        // An exception_ptr does not give its type; rethrowing it lets the catch clauses sort it.
        std::rethrow_exception(echec);
    } catch (const APIError &e) {
        return e.errorDescription();
    } catch (...) {
    }
    return messageInattendu();
}

void remplir(QMessageBox &boite, const QString &titre, const QString &message)
{
    boite.setTextFormat(Qt::PlainText);
    boite.setText(titre);
    // The informative text has no format setting of its own: it always gets the rich-text form
    // that Qt shows literally.
    boite.setInformativeText(TexteEnClair::riche(message));
}

// `question` is taken by value, so it lives in the coroutine's frame across the wait. `parent` is
// used only before it.
QCoro::Task<int> demander(Question question, QWidget *parent)
{
    QPointer<QMessageBox> boite = new QMessageBox(parent ? parent->window() : nullptr);
    boite->setIcon(QMessageBox::Warning);
    boite->setWindowModality(Qt::WindowModal);
    remplir(*boite, question.titre, question.message);
    QList<QPushButton *> boutons;
    // With "Supprimer" and "Annuler", the first being destructive, the roles are Destructive and
    // Reject; Enter answers 0 and Escape 1.
    for (const QString &texte : std::as_const(question.boutons)) {
        const auto role = question.destructifs.contains(texte) ? QMessageBox::DestructiveRole
                          : boutons.isEmpty()                  ? QMessageBox::AcceptRole
                                                               : QMessageBox::RejectRole;
        boutons.append(boite->addButton(texte, role));
    }
    if (!boutons.isEmpty())
        boite->setDefaultButton(boutons.first());
    if (boutons.size() >= 2)
        boite->setEscapeButton(boutons.last());
    if (question.accessoire) {
        // Between the texts and the buttons.
        auto *grille = qobject_cast<QGridLayout *>(boite->layout());
        auto *bas = boite->findChild<QDialogButtonBox *>();
        if (grille && bas) {
            // The buttons move down a row to make room: with 3 rows, the accessory takes row 3 and
            // the buttons row 4.
            const int rang = grille->rowCount();
            grille->removeWidget(bas);
            grille->addWidget(question.accessoire, rang, 1, 1, grille->columnCount() - 1);
            grille->addWidget(bas, rang + 1, 0, 1, grille->columnCount());
        } else {
            question.accessoire->setParent(boite);
        }
    }
    boite->open();
    co_await FinDialogue(boite);
    // The box can be destroyed with its parent during the wait, and the guarded pointer is then
    // null.
    if (!boite)
        co_return -1;
    // The search is by pointer, so two buttons with the same text stay distinct. No clicked button
    // gives -1.
    const int reponse = int(boutons.indexOf(qobject_cast<QPushButton *>(boite->clickedButton())));
    boite->deleteLater();
    co_return reponse;
}

} // namespace Alerte
