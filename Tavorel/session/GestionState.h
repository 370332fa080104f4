#pragma once

#include "Contact.h"
#include "CritereListe.h"
#include "DefFiltre.h"
#include "FiltresCompta.h"
#include "PrefsFiltres.h"
#include "SousChamp.h"
#include "TriContact.h"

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

    // The full contact list and the shown, filtered and sorted one.
    const QList<Contact> &contacts() const { return m_contacts; }
    const QList<Contact> &resultats() const { return m_resultats; }
    // Installs the directory's full list.
    void chargerContacts(const QList<Contact> &contacts);
    // The directory's sort, first key first; a header click of the list writes it.
    const QList<TriContact> &tri() const { return m_tri; }
    void setTri(const QList<TriContact> &tri);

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
    void resultatsChange();
    void triChange();

private:
    void actualiserSelectionNonVide();

    QList<Contact> m_contacts;
    QList<Contact> m_resultats;
    QList<TriContact> m_tri{TriContact{QStringLiteral("Nom"), TriContact::Ordre::croissant}};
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
    // The company of the latest chargerPrefsFiltres call: a reply for another one is dropped.
    qint64 m_societePrefs = 0;
};
