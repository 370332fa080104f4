/*
 * Works on lists of conversations: filters and sorts them for display, derives a title, finds one
 * exchange by id, orders the users and merges in further sessions. No state is kept between calls.
 * Lists taken by value are changed as copies; only ajouterSessionsPropres modifies its caller's
 * list.
 */
#include "DemandesIA.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ia {

QList<Conversation> demandesAffichees(QList<Conversation> source, const QString &recherche)
{
    // A conversation without exchanges is dropped even when the search is empty; otherwise one
    // matching exchange is enough to keep it.
    source.removeIf([&recherche](const Conversation &c) {
        if (c.echanges.isEmpty())
            return true;
        if (recherche.isEmpty())
            return false;
        return std::none_of(c.echanges.begin(), c.echanges.end(), [&recherche](const Echange &e) {
            return (e.question + u' ' + e.titre.value_or(QString())).contains(recherche, Qt::CaseInsensitive);
        });
    });
    trierParMaj(source);
    return source;
}

QString titreDemande(const Conversation &conversation)
{
    if (conversation.echanges.isEmpty())
        return {};
    const Echange &e = conversation.echanges.first();
    if (e.titre)
        return *e.titre;
    if (!e.question.isEmpty())
        return e.question;
    return e.fichiers.join(u", "_s);
}

// The pointer leads into the caller's list, so it holds only while that list lives unchanged.
const Echange *echangeDe(const QList<Conversation> &conversations, const QUuid &id)
{
    for (const Conversation &c : conversations)
        for (const Echange &e : c.echanges)
            if (e.id == id)
                return &e;
    return nullptr;
}

QList<EntreeUtilisateur> entreesUtilisateurs(const QHash<qint64, QString> &utilisateurs, qint64 moi,
                                             const QString &nomMoi)
{
    QList<EntreeUtilisateur> autres;
    for (auto it = utilisateurs.begin(); it != utilisateurs.end(); ++it)
        if (it.key() != moi)
            autres.append({it.key(), it.value()});
    // Names are compared by code point once composed, so an "é" stored as one or two characters
    // sorts alike. Equal names fall back on the id, since the hash gives no order.
    std::sort(autres.begin(), autres.end(), [](const EntreeUtilisateur &a, const EntreeUtilisateur &b) {
        const QList<uint> x = a.nom.normalized(QString::NormalizationForm_C).toUcs4();
        const QList<uint> y = b.nom.normalized(QString::NormalizationForm_C).toUcs4();
        if (x != y)
            return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
        return a.id < b.id;
    });
    autres.prepend({moi, nomMoi.isEmpty() ? u"Moi"_s : nomMoi});
    return autres;
}

qsizetype ajouterSessionsPropres(QList<Conversation> &conversations, QList<Conversation> propres)
{
    trierParMaj(propres);
    qsizetype ajoutees = 0;
    // Each addition counts for the next test, so an id repeated within propres is added once.
    for (const Conversation &p : propres) {
        const bool connue = std::any_of(conversations.begin(), conversations.end(),
                                        [&p](const Conversation &c) { return c.id == p.id; });
        if (connue)
            continue;
        conversations.append(p);
        ++ajoutees;
    }
    return ajoutees;
}

} // namespace ia
