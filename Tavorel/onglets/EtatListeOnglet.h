#pragma once

#include "onglets/PipelineOnglet.h"

#include "commun/TacheCle.h"
#include "gestion/SuiviSession.h"
#include "impression/EnvoiMail.h"
#include "listes/ColonneSpec.h"
#include "listes/ListeSnapshot.h"

#include "Origine.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AuthViewModel;
class GestionState;
class ListeService;
namespace TriLignes {
class Cles;
}

// The state of one management tab's list, without widgets: the tab's cached rows shown at once
// and refreshed from the server one request at a time (a request asked meanwhile is queued and
// merged), sorted off the main thread by `tri`, filtered by the pipeline whenever the search,
// filters, criteria or reduction of the tab change. Each refresh belongs to a company: a
// result that arrives once the company changed is dropped and the new company's load starts
// at once. Main thread.
class EtatListeOnglet : public QObject
{
    Q_OBJECT

public:
    // A selected record as grouped printing and mailing take it.
    struct FicheImpression
    {
        QString code;
        QString numero;
        QString nom; // linked contact, else "Nom", "Désignation" or "Titre"
        qint64 id = 0;
        qint64 idContact = 0; // the linked client or supplier; 0 when none

        bool operator==(const FicheImpression &) const = default;
    };

    struct Environnement
    {
        GestionState *gestion = nullptr;
        AuthViewModel *auth = nullptr;
        // The directory's contacts (id → name) when it holds this company; optional.
        std::function<QMap<qint64, QString>(qint64 societe)> nomsRepertoire;
        // Today in Paris; the management state's day when not set.
        std::function<QDate()> aujourdhui;
        // The list service; the shared one when null.
        ListeService *service = nullptr;
    };

    EtatListeOnglet(QString onglet, Environnement environnement, QObject *parent = nullptr);
    ~EtatListeOnglet() override;

    const QString &onglet() const { return m_onglet; }
    qint64 idSociete() const;
    qint64 societeAffichee() const { return m_societeAffichee; }
    // The session the rows shown were listed under (server, user, company); none while they are
    // another company's than the session's. Actions on chosen ids send under it.
    std::optional<Origine> origine() const;
    GestionState *gestion() const { return m_env.gestion; }
    bool actif() const;

    const std::optional<ListeSnapshot> &snapshot() const { return m_snapshot; }
    // The rows shown, as row numbers of the snapshot, in display order.
    const std::vector<qsizetype> &lignes() const { return m_lignes; }
    QList<qint64> idsAffiches() const;
    const QHash<QString, double> &totauxMontants() const { return m_totaux; }
    bool trieesPresentes() const { return m_triees.has_value(); }
    // Whether the search texts of the snapshot shown are built (a search needs them).
    bool textesPrets() const { return textesAJour(m_textes); }
    // Grows with every snapshot installed or dropped.
    quint64 versionSnapshot() const { return m_versionSnapshot; }

    const QList<TriCle> &tri() const { return m_tri; }
    void setTri(const QList<TriCle> &tri);
    // A header click: that column ascending, again the same column reversed.
    void trierPar(const QString &cle);

    const QSet<qint64> &selection() const { return m_selection; }
    // The rows shown whose id is in `ids` and that have a code, in display order.
    QList<FicheImpression> fichesImpression(const QSet<qint64> &ids) const;
    // One mailed record: "N° " + its number, else "Fiche " + its id; its client read from
    // `cleClient` (0 without one).
    EnvoiMail::Document documentMail(qint64 id, const QString &cleClient) const;
    // Every id of `ids`, shown or not, in ascending order; the supplier on "Achats".
    QList<EnvoiMail::Document> documentsMail(const QSet<qint64> &ids) const;
    void setSelection(const QSet<qint64> &ids);

    bool chargement() const { return m_chargement; }
    std::optional<bool> aRefaire() const { return m_aRefaire; }
    const std::optional<QString> &erreur() const { return m_erreur; }

    PipelineOnglet::Contexte &contexte() { return m_contexte; }
    const PipelineOnglet::Contexte &contexte() const { return m_contexte; }
    // Today in Paris (the environment's clock when it has one).
    QDate aujourdhui() const;
    // "Remises": the archived rules rather than the active ones; the selection is emptied.
    void setRemisesArchivees(bool archivees);

    // "Rédactionnels": the section and theme shown.
    const QString &sectionRedaction() const { return m_contexte.sectionRedaction; }
    const std::optional<QString> &themeChoisi() const { return m_contexte.themeChoisi; }
    void choisirSection(const QString &section);
    void choisirTheme(const QString &code);
    const QList<SousChamp> &sousChampsOnglet() const;

