#pragma once

#include "FormatMonnaie.h"
#include "LigneBrute.h"
#include "ModeleVente.h"
#include "commun/FenetresValeurs.h"
#include "listes/ColonneSpec.h"
#include "listes/ColonnesStore.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "documents/DocumentLignes.h"
#include "documents/LigneDevisFenetreStore.h"

// The lines area of a document window without widgets: the columns by kind of document, their
// visibility and widths, the text of each cell, and the actions on lines (deletion, reordering,
// quick add of a product, opening a line). It works on the document through what the document
// gives its lines (DocumentLignes): the document owns the lines and the reloads, this state what
// the area shows and runs. Main thread only.
class LignesEtat : public QObject
{
    Q_OBJECT

public:
    struct ColonneLigne
    {
        ColonneSpec spec;
        std::optional<double> largeur; // none: the column takes the free width
        bool operator==(const ColonneLigne &) const = default;
    };

    struct Environnement
    {
        // The deletion question ("Supprimer 1 ligne ?"); unset: accepted.
        std::function<QCoro::Task<bool>()> confirmerSuppression;
        // Opens the line window of a value once its context is filed.
        std::function<void(const FenetreLigneDevis &)> ouvrirFenetreLigne;
    };

    // Over the document shown in the window it is part of.
    LignesEtat(DocumentLignes &document, Environnement environnement, QObject *parent = nullptr);
    ~LignesEtat() override;

    DocumentLignes &document() const { return *m_document; }
    // False once the document is gone (its window is being destroyed).
    bool valide() const { return !m_vie.isNull(); }
    // The hooks, for a caller that makes them after the state (they may name its view).
    void definirEnvironnement(Environnement environnement) { m_env = std::move(environnement); }
    FormatMonnaie monnaie() const;

    // --- Columns
    // The kind: one of the five tables, any other reads as "Devis".
    QString genre() const { return m_modele.table; }
    QList<ColonneSpec> colonnesLignes() const;
    // None when the user may resize the column.
    static std::optional<double> largeurFixe(const ColonneSpec &spec);
    QString cleVisibilite() const;
    QString ecran() const;
    QSet<QString> clesVisibles() const;
    QList<ColonneLigne> colonnesDisponibles() const;
    QList<ColonneLigne> colonnesAffichees() const;
    QMap<QString, double> largeursSouples(const QList<ColonneLigne> &visibles) const;
    double largeurAffichee(const ColonneLigne &colonne, const QList<ColonneLigne> &visibles) const;
    double largeurContenu() const;
    void montrerColonne(const QString &cle, bool visible);
    // New width = width at the start + distance, at least 240 for "Texte", 44 otherwise.
    void redimensionnerColonne(const ColonneLigne &colonne, double distance, double depart);
    // What "Mémoriser la présentation" stores, every available column in order.
    ColonnesStore::Disposition dispositionAMemoriser() const;
    bool memoriserPresentation();

    double largeurTableau() const { return m_largeurTableau; }
    void definirLargeurTableau(double largeur);
    const QMap<QString, double> &largeursColonnes() const { return m_largeurs; }
    // Reads the remembered widths of this kind of document.
    void chargerLargeurs();

    // --- Cells
    QString texteCellule(const LigneBrute &ligne, const ColonneSpec &colonne) const;
    // The key of a line whose value a cell of this column shows.
    static QString cleLue(const ColonneSpec &colonne);
    // A "Texte" holding one of the tags of the stored dialect is drawn as rich text.
    static bool estRiche(const QString &texte);
    static bool estNegatif(const LigneBrute &ligne, const ColonneSpec &colonne);

