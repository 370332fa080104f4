#pragma once

#include "Contact.h"
#include "Origine.h"

#include "commun/TacheCle.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The state of the sheet that sets a client's own web password: the server is asked whether one
// exists, the user confirms a first one when it does not, then types it twice and saves. The
// password lives only in `passe`/`confirmation` and in the save request; it is emptied after a
// save. Main thread.
class MotDePasseClient : public QObject
{
    Q_OBJECT

public:
    MotDePasseClient(Contact client, qint64 societe, QObject *parent = nullptr);

    const Contact &client() const { return m_client; }
    qint64 societe() const { return m_societe; }
    // The password is sent under the origin of the session when the sheet opened on its
    // company; opened from a record window, under the window's.
    void definirOrigine(const Origine &origine) { m_origine = origine; }

    QString passe() const { return m_passe; }
    QString confirmation() const { return m_confirmation; }
    void setPasse(const QString &passe);
    void setConfirmation(const QString &confirmation);

    bool pret() const { return m_pret; }
    bool enregistrement() const { return m_enregistrement; }
    std::optional<QString> erreur() const { return m_erreur; }

    // Characters as the user sees them (an accented letter counts one, whatever its bytes).
    static int longueur(const QString &texte);
    // At least 8 characters, the confirmation equal to the password exactly, entry allowed and
    // no save running.
    bool peutEnregistrer() const;

    // Asks the server whether the client has a password: yes → entry; no → `avertissement`;
    // an answer without the flag → "Vérification impossible."; a failure → its message.
    QCoro::Task<> verifier();
    // After the warning, the user chose to define a first password.
    void continuer();
    // Sends the password; on success empties both fields and asks to close.
    QCoro::Task<> enregistrer();

Q_SIGNALS:
    void change();
    // The server said the client has no password yet: the sheet asks whether to define one.
    void avertissement();
    // The first field should take the focus.
    void saisie();
    void fermer();

private:
    Contact m_client;
    qint64 m_societe = 0;
    std::optional<Origine> m_origine;
    QString m_passe;
    QString m_confirmation;
    bool m_pret = false;
    bool m_enregistrement = false;
    std::optional<QString> m_erreur;
    TacheCle m_verification;
};
