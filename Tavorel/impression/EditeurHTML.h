#pragma once

#include "impression/EditeurTexte.h"

#include <QCoroTask>
#include <QFrame>

class MenuPolices;
class QComboBox;
class QGridLayout;
class QToolButton;

// The rich-text editor other windows embed where a text is stored as HTML (product texts, line
// texts, mail models, template texts): an optional font row, a formatting toolbar on one row or
// two when narrow, and the text. Its value is the stored HTML, written after every change.
class EditeurHTML : public QFrame
{
    Q_OBJECT

public:
    explicit EditeurHTML(bool choixPolice = false, int hauteurMin = 120, QWidget *parent = nullptr);

    QString html() const { return m_derniereValeur; }
    // Reloads the text unless the value is the one last written or loaded.
    void setHtml(const QString &html);

    EditeurTexte *texte() const { return m_texte; }
    // The sizes offered: the usual ones and the current one, ascending, each once.
    static QList<qreal> tailles(qreal courante);
    // The sixteen colours of the palette, named.
    static const QList<QPair<QString, QColor>> &couleurs();
    // Two rows when one does not fit the width.
    bool surDeuxLignes() const { return m_deuxLignes; }

    // Asks the address of the selection's link (window-modal) and applies it.
    QCoro::Task<> modifierLien();

Q_SIGNALS:
    void htmlChange(const QString &html);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ecrire();
    void montrerEtat(const EditeurHTMLEtat &etat);
    void disposer(bool deuxLignes);
    void ouvrirPalette();

    bool m_choixPolice;
    EditeurTexte *m_texte;
    MenuPolices *m_polices = nullptr;
    QComboBox *m_tailles;
    QToolButton *m_couleur;
    QToolButton *m_gras;
    QToolButton *m_italique;
    QToolButton *m_souligne;
    QToolButton *m_barre;
    QToolButton *m_alignement;
    QToolButton *m_liste;
    QToolButton *m_lien;
    QToolButton *m_effacer;
    QWidget *m_barre1;
    QGridLayout *m_grille;
    QList<QWidget *> m_groupes;
    bool m_deuxLignes = false;
    bool m_chargement = false;
    QString m_derniereValeur;
};
