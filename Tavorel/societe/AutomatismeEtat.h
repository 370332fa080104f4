#pragma once

#include "commun/FenetresValeurs.h"
#include "gestion/FicheEnCours.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;

// The eight values of one "Automatismes" record as the editor shows them.
struct AutomatismeSaisie
{
    QString titre;
    QString periodicite;
    QString depart;
    QString maxLog;
    QString script;
    QString commentaires;
    bool actif = false;
    bool messages = false;
    bool operator==(const AutomatismeSaisie &) const = default;
};

// The state of the automation editor: the record in progress (installed from the list row the
// window was opened on, or new), and its save through the generic record save, under the
// company the window was opened in. Main thread.
class AutomatismeEtat : public FicheEnCoursDe<AutomatismeSaisie>
{
    Q_OBJECT

public:
    using Saisie = AutomatismeSaisie;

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

    const Saisie &original() const { return charge(); }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return occupe(); }
    QString titre() const;

    // Installs the row the window was opened on (a new automation: empty values, no code).
    void charger();
    QCoro::Task<bool> enregistrer(bool fermer);

private:
    void setErreur(std::optional<QString> erreur);

    FenetreAutomatisme m_fenetre;
    std::function<void()> m_fermer;
    std::optional<QString> m_erreur;
};
