#pragma once

#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"
#include "session/GestionState.h"

#include "Formulaire.h"
#include "LigneBrute.h"
#include "Origine.h"
#include "TableLignes.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class AuthViewModel;

// The rows of a tab's list for a record window: refreshed from the server, else the stored
// copy, else none (a failure is not reported).
QCoro::Task<TableLignes> lignesOnglet(qint64 societe, QString onglet);
// The first row whose "Id" cell is the number `id`; a linear pass.
std::optional<qsizetype> rangId(const TableLignes &lignes, qint64 id);
// The stored copy only, none when nothing is stored; the server is not asked.
QCoro::Task<std::optional<TableLignes>> lignesStockees(qint64 societe, QString onglet);

// A new record whose save reply names no row: the row that is it, among the rows, knowing the
// greatest id held before the save.
using RechercheNouvelle =
    std::function<std::optional<qsizetype>(const TableLignes &lignes, qint64 idAvant)>;

// One save of a tab's record through the generic record save.
struct EnvoiLigne
{
    Origine origine;
    QString post;
    QString onglet;
    // Empty for a new record.
    QString code;
    Formulaire champs;
    RechercheNouvelle autre;
};

struct RetourLigne
{
    // The failure's message; nothing else then.
    std::optional<QString> echec;
    // The reply's text (a new record's code).
    QString recu;
    // The saved row, found again by its code (the one received for a new record), else by
    // `autre`.
    std::optional<LigneBrute> ligne;
};

// Sends the record, reads the tab's rows again and finds the saved row; open lists are told to
// reload whether it was found or not.
QCoro::Task<RetourLigne> envoyerLigne(EnvoiLigne envoi);

struct TextesOnglet
{
    // The tab whose rows hold the records.
    QString onglet;
    // The server table a save goes to.
    QString post;
    // No row for the record's id.
    QString introuvable;
    // Saved, but no row found afterwards.
    QString nonRetrouve;
    // A new record shows only once the rows are read.
    bool nouvelleApresLignes = false;
};

