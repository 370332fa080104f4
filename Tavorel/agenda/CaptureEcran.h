#pragma once

#include <QImage>
#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

// A screen capture the user frames: the desktop's portal when there is one (the desktop's own
// tool, on Wayland too); else, on X11, the screen grabbed and a rectangle dragged over it.
namespace CaptureEcran {

struct Resultat
{
    QImage image;                   // null: nothing to add
    std::optional<QString> message; // a failure the user reads; none when cancelled
};

inline const QString texteAucunService =
    QStringLiteral("Capture d'écran impossible : aucun service de capture sur ce poste.");
inline const QString texteEchec = QStringLiteral("La capture d'écran a échoué.");

// `fenetre`: the window the portal's dialog belongs to.
QCoro::Task<Resultat> capturer(QWidget *fenetre);

} // namespace CaptureEcran
