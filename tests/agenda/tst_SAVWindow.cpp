/*
 * Checks the after-sales record at two levels: SAVEtat alone for loading, saving and lookup rules,
 * and SAVWindow where widgets or a question box matter. A test builds its state from
 * environnement, waits with attendrePret, edits by copying v(), changing the copy and passing it
 * to setV, then saves with enregistrer. Results are read both from the state and from the requests
 * the bench's server logged. The bench, session and close counter are members shared by the tests,
 * so init logs in again and zeroes the counter before each row, and the counts of saves presume a
 * log that holds none at that point.
 */
#include "Attente.h"
#include "BoiteMessage.h"
#include "BancApp.h"
#include "CaptureFenetre.h"
#include "ConnexionMarie.h"
#include "ListesAutreSociete.h"
#include "EnvironnementEssai.h"

#include "agenda/SAVWindow.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Whether a request names company `societe`, in its form or in its address.
bool nommeSociete(const RequeteRecue &q, qint64 societe)
{
    // Compared as whole text, so company 3 matches "3" but not "30". Either place is enough.
    const QString n = QString::number(societe);
    return q.champ(u"societe"_s) == n || q.parametre(u"societe"_s) == n;
}

} // namespace

// The after-sales record window against the test server: loading a record with its product
// and lists, saving new records and finding them again (by code, by the customer's new row, or
// not), the refusals before sending, the moves between records, the reference lookup, the form.
class tst_SAVWindow : public QObject
{
    Q_OBJECT

    BancApp banc;
    AuthViewModel auth;
    // Outlives each test, so ids that voisins puts here can still be present in later tests;
    // listesApresChangementDeSociete uses a state of its own instead.
    GestionState gestion;
    // Counts calls of the fermer callback, which only etat installs; windows built from
    // environnement leave it alone.
    int fermetures = 0;

    SAVEtat::Environnement environnement()
    {
        // Carries plain pointers to the fixture's members, so a state built from it must not
        // outlive the test object.
        SAVEtat::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        // A fixed day makes the dates predictable: a new record's entry and status dates, and the
        // line added to the history, all read 05/03/2026.
        e.jour = [] { return QDate(2026, 3, 5); };
        return e;
    }

    // Returns while the record may still be loading, which lets voisins look at the state early;
    // other callers wait with attendrePret first.
    std::unique_ptr<SAVEtat> etat(FenetreSAV f)
    {
        SAVEtat::Environnement e = environnement();
        e.fermer = [this] { ++fermetures; };
        auto a = std::make_unique<SAVEtat>(f, std::move(e));
        a->demarrer();
        return a;
    }

    static bool attendrePret(SAVEtat &a)
    {
        // An error ends the wait as well, so true does not mean loaded: a test that needs the
        // record checks pret() afterwards, and introuvable relies on getting here with pret()
        // false.
        return essai::attendreQue([&] { return a.pret() || a.erreur().has_value(); }, 10000);
    }

    static bool attendreListes(SAVEtat &a)
    {
        // Watches the equipment types only. The statuses are a separate list with its own request.
        return essai::attendreQue([&] { return !a.typesMateriel().isEmpty(); }, 10000);
    }

    QList<RequeteRecue> enregistrements() const { return banc.requetes(u"enregistrer"_s); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // Qt Test calls init before every data row, not just once per test function, so each row
        // starts with its own login.
        QVERIFY(essai::connecterMarie(banc, auth));
        fermetures = 0;
    }

    void chargeUnSAV()
    {
        auto a = etat({801, std::nullopt});
        QVERIFY(attendrePret(*a));
        QVERIFY(a->pret());
        QCOMPARE(a->code(), u"SV801"_s);
        QCOMPARE(a->titre(), u"SAV S2026-001"_s);
        QCOMPARE(a->v().dateEntree, u"05/03/2026"_s);
        // Line breaks are \n in the state, although a save sends them as \r (see nouveauSAV).
        QCOMPARE(a->v().defauts, u"Écran noir\nNe charge plus"_s);
        QVERIFY(a->v().garantie);
        QCOMPARE(a->referenceSaisie(), u"ÉCRAN-15"_s);
        QCOMPARE(a->designation(), u"Produit n°1"_s);
        // Filling the record from the server must not count as an edit, or closing an untouched
        // window would ask to save.
        QVERIFY(!a->modifiee());
        QVERIFY(attendreListes(*a));
        QCOMPARE(a->statuts().size(), 3);
        QCOMPARE(a->typesMateriel().first().libelle, u"Ordinateur portable"_s);
        const QList<RequeteRecue> listes = banc.requetes(u"tl/bloc/app|listes"_s);
        // One request for the statuses and one for the equipment types.
        QCOMPARE(listes.size(), 2);
        for (const RequeteRecue &q : listes)
            QCOMPARE(q.champ(u"genre"_s), u"table"_s);
        // Goes through the whole log rather than the lists alone, so a request of the load that
        // forgets the company fails here.
        for (const RequeteRecue &q : banc.serveur.journal())
            QVERIFY(nommeSociete(q, 3));
    }

