#include "app/FenetreGestion.h"

#include <QApplication>
#include <QCloseEvent>

FenetreGestion::FenetreGestion(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Gestion"));
    quitter = [] { QCoreApplication::quit(); };
    refuser = [] { QApplication::beep(); };
}

void FenetreGestion::closeEvent(QCloseEvent *event)
{
    // The window itself stays; quitting closes everything in its own time.
    event->ignore();
    if (m_quitter) {
        if (quitter)
            quitter();
    } else if (refuser) {
        refuser();
    }
}

#include "moc_FenetreGestion.cpp"
