#pragma once

#include "CommandeService.h"
#include "Contact.h"
#include "commun/TacheCle.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// A request to mail documents of one table: the server renders the chosen mail model for each
// document and sends it; the client composes no mail.
struct EnvoiMail
{
    struct Document
    {
        qint64 id = 0;       // the document's record
        QString libelle;     // names it in the recipients, warnings and results
        qint64 idClient = 0; // its client or supplier in the directory
        bool operator==(const Document &) const = default;
    };

    QUuid id = QUuid::createUuid();
    QString table;
    QString modele; // proposed first
    QList<Document> documents;
    bool operator==(const EnvoiMail &) const = default;
};

// The state of the mail sheet: the model in use, each document's recipients as the server
// proposes them (or read from the directory when it does not answer), the ticks, the optional
// subject and body rewritten for all, and the French report of the sending. Main thread.
class EnvoiMailEtat : public QObject
{
    Q_OBJECT

public:
    enum class Etape
    {
        chargement,
        confirmation,
        envoi,
        termine
    };

    // One recipient row; a row starts ticked when valid, and only valid rows change their tick.
    struct Ligne
    {
        QUuid id = QUuid::createUuid();
        qint64 doc = 0;
        QString document;
        QString nom;
        QString email;
        bool valide = false;
        bool coche = false;
        bool operator==(const Ligne &) const = default;
    };

    // What one load builds, installed whole with the rows when it is still the current load.
    struct Destinataires
    {
        QList<Ligne> lignes;
        QSet<QString> notes;
        QSet<qint64> filtrables; // documents whose rows are ticked one by one
        bool avecRepertoire = false;
    };

    // Run once when sending starts; false stops it (a save that failed).
    using Avant = std::function<QCoro::Task<bool>()>;

    EnvoiMailEtat(EnvoiMail envoi, qint64 societe, QList<Contact> contacts, Avant avant = {},
                  QObject *parent = nullptr);

    const EnvoiMail &envoi() const { return m_envoi; }
    Etape etape() const { return m_etape; }
    const QStringList &modeles() const { return m_modeles; }
    const QList<Ligne> &lignes() const { return m_destinataires.lignes; }
    QStringList notes() const; // ascending
    const QSet<qint64> &filtrables() const { return m_destinataires.filtrables; }
    bool avecRepertoire() const { return m_destinataires.avecRepertoire; }
    const std::optional<CommandeService::BrouillonMail> &modeleInitial() const
    {
        return m_modeleInitial;
    }
    const CommandeService::BrouillonMail &edition() const { return m_edition; }
    bool personnalise() const { return m_personnalise; }
    const QString &resultat() const { return m_resultat; }
    bool succes() const { return m_succes; }

    // The picked model, else the proposed one.
    QString modeleEffectif() const;
    QString titre() const;
    // "Envoyer" may be pressed: in confirmation, with a ticked row.
    bool envoiPossible() const;
    // Under the table: the red rows' count, or empty when none.
    QString texteExclus() const;

    // Fills the model names (once), then each document's recipients; ends in confirmation.
    QCoro::Task<> charger();
    // Another model reloads every document's recipients; the model in use changes nothing.
    void choisirModele(const QString &modele);
    // Starts from the server's subject and body; leaving drops the edits.
    void basculerPersonnalisation();
    void definirEdition(const CommandeService::BrouillonMail &edition);
    void cocher(const QUuid &ligne, bool valeur);
    // Sends document by document; ends in termine with the report.
    QCoro::Task<> envoyer();

    static bool adresseValide(const QString &adresse);
    // The rows of a document whose preview answered, and of one whose preview failed.
    static void ajouterApercu(Destinataires &d, const EnvoiMail &envoi,
                              const EnvoiMail::Document &document,
                              const CommandeService::Apercu &apercu,
                              const QList<Contact> &contacts);
    static void ajouterEchec(Destinataires &d, const EnvoiMail &envoi,
                             const EnvoiMail::Document &document, const QList<Contact> &contacts);
    static QList<Ligne> cocher(QList<Ligne> lignes, const QSet<qint64> &filtrables,
                               const QUuid &ligne, bool valeur);
    // The heading and the result lines.
    static QString texteResultat(const QString &modele, int envoyes, int documents,
                                 const QStringList &lignes);

Q_SIGNALS:
    void change();

private:
    QCoro::Task<> chargerApercus();
    void setEtape(Etape etape);

    EnvoiMail m_envoi;
    qint64 m_societe = 0;
    // The session when the sheet opened on the company's documents: the mails go there only.
    std::optional<Origine> m_origine;
    QList<Contact> m_contacts;
    Avant m_avant;
    Etape m_etape = Etape::chargement;
    QString m_choixModele;
    QStringList m_modeles;
    Destinataires m_destinataires;
    std::optional<CommandeService::BrouillonMail> m_modeleInitial;
    CommandeService::BrouillonMail m_edition;
    bool m_personnalise = false;
    QString m_resultat;
    bool m_succes = false;
    TacheCle m_chargement;
};
