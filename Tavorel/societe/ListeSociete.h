#pragma once

#include "societe/SocieteEtat.h"

#include <QAbstractTableModel>
#include <QWidget>

class BoutonsListe;
class QLabel;
class QAbstractItemView;

// The rows of one list of the company window: its groups (one column, "Nom") or its
// automations ("Actif", "Titre", "Départ", "Périodicité", "Messages", "Commentaires").
class LignesSocieteModele : public QAbstractTableModel
{
    Q_OBJECT

public:
    LignesSocieteModele(SocieteEtat::Membre membre, QObject *parent = nullptr);

    void definirLignes(QList<LigneBrute> lignes);
    const QList<LigneBrute> &lignes() const { return m_lignes; }
    // The texts of a cell, as shown and as its tooltip.
    static QString texteCellule(SocieteEtat::Membre membre, const LigneBrute &ligne, int colonne);
    static QString bulleCellule(SocieteEtat::Membre membre, const LigneBrute &ligne, int colonne);
    static QStringList titres(SocieteEtat::Membre membre);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    SocieteEtat::Membre m_membre;
    QList<LigneBrute> m_lignes;
};

// The groups column of the "Identité" tab and the "Automatismes" tab: the list, its header with
// the add and remove buttons, the empty text, the context menu, double click and Return to
// open, Delete to trash. The selection lives in the window's state, by row id.
class ListeSociete : public QWidget
{
    Q_OBJECT

public:
    ListeSociete(SocieteEtat &etat, SocieteEtat::Membre membre, QWidget *parent = nullptr);

    // "%lld automatisme", plural from 2 on.
    static QString texteCompte(qsizetype nombre);
    // The ids the context menu acts on for a click on row `ligne` (-1: outside the rows).
    static QSet<qint64> idsDuClic(const QList<LigneBrute> &lignes, const QSet<qint64> &choisis,
                                  int ligne);

    QAbstractItemView *vue() const { return m_vue; }
    LignesSocieteModele *modele() const { return m_modele; }
    BoutonsListe *boutons() const { return m_boutons; }
    // The context menu's entries for the ids `s` (for tests; the menu shows them).
    QStringList entreesMenu(const QSet<qint64> &s) const;
    void ouvrirIds(const QSet<qint64> &s);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void actualiser();
    void selectionVersEtat();
    void menu(const QPoint &position);

    SocieteEtat &m_etat;
    SocieteEtat::Membre m_membre;
    LignesSocieteModele *m_modele;
    QAbstractItemView *m_vue;
    BoutonsListe *m_boutons;
    QLabel *m_compte = nullptr;
    QLabel *m_vide;
    bool m_miseAJour = false;
};
