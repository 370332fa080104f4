// Documents the assistant's link reader downloads, as a site outside the session serves them
// (no login): a typed table, a document typed only by the site, a missing one, one a byte over
// the limit and one exactly at it, a redirect, and a redirect from https to plain http.
#include "Serveur.h"

namespace {

const QString dossier = QStringLiteral("documents-ia/");
constexpr qsizetype limite = 20'000'000;

Reponse document(const QByteArray &corps, const QByteArray &type)
{
    Reponse r = Reponse::texte(corps);
    r.type = type;
    return r;
}

Reponse renvoi(const QByteArray &cible)
{
    Reponse r = Reponse::texte("");
    r.statut = 302;
    r.entetes.append({"Location", cible});
    return r;
}

const Inscription inscription([](Registre &r) {
    const auto libre = Registre::Acces::Libre;
    // The site declares a type other than the extension's: the extension wins.
    r.ajouter(dossier + QStringLiteral("ventes.csv"), {}, [](Contexte &) {
        return document("mois;montant\nnovembre;1200\n", "text/plain; charset=utf-8");
    }, libre);
    r.ajouter(dossier + QStringLiteral("rapport"), {}, [](Contexte &) {
        return document("%PDF-1.4 essai", "application/pdf");
    }, libre);
    r.ajouter(dossier + QStringLiteral("absent.csv"), {}, [](Contexte &) {
        return Reponse::texte("introuvable", 404);
    }, libre);
    r.ajouter(dossier + QStringLiteral("gros.bin"), {}, [](Contexte &) {
        return document(QByteArray(limite + 1, 'x'), "application/octet-stream");
    }, libre);
    r.ajouter(dossier + QStringLiteral("juste.bin"), {}, [](Contexte &) {
        return document(QByteArray(limite, 'x'), "application/octet-stream");
    }, libre);
    r.ajouter(dossier + QStringLiteral("renvoi"), {}, [](Contexte &) {
        return renvoi("ventes.csv");
    }, libre);
    r.ajouter(dossier + QStringLiteral("renvoi-http"), {}, [](Contexte &c) {
        return renvoi("http://" + c.demande.entete(QStringLiteral("host")).toUtf8() +
                      "/app/documents-ia/ventes.csv");
    }, libre);
});

} // namespace
