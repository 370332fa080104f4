#pragma once

#include "CompteCompta.h"

#include <QFrame>
#include <QList>

class QLineEdit;
class QListWidget;

// The list from which an account is picked when the number typed in an entry line matches
// several: a filter on the number's beginning or the label, Return takes the first one. Shown
// as a popup under the account cell; its owner closes it.
class ChoixCompteSaisie : public QFrame
{
    Q_OBJECT

public:
    explicit ChoixCompteSaisie(QList<CompteCompta> candidats, QWidget *parent = nullptr);

    static QList<CompteCompta> filtrer(const QList<CompteCompta> &candidats, const QString &filtre);
    QList<CompteCompta> candidatsFiltres() const;
    void choisirPremier();
    QLineEdit *champFiltre() const { return m_filtre; }
    QListWidget *liste() const { return m_liste; }

Q_SIGNALS:
    void choisi(const CompteCompta &compte);
    // Closed without a choice.
    void abandonne();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void remplir();

    QList<CompteCompta> m_candidats;
    QLineEdit *m_filtre;
    QListWidget *m_liste;
    bool m_choisi = false;
};