    // First display: the rows cached on disk at once, then the server refresh (complete once a
    // day, once a week above 50,000 rows). Restarted on a company change.
    QCoro::Task<> afficher();
    // The server refresh; never throws.
    QCoro::Task<> charger(bool complet);
    // Runs the pipeline over the sorted rows; sorts them first, off the main thread, when the
    // sort keys changed.
    void appliquerFiltres();
    // The directory changed (new or renamed contacts): the search texts, which hold the clients'
    // names, are built again and the search runs on them.
    void reprendreNomsContacts();
    // The rows of `ids` removed from the snapshot and from the stored copy.
    QCoro::Task<> retirer(QSet<qint64> ids);
    // Detail tabs: the parents' dates, clients and types and the products' families, read from
    // the parent tab's and the products' cached lists (loaded when not cached), then the
    // pipeline. Silent; a run for another company writes nothing.
    QCoro::Task<> chargerPeres();
    // The free fields of the tab's server table, read once per company for every window.
    QCoro::Task<> chargerSousChamps();

    // Whether a first display should reload everything, from the age of the last complete load.
    static bool completDu(const ListeSnapshot &snapshot, const QDateTime &maintenant);

Q_SIGNALS:
    void lignesChange();
    void selectionChange();
    void chargementChange();
    void erreurChange();
    void triChange();
    void snapshotChange();
    // The editorial sections, their themes or the chosen ones changed.
    void sectionsChange();

private:
    // The list follows the session at once: its row actions take their origin, ids and codes
    // at the click and stop, saying so, once the session has left it.
    SuiviSession *m_suivi = new SuiviSession(this);
    void societeChange();
    // Hands this list's selection to the management window while its tab is in front; takes
    // it back otherwise.
    void publierSelection();
    void listesRedactionChange();
    void chargerListesRedaction();
    void lancerTri();
    void installer(ListeSnapshot snapshot, std::shared_ptr<TriLignes::Cles> cles,
                   const QList<TriCle> &tri, std::vector<qsizetype> triees);
    // The pipeline again after the search text changed: the rows the filters kept are reused
    // while the rows and the day are the same (any other change goes through appliquerFiltres()).
    void appliquerRecherche();
    void marquerChargement(bool enCours);
    void definirErreur(const std::optional<QString> &erreur);
    void progression(const ListeSnapshot &partiel, TacheCle::Jeton jeton);
    ListeService &service() const;

    QString m_onglet;
    Environnement m_env;
    QPointer<GestionState> m_gardeGestion;
    PipelineOnglet::Contexte m_contexte;
    std::optional<ListeSnapshot> m_snapshot;
    // The sort keys made for the rows of m_snapshot, kept for its next sorts.
    std::shared_ptr<TriLignes::Cles> m_cles;
    struct Filtrage
    {
        quint64 version = 0;
        QDate jour;
        PipelineOnglet::Filtrees filtrees;
    };
    std::optional<Filtrage> m_filtrage;
    quint64 m_versionSnapshot = 0;
    std::optional<std::vector<qsizetype>> m_triees;
    // The search texts of the snapshot shown, with what they were built from.
    struct Textes
    {
        quint64 version = 0;
        QMap<qint64, QString> noms;
        QHash<qint64, QString> clientsParPiece;
        std::shared_ptr<const PipelineOnglet::TextesRecherche> textes;
    };
    bool textesAJour(const Textes &t) const;
    // Builds the search texts off the main thread; the filters run again once they are in.
    void lancerTextes();
    // The quick filters' values and the free fields found in the rows, published off the main
    // thread when the number of cached rows changes.
    void analyserLignes();
    std::optional<qsizetype> m_tailleAnalysee;
    TacheCle m_tacheDistincts;
    Textes m_textes;
    TacheCle m_tacheTextes;
    std::optional<quint64> m_versionTextesEnCours;
    qint64 m_societeAffichee = 0;
    std::vector<qsizetype> m_lignes;
    QHash<QString, double> m_totaux;
    QList<TriCle> m_tri;
    QSet<qint64> m_selection;
    bool m_chargement = false;
    std::optional<bool> m_aRefaire;
    std::optional<QString> m_erreur;
    qint64 m_societeChargement = 0;
    TacheCle m_tacheAffichage;
    TacheCle m_tacheChargement;
    TacheCle m_tacheTri;
    TacheCle m_tachePeres;
    TacheCle m_tacheChamps;
    // The company whose free fields are being asked.
    std::optional<qint64> m_champsEnCours;
    bool m_affichee = false;
    QTimer m_pauseRecherche;
    QList<std::pair<QString, QString>> m_sections;
    QStringList m_themes;
};
