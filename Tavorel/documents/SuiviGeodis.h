#pragma once

#include "documents/GeodisService.h"

#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The shipment of one quote or order, without widgets: the server's last accepted state, the
// request running, the message in red, and every action of the carrier panel. Main thread.
class SuiviGeodis : public QObject
{
    Q_OBJECT

public:
    struct Environnement
    {
        // A confirmation: message, informative text, the confirming button (then "Annuler").
        std::function<QCoro::Task<bool>(QString message, QString info, QString bouton)> confirmer;
        // Where the label goes: written and opened in the PDF viewer.
        std::function<void(QByteArray pdf, QString dossier, QString nom)> ouvrirPDF;
        // Run after a change of the shipment: the window reloads the document.
        std::function<QCoro::Task<>()> apresModification;
        // Held while a question is asked: the window stays on the document asked about.
        std::function<FicheEnCours::Occupation()> occuper;
    };

    SuiviGeodis(QString table, Environnement environnement, QObject *parent = nullptr);

    const QString &table() const { return m_table; }
    bool estCommande() const { return m_table == QLatin1String("Commandes"); }
    qint64 commande() const { return m_commande; }
    const GeodisEtat &etat() const { return m_etat; }
    bool enCours() const { return m_enCours; }
    const std::optional<QString> &message() const { return m_message; }
    // The shown document's shipment has been read: the state is that document's.
    bool lu() const { return m_lu; }
    // Something to show: a choice of carrier, Geodis's controls or a message.
    bool aDuContenu() const;

    // The document shown; its shipment is read whenever its id changes (nothing without one).
    void definirDocument(const Origine &origine, qint64 commande);

    // One request: its reply installed (its `erreur` as the message), or its failure shown;
    // but a failure of the document's first read leaves the panel quiet and empty.
    QCoro::Task<> envoyer(QString action, QString valeur);
    // A request that changes the shipment, then the document reloaded, whatever it gave.
    QCoro::Task<> modifier(QString action, QString valeur);
    // "calculer" or "valider": the server's check, a confirmation showing what it says, then
    // the request and the reload. A check that finds a problem shows it and asks nothing.
    QCoro::Task<> confirmer(QString action);
    // The deletion of the shipment request of the document shown when asked, once confirmed.
    QCoro::Task<> supprimer();
    // Another carrier's parcel number as typed: saved in the document's fields when it differs
    // from the server's, then the shipment read again.
    QCoro::Task<> validerNoColis(QString saisi);
    // The user's typing in the parcel number, for the document shown: validated once by
    // validerSaisie(), or for that same document when another one comes first.
    void saisirNoColis(const QString &texte);
    QCoro::Task<> validerSaisie();
    // The label of the shipment, opened in the PDF viewer.
    QCoro::Task<> ouvrirEtiquette();

Q_SIGNALS:
    void change();

private:
    void definirEnCours(bool valeur);
    // The same requests for the document `commande` under `origine`: its reply is installed only
    // while that document is the one shown.
    QCoro::Task<> envoyerPour(Origine origine, qint64 commande, QString action, QString valeur);
    QCoro::Task<> modifierPour(Origine origine, qint64 commande, QString action, QString valeur);
    QCoro::Task<> enregistrerNoColis(Origine origine, qint64 commande, QString numero,
                                     QString serveur);

    QString m_table;
    Environnement m_env;
    Origine m_origine;
    qint64 m_commande = 0;
    bool m_charge = false;
    // The shipment has been read once: before, a failure means the server has no carrier
    // module, and the panel stays quiet.
    bool m_lu = false;
    GeodisEtat m_etat = GeodisEtat::initial();
    bool m_enCours = false;
    std::optional<QString> m_message;
    // Only the newest request's reply installs, and only for the document it was sent for.
    TacheCle m_requetes;
    std::optional<QString> m_saisie;
};
