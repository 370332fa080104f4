/*
 * Declares a window whose state object is separate from its widgets: the private refresh methods
 * cover the header, the two series pages, the ranking and the geography. The widgets of each tab
 * are grouped in a nested struct that is only named here, so their layout can change without
 * touching this header.
 */
#pragma once

#include "stats/StatistiquesEtat.h"

#include <QWidget>

class AuthViewModel;
class CarteDepartements;
class ChoixSegmente;
class GraphiqueStats;
class ModeleTableauStats;
class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTableView;

// "Statistiques de gestion": one document type of the session's company over a period, in four
// tabs (evolution, breakdown, ranking, départements). Reads its state and redraws on each change.
class StatistiquesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StatistiquesWindow(AuthViewModel *auth, QWidget *parent = nullptr);
    // Has to be defined where the nested page structs are complete, because the unique_ptr members
    // below delete them.
    ~StatistiquesWindow() override;

    StatistiquesEtat &etat() { return *m_etat; }
    GraphiqueStats *graphique(StatistiquesEtat::Onglet onglet) const;
    QTableView *tableau(StatistiquesEtat::Onglet onglet) const;
    CarteDepartements *carte() const;
    QWidget *voileOccupe() const { return m_voile; }
    QLabel *ligneErreur() const { return m_erreur; }
    ChoixSegmente *choixOnglet() const { return m_onglets; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct PageSerie;
    struct PagePalmares;
    struct PageGeo;

    void rafraichir();
    void rafraichirEntete();
    // Serves both the evolution and the breakdown tabs, which share the PageSerie type; the page,
    // shape and title tell them apart, and the series may be absent.
    void rafraichirSerie(PageSerie &page, const std::optional<StatsReponse::Serie> &serie,
                         StatsCalculs::Forme forme, const QString &titre);
    void rafraichirPalmares();
    void rafraichirGeographie();
    void placerVoile();

    StatistiquesEtat *m_etat; // child
    QComboBox *m_base;
    QComboBox *m_periode;
    QStackedWidget *m_choixPeriode;
    QComboBox *m_annees;
    QComboBox *m_trimestres;
    QComboBox *m_mois;
    ChoixSegmente *m_valeur;
    QCheckBox *m_n1;
    ChoixSegmente *m_onglets;
    QStackedWidget *m_pages;
    QWidget *m_contenu;
    QWidget *m_voile;
    QLabel *m_erreur;
    std::unique_ptr<PageSerie> m_evolution;
    std::unique_ptr<PageSerie> m_repartition;
    std::unique_ptr<PagePalmares> m_palmares;
    std::unique_ptr<PageGeo> m_geo;
};
