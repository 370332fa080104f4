#pragma once

#include "agenda/AgendaSaisie.h"
#include "commun/FenetresValeurs.h"
#include "commun/TacheCle.h"
#include "session/GestionState.h"

#include "Contact.h"
#include "TableLignes.h"

#include <QObject>
#include <QTime>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class OrigineFiche;
class RepertoireViewModel;

// The state of an agenda event window: the event taken from the rows of the "Agenda" list, its
// edited and loaded copies, the proposals of the type and category fields, and the save through
// the generic record save, under the company the window was opened in. Main thread.
class AgendaEtat : public QObject
{
    Q_OBJECT

public:
    struct Environnement
    {
        AuthViewModel *auth = nullptr;
        GestionState *gestion = nullptr;
        RepertoireViewModel *repertoire = nullptr;
        std::function<void()> fermer;
        // Tests set the clock of the default times.
        std::function<QTime()> horloge;
    };

    static inline const QString texteIntrouvable = QStringLiteral("Événement introuvable.");
    static inline const QString texteDateManquante =
        QStringLiteral("Indiquez la date de l'événement.");
    static inline const QString texteHeureIllisible =
        QStringLiteral("Heure de début illisible (ex. 9:30).");
    static inline const QString texteNonRetrouve = QStringLiteral(
        "Événement enregistré, mais introuvable dans la liste : rouvrez-le depuis l'Agenda.");

    AgendaEtat(FenetreAgenda fenetre, Environnement environnement, QObject *parent = nullptr);

    OrigineFiche &origine() const { return *m_origine; }
    qint64 idCourant() const { return m_idCourant; }
    const QString &code() const { return m_code; }
    bool pret() const { return m_pret; }
    const AgendaSaisie &v() const { return m_v; }
    const AgendaSaisie &original() const { return m_original; }
    const QStringList &types() const { return m_types; }
    const QStringList &categories() const { return m_categories; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    bool enregistrement() const { return m_enregistrement; }
    bool modifiee() const { return m_v != m_original; }
    QList<Contact> contacts() const;
    QString titre() const;
    // The events shown before and after this one in the "Agenda" list.
    std::pair<std::optional<qint64>, std::optional<qint64>> voisins() const;
    QString heureActuelle(int decalage) const;
    // The proposals of a field: the server list's labels and the texts of the events' column,
    // distinct and in the French order.
    static QStringList propositions(const QList<GestionState::ValeurListe> &serveur,
                                    const TableLignes &lignes, const QString &colonne);

    void setV(const AgendaSaisie &v);
    // The form's rules when the two flags change.
    void changerPlusieursJours(bool actif);
    void changerJournee(bool actif);

    // Loads the event and the proposals once the window shows.
    void demarrer();
    // Shows another event (the caller has asked about unsaved edits).
    void definirIdCourant(qint64 id);
    QCoro::Task<> chargerEvenement();
    QCoro::Task<> chargerListes();
    QCoro::Task<bool> enregistrer(bool fermer);
    // Saves without closing, then shows `id` when the save went through.
    QCoro::Task<bool> enregistrerPuisAller(qint64 id);

Q_SIGNALS:
    void change();

private:
    FenetreAgenda m_fenetre;
    Environnement m_env;
    OrigineFiche *m_origine;
    TacheCle m_chargement;
    TacheCle m_listes;
    qint64 m_idCourant = 0;
    QString m_code;
    bool m_pret = false;
    AgendaSaisie m_v;
    AgendaSaisie m_original;
    QStringList m_types;
    QStringList m_categories;
    std::optional<QString> m_erreur;
    bool m_enregistrement = false;
};
