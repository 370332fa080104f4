/*
 * Drives EnvoiMailEtat without a window, through its static helpers on hand-made rows and then
 * through whole runs against the test server held by banc. A run goes from charger, which asks a
 * preview per document and fills the rows, through ticking or personalisation, to envoyer, which
 * leaves a French report in resultat. Assertions read both the object's state and the requests
 * logged by the server. Document 401 is known to the server and 999 is not, which exercises the
 * fallback to the directory.
 */
#include "EnvironnementEssai.h"

#include "impression/EnvoiMail.h"

#include "Attente.h"
#include "BancSession.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using Ligne = EnvoiMailEtat::Ligne;
using Apercu = CommandeService::Apercu;
using Destinataire = CommandeService::DestinataireMail;

const QString pointApercu = u"tl/bloc/app|mail-apercu"_s;
const QString pointMail = u"tl/bloc/app|mail"_s;

// telephones packs the client's addresses into one string: label, tab, value, with a carriage
// return between records.
Contact contact(qint64 id, const QString &nom, const QString &telephones)
{
    Contact c;
    c.id = id;
    c.nom = nom;
    c.telephones = telephones;
    return c;
}

// One client with three addresses: the invoice tests end up with eMail 2, and the devis test
// compares with eMail 3. The capitals in the third address make that test prove that case is
// ignored.
const QList<Contact> repertoire{
    contact(101, u"Boulangerie Martin"_s,
            u"eMail\tcontact@boulangerie-martin.example\reMail 2\tfactures@martin.example\r"
            u"eMail 3\tDevis@Martin.example"_s)};

EnvoiMail envoi(const QString &table, QList<EnvoiMail::Document> documents)
{
    EnvoiMail e;
    e.table = table;
    e.modele = u"Facture"_s;
    e.documents = std::move(documents);
    return e;
}

const EnvoiMail::Document facture{401, u"F2026-0012"_s, 101};
const EnvoiMail::Document inconnue{999, u"F-inconnue"_s, 101};

QList<bool> coches(const QList<Ligne> &lignes)
{
    QList<bool> r;
    for (const Ligne &l : lignes)
        r.append(l.coche);
    return r;
}

} // namespace

