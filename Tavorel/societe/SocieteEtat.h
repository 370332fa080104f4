#pragma once

#include "LigneBrute.h"
#include "Origine.h"
#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"
#include "gestion/SuiviSession.h"
#include "listes/Suppression.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class InfosEdition;
class QWidget;

// The state of the company window: the company's record in progress (installed by its first
// load, busy while it saves) and options (edited and loaded copies), its information fields and
// preferences, the lists of its groups and automations, their selections, the load, the save and
// the moves to the trash. Its data belong to the company they were loaded for (its origin): when
// the session moves to another company the window follows it only while nothing is modified;
// otherwise it keeps the edits and sends nothing until the session is back. Main thread.
class SocieteEtat : public FicheEnCours
{
    Q_OBJECT

public:
    enum class Onglet
    {
        identite,
        parametrage,
        preferences,
        automatismes
    };
    // The tabs in display order; a tab's title is its raw value.
    static QList<Onglet> onglets();
    static QString texte(Onglet onglet);
    static std::optional<Onglet> ongletDepuis(const QString &texte);

    // The two lists the window keeps: groups and automations.
    enum class Membre
    {
        groupes,
        automatismes
    };
    static QString cleListe(Membre membre);
    static QString tableServeur(Membre membre);
    static QString mot(Membre membre);

    // The columns of the company record kept in v(), in order.
    static const QStringList champsSociete;
    // The company options: (key in locales(), label).
    static const QList<std::pair<QString, QString>> optionsLocales;

    // The reply of "lire", read leniently.
    struct Reponse
    {
        std::optional<LigneBrute> societe;
        std::optional<QMap<QString, qint64>> locales;
        std::optional<QMap<QString, QList<LigneBrute>>> listes;
        static std::optional<Reponse> depuisJSON(const QJsonValue &json);
    };

    // The record of a reply as the window edits it ("Archivée" and "SSL" as "1" or "0").
    static QMap<QString, QString> valeursDepuis(const LigneBrute &societe);
    // The options as the form sends them: compact JSON, "{}" when they cannot be written.
    static QString texteLocales(const QMap<QString, qint64> &locales);

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        std::function<void()> fermer;
        // The parent of the questions and reports; none in tests that answer them themselves.
        std::function<QWidget *()> parent;
        std::function<void(const FenetreGroupe &)> ouvrirGroupe;
        std::function<void(const FenetreAutomatisme &)> ouvrirAutomatisme;
        // The trash steps; by default those every list uses.
        std::function<QCoro::Task<bool>(int nombre, QString mot)> confirmer;
        std::function<QCoro::Task<>(Suppression::Bilan bilan)> signaler;
        // Edits held by other parts of the window (the settings view), or their saves running:
        // while there are some the window keeps its company, as for its own edits.
        std::function<bool()> autresModifications;
    };

    explicit SocieteEtat(Environnement environnement, QObject *parent = nullptr);
    ~SocieteEtat() override;

    InfosEdition &infos() const { return *m_infos; }
    InfosEdition &prefs() const { return *m_prefs; }
    AuthViewModel *auth() const { return m_env.auth; }

    const QMap<QString, QString> &v() const { return m_v; }
    const QMap<QString, QString> &original() const { return m_original; }
    const QMap<QString, qint64> &locales() const { return m_locales; }
    const QMap<QString, qint64> &localesOriginales() const { return m_localesOriginales; }
    const QMap<QString, QList<LigneBrute>> &listes() const { return m_listes; }
    QList<LigneBrute> lignes(Membre membre) const { return m_listes.value(cleListe(membre)); }
    const QString &logo() const { return m_logo; }
    const QString &module() const { return m_module; }
    Onglet onglet() const { return m_onglet; }
    bool chargement() const { return m_chargement; }
    bool enregistrement() const { return occupe(); }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const QSet<qint64> &choisis(Membre membre) const;

    bool estModifie() const;
    bool modifiee() const override { return estModifie(); }
    // The session user belongs to the maker's staff (read at each call; it protects nothing).
    bool reglagesAutorises() const;
    QString titre() const;
    // The distinct non-empty modules of the preference tabs, in code-point order.
    QStringList modules() const;
    // The company the data belong to; 0 before any.
    qint64 societe() const;

    // Two-way bindings of the identity tab.
    QString champ(const QString &colonne) const { return m_v.value(colonne); }
    void definirChamp(const QString &colonne, const QString &valeur);
    bool caseCochee(const QString &colonne) const { return m_v.value(colonne) == u"1"; }
    void cocher(const QString &colonne, bool coche);
    bool optionLocale(const QString &cle) const { return m_locales.value(cle, 0) != 0; }
    void definirOptionLocale(const QString &cle, bool active);

    void definirOnglet(Onglet onglet);
    void definirModule(const QString &module);
    void choisirModule();
    void definirChoisis(Membre membre, QSet<qint64> ids);
    // Takes the tab asked for by the menu or the toolbar, once.
    void appliquerOngletDemande();

    // Loads everything of the origin's company. A reply installs only when it is the newest and
    // still the origin's; the lists and the logo always take it, the record, the options and each
    // editor only while unmodified.
    QCoro::Task<> charger();
    // Saves the record (when changed), then the information fields and the preferences.
    QCoro::Task<bool> enregistrer();
    // The same, then closes the window when nothing was typed since.
    QCoro::Task<bool> enregistrerEtFermer();

    void nouveau(Membre membre);
    void ouvrir(Membre membre, const LigneBrute &ligne);
    // Moves the rows of `choix` to the server's trash: rows and codes are taken now, those with
    // a code confirmed and sent, the others counted as failures; one run at a time.
    QCoro::Task<> supprimer(Membre membre, QSet<qint64> choix);
    bool suppressionEnCours() const { return m_suppressionEnCours; }

Q_SIGNALS:
    // The window's data now belong to another company: the tabs bind to new editors.
    void origineChange();
    void ongletChange();

private:
    void suivreSession();
    void terminerSuppression();
    void adopterSession();
    void creerEditeurs();
    void setErreur(std::optional<QString> erreur);
    QCoro::Task<> chargerEditeurs(QPointer<InfosEdition> infos, QPointer<InfosEdition> prefs,
                                  qint64 societe);
    QWidget *parentDialogues() const;

    Environnement m_env;
    SuiviSession *m_suivi = new SuiviSession(this);
    InfosEdition *m_infos = nullptr; // child
    InfosEdition *m_prefs = nullptr; // child
    Onglet m_onglet = Onglet::identite;
    QSet<qint64> m_groupesChoisis;
    QSet<qint64> m_automatismesChoisis;
    QString m_logo;
    QMap<QString, QString> m_v;
    QMap<QString, QString> m_original;
    QMap<QString, qint64> m_locales;
    QMap<QString, qint64> m_localesOriginales;
    QMap<QString, QList<LigneBrute>> m_listes;
    QString m_module;
    bool m_chargement = true;
    bool m_suppressionEnCours = false;
    std::optional<QString> m_erreur;
    TacheCle m_tacheChargement;
};
