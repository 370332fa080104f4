/*
 * Drives EtatRappels through settings, search, letters and treatment against a test server, and
 * checks both the object's own state and the requests that server logged. The object reaches the
 * user and the disk through callbacks, which here answer from the fixture's fields and record what
 * was asked or saved. A case sets those fields and the server's data first, builds the object with
 * the settings already loaded, then waits for its coroutines. Cases about something happening in
 * mid-run slow one server reply, act while the task is pending, and only then wait for it.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "gestion/EnregistrementsEnVol.h"
#include "reglements/EtatRappels.h"
#include "session/AuthViewModel.h"

#include "APIError.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QTest>

namespace tst_EtatRappels_ns {

using namespace Qt::StringLiterals;

namespace {

// The settings, save, search and treatment requests all go to this one point, so they are told
// apart by their "action" field; letter previews use a point of their own.
const QString point = u"tl/bloc/app|rappels"_s;

// Gives one trimmed text per page, in page order, so a test can check both what was printed and in
// which sequence. A PDF with no readable page gives an empty list.
QStringList pages(const QByteArray &pdf)
{
    // Declared before the document that reads from it: locals are destroyed in reverse order, so
    // the buffer outlives its reader.
    QBuffer b;
    b.setData(pdf);
    b.open(QIODevice::ReadOnly);
    QPdfDocument d;
    d.load(&b);
    QStringList r;
    for (int i = 0; i < d.pageCount(); ++i)
    {
        // The test server writes its page texts in Latin-1 without declaring it: accented
        // letters are compared as "?".
        QString t = d.getAllText(i).text().trimmed();
        for (QChar &c : t)
            if (c.unicode() > 127)
                c = u'?';
        r.append(t);
    }
    return r;
}

// Sets only what grouping by client needs; the other fields keep their defaults.
EtatRappels::Facture facture(qint64 id, qint64 client, const QString &nom)
{
    EtatRappels::Facture f;
    f.id = id;
    f.client = client;
    f.nom = nom;
    return f;
}

} // namespace

// Qt Test runs all the slots on one instance, so whatever a test leaves in these fields would
// reach the next one if init() did not reset it. A field added here needs its line there.
class TestEtatRappels : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Handed by address to each EtatRappels; as a member of the fixture it outlives the objects
    // the tests hold locally.
    AuthViewModel auth;
    int questionsLettres = 0;
    QStringList questionsTraitement;
    // The answer given to the treatment question; false plays a user who keeps the letters but
    // declines the treatment.
    bool traiter = true;
    // Path and content of each PDF handed over for saving, in order; nothing is written to disk.
    QList<std::pair<QString, QByteArray>> fichiers;
    // Names reported as already taken, whatever the folder.
    QStringList existants;
    // When set, saving the letters throws a server error with this text instead of recording the
    // file.
    std::optional<QString> ouvertureRefusee;
    // Runs while the letters question is open, before it is answered yes: the place to change
    // state between the request and the confirmation.
    std::function<void()> pendantLettres;

    // Waits for the settings to load before returning, so tests start from known values. That load
    // leaves one "reglages" request in the log, which tests counting them must include.
    std::unique_ptr<EtatRappels> etat()
    {
        EtatRappels::Environnement e;
        e.auth = &auth;
        e.confirmerLettres = [this]() -> QCoro::Task<bool> {
            ++questionsLettres;
            if (pendantLettres)
                pendantLettres();
            co_return true;
        };
        e.confirmerTraitement = [this](QString texte) -> QCoro::Task<bool> {
            questionsTraitement.append(texte);
            co_return traiter;
        };
        // The refusal comes before the recording, so a file that could not be saved never shows up
        // in fichiers. The name is returned unchanged, as the one actually used.
        e.ouvrir = [this](const QByteArray &pdf, const QString &dossier, const QString &nom) {
            if (ouvertureRefusee)
                throw APIError::serveur(*ouvertureRefusee);
            fichiers.append({dossier + u'/' + nom, pdf});
            return nom;
        };
        e.existe = [this](const QString &, const QString &nom) { return existants.contains(nom); };
        // A fixed day keeps the file names predictable: "Rappels 15-12-2026".
        e.aujourdhui = [] { return QDate(2026, 12, 15); };
        auto s = std::make_unique<EtatRappels>(e);
        (void)essai::attendre(s->chargerReglages());
        return s;
    }

    // Keeps the order in which the server logged the requests, so r[0] is the first one sent for
    // that action.
    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

    std::unique_ptr<EtatRappels> avecResultats()
    {
        auto s = etat();
        (void)essai::attendre(s->rechercher());
        return s;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // The order matters: connecting and choosing the company may themselves send requests, so the
    // log is cleared after them and a test counts only its own. The company is chosen again each
    // time because some tests leave it.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
        questionsLettres = 0;
        questionsTraitement.clear();
        traiter = true;
        fichiers.clear();
        existants.clear();
        ouvertureRefusee.reset();
        pendantLettres = nullptr;
    }

    void reglages()
    {
        auto s = etat();
        QCOMPARE(s->jour(u"echeance"_s), u"10"_s);
        QCOMPARE(s->jour(u"rappel1"_s), u"30"_s);
        QCOMPARE(s->jour(u"med"_s), u"0"_s);
        // The levels ticked after loading are here the two that have a delay, 10 and 30 days;
        // "med", at 0, is not among them.
        QCOMPARE(s->actifs(), (QSet<QString>{u"echeance"_s, u"rappel1"_s}));
        QCOMPARE(s->dateLimite(), QString());
        QCOMPARE(s->limite(), u"15,00"_s);
        QCOMPARE(s->blocage(), u"Rappel 2"_s);
        QCOMPARE(s->modele(), u"Facture standard"_s);
        QCOMPARE(s->representants(), (QStringList{u"Julie"_s, u"Marc"_s}));
        QCOMPARE(envois(u"reglages"_s).size(), 1);
    }

    // The "jours" column follows the order of NiveauRappel::niveaux(), so a level added or moved
    // there shifts each row.
    void decodageReglages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("jours");
        QTest::addColumn<QString>("blocage");
        QTest::addColumn<QString>("modele");
        // 30.9 is cut to 30, not rounded. The blocking level "x" is unknown and falls back to "Ne
        // pas bloquer", and model "M" is dropped because no list of models offers it.
        QTest::newRow("tronqués") << R"({"j_rappel1":15,"j_med":30.9,"limite":0,"blocage":"x","modele":"M"})"_ba
                                  << QStringList{u"0"_s, u"15"_s, u"0"_s, u"30"_s, u"0"_s, u"0"_s}
                                  << u"Ne pas bloquer"_s << QString();
        // A delay sent as text is not converted: "10" counts as 0, whereas the known blocking
        // level is kept.
        QTest::newRow("délai en texte") << R"({"j_echeance":"10","blocage":"Contentieux"})"_ba
                                        << QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
                                        << u"Contentieux"_s << QString();
        // 1e300 fits no integer and gives 0 instead of an overflowing conversion. Model "B" is
        // kept this time, since "modeles" lists it.
        QTest::newRow("hors des entiers") << R"({"j_echeance":1e300,"modele":"B","modeles":["A","B"]})"_ba
                                          << QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
                                          << u"Ne pas bloquer"_s << u"B"_s;
    }
    void decodageReglages()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, jours);
        QFETCH(QString, blocage);
        QFETCH(QString, modele);
        // Must precede etat(), which loads the settings while building the object.
        banc.serveur.definir(u"rappelsReglages"_s, QJsonDocument::fromJson(json).object());
        auto s = etat();
        QStringList vus;
        for (const NiveauRappel &n : NiveauRappel::niveaux())
            vus.append(s->jour(n.code));
        QCOMPARE(vus, jours);
        QCOMPARE(s->blocage(), blocage);
        QCOMPARE(s->modele(), modele);
        // Holds for each row: a limit of 0 and an absent one both show as an empty field.
        QCOMPARE(s->limite(), QString());
    }

    // The first two columns are what is typed, the next two what the request must carry. A
    // non-empty "refus" means that no request may leave and that this text is shown.
    void enregistrement_data()
    {
        QTest::addColumn<QString>("delai");
        QTest::addColumn<QString>("limite");
        QTest::addColumn<QString>("envoye");
        QTest::addColumn<QString>("limiteEnvoyee");
        QTest::addColumn<QString>("refus");
        QTest::newRow("entier") << u"12"_s << u"15"_s << u"12"_s << u"15,00"_s << QString();
        // Surrounding blanks are dropped and the amount is rewritten with two decimals, so " 7,5 "
        // leaves as "7,50".
        QTest::newRow("blancs autour") << u" 12 "_s << u" 7,5 "_s << u"12"_s << u"7,50"_s << QString();
        QTest::newRow("négatif") << u"-3"_s << u""_s << u"-3"_s << u""_s << QString();
        // The two fields treat nothing differently: an empty delay is sent as 0, while a limit of
        // 0 is sent empty.
        QTest::newRow("vide") << u""_s << u"0"_s << u"0"_s << u""_s << QString();
        QTest::newRow("délai illisible") << u"12 j"_s << u"1"_s << QString() << QString()
                                         << u"Echéances : délai illisible."_s;
        // The second character is a capital letter O, not a zero: the number is refused whole and
        // not read as 1.
        QTest::newRow("limite illisible") << u"12"_s << u"1O"_s << QString() << QString()
                                          << u"Limite de rappel : nombre illisible."_s;
    }
    void enregistrement()
    {
        QFETCH(QString, delai);
        QFETCH(QString, limite);
        QFETCH(QString, envoye);
        QFETCH(QString, limiteEnvoyee);
        QFETCH(QString, refus);
        auto s = etat();
        s->ouvrirReglages();
        s->setJour(u"echeance"_s, delai);
        s->setLimite(limite);
        (void)essai::attendre(s->enregistrerReglages());
        if (!refus.isEmpty()) {
            // Nothing goes: the stored value is never overwritten by a typo.
            QCOMPARE(s->erreur(), std::optional(refus));
            QCOMPARE(envois(u"enregistrer"_s).size(), 0);
            QVERIFY(s->reglagesOuverts());
            return;
        }
        const auto r = envois(u"enregistrer"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"j_echeance"_s), envoye);
        // A level that was not touched is sent too, with its loaded value: the save carries more
        // than the edited fields.
        QCOMPARE(r[0].champ(u"j_rappel1"_s), u"30"_s);
        QCOMPARE(r[0].champ(u"limite"_s), limiteEnvoyee);
        QCOMPARE(r[0].champ(u"blocage"_s), u"Rappel 2"_s);
        QCOMPARE(r[0].champ(u"dateLimite"_s), QString());
        QVERIFY(!s->reglagesOuverts());
        // One load from etat() and one after the save. The sheet thus shows the stored form
        // afterwards: " 12 " has become "12", an empty delay "0".
        QCOMPARE(envois(u"reglages"_s).size(), 2);
        QCOMPARE(s->jour(u"echeance"_s), envoye);
    }

    // One save of the settings at a time, kept to its end: a second "Enregistrer" sends
    // nothing, and what is typed meanwhile stays in the sheet, still to be saved.
    void enregistrementEnCours()
    {
        auto s = etat();
        s->ouvrirReglages();
        s->setJour(u"echeance"_s, u"12"_s);
        // The reply is held back for 800 ms, which leaves time to act while the save is pending.
        Panne lent;
        lent.point = point;
        lent.action = u"enregistrer"_s;
        lent.delaiMs = 800;
        banc.serveur.panne(lent);
        // A QCoro task starts running at the call, not when it is awaited, so the sending state
        // can be checked on the next line.
        QCoro::Task<> envoi = s->enregistrerReglages();
        QVERIFY(s->reglagesEnEnvoi());
        QVERIFY(EnregistrementsEnVol::shared().occupe(s.get()));
        (void)essai::attendre(s->enregistrerReglages());
        // Typed after the request left: the server receives 12, the sheet keeps 20 and stays open,
        // because closing or reloading it would lose the newer value.
        s->setJour(u"echeance"_s, u"20"_s);
        (void)essai::attendre(std::move(envoi));
        const auto r = envois(u"enregistrer"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"j_echeance"_s), u"12"_s);
        QVERIFY(!s->reglagesEnEnvoi());
        QVERIFY(!EnregistrementsEnVol::shared().occupe());
        QVERIFY(s->reglagesOuverts());
        QCOMPARE(s->jour(u"echeance"_s), u"20"_s);
        QVERIFY(!s->erreur());
    }

    void annulation()
    {
        auto s = etat();
        s->ouvrirReglages();
        s->setJour(u"echeance"_s, u"99"_s);
        s->annulerReglages();
        QVERIFY(!s->reglagesOuverts());
        // The sheet closes at once, but the stored value may come back later, so the check retries
        // while events are processed.
        QTRY_COMPARE(s->jour(u"echeance"_s), u"10"_s);
    }

    void recherche()
    {
        auto s = etat();
        s->activer(u"rappel1"_s, false);
        s->activer(u"med"_s, true);
        s->activer(u"rappel2"_s, true);
        (void)essai::attendre(s->rechercher());
        const auto r = envois(u"rechercher"_s);
        QCOMPARE(r.size(), 1);
        // Levels go out in their own order, not in the order they were ticked: "med" was activated
        // before "rappel2" but follows it here.
        QCOMPARE(r[0].champ(u"niveaux"_s), u"echeance,rappel2,med"_s);
        QCOMPARE(r[0].champ(u"representant"_s), QString());
        QCOMPARE(s->texteCompte(u"echeance"_s), std::optional(u"3 factures, 2 clients"_s));
        // Zero takes the singular, as French requires; a level left out of the search has no text
        // at all, which differs from a count of 0.
        QCOMPARE(s->texteCompte(u"med"_s), std::optional(u"0 facture, 0 client"_s));
        QCOMPARE(s->texteCompte(u"rappel1"_s), std::nullopt);
        QCOMPARE(s->niveauAffiche(), u"echeance"_s);
        QCOMPARE(s->lignesAffichees().size(), 3);
        QCOMPARE(s->totalSolde(), 175.0);
        QCOMPARE(s->totalTTC(), 235.0);
        QVERIFY(s->lettresPossibles());
        // Changing a criterion discards the results, so letters cannot be printed from a search
        // that no longer matches what is shown.
        s->setRepresentant(u"Julie"_s);
        QVERIFY(s->resultats().isEmpty());
        QVERIFY(!s->lettresPossibles());
    }

    // While a search runs the criteria stay; a reply for another company is dropped.
    void rechercheFigee()
    {
        auto s = etat();
        Panne lent;
        lent.point = point;
        lent.action = u"rechercher"_s;
        lent.delaiMs = 600;
        banc.serveur.panne(lent);
        auto tache = s->rechercher();
        QVERIFY(s->enCours());
        // Neither setter takes effect and the settings sheet does not open, so the reply still
        // matches the criteria on screen.
        s->activer(u"med"_s, true);
        s->setRepresentant(u"Marc"_s);
        s->ouvrirReglages();
        QVERIFY(!s->actifs().contains(u"med"_s));
        QCOMPARE(s->representant(), QString());
        QVERIFY(!s->reglagesOuverts());
        (void)essai::attendre(std::move(tache));
        QVERIFY(!s->resultats().isEmpty());

        banc.serveur.panne(lent);
        auto autre = s->rechercher();
        // Leaving the company frees the screen at once though the first task is still waiting; its
        // late reply must then find nothing to fill.
        auth.choisirSociete({4, u"Autre"_s});
        QVERIFY(!s->enCours());
        s->setRepresentant(u"Marc"_s); // empties the results
        (void)essai::attendre(std::move(autre));
        QVERIFY(s->resultats().isEmpty());
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    void textes()
    {
        // Four names are listed in full; from the fifth on, an ellipsis replaces the rest.
        QCOMPARE(EtatRappels::texteNonImprime({u"a"_s, u"b"_s, u"c"_s, u"d"_s}),
                 u"Non imprimé : a, b, c, d"_s);
        QCOMPARE(EtatRappels::texteNonImprime({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}),
                 u"Non imprimé : a, b, c, d…"_s);
        QVERIFY(EtatRappels::texteTraitement(u"Ne pas bloquer"_s).endsWith(u"imprimé."_s));
        QVERIFY(EtatRappels::texteTraitement(u"Rappel 2"_s)
                    .endsWith(u"imprimé, les clients sont bloqués à partir de « Rappel 2 »."_s));
        QCOMPARE(EtatRappels::texteResultat({true, {}, 3, 2}),
                 u"3 facture(s) traitée(s), 2 client(s) bloqué(s)."_s);
        // An absent invoice count reads as 0, and the part about blocked clients is left out when
        // there are none.
        QCOMPARE(EtatRappels::texteResultat({true, {}, {}, 0}), u"0 facture(s) traitée(s)."_s);
        // Invoices are grouped by client number, then the groups sorted by name, ignoring case and
        // reading digits as numbers: "b" comes before "Client 2", which comes before "Client 10".
        // Client 7's invoices 1 and 3 join in one group and keep their order.
        const auto groupes = EtatRappels::groupesParClient(
            {facture(1, 7, u"b"_s), facture(2, 3, u"A"_s), facture(3, 7, u"b"_s),
             facture(4, 9, u"Client 10"_s), facture(5, 8, u"Client 2"_s)});
        QStringList noms;
        for (const auto &g : groupes)
            noms.append(g.first().nom + u':' + QString::number(g.size()));
        QCOMPARE(noms, (QStringList{u"A:1"_s, u"b:2"_s, u"Client 2:1"_s, u"Client 10:1"_s}));
        QCOMPARE(groupes[1][1].id, 3);
        // The first free name of the day.
        const QStringList pris{u"Rappels 15-12-2026"_s, u"Rappels 15-12-2026 (2)"_s};
        QCOMPARE(EtatRappels::nomLettres(QDate(2026, 12, 15),
                                         [&](const QString &n) { return pris.contains(n); }),
                 u"Rappels 15-12-2026 (3)"_s);
    }

    // A run with one letter that fails: the letters of the others are joined in order, the
    // failed client's invoices are not treated.
    void lettresEtTraitement()
    {
        // The preview of C202's letter fails; this client holds invoice 802, which must therefore
        // be absent from everything below.
        banc.serveur.definir(u"apercuEchecs"_s, QJsonArray{u"C202"_s});
        banc.serveur.definir(u"apercuPages"_s, 1);
        auto s = avecResultats();
        s->setJoindreFactures(true);
        existants = {u"Rappels 15-12-2026"_s};
        (void)essai::attendre(s->imprimerEtTraiter());
        QCOMPARE(questionsLettres, 1);
        QCOMPARE(fichiers.size(), 1);
        QCOMPARE(fichiers[0].first, u"Répertoire/Rappels 15-12-2026 (2)"_s);
        // Each letter is followed by its own client's invoices before the next letter starts, and
        // the levels follow one another: C201 with F801 and F803, then C203 with F804.
        QCOMPARE(pages(fichiers[0].second),
                 (QStringList{u"R?pertoire C201 Ech?ance page 1"_s,
                              u"Factures F801 Facture standard page 1"_s,
                              u"Factures F803 Facture standard page 1"_s,
                              u"R?pertoire C203 Rappel 1 page 1"_s,
                              u"Factures F804 Facture standard page 1"_s}));
        QCOMPARE(questionsTraitement.size(), 1);
        QVERIFY(questionsTraitement[0].endsWith(u"« Rappel 2 »."_s));
        const auto t = envois(u"traiter"_s);
        QCOMPARE(t.size(), 1);
        // 802 is held back since its client got no letter; sending it would record a reminder that
        // was never printed.
        QCOMPARE(t[0].champ(u"f_echeance"_s), u"801,803"_s);
        QCOMPARE(t[0].champ(u"f_rappel1"_s), u"804"_s);
        QCOMPARE(s->erreur(), std::optional(u"Non imprimé : Echéance — boulangerie du Centre"_s));
        QCOMPARE(s->message(), std::optional(u"3 facture(s) traitée(s), 1 client(s) bloqué(s)."_s));
        // Results are emptied once treated, so a second click cannot treat the same invoices
        // again.
        QVERIFY(s->resultats().isEmpty());
        QVERIFY(!s->enCours());
        QCOMPARE(s->progression(), QString());
    }

    // The treatment sent after the letters is a write in flight until it is answered.
    void traitementEnCours()
    {
        banc.serveur.definir(u"apercuPages"_s, 1);
        auto s = avecResultats();
        Panne lent;
        lent.point = point;
        lent.action = u"traiter"_s;
        lent.delaiMs = 800;
        banc.serveur.panne(lent);
        QCoro::Task<> run = s->imprimerEtTraiter();
        // The letters are fetched and joined before the treatment is sent, hence a wait with a
        // generous limit and not an immediate check.
        QVERIFY(essai::attendreQue([] { return EnregistrementsEnVol::shared().occupe(); }, 15000));
        QVERIFY(EnregistrementsEnVol::shared().occupe(s.get()));
        (void)essai::attendre(std::move(run));
        QCOMPARE(envois(u"traiter"_s).size(), 1);
        QVERIFY(!EnregistrementsEnVol::shared().occupe());
        QVERIFY(s->message().has_value());
    }

    // The run works on what "Lettres de rappel" was asked about: criteria changed (which empties
    // the results) and the invoices joined meanwhile change nothing.
    void lettresDeCeQuiEtaitDemande()
    {
        banc.serveur.definir(u"apercuPages"_s, 1);
        auto s = avecResultats();
        QVERIFY(!s->joindreFactures());
        EtatRappels *e = s.get();
        pendantLettres = [e] {
            e->setJoindreFactures(true);
            // This empties the results on the object, as any change of representative does; the
            // run must already hold its own copy of the invoices.
            e->setRepresentant(u"Julie"_s);
        };
        (void)essai::attendre(s->imprimerEtTraiter());
        QCOMPARE(questionsLettres, 1);
        QCOMPARE(fichiers.size(), 1);
        const QStringList imprimees = pages(fichiers[0].second);
        // One page for each of the three clients' letters. Invoice pages would add to them if the
        // option ticked during the question had been taken into account.
        QCOMPARE(imprimees.size(), 3);
        for (const QString &p : imprimees)
            QVERIFY2(!p.startsWith(u"Factures"_s), qPrintable(p));
        const auto t = envois(u"traiter"_s);
        QCOMPARE(t.size(), 1);
        QCOMPARE(t[0].champ(u"f_rappel1"_s), u"804"_s);
    }

    // A letter the join cannot read leaves its client out of the treatment; a level without a
    // template keeps its invoices in it.
    void lettreIllisibleEtModeleAbsent()
    {
        banc.serveur.definir(u"apercuAbimes"_s, QJsonArray{u"C203"_s});
        // Only "Rappel 1" has a letter template here, so the "Echéance" level has nothing to
        // print.
        banc.serveur.definir(u"rappelsReglages"_s,
                             QJsonObject{{u"j_echeance"_s, 1}, {u"j_rappel1"_s, 1},
                                         {u"lettres"_s, QJsonArray{u"Rappel 1"_s}}});
        auto s = avecResultats();
        (void)essai::attendre(s->imprimerEtTraiter());
        // No letter is left to join, so no file is saved, yet the run goes on to the treatment for
        // the level without a template.
        QCOMPARE(fichiers.size(), 0);
        const auto t = envois(u"traiter"_s);
        QCOMPARE(t.size(), 1);
        QCOMPARE(t[0].champ(u"f_echeance"_s), u"801,802,803"_s);
        // A level with no invoice left is not sent at all, not even as an empty field.
        QVERIFY(!t[0].aChamp(u"f_rappel1"_s));
        QCOMPARE(s->erreur(),
                 std::optional(u"Non imprimé : modèle « Echéance » absent, Rappel 1 — Client 10"_s));
        QVERIFY(questionsTraitement.value(0).endsWith(u"imprimé."_s));
    }

    void lettresNonEnregistrees()
    {
        ouvertureRefusee = u"Le dossier /x n'a pas pu être créé."_s;
        auto s = avecResultats();
        (void)essai::attendre(s->imprimerEtTraiter());
        QCOMPARE(s->erreur(),
                 std::optional(u"Lettres non enregistrées : Le dossier /x n'a pas pu être créé."_s));
        // A failed save ends the run before the treatment question, and the results stay so the
        // letters can be tried again.
        QVERIFY(questionsTraitement.isEmpty());
        QCOMPARE(envois(u"traiter"_s).size(), 0);
        QVERIFY(!s->enCours());
        QVERIFY(!s->resultats().isEmpty());
    }

    void rienATraiter()
    {
        banc.serveur.definir(u"apercuEchecs"_s,
                             QJsonArray{u"C201"_s, u"C202"_s, u"C203"_s});
        auto s = avecResultats();
        (void)essai::attendre(s->imprimerEtTraiter());
        // With the three letters failed no invoice remains, so the user is not asked to confirm an
        // empty treatment.
        QVERIFY(questionsTraitement.isEmpty());
        QCOMPARE(envois(u"traiter"_s).size(), 0);
        QVERIFY(s->erreur()->startsWith(u"Non imprimé : "_s));
        QVERIFY(!s->enCours());
    }

    // The invoices found are the company's: they go as soon as the session leaves it, even when
    // nothing could be read there, so that no run sends them; back in the company, nothing found
    // before is run without a new search.
    void societeQuittee()
    {
        auto s = avecResultats();
        QVERIFY(s->lettresPossibles());
        Panne illisible;
        illisible.point = point;
        illisible.action = u"reglages"_s;
        illisible.statut = 500;
        // Keeps the failure in place for each settings request until effacerPannes() is called
        // further down.
        illisible.fois = -1;
        banc.serveur.panne(illisible);
        // Clears the search made above from the log, so the checks below see only what follows the
        // change of company.
        banc.serveur.effacerJournal();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(s->resultats().isEmpty());
        (void)essai::attendre(s->imprimerEtTraiter());
        QCOMPARE(questionsLettres, 0);
        QVERIFY(banc.requetes(u"tl/bloc/app|apercu"_s).isEmpty());
        QVERIFY(banc.requetes(point).isEmpty());

        auth.choisirSociete({3, u"Atelier Durand"_s});
        (void)essai::attendre(s->imprimerEtTraiter());
        // Coming back does not restore the earlier results: the run stops before even asking about
        // the letters.
        QCOMPARE(questionsLettres, 0);
        QVERIFY(banc.requetes(point).isEmpty());
        banc.serveur.effacerPannes();
        (void)essai::attendre(s->rechercher());
        QVERIFY(s->lettresPossibles());
        QCOMPARE(envois(u"rechercher"_s).value(0).champ(u"societe"_s), u"3"_s);
    }

    // A run confirmed for one company stops when the company changes under it.
    void changementDeSociete()
    {
        auto s = avecResultats();
        Panne lent;
        // The previews are slowed, so the company can change after the letters were confirmed but
        // before they are all there.
        lent.point = u"tl/bloc/app|apercu"_s;
        lent.delaiMs = 500;
        banc.serveur.panne(lent);
        auto run = s->imprimerEtTraiter();
        QTRY_VERIFY(s->enCours());
        s->activer(u"med"_s, true);
        // Criteria and settings are frozen during a run, as during a search: the blocking level
        // named to the user stays the one applied.
        s->setBlocage(u"Injonction"_s);
        QCOMPARE(s->blocage(), u"Rappel 2"_s);
        QVERIFY(!s->actifs().contains(u"med"_s));
        auth.choisirSociete({4, u"Autre"_s});
        (void)essai::attendre(std::move(run));
        QCOMPARE(s->erreur(), std::optional(u"Rappels interrompus : la société a changé."_s));
        QCOMPARE(envois(u"traiter"_s).size(), 0);
        // The interruption comes before the save as well as before the treatment, so nothing of
        // the old company's run is left behind.
        QVERIFY(fichiers.isEmpty());
        QVERIFY(!s->enCours());
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    void traitementRefuse()
    {
        auto s = avecResultats();
        traiter = false;
        (void)essai::attendre(s->imprimerEtTraiter());
        // Declining the treatment comes after the letters were saved: the file remains, and the
        // results stay available for the next two runs.
        QCOMPARE(fichiers.size(), 1);
        QCOMPARE(envois(u"traiter"_s).size(), 0);
        QVERIFY(!s->resultats().isEmpty());
        QVERIFY(!s->enCours());
        traiter = true;
        // Replaces the server's reply: an "erreur" text is shown word for word, and the invoices
        // stay in the results.
        banc.serveur.definir(u"reponseRappels"_s, QJsonObject{{u"erreur"_s, u"Plus tard."_s}});
        (void)essai::attendre(s->imprimerEtTraiter());
        QCOMPARE(s->erreur(), std::optional(u"Plus tard."_s));
        QVERIFY(!s->resultats().isEmpty());
        // The count arrives as the text "3" instead of a number. Such a reply is reported as
        // unexpected even though "ok" is true, and is not converted.
        banc.serveur.definir(u"reponseRappels"_s, QJsonObject{{u"ok"_s, true}, {u"factures"_s, u"3"_s}});
        (void)essai::attendre(s->imprimerEtTraiter());
        QCOMPARE(s->erreur(), std::optional(u"Réponse inattendue du serveur (bloc app non déployé ?)"_s));
    }
};

} // namespace tst_EtatRappels_ns

using tst_EtatRappels_ns::TestEtatRappels;

TAVOREL_ESSAI_MAIN_IHM(TestEtatRappels)
#include "tst_EtatRappels.moc"
