/*
 * Opens a real StatistiquesWindow over the test bench's server and checks what it shows: tables,
 * charts, map, tooltips, busy layer and error line. ouverte() gives a window with the evolution
 * tab loaded; the tests then change tabs and options through the widgets or f->etat(), wait for
 * the load to end and send mouse moves straight to the chart or map. Pointer positions are
 * computed from the drawn geometry, so they follow the layout. Captures are made with the default
 * and a dark palette and are checked just for not being empty.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "commun/ChoixSegmente.h"
#include "session/AuthViewModel.h"
#include "stats/CarteDepartements.h"
#include "stats/GraphiqueStats.h"
#include "stats/ModeleTableauStats.h"
#include "stats/StatistiquesWindow.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

using Onglet = StatistiquesEtat::Onglet;

namespace {

// Roles not set here keep the application's values. setColor() without a group fills the active,
// inactive and disabled groups alike, so a window without focus is captured just as dark.
QPalette paletteSombre()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x22));
    p.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xea));
    p.setColor(QPalette::Base, QColor(0x26, 0x26, 0x2b));
    p.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xea));
    p.setColor(QPalette::Button, QColor(0x33, 0x33, 0x38));
    p.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xea));
    p.setColor(QPalette::PlaceholderText, QColor(0x98, 0x98, 0x9e));
    return p;
}

// pos is in the widget's own coordinates. The event goes straight to the widget, so the machine's
// real cursor plays no part, and sendEvent() returns after it is handled, which lets the caller
// read survol() on the next line.
void survoler(QWidget *w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The pointer on the middle of a département's outline.
void survolerDepartement(CarteDepartements *carte, const QString &code)
{
    // Outlines are in the map's coordinates and transformation() turns them into widget pixels.
    // The point is the centre of the bounding rectangle, which could fall outside a very hollow
    // outline. An unknown code sends no event, so the map keeps its former survol().
    for (const auto &z : CarteDepartements::carte().zones)
        if (z.code == code)
            survoler(carte, carte->transformation().map(z.chemin.boundingRect().center()).toPoint());
}

} // namespace

class TestStatistiquesWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;

    // The caller owns the window and must check for null, which means the load didn't end in time.
    // The fixed size gives the geometry checks and captures a known starting point.
    std::unique_ptr<StatistiquesWindow> ouverte()
    {
        auto f = std::make_unique<StatistiquesWindow>(&auth);
        f->resize(1240, 820);
        f->show();
        if (!essai::attendreQue([&] { return f->etat().evolution() && !f->etat().chargement(); }))
            return nullptr;
        return f;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    // Columns of figures line up only if the digits have the same advance. The other nine are
    // compared with 1, and QCOMPARE allows doubles a tiny difference.
    void chiffresDUneLargeur()
    {
        const QFont f = DelegueTableauStats::policeChiffres(QFont());
        const QFontMetricsF m(f);
        for (QChar c : u"023456789"_s)
            QCOMPARE(m.horizontalAdvance(c), m.horizontalAdvance(u'1'));
    }

    // Bars with the previous year, the pointer on a label: the tooltip's label, then a new form
    // drops it.
    void barresAvecN1()
    {
        auto f = ouverte();
        QVERIFY(f);
        // Stays attached to the model for the rest of the test, so an inconsistent signal or index
        // raised by the changes below fails the test. Being declared after f, it is destroyed
        // before the window.
        QAbstractItemModelTester testeur(f->tableau(Onglet::evolution)->model());
        // Takes the first check box found in the window. If another came ahead of it, the n1()
        // check on the next line would fail.
        f->findChild<QCheckBox *>()->click();
        QVERIFY(f->etat().n1());
        GraphiqueStats *g = f->graphique(Onglet::evolution);
        QVERIFY(g->donnees().avant.has_value());
        // The cast holds only while the view has its ModeleTableauStats set directly, with no
        // proxy model between them.
        const auto &table = static_cast<ModeleTableauStats *>(f->tableau(Onglet::evolution)->model())->tableau();
        QCOMPARE(table.titres, (QStringList{u"Mois"_s, u"C.A. HT"_s, u"N-1"_s, u"Prog."_s}));
        // One row per label, plus the total row.
        QCOMPARE(table.lignes.size(), g->donnees().libelles.size() + 1);
        const QRectF z = g->zoneTrace();
        const qsizetype n = g->donnees().libelles.size();
        // The plot is split into n equal bands. With n = 12 and a plot 1200 wide, a band is 100
        // wide and 2.5 bands lead to 250, the middle of the third label, index 2.
        survoler(g, QPoint(int(z.left() + z.width() / n * 2.5), int(z.center().y())));
        QCOMPARE(g->survol(), std::optional<qsizetype>(2));
        QVERIFY(!essai::capturer(f.get(), u"statistiques-barres"_s).isEmpty());
        f->setPalette(paletteSombre());
        QVERIFY(!essai::capturer(f.get(), u"statistiques-barres-sombre"_s).isEmpty());
        // After a resize the pointer still finds its label.
        f->resize(1000, 700);
        // Lets the new layout reach the chart before zoneTrace() is read again; the former area
        // would give a wrong pointer position.
        QCoreApplication::processEvents();
        const QRectF z2 = g->zoneTrace();
        survoler(g, QPoint(int(z2.left() + z2.width() / n * 0.5), int(z2.center().y())));
        QCOMPARE(g->survol(), std::optional<qsizetype>(0));
        f->etat().setQuantites(true);
        QCOMPARE(g->survol(), std::optional<qsizetype>());
        QCOMPARE(g->donnees().nomCourant, u"Qté vendue"_s);
    }

    void anneauAvecSelection()
    {
        auto f = ouverte();
        QVERIFY(f);
        f->choixOnglet()->setIndex(1);
        // The signal is sent by hand, as a user's choice would, so the test doesn't depend on
        // setIndex() emitting it.
        Q_EMIT f->choixOnglet()->indexChange(1);
        QTRY_VERIFY(f->etat().repartition().has_value() && !f->etat().chargement());
        f->etat().setGraphiqueRepartition(StatsCalculs::Forme::anneau);
        GraphiqueStats *g = f->graphique(Onglet::repartition);
        QCOMPARE(g->donnees().forme, StatsCalculs::Forme::anneau);
        QVERIFY(!g->parts().isEmpty());
        // An offset of 0.4 of the height is 80 % of the radius, which lies in the ring. y grows
        // downwards, so the minus sign leads up to twelve o'clock.
        const QRectF d = g->disque();
        // Just right of twelve o'clock, in the ring: the first slice.
        survoler(g, (d.center() + QPointF(3, -d.height() * 0.4)).toPoint());
        QCOMPARE(g->partChoisie(), std::optional<qsizetype>(0));
        // In the hole: nothing.
        survoler(g, d.center().toPoint());
        QCOMPARE(g->partChoisie(), std::optional<qsizetype>());
        // Slices run clockwise from the top, so three pixels left of the vertical is the last one:
        // index 4 if there were five.
        survoler(g, (d.center() + QPointF(-3, -d.height() * 0.4)).toPoint());
        QCOMPARE(g->partChoisie(), std::optional<qsizetype>(g->parts().size() - 1));
        QVERIFY(!essai::capturer(f.get(), u"statistiques-anneau"_s).isEmpty());
        f->setPalette(paletteSombre());
        QVERIFY(!essai::capturer(f.get(), u"statistiques-anneau-sombre"_s).isEmpty());
    }

    void palmaresEtGeographie()
    {
        auto f = ouverte();
        QVERIFY(f);
        f->etat().setOnglet(Onglet::palmares);
        QTRY_VERIFY(f->etat().palmares().has_value() && !f->etat().chargement());
        QAbstractItemModelTester testeur(f->tableau(Onglet::palmares)->model());
        QVERIFY(f->tableau(Onglet::palmares)->model()->rowCount() > 0);
        QVERIFY(!essai::capturer(f.get(), u"statistiques-palmares"_s).isEmpty());
        f->etat().setOnglet(Onglet::geographie);
        // A tab leaves perimes() once its figures are in, so this wait can't pass on a tab that
        // was never loaded.
        QTRY_VERIFY(!f->etat().perimes().contains(Onglet::geographie) && !f->etat().chargement());
        QVERIFY(f->tableau(Onglet::geographie)->model()->rowCount() > 0);
        QCOMPARE(f->tableau(Onglet::geographie)->width(), 340);
        CarteDepartements *carte = f->carte();
        QVERIFY(carte->width() >= 520 && carte->height() >= 460);
        survolerDepartement(carte, u"13"_s);
        QCOMPARE(carte->survol(), u"13"_s);
        QCOMPARE(carte->bulle().size(), 2);
        QVERIFY(carte->couleur(u"13"_s) != QColor(Qt::white));
        QCOMPARE(carte->couleur(u"01"_s), QColor(Qt::white));
        QVERIFY(!essai::capturer(f.get(), u"statistiques-geographie"_s).isEmpty());

        // With the year before: the wider table, and the tooltip's previous figure.
        f->etat().setN1(true);
        // Relies on setN1() marking the tab as out of date or busy before it returns; otherwise
        // the wait would pass at once on the figures without N-1.
        QTRY_VERIFY(!f->etat().perimes().contains(Onglet::geographie) && !f->etat().chargement());
        // The width follows the columns: 340 for three, 520 once N-1 and Prog. are added.
        QCOMPARE(f->tableau(Onglet::geographie)->width(), 520);
        QVERIFY(carte->chiffres().chiffres1.has_value());
        survolerDepartement(carte, u"33"_s);
        QCOMPARE(carte->survol(), u"33"_s);
        // The tooltip has two lines without N-1, and the previous figure comes third. The size is
        // checked first because at(2) on a shorter list is an invalid access.
        QVERIFY(carte->bulle().size() >= 3);
        QVERIFY(carte->bulle().at(2).texte.startsWith(u"N-1 : "_s));
        f->setPalette(paletteSombre());
        QVERIFY(!essai::capturer(f.get(), u"statistiques-geographie-sombre"_s).isEmpty());
    }

    void occupeEtErreur()
    {
        auto f = ouverte();
        QVERIFY(f);
        Panne lente;
        lente.point = u"tl/bloc/app|statistiques"_s;
        lente.delaiMs = 600;
        lente.erreur = u"calcul impossible"_s;
        banc.serveur.panne(lente);
        f->etat().setPeriodicite(u"Jour"_s);
        // No event loop has run since the change, so the layer must be shown before
        // setPeriodicite() returns. The 600 ms delay keeps the reply from hiding it too early.
        QVERIFY(f->voileOccupe()->isVisible());
        QTRY_VERIFY(!f->voileOccupe()->isVisible());
        QVERIFY(f->ligneErreur()->isVisible());
        QCOMPARE(f->ligneErreur()->text(), u"Erreur serveur : calcul impossible"_s);
        // The error line is shown along with the chart and doesn't replace it.
        QVERIFY(f->graphique(Onglet::evolution)->isVisible());
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestStatistiquesWindow)
#include "tst_StatistiquesWindow.moc"
