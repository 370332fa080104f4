/*
 * Builds the password sheet and keeps its widgets in step with a MotDePasseClient that it owns.
 * Typing goes to the state through its setters, and change() comes back to actualiser(), which
 * rewrites the fields, buttons and error line from that state. The first showing starts the server
 * check, which ends in the focus on the first field, an error or the warning box. A save runs
 * through EnregistrementsEnVol, and its success closes the sheet through fermer().
 */
#include "repertoire/MotDePasseClientView.h"

#include "gestion/EnregistrementsEnVol.h"
#include "repertoire/LigneMessage.h"
#include "repertoire/MotDePasseClient.h"

#include "commun/Alerte.h"
#include "commun/TexteSecondaire.h"

#include "TacheDetachee.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MotDePasseClientView::MotDePasseClientView(const Contact &client, qint64 societe, QWidget *parent)
    : QDialog(parent), m_etat(new MotDePasseClient(client, societe, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(u"Modifier le mot de passe"_s);
    setFixedWidth(400);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(20, 20, 20, 20);
    pile->setSpacing(12);

    auto *titre = new QLabel(u"Modifier le mot de passe"_s, this);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    pile->addWidget(titre);
    auto *nom = new QLabel(client.nom, this);
    // A QLabel guesses rich text by default; a name that contains markup must be shown letter for
    // letter.
    nom->setTextFormat(Qt::PlainText);
    pile->addWidget(nom);

    m_passe = new QLineEdit(this);
    m_passe->setEchoMode(QLineEdit::Password);
    m_passe->setPlaceholderText(u"Nouveau mot de passe"_s);
    m_confirmation = new QLineEdit(this);
    m_confirmation->setEchoMode(QLineEdit::Password);
    m_confirmation->setPlaceholderText(u"Confirmer le mot de passe"_s);
    pile->addWidget(m_passe);
    pile->addWidget(m_confirmation);
    auto *regle = new QLabel(u"8 caractères minimum"_s, this);
    rendreSecondaire(regle);
    pile->addWidget(regle);
    m_erreur = new LigneMessage(this);
    pile->addWidget(m_erreur);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    m_annuler = new QPushButton(u"Annuler"_s, this);
    m_enregistrer = new QPushButton(u"Enregistrer"_s, this);
    m_enregistrer->setDefault(true);
    // Push buttons in a dialog are auto-default: without this, Annuler would take over the default
    // role whenever it gets the focus.
    m_annuler->setAutoDefault(false);
    boutons->addWidget(m_annuler);
    boutons->addWidget(m_enregistrer);
    pile->addLayout(boutons);

    // textEdited fires for the user's typing but not for setText(), so what actualiser() writes
    // into a field is not sent back to the state.
    connect(m_passe, &QLineEdit::textEdited, m_etat, &MotDePasseClient::setPasse);
    connect(m_confirmation, &QLineEdit::textEdited, m_etat, &MotDePasseClient::setConfirmation);
    connect(m_annuler, &QPushButton::clicked, this, &MotDePasseClientView::reject);
    connect(m_enregistrer, &QPushButton::clicked, m_etat,
            [this] { EnregistrementsEnVol::shared().lancer(m_etat, m_etat->enregistrer()); });
    connect(m_etat, &MotDePasseClient::change, this, &MotDePasseClientView::actualiser);
    // The state emits change() before saisie(), so actualiser() has already enabled the field; a
    // disabled one would not take the focus.
    connect(m_etat, &MotDePasseClient::saisie, m_passe, [this] { m_passe->setFocus(); });
    connect(m_etat, &MotDePasseClient::avertissement, this, &MotDePasseClientView::avertir);
    connect(m_etat, &MotDePasseClient::fermer, this, &QDialog::accept);
    // No check has run yet, so this first pass leaves both fields and Enregistrer disabled.
    actualiser();
}

void MotDePasseClientView::actualiser()
{
    const bool saisie = m_etat->pret() && !m_etat->enregistrement();
    m_passe->setEnabled(saisie);
    m_confirmation->setEnabled(saisie);
    // Rewriting an equal text would move the cursor to the end while the user types in the middle.
    // The texts differ after a successful save, when the state empties its own and the fields must
    // follow.
    if (m_passe->text() != m_etat->passe())
        m_passe->setText(m_etat->passe());
    if (m_confirmation->text() != m_etat->confirmation())
        m_confirmation->setText(m_etat->confirmation());
    m_annuler->setEnabled(!m_etat->enregistrement());
    m_enregistrer->setEnabled(m_etat->peutEnregistrer());
    m_erreur->afficher(m_etat->erreur());
}

void MotDePasseClientView::avertir()
{
    auto *boite = new QMessageBox(this);
    m_avertissement = boite;
    // The box deletes itself once closed, which is why the finished handler clears
    // m_avertissement, the pointer that avertissement() hands out.
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->setIcon(QMessageBox::Information);
    Alerte::remplir(*boite, u"Ce client n’a pas encore de mot de passe"_s,
                    u"Vous pouvez définir le premier mot de passe de cette fiche."_s);
    QPushButton *continuer = boite->addButton(u"Continuer"_s, QMessageBox::AcceptRole);
    QPushButton *annuler = boite->addButton(u"Annuler"_s, QMessageBox::RejectRole);
    boite->setDefaultButton(continuer);
    boite->setEscapeButton(annuler);
    // Escape counts as Annuler, and anything but Continuer closes the whole sheet: without a
    // confirmed first password there is nothing to enter.
    connect(boite, &QMessageBox::finished, this, [this, boite, continuer] {
        m_avertissement = nullptr;
        if (boite->clickedButton() == continuer)
            m_etat->continuer();
        else
            reject();
    });
    // open() returns at once, so the choice is known only in the handler above.
    boite->open();
}

void MotDePasseClientView::reject()
{
    // A running save keeps the sheet: it closes itself when the server answers.
    if (m_etat->enregistrement())
        return;
    QDialog::reject();
}

void MotDePasseClientView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // exchange() gives false on the first showing and true afterwards: a sheet hidden and shown
    // again does not ask the server twice.
    if (!std::exchange(m_verifie, true))
        lancerDetache(m_etat->verifier());
}

void MotDePasseClientView::closeEvent(QCloseEvent *event)
{
    // Blocks the window's close button during a save, as reject() does for Escape and Annuler.
    if (m_etat->enregistrement()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

#include "moc_MotDePasseClientView.cpp"
