#pragma once

#include "onglets/Panier.h"

#include "commun/TacheCle.h"

#include "Formulaire.h"
#include "Origine.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// The state of the "Paniers" tab: the baskets of the company in use as the server last sent
// them, the search that hides some of them, the selection, and the conversion under way. No
// cache: each state loads afresh. Main thread only.
//
// A load belongs to its company and to the "Plus de 30 jours" switch: only the newest load
// installs its reply (an older one finishing later is dropped), and a company change drops every
// reply still awaited, deletions and conversions included.
class EtatPaniers : public QObject
{
    Q_OBJECT

public:
    explicit EtatPaniers(QObject *parent = nullptr);

    // The company in use, 0 without one. A change empties the list and reloads.
    void setSociete(qint64 societe);
    qint64 societe() const { return m_societe; }
    // The main window's search text; baskets whose name lacks a word are hidden and leave the
    // selection.
    void setTexte(const QString &texte);
    QString texte() const { return m_texte; }
    // "Plus de 30 jours"; a change reloads.
    void setTous(bool tous);
    bool tous() const { return m_tous; }

    const QList<Panier> &paniersCharges() const { return m_paniers; }
    QList<Panier> paniersFiltres() const;
    // The baskets whose folded name holds every word of the folded search, in their order.
    static QList<Panier> filtrer(const QList<Panier> &paniers, const QString &texte);
    bool estAffiche(const QString &identifiant) const;
    const QStringList &modes() const { return m_modes; }

    const QSet<QString> &selection() const { return m_selection; }
    void setSelection(const QSet<QString> &selection);
    void toutSelectionner();
    void restreindreSelection();
    // The one selected basket, when exactly one is selected and it is visible.
    std::optional<Panier> panierSelectionne() const;

    bool chargement() const { return m_chargement; }
    const std::optional<QString> &erreur() const { return m_erreur; }

    // The conversion sheet's basket and payment mode.
    const std::optional<Panier> &aCommander() const { return m_aCommander; }
    QString mode() const { return m_mode; }
    void setMode(const QString &mode) { m_mode = mode; }
    void preparerCommande(const Panier &panier);
    void annulerCommande();
    bool conversionEnCours() const { return m_conversion; }

    // Loads the list; nothing without a company.
    QCoro::Task<> charger();
    // Deletes one basket (the caller has confirmed) under the origin the user acted in, then
    // reloads; on failure shows why. Nothing for another company than the one listed.
    QCoro::Task<> supprimer(Origine origine, Panier panier);
    // Converts the sheet's basket into an order with the chosen mode, closes the sheet and
    // reloads; nothing for another basket than the one prepared in this company. Gives the new order's number when the server made one; none otherwise, on failure
    // (shown in `erreur`), or while another conversion runs (one press, one request).
    QCoro::Task<std::optional<qint64>> commander(Origine origine, Panier panier);

    // Sends one action of the baskets endpoint under `origine` (nothing once the session has
    // left it), with one re-login on an expired session.
    static QCoro::Task<PaniersReponse> appeler(Origine origine, QString action,
                                               Formulaire champs = {});

    // "3 paniers", "1 panier", "0 panier".
    static QString texteNombre(int nombre);

Q_SIGNALS:
    void paniersChange();
    void selectionChange();
    void chargementChange();
    void erreurChange();
    void aCommanderChange();

private:
    void setChargement(bool chargement);
    void setErreur(const std::optional<QString> &erreur);

    qint64 m_societe = 0;
    QString m_texte;
    bool m_tous = false;
    QList<Panier> m_paniers;
    QStringList m_modes;
    QSet<QString> m_selection;
    bool m_chargement = false;
    std::optional<QString> m_erreur;
    std::optional<Panier> m_aCommander;
    QString m_mode;
    bool m_conversion = false;
    // Loads: the newest is the only one that installs.
    TacheCle m_chargements;
    // Everything awaited for the company in use: a company change makes it stale.
    TacheCle m_societeCle;
};
