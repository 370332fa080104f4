/*
 * Opens the real company window offscreen on a session of the test server and checks what its
 * widgets show, allow and ask for. A test sets up its session first, usually with connecter(),
 * then builds the window with fenetre() and waits for the load before reading the tabs. The
 * settings tab gets its content from a factory passed to the window, which VuesEssai replaces with
 * a view whose pending edit and saves the test controls. Requests to open a group or an automation
 * end up in two lists of the fixture. The last data-driven tests call static text functions and
 * need no window.
 */
#include "BancApp.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "SessionSociete.h"

#include "BoiteMessage.h"

#include "commun/Notifications.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ParticipationFermeture.h"
#include "infos/BoutonsListe.h"
#include "infos/EncadreInfos.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "societe/ListeSociete.h"
#include "societe/OngletIdentiteSociete.h"
#include "societe/OngletPreferencesSociete.h"
#include "societe/SocieteWindow.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Valeurs = QMap<QString, QString>;

namespace {

// The settings view as the window sees it: a widget holding a pending edit of its own, whose
// save goes, or cannot go (the session elsewhere), as told.
struct VuesEssai
{
    // The factory's closures point back here, so an instance has to outlive the window that uses
    // them; the tests declare it before the window.
    int construites = 0;
    bool modifiee = false;
    bool envoyable = true;
    int enregistrements = 0;
    int abandons = 0;

    std::function<QWidget *(QWidget *)> fabrique()
    {
        return [this](QWidget *parent) -> QWidget * {
            ++construites;
            auto *vue = new QLabel(u"Vue de paramétrage"_s, parent);
            vue->setObjectName(u"vueParametrage"_s);
            // Child of the view, so it disappears with it. Through these three functions the
            // window learns of the pending edit, has it saved or has it dropped.
            auto *p = new ParticipationFermeture(vue);
            p->modifiee = [this] { return modifiee; };
            p->enregistrer = [this] { return enregistrer(); };
            p->abandonner = [this] {
                ++abandons;
                modifiee = false;
            };
            return vue;
        };
    }

    // Ends without suspending, so the outcome is there as soon as the call returns. An edit that
    // cannot be sent stays pending and gives false; the attempt is counted in both cases.
    QCoro::Task<bool> enregistrer()
    {
        ++enregistrements;
        if (envoyable)
            modifiee = false;
        co_return envoyable;
    }
};

} // namespace

