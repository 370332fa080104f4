#pragma once

#include "ConversationsIA.h"

#include <QWidget>

class EtatAssistant;
class QComboBox;
class QLineEdit;
class QListWidget;

// The requests side bar: whose conversations are listed (the user picker), the search field,
// and one row per conversation labelled by its first request. A pure view of the window's
// state; clicks and the row's "Rejouer" go back to the window through the signals.
class BarreDemandes : public QWidget
{
    Q_OBJECT

public:
    explicit BarreDemandes(EtatAssistant &etat, QWidget *parent = nullptr);

    QComboBox &choixUtilisateur() { return *m_utilisateur; }
    QLineEdit &champRecherche() { return *m_recherche; }
    QListWidget &liste() { return *m_liste; }

    void actualiser();

Q_SIGNALS:
    void ligneChoisie(const ia::Conversation &conversation, bool surlignee);
    void rejouerDemande(const QUuid &echange);

private:
    void menuLigne(const QPoint &position);

    EtatAssistant &m_etat;
    QComboBox *m_utilisateur = nullptr;
    QLineEdit *m_recherche = nullptr;
    QListWidget *m_liste = nullptr;
    QList<ia::Conversation> m_lignes;
    QString m_empreinte;
};
