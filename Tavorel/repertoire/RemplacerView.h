/*
 * Declares the replace window as a thin shell over RemplacerEtat, which holds the values and does
 * the work. Input reaches the state through connections made in the constructor, and actualiser
 * brings the state back to the widgets. The accessors expose the state and some child widgets to
 * code that drives or inspects the window.
 */
#pragma once

#include "repertoire/RemplacerEtat.h"

#include <QWidget>

class IndicateurActivite;
class LigneMessage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class ModeleExemples;

// The window "remplacer": the form, the message line, the preview's count and examples (the
// found text marked in the before value), the undo and "Remplacer" buttons. Return runs
// "Remplacer"; Ctrl+Z the undo, outside text fields.
class RemplacerView : public QWidget
{
    Q_OBJECT

public:
    explicit RemplacerView(RemplacerEtat::Environnement environnement, QWidget *parent = nullptr);

    RemplacerEtat &etat() const { return *m_etat; }
    // The widgets handed out stay owned by the view, so callers must neither delete them nor keep
    // them past its life.
    QPushButton *boutonRemplacer() const { return m_remplacerBouton; }
    QPushButton *boutonAnnuler() const { return m_annulerBouton; }
    QComboBox *choixFiches() const { return m_fiches; }
    QComboBox *choixChamp() const { return m_champ; }
    QLineEdit *champChercher() const { return m_chercher; }
    QLineEdit *champRemplacer() const { return m_remplacer; }
    QLabel *ligneApercu() const { return m_apercu; }
    QListView *exemples() const { return m_exemples; }
    LigneMessage *message() const { return m_message; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void actualiser();
    void lancerRemplacement();
    void lancerAnnulation();

    // Created in the constructor with the view as parent, and never replaced; etat() relies on it
    // being non-null.
    RemplacerEtat *m_etat = nullptr;
    QComboBox *m_fiches = nullptr;
    QComboBox *m_champ = nullptr;
    QRadioButton *m_partie = nullptr;
    QRadioButton *m_entier = nullptr;
    QLabel *m_libelleChercher = nullptr;
    QLineEdit *m_chercher = nullptr;
    QLineEdit *m_remplacer = nullptr;
    QCheckBox *m_casse = nullptr;
    LigneMessage *m_message = nullptr;
    QLabel *m_apercu = nullptr;
    QListView *m_exemples = nullptr;
    ModeleExemples *m_modele = nullptr;
    QPushButton *m_annulerBouton = nullptr;
    IndicateurActivite *m_activite = nullptr;
    QPushButton *m_remplacerBouton = nullptr;
    // True once showEvent has started the preparation, and never reset.
    bool m_prepare = false;
};
