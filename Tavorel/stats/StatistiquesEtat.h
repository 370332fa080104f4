#pragma once

#include "commun/TacheCle.h"

#include "Formulaire.h"
#include "FormatMonnaie.h"
#include "StatsCalculs.h"
#include "StatsReponse.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <array>
#include <optional>

class AuthViewModel;

// The state of the statistics window: the header's choices, the last reply of each tab, which
// tabs are out of date, the busy flag and the error line. It follows the session's company: a
// change drops every tab's figures and loads the choices again; a reply asked under another
// company, or superseded by a newer load of its tab, installs nothing.
class StatistiquesEtat : public QObject
{
    Q_OBJECT

public:
    enum class Onglet
    {
        evolution,
        repartition,
        palmares,
        geographie
    };
    static constexpr std::array onglets{Onglet::evolution, Onglet::repartition, Onglet::palmares,
                                        Onglet::geographie};
    static QString libelle(Onglet onglet);
    static inline const QStringList periodicites{QStringLiteral("Jour"), QStringLiteral("Semaine"), QStringLiteral("Mois"),
                                                 QStringLiteral("Trimestre"), QStringLiteral("Annuel")};

    explicit StatistiquesEtat(AuthViewModel *auth, QObject *parent = nullptr);

    // The window opened: the choices, then the active tab.
    void ouvrir();

    const std::optional<StatsReponse> &choix() const { return m_init; }
    // The "Base" entries: the reply's types, and "Factures" for the current type when absent.
    QList<StatsReponse::Choix> choixTypes() const;
    QStringList criteres() const;
    const QString &type() const { return m_type; }
    StatsCalculs::Periode periode() const { return m_periode; }
    const QString &annee() const { return m_annee; }
    const QString &trimestre() const { return m_trimestre; }
    const QString &mois() const { return m_mois; }
    bool quantites() const { return m_quantites; }
    bool n1() const { return m_n1; }
    Onglet onglet() const { return m_onglet; }
    const QString &periodicite() const { return m_periodicite; }
    const QString &critereRepartition() const { return m_critereRepartition; }
    const QString &criterePalmares() const { return m_criterePalmares; }
    StatsCalculs::Forme graphiqueEvolution() const { return m_graphiqueEvolution; }
    StatsCalculs::Forme graphiqueRepartition() const { return m_graphiqueRepartition; }
    const std::optional<StatsReponse::Serie> &evolution() const { return m_evolution; }
    const std::optional<StatsReponse::Serie> &repartition() const { return m_repartition; }
    const std::optional<StatsReponse> &palmares() const { return m_palmares; }
    const QList<StatsReponse::Departement> &geographie() const { return m_geographie; }
    const QSet<Onglet> &perimes() const { return m_perimes; }
    // The active tab's newest load is running.
    bool chargement() const { return m_enCours[int(m_onglet)]; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    QString codePeriode() const;

    // The session's money format; the text of a value in the tables and tooltips.
    FormatMonnaie format() const;
    QString texte(double valeur) const;

    // Each setter applies its change and the reloads it calls for, once.
    void setType(const QString &type);
    void setPeriode(StatsCalculs::Periode periode);
    void setAnnee(const QString &annee);
    void setTrimestre(const QString &trimestre);
    void setMois(const QString &mois);
    void setQuantites(bool quantites);
    void setN1(bool n1);
    void setOnglet(Onglet onglet);
    void setPeriodicite(const QString &periodicite);
    void setCritereRepartition(const QString &critere);
    void setCriterePalmares(const QString &critere);
    void setGraphiqueEvolution(StatsCalculs::Forme forme);
    void setGraphiqueRepartition(StatsCalculs::Forme forme);

    // The choice lists, then every tab out of date and the active one loaded. Nothing without a
    // company.
    QCoro::Task<> chargerChoix();
    QCoro::Task<> charger(Onglet onglet);

Q_SIGNALS:
    void change();

private:
    qint64 societe() const;
    void changerSociete();
    void changerPeriode(const QString &avant);
    void invalider(Onglet onglet);
    void invaliderTout();
    QCoro::Task<StatsReponse> requete(QString action, Formulaire champs);

    AuthViewModel *m_auth;
    qint64 m_societe = 0;
    std::optional<StatsReponse> m_init;
    QString m_type = QStringLiteral("factures");
    StatsCalculs::Periode m_periode = StatsCalculs::Periode::annee;
    QString m_annee;
    QString m_trimestre;
    QString m_mois;
    bool m_quantites = false;
    bool m_n1 = false;
    Onglet m_onglet = Onglet::evolution;
    QString m_periodicite = QStringLiteral("Mois");
    QString m_critereRepartition = QStringLiteral("Famille");
    QString m_criterePalmares = QStringLiteral("Famille");
    StatsCalculs::Forme m_graphiqueEvolution = StatsCalculs::Forme::barres;
    StatsCalculs::Forme m_graphiqueRepartition = StatsCalculs::Forme::camembert;
    std::optional<StatsReponse::Serie> m_evolution;
    std::optional<StatsReponse::Serie> m_repartition;
    std::optional<StatsReponse> m_palmares;
    QList<StatsReponse::Departement> m_geographie;
    QSet<Onglet> m_perimes{Onglet::evolution, Onglet::repartition, Onglet::palmares,
                           Onglet::geographie};
    std::array<bool, 4> m_enCours{};
    std::optional<QString> m_erreur;
    TacheCle m_tacheChoix;
    std::array<TacheCle, 4> m_taches;
};
