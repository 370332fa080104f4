// The assistant. "envoyer" starts a turn playing the script the fixture gives for the question
// (assistant.scripts, else assistant.defaut); each "etat" of that turn answers the script's next
// step, the last one again once reached. "confirmer" and "annuler" start the turn the fixture
// gives for the operation's id; "sessions" answers the company's catalogue.

#include "Serveur.h"

namespace {

// Plays scripted conversations: a start action stores a list of steps in the state under a fresh
// turn id, and each later "etat" request reads that turn back, answers one step and moves its rank
// on. demarrerTour writes new turns and "etat" advances them, so both depend on the same
// {"etapes", "rang"} shape. The handlers hold nothing between requests except what they put in the
// state.
const QString cleTours = QStringLiteral("iaTours");

// The key must match exactly: with "scripts" holding "bonjour", the text "bonjour" gets that list
// and "Bonjour" gets "defaut". A missing family falls back the same way, and a missing "defaut"
// gives an empty list.
QJsonArray script(const QJsonObject &fixture, const QString &famille, const QString &cle)
{
    const QJsonObject scripts = fixture.value(famille).toObject();
    if (scripts.contains(cle))
        return scripts.value(cle).toArray();
    return fixture.value(QStringLiteral("defaut")).toArray();
}

QString demarrerTour(Contexte &c, const QJsonArray &etapes)
{
    QJsonObject tours = c.etat.objet(cleTours);
    // No handler here removes a turn, so the size plus one is a free number: with two turns
    // stored, the next is "tour-3".
    const QString tour = QStringLiteral("tour-") + QString::number(tours.size() + 1);
    tours.insert(tour, QJsonObject{{QStringLiteral("etapes"), etapes}, {QStringLiteral("rang"), 0}});
    c.etat.definir(cleTours, tours);
    return tour;
}

const Inscription inscription([](Registre &r) {
    const QString point = QStringLiteral("tl/bloc/app|ia");
    r.ajouter(point, QStringLiteral("envoyer"), [](Contexte &c) {
        const QJsonObject fixture = c.etat.objet(QStringLiteral("assistant"));
        QString conversation = c.demande.champ(QStringLiteral("conversation"));
        // A conversation id sent by the caller is echoed back as it is and leaves the counter
        // alone.
        if (conversation.isEmpty()) {
            const int n = c.etat.valeur(QStringLiteral("iaConversations")).toInt() + 1;
            c.etat.definir(QStringLiteral("iaConversations"), n);
            conversation = QStringLiteral("conv-") + QString::number(n);
        }
        const QString tour = demarrerTour(
            c, script(fixture, QStringLiteral("scripts"), c.demande.champ(QStringLiteral("texte"))));
        return Reponse::json(QJsonObject{{QStringLiteral("conversation"), conversation},
                                         {QStringLiteral("tour"), tour}});
    });
    r.ajouter(point, QStringLiteral("etat"), [](Contexte &c) {
        QJsonObject tours = c.etat.objet(cleTours);
        const QString tour = c.demande.champ(QStringLiteral("tour"));
        if (!tours.contains(tour))
            return Reponse::erreur(QStringLiteral("Opération inconnue."));
        QJsonObject t = tours.value(tour).toObject();
        const QJsonArray etapes = t.value(QStringLiteral("etapes")).toArray();
        const int rang = t.value(QStringLiteral("rang")).toInt();
        if (etapes.isEmpty())
            return Reponse::erreur(QStringLiteral("Script vide."));
        // The rank stops at the last index, so a script of three steps is answered as 0, 1, 2, 2,
        // 2. An empty script has to be refused before this, as its bound would be -1.
        t.insert(QStringLiteral("rang"), std::min<int>(rang + 1, int(etapes.size()) - 1));
        tours.insert(tour, t);
        c.etat.definir(cleTours, tours);
        return Reponse::json(etapes.at(rang));
    });
    // Each handler copies its action, because the loop's strings no longer exist when a request
    // runs it.
    for (const QString &action : {QStringLiteral("confirmer"), QStringLiteral("annuler")})
        r.ajouter(point, action, [action](Contexte &c) {
            const QJsonObject fixture = c.etat.objet(QStringLiteral("assistant"));
            const QString tour =
                demarrerTour(c, script(fixture, action, c.demande.champ(QStringLiteral("id"))));
            return Reponse::json(QJsonObject{{QStringLiteral("tour"), tour}});
        });
    r.ajouter(point, QStringLiteral("sessions"), [](Contexte &c) {
        const QJsonObject sessions =
            c.etat.objet(QStringLiteral("assistant")).value(QStringLiteral("sessions")).toObject();
        const QJsonValue catalogue = sessions.value(c.demande.champ(QStringLiteral("societe")));
        if (catalogue.isObject())
            return Reponse::json(catalogue);
        return Reponse::json(QJsonObject{{QStringLiteral("codex"), false},
                                         {QStringLiteral("sessions"), QJsonArray()}});
    });
});

} // namespace