    // The lists are the window's company's: another company chosen while they are asked, its
    // own lists in the shared cache when the replies come, leaves the window with its own.
    void listesApresChangementDeSociete()
    {
        // Has to come before demarrer, which sends the list requests that must still be unanswered
        // when the company changes.
        essai::listesEnRetard(banc);
        // The main window's state, its cache empty.
        GestionState principale;
        SAVEtat::Environnement e = environnement();
        e.gestion = &principale;
        auto a = std::make_unique<SAVEtat>(FenetreSAV{801, std::nullopt}, std::move(e));
        a->demarrer();
        // Company 5 gets a single entry per list, with id 9. If the window took those, it would
        // show 1 status instead of 3, and "Statut de Négoce" in place of "Reçu".
        QVERIFY(essai::listesDeLaSociete5(
            banc, auth, principale, true,
            {{u"Statuts SAV"_s, {{u"9"_s, u"Statut de Négoce"_s}}},
             {u"Types de Matériels SAV"_s, {{u"9"_s, u"Matériel de Négoce"_s}}}}));
        QVERIFY(attendreListes(*a));
        // attendreListes has only seen the types arrive, so the statuses get a wait of their own.
        QVERIFY(essai::attendreQue([&] { return a->statuts().size() == 3; }, 10000));
        QCOMPARE(a->statuts().first().libelle, u"Reçu"_s);
        QCOMPARE(a->typesMateriel().size(), 3);
        QCOMPARE(a->typesMateriel().first().libelle, u"Ordinateur portable"_s);
    }

    void introuvable()
    {
        auto a = etat({999, std::nullopt});
        QVERIFY(attendrePret(*a));
        QVERIFY(!a->pret());
        QCOMPARE(a->erreur(), SAVEtat::texteIntrouvable);
    }

