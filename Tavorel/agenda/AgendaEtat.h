#pragma once

#include "agenda/AgendaSaisie.h"
#include "agenda/EtatFicheOnglet.h"
#include "commun/FenetresValeurs.h"
#include "session/GestionState.h"

#include "TableLignes.h"

#include <QTime>

#include <QCoroTask>

#include <functional>
#include <optional>

// The state of an agenda event window: the event taken from the rows of the "Agenda" list, its
// edited and loaded copies, the proposals of the type and category fields, and the save through
// the generic record save, under the company the window was opened in. Main thread.
class AgendaEtat : public EtatFicheOnglet<AgendaSaisie>
{
    Q_OBJECT

public:
    struct Environnement : Liens
    {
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

    const QStringList &types() const { return m_types; }
    const QStringList &categories() const { return m_categories; }
    QString titre() const;
    QString heureActuelle(int decalage) const;
    // The proposals of a field: the server list's labels and the texts of the events' column,
    // distinct and in the French order.
    static QStringList propositions(const QList<GestionState::ValeurListe> &serveur,
                                    const TableLignes &lignes, const QString &colonne);

    // The form's rules when the two flags change.
    void changerPlusieursJours(bool actif);
    void changerJournee(bool actif);

private:
    AgendaSaisie nouvelle() const override;
    AgendaSaisie depuisLigne(const LigneBrute &ligne) const override
    {
        return AgendaSaisie::depuis(ligne);
    }
    // A new event is sent even unchanged.
    bool aEnvoyer() const override { return modifiee() || code().isEmpty(); }
    std::optional<QString> refusAvantEnvoi(const AgendaSaisie &v) const override;
    Formulaire champs(const AgendaSaisie &v, const QString &code) const override;
    QCoro::Task<> chargerListes() override;

    FenetreAgenda m_fenetre;
    std::function<QTime()> m_horloge;
    QStringList m_types;
    QStringList m_categories;
};
