#pragma once

#include "reglements/ReglementReponse.h"
#include "reglements/ReglementSaisie.h"

#include "commun/TacheCle.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;
class OrigineFiche;
class QWidget;

// The state of the payment record window: the payment shown (`idCourant`), its edit copy and
// loaded copy, its load, save and delete. Only the reply of the payment asked last is
// installed, and a save or a delete acts only on the payment whose values are shown.
class EtatReglementFiche : public QObject
{
    Q_OBJECT

public:
    // The choice of the navigation prompt.
    enum class Choix { enregistrer, nePasEnregistrer, annuler };

    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr; // the "Réglements" list, for the previous and next ones
        std::function<void()> fermer;
        // The parent of the questions and reports; none in tests that answer them themselves.
        std::function<QWidget *()> parent;
        // Asks whether to save before moving to another payment.
        std::function<QCoro::Task<Choix>()> demanderNavigation;
    };

    EtatReglementFiche(qint64 id, Environnement environnement, QObject *parent = nullptr);

    qint64 idCourant() const { return m_idCourant; }
    // The payment whose values are shown; 0 before the first reply.
    qint64 idAffiche() const { return m_idAffiche; }
    const std::optional<ReglementReponse::Fiche> &fiche() const { return m_fiche; }
    const QList<ReglementReponse::Ligne> &detail() const { return m_detail; }
    const QStringList &modes() const { return m_modes; }
    const QString &modification() const { return m_modification; }
    const ReglementSaisie &v() const { return m_v; }
    const ReglementSaisie &original() const { return m_original; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return m_enregistrement; }
    bool modifiee() const { return m_v != m_original; }
    // The payment on screen is the one asked for: save and delete act on it.
    bool courantAffiche() const { return m_fiche && m_idAffiche == m_idCourant; }

    void setV(const ReglementSaisie &v);

    // "Réglement", then "Réglement de " + client + " : " + amount once received.
    QString titre() const;
    // The payments before and after this one in the management window's "Réglements" list.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;
    // Sum of the allocated amounts, to the cent.
    double totalAffecte() const;
    // Whether the deposit values and the clearing action are shown.
    bool encaissementAffiche() const;

    QCoro::Task<> charger();
    // True when nothing was left to save or the save succeeded; closes after when `fermer`.
    QCoro::Task<bool> enregistrer(bool fermer);
    QCoro::Task<> supprimer();
    // Shows another payment, asking first when there are unsaved edits.
    QCoro::Task<> aller(qint64 id);
    // Moves without asking; the edits are dropped at once.
    void definirIdCourant(qint64 id);

    // The session's money format.
    FormatMonnaie format() const;
    // The company the window was opened in; its requests go there and only while the session
    // is still that one.
    OrigineFiche &origine() const { return *m_origine; }
    qint64 societe() const;

Q_SIGNALS:
    void change();

private:
    void appliquer(const ReglementReponse &r, qint64 id);
    void setErreur(std::optional<QString> erreur);
    QWidget *parentDialogues() const;

    Environnement m_env;
    OrigineFiche *m_origine; // child
    qint64 m_idCourant = 0;
    qint64 m_idAffiche = 0;
    std::optional<ReglementReponse::Fiche> m_fiche;
    QList<ReglementReponse::Ligne> m_detail;
    QStringList m_modes;
    QString m_modification;
    ReglementSaisie m_v;
    ReglementSaisie m_original;
    std::optional<QString> m_erreur;
    bool m_enregistrement = false;
    TacheCle m_chargement;
};
