#pragma once

#include "BancApp.h"
#include "app/LoginMacView.h"
#include "gestion/GestionRootView.h"
#include "gestion/GestionView.h"
#include "societe/SocieteMacView.h"

#include <QLineEdit>
#include <QListWidget>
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

} // namespace essai
