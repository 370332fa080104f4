/*
 * Fills the window with a NouveautesView and hands it a new list of notes, chosen by the user's
 * tabs, at construction and on each user or authentication signal.
 */
#include "app/NouveautesFenetre.h"

#include "session/AuthViewModel.h"
#include "session/Nouveaute.h"
#include "session/NouveautesView.h"

#include <QVBoxLayout>

NouveautesFenetre::NouveautesFenetre(AuthViewModel *authVM, QWidget *parent)
    : QWidget(parent), m_authVM(authVM)
{
    setWindowTitle(QStringLiteral("Nouveautés"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_vue = new NouveautesView({}, this);
    col->addWidget(m_vue);
    connect(m_vue, &NouveautesView::termine, this, [this] { window()->close(); });
    if (authVM) {
        connect(authVM, &AuthViewModel::utilisateurChange, this, &NouveautesFenetre::actualiser);
        connect(authVM, &AuthViewModel::isAuthenticatedChange, this,
                &NouveautesFenetre::actualiser);
    }
    actualiser();
}

void NouveautesFenetre::actualiser()
{
    QStringList onglets;
    if (m_authVM && m_authVM->utilisateur())
        onglets = m_authVM->utilisateur()->onglets;
    // Without a view model or a user the tab list is empty, yet the notes are still replaced, so
    // those of a previous user's tabs do not linger.
    m_vue->definirNotes(Nouveaute::aAfficher(0, onglets));
}

#include "moc_NouveautesFenetre.cpp"
