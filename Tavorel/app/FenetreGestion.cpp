#include "app/FenetreGestion.h"

#include "app/Sortie.h"

#include <QApplication>
#include <QCloseEvent>

FenetreGestion::FenetreGestion(QWidget *parent) : QMainWindow(parent)
{
    setSousTitre(QString());
    // Queued: the quit closes this window too, once this close request is over.
    quitter = [] {
        QMetaObject::invokeMethod(qApp, [] { Sortie::quitter(); }, Qt::QueuedConnection);
    };
    refuser = [] { QApplication::beep(); };
}

void FenetreGestion::setSousTitre(const QString &sousTitre)
{
    m_sousTitre = sousTitre;
    // This platform's windows have no subtitle line: it follows the title.
    const QString titre = QStringLiteral("Gestion");
    setWindowTitle(sousTitre.isEmpty() ? titre : titre + QStringLiteral(" — ") + sousTitre);
}

void FenetreGestion::closeEvent(QCloseEvent *event)
{
    // Quitting closes this window like every other one.
    if (Sortie::enCours()) {
        event->accept();
        return;
    }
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
