#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/BoutonAvecHover.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Raccourcis.h"
#include "commun/ValeursFocalisees.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/SeparationBarre.h"
#include "listes/MenuIcone.h"

#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

using Deplacements = BarreOutilsFiche::Deplacements;

namespace {

// A record window with the toolbar, counting what its buttons and keys run.
struct FenetreFiche
{
    QMainWindow fenetre;
    BarreOutilsFiche *barre;
    int enregistrements = 0;
    QMap<Commande, int> pas;

    explicit FenetreFiche(const QString &nom)
    {
        barre = new BarreOutilsFiche(nom, &fenetre);
        fenetre.addToolBar(barre);
        barre->definirEnregistrer([this] { ++enregistrements; });
        fenetre.resize(700, 300);
    }

    std::function<void()> compteur(Commande c)
    {
        return [this, c] { ++pas[c]; };
    }

    Deplacements tous()
    {
        return {compteur(Commande::fichePremiere), compteur(Commande::fichePrecedente),
                compteur(Commande::ficheSuivante), compteur(Commande::ficheDerniere)};
    }

    bool montrer()
    {
        fenetre.show();
        fenetre.activateWindow();
        return QTest::qWaitForWindowActive(&fenetre);
    }

    void touche(Commande c)
    {
        const QKeySequence s = Raccourcis::sequence(c);
        QTest::keyClick(&fenetre, s[0].key(), s[0].keyboardModifiers());
    }
};

// "1011" → {true, false, true, true}
QList<bool> bits(const char *b)
{
    QList<bool> r;
    for (; *b; ++b)
        r.append(*b == '1');
    return r;
}

// The darkest and the lightest grey drawn in the middle of `w`, where its icon lies on the
// button's background.
std::pair<int, int> gris(QWidget *w)
{
    const QImage image = w->grab().toImage();
    int sombre = 255;
    int clair = 0;
    const QRect milieu(image.width() / 4, image.height() / 6, image.width() / 2,
                       image.height() * 2 / 3);
    for (int y = milieu.top(); y <= milieu.bottom(); ++y)
        for (int x = milieu.left(); x <= milieu.right(); ++x) {
            sombre = std::min(sombre, qGray(image.pixel(x, y)));
            clair = std::max(clair, qGray(image.pixel(x, y)));
        }
    return {sombre, clair};
}

const Commande navigation[] = {Commande::fichePremiere, Commande::fichePrecedente,
                               Commande::ficheSuivante, Commande::ficheDerniere};

} // namespace

