/*
 * Edits the pending addition held by an EtatGroupe, an optional value read with ajout(). Input
 * copies that value, changes it and hands it back with setAjout(); each change signal of the state
 * runs actualiser(), which redraws the fields from it. An absent addition means the sheet is over:
 * cancelling clears it, and actualiser() closes a sheet that is still visible.
 */
#include "societe/AjoutUtilisateurDialogue.h"

#include "gestion/EnregistrementsEnVol.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"
#include "societe/EtatGroupe.h"

#include "TacheDetachee.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The pointer is taken by value so that the coroutine frame keeps its own copy. If the state is
// already gone, the task ends without doing anything.
QCoro::Task<> ajouter(QPointer<EtatGroupe> etat)
{
    if (etat)
        co_await etat->ajouter();
}

} // namespace

AjoutUtilisateurDialogue::AjoutUtilisateurDialogue(EtatGroupe &etat, RepertoireViewModel *repertoire,
                                                   QWidget *parent)
    : QDialog(parent), m_etat(etat)
{
    setObjectName(u"ajoutUtilisateur"_s);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 20, 20, 20);
    colonne->setSpacing(12);
    auto *titre = new QLabel(u"Ajouter un utilisateur au groupe « "_s + etat.nomOriginal() + u" »"_s);
    // The title holds a group name taken from data: as plain text, a name such as "<b>A</b>" is
    // shown literally instead of being read as markup.
    titre->setTextFormat(Qt::PlainText);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    colonne->addWidget(titre);
    QList<Contact> contacts;
    if (repertoire && repertoire->snapshot())
        contacts = repertoire->snapshot()->contacts;
    QPointer<EtatGroupe> e(&etat);
    m_choix = new ChoixClient(QString(), contacts, [e](const Contact &c) {
        if (!e || !e->ajout())
            return;
        // Choosing a contact withdraws the request for credentials and the error, which belonged
        // to the previous attempt. A login or password already typed stays in the copy.
        EtatGroupe::Ajout a = *e->ajout();
        a.contact = c;
        a.demande = false;
        a.erreur.reset();
        e->setAjout(a);
    }, false, u"Nom du client"_s);
    m_choix->setFixedWidth(360);
    colonne->addWidget(m_choix);

    m_identifiants = new QWidget;
    auto *colId = new QVBoxLayout(m_identifiants);
    colId->setContentsMargins(0, 0, 0, 0);
    colId->setSpacing(8);
    auto *note = new QLabel(u"Cette fiche n'a pas encore d'identifiants : saisissez-les."_s);
    note->setForegroundRole(QPalette::PlaceholderText);
    note->setWordWrap(true);
    colId->addWidget(note);
    auto *grille = new QGridLayout;
    grille->setSpacing(8);
    m_login = new QLineEdit;
    m_login->setObjectName(u"login"_s);
    m_login->setFixedWidth(240);
    m_motDePasse = new QLineEdit;
    m_motDePasse->setObjectName(u"motDePasse"_s);
    m_motDePasse->setEchoMode(QLineEdit::Password);
    m_motDePasse->setFixedWidth(240);
    grille->addWidget(new QLabel(u"Login :"_s), 0, 0);
    grille->addWidget(m_login, 0, 1, Qt::AlignLeft);
    grille->addWidget(new QLabel(u"Mot de passe :"_s), 1, 0);
    grille->addWidget(m_motDePasse, 1, 1, Qt::AlignLeft);
    colId->addLayout(grille);
    colonne->addWidget(m_identifiants);

    m_erreur = new QLabel;
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    m_erreur->setStyleSheet(u"color: #c0392b"_s);
    colonne->addWidget(m_erreur);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s);
    m_ajouter = new QPushButton(u"Ajouter"_s);
    m_ajouter->setObjectName(u"ajouter"_s);
    m_ajouter->setDefault(true);
    boutons->addWidget(annuler);
    boutons->addWidget(m_ajouter);
    colonne->addLayout(boutons);

    // The addition is read anew for each edit, so typing a login does not overwrite a contact
    // chosen since the dialog opened. Once the addition has ended, edits are dropped instead of
    // starting another one.
    const auto modifier = [e](std::function<void(EtatGroupe::Ajout &)> f) {
        if (!e || !e->ajout())
            return;
        EtatGroupe::Ajout a = *e->ajout();
        f(a);
        e->setAjout(a);
    };
    // textEdited is not emitted by setText(), so the refreshes made by actualiser() do not come
    // back as edits.
    connect(m_login, &QLineEdit::textEdited, this,
            [modifier](const QString &t) { modifier([&](EtatGroupe::Ajout &a) { a.login = t; }); });
    connect(m_motDePasse, &QLineEdit::textEdited, this, [modifier](const QString &t) {
        modifier([&](EtatGroupe::Ajout &a) { a.motDePasse = t; });
    });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    // Listening to rejected and not to the button means that Escape clears the addition just as
    // "Annuler" does.
    connect(this, &QDialog::rejected, this, [e] {
        if (e)
            e->setAjout(std::nullopt);
    });
    connect(m_ajouter, &QPushButton::clicked, this,
            [e] { EnregistrementsEnVol::shared().lancer(e, ajouter(e)); });
    connect(&m_etat, &EtatGroupe::change, this, &AjoutUtilisateurDialogue::actualiser);
    actualiser();
}

void AjoutUtilisateurDialogue::actualiser()
{
    const auto &a = m_etat.ajout();
    // On a cancel, QDialog is already hidden when it emits rejected, so the visibility test keeps
    // accept() from following reject().
    if (!a) {
        // The addition ended (added, or cancelled): the sheet goes with what was typed in it.
        if (isVisible())
            accept();
        return;
    }
    // Only an empty chooser is filled, so a name being typed is not replaced by that of the
    // contact chosen earlier.
    if (a->contact && m_choix->text().isEmpty())
        m_choix->setText(a->contact->nom);
    m_identifiants->setVisible(a->demande);
    // setText() moves the cursor to the end. Skipping it when the text is equal lets the user type
    // in the middle of a login.
    if (m_login->text() != a->login)
        m_login->setText(a->login);
    if (m_motDePasse->text() != a->motDePasse)
        m_motDePasse->setText(a->motDePasse);
    m_erreur->setText(a->erreur.value_or(QString()));
    m_erreur->setVisible(a->erreur.has_value());
    m_ajouter->setEnabled(m_etat.ajoutPossible());
    // The credentials and the error may just have appeared or gone, so the height is fitted again;
    // the width stays at 460.
    adjustSize();
}

#include "moc_AjoutUtilisateurDialogue.cpp"
