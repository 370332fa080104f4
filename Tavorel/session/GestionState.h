#pragma once

#include "ChampsFiltresListe.h"
#include "ComptaInit.h"
#include "Contact.h"
#include "CritereListe.h"
#include "DefFiltre.h"
#include "FiltresCompta.h"
#include "FiltresListe.h"
#include "FiltresPlanComptable.h"
#include "Popups.h"
#include "PrefsFiltres.h"
#include "SousChamp.h"
#include "commun/TacheCle.h"
#include "RechercheContacts.h"
#include "TriContact.h"
#include "TypesParametrage.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

#include <functional>
#include <optional>
#include <utility>

class AuthViewModel;

// The ids selected in the directory list and in the active tab's list.
struct SelectionGestion
{
    QSet<qint64> repertoire;
    QSet<qint64> liste;

    bool operator==(const SelectionGestion &) const = default;
};

// The state of the management window shared by every window: the active tab, the accounting
// filters, each tab's quick filters, criteria, reductions and selections, and the server value
// lists the filter menus show. One per application, main thread.
class GestionState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ongletActif READ ongletActif WRITE setOngletActif NOTIFY ongletActifChange)
    Q_PROPERTY(bool selectionNonVide READ selectionNonVide NOTIFY selectionNonVideChange)

public:
    // One entry of a server value list.
    struct ValeurListe
    {
        QString code;
        QString libelle;

        bool operator==(const ValeurListe &) const = default;

        // Both keys required, as texts; other keys ignored.
        static std::optional<ValeurListe> depuisJSON(const QJsonValue &json);
    };

    // The last sort asked of a tab list by the toolbar; `numero` grows with each request, so
    // that the same key asked again is still a change.
    struct TriDemande
    {
        QString onglet;
        QString cle;
        bool descendant = false;
        int numero = 0;

        bool operator==(const TriDemande &) const = default;
    };

    // A model or script picked in the toolbar: genre "script", "mail", "tri" or "recherche".
    struct ModeleChoisi
    {
        QString genre;
        QString nom;

        bool operator==(const ModeleChoisi &) const = default;
    };

    // The (name, server type code) pairs of the fields of a tab's server table, in table order.
    // The column catalogue sits above this state: the shell hands it in.
    using ChampsOnglet = std::function<QList<QPair<QString, int>>(const QString &onglet)>;

    // Tab → (filter id → value), the values the user chose in each tab's filter bar.
    using FiltresOnglets = QHash<QString, ValeursFiltres>;
    using ListesFiltres = QHash<QString, QList<ValeurListe>>;
    // Tab → (column → distinct texts of the tab's rows).
    using Distincts = QHash<QString, QHash<QString, QStringList>>;
    using CriteresOnglets = QHash<QString, QList<CritereListe>>;
    using Reductions = QHash<QString, QSet<qint64>>;
    using IdsAffiches = QHash<QString, QList<qint64>>;
    using SousChampsParNom = QHash<QString, QList<SousChamp>>;
    using FiltresParOnglet = QHash<QString, FiltresListe>;
    using PopupsParTable = QHash<QString, Popups>;

    explicit GestionState(QObject *parent = nullptr);

    // The server, user and company whose records the popups, reductions, selections and shown
    // ids name: "address|user id|company". A change drops them all, so that no menu offers
    // another company's models and no tab or window works on another company's ids.
    QString origineSession() const { return m_origineSession; }
    void definirOrigineSession(const QString &origine);
    // The origin for the stored server and user and the given company.
    static QString origineCourante(qint64 societe);
    // Keeps the origin up to date with the login state's server, user and company.
    void suivre(const AuthViewModel &auth);

    // The search text of the search field, one for all tabs. A new text drops the active
    // tab's reduction; any assignment reruns the contact search after a short pause.
    QString texte() const { return m_texte; }
    void setTexte(const QString &texte);
    // The directory's type filter, "" for every type; same rule as the text.
    QString typeFiltre() const { return m_typeFiltre; }
    void setTypeFiltre(const QString &type);
    // Hides the contact persons attached to a company.
    bool masquerContacts() const { return m_masquerContacts; }
    void setMasquerContacts(bool masquer);
    // The directory's sort keys, in order; a change sorts at once.
    const QList<TriContact> &tri() const { return m_tri; }
    void setTri(const QList<TriContact> &tri);

    // The item types the toolbar's settings menu offers.
    const QList<TypesParametrage::TypeDoc> &typesParametrage() const { return m_typesParametrage; }
    void setTypesParametrage(const QList<TypesParametrage::TypeDoc> &types);

    const std::optional<TriDemande> &triDemande() const { return m_triDemande; }
    void setTriDemande(const std::optional<TriDemande> &demande);

    // A request counter: each increment asks the search zone to take the focus.
    int demandeFocusRecherche() const { return m_demandeFocusRecherche; }
    void demanderFocusRecherche();

    // The tab lists whose loading is in progress.
    const QSet<QString> &listesEnChargement() const { return m_listesEnChargement; }
    void setListesEnChargement(const QSet<QString> &listes);

    const FiltresPlanComptable &planComptable() const { return m_planComptable; }
    void setPlanComptable(const FiltresPlanComptable &filtres);

    // The period and column-text filters of each tab; a tab without entry uses
    // filtresParDefaut(). A change of the active tab's entry drops its reduction.
    const FiltresParOnglet &filtresParOnglet() const { return m_filtresParOnglet; }
    void definirFiltresParOnglet(const FiltresParOnglet &filtres);
    // The filters of the active tab, read or written.
    FiltresListe filtresActifs() const;
    void setFiltresActifs(const FiltresListe &filtres);
    // The dated lists open on the last 30 days; the others on every period.
    static FiltresListe filtresParDefaut(const QString &onglet, QDate aujourdhui);
    FiltresListe filtresParDefaut(const QString &onglet) const;

    // The management window's clock: the real one, or the one a test sets. Its day, in Paris,
    // dates the tabs' default periods and the windows opened from here that need a day.
    void definirHorloge(std::function<QDateTime()> horloge) { m_horloge = std::move(horloge); }
    QDateTime maintenant() const;
    QDate aujourdhui() const;

    // The date and text columns a tab's filters may use, from the catalogue handed in.
    ChampsFiltresListe champsFiltres(const QString &onglet) const;
    void setChampsOnglet(ChampsOnglet champs) { m_champsOnglet = std::move(champs); }

    // The popup lists of each server table, loaded once per table for the session's origin.
    const PopupsParTable &popups() const { return m_popups; }
    // Asks the server for the lists of `table` unless they are held for this origin. Only an
    // answer is stored: a failed load leaves the table absent, so the next call asks again.
    // Never throws.
    QCoro::Task<> chargerPopups(qint64 societe, QString table);
    // Stores the lists of `table` for the session's current origin.
    void definirPopups(const QString &table, const Popups &popups);

    const std::optional<ModeleChoisi> &modeleChoisi() const { return m_modeleChoisi; }
    void setModeleChoisi(const std::optional<ModeleChoisi> &modele);
    // Runs a picked model: none runs here yet, so the user is told and the choice cleared.
    // The alert is window-modal on `parent` and awaited.
    QCoro::Task<> traiterModeleChoisi(QWidget *parent);

    // The active tab's criteria rows, read or written.
    QList<CritereListe> criteresActifs() const { return m_criteresListe.value(m_ongletActif); }
    void setCriteresActifs(const QList<CritereListe> &criteres);

    // Limits the active tab to its selection; an empty selection changes nothing.
    void reduireASelection();
    // The active tab's reduction, the search text and its criteria, dropped.
    void viderRecherche();
    // The search zone's clear button: the active tab's filters and criteria back to defaults.
    void effacerRecherche();

    // The full contact list and the shown, filtered and sorted one.
    const QList<Contact> &contacts() const { return m_contacts; }
    const QList<Contact> &resultats() const { return m_resultats; }
    // Installs the directory's full list: its free fields are detected and the search reruns.
    void chargerContacts(const QList<Contact> &contacts);
    // Cancels the running search and starts another, after a pause for typing-like changes
    // unless `immediat`. The filtering runs off the main thread; a superseded pass is dropped.
    void rechercherContacts(bool immediat);
    // Whether a search was started whose result is not installed yet.
    bool rechercheEnCours() const { return m_rechercheEnCours; }

    QString ongletActif() const { return m_ongletActif; }
    void setOngletActif(const QString &onglet);

    const FiltresCompta &compta() const { return m_compta; }
    void setCompta(const FiltresCompta &filtres);

    // The accounting setup of the session's origin, absent until loaded; a change of origin
    // drops it, so that no window offers another company's journals.
    const std::optional<ComptaInit> &comptaInit() const { return m_comptaInit; }
    // Stored only while the session is still at `origine` (origineSession() when the request
    // left): a reply for a company the session has left is dropped.
    void definirComptaInit(const QString &origine, const std::optional<ComptaInit> &init);

    // A tab without an entry was never changed and reads its defaults. A change of the active
    // tab's entry (its first storing included) drops that tab's reduction.
    const FiltresOnglets &filtresOnglet() const { return m_filtresOnglet; }
    // The tab's stored values, else its defaults.
    ValeursFiltres valeursFiltres(const QString &onglet) const;
    void definirValeursFiltres(const QString &onglet, const ValeursFiltres &valeurs);
    // Chooses one filter's value, starting from valeursFiltres(onglet), with the resets the
    // choice implies for the filters tied to it.
    void definirValeurFiltre(const QString &onglet, const QString &id, const QString &valeur);

    const PrefsFiltres &prefsFiltres() const { return m_prefsFiltres; }
    void setPrefsFiltres(const PrefsFiltres &prefs);
    // Asks the server for the company's filter preferences and installs them when they differ
    // from the stored ones. A company that usually shows cashed payments opens "Réglements"
    // with them, until that tab's filters are set: the rule applies when `onglet` is that tab.
    // A tab without quick filters asks nothing. Never throws: a failure changes nothing, and a
    // reply that arrives once a later call asked for another company is dropped.
    QCoro::Task<> chargerPrefsFiltres(QString onglet, qint64 societe);

    const ListesFiltres &listesFiltres() const { return m_listesFiltres; }
    void definirListeFiltre(const QString &nom, const QList<ValeurListe> &valeurs);
    // The server and company the lists of `listesFiltres` came from: address "|" company.
    QString origineListes() const { return m_origineListes; }

    // Makes sure `listesFiltres` holds the list `nom` of the company's server; a list already
    // there is not asked again. The cache is emptied when the server or company changed, and a
    // reply that arrives after such a change is dropped. Never throws: a failed request leaves
    // the list absent, so a later call asks again.
    QCoro::Task<> valeursListe(QString nom, bool table, qint64 societe);
    // The list `nom` of `societe`, for a window that keeps to that company whatever the session
    // does meanwhile: the cache's copy while the cache holds that company's lists, else asked
    // (and then shared when the cache still holds that company's lists). Empty on failure.
    QCoro::Task<QList<ValeurListe>> valeursListeDe(QString nom, bool table, qint64 societe);

    const Distincts &distincts() const { return m_distincts; }
    void definirDistincts(const QString &onglet, const QHash<QString, QStringList> &distincts);

    // Storing criteria that differ for the active tab (an absent entry differs from an empty
    // list) drops that tab's reduction.
    const CriteresOnglets &criteresListe() const { return m_criteresListe; }
    void definirCriteres(const QString &onglet, const QList<CritereListe> &criteres);

    // A tab with an entry shows only the records whose id is in its set.
    const Reductions &reductions() const { return m_reductions; }
    void definirReduction(const QString &onglet, const QSet<qint64> &ids);
    void retirerReduction(const QString &onglet);
    // Removes the active tab's entry, when it has one.
    void retirerReduction() { retirerReduction(m_ongletActif); }

    const SelectionGestion &selections() const { return m_selections; }
    void selectionnerRepertoire(const QSet<qint64> &ids);
    void selectionnerListe(const QSet<qint64> &ids);
    // Whether the active tab's selection (the directory's for "Répertoire") is not empty.
    bool selectionCouranteNonVide() const;
    // The value of selectionCouranteNonVide() as last published.
    bool selectionNonVide() const { return m_selectionNonVide; }

    // Tab → ids of the rows its list shows now, in display order; no entry: no row.
    const IdsAffiches &idsAffiches() const { return m_idsAffiches; }
    // The ids just before and after `id` in the tab's shown list; neither when it is not there.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins(const QString &onglet,
                                                                    qint64 id) const;
    void definirIdsAffiches(const QString &onglet, const QList<qint64> &ids);
    // A record window of the tab moved to `id`: the tab's list selects that row.
    void suivreFiche(const QString &onglet, qint64 id);

    // Server table → its free fields; tab or table → the free fields found in its rows.
    const SousChampsParNom &sousChamps() const { return m_sousChamps; }
    void definirSousChamps(const QString &table, const QList<SousChamp> &sousChamps);
    const SousChampsParNom &sousChampsDetectes() const { return m_sousChampsDetectes; }
    void definirSousChampsDetectes(const QString &nom, const QList<SousChamp> &sousChamps);

    // At logout: the tabs' period filters, the search text, the directory's type filter and
    // its contact-person switch and every criterion are dropped; the active tab, the sort, the
    // accounting filters, the quick filters and the value lists stay.
    void reinitialiser();
    // The directory's own search back to its start (type, contact persons, criteria).
    void reinitialiserContacts();

