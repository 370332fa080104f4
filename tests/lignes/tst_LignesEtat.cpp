/*
 * Exercises the lines area of a document: first its columns, widths and cell texts, then the
 * deleting, reordering, creating, quick adding and opening of lines. A DevisSaisie loads the
 * document from the test server and a LignesEtat works on it, with callbacks that record the
 * questions asked and the windows requested. Later tests let those callbacks build real line
 * windows, which share lignesStore with the lines area. The DevisSaisie has to be made first and
 * outlive its LignesEtat, and chargee() empties the journal so that counts cover the tested action
 * alone.
 */
#include "BancApp.h"
#include "EnvironnementEssai.h"
#include "FichesEssai.h"
#include "HorlogeEssai.h"
#include "Reglages.h"
#include "documents/DevisFenetreStore.h"
#include "documents/DevisSaisie.h"
#include "documents/LigneDevisFenetreStore.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ParticipationFermeture.h"
#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LigneDevisForm.h"
#include "lignes/LignesEtat.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Champ = LigneDevisEditeur::Champ;
using Depart = LigneDevisFenetre::Depart;

namespace {

// Endpoint of the generic save, used for deleting and renumbering lines; the save of a line window
// goes to pointPage instead.
const QString enregistrer = u"enregistrer"_s;
const QString pointPage = u"tl/bloc/app|page"_s;
const QString pointAbandon = u"tl/bloc/app|brouillon-abandonner"_s;

// The result is unwrapped without a check, so the object must be one that depuisJSON() accepts. A
// single field is enough, even without an id.
LigneBrute ligne(const QJsonObject &o)
{
    return LigneBrute::depuisJSON(o).value();
}

// Keeps the order of the columns, so comparing the result checks their order as well as their
// presence.
QStringList titres(const QList<LignesEtat::ColonneLigne> &colonnes)
{
    QStringList r;
    for (const auto &c : colonnes)
        r.append(c.spec.titre);
    return r;
}

} // namespace

class TestLignesEtat : public QObject
{
    Q_OBJECT

    BancSession banc;
    // The services below are handed to DevisSaisie by address, so they are members and outlive the
    // objects built inside a test.
    AuthViewModel auth;
    GestionState gestion;
    DevisFenetreStore store;
    LigneDevisFenetreStore lignesStore;
    HorlogeEssai horloge;
    // The answer given to a deletion's question; questions counts how often it was asked.
    bool confirmation = true;
    int questions = 0;
    // Keys passed to ouvrirFenetreLigne, in order, whether or not a window was then built.
    QList<FenetreLigneDevis> ouvertes;
    // Line windows as the window registry opens them: one per value, an open one raised.
    bool creerFenetres = false;
    // A QPointer turns null when its window is deleted, so a key whose window has gone counts as
    // free and can be opened again.
    QHash<FenetreLigneDevis, QPointer<LigneDevisFenetre>> fenetres;
    // The answer to a line window's question before it leaves a modified line.
    Depart reponseDepart = Depart::annuler;
    int departs = 0;

    // Makes the state of a document without loading it, which is enough for the tests of columns,
    // widths and texts. Its update wait is held by the test clock.
    std::unique_ptr<DevisSaisie> saisie(qint64 id, const QString &table)
    {
        DevisSaisie::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.store = &store;
        e.lignes = &lignesStore;
        e.attenteMaj = horloge.pause();
        FenetreDevis f;
        f.id = id;
        f.table = table;
        return std::make_unique<DevisSaisie>(f, e);
    }

    // Gives a document that is already loaded, or null when the load failed or brought no record,
    // so callers check the result first.
    std::unique_ptr<DevisSaisie> chargee(qint64 id, const QString &table)
    {
        auto s = saisie(id, table);
        // The spy exists before the load starts: a signal sent before it was listening would be
        // missed, and the wait below would last until its timeout.
        QSignalSpy adresses(s.get(), &DevisSaisie::adressesClientChargees);
        if (!essai::attendre(s->chargementInitial()).reussi() || !s->reponse())
            return nullptr;
        // The client's addresses load on their own after the record: their request is in the
        // journal before it is emptied, not among the test's.
        if (s->entete().idClient > 0 && !s->estAchat())
            (void)essai::attendreQue([&adresses] { return !adresses.isEmpty(); });
        banc.serveur.effacerJournal();
        return s;
    }

    // The callbacks report to the counters of this fixture. The result works on s and must not
    // outlive it, which holds when a test declares the document before the lines area.
    std::unique_ptr<LignesEtat> etat(DevisSaisie &s)
    {
        LignesEtat::Environnement e;
        e.confirmerSuppression = [this]() -> QCoro::Task<bool> {
            ++questions;
            co_return confirmation;
        };
        e.ouvrirFenetreLigne = [this](const FenetreLigneDevis &f) {
            ouvertes.append(f);
            // The request is recorded before this check, so asking again for an open window adds
            // to ouvertes but builds nothing. That window then learns about the line through
            // lignesStore.
            if (!creerFenetres || fenetres.value(f))
                return;
            auto *w = new LigneDevisFenetre(f, lignesStore);
            // No pause: the page of an edit leaves at once.
            w->pauseEdition = []() -> QCoro::Task<> { co_return; };
            // Answers in place of a question box, so a test is not held up when a modified line is
            // left, and counts the times it was asked.
            w->demanderDepart = [this]() -> QCoro::Task<Depart> {
                ++departs;
                co_return reponseDepart;
            };
            w->show();
            fenetres.insert(f, w);
        };
        return std::make_unique<LignesEtat>(s, e);
    }

    // The line records of a quote as the generic save finds them.
    void lignesEnregistrables(const QString &table, const QStringList &codes)
    {
        // The id is read from the code: L7011 gives 7011. A code needs one leading character
        // followed by digits, or the id becomes 0.
        for (const QString &c : codes)
            essai::ajouterFiche(banc.serveur, table,
                                {{u"Id"_s, QJsonValue(c.mid(1).toLongLong())}, {u"Code"_s, c}});
    }

    QList<RequeteRecue> enregistrements() const { return banc.requetes(enregistrer); }

