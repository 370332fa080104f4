#pragma once

#include "impression/EnvoiMail.h"

#include <QDialog>

class QVBoxLayout;

// The mail sheet: the model picker, each document's recipients to tick, the optional subject and
// body for all, then the report of the sending. Window-modal over the opener.
class EnvoiMailView : public QDialog
{
    Q_OBJECT

public:
    EnvoiMailView(EnvoiMail envoi, qint64 societe, QList<Contact> contacts,
                  EnvoiMailEtat::Avant avant = {}, QWidget *parent = nullptr);

    // Opens the sheet over `parent` and starts loading the recipients; it deletes itself when
    // closed.
    static EnvoiMailView *ouvrir(EnvoiMail envoi, qint64 societe, QList<Contact> contacts,
                                 EnvoiMailEtat::Avant avant, QWidget *parent);

    EnvoiMailEtat &etat() { return *m_etat; }

public Q_SLOTS:
    void reject() override;

private:
    void afficher();
    QWidget *construireConfirmation();
    QWidget *construireAttente(const QString &texte);
    QWidget *construireResultat();

    EnvoiMailEtat *m_etat;
    QVBoxLayout *m_contenu;
};