    // A new record is sent with its 23 columns and no code, then found again: by the code the
    // server answers, else by the customer's row that appeared with the save; a row of the
    // customer that was there before is never taken for it.
    void nouveauSAV_data()
    {
        QTest::addColumn<qint64>("idHors");
        QTest::addColumn<QString>("switch_");
        QTest::addColumn<bool>("trouve");
        // Ids the other rows' saves never gave (the client's list cache outlives a test).
        QTest::newRow("par le code") << qint64(810) << QString() << true;
        // No code comes back in this row, which leaves the customer's new row as the only way to
        // the record.
        QTest::newRow("par la nouvelle ligne du client")
            << qint64(820) << u"lignesOngletsSansCode"_s << true;
        QTest::newRow("introuvable, anciennes lignes du client ignorées")
            << qint64(830) << u"lignesOngletsCachees"_s << false;
    }
    void nouveauSAV()
    {
        QFETCH(qint64, idHors);
        QFETCH(QString, switch_);
        QFETCH(bool, trouve);
        // The saved record takes the id after this one: 810 gives id 811, code SV811 and title
        // "SAV S811".
        banc.serveur.definir(u"lignesOngletsHors"_s, QJsonArray{QJsonObject{{u"Id"_s, idHors}}});
        if (!switch_.isEmpty())
            banc.serveur.definir(switch_, true);
        // A new record has id 0 and a fresh UUID; an existing one has its id and no UUID.
        auto a = etat({0, QUuid::createUuid()});
        QVERIFY(attendrePret(*a));
        QCOMPARE(a->titre(), u"Nouveau SAV"_s);
        QCOMPARE(a->v().dateEntree, u"05/03/2026"_s);
        QCOMPARE(a->v().dateStatut, u"05/03/2026"_s);
        // The dates filled in by default are not edits.
        QVERIFY(!a->modifiee());
        SAVSaisie v = a->v();
        v.idClient = 101;
        v.autre = u"Tablette"_s;
        v.defauts = u"Vitre\nfêlée"_s;
        a->setV(v);
        const bool ok = essai::attendre(a->enregistrer(true)).valeur.value_or(false);
        QCOMPARE(ok, trouve);
        const QList<RequeteRecue> envois = enregistrements();
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"post"_s), u"SAVs"_s);
        QCOMPARE(envois.first().champ(u"code"_s), QString());
        QVERIFY(nommeSociete(envois.first(), 3));
        QCOMPARE(envois.first().champ(u"Id Client"_s), u"101"_s);
        // The line break typed as \n leaves as \r, and the reloaded record below shows \n again,
        // so the conversion runs both ways.
        QCOMPARE(envois.first().champ(u"Défauts annoncés"_s), u"Vitre\rfêlée"_s);
        // Nobody chosen is sent as "0".
        QCOMPARE(envois.first().champ(u"Id Technicien"_s), u"0"_s);
        QCOMPARE(envois.first().champ(u"Date Entrée"_s), u"05/03/2026"_s);
        // Holds even when the record is not found again: the server accepted the save, so nothing
        // is left to send.
        QVERIFY(!a->modifiee());
        if (trouve) {
            QCOMPARE(a->erreur(), std::nullopt);
            QCOMPARE(a->id(), idHors + 1);
            QCOMPARE(a->code(), u"SV%1"_s.arg(idHors + 1));
            QCOMPARE(a->titre(), u"SAV S%1"_s.arg(idHors + 1));
            QCOMPARE(a->v().defauts, u"Vitre\nfêlée"_s);
            // enregistrer(true) asks to close after saving, and the window closes once the record
            // is found.
            QCOMPARE(fermetures, 1);
            return;
        }
        QCOMPARE(a->erreur(), SAVEtat::texteNonRetrouve);
        QCOMPARE(a->id(), 0);
        // The close that was asked for is given up, so the user can read the message.
        QCOMPARE(fermetures, 0);
        // The record exists on the server: the next save updates it.
        v = a->v();
        v.casier = u"C2"_s;
        a->setV(v);
        // Still false, since the customer's rows remain hidden and the record cannot be found this
        // time either.
        QVERIFY(!essai::attendre(a->enregistrer(false)).valeur.value_or(false));
        QCOMPARE(enregistrements().size(), 2);
        // The code makes this save an update: with idHors 830 it is SV831, where the first save
        // sent an empty one. Without it a second record would be created.
        QCOMPARE(enregistrements().at(1).champ(u"code"_s), u"SV%1"_s.arg(idHors + 1));
    }

    void refusAvantEnvoi_data()
    {
        QTest::addColumn<qint64>("client");
        QTest::addColumn<QString>("autre");
        QTest::addColumn<QString>("erreur");
        // Both are missing here and the customer's message is expected, so the customer is checked
        // first.
        QTest::newRow("sans client ni produit") << qint64(0) << QString()
                                                << SAVEtat::texteClientManquant;
        // Spaces and tabs alone do not describe a product.
        QTest::newRow("autre blanc") << qint64(101) << u" \t "_s << SAVEtat::texteProduitManquant;
    }
    void refusAvantEnvoi()
    {
        QFETCH(qint64, client);
        QFETCH(QString, autre);
        QFETCH(QString, erreur);
        auto a = etat({0, QUuid::createUuid()});
        QVERIFY(attendrePret(*a));
        SAVSaisie v = a->v();
        v.idClient = client;
        v.autre = autre;
        // In the first row the customer and the other text keep their empty values, so this field
        // is what makes the record modified.
        v.casier = u"A1"_s;
        a->setV(v);
        // The expected answer is false, so a save that gives no value counts as true and fails the
        // test.
        QVERIFY(!essai::attendre(a->enregistrer(true)).valeur.value_or(true));
        QCOMPARE(a->erreur(), erreur);
        QVERIFY(a->modifiee());
        QCOMPARE(enregistrements().size(), 0);
        QCOMPARE(fermetures, 0);
    }

    // Unchanged: closes without sending. A failed save keeps the edits and says why.
    void inchangeEtEchec()
    {
        auto a = etat({802, std::nullopt});
        QVERIFY(attendrePret(*a));
        QVERIFY(essai::attendre(a->enregistrer(true)).valeur.value_or(false));
        QCOMPARE(fermetures, 1);
        QCOMPARE(enregistrements().size(), 0);
        Panne panne;
        panne.point = u"enregistrer"_s;
        panne.erreur = u"Fiche verrouillée."_s;
        banc.serveur.panne(panne);
        SAVSaisie v = a->v();
        v.observations = u"Client prévenu"_s;
        a->setV(v);
        QVERIFY(!essai::attendre(a->enregistrer(true)).valeur.value_or(true));
        QCOMPARE(a->erreur(), u"Fiche verrouillée."_s);
        QVERIFY(a->modifiee());
        QCOMPARE(a->v().observations, u"Client prévenu"_s);
        // Still the one close of the unchanged save above; the failed save adds none.
        QCOMPARE(fermetures, 1);
    }

    void voisins_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<std::optional<qint64>>("precedent");
        QTest::addColumn<std::optional<qint64>>("suivant");
        QTest::newRow("premier") << qint64(801) << std::optional<qint64>() << std::optional<qint64>(802);
        QTest::newRow("dernier") << qint64(803) << std::optional<qint64>(802) << std::optional<qint64>();
        QTest::newRow("nouveau") << qint64(0) << std::optional<qint64>() << std::optional<qint64>();
    }
    void voisins()
    {
        QFETCH(qint64, id);
        QFETCH(std::optional<qint64>, precedent);
        QFETCH(std::optional<qint64>, suivant);
        // Set before the state is built, because the neighbours come from the order of the
        // displayed ids, not from the server.
        gestion.definirIdsAffiches(u"SAV"_s, {801, 802, 803});
        auto a = etat({id, id ? std::nullopt : std::optional(QUuid::createUuid())});
        // Read before the record has loaded: 801 already has 802 after it and nothing before it.
        QCOMPARE(a->voisins(), std::pair(precedent, suivant));
        QVERIFY(attendrePret(*a));
    }

    // Moving away from edits asks first: "Enregistrer" saves then moves, "Ne pas enregistrer"
    // drops them, "Annuler" stays.
    void naviguer_data()
    {
        // The columns are the button pressed, the record shown in the end and the number of saves
        // sent.
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("envois");
        QTest::newRow("enregistrer") << u"Enregistrer"_s << qint64(803) << 1;
        QTest::newRow("ne pas enregistrer") << u"Ne pas enregistrer"_s << qint64(803) << 0;
        QTest::newRow("annuler") << u"Annuler"_s << qint64(802) << 0;
    }
    void naviguer()
    {
        QFETCH(QString, reponse);
        QFETCH(qint64, id);
        QFETCH(int, envois);
        SAVWindow w({802, std::nullopt}, environnement());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(attendrePret(w.etat()));
        // A text of its own per row: the client's list cache outlives a row.
        const QString casier = QTest::currentDataTag();
        SAVSaisie v = w.etat().v();
        v.casier = casier;
        w.etat().setV(v);
        // A wait of 0 hands back the move while its question is still open. Waiting for its end
        // here would block, as the answer is only given on the next line.
        auto tache = essai::attendre(w.naviguer(803), 0);
        essai::repondre(reponse);
        QTRY_COMPARE(w.etat().id(), id);
        // The id alone does not show that the record has arrived; its code does. After "Annuler"
        // it is SV802 from the start.
        QVERIFY(essai::attendreQue([&] { return w.etat().code() == u"SV%1"_s.arg(id); }, 10000));
        // Record 803 has an empty casier, so text left here would mean the edit had followed the
        // move. After "Annuler" the edit must still be there.
        QTRY_COMPARE(w.etat().v().casier, id == 802 ? casier : QString());
        QCOMPARE(enregistrements().size(), envois);
        if (envois)
            QCOMPARE(enregistrements().first().champ(u"Casier"_s), casier);
    }

    // Return in the reference field: case, accents and blanks aside, the first product.
    void reference_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<qint64>("produit");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("erreur");
        // The field is rewritten with the product's own reference, accent and capitals included.
        QTest::newRow("casse et accents") << u"  ecran-15\t"_s << qint64(1) << u"ÉCRAN-15"_s
                                          << QString();
        QTest::newRow("deux produits") << u"imp-200"_s << qint64(2) << u"IMP-200"_s << QString();
        // A failed lookup keeps product 2 and the text as typed, while the message quotes it
        // without its blanks.
        QTest::newRow("inconnue") << u" XYZ "_s << qint64(2) << u" XYZ "_s
                                  << u"Aucun produit de référence « XYZ »."_s;
        // A blank reference removes the product (2 becomes 0) and is no error.
        QTest::newRow("vide") << u"  "_s << qint64(0) << u"  "_s << QString();
    }
    void reference()
    {
        QFETCH(QString, saisie);
        QFETCH(qint64, produit);
        QFETCH(QString, reference);
        QFETCH(QString, erreur);
        auto a = etat({803, std::nullopt});
        QVERIFY(attendrePret(*a));
        // The starting point the rows count on: product 2 must change to 1, stay or be cleared.
        QCOMPARE(a->v().idProduit, 2);
        a->setReferenceSaisie(saisie);
        a->chercherReference();
        // No wait is needed: the product is settled when chercherReference returns.
        QCOMPARE(a->v().idProduit, produit);
        QCOMPARE(a->referenceSaisie(), reference);
        QCOMPARE(a->erreur().value_or(QString()), erreur);
    }

    // The form follows the record: the product's designation, the people's remove buttons,
    // the pickers' options, the history; a status chosen adds its line.
    void formulaire()
    {
        SAVWindow w({802, std::nullopt}, environnement());
        w.resize(780, 760);
        w.show();
        QVERIFY(attendrePret(w.etat()));
        QVERIFY(attendreListes(w.etat()));
        QCOMPARE(w.windowTitle(), u"SAV S2026-002"_s);
        auto *statut = w.findChild<QComboBox *>(u"statut"_s);
        auto *type = w.findChild<QComboBox *>(u"typeMateriel"_s);
        QCOMPARE(statut->currentText(), u"En réparation"_s);
        QCOMPARE(statut->count(), 3);
        QCOMPARE(type->currentText(), u"Imprimante"_s);
        // One more option than the three types of the list, while the statuses have exactly their
        // three.
        QCOMPARE(type->count(), 4);
        // isVisibleTo asks whether the button itself is hidden within the window: this record has
        // a customer but no technician.
        QVERIFY(w.findChild<QToolButton *>(u"clientEnlever"_s)->isVisibleTo(&w));
        QVERIFY(!w.findChild<QToolButton *>(u"technicienEnlever"_s)->isVisibleTo(&w));
        QVERIFY(!essai::capturer(&w, u"sav-fiche"_s).isEmpty());

        statut->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
        // signal is sent by hand.
        Q_EMIT statut->activated(2);
        QCOMPARE(w.etat().v().statut, 11);
        QCOMPARE(w.etat().v().dateStatut, u"05/03/2026"_s);
        // Lines are separated by \r, with a tab between date and label. The new line goes last
        // although 05/03 is earlier than 10/03: the order is that of the changes, not of the
        // dates.
        QCOMPARE(w.etat().v().historique,
                 u"09/03/2026\tReçu\r10/03/2026\tEn réparation\r05/03/2026\tRendu"_s);
        QCOMPARE(w.windowTitle(), u"SAV S2026-002 — Modifié"_s);
        QVERIFY(w.findChild<QLabel *>(u"designation"_s)->text().isEmpty());

        auto *reference = w.findChild<QLineEdit *>(u"reference"_s);
        reference->setFocus();
        QTest::keyClicks(reference, u"ecran-15"_s);
        // Typing alone selects no product; Return starts the lookup.
        QCOMPARE(w.etat().v().idProduit, 0);
        QTest::keyClick(reference, Qt::Key_Return);
        QCOMPARE(w.etat().v().idProduit, 1);
        QCOMPARE(reference->text(), u"ÉCRAN-15"_s);
        QCOMPARE(w.findChild<QLabel *>(u"designation"_s)->text(), u"Produit n°1"_s);

        // A customer chosen again drops the contact person; removed, the person stays.
        SAVSaisie v = w.etat().v();
        v.idInterlocuteur = 105;
        w.etat().setV(v);
        w.etat().choisirClient(102);
        QCOMPARE(w.etat().v().idInterlocuteur, 0);
        v = w.etat().v();
        v.idInterlocuteur = 105;
        w.etat().setV(v);
        w.findChild<QToolButton *>(u"clientEnlever"_s)->click();
        QCOMPARE(w.etat().v().idClient, 0);
        QCOMPARE(w.etat().v().idInterlocuteur, 105);
        QVERIFY(!w.findChild<QToolButton *>(u"clientEnlever"_s)->isVisibleTo(&w));
    }

    void nouveauCapture()
    {
        SAVWindow w({0, QUuid::createUuid()}, environnement());
        w.resize(780, 760);
        w.show();
        QVERIFY(attendrePret(w.etat()));
        QVERIFY(attendreListes(w.etat()));
        QCOMPARE(w.windowTitle(), u"Nouveau SAV"_s);
        QCOMPARE(w.findChild<QLineEdit *>(u"dateEntree"_s)->text(), u"05/03/2026"_s);
        // Without a status the picker shows a single space, not an empty text.
        QCOMPARE(w.findChild<QComboBox *>(u"statut"_s)->currentText(), u" "_s);
        QVERIFY(!essai::capturer(&w, u"sav-nouveau"_s).isEmpty());
    }
};

// The .moc include that follows is required because a Q_OBJECT class is declared in a .cpp;
// without it the program does not link.
TAVOREL_ESSAI_MAIN_IHM(tst_SAVWindow)
#include "tst_SAVWindow.moc"
