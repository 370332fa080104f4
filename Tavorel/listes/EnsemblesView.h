#pragma once

#include "listes/EnsemblesStore.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class AuthViewModel;
class GestionState;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

// The window "Sélections mémorisées": the saved selections of the active tab of the management
// window, which it follows. Memorises the rows selected or shown there, renames, deletes and
// combines the sets, and reduces the tab's list to some of them. Escape closes it.
//
// Children tests and styles reach by object name: "titre", "memoriserSelection",
// "memoriserListe", "liste", "vide", "afficher", "cumul", "intersection", "soustraction",
// "supprimer", and "nom" for the name field of a renaming. Main thread only.
class EnsemblesView : public QWidget
{
    Q_OBJECT

public:
    // `auth` may be null: no company then, as when none is chosen (company 0).
    EnsemblesView(GestionState &gestion, AuthViewModel *auth,
                  EnsemblesStore &store = EnsemblesStore::shared(), QWidget *parent = nullptr);

    static inline const QString prefixeSelection = QStringLiteral("Sélection");
    static inline const QString prefixeListe = QStringLiteral("Liste");

    // The company of the sets (0 without one) and the active tab.
    qint64 societe() const;
    QString onglet() const;
    // The sets of the current company and tab, in stored order.
    QList<Ensemble> ensembles() const;

    // The ids selected in the active tab's list (the directory's for "Répertoire").
    QSet<qint64> idsSelection() const;
    // The ids of every row the active tab's list shows now.
    QSet<qint64> idsAffiches() const;

    // The ticked sets: ids of selected rows; `coches()` are those sets, in list order.
    const QSet<QUuid> &choisis() const { return m_choisis; }
    void setChoisis(const QSet<QUuid> &choisis);
    QList<Ensemble> coches() const;
    const std::optional<QUuid> &enEdition() const { return m_enEdition; }
    const QString &nomEdite() const { return m_nomEdite; }
    // The name field of the set being renamed; null otherwise.
    QLineEdit *champNom() const { return m_champNom; }
    void setNomEdite(const QString &nom);

    // Appends a set named prefix + " " + (number of sets + 1); nothing for no id.
    void memoriser(const QSet<qint64> &ids, const QString &prefixe);
    void commencerRenommage(const Ensemble &ensemble);
    // Ends a renaming: the edited name trimmed of spaces and tabs, when not blank, becomes the
    // name of the set `id`.
    void renommer(const QUuid &id);
    // Deletes the sets at once and unticks them.
    void supprimer(const QSet<QUuid> &ids);
    // A new set from the ticked sets (at least two), named after them joined by the operation.
    void combiner(EnsemblesStore::Operation operation);
    // Reduces the active tab's list to the union of the sets' ids.
    void afficher(const QList<Ensemble> &ensembles);

    // The context menu for the rows `ids` ("Afficher", "Renommer" for one set, "Supprimer");
    // empty when none of them is a set of the list. The caller owns it.
    QMenu *menuContextuel(const QSet<QUuid> &ids);
    // A double click: starts renaming when exactly one set is given.
    void doubleClic(const QSet<QUuid> &ids);

    // Never smaller than 420 × 320, whatever the content asks.
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void actualiser();
    void actualiserBoutons();
    void selectionModifiee();
    void ouvrirMenu(const QPoint &position);
    void changementOnglet();

    GestionState &m_gestion;
    QPointer<AuthViewModel> m_auth;
    EnsemblesStore &m_store;

    QSet<QUuid> m_choisis;
    std::optional<QUuid> m_enEdition;
    QString m_nomEdite;
    bool m_majEnCours = false;

    QLabel *m_titre = nullptr;
    QPushButton *m_memoriserSelection = nullptr;
    QPushButton *m_memoriserListe = nullptr;
    QTreeWidget *m_liste = nullptr;
    QPointer<QLineEdit> m_champNom; // while renaming
    QLabel *m_vide = nullptr;
    QPushButton *m_afficher = nullptr;
    QList<QPushButton *> m_operations;
    QPushButton *m_supprimer = nullptr;
};
