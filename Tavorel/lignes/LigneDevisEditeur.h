#pragma once

#include "documents/LigneDevisFenetreStore.h"

#include "FichePageService.h"
#include "LigneBrute.h"
#include "LigneMontants.h"
#include "Origine.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The edit state of one document line, without widgets: its field texts, the amounts it shows,
// the values it sends, and its exchanges with the server (a page request after each pause in
// the typing, the save, the abandon of a never-saved draft), all under its document's origin:
// nothing leaves once the session has left it. It is the line window's record in progress: the
// values sent keyed by server column, loaded when the line's opening page is answered, busy
// while a save runs. The line window shows it through its form. Main thread only.
class LigneDevisEditeur : public FicheEnCoursDe<QMap<QString, QString>>
{
    Q_OBJECT

public:
    using Valeurs = QMap<QString, QString>;

    // The text fields of the form.
    enum class Champ
    {
        reference,
        texte,
        codePromo,
        quantite,
        tauxTVA,
        prixHT,
        ecotaxe,
        remise,
        remiseValeur,
        remise2,
        remise2Valeur,
        intervenant,
        representant,
        prixAchatSaisi,
        compteAchat,
    };
    Q_ENUM(Champ)

    // The line of a document opened under `origine`.
    LigneDevisEditeur(LigneDevisFenetreStore::Contexte contexte, const Origine &origine,
                      QObject *parent = nullptr);
    // Under origineOuverture() of the context.
    explicit LigneDevisEditeur(LigneDevisFenetreStore::Contexte contexte,
                               QObject *parent = nullptr);
    ~LigneDevisEditeur() override;

    // What the window gives the editor besides the context.
    std::function<void()> fermerFenetre;     // dismisses the window
    std::function<QCoro::Task<>()> pause;    // the pause after an edit (0.5 s unless set)

    const LigneDevisFenetreStore::Contexte &contexte() const { return m_contexte; }
    const LigneBrute &ligne() const { return m_contexte.ligne; }
    const ModeleVente &modele() const { return m_contexte.modele; }
    const FormatMonnaie &monnaie() const { return m_contexte.monnaie; }
    // The document's origin (origine()): every request of the line goes there.
    qint64 societe() const;
    // The document's origin that the context carries; without it, the session at opening with
    // the context's company (a company that is not the session's is refused at once).
    static Origine origineOuverture(const LigneDevisFenetreStore::Contexte &contexte);
    // The same with the session as it was when the line's window opened.
    static Origine origineOuverture(const LigneDevisFenetreStore::Contexte &contexte,
                                    const std::optional<Origine> &session);

    QString texte(Champ champ) const;
    // A user's edit of a field: the values, amounts and the modified state follow at once;
    // the page request after the pause. Refused while the line is being saved (the frame keeps
    // the form read-only then: a reply must not overwrite what is typed).
    void modifier(Champ champ, const QString &texte);
    bool immobilisation() const { return m_immobilisation; }
    void setImmobilisation(bool immobilisation);
    qint64 idProduit() const { return m_idProduit; }
    QString produit() const { return m_produit; }

    // Numeric fields whose text does not read as a number: marked by the form; while any is,
    // no page request leaves and the save is refused.
    const QSet<Champ> &champsIllisibles() const { return m_illisibles; }
    static QString libelle(Champ champ);

    // The amounts: the two discounts are always local; the totals and margin are the server
    // line's while there is one.
    LigneMontants montantsSaisis() const;
    double remise1() const { return montantsSaisis().remiseLigne1(); }
    double remise2() const { return montantsSaisis().remiseLigne2(); }
    double montantHTCalcule() const { return montantsSaisis().montantHT(); }
    double montantHT() const;
    double montantTTC() const;
    double marge() const;

