#pragma once

#include "ColonneEtat.h"
#include "FiltreEtat.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPushButton;

// One condition of a report: its column, its operator (those the column's kind offers) and its
// value (a calendar date for a date column, yes or no, a number, a text). Works on its own copy
// and hands the finished filter back; never closes itself.
class EditeurFiltre : public QWidget
{
    Q_OBJECT

public:
    EditeurFiltre(FiltreEtat filtre, QList<ColonneEtat> colonnes,
                  std::function<void(const FiltreEtat &)> valider,
                  std::function<void()> supprimer = {}, QWidget *parent = nullptr);

    const FiltreEtat &filtre() const { return m_filtre; }
    // The filter as "Appliquer" hands it back: numbers with "." and no spaces, a date
    // "yyyy-MM-dd" (today when empty), a yes/no "1" when empty.
    FiltreEtat normalise() const;
    void appliquer();

    QComboBox *colonne() const { return m_colonne; }
    QComboBox *condition() const { return m_condition; }
    QLineEdit *texte() const { return m_texte; }
    QDateEdit *date() const { return m_date; }
    QComboBox *ouiNon() const { return m_ouiNon; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString genre() const;
    void remplirConditions();
    void actualiserValeur();

    FiltreEtat m_filtre;
    QList<ColonneEtat> m_colonnes;
    std::function<void(const FiltreEtat &)> m_valider;
    QFormLayout *m_form;
    QComboBox *m_colonne;
    QComboBox *m_condition;
    QLineEdit *m_texte;
    QDateEdit *m_date;
    QComboBox *m_ouiNon;
    bool m_miseAJour = false;
};
