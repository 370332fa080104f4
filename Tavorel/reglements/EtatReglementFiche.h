#pragma once

#include "reglements/ReglementReponse.h"
#include "reglements/ReglementSaisie.h"

#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

class AuthViewModel;
class GestionState;
class QWidget;

// The state of the payment record window: the payment in progress (its id, its edit copy and
// loaded copy, FicheEnCours) with what the server sent with it, its load, save and delete. Only
// the reply of the payment asked last is installed; a save or a delete acts on the payment
// installed when it started, with the values taken then.
class EtatReglementFiche : public FicheEnCoursDe<ReglementSaisie>
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr; // the "Réglements" list, for the previous and next ones
        std::function<void()> fermer;
        // The parent of the questions and reports; none in tests that answer them themselves.
        std::function<QWidget *()> parent;
    };

    EtatReglementFiche(qint64 id, Environnement environnement, QObject *parent = nullptr);

    // The payment whose values are shown; 0 before the first reply.
    qint64 idAffiche() const { return m_idAffiche; }
    // The payment asked for is the one installed: save and delete act on it.
    bool courantAffiche() const { return pret(); }
    const std::optional<ReglementReponse::Fiche> &fiche() const { return m_fiche; }
    const QList<ReglementReponse::Ligne> &detail() const { return m_detail; }
    const QStringList &modes() const { return m_modes; }
    const QString &modification() const { return m_modification; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    GestionState *gestion() const { return m_env.gestion; }

    // "Réglement", then "Réglement de " + client + " : " + amount once received.
    QString titre() const;
    // The payments before and after this one in the management window's "Réglements" list.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;
    // Sum of the allocated amounts, to the cent.
    double totalAffecte() const;
    // Whether the deposit values and the clearing action are shown.
    bool encaissementAffiche() const;

    // Loads the payment asked for (id()); a move marks it first (deplacer).
    QCoro::Task<> charger();
    // True when nothing was left to save or the save succeeded; closes after when `fermer`.
    QCoro::Task<bool> enregistrer(bool fermer);
    QCoro::Task<> supprimer();

    // The session's money format.
    FormatMonnaie format() const;
    qint64 societe() const;

private:
    // Installs a reply: a loaded payment (`instantane` none) or the answer to a save.
    void appliquer(const ReglementReponse &r, qint64 id,
                   const std::optional<Instantane> &instantane = std::nullopt);
    void setErreur(std::optional<QString> erreur);
    QWidget *parentDialogues() const;

    Environnement m_env;
    qint64 m_idAffiche = 0;
    std::optional<ReglementReponse::Fiche> m_fiche;
    QList<ReglementReponse::Ligne> m_detail;
    QStringList m_modes;
    QString m_modification;
    std::optional<QString> m_erreur;
    TacheCle m_chargement;
};
