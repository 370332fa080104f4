#pragma once

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// Hands the window that shows a view, with a state value, to an action each time that state
// changes (the first time included): the way a view dresses the window it lives in (sizes,
// buttons, quit-on-close) without knowing who made the window. The step is queued on the event
// loop, because while a view is being built it may not sit in its final window yet.
template <typename Etat>
class FenetreAccesseur
{
public:
    using Action = std::function<void(QWidget *fenetre, const Etat &etat)>;

    explicit FenetreAccesseur(Action action) : m_action(std::move(action)) {}

    // Queues one transmission for `vue` with `etat`; equal states in a row call the action once.
    void transmettre(QWidget *vue, const Etat &etat)
    {
        QPointer<QWidget> garde(vue);
        QTimer::singleShot(0, vue, [this, garde, etat] {
            if (garde)
                transmettreMaintenant(garde, etat);
        });
    }

    // The same step at once, for callers that know the view is in its window.
    void transmettreMaintenant(QWidget *vue, const Etat &etat)
    {
        QWidget *fenetre = vue ? vue->window() : nullptr;
        if (!fenetre)
            return;
        if (m_dernier && *m_dernier == etat)
            return;
        m_dernier = etat;
        m_action(fenetre, etat);
    }

    const std::optional<Etat> &dernier() const { return m_dernier; }

private:
    Action m_action;
    std::optional<Etat> m_dernier;
};

// The size of a top-level window whose content is `contenu`: the sizes of the design are those
// of the content, a main window's menu bar comes on top of them.
QSize tailleFenetre(const QWidget *fenetre, QSize contenu);

// Resizes a top-level window so that its content is `taille`, centred on the available area of
// its screen (the primary screen when it has none), animated. Within 2 points in both
// directions it is left alone, so that re-applying a layout never makes the window jump. A
// resize still on its way is stopped first: the last size asked is the one the window takes.
void ajusterFenetre(QWidget *fenetre, QSize taille, bool anime = true);

// The geometry the window is going to: the end of a resize on its way, else where it is.
QRect geometrieVisee(const QWidget *fenetre);
