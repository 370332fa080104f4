#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/GestionCommands.h"
#include "app/GestionDemonstration.h"
#include "app/VerificationServeur.h"
#include "app/VueVerificationServeur.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "session/ApparenceApplication.h"
#include "session/AuthViewModel.h"

#include "BancApp.h"
#include "CaptureFenetre.h"
#include "Reglages.h"
#include "SessionCourante.h"

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using Ouverture = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Ouverture)

namespace tst_ToutesFenetres_ns {

// Every window the registry opens: its single windows by their id, and one window of each group.
QList<std::pair<QString, Ouverture>> fenetres()
{
    QList<std::pair<QString, Ouverture>> liste;
    for (const QString &id : RegistreFenetres::shared().ids())
        liste.append({id, [id] { return RegistreFenetres::shared().ouvrir(id); }});
    const auto groupe = [&](const char *nom, auto valeur) {
        liste.append({QString::fromUtf8(nom),
                      [valeur] { return RegistreFenetres::shared().ouvrir(valeur); }});
    };
    const auto ligne = [](const char *json) {
        return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
    };
    groupe("nouvelle fiche", FenetreNouvelleFicheRepertoire{QUuid::createUuid(), std::nullopt});
    groupe("fiche", FenetreFicheContact{101});
    groupe("devis", FenetreDevis{801, std::nullopt, u"Devis"_s});
    groupe("parc", FenetreParc{101, u"Dupont"_s});
    groupe("modèle", FenetreModele{QUuid::createUuid(), u"Factures"_s, std::nullopt, false});
    groupe("état",
           FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, std::nullopt});
    groupe("film", FenetreFilm{0, QUuid::createUuid()});
    groupe("écriture", FenetreEcriture{0, QString(), QUuid::createUuid()});
    groupe("compte", FenetreCompte{0, QUuid::createUuid()});
    groupe("remise", FenetreRemise{0, QUuid::createUuid()});
    groupe("groupe", FenetreGroupe{ligne(R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux"})"),
                                   QUuid::createUuid()});
    groupe("automatisme",
           FenetreAutomatisme{ligne(R"({"Id": 81, "Code": "AU81", "Titre": "Relances"})"),
                              QUuid::createUuid()});
    groupe("agenda", FenetreAgenda{0, QUuid::createUuid(), std::nullopt});
    groupe("transport", FenetreTransport{0, QUuid::createUuid()});
    groupe("SAV", FenetreSAV{0, QUuid::createUuid()});
    groupe("modèle d'e-mail", FenetreModeleMail{u"M1"_s, 3, true, {}});
    groupe("réglement", FenetreReglement{41});
    groupe("produit", FenetreProduit{0, QUuid::createUuid()});
    groupe("ligne de devis", FenetreLigneDevis{801, 0, u"Devis"_s});
    return liste;
}

// The pixels of the title area (the window's top 28) that its stripes change: the area drawn
// with them, then without.
int pixelsRayures(QWidget *fenetre)
{
    QWidget *rayures = ApparenceApplication::rayures(fenetre);
    if (!rayures || !rayures->isVisible())
        return 0;
    const QRect zone(0, 0, fenetre->width(), 28);
    const QImage avec = fenetre->grab(zone).toImage().convertToFormat(QImage::Format_ARGB32);
    rayures->hide();
    const QImage sans = fenetre->grab(zone).toImage().convertToFormat(QImage::Format_ARGB32);
    rayures->show();
    int n = 0;
    for (int y = 0; y < avec.height(); ++y)
        for (int x = 0; x < avec.width(); ++x)
            n += avec.pixel(x, y) != sans.pixel(x, y);
    return n;
}

// Enough of the title area striped: the bands cross it from end to end, under a few buttons.
bool raye(QWidget *fenetre)
{
    return pixelsRayures(fenetre) >= fenetre->width() * 28 / 3;
}

