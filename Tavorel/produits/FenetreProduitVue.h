#pragma once

#include "commun/FenetresValeurs.h"
#include "produits/ProduitWindow.h"

#include <QHash>
#include <QMainWindow>

class BarreOutilsFiche;
class ControleurFermetureFiche;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// The product record window: its three faces (loading, unavailable, the record), the general
// block, the tab bar and the tab shown, the record toolbar and the close guard. It reads the
// state object and writes the user's edits into it; nothing here builds a request.
class FenetreProduitVue : public QMainWindow
{
    Q_OBJECT

public:
    FenetreProduitVue(FenetreProduit fenetre, ProduitWindow::Environnement environnement,
                      QWidget *parent = nullptr);
    ~FenetreProduitVue() override;

    ProduitWindow &etat() { return *m_etat; }
    ControleurFermetureFiche &garde() { return *m_garde; }
    // The field that edits a column (null when none is shown).
    QLineEdit *champ(const QString &colonne) const { return m_champs.value(colonne); }
    QCheckBox *caseACocher(const QString &colonne) const { return m_cases.value(colonne); }
    QTabBar *barreOnglets() const { return m_onglets; }
    BarreOutilsFiche *barreOutils() const { return m_barre; }
    QLabel *ligneErreur() const { return m_erreur; }
    // The face shown: 0 loading, 1 unavailable, 2 the record.
    int face() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *construireFiche();
    QWidget *blocGeneral();
    QWidget *ongletDetail();
    QWidget *ongletListe(const QList<std::pair<QString, QString>> &colonnes,
                         const QList<LigneBrute> &lignes);
    QLineEdit *ligneEdition(const QString &colonne, int largeur = 0);
    QCheckBox *caseColonne(const QString &colonne, const QString &titre);
    void actualiser();
    void actualiserOnglet();
    QCoro::Task<ProduitWindow::Environnement::Choix> demanderDepart();

    ProduitWindow *m_etat = nullptr;
    ControleurFermetureFiche *m_garde = nullptr;
    BarreOutilsFiche *m_barre = nullptr;
    QStackedWidget *m_faces = nullptr;
    QLabel *m_indisponible = nullptr;
    QTabBar *m_onglets = nullptr;
    QVBoxLayout *m_contenuOnglet = nullptr;
    QWidget *m_ongletCourant = nullptr;
    QString m_ongletAffiche;
    QLabel *m_erreur = nullptr;
    QLabel *m_stock = nullptr;
    QHash<QString, QLineEdit *> m_champs;
    QHash<QString, QCheckBox *> m_cases;
    bool m_demarre = false;
};
