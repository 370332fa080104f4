#pragma once

#include "LigneBrute.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ChoixProduit;
class ProduitWindow;
class QGridLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// What the kit components and the associated products share: the server's lines in a grid
// under a header (reference, designation, the kind's own centred cells, a remove button), the
// text shown without lines, and a product picker over the catalogue, which is loaded when the
// view is shown. Lines are rebuilt only when the server's lines change, so a cell being typed in
// stays.
class GrilleLignesProduit : public QWidget
{
    Q_OBJECT

public:
    int nombreLignes() const { return int(m_rangs.size()); }
    QToolButton *boutonRetirer(int ligne) const;
    // The text of a cell of a line (a label or a field), by column.
    QString texte(int ligne, int colonne) const;
    QLabel *texteVide() const { return m_vide; }
    ChoixProduit *choix() const { return m_choix; }

protected:
    // `milieu`: the titles of the kind's own columns, between the designation and the button.
    GrilleLignesProduit(ProduitWindow *etat, const QStringList &milieu, const QString &vide,
                        QString nomRetirer, QWidget *parent);

    // The kind's own cells of a line.
    virtual QList<QWidget *> cellulesMilieu(const LigneBrute &ligne, int index) = 0;
    virtual void retirer(qint64 ligne) = 0;
    void installerLignes(const QList<LigneBrute> &lignes);
    QWidget *cellule(int ligne, int colonne) const;
    void showEvent(QShowEvent *event) override;

    QPointer<ProduitWindow> m_etat;
    QVBoxLayout *m_pile = nullptr;
    ChoixProduit *m_choix = nullptr;

private:
    struct Rang
    {
        QList<QWidget *> cellules;
        QToolButton *retirer = nullptr;
    };

    QGridLayout *m_grille = nullptr;
    QList<Rang> m_rangs;
    QList<LigneBrute> m_lignes;
    QLabel *m_vide = nullptr;
    QString m_nomRetirer;
    bool m_installe = false;
};
