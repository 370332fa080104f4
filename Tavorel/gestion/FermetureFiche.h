#pragma once

#include <QPointer>
#include <QWidget>

class ControleurFermetureFiche;

// Ties a close guard to the window that shows this (invisible) widget: placed anywhere in a
// record window, it attaches the guard to that window, follows it when the widget moves to
// another window, and detaches the guard when it leaves, giving the window its plain close back.
class FermetureFiche : public QWidget
{
    Q_OBJECT

public:
    FermetureFiche(ControleurFermetureFiche &controleur, QWidget *parent);
    ~FermetureFiche() override;

    ControleurFermetureFiche *controleur() const { return m_controleur; }

protected:
    bool event(QEvent *e) override;

private:
    void suivreFenetre();

    QPointer<ControleurFermetureFiche> m_controleur;
};
