#pragma once

#include "gestion/GestionRootView.h"
#include "gestion/SurveillanceChangements.h"

#include <QObject>

#include <memory>
#include <optional>

class GestionCommands;
class GestionState;
class RepertoireViewModel;
class TavorelApp;
class QWidget;

// What lives from the start of the application to its end: the shared objects, the declared
// windows and the menu bar. ouvrir() shows the main window, whose server gate checks the
// server before the login form or the management view appears.
class Demarrage : public QObject
{
    Q_OBJECT

public:
    explicit Demarrage(QObject *parent = nullptr);
    ~Demarrage() override;

    // Opens the main window (brought to the front when open).
    QWidget *ouvrir();

    // What the change polling loop reads of the world, the system's by default; set before
    // ouvrir(), tests drive the loop's clock through it.
    void definirSurveillance(SurveillanceChangements::Sources sources)
    {
        m_surveillance = std::move(sources);
    }

    TavorelApp &application() const { return *m_app; }
    GestionState &gestion() const { return *m_gestion; }
    GestionCommands &commandes() const { return *m_commandes; }

    // Hands the root view the contact list model's three uses (company, logout, lost session).
    static void brancherRepertoire(GestionRootView::Vues &vues, RepertoireViewModel &repertoire);

private:
    QWidget *creerFenetreGestion();

    std::unique_ptr<TavorelApp> m_app;
    std::unique_ptr<GestionState> m_gestion;
    std::unique_ptr<GestionCommands> m_commandes;
    std::optional<SurveillanceChangements::Sources> m_surveillance;
};