class tst_BarreOutilsFiche : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ValeursFocalisees::forcerFenetreCle(nullptr); }

    // The save button follows the record: greyed without changes and during a save (the wheel
    // in place of the icon, the size kept), and the menu's Ctrl+S finds the window's save only
    // while the button is enabled.
    void enregistrement_data()
    {
        QTest::addColumn<bool>("modifiee");
        QTest::addColumn<bool>("enCours");
        QTest::addColumn<bool>("actif");
        QTest::newRow("sans modification") << false << false << false;
        QTest::newRow("modifiée") << true << false << true;
        QTest::newRow("enregistrement en cours") << true << true << false;
    }

    void enregistrement()
    {
        QFETCH(bool, modifiee);
        QFETCH(bool, enCours);
        QFETCH(bool, actif);
        FenetreFiche f(u"Devis"_qs);
        f.barre->definirEtat(modifiee, enCours);
        QVERIFY(f.montrer());
        BoutonAvecHover *b = f.barre->boutonEnregistrer();
        QCOMPARE(b->isEnabled(), actif);
        QCOMPARE(b->size(), QSize(44, 32));
        QCOMPARE(f.barre->indicateur()->isVisible(), enCours);
        QCOMPARE(b->label().opacite, enCours ? 0.0 : 1.0);
        QCOMPARE(b->toolTip(), u"Enregistrer et fermer devis (Ctrl+S)"_qs);

        ValeursFocalisees::forcerFenetreCle(&f.fenetre);
        const auto t = ValeursFocalisees::traitements();
        QCOMPARE(bool(t && t->enregistrer), actif);
        if (t && t->enregistrer)
            t->enregistrer();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(f.enregistrements, actif ? 2 : 0);

        // The window's state changes: the button and the published save follow at once.
        f.barre->definirEtat(!actif, false);
        QCOMPARE(b->isEnabled(), !actif);
        const auto apres = ValeursFocalisees::traitements();
        QCOMPARE(bool(apres && apres->enregistrer), !actif);
    }

    // The window's other published actions are kept when the save comes and goes.
    void autresTraitementsGardes()
    {
        FenetreFiche f(u"Devis"_qs);
        int apercus = 0;
        ActionsTraitement t;
        t.apercu = [&] { ++apercus; };
        ValeursFenetre::de(&f.fenetre)->publierTraitements(t);
        f.barre->definirEtat(true, false);
        f.barre->definirEtat(false, false);
        const auto publie = ValeursFenetre::de(&f.fenetre)->traitements();
        QVERIFY(publie && publie->apercu && !publie->enregistrer);
        publie->apercu();
        QCOMPARE(apercus, 1);
    }

    // Which navigation buttons show, which are enabled, which keys are bound: the key runs
    // the step only while the step exists and its button shows.
    void navigationParCas_data()
    {
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("extremes");
        QTest::addColumn<bool>("auDebut"); // first and previous absent
        QTest::addColumn<QList<bool>>("montres");
        QTest::addColumn<QList<bool>>("actifs");

        QTest::newRow("complète") << true << true << false << bits("1111")
                                  << bits("1111");
        QTest::newRow("sans extrêmes") << true << false << false << bits("0110")
                                       << bits("0110");
        QTest::newRow("première fiche") << true << true << true << bits("1111")
                                        << bits("0011");
        QTest::newRow("sans navigation") << false << true << false << bits("0000")
                                         << bits("0000");
    }

    void navigationParCas()
    {
        QFETCH(bool, navigation);
        QFETCH(bool, extremes);
        QFETCH(bool, auDebut);
        QFETCH(QList<bool>, montres);
        QFETCH(QList<bool>, actifs);
        FenetreFiche f(u"Facture"_qs);
        f.barre->definirNavigation(navigation, extremes);
        Deplacements d = f.tous();
        if (auDebut)
            d.premier = d.precedent = nullptr;
        f.barre->definirDeplacements(d);
        QVERIFY(f.montrer());

        for (int i = 0; i < 4; ++i) {
            const Commande c = navigation_(i);
            BoutonAvecHover *b = f.barre->boutonNavigation(c);
            QCOMPARE(b->isVisible(), montres.at(i));
            f.touche(c);
            QCOMPARE(f.pas.value(c), actifs.at(i) ? 1 : 0);
            if (montres.at(i)) {
                QCOMPARE(b->isEnabled(), !(auDebut && i < 2));
                QTest::mouseClick(b, Qt::LeftButton);
                QCOMPARE(f.pas.value(c), actifs.at(i) ? 2 : 0);
            }
        }
        // One separator before the navigation's place, shown even without navigation.
        QCOMPARE(f.barre->separations().size(), 1);
    }

    // Tooltips name the record kind and the key that does the same.
    void infobulles()
    {
        FenetreFiche f(u"Facture"_qs);
        f.barre->definirNavigation(true, true);
        const auto bulle = [&](Commande c) { return f.barre->boutonNavigation(c)->toolTip(); };
        QCOMPARE(bulle(Commande::fichePrecedente),
                 u"Facture précédent ("_qs + Raccourcis::texte(Commande::fichePrecedente) + u')');
        QCOMPARE(bulle(Commande::ficheSuivante), u"Facture suivant (Ctrl+Pg.Suiv)"_qs);
        QCOMPARE(bulle(Commande::fichePremiere), u"Début (Ctrl+Maj+Pg.Préc)"_qs);
        QCOMPARE(bulle(Commande::ficheDerniere), u"Fin (Ctrl+Maj+Pg.Suiv)"_qs);
        QCOMPARE(f.barre->boutonNavigation(Commande::ficheSuivante)->accessibleName(),
                 u"Facture suivant"_qs);
        QCOMPARE(f.barre->boutonEnregistrer()->toolTip(),
                 u"Enregistrer et fermer facture (Ctrl+S)"_qs);
    }

    // The window's own buttons sit before the print group, itself behind its own separator;
    // without print buttons exactly one separator stands before the navigation.
    void groupes()
    {
        FenetreFiche f(u"Devis"_qs);
        auto *actions = new QPushButton(u"Convertir"_qs);
        f.barre->definirActions(actions);
        QVERIFY(f.montrer());
        QCOMPARE(f.barre->separations().size(), 1);

        auto *impression = new QPushButton(u"Imprimer"_qs);
        f.barre->definirImpression(impression);
        const QList<SeparationBarre *> seps = f.barre->separations();
        QCOMPARE(seps.size(), 2);
        QVERIFY(actions->isVisible());
        QTRY_VERIFY(impression->isVisible());
        const auto x = [&](QWidget *w) { return w->mapTo(f.barre, QPoint()).x(); };
        QVERIFY(x(f.barre->boutonEnregistrer()) < x(actions));
        QVERIFY(x(actions) < x(seps.at(0)));
        QVERIFY(x(seps.at(0)) < x(impression));
        QVERIFY(x(impression) < x(seps.at(1)));
        QVERIFY(x(seps.at(1)) < x(f.barre->boutonNavigation(Commande::fichePrecedente)));

        f.barre->definirImpression(nullptr);
        QCOMPARE(f.barre->separations().size(), 1);
    }

    // An action that is off reads as off: each kind of toolbar button the record windows use,
    // its one-colour icon drawn clearly lighter once disabled.
    void actionsEteintes()
    {
        FenetreFiche f(u"Devis"_qs);
        auto *actions = new QWidget;
        auto *rang = new QHBoxLayout(actions);
        auto *apercu = new QToolButton;
        apercu->setAccessibleName(u"apercu"_qs);
        apercu->setIcon(BarreOutilsGestion::libelleOutil(u"apercu"_qs, false));
        rang->addWidget(apercu);
        auto *convertir = new QToolButton;
        convertir->setAccessibleName(u"convertir"_qs);
        convertir->setIcon(Icones::icone(u"ic-conversion"_qs));
        rang->addWidget(convertir);
        MenuIcone menu;
        menu.titre = u"Imprimer"_qs;
        menu.icone = u"imprimer"_qs;
        QWidget *imprimer = menu.creer();
        rang->addWidget(imprimer);
        auto *suivant = f.barre->boutonNavigation(Commande::ficheSuivante);
        f.barre->definirActions(actions);
        f.barre->definirNavigation(true, false);
        f.barre->definirDeplacements(f.tous());
        QVERIFY(f.montrer());
        for (QWidget *b : QList<QWidget *>{apercu, convertir, imprimer, suivant}) {
            b->setEnabled(true);
            const auto [allume, fond] = gris(b);
            b->setEnabled(false);
            const int eteint = gris(b).first;
            // Less than half of its ink left.
            QVERIFY2(allume < 120 && eteint - allume >= (fond - allume) / 2,
                     qPrintable(b->accessibleName() +
                                u" %1 → %2 sur %3"_qs.arg(allume).arg(eteint).arg(fond)));
        }
        for (QWidget *b : QList<QWidget *>{apercu, convertir})
            b->setEnabled(true);
        QVERIFY(!essai::capturer(&f.fenetre, u"barre-actions-eteintes"_qs).isEmpty());
    }

private:
    static Commande navigation_(int i) { return navigation[i]; }
};

TAVOREL_ESSAI_MAIN_IHM(tst_BarreOutilsFiche)
#include "tst_BarreOutilsFiche.moc"
