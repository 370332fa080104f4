#include "EnvironnementEssai.h"

#include "BancApp.h"
#include "CaptureFenetre.h"
#include "TexteAffiche.h"

#include "session/AuthViewModel.h"
#include "societe/SocieteMacView.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

using Societe = UtilisateurSession::Societe;

// The company chooser on a session of the test server whose user has two companies, "Atelier
// Durand" (3) and "Durand Négoce" (5), and no company in use yet.
class tst_SocieteMacView : public QObject
{
    Q_OBJECT

    BancApp banc;

    // Logs in, then forgets the chosen company: the next model opens the stored session with
    // no company, as after a login where none could be picked.
    static void sessionSansSociete()
    {
        AuthViewModel vm;
        vm.setIdentifiant(BancApp::marie);
        vm.setMotDePasse(BancApp::passeMarie);
        QVERIFY(essai::attendre(vm.connecter()).reussi());
        QVERIFY(vm.isAuthenticated());
        Reglages::ecrire(AuthViewModel::cleSociete, 0);
    }

    static QStringList noms(const QList<Societe> &societes)
    {
        QStringList n;
        for (const Societe &s : societes)
            n.append(s.nom);
        return n;
    }

    template <typename T> static T *enfant(QWidget &vue, const char *nom)
    {
        return vue.findChild<T *>(QLatin1String(nom));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        sessionSansSociete();
    }

    void filtrees_data()
    {
        QTest::addColumn<QString>("recherche");
        QTest::addColumn<QStringList>("attendues");
        const QString atelier = QStringLiteral("Atelier Durand");
        const QString negoce = QStringLiteral("Durand Négoce");
        QTest::newRow("vide") << QString() << QStringList{atelier, negoce};
        QTest::newRow("sans accent ni casse") << QStringLiteral("NEGOCE") << QStringList{negoce};
        QTest::newRow("deux") << QStringLiteral("durand") << QStringList{atelier, negoce};
        QTest::newRow("blanc final") << QStringLiteral("durand ") << QStringList{negoce};
        QTest::newRow("aucune") << QStringLiteral("zzz") << QStringList();
    }
    void filtrees()
    {
        QFETCH(QString, recherche);
        QFETCH(QStringList, attendues);
        AuthViewModel vm;
        QVERIFY(vm.doitChoisirSociete());
        SocieteMacView vue(&vm, true);
        QTest::keyClicks(enfant<QLineEdit>(vue, "recherche"), recherche);
        QCOMPARE(vue.recherche(), recherche);
        QCOMPARE(noms(vue.filtrees()), attendues);
        QCOMPARE(enfant<QListWidget>(vue, "societes")->count(), attendues.size());
    }

    // Mandatory: nothing selected, "Valider" disabled, no "Annuler"; a selection hidden by the
    // search is still the one validated, and the refresh of that company follows.
    void choixObligatoire()
    {
        AuthViewModel vm;
        SocieteMacView vue(&vm, true);
        vue.resize(440, 480);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        auto *valider = enfant<QPushButton>(vue, "valider");
        QCOMPARE(vue.selection(), std::nullopt);
        QVERIFY(!valider->isEnabled());
        QVERIFY(!enfant<QPushButton>(vue, "annuler"));
        QVERIFY(enfant<QPushButton>(vue, "deconnexion"));
        QVERIFY(!essai::capturer(&vue, QStringLiteral("choix-societe")).isEmpty());

        auto *liste = enfant<QListWidget>(vue, "societes");
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          liste->visualItemRect(liste->item(1)).center());
        QCOMPARE(vue.selection(), std::optional<qint64>(5));
        QVERIFY(valider->isEnabled());
        QTest::keyClicks(enfant<QLineEdit>(vue, "recherche"), QStringLiteral("atelier"));
        QCOMPARE(liste->count(), 1);
        QCOMPARE(vue.selection(), std::optional<qint64>(5));

        QSignalSpy fermer(&vue, &SocieteMacView::fermer);
        QTest::mouseClick(valider, Qt::LeftButton);
        QCOMPARE(vm.societe(), std::optional(Societe{5, QStringLiteral("Durand Négoce")}));
        QVERIFY(!vm.doitChoisirSociete());
        QCOMPARE(Reglages::entier(AuthViewModel::cleSociete), qint64(5));
        QCOMPARE(fermer.size(), 0);
        // The company's own tabs and currency come with the refresh.
        QTRY_COMPARE(vm.utilisateur()->monnaie, QStringLiteral("USD"));
        QCOMPARE(vm.utilisateur()->onglets,
                 (QStringList{QStringLiteral("Répertoire"), QStringLiteral("Factures"),
                              QStringLiteral("Achats")}));
    }

    void doubleClic()
    {
        AuthViewModel vm;
        SocieteMacView vue(&vm, true);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        auto *liste = enfant<QListWidget>(vue, "societes");
        const QPoint ligne = liste->visualItemRect(liste->item(0)).center();
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, ligne);
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, ligne);
        QCOMPARE(vm.societe(), std::optional(Societe{3, QStringLiteral("Atelier Durand")}));
    }

    // A company name that looks like markup is shown as written in its tooltip.
    void infobulleEnClair()
    {
        const QString nom = QStringLiteral("<b>Soc</b> & <i>x</i>");
        std::optional<UtilisateurSession> u = AuthViewModel::utilisateurEnregistre();
        QVERIFY(u && !u->societes.isEmpty());
        u->societes[0].nom = nom;
        AuthViewModel::enregistrerUtilisateur(u);
        AuthViewModel vm;
        SocieteMacView vue(&vm, true);
        auto *liste = enfant<QListWidget>(vue, "societes");
        const auto items = liste->findItems(nom, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        QCOMPARE(essai::texteAffiche(items.first()->toolTip()), nom);
    }

    void deconnexion()
    {
        AuthViewModel vm;
        SocieteMacView vue(&vm, true);
        QTest::mouseClick(enfant<QPushButton>(vue, "deconnexion"), Qt::LeftButton);
        QTRY_VERIFY(!vm.isAuthenticated());
        QTRY_COMPARE(banc.nombre(BancApp::pointDeconnexion), 1);
    }

    // The popover: the company in use starts selected and carries the mark; "Annuler" closes
    // without changing it; a choice closes it.
    void popover()
    {
        AuthViewModel vm;
        vm.choisirSociete({3, QStringLiteral("Atelier Durand")});
        SocieteMacView vue(&vm, false);
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        QCOMPARE(vue.selection(), std::optional<qint64>(3));
        auto *liste = enfant<QListWidget>(vue, "societes");
        QCOMPARE(liste->item(0)->data(Qt::UserRole + 1).toBool(), true);
        QCOMPARE(liste->item(1)->data(Qt::UserRole + 1).toBool(), false);
        QVERIFY(!enfant<QPushButton>(vue, "deconnexion"));

        QSignalSpy fermer(&vue, &SocieteMacView::fermer);
        vue.definirSelection(5);
        QTest::mouseClick(enfant<QPushButton>(vue, "annuler"), Qt::LeftButton);
        QCOMPARE(fermer.size(), 1);
        QCOMPARE(vm.societe()->id, qint64(3));

        QTest::keyClick(enfant<QLineEdit>(vue, "recherche"), Qt::Key_Return);
        QCOMPARE(vm.societe()->id, qint64(5));
        QCOMPARE(fermer.size(), 2);
        // The mark follows the company in use, not the selection.
        QCOMPARE(liste->item(1)->data(Qt::UserRole + 1).toBool(), true);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_SocieteMacView)
#include "tst_SocieteMacView.moc"
