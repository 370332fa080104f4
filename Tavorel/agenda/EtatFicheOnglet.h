#pragma once

#include "agenda/FicheOnglet.h"
#include "commun/TacheCle.h"

#include "Contact.h"
#include "TableLignes.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class AuthViewModel;
class GestionState;
class OrigineFiche;
class RepertoireViewModel;

// What the states of the agenda and after-sales windows share: the record shown among the rows
// of its tab, under the company the window was opened in; its neighbours; the loads, each under
// its generation; and the end of a save, which finds the saved row again. Main thread.
class EtatFicheOnglet : public QObject
{
    Q_OBJECT

public:
    struct Liens
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        RepertoireViewModel *repertoire = nullptr;
        std::function<void()> fermer;
    };

    struct Textes
    {
        // Shown when the tab has no row of the record's id.
        QString introuvable;
        // Shown when a save went through but its row is not in the refreshed tab.
        QString nonRetrouve;
    };

    OrigineFiche &origine() const { return *m_origine; }
    qint64 idCourant() const { return m_idCourant; }
    const QString &code() const { return m_code; }
    bool pret() const { return m_pret; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return m_enregistrement; }
    virtual bool modifiee() const = 0;
    QList<Contact> contacts() const;
    // The records shown before and after this one in the tab.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;

    // Loads the record and the lists once the window shows.
    void demarrer();
    // Shows another record (the caller has asked about unsaved edits).
    void definirIdCourant(qint64 id);
    virtual QCoro::Task<bool> enregistrer(bool fermer) = 0;
    // Saves without closing, then shows `id` when the save went through.
    QCoro::Task<bool> enregistrerPuisAller(qint64 id);

Q_SIGNALS:
    void change();

protected:
    EtatFicheOnglet(QString onglet, qint64 idFenetre, Liens liens, Textes textes, QObject *parent);

    virtual QCoro::Task<> chargerFiche() = 0;
    virtual QCoro::Task<> chargerListes() = 0;
    // Takes a row of the tab as the edited and loaded copies.
    virtual void installer(const LigneBrute &ligne) = 0;
    // The edits are kept as the loaded copy: the server holds them.
    virtual void garderEdition() = 0;

    // Before a save is sent: false, the refusal shown, once the session has left the window's
    // company; else the save is under way.
    bool commencerEnvoi();
    // The end of a load: the row of record `id` among the tab's rows, else the record is
    // unavailable.
    QCoro::Task<> chargerLigne(qint64 societe, qint64 id, TacheCle::Jeton jeton);
    // The end of a save sent with `code`: its failure shown, else the tab's rows refreshed and
    // the saved row installed, found by its code (the one received for a new record), else by
    // `autre` for a new record.
    using Recherche = std::function<std::optional<qsizetype>(const TableLignes &)>;
    QCoro::Task<bool> finirEnregistrement(Origine origine, QString code, FicheOnglet::Envoi reponse,
                                          bool fermer, Recherche autre);

    const QString m_onglet;
    const qint64 m_idFenetre;
    Liens m_liens;
    OrigineFiche *m_origine;
    TacheCle m_chargement;
    TacheCle m_listes;
    qint64 m_idCourant = 0;
    QString m_code;
    bool m_pret = false;
    std::optional<QString> m_erreur;
    bool m_enregistrement = false;

private:
    Textes m_textes;
};
