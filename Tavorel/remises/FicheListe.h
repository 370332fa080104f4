#pragma once

#include "remises/ColonnesSaisie.h"

#include "commun/TacheCle.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class AuthViewModel;
class GestionState;
class OrigineFiche;

// A record window whose record is a row of its tab's list ("Remises", "Transports"): the rows
// are refreshed through the list service, or read from the list cache when that fails; the
// record is saved through the generic save, then found again in the rows. The window's own
// record type lives in the subclass; everything else is here, once.
class FicheListe : public QObject
{
    Q_OBJECT

public:
    struct Textes
    {
        QString onglet;          // the tab and the server table
        QString colonneNom;      // the column a new record is looked for by
        QString introuvable;     // no row for the id
        QString nomRequis;       // the required field is blank
        QString nonRetrouve;     // saved, but no row found afterwards
        bool attendreListe = false; // a new record waits for the rows before it shows
    };

    FicheListe(qint64 id, Textes textes, AuthViewModel *auth, GestionState *gestion,
               QObject *parent = nullptr);
    ~FicheListe() override;

    OrigineFiche &origine() const { return *m_origine; }
    const Textes &textes() const { return m_textes; }
    qint64 idCourant() const { return m_id; }
    const QString &code() const { return m_code; }
    bool pret() const { return m_pret; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return m_enregistrement; }
    FormatMonnaie format() const;
    virtual bool estModifie() const = 0;

    // The rows of the tab: refreshed, else cached, else none.
    QCoro::Task<QList<LigneBrute>> lignes();
    // Loads the record of `idCourant()`; only the newest load installs.
    QCoro::Task<> charger();
    // Saves the record; true once saved and found again (then closes when `fermer`).
    QCoro::Task<bool> enregistrer(bool fermer);
    // Shows another record of the list (the caller asked about unsaved changes first).
    QCoro::Task<> afficher(qint64 id);
    // The previous and next ids of the tab's list as the management window shows it.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;

    // Closes the window after a save with `fermer`.
    std::function<void()> fermer;

Q_SIGNALS:
    void change();

protected:
    virtual void installerLigne(const LigneBrute &ligne) = 0;
    virtual void installerVide() = 0;
    virtual ColonnesSaisie::Colonnes colonnes(bool edition) const = 0;
    virtual QString nomSaisi() const = 0;
    // The edited record counts as saved (`original` takes `v`).
    virtual void marquerEnregistre() = 0;
    virtual void lignesLues(const QList<LigneBrute> &) {}

private:
    QCoro::Task<qint64> plusGrandIdEnCache(qint64 societe);

    Textes m_textes;
    AuthViewModel *m_auth;
    GestionState *m_gestion;
    OrigineFiche *m_origine;
    TacheCle m_chargement;
    qint64 m_id = 0;
    QString m_code;
    bool m_pret = false;
    std::optional<QString> m_erreur;
    bool m_enregistrement = false;
    // A new record saved but not found: its reply was no usable code, so another save would
    // make another record.
    bool m_bloque = false;
};