// The key sequences that more than one live command of `fenetre` holds: the menu bar's commands
// (application-wide) and the window's own actions, shortcuts and buttons.
QStringList raccourcisPartages(QWidget *fenetre, QMenuBar *barreMenus)
{
    QMultiHash<QKeySequence, QString> tenues;
    const auto tenir = [&](const QKeySequence &s, const QString &qui) {
        if (!s.isEmpty())
            tenues.insert(s, qui);
    };
    for (QAction *menu : barreMenus->actions())
        if (menu->menu())
            for (QAction *a : menu->menu()->actions())
                if (a->isEnabled())
                    for (const QKeySequence &s : a->shortcuts())
                        tenir(s, u"menu « "_s + a->text() + u" »"_s);
    const auto vivant = [fenetre](const QWidget *w) {
        return w && w->window() == fenetre && w->isVisible() && w->isEnabled();
    };
    for (QAction *a : fenetre->findChildren<QAction *>()) {
        if (!a->isEnabled() || a->shortcutContext() == Qt::WidgetShortcut)
            continue;
        bool surLaFenetre = false;
        for (QObject *o : a->associatedObjects())
            surLaFenetre = surLaFenetre || vivant(qobject_cast<QWidget *>(o));
        if (surLaFenetre)
            for (const QKeySequence &s : a->shortcuts())
                tenir(s, u"action « "_s + a->text() + u" »"_s);
    }
    for (QShortcut *r : fenetre->findChildren<QShortcut *>())
        if (r->isEnabled() && r->context() != Qt::WidgetShortcut &&
            vivant(qobject_cast<QWidget *>(r->parent())))
            for (const QKeySequence &s : r->keys())
                tenir(s, u"raccourci de "_s + r->parent()->metaObject()->className());
    for (QAbstractButton *b : fenetre->findChildren<QAbstractButton *>())
        if (vivant(b))
            tenir(b->shortcut(), u"bouton « "_s + b->text() + u" »"_s);
    QStringList partages;
    for (const QKeySequence &s : tenues.uniqueKeys())
        if (tenues.count(s) > 1)
            partages.append(s.toString(QKeySequence::NativeText) + u" : "_s +
                            QStringList(tenues.values(s)).join(u", "_s));
    return partages;
}

} // namespace tst_ToutesFenetres_ns

using namespace tst_ToutesFenetres_ns;

// Every window of the registry, as the user meets it: dressed with the development stripes over
// its title area, and closed by Escape without two commands on one key.
class tst_ToutesFenetres : public QObject
{
    Q_OBJECT

    BancApp banc;
    std::unique_ptr<essai::Application> app;
    bool connecte = false;
    QPointer<QWidget> ouverte;

    // The application on the login form, a development server stored that does not answer.
    void lancerSurServeurDev()
    {
        if (app && !connecte)
            return;
        app.reset();
        banc.remettreAZero();
        Reglages::ecrire(AuthViewModel::cleServeur,
                         QString(u"essai"_s + ApparenceApplication::suffixeServeursDev()));
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        app = std::make_unique<essai::Application>();
        connecte = false;
        app->fenetre.reset(app->demarrage->ouvrir());
        QWidget *f = app->fenetre.get();
        auto *verification = f->findChild<VerificationServeur *>();
        QVERIFY(verification);
        VerificationServeur::Reglage r = verification->reglage();
        r.pause = std::chrono::milliseconds(50);
        verification->setReglage(r);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        auto *porte = f->findChild<VueVerificationServeur *>();
        QTRY_VERIFY_WITH_TIMEOUT(porte->boutonChanger()->isVisible(), 30000);
        QTest::mouseClick(porte->boutonChanger(), Qt::LeftButton);
        QTRY_VERIFY(essai::racine(f));
        QTRY_COMPARE(essai::racine(f)->ecran(), GestionRootView::Ecran::connexion);
    }

    void lancerConnecte()
    {
        if (app && connecte)
            return;
        app.reset();
        banc.remettreAZero();
        app = std::make_unique<essai::Application>();
        connecte = true;
        essai::lancerDansLaGestion(*app);
    }

    static void tableDesFenetres()
    {
        QTest::addColumn<Ouverture>("ouvrir");
        QTest::addColumn<bool>("principale");
        for (const auto &[nom, ouverture] : fenetres())
            QTest::newRow(qPrintable(nom)) << ouverture << (nom == u"gestion"_s);
    }

