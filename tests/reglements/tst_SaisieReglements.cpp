/*
 * Exercises SaisieReglements, the model behind payment entry, without a window, against a bench
 * server whose data each test can replace. The usual path is to load the lists, choose a tiers or
 * look a piece up by number, wait for its open pieces, tick them or type an amount, then save.
 * Results are read both from the model's state and from the fields of the requests the server
 * received. Tests share the session, the directory and the recorded merge questions, which init
 * puts back to a known state before each of them.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "reglements/SaisieReglements.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"

#include "LigneBrute.h"
#include "TableLignes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Address of the payment requests, used both to filter the journal and to slow down a chosen
// reply.
const QString point = u"tl/bloc/app|reglements"_s;

// The balance equals the full amount, so each piece is entirely unpaid. The reference repeats the
// number, and the text is made an explicit QString because concatenation may yield a
// string-builder type instead.
QJsonObject pieceJson(qint64 id, const QString &numero, double solde)
{
    return {{u"id"_s, id},      {u"numero"_s, numero}, {u"date"_s, u"02/11/2026"_s},
            {u"ref"_s, QString(u"Réf "_s + numero)}, {u"ht"_s, solde}, {u"ttc"_s, solde},
            {u"solde"_s, solde}};
}

// Dereferences the conversion unchecked, so the object passed must be one that LigneBrute accepts.
LigneBrute rangee(const QJsonObject &o)
{
    return *LigneBrute::depuisJSON(o);
}

} // namespace

class TestSaisieReglements : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    // Lent to each model as a raw pointer. Models are locals of a test, so they are gone when init
    // replaces the directory.
    std::unique_ptr<RepertoireViewModel> repertoire;
    QStringList questions;
    // Answer given to the merge question; init sets it back to true.
    bool fusionner = true;
    // What the user does while the merge question is shown.
    std::function<void()> pendantQuestion;

    // Builds a model for sales, or for purchases with achats, and waits for its lists, so a test
    // starts with one "listes" request already in the journal.
    std::unique_ptr<SaisieReglements> saisie(bool achats = false)
    {
        SaisieReglements::Environnement e;
        e.auth = &auth;
        e.repertoire = repertoire.get();
        // Records the question, then runs pendantQuestion before answering. Edits made there reach
        // the form while the save is suspended, as a user's would.
        e.confirmerFusion = [this](QString q) -> QCoro::Task<bool> {
            questions.append(q);
            if (pendantQuestion)
                pendantQuestion();
            co_return fusionner;
        };
        auto s = std::make_unique<SaisieReglements>(achats, e);
        (void)essai::attendre(s->chargerListes());
        return s;
    }

    // Keeps the order given by the bench, so index 0 is the first send and index 1 the next one.
    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

    // Gives a default Contact when the id is absent. The directory must be loaded, since the
    // snapshot is dereferenced unchecked; init waits for that.
    Contact contact(qint64 id) const
    {
        for (const Contact &c : repertoire->snapshot()->contacts)
            if (c.id == id)
                return c;
        return {};
    }

    // Tiers 201 has invoices of 100, 50 and -30 and an order of 20.
    void piecesConnues()
    {
        // Invoice F1 and order C1 both have id 1, so the id alone can't tell them apart: sales
        // ticks go by "F1" and "C1". Tiers 203 has no entry here, which lets a test recognise
        // pieces that belong to 201.
        banc.serveur.definir(
            u"reglementsPieces"_s,
            QJsonObject{{u"201"_s,
                         QJsonObject{{u"mode"_s, u"Chèque"_s}, {u"banque"_s, u"BPO"_s},
                                     {u"departement"_s, u"35"_s}, {u"credit"_s, 12.5},
                                     {u"factures"_s, QJsonArray{pieceJson(1, u"F1"_s, 100),
                                                                pieceJson(2, u"F2"_s, 50),
                                                                pieceJson(3, u"F3"_s, -30)}},
                                     {u"commandes"_s, QJsonArray{pieceJson(1, u"C1"_s, 20)}}}}});
    }

    // The server data is set before the tiers is chosen, because choosing is what requests the
    // pieces. A timeout just logs a warning, as QVERIFY can't be used in a function that returns a
    // value; the caller's own checks then fail.
    std::unique_ptr<SaisieReglements> avecPieces(bool achats = false)
    {
        piecesConnues();
        auto s = saisie(achats);
        s->choisirTiers(contact(201));
        if (!essai::attendreQue([&] { return s->piecesCourantes(); }))
            qWarning("pièces non chargées");
        return s;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // These JSON values are copies, so the extended array has to be inserted back and the
        // whole state defined again for the server to see it.
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        QJsonArray rep = fiches.value(u"Répertoire"_s).toArray();
        for (const auto &[id, nom] : {std::pair{201, u"Atelier Morin"_s},
                                      std::pair{203, u"Garage Lenoir"_s}})
            rep.append(QJsonObject{{u"Id"_s, id}, {u"Code"_s, QString(u"C"_s + QString::number(id))},
                                   {u"Nom"_s, nom}, {u"Modification"_s, u"20261201000000"_s}});
        fiches.insert(u"Répertoire"_s, rep);
        banc.serveur.definir(u"fiches"_s, fiches);
        // Created once the server holds the two added contacts, so that its first synchronisation
        // brings them in.
        repertoire = std::make_unique<RepertoireViewModel>();
        (void)essai::attendre(repertoire->activerSociete(3));
        // A snapshot may exist while a synchronisation is still running; waiting for both
        // conditions keeps late directory requests out of the journal cleared next.
        QTRY_VERIFY(repertoire->snapshot() && !repertoire->isSyncing());
        banc.serveur.effacerJournal();
        questions.clear();
        fusionner = true;
        pendantQuestion = {};
    }

    void listes()
    {
        auto s = saisie();
        QVERIFY(s->listes());
        QCOMPARE(s->f().banque, u"Banque Populaire"_s);
        QCOMPARE(s->listes()->modes.size(), 4);
        // One request per model: the sales one is at index 0 with achats 0, the purchase one built
        // below at index 1 with achats 1.
        const auto r = envois(u"listes"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"achats"_s), u"0"_s);
        QCOMPARE(r[0].champ(u"societe"_s), u"3"_s);
        auto f = saisie(true);
        QCOMPARE(envois(u"listes"_s).value(1).champ(u"achats"_s), u"1"_s);
    }

    void tiersActifs()
    {
        auto s = saisie();
        (void)essai::attendre(s->chargerTiersActifs());
        // The server names six tiers with activity, but only those also found in the directory are
        // offered, hence two.
        QVERIFY(s->idsTiers());
        QCOMPARE(*s->idsTiers(), (QSet<qint64>{200, 201, 202, 203, 204, 205}));
        QCOMPARE(s->tiersProposes().size(), 2); // 201 and 203 are in the directory
        // Asked again with nothing changed, the same list: the picker keeps its index.
        QCOMPARE(s->tiersProposes().constData(), s->tiersProposes().constData());
    }

    // The ids a list's tiers column gives: whole part of positive numbers, duplicates once, large
    // ids as well as small ones, texts and non-positive values left out, earlier ids kept.
    void idsDesTiers()
    {
        // Largest value in a run where each integer still has its own double, so it must come
        // through unchanged.
        const double grand = 9007199254740991.0; // 2^53 - 1, beyond any bit set
        QJsonArray lignes;
        qint64 id = 0;
        for (const QJsonValue v : QJsonArray{7, 7.9, 64, 63, 0.5, 0, -3, grand, u"12"_s, 16777216,
                                             16777215, 1, 7})
            lignes.append(QJsonObject{{u"Id"_s, ++id}, {u"Id Client"_s, v}});
        const auto t = TableLignes::depuisJSON(lignes);
        QVERIFY(t);
        // Starts from a set that already holds 5. 7, 7.9 and the last 7 give one id, 0.5 is cut to
        // 0 and dropped with 0 and -3, and the text "12" is ignored: seven new ids, eight in all.
        QSet<qint64> ids{5};
        SaisieReglements::ajouterTiers(*t, u"Id Client"_s, ids);
        QCOMPARE(ids, (QSet<qint64>{5, 7, 64, 63, 9007199254740991, 16777216, 16777215, 1}));
        // A column the table doesn't have leaves the set as it was.
        SaisieReglements::ajouterTiers(*t, u"Absente"_s, ids);
        QCOMPARE(ids.size(), 8);
    }

    // ligne is the zero-based row expected in the table built by numeros, and -1 stands for no
    // match. The number must match in full, apart from letter case.
    void numeros_data()
    {
        QTest::addColumn<bool>("achats");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("ligne");
        QTest::newRow("casse ignorée") << false << u"f1024"_s << 1;
        QTest::newRow("partie du numéro") << false << u"1024"_s << -1;
        QTest::newRow("zéro ajouté") << false << u"0F1024"_s << -1;
        QTest::newRow("achat d'un autre type passé") << true << u"A7"_s << 3;
        QTest::newRow("achat introuvable") << true << u"A8"_s << -1;
    }
    void numeros()
    {
        QFETCH(bool, achats);
        QFETCH(QString, numero);
        QFETCH(int, ligne);
        // For the purchase A7, row 2 has the right number but type 9 and is passed over, so row 3
        // is found. Row 4 matches A8 but has no type, so that search finds nothing.
        const TableLignes t = TableLignes::depuis(
            {rangee({{u"Id"_s, 1}, {u"Numéro"_s, u"F10"_s}, {u"Type"_s, 8}}),
             rangee({{u"Id"_s, 2}, {u"Numéro"_s, u"F1024"_s}, {u"Type"_s, 8}}),
             rangee({{u"Id"_s, 3}, {u"Numéro"_s, u"A7"_s}, {u"Type"_s, 9}}),
             rangee({{u"Id"_s, 4}, {u"Numéro"_s, u"A7"_s}, {u"Type"_s, 8}}),
             rangee({{u"Id"_s, 5}, {u"Numéro"_s, u"A8"_s}})});
        // The optional is flattened to -1 when empty, a value no row can have.
        const auto trouve = SaisieReglements::trouverNumero(t, numero, achats);
        QCOMPARE(trouve.value_or(-1), ligne);
    }

    void recherche()
    {
        auto s = saisie();
        (void)essai::attendre(s->chercherPiece(u"  803\t"_s));
        // The blanks and the tab around 803 are ignored. One lookup chooses the tiers, loads its
        // pieces, ticks the one asked for and fills the amount with its balance.
        QVERIFY(s->tiers());
        QCOMPARE(s->tiers()->id, 203);
        QCOMPARE(s->coches(), (QSet<QString>{u"F803"_s}));
        QCOMPARE(s->f().montant, FormatMonnaie().nombre(4175.45, true));
        QVERIFY(s->piecesCourantes());
        QCOMPARE(envois(u"pieces"_s).value(0).champ(u"tiers"_s), u"203"_s);

        (void)essai::attendre(s->chercherPiece(u"999"_s));
        // A failed lookup also drops the tiers found before it, so the form can't keep showing 203
        // beside an error about another number.
        QCOMPARE(s->erreur(), std::optional(u"Aucune facture ni commande n° 999."_s));
        QVERIFY(!s->tiers());
        // Client 200 is not in the directory, even after two synchronisations.
        (void)essai::attendre(s->chercherPiece(u"806"_s));
        QCOMPARE(s->erreur(),
                 std::optional(u"Client de la pièce n° 806 introuvable dans le Répertoire."_s));
        // A piece the tiers no longer owes.
        banc.serveur.definir(u"reglementsPieces"_s,
                             QJsonObject{{u"201"_s, QJsonObject{{u"mode"_s, u""_s},
                                                                {u"banque"_s, u""_s},
                                                                {u"departement"_s, u""_s},
                                                                {u"credit"_s, 0},
                                                                {u"factures"_s, QJsonArray()},
                                                                {u"commandes"_s, QJsonArray()}}}});
        (void)essai::attendre(s->chercherPiece(u"801"_s));
        // The tiers is found and stays chosen, but its piece lists are now empty, so there is
        // nothing to tick and the user gets a message, not an error.
        QCOMPARE(s->message(),
                 std::optional(u"La pièce n° 801 de Atelier Morin n'a plus de solde à régler."_s));
        QVERIFY(s->coches().isEmpty());
        // Blanks only: nothing at all.
        const qsizetype avant = banc.serveur.journal().size();
        (void)essai::attendre(s->chercherPiece(u"  \t"_s));
        // Tiers 201 is still there from the previous lookup and the journal has not grown: a blank
        // entry neither clears the form nor contacts the server.
        QCOMPARE(s->tiers()->id, 201);
        QCOMPARE(banc.serveur.journal().size(), avant);
    }

    // With the network cut, the lists as last stored still find the piece.
    void rechercheHorsLigne()
    {
        // The first lookup runs with the network up, which is what leaves lists stored for the
        // second one.
        auto s = saisie();
        (void)essai::attendre(s->chercherPiece(u"803"_s));
        QVERIFY(s->tiers());
        // Shortened so the cut request gives up quickly. The setting belongs to the bench class
        // and not to this test, hence the return to 60000 at the end.
        BancSession::delaiCourt(800);
        Panne coupe;
        coupe.coupure = true;
        coupe.fois = -1;
        banc.serveur.panne(coupe);
        (void)essai::attendre(s->chercherPiece(u"809"_s));
        QVERIFY(s->tiers());
        // Number 809 leads to 203 through the stored lists, but the open pieces must come from the
        // server. The tiers is therefore shown with the network error, and saving stays impossible
        // without current pieces.
        QCOMPARE(s->tiers()->id, 203);
        QCOMPARE(s->erreur(), std::optional(u"Erreur réseau — vérifiez votre connexion"_s));
        QVERIFY(!s->piecesCourantes());
        QVERIFY(!s->enregistrable());
        banc.serveur.effacerPannes();
        BancSession::delaiCourt(60000);
    }

    // A pieces reply that comes after a newer choice installs nothing; a lookup overtaken by a
    // choice stops; after a company switch nothing is saved.
    void piecesDuTiersCourant()
    {
        piecesConnues();
        auto s = saisie();
        // Holds back the pieces reply for 700 ms, so that the answer for 201 is still pending when
        // 203 is chosen.
        Panne lent;
        lent.point = point;
        lent.action = u"pieces"_s;
        lent.delaiMs = 700;
        banc.serveur.panne(lent);
        s->choisirTiers(contact(201)); // slow
        s->choisirTiers(contact(203)); // fast
        QTRY_VERIFY(s->piecesCourantes());
        QCOMPARE(s->tiers()->id, 203);
        // Another request queued behind the slow one: once it is answered, so is the slow one.
        (void)essai::attendre(s->chargerListes());
        // F1 belongs to 201 alone; finding it here would mean the late reply had replaced the
        // pieces of 203.
        for (const auto &p : s->factures())
            QVERIFY2(p.numero != u"F1"_s, "les pièces de 201 ont été installées");
        QVERIFY(s->piecesCourantes());

        Panne listeLente;
        listeLente.point = u"tl/bloc/app|liste"_s;
        listeLente.delaiMs = 700;
        banc.serveur.panne(listeLente);
        // Kept as a task and not awaited, so the choice of 201 happens while the lookup is held up
        // by the slow list. Piece 803 belongs to 203: ending on 203, or with a tick, would mean
        // the overtaken lookup had still written its result.
        auto recherche = s->chercherPiece(u"803"_s);
        s->choisirTiers(contact(201));
        (void)essai::attendre(std::move(recherche));
        QTRY_VERIFY(s->piecesCourantes());
        QCOMPARE(s->tiers()->id, 201);
        QVERIFY(s->coches().isEmpty());

        // A tick gives the form something to pay before the company changes, so an empty form is
        // not what holds the save back.
        s->cocher(u"F1"_s, true);
        auth.choisirSociete({4, u"Autre"_s});
        (void)essai::attendre(s->enregistrer(false));
        QCOMPARE(envois(u"enregistrer"_s).size(), 0);
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    // The gap is the ticked total minus the amount. 120 ticks F1 and F2: 150 - 120 = 30, on
    // account 658000. 200 takes all the positive pieces: 170 - 200 = -30, on 758000. 100,004
    // leaves 0.004, under half a cent, so it counts as 0. The negative invoice F3 is not picked in
    // any row.
    void repartition_data()
    {
        QTest::addColumn<bool>("autoSaisie");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QStringList>("coches");
        QTest::addColumn<double>("ecart");
        QTest::addColumn<QString>("compte");
        QTest::newRow("partiel") << true << u"120"_s << QStringList{u"F1"_s, u"F2"_s} << 30.0
                                 << u"658000"_s;
        QTest::newRow("sous le demi-centime") << true << u"100,004"_s << QStringList{u"F1"_s}
                                              << 0.0 << u"758000"_s;
        QTest::newRow("trop-perçu") << true << u"200"_s
                                    << QStringList{u"F1"_s, u"F2"_s, u"C1"_s} << -30.0
                                    << u"758000"_s;
        QTest::newRow("illisible") << true << u"abc"_s << QStringList{} << 0.0 << u"758000"_s;
    }
    void repartition()
    {
        QFETCH(bool, autoSaisie);
        QFETCH(QString, montant);
        QFETCH(QStringList, coches);
        QFETCH(double, ecart);
        QFETCH(QString, compte);
        auto s = avecPieces();
        QVERIFY(s->piecesCourantes());
        // Must be on before the amount is set, because it is the change of amount that distributes
        // it over the pieces.
        s->setAutoSaisie(autoSaisie);
        s->setMontant(montant);
        QCOMPARE(s->coches(), QSet<QString>(coches.begin(), coches.end()));
        QCOMPARE(s->ecart(), ecart);
        QCOMPARE(s->f().compteEcart, compte);
        // The text stays exactly as typed, even "100,004" or "abc"; distributing must not reformat
        // what the user is still entering.
        QCOMPARE(s->f().montant, montant);
    }

    void coches()
    {
        auto s = avecPieces();
        QCOMPARE(s->f().mode, u"Chèque"_s);
        QCOMPARE(s->f().banqueClient, u"BPO"_s);
        QCOMPARE(s->credit(), 12.5);
        // Ticks add up into the amount, 100 + 50 giving "150,00". Removing the last one empties
        // the field and doesn't leave "0,00".
        s->cocher(u"F1"_s, true);
        s->cocher(u"F2"_s, true);
        QCOMPARE(s->f().montant, u"150,00"_s);
        QCOMPARE(s->ecart(), 0.0);
        s->cocher(u"F1"_s, false);
        s->cocher(u"F2"_s, false);
        QCOMPARE(s->f().montant, QString());
        // A negative balance ticked by hand with an invoice of the same amount: nothing to pay.
        s->cocher(u"F3"_s, true);
        s->setMontant(u"30"_s);
        s->cocher(u"C1"_s, true);
        s->cocher(u"F3"_s, true);
        // C1 and F3 give 20 - 30 = -10. F3 counts once though it was ticked twice, and typing 30
        // has not ticked any invoice by itself.
        QCOMPARE(s->totalCoche(), -10.0);
        // No number or reference contains "100", so this match on F1 comes from its amount, while
        // "F" matches all three invoices by their text.
        s->setRecherche(u"100"_s);
        QCOMPARE(s->piecesFiltrees(s->factures()).size(), 1);
        s->setRecherche(u"F"_s);
        QCOMPARE(s->piecesFiltrees(s->factures()).size(), 3);
    }

    // Rows follow the order of the checks: mode, amount, fees, then bank. The early rows leave
    // later fields wrong too, so the message also proves which check comes first. Fees of " 2,5 "
    // pass despite the blanks, and the bank is required when encaisser is set; the accepted row
    // has no bank either.
    void verifications_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("frais");
        QTest::addColumn<bool>("encaisser");
        QTest::addColumn<QString>("banque");
        QTest::addColumn<QString>("refus");
        QTest::newRow("mode") << u""_s << u"abc"_s << u"x"_s << true << u""_s
                              << u"Choisissez le mode de réglement."_s;
        QTest::newRow("montant illisible") << u"Chèque"_s << u"12 abc"_s << u"x"_s << true
                                           << u""_s << u"Montant : nombre illisible."_s;
        QTest::newRow("montant nul") << u"Chèque"_s << u" "_s << u"x"_s << true << u""_s
                                     << u"Indiquez le montant du réglement."_s;
        QTest::newRow("frais illisibles") << u"Chèque"_s << u"10"_s << u"x"_s << true << u""_s
                                          << u"Frais : nombre illisible."_s;
        QTest::newRow("banque") << u"Chèque"_s << u"10"_s << u" 2,5 "_s << true << u""_s
                                << u"Sélectionnez une banque."_s;
        QTest::newRow("accepté") << u"Chèque"_s << u"10"_s << u""_s << false << u""_s << u""_s;
    }
    void verifications()
    {
        QFETCH(QString, mode);
        QFETCH(QString, montant);
        QFETCH(QString, frais);
        QFETCH(bool, encaisser);
        QFETCH(QString, banque);
        QFETCH(QString, refus);
        auto s = avecPieces();
        // A copy of the form is changed and set back whole, which keeps the fields the row doesn't
        // name.
        SaisieReglements::Saisie f = s->f();
        f.mode = mode;
        f.montant = montant;
        f.frais = frais;
        f.encaisser = encaisser;
        f.banque = banque;
        s->setF(f);
        // Holds either the form ready to send or the reason for refusing it, so the rule can be
        // checked without any request.
        const auto champs = s->champsEnregistrement(false);
        if (refus.isEmpty()) {
            QVERIFY(std::holds_alternative<Formulaire>(champs));
            return;
        }
        QCOMPARE(std::get<QString>(champs), refus);
        (void)essai::attendre(s->enregistrer(false));
        // Saving goes through the same checks: the same reason becomes the error, and nothing
        // reaches the server.
        QCOMPARE(s->erreur(), std::optional(refus));
        QCOMPARE(envois(u"enregistrer"_s).size(), 0);
    }

    void enregistrementAvecFusion()
    {
        // Makes R5 an existing deposit, which is what triggers the merge question when the form
        // names it.
        banc.serveur.definir(u"remisesExistantes"_s, QJsonArray{u"R5"_s});
        auto s = avecPieces();
        s->cocher(u"F1"_s, true);
        s->cocher(u"C1"_s, true);
        // Copied after the ticks, because ticking has just written the amount into the form; an
        // earlier copy would put the old amount back when set.
        SaisieReglements::Saisie f = s->f();
        f.date = QDate(2026, 3, 5);
        f.dateBanque = QDate(2026, 3, 6);
        f.frais = u"2,5"_s;
        f.encaisser = true;
        f.remise = u"R5"_s;
        f.numero = u"CH 9"_s;
        s->setF(f);
        // The answer sends the payment that was asked about, whatever was ticked or typed since.
        pendantQuestion = [&s] {
            // Unticks, retypes the amount and changes the deposit while the save waits. If the
            // second request were built from the live form, it would carry an amount of 1 and R9.
            s->cocher(u"C1"_s, false);
            SaisieReglements::Saisie autre = s->f();
            autre.montant = u"1"_s;
            autre.remise = u"R9"_s;
            s->setF(autre);
        };
        (void)essai::attendre(s->enregistrer(false));
        // The first send has no fusionner field and leads to the question; after a yes, the
        // payment goes out again with the field added.
        QTRY_COMPARE(envois(u"enregistrer"_s).size(), 2);
        QCOMPARE(questions, QStringList{u"La remise R5 existe déjà. Y ajouter ce réglement ?"_s});
        const auto r = envois(u"enregistrer"_s);
        // One field more, and the loop below finds all the first request's values unchanged: the
        // second send differs by fusionner alone.
        QCOMPARE(r[1].champs.size(), r[0].champs.size() + 1);
        for (const auto &[nom, valeur] : r[0].champs)
            QCOMPARE(r[1].champ(nom), valeur);
        // Ticked keys are joined by a comma, and 100 + 20 goes out as "120,00". Fees typed as
        // "2,5" are normalised to "2,50", and dates are sent day first.
        QCOMPARE(r[0].champ(u"ids"_s), u"F1,C1"_s);
        QCOMPARE(r[0].champ(u"montant"_s), u"120,00"_s);
        QCOMPARE(r[0].champ(u"frais"_s), u"2,50"_s);
        QCOMPARE(r[0].champ(u"date"_s), u"05/03/2026"_s);
        QCOMPARE(r[0].champ(u"dateBanque"_s), u"06/03/2026"_s);
        QCOMPARE(r[0].champ(u"banqueCompte"_s), u"Banque Populaire"_s);
        QCOMPARE(r[0].champ(u"encaisser"_s), u"1"_s);
        QCOMPARE(r[0].champ(u"achats"_s), u"0"_s);
        QVERIFY(!r[0].aChamp(u"fusionner"_s));
        QCOMPARE(r[1].champ(u"fusionner"_s), u"1"_s);
        QTRY_VERIFY(s->message());
        QCOMPARE(*s->message(), u"Réglement de Atelier Morin enregistré (remise R5)."_s);
        // A successful save clears the tiers and the amount but keeps the mode and the date, ready
        // for the next payment of the same batch.
        QVERIFY(!s->tiers());
        QCOMPARE(s->f().montant, QString());
        QCOMPARE(s->f().mode, u"Chèque"_s);
        QCOMPARE(s->f().date, QDate(2026, 3, 5));
    }

    // Purchase side: pieces are keyed by id alone, "1" where a sale has "F1".
    void fournisseur()
    {
        piecesConnues();
        auto s = saisie(true);
        s->choisirTiers(contact(201));
        QTRY_VERIFY(s->piecesCourantes());
        QCOMPARE(s->factures().value(0).cle, u"1"_s);
        s->cocher(u"1"_s, true);
        SaisieReglements::Saisie f = s->f();
        f.mode = u"Virement"_s;
        // Fees are not part of a purchase payment, so text that would stop a sale must neither
        // block this save nor be sent.
        f.frais = u"illisible mais ignoré"_s;
        s->setF(f);
        (void)essai::attendre(s->enregistrer(true));
        const auto r = envois(u"enregistrer"_s);
        QCOMPARE(r.size(), 1);
        // The sales-only fields must be missing altogether, not sent empty. QVERIFY2 prints the
        // name of the offending one.
        for (const char *absent : {"frais", "payeur", "banque", "departement", "encaisser",
                                   "dateBanque", "remise", "fusionner"})
            QVERIFY2(!r[0].aChamp(QString::fromLatin1(absent)), absent);
        QCOMPARE(r[0].champ(u"banqueCompte"_s), u"Banque Populaire"_s);
        QCOMPARE(r[0].champ(u"achats"_s), u"1"_s);
        // Without a deposit the confirmation ends after the name, with no bracketed reference.
        QCOMPARE(s->message(), std::optional(u"Réglement de Atelier Morin enregistré."_s));
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestSaisieReglements)
#include "tst_SaisieReglements.moc"
