#pragma once

#include "Attente.h"
#include "BancApp.h"
#include "app/Demarrage.h"
#include "app/GestionCommands.h"
#include "app/LoginMacView.h"
#include "gestion/GestionRootView.h"
#include "gestion/GestionView.h"
#include "gestion/OngletsGestion.h"
#include "listes/ModeleListe.h"
#include "onglets/ListeOngletView.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"
#include "societe/SocieteMacView.h"

#include "Reglages.h"

#include <QAbstractButton>
#include <QApplication>
#include <memory>

#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

// The steps a user takes through the real application, shared by the walks of tests/app.
namespace essai {

// A named child; the walk cannot go on without it.
template <typename T> T *enfant(QWidget *dans, const char *nom)
{
    T *w = dans->findChild<T *>(QLatin1String(nom));
    if (!w)
        qFatal("pas de %s", nom);
    return w;
}

inline GestionRootView *racine(QWidget *fenetre)
{
    return fenetre->findChild<GestionRootView *>();
}

// Marie logs in and opens the first company (Atelier Durand, number 3); the management view
// shows when this returns.
inline void entrerDansLaGestion(QWidget *fenetre)
{
    QVERIFY(QTest::qWaitForWindowActive(fenetre));
    QTRY_VERIFY_WITH_TIMEOUT(racine(fenetre), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre)->ecran(), GestionRootView::Ecran::connexion, 15000);
    auto *form = fenetre->findChild<LoginMacView *>();
    auto *identifiant = enfant<QLineEdit>(form, "identifiant");
    QTRY_VERIFY(identifiant->hasFocus());
    QTest::keyClicks(identifiant, BancApp::marie);
    QTest::keyClick(identifiant, Qt::Key_Return);
    QTest::keyClicks(enfant<QLineEdit>(form, "motDePasse"), BancApp::passeMarie);
    QTest::keyClick(enfant<QLineEdit>(form, "motDePasse"), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre)->ecran(), GestionRootView::Ecran::choixSociete,
                              15000);
    auto *liste = enfant<QListWidget>(fenetre->findChild<SocieteMacView *>(), "societes");
    QTRY_COMPARE(liste->count(), 2);
    const QPoint premiere = liste->visualItemRect(liste->item(0)).center();
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, premiere);
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, premiere);
    QTRY_COMPARE_WITH_TIMEOUT(racine(fenetre)->ecran(), GestionRootView::Ecran::gestion, 15000);
    QTRY_VERIFY(fenetre->findChild<GestionView *>());
    QTRY_VERIFY(fenetre->findChild<GestionView *>()->isVisible());
}

// Ctrl+S typed in `cible`, its window in front, once the menu bar's "Enregistrer" follows that
// window (the menu bar hears of it once the event loop is back); false when it never does.
// The offscreen platform lets a field's suggestion list (a tool window, which never takes the
// focus on a real display) become the active window: the window is brought back meanwhile.
inline bool enregistrerAuClavier(const Demarrage &demarrage, QWidget *cible)
{
    QWidget *fenetre = cible->window();
    QAction *enregistrer = demarrage.commandes().action(Commande::enregistrer);
    const bool pret = essai::attendreQue([fenetre, enregistrer] {
        if (QApplication::activeWindow() != fenetre)
            QApplication::setActiveWindow(fenetre);
        return QApplication::activeWindow() == fenetre && enregistrer->isEnabled();
    });
    if (pret)
        QTest::keyClick(cible, Qt::Key_S, Qt::ControlModifier);
    return pret;
}

// Runs the application's management window on the day the fixtures are written for,
// 16 December 2026, 10:00 in Paris: the walk's lists and years are the fixtures' whatever today is.
inline void jourDesFixtures(Demarrage &demarrage)
{
    demarrage.gestion().definirHorloge(
        [] { return QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC); });
}

// The application as a walk starts it: its shell and its main window.
struct Application
{
    std::unique_ptr<Demarrage> demarrage = std::make_unique<Demarrage>();
    std::unique_ptr<QWidget> fenetre;
};

// Starts the application (the release notes already seen) and walks into the management window.
inline void lancerDansLaGestion(Application &app)
{
    Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
    app.fenetre.reset(app.demarrage->ouvrir());
    entrerDansLaGestion(app.fenetre.get());
}

// Waits for the list the management view shows, loaded over every period with at least `lignes`
// rows; none when it does not come.
inline ListeOngletView *attendreListe(Application &app, int lignes)
{
    auto *vue = app.fenetre->findChild<GestionView *>();
    ListeOngletView *liste = nullptr;
    if (!vue || !essai::attendreQue(
                    [&] {
                        return (liste = vue->contenu()->findChild<ListeOngletView *>()) ||
                               (liste = qobject_cast<ListeOngletView *>(vue->contenu()));
                    },
                    10000))
        return nullptr;
    // A tab opens on the last 30 days; every date for a walk.
    app.demarrage->gestion().setFiltresActifs(FiltresListe{});
    const bool charge = essai::attendreQue(
        [&] {
            return liste->etat()->snapshot() && !liste->etat()->chargement() &&
                   liste->table()->model()->rowCount() >= lignes;
        },
        15000);
    return charge ? liste : nullptr;
}

// Clicks a tab of the management window and waits for its list (see attendreListe).
inline ListeOngletView *ouvrirListe(Application &app, const QString &onglet, int lignes)
{
    auto *vue = app.fenetre->findChild<GestionView *>();
    QAbstractButton *bouton = vue ? vue->barreOnglets()->bouton(onglet) : nullptr;
    if (!bouton)
        return nullptr;
    QTest::mouseClick(bouton, Qt::LeftButton);
    return attendreListe(app, lignes);
}

// Shows a tab reached from another tab's related tabs, and waits for its list.
inline ListeOngletView *afficherListe(Application &app, const QString &onglet, int lignes)
{
    app.demarrage->gestion().setOngletActif(onglet);
    return attendreListe(app, lignes);
}

// Double-clicks the row of record `id` once the list shows it; false when it does not come.
inline bool ouvrirLigne(ListeOngletView *liste, qint64 id)
{
    auto *modele = liste->modele();
    int rang = -1;
    const bool vue = essai::attendreQue(
        [&] {
            for (int i = 0; i < modele->rowCount(); ++i)
                if (modele->id(i) == id)
                    rang = i;
            return rang >= 0;
        },
        10000);
    if (!vue)
        return false;
    QTableView *table = liste->table();
    const QPoint centre = table->visualRect(modele->index(rang, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
    return true;
}

} // namespace essai
