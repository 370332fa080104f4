/*
 * Declares a dialog that holds a frame by value and edits it in place through its controls. The
 * private helpers build the rows and wire them to members of m_cadre, while the accessors expose
 * some of the widgets, whose signals update the frame as if the user had acted.
 */
#pragma once

#include "CadreEtat.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

// The page frame of a report on its own copy: title block, column lines, pastel fills, row
// margins and page foot. "OK" hands the frame back; anything else applies nothing.
class FeuilleCadre : public QDialog
{
    Q_OBJECT

public:
    FeuilleCadre(CadreEtat cadre, const QString &nom, QWidget *parent = nullptr);

    // Refers to the dialog's own member, which already reflects unconfirmed edits; copy it before
    // the dialog is destroyed.
    const CadreEtat &cadre() const { return m_cadre; }

    QLineEdit *titre() const { return m_titre; }
    QComboBox *droite() const { return m_droite; }
    QLineEdit *droiteTexte() const { return m_droiteTexte; }
    QCheckBox *alternance() const { return m_alternance; }
    QComboBox *couleurAlternance() const { return m_couleurAlternance; }
    QCheckBox *basDePage() const { return m_basDePage; }
    QWidget *pied() const { return m_pied; }
    QSlider *margeContenu() const { return m_margeContenu; }
    QLabel *texteMargeContenu() const { return m_texteMargeContenu; }

private:
    // The member pointers choose which frame fields a row edits, so one helper serves several
    // rows.
    QWidget *rangeeChamp(const QString &titre, CadreEtat::Champ CadreEtat::*champ,
                         QString CadreEtat::*texte, QComboBox **menu, QLineEdit **libre);
    QComboBox *menuPastel(CadreEtat::Pastel CadreEtat::*pastel, bool aucune, int largeur);
    QWidget *rangeeMarge(const QString &titre, double CadreEtat::*marge, QSlider **curseur,
                         QLabel **texte);

    CadreEtat m_cadre;
    // The widgets belong to the Qt parent tree, which deletes them.
    QLineEdit *m_titre;
    QComboBox *m_droite;
    QLineEdit *m_droiteTexte;
    QCheckBox *m_alternance;
    QComboBox *m_couleurAlternance;
    QCheckBox *m_basDePage;
    QWidget *m_pied;
    QSlider *m_margeContenu;
    QLabel *m_texteMargeContenu;
};
