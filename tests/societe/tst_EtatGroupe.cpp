/*
 * Drives EtatGroupe, and GroupeWindow built on it, against a test server that is started once for
 * the class, and checks both the state they expose and the requests the server has journaled.
 * Before each test a new staff session replaces the old one and the journal is emptied, so request
 * counts start from zero. A test first puts data or a Panne on the server, then opens a state or a
 * window, acts on it and waits for the task or polls with QTRY. Saves arrive at the "enregistrer"
 * point, while the other group actions share one point and are told apart by their "action" field.
 */
#include "BancApp.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "SessionSociete.h"

#include "commun/BoutonAvecHover.h"
#include "commun/Notifications.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/OrigineFiche.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"
#include "societe/AjoutUtilisateurDialogue.h"
#include "societe/EtatGroupe.h"
#include "societe/GroupeWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace tst_EtatGroupe_ns {

using namespace Qt::StringLiterals;

namespace {

// Several actions share this point, so counting one of them goes through actions(). Records go
// elsewhere, which is why a test that expects silence checks both this point and "enregistrer".
const QString point = u"tl/bloc/app|societe"_s;

// The JSON must be an object that depuisJSON accepts, because the optional is dereferenced at
// once.
LigneBrute ligne(const char *json)
{
    return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
}

// Sets the id and the name only; the other fields keep their defaults.
Contact contact(qint64 id, const QString &nom)
{
    Contact c;
    c.id = id;
    c.nom = nom;
    return c;
}

} // namespace

// The user-group window against the test server: first save, rename, users, additions with
// and without credentials, the reply decoding, the company switch.
class tst_EtatGroupe : public QObject
{
    Q_OBJECT

    BancApp banc;
    // connecter() replaces this object, and the states and windows receive it as a raw pointer.
    // They therefore have to be created after the last connecter() of a test and be gone before
    // the next one; as locals of the test functions they are.
    std::unique_ptr<AuthViewModel> auth;
    // Counts the calls of the closing callback that etat() hands to the state. Windows built
    // directly by a test do not touch it.
    int fermetures = 0;

    // Without a row the state is that of a new group. The initial load is awaited here, so its
    // requests are already in the journal when a test starts counting.
    std::unique_ptr<EtatGroupe> etat(std::optional<LigneBrute> l = std::nullopt)
    {
        auto e = std::make_unique<EtatGroupe>(FenetreGroupe{l, QUuid::createUuid()}, auth.get(),
                                              [this] { ++fermetures; });
        (void)essai::attendre(e->chargementInitial());
        return e;
    }

