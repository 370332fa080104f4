#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class ProduitWindow;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// An editable grid over a column of the product kept as table text: a header of titles, one
// line of fields per row with a button that removes it. Every edit stores the whole table in
// the window's values; the grid follows them (fields being typed in keep their cursor).
class TableauTexte : public QWidget
{
    Q_OBJECT

public:
    TableauTexte(ProduitWindow *etat, QString cle, QStringList colonnes, QWidget *parent = nullptr);

    void actualiser();
    int nombreLignes() const { return int(m_rangs.size()); }
    QLineEdit *champ(int ligne, int colonne) const;
    QToolButton *boutonSupprimer(int ligne) const;

private:
    struct Rang
    {
        QWidget *widget = nullptr;
        QList<QLineEdit *> champs;
        QToolButton *supprimer = nullptr;
    };

    ProduitWindow *m_etat;
    QString m_cle;
    QStringList m_colonnes;
    QVBoxLayout *m_lignes = nullptr;
    QList<Rang> m_rangs;
};
