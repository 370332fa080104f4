#pragma once

#include "repertoire/Remplacement.h"

#include "Formulaire.h"
#include "Origine.h"

#include "commun/TacheCle.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;
class OrigineFiche;

// The state of the window "remplacer": one field of the records shown (or selected) in the active
// list is changed on the server, after a live preview and a confirmation, in batches of 200; the
// undo lines of the last replacement of each server, company and table are kept for the run.
//
// What is replaced is frozen when the user confirms: form, table, company and undo key stay those
// of the preview the user saw, whatever changes meanwhile. "Remplacer" is offered only while the
// preview matches the form. A tab with no server table sends nothing. Main thread.
class RemplacerEtat : public QObject
{
    Q_OBJECT

public:
    static constexpr int tailleLot = 200;

    struct Environnement
    {
        GestionState *gestion = nullptr;
        // The session at opening: the window's origin (server, company, user). Every request
        // goes to that company, none once the session has left it; undo lines of one server and
        // company are never offered on another.
        AuthViewModel *auth = nullptr;
        // The ids of the directory's shown contacts, in display order.
        std::function<QList<qint64>()> idsRepertoire;
        std::function<QCoro::Task<>()> synchroniserRepertoire;
        // A modal question: message, informative text, the confirming button's text.
        std::function<QCoro::Task<bool>(QString, QString, QString)> confirmer;
    };

    using Dernier = Remplacement::Dernier;

    explicit RemplacerEtat(Environnement environnement, QObject *parent = nullptr);

    // The undo memory of the process: undo key → last replacement.
    static QHash<QString, Dernier> &derniersParContexte();

    // Derived from the shared state each time.
    QString onglet() const;
    // The server table of the active tab; "Répertoire" for the directory; none for a tab the
    // server has no table for.
    std::optional<QString> table() const;
    // The origin's company.
    qint64 societe() const;
    OrigineFiche &origine() const { return *m_origine; }
    QString cleContexte() const; // server | company | table
    QList<qint64> idsVisibles() const;
    QSet<qint64> selection() const;
    QList<qint64> idsConcernes() const;
    // The form and the context a preview is computed for.
    QString cleApercu() const;

    // The form.
    const QStringList &champs() const { return m_champs; }
    QString champ() const { return m_champ; }
    QString chercher() const { return m_chercher; }
    QString remplacer() const { return m_remplacer; }
    bool entier() const { return m_entier; }
    bool casse() const { return m_casse; }
    bool selectionSeule() const { return m_selectionSeule; }
    void setChamp(const QString &v);
    void setChercher(const QString &v);
    void setRemplacer(const QString &v);
    void setEntier(bool v);
    void setCasse(bool v);
    void setSelectionSeule(bool v);

    const std::optional<Remplacement::Apercu> &apercu() const { return m_apercu; }
    std::optional<QString> erreur() const { return m_erreur; }
    std::optional<QString> info() const { return m_info; }
    bool enCours() const { return m_enCours; }
    const std::optional<Dernier> &derniere() const { return m_derniere; }
    // A preview of the form as it stands now, with records, and nothing running.
    bool remplacementPossible() const;

    // Reads the undo entry and the field list of the current company and table.
    QCoro::Task<> preparer();
    // The preview, at once (the form's changes ask for it 0.3 s after the last one). A
    // successful one clears the error line, except after a failed run (`apresEchec`), whose
    // message stays.
    QCoro::Task<> calculerApercu(bool apresEchec = false);
    // Both refuse (nothing sent, the refusal as the error) once the session has left the origin.
    QCoro::Task<> executerRemplacement();
    QCoro::Task<> annulerRemplacement();
    // Follows the active tab: a new context is prepared again.
    void suivreContexte();

    QTimer &minuterieApercu() { return m_differe; }

    // Texts of the window.
    static QString titreFenetre(const QString &onglet);
    static QString texteAffiche(const QString &valeur);
    // Where `chercher` occurs in `affiche` (start, length), case and accents ignored unless
    // `casse`; positions are those of `affiche` itself.
    static QList<std::pair<int, int>> occurrences(const QString &affiche, const QString &chercher,
                                                  bool casse);
    static QString texteFiches(int fiches);
    static QString texteConfirmation(const QString &champ, int fiches);
    static QString texteModifiees(int modifiees);
    static QString texteBoutonAnnuler(const Dernier &dernier);
    static QString texteConfirmationAnnulation(const Dernier &dernier);
    static QString texteRetablies(int restaurees, int ignorees);

Q_SIGNALS:
    void change();

private:
    struct Gel;
    Formulaire formulaire() const;
    void formulaireChange();
    static QCoro::Task<Remplacement::Reponse> appel(Origine origine, QString action,
                                                    Formulaire champs);
    // False, with the refusal as the error line, while the session is away from the origin.
    bool autoriser();
    static QCoro::Task<> rafraichir(Environnement env, QString onglet);
    // Asks the question; once confirmed (and the state still there) the run starts: running,
    // the last message cleared. False when declined.
    static QCoro::Task<bool> confirmerPuisCommencer(QPointer<RemplacerEtat> moi, Environnement env,
                                                    QString question, QString detail,
                                                    QString bouton);
    // The end of a replacement or an undo: lists reloaded, a new preview, the window free again.
    static QCoro::Task<> terminer(QPointer<RemplacerEtat> moi, Environnement env, QString onglet,
                                  bool echec);

    Environnement m_env;
    OrigineFiche *m_origine = nullptr;
    QStringList m_champs;
    QString m_champ;
    QString m_chercher;
    QString m_remplacer;
    bool m_entier = false;
    bool m_casse = false;
    bool m_selectionSeule = false;
    std::optional<Remplacement::Apercu> m_apercu;
    QString m_cleApercuCalcule; // the form and context of m_apercu
    std::optional<QString> m_erreur;
    std::optional<QString> m_info;
    bool m_enCours = false;
    std::optional<Dernier> m_derniere;
    QString m_contexte;
    QTimer m_differe;
    TacheCle m_preparation;
    TacheCle m_calcul;
};
