#pragma once

#include "Origine.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AuthViewModel;
class QLabel;
class QWidget;

// The server, company and user a record window was opened under. A record's id means something
// only in its company: once the session has moved to another server, company or user (or
// closed), the window sends nothing, or one company's values would overwrite another company's
// record of the same id. Every record window keeps one and hands `valeur()` to each service call,
// which sends the origin's company and refuses below the window too (sousOrigine); the window
// checks first (`autoriser`) to leave its fields as typed and show why.
class OrigineFiche : public QObject
{
    Q_OBJECT

public:
    // Takes the session's current server, company and user as the window's origin.
    explicit OrigineFiche(const AuthViewModel &auth, QObject *parent = nullptr);
    // A window opened by another record window keeps that window's origin.
    explicit OrigineFiche(const Origine &origine, QObject *parent = nullptr);

    // The session now, as an origin for a window about to open; none without a company.
    static std::optional<Origine> courante(const AuthViewModel &auth);
    // The origin of a window opening now: the session's, none without a session (`auth` null).
    // Made before the record in progress that keeps it, which then takes it as its child.
    static OrigineFiche *ouverte(const AuthViewModel *auth, QObject *parent = nullptr);

    const Origine &valeur() const { return m_origine; }
    QString serveur() const { return m_origine.serveur; }
    // The company requests go to; 0 when the window was opened without one.
    qint64 societe() const { return m_origine.societe; }

    // Why the window may not send now; none while the session is still the window's.
    std::optional<QString> motifRefus() const;
    bool valide() const { return !motifRefus(); }
    // The check a window makes before it sends: true to go on; otherwise emits refus() with
    // the reason and the caller sends nothing.
    bool autoriser();

    // A line for the window that shows the reason while the session is elsewhere, hidden
    // otherwise (red, plain text).
    QLabel *bandeau(QWidget *parent);

    // For what holds an origin but no window of its own (ids chosen in a list): true once the
    // session has left `origine`, the caller then sends nothing; the reason is told in an alert
    // titled `titre`, window-modal to `fenetre`, and awaited.
    static QCoro::Task<bool> refuser(Origine origine, QString titre, QPointer<QWidget> fenetre);

Q_SIGNALS:
    // The session moved to or from the window's origin.
    void validiteChange(bool valide);
    void refus(const QString &motif);

private:
    void suivre();

    Origine m_origine;
    bool m_valide = false;
};
