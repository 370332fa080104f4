/*
 * Keeps the saved sets of each server, company and tab in the settings, with a cache in front.
 * ensembles() fills the cache on first read; enregistrer() updates cache and settings, then
 * signals the change. Stored data that cannot be fully decoded is copied aside before being
 * overwritten.
 */
#include "listes/EnsemblesStore.h"

#include "Reglages.h"
#include "UrlServeur.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringBuilder>

QString EnsemblesStore::valeurBrute(Operation operation)
{
    switch (operation) {
    case Operation::cumul:
        return QStringLiteral("\u222A");
    case Operation::intersection:
        return QStringLiteral("\u2229");
    case Operation::soustraction:
        return QStringLiteral("\u2212");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString EnsemblesStore::libelle(Operation operation)
{
    switch (operation) {
    case Operation::cumul:
        return QStringLiteral("Cumuler");
    case Operation::intersection:
        return QStringLiteral("Intersection");
    case Operation::soustraction:
        return QStringLiteral("Soustraire");
    }
    return {};
}

EnsemblesStore &EnsemblesStore::shared()
{
    // Created at the first call and never deleted, so it outlives other static objects.
    static auto *instance = new EnsemblesStore;
    return *instance;
}

EnsemblesStore::EnsemblesStore(QObject *parent) : QObject(parent)
{}

QString EnsemblesStore::cle(qint64 societe, const QString &onglet)
{
    // Company 12 on a server with key "s" gives "ensembles.s|12.Répertoire". The current server is
    // read at each call, so a change of server leads to other entries.
    return QStringLiteral("ensembles.") % serveurCourant().cle() % u'|' % QString::number(societe) %
           u'.' % onglet;
}

QString EnsemblesStore::cleIllisible(const QString &cle)
{
    return cle + QStringLiteral(".illisible");
}

QList<Ensemble> EnsemblesStore::ensembles(qint64 societe, const QString &onglet)
{
    const QString c = cle(societe, onglet);
    const auto it = m_cache.constFind(c);
    if (it != m_cache.cend())
        return *it;
    // Filled at once but without a signal: the value is the one being returned, so no view
    // has anything to redraw, and a read made while a view is being built stays quiet.
    const QList<Ensemble> liste = decoder(Reglages::valeur(c)).ensembles;
    m_cache.insert(c, liste);
    return liste;
}

void EnsemblesStore::enregistrer(const QList<Ensemble> &liste, qint64 societe,
                                 const QString &onglet)
{
    const QString c = cle(societe, onglet);
    m_cache.insert(c, liste);
    // Must run before the write, which replaces the value it may need to copy.
    conserverIllisible(c);
    Reglages::ecrire(c, encoder(liste));
    Q_EMIT cacheChange();
}

void EnsemblesStore::conserverIllisible(const QString &c)
{
    const QVariant brut = Reglages::valeur(c);
    if (!brut.isValid() || !decoder(brut).illisible)
        return;
    // A copy per distinct unreadable value: the same value is never copied twice, and an
    // older copy is never replaced.
    const QString base = cleIllisible(c);
    // If ".illisible" holds another value, ".illisible.2" is tried next, and so on up to a free
    // key or an identical copy.
    for (int n = 1;; ++n) {
        const QString copie = n == 1 ? base : base % u'.' % QString::number(n);
        const QVariant deja = Reglages::valeur(copie);
        if (!deja.isValid()) {
            Reglages::ecrire(copie, brut);
            return;
        }
        if (deja == brut)
            return;
    }
}

// Folds the sets from left to right, so order matters for soustraction: {1,2,3}, {2}, {3,4} leave
// {1}, while cumul gives {1,2,3,4} and intersection nothing.
QSet<qint64> EnsemblesStore::combinaison(const QList<Ensemble> &ensembles, Operation operation)
{
    if (ensembles.isEmpty())
        return {};
    QSet<qint64> r = ensembles.first().ids;
    for (qsizetype i = 1; i < ensembles.size(); ++i) {
        const QSet<qint64> &s = ensembles.at(i).ids;
        switch (operation) {
        case Operation::cumul:
            r.unite(s);
            break;
        case Operation::intersection:
            r.intersect(s);
            break;
        case Operation::soustraction:
            r.subtract(s);
            break;
        }
    }
    return r;
}

QByteArray EnsemblesStore::encoder(const QList<Ensemble> &liste)
{
    QJsonArray tableau;
    for (const Ensemble &e : liste)
        tableau.append(e.versJSON());
    return QJsonDocument(tableau).toJson(QJsonDocument::Compact);
}

// Tells "nothing stored", an empty readable result, from "stored but unreadable". One bad entry
// sets the flag while the valid ones are still returned.
EnsemblesStore::Lecture EnsemblesStore::decoder(const QVariant &stocke)
{
    if (!stocke.isValid())
        return {};
    // encoder() produces a QByteArray, so a value of another type counts as unreadable.
    if (stocke.typeId() != QMetaType::QByteArray)
        return {{}, true};
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(stocke.toByteArray(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isArray())
        return {{}, true};
    Lecture l;
    const QJsonArray tableau = doc.array();
    for (const QJsonValue &v : tableau) {
        if (const auto e = Ensemble::depuisJSON(v))
            l.ensembles.append(*e);
        else
            l.illisible = true;
    }
    return l;
}

#include "moc_EnsemblesStore.cpp"
