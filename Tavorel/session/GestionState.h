#pragma once

#include "CritereListe.h"
#include "DefFiltre.h"
#include "FiltresListe.h"
#include "FiltresCompta.h"
#include "PrefsFiltres.h"
#include "SousChamp.h"

#include "Popups.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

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

    // Tab → (filter id → value), the values the user chose in each tab's filter bar.
    using FiltresOnglets = QHash<QString, ValeursFiltres>;
    using ListesFiltres = QHash<QString, QList<ValeurListe>>;
    // Tab → (column → distinct texts of the tab's rows).
    using Distincts = QHash<QString, QHash<QString, QStringList>>;
    using CriteresOnglets = QHash<QString, QList<CritereListe>>;
    using Reductions = QHash<QString, QSet<qint64>>;
    using IdsAffiches = QHash<QString, QList<qint64>>;
    using SousChampsParNom = QHash<QString, QList<SousChamp>>;

    explicit GestionState(QObject *parent = nullptr);

    QString ongletActif() const { return m_ongletActif; }
    void setOngletActif(const QString &onglet);

    const FiltresCompta &compta() const { return m_compta; }
    void setCompta(const FiltresCompta &filtres);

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
    void definirIdsAffiches(const QString &onglet, const QList<qint64> &ids);

    // Server table → its free fields; tab or table → the free fields found in its rows.
    const SousChampsParNom &sousChamps() const { return m_sousChamps; }
    void definirSousChamps(const QString &table, const QList<SousChamp> &sousChamps);
    const SousChampsParNom &sousChampsDetectes() const { return m_sousChampsDetectes; }
    void definirSousChampsDetectes(const QString &nom, const QList<SousChamp> &sousChamps);

    // --- Search zone and toolbar
    // The search field's text, one for every tab. A new text drops the active tab's reduction.
    QString texte() const { return m_texte; }
    void setTexte(const QString &texte);
    // Each increment asks the search field to take the keyboard focus once.
    int demandeFocusRecherche() const { return m_demandeFocusRecherche; }
    void demanderFocusRecherche();
    // The directory's contact type ("" for every type) and whether contact persons are hidden.
    QString typeFiltre() const { return m_typeFiltre; }
    void setTypeFiltre(const QString &type);
    bool masquerContacts() const { return m_masquerContacts; }
    void setMasquerContacts(bool masquer);
    // A tab's period and text filters; without entry its defaults (the last 30 days on the
    // document tabs, every period elsewhere). A change of the active tab's drops its reduction.
    static FiltresListe filtresParDefaut(const QString &onglet, QDate reference);
    FiltresListe filtresActifs() const;
    void setFiltresActifs(const FiltresListe &filtres);
    // The toolbar's "Tous": the active tab's reduction, the search text and its criteria go.
    void viderRecherche();
    // The search zone's clear button: the active tab's period, text and quick filters and its
    // criteria go.
    void effacerRecherche();
    // Limits the active tab to its selection; an empty selection changes nothing.
    void reduireASelection();
    // Server table → its print, mail, script, search and sort models.
    const QHash<QString, Popups> &popups() const { return m_popups; }
    void definirPopups(const QString &table, const Popups &popups);
    // Asks the server for the lists of `table` unless they are held. Only an answer is
    // stored: a failed load leaves the table absent, so the next call asks again. Never throws.
    QCoro::Task<> chargerPopups(qint64 societe, QString table);
    // A model or script picked in the toolbar: genre "script", "mail", "tri" or "recherche".
    struct ModeleChoisi
    {
        QString genre;
        QString nom;

        bool operator==(const ModeleChoisi &) const = default;
    };
    const std::optional<ModeleChoisi> &modeleChoisi() const { return m_modeleChoisi; }
    void setModeleChoisi(const std::optional<ModeleChoisi> &modele);

    // At logout: the searches of the session are dropped (criteria included); the active tab,
    // the accounting filters, the quick filters and the value lists stay.
    void reinitialiser();

Q_SIGNALS:
    void ongletActifChange(const QString &onglet);
    void comptaChange();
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
    void sousChampsChange(const QString &table);
    void sousChampsDetectesChange(const QString &nom);
    void reinitialise();
    void texteChange(const QString &texte);
    void demandeFocusRechercheChange(int demande);
    void typeFiltreChange(const QString &type);
    void masquerContactsChange(bool masquer);
    void filtresParOngletChange(const QString &onglet);
    void popupsChange(const QString &table);
    void modeleChoisiChange();

private:
    void actualiserSelectionNonVide();

    QString m_ongletActif = QStringLiteral("Répertoire");
    FiltresCompta m_compta;
    FiltresOnglets m_filtresOnglet;
    PrefsFiltres m_prefsFiltres;
    ListesFiltres m_listesFiltres;
    QString m_origineListes;
    Distincts m_distincts;
    CriteresOnglets m_criteresListe;
    Reductions m_reductions;
    SelectionGestion m_selections;
    bool m_selectionNonVide = false;
    IdsAffiches m_idsAffiches;
    SousChampsParNom m_sousChamps;
    SousChampsParNom m_sousChampsDetectes;
    QString m_texte;
    int m_demandeFocusRecherche = 0;
    QString m_typeFiltre;
    bool m_masquerContacts = false;
    QHash<QString, FiltresListe> m_filtresParOnglet;
    QHash<QString, Popups> m_popups;
    std::optional<ModeleChoisi> m_modeleChoisi;
    // The company of the latest chargerPrefsFiltres call: a reply for another one is dropped.
    qint64 m_societePrefs = 0;
};
