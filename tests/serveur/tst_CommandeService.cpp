/*
 * Checks the requests CommandeService sends and how it reads the answers, then the JSON parsing of
 * ConversionCommande. Most service tests queue a prepared answer for one address with
 * banc.serveur.panne, call the shared service, and read back from the bench what was received.
 * surLeServeur queues nothing and chains real operations, each relying on the state left by the
 * one before. The bench is started once and reset before each test, so answers, journal and login
 * do not carry over. The conversion tests parse text directly and send no request.
 */
#include "Attente.h"
#include "BancSession.h"
#include "CommandeService.h"
#include "ConversionCommande.h"
#include "EnvironnementEssai.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tst_CommandeService_ns {

namespace {

const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");

// Tests that want the body read as an ordinary answer leave statut at 0; reconnexionRefusee passes
// 401 with an empty body.
Panne reponse(const QString &point, const QByteArray &corps, int statut = 0)
{
    Panne p;
    p.point = point;
    p.corps = corps;
    p.statut = statut;
    p.typeContenu = QStringLiteral("application/json");
    return p;
}

// Sorted, so that comparisons do not depend on the order in which the form was sent. A field with
// an empty value still shows, as "adresses=", which sets it apart from a field that was not sent.
QStringList champsEnvoyes(const RequeteRecue &q)
{
    QStringList r;
    for (const auto &c : q.champs)
        r.append(c.first + u'=' + c.second);
    r.sort();
    return r;
}

// The text is wrapped in an array so that a value of whatever kind can be parsed and taken out
// again; json("[]") thus gives an array value. Malformed text gives an undefined value.
QJsonValue json(const QByteArray &texte)
{
    return QJsonDocument::fromJson("[" + texte + "]").array().at(0);
}

using Mail = CommandeService::BrouillonMail;

} // namespace

