#pragma once

#include "banque/BanqueService.h"
#include "commun/TacheCle.h"
#include "gestion/SuiviSession.h"

#include "FormatMonnaie.h"
#include "Origine.h"
#include "PeriodeListe.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <array>

#include <functional>
#include <optional>
#include <vector>

class AuthViewModel;
class OrigineFiche;

// The state of the bank movements window: the period loaded from the server, the filters and
// the sort that act in memory, and the actions on one movement (category, tiers, receipts,
// deletion), the statement import and the exports. The window follows the session's company:
// when the session moves to another one it drops what it showed and loads that company's
// movements, except while one of its actions runs or waits for the user (`retenir`): it follows
// once they end. Each action takes what it acts on (`Cible`: origin, id and code) when the user
// acts, before any question or dialog, and sends only that, so an action the session leaves
// midway stops ("Action interrompue : la société a changé.") and lands nothing in the new
// company's list.
class EtatBanque : public QObject
{
    Q_OBJECT

public:
    enum class Colonne
    {
        date,
        libelle,
        debit,
        credit,
    };

    // The order of the table: a sortable column and its direction.
    struct Tri
    {
        Colonne colonne = Colonne::date;
        bool croissant = false;
        bool operator==(const Tri &) const = default;
    };

    // The searched texts of the movements (label, category and tiers name, folded) laid end to
    // end, each followed by a separator: one pass of a matcher over them finds every movement a
    // search hits, without a string per movement to walk.
    struct TextesRecherche
    {
        QString texte;
        // Where each movement's text begins, and one more entry: the end.
        QList<qsizetype> debuts{0};

        void ajouter(const QString &plie);
        void remplacer(qsizetype indice, const QString &plie);
        QStringView de(qsizetype indice) const;
        // Marks in `trouves` every movement whose text contains `motif`.
        void chercher(const QString &motif, std::vector<char> &trouves) const;
    };

    // Every movement's index ordered by one sortable column, ascending and stable, with where
    // each run of equal keys begins: either direction of the column is one walk of it, so a
    // click on a header sorts nothing.
    struct OrdreColonne
    {
        QList<qsizetype> croissant;
        // The positions in `croissant` where a run of equal keys begins.
        QList<qsizetype> debuts;

        // The order of the column in that direction, equal keys in the movements' order (as a
        // stable sort of either direction gives).
        QList<qsizetype> dans(bool croissant) const;
    };
    // One per sortable column, in the order of Colonne.
    using Ordres = std::array<OrdreColonne, 4>;

