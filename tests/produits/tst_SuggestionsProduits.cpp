/*
 * Checks product suggestions from the matching of a typed text to the click that chooses a row.
 * Small product records become raw lines, which are prepared into a searchable catalogue; a filter
 * call then fills the proposals that the popup list shows and the keys move through. The stock
 * tests add a test server and a hand-driven clock, so a load goes out only once the test ends its
 * wait. The server session and the static closing action are shared by the whole class, so tests
 * reset what they use.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "produits/ListeSuggestionsProduits.h"
#include "produits/SuggestionsProduits.h"

#include "Normalisation.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An aggregate filled by position: the order of the fields matters to each braced list below, and
// the defaults let a row stop after its last useful value.
struct Produit
{
    // With 0, the line is built without an Id entry.
    qint64 id;
    QString reference;
    QString designation = {};
    QString code = {};
    QString codeBarre = {};
    // Kept as a JSON value so that a row can hold a text such as Oui as well as a boolean. The
    // default is null, not undefined, so ligne() still writes the key, with a null value.
    QJsonValue horsCatalogue = QJsonValue();
    double prix = 0;
};

// The parsed result is dereferenced without a test, so the object built here must be one that
// depuisJSON accepts.
LigneBrute ligne(const Produit &p)
{
    QJsonObject o{{u"Référence"_s, p.reference}, {u"Désignation"_s, p.designation},
                  {u"Code"_s, p.code}, {u"Code Barre"_s, p.codeBarre},
                  {u"Prix Vente HT"_s, p.prix}};
    if (p.id != 0)
        o.insert(u"Id"_s, p.id);
    if (!p.horsCatalogue.isUndefined())
        o.insert(u"Hors catalogue"_s, p.horsCatalogue);
    return *LigneBrute::depuisJSON(o);
}

QList<LigneBrute> lignes(const QList<Produit> &produits)
{
    QList<LigneBrute> r;
    for (const Produit &p : produits)
        r.append(ligne(p));
    return r;
}

// Keeps the order of the lines, so comparing the result checks the ranking as well as the
// selection.
QList<qint64> ids(const QList<LigneBrute> &l)
{
    QList<qint64> r;
    for (const LigneBrute &x : l)
        r.append(x.id());
    return r;
}

// The small catalogue most cases read.
const QList<Produit> catalogue = {
    {1, u"ÉCROU-12"_s, u"Écrou inox"_s, u"P1"_s, u"3760001"_s},
    {2, u"VIS-12"_s, u"Vis à bois, tête écrou"_s, u"P2"_s},
    {3, u"ecrou-8"_s, u"Petit écrou"_s, u"x3"_s, u"3760003"_s},
    {4, u"ÉCROU-20"_s, u"Écrou de 20"_s, u"X4"_s},
    {5, u"RONDELLE"_s, u"Rondelle pour écrou"_s, u"P5"_s, QString(), true},
    {6, u"CLOU"_s, u"Clou"_s, u"P6"_s, u"ecrou"_s, true},
    {7, u"JOINT"_s, u"Joint"_s, u"P7"_s, QString(), u"Oui"_s},
};

} // namespace

class TestSuggestionsProduits : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // The closing action is static and can outlast the test that set it. It is emptied after each
    // data row, so that a check for no action does not see an earlier one.
    void cleanup() { SuggestionsProduits::fermetureActive = {}; }

    void correspondances_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("exclus");
        QTest::addColumn<QList<qint64>>("attendus");
        // The product never proposed (its own record's field); -1 for none.
        QTest::addColumn<qint64>("exclu");
        QTest::newRow("blancs seuls") << u" \t "_s << false << QList<qint64>{} << qint64(-1);
        // Product 6 comes first because its whole barcode is ecrou. Then come the references that
        // start with the text, 1 and 4, then the designations that contain it, 2 and 5. Product 3
        // is left out for its code x3, while X4 with a capital stays.
        QTest::newRow("début de référence puis contenu, sans code x")
            << u"ecrou"_s << false << QList<qint64>{6, 1, 4, 2, 5} << qint64(-1);
        // Products 5 and 6 are both marked true, but only 5 goes: 6 is found by its exact barcode,
        // which overrides the exclusion.
        QTest::newRow("hors catalogue exclu, sauf par code-barres")
            << u"ecrou"_s << true << QList<qint64>{6, 1, 4, 2} << qint64(-1);
        QTest::newRow("un texte n'exclut pas")
            << u"joint"_s << true << QList<qint64>{7} << qint64(-1);
        QTest::newRow("code-barres exact, pas repris ensuite")
            << u" 3760001 "_s << false << QList<qint64>{1} << qint64(-1);
        QTest::newRow("code-barres d'un code x jamais proposé")
            << u"3760003"_s << false << QList<qint64>{} << qint64(-1);
        // The barcode ecrou of product 6 no longer matches in capitals, while references and
        // designations still do, as they are compared in folded form.
        QTest::newRow("code-barres sensible à la casse")
            << u"ECROU"_s << false << QList<qint64>{1, 4, 2, 5} << qint64(-1);
        QTest::newRow("rien") << u"boulon"_s << false << QList<qint64>{} << qint64(-1);
        // Product 1 has the reference ecrou-12 followed by the designation ecrou inox once folded.
        // Joined without a boundary, they would contain 12ecrou.
        QTest::newRow("à cheval sur deux clés")
            << u"12ecrou"_s << false << QList<qint64>{} << qint64(-1);
        QTest::newRow("dans un code-barres, pas contenu")
            << u"760001"_s << false << QList<qint64>{} << qint64(-1);
        // The barcode of product 1 ends in 0001 and the reference of product 2 starts with vis, so
        // a search running over the end of a row would find this text.
        QTest::newRow("du code-barres à la référence suivante")
            << u"0001vis"_s << false << QList<qint64>{} << qint64(-1);
        QTest::newRow("produit exclu parmi les débuts")
            << u"ecrou"_s << false << QList<qint64>{6, 4, 2, 5} << qint64(1);
        QTest::newRow("produit exclu, même par code-barres")
            << u"3760001"_s << false << QList<qint64>{} << qint64(1);
    }
    void correspondances()
    {
        QFETCH(QString, texte);
        QFETCH(bool, exclus);
        QFETCH(QList<qint64>, attendus);
        QFETCH(qint64, exclu);
        // A negative id in the table stands for no excluded product.
        const std::optional<qint64> sauf = exclu < 0 ? std::nullopt : std::optional<qint64>(exclu);
        const QList<LigneBrute> produits = lignes(catalogue);
        // The same row goes through three routes, the plain lines, the prepared catalogue and the
        // filter of an object, which must agree on ids and order.
        QCOMPARE(ids(SuggestionsProduits::propositionsPour(texte, produits, exclus, sauf)),
                 attendus);
        const auto prepare = SuggestionsProduits::Catalogue::preparer(produits);
        QCOMPARE(ids(SuggestionsProduits::propositionsPour(texte, prepare, exclus, sauf)),
                 attendus);

        SuggestionsProduits s;
        s.filtrer(texte, prepare, exclus, sauf);
        QCOMPARE(ids(s.propositions()), attendus);
        // The list is open exactly when there is something to propose, and the closing action is
        // set in the same cases.
        QCOMPARE(s.ouvert(), !attendus.isEmpty());
        QCOMPARE(bool(SuggestionsProduits::fermetureActive), !attendus.isEmpty());
    }

    void limites_data()
    {
        QTest::addColumn<int>("debuts");
        QTest::addColumn<int>("contenus");
        QTest::addColumn<int>("debutsProposes");
        // One hundred starts fill all 60 places, so none of the 5 contents is proposed.
        QTest::newRow("cent débuts") << 100 << 5 << 60;
        // The 10 starts leave 50 places, which go to the first 50 of the 70 contents, ids 1000 to
        // 1049.
        QTest::newRow("dix débuts, soixante-dix contenus") << 10 << 70 << 10;
    }
    void limites()
    {
        QFETCH(int, debuts);
        QFETCH(int, contenus);
        QFETCH(int, debutsProposes);
        QList<Produit> p;
        // The contents first: the order of the groups, not of the rows, decides.
        for (int i = 0; i < contenus; ++i)
            p.append({1000 + i, u"A-VIS-%1"_s.arg(i)});
        for (int i = 0; i < debuts; ++i)
            p.append({1 + i, u"VIS-%1"_s.arg(i)});
        const QList<LigneBrute> produits = lignes(p);
        const auto r = SuggestionsProduits::propositionsPour(u"vis"_s, produits, false);
        QCOMPARE(r.size(), 60);
        QList<qint64> attendus;
        for (int i = 0; i < debutsProposes; ++i)
            attendus.append(1 + i);
        for (int i = 0; i < 60 - debutsProposes; ++i)
            attendus.append(1000 + i);
        QCOMPARE(ids(r), attendus);
        QCOMPARE(ids(SuggestionsProduits::propositionsPour(
                     u"vis"_s, SuggestionsProduits::Catalogue::preparer(produits), false)),
                 attendus);
    }

    void clesEnPlace()
    {
        const QList<LigneBrute> produits = lignes(catalogue);
        const auto r = SuggestionsProduits::Catalogue::preparer(produits);
        QCOMPARE(r.lignes, produits);
        // A literal expected value, so that the folding of accents and capitals is not checked
        // only against the function that does it.
        QCOMPARE(r.texte(0, 0), u"ecrou-12"_s);
        // Each row's three keys in place: folded reference and designation, barcode as stored.
        for (qsizetype i = 0; i < produits.size(); ++i) {
            QCOMPARE(r.texte(i, 0), Normalisation::cle(produits.at(i).texte(u"Référence"_s)));
            QCOMPARE(r.texte(i, 1), Normalisation::cle(produits.at(i).texte(u"Désignation"_s)));
            QCOMPARE(r.texte(i, 2), produits.at(i).texte(u"Code Barre"_s));
        }
    }

    void clavier_data()
    {
        QTest::addColumn<ListeSuggestionsProduits::Clavier>("clavier");
        QTest::addColumn<bool>("ouvert");
        QTest::addColumn<QList<int>>("touches");
        QTest::addColumn<int>("surlignee");
        QTest::addColumn<bool>("ouvertApres");
        // 0 means that no product was chosen, the value the test's variable starts with.
        QTest::addColumn<qint64>("choisi");
        QTest::addColumn<int>("consommees");
        using C = ListeSuggestionsProduits::Clavier;
        QTest::newRow("bas reste sur la dernière")
            << C::choixProduit << true << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 1
            << true << qint64(0) << 3;
        QTest::newRow("haut reste sur la première")
            << C::choixProduit << true << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << 0 << true
            << qint64(0) << 3;
        // The highlight index is still 1 after the choice, although the proposals are emptied by
        // then.
        QTest::newRow("retour choisit") << C::choixProduit << true
                                        << QList<int>{Qt::Key_Down, Qt::Key_Return} << 1 << false
                                        << qint64(4) << 2;
        // Up and Return go on to the field, so one key of the three is consumed. The Down that
        // reopens the list does not also move the highlight, which is on row 0.
        QTest::newRow("fermée : bas rouvre, haut et retour passent")
            << C::choixProduit << false << QList<int>{Qt::Key_Up, Qt::Key_Return, Qt::Key_Down} << 0
            << true << qint64(0) << 1;
        QTest::newRow("ligne fermée : bas ne rouvre pas")
            << C::ligneDocument << false << QList<int>{Qt::Key_Down} << 0 << false << qint64(0) << 0;
        QTest::newRow("ligne : entrée du pavé choisit")
            << C::ligneDocument << true << QList<int>{Qt::Key_Down, Qt::Key_Enter} << 1 << false
            << qint64(4) << 2;
    }
    void clavier()
    {
        QFETCH(ListeSuggestionsProduits::Clavier, clavier);
        QFETCH(bool, ouvert);
        QFETCH(QList<int>, touches);
        QFETCH(int, surlignee);
        QFETCH(bool, ouvertApres);
        QFETCH(qint64, choisi);
        QFETCH(int, consommees);
        const auto produits = SuggestionsProduits::Catalogue::preparer(lignes(catalogue));
        QWidget fenetre;
        auto *champ = new QLineEdit(&fenetre);
        champ->setText(u"écrou-"_s);
        SuggestionsProduits s;
        qint64 valide = 0;
        ListeSuggestionsProduits liste(&s, FormatMonnaie::parDefaut(),
                                       [&](const LigneBrute &l) { valide = l.id(); }, champ, clavier);
        // The list calls this when Down is pressed while it is closed. It filters again on what
        // the field holds at that moment.
        liste.rouvrir = [&] { s.filtrer(champ->text(), produits, false); };
        if (ouvert)
            s.filtrer(champ->text(), produits, false);
        // Two proposals, so the highlight can only be 0 or 1. Product 3 also starts with ecrou-
        // but its code begins with x.
        QCOMPARE(ids(s.propositions()), ouvert ? (QList<qint64>{1, 4}) : QList<qint64>{});
        // What reaches the field is what the filter did not consume.
        int recues = 0;
        class Compteur : public QObject
        {
        public:
            // A local class cannot use the variables of the function around it, so the counter is
            // reached through a pointer.
            int *n;
            explicit Compteur(int *n) : n(n) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                // A key click also sends a release, which must not be counted.
                if (e->type() == QEvent::KeyPress)
                    ++*n;
                return false;
            }
        } compteur(&recues);
        // Installed first, so it runs after the list's filter.
        champ->removeEventFilter(&liste);
        // A filter that returns true ends the chain, so the counter misses just the keys that the
        // list has kept for itself.
        champ->installEventFilter(&compteur);
        champ->installEventFilter(&liste);
        for (int t : touches)
            QTest::keyClick(champ, Qt::Key(t));
        QCOMPARE(s.surlignee(), surlignee);
        QCOMPARE(s.ouvert(), ouvertApres);
        QCOMPARE(valide, choisi);
        // For the closed list, 3 keys less the 2 that reached the field gives 1 consumed.
        QCOMPARE(int(touches.size()) - recues, consommees);
        if (choisi != 0) {
            QVERIFY(s.propositions().isEmpty());
            QVERIFY(!SuggestionsProduits::fermetureActive);
        }
    }

    void modificateursLigne()
    {
        const auto produits = SuggestionsProduits::Catalogue::preparer(lignes(catalogue));
        QLineEdit champ;
        SuggestionsProduits s;
        ListeSuggestionsProduits liste(&s, FormatMonnaie::parDefaut(), {}, &champ,
                                       ListeSuggestionsProduits::Clavier::ligneDocument);
        s.filtrer(u"ecrou"_s, produits, false);
        // The text has five proposals, so a Down that was accepted would show as 1. With Control
        // held, the highlight must stay at 0.
        QTest::keyClick(&champ, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(s.surlignee(), 0);
        QTest::keyClick(&champ, Qt::Key_Down);
        QCOMPARE(s.surlignee(), 1);
        // A new filter puts the highlight back on the first row.
        s.filtrer(u"ecrou"_s, produits, false);
        QCOMPARE(s.surlignee(), 0);
    }

    void echap()
    {
        const auto produits = SuggestionsProduits::Catalogue::preparer(lignes(catalogue));
        // On the heap, so that it can be deleted before the closing action it registered is
        // called.
        auto *a = new SuggestionsProduits;
        SuggestionsProduits b;
        a->filtrer(u"vis"_s, produits, false);
        QVERIFY(a->ouvert());
        // A copy, as the filter on the other object replaces the content of the static slot.
        const auto fermetureA = SuggestionsProduits::fermetureActive;
        QVERIFY(fermetureA);
        // The last to register wins.
        b.filtrer(u"clou"_s, produits, false);
        // Closes the second list only and leaves the slot empty: the action of the first list,
        // still open, is not put back.
        SuggestionsProduits::fermetureActive();
        QVERIFY(!b.ouvert());
        QVERIFY(a->ouvert());
        QVERIFY(!SuggestionsProduits::fermetureActive);
        // An earlier action still closes its own list; a gone list's action does nothing.
        fermetureA();
        QVERIFY(!a->ouvert());
        a->filtrer(u"vis"_s, produits, false);
        // Taken before the delete and called after it, so the action must notice that its object
        // is gone.
        const auto orpheline = SuggestionsProduits::fermetureActive;
        delete a;
        orpheline();
        // The slot the close guard reads is this one.
        b.filtrer(u"clou"_s, produits, false);
        QVERIFY(FermetureSuggestions::fermetureActive);
        // A blank text proposes nothing, which closes the list and empties the slot.
        b.filtrer(u"  "_s, produits, false);
        QVERIFY(!FermetureSuggestions::fermetureActive);
        QVERIFY(b.propositions().isEmpty());
    }

    void stocks_data()
    {
        QTest::addColumn<qint64>("societe");
        QTest::addColumn<bool>("connus");
        QTest::addColumn<int>("pauses");
        QTest::addColumn<int>("requetes");
        // Both calls start a wait, but once they are released a single request leaves, for the
        // proposals of the last filter.
        QTest::newRow("deux frappes, une requête") << qint64(3) << false << 2 << 1;
        QTest::newRow("société 0") << qint64(0) << false << 0 << 0;
        // The stock of 203 was loaded beforehand and it is the only proposal for abc. One wait is
        // still started over the two calls, and its release sends nothing.
        QTest::newRow("tout est connu") << qint64(3) << true << 1 << 0;
    }
    void stocks()
    {
        QFETCH(qint64, societe);
        QFETCH(bool, connus);
        QFETCH(int, pauses);
        QFETCH(int, requetes);
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        const auto produits = SuggestionsProduits::Catalogue::preparer(
            lignes({{201, u"AB-1"_s}, {202, u"AB-2"_s}, {203, u"ABC"_s}}));
        SuggestionsProduits s;
        HorlogeEssai horloge;
        // The pause before a load is ended by the test clock, not by real time, so the waits can
        // be counted while they are pending.
        s.pause = horloge.pause();
        if (connus) {
            s.filtrer(u"abc"_s, produits, false);
            s.chargerStocks(societe);
            QVERIFY(horloge.avancer());
            QTRY_COMPARE(s.stocks().size(), 1);
            // The request made by this preparation must not count among those checked below.
            banc.serveur.effacerJournal();
        }
        // Created after the preparation, so it records only the changes that come from the two
        // loads below.
        QSignalSpy change(&s, &SuggestionsProduits::stocksChange);
        s.filtrer(u"ab"_s, produits, false);
        s.chargerStocks(societe);
        s.filtrer(u"abc"_s, produits, false);
        s.chargerStocks(societe);
        QCOMPARE(horloge.enAttente(), pauses);
        horloge.liberer();
        if (requetes > 0) {
            QTRY_COMPARE(change.size(), 1);
            QCOMPARE(s.stocks(), (QMap<qint64, QString>{{203, u"3 en commande"_s}}));
        }
        const auto envoyees = banc.requetes(u"tl/bloc/app|stocks"_s);
        QCOMPARE(envoyees.size(), requetes);
        // 201 and 202 matched ab but not abc, so they are no longer asked for.
        if (requetes > 0)
            QCOMPARE(envoyees.first().champ(u"ids"_s), u"203"_s);
    }

    void echecStocks()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // The stock of 201 is given as a number, whereas the loaded stocks are texts. The load
        // still ends as a success, but nothing is kept.
        banc.serveur.definir(u"stocksReponse"_s, QJsonObject{{u"stocks"_s, QJsonObject{{u"201"_s, 2}}}});
        SuggestionsProduits s;
        HorlogeEssai horloge;
        s.pause = horloge.pause();
        s.filtrer(u"ab"_s, SuggestionsProduits::Catalogue::preparer(lignes({{201, u"AB"_s}})), false);
        auto tache = s.chargerStocks(3);
        // The load waits on the test clock, so the clock has to move before the task can be
        // awaited.
        QVERIFY(horloge.avancer());
        QVERIFY(essai::attendre(std::move(tache)).reussi());
        QVERIFY(s.stocks().isEmpty());
        // The server is shared by the whole class, so the answer set above is replaced by null.
        banc.serveur.definir(u"stocksReponse"_s, QJsonValue());
    }

    void hauteurs_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("hauteur");
        QTest::newRow("trois") << 3 << 134;
        // The popup test expects the same 380 for seventeen rows, so by eleven the list has
        // stopped growing and scrolls instead.
        QTest::newRow("onze") << 11 << 380;
        // An empty list still has a height.
        QTest::newRow("vide") << 0 << 38;
    }
    void hauteurs()
    {
        QFETCH(int, n);
        QFETCH(int, hauteur);
        QCOMPARE(ListeSuggestionsProduits::hauteurPour(n), hauteur);
    }

    void popup()
    {
        QList<Produit> p = catalogue;
        p[0].prix = 1234.5;
        p[1].prix = 0;
        p[3].prix = 12;
        for (int i = 0; i < 12; ++i)
            p.append({100 + i, u"ÉCROU-M%1"_s.arg(i), u"Écrou hexagonal M%1"_s.arg(i), u"P"_s});
        const auto produits = SuggestionsProduits::Catalogue::preparer(lignes(p));
        QWidget fenetre;
        fenetre.resize(700, 80);
        auto *champ = new QLineEdit(&fenetre);
        champ->setGeometry(10, 10, 300, 24);
        fenetre.show();
        SuggestionsProduits s;
        LigneBrute valide;
        ListeSuggestionsProduits liste(&s, FormatMonnaie::parDefaut(),
                                       [&](const LigneBrute &l) { valide = l; }, champ);
        // Attached before the first filter, so it follows the model through the changes that come
        // next and reports an inconsistency as a test failure.
        QAbstractItemModelTester testeur(liste.vue()->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        s.filtrer(u"ecrou"_s, produits, false);
        QTRY_VERIFY(liste.isVisible());
        // Showing the list must not take the activation away from the window that holds the field.
        QVERIFY(!liste.isActiveWindow());
        QCOMPARE(liste.height(), 380);
        QCOMPARE(liste.width(), 680);
        QCOMPARE(liste.pos(), champ->mapToGlobal(QPoint(0, champ->height())));
        const QAbstractItemModel *m = liste.vue()->model();
        // Product 6 by barcode, references 1 and 4, the twelve added ones, then designations 2 and
        // 5: 1 + 2 + 12 + 2 = 17.
        QCOMPARE(m->rowCount(), 17);
        // A zero price shows nothing.
        QCOMPARE(m->index(0, 0).data(Qt::UserRole + 3).toString(), QString());
        // Row 1 is product 1, priced 1234.5. Only the end is compared, which leaves out the
        // separator after the thousands and shows that nothing follows the decimals.
        QVERIFY(m->index(1, 0).data(Qt::UserRole + 3).toString().endsWith(u"234,50"_s));
        // The highlight follows the keys and scrolls into view.
        for (int i = 0; i < 20; ++i)
            s.descendre();
        // Twenty steps over seventeen rows stop at the last one, index 16, without going round to
        // the top.
        QCOMPARE(s.surlignee(), 16);
        QCOMPARE(m->index(16, 0).data(Qt::UserRole + 5).toBool(), true);
        QTRY_VERIFY(liste.vue()->viewport()->rect().contains(liste.vue()->visualRect(m->index(16, 0))));
        // The capture below needs the first row both highlighted and in view, after the scroll to
        // the last one.
        s.setSurlignee(0);
        const QString chemin = essai::capturer(&liste, u"suggestions-produits"_s);
        QVERIFY(!chemin.isEmpty());
        const QImage image(chemin);
        // The highlighted first row is on the accent colour.
        const QRect premiere = liste.vue()->visualRect(m->index(0, 0));
        // A point 20 pixels in from the right edge of the row, at mid-height. The capture covers
        // the whole list, so the point is converted from the viewport to the list.
        const QPoint dansLigne =
            liste.vue()->viewport()->mapTo(&liste, premiere.center() + QPoint(premiere.width() / 2 - 20, 0));
        QCOMPARE(image.pixelColor(dansLigne * image.devicePixelRatio()),
                 liste.palette().color(QPalette::Highlight));
        // A click on a row chooses it and closes the list.
        QTest::mouseClick(liste.vue()->viewport(), Qt::LeftButton, {},
                          liste.vue()->visualRect(m->index(2, 0)).center());
        // The proposals run 6, 1, 4, so the row at index 2 is product 4.
        QCOMPARE(valide.id(), qint64(4));
        QVERIFY(!s.ouvert());
        QVERIFY(!liste.isVisible());
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestSuggestionsProduits)
#include "tst_SuggestionsProduits.moc"
