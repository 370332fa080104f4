#pragma once

#include "Origine.h"
#include "commun/FenetresValeurs.h"
#include "documents/DevisReponse.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <QCoroTask>

size_t qHash(const FenetreDevis &f, size_t graine = 0);

// The stored form of a window value: {"id", "instance" when present, "table" when present}.
// Decoding needs an integer "id"; "instance" and "table" may be missing or null.
namespace FenetreDevisJSON {
QJsonObject encoder(const FenetreDevis &f);
std::optional<FenetreDevis> decoder(const QJsonObject &o);
} // namespace FenetreDevisJSON

// The application's one store of new documents: it creates the server draft and preloads its
// reply before the new window can show it, counts the creations running (the new-document
// actions wait for 0) and keeps each failure's text for its window. Main thread only; only
// `revision` and `nombreCreationsEnCours` notify.
class DevisFenetreStore : public QObject
{
    Q_OBJECT

public:
    explicit DevisFenetreStore(QObject *parent = nullptr);

    int revision() const { return m_revision; }
    int nombreCreationsEnCours() const { return m_nombreCreationsEnCours; }
    bool enChargement(const FenetreDevis &f) const { return m_chargements.contains(f); }

    // Registers a new-document window before it opens; false when the value is already pending.
    // With an origin, the window opens under it (its draft is created there).
    bool preparer(const FenetreDevis &f);
    bool preparer(const FenetreDevis &f, const Origine &origine);
    // Creates the draft of the value's kind under `origine`, loads it and publishes id and
    // reply; a failure is recorded, and nothing is sent once the session has left the origin.
    // A value forgotten meanwhile has its draft abandoned on the server.
    QCoro::Task<> creer(Origine origine, FenetreDevis f);

    std::optional<qint64> identifiant(const FenetreDevis &f) const;
    std::optional<DevisReponse> reponse(const FenetreDevis &f) const;
    std::optional<QString> erreur(const FenetreDevis &f) const;
    // The origin the value's draft is made under, once given to preparer() or creer().
    std::optional<Origine> origine(const FenetreDevis &f) const;
    void oublier(const FenetreDevis &f);

Q_SIGNALS:
    void revisionChange(int revision);
    void nombreCreationsEnCoursChange(int nombre);

private:
    void incrementer();
    void compter();

    int m_revision = 0;
    int m_nombreCreationsEnCours = 0;
    QSet<FenetreDevis> m_chargements;
    QHash<FenetreDevis, qint64> m_identifiants;
    QHash<FenetreDevis, DevisReponse> m_reponses;
    QHash<FenetreDevis, QString> m_erreurs;
    QHash<FenetreDevis, Origine> m_origines;
};