    // Keeps the order of the journal, so first() and last() are the oldest and the newest request
    // of that action.
    QList<RequeteRecue> actions(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

    // The journal is cleared last, otherwise the requests of the login itself would be counted by
    // the tests. A failing QVERIFY leaves only this helper, not the test function that called it.
    void connecter(bool staff)
    {
        banc.remettreAZero();
        auth = essai::connecterMarie(banc, staff);
        QVERIFY(auth);
        banc.serveur.effacerJournal();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        connecter(true);
        fermetures = 0;
    }

    // In the "utilisateurs" column, -1 stands for a readable reply without a list, which differs
    // from an empty list. Where "lisible" is false the number is not compared at all.
    void decodage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lisible");
        QTest::addColumn<int>("utilisateurs");
        QTest::newRow("complet") << QByteArray(R"({"ok": true, "utilisateurs": [{"id": 4, "nom": "A", "login": ""}]})")
                                 << true << 1;
        QTest::newRow("sans utilisateurs") << QByteArray(R"({"ok": true})") << true << -1;
        // One user without a login field makes the whole reply unreadable, whereas the empty login
        // of the first row is accepted: the field must be there, but it may be empty.
        QTest::newRow("login absent") << QByteArray(R"({"utilisateurs": [{"id": 4, "nom": "A"}]})") << false << 0;
        QTest::newRow("id texte") << QByteArray(R"({"utilisateurs": [{"id": "4", "nom": "A", "login": "a"}]})")
                                  << false << 0;
        QTest::newRow("manque") << QByteArray(R"({"ok": true, "manque": true})") << true << -1;
    }
    void decodage()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lisible);
        QFETCH(int, utilisateurs);
        const auto r = EtatGroupe::ReponseGroupe::depuisJSON(QJsonDocument::fromJson(json).object());
        QCOMPARE(r.has_value(), lisible);
        if (r)
            QCOMPARE(r->utilisateurs ? int(r->utilisateurs->size()) : -1, utilisateurs);
    }

    // Every row is searched for the code "G2". In the first one the search passes over id 5 and
    // returns 6; a numeric code, a missing list or a missing code gives no id rather than an
    // error.
    void idDuCode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::newRow("trouvé") << QByteArray(R"({"listes": {"groupes": [{"Id": 5, "Code": "G1"}, {"Id": 6, "Code": "G2"}]}})")
                                << std::optional<qint64>(6);
        QTest::newRow("code numérique") << QByteArray(R"({"listes": {"groupes": [{"Id": 7, "Code": 2}]}})")
                                        << std::optional<qint64>();
        QTest::newRow("sans listes") << QByteArray("{}") << std::optional<qint64>();
        QTest::newRow("absent") << QByteArray(R"({"listes": {"groupes": [{"Id": 5, "Code": "G1"}]}})")
                                << std::optional<qint64>();
    }
    void idDuCode()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<qint64>, id);
        QCOMPARE(EtatGroupe::idDuCode(QJsonDocument::fromJson(json).object(), u"G2"_s), id);
    }

    // Opening a new group sends nothing to either point. The first save sends an empty code with
    // the trimmed name, a single "lire" follows, and the state then holds an id, a code and the
    // title of an existing group.
    void premierEnregistrement()
    {
        auto e = etat();
        QCOMPARE(e->titre(), u"Nouveau groupe"_s);
        QVERIFY(banc.requetes(point).isEmpty());
        QVERIFY(banc.requetes(u"enregistrer"_s).isEmpty());
        // The spy records only what is emitted after its construction, so it has to exist before
        // the save.
        QSignalSpy notifications(&Notifications::shared(), &Notifications::groupesModifiesRecue);
        e->setNom(u"  Logistique "_s);
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(true));
        const QList<RequeteRecue> saves = banc.requetes(u"enregistrer"_s);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().champ(u"post"_s), u"Groupes"_s);
        // Qt treats a null and an empty string as equal, so this holds for an empty value as well.
        QCOMPARE(saves.first().champ(u"code"_s), QString());
        QCOMPARE(saves.first().champ(u"Nom"_s), u"Logistique"_s);
        QCOMPARE(actions(u"lire"_s).size(), 1);
        QVERIFY(e->id() > 0);
        QVERIFY(!e->code().isEmpty());
        QCOMPARE(e->titre(), u"Groupe Logistique"_s);
        QCOMPARE(e->nom(), u"Logistique"_s);
        QVERIFY(!e->estModifie());
        QCOMPARE(notifications.size(), 1);
        // The rights of the new group were read for its id.
        QCOMPARE(e->infos().id(), e->id());
    }

    void existant()
    {
        // The outer key is the company, the inner one the name of the group, and the list holds
        // its users. The second user has an empty login and still counts, hence the two users
        // expected below.
        QJsonObject membres = QJsonDocument::fromJson(
            R"({"3": {"Commerciaux": [{"id": 101, "nom": "Martin", "login": "martin"},
                                      {"id": 102, "nom": "Sans login", "login": ""}]}})").object();
        banc.serveur.definir(u"groupesUtilisateurs"_s, membres);
        auto e = etat(ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"));
        QCOMPARE(e->titre(), u"Groupe Commerciaux"_s);
        QCOMPARE(actions(u"groupe-utilisateurs"_s).size(), 1);
        QCOMPARE(actions(u"groupe-utilisateurs"_s).first().champ(u"groupe"_s), u"Commerciaux"_s);
        QCOMPARE(e->utilisateurs().size(), 2);
        QCOMPARE(e->infos().valeurs().value(u"I-Répertoire"_s), u"Lecture"_s);
        // A change of blanks only around the name sends no record.
        e->setNom(u"Commerciaux "_s);
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(true));
        QVERIFY(banc.requetes(u"enregistrer"_s).isEmpty());
        // A rename sends the code and the trimmed name.
        e->setNom(u"Ventes\t"_s);
        QCOMPARE(essai::attendre(e->enregistrer(true)).valeur, std::optional<bool>(true));
        QCOMPARE(banc.requetes(u"enregistrer"_s).size(), 1);
        QCOMPARE(banc.requetes(u"enregistrer"_s).first().champ(u"code"_s), u"GR61"_s);
        QCOMPARE(banc.requetes(u"enregistrer"_s).first().champ(u"Nom"_s), u"Ventes"_s);
        // Two saves succeeded but only one closing is counted: the one started with true. The save
        // with false leaves the window open.
        QCOMPARE(fermetures, 1);
    }

    // A name saved as "Ventes" and typed again with blanks around it is the same name: no
    // record and no rights are sent, whether the group was loaded or just created.
    void memeNomAuxBlancsPres_data()
    {
        // "nouveau" selects how the group got its saved name: loaded from a row, or typed and
        // saved in the test itself. Both ways must leave the same original name for the
        // comparison.
        QTest::addColumn<bool>("nouveau");
        QTest::addColumn<QString>("tape");
        QTest::newRow("chargé, tabulation et espaces") << false << u"\tVentes  "_s;
        // The no-break space counts as a blank around the name, just like the tab and the ordinary
        // space.
        QTest::newRow("chargé, espace et insécable") << false << u" Ventes\u00a0"_s;
        QTest::newRow("créé, tabulation et espaces") << true << u"\tVentes  "_s;
        QTest::newRow("créé, espace et insécable") << true << u" Ventes\u00a0"_s;
    }
    void memeNomAuxBlancsPres()
    {
        QFETCH(bool, nouveau);
        QFETCH(QString, tape);
        auto e = nouveau ? etat() : etat(ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Ventes"})"));
        if (nouveau) {
            e->setNom(u"Ventes"_s);
            QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(true));
        }
        QVERIFY(e->id() > 0);
        QCOMPARE(e->nomOriginal(), u"Ventes"_s);
        QVERIFY(!e->estModifie());
        // For a created group the journal holds the first save and the reading of its rights.
        // Without this the two isEmpty() checks below would fail on them.
        banc.serveur.effacerJournal();
        e->setNom(tape);
        // The raw text differs from the saved name, so the group counts as modified until the
        // save. That save then succeeds without a request and puts the trimmed name back, which
        // clears the modified state.
        QVERIFY(e->estModifie());
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(true));
        QVERIFY(banc.requetes(u"enregistrer"_s).isEmpty());
        QVERIFY(banc.requetes(u"tl/bloc/app|infos"_s).isEmpty());
        QCOMPARE(e->nom(), u"Ventes"_s);
        QVERIFY(!e->estModifie());
    }

    // A name made of blanks only is refused before anything is sent: the save ends with false and
    // leaves its message in erreur().
    void nomVide()
    {
        auto e = etat();
        e->setNom(u" \t"_s);
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(false));
        QCOMPARE(e->erreur(), EtatGroupe::texteNomVide);
        QVERIFY(banc.requetes(point).isEmpty());
        QVERIFY(banc.requetes(u"enregistrer"_s).isEmpty());
    }

    // Typing while the save's reply comes is neither overwritten nor counted as saved.
    void saisiePendantEnregistrement()
    {
        auto e = etat(ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"));
        e->setNom(u"Envoyé"_s);
        Panne p;
        p.point = u"enregistrer"_s;
        // The delay keeps the reply back long enough for the second save and the new typing to
        // happen while the first save is still running.
        p.delaiMs = 400;
        banc.serveur.panne(p);
        auto tache = e->enregistrer(true);
        // The name may change only once the server has the request; changed earlier, "Tapé
        // ensuite" could be the name that is sent.
        QTRY_COMPARE(banc.requetes(u"enregistrer"_s).size(), 1);
        // A save asked for during another one ends with false at once instead of being queued.
        QCOMPARE(essai::attendre(e->enregistrer(true)).valeur, std::optional<bool>(false));
        e->setNom(u"Tapé ensuite"_s);
        QCOMPARE(essai::attendre(std::move(tache)).valeur, std::optional<bool>(true));
        QCOMPARE(e->nomOriginal(), u"Envoyé"_s);
        QCOMPARE(e->nom(), u"Tapé ensuite"_s);
        QVERIFY(e->estModifie());
        // The save was started with true, yet the window stays open: closing would lose "Tapé
        // ensuite", which has not been saved.
        QCOMPARE(fermetures, 0);
    }

    // "refus" and "identifiants" are server data keyed by user id: a refusal message, or a login
    // already known. "demande" and "erreur" are what the open addition must show after the first
    // attempt; with neither of them, the addition has succeeded.
    void ajouts_data()
    {
        QTest::addColumn<QJsonObject>("refus");
        QTest::addColumn<QJsonObject>("identifiants");
        QTest::addColumn<bool>("demande");
        QTest::addColumn<std::optional<QString>>("erreur");
        QTest::newRow("avec identifiants") << QJsonObject() << QJsonObject{{u"101"_s, u"martin"_s}}
                                           << false << std::optional<QString>();
        QTest::newRow("identifiants manquants") << QJsonObject() << QJsonObject() << true
                                                << std::optional<QString>();
        QTest::newRow("refus avec message") << QJsonObject{{u"101"_s, u"Déjà membre"_s}} << QJsonObject()
                                            << false << std::optional<QString>(u"Déjà membre"_s);
        // An empty message still means a refusal, and the state then supplies its own text.
        QTest::newRow("refus sans message") << QJsonObject{{u"101"_s, QString()}} << QJsonObject() << false
                                            << std::optional<QString>(u"Ajout impossible"_s);
    }
    void ajouts()
    {
        QFETCH(QJsonObject, refus);
        QFETCH(QJsonObject, identifiants);
        QFETCH(bool, demande);
        QFETCH(std::optional<QString>, erreur);
        banc.serveur.definir(u"refusAjout"_s, refus);
        banc.serveur.definir(u"identifiants"_s, identifiants);
        auto e = etat(ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"));
        e->commencerAjout();
        QVERIFY(!e->ajoutPossible());
        // The addition is edited as a copy and handed back through setAjout(); changing the copy
        // alone has no effect on the state. ajoutPossible() turns true here only after the contact
        // has been handed back.
        EtatGroupe::Ajout a = *e->ajout();
        a.contact = contact(101, u"Martin"_s);
        e->setAjout(a);
        QVERIFY(e->ajoutPossible());
        (void)essai::attendre(e->ajouter());
        const QList<RequeteRecue> envois = actions(u"groupe-ajouter"_s);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"groupe"_s), u"Commerciaux"_s);
        QCOMPARE(envois.first().champ(u"id"_s), u"101"_s);
        // The first attempt leaves the login field out altogether, rather than sending it empty.
        QVERIFY(!envois.first().aChamp(u"login"_s));
        // On success the addition is closed and the user is in the list, so there is nothing more
        // to check for this row.
        if (!demande && !erreur) {
            QVERIFY(!e->ajout());
            QCOMPARE(e->utilisateurs().size(), 1);
            return;
        }
        QVERIFY(e->ajout());
        QCOMPARE(e->ajout()->demande, demande);
        QCOMPARE(e->ajout()->erreur, erreur);
        if (!demande)
            return;
        // Credentials asked: "Ajouter" waits for both, then sends them.
        QVERIFY(!e->ajoutPossible());
        // The state is copied again because the reply has changed it: the old copy still has
        // "demande" false, and handing it back would undo the request for credentials.
        a = *e->ajout();
        a.login = u"martin"_s;
        e->setAjout(a);
        QVERIFY(!e->ajoutPossible());
        a.motDePasse = u"secret-1"_s;
        e->setAjout(a);
        QVERIFY(e->ajoutPossible());
        (void)essai::attendre(e->ajouter());
        // The journal now holds two additions, the one without credentials and this one, so the
        // newest is taken.
        const RequeteRecue second = actions(u"groupe-ajouter"_s).last();
        QCOMPARE(second.champ(u"login"_s), u"martin"_s);
        QCOMPARE(second.champ(u"motdepasse"_s), u"secret-1"_s);
        QVERIFY(!e->ajout());
        QCOMPARE(e->utilisateurs().size(), 1);
        QCOMPARE(e->utilisateurs().first().login, u"martin"_s);
    }

    // A second "Ajouter" while the first runs sends nothing.
    void ajoutUnique()
    {
        // With a known login the first attempt succeeds directly, so a second request could only
        // come from the second call.
        banc.serveur.definir(u"identifiants"_s, QJsonObject{{u"101"_s, u"martin"_s}});
        auto e = etat(ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"));
        e->commencerAjout();
        EtatGroupe::Ajout a = *e->ajout();
        a.contact = contact(101, u"Martin"_s);
        e->setAjout(a);
        Panne p;
        p.point = point;
        // The point alone would slow its other actions too; the action limits the delay to the
        // addition.
        p.action = u"groupe-ajouter"_s;
        p.delaiMs = 300;
        banc.serveur.panne(p);
        auto premier = e->ajouter();
        // No event has been processed since ajouter() was called, so the addition must be marked
        // as running before the call returns its task. That is what stops a quick second click.
        QVERIFY(!e->ajoutPossible());
        (void)essai::attendre(e->ajouter());
        (void)essai::attendre(std::move(premier));
        QCOMPARE(actions(u"groupe-ajouter"_s).size(), 1);
    }

    // The users column shows the list as loaded last, whatever row changed in it.
    void listeRedessinee_data()
    {
        // "apres" is the list served at the second load, "textes" the labels expected from top to
        // bottom: the name, then the login if it is not empty. Each row still has two users, so a
        // redraw that looked only at the number of rows would miss the change.
        QTest::addColumn<QByteArray>("apres");
        QTest::addColumn<QStringList>("textes");
        const QByteArray lea = R"({"id": 102, "nom": "Léa", "login": ""})";
        const QByteArray martin = R"({"id": 101, "nom": "Martin", "login": "martin"})";
        QTest::newRow("nom changé")
            << R"([{"id": 101, "nom": "Martin Roux", "login": "martin"}, )" + lea + "]"
            << QStringList{u"Martin Roux"_s, u"martin"_s, u"Léa"_s};
        QTest::newRow("login donné")
            << "[" + martin + R"(, {"id": 102, "nom": "Léa", "login": "lea"}])"
            << QStringList{u"Martin"_s, u"martin"_s, u"Léa"_s, u"lea"_s};
        QTest::newRow("second remplacé")
            << "[" + martin + R"(, {"id": 103, "nom": "Paul", "login": ""}])"
            << QStringList{u"Martin"_s, u"martin"_s, u"Paul"_s};
    }
    void listeRedessinee()
    {
        QFETCH(QByteArray, apres);
        QFETCH(QStringList, textes);
        // Replaces the whole list of the group on the server; the window sees it only at its next
        // load.
        auto membres = [this](const QByteArray &liste) {
            QJsonObject groupes{{u"Commerciaux"_s, QJsonDocument::fromJson(liste).array()}};
            banc.serveur.definir(u"groupesUtilisateurs"_s, QJsonObject{{u"3"_s, groupes}});
        };
        membres(R"([{"id": 101, "nom": "Martin", "login": "martin"},
                    {"id": 102, "nom": "Léa", "login": ""}])");
        GroupeWindow w(FenetreGroupe{ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"),
                                     QUuid::createUuid()},
                       GroupeWindow::Environnement{auth.get(), nullptr, {}});
        w.show();
        // The first list must be drawn before the server's data changes. Otherwise the initial
        // load could already return the new list and the redraw would not be tested.
        QTRY_COMPARE(w.utilisateurs()->count(), 2);
        membres(apres);
        (void)essai::attendre(w.etat().chargerUtilisateurs());
        // Reads the texts from the row widgets themselves, so the comparison covers what is shown
        // and not just the state behind it.
        QStringList vus;
        for (int i = 0; i < w.utilisateurs()->count(); ++i)
            for (QLabel *l :
                 w.utilisateurs()->itemWidget(w.utilisateurs()->item(i))->findChildren<QLabel *>())
                vus.append(l->text());
        QCOMPARE(vus, textes);
    }

    void sansDroitsDeReglage()
    {
        // Replaces the staff session made by init(). It must come before the state and the window,
        // which keep the pointer to the current view model.
        connecter(false);
        auto e = etat(ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"));
        QVERIFY(!e->reglagesAutorises());
        // Without the permission the rights are not requested at all, but the users are still
        // loaded. In the window the add button is then absent, not merely disabled.
        QVERIFY(banc.requetes(u"tl/bloc/app|infos"_s).isEmpty());
        QCOMPARE(actions(u"groupe-utilisateurs"_s).size(), 1);
        GroupeWindow w(FenetreGroupe{ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"),
                                     QUuid::createUuid()},
                       GroupeWindow::Environnement{auth.get(), nullptr, {}});
        w.show();
        QVERIFY(!w.boutonAjout());
        QTRY_COMPARE(w.windowTitle(), u"Groupe Commerciaux"_s);
        QVERIFY(w.findChild<QLabel *>(u"droits"_s));
        QVERIFY(!essai::capturer(&w, u"groupe-utilisateur"_s).isEmpty());
    }

    // After another login, a group window opened before sends nothing.
    void autreConnexion()
    {
        // The state is opened in the first session and outlives it. The same view model then logs
        // in as another user, so the pointer it holds stays valid and only the session behind it
        // has changed.
        auto e = etat(ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"));
        QVERIFY(essai::attendre(auth->deconnecter()).reussi());
        auth->setIdentifiant(BancApp::julie);
        auth->setMotDePasse(BancApp::passeJulie);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
        QSignalSpy refus(&e->origine(), &OrigineFiche::refus);
        e->setNom(u"Ailleurs"_s);
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(false));
        e->commencerAjout();
        EtatGroupe::Ajout a = *e->ajout();
        a.contact = contact(101, u"Martin"_s);
        e->setAjout(a);
        (void)essai::attendre(e->ajouter());
        // One refusal for the save and one for the addition. Both are stopped before sending, and
        // the typed name is kept.
        QCOMPARE(refus.size(), 2);
        QVERIFY(banc.requetes(point).isEmpty());
        QVERIFY(banc.requetes(u"enregistrer"_s).isEmpty());
        QCOMPARE(e->nom(), u"Ailleurs"_s);
    }

    // During a slowed save nothing of the group takes a key or a click: a space on the "+" that
    // had the keyboard opens no sheet, the name takes no typing; all of it comes back after.
    void figeePendantEnregistrement()
    {
        GroupeWindow w(FenetreGroupe{ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"),
                                     QUuid::createUuid()},
                       GroupeWindow::Environnement{auth.get(), nullptr, {}});
        w.show();
        // The test relies on keyboard focus, so the window has to be really on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(w.etat().disponible() && w.findChild<EncadreInfos *>());
        auto *nom = w.findChild<QLineEdit *>(u"nom"_s);
        // The keys go to the end of the loaded name, which makes it "Commerciaux SA" and gives the
        // save something to send.
        QTest::keyClicks(nom, u" SA"_s);
        Panne lente;
        lente.point = u"enregistrer"_s;
        lente.delaiMs = essai::delaiEchelle(1500);
        banc.serveur.panne(lente);
        w.boutonAjout()->setFocus(Qt::TabFocusReason);
        w.barre()->boutonEnregistrer()->click();
        QTRY_VERIFY(w.etat().enregistrement());
        QTest::keyClick(w.boutonAjout(), Qt::Key_Space);
        // Qt moves the focus on when the focused widget is disabled, so the second space goes to
        // whatever holds it now, or to the window if nothing does.
        QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Space);
        QVERIFY(!w.feuille());
        QVERIFY(!w.boutonAjout()->isEnabled());
        QVERIFY(!nom->isEnabled() && nom->isReadOnly());
        // The slowed reply is scaled by delaiEchelle(), so the wait is given more than the five
        // seconds QTRY allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(!w.etat().enregistrement(), 15000);
        QCOMPARE(w.etat().nomOriginal(), u"Commerciaux SA"_s);
        QVERIFY(w.boutonAjout()->isEnabled());
        QVERIFY(nom->isEnabled() && !nom->isReadOnly());
    }

    void fenetres()
    {
        GroupeWindow nouveau(FenetreGroupe{std::nullopt, QUuid::createUuid()},
                             GroupeWindow::Environnement{auth.get(), nullptr, {}});
        nouveau.show();
        QCOMPARE(nouveau.windowTitle(), u"Nouveau groupe"_s);
        // The button exists for a new group but stays disabled until a first save; its tooltip
        // gives the reason.
        QVERIFY(nouveau.boutonAjout() && !nouveau.boutonAjout()->isEnabled());
        QCOMPARE(nouveau.boutonAjout()->toolTip(), u"Enregistrez d'abord le groupe"_s);
        QVERIFY(!essai::capturer(&nouveau, u"groupe-nouveau"_s).isEmpty());

        QList<qint64> ouvertes;
        banc.serveur.definir(u"groupesUtilisateurs"_s, QJsonDocument::fromJson(
            R"({"3": {"Commerciaux": [{"id": 101, "nom": "Martin", "login": "martin"}]}})").object());
        GroupeWindow w(FenetreGroupe{ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"),
                                     QUuid::createUuid()},
                       GroupeWindow::Environnement{auth.get(), nullptr,
                                                   [&ouvertes](qint64 id) { ouvertes.append(id); }});
        // The capture is taken at the smallest size the window allows, where the layout is
        // tightest.
        w.resize(w.minimumSize());
        w.show();
        QTRY_COMPARE(w.utilisateurs()->count(), 1);
        QTRY_VERIFY(w.findChild<QWidget *>(u"droits"_s));
        QVERIFY(w.boutonAjout()->isEnabled());
        QVERIFY(!essai::capturer(&w, u"groupe-existant"_s).isEmpty());
        auto *item = w.utilisateurs()->item(0);
        w.utilisateurs()->setCurrentItem(item);
        // The signal is emitted directly, with no simulated mouse. What is checked is that the row
        // leads to the callback with the user's id, 101.
        Q_EMIT w.utilisateurs()->itemDoubleClicked(item);
        QCOMPARE(ouvertes, QList<qint64>{101});
        // The sheet: credentials asked, the password masked.
        QTest::mouseClick(w.boutonAjout(), Qt::LeftButton);
        QTRY_VERIFY(w.feuille() && w.feuille()->isVisible());
        QVERIFY(!w.feuille()->boutonAjouter()->isEnabled());
        EtatGroupe::Ajout a = *w.etat().ajout();
        a.contact = contact(101, u"Martin"_s);
        // Puts the sheet into the credentials step without a round trip to the server. The contact
        // alone is then not enough, and the button waits until both fields have been typed in.
        a.demande = true;
        w.etat().setAjout(a);
        QVERIFY(!w.feuille()->boutonAjouter()->isEnabled());
        QTest::keyClicks(w.feuille()->login(), u"martin"_s);
        QTest::keyClicks(w.feuille()->motDePasse(), u"secret-1"_s);
        QCOMPARE(w.feuille()->motDePasse()->echoMode(), QLineEdit::Password);
        QVERIFY(w.feuille()->boutonAjouter()->isEnabled());
        QVERIFY(!essai::capturer(w.feuille(), u"groupe-ajout-identifiants"_s).isEmpty());
        // Cancelling the sheet must also drop the addition from the state, otherwise the
        // credentials typed here would remain in it.
        w.feuille()->reject();
        QVERIFY(!w.etat().ajout());
    }
};

} // namespace tst_EtatGroupe_ns

using tst_EtatGroupe_ns::tst_EtatGroupe;

TAVOREL_ESSAI_MAIN_IHM(tst_EtatGroupe)
#include "tst_EtatGroupe.moc"
