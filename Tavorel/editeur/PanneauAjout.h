#pragma once

#include "DonneesModele.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class ModeleEdition;
class ModeleArbreEtat;
class QGridLayout;
class QLabel;
class QTreeWidget;
class QVBoxLayout;
class VueArbreEtat;

// The left pane of the template editor: the palette of blocks, the formulas, the fields of the
// template's table and of the company, or, while the lines table is chosen, its columns. Its
// buttons and rows take no focus, so that a placeholder goes in at the caret of the text being
// typed.
class PanneauAjout : public QWidget
{
    Q_OBJECT

public:
    explicit PanneauAjout(ModeleEdition *edition, QWidget *parent = nullptr);

    // At the caret of the focused text editor of this window, else in a new text block.
    void insererTexte(const QString &texte);

    // The company tokens: the "Champs" group's own, then every other group's sorted by their
    // display name (French, case-insensitive, numbers by value).
    static QPair<QStringList, QStringList> jetonsSociete(const DonneesModele &donnees);
    static QString nomJeton(const QString &jeton);
    // The tooltip of a company token: its value's first 200 characters, shown as plain text.
    static QString bulleValeur(const DonneesModele &donnees, const QString &jeton);

private:
    void actualiser();
    void actualiserPalette();
    void actualiserSociete();

    ModeleEdition *m_edition;
    QLabel *m_cible;
    QGridLayout *m_palette;
    QWidget *m_champs;
    QWidget *m_colonnes;
    QLabel *m_titreColonnes;
    QLabel *m_titreChamps;
    QVBoxLayout *m_formules;
    ModeleArbreEtat *m_modeleArbre;
    ModeleArbreEtat *m_modeleLignes;
    VueArbreEtat *m_vueLignes;
    QTreeWidget *m_societe;
    QString m_paletteFaite;
    std::optional<DonneesModele> m_societeFaite;
};
