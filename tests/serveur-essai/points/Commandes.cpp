// Actions on sales and purchase documents: numbering, payments and mail.

#include "Serveur.h"

namespace {

// Numbers documents and records payments and mails, so that a test can read back from the state
// what was asked. Numbering loads a record, checks it, changes it and stores it with ecrireFiche;
// payments and mails go through consigner, which appends to a list. Ids arrive as text and are
// parsed here, an unreadable one becoming -1 unless the caller gives another default. Refusals are
// returned before anything is written.
qint64 entier(const QString &texte, qint64 defaut = -1)
{
    bool ok = false;
    const qint64 n = texte.toLongLong(&ok);
    return ok ? n : defaut;
}

const QString numero = QStringLiteral("Numéro");

// Appends one entry to a list of the state, for tests to read what the server was asked to do.
void consigner(Etat &etat, const QString &cle, const QJsonObject &entree)
{
    QJsonArray liste = etat.liste(cle);
    liste.append(entree);
    etat.definir(cle, liste);
}

// "numerotation" → table → {"prefixe", "suivant"}: the next number of a table's documents.
QString prochainNumero(Etat &etat, const QString &table)
{
    // With prefix "FA" and "suivant" 7 this returns "FA0007" and stores 8. Four digits is a
    // minimum width, so 12345 is not cut. A table without an entry starts at 1 with no prefix,
    // giving "0001", and its entry is created. Each call uses up a number.
    QJsonObject tout = etat.objet(QStringLiteral("numerotation"));
    QJsonObject t = tout.value(table).toObject();
    const qint64 suivant = t.value(QStringLiteral("suivant")).toInteger(1);
    t.insert(QStringLiteral("suivant"), suivant + 1);
    tout.insert(table, t);
    etat.definir(QStringLiteral("numerotation"), tout);
    return t.value(QStringLiteral("prefixe")).toString() +
           QStringLiteral("%1").arg(suivant, 4, 10, QLatin1Char('0'));
}

// `saufId` leaves the document itself out, so giving it again the number it already has is not a
// conflict. Numbers are compared as text within one table: "FA7" and "FA0007" are different.
bool numeroPris(const Etat &etat, const QString &table, const QString &n, qint64 saufId)
{
    for (const QJsonValue &v : etat.fiches(table)) {
        const QJsonObject o = v.toObject();
        if (o.value(numero).toString() == n &&
            o.value(QStringLiteral("Id")).toInteger(-1) != saufId)
            return true;
    }
    return false;
}

const Inscription inscription([](Registre &r) {
    r.ajouter(QStringLiteral("tl/bloc/app|numero"), QStringLiteral("numeroter"), [](Contexte &c) {
        const QString table = c.demande.champ(QStringLiteral("table"));
        auto fiche = c.etat.fiche(table, entier(c.demande.champ(QStringLiteral("id"))));
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Document introuvable."));
        // This test must stay ahead of prochainNumero: a refused request would otherwise use up a
        // number and leave a hole in the sequence.
        if (!fiche->value(numero).toString().isEmpty())
            return Reponse::erreur(QStringLiteral("Le document est déjà numéroté."));
        const QString n = prochainNumero(c.etat, table);
        fiche->insert(numero, n);
        // The date is optional and stored as the text sent; without it the record keeps its own.
        if (c.demande.aChamp(QStringLiteral("date")))
            fiche->insert(QStringLiteral("Date"), c.demande.champ(QStringLiteral("date")));
        c.etat.ecrireFiche(table, *fiche);
        return Reponse::ok({{QStringLiteral("numero"), n}});
    });

    r.ajouter(QStringLiteral("tl/bloc/app|numerotation"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        const QString table = d.champ(QStringLiteral("table"));
        const qint64 id = entier(d.champ(QStringLiteral("id")));
        auto fiche = c.etat.fiche(table, id);
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Document introuvable."));
        const QString action = d.champ(QStringLiteral("action"));
        if (action == QLatin1String("denumeroter")) {
            // Clearing the number does not turn the counter back: if "FA0007" is removed, the next
            // "numeroter" still gives "FA0008".
            fiche->insert(numero, QString());
        } else if (action == QLatin1String("changer")) {
            if (numeroPris(c.etat, table, d.champ(QStringLiteral("numero")), id))
                return Reponse::erreur(QStringLiteral("Ce numéro est déjà utilisé."));
            fiche->insert(numero, d.champ(QStringLiteral("numero")));
            if (d.aChamp(QStringLiteral("date")))
                fiche->insert(QStringLiteral("Date"), d.champ(QStringLiteral("date")));
        } else if (action == QLatin1String("verifier")) {
            if (numeroPris(c.etat, table, d.champ(QStringLiteral("numero")), id))
                return Reponse::erreur(QStringLiteral("Ce numéro est déjà utilisé."));
            return Reponse::ok();
        } else {
            return Reponse::erreur(QStringLiteral("action inconnue"));
        }
        c.etat.ecrireFiche(table, *fiche);
        return Reponse::ok();
    });

    // Payments are kept as sent: the amount stays the text with its decimal comma.
    r.ajouter(QStringLiteral("tl/bloc/app|reglement"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        // The document is not looked up here, unlike for a purchase payment, so the entry is added
        // even for an unknown id. An unreadable id is logged as -1.
        consigner(c.etat, QStringLiteral("reglements"),
                  {{QStringLiteral("id"), entier(d.champ(QStringLiteral("id")))},
                   {QStringLiteral("montant"), d.champ(QStringLiteral("montant"))},
                   {QStringLiteral("mode"), d.champ(QStringLiteral("mode"))}});
        return Reponse::ok();
    });

    r.ajouter(QStringLiteral("tl/bloc/app|reglement-achat"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        if (!c.etat.fiche(QStringLiteral("Achats"), entier(d.champ(QStringLiteral("id")))))
            return Reponse::erreur(QStringLiteral("Achat introuvable."));
        consigner(c.etat, QStringLiteral("reglementsAchat"),
                  {{QStringLiteral("id"), entier(d.champ(QStringLiteral("id")))},
                   {QStringLiteral("compte"), d.champ(QStringLiteral("compte"))}});
        return Reponse::ok();
    });

    // Sent mails are kept in "mailsEnvoyes"; one mail per address, one when none is given.
    const auto envoyer = [](Contexte &c) {
        const Demande &d = c.demande;
        QJsonObject mail{{QStringLiteral("table"), d.champ(QStringLiteral("table"))},
                         {QStringLiteral("id"), entier(d.champ(QStringLiteral("id")))},
                         {QStringLiteral("modele"), d.champ(QStringLiteral("modele"))}};
        qint64 nombre = 1;
        // An absent field and an empty one differ: without "adresses" one mail is counted, while
        // "" or "," has no address left after the split and is refused. Two addresses separated by
        // ",," count as 2.
        if (d.aChamp(QStringLiteral("adresses"))) {
            const QStringList adresses =
                d.champ(QStringLiteral("adresses")).split(u',', Qt::SkipEmptyParts);
            if (adresses.isEmpty())
                return Reponse::erreur(QStringLiteral("Aucun destinataire."));
            mail.insert(QStringLiteral("adresses"), QJsonArray::fromStringList(adresses));
            nombre = adresses.size();
        }
        // Either field is enough to log both, so an entry without "objet" and "corps" means that
        // the mail was sent with neither.
        if (d.aChamp(QStringLiteral("objetMail")) || d.aChamp(QStringLiteral("corpsMail"))) {
            mail.insert(QStringLiteral("objet"), d.champ(QStringLiteral("objetMail")));
            mail.insert(QStringLiteral("corps"), d.champ(QStringLiteral("corpsMail")));
        }
        // The request is logged before the list of silent documents is consulted, so a mail that
        // reaches nobody still appears in "mailsEnvoyes" with its addresses.
        consigner(c.etat, QStringLiteral("mailsEnvoyes"), mail);
        // A document listed in "mailsSansEnvoi" reaches nobody, and the server says nothing.
        if (c.etat.liste(QStringLiteral("mailsSansEnvoi")).contains(mail.value(QStringLiteral("id"))))
            return Reponse::ok({{QStringLiteral("envoyes"), 0}});
        return Reponse::ok({{QStringLiteral("envoyes"), nombre},
                            {QStringLiteral("message"),
                             nombre == 1 ? QStringLiteral("1 message envoyé.")
                                         : QString(QString::number(nombre) +
                                                   QStringLiteral(" messages envoyés."))}});
    };
    r.ajouter(QStringLiteral("tl/bloc/app|mail"), {}, envoyer);
    r.ajouter(QStringLiteral("tl/bloc/app|mail-personnalise"), {}, envoyer);

    // The preview proposes the recipients of "destinatairesMail" and a subject naming the
    // model and the document's number; "mailAdresses" false forbids choosing addresses.
    r.ajouter(QStringLiteral("tl/bloc/app|mail-apercu"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        const auto fiche =
            c.etat.fiche(d.champ(QStringLiteral("table")), entier(d.champ(QStringLiteral("id"))));
        if (!fiche)
            return Reponse::erreur(QStringLiteral("Document introuvable."));
        // An unnumbered document leaves the model followed by a space, which trimmed() removes
        // below. The preview writes nothing to the state.
        const QString objet = d.champ(QStringLiteral("modele")) + QStringLiteral(" ") +
                              fiche->value(numero).toString();
        return Reponse::ok(
            {{QStringLiteral("destinataires"), c.etat.liste(QStringLiteral("destinatairesMail"))},
             {QStringLiteral("adresses"),
              c.etat.valeur(QStringLiteral("mailAdresses")).toBool(true)},
             {QStringLiteral("brouillon"),
              QJsonObject{
                  {QStringLiteral("objet"), objet.trimmed()},
                  {QStringLiteral("corps"),
                   QStringLiteral("Bonjour,\n\nVeuillez trouver ci-joint votre document.\n")}}}});
    });
});

} // namespace
