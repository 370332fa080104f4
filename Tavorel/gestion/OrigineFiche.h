#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AuthViewModel;
class QLabel;
class QWidget;

// The server and company a record window was loaded under. A record's id means something only
// in its company: once the session has moved to another server or company (or closed), the
// window's saves and actions must send nothing, or one company's values would overwrite another
// company's record of the same id. Every record window keeps one, checks it before it sends,
// and shows why it refuses.
class OrigineFiche : public QObject
{
    Q_OBJECT

public:
    // Takes the session's current server and company as the window's origin.
    explicit OrigineFiche(const AuthViewModel &auth, QObject *parent = nullptr);

    QString serveur() const { return m_serveur; }
    std::optional<qint64> societe() const { return m_societe; }

    // Why the window may not send now; none while the session is still the window's.
    std::optional<QString> motifRefus() const;
    bool valide() const { return !motifRefus(); }
    // The check a window makes before it sends: true to go on; otherwise emits refus() with
    // the reason and the caller sends nothing.
    bool autoriser();

    // A line for the window that shows the reason while the session is elsewhere, hidden
    // otherwise (red, plain text).
    QLabel *bandeau(QWidget *parent);

Q_SIGNALS:
    // The session moved to or from the window's origin.
    void validiteChange(bool valide);
    void refus(const QString &motif);

private:
    void suivre();

    QPointer<const AuthViewModel> m_auth;
    QString m_serveur;
    std::optional<qint64> m_societe;
    QString m_nomSociete;
    bool m_valide = false;
};
