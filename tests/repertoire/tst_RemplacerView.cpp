/*
 * Drives the search and replace feature from its state object, RemplacerEtat, up to its window and
 * list of examples, against a test server that holds the records. The usual path is to prepare the
 * state, fill in the form, compute a preview, confirm, and send the change in batches, while the
 * undo lines returned are kept for a later cancellation. The tests share the server, the
 * navigation and login objects, the list of displayed ids and a scripted confirmation. They also
 * share a static store of undo lines, so init() has to put all of these back to a known state
 * before each test.
 */
#include "BancApp.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "repertoire/LigneMessage.h"
#include "repertoire/ModeleExemples.h"
#include "repertoire/RemplacerView.h"
#include "repertoire/Remplacement.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

namespace tst_RemplacerView_ns {

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|remplacer"_s;
const QString repertoire = u"Répertoire"_s;

// `n` contacts 1..n living in Lyon, the first one also in "Lyonnais" for part tests.
QJsonArray contacts(int n, const QString &ville = u"Lyon"_s)
{
    // Ids start at 1 while array positions start at 0: the element at 250 is record 251, which
    // lotRefuse relies on. The records share one modification date, the value expected again after
    // an undo.
    QJsonArray l;
    for (int i = 1; i <= n; ++i)
        l.append(QJsonObject{{"Id", i},
                             {"Code", u"C%1"_s.arg(i)},
                             {"Nom", u"Contact %1"_s.arg(i)},
                             {"Ville", ville},
                             {"Commentaires", QString()},
                             {"Modification", u"20260101000000"_s}});
    return l;
}

// Gives the same ids as contacts(n), so that the displayed list and the server's records match.
QList<qint64> ids(int n)
{
    QList<qint64> l;
    for (int i = 1; i <= n; ++i)
        l.append(i);
    return l;
}

} // namespace

class tst_RemplacerView : public QObject
{
    Q_OBJECT

    BancApp banc;
    GestionState gestion;
    AuthViewModel auth;
    // Stands for the ids shown in the directory. The state reads it through a callback, so a test
    // must set it before the preview is computed.
    QList<qint64> affiches;
    // The answers the confirmation hook gives, and what it was asked.
    bool reponse = true;
    QStringList questions;
    // Runs while the confirmation is open, to change the form, the tab or the company at that
    // precise moment. Empty means that nothing happens.
    std::function<void()> pendantQuestion;

    // Builds the links between the state and the rest of the application. The callbacks capture
    // the fixture and read its members when called, and `gestion` and `auth` are passed by
    // address, so the fixture has to outlive the states made from it.
    RemplacerEtat::Environnement environnement()
    {
        RemplacerEtat::Environnement e;
        e.gestion = &gestion;
        e.auth = &auth;
        e.idsRepertoire = [this] { return affiches; };
        e.synchroniserRepertoire = []() -> QCoro::Task<> { co_return; };
        e.confirmer = [this](QString m, QString, QString) -> QCoro::Task<bool> {
            // Recorded before the hook runs, so the text kept is the one asked, whatever the hook
            // then changes. `reponse` is read last.
            questions.append(m);
            if (pendantQuestion)
                pendantQuestion();
            co_return reponse;
        };
        return e;
    }

    void fiches(const QJsonArray &l)
    {
        // Replaces the server's whole list of contacts, so a test that alters one record first
        // reads or builds the full array.
        banc.serveur.definir(u"fiches"_s, QJsonObject{{repertoire, l}});
    }

    QJsonArray fichesServeur() const
    {
        // Reads what the server holds now, including the effects of the batches, and not the array
        // given to fiches().
        return banc.serveur.etat(u"fiches"_s).toObject().value(repertoire).toArray();
    }

    // Previews, replacements and undos all go to the same endpoint and differ by their "action"
    // field, so the total count of requests could not tell them apart.
    QList<RequeteRecue> actions(const QString &action) const
    {
        QList<RequeteRecue> l;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                l.append(q);
        return l;
    }

