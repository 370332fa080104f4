#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/TavorelApp.h"
#include "commun/RegistreFenetres.h"
#include "session/AuthViewModel.h"
#include "stats/GraphiqueStats.h"
#include "stats/StatistiquesWindow.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QPushButton *boutonPied(QWidget *fenetre, const QString &texte)
{
    for (QPushButton *b : fenetre->findChildren<QPushButton *>())
        if (b->text() == texte && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

// The statistics from the invoices' footer: the year's evolution shows, a month is pointed at,
// then another company's figures replace the first one's.
class tst_ParcoursStatistiques : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }
    void cleanup() { delete RegistreFenetres::shared().fenetre(u"statistiques"_s); }

    void statistiques()
    {
        essai::Application app;
        essai::lancerDansLaGestion(app);
        QVERIFY(essai::ouvrirListe(app, u"Factures"_s, 1));
        QPushButton *bouton = boutonPied(app.fenetre.get(), u"Statistiques"_s);
        QVERIFY(bouton);
        banc.serveur.effacerJournal();
        QTest::mouseClick(bouton, Qt::LeftButton);
        StatistiquesWindow *w = nullptr;
        QTRY_VERIFY((w = qobject_cast<StatistiquesWindow *>(
                         RegistreFenetres::shared().fenetre(u"statistiques"_s))));
        QTRY_VERIFY_WITH_TIMEOUT(w->etat().evolution().has_value() && !w->etat().chargement(), 10000);
        GraphiqueStats *g = w->graphique(StatistiquesEtat::Onglet::evolution);
        QTRY_VERIFY(g->isVisible() && g->width() > 0);
        const QRectF z = g->zoneTrace();
        const QPointF pos(z.left() + 5, z.center().y());
        QMouseEvent bouge(QEvent::MouseMove, pos, g->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(g, &bouge);
        QTRY_COMPARE(g->survol(), std::optional<qsizetype>(0));
        const QStringList libelles3 = w->etat().evolution()->libelles;

        AuthViewModel &auth = app.demarrage->application().authVM();
        banc.serveur.effacerJournal();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(!w->etat().evolution().has_value());
        QTRY_VERIFY_WITH_TIMEOUT(w->etat().evolution().has_value() && !w->etat().chargement(), 10000);
        QStringList societes;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point == u"tl/bloc/app|statistiques"_s)
                societes.append(q.champ(u"action"_s) + u' ' + q.champ(u"societe"_s));
        QCOMPARE(societes, (QStringList{u"init 5"_s, u"gestion 5"_s}));
        QVERIFY(w->etat().evolution()->libelles != libelles3 ||
                w->etat().evolution()->hts.first() >= 1000);
        QVERIFY(!essai::capturer(w, u"parcours-statistiques"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursStatistiques)
#include "tst_ParcoursStatistiques.moc"
