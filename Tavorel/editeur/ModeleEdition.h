#pragma once

#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"

#include "ArbreEtat.h"
#include "DonneesModele.h"
#include "FormatMonnaie.h"
#include "FormuleModele.h"
#include "ModeleDoc.h"
#include "UtilisateurSession.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QTimer>

#include <functional>
#include <optional>

class AuthViewModel;

// The edit state of the print-template editor: the edited template (the record in progress: its
// current copy, and the stored or starting copy it is compared with), the chosen blocks, the
// active band, the zoom, the preview record and its data, and every operation the window's panes
// call (load, save, copy, delete, default switch, preview, choosing, moving, keys, clipboard,
// adding, group values). No widgets. The template shown while the chosen one loads takes no edit
// and no action. Every request goes under the origin the window was opened with: once the
// session has left it nothing is sent, the edits stay, and `erreur` says why.
class ModeleEdition : public FicheEnCoursDe<ModeleDoc>
{
    Q_OBJECT

public:
    using Bande = ElementModele::Bande;
    using Genre = ElementModele::Genre;
    using Fiche = QPair<qint64, QString>;

    static inline const QString typeBlocs = QStringLiteral("com.velcour.tavorel.blocs-modele");
    static inline const QString texteSocieteChangee =
        QStringLiteral("La société a changé depuis l'ouverture de ce modèle.");

    // What the state asks of the session and of the desktop.
    struct Environnement
    {
        // The server, company and user the window opens under; none: nothing is sent.
        std::optional<Origine> origine;
        std::function<FormatMonnaie()> monnaie;
        std::function<std::optional<UtilisateurSession>()> utilisateur;
        // "Supprimer 1 modèle « … » ?"; unset: no deletion.
        std::function<QCoro::Task<bool>(QString libelle)> confirmerSuppression;
        // Where the field trees load their tables (the report service under the origin).
        ArbreEtat::Source sourceArbre;
        // Writes and opens a preview; throws on a write failure.
        std::function<void(const QByteArray &pdf, const QString &dossier, const QString &nom)>
            ouvrirPDF;
        int delaiDonneesMs = 400;

        static Environnement depuis(AuthViewModel *auth);
    };

    // Where a pointer or key edit ends: a block's start position while a group moves.
    struct Position
    {
        double x = 0;
        double y = 0;
    };

    ModeleEdition(FenetreModele fenetre, Environnement environnement, QObject *parent = nullptr);

