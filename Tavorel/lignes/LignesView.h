#pragma once

#include "lignes/LignesEtat.h"

#include <QWidget>

class BoutonAvecHover;
class LignesModele;
class PoigneeLargeurColonne;
class QLabel;
class QLineEdit;
class QTableView;

// The lines area of a document window: the bar (create, delete, "Lignes", the quick add of
// orders and invoices, the count) over the lines table. Its header menu shows and hides
// columns and remembers the layout; a row's menu and double click open or delete its line;
// rows move by their handle.
class LignesView : public QWidget
{
    Q_OBJECT

public:
    struct Environnement
    {
        LignesEtat::Environnement etat;
        // The product chooser of the quick add, calling `choisir` with the product picked;
        // unset: the bar says it is not there yet.
        std::function<QWidget *(LignesEtat &etat, std::function<void(LigneBrute)> choisir,
                                QWidget *parent)>
            choixProduit;
    };

    LignesView(DocumentLignes &document, Environnement environnement, QWidget *parent = nullptr);
    ~LignesView() override;

    LignesEtat &etat() const { return *m_etat; }
    QTableView *table() const { return m_table; }
    LignesModele *modele() const { return m_modele; }
    // The header's menu, built afresh (toggles of the available columns, then the layout).
    QMenu *menuColonnes(QWidget *parent);
    // A row's menu.
    QMenu *menuLigne(const LigneBrute &ligne, QWidget *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void actualiser();
    void appliquerLargeurs();
    void placerPoignees();
    // A grip's report: the distance dragged since the press.
    void glisserPoignee(const QString &cle, PoigneeLargeurColonne *poignee, qreal distance);
    std::optional<LigneBrute> ligne(int rangee) const;

    LignesEtat *m_etat = nullptr;
    LignesModele *m_modele = nullptr;
    QTableView *m_table = nullptr;
    BoutonAvecHover *m_creer = nullptr;
    BoutonAvecHover *m_supprimer = nullptr;
    QWidget *m_ajout = nullptr;
    QLineEdit *m_serie = nullptr;
    QLabel *m_nombre = nullptr;
    // One grip per resizable column, by key.
    QStringList m_clesPoignees;
    QList<PoigneeLargeurColonne *> m_poignees;
    std::optional<double> m_departGlissement;
};
