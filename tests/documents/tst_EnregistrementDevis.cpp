/*
 * Drives DevisSaisie through its writing actions against a test server and checks both the
 * requests that leave and the state the window keeps. A test usually opens a document with
 * ouverte, edits its header through modifier, awaits an action, then reads the server's journal to
 * count requests and inspect their fields. New drafts go through the store instead: preparer,
 * creer, then chargementInitial. Failures and slow answers are injected with a Panne, which has to
 * be installed before the action it concerns. The bench is started once and reset before each
 * test, so no test may rely on what another one left behind.
 */
#include "BancDevis.h"

using namespace Qt::StringLiterals;

// The requests of a document that write: the save and its failures, a new draft validated, the
// close of a draft, the numbering, the payments; none once the session has left the document's
// company.
class TestEnregistrementDevis : public QObject, public BancDevis
{
    Q_OBJECT

private Q_SLOTS:
    // When this fails, Qt Test runs none of the tests; when init fails, only the current test or
    // data row is skipped.
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { QVERIFY(reinitialiser()); }
    // Runs after each test and each data row, even when a check in it has failed.
    void cleanup() { QVERIFY(horloge.liberer()); }

    void sauvegarde()
    {
        // The journal is empty when ouverte returns, which the counts below and the isEmpty checks
        // of other tests depend on.
        auto s = ouverte(701, u"Devis"_s);
        // A spy records only what is emitted after its construction, and Notifications is a shared
        // object, so the spy has to exist before the save.
        QSignalSpy listes(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        s->modifier([](EnteteDevis &e) {
            e.titre = u"Nouveau titre"_s;
            e.archive = true;
        });
        QVERIFY(s->estModifie());
        // The awaited value is optional: value_or(false) makes a call that brought no result fail
        // like one that returned false.
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        const auto champs = pageEnregistree();
        QCOMPARE(champ(champs, u"id"_s), u"701"_s);
        QCOMPARE(champ(champs, u"code"_s), u"DOC701"_s);
        QCOMPARE(champ(champs, u"table"_s), u"Devis"_s);
        QCOMPARE(champ(champs, u"Titre"_s), u"Nouveau titre"_s);
        // The archive checkbox is saved under the kind's column.
        QCOMPARE(champ(champs, u"Archivé"_s), u"1"_s);
        // The comments were not edited, yet they are expected in the request: the save sends
        // untouched fields too. Lines are separated by a carriage return.
        QCOMPARE(champ(champs, u"Commentaires"_s), u"Livrer le matin\rMerci"_s);
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-valider"_s), 0);
        // The save is followed by one new read of the document, which is already validated and so
        // gets no brouillon-valider.
        QCOMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        QCOMPARE(listes.size(), 1);
        QVERIFY(!s->estModifie());
        QCOMPARE(s->entete().titre, u"Nouveau titre"_s);
        QVERIFY(s->entete().archive);
        // Untouched: nothing is sent; with fermer the window only closes.
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        // Created after the save without closing, so the count of 1 belongs to enregistrer(true)
        // alone. The empty journal below covers both calls.
        QSignalSpy fermeture(s.get(), &DevisSaisie::fermerDemande);
        QVERIFY(essai::attendre(s->enregistrer(true)).valeur.value_or(false));
        QCOMPARE(fermeture.size(), 1);
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    void echecsSauvegarde_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("synchronisations");

        // The reply's "ok" is the string "non" here, which must not pass for success. In the next
        // row "ok" is true but no document comes with it, and that gives another message.
        QTest::newRow("ok faux") << QByteArray(R"({"ok":"non"})") << QString()
                                 << u"Erreur serveur : page"_s << 0;
        QTest::newRow("sans fiche") << QByteArray(R"({"ok":true})") << QString()
                                    << u"Réponse serveur invalide"_s << 0;
        QTest::newRow("autre société")
            << QByteArray() << u"Ce client n'appartient pas à la société."_s
            << u"Ce client n'appartient pas à la société. Le Répertoire est rechargé : choisissez "
               u"de nouveau le client."_s
            << 1;
    }

    void echecsSauvegarde()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        QFETCH(QString, message);
        QFETCH(int, synchronisations);
        auto s = ouverte(711, u"Commandes"_s);
        // Without an edit, enregistrer would send nothing and the injected failure would never be
        // met.
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"x"_s; });
        Panne p;
        p.point = u"tl/bloc/app|page"_s;
        p.corps = corps;
        p.erreur = erreur;
        banc.serveur.panne(p);
        // Compared with an optional holding false, so a call that ended without any value fails
        // the check too.
        QCOMPARE(essai::attendre(s->enregistrer(true)).valeur, std::optional<bool>(false));
        // The fallback text keeps a missing error readable in the failure output instead of
        // showing an empty string.
        QCOMPARE(s->erreur().value_or(u"<aucune>"_s), message);
        // Said where the eye is too, in an alert.
        QCOMPARE(questions, QStringList{u"Enregistrement impossible|"_s + message});
        // The local variable fetched from the row hides the member of the same name, hence this->.
        // Only the wrong-company row expects a reload.
        QCOMPARE(this->synchronisations, synchronisations);
        // The edit survives the failure and the saving flag is lowered again, so the user can
        // retry at once.
        QVERIFY(s->estModifie());
        QVERIFY(!s->enregistrement());
    }

    // A new document: installed from the store without a request, validated by its first save.
    void nouveauDocument()
    {
        // Id 0 marks a document that does not exist on the server yet; it is known by its UUID
        // until then.
        const FenetreDevis f{0, QUuid::createUuid(), u"Factures"_s};
        QVERIFY(store.preparer(f));
        DevisSaisie s(f, environnement());
        QCOMPARE(s.idDocument(), qint64(0));
        // The window may open before its draft has been created: this first load finds nothing in
        // the store and leaves the reply empty. The same call after creer finds it.
        essai::attendre(s.chargementInitial());
        QVERIFY(!s.reponse());
        QVERIFY(essai::attendre(store.creer(origine(), f)).reussi());
        // Cleared after the creation, so the zero count of document-vente below speaks only for
        // the second initial load.
        banc.serveur.effacerJournal();
        essai::attendre(s.chargementInitial());
        QVERIFY(s.reponse());
        QCOMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 0);
        QVERIFY(s.brouillonNonValide());
        // The draft is unmodified but not validated, so the save must still send the page and the
        // validation, once each. An untouched document that already exists sends nothing, as
        // sauvegarde shows.
        QVERIFY(!s.estModifie());
        QVERIFY(essai::attendre(s.enregistrer(false)).valeur.value_or(false));
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 1);
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-valider"_s), 1);
        QVERIFY(!s.brouillonNonValide());
        // Forgetting the window also removes its reply from the store, which would otherwise keep
        // it after the window is gone.
        s.oublierFenetre();
        QVERIFY(!store.reponse(f));
    }

    // Closing without saving: an untouched draft is released, a modified one abandoned, a
    // saved document sends nothing.
    void fermer_data()
    {
        QTest::addColumn<bool>("modifier");
        QTest::addColumn<bool>("enregistrer");
        QTest::addColumn<QString>("point");
        // The last column is the one request expected on closing; an empty one means that nothing
        // may be sent.
        QTest::newRow("intact") << false << false << u"tl/bloc/app|brouillon-liberer"_s;
        QTest::newRow("modifié") << true << false << u"tl/bloc/app|brouillon-abandonner"_s;
        QTest::newRow("enregistré") << true << true << QString();
    }

    void fermer()
    {
        QFETCH(bool, modifier);
        QFETCH(bool, enregistrer);
        QFETCH(QString, point);
        const FenetreDevis f{0, QUuid::createUuid(), u"Devis"_s};
        QVERIFY(store.preparer(f));
        QVERIFY(essai::attendre(store.creer(origine(), f)).reussi());
        DevisSaisie s(f, environnement());
        essai::attendre(s.chargementInitial());
        if (modifier)
            s.modifier([](EnteteDevis &e) { e.titre = u"Essai"_s; });
        if (enregistrer)
            QVERIFY(essai::attendre(s.enregistrer(false)).valeur.value_or(false));
        // Both the journal and the spy start after the optional save, because a save sends
        // requests and emits the list notification itself.
        banc.serveur.effacerJournal();
        QSignalSpy listes(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        // The argument is true only for the "modifié" row: the "enregistré" row was edited too,
        // but its save has cleared the modified state.
        essai::attendre(s.fermer(s.estModifie()));
        if (point.isEmpty()) {
            QCOMPARE(envoisDocument(), QStringList());
            return;
        }
        QCOMPARE(banc.nombre(point), 1);
        QCOMPARE(banc.requetes(point).first().champ(u"table"_s), u"Devis"_s);
        QCOMPARE(listes.size(), 1);
    }

    // The numbering checkbox records the wish; the save sends it after the header.
    void numeroter()
    {
        auto s = ouverte(731, u"Factures"_s);
        // Three changes in a row, with no request sent by the first: checking, unchecking and
        // checking again must end as one numbering, sent by the save.
        essai::attendre(s->changerCaseNumeroter(true));
        QVERIFY(banc.serveur.journal().isEmpty());
        QVERIFY(s->estModifie());
        essai::attendre(s->changerCaseNumeroter(false));
        // numerotationDemandee returns an optional, so this checks that no wish is held at all,
        // not that the wish is false. Unchecking cancels the pending request instead of asking for
        // an unnumbering.
        QVERIFY(!s->numerotationDemandee());
        essai::attendre(s->changerCaseNumeroter(true));
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        const auto numero = banc.requetes(u"tl/bloc/app|numero"_s);
        QCOMPARE(numero.size(), 1);
        QCOMPARE(numero.first().champ(u"action"_s), u"numeroter"_s);
        QCOMPARE(numero.first().champ(u"id"_s), u"731"_s);
        QVERIFY(!s->numerotationDemandee());
        // The number is read from the document's row after the save, so the window shows it
        // without being reopened.
        QCOMPARE(s->ligneDocument()->texte(u"Numéro"_s), u"F2026-0013"_s);
        QVERIFY(!s->estModifie());
    }

    // Unnumbering checks at once, then asks; "Annuler" leaves the wish as it was.
    void denumeroter_data()
    {
        QTest::addColumn<bool>("reponse");
        QTest::newRow("Dénuméroter") << true;
        QTest::newRow("Annuler") << false;
    }

    void denumeroter()
    {
        QFETCH(bool, reponse);
        // Sets the answer that the confirmation question will receive; it has to be set before the
        // action that asks it.
        confirmation = reponse;
        auto s = ouverte(711, u"Commandes"_s);
        essai::attendre(s->changerCaseNumeroter(false));
        const auto verifier = banc.requetes(u"tl/bloc/app|numerotation"_s);
        // A single request in both rows, and it only verifies: even after a yes, nothing is
        // changed on the server at this point.
        QCOMPARE(verifier.size(), 1);
        QCOMPARE(verifier.first().champ(u"action"_s), u"verifier"_s);
        // Each recorded question is its title and its text joined by a bar; the text is empty
        // here.
        QCOMPARE(questions, QStringList{u"Souhaitez-vous dénuméroter cette commande ?|"_s});
        // The wish has three states: true to number, false to unnumber, nullopt for no change.
        // "Annuler" must end in nullopt, otherwise the next save would unnumber the order.
        QCOMPARE(s->numerotationDemandee(), reponse ? std::optional<bool>(false) : std::nullopt);
    }

    void changerDateNumero()
    {
        auto s = ouverte(711, u"Commandes"_s);
        // A pending edit gives the action something to save before it changes the number.
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"Acompte"_s; });
        // Blanks around the typed values are removed before sending, but the inner space of "C 99"
        // stays.
        const auto r = essai::attendre(s->changerDateNumero(u" 15/12/2026\t"_s, u" C 99 "_s));
        // Two optionals are nested: the outer one tells that the call finished, the inner one
        // holds an error message. Success is an outer value whose inner one is empty; on failure
        // the message is printed, or "?" if the call gave no result.
        QVERIFY2(r.valeur && !*r.valeur, qPrintable(r.valeur && *r.valeur ? **r.valeur : u"?"_s));
        // Saved first, then changed, then reloaded.
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 1);
        const auto changer = banc.requetes(u"tl/bloc/app|numerotation"_s);
        QCOMPARE(changer.size(), 1);
        QCOMPARE(changer.first().champ(u"date"_s), u"15/12/2026"_s);
        QCOMPARE(changer.first().champ(u"numero"_s), u"C 99"_s);
        QCOMPARE(s->ligneDocument()->texte(u"Numéro"_s), u"C 99"_s);
    }

    // A euro amount that reads as nothing is not sent as zero: the save refuses it and no
    // recompute is scheduled; an empty amount is still sent as 0,00.
    void montantEurosIllisible()
    {
        auto s = ouverte(741, u"Achats"_s);
        s->modifier([](EnteteDevis &e) { e.montantEuros = u"douze"_s; });
        QCOMPARE(horloge.enAttente(), 0);
        QCOMPARE(essai::attendre(s->enregistrer(false)).valeur, std::optional<bool>(false));
        // The error names the field by its label, so the user knows which amount to correct.
        QVERIFY(s->erreur().value_or(QString()).contains(u"Montant TTC €"_s));
        // The refusal comes before any request, so the rest of the header is not sent either.
        QVERIFY(banc.serveur.journal().isEmpty());
        s->modifier([](EnteteDevis &e) { e.montantEuros = QString(); });
        s->modifier([](EnteteDevis &e) { e.titre = u"x"_s; });
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        // An empty amount is a valid entry and goes out as 0,00, whereas "douze" blocked the save.
        // The difference lies in being unreadable, not in having no number.
        QCOMPARE(champ(pageEnregistree(), u"Montant TTC euros"_s), u"0,00"_s);
        QCOMPARE(champ(pageEnregistree(), u"Accepté"_s), u"1"_s);
    }

    // A delay the reply no longer offers is left out of the save rather than erased.
    void delaiRetire()
    {
        auto s = ouverte(731, u"Factures"_s);
        // Both fields are edited together so that one save shows the two outcomes: the delay is
        // dropped, the payment method goes through.
        s->modifier([](EnteteDevis &e) {
            e.delai = u"90 jours"_s;
            e.mode = u"Chèque"_s;
        });
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        // champ gives "<absent>" for a field missing from the request. An empty string would be a
        // different result, since it would erase the stored delay.
        QCOMPARE(champ(pageEnregistree(), u"Délai"_s), u"<absent>"_s);
        QCOMPARE(champ(pageEnregistree(), u"I-Mode de réglement"_s), u"Chèque"_s);
    }

    // While a save runs the header is read-only: nothing typed meanwhile enters the originals
    // unsent.
    void lectureSeulePendantLaSauvegarde()
    {
        auto s = ouverte(711, u"Commandes"_s);
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"avant"_s; });
        Panne lente;
        lente.point = u"tl/bloc/app|page"_s;
        // The delayed answer keeps the save in flight long enough for the checks below.
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        // The task is kept instead of awaited. A QCoro task starts running when it is called, so
        // the saving flag is already up on the next line.
        QCoro::Task<bool> t = s->enregistrer(true);
        QVERIFY(s->enregistrement());
        // A refused edit is reported by the false return of modifier, and its function must leave
        // the header as it was.
        QVERIFY(!s->modifier([](EnteteDevis &e) { e.infosPaiement = u"pendant"_s; }));
        // A task can be moved but not copied, hence std::move.
        QVERIFY(essai::attendre(std::move(t)).valeur.value_or(false));
        QCOMPARE(s->entete().infosPaiement, u"avant"_s);
        QVERIFY(!s->estModifie());
    }

    // A payment in flight is guarded: a second click pays nothing more.
    void reglementUnique()
    {
        auto s = ouverte(711, u"Commandes"_s);
        QCOMPARE(s->montantPropose(), 74.4);
        Panne lente;
        lente.point = u"tl/bloc/app|reglement"_s;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        // 10.125 is exactly representable in binary, so it is a true tie between 10.12 and 10.13.
        // The "10,13" expected below fixes the rounding of ties upwards.
        QCoro::Task<> premier = s->enregistrerReglement(10.125);
        QVERIFY(s->reglementEnCours());
        // Started while the first payment still waits for its delayed answer; it has to end
        // without a request of its own.
        QCoro::Task<> second = s->enregistrerReglement(10.125);
        essai::attendre(std::move(second));
        essai::attendre(std::move(premier));
        QVERIFY(!s->reglementEnCours());
        const auto reglements = banc.requetes(u"tl/bloc/app|reglement"_s);
        QCOMPARE(reglements.size(), 1);
        QCOMPARE(reglements.first().champ(u"montant"_s), u"10,13"_s);
        QCOMPARE(reglements.first().champ(u"mode"_s), u"Chèque"_s);
        // The lines-only reload brought the lowered balance.
        QCOMPARE(s->solde(), std::optional<double>(64.27));
    }

    // A payment of a modified order: saved first, then reloaded before it leaves. Meanwhile the
    // document does not move, and the payment goes with the method shown when it was asked.
    void reglementApresSauvegarde()
    {
        // 802 is among the displayed documents, so that moving to it below is a real request to
        // change document.
        gestion.definirIdsAffiches(u"Commandes"_s, {711, 802});
        auto s = ouverte(711, u"Commandes"_s);
        QVERIFY(s->modifier([](EnteteDevis &e) { e.mode = u"Virement"_s; }));
        Panne lente;
        // The delay is put on the reload and not on the save, to stop the action between its save
        // and its payment.
        lente.point = u"tl/bloc/app|document-vente"_s;
        lente.delaiMs = essai::delaiEchelle(1500);
        banc.serveur.panne(lente);
        QCoro::Task<> reglement = s->enregistrerReglement(10);
        // Polls with the event loop running until the reload has been requested: the save is then
        // over and the payment has not left.
        QTRY_VERIFY(banc.nombre(u"tl/bloc/app|document-vente"_s) == 1);
        QVERIFY(!s->disponible());
        // Moving on now would let the payment reach another document, so allerA must return false
        // and the id must still be 711 afterwards.
        QCOMPARE(essai::attendre(s->allerA(802)).valeur, std::optional<bool>(false));
        essai::attendre(std::move(reglement));
        QCOMPARE(s->idDocument(), qint64(711));
        const auto reglements = banc.requetes(u"tl/bloc/app|reglement"_s);
        QCOMPARE(reglements.size(), 1);
        QCOMPARE(reglements.first().champ(u"id"_s), u"711"_s);
        // The same order pays by "Chèque" in reglementUnique, where the method is not edited, so
        // this value can only come from the edit above.
        QCOMPARE(reglements.first().champ(u"mode"_s), u"Virement"_s);
        QVERIFY(s->disponible());
    }

    // A purchase of type 8 with a balance pays itself from its bank, once: saved first, then
    // reloaded.
    void reglementAchat()
    {
        auto s = ouverte(741, u"Achats"_s);
        // The offer follows the header as edited, without a save: it appears as soon as the type
        // becomes 8.
        QVERIFY(!s->reglementAutoOffert());
        s->modifier([](EnteteDevis &e) { e.typeAchat = 8; });
        QVERIFY(s->reglementAutoOffert());
        Panne lente;
        lente.point = u"tl/bloc/app|reglement-achat"_s;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        // Two calls back to back, before any answer: the guard has to be up from the start of the
        // action, including the save that precedes the payment.
        QCoro::Task<> premier = s->reglerAchat();
        QCoro::Task<> second = s->reglerAchat();
        essai::attendre(std::move(second));
        essai::attendre(std::move(premier));
        // The type that allows the payment has to be stored first, so the saved page must already
        // carry 8.
        QCOMPARE(champ(pageEnregistree(), u"Type"_s), u"8"_s);
        const auto r = banc.requetes(u"tl/bloc/app|reglement-achat"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"compte"_s), u"512100"_s);
        QCOMPARE(r.first().champ(u"id"_s), u"741"_s);
        QVERIFY(!s->reglementEnCours());
        QVERIFY(!s->estModifie());
    }

    // Once the session has left the document's company, no action of the window sends
    // anything: the refusal is told and what was typed stays. Back in the company, it goes.
    void horsOrigine_data()
    {
        QTest::addColumn<qint64>("id"); // 0: a new draft
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("point");
        // The last column is a request expected once the session is back. Several actions start by
        // saving the edit, hence "page"; the unnumbering goes straight to its check, and the draft
        // is abandoned because it was modified.
        QTest::newRow("enregistrer") << qint64(711) << u"Commandes"_s << u"enregistrer"_s
                                     << u"tl/bloc/app|page"_s;
        QTest::newRow("dénuméroter") << qint64(711) << u"Commandes"_s << u"denumeroter"_s
                                     << u"tl/bloc/app|numerotation"_s;
        QTest::newRow("date et numéro") << qint64(711) << u"Commandes"_s << u"dateNumero"_s
                                        << u"tl/bloc/app|page"_s;
        QTest::newRow("règlement") << qint64(711) << u"Commandes"_s << u"reglement"_s
                                   << u"tl/bloc/app|page"_s;
        QTest::newRow("règlement d'un achat") << qint64(741) << u"Achats"_s << u"reglementAchat"_s
                                              << u"tl/bloc/app|page"_s;
        QTest::newRow("aperçu") << qint64(731) << u"Factures"_s << u"apercu"_s
                                << u"tl/bloc/app|page"_s;
        QTest::newRow("document suivant") << qint64(701) << u"Devis"_s << u"suivant"_s
                                          << u"tl/bloc/app|devis"_s;
        QTest::newRow("fermer un brouillon") << qint64(0) << u"Devis"_s << u"fermer"_s
                                             << u"tl/bloc/app|brouillon-abandonner"_s;
    }

    void horsOrigine()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, action);
        QFETCH(QString, point);
        // 301 is the neighbour that the "suivant" row moves to.
        gestion.definirIdsAffiches(table, {id, 301});
        // Leaving a modified document without saving is what lets the "suivant" row expect a read
        // of the next one.
        choix = DevisSaisie::ChoixEnregistrement::nePasEnregistrer;
        std::unique_ptr<DevisSaisie> s;
        if (id == 0) {
            const FenetreDevis f{0, QUuid::createUuid(), table};
            QVERIFY(store.preparer(f));
            QVERIFY(essai::attendre(store.creer(origine(), f)).reussi());
            s = std::make_unique<DevisSaisie>(f, environnement());
            essai::attendre(s->chargementInitial());
            banc.serveur.effacerJournal();
        } else {
            s = ouverte(id, table);
        }
        // Each action starts from a modified header, so the test can check that a refusal does not
        // lose what was typed.
        s->modifier([](EnteteDevis &e) { e.referenceClient = u"tapé"_s; });
        QSignalSpy refus(&s->origine(), &OrigineFiche::refus);
        // The coroutine reads its captures through the lambda object, which therefore has to
        // outlive each task; both are awaited before the function returns. An action name without
        // a branch falls into the last one and closes the window, so a new row needs its own
        // branch.
        const auto agir = [&]() -> QCoro::Task<> {
            if (action == u"enregistrer"_s)
                co_await s->enregistrer(false);
            else if (action == u"denumeroter"_s)
                co_await s->changerCaseNumeroter(false);
            else if (action == u"dateNumero"_s)
                co_await s->changerDateNumero(u"15/12/2026"_s, u"C 99"_s);
            else if (action == u"reglement"_s)
                co_await s->enregistrerReglement(10);
            else if (action == u"reglementAchat"_s)
                co_await s->reglerAchat();
            else if (action == u"apercu"_s)
                co_await s->imprimer(s->choixParDefaut(), false, false);
            else if (action == u"suivant"_s)
                co_await s->allerA(301);
            else
                co_await s->fermer(true);
        };

        // The company changes after the document was opened, so the window's origin and the
        // session now disagree.
        auth.choisirSociete({5, u"Durand Négoce"_s});
        essai::attendre(agir());
        QCOMPARE(envoisDocument(), QStringList());
        // Exactly one refusal: an action made of several steps must not repeat the message for
        // each of them.
        QCOMPARE(refus.size(), 1);
        QVERIFY(refus.first().first().toString().contains(u"une autre société"_s));
        QCOMPARE(s->entete().referenceClient, u"tapé"_s);
        // A draft has no id to compare.
        if (id > 0)
            QCOMPARE(s->idDocument(), id);

        // The same window and the same action are used again: the earlier refusal must not have
        // blocked the window for good.
        auth.choisirSociete({3, u"Atelier Durand"_s});
        essai::attendre(agir());
        QVERIFY(banc.nombre(point) >= 1);
        // Depending on the request, the company travels as a form field or as a URL parameter: the
        // field is read first, the parameter when it is empty.
        QCOMPARE(banc.requetes(point).first().champ(u"societe"_s).isEmpty()
                     ? banc.requetes(point).first().parametre(u"societe"_s)
                     : banc.requetes(point).first().champ(u"societe"_s),
                 u"3"_s);
    }
};

// The .moc include below is required because a Q_OBJECT class is declared in a .cpp file; without
// it the meta-object that lists the test slots would be missing at link time.
TAVOREL_ESSAI_MAIN(TestEnregistrementDevis)
#include "tst_EnregistrementDevis.moc"
