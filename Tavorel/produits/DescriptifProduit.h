#pragma once

#include "gestion/ZoneTexte.h"
#include "impression/EditeurHTML.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

class ProduitWindow;
class QVBoxLayout;

// The product's full description: the rich-text editor, or, for a text whose HTML that editor
// cannot write back, a plain-text field under a warning. The mode follows the stored text.
// Only the user's edits write the value: showing it never changes the record.
class DescriptifProduit : public QWidget
{
    Q_OBJECT

public:
    explicit DescriptifProduit(ProduitWindow *etat, QWidget *parent = nullptr);

    void actualiser();
    // The height the block may take (see ProduitWindow::hauteurDescriptif).
    void definirHauteur(int disponible);
    bool brut() const { return m_brut; }
    EditeurHTML *editeur() const { return m_editeur; }
    ZoneTexte *zone() const { return m_zone; }
    QLabel *avertissement() const { return m_avertissement; }

private:
    void construire(bool brut);

    QPointer<ProduitWindow> m_etat;
    QVBoxLayout *m_pile = nullptr;
    QWidget *m_contenu = nullptr;
    QPointer<EditeurHTML> m_editeur;
    QPointer<ZoneTexte> m_zone;
    QPointer<QLabel> m_avertissement;
    bool m_brut = false;
    int m_hauteur = 200;
    // The stored text the editor's document stands for: a value that differs came from
    // elsewhere (a load, the server) and is loaded into the editor again.
    QString m_stocke;
};