class tst_CommandeService : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Queues corps behind answers already waiting for this address, then sends one fixed form.
    // reconnexion and reconnexionRefusee depend on that order: they queue their own answer first,
    // and corps is what a second attempt would receive.
    essai::Resultat<CommandeService::Reponse> executer(const QByteArray &corps)
    {
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|numero"), corps));
        Formulaire f;
        f.insert(QStringLiteral("societe"), QStringLiteral("3"));
        f.insert(QStringLiteral("action"), QStringLiteral("numeroter"));
        f.insert(QStringLiteral("table"), QStringLiteral("Factures"));
        f.insert(QStringLiteral("id"), QStringLiteral("8"));
        return essai::attendre(CommandeService::shared().executer(banc.session(), APIEndpoint::numero(), f));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // reconnexionRefusee needs this reset to forget the credentials that reconnexion stored.
    void init() { banc.remettreAZero(); }

    void executerEnvoieLeFormulaireTel()
    {
        QVERIFY(executer(R"({"ok": true})").reussi());
        const auto q = banc.requetes(QStringLiteral("tl/bloc/app|numero"));
        QCOMPARE(q.size(), 1);
        // The whole list is compared, so an extra field fails the test as much as a missing one.
        QCOMPARE(champsEnvoyes(q.first()),
                 QStringList({"action=numeroter", "id=8", "societe=3", "table=Factures"}));
    }

    void executerReponses_data()
    {
        // An empty erreur column marks a row that must succeed; otherwise it holds the exact
        // message expected.
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("ok sans document") << QByteArray(R"({"ok": true})") << QString();
        // A missing "ok" counts as a failure, and with no text from the server the general message
        // is used.
        QTest::newRow("vide") << QByteArray("{}") << QStringLiteral("Erreur serveur : action impossible");
        // This sentence is shown as it stands, while the bare word in the next row gets the
        // "Erreur serveur" prefix.
        QTest::newRow("erreur sans ok") << QByteArray(R"({"erreur": "Numéro déjà pris."})")
                                        << QStringLiteral("Numéro déjà pris.");
        // "session" without "ok" false is the server's text, not an expired session.
        QTest::newRow("session sans ok") << QByteArray(R"({"erreur": "session"})")
                                         << QStringLiteral("Erreur serveur : session");
        // An id of the wrong type makes the whole answer invalid, even though "ok" is true.
        QTest::newRow("id en texte") << QByteArray(R"({"ok": true, "facture": "12"})")
                                     << QStringLiteral(
                                            "Réponse inattendue du serveur (bloc app non déployé ?)");
    }
    void executerReponses()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        const auto r = executer(corps);
        if (erreur.isEmpty()) {
            QVERIFY(r.reussi());
            // An answer that names no document is still a success and gives the default Crees.
            QCOMPARE(CommandeService::Crees::depuis(*r.valeur), CommandeService::Crees());
        } else {
            QCOMPARE(r.erreur<APIError>()->errorDescription(), erreur);
        }
        // None of these answers may trigger a new login, not even the one whose text is "session".
        QCOMPARE(banc.nombre(pointLogin), 0);
    }

    void crees()
    {
        const auto r = executer(R"({"ok": true, "commande": 4, "livraison": null, "facture": 6,
            "avoir": 7, "devis": 8, "achat": 9, "alerte": "Stock bas"})");
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->alerte, std::optional<QString>(QStringLiteral("Stock bas")));
        const CommandeService::Crees c = CommandeService::Crees::depuis(*r.valeur);
        // The null livraison reads as 0, the same as an absent one. The alert stays on the answer
        // and is not part of Crees.
        QCOMPARE(c, (CommandeService::Crees{4, 0, 6, 7, 8, 9}));
    }

    void envoyerMail_data()
    {
        QTest::addColumn<std::optional<QStringList>>("adresses");
        QTest::addColumn<std::optional<Mail>>("brouillon");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QStringList>("champs");
        // Expected lists must be written in sorted order, because champsEnvoyes sorts what it
        // returns.
        const QStringList base = {"id=8", "modele=Relance", "societe=3", "table=Factures"};
        QTest::newRow("simple") << std::optional<QStringList>() << std::optional<Mail>()
                                << "tl/bloc/app|mail" << base;
        // An empty list is not the same as no list: it sends "adresses=" with nothing after it,
        // where the row above sends no such field.
        QTest::newRow("adresses vides") << std::optional<QStringList>(QStringList())
                                        << std::optional<Mail>() << "tl/bloc/app|mail"
                                        << QStringList({"adresses=", "id=8", "modele=Relance",
                                                        "societe=3", "table=Factures"});
        // A draft changes the address called as well as the fields: subject and body travel as
        // objetMail and corpsMail. The recipients are joined with a comma.
        QTest::newRow("personnalisé")
            << std::optional<QStringList>(QStringList({"a@x.fr", "b@y.fr"}))
            << std::optional<Mail>(Mail{QStringLiteral("Objet"), QStringLiteral("<p>Corps</p>")})
            << "tl/bloc/app|mail-personnalise"
            << QStringList({"adresses=a@x.fr,b@y.fr", "corpsMail=<p>Corps</p>", "id=8",
                            "modele=Relance", "objetMail=Objet", "societe=3", "table=Factures"});
    }
    void envoyerMail()
    {
        QFETCH(std::optional<QStringList>, adresses);
        QFETCH(std::optional<Mail>, brouillon);
        QFETCH(QString, point);
        QFETCH(QStringList, champs);
        // The message is padded with spaces and line breaks to check that it is trimmed: " \n
        // Envoyé \n" must come back as "Envoyé".
        banc.serveur.panne(reponse(point, R"({"ok": true, "envoyes": 2, "message": " \n Envoyé \n"})"));
        const auto r = essai::attendre(CommandeService::shared().envoyerMail(
            banc.session(), QStringLiteral("Factures"), 8, QStringLiteral("Relance"), adresses, brouillon));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, (CommandeService::Envoi{2, QStringLiteral("Envoyé")}));
        const auto q = banc.requetes(point);
        QCOMPARE(q.size(), 1);
        QCOMPARE(champsEnvoyes(q.first()), champs);
    }

    void envoyerMailReponses_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        // The count and the message are both optional, so this gives a default Envoi. A count that
        // is present must be a number, as the last row shows.
        QTest::newRow("ok seul") << QByteArray(R"({"ok": true})") << QString();
        QTest::newRow("sans ok") << QByteArray("{}") << QStringLiteral("Erreur serveur : envoi impossible");
        QTest::newRow("envoyes texte") << QByteArray(R"({"ok": true, "envoyes": "2"})")
                                       << QStringLiteral(
                                              "Réponse inattendue du serveur (bloc app non déployé ?)");
    }
    void envoyerMailReponses()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|mail"), corps));
        // The empty braces give two empty optionals, not an empty address list, so the plain mail
        // address is the one called.
        const auto r = essai::attendre(CommandeService::shared().envoyerMail(
            banc.session(), QStringLiteral("Factures"), 8, QStringLiteral("Relance"), {}, {}));
        if (erreur.isEmpty())
            QCOMPARE(*r.valeur, CommandeService::Envoi());
        else
            QCOMPARE(r.erreur<APIError>()->errorDescription(), erreur);
    }

    void apercuMail_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<int>("destinataires");
        QTest::addColumn<QString>("avis");
        QTest::addColumn<bool>("adresses");
        QTest::addColumn<bool>("brouillon");
        QTest::newRow("complet") << QByteArray(R"({"ok": true, "adresses": true,
            "destinataires": [{"nom": "Dupont", "email": "d@x.fr", "valide": true}],
            "brouillon": {"objet": "Facture", "corps": "Bonjour"}})")
                                 << QString() << 1 << QString() << true << true;
        // When the recipients are present, even as an empty list, "erreur" is no failure: it
        // becomes the trimmed avis. A null draft counts as no draft.
        QTest::newRow("vide avec avis") << QByteArray(R"({"ok": true, "destinataires": [],
            "erreur": "  Aucun contact.\n", "brouillon": null})")
                                        << QString() << 0 << QStringLiteral("Aucun contact.")
                                        << false << false;
        // "ok" is not enough here: without "destinataires" the preview fails. The next row shows
        // that "erreur" then supplies the message instead of becoming an avis.
        QTest::newRow("sans destinataires") << QByteArray(R"({"ok": true})")
                                            << QStringLiteral("Erreur serveur : aperçu impossible")
                                            << 0 << QString() << false << false;
        QTest::newRow("sans destinataires avec erreur")
            << QByteArray(R"({"ok": true, "erreur": "pas de modèle"})")
            << QStringLiteral("Erreur serveur : pas de modèle") << 0 << QString() << false << false;
        // Each recipient needs its "valide" flag; one without it makes the whole preview invalid
        // rather than being skipped.
        QTest::newRow("destinataire sans valide")
            << QByteArray(R"({"ok": true, "destinataires": [{"nom": "a", "email": "b"}]})")
            << QStringLiteral("Réponse inattendue du serveur (bloc app non déployé ?)") << 0
            << QString() << false << false;
        // A draft may be null or absent, but one that is given must have its body.
        QTest::newRow("brouillon sans corps")
            << QByteArray(R"({"ok": true, "destinataires": [], "brouillon": {"objet": "x"}})")
            << QStringLiteral("Réponse inattendue du serveur (bloc app non déployé ?)") << 0
            << QString() << false << false;
    }
    void apercuMail()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        QFETCH(int, destinataires);
        QFETCH(QString, avis);
        QFETCH(bool, adresses);
        QFETCH(bool, brouillon);
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|mail-apercu"), corps));
        const auto r = essai::attendre(CommandeService::shared().apercuMail(
            3, QStringLiteral("Factures"), 8, QStringLiteral("Relance")));
        // Checked before the result is looked at, so the rows that end in an error verify the
        // request too.
        const auto q = banc.requetes(QStringLiteral("tl/bloc/app|mail-apercu"));
        QCOMPARE(champsEnvoyes(q.first()),
                 QStringList({"id=8", "modele=Relance", "societe=3", "table=Factures"}));
        // A failed result has no value to read, so the remaining columns of these rows are not
        // used.
        if (!erreur.isEmpty()) {
            QCOMPARE(r.erreur<APIError>()->errorDescription(), erreur);
            return;
        }
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->destinataires.size(), destinataires);
        QCOMPARE(r.valeur->avis, avis);
        QCOMPARE(r.valeur->adresses, adresses);
        QCOMPARE(r.valeur->brouillon.has_value(), brouillon);
        // Only the "complet" row has a recipient; first() must not be called on an empty list.
        if (destinataires)
            QCOMPARE(r.valeur->destinataires.first(),
                     (CommandeService::DestinataireMail{QStringLiteral("Dupont"),
                                                         QStringLiteral("d@x.fr"), true}));
    }

    void reglementAchat()
    {
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|reglement-achat"),
                                   R"({"ok": true, "achat": 4})"));
        // The company is not passed as an argument below: societe=3 in the request comes from this
        // origin.
        const Origine origine = banc.session();
        QVERIFY(essai::attendre(CommandeService::shared().reglementAchat(origine, 15, QStringLiteral("512")))
                    .reussi());
        const auto q = banc.requetes(QStringLiteral("tl/bloc/app|reglement-achat"));
        QCOMPARE(champsEnvoyes(q.first()), QStringList({"compte=512", "id=15", "societe=3"}));

        // The first call used up the earlier answer, so the second one needs its own. Without "ok"
        // it falls back to the same general message as executer.
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|reglement-achat"), "{}"));
        const auto r =
            essai::attendre(CommandeService::shared().reglementAchat(origine, 15, QStringLiteral("512")));
        QCOMPARE(r.erreur<APIError>()->errorDescription(),
                 QStringLiteral("Erreur serveur : action impossible"));
    }

    void reconnexion_data()
    {
        QTest::addColumn<bool>("secondeExpiree");
        // The column says whether the repeated request is also told that the session has expired.
        QTest::newRow("puis réponse") << false;
        QTest::newRow("expirée deux fois") << true;
    }
    void reconnexion()
    {
        QFETCH(bool, secondeExpiree);
        // Stores the credentials that the service needs to log in again by itself;
        // reconnexionRefusee covers the case without them.
        QVERIFY(banc.connecter(true));
        // Removes the login just made from the journal, so that the single login counted at the
        // end is the renewal.
        banc.serveur.effacerJournal();
        // Here "ok" is false, and that together with the text "session" is what means an expired
        // session; executerReponses has the same text without "ok".
        const QByteArray session = R"({"ok": false, "erreur": "session"})";
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|numero"), session));
        const auto r = executer(secondeExpiree ? session : QByteArray(R"({"ok": true, "facture": 3})"));
        if (secondeExpiree)
            QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        else
            QCOMPARE(r.valeur->facture, std::optional<qint64>(3));
        const auto q = banc.requetes(QStringLiteral("tl/bloc/app|numero"));
        // Two requests in both rows: after a second expiry the service gives up with
        // sessionExpired instead of logging in again, which would otherwise loop.
        QCOMPARE(q.size(), 2);
        // Compared without sorting: the repeated request must carry the same fields in the same
        // order.
        QCOMPARE(q.at(1).champs, q.at(0).champs);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    void reconnexionRefusee()
    {
        // No stored credentials: the expired session cannot be renewed.
        Panne p = reponse(QStringLiteral("tl/bloc/app|numero"), {}, 401);
        banc.serveur.panne(p);
        // The successful answer queued here waits behind the 401 and must stay unused: a second
        // request would receive it and hide the error.
        const auto e = executer(R"({"ok": true})");
        QCOMPARE(nomCas(e.erreur<APIError>()->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|numero")), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
    }

    // Against the server's own handlers: number a quote, convert it, mail the invoice, pay a
    // purchase.
    void surLeServeur()
    {
        QVERIFY(banc.connecter(true));
        CommandeService &s = CommandeService::shared();
        Formulaire f;
        f.insert(QStringLiteral("societe"), QStringLiteral("3"));
        f.insert(QStringLiteral("action"), QStringLiteral("numeroter"));
        f.insert(QStringLiteral("table"), QStringLiteral("Devis"));
        f.insert(QStringLiteral("id"), QStringLiteral("301"));
        QVERIFY(essai::attendre(s.executer(banc.session(), APIEndpoint::numero(), f)).reussi());
        // Sending the same form again must fail, since the quote got its number from the first
        // call. The server's own sentence reaches the caller unchanged.
        const auto deja = essai::attendre(s.executer(banc.session(), APIEndpoint::numero(), f));
        QCOMPARE(deja.erreur<APIError>()->errorDescription(),
                 QStringLiteral("Le document est déjà numéroté."));

        Formulaire conv;
        conv.insert(QStringLiteral("societe"), QStringLiteral("3"));
        conv.insert(QStringLiteral("action"), QStringLiteral("convertir"));
        conv.insert(QStringLiteral("table"), QStringLiteral("Devis"));
        conv.insert(QStringLiteral("id"), QStringLiteral("301"));
        // Order and invoice are both requested in one conversion, so both ids must come back while
        // the other four stay at 0.
        conv.insert(QStringLiteral("commande"), QStringLiteral("1"));
        conv.insert(QStringLiteral("facture"), QStringLiteral("1"));
        const auto r = essai::attendre(s.executer(banc.session(), APIEndpoint::conversion(), conv));
        QVERIFY(r.reussi());
        const CommandeService::Crees c = CommandeService::Crees::depuis(*r.valeur);
        QVERIFY(c.commande > 0 && c.facture > 0);
        QCOMPARE(c.livraison + c.avoir + c.devis + c.achat, qint64(0));

        // Uses the id of the invoice just created, so this step depends on the conversion above.
        // Two addresses are given, hence the count of 2 in the answer.
        const auto envoi = essai::attendre(s.envoyerMail(
            banc.session(), QStringLiteral("Factures"), c.facture, QStringLiteral("Envoi de facture"),
            std::optional<QStringList>(QStringList({"a@x.example", "b@x.example"})), std::nullopt));
        QCOMPARE(*envoi.valeur, (CommandeService::Envoi{2, QStringLiteral("2 messages envoyés.")}));

        const Origine origine = banc.session();
        QVERIFY(essai::attendre(s.reglementAchat(origine, 501, QStringLiteral("512100"))).reussi());
        // Reads the server's own state, because a successful answer alone would not prove that the
        // account was recorded. This is done before the refused payment below.
        const QJsonArray reglements = banc.serveur.etat(QStringLiteral("reglementsAchat")).toArray();
        QCOMPARE(reglements.size(), 1);
        QCOMPARE(reglements.first().toObject().value(u"compte").toString(), QStringLiteral("512100"));
        const auto absent = essai::attendre(s.reglementAchat(origine, 999, QStringLiteral("512100")));
        QCOMPARE(absent.erreur<APIError>()->errorDescription(), QStringLiteral("Achat introuvable."));
    }

    void conversion_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("lignes");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("factures");
        // An empty object is valid: each list is empty and the type is 0.
        QTest::newRow("vide") << QByteArray("{}") << 0 << qint64(0) << 0 << 0;
        // Decimals are cut towards zero, not rounded: 2.9 gives 2, and -2.9 in the next row gives
        // -2, where rounding down would give -3.
        QTest::newRow("type réel") << QByteArray(R"({"type": 2.9})") << 0 << qint64(2) << 0 << 0;
        QTest::newRow("type négatif") << QByteArray(R"({"type": -2.9})") << 0 << qint64(-2) << 0 << 0;
        QTest::newRow("type texte") << QByteArray(R"({"type": "2"})") << 0 << qint64(0) << 0 << 0;
        // Far beyond what qint64 can hold; it must give 0, as a text does, rather than an
        // undefined conversion.
        QTest::newRow("type énorme") << QByteArray(R"({"type": 1e300})") << 0 << qint64(0) << 0 << 0;
        // One element that is not an object empties the whole list: the valid line with Id 1 is
        // dropped along with the 3.
        QTest::newRow("une ligne fautive") << QByteArray(R"({"lignes": [{"Id": 1}, 3]})") << 0
                                           << qint64(0) << 0 << 0;
        // A bad element affects its own list alone: "x" empties commandes, while the two lines,
        // two types and one invoice are kept. The empty object among the types is accepted.
        QTest::newRow("listes") << QByteArray(R"({"lignes": [{"Id": 1}, {"Id": 2}],
            "types": [{"id": 1.5, "nom": "Frais"}, {}], "factures": [{"Id": 9}],
            "commandes": [{"Id": 1}, "x"]})") << 2 << qint64(0) << 2 << 1;
    }
    void conversion()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, lignes);
        QFETCH(qint64, type);
        QFETCH(int, types);
        QFETCH(int, factures);
        const auto c = ConversionCommande::depuisJSON(json(corps));
        QVERIFY(c);
        QCOMPARE(c->lignes.size(), lignes);
        QCOMPARE(c->type, type);
        QCOMPARE(c->types.size(), types);
        QCOMPARE(c->factures.size(), factures);
        // Holds for the "listes" row as well, where commandes contains one valid entry and one
        // text.
        QVERIFY(c->commandes.isEmpty());
        // Bad content inside an object is tolerated, but a value that is not an object gives no
        // conversion at all.
        QVERIFY(!ConversionCommande::depuisJSON(json("[]")));
    }

    // Fields of the wrong type do not reject a line; they take their default. The texts "4" and
    // "2" are not read as numbers, so id and livree are both 0.
    void ligneDeConversion()
    {
        const auto l = ConversionCommande::Ligne::depuisJSON(json(R"({"Id": "4",
            "Référence": "R1", "Texte": "Vis", "Quantité": 3, "commandee": 1.5, "livree": "2",
            "reste": null, "livraison": "L1"})"));
        QVERIFY(l);
        QCOMPARE(l->id, qint64(0));
        QCOMPARE(l->reference, QStringLiteral("R1"));
        QCOMPARE(l->quantite, 3.0);
        QCOMPARE(l->commandee, 1.5);
        QCOMPARE(l->livree, 0.0);
        QCOMPARE(l->livraison, QStringLiteral("L1"));
        // A line id with decimals gives 0 and is not cut to 4, unlike the type id below, where
        // -3.7 becomes -3. The two parsers must not be given one shared rule.
        QCOMPARE(ConversionCommande::Ligne::depuisJSON(json(R"({"Id": 4.5})"))->id, qint64(0));
        const auto t = TypeAchat::depuisJSON(json(R"({"id": -3.7, "nom": 4})"));
        // The numeric name is not turned into the text "4"; it is left empty.
        QCOMPARE(*t, (TypeAchat{-3, QString()}));
    }
};

} // namespace tst_CommandeService_ns

using tst_CommandeService_ns::tst_CommandeService;

TAVOREL_ESSAI_MAIN(tst_CommandeService)
#include "tst_CommandeService.moc"
