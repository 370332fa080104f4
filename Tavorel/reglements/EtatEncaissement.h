#pragma once

#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include "DonneesEtat.h"
#include "EtatSpec.h"
#include "FormatMonnaie.h"
#include "Formulaire.h"
#include "ModeleDoc.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonValue>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class AuthViewModel;
class OrigineFiche;

// What a deposit sends, as the user prepares it: the deposit window's record in progress.
struct DepotEncaissement
{
    QSet<qint64> coches;
    QDate date = QDate::currentDate();
    QString banque;
    QString remise;
    bool remiseAuto = true; // `remise` is the server's proposal, not typed
    bool operator==(const DepotEncaissement &) const = default;
};

// The state of the bank deposit window: the received payments not yet deposited, the filters
// and ticks, the deposit under one reference and its slip. The slip comes from the company's
// template for payments, else its stored report "Remise de banque", else the server, else a
// report built in; a slip without a page is never written. The window keeps to the company it
// was opened in: while the session is elsewhere it sends nothing and its ticks are dropped; back
// in its company, the list is read again. The deposit being prepared (ticks, date, bank,
// reference) is its record in progress, installed with each list: a deposit or a slip takes it
// before its first wait and sends only that, the merge question included.
class EtatEncaissement : public FicheEnCoursDe<DepotEncaissement>
{
    Q_OBJECT

public:
    using Depot = DepotEncaissement;

    struct Reglement
    {
        qint64 id = 0;
        QString date;
        double montant = 0;
        QString banque;
        QString departement;
        QString numero;
        QString payeur;
        QString client;
        QString pieces;
        QString mode;
        bool operator==(const Reglement &) const = default;
    };

    struct Compte
    {
        QString compte;
        QString libelle;
        bool operator==(const Compte &) const = default;
    };

    struct Liste
    {
        QList<Reglement> reglements;
        QStringList modes;
        QList<Compte> banques;
        QStringList annees;
        QStringList remises;
        QString remise;
        static std::optional<Liste> depuisJSON(const QJsonValue &json);
        bool operator==(const Liste &) const = default;
    };

    struct Reponse
    {
        std::optional<bool> ok;
        std::optional<QString> erreur;
        std::optional<QString> confirmer;
        std::optional<QString> remise;
        std::optional<qint64> nombre;
        static std::optional<Reponse> depuisJSON(const QJsonValue &json);
    };

    // A report definition, its rows and the subtitle made into PDF bytes (the reports' writer).
    using ExportPDF = std::function<QByteArray(const EtatSpec &etat, const DonneesEtat &donnees,
                                               const QString &societe,
                                               const FormatMonnaie &monnaie,
                                               const QString &sousTitre)>;
    // One record drawn with a local print template (the template renderer).
    using RenduModele =
        std::function<QCoro::Task<QByteArray>(qint64 societe, ModeleDoc modele, qint64 id)>;

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        // The merge question of a deposit into an existing reference; true to merge.
        std::function<QCoro::Task<bool>(QString question)> confirmerFusion;
        // Unset: the slip is not taken from a template (they cannot be drawn yet).
        RenduModele rendu;
        // Unset: a slip from a report says it is not available yet.
        ExportPDF exporter;
        // Writes and opens the slip; returns its path, throws APIError (ImpressionService by
        // default).
        std::function<QString(const QByteArray &pdf, const QString &dossier, const QString &nom)>
            ouvrir;
    };

    explicit EtatEncaissement(Environnement environnement, QObject *parent = nullptr);

    const std::optional<Liste> &liste() const { return m_liste; }
    const QSet<qint64> &coches() const { return depot().coches; }
    const QString &recherche() const { return m_recherche; }
    QDate date() const { return depot().date; }
    const QString &mode() const { return m_mode; }
    const QString &annee() const { return m_annee; }
    const QString &banque() const { return depot().banque; }
    const QString &remise() const { return depot().remise; }
    bool remiseAuto() const { return depot().remiseAuto; }
    bool imprimer() const { return m_imprimer; }
    const QString &ancienne() const { return m_ancienne; }
    // A list load or an action of the window runs.
    bool enCours() const { return m_chargementEnCours || occupe(); }
    // A deposit or a slip runs: the deposit's values stay as they were taken.
    bool actionEnCours() const { return occupe(); }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QString> &message() const { return m_message; }

    // Filters that reload the list.
    void setDate(QDate date);
    void setMode(const QString &mode);
    void setAnnee(const QString &annee);
    // The rest.
    void setRecherche(const QString &recherche);
    void setBanque(const QString &banque);
    void taperRemise(const QString &remise);
    void setImprimer(bool imprimer);
    void setAncienne(const QString &ancienne);
    void cocher(qint64 id, bool coche);
    // "Tout cocher": only the payments the search shows.
    void cocherTout(bool coche);
    bool toutCoche() const;

    QList<Reglement> lignesFiltrees() const;
    double totalCoche() const;
    double totalFiltre() const;
    // "2 sur 5 réglements à encaisser".
    QString texteNombre() const;
    bool depotPossible() const;

    // The key of the list load: company, mode, year and date; a change reloads.
    QString cleChargement() const;
    QCoro::Task<> charger();
    QCoro::Task<> encaisser(bool fusionner);
    QCoro::Task<> imprimerBordereau(QString remise);

    // The fields of "encaisser" for the deposit `depot` of the list shown.
    Formulaire champsEncaisser(const Depot &depot, bool fusionner) const;
    // The built-in slip report, and the stored one restricted to the deposit `remise`.
    static EtatSpec etatBordereau();
    static EtatSpec etatPourRemise(EtatSpec etat, const QString &remise);
    // The payment id of a template query's first row; none when it holds no usable id.
    static std::optional<qint64> premierId(const DonneesEtat &donnees);

    // The session's money format.
    FormatMonnaie format() const;

private:
    const Depot &depot() const { return v(); }
    qint64 societe() const;
    void recharger();
    void validiteChangee(bool valide);
    QCoro::Task<QByteArray> bordereau(QString remise);
    QCoro::Task<QByteArray> bordereauEtat(EtatSpec etat, QString remise);
    QCoro::Task<std::optional<ModeleDoc>> modeleBordereau(qint64 societe);

    Environnement m_env;
    std::optional<Liste> m_liste;
    QString m_recherche;
    QString m_mode = QStringLiteral("Chèque");
    QString m_annee;
    bool m_imprimer = true;
    QString m_ancienne;
    bool m_chargementEnCours = false;
    std::optional<QString> m_erreur;
    std::optional<QString> m_message;
    TacheCle m_chargement;
};
