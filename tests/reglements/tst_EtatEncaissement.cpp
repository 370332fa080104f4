/*
 * Tests bank deposits of received payments against a test server: loading and ticking the list,
 * sending the deposit, and choosing where the printed slip comes from. The state object gets its
 * surroundings as functions, so the fixture supplies ones that answer the merge question, record
 * opened PDFs, and replace template rendering and report export. What they record, together with
 * the logged requests sorted by action, is what the tests examine. The recordings and the server
 * are reset before each test function, and a new state has already loaded its list once when the
 * test receives it.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "reglements/EtatEncaissement.h"
#include "reglements/TexteDate.h"
#include "session/AuthViewModel.h"

#include "APIClient.h"
#include "APIError.h"
#include "MemoLectures.h"
#include "ModeleService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPdfDocument>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The list, the deposit and the slip share this endpoint and differ by their "action" field, which
// is why envois() filters on it.
const QString point = u"tl/bloc/app|encaissement"_s;

// The text of every page of a PDF, joined by new lines.
QString texte(const QByteArray &pdf)
{
    // The document reads from the buffer while in use, so the buffer is declared first and
    // destroyed last. Its data is set before opening, as setData has no effect on an open QBuffer.
    QBuffer b;
    b.setData(pdf);
    b.open(QIODevice::ReadOnly);
    QPdfDocument d;
    d.load(&b);
    QStringList pages;
    for (int i = 0; i < d.pageCount(); ++i)
        pages.append(d.getAllText(i).text());
    return pages.join(u'\n');
}

QByteArray pdfUnePage()
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, which completes the PDF; the bytes
        // are read after it for that reason.
        QPdfWriter w(&b);
        QPainter p(&w);
        p.drawText(100, 100, u"Bordereau du modèle"_s);
    }
    return b.data();
}

// One call to the opening function, recorded in place of writing a file and showing it.
struct Ouverture
{
    QByteArray pdf;
    QString dossier;
    QString nom;
};

} // namespace

class TestEtatEncaissement : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    QList<Ouverture> ouvertures;
    QStringList questions;
    // The answer given to the merge question, read when the question is asked, so a test can
    // change it after creating the state.
    bool fusionner = true;
    // What the user does while the merge question is shown.
    std::function<void()> pendantQuestion;
    // Filled by both the template renderer and the report writer. The renderer stores the
    // template's name as id, its table as nom and the payment's id as base, so a test can tell
    // from an entry which of the two ran.
    QList<EtatSpec> exports;
    // The bytes the template renderer returns; when unset it returns none.
    std::optional<QByteArray> rendu;

    // Builds a state that has finished its first load. The renderer and the report writer are
    // supplied on request; otherwise their functions stay empty and the state has to manage
    // without that source.
    std::unique_ptr<EtatEncaissement> etat(bool avecRendu = false, bool avecExport = false)
    {
        EtatEncaissement::Environnement e;
        e.auth = &auth;
        e.confirmerFusion = [this](QString q) -> QCoro::Task<bool> {
            questions.append(q);
            if (pendantQuestion)
                pendantQuestion();
            co_return fusionner;
        };
        e.ouvrir = [this](const QByteArray &pdf, const QString &dossier, const QString &nom) {
            ouvertures.append({pdf, dossier, nom});
            return nom;
        };
        if (avecRendu)
            e.rendu = [this](qint64, ModeleDoc modele, qint64 id) -> QCoro::Task<QByteArray> {
                exports.append(EtatSpec{modele.nom, modele.table, QString::number(id)});
                QByteArray copie = rendu.value_or(QByteArray());
                co_return copie;
            };
        if (avecExport)
            e.exporter = [this](const EtatSpec &etat, const DonneesEtat &, const QString &,
                                const FormatMonnaie &, const QString &sousTitre) {
                exports.append(etat);
                // A page comes back if a subtitle was passed, so a slip exported without one fails
                // as an empty document.
                return sousTitre.isEmpty() ? QByteArray() : pdfUnePage();
            };
        auto s = std::make_unique<EtatEncaissement>(e);
        (void)essai::attendre(s->charger());
        return s;
    }

    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

    // Payments 31 and 32 deposited under R7 in the server's records.
    void reglementsDeposes()
    {
        const auto reglement = [](qint64 id, double montant) {
            return QJsonObject{{u"Id"_s, id},           {u"Réf Remise"_s, u"R7"_s},
                               {u"Montant"_s, montant}, {u"Date"_s, u"2026-12-01"_s},
                               {u"Mode"_s, u"Chèque"_s}, {u"Numéro Effet"_s, u"CH 1"_s},
                               {u"Banque Client"_s, u"BPO"_s}, {u"Payeur"_s, u""_s},
                               {u"Id Client"_s, 101},    {u"Pièces"_s, u"F801"_s}};
        };
        // Reads the records, replaces the payments table and writes everything back, so the other
        // tables stay as they were. Payment 31 comes first, which matters where a template is
        // rendered for the first payment of R7.
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        fiches.insert(u"Réglements"_s, QJsonArray{reglement(31, 10), reglement(32, 20)});
        banc.serveur.definir(u"fiches"_s, fiches);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
        ouvertures.clear();
        questions.clear();
        exports.clear();
        fusionner = true;
        pendantQuestion = {};
        rendu.reset();
    }

    void chargement()
    {
        auto s = etat();
        const auto r = envois(u"liste"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"mode"_s), u"Chèque"_s);
        QCOMPARE(r[0].champ(u"annee"_s), QString());
        QCOMPARE(r[0].champ(u"date"_s), texteDateFrancaise(QDate::currentDate()));
        QCOMPARE(s->banque(), u"Banque Populaire"_s);
        QCOMPARE(s->remise(), u"R102"_s);
        QVERIFY(s->remiseAuto());
        QCOMPARE(s->texteNombre(), u"0 sur 3 réglements à encaisser"_s);

        // A typed reference survives a reload; an emptied one takes the server's again.
        s->taperRemise(u"R555"_s);
        // A bank the server does not offer and a tick on 99, which is not in the list, must both
        // vanish on reload, while the tick on 7 and the typed reference stay.
        s->setBanque(u"Banque disparue"_s);
        s->cocher(7, true);
        s->cocher(99, true);
        // Changing the mode starts a reload by itself. The second request is awaited first, then
        // the end of loading, so the values below are those of the new list.
        s->setMode(QString());
        QTRY_COMPARE(envois(u"liste"_s).size(), 2);
        QTRY_VERIFY(!s->enCours());
        QCOMPARE(envois(u"liste"_s)[1].champ(u"mode"_s), QString());
        QCOMPARE(s->remise(), u"R555"_s);
        QCOMPARE(s->banque(), u"Banque Populaire"_s);
        QCOMPARE(s->coches(), QSet<qint64>{7});
        s->taperRemise(QString());
        (void)essai::attendre(s->charger());
        QCOMPARE(s->remise(), u"R102"_s);
        // Search, bank and ticks never reload.
        const qsizetype avant = envois(u"liste"_s).size();
        s->setRecherche(u"x"_s);
        s->setBanque(u"Crédit Agricole"_s);
        QCOMPARE(envois(u"liste"_s).size(), avant);
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QList<qint64>>("ids");
        // Payment 7 is worth 13.40, which is 0.90 away from 12.50 and so within one euro. The
        // blanks around the text are ignored.
        QTest::newRow("montant à un euro près") << u" 12,50 "_s << QList<qint64>{7};
        // Zero is not searched as an amount but as plain text, and the three payments match it.
        QTest::newRow("zéro : texte seul") << u"0"_s << QList<qint64>{7, 12, 15};
        QTest::newRow("client") << u"morin"_s << QList<qint64>{7};
        QTest::newRow("montant exact") << u"250"_s << QList<qint64>{15};
        QTest::newRow("vide") << u"  "_s << QList<qint64>{7, 12, 15};
    }
    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(QList<qint64>, ids);
        auto s = etat();
        s->setRecherche(texte);
        QList<qint64> vus;
        for (const auto &r : s->lignesFiltrees())
            vus.append(r.id);
        QCOMPARE(vus, ids);
    }

    void coches()
    {
        auto s = etat();
        // Ticked before the filter hides it: ticking and unticking everything acts on the visible
        // rows alone, so 15 stays ticked throughout.
        s->cocher(15, true);
        s->setRecherche(u"morin"_s);
        QVERIFY(!s->toutCoche());
        s->cocherTout(true);
        QVERIFY(s->toutCoche());
        QCOMPARE(s->coches(), (QSet<qint64>{7, 15}));
        // Hidden ticks count: 250 for payment 15 plus 13.40 for payment 7. The filtered total
        // holds the visible 13.40 alone.
        QCOMPARE(s->totalCoche(), 263.40);
        QCOMPARE(s->totalFiltre(), 13.40);
        s->cocherTout(false);
        QCOMPARE(s->coches(), QSet<qint64>{15});
        s->setRecherche(u"personne"_s);
        // With no visible row the answer is false, not true for want of a counter-example.
        QVERIFY(!s->toutCoche());
    }

    void depotEtBordereau()
    {
        auto s = etat();
        // Ticked as 12 then 7, yet the request must list "7,12": the ids are sent in ascending
        // order.
        s->cocher(12, true);
        s->cocher(7, true);
        QVERIFY(s->depotPossible());
        (void)essai::attendre(s->encaisser(false));
        const auto r = envois(u"encaisser"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"ids"_s), u"7,12"_s);
        QCOMPARE(r[0].champ(u"remise"_s), u"R102"_s);
        QCOMPARE(r[0].champ(u"banque"_s), u"Banque Populaire"_s);
        // The merge flag is absent from a first attempt; it is added once the user has agreed to
        // join an existing deposit.
        QVERIFY(!r[0].aChamp(u"fusionner"_s));
        QCOMPARE(s->message(), std::optional(u"2 réglement(s) remis en banque, remise R102."_s));
        QVERIFY(s->coches().isEmpty());
        // The slip came from the server, then the list was loaded again.
        QCOMPARE(ouvertures.size(), 1);
        QCOMPARE(ouvertures[0].dossier, u"Réglements"_s);
        QCOMPARE(ouvertures[0].nom, u"Remise R102"_s);
        QVERIFY(texte(ouvertures[0].pdf).contains(u"R102"_s));
        QCOMPARE(envois(u"bordereau"_s).size(), 1);
        // One list from the creation of the state and one from the reload after the deposit.
        QCOMPARE(envois(u"liste"_s).size(), 2);
        QVERIFY(!s->enCours());
    }

    void fusion()
    {
        auto s = etat();
        s->setImprimer(false);
        s->taperRemise(u"R100"_s);
        s->cocher(15, true);
        fusionner = false;
        (void)essai::attendre(s->encaisser(false));
        // Declining leaves the tick in place and shows no message, so the user can change the
        // reference and try again.
        QCOMPARE(questions, QStringList{u"La remise R100 existe déjà."_s});
        QCOMPARE(s->coches(), QSet<qint64>{15});
        QCOMPARE(s->message(), std::nullopt);
        // The answer sends the deposit that was asked about, whatever was ticked or typed since.
        fusionner = true;
        pendantQuestion = [&s] {
            s->cocher(15, false);
            s->cocher(7, true);
            s->taperRemise(u"R200"_s);
        };
        (void)essai::attendre(s->encaisser(false));
        const auto r = envois(u"encaisser"_s);
        // The declined attempt, then the second attempt that raises the question again, then its
        // confirmed repeat. The last two must agree on every field compared below, although the
        // state now holds payment 7 and R200.
        QCOMPARE(r.size(), 3);
        QVERIFY(!r[1].aChamp(u"fusionner"_s));
        QCOMPARE(r[2].champ(u"fusionner"_s), u"1"_s);
        for (const QString &champ : {u"ids"_s, u"remise"_s, u"date"_s, u"banque"_s, u"societe"_s})
            QCOMPARE(r[2].champ(champ), r[1].champ(champ));
        QCOMPARE(r[2].champ(u"ids"_s), u"15"_s);
        QCOMPARE(r[2].champ(u"remise"_s), u"R100"_s);
        QCOMPARE(s->message(), std::optional(u"1 réglement(s) remis en banque, remise R100."_s));
        QVERIFY(ouvertures.isEmpty());
    }

    // Ticks name the company's payments: they go as soon as the session leaves it, before any
    // list of the other company could replace them, and a deposit asked meanwhile sends nothing.
    // Back in the company the list is read again there, with nothing ticked.
    void societeQuittee()
    {
        auto s = etat();
        s->setImprimer(false);
        s->cocher(7, true);
        Panne lente;
        lente.point = point;
        lente.action = u"liste"_s;
        // Slows the list so that the ticks cannot have been cleared by a new one arriving.
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        banc.serveur.effacerJournal();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        // Checked straight after the change, before the event loop runs: the ticks are dropped
        // within the call itself.
        QVERIFY(s->coches().isEmpty());
        (void)essai::attendre(s->encaisser(false));
        QVERIFY(banc.requetes(point).isEmpty());

        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Returning to the company starts the reload at once, and the single list that follows is
        // asked for company 3.
        QVERIFY(s->enCours());
        QTRY_VERIFY(!s->enCours());
        const auto listes = envois(u"liste"_s);
        QCOMPARE(listes.size(), 1);
        QCOMPARE(listes[0].champ(u"societe"_s), u"3"_s);
        QVERIFY(s->coches().isEmpty());
        QVERIFY(!s->depotPossible());
    }

    void refus()
    {
        auto s = etat();
        s->cocher(7, true);
        Panne refus;
        refus.point = point;
        refus.action = u"encaisser"_s;
        refus.erreur = u"Banque fermée."_s;
        banc.serveur.panne(refus);
        (void)essai::attendre(s->encaisser(false));
        QCOMPARE(s->erreur(), std::optional(u"Banque fermée."_s));
        // A refused deposit keeps its ticks, so it can be sent again as it was.
        QCOMPARE(s->coches(), QSet<qint64>{7});
        Panne vide;
        vide.point = point;
        vide.action = u"encaisser"_s;
        // An answer that is valid JSON but lacks the expected content counts as a failure, with a
        // general message since the server gave none.
        vide.corps = "{}";
        banc.serveur.panne(vide);
        (void)essai::attendre(s->encaisser(false));
        QCOMPARE(s->erreur(), std::optional(u"Remise impossible"_s));
    }

    // Each source of the slip, in its order of preference.
    void sourcesDuBordereau()
    {
        reglementsDeposes();
        // No template, no stored report, the server's slip of an unknown reference fails: the
        // built-in report, restricted to the deposit, goes to the reports' writer.
        {
            auto s = etat(false, true);
            (void)essai::attendre(s->imprimerBordereau(u"R7"_s));
            // value_or turns a missing error into text, so that a failing comparison prints the
            // message received.
            QCOMPARE(s->erreur().value_or(QString()), QString());
            QCOMPARE(exports.size(), 1);
            QCOMPARE(exports[0].nom, u"Remise de banque"_s);
            // The slip is a portrait page, whatever a new report's default.
            QVERIFY(!exports[0].paysage);
            QCOMPARE(exports[0].colonnes.size(), 9);
            QVERIFY(!exports[0].colonnes.last().visible);
            // The built-in report is narrowed to the deposit by a single filter on its reference.
            QCOMPARE(exports[0].filtres.size(), 1);
            QCOMPARE(exports[0].filtres[0].valeur, u"R7"_s);
            QCOMPARE(ouvertures.size(), 1);
        }
        // Without the writer the fallback says so.
        {
            auto s = etat();
            (void)essai::attendre(s->imprimerBordereau(u"R7"_s));
            QCOMPARE(s->erreur(), std::optional(u"Bordereau depuis un état : bientôt disponible."_s));
        }
        // A stored report "Remise de banque" on "Réglements" comes before the server.
        QJsonArray etats = banc.serveur.etat(u"etats"_s).toArray();
        etats.append(QJsonObject{{u"id"_s, u"E-RB"_s}, {u"nom"_s, u"Remise de banque"_s},
                                 {u"base"_s, u"Réglements"_s}});
        banc.serveur.definir(u"etats"_s, etats);
        APIClient::shared().memoLectures().invalider(QString()); // the list was read above
        exports.clear();
        {
            // Taken before the two prints to show that the server's slip is not requested, even
            // for R100, which has no payment: that case ends with an error and does not move on to
            // the next source.
            const qsizetype avant = envois(u"bordereau"_s).size();
            auto s = etat(false, true);
            (void)essai::attendre(s->imprimerBordereau(u"R100"_s));
            QCOMPARE(s->erreur().value_or(u"-"_s), u"Aucun réglement pour la remise R100."_s);
            QCOMPARE(envois(u"bordereau"_s).size(), avant);
            (void)essai::attendre(s->imprimerBordereau(u"R7"_s));
            QCOMPARE(exports.size(), 1);
            QCOMPARE(exports[0].id, u"E-RB"_s);
            // The stored report has one column against nine in the built-in one, which confirms
            // that it was the one used.
            QCOMPARE(exports[0].colonnes.size(), 1);
        }
        // A template on "Réglements" comes first, the named one before any other.
        banc.serveur.definir(
            u"modeles"_s,
            QJsonArray{QJsonObject{{u"id"_s, u"M1"_s}, {u"nom"_s, u"Autre"_s}, {u"table"_s, u"Réglements"_s}},
                       QJsonObject{{u"id"_s, u"M2"_s}, {u"nom"_s, u"Remise de banque"_s},
                                   {u"table"_s, u"Réglements"_s}}});
        exports.clear();
        ouvertures.clear();
        rendu = pdfUnePage();
        {
            // Renderer and writer are both available, so the template wins by preference. "Autre"
            // is first in the template list, so picking the other shows that the name counts
            // before the position.
            auto s = etat(true, true);
            (void)essai::attendre(s->imprimerBordereau(u"R7"_s));
            QCOMPARE(s->erreur(), std::nullopt);
            QCOMPARE(exports.size(), 1);
            QCOMPARE(exports[0].id, u"Remise de banque"_s); // the template's name
            QCOMPARE(exports[0].base, u"31"_s);               // the first payment of R7
            QCOMPARE(ouvertures.size(), 1);
            QCOMPARE(ouvertures[0].pdf, *rendu);
            (void)essai::attendre(s->imprimerBordereau(u"R404"_s));
            QCOMPARE(s->erreur(), std::optional(u"Aucun réglement pour la remise R404."_s));
        }
    }

    // Empty bytes, or bytes without a page, are never written or opened.
    void bordereauSansPage_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("vide") << QByteArray();
        // Starts like a PDF but has no page, so a check for empty bytes alone would let it
        // through.
        QTest::newRow("sans page") << QByteArray("%PDF-1.4\n%%EOF\n");
    }
    void bordereauSansPage()
    {
        QFETCH(QByteArray, pdf);
        reglementsDeposes();
        banc.serveur.definir(u"modeles"_s,
                             QJsonArray{QJsonObject{{u"id"_s, u"M2"_s},
                                                    {u"nom"_s, u"Remise de banque"_s},
                                                    {u"table"_s, u"Réglements"_s}}});
        rendu = pdf;
        // The writer is not supplied, so the unusable bytes come from the template renderer. The
        // failure must also end the busy state.
        auto s = etat(true);
        (void)essai::attendre(s->imprimerBordereau(u"R7"_s));
        QCOMPARE(s->erreur(), std::optional(u"Bordereau impossible"_s));
        QVERIFY(ouvertures.isEmpty());
        QVERIFY(!s->enCours());
    }

    // Covers the forms a first cell may take. Fractions are cut, 31.9 giving 31; in text, spaces
    // are grouping and the comma is the decimal mark, so "1 234" gives 1234 and "12,0" gives 12.
    // Infinite, unreadable or too large values give no id.
    void premierId_data()
    {
        QTest::addColumn<QJsonValue>("valeur");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::newRow("nombre") << QJsonValue(31.9) << std::optional<qint64>(31);
        QTest::newRow("texte avec blancs") << QJsonValue(u"1 234"_s) << std::optional<qint64>(1234);
        QTest::newRow("texte à virgule") << QJsonValue(u"12,0"_s) << std::optional<qint64>(12);
        QTest::newRow("booléen") << QJsonValue(true) << std::optional<qint64>(1);
        QTest::newRow("hors des entiers") << QJsonValue(1e300) << std::optional<qint64>();
        QTest::newRow("texte infini") << QJsonValue(u"inf"_s) << std::optional<qint64>();
        QTest::newRow("texte illisible") << QJsonValue(u"12a"_s) << std::optional<qint64>();
        QTest::newRow("objet") << QJsonValue(QJsonObject{{u"a"_s, 1}}) << std::optional<qint64>();
        QTest::newRow("vide") << QJsonValue() << std::optional<qint64>();
    }
    void premierId()
    {
        QFETCH(QJsonValue, valeur);
        QFETCH(std::optional<qint64>, id);
        DonneesEtat d;
        // A single row with a single cell, the one premierId() looks at; data without rows gives
        // no id either.
        d.lignes = {{LigneBrute::Valeur::depuisJSON(valeur)}};
        QCOMPARE(EtatEncaissement::premierId(d), id);
        QCOMPARE(EtatEncaissement::premierId(DonneesEtat{}), std::nullopt);
    }

    // The slip takes a template only from its own company's list: when that list cannot be
    // read, the shared service still holding another company's, the slip comes from the
    // other sources.
    void modelesDUneAutreSociete()
    {
        reglementsDeposes();
        banc.serveur.definir(u"modeles"_s, QJsonArray{QJsonObject{{u"id"_s, u"M2"_s},
                                                                  {u"nom"_s, u"Remise de banque"_s},
                                                                  {u"table"_s, u"Réglements"_s}}});
        (void)essai::attendre(ModeleService::shared().charger(5, true));
        // Confirms the starting condition: the shared service holds the list of company 5 while
        // the session is in company 3.
        QCOMPARE(ModeleService::shared().societeChargee(), qint64(5));
        // Makes reading company 3's template list fail, so the list left in the service is the
        // tempting but wrong one.
        Panne refus;
        refus.point = u"tl/bloc/app|etat"_s;
        refus.action = u"liste"_s;
        refus.erreur = u"Liste indisponible."_s;
        banc.serveur.panne(refus);
        rendu = pdfUnePage();
        auto s = etat(true, true);
        (void)essai::attendre(s->imprimerBordereau(u"R7"_s));
        // The renderer records the template's name as id, so finding that name here would mean the
        // other company's template had been used.
        for (const EtatSpec &e : std::as_const(exports))
            QVERIFY2(e.id != u"Remise de banque"_s, qPrintable(e.base));
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestEtatEncaissement)
#include "tst_EtatEncaissement.moc"