// The company window offscreen: its tabs for the staff and for the others, the settings host,
// the lists' reactions.
class tst_SocieteWindow : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Replaced whenever a test sets up its session. Windows receive the bare pointer, so a window
    // has to be gone before the next session is made; the tests hold theirs in a local unique_ptr.
    std::unique_ptr<AuthViewModel> authVM;
    QList<FenetreGroupe> groupes;
    QList<FenetreAutomatisme> automatismes;

    // Resets the server before logging in, then checks that the session's flag velcour matches the
    // one asked for, since what the identity tab shows depends on it.
    void connecter(bool staff)
    {
        banc.remettreAZero();
        authVM = essai::connecterMarie(banc, staff);
        QVERIFY(authVM);
        QVERIFY(authVM->utilisateur());
        QCOMPARE(authVM->utilisateur()->velcour, staff);
    }

    // Marie logs in again on the same session object, with the staff flag given by the server.
    void reconnecter(bool staff)
    {
        // The flag is set on the server before the login, whose answer brings it into the session.
        // The AuthViewModel stays the same object, because the window already open points to it.
        essai::marquerStaff(banc, staff);
        // A login clears the typed password: it is typed again, as on the form.
        authVM->setMotDePasse(BancApp::passeMarie);
        QVERIFY(essai::attendre(authVM->connecter()).reussi());
        QCOMPARE(authVM->utilisateur()->velcour, staff);
        QCOMPARE(authVM->societe()->id, 3);
    }

    // Without a factory the settings tab shows its placeholder. The two openers record what the
    // window asks to open, so a test counts requests instead of dealing with further windows.
    std::unique_ptr<SocieteWindow> fenetre(std::function<QWidget *(QWidget *)> parametrage = {})
    {
        SocieteWindow::Environnement e;
        e.auth = authVM.get();
        e.parametrage = std::move(parametrage);
        e.ouvrirGroupe = [this](const FenetreGroupe &f) { groupes.append(f); };
        e.ouvrirAutomatisme = [this](const FenetreAutomatisme &f) { automatismes.append(f); };
        auto w = std::make_unique<SocieteWindow>(e);
        w->resize(1180, 760);
        w->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // The lists alone are emptied here; the server reset and the session belong to the tests, as
    // they need different logins.
    void init()
    {
        groupes.clear();
        automatismes.clear();
    }

    // Opened with no session (the demonstration's "Société…"): nothing loads, the spinner stops
    // and the window's line says why; nothing reaches the server.
    void sansSession()
    {
        banc.remettreAZero();
        authVM = std::make_unique<AuthViewModel>();
        QVERIFY(!authVM->isAuthenticated());
        auto w = fenetre();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *indicateur = w->findChild<QWidget *>(u"chargement"_s);
        QVERIFY(indicateur);
        QTRY_VERIFY(!indicateur->isVisible());
        const QString motif =
            u"Cette fenêtre a été ouverte sans session : connectez-vous, puis rouvrez-la."_s;
        bool dit = false;
        for (const QLabel *l : w->findChildren<QLabel *>())
            dit = dit || (l->isVisible() && l->text() == motif);
        QVERIFY(dit);
        // Shown read-only: nothing can be typed, so nothing waits to be saved.
        auto *nom = w->findChild<OngletIdentiteSociete *>()->findChild<QLineEdit *>(u"Nom"_s);
        QVERIFY(nom);
        QTest::keyClicks(nom, u"Atelier"_s);
        QVERIFY(!w->etat().estModifie());
        QVERIFY(!w->windowTitle().contains(u"Modifiée"_s));
        for (const QLineEdit *champ : w->findChildren<QLineEdit *>())
            QVERIFY2(!champ->isEnabled() || champ->isReadOnly(), qPrintable(champ->objectName()));
        // A check box has no read-only mode, so it has to be disabled, whereas a line edit passes
        // when it is either disabled or read-only.
        for (const QAbstractButton *b : w->findChildren<QCheckBox *>())
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!w->findChild<QWidget *>(u"enregistrer"_s)->isEnabled());
        // Nor a logo to send, nor groups or automations to add.
        QVERIFY(!w->findChild<QWidget *>(u"zoneLogo"_s)->isEnabled());
        for (const BoutonsListe *b : w->findChildren<BoutonsListe *>())
            for (const QToolButton *t : b->findChildren<QToolButton *>())
                QVERIFY2(!t->isEnabled(), qPrintable(t->toolTip()));
        QVERIFY(!essai::capturer(w.get(), u"societe-sans-session"_s).isEmpty());
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    // Until the company's first answer is back nothing of it is installed: its fields take no
    // typing and nothing can be saved; then they open.
    void avantInstallation()
    {
        connecter(false);
        Panne lente;
        lente.point = u"tl/bloc/app|societe"_s;
        lente.action = u"lire"_s;
        // The answer has to be slow enough for the checks on the closed fields to run before it,
        // and prepared before the window opens, since opening starts the load.
        lente.delaiMs = essai::delaiEchelle(1500);
        banc.serveur.panne(lente);
        auto w = fenetre();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *nom = w->findChild<OngletIdentiteSociete *>()->findChild<QLineEdit *>(u"Nom"_s);
        QVERIFY(nom);
        QVERIFY(!w->etat().pret());
        QVERIFY(!nom->isEnabled() && nom->isReadOnly());
        QVERIFY(!w->findChild<QWidget *>(u"zoneLogo"_s)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w->etat().pret(), 15000);
        QCOMPARE(nom->text(), u"Atelier Durand"_s);
        QVERIFY(nom->isEnabled() && !nom->isReadOnly());
        QVERIFY(w->findChild<QWidget *>(u"zoneLogo"_s)->isEnabled());
        QTest::keyClicks(nom, u" SA"_s);
        QCOMPARE(w->etat().v().value(u"Nom"_s), u"Atelier Durand SA"_s);
    }

    void onglets_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::newRow("équipe") << true;
        QTest::newRow("utilisateur") << false;
    }
    void onglets()
    {
        QFETCH(bool, staff);
        connecter(staff);
        auto w = fenetre();
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().chargement(), 10000);
        QCOMPARE(w->windowTitle(), u"Société : Atelier Durand"_s);
        auto *identite = w->findChild<OngletIdentiteSociete *>();
        QVERIFY(identite);
        QCOMPARE(identite->findChild<QLineEdit *>(u"Nom"_s)->text(), u"Atelier Durand"_s);
        // Technical fields only for the staff; the others read them.
        const auto *domaine = identite->findChild<QLineEdit *>(u"Domaine"_s);
        // The field may be missing or merely hidden for a user outside the staff; either passes.
        QCOMPARE(domaine && domaine->isVisible(), staff);
        QCOMPARE(identite->findChild<QWidget *>(u"options"_s)->isEnabled(), staff);
        QVERIFY(identite->findChild<QCheckBox *>(u"MajStock"_s)->isChecked());
        if (!staff) {
            QStringList lus;
            for (QLabel *l : identite->findChildren<QLabel *>())
                lus.append(l->text());
            QVERIFY(lus.contains(u"Atelier Durand en ligne (durand)"_s));
            QVERIFY(lus.contains(u"https://atelier-durand.example"_s));
        }
        QTest::keyClicks(identite->findChild<QLineEdit *>(u"Nom"_s), u" SA"_s);
        QCOMPARE(w->etat().v().value(u"Nom"_s), u"Atelier Durand SA"_s);
        QCOMPARE(w->windowTitle(), u"Société : Atelier Durand SA — Modifiée"_s);
        const QString suffixe = staff ? u"-equipe"_s : QString();
        QVERIFY(!essai::capturer(w.get(), u"societe-identite"_s + suffixe).isEmpty());
        w->onglets()->setCurrentIndex(2);
        QTRY_VERIFY(w->findChild<OngletPreferencesSociete *>()->panneau());
        QVERIFY(!essai::capturer(w.get(), u"societe-preferences"_s + suffixe).isEmpty());
        w->onglets()->setCurrentIndex(3);
        auto *liste = w->findChild<ListeSociete *>(u"automatismes"_s);
        QCOMPARE(liste->findChild<QLabel *>(u"compte"_s)->text(), u"2 automatismes"_s);
        QVERIFY(!essai::capturer(w.get(), u"societe-automatismes"_s + suffixe).isEmpty());
        w->onglets()->setCurrentIndex(1);
        QVERIFY(w->findChild<QLabel *>(u"bientotDisponible"_s)->isVisible());
        QVERIFY(!essai::capturer(w.get(), u"societe-parametrage"_s + suffixe).isEmpty());
        // Puts the loaded name back, so that no edit is pending when the window goes.
        w->etat().definirChamp(u"Nom"_s, u"Atelier Durand"_s);
    }

    // The settings view is built once, when its tab is first shown, in the host the window gives.
    void hoteParametrage()
    {
        connecter(false);
        int construites = 0;
        auto w = fenetre([&construites](QWidget *parent) -> QWidget * {
            ++construites;
            auto *vue = new QLabel(u"Vue de paramétrage"_s, parent);
            vue->setObjectName(u"vueParametrage"_s);
            return vue;
        });
        // Opening the window builds nothing. The stored request and its notification then select
        // the tab, which calls the factory at once: the counter is compared without a wait.
        QCOMPARE(construites, 0);
        DemandesFenetres::demanderOnglet(u"Paramétrage"_s);
        Notifications::shared().poster(Notifications::societeOnglet);
        QCOMPARE(w->onglets()->currentIndex(), 1);
        QCOMPARE(construites, 1);
        QVERIFY(w->vueParametrage());
        QCOMPARE(w->vueParametrage()->objectName(), u"vueParametrage"_s);
        QVERIFY(!w->findChild<QLabel *>(u"bientotDisponible"_s));
        // Coming back starts the tab afresh.
        w->onglets()->setCurrentIndex(0);
        QVERIFY(!w->vueParametrage());
        w->onglets()->setCurrentIndex(1);
        QCOMPARE(construites, 2);
    }

    // Leaving the settings tab saves its pending edit without a question and drops the view;
    // an edit that cannot be sent now keeps its view for the user's return.
    void quitterParametrage_data()
    {
        // With nothing pending, leaving the tab saves nothing and drops the view. A pending edit
        // is tried once either way: if it goes, the view is dropped and the return builds a second
        // one; if it is held back, the first view is kept and construites stays at 1.
        QTest::addColumn<bool>("modifiee");
        QTest::addColumn<bool>("envoyable");
        QTest::addColumn<int>("enregistrements");
        QTest::addColumn<bool>("gardee");
        QTest::newRow("sans modification") << false << true << 0 << false;
        QTest::newRow("modification envoyée") << true << true << 1 << false;
        QTest::newRow("modification retenue") << true << false << 1 << true;
    }
    void quitterParametrage()
    {
        QFETCH(bool, modifiee);
        QFETCH(bool, envoyable);
        QFETCH(int, enregistrements);
        QFETCH(bool, gardee);
        connecter(false);
        VuesEssai vues;
        vues.modifiee = modifiee;
        vues.envoyable = envoyable;
        auto w = fenetre(vues.fabrique());
        w->onglets()->setCurrentIndex(1);
        // A QPointer turns null when its widget is deleted, which tells a kept view from a dropped
        // one; a new view at the same address could fool a plain pointer.
        const QPointer<QWidget> premiere = w->vueParametrage();
        QVERIFY(premiere);
        w->onglets()->setCurrentIndex(0);
        QCOMPARE(vues.enregistrements, enregistrements);
        // Compared right after the change of tab: the save and the deletion are done by then, with
        // no turn of the event loop.
        QCOMPARE(premiere.isNull(), !gardee);
        w->onglets()->setCurrentIndex(1);
        QCOMPARE(vues.construites, gardee ? 1 : 2);
        QVERIFY(w->vueParametrage());
        QCOMPARE(w->vueParametrage() == premiere, gardee);
    }

    // A company switch: with nothing pending the window and its settings tab both move to the
    // new company; a pending settings edit keeps the window on its company, and closing asks.
    void changementSociete_data()
    {
        QTest::addColumn<bool>("modifiee");
        QTest::addColumn<QString>("reponse");
        QTest::newRow("sans modification") << false << QString();
        QTest::newRow("modification, Annuler") << true << u"Annuler"_s;
        QTest::newRow("modification, Ne pas enregistrer") << true << u"Ne pas enregistrer"_s;
    }
    void changementSociete()
    {
        QFETCH(bool, modifiee);
        QFETCH(QString, reponse);
        connecter(false);
        VuesEssai vues;
        auto w = fenetre(vues.fabrique());
        w->onglets()->setCurrentIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().chargement(), 10000);
        const QPointer<QWidget> premiere = w->vueParametrage();
        // Set once the load is over, so the edit is pending when the session changes company.
        vues.modifiee = modifiee;
        authVM->choisirSociete({5, u"Durand Négoce"_s});
        if (!modifiee) {
            QTRY_VERIFY_WITH_TIMEOUT(!w->etat().chargement(), 10000);
            QCOMPARE(w->etat().societe(), qint64(5));
            // The old view was built for company 3: it is deleted and a second one is built,
            // although the settings tab stayed the current one throughout.
            QVERIFY(!premiere);
            QCOMPARE(vues.construites, 2);
            QTRY_VERIFY(w->vueParametrage() && w->vueParametrage()->isVisible());
            return;
        }
        // The edit lies in the settings view, not in the record, and that is enough to hold the
        // window on company 3.
        QCOMPARE(w->etat().societe(), qint64(3));
        QCOMPARE(w->vueParametrage(), premiere.data());
        w->close();
        essai::repondre(reponse);
        QTRY_VERIFY(!essai::boiteOuverte());
        // "Annuler" leaves the window visible, the edit pending and abandons at 0. "Ne pas
        // enregistrer" closes it after one call to abandonner, which clears the edit. Neither
        // answer saves.
        const bool ferme = reponse == u"Ne pas enregistrer"_s;
        QTRY_COMPARE(w->isVisible(), !ferme);
        QCOMPARE(vues.modifiee, !ferme);
        QCOMPARE(vues.abandons, ferme ? 1 : 0);
        QCOMPARE(vues.enregistrements, 0);
    }

    // The "Infos et Données" button follows the company of the window's data: disabled while
    // there is none, enabled once the window has taken one.
    void boutonDonnees()
    {
        banc.remettreAZero();
        authVM = std::make_unique<AuthViewModel>();
        authVM->setIdentifiant(BancApp::marie);
        authVM->setMotDePasse(BancApp::passeMarie);
        QVERIFY(essai::attendre(authVM->connecter()).reussi());
        // The login picks no company for this user, so the window opens on a session without one.
        QVERIFY(!authVM->societe());
        auto w = fenetre();
        auto *bouton = w->findChild<QToolButton *>(u"boutonDonneesFiche"_s);
        QVERIFY(bouton);
        QVERIFY(!bouton->isEnabled());
        authVM->choisirSociete({3, u"Atelier Durand"_s});
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().chargement(), 10000);
        QCOMPARE(w->etat().societe(), qint64(3));
        QVERIFY(bouton->isEnabled());
    }

    void listes_data()
    {
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QSet<qint64>>("choisis");
        QTest::addColumn<QSet<qint64>>("attendus");
        // A click inside the selection concerns the whole of it: row 0 belongs to {61, 62}, so
        // both ids come back. Row 2 is group 63, outside the selection, and the click then
        // concerns 63 alone. Row -1 is no row and gives an empty set, whatever is selected.
        QTest::newRow("dans la sélection") << 0 << QSet<qint64>{61, 62} << QSet<qint64>{61, 62};
        QTest::newRow("hors de la sélection") << 2 << QSet<qint64>{61, 62} << QSet<qint64>{63};
        QTest::newRow("hors des lignes") << -1 << QSet<qint64>{61} << QSet<qint64>{};
    }
    void listes()
    {
        QFETCH(int, ligne);
        QFETCH(QSet<qint64>, choisis);
        QFETCH(QSet<qint64>, attendus);
        connecter(false);
        auto w = fenetre();
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().chargement(), 10000);
        auto *liste = w->findChild<ListeSociete *>(u"groupes"_s);
        QCOMPARE(liste->modele()->rowCount(), 3);
        QVERIFY(!liste->boutons()->boutonSuppression()->isEnabled());
        // The selection goes from the state to the table: choosing ids there selects as many rows
        // and enables the trash button.
        w->etat().definirChoisis(SocieteEtat::Membre::groupes, choisis);
        QCOMPARE(liste->vue()->selectionModel()->selectedRows().size(), choisis.size());
        QVERIFY(liste->boutons()->boutonSuppression()->isEnabled());
        const QSet<qint64> s = ListeSociete::idsDuClic(liste->modele()->lignes(), choisis, ligne);
        QCOMPARE(s, attendus);
        const QStringList entrees = liste->entreesMenu(s);
        // Opening from the menu takes exactly one row, whereas the trash entry needs at least one.
        QCOMPARE(entrees.contains(u"Ouvrir le groupe"_s), s.size() == 1);
        QCOMPARE(entrees.contains(u"Mettre à la corbeille…"_s), !s.isEmpty());
        // Double click and Return open every selected row.
        liste->vue()->setFocus();
        QTest::keyClick(liste->vue(), Qt::Key_Return);
        // The key works on the table's selection, not on the clicked set s: in "hors de la
        // sélection", 61 and 62 open although s is {63}.
        QCOMPARE(groupes.size(), choisis.size());
        QVERIFY(groupes.first().ligne);
        // Two groups opened together carry different instances; with a single one, first() and
        // last() are the same entry, hence the second condition.
        QVERIFY(groupes.first().instance != groupes.last().instance || groupes.size() == 1);
        QTest::mouseClick(liste->boutons()->boutonAjout(), Qt::LeftButton);
        QVERIFY(!groupes.last().ligne);
    }

    void cellules_data()
    {
        QTest::addColumn<QJsonObject>("ligne");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("bulle");
        // The raw strings pass \r and \n on as JSON escapes, and the parser turns them into a real
        // carriage return and line feed.
        const auto o = [](const char *t) { return QJsonDocument::fromJson(t).object(); };
        // Column 0 has no text: the state is told by the tooltip, and true and 1 both read as
        // active.
        QTest::newRow("actif vrai") << o(R"({"Actif": true})") << 0 << QString() << u"Actif"_s;
        QTest::newRow("actif 1") << o(R"({"Actif": 1})") << 0 << QString() << u"Actif"_s;
        QTest::newRow("actif faux") << o(R"({"Actif": false})") << 0 << QString() << u"Inactif"_s;
        // A carriage return becomes a space in the cell while the line feed stays, and the tooltip
        // keeps the text untouched.
        QTest::newRow("commentaire CR")
            << o(R"({"Commentaires": "a\rb\nc"})") << 5 << u"a b\nc"_s << u"a\rb\nc"_s;
        QTest::newRow("titre") << o(R"({"Titre": "Relances"})") << 1 << u"Relances"_s
                               << u"Relances"_s;
    }
    void cellules()
    {
        QFETCH(QJsonObject, ligne);
        QFETCH(int, colonne);
        QFETCH(QString, texte);
        QFETCH(QString, bulle);
        const auto l = LigneBrute::depuisJSON(ligne);
        const auto m = SocieteEtat::Membre::automatismes;
        QCOMPARE(LignesSocieteModele::texteCellule(m, *l, colonne), texte);
        QCOMPARE(LignesSocieteModele::bulleCellule(m, *l, colonne), bulle);
    }

    void compte_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("texte");
        // French keeps the singular for 0 and 1; the plural starts at 2.
        QTest::newRow("0") << 0 << u"0 automatisme"_s;
        QTest::newRow("1") << 1 << u"1 automatisme"_s;
        QTest::newRow("2") << 2 << u"2 automatismes"_s;
    }
    void compte()
    {
        QFETCH(int, nombre);
        QFETCH(QString, texte);
        QCOMPARE(ListeSociete::texteCompte(nombre), texte);
    }

    // A login of the same user with the staff flag set shows the technical rows at once, and
    // its end hides them again: the tab follows the flag rather than the one it was built with.
    void staffSuivi()
    {
        connecter(false);
        auto w = fenetre();
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().chargement(), 10000);
        auto *identite = w->findChild<OngletIdentiteSociete *>();
        // Taken once and read again after both logins, so the field has to remain the same widget,
        // shown or hidden, and not be rebuilt.
        auto *domaine = identite->findChild<QLineEdit *>(u"Domaine"_s);
        auto *options = identite->findChild<QWidget *>(u"options"_s);
        QVERIFY(domaine);
        auto lu = [identite] {
            for (QLabel *l : identite->findChildren<QLabel *>())
                if (l->isVisible() && l->text() == u"https://atelier-durand.example"_s)
                    return true;
            return false;
        };
        QVERIFY(!domaine->isVisible());
        QVERIFY(lu());
        reconnecter(true);
        QTRY_VERIFY(domaine->isVisible());
        QVERIFY(options->isEnabled());
        QVERIFY(!lu());
        reconnecter(false);
        QTRY_VERIFY(!domaine->isVisible());
        QVERIFY(!options->isEnabled());
        // Rows added to a shown form appear on the next turn of the event loop.
        QTRY_VERIFY(lu());
    }

    void lignesLecture_data()
    {
        using Lignes = QList<std::pair<QString, QString>>;
        QTest::addColumn<Valeurs>("v");
        QTest::addColumn<Lignes>("lignes");
        QTest::newRow("nom du site seul")
            << Valeurs{{u"Nom Site"_s, u"Boutique"_s}} << Lignes{{u"Site :"_s, u"Boutique"_s}};
        QTest::newRow("site seul")
            << Valeurs{{u"Site"_s, u"b1"_s}} << Lignes{{u"Site :"_s, u"(b1)"_s}};
        QTest::newRow("domaine http") << Valeurs{{u"Domaine"_s, u"x.fr"_s}, {u"SSL"_s, u"Oui"_s}}
                                      << Lignes{{u"Domaine :"_s, u"http://x.fr"_s}};
        QTest::newRow("domaine vide") << Valeurs{{u"SSL"_s, u"1"_s}} << Lignes{};
        QTest::newRow("archivée") << Valeurs{{u"Archivée"_s, u"1"_s}}
                                  << Lignes{{u"État :"_s, u"Société archivée"_s}};
    }
    void lignesLecture()
    {
        using Lignes = QList<std::pair<QString, QString>>;
        // The aliases are needed because a macro splits its arguments at the comma inside a
        // template type.
        QFETCH(Valeurs, v);
        QFETCH(Lignes, lignes);
        QCOMPARE(OngletIdentiteSociete::lignesLecture(v), lignes);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_SocieteWindow)
#include "tst_SocieteWindow.moc"
