#pragma once

#include "commun/TacheCle.h"
#include "onglets/NiveauRappel.h"

#include "FormatMonnaie.h"
#include "Formulaire.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>
#include <variant>

class AuthViewModel;
class OrigineFiche;

// The state of the dunning window: the settings (delays per level, date limit, minimum
// balance, blocking level, invoice template), the search of overdue invoices by level, and the
// run that prints the reminder letters then asks the server to treat the invoices reminded.
// While a search or a run goes on, the criteria and the settings stay as they are; a run works
// on what was confirmed. The window keeps to the company it was opened in: once the session
// leaves it, nothing is sent, the invoices found are dropped and a run stops at its next step.
class EtatRappels : public QObject
{
    Q_OBJECT

public:
    struct Facture
    {
        qint64 id = 0;
        QString code;
        QString numero;
        QString date;
        QString echeance;
        double solde = 0;
        double ttc = 0;
        qint64 client = 0;
        QString codeClient;
        QString nom;
        bool operator==(const Facture &) const = default;
    };
    using Resultats = QMap<QString, QList<Facture>>;

    struct Recherche
    {
        std::optional<Resultats> niveaux;
        static std::optional<Recherche> depuisJSON(const QJsonValue &json);
    };

    struct Reglages
    {
        QMap<QString, qint64> jours;
        QString dateLimite;
        double limite = 0;
        QString blocage;
        QString modele;
        QStringList modeles;
        QStringList representants;
        QStringList lettres;
        static std::optional<Reglages> depuisJSON(const QJsonValue &json);
    };

    using Reponse = NiveauRappel::Reponse;

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        // "Lettres de rappel": true to print.
        std::function<QCoro::Task<bool>()> confirmerLettres;
        // "Traitement des rappels" with its text: true to treat.
        std::function<QCoro::Task<bool>(QString texte)> confirmerTraitement;
        // Writes and opens the letters; throws APIError (ImpressionService by default).
        std::function<QString(const QByteArray &pdf, const QString &dossier, const QString &nom)>
            ouvrir;
        // Whether the PDF folder already holds a file of that name (the real folder by default).
        std::function<bool(const QString &dossier, const QString &nom)> existe;
        std::function<QDate()> aujourdhui;
    };

    static const QStringList &choixBlocage();
    static const QString pasDeBlocage;

    explicit EtatRappels(Environnement environnement, QObject *parent = nullptr);

    const QMap<QString, QString> &jours() const { return m_jours; }
    QString jour(const QString &code) const { return m_jours.value(code, QStringLiteral("0")); }
    const QSet<QString> &actifs() const { return m_actifs; }
    const QString &dateLimite() const { return m_dateLimite; }
    const QString &limite() const { return m_limite; }
    const QString &blocage() const { return m_blocage; }
    const QString &modele() const { return m_modele; }
    const QStringList &modeles() const { return m_modeles; }
    const QStringList &lettres() const { return m_lettres; }
    const QStringList &representants() const { return m_representants; }
    const QString &representant() const { return m_representant; }
    bool reglagesOuverts() const { return m_reglagesOuverts; }
    // The settings' save is on its way: "Enregistrer" waits for it.
    bool reglagesEnEnvoi() const { return m_reglagesEnEnvoi; }
    const Resultats &resultats() const { return m_resultats; }
    const QString &niveauAffiche() const { return m_niveauAffiche; }
    bool joindreFactures() const { return m_joindreFactures; }
    bool enCours() const { return m_enCours; }
    const QString &progression() const { return m_progression; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QString> &message() const { return m_message; }

    // Criteria: each change empties the results; refused while a search or a run goes on.
    void activer(const QString &code, bool actif);
    void setRepresentant(const QString &representant);
    void ouvrirReglages();
    // The settings sheet edits the state itself.
    void setJour(const QString &code, const QString &texte);
    void setDateLimite(const QString &texte);
    void setLimite(const QString &texte);
    void setBlocage(const QString &blocage);
    void setModele(const QString &modele);
    void setJoindreFactures(bool joindre);
    void setNiveauAffiche(const QString &code);

    QList<Facture> lignesAffichees() const;
    double totalTTC() const;
    double totalSolde() const;
    // "5 factures, 3 clients" for a level that has results; none otherwise.
    std::optional<QString> texteCompte(const QString &code) const;
    bool recherchePossible() const { return !m_enCours && !m_actifs.isEmpty(); }
    bool lettresPossibles() const;

    QCoro::Task<> chargerReglages();
    QCoro::Task<> enregistrerReglages();
    void annulerReglages();
    QCoro::Task<> rechercher();
    QCoro::Task<> imprimerEtTraiter();

    // The fields of "enregistrer", or the message naming the field that does not read.
    std::variant<Formulaire, QString> champsReglages() const;
    // The fields of "rechercher".
    Formulaire champsRecherche() const;
    // The invoices of a level grouped by client, each group in list order; groups ordered by
    // the first invoice's client name in the natural order.
    static QList<QList<Facture>> groupesParClient(const QList<Facture> &factures);
    // "Non imprimé : " and the first four entries, "…" after the fourth when there are more.
    static QString texteNonImprime(const QStringList &entrees);
    static QString texteTraitement(const QString &blocage);
    static QString texteResultat(const Reponse &reponse);
    // "Rappels 15-12-2026", then " (2)", " (3)"… while the folder has that name.
    static QString nomLettres(QDate jour, const std::function<bool(const QString &)> &existe);

    // The session's money format.
    FormatMonnaie format() const;
    OrigineFiche &origine() const { return *m_origine; }

Q_SIGNALS:
    void change();

private:
    qint64 societe() const;
    void vider();
    void installer(const Reglages &r);
    void validiteChangee(bool valide);
    void terminerRun(std::optional<QString> erreur);

    Environnement m_env;
    OrigineFiche *m_origine; // child
    QMap<QString, QString> m_jours;
    QSet<QString> m_actifs;
    QString m_dateLimite;
    QString m_limite;
    QString m_blocage;
    QString m_modele;
    QStringList m_modeles;
    QStringList m_lettres;
    QStringList m_representants;
    QString m_representant;
    bool m_reglagesOuverts = false;
    bool m_reglagesEnEnvoi = false;
    Resultats m_resultats;
    QString m_niveauAffiche = QStringLiteral("echeance");
    bool m_joindreFactures = false;
    bool m_enCours = false;
    QString m_progression;
    std::optional<QString> m_erreur;
    std::optional<QString> m_message;
    TacheCle m_tacheReglages;
    TacheCle m_tacheRecherche;
    // A run goes on (its questions and letters included).
    bool m_run = false;
};