// The mail sheet's state: recipients from the server or the directory, ticking, the sending
// document by document and its French report, checked against the test server's log.
class tst_EnvoiMail : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Qt Test runs this before each test function and each data row, and a failed QVERIFY here
    // skips the test body. The log is cleared last because connecting also talks to the server,
    // and the tests count requests from zero.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Company 3 in use, as when the user opens its records.
        banc.session();
        banc.serveur.effacerJournal();
    }

    void adresseValide_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("valide");
        QTest::newRow("simple") << u"a@b.fr"_s << true;
        QTest::newRow("blancs autour") << u" \ta@b.fr \t"_s << true;
        QTest::newRow("sans point") << u"a@b"_s << false;
        QTest::newRow("point final") << u"a@b.fr."_s << false;
        QTest::newRow("rien avant") << u"@b.fr"_s << false;
        QTest::newRow("deux @ séparés") << u"a@b@c.fr"_s << false;
        QTest::newRow("deux @ de suite") << u"a@@b.fr"_s << true;
        QTest::newRow("@ final") << u"a@b.fr@"_s << true;
        QTest::newRow("vide") << QString() << false;
        QTest::newRow("saut de ligne gardé") << u"a@b.fr\n"_s << true;
    }
    void adresseValide()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, valide);
        QCOMPARE(EnvoiMailEtat::adresseValide(adresse), valide);
    }

    // A quote row is valid when the server accepts a choice of addresses, the client is in the
    // directory, and the confirmed address equals a directory one after trimming and without
    // regard to case. The server calls the recipient valid in each row, so a red result comes from
    // these extra conditions.
    void devis_data()
    {
        QTest::addColumn<qint64>("client");
        QTest::addColumn<QString>("confirmee");
        QTest::addColumn<bool>("adresses");
        QTest::addColumn<bool>("valide");
        QTest::addColumn<QString>("nom");
        QTest::newRow("confirmée, casse et blancs") << qint64(101) << u"  devis@martin.EXAMPLE "_s
                                                    << true << true << u"Boulangerie Martin"_s;
        QTest::newRow("sans choix d'adresses") << qint64(101) << u"Devis@Martin.example"_s << false
                                               << false << u"Boulangerie Martin"_s;
        QTest::newRow("autre adresse")
            << qint64(101) << u"autre@martin.example"_s << true << false << u"Boulangerie Martin"_s;
        QTest::newRow("client inconnu")
            << qint64(7) << u"x@y.fr"_s << true << false << u"Client inconnu"_s;
    }
    void devis()
    {
        QFETCH(qint64, client);
        QFETCH(QString, confirmee);
        QFETCH(bool, adresses);
        QFETCH(bool, valide);
        QFETCH(QString, nom);
        const EnvoiMail::Document d{301, u"D-1"_s, client};
        const EnvoiMail e = envoi(u"Devis"_s, {d});
        Apercu a;
        a.destinataires = {Destinataire{u"Martin"_s, confirmee, true}};
        a.adresses = adresses;
        EnvoiMailEtat::Destinataires r;
        EnvoiMailEtat::ajouterApercu(r, e, d, a, repertoire);
        QCOMPARE(r.lignes.size(), 1);
        QCOMPARE(r.lignes.first().nom, nom);
        QCOMPARE(r.lignes.first().valide, valide);
        QCOMPARE(r.lignes.first().coche, valide);
        QCOMPARE(r.notes.isEmpty(), valide);
        if (!valide)
            QVERIFY(
                r.notes.values().first().startsWith(u"D-1 · Envoi indisponible avec ce modèle"_s));
    }

    // Recipients of a document whose server lets the user choose are ticked one by one;
    // otherwise all together; a red row never changes.
    void cocher_data()
    {
        QTest::addColumn<bool>("filtrable");
        QTest::addColumn<QList<bool>>("attendu");
        QTest::addColumn<QList<bool>>("recoche");
        // Document 1 moves as one block: unticking row 0 clears rows 0 to 2, and ticking row 1
        // brings the three back. Row 3 has no address and stays off; row 4 belongs to document 2
        // and is untouched.
        QTest::newRow("ensemble") << false << QList<bool>{false, false, false, false, true}
                                  << QList<bool>{true, true, true, false, true};
        QTest::newRow("un par un") << true << QList<bool>{false, true, true, false, true}
                                   << QList<bool>{false, true, true, false, true};
    }
    void cocher()
    {
        QFETCH(bool, filtrable);
        QFETCH(QList<bool>, attendu);
        QFETCH(QList<bool>, recoche);
        const QList<Ligne> lignes{
            {QUuid::createUuid(), 1, u"A"_s, u"a"_s, u"a@x.fr"_s, true, true},
            {QUuid::createUuid(), 1, u"A"_s, u"b"_s, u"b@x.fr"_s, true, true},
            {QUuid::createUuid(), 1, u"A"_s, u"c"_s, u"c@x.fr"_s, true, true},
            {QUuid::createUuid(), 1, u"A"_s, u"d"_s, u""_s, false, false},
            {QUuid::createUuid(), 2, u"B"_s, u"e"_s, u"e@x.fr"_s, true, true}};
        const QSet<qint64> filtrables = filtrable ? QSet<qint64>{1} : QSet<qint64>{};
        // cocher returns a new list and keeps the row ids, which lets the second call below find
        // its row by an id read from the first list.
        const auto r = EnvoiMailEtat::cocher(lignes, filtrables, lignes.first().id, false);
        QCOMPARE(coches(r), attendu);
        // Ticking another row of the document leaves the red one unticked.
        QCOMPARE(coches(EnvoiMailEtat::cocher(r, filtrables, lignes.at(1).id, true)), recoche);
    }

    // Three wordings: a count when part of the documents went, a short sentence for a single
    // document without details, and a plain statement when nothing left. Details follow a blank
    // line, one per line.
    void texteResultat_data()
    {
        QTest::addColumn<int>("envoyes");
        QTest::addColumn<int>("documents");
        QTest::addColumn<QStringList>("lignes");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("un sur trois")
            << 1 << 3 << QStringList{u"B : aucune adresse e-mail valide"_s, u"C : refus"_s}
            << u"« Facture » envoyé pour 1 document(s) sur 3.\n\nB : aucune adresse e-mail "
               u"valide\nC : refus"_s;
        QTest::newRow("seul") << 1 << 1 << QStringList{} << u"« Facture » est parti."_s;
        QTest::newRow("aucun") << 0 << 2 << QStringList{u"x"_s}
                               << u"Aucun e-mail n'est parti.\n\nx"_s;
    }
    void texteResultat()
    {
        QFETCH(int, envoyes);
        QFETCH(int, documents);
        QFETCH(QStringList, lignes);
        QFETCH(QString, attendu);
        QCOMPARE(EnvoiMailEtat::texteResultat(u"Facture"_s, envoyes, documents, lignes), attendu);
    }

    // One document the server knows, one it does not: the second's row comes from the
    // directory; each mail is sent without an address list when every valid row is ticked.
    void chargerEtEnvoyer()
    {
        EnvoiMailEtat etat(envoi(u"Factures"_s, {facture, inconnue}), 3, repertoire);
        QCOMPARE(etat.titre(), u"Envoyer l'e-mail « Facture » pour les 2 documents ?"_s);
        QVERIFY(essai::attendre(etat.charger()).reussi());
        QCOMPARE(etat.etape(), EnvoiMailEtat::Etape::confirmation);
        QCOMPARE(etat.modeles().value(0), u"Facture"_s);
        // Two rows come from the server's preview of 401, the second of them red, and one from the
        // directory for 999, which gives 2 + 1 = 3.
        QCOMPARE(etat.lignes().size(), 3);
        QCOMPARE(etat.lignes().at(0).email, u"contact@boulangerie-martin.example"_s);
        QVERIFY(!etat.lignes().at(1).valide);
        QCOMPARE(etat.lignes().at(2).email, u"factures@martin.example"_s);
        QVERIFY(etat.lignes().at(2).coche);
        QVERIFY(etat.avecRepertoire());
        QVERIFY(!etat.modeleInitial());
        QCOMPARE(etat.texteExclus(), u"L’envoi au destinataire en rouge est indisponible."_s);
        const auto apercus = banc.requetes(pointApercu);
        QCOMPARE(apercus.size(), 2);
        QCOMPARE(apercus.at(0).champ(u"id"_s), u"401"_s);
        QCOMPARE(apercus.at(0).champ(u"modele"_s), u"Facture"_s);

        QVERIFY(etat.envoiPossible());
        QVERIFY(essai::attendre(etat.envoyer()).reussi());
        QCOMPARE(etat.etape(), EnvoiMailEtat::Etape::termine);
        QVERIFY(etat.succes());
        QCOMPARE(etat.titre(), u"E-mail envoyé"_s);
        QCOMPARE(etat.resultat(),
                 u"« Facture » envoyé pour 2 document(s) sur 2.\n\n"
                 u"F2026-0012 : 1 message envoyé.\nF-inconnue : 1 message envoyé."_s);
        const auto mails = banc.requetes(pointMail);
        QCOMPARE(mails.size(), 2);
        // The field must be missing altogether, even for 401 whose red row was not ticked: a red
        // row does not count as a choice made by the user.
        for (const auto &m : mails)
            QVERIFY(!m.aChamp(u"adresses"_s));
    }

    // An unticked recipient among several: only the ticked addresses go; zero sent without a
    // message says so; a document with no valid row sends nothing.
    void envoiPartiel()
    {
        banc.serveur.definir(
            u"destinatairesMail"_s,
            QJsonArray{
                QJsonObject{{u"nom"_s, u"A"_s}, {u"email"_s, u"a@x.fr"_s}, {u"valide"_s, true}},
                QJsonObject{{u"nom"_s, u"B"_s}, {u"email"_s, u"b@x.fr"_s}, {u"valide"_s, true}}});
        banc.serveur.definir(u"mailsSansEnvoi"_s, QJsonArray{401});
        EnvoiMailEtat etat(envoi(u"Factures"_s, {facture}), 3, {});
        QVERIFY(essai::attendre(etat.charger()).reussi());
        // 401 must be filterable for the untick below to act on one row; otherwise both would go
        // off together.
        QCOMPARE(etat.filtrables(), QSet<qint64>{401});
        etat.cocher(etat.lignes().first().id, false);
        QCOMPARE(coches(etat.lignes()), QList<bool>({false, true}));
        QVERIFY(essai::attendre(etat.envoyer()).reussi());
        QCOMPARE(banc.requetes(pointMail).value(0).champ(u"adresses"_s), u"b@x.fr"_s);
        // Zero messages leaves the document unsent in the report even though the request went out.
        // With a single document the reason stands without the document's name in front.
        QCOMPARE(etat.resultat(), u"Aucun e-mail n'est parti.\n\naucune adresse e-mail"_s);
        QCOMPARE(etat.titre(), u"E-mail non envoyé"_s);
    }

    // A personalised subject and body go to "mail-personnalise", for every document.
    void personnalise()
    {
        EnvoiMailEtat etat(envoi(u"Factures"_s, {facture}), 3, repertoire);
        QVERIFY(essai::attendre(etat.charger()).reussi());
        QVERIFY(etat.modeleInitial());
        QCOMPARE(etat.modeleInitial()->objet, u"Facture F2026-0012"_s);
        etat.basculerPersonnalisation();
        QCOMPARE(etat.edition(), *etat.modeleInitial());
        // The field marker in brackets goes out as typed, which the check on objetMail confirms;
        // the sheet does not fill it in.
        etat.definirEdition({u"Votre facture [Numéro]"_s, u"Bonjour"_s});
        QVERIFY(essai::attendre(etat.envoyer()).reussi());
        const auto r = banc.requetes(u"tl/bloc/app|mail-personnalise"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"objetMail"_s), u"Votre facture [Numéro]"_s);
        QVERIFY(banc.requetes(pointMail).isEmpty());
    }

    // "avant" refusing leaves the sheet in confirmation with its ticks; nothing is sent.
    void avantRefuse()
    {
        // The last argument is awaited before sending. It captures nothing, so its coroutine
        // depends on no closure that could be gone when it runs.
        EnvoiMailEtat etat(envoi(u"Factures"_s, {facture}), 3, repertoire,
                           []() -> QCoro::Task<bool> { co_return false; });
        QVERIFY(essai::attendre(etat.charger()).reussi());
        const auto avant = etat.lignes();
        // A refusal is not an error: the task ends normally, and the proof lies in the stage, the
        // ticks and the log.
        QVERIFY(essai::attendre(etat.envoyer()).reussi());
        QCOMPARE(etat.etape(), EnvoiMailEtat::Etape::confirmation);
        QCOMPARE(etat.lignes(), avant);
        QVERIFY(banc.requetes(pointMail).isEmpty());
    }

    // A load superseded by a model change leaves nothing of its own: its failed preview would
    // have marked the rows as read from the directory.
    void chargementRemplace()
    {
        // The failure is armed before the load starts, so the first preview meets it. 800 ms must
        // outlast the model change below; a shorter delay could let the first load fail before it
        // is superseded.
        Panne lente;
        lente.point = pointApercu;
        lente.statut = 500;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        EnvoiMailEtat etat(envoi(u"Factures"_s, {facture}), 3, repertoire);
        auto premier = etat.charger();
        // The names are installed in the same turn as the first preview is asked.
        QTRY_VERIFY(!etat.modeles().isEmpty());
        // The slow failure must meet the first model's preview: the two previews travel on
        // separate connections, so the second could otherwise reach the server first.
        QTRY_COMPARE(banc.requetes(pointApercu).size(), 1);
        etat.choisirModele(u"Relance"_s);
        QTRY_COMPARE(etat.etape(), EnvoiMailEtat::Etape::confirmation);
        QTRY_COMPARE(banc.requetes(pointApercu).size(), 2);
        // Awaited after the second load is in place, so the late failure has had its chance to
        // overwrite the rows. The superseded load must still end as a success, since its error no
        // longer concerns the sheet.
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QCOMPARE(etat.modeleEffectif(), u"Relance"_s);
        QVERIFY(!etat.avecRepertoire());
        QCOMPARE(etat.filtrables(), QSet<qint64>{401});
        QCOMPARE(etat.lignes().size(), 2);
        QCOMPARE(banc.requetes(pointApercu).at(1).champ(u"modele"_s), u"Relance"_s);
    }
};

TAVOREL_ESSAI_MAIN(tst_EnvoiMail)
#include "tst_EnvoiMail.moc"
