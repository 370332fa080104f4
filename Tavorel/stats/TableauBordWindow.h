#pragma once

#include "stats/TableauBordEtat.h"

#include <QWidget>

class AuthViewModel;
class ChoixClient;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class RepertoireViewModel;

// "Tableau de bord": one month's figures of the session's company, or cumulated up to it, for
// every client or one.
class TableauBordWindow : public QWidget
{
    Q_OBJECT

public:
    TableauBordWindow(AuthViewModel *auth, RepertoireViewModel *repertoire,
                      QWidget *parent = nullptr);

    TableauBordEtat &etat() { return *m_etat; }
    QToolButton *precedent() const { return m_precedent; }
    QToolButton *suivant() const { return m_suivant; }
    QCheckBox *cumule() const { return m_cumule; }
    ChoixClient *choixClient() const { return m_client; }
    QToolButton *effacerClient() const { return m_effacer; }
    // The text of the grid's cell at a row (0 the titles) and a column (0 the labels).
    QString texteCellule(int ligne, int colonne) const;

private:
    void rafraichir();

    TableauBordEtat *m_etat; // child
    RepertoireViewModel *m_repertoire;
    QToolButton *m_precedent;
    QComboBox *m_mois;
    QComboBox *m_annees;
    QToolButton *m_suivant;
    QCheckBox *m_cumule;
    ChoixClient *m_client;
    QToolButton *m_effacer;
    QWidget *m_occupe;
    QLabel *m_periode;
    QList<QList<QLabel *>> m_cellules;
    QLabel *m_erreur;
};
