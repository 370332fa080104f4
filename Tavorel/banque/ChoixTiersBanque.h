#pragma once

#include "TiersBanque.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The sheet that picks the tiers of a movement or of a rule: "Aucun tiers", "Autres", then the
// tiers whose name or code contains the search (case and accents ignored), the first 150.
// It hands the value to `choisir` and leaves its closing to the caller.
class ChoixTiersBanque : public QDialog
{
    Q_OBJECT

public:
    static constexpr qsizetype limite = 150;

    ChoixTiersBanque(QList<TiersBanque> tiers, QString courant,
                     std::function<void(QString)> choisir, QWidget *parent = nullptr);

    // The tiers the search keeps, in order, at most `limite`.
    static QList<TiersBanque> filtrer(const QList<TiersBanque> &tiers, const QString &recherche);

    QLineEdit *recherche() const { return m_recherche; }
    QListWidget *liste() const { return m_liste; }

private:
    void remplir();
    void valider();

    QList<TiersBanque> m_tiers;
    QString m_selection;
    std::function<void(QString)> m_choisir;
    QLineEdit *m_recherche;
    QListWidget *m_liste;
    QLabel *m_note;
    QPushButton *m_choisirBouton;
};
