#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a window tells the menu bar about itself. The menu bar never knows the windows: each
// top-level window publishes these values, and the commands read those of the active window
// (again when they run, so they act on the window in front at that moment).

// Which window is in front. Only the main window publishes `gestion`; `autre` is never published.
enum class FenetreActive { gestion, autre };

// A window's own replacement for "Nouveau" (the sales document offers "Nouvelle ligne").
struct NouveauLocal
{
    QString libelle;
    bool actif = false;
    std::function<void()> action;
};

// A record window's save, preview, print and mail actions; an absent one disables its item.
struct ActionsTraitement
{
    std::function<void()> enregistrer;
    std::function<void()> apercu;
    std::function<void()> imprimer;
    std::function<void()> mail;
};

// The values one top-level window publishes. Lives as a child of that window, so closing the
// window withdraws them.
class ValeursFenetre : public QObject
{
    Q_OBJECT

public:
    // The values of `fenetre`'s top-level window, made on first use.
    static ValeursFenetre *de(QWidget *fenetre);
    // Those of a window that published something; null otherwise.
    static ValeursFenetre *trouver(const QWidget *fenetre);

    std::optional<FenetreActive> fenetreActive() const { return m_fenetreActive; }
    const std::optional<NouveauLocal> &nouveauLocal() const { return m_nouveauLocal; }
    const std::optional<ActionsTraitement> &traitements() const { return m_traitements; }

    void publierFenetreActive(std::optional<FenetreActive> valeur);
    void publierNouveauLocal(std::optional<NouveauLocal> valeur);
    void publierTraitements(std::optional<ActionsTraitement> valeur);
    // The print commands of the window (empty: not available now), its save kept as published;
    // nothing is sent out when no command changes from absent to present or back.
    void publierImpression(std::function<void()> apercu, std::function<void()> imprimer,
                           std::function<void()> mail);

Q_SIGNALS:
    void change();

private:
    explicit ValeursFenetre(QWidget *fenetre);

    std::optional<FenetreActive> m_fenetreActive;
    std::optional<NouveauLocal> m_nouveauLocal;
    std::optional<ActionsTraitement> m_traitements;
};

// The values of the window in front (QApplication::activeWindow()), absent when it publishes
// none. `change()` fires when another window comes to the front or the front window publishes.
class ValeursFocalisees : public QObject
{
    Q_OBJECT

public:
    static ValeursFocalisees &shared();

    static std::optional<FenetreActive> fenetreActive();
    static std::optional<NouveauLocal> nouveauLocal();
    static std::optional<ActionsTraitement> traitements();

    // The window whose values are read: the active window, or the one a test sets.
    static QWidget *fenetreCle();
    // Tests run offscreen, where no window becomes active by itself.
    static void forcerFenetreCle(QWidget *fenetre);

Q_SIGNALS:
    void change();

private:
    ValeursFocalisees();

    QPointer<QWidget> m_forcee;
    bool m_changeAnnoncee = false;
    bool m_forceeActive = false;
    QPointer<ValeursFenetre> m_suivies;
    QMetaObject::Connection m_connexion;
};