    // The line saves the server received.
    QList<RequeteRecue> pagesEnregistrees() const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(pointPage))
            if (q.champ(u"phase"_s) == u"page-enregistrer"_s)
                r.append(q);
        return r;
    }

    // The window of `l` opened from the lines area once its line is read; its editor came with
    // the window, so the page of an edit is made to leave without the pause. Null without it.
    QPointer<LigneDevisFenetre> ouvrirFenetre(LignesEtat &e, const LigneBrute &l)
    {
        // Needs creerFenetres to be set, otherwise no window is built and the result is null. The
        // key looked up is the last one requested; with an empty list, value() gives a default key
        // that has no window.
        e.ouvrirLigne(l);
        QPointer<LigneDevisFenetre> w = fenetres.value(ouvertes.value(ouvertes.size() - 1));
        if (!w || !w->editeur())
            return nullptr;
        w->editeur()->pause = []() -> QCoro::Task<> { co_return; };
        if (!essai::attendreQue([w] { return w && w->editeur()->disponible(); }))
            return nullptr;
        return w;
    }

    // The endpoints the server received since its journal was last emptied, but the session's
    // own choice of company.
    QStringList envoyes() const
    {
        QStringList r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point != BancApp::pointSession)
                r.append(q.point);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the first test, so that texts made with the default locale use the decimal
        // comma whatever the settings of the machine.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QVERIFY(banc.demarrer());
    }

    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // The address is set before the company is chosen, since that choice itself sends a
        // request; the journal is emptied at the end for the same reason.
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        confirmation = true;
        questions = 0;
        ouvertes.clear();
        creerFenetres = false;
        reponseDepart = Depart::annuler;
        departs = 0;
        banc.serveur.effacerJournal();
    }

    void cleanup()
    {
        // QtTest also calls this after a failed test, so a window left open does not reach the
        // next one. Windows are deleted and not closed, which avoids the question about edits, and
        // deleting a null pointer does nothing.
        for (const QPointer<LigneDevisFenetre> &w : std::as_const(fenetres))
            delete w.data();
        fenetres.clear();
    }

    void colonnes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("titres");
        QTest::addColumn<QString>("ecotaxe");
        // The title Écotaxe is shared by the sales kinds, but the key behind it is not: orders and
        // invoices use Ecotaxe, while quotes use EcoTaxe. The third data column holds that key,
        // and stays empty where the kind has no such column.
        const QStringList vente{u"Réf."_s, u"Texte"_s, u"Qté"_s, u"Prix HT"_s, u"Écotaxe"_s,
                                u"Remise"_s, u"Montant HT"_s, u"TVA"_s, u"Montant TTC"_s,
                                u"Prix achat HT"_s, u"Marge"_s, u"Représentant"_s};
        QTest::newRow("devis") << u"Devis"_s << vente << u"EcoTaxe"_s;
        QTest::newRow("commande") << u"Commandes"_s << vente << u"Ecotaxe"_s;
        QTest::newRow("facture") << u"Factures"_s << vente << u"Ecotaxe"_s;
        // A table without a layout of its own gets the columns and the key of a quote.
        QTest::newRow("autre") << u"Avoirs"_s << vente << u"EcoTaxe"_s;
        QTest::newRow("livraison") << u"Livraisons"_s << QStringList{u"Réf."_s, u"Texte"_s, u"Qté"_s}
                                   << QString();
        QTest::newRow("achat") << u"Achats"_s
                               << QStringList{u"Réf."_s, u"Texte"_s, u"Qté"_s, u"Prix achat HT"_s,
                                              u"Montant HT"_s, u"TVA"_s, u"Montant TTC"_s,
                                              u"Numéro Commande"_s}
                               << QString();
    }

    void colonnes()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, titres);
        QFETCH(QString, ecotaxe);
        auto s = saisie(1, table);
        auto e = etat(*s);
        // The leading :: is needed because the fetched variable titres hides the function of the
        // same name.
        QCOMPARE(::titres(e->colonnesAffichees()), titres);
        // Index 4 is the place of Écotaxe in the sales layout, counting from zero.
        if (!ecotaxe.isEmpty())
            QCOMPARE(e->colonnesLignes().at(4).cle, ecotaxe);
        QCOMPARE(e->ajoutRapideOffert(), table == u"Commandes" || table == u"Factures");
        // Sub-columns start hidden: what shows is the base set.
        for (const auto &c : e->colonnesAffichees()) {
            // Quantity and amounts have a fixed width and the other columns have none. Texte alone
            // starts without any width, which leaves it to be sized from the space available.
            const bool montant = c.spec.genre == ColonneSpec::Genre::montant;
            if (c.spec.cle == u"Quantité")
                QCOMPARE(LignesEtat::largeurFixe(c.spec), 45.0);
            else if (montant)
                QCOMPARE(LignesEtat::largeurFixe(c.spec), 90.0);
            else
                QCOMPARE(LignesEtat::largeurFixe(c.spec), std::nullopt);
            QCOMPARE(c.largeur.has_value(), c.spec.cle != u"Texte");
        }
    }

    void largeurs_data()
    {
        QTest::addColumn<double>("visible");
        QTest::addColumn<double>("texte");
        QTest::addColumn<double>("reference");
        // On narrow views Texte stays at 100 and the reference gives way, from 50 at 700 to 40 at
        // 300. On a view of 2000 the reference has 96 and Texte grows to 554.
        QTest::newRow("étroit") << 700.0 << 100.0 << 50.0;
        QTest::newRow("large") << 2000.0 << 554.0 << 96.0;
        QTest::newRow("très étroit") << 300.0 << 100.0 << 40.0;
    }

    void largeurs()
    {
        QFETCH(double, visible);
        QFETCH(double, texte);
        QFETCH(double, reference);
        auto s = saisie(1, u"Devis"_s);
        auto e = etat(*s);
        // The visible width has to be given first, because the flexible widths are worked out from
        // it.
        e->definirLargeurTableau(visible);
        const auto v = e->colonnesAffichees();
        const auto souples = e->largeursSouples(v);
        QCOMPARE(souples.value(u"Texte"_s), texte);
        QCOMPARE(souples.value(u"Référence"_s), reference);
        QCOMPARE(e->largeurAffichee(v.at(1), v), texte);
        // The columns together may exceed the view, as they must at 300, but they do not fall
        // short of it.
        QVERIFY(e->largeurContenu() >= visible);
    }

    // Widths dragged stop at their minimum and are remembered by title; "Texte" is stored at
    // least 240 wide.
    void redimensionnement()
    {
        auto s = saisie(1, u"Devis"_s);
        auto e = etat(*s);
        const auto v = e->colonnesAffichees();
        // The numbers are the drag offset and the width at the start of the drag. Here 96 - 200 is
        // negative, so the reference stops at its minimum of 44.
        e->redimensionnerColonne(v.at(0), -200, 96);
        QCOMPARE(e->largeursColonnes().value(u"Réf."_s), 44.0);
        // 300 - 500 is negative too, and Texte stops at 240, well above the 100 it can shrink to
        // when it is sized automatically.
        e->redimensionnerColonne(v.at(1), -500, 300);
        QCOMPARE(e->largeursColonnes().value(u"Texte"_s), 240.0);
        // 100 + 30 gives 130, which is above the minimum and is taken as it is.
        e->redimensionnerColonne(v.last(), 30, 100);
        QCOMPARE(e->colonnesAffichees().last().largeur, 130.0);
        // The layout to store has as many entries as there are available columns, not just those
        // displayed, so a column can keep its place and width.
        const auto d = e->dispositionAMemoriser();
        QCOMPARE(d.size(), e->colonnesDisponibles().size());
        QCOMPARE(d.at(1).titre, u"Texte"_s);
        QVERIFY(d.at(1).largeur >= 240);
        QVERIFY(e->memoriserPresentation());
        // A second LignesEtat on the same document starts from what was stored, which shows that
        // the width went through the settings and not just through the first object.
        auto autre = etat(*s);
        QCOMPARE(autre->largeursColonnes().value(u"Représentant"_s), 130.0);
    }

    void visibilite()
    {
        auto s = saisie(1, u"Livraisons"_s);
        auto e = etat(*s);
        // Columns are hidden by key and not by title: Référence is the key of the column titled
        // Réf.
        e->montrerColonne(u"Texte"_s, false);
        // What is stored is the list of keys still visible, as a JSON array. It is sorted, so
        // Quantité comes before Référence although the table shows the reference first.
        QCOMPARE(Reglages::texte(u"visibilite.Fiche.Livraisons.Lignes"_s),
                 u"[\"Quantité\",\"Référence\"]"_s);
        e->montrerColonne(u"Quantité"_s, false);
        e->montrerColonne(u"Référence"_s, false);
        // Hiding all three columns still leaves the reference, so the table does not end up
        // without a column.
        QCOMPARE(::titres(e->colonnesAffichees()), QStringList{u"Réf."_s});
        // A stored value that cannot be read as JSON counts as no choice at all, and the three
        // base columns are back.
        Reglages::ecrire(u"visibilite.Fiche.Livraisons.Lignes"_s, u"{pas du json"_s);
        QCOMPARE(e->colonnesAffichees().size(), 3);
    }

    void texteCellule_data()
    {
        using G = ColonneSpec::Genre;
        QTest::addColumn<QString>("cle");
        QTest::addColumn<int>("genre");
        QTest::addColumn<QJsonValue>("valeur");
        QTest::addColumn<QString>("texte");
        QTest::newRow("montant négatif") << u"Montant HT"_s << int(G::montant) << QJsonValue(-12.5) << u"-12,50"_s;
        QTest::newRow("montant nul") << u"Montant HT"_s << int(G::montant) << QJsonValue(0) << QString();
        QTest::newRow("booléen vrai") << u"Fait"_s << int(G::booleen) << QJsonValue(true) << u"✓"_s;
        // The tick needs a real JSON true; the number 1 leaves the cell blank.
        QTest::newRow("booléen 1") << u"Fait"_s << int(G::booleen) << QJsonValue(1) << QString();
        QTest::newRow("remise nulle") << u"Remise"_s << int(G::taux) << QJsonValue(0) << QString();
        // Zero is blank for an amount, a quantity or a discount, but a VAT rate of zero is written
        // out. Both rates are of the kind taux, so the text depends on the column's key as well as
        // on its kind.
        QTest::newRow("TVA nulle") << u"Taux TVA"_s << int(G::taux) << QJsonValue(0) << u"0 %"_s;
        QTest::newRow("quantité nulle") << u"Quantité"_s << int(G::nombre) << QJsonValue(0) << QString();
        QTest::newRow("quantité") << u"Quantité"_s << int(G::nombre) << QJsonValue(2.5) << u"2,5"_s;
        QTest::newRow("quantité entière") << u"Quantité"_s << int(G::nombre) << QJsonValue(10) << u"10"_s;
        // A lone carriage return becomes a line feed, so the text breaks where it was meant to.
        QTest::newRow("texte") << u"Texte"_s << int(G::multiligne) << QJsonValue(u"a\rb"_s) << u"a\nb"_s;
        // A timestamp that cannot be parsed is shown as it came instead of as an empty cell.
        QTest::newRow("horodatage illisible") << u"Modif"_s << int(G::horodatage) << QJsonValue(u"hier"_s) << u"hier"_s;
    }

    void texteCellule()
    {
        QFETCH(QString, cle);
        QFETCH(int, genre);
        QFETCH(QJsonValue, valeur);
        QFETCH(QString, texte);
        auto s = saisie(1, u"Devis"_s);
        auto e = etat(*s);
        ColonneSpec c;
        c.cle = cle;
        // The kind crosses the data table as an int and is turned back into the enum here.
        c.genre = ColonneSpec::Genre(genre);
        QCOMPARE(e->texteCellule(ligne({{cle, valeur}}), c), texte);
    }

    void estRiche_data()
    {
        // Known tags count whatever their case, attributes or closing slash. A bare < does not,
        // nor does a longer name that begins like a known tag, such as brx.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("riche");
        QTest::newRow("gras") << u"<b>Café</b>"_s << true;
        QTest::newRow("paragraphe majuscule") << u"<P class=\"x\">Café</P>"_s << true;
        QTest::newRow("saut fermé") << u"a<br/>b"_s << true;
        QTest::newRow("inférieur") << u"a < b"_s << false;
        QTest::newRow("balise inconnue") << u"<brx>"_s << false;
    }

    void estRiche()
    {
        QFETCH(QString, texte);
        QFETCH(bool, riche);
        QCOMPARE(LignesEtat::estRiche(texte), riche);
    }

    // A deletion asks first, names the line and its document, then reloads; a line without a
    // code sends nothing and says why.
    void suppression()
    {
        auto s = chargee(701, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        // The generic save works on the records of the lines table, so the line must exist there
        // as well as in the quote that lists it.
        lignesEnregistrables(u"Lignes Devis"_s, {u"L7011"_s});
        confirmation = false;
        // Declining the question ends the task normally: it was asked once and nothing was sent.
        QVERIFY(essai::attendre(e->supprimerLigne(s->lignesLocales().at(0))).reussi());
        QCOMPARE(questions, 1);
        QCOMPARE(enregistrements().size(), 0);

        confirmation = true;
        QVERIFY(essai::attendre(e->supprimerLigne(s->lignesLocales().at(0))).reussi());
        QCOMPARE(enregistrements().size(), 1);
        const RequeteRecue r = enregistrements().first();
        QCOMPARE(r.champ(u"post"_s), u"Lignes Devis"_s);
        QCOMPARE(r.champ(u"code"_s), u"L7011"_s);
        QCOMPARE(r.champ(u"action"_s), u"supprimer"_s);
        // top names the parent document as its table and code. The successful deletion is followed
        // by one reload of that quote.
        QCOMPARE(r.champ(u"top"_s), u"Devis|DOC701"_s);
        QCOMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        QCOMPARE(s->erreur(), std::nullopt);

        banc.serveur.effacerJournal();
        // The save names a line by its code, so a line with just an id cannot be sent. The
        // document gets an error and is not reloaded, since nothing changed on the server.
        QVERIFY(essai::attendre(e->supprimerLigne(ligne({{u"Id"_s, 9}}))).reussi());
        QCOMPARE(enregistrements().size(), 0);
        QVERIFY(s->erreur().has_value());
        QCOMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 0);
    }

    // Lines numbered 10 and 20 are all renumbered; a failure shows the error and the order the
    // server now holds.
    void reordonnancement()
    {
        auto s = chargee(701, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        lignesEnregistrables(u"Lignes Devis"_s, {u"L7011"_s, u"L7012"_s});
        // The arguments are the rows to move and the place they go to. The local list changes at
        // once, before the server has answered.
        QVERIFY(e->deplacerLignes({1}, 0));
        QCOMPARE(s->lignesLocales().at(0).code(), u"L7012"_s);
        QVERIFY(e->reordonnancement());
        // A second move is refused while the first is still being sent; otherwise two sets of
        // order numbers could mix on the server.
        QVERIFY(!e->deplacerLignes({0}, 2));
        QTRY_VERIFY(!e->reordonnancement());
        QStringList envoyes;
        for (const RequeteRecue &r : enregistrements())
            envoyes.append(r.champ(u"code"_s) + u'=' + r.champ(u"Ordre"_s));
        // Sorted because the order in which the two saves reach the server is not what is being
        // checked.
        envoyes.sort();
        // The numbers follow the new positions counted from 1: the 20 of L7012 becomes 1 and the
        // 10 of L7011 becomes 2.
        QCOMPARE(envoyes, (QStringList{u"L7011=2"_s, u"L7012=1"_s}));
        QCOMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);

        // The server refuses one line: the other may be renumbered already, so the document
        // is read again.
        banc.serveur.effacerJournal();
        Panne p;
        p.point = enregistrer;
        p.erreur = u"Ligne verrouillée"_s;
        banc.serveur.panne(p);
        QVERIFY(e->deplacerLignes({1}, 0));
        QTRY_VERIFY(!e->reordonnancement());
        QVERIFY(s->erreur().value_or(QString()).contains(u"Ligne verrouillée"_s));
        QCOMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        QCOMPARE(s->lignesLocales().at(0).code(), u"L7011"_s);

        // A line without code: nothing is sent.
        banc.serveur.effacerJournal();
        // One line that cannot be named stops the whole renumbering, including the two lines that
        // could have been sent; a partial one would leave the numbers inconsistent.
        QList<LigneBrute> sansCode = s->lignesLocales();
        sansCode.append(ligne({{u"Id"_s, 9}, {u"Ordre"_s, 3}}));
        s->definirLignesLocales(sansCode);
        QVERIFY(e->deplacerLignes({2}, 0));
        QTRY_VERIFY(!e->reordonnancement());
        QCOMPARE(enregistrements().size(), 0);
        QVERIFY(s->erreur().has_value());
    }

    void ouverture()
    {
        auto s = chargee(701, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        const LigneBrute l = s->lignesLocales().at(1);
        e->ouvrirLigne(l);
        QCOMPARE(ouvertes.size(), 1);
        const FenetreLigneDevis f = ouvertes.first();
        QCOMPARE(f.devisId, 701);
        QCOMPARE(f.ligneId, 7012);
        QCOMPARE(f.table, u"Devis"_s);
        QCOMPARE(e->selectionLigne(), 7012);
        // The value has to be in the store when the window is requested, because a line window
        // that finds none closes itself.
        const auto c = lignesStore.contexte(f);
        QVERIFY(c);
        QCOMPARE(c->codeDevis, u"DOC701"_s);
        QCOMPARE(c->societe, 3);
        QCOMPARE(c->lignesNavigation.size(), 2);
        // Calls the hook as a line window does when it moves: the selection follows to a line of
        // the document, while 999, which is not one of its lines, is ignored.
        c->naviguer(7011);
        QCOMPARE(e->selectionLigne(), 7011);
        c->naviguer(999);
        QCOMPARE(e->selectionLigne(), 7011);
    }

    // New lines: at the end without a selection, else in the selected line's place with the
    // lines after it renumbered; a purchase names its representative.
    void creation()
    {
        auto s = chargee(701, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        lignesEnregistrables(u"Lignes Devis"_s, {u"L7011"_s, u"L7012"_s});
        // The prefixes are read, completed and written back, so those of the other tables stay in
        // place.
        QJsonObject prefixes = banc.serveur.etat(u"prefixesCode"_s).toObject();
        prefixes.insert(u"Lignes Devis"_s, u"L"_s);
        banc.serveur.definir(u"prefixesCode"_s, prefixes);
        const QString brouillon = u"tl/bloc/app|brouillon"_s;
        QVERIFY(essai::attendre(e->creerLigneEnFenetre()).reussi());
        QCOMPARE(ouvertes.size(), 1);
        const FenetreLigneDevis f = ouvertes.first();
        // The window is requested under a negative line id, since the real one comes with the
        // draft. That real id is then found in the stored line and not in the key.
        QVERIFY(f.ligneId < 0);
        const RequeteRecue r = banc.requetes(brouillon).constFirst();
        QCOMPARE(r.champ(u"table"_s), u"Lignes Devis"_s);
        QCOMPARE(r.champ(u"Id Devis"_s), u"701"_s);
        // The quote has two lines, so one added at the end asks for order 3, and no existing line
        // has to be renumbered.
        QCOMPARE(r.champ(u"Ordre"_s), u"3"_s);
        QCOMPARE(r.champ(u"Quantité"_s), u"1"_s);
        QCOMPARE(r.champ(u"top"_s), u"Devis|DOC701"_s);
        QVERIFY(!r.aChamp(u"Représentant"_s));
        QCOMPARE(enregistrements().size(), 0);
        const auto c = lignesStore.contexte(f);
        QVERIFY(c);
        QVERIFY(c->ligne.id() > 0);
        QCOMPARE(e->derniereLigneCreee(), c->ligne.id());
        QCOMPARE(e->selectionLigne(), c->ligne.id());
        QVERIFY(!e->creationLigneEnCours());
        QVERIFY(!lignesStore.enChargement(f));

        // The new line still selected: the next one goes to the end too.
        banc.serveur.effacerJournal();
        // No window was built here to give up its value, so the test drops it by hand before the
        // next creation.
        lignesStore.oublier(f);
        QVERIFY(essai::attendre(e->creerLigneEnFenetre()).reussi());
        QCOMPARE(banc.requetes(brouillon).constFirst().champ(u"Ordre"_s), u"3"_s);
        QCOMPARE(enregistrements().size(), 0);

        // The second line selected: the new one takes its place, the lines after move down.
        banc.serveur.effacerJournal();
        lignesStore.oublier(f);
        e->choisirLigne(7012);
        QVERIFY(essai::attendre(e->creerLigneEnFenetre()).reussi());
        QCOMPARE(banc.requetes(brouillon).constFirst().champ(u"Ordre"_s), u"2"_s);
        QStringList envoyes;
        for (const RequeteRecue &q : enregistrements())
            envoyes.append(q.champ(u"code"_s) + u'=' + q.champ(u"Ordre"_s));
        // The new line takes order 2 and L7012 moves from there to 3. L7011 stands before the
        // insertion, keeps its 1 and is not sent.
        QVERIFY(envoyes.contains(u"L7012=3"_s));
        QVERIFY(!envoyes.contains(u"L7011=1"_s));
    }

    void creationEchouee()
    {
        auto s = chargee(741, u"Achats"_s);
        QVERIFY(s);
        auto e = etat(*s);
        const QString brouillon = u"tl/bloc/app|brouillon"_s;
        Panne p;
        p.point = brouillon;
        p.erreur = u"Table verrouillée"_s;
        banc.serveur.panne(p);
        // The window is requested even though the draft fails, so the error can be shown there
        // through the store; the task itself ends normally.
        QVERIFY(essai::attendre(e->creerLigneEnFenetre()).reussi());
        QCOMPARE(ouvertes.size(), 1);
        QVERIFY(banc.requetes(brouillon).constFirst().aChamp(u"Représentant"_s));
        QVERIFY(lignesStore.erreur(ouvertes.first()).value_or(QString()).contains(u"Table verrouillée"_s));
        QVERIFY(!e->creationLigneEnCours());
        // The purchase keeps its two lines: a failed draft leaves no trace in the table.
        QCOMPARE(s->lignesLocales().size(), 2);
    }

    // A purchase's new line names the representative shown in the document's header.
    void creationAchatRepresentant_data()
    {
        QTest::addColumn<QString>("representant");
        QTest::newRow("aucun") << QString();
        QTest::newRow("celui du document") << u"Paul Lenoir"_s;
    }
    void creationAchatRepresentant()
    {
        QFETCH(QString, representant);
        // The purchase is patched before chargee(), because the header is read from it during the
        // load. Its reply is copied and one field replaced, so the rest of the record stays as it
        // was.
        if (!representant.isEmpty()) {
            QJsonObject reponse;
            for (const QJsonValue &f : banc.serveur.etat(u"fiches"_s)[u"Achats"_s].toArray())
                if (f[u"Id"_s].toInteger() == 741)
                    reponse = f[u"reponse"_s].toObject();
            reponse.insert(u"representant"_s,
                           QJsonArray{QJsonObject{{u"Id"_s, 7}, {u"Nom"_s, representant}}});
            essai::modifierFiche(banc.serveur, u"Achats"_s, 741, u"reponse"_s, reponse);
        }
        auto s = chargee(741, u"Achats"_s);
        QVERIFY(s);
        auto e = etat(*s);
        QCOMPARE(s->texteRepresentant(), representant);
        QVERIFY(essai::attendre(e->creerLigneEnFenetre()).reussi());
        const auto brouillons = banc.requetes(u"tl/bloc/app|brouillon"_s);
        QCOMPARE(brouillons.size(), 1);
        // Presence is checked apart from the value: for the row without a representative the field
        // must still be sent, with an empty text.
        QVERIFY(brouillons.first().aChamp(u"Représentant"_s));
        QCOMPARE(brouillons.first().champ(u"Représentant"_s), representant);
    }

    // The line window closed before the draft came back: the draft is abandoned, the table
    // does not change.
    void creationFenetreFermee()
    {
        auto s = chargee(701, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        Panne lente;
        // The 800 ms delay leaves time to drop the key while the draft is still being made.
        lente.point = u"tl/bloc/app|brouillon"_s;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        // The task is kept and not awaited yet. The window is requested before the reply, and
        // forgetting its key stands for the user closing it meanwhile.
        QCoro::Task<> t = e->creerLigneEnFenetre();
        QTRY_COMPARE(ouvertes.size(), 1);
        lignesStore.oublier(ouvertes.first());
        QVERIFY(essai::attendre(std::move(t)).reussi());
        const auto abandons = banc.requetes(u"tl/bloc/app|brouillon-abandonner"_s);
        QCOMPARE(abandons.size(), 1);
        QCOMPARE(abandons.first().champ(u"table"_s), u"Lignes Devis"_s);
        // A positive id shows that the server did make a draft; without this request it would stay
        // behind with no window to own it.
        QVERIFY(abandons.first().champ(u"id"_s).toLongLong() > 0);
        QCOMPARE(s->lignesLocales().size(), 2);
        QVERIFY(!e->creationLigneEnCours());
        QCOMPARE(e->derniereLigneCreee(), std::nullopt);
    }

    // A serialised product waits for its serial number; a product without serial numbers chosen
    // after a failed add goes with an empty one.
    void ajoutRapide()
    {
        auto s = chargee(711, u"Commandes"_s);
        QVERIFY(s);
        auto e = etat(*s);
        // Both products carry the field, but it is the JSON true that asks for a serial number;
        // the number 1 does not.
        const LigneBrute serialise = ligne({{u"Id"_s, 201}, {u"Sérialisation"_s, true}});
        const LigneBrute simple = ligne({{u"Id"_s, 202}, {u"Sérialisation"_s, 1}});
        const QString point = u"tl/bloc/app|ajout-produit"_s;
        e->choisirProduitRapide(serialise);
        QVERIFY(e->produitEnAttente());
        QCOMPARE(banc.nombre(point), 0);
        e->serieRapide = u"SN-1"_s;
        Panne p;
        p.point = point;
        p.erreur = u"Numéro de série inconnu"_s;
        banc.serveur.panne(p);
        e->validerSerieRapide();
        QTRY_VERIFY(!e->ajoutEnCours());
        QCOMPARE(banc.requetes(point).constLast().champ(u"serie"_s), u"SN-1"_s);
        QVERIFY(s->erreur().value_or(QString()).contains(u"Numéro de série inconnu"_s));
        // The product still waits after a failed add, so the serial number can be corrected
        // without choosing the product again.
        QVERIFY(e->produitEnAttente());

        // The same object, with its error cleared and a body set, now makes the server accept the
        // next add.
        p.erreur.clear();
        p.corps = R"({"ok":true})";
        p.typeContenu = u"application/json"_s;
        banc.serveur.panne(p);
        // Choosing another product replaces the waiting one and is sent at once. SN-1 is still in
        // the entry field and must not go with it.
        e->choisirProduitRapide(simple);
        QTRY_VERIFY(!e->ajoutEnCours());
        const RequeteRecue r = banc.requetes(point).constLast();
        QCOMPARE(r.champ(u"produit"_s), u"202"_s);
        QCOMPARE(r.champ(u"serie"_s), QString());
        QCOMPARE(r.champ(u"table"_s), u"Commandes"_s);
        QCOMPARE(r.champ(u"id"_s), u"711"_s);
        QVERIFY(!e->produitEnAttente());
        // Two adds were tried and one succeeded, which gives one focus request and one reload: the
        // failed one triggers neither.
        QCOMPARE(e->focusReference(), 1);
        QCOMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 1);
    }

    // A line window of a company-3 document once the session moved to company 5: its save sends
    // nothing, the refusal line shows and what was typed stays; back in company 3 the save goes.
    void ligneApresChangementDeSociete()
    {
        creerFenetres = true;
        auto s = chargee(801, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        e->ouvrirLigne(s->lignesLocales().first());
        QPointer<LigneDevisFenetre> w = fenetres.value(ouvertes.value(0));
        QVERIFY(w);
        QTRY_COMPARE(banc.nombre(pointPage), 1);
        // The form takes typing once the line is read.
        QTRY_VERIFY(w->editeur()->disponible());
        QVERIFY(w->bandeau()->isHidden());

        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(w->bandeau()->isVisible());
        QCOMPARE(w->bandeau()->text(), u"Cette fiche de « Atelier Durand » n'est plus envoyée : la "
                                       u"session est passée à une autre société."_s);
        // Typing is still accepted while the session is elsewhere; it is the sending that stops.
        QLineEdit *quantite = w->formulaire()->champ(Champ::quantite);
        quantite->selectAll();
        QTest::keyClicks(quantite, u"7"_s);
        banc.serveur.effacerJournal();
        const auto refuse = essai::attendre(w->editeur()->enregistrer(false));
        QVERIFY(refuse.reussi());
        QVERIFY(!*refuse.valeur);
        // The endpoints are joined into one text so that a failure prints which ones were called.
        QCOMPARE(envoyes().join(u", "_s), QString());
        QCOMPARE(quantite->text(), u"7"_s);
        QVERIFY(w->editeur()->estModifie());
        QVERIFY(w->isVisible());

        auth.choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(w->bandeau()->isHidden());
        const auto envoye = essai::attendre(w->editeur()->enregistrer(false));
        QVERIFY(envoye.reussi());
        QVERIFY(*envoye.valeur);
        const QList<RequeteRecue> pages = banc.requetes(pointPage);
        // Back in company 3, what was typed while away goes with the save and not with a page of
        // its own, and the quantity 7 is sent as 7,00.
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().champ(u"phase"_s), u"page-enregistrer"_s);
        QCOMPARE(pages.first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(pages.first().champ(u"Quantité"_s), u"7,00"_s);
    }

    // The lines area's actions on a company-3 document once the session moved to company 5:
    // nothing sent, the document's refusal raised, its lines as they were; back in company 3
    // the action goes.
    void actionsApresChangementDeSociete_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("point"); // empty: opens a window, sends nothing itself
        QTest::newRow("suppression") << "suppression" << enregistrer;
        QTest::newRow("réordonnancement") << "reordonnancement" << enregistrer;
        QTest::newRow("nouvelle ligne") << "nouvelle"
                                        << "tl/bloc/app|brouillon";
        QTest::newRow("ajout rapide") << "ajout"
                                      << "tl/bloc/app|ajout-produit";
        QTest::newRow("ouverture d'une ligne") << "ouverture"
                                               << "";
    }
    void actionsApresChangementDeSociete()
    {
        QFETCH(QString, action);
        QFETCH(QString, point);
        const bool ajout = action == u"ajout"_s;
        // Quick adding is offered on orders and invoices and not on quotes, so that row works on
        // the order 711.
        auto s = chargee(ajout ? 711 : 701, ajout ? u"Commandes"_s : u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        lignesEnregistrables(u"Lignes Devis"_s, {u"L7011"_s, u"L7012"_s});
        // Makes the server accept the quick add when it is run again in company 3.
        Panne accepte;
        accepte.point = u"tl/bloc/app|ajout-produit"_s;
        accepte.corps = R"({"ok":true})";
        accepte.typeContenu = u"application/json"_s;
        banc.serveur.panne(accepte);
        // Runs the action of the row, the same way in both companies. It captures by reference and
        // so reads the lines as they are at the time of the call.
        const auto agir = [&] {
            if (action == u"suppression"_s)
                return essai::attendre(e->supprimerLigne(s->lignesLocales().at(0))).reussi();
            if (action == u"reordonnancement"_s) {
                e->deplacerLignes({1}, 0);
                return true;
            }
            if (action == u"nouvelle"_s)
                return essai::attendre(e->creerLigneEnFenetre()).reussi();
            if (action == u"ajout"_s)
                return essai::attendre(e->ajouterProduit(ligne({{u"Id"_s, 202}}))).reussi();
            e->ouvrirLigne(s->lignesLocales().at(0));
            return true;
        };
        const QList<LigneBrute> avant = s->lignesLocales();
        QSignalSpy refus(&s->origine(), &OrigineFiche::refus);
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(agir());
        QCOMPARE(refus.size(), 1);
        QCOMPARE(envoyes().join(u", "_s), QString());
        QVERIFY(s->lignesLocales() == avant);
        QVERIFY(!e->reordonnancement());
        // The refusal comes before the question and before a window is requested, so nobody is
        // asked to confirm something that will not be sent.
        QCOMPARE(questions, 0);
        QVERIFY(ouvertes.isEmpty());

        auth.choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(agir());
        QTRY_VERIFY(!e->reordonnancement());
        // Still one: the same action run in company 3 raises no further refusal.
        QCOMPARE(refus.size(), 1);
        // The row without an endpoint is recognised by the window it asks for. For the others one
        // request or more will do, as a reordering sends one per line.
        if (point.isEmpty())
            QCOMPARE(ouvertes.size(), 1);
        else
            QVERIFY(banc.nombre(point) >= 1);
    }

    // The product waiting for its serial number belongs to the document's company: dropped when
    // the session leaves it, and the serial validated then adds nothing.
    void produitEnAttenteApresChangementDeSociete()
    {
        auto s = chargee(711, u"Commandes"_s);
        QVERIFY(s);
        auto e = etat(*s);
        e->choisirProduitRapide(ligne({{u"Id"_s, 201}, {u"Sérialisation"_s, true}}));
        QVERIFY(e->produitEnAttente());
        auth.choisirSociete({5, u"Durand Négoce"_s});
        // The change of company clears the waiting product by itself, with no call made on the
        // lines area.
        QCOMPARE(e->produitEnAttente(), std::nullopt);
        e->serieRapide = u"SN-1"_s;
        // A serial number typed after that finds no product to go with, so validating it starts no
        // add.
        e->validerSerieRapide();
        QVERIFY(!e->ajoutEnCours());
        QCOMPARE(banc.nombre(u"tl/bloc/app|ajout-produit"_s), 0);
    }

    // A second new line while the first one's window is open gets a window of its own: the first
    // keeps its line and what was typed; each draft is abandoned when its window goes.
    void deuxNouvellesLignes()
    {
        creerFenetres = true;
        auto s = chargee(801, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        // Two line drafts as the server makes them: "Société" is the company's opposite.
        for (const int id : {9101, 9102}) {
            // One prepared reply per id, 9101 and 9102, so that the two creations get drafts that
            // can be told apart.
            Panne brouillon;
            brouillon.point = u"tl/bloc/app|brouillon"_s;
            brouillon.corps =
                QJsonDocument(QJsonObject{{u"ok"_s, true},
                                          {u"table"_s, u"Lignes Devis"_s},
                                          {u"fiche"_s, QJsonObject{{u"Id"_s, id},
                                                                   {u"Code"_s, u"L%1"_s.arg(id)},
                                                                   {u"Id Devis"_s, 801},
                                                                   {u"Société"_s, -3}}}})
                    .toJson();
            brouillon.typeContenu = u"application/json"_s;
            banc.serveur.panne(brouillon);
        }
        QVERIFY(essai::attendre(e->creerLigneEnFenetre()).reussi());
        QPointer<LigneDevisFenetre> premiere = fenetres.value(ouvertes.value(0));
        QVERIFY(premiere);
        QVERIFY(premiere->editeur());
        const qint64 brouillon1 = premiere->editeur()->ligne().id();
        QVERIFY(premiere->editeur()->brouillonNonValide());
        premiere->editeur()->modifier(Champ::intervenant, u"Nina"_s);

        QVERIFY(essai::attendre(e->creerLigneEnFenetre()).reussi());
        QCOMPARE(ouvertes.size(), 2);
        // Both windows are for new lines of the same quote, so their keys must differ; with a
        // shared key the second creation would land in the first window.
        QVERIFY(ouvertes.at(0) != ouvertes.at(1));
        QPointer<LigneDevisFenetre> seconde = fenetres.value(ouvertes.at(1));
        QVERIFY(seconde);
        QVERIFY(seconde != premiere);
        // No question was asked, so the second creation did not try to make the first window leave
        // its line.
        QCOMPARE(departs, 0);
        QCOMPARE(premiere->editeur()->ligne().id(), brouillon1);
        QCOMPARE(premiere->editeur()->texte(Champ::intervenant), u"Nina"_s);
        const qint64 brouillon2 = seconde->editeur()->ligne().id();
        QVERIFY(brouillon2 != brouillon1);

        banc.serveur.effacerJournal();
        // The second window has no edits and closes without a question. The first was edited and
        // waits for an answer, which is given straight to its controller.
        seconde->close();
        premiere->close();
        QTRY_VERIFY(premiere->controleur()->question());
        premiere->controleur()->reponseAlerte(ControleurFermetureFiche::Reponse::nePasEnregistrer);
        QTRY_VERIFY(!premiere && !seconde);
        QTRY_COMPARE(banc.nombre(pointAbandon), 2);
        QStringList ids;
        for (const RequeteRecue &r : banc.requetes(pointAbandon))
            ids.append(r.champ(u"id"_s));
        // Sorted on both sides, as text, because the two requests may arrive in either order.
        ids.sort();
        QStringList attendus{QString::number(brouillon1), QString::number(brouillon2)};
        attendus.sort();
        QCOMPARE(ids, attendus);
    }

    // Double click on the line a window was opened on, after that window moved to another line
    // and was edited there: the window asks before it leaves the edits.
    void doubleClicSurLaLigneDeDepart_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<qint64>("ligneApres");
        QTest::addColumn<QString>("intervenant");
        QTest::addColumn<int>("enregistrements");
        // Cancelling stays on 8012 with the typed Nina. Both other answers bring back 8011 with
        // its own Luc, and one of them first saves what was typed on 8012.
        QTest::newRow("annuler") << int(Depart::annuler) << qint64(8012) << "Nina" << 0;
        QTest::newRow("ne pas enregistrer")
            << int(Depart::nePasEnregistrer) << qint64(8011) << "Luc" << 0;
        QTest::newRow("enregistrer") << int(Depart::enregistrer) << qint64(8011) << "Luc" << 1;
    }
    void doubleClicSurLaLigneDeDepart()
    {
        QFETCH(int, reponse);
        QFETCH(qint64, ligneApres);
        QFETCH(QString, intervenant);
        QFETCH(int, enregistrements);
        creerFenetres = true;
        auto s = chargee(801, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        const LigneBrute depart = s->lignesLocales().at(0);
        e->ouvrirLigne(depart);
        QPointer<LigneDevisFenetre> w = fenetres.value(ouvertes.value(0));
        QVERIFY(w);
        QTRY_VERIFY(w->editeur()->disponible());
        // The window keeps the key of 8011 while its editor now shows 8012; the double click below
        // meets exactly this difference.
        QVERIFY(essai::attendre(w->naviguer(8012)).reussi());
        QCOMPARE(w->editeur()->ligne().id(), 8012);
        // Its edits wait for the line to be read.
        QTRY_VERIFY(w->editeur()->disponible());
        w->editeur()->modifier(Champ::intervenant, u"Nina"_s);

        reponseDepart = Depart(reponse);
        banc.serveur.effacerJournal();
        // A window exists for this key, so none is built, and the request to change line reaches
        // it through the store.
        e->ouvrirLigne(depart);
        QCOMPARE(departs, 1);
        QTRY_COMPARE(w->editeur()->ligne().id(), ligneApres);
        QCOMPARE(w->editeur()->texte(Champ::intervenant), intervenant);
        // After a cancel the store must hold 8012 again and not the line the double click put
        // there, or the window and its stored value would disagree.
        QCOMPARE(lignesStore.contexte(w->valeur())->ligne.id(), ligneApres);
        const QList<RequeteRecue> sauves = pagesEnregistrees();
        QCOMPARE(sauves.size(), enregistrements);
        // The save carries the edit made on 8012, although the window has gone to 8011 since.
        if (enregistrements)
            QCOMPARE(sauves.first().champ(u"Intervenant"_s), u"Nina"_s);
    }

    // A line window of the quote 701 once the document's window moved to the quote 301: its
    // save leaves it among 701's lines, and the next line it goes to and saves is one of 701's,
    // under 701.
    void ligneApresDeplacementDuDocument()
    {
        creerFenetres = true;
        lignesEnregistrables(u"Lignes Devis"_s, {u"L7011"_s, u"L7012"_s});
        auto s = chargee(701, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        QPointer<LigneDevisFenetre> w = ouvrirFenetre(*e, s->lignesLocales().first());
        QVERIFY(w);
        // The document window goes to another quote while the line window stays open on a line of
        // 701.
        QVERIFY(essai::attendre(s->allerA(301)).reussi());
        QCOMPARE(s->ligneDocument()->id(), 301);
        QCOMPARE(s->lignesLocales().constFirst().id(), 3011);

        w->editeur()->modifier(Champ::intervenant, u"Nina"_s);
        QVERIFY(*essai::attendre(w->editeur()->enregistrer(false)).valeur);
        // The last line is 7012, the end of the list of 701 and not of 301, so this window goes on
        // moving within the document it was opened from.
        QCOMPARE(w->editeur()->derniereLigne(), std::optional<qint64>(7012));
        QVERIFY(essai::attendre(w->naviguer(7012)).reussi());
        QTRY_VERIFY(w->editeur()->disponible());
        w->editeur()->modifier(Champ::intervenant, u"Luc"_s);
        // Emptied after the first save and the move, so that the checks below see the second save
        // alone.
        banc.serveur.effacerJournal();
        QVERIFY(*essai::attendre(w->editeur()->enregistrer(false)).valeur);
        const QList<RequeteRecue> sauves = pagesEnregistrees();
        QCOMPARE(sauves.size(), 1);
        QCOMPARE(sauves.first().champ(u"id"_s), u"7012"_s);
        QCOMPARE(sauves.first().champ(u"top"_s), u"Devis|DOC701"_s);
        // The document's window, on 301, was not reloaded for a line of another document.
        QCOMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 0);
        QCOMPARE(s->ligneDocument()->id(), 301);
    }

    // A new line's window, from its creation to its save: one opening page, one save.
    void nouvelleLigneUnePage()
    {
        creerFenetres = true;
        auto s = chargee(801, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        QVERIFY(essai::attendre(e->creerLigneEnFenetre()).reussi());
        QPointer<LigneDevisFenetre> w = fenetres.value(ouvertes.value(0));
        QVERIFY(w);
        QTRY_VERIFY(w->editeur() && w->editeur()->disponible());
        w->editeur()->modifier(Champ::intervenant, u"Nina"_s);
        // The edit's page answered before the save: on a busy machine the save could otherwise
        // go first and carry the edit itself.
        QTRY_COMPARE(w->editeur()->ligneServeur()->texte(u"Intervenant"_s), u"Nina"_s);
        QVERIFY(*essai::attendre(w->editeur()->enregistrer(false)).valeur);
        // Lets the document finish any reload before the journal is read.
        QTRY_VERIFY(!s->chargement());
        QStringList phases;
        for (const RequeteRecue &r : banc.requetes(pointPage))
            phases.append(r.champ(u"phase"_s));
        // The phases are compared as one list, so an extra opening page or a second save fails the
        // test just as a wrong order does.
        QCOMPARE(phases, (QStringList{u"page-debut"_s, u"page"_s, u"page-enregistrer"_s}));
    }

    // The line windows of the document shown are parts of its window: its close guard asks
    // about their edits, saves or drops them, and they close with it. A line window of a
    // document the window moved away from is not one of them and stays.
    void lignesFermeesAvecLeDocument_data()
    {
        // enregistre says whether a save is expected, and fermee whether the line window has to go
        // when the lines area does.
        QTest::addColumn<QString>("cas");
        QTest::addColumn<bool>("enregistre");
        QTest::addColumn<bool>("fermee");
        QTest::newRow("enregistrer") << "enregistrer" << true << true;
        QTest::newRow("ne pas enregistrer") << "nePasEnregistrer" << false << true;
        QTest::newRow("document quitté") << "quitte" << false << false;
    }
    void lignesFermeesAvecLeDocument()
    {
        QFETCH(QString, cas);
        QFETCH(bool, enregistre);
        QFETCH(bool, fermee);
        creerFenetres = true;
        auto s = chargee(801, u"Devis"_s);
        QVERIFY(s);
        auto e = etat(*s);
        QPointer<LigneDevisFenetre> w = ouvrirFenetre(*e, s->lignesLocales().first());
        QVERIFY(w);
        w->editeur()->modifier(Champ::intervenant, u"Nina"_s);
        // The edit's page answered: nothing of the line is still on its way.
        QTRY_COMPARE(w->editeur()->ligneServeur()->texte(u"Intervenant"_s), u"Nina"_s);
        // Looks for the parts from the lines area, as the close guard is meant to, and finds one
        // for the single open line window.
        const QList<ParticipationFermeture *> parties = ParticipationFermeture::de(e.get());
        QCOMPARE(parties.size(), 1);
        ParticipationFermeture *p = parties.first();
        QVERIFY(p->modifiee());
        if (cas == u"quitte"_s) {
            QVERIFY(essai::attendre(s->allerA(701)).reussi());
            // No longer a part of the window, which shows another document now.
            QVERIFY(ParticipationFermeture::de(e.get()).isEmpty());
        }
        banc.serveur.effacerJournal();
        if (cas == u"enregistrer"_s) {
            // Saving through the part leaves the line window open but unmodified; it goes with the
            // lines area further down.
            const auto r = essai::attendre(p->enregistrer());
            QVERIFY(r.reussi() && *r.valeur);
            QVERIFY(!p->modifiee());
        } else if (cas == u"nePasEnregistrer"_s) {
            // Dropping the edits through the part closes the line window before the lines area
            // itself goes.
            p->abandonner();
            QTRY_VERIFY(!w);
        }
        // The document's window goes.
        e.reset();
        if (fermee)
            QTRY_VERIFY(!w);
        else
            QVERIFY(w && w->isVisible() && w->editeur()->estModifie());
        // Saving, dropping and closing went through the part, so the line window's own question
        // about leaving was not asked.
        QCOMPARE(departs, 0);
        const QList<RequeteRecue> sauves = pagesEnregistrees();
        QCOMPARE(sauves.size(), enregistre ? 1 : 0);
        if (enregistre)
            QCOMPARE(sauves.first().champ(u"Intervenant"_s), u"Nina"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestLignesEtat)
#include "tst_LignesEtat.moc"
