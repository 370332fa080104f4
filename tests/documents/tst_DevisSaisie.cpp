/*
 * Drives DevisSaisie, the state behind a document's entry window, through loading, editing,
 * recomputing, saving, moving to a neighbour, printing and choosing a client. Edits go through
 * modifier() or the specific setters, mark the document as modified and arm a delayed recompute,
 * which the tests let go through horloge. Replies can be slowed or refused with a Panne, to make
 * requests cross in a chosen order. Questions put to the user are recorded in questions and
 * answered from values set by the test. Results are read both from the object and from the
 * requests the server received.
 */
#include "Attente.h"
#include "BancDevis.h"
#include "ModeleService.h"

#include <QCoroSignal>

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// The class has no field of its own: the server, clock, directory, prepared answers and recorded
// questions it uses are set up by the bench, so a test changes them in place and relies on init()
// to start afresh.
class TestDevisSaisie : public QObject, public BancDevis
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void init() { QVERIFY(reinitialiser()); }

    // Qt Test calls this after each test, even a failed one, and after each data row. Work still
    // held by the clock is let go here, so a test may end with a recompute waiting.
    void cleanup() { QVERIFY(horloge.liberer()); }

    // What each kind installs from its load.
    void installation_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("delai");

        // Only a quote is read through its own point; the four other kinds share the
        // sales-document point. An empty column means that the loaded header must hold an empty
        // text there, not that the check is skipped.
        QTest::newRow("Devis") << qint64(701) << u"Devis"_s << u"tl/bloc/app|devis"_s << u"RC-12"_s
                               << QString() << QString();
        QTest::newRow("Commandes") << qint64(711) << u"Commandes"_s
                                   << u"tl/bloc/app|document-vente"_s << QString() << u"Chèque"_s
                                   << QString();
        QTest::newRow("Livraisons") << qint64(721) << u"Livraisons"_s
                                    << u"tl/bloc/app|document-vente"_s << u"Transporteur"_s
                                    << QString() << QString();
        QTest::newRow("Factures") << qint64(731) << u"Factures"_s
                                  << u"tl/bloc/app|document-vente"_s << QString() << u"Virement"_s
                                  << u"30 jours"_s;
        QTest::newRow("Achats") << qint64(741) << u"Achats"_s << u"tl/bloc/app|document-vente"_s
                                << u"FA-778"_s << u"Virement"_s << u"30 jours"_s;
    }

    void installation()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, point);
        QFETCH(QString, reference);
        QFETCH(QString, mode);
        QFETCH(QString, delai);
        // The object is built here without ouverte(), so the test itself waits for the first load
        // before reading anything.
        DevisSaisie s(existante(id, table), environnement());
        essai::attendre(s.chargementInitial());
        QCOMPARE(banc.nombre(point), 1);
        QVERIFY(s.reponse());
        const EnteteDevis &e = s.entete();
        QCOMPARE(e.referenceClient, reference);
        QCOMPARE(e.mode, mode);
        QCOMPARE(e.delai, delai);
        // A purchase keeps its supplier in the same field as the others keep their client: 102 for
        // document 741, 101 for the rest.
        QCOMPARE(e.idClient, table == u"Achats"_s ? qint64(102) : qint64(101));
        QVERIFY(e.date.endsWith(u"/12/2026"_s));
        QCOMPARE(s.lignesLocales().size(), 2);
        // Filling the header from the server must not count as an edit, or closing an untouched
        // window would ask to save it.
        QVERIFY(!s.estModifie());
        QVERIFY(!s.brouillonNonValide());
        if (table == u"Devis"_s)
            QCOMPARE(e.commentaires, u"Livrer le matin\nMerci"_s);
        if (table == u"Achats"_s) {
            // The last bank offered, no type chosen among two, its own "Accepté".
            QCOMPARE(e.banque, u"512100"_s);
            QCOMPARE(e.typeAchat, qint64(0));
            QVERIFY(e.accepte);
            QVERIFY(!e.paiementDirect);
            QCOMPARE(e.echeance, u"13/01/2027"_s);
            QVERIFY(s.colonneAccepte());
        }
        // The lines table's sub-fields were asked once for all windows.
        QVERIFY(gestion.sousChamps().contains(s.modele().tableLignes));
    }

    // Dates go back as the calendar day typed dd/MM/yyyy, whatever the user's locale.
    void dateSousLocaleAmericaine()
    {
        // A default-built QLocale copies the current default, so it must be taken before the
        // change. It is put back before the first check because a failing QCOMPARE leaves the
        // function at once, and the tests that follow would then run in American English.
        // Month-first order would give 12/11/2026 for this date.
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto s = ouverte(711, u"Commandes"_s);
        QLocale::setDefault(avant);
        QCOMPARE(s->entete().date, u"11/12/2026"_s);
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"Acompte"_s; });
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        QCOMPARE(champ(pageEnregistree(), u"Date"_s), u"11/12/2026"_s);
        QCOMPARE(s->entete().date, u"11/12/2026"_s);
    }

    // A burst of changes sends one recompute, with the last map; the figures it brings feed
    // the totals.
    void majDifferee()
    {
        // Two changes are made and the clock is moved twice, yet one request may leave. Its title
        // is "ab", not "a", which shows that the map is built when the request leaves or replaced
        // by the later change.
        auto s = ouverte(701, u"Devis"_s);
        s->modifier([](EnteteDevis &e) { e.titre = u"a"_s; });
        s->modifier([](EnteteDevis &e) { e.titre = u"ab"_s; });
        QVERIFY(horloge.avancer());
        QVERIFY(horloge.avancer());
        QTRY_VERIFY(s->calcule().has_value());
        const auto maj = banc.requetes(u"tl/bloc/app|devis-maj"_s);
        QCOMPARE(maj.size(), 1);
        QCOMPARE(maj.first().champ(u"Titre"_s), u"ab"_s);
        QCOMPARE(maj.first().champ(u"code"_s), u"DOC701"_s);
        QCOMPARE(s->calcule()->nombre(u"Montant TTC"_s), 74.4);
        // A recompute brings figures but saves nothing, so the document stays modified.
        QVERIFY(s->estModifie());
    }

    // A recompute back after a save, or after another recompute was started, changes nothing.
    void majPerimee_data()
    {
        QTest::addColumn<bool>("sauvegarde");
        QTest::newRow("après une sauvegarde") << true;
        QTest::newRow("dépassée") << false;
    }

    void majPerimee()
    {
        QFETCH(bool, sauvegarde);
        auto s = ouverte(741, u"Achats"_s);
        // A purchase is recomputed through the page point, which its save uses too. The test waits
        // until the recompute is out before it saves, so that the delay falls on the recompute and
        // the save overtakes it.
        Panne lente;
        lente.point = u"tl/bloc/app|page"_s;
        lente.delaiMs = 600;
        banc.serveur.panne(lente);
        QSignalSpy recalculs(s.get(), &DevisSaisie::recalculTermine);
        s->modifier([](EnteteDevis &e) { e.delai = u"60 jours"_s; });
        QVERIFY(horloge.avancer());
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|page"_s), 1);
        if (sauvegarde) {
            QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
            // The due date follows the delay: 30 days gave 13/01/2027 at installation, and 60 days
            // give 12/02/2027, thirty days later.
            QCOMPARE(s->entete().echeance, u"12/02/2027"_s);
            QVERIFY(!s->estModifie());
        } else {
            // The clock isn't moved after this change, so its own recompute stays waiting and the
            // one signal seen below belongs to the overtaken request.
            s->modifier([](EnteteDevis &e) { e.delai = u"Comptant"_s; });
        }
        // The late reply is still announced, with false to say that it was not applied. Waiting
        // for that signal is what makes the next check meaningful: before it, calcule() would be
        // empty simply because nothing had come back.
        QTRY_COMPARE(recalculs.size(), 1);
        QCOMPARE(recalculs.first().first().toBool(), false);
        QVERIFY(!s->calcule().has_value());
        if (sauvegarde)
            QVERIFY(!s->estModifie());
    }

    // Previous/next on a modified document asks first and moves only after a save or "Ne pas
    // enregistrer".
    void voisins_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("deplace");
        QTest::addColumn<int>("sauvegardes");
        // The answer travels as an int through the data table and is cast back to the enum in
        // voisins(), so the column type needs no registration of the enum.
        QTest::newRow("Enregistrer") << int(DevisSaisie::ChoixEnregistrement::enregistrer) << true << 1;
        QTest::newRow("Ne pas enregistrer")
            << int(DevisSaisie::ChoixEnregistrement::nePasEnregistrer) << true << 0;
        QTest::newRow("Annuler") << int(DevisSaisie::ChoixEnregistrement::annuler) << false << 0;
    }

    void voisins()
    {
        QFETCH(int, reponse);
        QFETCH(bool, deplace);
        QFETCH(int, sauvegardes);
        // The neighbours come from the list of ids on display: in {301, 701}, document 701 has 301
        // before it and nothing after it.
        gestion.definirIdsAffiches(u"Devis"_s, {301, 701});
        auto s = ouverte(701, u"Devis"_s);
        QCOMPARE(s->documentsVoisins().first, std::optional<qint64>(301));
        QVERIFY(!s->documentsVoisins().second);
        s->modifier([](EnteteDevis &e) { e.titre = u"modifié"_s; });
        choix = DevisSaisie::ChoixEnregistrement(reponse);
        const auto r = essai::attendre(s->allerA(301));
        QCOMPARE(r.valeur, std::optional<bool>(deplace));
        QCOMPARE(questions, QStringList{u"enregistrer ?"_s});
        // This tells whether a save took place, not how many: any saved page counts as 1.
        QCOMPARE(int(pageEnregistree().isEmpty() ? 0 : 1), sauvegardes);
        QCOMPARE(s->idDocument(), deplace ? qint64(301) : qint64(701));
        // After a move the new document starts unmodified, whether the old edits were saved or
        // given up; after a cancel the edit is still there.
        QCOMPARE(s->estModifie(), !deplace);
    }

    // No badge and no balance for a record without a numeric "Solde".
    void soldeAbsent()
    {
        // A missing balance is an empty result, kept apart from a balance of zero.
        auto s = ouverte(721, u"Livraisons"_s);
        QVERIFY(!s->solde());
    }

    // An older reload's reply never replaces a newer one's.
    void rechargementsCroises()
    {
        auto s = ouverte(701, u"Devis"_s);
        Panne lente;
        lente.point = u"tl/bloc/app|devis"_s;
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        QCoro::Task<> ancien = s->recharger(false);
        // The slow request must be out before the second reload starts, so that the delay falls on
        // the older one and its reply comes back last.
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        essai::attendre(s->recharger(true));
        // The state is noted once the newer reload has ended, then compared after the older one
        // has ended too. The loading flag must be down by then, although the older reload
        // installed nothing.
        const auto installe = s->reponse();
        essai::attendre(std::move(ancien));
        QCOMPARE(s->reponse(), installe);
        QVERIFY(!s->chargement());
    }

    // "Suivant" twice quickly: only the last document asked installs, whole, whichever reply
    // comes first.
    void suivantDeuxFois_data()
    {
        QTest::addColumn<int>("delai801");
        QTest::addColumn<int>("delai301");
        // With 200 and 900 ms, 801 answers while 301 is still awaited and must not be installed;
        // with 900 and 0, it answers after 301 is in place and must not replace it.
        QTest::newRow("801 répond d'abord") << 200 << 900;
        QTest::newRow("301 répond d'abord") << 900 << 0;
    }

    void suivantDeuxFois()
    {
        QFETCH(int, delai801);
        QFETCH(int, delai301);
        gestion.definirIdsAffiches(u"Devis"_s, {701, 801, 301});
        auto s = ouverte(701, u"Devis"_s);
        // The two delays are queued in the order in which the requests will leave. That is why the
        // first request is awaited below before the second move is asked: otherwise they could be
        // given to the wrong documents.
        for (const int delai : {delai801, delai301}) {
            Panne lente;
            lente.point = u"tl/bloc/app|devis"_s;
            lente.delaiMs = delai;
            banc.serveur.panne(lente);
        }
        QCoro::Task<bool> vers801 = s->allerA(801);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        QCoro::Task<bool> vers301 = s->allerA(301);
        // Both tasks advance while either is awaited, since the wait runs the event loop. What
        // each allerA() returns isn't checked; only the final state of the window is.
        essai::attendre(std::move(vers301));
        essai::attendre(std::move(vers801));
        QVERIFY(!s->chargement());
        QCOMPARE(s->ligneDocument()->id(), qint64(301));
        // The empty title and the date belong to 301. A header from one reply with the record of
        // the other would fail here even if the id were right.
        QCOMPARE(s->entete().titre, QString());
        QCOMPARE(s->entete().date, u"10/12/2026"_s);
        QVERIFY(!s->estModifie());
    }

    // Unsaved header edits keep their recompute through a lines reload, whether the reload
    // comes before the recompute leaves or while it is out, and whichever reply comes first.
    void recalculApresLignes_data()
    {
        QTest::addColumn<QString>("ordre");
        QTest::newRow("avant l'envoi") << u"attente"_s;
        QTest::newRow("recalcul revenu d'abord") << u"recalcul"_s;
        QTest::newRow("lignes revenues d'abord") << u"lignes"_s;
    }

    void recalculApresLignes()
    {
        QFETCH(QString, ordre);
        auto s = ouverte(701, u"Devis"_s);
        QSignalSpy recalculs(s.get(), &DevisSaisie::recalculTermine);
        s->modifier([](EnteteDevis &e) { e.titre = u"Pose"_s; });
        // The third order, "attente", has no branch: the clock is left alone, so the recompute is
        // still waiting when the lines are reloaded.
        if (ordre == u"recalcul"_s) {
            QVERIFY(horloge.avancer());
            QTRY_VERIFY(s->calcule().has_value());
        } else if (ordre == u"lignes"_s) {
            Panne lente;
            lente.point = u"tl/bloc/app|devis-maj"_s;
            lente.delaiMs = 600;
            banc.serveur.panne(lente);
            QVERIFY(horloge.avancer());
            QTRY_COMPARE(banc.nombre(u"tl/bloc/app|devis-maj"_s), 1);
        }
        essai::attendre(s->recharger(true));
        // The slow recompute left before the reload, so its figures are for the old lines. It must
        // be back before the next check, which otherwise would not show that they were refused.
        if (ordre == u"lignes"_s)
            QTRY_COMPARE(recalculs.size(), 1);
        // Whatever the order, figures computed before the reload are dropped. The pending edit
        // must then have a recompute waiting of its own, which the clock lets go on the next line.
        QVERIFY(!s->calcule().has_value());
        QVERIFY(horloge.liberer());
        QTRY_VERIFY(s->calcule().has_value());
        const auto maj = banc.requetes(u"tl/bloc/app|devis-maj"_s);
        // The last request is the one read, because in two of the three orders an earlier
        // recompute has already been sent.
        QCOMPARE(maj.last().champ(u"Titre"_s), u"Pose"_s);
        QVERIFY(s->estModifie());
    }

    // Lines the carrier panel changed on the server (its cost into a shipping line) come back
    // as the saved ones: the order has nothing new to save. A line window's reload is an edit.
    void lignesEnregistreesParLeServeur_data()
    {
        // Both reloads bring the same two lines. They differ in what the document is compared with
        // afterwards: rechargerLignesEnregistrees() takes the new lines as the saved state,
        // recharger(true) leaves them as a change to save.
        QTest::addColumn<bool>("enregistrees");
        QTest::newRow("panneau transporteur") << true;
        QTest::newRow("fenêtre de ligne") << false;
    }
    void lignesEnregistreesParLeServeur()
    {
        QFETCH(bool, enregistrees);
        auto s = ouverte(802, u"Commandes"_s);
        QCOMPARE(s->lignesLocales().size(), 1);
        QVERIFY(!s->estModifie());
        // QJson containers are copied by value, so the line is added to a copy and both levels are
        // put back: the array into the records, then the records into the server. The amounts
        // agree: 1 x 12.5 before tax, 15 with 20 %.
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        QJsonArray lignes = fiches.value(u"Lignes Commandes"_s).toArray();
        lignes.append(QJsonObject{{u"Id"_s, 8029},
                                  {u"Code"_s, u"L8029"_s},
                                  {u"Id Commande"_s, 802},
                                  {u"Ordre"_s, 2},
                                  {u"Société"_s, 3},
                                  {u"Référence"_s, u"PORT"_s},
                                  {u"Texte"_s, u"Frais de port"_s},
                                  {u"Quantité"_s, 1},
                                  {u"Prix Vente HT"_s, 12.5},
                                  {u"Taux TVA"_s, 20},
                                  {u"Montant HT"_s, 12.5},
                                  {u"Montant TTC"_s, 15}});
        fiches.insert(u"Lignes Commandes"_s, lignes);
        banc.serveur.definir(u"fiches"_s, fiches);
        if (enregistrees)
            essai::attendre(s->rechargerLignesEnregistrees());
        else
            essai::attendre(s->recharger(true));
        QCOMPARE(s->lignesLocales().size(), 2);
        QCOMPARE(s->estModifie(), !enregistrees);
    }

    // "Ne pas enregistrer", then the next document fails to load: the edits given up are gone,
    // and a save writes nothing into the document still shown.
    void nePasEnregistrerPuisEchec()
    {
        gestion.definirIdsAffiches(u"Devis"_s, {301, 701});
        auto s = ouverte(701, u"Devis"_s);
        s->modifier([](EnteteDevis &e) { e.titre = u"abandonné"_s; });
        // The answer is set before the move, since allerA() asks its question while it runs.
        choix = DevisSaisie::ChoixEnregistrement::nePasEnregistrer;
        Panne refus;
        refus.point = u"tl/bloc/app|devis"_s;
        refus.erreur = u"Devis introuvable."_s;
        banc.serveur.panne(refus);
        essai::attendre(s->allerA(301));
        QVERIFY(s->erreur().has_value());
        // Giving up the edits restores the stored title at once, without waiting for the next
        // document, which here never arrives.
        QCOMPARE(s->entete().titre, u"Réassort café"_s);
        QVERIFY(!s->estModifie());
        s->modifier([](EnteteDevis &e) { e.titre = u"après l'échec"_s; });
        // The save ends normally with false instead of an error. A quote is recomputed through
        // devis-maj, so a request on the page point could only come from a save, and there must be
        // none.
        QCOMPARE(essai::attendre(s->enregistrer(false)).valeur, std::optional<bool>(false));
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 0);
    }

    // Lines as records of their own table, for the generic save to find them by code.
    void lignesEnregistrables(const QString &table, const QStringList &codes)
    {
        // Replaces the table's whole list on the server with one record for each code, numbered
        // from 9001. Qt Test doesn't run a slot that takes parameters as a test, so this helper
        // can stand among the slots.
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        QJsonArray lignes;
        qint64 id = 9000;
        for (const QString &code : codes)
            lignes.append(QJsonObject{{u"Id"_s, ++id}, {u"Code"_s, code}});
        fiches.insert(table, lignes);
        banc.serveur.definir(u"fiches"_s, fiches);
    }

    // Preview and print: the server's PDF opened or printed; a PDF that cannot be drawn, a
    // server refusal or a script tells why instead.
    void impression_data()
    {
        QTest::addColumn<QString>("choix"); // empty: the default
        QTest::addColumn<bool>("impression");
        QTest::addColumn<QString>("alerte");
        QTest::addColumn<int>("apercus");

        // An alert is written as title and message joined by a bar, as the bench records it. The
        // apercus column counts the PDF requests: a damaged PDF or a refusal has still cost one, a
        // missing local template or a script none.
        QTest::newRow("aperçu par défaut") << QString() << false << QString() << 1;
        QTest::newRow("impression") << u"📄 Facture sans logo"_s << true << QString() << 1;
        QTest::newRow("aperçu abîmé") << u"📄 Abîmé"_s << false
                                      << u"Aperçu impossible|Erreur serveur : PDF illisible"_s << 1;
        QTest::newRow("impression abîmée")
            << u"📄 Abîmé"_s << true << u"Impression impossible|Erreur serveur : PDF illisible"_s << 1;
        QTest::newRow("refus") << u"📄 Erreur"_s << false
                               << u"Aperçu impossible|Modèle d'impression inconnu."_s << 1;
        // A template of this computer that is not there is never asked of the server.
        QTest::newRow("modèle local absent") << u"🎨 Facture perso"_s << false
                                             << u"Aperçu impossible|Modèle introuvable : Facture perso"_s << 0;
        // The wording depends on the action: the text says « impression » because this row prints.
        QTest::newRow("script") << u"⚙️ Export comptable"_s << true
                                << u"⚙️ Export comptable|Exécution « impression » depuis ce poste : "
                                   u"bientôt disponible."_s
                                << 0;
    }

    void impression()
    {
        QFETCH(QString, choix);
        QFETCH(bool, impression);
        QFETCH(QString, alerte);
        QFETCH(int, apercus);
        auto s = ouverte(731, u"Factures"_s);
        QCOMPARE(s->choixParDefaut(), std::optional<QString>(u"📄 Facture"_s));
        // The script is left out of the choices for one value of the flag and offered for the
        // other, so a caller has to pass the flag that fits its action.
        QVERIFY(!s->choix(false).contains(u"⚙️ Export comptable"_s));
        QVERIFY(s->choix(true).contains(u"⚙️ Export comptable"_s));
        // A modified document is saved before anything is printed.
        s->modifier([](EnteteDevis &e) { e.referenceClient = u"R"_s; });
        essai::attendre(s->imprimer(choix.isEmpty() ? s->choixParDefaut() : choix, impression, false));
        QVERIFY(!s->impressionEnCours());
        QCOMPARE(banc.nombre(u"tl/bloc/app|apercu"_s), apercus);
        QCOMPARE(questions, alerte.isEmpty() ? QStringList() : QStringList{alerte});
        // The save is checked only in the rows that reach the server for a PDF; the others say
        // nothing about whether the edit was saved.
        if (apercus) {
            QCOMPARE(pageEnregistree().isEmpty(), false);
            const auto apercu = banc.requetes(u"tl/bloc/app|apercu"_s).first();
            QCOMPARE(apercu.parametre(u"code"_s), u"DOC731"_s);
            QCOMPARE(apercu.parametre(u"table"_s), u"Factures"_s);
        }
        // Each entry is the file name, a colon and the first bytes of the content. An opened file
        // has its table's folder in front, "Factures/" here, and a printed one doesn't. A row with
        // an alert expects that nothing was opened or printed.
        const QStringList attendus =
            alerte.isEmpty() ? QStringList{(impression ? QString() : u"Factures/"_s) +
                                           s->nomFichierPDF() + u":%PDF-"_s}
                             : QStringList();
        QCOMPARE(impression ? imprimes : ouverts, attendus);
    }

    void envoiMail()
    {
        auto s = ouverte(711, u"Commandes"_s);
        // Without a chosen template there is no mail to prepare, and the result is empty.
        QVERIFY(!s->envoiMail(std::nullopt));
        const auto e = s->envoiMail(u"Envoi de commande"_s);
        QVERIFY(e);
        QCOMPARE(e->table, u"Commandes"_s);
        QCOMPARE(e->documents.size(), 1);
        QCOMPARE(e->documents.first().id, qint64(711));
        QCOMPARE(e->documents.first().libelle, u"C2026-0004"_s);
        QCOMPARE(e->documents.first().idClient, qint64(101));
        // Before sending: nothing to save, then a modified document saved first.
        QCOMPARE(essai::attendre(s->avantEnvoiMail()).valeur, std::optional<bool>(true));
        // true means that the mail may go, not that a save took place: an unmodified document
        // gives true without a single page request.
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 0);
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"x"_s; });
        QCOMPARE(essai::attendre(s->avantEnvoiMail()).valeur, std::optional<bool>(true));
        QCOMPARE(pageEnregistree().isEmpty(), false);
    }

    // A line or document without code never reaches the generic save.
    // What a chosen card brings into each kind of document.
    void choixClient_data()
    {
        // Two marks serve as expected values: "<inchangé>" asks for what the document held before
        // the choice, and "<absent>" means that the key isn't in extras at all, which differs from
        // a key with an empty text.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("delai");
        QTest::addColumn<QString>("devise");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("representant");
        QTest::addColumn<bool>("adresses");

        // The delay is taken only when the reply offers it; the second spelling of the method
        // stands in for an empty first one; the representative coded "x…" is passed over.
        QTest::newRow("Factures") << qint64(731) << u"Factures"_s << u"LCR"_s << u"60 jours"_s
                                  << QString() << QString() << u"9"_s << true;
        QTest::newRow("Commandes") << qint64(711) << u"Commandes"_s << u"LCR"_s << QString()
                                   << QString() << QString() << u"9"_s << true;
        // A quote takes neither method, delay nor representative.
        QTest::newRow("Devis") << qint64(701) << u"Devis"_s << QString() << QString() << QString()
                               << u"RC-12"_s << u"<absent>"_s << true;
        // A delivery's mode comes from the card even when empty, wiping what was there.
        QTest::newRow("Livraisons") << qint64(721) << u"Livraisons"_s << QString() << QString()
                                    << QString() << QString() << u"<absent>"_s << true;
        // A purchase: the currency without "€", no address, no representative.
        QTest::newRow("Achats") << qint64(741) << u"Achats"_s << u"<inchangé>"_s << u"<inchangé>"_s
                                << u"USD "_s << u"<inchangé>"_s << u"<absent>"_s << false;
    }

    void choixClient()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, mode);
        QFETCH(QString, delai);
        QFETCH(QString, devise);
        QFETCH(QString, reference);
        QFETCH(QString, representant);
        QFETCH(bool, adresses);
        auto s = ouverte(id, table);
        // This is a copy, so it still holds the old header after the choice and after the reload
        // at the end.
        const EnteteDevis avant = s->entete();
        s->choisirClient(contact(carte));
        const EnteteDevis &e = s->entete();
        QVERIFY(!s->alerteClient());
        QCOMPARE(e.idClient, qint64(102));
        QCOMPARE(s->nomClient(), u"Garage des Alpes"_s);
        const auto attendu = [](const QString &v, const QString &ancien) {
            return v == u"<inchangé>"_s ? ancien : v;
        };
        // For a quote or a delivery the mode column isn't consulted: the mode must be the one held
        // before the choice. The delay is compared only for an invoice and the currency only for a
        // purchase, so those columns have no effect in other rows.
        if (table != u"Devis"_s && table != u"Livraisons"_s)
            QCOMPARE(e.mode, attendu(mode, avant.mode));
        else
            QCOMPARE(e.mode, avant.mode);
        if (table == u"Factures"_s)
            QCOMPARE(e.delai, delai);
        if (table == u"Achats"_s)
            QCOMPARE(e.devise, devise);
        QCOMPARE(e.referenceClient, attendu(reference, avant.referenceClient));
        QCOMPARE(e.extras.value(u"Id Représentant"_s, u"<absent>"_s), representant);
        if (representant == u"9"_s)
            QCOMPARE(s->texteRepresentant(), u"Paul Lenoir"_s);
        if (adresses) {
            // The street keeps its line break in the panel; the one-line form further down turns
            // it into a comma, giving "4 route, de Gap 05000 Gap".
            QCOMPARE(e.livraison.value(u"Adresse"_s), u"4 route\nde Gap"_s);
            QCOMPARE(e.livraison.value(u"Divers"_s), u"B12"_s);
            QCOMPARE(e.facturation.value(u"CP"_s), u"05000"_s);
            QCOMPARE(e.facturation.value(u"SIRET"_s), u"999"_s);
            QCOMPARE(e.facturation.value(u"Id TVA"_s), u"FR99"_s);
            // The mobile wins over the office phone.
            QCOMPARE(e.extras.value(u"D-Livraison|Téléphone"_s), u"06 11 22 33 44"_s);
            QCOMPARE(e.extras.value(u"D-Facturation|eMail"_s), u"garage@alpes.fr"_s);
            QCOMPARE(*s->ligneAdresseClient(), u"4 route, de Gap 05000 Gap"_s);
        } else {
            QCOMPARE(e.livraison, avant.livraison);
            QVERIFY(!e.extras.contains(u"D-Livraison|Téléphone"_s));
        }
        // A delivery also carries the billing name among its extras.
        if (table == u"Livraisons"_s)
            QCOMPARE(e.extras.value(u"D-Facturation|Nom"_s), u"Garage des Alpes"_s);
        QVERIFY(s->estModifie());
        // The card's values go to the server with the header.
        QCOMPARE(s->champsEntete().value(table == u"Achats"_s ? u"Id Fournisseur"_s : u"Id Client"_s),
                 u"102"_s);
        // A reinstallation forgets the choice.
        essai::attendre(s->recharger(false));
        // The choice lived only in memory: reading the document again brings back the client
        // stored on the server.
        QCOMPARE(s->entete().idClient, avant.idClient);
        QVERIFY(!s->estModifie());
    }

    void clientBloque_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("alerte");

        QTest::newRow("commande") << qint64(711) << u"Commandes"_s
                                  << u"Ce client a été bloqué en comptabilité, impossible de faire une commande."_s;
        QTest::newRow("livraison") << qint64(721) << u"Livraisons"_s
                                   << u"Ce client a été bloqué en comptabilité, impossible de saisir une livraison."_s;
        // The same blocked card is accepted on a purchase: an empty alert here means that the
        // choice goes through.
        QTest::newRow("achat") << qint64(741) << u"Achats"_s << QString();
    }

    void clientBloque()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, alerte);
        auto s = ouverte(id, table);
        const EnteteDevis avant = s->entete();
        // The card also brings a payment method, so a choice refused halfway would show in the
        // comparison of the whole header below.
        s->choisirClient(contact(R"({"Id": 102, "Code": "C102", "Nom": "Garage des Alpes",
                                     "I-Contentieux": "1", "I-Mode de réglement": "LCR"})"));
        if (alerte.isEmpty()) {
            QVERIFY(!s->alerteClient());
            QCOMPARE(s->entete().idClient, qint64(102));
            return;
        }
        QCOMPARE(s->alerteClient().value_or(QString()), alerte);
        QCOMPARE(s->entete(), avant);
        QVERIFY(!s->clientChoisi());
        // The alert stays until it is cleared explicitly; clearing it doesn't bring back the
        // refused client.
        s->effacerAlerteClient();
        QVERIFY(!s->alerteClient());
    }

    // The client's other addresses load with the document and follow a new client; one of them
    // fills a panel without touching its identification.
    void adressesClient()
    {
        auto s = ouverte(731, u"Factures"_s);
        // The addresses have their own request, so they may arrive after the document is open;
        // hence the retry.
        QTRY_COMPARE(s->adressesClient().size(), 1);
        const QString siret = s->entete().facturation.value(u"SIRET"_s);
        // Without this check, an empty number before and after would make the later comparison
        // pass for nothing.
        QVERIFY(!siret.isEmpty());
        // An address replaces the panel's whole postal part, blanks included: the name becomes
        // empty because this address has none. The SIRET is not part of it and stays.
        s->appliquerAdresseLigne(s->adressesClient().first(), u"Facturation"_s);
        QCOMPARE(s->entete().facturation.value(u"Adresse"_s), u"3 quai Saint-Vincent"_s);
        QCOMPARE(s->entete().facturation.value(u"Nom"_s), QString());
        QCOMPARE(s->entete().facturation.value(u"SIRET"_s), siret);
        s->appliquerAdresseLigne(s->adressesClient().first(), u"Livraison"_s);
        QCOMPARE(s->entete().livraison.value(u"Divers"_s), QString());
        // The card is the directory's contact of the document's client.
        const auto menu = AdressesDocument::menu(s->ficheClient(), s->adressesClient());
        // The client's own card comes first and the other addresses follow, so one address gives
        // two entries.
        QCOMPARE(menu.size(), 2);
        QCOMPARE(menu.at(0).libelle, u"Fiche client : Boulangerie Martin"_s);
        QCOMPARE(menu.at(1).libelle, u"3 quai Saint-Vincent - Lyon"_s);
        // Another client without addresses empties the list.
        QSignalSpy charge(s.get(), &DevisSaisie::adressesClientChargees);
        s->choisirClient(contact(carte));
        // wait() sees only signals emitted after it starts, so this relies on the addresses coming
        // back through the event loop and not within choisirClient() itself.
        QVERIFY(charge.wait(essai::delaiEchelle(5000)));
        QVERIFY(s->adressesClient().isEmpty());
        // A client unknown to the directory and not chosen here: no card, so no menu.
        annuaire.clear();
        auto autre = ouverte(731, u"Factures"_s);
        QVERIFY(!autre->ficheClient());
    }

    // Choosing a method, delay or currency offers to make it the client's default.
    void parDefaut_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("question");

        // A question is expected only when an invoice gets a non-empty value that differs from the
        // client's current default. The text after the bar quotes that default, or "aucun" when
        // there is none.
        QTest::newRow("délai nouveau")
            << qint64(731) << u"Factures"_s << u"Délai de réglement"_s << u"60 jours"_s
            << u"Souhaitez-vous modifier le délai de réglement par défaut du client ?|(actuellement : 30 jours)"_s;
        QTest::newRow("mode sans défaut")
            << qint64(731) << u"Factures"_s << u"Mode de réglement"_s << u"Chèque"_s
            << u"Souhaitez-vous modifier le mode de réglement par défaut du client ?|(actuellement : aucun)"_s;
        QTest::newRow("déjà le défaut") << qint64(731) << u"Factures"_s << u"Délai de réglement"_s
                                        << u"30 jours"_s << QString();
        QTest::newRow("vide") << qint64(731) << u"Factures"_s << u"Mode de réglement"_s << QString()
                              << QString();
        QTest::newRow("commande") << qint64(711) << u"Commandes"_s << u"Mode de réglement"_s
                                  << u"Virement"_s << QString();
    }

    void parDefaut()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, libelle);
        QFETCH(QString, valeur);
        QFETCH(QString, question);
        auto s = ouverte(id, table);
        if (libelle == u"Mode de réglement"_s)
            s->changerMode(valeur);
        else
            s->changerDelai(valeur);
        // The document takes the value in all rows; the question concerns the client's record
        // only.
        QCOMPARE(libelle == u"Mode de réglement"_s ? s->entete().mode : s->entete().delai, valeur);
        if (question.isEmpty()) {
            QVERIFY(questions.isEmpty());
            QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
            return;
        }
        QCOMPARE(questions, QStringList{question});
        QTRY_COMPARE(banc.nombre(u"enregistrer"_s), 1);
        const RequeteRecue q = banc.requetes(u"enregistrer"_s).first();
        // The request changes the directory record of client C101, not the document. The field is
        // the label behind "I-", for instance "I-Délai de réglement".
        QCOMPARE(q.champ(u"post"_s), u"Répertoire"_s);
        QCOMPARE(q.champ(u"code"_s), u"C101"_s);
        QCOMPARE(q.champ(u"I-"_s + libelle), valeur);
    }

    void parDefautRefuse()
    {
        auto s = ouverte(731, u"Factures"_s);
        modifierDefaut = false;
        // The bench answers no, so the question is recorded and no request leaves.
        s->changerDelai(u"Comptant"_s);
        QCOMPARE(questions.size(), 1);
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
        // A refusal of the server's is told in the error line.
        modifierDefaut = true;
        Panne refus;
        refus.point = u"enregistrer"_s;
        refus.erreur = u"Fiche verrouillée"_s;
        banc.serveur.panne(refus);
        s->changerDelai(u"60 jours"_s);
        QTRY_COMPARE(s->erreur().value_or(QString()), u"Erreur serveur : Fiche verrouillée"_s);
        // The server's refusal concerns the client's default; the delay chosen for this document
        // is kept.
        QCOMPARE(s->entete().delai, u"60 jours"_s);
        // A card without code names no record: the default is refused before any request.
        annuaire = {contact(R"({"Id": 101, "Code": "", "Nom": "Boulangerie Martin"})")};
        // The journal and the error line are cleared so that the last checks see this change
        // alone, not the refused one before it.
        banc.serveur.effacerJournal();
        s->definirErreur(std::nullopt);
        s->changerDelai(u"Comptant"_s);
        QTRY_COMPARE(s->erreur().value_or(QString()), u"Fiche client non modifiée"_s);
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
    }

    // A template of this computer draws the document after its save and reload: until it is
    // drawn the window stays on it, and the document drawn is the one printed.
    void impressionLocaleSansDeplacement()
    {
        banc.serveur.definir(u"modeles"_s, QJsonArray{QJsonObject{{u"nom"_s, u"Facture atelier"_s},
                                                                  {u"table"_s, u"Factures"_s}}});
        // The local templates are loaded into a shared service before the window opens, so that
        // "Facture atelier" can be found by its name.
        QVERIFY(essai::attendre(ModeleService::shared().charger(3, true)).reussi());
        gestion.definirIdsAffiches(u"Factures"_s, {731, 401});
        // A drawable PDF, as the server makes them.
        const QString modeleServeur = u"Facture"_s;
        const QByteArray pdf = *essai::attendre(DevisService::partage().apercu(
                                                    origine(), u"Factures"_s, u"DOC731"_s,
                                                    modeleServeur))
                                    .valeur;
        QList<qint64> dessines;
        // Released when its name changes: the drawing waits for the test.
        QObject barriere;
        DevisSaisie::Environnement env = environnement();
        // The lambda is a coroutine: after a suspension it reads its captures from the lambda
        // object, which must therefore outlive the drawing. dessines and barriere are held by
        // reference; they are declared before the window and so destroyed after it.
        env.renduLocal = [&dessines, &barriere, pdf](qint64, ModeleDoc,
                                                     qint64 id) -> QCoro::Task<QByteArray> {
            dessines.append(id);
            co_await qCoro(&barriere, &QObject::objectNameChanged);
            co_return pdf;
        };
        DevisSaisie s(existante(731, u"Factures"_s), env);
        essai::attendre(s.chargementInitial());
        const QString fichier = s.nomFichierPDF();
        QVERIFY(s.modifier([](EnteteDevis &e) { e.referenceClient = u"R"_s; }));
        // Clearing the journal here means that the saved page found below comes from the printing
        // itself.
        banc.serveur.effacerJournal();
        QCoro::Task<> impression = s.imprimer(u"🎨 Facture atelier"_s, false, false);
        // The drawing starts once the save and reload are over, so seeing 731 in the list is
        // enough to know that the window is now held at the barrier.
        QTRY_COMPARE(dessines, QList<qint64>{731});
        QCOMPARE(pageEnregistree().isEmpty(), false);
        QVERIFY(!s.disponible());
        // While the drawing is pending, a move is refused with false instead of being queued: 731
        // is still shown after the drawing ends, though 401 was asked for.
        QCOMPARE(essai::attendre(s.allerA(401)).valeur, std::optional<bool>(false));
        // setObjectName() signals only a real change, from empty to "dessin" here; the same name
        // again would leave the drawing suspended.
        barriere.setObjectName(u"dessin"_s);
        essai::attendre(std::move(impression));
        QCOMPARE(s.idDocument(), qint64(731));
        QCOMPARE(ouverts, QStringList{u"Factures/"_s + fichier + u":%PDF-"_s});
        QVERIFY(s.disponible());
    }

    // The type picked for an unnumbered purchase numbers it once confirmed, through a save.
    void typeAchat_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("confirme");
        QTest::addColumn<int>("sauvegardes");

        QTest::newRow("confirmé") << qint64(1) << true << 1;
        QTest::newRow("annulé") << qint64(1) << false << 0;
        // Neither an unknown type nor the blank one raises the question, so the yes prepared in
        // the confirme column has no effect.
        QTest::newRow("type inconnu") << qint64(99) << true << 0;
        QTest::newRow("blanc") << qint64(0) << true << 0;
    }

    void typeAchat()
    {
        QFETCH(qint64, type);
        QFETCH(bool, confirme);
        QFETCH(int, sauvegardes);
        auto s = ouverte(741, u"Achats"_s);
        QVERIFY(s->reponse()->types.size() >= 2);
        // The same yes or no answer of the bench serves this confirmation and the client's
        // defaults.
        modifierDefaut = confirme;
        essai::attendre(s->confirmerTypeAchat(type));
        // Purchases send recomputes and saves through the same point, so the phase field tells
        // them apart; the comparison adds 1 for a save and 0 otherwise.
        int pages = 0;
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|page"_s))
            pages += q.champ(u"phase"_s) == u"page-enregistrer"_s;
        QCOMPARE(pages, sauvegardes);
        // The question is asked whether it is then accepted or not, and it names the type, the
        // first of the list here.
        if (type == 1)
            QCOMPARE(questions, QStringList{u"Souhaitez-vous numéroter le document "_s +
                                            s->reponse()->types.first().nom + u" ?|"_s});
        else
            QVERIFY(questions.isEmpty());
        if (sauvegardes) {
            QCOMPARE(champ(pageEnregistree(), u"Type"_s), u"1"_s);
            QCOMPARE(s->entete().typeAchat, qint64(1));
        } else {
            QCOMPARE(s->entete().typeAchat, qint64(0));
        }
    }

    // A purchase's currency, due date, bank, addressee and representative.
    void conditionsAchat()
    {
        auto s = ouverte(741, u"Achats"_s);
        const QStringList devises = s->reponse()->devises;
        // The euro heads the list and appears once, even though it is stored differently from the
        // other currencies.
        QCOMPARE(s->optionsDevises().first(), u"€"_s);
        QCOMPARE(s->optionsDevises().count(u"€"_s), 1);
        // A stored currency the reply no longer lists is offered last, until another is chosen.
        s->modifier([](EnteteDevis &e) { e.devise = u"CHF"_s; });
        QCOMPARE(s->optionsDevises().last(), u"CHF"_s);
        // The euro is stored as an empty text and turned back into "€" for display only, so code
        // that reads the header must treat an empty currency as euros.
        s->changerDevise(u"€"_s);
        QCOMPARE(s->entete().devise, QString());
        QCOMPARE(s->deviseAffichee(), u"€"_s);
        QVERIFY(!s->optionsDevises().contains(u"CHF"_s));
        // Choosing "€" never asks; another currency asks for the supplier (not in the directory).
        QVERIFY(questions.isEmpty());
        // A due date typed by hand drops the delay.
        s->modifier([](EnteteDevis &e) { e.delai = u"30 jours"_s; });
        s->changerEcheance(u"20/01/2027"_s);
        QCOMPARE(s->entete().delai, QString());
        QCOMPARE(s->champsEntete().value(u"Echéance"_s), u"20/01/2027"_s);
        // The bank is no header field.
        const auto avant = s->champsEntete();
        // The bank changes in the header, yet the map of fields sent for the header stays the same
        // as before.
        s->changerBanque(u"512999"_s);
        QCOMPARE(s->entete().banque, u"512999"_s);
        QCOMPARE(s->champsEntete(), avant);
        // The supplier's contacts: attached to it, not coded "x…".
        annuaire = {contact(R"({"Id": 5, "Code": "P5", "Nom": "Mme Roux", "Id Société": 102})"),
                    contact(R"({"Id": 6, "Code": "x6", "Nom": "Ancien", "Id Société": 102})"),
                    contact(R"({"Id": 7, "Code": "P7", "Nom": "Autre", "Id Société": 55})")};
        // Of the three contacts, 5 remains: 6 has a code starting with x, and 7 is attached to 55,
        // not to supplier 102.
        QCOMPARE(s->entete().idClient, qint64(102));
        const auto contacts = s->contactsFournisseur();
        QCOMPARE(contacts.size(), 1);
        // The addressee is kept by name and the representative by id. The representative needn't
        // belong to the supplier: contact 7, left out of the list above, is accepted.
        s->choisirAdressee(contacts.first());
        QCOMPARE(s->champsEntete().value(u"Adressée"_s), u"Mme Roux"_s);
        s->choisirRepresentant(annuaire.at(2));
        QCOMPARE(s->champsEntete().value(u"Id Représentant"_s), u"7"_s);
        QCOMPARE(s->texteRepresentant(), u"Autre"_s);
    }

    void supprimerSansCode()
    {
        lignesEnregistrables(u"Lignes Factures"_s, {u"L7311"_s});
        const ModeleVente m = ModeleVente::depuisTable(u"Factures"_s);
        // An empty line code gives an APIError before any request leaves, so no record can be
        // touched by a deletion that names none.
        const auto r = essai::attendre(DevisService::partage().supprimerLignes(origine(), QString(), u"F1"_s, m));
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
        QVERIFY(essai::attendre(DevisService::partage().supprimerLignes(origine(), u"L7311"_s, u"DOC731"_s, m))
                    .reussi());
        const auto e = banc.requetes(u"enregistrer"_s);
        QCOMPARE(e.size(), 1);
        // The deletion is posted on the lines' table, while top names the parent as table and code
        // joined by a bar.
        QCOMPARE(e.first().champ(u"post"_s), u"Lignes Factures"_s);
        QCOMPARE(e.first().champ(u"top"_s), u"Factures|DOC731"_s);
    }

    void reordonner()
    {
        const ModeleVente m = ModeleVente::depuisTable(u"Devis"_s);
        lignesEnregistrables(u"Lignes Devis"_s, {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s});
        const QMap<QString, qint64> ordres{{u"A"_s, 1}, {u"B"_s, 2}, {u"C"_s, 3}, {u"D"_s, 4}, {u"E"_s, 5}};
        QVERIFY(essai::attendre(DevisService::partage().reordonner(origine(), {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}, ordres, m)).reussi());
        // The requested order matches the current one, 1 to 5, so there is nothing to send: only
        // lines whose rank changes cost a request.
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
        // Moving E to the front shifts all the others by one: E goes from 5 to 1, A from 1 to 2,
        // and so on to D from 4 to 5, hence five requests.
        QVERIFY(essai::attendre(DevisService::partage().reordonner(origine(), {u"E"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s}, ordres, m)).reussi());
        const auto e = banc.requetes(u"enregistrer"_s);
        QCOMPARE(e.size(), 5);
        QStringList ordresEnvoyes;
        for (const auto &q : e)
            ordresEnvoyes.append(q.champ(u"code"_s) + q.champ(u"Ordre"_s));
        // Sorting makes the check independent of the order in which the requests reached the
        // server. Each entry is a code and its new rank, such as E1.
        ordresEnvoyes.sort();
        QCOMPARE(ordresEnvoyes, (QStringList{u"A2"_s, u"B3"_s, u"C4"_s, u"D5"_s, u"E1"_s}));
    }
};

TAVOREL_ESSAI_MAIN(TestDevisSaisie)
#include "tst_DevisSaisie.moc"
