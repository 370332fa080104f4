#pragma once

#include "commun/TacheCle.h"

#include "Contact.h"
#include "FormatMonnaie.h"
#include "LigneBrute.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QMap>
#include <QObject>

#include <array>
#include <optional>

class AuthViewModel;

// The state of the dashboard: the month and year lists, the chosen month, year, "Cumulé" and
// client, and the last figures. Every change of those recalculates once; the key of a
// calculation holds the company, so another company's figures never stand, nor its client go
// out with the new company's requests.
class TableauBordEtat : public QObject
{
    Q_OBJECT

public:
    struct Listes
    {
        QStringList annees;
        QStringList mois;
        int moisCourant = 0;
        QString anneeCourante;
        bool operator==(const Listes &) const = default;
        // Every key required with its JSON type; none otherwise.
        static std::optional<Listes> depuisJSON(const QJsonValue &json);
    };

    // One row of the figures grid: a section title (no keys) or a label and its four members.
    struct Ligne
    {
        QString libelle;
        bool section = false;
        std::array<QString, 4> cles; // empty: no figure in that column
    };
    static const QList<Ligne> &lignes();
    static inline const QStringList titres{QStringLiteral("H.T."), QStringLiteral("T.T.C."),
                                           QStringLiteral("Réglé"), QStringLiteral("Solde")};
    // A cell's text: "—" without a member, else the member's number (0 when missing or not a
    // number) in the money format, zero written.
    static QString cellule(const QMap<QString, LigneBrute::Valeur> &v, const QString &cle,
                           const FormatMonnaie &format);

    enum class Pas
    {
        fait,
        rien,
        bip // at the first or last month offered
    };

    explicit TableauBordEtat(AuthViewModel *auth, QObject *parent = nullptr);

    // The window appeared: the lists, then the figures.
    void ouvrir();

    const std::optional<Listes> &listes() const { return m_listes; }
    int mois() const { return m_mois; }
    const QString &annee() const { return m_annee; }
    bool cumule() const { return m_cumule; }
    const std::optional<Contact> &tiers() const { return m_tiers; }
    const QMap<QString, LigneBrute::Valeur> &v() const { return m_v; }
    bool enCours() const { return m_enCours; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    FormatMonnaie format() const;
    // "Du … au …", empty without "du".
    QString periode() const;
    // company-month-year-cumulated-client: what a calculation is for.
    QString cleCalcul() const;

    void setMois(int mois);
    void setAnnee(const QString &annee);
    void setCumule(bool cumule);
    void setTiers(const std::optional<Contact> &tiers);
    Pas deplacerMois(int pas);

    QCoro::Task<> chargerListes();
    QCoro::Task<> calculer();

Q_SIGNALS:
    void change();

private:
    qint64 societe() const;
    void changerSociete();
    void suivreCle();

    AuthViewModel *m_auth;
    qint64 m_societe = 0;
    std::optional<Listes> m_listes;
    int m_mois = 0;
    QString m_annee;
    bool m_cumule = false;
    std::optional<Contact> m_tiers;
    QMap<QString, LigneBrute::Valeur> m_v;
    bool m_enCours = false;
    std::optional<QString> m_erreur;
    QString m_cle;
    bool m_ouvert = false;
    TacheCle m_tacheListes;
    TacheCle m_tacheCalcul;
};