Q_SIGNALS:
    void ongletActifChange(const QString &onglet);
    void comptaChange();
    void comptaInitChange();
    // The signals of the per-tab maps name the entry that changed: a view follows only its own.
    void filtresOngletChange(const QString &onglet);
    void prefsFiltresChange();
    void listesFiltresChange(const QString &nom);
    void distinctsChange(const QString &onglet);
    void criteresListeChange(const QString &onglet);
    void reductionsChange(const QString &onglet);
    void selectionsChange();
    void selectionNonVideChange(bool nonVide);
    void idsAffichesChange(const QString &onglet);
    void ficheSuivie(const QString &onglet, qint64 id);
    void sousChampsChange(const QString &table);
    void sousChampsDetectesChange(const QString &nom);
    void reinitialise();
    void origineSessionChange();
    void texteChange(const QString &texte);
    void typeFiltreChange(const QString &type);
    void masquerContactsChange(bool masquer);
    void triChange();
    void triDemandeChange();
    void typesParametrageChange();
    void demandeFocusRechercheChange(int demande);
    void listesEnChargementChange();
    void planComptableChange();
    void filtresParOngletChange(const QString &onglet);
    void popupsChange(const QString &table);
    void modeleChoisiChange();
    void resultatsChange();

private:
    void actualiserSelectionNonVide();
    QCoro::Task<> executerRecherche(TacheCle::Jeton jeton, RechercheContacts recherche,
                                    bool immediat);

    std::function<QDateTime()> m_horloge;
    QString m_ongletActif = QStringLiteral("Répertoire");
    FiltresCompta m_compta;
    std::optional<ComptaInit> m_comptaInit;
    FiltresOnglets m_filtresOnglet;
    PrefsFiltres m_prefsFiltres;
    ListesFiltres m_listesFiltres;
    // The lists held are now those of `origine`: another's are dropped.
    void adopterOrigineListes(const QString &origine);
    // The request of one list of `societe`; none on failure.
    static QCoro::Task<std::optional<QList<ValeurListe>>> demanderListe(QString nom, bool table,
                                                                         qint64 societe);
    QString m_origineListes;
    Distincts m_distincts;
    CriteresOnglets m_criteresListe;
    Reductions m_reductions;
    SelectionGestion m_selections;
    bool m_selectionNonVide = false;
    IdsAffiches m_idsAffiches;
    SousChampsParNom m_sousChamps;
    SousChampsParNom m_sousChampsDetectes;
    // The company of the latest chargerPrefsFiltres call: a reply for another one is dropped.
    qint64 m_societePrefs = 0;

    QString m_origineSession;
    QString m_texte;
    QString m_typeFiltre;
    bool m_masquerContacts = false;
    QList<TriContact> m_tri{TriContact{QStringLiteral("Nom"), TriContact::Ordre::croissant}};
    std::optional<TriDemande> m_triDemande;
    QList<TypesParametrage::TypeDoc> m_typesParametrage;
    int m_demandeFocusRecherche = 0;
    QSet<QString> m_listesEnChargement;
    FiltresPlanComptable m_planComptable;
    FiltresParOnglet m_filtresParOnglet;
    ChampsOnglet m_champsOnglet;
    PopupsParTable m_popups;
    std::optional<ModeleChoisi> m_modeleChoisi;
    QList<Contact> m_contacts;
    QList<Contact> m_resultats;
    TacheCle m_recherche;
    bool m_rechercheEnCours = false;
    QList<QMetaObject::Connection> m_suivi;
};
