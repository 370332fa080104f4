#pragma once

#include "Contact.h"
#include "LigneBrute.h"
#include "commun/FenetresValeurs.h"
#include "fiche/FicheWindow.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class OrigineFiche;
class QLabel;
class QStackedWidget;

// A new directory record: the server makes a draft, then the ordinary record window shows it
// as a draft (validated by its first save, abandoned when it goes away unsaved).
class NouvelleFicheRepertoireWindow : public QWidget
{
    Q_OBJECT

public:
    NouvelleFicheRepertoireWindow(FenetreNouvelleFicheRepertoire fenetre,
                                  EnvironnementFiche environnement, QWidget *parent = nullptr);

    // The directory row of a draft record.
    static Contact contactDepuisBrouillon(const LigneBrute &ligne);

    const std::optional<Contact> &contact() const { return m_contact; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    FicheWindow *fiche() const { return m_fiche; }
    // The company the window was opened in: the draft is made, validated and abandoned there.
    OrigineFiche &origine() const { return *m_origine; }

Q_SIGNALS:
    void termine();

private:
    QCoro::Task<> creer();

    FenetreNouvelleFicheRepertoire m_fenetre;
    EnvironnementFiche m_env;
    OrigineFiche *m_origine = nullptr;
    std::optional<Contact> m_contact;
    std::optional<QString> m_erreur;
    QStackedWidget *m_pile = nullptr;
    QLabel *m_message = nullptr;
    FicheWindow *m_fiche = nullptr;
};
