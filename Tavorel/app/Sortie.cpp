#include "app/Sortie.h"

#include "app/FenetreGestion.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

bool s_enCours = false;

} // namespace

bool Sortie::enCours()
{
    return s_enCours;
}

bool Sortie::quitter()
{
    if (s_enCours)
        return false;
    const QScopedValueRollback garde(s_enCours, true);

    QList<QPointer<QWidget>> autres;
    QList<QPointer<QWidget>> principales;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Desktop)
            continue;
        (qobject_cast<FenetreGestion *>(w) ? principales : autres).append(QPointer<QWidget>(w));
    }
    // Every other window through its own closeEvent: this is where a record window's close
    // guard gets its say, and a window that stays open keeps the application running.
    for (const QPointer<QWidget> &w : std::as_const(autres)) {
        if (w && w->isVisible() && !w->close())
            return false;
    }
    for (const QPointer<QWidget> &w : std::as_const(principales)) {
        if (w && w->isVisible() && !w->close())
            return false;
    }
    QCoreApplication::quit();
    return true;
}