// The record in progress of a window whose record is a row of its tab: loaded from the tab's
// rows by its id, saved through the generic record save from the snapshot taken before the
// first wait, then found again in the refreshed rows. Each window says what a new record is,
// how a row reads, what stops a save and what it sends. Main thread.
template <typename V> class FicheOnglet : public FicheEnCoursDe<V>
{
public:
    using Instantane = typename FicheEnCoursDe<V>::Instantane;

    const TextesOnglet &textesOnglet() const { return m_textes; }
    // The message shown: the unavailable record, a refused or failed save.
    const std::optional<QString> &erreur() const { return m_erreur; }
    // The records shown before and after this one in the tab.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const
    {
        return m_gestion ? m_gestion->voisins(m_textes.onglet, this->id())
                         : std::pair<std::optional<qint64>, std::optional<qint64>>();
    }

    // Closes the window once a save asked to.
    std::function<void()> fermer;

    // The window moved to `id`: the tab's list selects it.
    void suivreDansListe(qint64 id) const
    {
        if (m_gestion)
            m_gestion->suivreFiche(m_textes.onglet, id);
    }

    // Loads the record of `id()`; only the newest load installs. Without a company the record
    // stays not ready.
    QCoro::Task<> charger()
    {
        const qint64 societe = this->origine().societe();
        if (societe < 1)
            co_return;
        const TacheCle::Jeton jeton = m_chargement.demarrer();
        QPointer<FicheEnCours> moi(this);
        m_erreur.reset();
        const qint64 id = this->id();
        this->chargementCommence(id);
        QCoro::Task<> avant = preparer(societe);
        co_await std::move(avant);
        if (!moi || !jeton)
            co_return;
        if (id == 0 && !m_textes.nouvelleApresLignes) {
            installer(0, QString(), nouvelle());
            co_return;
        }
        QCoro::Task<TableLignes> lecture = lignesOnglet(societe, m_textes.onglet);
        const TableLignes lignes = co_await std::move(lecture);
        if (!moi || !jeton)
            co_return;
        lignesLues(lignes);
        if (id == 0) {
            installer(0, QString(), nouvelle());
        } else if (const std::optional<qsizetype> rang = rangId(lignes, id)) {
            const LigneBrute l = lignes.ligne(*rang);
            installer(id, l.code(), depuisLigne(l));
        } else {
            this->chargementEchoue();
            definirErreur(m_textes.introuvable);
        }
    }

    // Saves the record as it is now; true once saved and found again (then closes when
    // `fermer`), or when there was nothing to send. Off until the record is installed and while
    // another action runs.
    QCoro::Task<bool> enregistrer(bool fermer)
    {
        if (!this->disponible())
            co_return false;
        if (!aEnvoyer()) {
            if (fermer && this->fermer)
                this->fermer();
            co_return true;
        }
        if (const std::optional<QString> refus = refusAvantEnvoi(this->v())) {
            definirErreur(refus);
            co_return false;
        }
        const std::optional<Instantane> s = this->prendre();
        if (!s)
            co_return false;
        definirErreur(std::nullopt);
        EnvoiLigne e;
        e.origine = s->prise.origine;
        e.post = m_textes.post;
        e.onglet = m_textes.onglet;
        e.code = s->prise.code;
        e.champs = champs(s->valeurs, s->prise.code);
        if (e.code.isEmpty())
            e.autre = rechercheNouvelle(s->valeurs);
        QPointer<FicheEnCours> moi(this);
        QCoro::Task<RetourLigne> envoi = envoyerLigne(std::move(e));
        const RetourLigne r = co_await std::move(envoi);
        if (!moi)
            co_return false;
        co_return terminer(*s, r, fermer);
    }

protected:
    FicheOnglet(qint64 id, TextesOnglet textes, AuthViewModel *auth, GestionState *gestion,
                QObject *parent)
        : FicheEnCoursDe<V>(*OrigineFiche::ouverte(auth), parent), m_textes(std::move(textes)),
          m_auth(auth), m_gestion(gestion)
    {
        this->origine().setParent(this);
        this->definirId(id);
    }

    // The record a new window starts from.
    virtual V nouvelle() const { return V(); }
    virtual V depuisLigne(const LigneBrute &ligne) const = 0;
    // Work a load does first (lists the record's fields read).
    virtual QCoro::Task<> preparer(qint64 societe)
    {
        Q_UNUSED(societe);
        co_return;
    }
    // The tab's rows as a load read them.
    virtual void lignesLues(const TableLignes &lignes) { Q_UNUSED(lignes); }
    // Just before `v` is installed (loaded or saved).
    virtual void avantInstallation(const V &v) { Q_UNUSED(v); }
    // Whether a save sends anything; otherwise it only closes.
    virtual bool aEnvoyer() const { return this->modifiee(); }
    // What stops a save before anything is sent.
    virtual std::optional<QString> refusAvantEnvoi(const V &v) const
    {
        Q_UNUSED(v);
        return std::nullopt;
    }
    // The columns a save of `v` sends, the record's code being `code`.
    virtual Formulaire champs(const V &v, const QString &code) const = 0;
    // How a new record is found when the reply names no row; none: by its code only.
    virtual RechercheNouvelle rechercheNouvelle(const V &v) const
    {
        Q_UNUSED(v);
        return {};
    }
    // A save that went through but whose row is not listed: a new record keeps the code it
    // received, so that the next save updates it rather than makes another.
    virtual void nonRetrouvee(const Instantane &s, const QString &recu)
    {
        if (s.prise.code.isEmpty() && !recu.isEmpty())
            this->definirCode(recu);
    }

    void definirErreur(std::optional<QString> erreur)
    {
        m_erreur = std::move(erreur);
        Q_EMIT this->change();
    }

    AuthViewModel *auth() const { return m_auth; }
    GestionState *gestion() const { return m_gestion; }

private:
    void installer(qint64 id, const QString &code, const V &v)
    {
        avantInstallation(v);
        FicheEnCoursDe<V>::installer(id, code, v);
    }

    bool terminer(const Instantane &s, const RetourLigne &r, bool fermer)
    {
        // Another record took the window meanwhile: the answer is not this one's.
        if (!this->toujours(s.prise, false))
            return false;
        if (r.echec) {
            m_erreur = r.echec;
            return false;
        }
        if (r.ligne) {
            // Loads started meanwhile would install an older copy of the row.
            m_chargement.annuler();
            installer(r.ligne->id(), r.ligne->code(), depuisLigne(*r.ligne));
            // The close guard lets a record go only once it is free.
            s.prise.occupation.liberer();
            if (fermer && this->fermer)
                this->fermer();
            return true;
        }
        nonRetrouvee(s, r.recu);
        this->marquerEnregistre(s);
        m_erreur = m_textes.nonRetrouve;
        return false;
    }

    TextesOnglet m_textes;
    AuthViewModel *m_auth;
    GestionState *m_gestion;
    TacheCle m_chargement;
    std::optional<QString> m_erreur;
};
