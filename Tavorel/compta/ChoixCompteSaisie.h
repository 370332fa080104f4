#pragma once

#include "CompteCompta.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QLineEdit;
class QListView;
class ModeleComptesChoix;

// The list from which an account is picked when the number typed in an entry line matches
// several: a filter on the number's beginning or the label, Return takes the first one. Shown
// as a popup under the account cell; its owner closes it. The list is a view over the accounts
// kept (a chart can hold thousands of them under one number's beginning): a keystroke filters
// labels lower-cased once and draws only the rows in sight.
class ChoixCompteSaisie : public QFrame
{
    Q_OBJECT

public:
    explicit ChoixCompteSaisie(QList<CompteCompta> candidats, QWidget *parent = nullptr);

    static QList<CompteCompta> filtrer(const QList<CompteCompta> &candidats, const QString &filtre);
    QList<CompteCompta> candidatsFiltres() const;
    void choisirPremier();
    QLineEdit *champFiltre() const { return m_filtre; }
    QListView *liste() const { return m_liste; }

Q_SIGNALS:
    void choisi(const CompteCompta &compte);
    // Closed without a choice.
    void abandonne();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The filter as the comparison reads it: blanks trimmed, lower-cased.
    static QString cleFiltre(const QString &filtre);
    static bool correspond(const CompteCompta &c, const QString &libelleMinuscule,
                           const QString &q);
    void remplir();

    QList<CompteCompta> m_candidats;
    QStringList m_libelles; // lower-cased, one per candidate
    QLineEdit *m_filtre;
    QListView *m_liste;
    ModeleComptesChoix *m_modele;
    bool m_choisi = false;
};
