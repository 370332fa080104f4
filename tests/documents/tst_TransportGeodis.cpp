/*
 * Follows a Geodis shipment through its layers: decoding of the reply, GeodisService requests, the
 * state kept by SuiviGeodis and the TransportGeodis panel drawn from it. Tests prepare the
 * server's shipments or a fault, build a panel, act on its widgets and then compare the requests
 * received with what the panel shows. The outside world of SuiviGeodis (questions, reloads,
 * opening of PDFs) is replaced by callbacks that write into a shared Temoin. Since replies arrive
 * later, a test waits for a request or for the panel to be idle before it checks that nothing
 * happened.
 */
#include "BancSession.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "documents/GeodisService.h"
#include "documents/SuiviGeodis.h"
#include "documents/TransportGeodis.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestTransportGeodis : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Read by origine() each time it is called, so a change of company affects the panels built
    // afterwards.
    AuthViewModel auth;

    // The session now, as the origin of the document shown.
    Origine origine() const { return OrigineFiche::courante(auth).value_or(Origine{}); }

    // What the panel asked and was answered, the reloads it asked, the labels it opened.
    struct Temoin
    {
        // One text per question, its message, details and button joined by '|'; two bars in a row
        // mean that there were no details.
        QStringList questions;
        // Answers to come, taken from the front, one per question. Once the list is empty,
        // questions are declined.
        QList<bool> reponses;
        int rechargements = 0;
        // The bytes, the folder and the name given for each label.
        QList<std::tuple<QByteArray, QString, QString>> pdfs;
    };

    // Each callback holds its own share of the Temoin, so it stays valid as long as the panel may
    // call it. QCoro starts a task at the call and these bodies wait for nothing, so the Temoin is
    // up to date as soon as the call returns.
    static SuiviGeodis::Environnement environnement(std::shared_ptr<Temoin> t)
    {
        SuiviGeodis::Environnement e;
        e.confirmer = [t](QString message, QString info, QString bouton) -> QCoro::Task<bool> {
            t->questions.append(message + u'|' + info + u'|' + bouton);
            // Declining by default means that a test has to put true in reponses before an action
            // can go past its question.
            co_return t->reponses.isEmpty() ? false : t->reponses.takeFirst();
        };
        e.apresModification = [t]() -> QCoro::Task<> {
            // The bare co_return that follows makes this lambda a coroutine; without it the body
            // would return no Task.
            ++t->rechargements;
            co_return;
        };
        e.ouvrirPDF = [t](QByteArray pdf, QString dossier, QString nom) {
            t->pdfs.append({pdf, dossier, nom});
        };
        return e;
    }

    // The panel of a document of the fixtures, its shipment read.
    std::unique_ptr<TransportGeodis> panneau(const QString &table, qint64 id,
                                             std::shared_ptr<Temoin> t)
    {
        auto p = std::make_unique<TransportGeodis>(new SuiviGeodis(table, environnement(t)),
                                                   FormatMonnaie::parDefaut());
        // The first read starts here, so shipments and faults meant for it must be set on the
        // server before panneau() is called. The panel is not shown: tests that check visibility
        // call show() themselves.
        p->suivi().definirDocument(origine(), id);
        return p;
    }

    // Order 711 shipped by another carrier than Geodis, its panel shown.
    std::unique_ptr<TransportGeodis> panneauVial(std::shared_ptr<Temoin> t)
    {
        // Set before the panel is built, because building it already asks for the shipment.
        definirEnvoi(u"Commandes-711"_s,
                     QJsonObject{{u"ok"_s, true}, {u"transporteur"_s, u"Transports Vial"_s},
                                 {u"transporteurs"_s, QJsonArray{u"Transports Vial"_s}}});
        auto p = panneau(u"Commandes"_s, 711, std::move(t));
        p->show();
        return p;
    }

    // The result must be checked by the caller, since the wait can end with the panel still busy.
    // It can be called right after a document is set: the panel is marked busy before its first
    // wait.
    static bool attendreLibre(const SuiviGeodis &s)
    {
        return essai::attendreQue([&s] { return !s.enCours(); });
    }

    // Acts as a user's choice. setCurrentIndex() alone does not emit activated(), which Qt
    // reserves for the user, so it is emitted by hand. A QVERIFY that fails here leaves this
    // helper but not the calling test, which goes on marked as failed.
    static void choisir(QComboBox *c, const QString &texte)
    {
        const int i = c->findText(texte);
        QVERIFY(i >= 0);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }

    // Keeps the order of the entries, so comparisons also check where "Aucun" or an added value is
    // placed.
    static QStringList elements(QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l.append(c->itemText(i));
        return l;
    }

    // Gives an empty text before any request, so it can be polled from the start. A request is in
    // the journal once received, possibly before its reply: seeing the action does not mean that
    // the panel has its result.
    QString derniereAction() const
    {
        const auto q = banc.requetes(u"tl/bloc/app|geodis"_s);
        return q.isEmpty() ? QString() : q.last().champ(u"action"_s);
    }

    // The key is the table and the id joined by a dash, as in Commandes-711. The object passed
    // holds this single shipment; tests that need two orders at once build it themselves.
    void definirEnvoi(const QString &cle, const QJsonObject &etat)
    {
        banc.serveur.definir(u"geodis"_s, QJsonObject{{cle, etat}});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Done last, so that the counts and first() in the tests start with the panel's own
        // requests.
        banc.serveur.effacerJournal();
    }

    // A reply is read key by key: nothing of the wrong type fails it.
    void decodage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decode");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("cout");
        QTest::addColumn<bool>("etiquette");
        QTest::addColumn<QStringList>("transporteurs");
        QTest::addColumn<QStringList>("produits");

        QTest::newRow("objet vide") << QByteArray("{}") << true << false << 0.0 << false
                                    << QStringList() << QStringList();
        // A cost written as text is not converted: it reads as 0, not 12.5.
        QTest::newRow("coût en texte") << QByteArray(R"({"ok":true,"cout":"12.5"})") << true
                                       << true << 0.0 << false << QStringList() << QStringList();
        QTest::newRow("coût en nombre") << QByteArray(R"({"ok":true,"cout":24.9})") << true
                                        << true << 24.9 << false << QStringList()
                                        << QStringList();
        // The text "true" is not the boolean true, for ok as for etiquette.
        QTest::newRow("étiquette en texte")
            << QByteArray(R"({"ok":"true","etiquette":"true"})") << true << false << 0.0 << false
            << QStringList() << QStringList();
        // A null entry is skipped and the rest of the list is kept.
        QTest::newRow("nul dans la liste")
            << QByteArray(R"({"etiquette":true,"transporteurs":["Geodis",null,"Vial"]})") << true
            << false << 0.0 << true << QStringList{u"Geodis"_s, u"Vial"_s} << QStringList();
        // Unlike null, a number makes the whole list empty, so "Express" is lost too. A plain text
        // where a list is expected gives an empty list as well.
        QTest::newRow("nombre dans la liste")
            << QByteArray(R"({"produits":["Express",3],"transporteurs":"Geodis"})") << true
            << false << 0.0 << false << QStringList() << QStringList();
        // Only an object can be decoded. The columns after decode are fillers here, since the test
        // returns before reading them.
        QTest::newRow("pas un objet") << QByteArray(R"(["Geodis"])") << false << false << 0.0
                                      << false << QStringList() << QStringList();
    }

    void decodage()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decode);
        QFETCH(bool, ok);
        QFETCH(double, cout);
        QFETCH(bool, etiquette);
        QFETCH(QStringList, transporteurs);
        QFETCH(QStringList, produits);
        const QJsonDocument d = QJsonDocument::fromJson(json);
        const auto e = GeodisEtat::depuisJSON(d.isObject() ? QJsonValue(d.object())
                                                           : QJsonValue(d.array()));
        QCOMPARE(e.has_value(), decode);
        if (!e)
            return;
        QCOMPARE(e->ok, ok);
        QCOMPARE(e->cout, cout);
        QCOMPARE(e->etiquette, etiquette);
        QCOMPARE(e->transporteurs, transporteurs);
        QCOMPARE(e->produits, produits);
        // No row gives these two keys, so they must have their defaults even when the rest is
        // decoded.
        QCOMPARE(e->transporteur, QString());
        QVERIFY(!e->disponible);
    }

    // The carrier and product pickers' options.
    void choix_data()
    {
        QTest::addColumn<QString>("transporteur");
        QTest::addColumn<QStringList>("transporteurs");
        QTest::addColumn<QString>("choisi");
        QTest::addColumn<QStringList>("choixTransporteurs");
        QTest::addColumn<bool>("geodis");
        QTest::addColumn<QString>("produit");
        QTest::addColumn<QStringList>("choixProduits");

        const QStringList produits{u"Messagerie"_s, u"Express"_s};
        // An empty carrier is offered as "Aucun", added to the list since it is what is selected.
        QTest::newRow("rien") << QString() << QStringList() << u"Aucun"_s
                              << QStringList{u"Aucun"_s} << false << u"Express"_s << produits;
        // The two pickers add a missing current value at different ends: carriers get it last,
        // products get it first, here as an empty entry before "Messagerie".
        QTest::newRow("aucun parmi Geodis")
            << QString() << QStringList{u"Geodis"_s} << u"Aucun"_s
            << QStringList{u"Geodis"_s, u"Aucun"_s} << false << QString()
            << QStringList{QString(), u"Messagerie"_s, u"Express"_s};
        // The carrier is matched without regard to case and takes the list's spelling, so "GEODIS"
        // selects "Geodis" and adds no second entry. The product "Relais" is unknown to the list
        // and goes first.
        QTest::newRow("capitales") << u"GEODIS"_s << QStringList{u"Geodis"_s} << u"Geodis"_s
                                   << QStringList{u"Geodis"_s} << true << u"Relais"_s
                                   << QStringList{u"Relais"_s, u"Messagerie"_s, u"Express"_s};
        // With no match in the list, the value is added as it was written, and it still counts as
        // Geodis.
        QTest::newRow("absent de la liste")
            << u"geodis"_s << QStringList{u"Transports Vial"_s} << u"geodis"_s
            << QStringList{u"Transports Vial"_s, u"geodis"_s} << true << u"Messagerie"_s
            << produits;
        QTest::newRow("autre transporteur")
            << u"Transports Vial"_s << QStringList{u"Geodis"_s, u"Transports Vial"_s}
            << u"Transports Vial"_s << QStringList{u"Geodis"_s, u"Transports Vial"_s} << false
            << u"Messagerie"_s << produits;
    }

    void choix()
    {
        QFETCH(QString, transporteur);
        QFETCH(QStringList, transporteurs);
        QFETCH(QString, choisi);
        QFETCH(QStringList, choixTransporteurs);
        QFETCH(bool, geodis);
        QFETCH(QString, produit);
        QFETCH(QStringList, choixProduits);
        GeodisEtat e = GeodisEtat::initial();
        e.transporteur = transporteur;
        e.transporteurs = transporteurs;
        e.produit = produit;
        e.produits = {u"Messagerie"_s, u"Express"_s};
        QCOMPARE(e.transporteurChoisi(), choisi);
        QCOMPARE(e.choixTransporteurs(), choixTransporteurs);
        QCOMPARE(e.estGeodis(), geodis);
        QCOMPARE(e.choixProduits(), choixProduits);
    }

    // The service's form, its acceptance rule, its single re-login and the label's table.
    void service()
    {
        auto r = essai::attendre(GeodisService::executer(u"etat"_s, QString(), origine(), u"Devis"_s, 701));
        QVERIFY(r.reussi());
        // The carriers as the server sends them: "Aucun" is not among them, it is added later by
        // choixTransporteurs().
        QCOMPARE(r.valeur->transporteurs, (QStringList{u"Geodis"_s, u"Transports Vial"_s}));
        const auto q = banc.requetes(u"tl/bloc/app|geodis"_s).first();
        QCOMPARE(q.champ(u"societe"_s), u"3"_s);
        QCOMPARE(q.champ(u"table"_s), u"Devis"_s);
        QCOMPARE(q.champ(u"id"_s), u"701"_s);
        QCOMPARE(q.champ(u"action"_s), u"etat"_s);
        // The field is sent even though its value is empty; the label request further down leaves
        // it out.
        QVERIFY(q.aChamp(u"valeur"_s));

        // Neither accepted nor listing carriers: refused.
        Panne vide;
        vide.point = u"tl/bloc/app|geodis"_s;
        vide.corps = "{}";
        banc.serveur.panne(vide);
        r = essai::attendre(GeodisService::executer(u"etat"_s, QString(), origine(), u"Devis"_s, 701));
        // The body holds no error text, so the message names the service instead.
        QCOMPARE(r.erreur<APIError>()->errorDescription(), u"Erreur serveur : geodis"_s);
        // Carriers listed without "ok": accepted, its error kept for the user.
        Panne liste;
        liste.point = u"tl/bloc/app|geodis"_s;
        liste.corps = R"({"transporteurs":["Geodis"],"erreur":"Adresse incomplète."})";
        banc.serveur.panne(liste);
        r = essai::attendre(GeodisService::executer(u"etat"_s, QString(), origine(), u"Devis"_s, 701));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->erreur, u"Adresse incomplète."_s);

        // An expired session: one re-login and the same form again.
        banc.serveur.effacerJournal();
        // The error "session" is how the server reports an expired login. It strikes the first
        // request and lets the repeat through, hence the count of 2 below.
        Panne session;
        session.point = u"tl/bloc/app|geodis"_s;
        session.erreur = u"session"_s;
        banc.serveur.panne(session);
        r = essai::attendre(GeodisService::executer(u"produit"_s, u"Express"_s, origine(),
                                                    u"Commandes"_s, 711));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->produit, u"Express"_s);
        QCOMPARE(banc.nombre(u"tl/bloc/app|geodis"_s), 2);

        // The label is asked of the order, without a value; a page that is no PDF fails.
        definirEnvoi(u"Commandes-711"_s, QJsonObject{{u"etiquette"_s, true}});
        // Takes no table: a label belongs to an order, and the request says Commandes by itself.
        auto pdf = essai::attendre(GeodisService::etiquette(origine(), 711));
        QVERIFY(pdf.reussi());
        QVERIFY(pdf.valeur->startsWith("%PDF"));
        const auto e = banc.requetes(u"tl/bloc/app|geodis"_s).last();
        QCOMPARE(e.champ(u"table"_s), u"Commandes"_s);
        QCOMPARE(e.champ(u"action"_s), u"etiquette"_s);
        QVERIFY(!e.aChamp(u"valeur"_s));
        Panne page;
        page.point = u"tl/bloc/app|geodis"_s;
        // One character short of "%PDF", to check that the whole signature is required.
        page.corps = "%PD";
        banc.serveur.panne(page);
        pdf = essai::attendre(GeodisService::etiquette(origine(), 711));
        QCOMPARE(pdf.erreur<APIError>()->errorDescription(), u"Erreur serveur : réponse non PDF"_s);
    }

    // An order shipped with Geodis from start to end: carrier, product, rate, cost applied,
    // validation and label. Each change reloads the document; a refused check asks nothing.
    void commande()
    {
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Commandes"_s, 711, t);
        p->show();
        SuiviGeodis &s = p->suivi();
        // First the request is seen to leave, then the panel to be idle: after both, the reply is
        // installed.
        QTRY_COMPARE(derniereAction(), u"etat"_s);
        QVERIFY(attendreLibre(s));
        QCOMPARE(p->width(), 470);
        auto *port = p->findChild<QComboBox *>(u"transporteur"_s);
        // The server's two carriers, then "Aucun" because the order has none yet. The rows for
        // product and parcel stay hidden until a carrier calls for them.
        QCOMPARE(elements(port), (QStringList{u"Geodis"_s, u"Transports Vial"_s, u"Aucun"_s}));
        QCOMPARE(port->currentText(), u"Aucun"_s);
        QVERIFY(!p->findChild<QWidget *>(u"ligneType"_s)->isVisible());
        QVERIFY(!p->findChild<QWidget *>(u"ligneColis"_s)->isVisible());

        choisir(port, u"Geodis"_s);
        // The counter follows the whole scenario: 1 for the carrier, 2 for the product, 3 for the
        // rate, 4 for the cost applied, 5 for the validation. Refused checks, declined questions
        // and the label leave it unchanged.
        QTRY_COMPARE(t->rechargements, 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|geodis"_s).last().champ(u"valeur"_s), u"Geodis"_s);
        QVERIFY(p->findChild<QWidget *>(u"ligneType"_s)->isVisible());
        QCOMPARE(p->findChild<QLabel *>(u"colisGeodis"_s)->text(), u"—"_s);
        QCOMPARE(p->findChild<QLabel *>(u"cout"_s)->text(), u"0,00 €"_s);
        auto *calculer = p->findChild<QPushButton *>(u"Calculer"_s);
        auto *appliquer = p->findChild<QPushButton *>(u"Appliquer"_s);
        // The rate can be asked before a product is chosen, since the server's check is what
        // objects. Applying, however, needs a cost, which is still 0.
        QVERIFY(calculer->isEnabled());
        QVERIFY(!appliquer->isEnabled());

        // No product yet: the check says so and nothing is asked.
        calculer->click();
        QTRY_VERIFY(p->findChild<QWidget *>(u"ligneMessage"_s)->isVisible());
        QCOMPARE(p->findChild<QLabel *>(u"messageGeodis"_s)->text(), u"Choisissez un type d'envoi."_s);
        QVERIFY(t->questions.isEmpty());
        // The check was the last request: it was refused, so "calculer" did not follow.
        QCOMPARE(derniereAction(), u"verifier"_s);

        choisir(p->findChild<QComboBox *>(u"produit"_s), u"Express"_s);
        QTRY_COMPARE(t->rechargements, 2);
        // A change that succeeds clears the message left by the failed check.
        QVERIFY(!p->findChild<QWidget *>(u"ligneMessage"_s)->isVisible());
        // Declined: nothing sent, nothing reloaded.
        calculer->click();
        // reponses is empty at this point, so the question is declined.
        QTRY_COMPARE(t->questions.size(), 1);
        QCOMPARE(t->questions.first(), u"Calculer le tarif Geodis ?|Veuillez vérifier les "
                                       "informations suivantes :\n\nProduit : Express|Calculer"_s);
        // Waiting for the panel to be idle gives an unwanted request the time to appear before its
        // absence is checked.
        QVERIFY(attendreLibre(s));
        QCOMPARE(derniereAction(), u"verifier"_s);
        QCOMPARE(t->rechargements, 2);
        // Good for a single question: the click uses it up, and the validation below needs its
        // own.
        t->reponses = {true};
        calculer->click();
        QTRY_COMPARE(t->rechargements, 3);
        QCOMPARE(derniereAction(), u"calculer"_s);
        QCOMPARE(p->findChild<QLabel *>(u"cout"_s)->text(), u"24,90 €"_s);
        QVERIFY(appliquer->isEnabled());
        appliquer->click();
        QTRY_COMPARE(t->rechargements, 4);
        QCOMPARE(derniereAction(), u"appliquer"_s);

        auto *supprimer = p->findChild<QToolButton *>(u"supprimerEnvoi"_s);
        QVERIFY(supprimer->isVisible() && supprimer->isEnabled());
        // The label button exists for an order but stays hidden until the shipment is validated.
        QVERIFY(!p->findChild<QToolButton *>(u"etiquette"_s)->isVisible());
        QVERIFY(!essai::capturer(p.get(), u"geodis-commande"_s).isEmpty());
        t->reponses = {true};
        p->findChild<QPushButton *>(u"Valider"_s)->click();
        QTRY_COMPARE(t->rechargements, 5);
        QVERIFY(t->questions.last().startsWith(u"Valider l'envoi Geodis ?|"_s));
        QVERIFY(t->questions.last().endsWith(u"|Valider"_s));
        // Validated: no second rate, no deletion; the label can be opened.
        QVERIFY(!calculer->isEnabled());
        QVERIFY(!p->findChild<QPushButton *>(u"Valider"_s)->isEnabled());
        QVERIFY(!supprimer->isVisible());
        QCOMPARE(p->findChild<QLabel *>(u"colisGeodis"_s)->text(), u"GEO711"_s);
        auto *etiquette = p->findChild<QToolButton *>(u"etiquette"_s);
        QVERIFY(etiquette->isVisible());
        etiquette->click();
        QTRY_COMPARE(t->pdfs.size(), 1);
        QVERIFY(std::get<0>(t->pdfs.first()).startsWith("%PDF"));
        QCOMPARE(std::get<1>(t->pdfs.first()), u"Commandes"_s);
        QCOMPARE(std::get<2>(t->pdfs.first()), u"Etiquette-GEO711"_s);
        QVERIFY(attendreLibre(s));
        // Opening a label changes nothing in the order, so there is no sixth reload.
        QCOMPARE(t->rechargements, 5);
    }

    // A quote has neither parcel number nor validation, label or deletion.
    void devis()
    {
        // "disponible" is left out and so reads as false, which is what shows the notice and
        // disables the rate below.
        definirEnvoi(u"Devis-701"_s,
                     QJsonObject{{u"ok"_s, true}, {u"transporteur"_s, u"Geodis"_s},
                                 {u"transporteurs"_s, QJsonArray{u"Geodis"_s}},
                                 {u"produit"_s, u"Messagerie"_s},
                                 {u"produits"_s, QJsonArray{u"Messagerie"_s}}});
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Devis"_s, 701, t);
        p->show();
        QTRY_VERIFY(p->findChild<QWidget *>(u"ligneType"_s)->isVisible());
        // A single carrier: no "Port" row. Geodis not configured: said, and no rate asked.
        QVERIFY(!p->findChild<QWidget *>(u"lignePort"_s)->isVisible());
        QVERIFY(!p->findChild<QWidget *>(u"ligneColis"_s)->isVisible());
        QVERIFY(p->findChild<QWidget *>(u"ligneIndisponible"_s)->isVisible());
        QVERIFY(!p->findChild<QPushButton *>(u"Calculer"_s)->isEnabled());
        // These widgets are not created for a quote, whereas an order has them and hides them:
        // code that looks them up must expect null.
        QVERIFY(!p->findChild<QPushButton *>(u"Valider"_s));
        QVERIFY(!p->findChild<QToolButton *>(u"etiquette"_s));
        QVERIFY(!p->findChild<QToolButton *>(u"supprimerEnvoi"_s));
        QVERIFY(!essai::capturer(p.get(), u"geodis-devis"_s).isEmpty());
    }

    // Another carrier's parcel number, trimmed, is saved in the order's fields; the same number
    // again sends nothing.
    void numeroColis()
    {
        auto t = std::make_shared<Temoin>();
        auto p = panneauVial(t);
        auto *colis = p->findChild<QLineEdit *>(u"noColis"_s);
        QTRY_VERIFY(colis->isVisible());
        // Its parcel number is all it shows, at the panel's width.
        QVERIFY(!p->findChild<QWidget *>(u"lignePort"_s)->isVisible());
        QCOMPARE(p->width(), 470);
        // Typed, then the field left: saved.
        colis->setFocus();
        // The field needs the focus for the keys, and losing it is what ends the editing and
        // triggers the save. The spaces around the number check the trimming.
        QTest::keyClicks(colis, u"  CV-881 "_s);
        colis->clearFocus();
        // The number goes to the document's own fields through "infos", not to the Geodis service.
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|infos"_s), 1);
        const auto q = banc.requetes(u"tl/bloc/app|infos"_s).first();
        QCOMPARE(q.champ(u"I-N° de colis"_s), u"CV-881"_s);
        QCOMPARE(q.champ(u"table"_s), u"Commandes"_s);
        QCOMPARE(q.champ(u"id"_s), u"711"_s);
        QTRY_COMPARE(p->suivi().etat().noColis, u"CV-881"_s);
        QCOMPARE(colis->text(), u"CV-881"_s);
        // The same number again is no change: it is settled at once, before any request.
        Q_EMIT colis->editingFinished();
        // A task that is ready without any return to the event loop cannot have waited for a
        // reply, so no request was made.
        QVERIFY(p->suivi().validerNoColis(colis->text()).isReady());
        QCOMPARE(banc.nombre(u"tl/bloc/app|infos"_s), 1);
        // Unlike the changes sent to Geodis, saving a parcel number does not reload the document.
        QCOMPARE(t->rechargements, 0);
    }

    // An older reply that comes after a newer one, or after another document, installs nothing.
    void reponsesPerimees()
    {
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Commandes"_s, 711, t);
        SuiviGeodis &s = p->suivi();
        QVERIFY(attendreLibre(s));
        Panne lente;
        lente.point = u"tl/bloc/app|geodis"_s;
        // The delay applies to this action, and just to the first such request: the second change
        // overtakes it.
        lente.action = u"transporteur"_s;
        lente.delaiMs = 600;
        banc.serveur.panne(lente);
        // The task runs as soon as it is created; it is kept so that its end can be awaited later.
        QCoro::Task<> ancienne = s.envoyer(u"transporteur"_s, u"Geodis"_s);
        // The initial read and the older change. Waiting for both to be received ensures that the
        // delay falls on the older change and not on the next one.
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|geodis"_s), 2);
        essai::attendre(s.envoyer(u"transporteur"_s, u"Transports Vial"_s));
        essai::attendre(std::move(ancienne));
        // The older reply, "Geodis", came last and was dropped. The busy mark must still be lifted
        // once both are over.
        QCOMPARE(s.etat().transporteur, u"Transports Vial"_s);
        QVERIFY(!s.enCours());

        // The shipment of order 711 still on its way when order 802 is shown.
        lente.action = u"etat"_s;
        banc.serveur.panne(lente);
        definirEnvoi(u"Commandes-802"_s,
                     QJsonObject{{u"ok"_s, true}, {u"transporteur"_s, u"Aucun"_s},
                                 {u"transporteurs"_s, QJsonArray{u"Geodis"_s, u"Aucun"_s}}});
        QCoro::Task<> lecture = s.envoyer(u"etat"_s, QString());
        // Starts its own read while the one for 711 is still out; the late reply must neither
        // replace the state nor leave the panel busy.
        s.definirDocument(origine(), 802);
        essai::attendre(std::move(lecture));
        QVERIFY(attendreLibre(s));
        QCOMPARE(s.commande(), 802);
        QCOMPARE(s.etat().transporteur, u"Aucun"_s);
    }

    // A number typed for one order and left when another order comes is saved for the first.
    void numeroPuisAutreDocument()
    {
        auto t = std::make_shared<Temoin>();
        auto p = panneauVial(t);
        auto *colis = p->findChild<QLineEdit *>(u"noColis"_s);
        QTRY_VERIFY(colis->isVisible());
        colis->setFocus();
        QTest::keyClicks(colis, u"CV-9"_s);
        // The order changes before the field loses the focus, so the save cannot rely on the
        // document shown: the number has to stay tied to 711.
        p->suivi().definirDocument(origine(), 802);
        // Leaving the field and the signal emitted after it both end the editing, yet a single
        // save must come out of them.
        colis->clearFocus();
        Q_EMIT colis->editingFinished();
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|infos"_s), 1);
        QVERIFY(attendreLibre(p->suivi()));
        const auto q = banc.requetes(u"tl/bloc/app|infos"_s).first();
        QCOMPARE(q.champ(u"id"_s), u"711"_s);
        QCOMPARE(q.champ(u"I-N° de colis"_s), u"CV-9"_s);
        // Counted again once the panel is idle, to catch a second save that would have left later.
        QCOMPARE(banc.nombre(u"tl/bloc/app|infos"_s), 1);
    }

    // A failure shows its message and keeps the state; a change still reloads. Without any
    // carrier the panel takes no room.
    void echecs()
    {
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Commandes"_s, 711, t);
        p->show();
        // Waits for a successful read first: a failure that comes after it is shown, unlike that
        // of the very first read in sansModuleTransport().
        QTRY_COMPARE(p->suivi().etat().transporteurs.size(), 2);
        Panne refus;
        refus.point = u"tl/bloc/app|geodis"_s;
        refus.erreur = u"Service Geodis indisponible."_s;
        banc.serveur.panne(refus);
        choisir(p->findChild<QComboBox *>(u"transporteur"_s), u"Geodis"_s);
        // The document is reloaded although the change was refused, while the carrier in the state
        // stays empty.
        QTRY_COMPARE(t->rechargements, 1);
        QCOMPARE(p->findChild<QLabel *>(u"messageGeodis"_s)->text(), u"Service Geodis indisponible."_s);
        QCOMPARE(p->findChild<QLabel *>(u"messageGeodis"_s)->toolTip(),
                 u"Service Geodis indisponible."_s);
        QCOMPARE(p->suivi().etat().transporteur, QString());

        // Accepted thanks to "ok", but without any carrier: the sole choice is then "Aucun", and
        // the panel hides.
        definirEnvoi(u"Devis-701"_s, QJsonObject{{u"ok"_s, true}});
        auto vide = panneau(u"Devis"_s, 701, t);
        QVERIFY(essai::attendreQue([&] { return banc.requetes(u"tl/bloc/app|geodis"_s).last()
                                                     .champ(u"table"_s) == u"Devis"_s; }));
        QVERIFY(attendreLibre(vide->suivi()));
        QCOMPARE(vide->suivi().etat().choixTransporteurs(), QStringList{u"Aucun"_s});
        QVERIFY(vide->isHidden());
        // Hidden and with no width, so that it leaves no gap in the window.
        QCOMPARE(vide->maximumWidth(), 0);
        // A document without an id asks nothing.
        banc.serveur.effacerJournal();
        auto nouveau = panneau(u"Devis"_s, 0, t);
        // A request would have marked the panel busy before its first wait.
        QVERIFY(!nouveau->suivi().enCours());
        QCOMPARE(banc.nombre(u"tl/bloc/app|geodis"_s), 0);
    }

    // A server without the carrier module: the first read fails, the panel stays quiet and
    // takes no room, whatever the failure says.
    void sansModuleTransport_data()
    {
        // A status of 0 means that the failure comes as an error text in the reply and not as an
        // HTTP status.
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("404") << 404 << QString();
        QTest::newRow("500") << 500 << QString();
        QTest::newRow("action inconnue") << 0 << u"Action inconnue : geodis"_s;
    }
    void sansModuleTransport()
    {
        QFETCH(int, statut);
        QFETCH(QString, erreur);
        Panne absent;
        absent.point = u"tl/bloc/app|geodis"_s;
        absent.statut = statut;
        absent.erreur = erreur;
        // Set before the panel is built, because it has to strike the very first read.
        banc.serveur.panne(absent);
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Commandes"_s, 711, t);
        p->show();
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|geodis"_s), 1);
        QVERIFY(attendreLibre(p->suivi()));
        QVERIFY(!p->suivi().message().has_value());
        // Hidden although show() was called: the panel decides on its own visibility from the
        // outcome of the read.
        QVERIFY(p->isHidden());
        QCOMPARE(p->maximumWidth(), 0);
    }

    // A label that cannot be opened says why in red; nothing is opened and nothing reloaded.
    void etiquetteEchouee_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("message");
        const QString nonPDF = u"Erreur serveur : réponse non PDF"_s;
        // The signature is cut by one character, the nearest thing to a PDF that must still be
        // refused.
        QTest::newRow("début de PDF") << 0 << QByteArray("%PD") << QString() << nonPDF;
        QTest::newRow("page HTML") << 0 << QByteArray("<html><body>Maintenance</body></html>")
                                   << QString() << nonPDF;
        QTest::newRow("refus JSON") << 0 << QByteArray() << u"droits"_s
                                    << u"Erreur serveur : droits"_s;
        QTest::newRow("statut 500") << 500 << QByteArray() << QString() << u"Erreur serveur (500)"_s;
    }
    void etiquetteEchouee()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        QFETCH(QString, message);
        // A validated shipment with a label, so that the button is visible before the failure is
        // set up.
        definirEnvoi(u"Commandes-711"_s,
                     QJsonObject{{u"ok"_s, true}, {u"transporteur"_s, u"Geodis"_s},
                                 {u"transporteurs"_s, QJsonArray{u"Geodis"_s}},
                                 {u"etat"_s, u"valide"_s}, {u"noColis"_s, u"GEO711"_s},
                                 {u"etiquette"_s, true}, {u"disponible"_s, true}});
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Commandes"_s, 711, t);
        p->show();
        auto *etiquette = p->findChild<QToolButton *>(u"etiquette"_s);
        QTRY_VERIFY(etiquette->isVisible());
        QVERIFY(attendreLibre(p->suivi()));
        Panne panne;
        panne.point = u"tl/bloc/app|geodis"_s;
        // Limits the fault to the label request, leaving other actions unaffected.
        panne.action = u"etiquette"_s;
        panne.statut = statut;
        panne.corps = corps;
        panne.erreur = erreur;
        banc.serveur.panne(panne);
        etiquette->click();
        QTRY_COMPARE(derniereAction(), u"etiquette"_s);
        QVERIFY(attendreLibre(p->suivi()));
        // Only an HTTP failure's message goes on with the page's detail.
        const QString texte = p->findChild<QLabel *>(u"messageGeodis"_s)->text();
        // With status 500 the text must begin with the expected message; in the other rows it must
        // be equal to it.
        QVERIFY2(statut ? texte.startsWith(message) : texte == message, qPrintable(texte));
        QVERIFY(p->findChild<QWidget *>(u"ligneMessage"_s)->isVisible());
        QVERIFY(t->pdfs.isEmpty());
        QCOMPARE(t->rechargements, 0);
        // The failure leaves the shipment as it was, and the button can be pressed again.
        QCOMPARE(p->suivi().etat().noColis, u"GEO711"_s);
        QVERIFY(etiquette->isEnabled());
    }

    // Another order shown: the field shows that order's number, even when the user was typing
    // in it; a document without an id empties the panel.
    void autreDocumentDansLeChamp()
    {
        // Both orders have to be known at the same time. 802 has no parcel number, so anything
        // left in the field would come from 711.
        banc.serveur.definir(
            u"geodis"_s,
            QJsonObject{{u"Commandes-711"_s,
                         QJsonObject{{u"ok"_s, true}, {u"transporteur"_s, u"Transports Vial"_s},
                                     {u"transporteurs"_s, QJsonArray{u"Transports Vial"_s}},
                                     {u"noColis"_s, u"CV-1"_s}}},
                        {u"Commandes-802"_s,
                         QJsonObject{{u"ok"_s, true}, {u"transporteur"_s, u"Transports Vial"_s},
                                     {u"transporteurs"_s, QJsonArray{u"Transports Vial"_s}}}}});
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Commandes"_s, 711, t);
        p->show();
        auto *colis = p->findChild<QLineEdit *>(u"noColis"_s);
        QTRY_COMPARE(colis->text(), u"CV-1"_s);
        colis->setFocus();
        // Leaves an unsaved change in the field, which still has the focus when the order changes.
        QTest::keyClicks(colis, u"2"_s);
        p->suivi().definirDocument(origine(), 802);
        QTRY_COMPARE(p->suivi().etat().noColis, QString());
        QVERIFY(attendreLibre(p->suivi()));
        // The text being typed is replaced too; otherwise it could be taken for the number of 802.
        QCOMPARE(colis->text(), QString());
        // The number typed went to its own order.
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|infos"_s), 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|infos"_s).first().champ(u"id"_s), u"711"_s);

        p->suivi().definirDocument(origine(), 0);
        // Compared without waiting: with an id of 0 the state is reset at once, as there is
        // nothing to read.
        QCOMPARE(p->suivi().etat(), GeodisEtat::initial());
        QVERIFY(p->isHidden());
    }

    // A check still on its way when another document is shown asks nothing about either.
    void verificationPuisAutreDocument()
    {
        definirEnvoi(u"Commandes-711"_s,
                     QJsonObject{{u"ok"_s, true}, {u"transporteur"_s, u"Geodis"_s},
                                 {u"transporteurs"_s, QJsonArray{u"Geodis"_s}},
                                 {u"produit"_s, u"Express"_s}, {u"disponible"_s, true}});
        auto t = std::make_shared<Temoin>();
        // A yes is ready, so that a question asked by mistake would go on to send "calculer" and
        // be noticed.
        t->reponses = {true};
        auto p = panneau(u"Commandes"_s, 711, t);
        SuiviGeodis &s = p->suivi();
        QVERIFY(attendreLibre(s));
        Panne lente;
        lente.point = u"tl/bloc/app|geodis"_s;
        lente.action = u"verifier"_s;
        lente.delaiMs = 600;
        banc.serveur.panne(lente);
        // confirmer() sends "verifier" first, and asks its question once the reply is there.
        QCoro::Task<> confirmation = s.confirmer(u"calculer"_s);
        // The check must have been received before the order changes, otherwise the late reply
        // would not be exercised.
        QTRY_COMPARE(derniereAction(), u"verifier"_s);
        s.definirDocument(origine(), 802);
        essai::attendre(std::move(confirmation));
        QVERIFY(attendreLibre(s));
        QVERIFY(t->questions.isEmpty());
        QCOMPARE(t->rechargements, 0);
        // The last request is the read of 802: no rate was asked for either order.
        QCOMPARE(derniereAction(), u"etat"_s);
        QVERIFY(!s.message());
    }

    // Each company offers its own carriers; Geodis may be unconfigured in one of them.
    void parSociete_data()
    {
        QTest::addColumn<int>("societe");
        QTest::addColumn<QStringList>("transporteurs");
        QTest::addColumn<bool>("disponible");
        // "Aucun" ends both lists because order 711 has no carrier yet in either company.
        QTest::newRow("Atelier Durand")
            << 3 << QStringList{u"Geodis"_s, u"Transports Vial"_s, u"Aucun"_s} << true;
        QTest::newRow("Durand Négoce")
            << 5 << QStringList{u"Geodis"_s, u"Messagerie Rhône"_s, u"Aucun"_s} << false;
    }
    void parSociete()
    {
        QFETCH(int, societe);
        QFETCH(QStringList, transporteurs);
        QFETCH(bool, disponible);
        // Must come before panneau(), which takes the origin, company included, when it sets the
        // document.
        auth.choisirSociete({societe, societe == 3 ? u"Atelier Durand"_s : u"Durand Négoce"_s});
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Commandes"_s, 711, t);
        p->show();
        auto *port = p->findChild<QComboBox *>(u"transporteur"_s);
        QTRY_COMPARE(elements(port), transporteurs);
        choisir(port, u"Geodis"_s);
        QTRY_COMPARE(t->rechargements, 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|geodis"_s).last().champ(u"societe"_s),
                 QString::number(societe));
        QVERIFY(p->findChild<QWidget *>(u"ligneType"_s)->isVisible());
        // Geodis can be chosen even where it is not configured: the product row appears, but with
        // the notice and with rate and validation disabled.
        QCOMPARE(p->findChild<QWidget *>(u"ligneIndisponible"_s)->isVisible(), !disponible);
        QCOMPARE(p->findChild<QPushButton *>(u"Calculer"_s)->isEnabled(), disponible);
        QCOMPARE(p->findChild<QPushButton *>(u"Valider"_s)->isEnabled(), disponible);
        if (!disponible)
            QVERIFY(!essai::capturer(p.get(), u"geodis-non-configure"_s).isEmpty());
    }

    // The deletion is confirmed first, then sent, then the document reloaded.
    void suppression()
    {
        // The cost of 12.5 gives the shipment something to delete; the button is disabled again
        // once the cost is back to 0.
        definirEnvoi(u"Commandes-711"_s,
                     QJsonObject{{u"ok"_s, true}, {u"transporteur"_s, u"Geodis"_s},
                                 {u"transporteurs"_s, QJsonArray{u"Geodis"_s}},
                                 {u"cout"_s, 12.5}, {u"disponible"_s, true}});
        auto t = std::make_shared<Temoin>();
        auto p = panneau(u"Commandes"_s, 711, t);
        p->show();
        auto *supprimer = p->findChild<QToolButton *>(u"supprimerEnvoi"_s);
        QTRY_VERIFY(supprimer->isVisible() && supprimer->isEnabled());
        // No answer is ready for this first click, so the deletion is declined and the last
        // request remains the initial read.
        supprimer->click();
        QTRY_COMPARE(t->questions.size(), 1);
        // Nothing stands between the two bars: unlike a rate or a validation, a deletion asks its
        // question without details from a prior check.
        QCOMPARE(t->questions.first(), u"Supprimer la demande d'envoi ?||Supprimer"_s);
        QCOMPARE(derniereAction(), u"etat"_s);
        t->reponses = {true};
        supprimer->click();
        QTRY_COMPARE(t->rechargements, 1);
        QCOMPARE(derniereAction(), u"supprimer"_s);
        QCOMPARE(p->suivi().etat().cout, 0.0);
        QVERIFY(!supprimer->isEnabled());
    }

    // The order is taken before the question: another document shown while it is asked keeps
    // its shipment, the request of the order asked about is the one deleted, and nothing of
    // that order's reply is installed over the document shown.
    void suppressionPuisAutreDocument()
    {
        // Both orders get the same shipment, so the cost of 802 would fall to 0 if the deletion or
        // its reply reached the wrong order.
        const QJsonObject envoi{{u"ok"_s, true},
                                {u"transporteur"_s, u"Geodis"_s},
                                {u"transporteurs"_s, QJsonArray{u"Geodis"_s}},
                                {u"cout"_s, 12.5},
                                {u"disponible"_s, true}};
        banc.serveur.definir(u"geodis"_s,
                             QJsonObject{{u"Commandes-711"_s, envoi}, {u"Commandes-802"_s, envoi}});
        auto t = std::make_shared<Temoin>();
        // Declared before the callback that uses it, since the SuiviGeodis can be built only after
        // its environment. The callback captures this variable by reference and so sees the value
        // set below, before any question is asked.
        SuiviGeodis *suivi = nullptr;
        SuiviGeodis::Environnement e = environnement(t);
        e.confirmer = [t, &suivi, this](QString message, QString, QString) -> QCoro::Task<bool> {
            t->questions.append(message);
            // The window shows the next order while the question is open.
            suivi->definirDocument(origine(), 802);
            co_return true;
        };
        // Built here and not by panneau(), which would use the ordinary callbacks.
        auto p = std::make_unique<TransportGeodis>(new SuiviGeodis(u"Commandes"_s, e),
                                                   FormatMonnaie::parDefaut());
        suivi = &p->suivi();
        suivi->definirDocument(origine(), 711);
        QVERIFY(attendreLibre(*suivi));
        // Removes the first read of 711, so the list below holds what the deletion and the change
        // of order caused.
        banc.serveur.effacerJournal();
        essai::attendre(suivi->supprimer());
        QVERIFY(attendreLibre(*suivi));
        QCOMPARE(t->questions, QStringList{u"Supprimer la demande d'envoi ?"_s});
        QStringList envois;
        // Pairs each action with its order, as in "supprimer 711", because the action alone would
        // not tell which shipment was deleted.
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|geodis"_s))
            envois.append(q.champ(u"action"_s) + u' ' + q.champ(u"id"_s));
        QVERIFY2(envois.contains(u"supprimer 711"_s), qPrintable(envois.join(u", "_s)));
        QVERIFY2(!envois.contains(u"supprimer 802"_s), qPrintable(envois.join(u", "_s)));
        // The reload is the order shown's, and there is nothing to reload for it.
        QCOMPARE(t->rechargements, 0);
        QCOMPARE(suivi->commande(), qint64(802));
        // Still the cost read for 802: the reply for 711 did not overwrite it.
        QCOMPARE(suivi->etat().cout, 12.5);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestTransportGeodis)
#include "tst_TransportGeodis.moc"
