#pragma once

#include "Origine.h"
#include "repertoire/ReponseFusion.h"

#include "Contact.h"

#include "commun/TacheCle.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The state of the merge sheet: the candidate records among the loaded contacts, their linked
// records as the server counts them, the record to keep (proposed, or clicked), and the merge.
// Only candidates are sent: an id the user cannot see is never merged into another. Main thread.
class FusionRepertoire : public QObject
{
    Q_OBJECT

public:
    // What the sheet reads and drives around it, handed by its opener.
    struct Environnement
    {
        // The contacts shown, then the whole directory: where candidates are found.
        std::function<QList<Contact>()> contacts;
        qint64 societe = 0;
        // Reloads the directory after a merge.
        std::function<QCoro::Task<>()> synchroniser;
        // Makes these ids the directory's selection.
        std::function<void(const QSet<qint64> &)> selectionner;
        // Shows the result once the sheet is gone: title and message.
        std::function<void(const QString &, const QString &)> signaler;
    };

    FusionRepertoire(QSet<qint64> ids, Environnement environnement, QObject *parent = nullptr);

    // The loaded contacts whose id was given, each once, by ascending id.
    QList<Contact> fiches() const;
    static QList<Contact> candidats(const QSet<qint64> &ids, const QList<Contact> &contacts);
    // "Fusionner 3 fiches": the candidates, which are what is sent.
    QString titre() const;

    qint64 garder() const { return m_garder; }
    bool choixManuel() const { return m_choixManuel; }
    const QHash<qint64, ReponseFusion::Comptes> &liens() const { return m_liens; }
    bool enCours() const { return m_enCours; }
    std::optional<QString> erreur() const { return m_erreur; }
    bool peutFusionner() const;

    // A click on a candidate: it stays chosen whatever the counts say.
    void choisir(qint64 id);
    QCoro::Task<> chargerLiens();
    // Sends the merge; on success reloads the directory, selects the kept record, asks the
    // sheet to close (`terminee`) and reports. The work goes on if the sheet closes meanwhile.
    QCoro::Task<> fusionner();

    // The linked-records line of a record: "Fiches liées : …" before the counts, "Aucune fiche
    // liée", or "4 Factures, 1 Devis" (largest count first).
    static QString texteLiens(const QHash<qint64, ReponseFusion::Comptes> &liens, qint64 id);
    static QString texteComptes(const ReponseFusion::Comptes &comptes);
    // The record with the most links, the smallest id among equals; 0 without candidates.
    static qint64 propose(const QList<Contact> &fiches,
                          const QHash<qint64, ReponseFusion::Comptes> &liens);
    // The report of a merge: "1 fiche à la corbeille." and the re-attached links.
    static QString texteResultat(const ReponseFusion &reponse);

Q_SIGNALS:
    void change();
    void terminee();

private:
    QSet<qint64> m_ids;
    Environnement m_env;
    // The session when the sheet opened on the company's contacts: both requests go there.
    std::optional<Origine> m_origine;
    qint64 m_garder = 0;
    bool m_choixManuel = false;
    QHash<qint64, ReponseFusion::Comptes> m_liens;
    bool m_enCours = false;
    std::optional<QString> m_erreur;
    TacheCle m_chargement;
};
