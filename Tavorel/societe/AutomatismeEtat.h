#pragma once

#include "commun/FenetresValeurs.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class OrigineFiche;

// The state of the automation editor: the eight values of one "Automatismes" record, edited and
// loaded copies, and its save through the generic record save, under the company the window was
// opened in. Main thread.
class AutomatismeEtat : public QObject
{
    Q_OBJECT

public:
    struct Saisie
    {
        QString titre;
        QString periodicite;
        QString depart;
        QString maxLog;
        QString script;
        QString commentaires;
        bool actif = false;
        bool messages = false;
        bool operator==(const Saisie &) const = default;
    };

    static inline const QString texteTitreVide =
        QStringLiteral("Indiquez le titre de l'automatisme.");
    static inline const QString texteMemoLogs =
        QStringLiteral("« Mémo logs » doit être un nombre entier de jours.");

    // The values of a list row ("Actif" and "Messages" ticked for true, 1 and "1").
    static Saisie depuis(const LigneBrute &ligne);
    // The "Mémo logs" text of a row's MaxLog: "" for 0, whole days truncated toward zero; a value
    // that is not finite or beyond 64 bits keeps its text (the save then refuses it).
    static QString texteMaxLog(const LigneBrute &ligne);
    // The "D-MaxLog" sent: "0" when empty, the integer read with blanks around ignored; none when
    // the text is no whole number within 64 bits.
    static std::optional<QString> maxLogEnvoye(const QString &texte);

    AutomatismeEtat(FenetreAutomatisme fenetre, AuthViewModel *auth, std::function<void()> fermer,
                    QObject *parent = nullptr);

    OrigineFiche &origine() const { return *m_origine; }
    const QString &code() const { return m_code; }
    const Saisie &v() const { return m_v; }
    const Saisie &original() const { return m_original; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return m_enregistrement; }
    bool modifiee() const { return m_v != m_original; }
    QString titre() const;

    void setV(const Saisie &v);
    void charger();
    QCoro::Task<bool> enregistrer(bool fermer);

Q_SIGNALS:
    void change();

private:
    FenetreAutomatisme m_fenetre;
    std::function<void()> m_fermer;
    OrigineFiche *m_origine;
    QString m_code;
    Saisie m_v;
    Saisie m_original;
    std::optional<QString> m_erreur;
    bool m_enregistrement = false;
};
