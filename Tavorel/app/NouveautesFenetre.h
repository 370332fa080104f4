#pragma once

#include <QPointer>
#include <QWidget>

class AuthViewModel;
class NouveautesView;

// The content of the "Nouveautés" window: every note up to the running build that concerns the
// session user's tabs (only the notes for everyone without a session), recomputed whenever the
// session changes. "OK" closes the window.
class NouveautesFenetre : public QWidget
{
    Q_OBJECT

public:
    explicit NouveautesFenetre(AuthViewModel *authVM, QWidget *parent = nullptr);

    NouveautesView *vue() const { return m_vue; }

private:
    void actualiser();

    QPointer<AuthViewModel> m_authVM;
    NouveautesView *m_vue = nullptr;
};