    // --- Actions
    // The document an action is taken on, read when the user acts: the document shown once it
    // is installed (none while a move loads), its lines and what its line windows read of it.
    // The action then goes to that document whatever the window shows meanwhile.
    struct Document
    {
        LigneBrute devis;
        QList<LigneBrute> lignes;
        bool brouillon = false;
        QStringList comptesAchat;
        QStringList comptesImmo;
    };
    std::optional<Document> documentAffiche() const;
    std::optional<LigneBrute> ligneDocument() const;
    // Deletes `ligne` of `document`; without a document, of the one shown now.
    QCoro::Task<> supprimerLigne(LigneBrute ligne);
    QCoro::Task<> supprimerLigne(LigneBrute ligne, Document document);
    QCoro::Task<> supprimerLigneSelectionnee();
    // Moves the rows at `sources` before the row at `destination`, then saves the order.
    // Refused while an order is being saved.
    bool deplacerLignes(QList<int> sources, int destination);
    QCoro::Task<> reordonnerLignes();
    void ouvrirLigne(const LigneBrute &ligne);
    void ouvrirLigne(const LigneBrute &ligne, const Document &document);
    // Files the context of a line window in the store and selects the line.
    void contexteLigne(const LigneBrute &ligne, const Document &document,
                       const FenetreLigneDevis &f);
    void selectionnerLigne(qint64 id);
    // The line chosen in the table (none: no row), whatever lines the document holds.
    const std::optional<qint64> &selectionLigne() const { return m_selection; }
    void choisirLigne(std::optional<qint64> id);
    // A reorder of the lines is on its way: no other one starts, no row is dragged.
    bool reordonnancement() const { return m_reordonnancement; }
    // A user action of the lines area: kept by the registry of actions in flight until it
    // ends, so that quitting waits for it.
    void lancer(QCoro::Task<> action);

    // --- New lines, created on the server as drafts
    // The new-line command: the line window opens at once and waits for the draft.
    QCoro::Task<> creerLigneEnFenetre();
    // One new line at a time.
    bool creationLigneEnCours() const { return m_creationEnCours; }
    // The line created last, once its window has it: a new line does not go before it.
    const std::optional<qint64> &derniereLigneCreee() const { return m_derniereCreee; }
    // The line before which a new line goes: the selected one unless it was created last.
    std::optional<LigneBrute> ligneInsertion() const;
    QCoro::Task<> creerLigne(Document document, FenetreLigneDevis f);

    // --- Quick add (orders and invoices)
    bool ajoutRapideOffert() const;
    QString referenceRapide;
    QString serieRapide;
    const std::optional<LigneBrute> &produitEnAttente() const { return m_produitEnAttente; }
    bool ajoutEnCours() const { return m_ajoutEnCours; }
    int focusReference() const { return m_focusReference; }
    // A serialised product waits for its serial number (dropped once the session leaves the
    // document's company); any other is added at once.
    void choisirProduitRapide(const LigneBrute &produit);
    void validerSerieRapide();
    QCoro::Task<> ajouterProduit(LigneBrute produit);

Q_SIGNALS:
    void colonnesChange();
    void activiteChange();
    // The serial number field should take the focus.
    void serieDemandee();

private:
    void definirReordonnancement(bool valeur);
    // The window shows the document `devisId`, installed.
    bool afficheDocument(qint64 devisId) const;
    // The line windows of the document `devisId` close with its window; those of a document
    // the window moved away from keep theirs.
    void fermerLignesDe(qint64 devisId);
    // The line windows of the document followed are attached to this state, those of another
    // withdrawn.
    void rattacherLignes();

    DocumentLignes *m_document;
    QPointer<const QObject> m_vie;
    Environnement m_env;
    ModeleVente m_modele;
    QMap<QString, double> m_largeurs;
    double m_largeurTableau = 900;
    std::optional<LigneBrute> m_produitEnAttente;
    bool m_ajoutEnCours = false;
    int m_focusReference = 0;
    std::optional<qint64> m_selection;
    std::optional<qint64> m_derniereCreee;
    bool m_creationEnCours = false;
    bool m_reordonnancement = false;
    // The document the window shows or loads: its line windows are parts of the window.
    qint64 m_documentSuivi = 0;
    QPointer<LigneDevisFenetreStore> m_store;
};