    // The main window's walk: the demonstration entered, left, entered again; striped at every
    // step.
    void demonstrationRayee(QWidget *f)
    {
        const auto entrer = [f] {
            auto *form = f->findChild<LoginMacView *>();
            QTest::mouseClick(essai::enfant<QPushButton>(form, "demonstration"), Qt::LeftButton);
            QTest::mouseClick(essai::enfant<QToolButton>(form, "demo-quentix"), Qt::LeftButton);
            QTRY_COMPARE(essai::racine(f)->ecran(), GestionRootView::Ecran::demonstration);
            QTRY_VERIFY(f->findChild<GestionDemonstration *>() &&
                        f->findChild<GestionDemonstration *>()->isVisible());
        };
        const auto quitter = [f] {
            f->findChild<GestionDemonstration *>()
                ->findChild<QAction *>(u"actionQuitterDemonstration"_s)
                ->trigger();
            QTRY_COMPARE(essai::racine(f)->ecran(), GestionRootView::Ecran::connexion);
        };
        entrer();
        QTRY_VERIFY2(raye(f), "dans la démonstration");
        quitter();
        QTRY_VERIFY2(raye(f), "revenu au formulaire");
        entrer();
        QTRY_VERIFY2(raye(f), "rentré dans la démonstration");
        quitter();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void cleanupTestCase() { app.reset(); }
    void cleanup()
    {
        // The case's window goes before the next one; the main window stays.
        if (ouverte && (!app || ouverte != app->fenetre.get()))
            delete ouverte.data();
    }

    void rayures_data()
    {
        lancerSurServeurDev();
        tableDesFenetres();
    }

    // With a development server stored, the stripes lie over the title area whatever the
    // window is and whatever it showed before; with another server, none.
    void rayures()
    {
        QFETCH(Ouverture, ouvrir);
        QFETCH(bool, principale);
        lancerSurServeurDev();
        if (QTest::currentTestFailed())
            return;
        QPointer<QWidget> f = ouverte = ouvrir();
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        if (RegistreFenetres::shared().fenetre(u"apropos"_s) == f) {
            // The About window wears none of the application's dress.
            QVERIFY(!ApparenceApplication::rayures(f));
            return;
        }
        QTRY_VERIFY2(raye(f), qPrintable(QString::number(pixelsRayures(f))));
        QVERIFY(!essai::capturer(f, u"rayures-"_s + QString::fromUtf8(QTest::currentDataTag()))
                     .isEmpty());
        if (principale) {
            demonstrationRayee(f);
            if (QTest::currentTestFailed())
                return;
        }
        Reglages::ecrire(AuthViewModel::cleServeur, u"gestion.exemple.fr"_s);
        SessionCourante::shared().annoncer();
        QTRY_VERIFY(!ApparenceApplication::rayures(f));
        Reglages::ecrire(AuthViewModel::cleServeur,
                         QString(u"essai"_s + ApparenceApplication::suffixeServeursDev()));
        SessionCourante::shared().annoncer();
        QTRY_VERIFY(raye(f));
    }

    void echap_data()
    {
        lancerConnecte();
        tableDesFenetres();
    }

    // Logged in, each window in front: no key is held by two of its commands, and Escape closes
    // it (through its close guard, which may ask first); the main window stays.
    void echap()
    {
        QFETCH(Ouverture, ouvrir);
        QFETCH(bool, principale);
        lancerConnecte();
        if (QTest::currentTestFailed())
            return;
        QPointer<QWidget> f = ouverte = ouvrir();
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // The menu bar follows the window in front: its "Fermer" (Escape) for any window but
        // the main one.
        QTRY_COMPARE(app->demarrage->commandes().action(Commande::fermer)->isEnabled(),
                     !principale);
        auto *principaleFenetre = qobject_cast<QMainWindow *>(app->fenetre.get());
        const QStringList partages = raccourcisPartages(f, principaleFenetre->menuBar());
        QVERIFY2(partages.isEmpty(), qPrintable(partages.join(u" | "_s)));

        QTest::failOnWarning(QRegularExpression(u"Ambiguous shortcut overload"_s));
        QWidget *cible = QApplication::focusWidget();
        if (!cible || cible->window() != f)
            cible = f;
        QTest::keyClick(cible, Qt::Key_Escape);
        if (principale) {
            QCoreApplication::processEvents();
            QVERIFY(f && f->isVisible());
            return;
        }
        // Either closed, or its guard asks: "Ne pas enregistrer" closes it then.
        const auto question = [&f]() -> QMessageBox * {
            for (QMessageBox *b : f->findChildren<QMessageBox *>())
                if (b->isVisible())
                    return b;
            return nullptr;
        };
        QTRY_VERIFY(f.isNull() || !f->isVisible() || question());
        if (f && f->isVisible()) {
            QMessageBox *boite = question();
            for (QAbstractButton *b : boite->buttons())
                if (boite->buttonRole(b) == QMessageBox::DestructiveRole)
                    b->click();
            QTRY_VERIFY(f.isNull() || !f->isVisible());
        }
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ToutesFenetres)
#include "tst_ToutesFenetres.moc"
