/*
 * Carries out what the user asks of a listed request: opening or reading its conversation, sending
 * it again, removing it. Replay and removal first fetch the exchange from m_etat and stop when
 * none comes back. Where consent is needed, alerte opens a box and returns at once, so the work
 * waits in a callback that may run much later and checks that the state still exists.
 */
#include "AssistantWindow.h"

#include "BarreDemandes.h"
#include "EtatAssistant.h"

#include <QFrame>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

void AssistantWindow::montrerBarre(bool visible)
{
    m_barre->setVisible(visible);
    m_separateur->setVisible(visible);
    m_demandes->setToolTip(visible ? u"Masquer la liste des demandes"_s
                                   : u"Afficher la liste des demandes à rejouer"_s);
}

QMessageBox *AssistantWindow::alerte(const QString &message, const QString &informations,
                                     const QString &accepter, std::function<void()> suite)
{
    // The message serves as both window title and main text. The box deletes itself on closing, so
    // a caller must not keep the returned pointer.
    auto *boite = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::NoButton, this);
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->setWindowModality(Qt::ApplicationModal);
    boite->setInformativeText(informations);
    QPushButton *oui = boite->addButton(accepter, QMessageBox::AcceptRole);
    boite->addButton(u"Annuler"_s, QMessageBox::RejectRole);
    boite->setDefaultButton(oui);
    connect(boite, &QMessageBox::buttonClicked, this, [boite, oui, suite](QAbstractButton *choisi) {
        if (choisi == oui)
            suite();
    });
    boite->open();
    return boite;
}

void AssistantWindow::choisirLigne(const ia::Conversation &conversation, bool surlignee)
{
    if (conversation.echanges.isEmpty())
        return;
    // Outside the own view a click reads the session even when its row is highlighted. In the own
    // view the highlighted conversation is already open, so only another row has an effect.
    if (!m_etat->vuePropre()) {
        m_etat->lireSession(conversation);
        // Every click prepares the session's PDF again, also on the row already read.
        m_empreintePartage.clear();
        actualiserPartage();
        return;
    }
    if (!surlignee)
        m_etat->ouvrirConversation(conversation.echanges.first().id);
}

void AssistantWindow::actionLien(const QString &verbe, const QUuid &echange)
{
    if (verbe == u"rejouer"_s)
        rejouer(echange);
    else if (verbe == u"supprimer"_s)
        supprimer(echange);
}

void AssistantWindow::rejouer(const QUuid &id)
{
    const std::optional<ia::Echange> echange = m_etat->echangeARejouer(id);
    if (!echange)
        return;
    const QStringList liens = echange->liens.value_or(QStringList());
    QPointer<EtatAssistant> etat(m_etat);
    // Holds copies, since the alert may be answered long after this method returned. The busy
    // check is made here because an operation can start while the alert is open.
    const auto relancer = [etat, e = *echange, liens] {
        if (etat && !etat->enCours())
            etat->lancer(etat->relancer(e, liens));
    };
    // Fewer links than files means some documents cannot be read again: 3 files with 2 links ask
    // first, while 0 files with 0 links go straight on.
    if (liens.size() >= echange->fichiers.size()) {
        relancer();
        return;
    }
    alerte(u"Rejouer sans les documents ?"_s,
           u"Les documents joints à cette demande ("_s + echange->fichiers.join(u", "_s) +
               u") ont été envoyés avant que l'app garde leur emplacement : ils ne peuvent pas être "
               "relus. Rejouez-la sans eux, ou posez-la de nouveau en les déposant."_s,
           u"Rejouer sans eux"_s, relancer);
}

void AssistantWindow::supprimer(const QUuid &id)
{
    const std::optional<ia::Echange> echange = m_etat->echangeASupprimer(id);
    if (!echange)
        return;
    QPointer<EtatAssistant> etat(m_etat);
    alerte(u"Supprimer cette demande ?"_s,
           u"« "_s + echange->titre.value_or(echange->question) +
               u" » et sa réponse disparaissent de la conversation. Les modifications déjà faites "
               "dans la base ne sont pas annulées."_s,
           u"Supprimer"_s, [etat, id] {
               if (etat)
                   etat->supprimer(id);
           });
}