    // A reply of "liste" made ready for the window: what the window derives from the movements
    // once per change of the data (the names, the searched texts, the choice lists, the order of
    // every sort). Plain values: it is built on the thread pool, then installed at once.
    struct Liste
    {
        BanqueReponse reponse;
        QHash<QString, QString> noms;
        TextesRecherche textes;
        QStringList categories;
        QList<TiersBanque> tiers;
        Ordres ordres;
    };

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        // Opens a PDF or an image written to the private folder (the desktop's viewer by default).
        std::function<void(const QString &chemin)> ouvrir;
        // A receipt that is neither: asks where to save it; empty to keep it where it is.
        std::function<QCoro::Task<QString>(QString nom)> enregistrerSous;
        // The day the periods are counted from (the real day when empty).
        std::function<QDate()> aujourdhui;
    };

    // What an action on one movement acts on, taken when the user acts.
    struct Cible
    {
        Origine origine;
        qint64 id = 0;
        QString code;
    };

    explicit EtatBanque(Environnement environnement, QObject *parent = nullptr);

    // The movement `id` of the list shown, under the window's origin; none when it is not shown.
    std::optional<Cible> cible(qint64 id) const;
    // Held by a question or a dialog of the window: the window stays on its company until the
    // hold ends (its actions hold it themselves while they run).
    [[nodiscard]] SuiviSession::Retenue retenir() { return m_suivi->retenir(); }

    QDate aujourdhui() const;
    const PeriodeListe &periode() const { return m_periode; }
    QDate du() const { return m_du; }
    QDate au() const { return m_au; }
    const QString &recherche() const { return m_recherche; }
    const QString &categorie() const { return m_categorie; }
    const QString &filtreTiers() const { return m_filtreTiers; }
    bool manquants() const { return m_manquants; }
    const std::optional<BanqueReponse> &reponse() const { return m_reponse; }
    const QList<MouvementBanque> &mouvements() const { return m_mouvements; }
    const QHash<QString, QString> &noms() const { return m_noms; }
    const QSet<qint64> &selection() const { return m_selection; }
    bool charge() const { return m_charge; }
    bool occupe() const { return m_occupe > 0; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QString> &message() const { return m_message; }
    Colonne colonneTri() const { return m_tri.colonne; }
    bool triCroissant() const { return m_tri.croissant; }
    const Tri &tri() const { return m_tri; }

    // The period and its custom bounds reload the list; the other filters never do.
    void setPeriode(const PeriodeListe &periode);
    void setDu(QDate du);
    void setAu(QDate au);
    void setRecherche(const QString &recherche);
    void setCategorie(const QString &categorie);
    void setFiltreTiers(const QString &tiers);
    void setManquants(bool manquants);
    void setSelection(const QSet<qint64> &selection);
    // A click on a sortable header: that column ascending, again: reversed.
    void trierPar(Colonne colonne);

    // The texts sent as "du" and "au".
    std::pair<QString, QString> bornesTextes() const;
    // The key of the automatic load: company, du and au.
    QString cleChargement() const;

    // The shown list: loaded movements passing the filters, sorted. Recomputed when one of its
    // inputs changes, never when read.
    const QList<qsizetype> &indicesAffiches() const { return m_affiches; }
    QList<MouvementBanque> mouvementsAffiches() const;
    bool passeFiltres(qsizetype indice) const;
    const QStringList &categoriesProposees() const { return m_categoriesProposees; }
    const QList<TiersBanque> &tiersProposes() const { return m_tiersProposes; }
    // The tiers name of a movement: its code's name, else the code.
    QString nomTiers(const MouvementBanque &m) const;
    // The text a search looks into: label, category and tiers name, folded.
    static QString textePlie(const MouvementBanque &m, const QHash<QString, QString> &noms);
    // "Chargement…", the failure text or "Aucun mouvement pour cette période" over an empty
    // loaded list; empty otherwise.
    QString etatListe() const;
    double totalDebit() const;
    double totalCredit() const;
    bool avecPieces() const;
    const MouvementBanque *mouvement(qint64 id) const;

    // The rule and suggestions the row menu of a movement offers.
    std::optional<RegleBanque> regleProposee(const MouvementBanque &m) const;
    QStringList suggestions(const MouvementBanque &m) const;

    QCoro::Task<> charger();
    // A reply made ready; any thread.
    static Liste preparer(BanqueReponse reponse);
    // The bytes of a "liste" reply read and made ready; none when they are no bank reply, throws
    // APIError as every reply's reading does. Any thread: the load runs it on the pool.
    static std::optional<Liste> lire(const QByteArray &corps);
    // A reply of the load, installed as the load installs it.
    void installer(Liste liste);
    // The actions; each refuses to send once the session has left the window's company.
    QCoro::Task<> modifier(qint64 id, QString categorie, QString tiers);
    QCoro::Task<> appliquerRegle(qint64 id, RegleBanque regle);
    QCoro::Task<> appliquerSuggestion(qint64 id, QString code);
    QCoro::Task<> supprimer(Cible cible);
    // A statement imported into the origin's company (taken when the user chose to import).
    QCoro::Task<> importer(Origine origine, QString fichier);
    // Receipts of one movement, one after the other, the window busy throughout; a refused file
    // leaves the next to go, the run stops once the session has left the origin.
    QCoro::Task<> deposerPieces(Cible cible, QStringList fichiers);
    QCoro::Task<> ouvrirPiece(qint64 id, QString nom);
    // The shown movements as CSV rows, header first.
    QList<QStringList> lignesCSV() const;
    QStringList ligneCSV(const MouvementBanque &m) const;
    // Writes the CSV to `chemin`; a failure goes to the error line.
    void exporterCSV(const QString &chemin);
    QCoro::Task<> exporterPieces(bool pdf, QString destination);

    FormatMonnaie format() const;
    OrigineFiche &origine() const { return *m_origine; }

    // The date of a movement as the table shows it: 2024-03-15 gives 15/03/24.
    static QString texteDate(const QString &date);
    // The CSV form of an amount: shortest round-trip text, "," for the point (12,5; 0,0).
    static QString texteMontantCSV(double valeur);

Q_SIGNALS:
    // Anything shown changed.
    void change();
    // The shown list or one of its movements changed (emitted before change()).
    void listeChange();
    // The category and tiers choices changed (only with the loaded movements).
    void choixChange();
    // A load began: the sheets opened on the former reply close.
    void fermerFeuilles();
    // The window followed the session into another company, user or server: `origine()` is
    // another object.
    void origineChange();

private:
    void recharger();
    void suivreOrigine();
    void suivreSession();
    void vider();
    void recalculerChoix();
    void recalculerAffiches();
    void plier(qsizetype indice);
    // The labels by the French collator whatever the process locale, as every list of the
    // application; the dates by their text, the amounts by value.
    static Ordres ordonner(const QList<MouvementBanque> &mouvements);
    static std::pair<QStringList, QList<TiersBanque>>
    choix(const std::optional<BanqueReponse> &reponse, const QList<MouvementBanque> &mouvements);
    void echec(const std::exception_ptr &erreur);
    // Sends one file under `origine` (a receipt when `code` is set); false once the session has
    // left the origin (the run stops there).
    QCoro::Task<bool> deposerUn(Origine origine, QString fichier, std::optional<QString> code);
    // Refuses an action whose origin the session has left, saying so; true to go on.
    bool autoriser(const Origine &origine);
    bool passeAutresFiltres(const MouvementBanque &m) const;

    // Counts the running actions, for a flag no action clears before the others end.
    struct Occupation
    {
        QPointer<EtatBanque> etat;
        SuiviSession::Retenue retenue;
        explicit Occupation(EtatBanque *e);
        ~Occupation();
        Occupation(const Occupation &) = delete;
        Occupation &operator=(const Occupation &) = delete;
    };

    Environnement m_env;
    OrigineFiche *m_origine; // child
    SuiviSession *m_suivi;   // child
    PeriodeListe m_periode = PeriodeListe::mois(0);
    QDate m_du;
    QDate m_au;
    QString m_recherche;
    QString m_recherchePliee;
    QString m_categorie;
    QString m_filtreTiers;
    bool m_manquants = false;
    std::optional<BanqueReponse> m_reponse;
    QList<MouvementBanque> m_mouvements;
    // The searched text of each movement, folded once per change.
    TextesRecherche m_textes;
    QHash<QString, QString> m_noms;
    QSet<qint64> m_selection;
    Tri m_tri;
    // The orders of every sortable column, made once per change of the data.
    Ordres m_ordres;
    // Every movement's index in the order of `m_tri`, kept from one change of the data or of the
    // sort to the next: a filter only walks it.
    QList<qsizetype> m_ordre;
    QList<qsizetype> m_affiches;
    QStringList m_categoriesProposees;
    QList<TiersBanque> m_tiersProposes;
    bool m_charge = false;
    int m_occupe = 0;
    std::optional<QString> m_erreur;
    std::optional<QString> m_message;
    // An action stopped because the session left its company, said again once the window
    // has followed the session.
    std::optional<QString> m_interruption;
    TacheCle m_chargement;
};