    const FenetreModele &fenetre() const { return m_fenetre; }
    OrigineFiche &origine() { return m_origine; }
    const ModeleDoc &modele() const { return v(); }
    // The template as last read from or saved to the server; none while it is not stored.
    std::optional<ModeleDoc> enregistre() const
    {
        return m_stocke ? std::optional<ModeleDoc>(charge()) : std::nullopt;
    }
    // What a template not stored yet is compared with.
    const ModeleDoc &depart() const { return charge(); }
    // pret(): the template to edit has been chosen and installed; the surfaces take edits from
    // then on.
    const std::optional<QString> &choisi() const { return m_choisi; }
    const QSet<QString> &choisis() const { return m_choisis; }
    Bande bandeActive() const { return m_bandeActive; }
    const QList<Fiche> &fiches() const { return m_fiches; }
    qint64 ficheId() const { return m_ficheId; }
    const std::optional<DonneesModele> &donnees() const { return m_donnees; }
    const std::optional<DonneesModele> &societeDonnees() const { return m_societeDonnees; }
    // The data blocks are drawn and measured with: the record's, else the company's.
    const std::optional<DonneesModele> &donneesAffichees() const
    {
        return m_donnees ? m_donnees : m_societeDonnees;
    }
    double echelle() const { return m_echelle; }
    bool zoomManuel() const { return m_zoomManuel; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    // A save, a copy, a deletion, a default switch or a preview runs.
    bool travail() const { return occupe() || m_apercu; }
    bool pagesSuivantes() const { return m_pagesSuivantes; }
    ArbreEtat &arbre() { return m_arbre; }
    ArbreEtat &arbreLignes() { return m_arbreLignes; }
    FormatMonnaie monnaie() const;
    // The session user is the maker's staff ("Toutes sociétés" is offered).
    bool personnelVelcour() const;

    bool estModifie() const { return modifiee(); }
    // Saving is offered: the template installed, something to save (or never saved) and
    // nothing running.
    bool enregistrable() const { return disponible() && !m_apercu && (estModifie() || !m_stocke); }
    // "Ne pas enregistrer": back to the stored or starting copy.
    void abandonner() override;
    const ElementModele *elementChoisi() const;
    QString cleDonnees() const;
    QString titre() const;

    // Every edit of the template goes through here; none before the template is installed. A
    // move or resize changes nothing the preview data depend on: `geometrie` skips that check.
    void modifier(const std::function<void(ModeleDoc &)> &f, bool geometrie = false);
    // An edit of one block by id; nothing when it is gone.
    void modifierElement(const QString &id, const std::function<void(ElementModele &)> &f);

    // Opening: the company's list (forced), then the template to edit, the company data, the
    // field trees and the preview records.
    QCoro::Task<> ouvrir();
    void choisirModele(const ModeleDoc &modele);
    QCoro::Task<> chargerArbres();
    // Saves the template or a copy of it, as it was when asked: what is typed meanwhile stays
    // an edit. Answers whether the window may close.
    QCoro::Task<bool> enregistrer(bool copie, bool fermer);
    QCoro::Task<> supprimerModele();
    QCoro::Task<> basculerDefaut(bool defaut);
    QCoro::Task<> apercuPDF();
    void choisirFiche(qint64 id);

    // Zoom.
    void zoomAvant();
    void zoomArriere();
    void definirEchelle(double echelle);
    void ajusterZoom(double largeur);
    void definirPagesSuivantes(bool oui);
    void caler();
    double hauteurContenu(const ElementModele &e) const;
    // A height the page has measured already (the same renderer, data and money format).
    void noterHauteur(const ElementModele &e, double hauteur) const;

    // Bands.
    QList<Bande> bandesAffichees() const;
    double hauteurAffichee(Bande b) const;
    QList<Bande> bandesReglables() const;
    static QString libelleBande(Bande b);
    void activerBande(Bande b);
    void redimensionnerBande(Bande b, double translation);
    void finRedimensionnement();
    void definirHauteur(Bande b, double mm);
    void definirMarge(double mm);

    // Choosing and moving.
    void choisirBloc(const QString &id, bool etendre, Bande bande);
    void definirChoisi(const std::optional<QString> &id);
    void deplacerBlocs(const QString &id, double dx, double dy);
    void finDeplacement(const QString &id, bool sansCalage);
    void calerBlocElement(const QString &id);
    bool groupeEnMouvement() const { return m_departGroupe.has_value(); }

    // Keys and clipboard.
    bool deplacerAuClavier(int touche, bool grandPas);
    bool raccourciCommande(QChar caractere);
    bool supprimerAuClavier(int touche, const QString &texte);
    bool copierBlocs();
    bool couperBlocs();
    bool collerBlocs();
    void choisirTousLesBlocs(Bande b);

    // Adding and removing.
    void ajouterBloc(Genre g);
    void dupliquerBloc(const QString &id);
    void supprimerBloc(const QString &id);
    void supprimerChoisis();
    QList<Genre> palette() const;

    // Group values over the chosen blocks that hold text; the mixed value when they differ.
    static bool tientTexte(Genre g) { return g != Genre::image && g != Genre::cadre && g != Genre::trait; }
    QList<const ElementModele *> ciblesGroupe() const;
    double nombreGroupe(double ElementModele::*champ) const;
    void definirNombreGroupe(double ElementModele::*champ, double valeur);
    QString texteGroupe(QString ElementModele::*champ) const;
    void definirTexteGroupe(QString ElementModele::*champ, const QString &valeur);
    std::optional<ElementModele::Aligne> alignementGroupe() const;
    void definirAlignementGroupe(ElementModele::Aligne a);
    Qt::CheckState caseGroupe(bool ElementModele::*champ) const;
    // A click: from mixed or off to on, from on to off.
    void basculerCaseGroupe(bool ElementModele::*champ);
    QStringList policesUtilisees() const;
    static QString policeMixte() { return QString(QChar(0)); }

    // Insertion panel.
    QList<FormuleModele> formulesListees() const;
    // A new text block holding the text (no text editor has the caret).
    void nouveauBlocTexte(const QString &texte);
    bool colonneUtilisee(const QStringList &chemin) const;
    void basculerColonne(const QStringList &chemin, const QString &genre);

    // A chosen picture into an image block; its height keeps the picture's proportions at the
    // block's width.
    void poserImage(const QString &id, const QString &base64, QSizeF taille);

    static double demiMillimetre(double v);

Q_SIGNALS:
    void modeleChange();
    void choixChange();
    void etatChange();
    void donneesChange();
    void zoomChange();
    void fermetureDemandee();

private:
    void definirErreur(std::optional<QString> erreur);
    bool autoriser();
    // A template chosen or made: installed as the record, stored or not.
    void installerModele(const ModeleDoc &modele, bool stocke);
    // After a copy went through: the window edits the copy, with what was typed meanwhile.
    void installerCopie(const Instantane &envoi, const ModeleDoc &copie);
    void suivreCleDonnees();
    QCoro::Task<> chargerDonneesApercu();
    static QCoro::Task<> sauver(Origine origine, ModeleDoc doc);
    static QString message(std::exception_ptr e, const QString &repli);
    std::optional<qsizetype> indexDe(const QString &id) const;

    FenetreModele m_fenetre;
    Environnement m_env;
    OrigineFiche m_origine;
    ArbreEtat m_arbre;
    ArbreEtat m_arbreLignes;
    bool m_stocke = false;
    std::optional<QString> m_choisi;
    QSet<QString> m_choisis;
    Bande m_bandeActive = Bande::enteteP1;
    QList<Fiche> m_fiches;
    qint64 m_ficheId = 0;
    std::optional<DonneesModele> m_donnees;
    std::optional<DonneesModele> m_societeDonnees;
    double m_echelle = 3.2;
    double m_largeurVue = 0;
    bool m_zoomManuel = false;
    std::optional<QString> m_erreur;
    // The message shown is the preview data's own failure.
    bool m_erreurDonnees = false;
    bool m_apercu = false;
    bool m_pagesSuivantes = false;
    std::optional<double> m_departBande;
    std::optional<QHash<QString, Position>> m_departGroupe;
    QString m_cleDonnees;
    // Content heights by block: a move changes none, so snapping measures each block once.
    struct Hauteur
    {
        ElementModele cle; // the block at x = y = 0
        double h = 0;
    };
    mutable QHash<QString, Hauteur> m_hauteurs;
    QTimer m_minuterie;
    TacheCle m_chargementDonnees;
};
