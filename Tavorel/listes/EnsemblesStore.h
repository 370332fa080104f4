#pragma once

#include "listes/Ensemble.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>

// The saved selections of this computer, one ordered list per server, company and tab, kept in
// the user defaults and read through an in-memory cache that is filled on first read and never
// emptied. Nothing goes to the server. Main thread only.
class EnsemblesStore : public QObject
{
    Q_OBJECT

public:
    // In the order of the window's buttons.
    enum class Operation
    {
        cumul,
        intersection,
        soustraction
    };
    static constexpr std::array<Operation, 3> operations = {
        Operation::cumul, Operation::intersection, Operation::soustraction};
    // "∪", "∩", "−" (the minus sign): the joint of a combination's name.
    static QString valeurBrute(Operation operation);
    // "Cumuler", "Intersection", "Soustraire".
    static QString libelle(Operation operation);

    // What a stored value gave: the readable sets in stored order, and whether anything of it
    // could not be read (a value of another shape, or some malformed entries).
    struct Lecture
    {
        QList<Ensemble> ensembles;
        bool illisible = false;

        bool operator==(const Lecture &) const = default;
    };

    static EnsemblesStore &shared();
    explicit EnsemblesStore(QObject *parent = nullptr);

    // "ensembles." + server + "|" + company + "." + tab. The server is the stored address
    // ("tl_serveur", else the default host) as normalised for requests, without scheme and
    // "/app/": two servers never share the sets of their company numbers.
    static QString cle(qint64 societe, const QString &onglet);
    // Where an unreadable stored value of `cle` is kept before it is first overwritten.
    static QString cleIllisible(const QString &cle);

    // The list of a company's tab (company 0 when none is chosen): from the cache, else read
    // from the user defaults entry by entry, keeping every readable set.
    QList<Ensemble> ensembles(qint64 societe, const QString &onglet);
    // Replaces the list at once in the cache, then in the user defaults. A stored value that
    // could not be wholly read is first copied under cleIllisible() (once), so no set the user
    // made is lost by the rewrite.
    void enregistrer(const QList<Ensemble> &liste, qint64 societe, const QString &onglet);

    // Starts from the first set's ids; each following set is added (cumul), intersected
    // (intersection) or removed (soustraction). Empty for no set.
    static QSet<qint64> combinaison(const QList<Ensemble> &ensembles, Operation operation);

    // The stored form: the UTF-8 JSON array of the sets, in list order.
    static QByteArray encoder(const QList<Ensemble> &liste);
    // Reads a stored value: absent gives an empty readable list; a value that is not data
    // or not a JSON array is unreadable as a whole; in an array, each malformed entry is
    // skipped and marks the value unreadable.
    static Lecture decoder(const QVariant &stocke);

    const QHash<QString, QList<Ensemble>> &cache() const { return m_cache; }

Q_SIGNALS:
    // The cache changed: views that show sets redraw.
    void cacheChange();

private:
    void conserverIllisible(const QString &cle);

    QHash<QString, QList<Ensemble>> m_cache;
};