    // The editable fields keyed by server column, in the form sent (the record's current
    // values, v()); computed once per edit. The loaded copy (charge()) is the line as read.
    const Valeurs &valeurs() const { return v(); }
    const Valeurs &original() const { return charge(); }
    Formulaire champsProduitApplique() const;
    bool estModifie() const { return !(v() == charge()); }
    // A save runs: the record is busy (its snapshot holds it).
    bool enregistrement() const { return occupe(); }
    // disponible(): the line shown was read back from the server (its opening page answered,
    // or failed and the document's copy stands) and no save runs: the save and the moves wait
    // for it.
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<LigneBrute> &ligneServeur() const { return m_ligneServeur; }
    bool reappliquerProduit() const { return m_reappliquerProduit; }
    bool appliqueServeur() const { return m_appliqueServeur; }
    // This editor validated the line's draft.
    bool brouillonValide() const;

    // The window's title ("Nouvelle ligne" for an empty text) and subtitle ("Modifiée").
    QString titre() const;
    QString sousTitre() const;

    // Reads `ligne` into the texts; the line starts unmodified.
    void charger();
    // Opening: the texts, then the products and the line's page ("page-debut").
    void demarrer();
    // The document window hands over a line: another line, or the same one refreshed. A
    // refresh of the line being edited or saved keeps what the form shows.
    void changerContexte(const LigneDevisFenetreStore::Contexte &contexte);

    QCoro::Task<> echangerPage(FichePageService::Phase phase);
    void planifierPage();
    // At once, without the pause (the serial numbers changed).
    void envoyerPage();
    void appliquerProduit(const LigneBrute &produit);
    // Submitting an "en valeur" field (1: first discount, 2: second).
    void soumettreRemiseValeur(int remise);
    // The save of the values as they are now (the record's snapshot); false and nothing sent
    // while a number is unreadable, the line is not ready or once the session has left the
    // origin (origine() tells why). Busy until it ends.
    QCoro::Task<bool> enregistrer(bool fermer);
    QCoro::Task<> chargerProduits();
    void installer(const LigneBrute &ligne, bool marquer);

    // A server draft never validated, nor saved in this window.
    bool brouillonNonValide() const;
    // The close action: dismisses the window, then abandons a never-saved draft.
    void fermerSansEnregistrer();
    // Abandons the current line's draft when it is one (leaving it by navigation).
    void abandonnerSiBrouillon();
    // The draft abandon, on values only: it runs after the editor is gone. Once the session has
    // left the origin nothing is sent and `apres` is not run.
    static QCoro::Task<> abandonnerBrouillon(Origine origine, QString table, qint64 id,
                                             QString code, std::function<QCoro::Task<>()> apres);
    // Cancels the pending page request (the window goes away).
    void disparaitre();

    std::optional<int> positionNavigation() const;
    std::optional<qint64> premiereLigne() const;
    std::optional<qint64> derniereLigne() const;
    std::optional<qint64> lignePrecedente() const;
    std::optional<qint64> ligneSuivante() const;

    // The purchase account choices: (shown text, value), the current value's first.
    QList<QPair<QString, QString>> choixComptes() const;

    // change(): any change of what the form shows.

private:
    using Fiche = FicheEnCoursDe<Valeurs>;

    QString &champ(Champ champ);
    void apresModification();
    void recalculer();
    void definirErreur(std::optional<QString> erreur);
    QCoro::Task<> pageApresPause(TacheCle::Jeton jeton);
    // `jeton`: an edit's page, stale once a newer edit's leaves; none: the opening page.
    QCoro::Task<> echanger(FichePageService::Phase phase, std::optional<TacheCle::Jeton> jeton);
    std::optional<double> lire(Champ champ) const;
    double nombre(Champ champ) const;
    QString colonneEcotaxe() const;

    LigneDevisFenetreStore::Contexte m_contexte;
    QMap<Champ, QString> m_textes;
    qint64 m_idProduit = 0;
    bool m_immobilisation = false;
    QString m_produit;
    std::optional<QString> m_erreur;
    QSet<Champ> m_illisibles;
    // Lines whose draft this editor validated, and lines it saved: neither is ever abandoned.
    QSet<qint64> m_idsValides;
    QSet<qint64> m_idsEnregistres;
    std::optional<LigneBrute> m_ligneServeur;
    bool m_appliqueServeur = false;
    bool m_reappliquerProduit = false;
    TacheCle m_tachePage;
};
