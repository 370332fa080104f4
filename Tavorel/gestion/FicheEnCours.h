#pragma once

#include "Origine.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class OrigineFiche;

// The record a record window edits, one piece for every record window: its origin, its id and
// code, a count bumped at every install, and whether it is ready (installed, no load running)
// and busy (a user action running).
//
// A user action (save, delete, duplicate, upload, confirm…) takes its `Prise` before its first
// wait (`commencer`, or `prendre` for the values too) and sends only that; after a wait it checks
// `toujours` (the same install) before it goes on, else refuses with the window's line. The
// snapshot holds the record busy (its `Occupation`) until the action lets the last copy of it
// go, whichever way it ends. A question asked back by the server re-sends the same snapshot.
// Success marks the snapshot saved, never the values as they are now: what was typed during the
// save stays an edit. Moving to another record marks it not ready before the load begins; "Ne pas
// enregistrer" first takes the values back to the loaded ones. The action's coroutine goes to
// `lancer`: it is kept until it ends and quitting waits for it.
class FicheEnCours : public QObject
{
    Q_OBJECT

public:
    // The record busy while a copy of this lives; it ends by itself with the last one. `liberer`
    // ends it at once for every copy: before what needs the record free (closing the window).
    class Occupation
    {
    public:
        Occupation() = default;
        explicit operator bool() const { return m_jeton && m_jeton->fiche; }
        void liberer() const;

    private:
        friend class FicheEnCours;
        struct Jeton
        {
            QPointer<FicheEnCours> fiche;
            ~Jeton();
        };
        std::shared_ptr<Jeton> m_jeton;
    };

    struct Prise
    {
        Origine origine;
        qint64 id = 0;
        QString code;
        quint64 installation = 0;
        // Empty for a record only looked at (`releve`).
        Occupation occupation;
    };

    explicit FicheEnCours(OrigineFiche &origine, QObject *parent = nullptr);
    ~FicheEnCours() override;

    OrigineFiche &origine() const { return *m_origine; }
    qint64 id() const { return m_id; }
    const QString &code() const { return m_code; }
    quint64 installation() const { return m_installation; }
    bool pret() const { return m_pret; }
    bool occupe() const { return m_occupe > 0; }
    // What the toolbar and the moves read: the record installed and no action running.
    bool disponible() const { return m_pret && m_occupe == 0; }
    // Pending edits: the current values differ from the loaded ones.
    virtual bool modifiee() const { return false; }
    // "Ne pas enregistrer": the current values go back to the loaded ones.
    virtual void abandonner() {}
    // Moving to record `id` once its edits are settled: the edits dropped, not ready before the
    // load begins.
    void deplacer(qint64 id)
    {
        abandonner();
        chargementCommence(id);
    }

    // The line shown when an action's record was replaced while it waited.
    QString texteRemplacee = QStringLiteral("La fiche a changé pendant l'opération : rien n'a été envoyé.");

    // A load of record `id` starts: not ready until it is installed.
    void chargementCommence(qint64 id);
    // The load ended without a record: stays not ready.
    void chargementEchoue();
    // The window follows the session to another origin, holding nothing of the previous one
    // (the company window): no record installed until the next install, under `origine`.
    void changerOrigine(OrigineFiche &origine);
    // A new record received its code from its first save.
    void definirCode(const QString &code);
    void definirId(qint64 id) { m_id = id; }

    // A user action starts on the record as it is: none (and the refusal shown through the
    // origin) when the record is not installed, another action runs, or the session left the
    // window's origin. Busy while the snapshot (or a copy) lives.
    std::optional<Prise> commencer();
    // Busy for an action that takes no snapshot (a question on the record, a shipment request).
    Occupation occuper();
    // The record as installed now, without making it busy: what a question asked about it
    // checks with `toujours` once answered.
    Prise releve() const;
    // The action's record is still the one installed; otherwise emits `refus` with the
    // window's line when `signaler`.
    bool toujours(const Prise &prise, bool signaler = true);
    // The same install, ready or not (a reload after the save runs).
    bool installee(const Prise &prise) const { return prise.installation == m_installation; }

    // Keeps the action's coroutine until it ends (see EnregistrementsEnVol).
    void lancer(QCoro::Task<> action);

Q_SIGNALS:
    void change();
    void refus(const QString &motif);

protected:
    // A record is in place: bumps the count, ready.
    void installe(qint64 id, const QString &code);

private:
    void relacher();

    OrigineFiche *m_origine;
    qint64 m_id = 0;
    QString m_code;
    quint64 m_installation = 0;
    bool m_pret = false;
    int m_occupe = 0;
};

// The same with the record's values: the loaded copy, the copy last sent and the current one.
// V is a value type with operator==.
template <typename V> class FicheEnCoursDe : public FicheEnCours
{
public:
    struct Instantane
    {
        Prise prise;
        V valeurs;
    };

    using FicheEnCours::FicheEnCours;

    const V &v() const { return m_v; }
    const V &charge() const { return m_charge; }
    const std::optional<V> &envoye() const { return m_envoye; }
    bool modifiee() const override { return pret() && !(m_v == m_charge); }

    void setV(V v)
    {
        if (v == m_v)
            return;
        m_v = std::move(v);
        Q_EMIT change();
    }
    template <typename F> void modifier(F &&f)
    {
        V v = m_v;
        f(v);
        setV(std::move(v));
    }

    // A record read from the server: loaded and current copies, ready.
    void installer(qint64 id, const QString &code, V valeurs)
    {
        m_charge = valeurs;
        m_v = std::move(valeurs);
        m_envoye.reset();
        installe(id, code);
    }
    void abandonner() override
    {
        if (m_v == m_charge)
            return;
        m_v = m_charge;
        Q_EMIT change();
    }
    // The action's snapshot: the record and the values to send, taken now.
    std::optional<Instantane> prendre()
    {
        const std::optional<Prise> p = commencer();
        if (!p)
            return std::nullopt;
        m_envoye = m_v;
        return Instantane{*p, m_v};
    }
    // The snapshot went through: it becomes the loaded copy (or `recu`, what the server kept);
    // edits made since it was taken stay edits. Nothing when another record is installed.
    void marquerEnregistre(const Instantane &s, std::optional<V> recu = std::nullopt)
    {
        if (!installee(s.prise))
            return;
        const V nouveau = recu ? *recu : s.valeurs;
        if (m_v == s.valeurs)
            m_v = nouveau;
        m_charge = nouveau;
        Q_EMIT change();
    }

private:
    V m_charge{};
    V m_v{};
    std::optional<V> m_envoye;
};
