#pragma once

#include <QWidget>

class GestionState;
class QCheckBox;
class QLineEdit;

// The search panel of the "Plan comptable" tab.
class RecherchePlanComptable : public QWidget
{
    Q_OBJECT

public:
    explicit RecherchePlanComptable(GestionState &gestion, QWidget *parent = nullptr);

private:
    void actualiser();

    GestionState &m_gestion;
    QLineEdit *m_compte;
    QLineEdit *m_libelle;
    QCheckBox *m_inutilises;
};
