#include "gestion/FermetureFiche.h"

#include "gestion/ControleurFermetureFiche.h"

#include <QEvent>

FermetureFiche::FermetureFiche(ControleurFermetureFiche &controleur, QWidget *parent)
    : QWidget(parent), m_controleur(&controleur)
{
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    suivreFenetre();
}

FermetureFiche::~FermetureFiche()
{
    if (m_controleur) {
        m_controleur->detacher();
        m_controleur->reinitialiserActions();
    }
}

bool FermetureFiche::event(QEvent *e)
{
    // An ancestor moved to another window tells nobody: the window is checked again on show.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        suivreFenetre();
    return QWidget::event(e);
}

void FermetureFiche::suivreFenetre()
{
    if (!m_controleur)
        return;
    // A widget without a parent is its own window: it guards nothing.
    if (parentWidget())
        m_controleur->attacher(window());
    else
        m_controleur->detacher();
}

#include "moc_FermetureFiche.cpp"