    // A prepared state with its field chosen and a preview computed.
    std::unique_ptr<RemplacerEtat> pret(const QString &chercher, const QString &remplacer,
                                       const QString &champ = u"Ville"_s)
    {
        auto r = std::make_unique<RemplacerEtat>(environnement());
        essai::attendre(r->preparer());
        // Set after preparer(), which picks a field itself: without this line the state would stay
        // on "Commentaires".
        r->setChamp(champ);
        r->setChercher(chercher);
        r->setRemplacer(remplacer);
        // Computed and awaited directly, which spares the tests the delay that normally follows an
        // edit of the form.
        essai::attendre(r->calculerApercu());
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
    }

    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.setOngletActif(repertoire);
        // An empty selection makes the displayed ids the target; a selection left by an earlier
        // test would narrow it.
        gestion.selectionnerRepertoire({});
        affiches = ids(3);
        fiches(contacts(3));
        reponse = true;
        questions.clear();
        pendantQuestion = {};
        // The store is static and survives the states, so undo lines from one test would otherwise
        // be offered in the next.
        RemplacerEtat::derniersParContexte().clear();
        // Lets the events queued by the changes above run first, so that the journal is cleared
        // after them.
        QTest::qWait(0);
        banc.serveur.effacerJournal();
    }

    void textes_data()
    {
        QTest::addColumn<QString>("obtenu");
        QTest::addColumn<QString>("attendu");
        // Default lines are enough here, since the texts depend on the field's name and the number
        // of lines, not on their content.
        const RemplacerEtat::Dernier un{u"Ville"_s, {Remplacement::Annulation{}}};
        const RemplacerEtat::Dernier deux{u"Ville"_s, {Remplacement::Annulation{}, Remplacement::Annulation{}}};
        QTest::newRow("aucune") << RemplacerEtat::texteFiches(0) << u"Aucune fiche concernée."_s;
        QTest::newRow("une") << RemplacerEtat::texteFiches(1) << u"1 fiche concernée"_s;
        QTest::newRow("deux") << RemplacerEtat::texteFiches(2) << u"2 fiches concernées"_s;
        QTest::newRow("confirmer 1") << RemplacerEtat::texteConfirmation(u"Ville"_s, 1)
                                     << u"Modifier le champ « Ville » de 1 fiche ?"_s;
        // Zero takes the plural in this question but the singular in the result message, "0 fiche
        // rétablie".
        QTest::newRow("confirmer 0")
            << RemplacerEtat::texteConfirmation(u"Ville"_s, 0) << u"Modifier le champ « Ville » de 0 fiches ?"_s;
        QTest::newRow("modifiée") << RemplacerEtat::texteModifiees(1) << u"1 fiche modifiée."_s;
        QTest::newRow("modifiées") << RemplacerEtat::texteModifiees(450) << u"450 fiches modifiées."_s;
        QTest::newRow("bouton 1") << RemplacerEtat::texteBoutonAnnuler(un)
                                  << u"Annuler le remplacement (1 fiche, Ville)"_s;
        QTest::newRow("bouton 2") << RemplacerEtat::texteBoutonAnnuler(deux)
                                  << u"Annuler le remplacement (2 fiches, Ville)"_s;
        QTest::newRow("rétablir 2") << RemplacerEtat::texteConfirmationAnnulation(deux)
                                    << u"Rétablir le champ « Ville » de 2 fiches ?"_s;
        QTest::newRow("0 rétablie") << RemplacerEtat::texteRetablies(0, 0) << u"0 fiche rétablie."_s;
        QTest::newRow("1 rétablie") << RemplacerEtat::texteRetablies(1, 0) << u"1 fiche rétablie."_s;
        // The second number is the records left alone, and it agrees separately from the first: 3
        // and 1 give a plural followed by a singular.
        QTest::newRow("1 ignorée") << RemplacerEtat::texteRetablies(3, 1)
                                   << u"3 fiches rétablies, 1 modifiée depuis laissée telle quelle."_s;
        QTest::newRow("2 ignorées")
            << RemplacerEtat::texteRetablies(1, 2)
            << u"1 fiche rétablie, 2 modifiées depuis laissées telles quelles."_s;
        QTest::newRow("titre") << RemplacerEtat::titreFenetre(u"Factures"_s)
                               << u"Rechercher et remplacer — Factures"_s;
        // The title does not always repeat the tab's name: "Détail" is shown as "Détail facturé".
        QTest::newRow("titre détail") << RemplacerEtat::titreFenetre(u"Détail"_s)
                                      << u"Rechercher et remplacer — Détail facturé"_s;
        QTest::newRow("vide") << RemplacerEtat::texteAffiche(QString()) << u"(vide)"_s;
        // Carriage return and line feed are replaced one by one, so "\r\n" becomes two marks with
        // two spaces between them.
        QTest::newRow("lignes") << RemplacerEtat::texteAffiche(u"rue\nbis\r\nici"_s)
                                << u"rue ↵ bis ↵  ↵ ici"_s;
    }
    void textes()
    {
        QFETCH(QString, obtenu);
        QFETCH(QString, attendu);
        QCOMPARE(obtenu, attendu);
    }

    // Ranges are positions in the displayed text itself, whatever folding does to lengths.
    void occurrences_data()
    {
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<QString>("chercher");
        QTest::addColumn<bool>("casse");
        // Each QPoint is a range and not a position on screen: x is the start and y the length.
        QTest::addColumn<QList<QPoint>>("plages");
        // In "Élise et elise" the second word starts at 9. With case ignored the accent is ignored
        // too, which is why the first word also matches.
        QTest::newRow("accent et majuscule") << u"Élise et elise"_s << u"elise"_s << false
                                             << QList<QPoint>{{0, 5}, {9, 5}};
        QTest::newRow("casse respectée") << u"Élise et elise"_s << u"elise"_s << true
                                         << QList<QPoint>{{9, 5}};
        // "e" + combining acute is two characters that fold to one.
        QTest::newRow("accent combinant") << u"Ce\u0301line Céline"_s << u"celine"_s << false
                                          << QList<QPoint>{{0, 7}, {8, 6}};
        // The search resumes after the end of a match: "aaaa" gives ranges at 0 and 2, without the
        // overlapping one at 1.
        QTest::newRow("à la suite") << u"aaaa"_s << u"aa"_s << false << QList<QPoint>{{0, 2}, {2, 2}};
        QTest::newRow("rien") << u"Lyon"_s << u"Paris"_s << false << QList<QPoint>{};
        // The line mark counts as displayed text: "a", a space, the mark and a space put "Lyon" at
        // 4.
        QTest::newRow("après une ligne") << u"a ↵ Lyon"_s << u"lyon"_s << false
                                         << QList<QPoint>{{4, 4}};
    }
    void occurrences()
    {
        QFETCH(QString, affiche);
        QFETCH(QString, chercher);
        QFETCH(bool, casse);
        QFETCH(QList<QPoint>, plages);
        QList<QPoint> obtenues;
        for (const auto &[d, n] : RemplacerEtat::occurrences(affiche, chercher, casse))
            obtenues.append(QPoint(d, n));
        QCOMPARE(obtenues, plages);
    }

    void champsEtApercu()
    {
        auto r = pret(u"lyon"_s, u"Paris"_s);
        // The list is sorted, and the records' Id, Code and Modification are not offered for
        // replacement.
        QCOMPARE(r->champs(), (QStringList{u"Commentaires"_s, u"Nom"_s, u"Ville"_s}));
        const auto q = actions(u"apercu"_s);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"table"_s), repertoire);
        QCOMPARE(q.first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(q.first().champ(u"ids"_s), u"1,2,3"_s);
        // An option that is off reads as an empty value, so the server sees no "entier" at all or
        // an empty one.
        QCOMPARE(q.first().champ(u"entier"_s), QString());
        QVERIFY(r->apercu());
        QCOMPARE(r->apercu()->fiches, 3);
        QCOMPARE(r->apercu()->exemples.first().apres, u"Paris"_s);
        QVERIFY(r->remplacementPossible());
        // A form that no longer matches its preview cannot be confirmed.
        r->setRemplacer(u"Lille"_s);
        // The preview itself may still be there; what is lost is the match between the form and
        // the values it was computed for.
        QVERIFY(!r->remplacementPossible());
    }

    // The field list lacks the chosen field but has "Commentaires"; nothing to find in part
    // mode asks nothing.
    void sansRecherche()
    {
        // Given a parent as well as the delete at the end: a failed check returns early, and the
        // parent then frees the object.
        RemplacerEtat *r = new RemplacerEtat(environnement(), this);
        essai::attendre(r->preparer());
        QCOMPARE(r->champ(), u"Commentaires"_s);
        r->setRemplacer(u"x"_s);
        essai::attendre(r->calculerApercu());
        QCOMPARE(actions(u"apercu"_s).size(), 0);
        // No request and no preview either, so nothing could be confirmed from this state.
        QVERIFY(!r->apercu());
        // Whole-field mode with nothing to contain concerns every record.
        r->setEntier(true);
        essai::attendre(r->calculerApercu());
        QCOMPARE(actions(u"apercu"_s).size(), 1);
        QCOMPARE(actions(u"apercu"_s).first().champ(u"chercher"_s), QString());
        QCOMPARE(r->apercu()->fiches, 3);
        delete r;
    }

    void rebond()
    {
        // pret() is not used because it computes a preview at once, and the delayed one is what is
        // tested here.
        auto r = std::make_unique<RemplacerEtat>(environnement());
        essai::attendre(r->preparer());
        banc.serveur.effacerJournal();
        r->setChamp(u"Ville"_s);
        // The changes follow one another without a return to the event loop, so no timer can fire
        // between them. Each one restarts the wait, and just the last text, "lyo", is sent.
        for (const QString &t : {u"l"_s, u"ly"_s, u"lyo"_s})
            r->setChercher(t);
        QTRY_COMPARE(actions(u"apercu"_s).size(), 1);
        QCOMPARE(actions(u"apercu"_s).first().champ(u"chercher"_s), u"lyo"_s);
    }

    // 450 records: three batches of 200, 200 and 50, the count summed; then three undo batches.
    void lotsEtAnnulation()
    {
        fiches(contacts(450));
        affiches = ids(450);
        auto r = pret(u"Lyon"_s, u"Paris"_s);
        QCOMPARE(r->apercu()->fiches, 450);
        essai::attendre(r->executerRemplacement());
        QCOMPARE(questions, QStringList{u"Modifier le champ « Ville » de 450 fiches ?"_s});
        const auto lots = actions(u"remplacer"_s);
        QCOMPARE(lots.size(), 3);
        QCOMPARE(lots.at(0).champ(u"ids"_s).split(u',').size(), 200);
        QCOMPARE(lots.at(2).champ(u"ids"_s).split(u',').size(), 50);
        // The batches follow the order of the displayed ids, so the last id of the last batch is
        // the last one displayed.
        QCOMPARE(lots.at(2).champ(u"ids"_s).split(u',').last(), u"450"_s);
        QCOMPARE(r->info(), u"450 fiches modifiées."_s);
        QVERIFY(!r->enCours());
        // The lines returned by the three batches are gathered into one list, so a single undo
        // covers the whole run.
        QCOMPARE(r->derniere()->lignes.size(), 450);
        QCOMPARE(fichesServeur().at(0).toObject().value("Ville").toString(), u"Paris"_s);

        // Record 1 changed since: left as it is.
        QJsonArray l = fichesServeur();
        // A different modification date is the sign of a later change. The server compares it with
        // the date in the undo line, so changing it here makes the record ineligible.
        QJsonObject un = l.at(0).toObject();
        un.insert("Modification", u"20270101000000"_s);
        l.replace(0, un);
        fiches(l);
        banc.serveur.effacerJournal();
        questions.clear();
        essai::attendre(r->annulerRemplacement());
        QCOMPARE(questions, QStringList{u"Rétablir le champ « Ville » de 450 fiches ?"_s});
        // value_or puts the actual message in the output if the undo fails, where a plain check
        // would show just a boolean.
        QCOMPARE(r->erreur().value_or(u"aucune"_s), u"aucune"_s);
        const auto annulations = actions(u"annuler"_s);
        QCOMPARE(annulations.size(), 3);
        const QJsonArray premier =
            QJsonDocument::fromJson(annulations.first().champ(u"annulation"_s).toUtf8()).array();
        QCOMPARE(premier.size(), 200);
        // keys() returns the names sorted, so this proves which keys are sent and not their order.
        QCOMPARE(premier.first().toObject().keys(),
                 (QStringList{u"apres"_s, u"avant"_s, u"id"_s, u"modification"_s}));
        QCOMPARE(annulations.first().champ(u"champ"_s), u"Ville"_s);
        // 450 lines were sent and one was skipped: 449 restored, 1 ignored.
        QCOMPARE(r->info(), u"449 fiches rétablies, 1 modifiée depuis laissée telle quelle."_s);
        QVERIFY(!r->derniere());
        // Once used, the undo is also removed from the shared store, so a window opened later
        // cannot offer it again.
        QVERIFY(RemplacerEtat::derniersParContexte().isEmpty());
        QCOMPARE(fichesServeur().at(1).toObject().value("Ville").toString(), u"Lyon"_s);
        // The undo restores the former modification date along with the text.
        QCOMPARE(fichesServeur().at(1).toObject().value("Modification").toString(),
                 u"20260101000000"_s);
        // Record 1 keeps the replaced value, since its undo line was the one skipped.
        QCOMPARE(fichesServeur().at(0).toObject().value("Ville").toString(), u"Paris"_s);
    }

    // The server refuses the second batch (a locked record): the first batch stays applied and
    // undoable, no result message, the list and the preview still refresh.
    void lotRefuse()
    {
        QJsonArray l = contacts(450);
        // Position 250 is record 251, which falls in the second batch, ids 201 to 400.
        QJsonObject verrou = l.at(250).toObject();
        verrou.insert("Verrou", true);
        l.replace(250, verrou);
        fiches(l);
        affiches = ids(450);
        auto r = pret(u"Lyon"_s, u"Paris"_s);
        banc.serveur.effacerJournal();
        essai::attendre(r->executerRemplacement());
        // The run stops at the refusal: the third batch, ids 401 to 450, is not sent.
        QCOMPARE(actions(u"remplacer"_s).size(), 2);
        QCOMPARE(r->erreur(), u"Fiche 251 verrouillée."_s);
        QVERIFY(!r->info());
        QCOMPARE(r->derniere()->lignes.size(), 200);
        QCOMPARE(actions(u"apercu"_s).size(), 1); // the new preview after the run
        // 450 records less the 200 already changed: the new preview describes what is left to
        // replace.
        QCOMPARE(r->apercu()->fiches, 250);
        // A refused undo batch keeps what was not accepted.
        Panne refus;
        refus.point = point;
        // Limits the failure to undo requests on an endpoint that the other actions share.
        refus.action = u"annuler"_s;
        refus.erreur = u"Serveur occupé."_s;
        banc.serveur.panne(refus);
        essai::attendre(r->annulerRemplacement());
        QCOMPARE(r->erreur(), u"Serveur occupé."_s);
        // None of the lines was accepted, so all 200 remain and the undo can be tried again.
        QCOMPARE(r->derniere()->lignes.size(), 200);
        QCOMPARE(RemplacerEtat::derniersParContexte().size(), 1);
    }

    // What was confirmed is what every batch sends, even when the form and the tab change
    // while the question is open.
    void geleALaConfirmation()
    {
        fiches(contacts(250));
        affiches = ids(250);
        auto r = pret(u"Lyon"_s, u"Paris"_s);
        // Taken before the question, because the hook changes the tab and with it the current
        // context.
        const QString cleAvant = r->cleContexte();
        pendantQuestion = [&] {
            r->setRemplacer(u"Lille"_s);
            r->setCasse(true);
            gestion.setOngletActif(u"Devis"_s);
        };
        essai::attendre(r->executerRemplacement());
        const auto lots = actions(u"remplacer"_s);
        // 250 records need two batches, so the check also covers a request sent after the first
        // answer has come back.
        QCOMPARE(lots.size(), 2);
        for (const RequeteRecue &q : lots) {
            QCOMPARE(q.champ(u"remplacer"_s), u"Paris"_s);
            QCOMPARE(q.champ(u"casse"_s), QString());
            QCOMPARE(q.champ(u"societe"_s), u"3"_s);
            QCOMPARE(q.champ(u"table"_s), repertoire);
        }
        // The undo lines are filed under the confirmed context and not under the tab that is
        // active when the run ends.
        QVERIFY(RemplacerEtat::derniersParContexte().contains(cleAvant));
        QCOMPARE(RemplacerEtat::derniersParContexte().size(), 1);
    }

    // Opened in one company, the window sends nothing once the session is in another, before
    // or during the confirmation: the refusal shows, the preview's records are dropped. Back in
    // its company the preview comes again and the run goes there.
    void autreSociete_data()
    {
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QString>("raison");
        QTest::newRow("avant") << u"societe"_s << u"à une autre société"_s;
        QTest::newRow("pendant la question") << u"question"_s << u"à une autre société"_s;
        QTest::newRow("autre utilisateur") << u"utilisateur"_s << u"à un autre utilisateur"_s;
    }
    void autreSociete()
    {
        QFETCH(QString, depart);
        QFETCH(QString, raison);
        const QString motif =
            u"Cette fiche de « Atelier Durand » n'est plus envoyée : la session est passée "_s +
            raison + u'.';
        const auto connecter = [this](const QString &identifiant, const QString &passe) {
            auth.setIdentifiant(identifiant);
            auth.setMotDePasse(passe);
            QVERIFY(essai::attendre(auth.connecter()).reussi());
            auth.choisirSociete({3, u"Atelier Durand"_s});
        };
        // This case starts with another user. Both users work in company 3, so the identity is the
        // one thing that differs after the switch.
        if (depart == u"utilisateur")
            connecter(BancApp::marie, BancApp::passeMarie);
        RemplacerView vue(environnement());
        vue.show();
        RemplacerEtat &r = vue.etat();
        essai::attendre(r.preparer());
        r.setChamp(u"Ville"_s);
        r.setChercher(u"Lyon"_s);
        r.setRemplacer(u"Paris"_s);
        essai::attendre(r.calculerApercu());
        QVERIFY(r.remplacementPossible());
        auto *bandeau = vue.findChild<QLabel *>(u"origineFiche"_s);
        // isHidden() reads the label's own state and does not depend on whether its window is
        // visible.
        QVERIFY(bandeau && bandeau->isHidden());

        if (depart == u"question") {
            // The company changes between the request for confirmation and the answer, so the
            // check of the origin has to be repeated after the question.
            pendantQuestion = [&] { auth.choisirSociete({5, u"Durand Négoce"_s}); };
        } else if (depart == u"societe") {
            auth.choisirSociete({5, u"Durand Négoce"_s});
        } else {
            QVERIFY(essai::attendre(auth.deconnecter()).reussi());
            connecter(BancApp::julie, BancApp::passeJulie);
        }
        // Cleared after the switch, so that what follows concerns the refused run alone.
        banc.serveur.effacerJournal();
        essai::attendre(r.executerRemplacement());
        QCOMPARE(actions(u"remplacer"_s).size(), 0);
        QCOMPARE(r.erreur(), std::optional<QString>(motif));
        QVERIFY(!r.remplacementPossible());
        QCOMPARE(bandeau->text(), motif);
        QVERIFY(!bandeau->isHidden());
        // The window stays tied to the company it was opened in and does not follow the session.
        QCOMPARE(r.societe(), qint64(3));
        if (depart == u"utilisateur") {
            // This case ends here: the rest covers the return to company 3, which it did not
            // leave.
            QVERIFY(essai::attendre(auth.deconnecter()).reussi());
            return;
        }

        // Without this, the second run's confirmation would move the session to company 5 again.
        pendantQuestion = {};
        auth.choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(bandeau->isHidden());
        // Nobody calls calculerApercu() here: the return to the company starts the new preview,
        // which arrives after a while.
        QTRY_VERIFY(r.remplacementPossible());
        essai::attendre(r.executerRemplacement());
        const auto lots = actions(u"remplacer"_s);
        QCOMPARE(lots.size(), 1);
        QCOMPARE(lots[0].champ(u"societe"_s), u"3"_s);
        QCOMPARE(r.info(), std::optional<QString>(RemplacerEtat::texteModifiees(3)));
    }

    // A tab the server has no table for sends nothing, and says why.
    void ongletSansTable()
    {
        gestion.setOngletActif(u"Statistiques"_s);
        RemplacerEtat r(environnement());
        essai::attendre(r.preparer());
        r.setChamp(u"Ville"_s);
        r.setChercher(u"Lyon"_s);
        essai::attendre(r.calculerApercu());
        // Counts every action at the endpoint, so neither a preview nor a replacement was sent.
        QCOMPARE(banc.nombre(point), 0);
        QVERIFY(r.erreur());
        // The message has to name the tab, so that the user can tell which one is not supported.
        QVERIFY(r.erreur()->contains(u"Statistiques"_s));
        QVERIFY(!r.remplacementPossible());
    }

    // Undo lines are kept per server, company and table.
    void memoireParServeur()
    {
        auto r = pret(u"Lyon"_s, u"Paris"_s);
        essai::attendre(r->executerRemplacement());
        QVERIFY(r->derniere());
        // A second state, with no link to the first, finds the same undo: it comes from the shared
        // store, as when the window is closed and opened again.
        RemplacerEtat autre(environnement());
        essai::attendre(autre.preparer());
        QCOMPARE(autre.derniere(), r->derniere());
        // The stored setting and the login object both hold the server's address, so they are
        // changed together.
        Reglages::ecrire(u"tl_serveur"_s, u"autre.example"_s);
        auth.setServeur(u"autre.example"_s);
        RemplacerEtat ailleurs(environnement());
        essai::attendre(ailleurs.preparer());
        QVERIFY(!ailleurs.derniere());
        Reglages::ecrire(u"tl_serveur"_s, banc.serveur.adresse());
        // Back on the first server, so the last case differs by the company alone.
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({5, u"Durand Négoce"_s});
        RemplacerEtat autreSociete(environnement());
        essai::attendre(autreSociete.preparer());
        QVERIFY(!autreSociete.derniere());
    }

    void selectionSeule()
    {
        gestion.selectionnerRepertoire({3, 1});
        auto r = pret(u"Lyon"_s, u"Paris"_s);
        QVERIFY(r->selectionSeule());
        // Selected as 3 then 1 but sent as "1,3": the order of the clicks does not reach the
        // server.
        QCOMPARE(actions(u"apercu"_s).last().champ(u"ids"_s), u"1,3"_s);
        // A selection change alone starts no preview.
        banc.serveur.effacerJournal();
        gestion.selectionnerRepertoire({2});
        // The timer is checked instead of the journal, because an empty journal could just mean
        // that the delay had not yet passed.
        QVERIFY(!r->minuterieApercu().isActive());
    }

    void fenetre()
    {
        // The line break in the city checks that it is shown as a mark, while the search still
        // finds "Lyon" before it.
        fiches(contacts(3, u"Lyon\nPresqu'île"_s));
        gestion.selectionnerRepertoire({2});
        RemplacerView vue(environnement());
        vue.resize(900, 720);
        vue.show();
        vue.activateWindow();
        // Typed keys and shortcuts need the active window; without this wait the rest could fail
        // depending on timing.
        QVERIFY(QTest::qWaitForWindowActive(&vue));
        QTRY_COMPARE(vue.choixChamp()->count(), 3);
        QCOMPARE(vue.windowTitle(), u"Rechercher et remplacer — Répertoire"_s);
        QCOMPARE(vue.choixFiches()->currentText(), u"Sélectionnées (1)"_s);
        QVERIFY(!vue.boutonRemplacer()->isEnabled());
        const int ville = vue.choixChamp()->findText(u"Ville"_s);
        vue.choixChamp()->setCurrentIndex(ville);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        Q_EMIT vue.choixChamp()->activated(ville);
        // The first entry covers all the displayed records: the count goes from the single
        // selected record to 3.
        vue.choixFiches()->setCurrentIndex(0);
        Q_EMIT vue.choixFiches()->activated(0);
        QTest::keyClicks(vue.champChercher(), u"lyon"_s);
        QTest::keyClicks(vue.champRemplacer(), u"Paris"_s);
        // Waits for both the delay after typing and the server's answer.
        QTRY_VERIFY(vue.boutonRemplacer()->isEnabled());
        QCOMPARE(vue.ligneApercu()->text(), u"3 fiches concernées"_s);
        QCOMPARE(vue.exemples()->model()->rowCount(), 3);
        const QModelIndex premier = vue.exemples()->model()->index(0, 0);
        QCOMPARE(premier.data().toString(), u"Lyon ↵ Presqu'île"_s);
        // One range at 0 of length 4: "Lyon" in the displayed text.
        QCOMPARE(premier.data(Qt::UserRole + 2).toList(), QVariantList{QPoint(0, 4)});
        // A change of the form keeps the preview's rows: nothing is rebuilt per keystroke.
        QSignalSpy remises(vue.exemples()->model(), &QAbstractItemModel::modelReset);
        // Emitted with nothing changed, to show that the window's refresh alone does not reset the
        // list, which would lose its scroll position and selection.
        Q_EMIT vue.etat().change();
        QCOMPARE(remises.size(), 0);
        const QString capture = essai::capturer(&vue, u"remplacer"_s);
        QVERIFY(!capture.isEmpty());
        // Return confirms, as the window's default button.
        QTest::keyClick(vue.champRemplacer(), Qt::Key_Return);
        QTRY_COMPARE(actions(u"remplacer"_s).size(), 1);
        QTRY_VERIFY(vue.boutonAnnuler()->isVisible());
        QCOMPARE(vue.boutonAnnuler()->text(), u"Annuler le remplacement (3 fiches, Ville)"_s);
        QCOMPARE(vue.message()->texte(), u"3 fiches modifiées."_s);
        // The run has to be over before the undo is tried below.
        QTRY_VERIFY(!vue.etat().enCours());
        // Ctrl+Z in a text field is the field's own undo.
        QTest::keyClick(vue.champRemplacer(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(actions(u"annuler"_s).size(), 0);
        // Moves the focus out of the text fields, so that the same shortcut now reaches the
        // window's own undo.
        vue.choixChamp()->setFocus();
        QTest::keyClick(vue.choixChamp(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(actions(u"annuler"_s).size(), 1);
    }

    void modeleExemples()
    {
        ModeleExemples modele;
        // Checks the rules of Qt's item models at each signal from the model and reports a breach
        // as a failure of this test.
        QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy remises(&modele, &QAbstractItemModel::modelReset);
        const QList<Remplacement::Exemple> exemples{{1, u"Lyon\nNord"_s, u"Paris\nNord"_s},
                                                    {2, QString(), u"x"_s}};
        modele.setExemples(exemples);
        // An equal list in a separate object: the model compares contents and does not reset
        // again.
        modele.setExemples(QList<Remplacement::Exemple>(exemples));
        QCOMPARE(remises.size(), 1);
        modele.setRecherche(u"nord"_s, false);
        // Kept through the next change of search. That works because a new search updates the
        // ranges without a reset, which would make the index invalid; the last check confirms it.
        const QModelIndex i = modele.index(0);
        QCOMPARE(i.data().toString(), u"Lyon ↵ Nord"_s);
        QCOMPARE(i.data(ModeleExemples::roleApres).toString(), u"Paris ↵ Nord"_s);
        // "Lyon", a space, the mark and a space take positions 0 to 6, so "Nord" starts at 7.
        QCOMPARE(i.data(ModeleExemples::rolePlages).toList(), QVariantList{QPoint(7, 4)});
        modele.setRecherche(u"nord"_s, true);
        // With case respected, "nord" no longer matches "Nord", and the ranges computed before
        // must be gone.
        QCOMPARE(i.data(ModeleExemples::rolePlages).toList(), QVariantList{});
        // An empty text is displayed as a placeholder, so the row does not look blank.
        QCOMPARE(modele.index(1).data().toString(), u"(vide)"_s);
        QCOMPARE(modele.index(1).data(ModeleExemples::rolePlages).toList(), QVariantList{});
        QCOMPARE(remises.size(), 1);
    }
};

} // namespace tst_RemplacerView_ns

using tst_RemplacerView_ns::tst_RemplacerView;

TAVOREL_ESSAI_MAIN_IHM(tst_RemplacerView)
#include "tst_RemplacerView.moc"
