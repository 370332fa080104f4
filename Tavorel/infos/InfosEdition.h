#pragma once

#include "LigneBrute.h"
#include "Origine.h"
#include "commun/TacheCle.h"
#include "infos/OngletInfos.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class ParticipationFermeture;
struct InfosReponse;

// The edited Infos and Données values of one record, owned by its record window: loaded by
// charger(), edited through valeurs and multiples (by value key, see ChampInfos::cle), compared
// with what was loaded, and saved by enregistrer(), which sends only the changed values, each
// under a key whose prefix tells the server where and how to store it. Main thread.
class InfosEdition : public QObject
{
    Q_OBJECT

public:
    struct HorsOnglet
    {
        QString source; // "Infos" or "Données"
        QString cle;
        QString valeur;
        bool operator==(const HorsOnglet &) const = default;
    };

    // What a save takes before its first wait: the record, the changes to send and the values
    // they come from. Only these go out, whatever is typed or loaded meanwhile.
    struct Instantane
    {
        std::optional<Origine> origine;
        qint64 societe = 0;
        qint64 id = 0;
        quint64 installation = 0;
        QMap<QString, QString> changements;
        QMap<QString, QString> valeurs;
        QMap<QString, QStringList> multiples;
    };

    explicit InfosEdition(QString table, QObject *parent = nullptr);
    // The box of a record window: every request goes under the window's origin.
    InfosEdition(QString table, Origine origine, QObject *parent = nullptr);

    // The origin of the window that hosts the box; without one, the company given to charger().
    void definirOrigine(const Origine &origine)
    {
        m_origine = origine;
        m_origineLue = origine;
    }
    const std::optional<Origine> &origine() const { return m_origine; }

    const QString &table() const { return m_table; }
    const QList<OngletInfos> &onglets() const { return m_onglets; }
    const QMap<QString, QString> &valeurs() const { return m_valeurs; }
    const QMap<QString, QStringList> &multiples() const { return m_multiples; }
    const QMap<QString, QString> &originaux() const { return m_originaux; }
    const QMap<QString, QStringList> &multiplesOriginaux() const { return m_multiplesOriginaux; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<LigneBrute> &donnees() const { return m_donnees; }
    const QString &infosBrutes() const { return m_infosBrutes; }
    qint64 societe() const { return m_societe; }
    qint64 id() const { return m_id; }

    void definirValeur(const QString &cle, const QString &valeur);
    void definirMultiples(const QString &cle, const QStringList &valeurs);

    // Loads the record; never throws. Ids below 1 change nothing. A failure keeps every value
    // and sets erreur(); a reply for an older call is dropped. Under an origin, the origin's
    // company is the one read, whatever `societe` says.
    QCoro::Task<> charger(qint64 societe, qint64 id);
    QCoro::Task<> charger(qint64 id);
    // What a successful load does with the server's reply: the tabs, the values read from it as
    // the originals, the error cleared.
    void installer(const InfosReponse &reponse);
    bool estModifie() const;
    // Sends the changed values; throws the request's APIError, keeping every value.
    QCoro::Task<> enregistrer();
    // Sends the snapshot's changes (nothing when it has none). Once they went through, they are
    // the saved values of the record, when it is still the one loaded: what was typed since stays
    // an edit. Throws the request's APIError.
    QCoro::Task<> enregistrer(Instantane instantane);
    Instantane prendre() const;
    // Loads the snapshot's record again after its save: the server's values become the loaded
    // ones; the values shown take them only when nothing was typed since the snapshot.
    QCoro::Task<> recharger(Instantane envoye);
    // "Ne pas enregistrer": the values back to the loaded ones.
    void abandonner();
    bool enregistrementEnCours() const { return m_envois > 0; }
    // What would be sent now (empty: nothing to send).
    QMap<QString, QString> changements() const;
    // Joins the close guard of the window this edition lives in: its edits are asked about on
    // close and quit, "Ne pas enregistrer" drops them, a save of its own sends them (a failure
    // is told through enregistrementEchoue).
    ParticipationFermeture *joindreFermeture();

    // Infos lines and Données values that no tab shows, sorted by key.
    QList<HorsOnglet> infosHorsOnglets(const QStringList &exclus = {}) const;

    // The Données number as the editor shows it: shortest exact digits, decimal comma, no
    // grouping, no exponent; 0 gives "".
    static QString nombreFrancais(double d);

Q_SIGNALS:
    // Any change of the values, edits included.
    void change();
    // A load installed new tabs and values (editors rebuild on this one only).
    void chargee();
    // A save made through the close guard failed, with its message.
    void enregistrementEchoue(const QString &message);

private:
    QString m_table;
    QList<OngletInfos> m_onglets;
    QMap<QString, QString> m_valeurs;
    QMap<QString, QStringList> m_multiples;
    QMap<QString, QString> m_originaux;
    QMap<QString, QStringList> m_multiplesOriginaux;
    std::optional<QString> m_erreur;
    std::optional<LigneBrute> m_donnees;
    QString m_infosBrutes;
    std::optional<Origine> m_origine;
    // Where a save goes, or nowhere: the window's origin, else the session the record was
    // loaded under while it was the record's company.
    std::optional<Origine> m_origineLue;
    qint64 m_societe = 0;
    qint64 m_id = 0;
    // Bumped by every install: a snapshot saved after another load marks nothing.
    quint64 m_installation = 0;
    int m_envois = 0;
    TacheCle m_chargement;

    QCoro::Task<std::optional<InfosReponse>> lire(qint64 societe, qint64 id);
    void installer(const InfosReponse &reponse, const Instantane *envoye);
};
