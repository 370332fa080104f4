#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/TransportGeodis.h"
#include "lignes/LignesView.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using Ouverture = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Ouverture)

namespace {

// A laptop screen and a 1000-pixel-high one, side by side.
const QList<QRect> ecrans{QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 1000)};

} // namespace

// Every kind of window opens inside the available area of the screen it opens on, however large
// its design: the title bar reachable, the bottom not cut, never below its minimum.
class tst_ParcoursEcrans : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Made once the test server runs and the bench is reset.
    std::unique_ptr<essai::Application> app;
    QPointer<QWidget> ouverte;

    QScreen *ecran(int i) const
    {
        for (QScreen *e : QGuiApplication::screens())
            if (e->geometry() == ecrans.at(i))
                return e;
        return nullptr;
    }

    static void verifierDans(QWidget *f, QScreen *e)
    {
        const QRect zone = e->availableGeometry();
        QVERIFY2(zone.contains(f->frameGeometry()),
                 qPrintable(QStringLiteral("%1 : %2,%3 %4×%5 hors de %6×%7")
                                .arg(f->windowTitle())
                                .arg(f->frameGeometry().x())
                                .arg(f->frameGeometry().y())
                                .arg(f->frameGeometry().width())
                                .arg(f->frameGeometry().height())
                                .arg(zone.width())
                                .arg(zone.height())));
        QCOMPARE(f->screen(), e);
        QVERIFY(f->width() >= f->minimumWidth() && f->height() >= f->minimumHeight());
        // Nothing squeezed below what its layout needs: a content taller than the window
        // scrolls instead of being cut.
        const QSize contenu = f->layout() ? f->layout()->totalMinimumSize() : QSize();
        QVERIFY2(contenu.width() <= f->width() && contenu.height() <= f->height(),
                 qPrintable(QStringLiteral("%1 : contenu de %2×%3 dans %4×%5")
                                .arg(f->windowTitle())
                                .arg(contenu.width())
                                .arg(contenu.height())
                                .arg(f->width())
                                .arg(f->height())));
    }

    // Shown whole, at the window's scroll positions: inside the window and not clipped by a
    // scroll area around it.
    static bool entier(const QWidget *w)
    {
        const QWidget *f = w->window();
        const QRect dansFenetre(w->mapTo(f, QPoint(0, 0)), w->size());
        return w->isVisible() && f->rect().contains(dansFenetre) &&
               w->visibleRegion().boundingRect() == w->rect();
    }

    // What each kind of window must show whole once its record is there, empty when it does:
    // a document's header unscrolled and its lines' columns in view; a film's poster
    // buttons when the screen is tall enough for the whole form (`formeEntiere`).
    static QString defautContenu(QWidget *f, bool formeEntiere)
    {
        if (auto *entete = f->findChild<QScrollArea *>(u"zoneEntete"_s)) {
            // The header fits the window's width: neither scrolled nor squeezed below what its
            // fields need.
            const int besoin = entete->widget()->layout()->totalMinimumSize().width();
            if (entete->widget()->width() > entete->viewport()->width() ||
                besoin > entete->widget()->width())
                return QStringLiteral("en-tête de %1 (%2 nécessaires) dans %3")
                    .arg(entete->widget()->width())
                    .arg(besoin)
                    .arg(entete->viewport()->width());
            if (auto *transport = entete->findChild<TransportGeodis *>();
                transport && transport->isVisible() && !entier(transport))
                return QStringLiteral("transport en %1,%2 dans %3")
                    .arg(transport->x())
                    .arg(transport->y())
                    .arg(entete->viewport()->width());
            // The lines are laid out to show every column up to the amount incl. tax; those
            // after it are reached by scrolling.
            auto *lignes = f->findChild<LignesView *>();
            if (!lignes)
                return u"pas de lignes"_s;
            const QList<LignesEtat::ColonneLigne> colonnes = lignes->etat().colonnesAffichees();
            qsizetype derniere = colonnes.size() - 1;
            for (qsizetype i = 0; i < colonnes.size(); ++i)
                if (colonnes.at(i).spec.cle == u"Montant TTC"_s)
                    derniere = i;
            QTableView *table = lignes->table();
            QHeaderView *h = table->horizontalHeader();
            // Section 0 is the rows' handle.
            const int section = int(derniere) + 1;
            const int fin = h->sectionViewportPosition(section) + h->sectionSize(section);
            if (derniere < 0 || fin > table->viewport()->width() || !entier(table))
                return QStringLiteral("colonne « %1 » jusqu'à %2 dans %3")
                    .arg(derniere < 0 ? QString() : colonnes.at(derniere).spec.titre)
                    .arg(fin)
                    .arg(table->viewport()->width());
        }
        if (formeEntiere)
            for (const char *nom : {"rechercherAffiche", "fichierAffiche", "supprimerAffiche"})
                if (auto *b = f->findChild<QAbstractButton *>(QString::fromUtf8(nom));
                    b && !entier(b))
                    return QString::fromUtf8(nom) + u" coupé"_s;
        return {};
    }

    static bool enChargement(QWidget *f)
    {
        for (const QLabel *l : f->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == u"Chargement…"_s)
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(banc.demarrer());
        app = std::make_unique<essai::Application>();
        essai::lancerDansLaGestion(*app);
        // The management window asks for 1440×900: the laptop screen holds it, once its
        // resize has ended.
        QTRY_VERIFY(!app->fenetre->findChild<QPropertyAnimation *>());
        verifierDans(app->fenetre.get(), ecran(0));
    }

    // A case that failed leaves its window: it goes before the next one.
    void cleanup() { delete ouverte.data(); }

    void fenetres_data()
    {
        QTest::addColumn<int>("numeroEcran");
        QTest::addColumn<Ouverture>("ouvrir");
        const Ouverture devis = [] {
            return RegistreFenetres::shared().ouvrir(FenetreDevis{801, std::nullopt, u"Devis"_s});
        };
        // An order: its header carries the carrier panel beside its two columns.
        const Ouverture commande = [] {
            return RegistreFenetres::shared().ouvrir(
                FenetreDevis{711, std::nullopt, u"Commandes"_s});
        };
        const Ouverture produit = [] {
            return RegistreFenetres::shared().ouvrir(FenetreProduit{210, std::nullopt});
        };
        const Ouverture fiche = [] { return RegistreFenetres::shared().ouvrir(FenetreFicheContact{101}); };
        const Ouverture retours = [] { return RegistreFenetres::shared().ouvrir(u"retours"_s); };
        const Ouverture apropos = [] { return RegistreFenetres::shared().ouvrir(u"apropos"_s); };
        const Ouverture film = [] {
            return RegistreFenetres::shared().ouvrir(FenetreFilm{2, std::nullopt});
        };
        const QList<std::pair<const char *, Ouverture>> genres{
            {"document", devis}, {"commande", commande}, {"produit", produit},    {"film", film},
            {"fiche", fiche},    {"à droite", retours},  {"taille fixe", apropos}};
        for (int i : {0, 1})
            for (const auto &[nom, ouverture] : genres)
                QTest::addRow("%s %s", nom, i == 0 ? "1280×800" : "1000 de haut") << i << ouverture;
    }

    void fenetres()
    {
        QFETCH(int, numeroEcran);
        QFETCH(Ouverture, ouvrir);
        QScreen *e = ecran(numeroEcran);
        QVERIFY(e);
        // A window opens on the screen of the window the user works in.
        QWidget *principale = app->fenetre.get();
        principale->move(e->availableGeometry().topLeft());
        QTRY_COMPARE(principale->screen(), e);
        principale->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(principale));

        QPointer<QWidget> f = ouverte = ouvrir();
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // Measured with its record shown: a loaded content may need more room than the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!enChargement(f), 15000);
        // A document's carrier panel comes with the shipment's own reply.
        if (auto *transport = f->findChild<TransportGeodis *>())
            QTRY_VERIFY_WITH_TIMEOUT(transport->isVisible(), 15000);
        verifierDans(f, e);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2(defautContenu(f, numeroEcran == 1).isEmpty(),
                     qPrintable(defautContenu(f, numeroEcran == 1)));
        QVERIFY(!essai::capturer(f, u"ecran-"_s + QString::fromUtf8(QTest::currentDataTag()))
                     .isEmpty());
        f->close();
        QTRY_VERIFY(f.isNull());
    }
};

TAVOREL_ESSAI_ENTREE(tst_ParcoursEcrans)
{
    essai::preparerEnvironnement();
    essai::ecransOffscreen(ecrans);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ParcoursEcrans essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&essai, argc, argv);
}

#include "tst_ParcoursEcrans.moc"
