/*
 * Assembles a dialog on the heap and keeps just two pointers to it, so the struct may be a local
 * of the caller while the dialog lives on. Reading the field belongs in a slot of `accepted`: the
 * dialog and its field are deleted after closing, which leaves both pointers dangling.
 */
#include "AlerteSaisieIA.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AlerteSaisieIA::AlerteSaisieIA(QWidget *parent, Qt::WindowModality modalite, const QString &message,
                               const QString &info, const QString &accepter, const QString &refuser)
    : dialogue(new QDialog(parent))
{
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowModality(modalite);
    dialogue->setWindowTitle(message);
    auto *v = new QVBoxLayout(dialogue);
    auto *titre = new QLabel(message, dialogue);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    v->addWidget(titre);
    auto *texte = new QLabel(info, dialogue);
    texte->setTextFormat(Qt::PlainText);
    texte->setWordWrap(true);
    v->addWidget(texte);
    champ = new QLineEdit(dialogue);
    v->addWidget(champ);
    auto *boutons = new QDialogButtonBox(dialogue);
    boutons->addButton(accepter, QDialogButtonBox::AcceptRole)->setDefault(true);
    boutons->addButton(refuser, QDialogButtonBox::RejectRole);
    v->addWidget(boutons);
    QObject::connect(boutons, &QDialogButtonBox::accepted, dialogue, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, dialogue, &QDialog::reject);
}

void AlerteSaisieIA::ouvrir() const
{
    // open() returns without waiting for the answer, which comes through the dialog's signals; the
    // focus is given once it is shown.
    dialogue->open();
    champ->setFocus();
}
