#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "films/ChampCombo.h"
#include "films/FilmWindow.h"
#include "films/ListeFilm.h"
#include "films/NomsProposes.h"
#include "films/PanneauAffiche.h"
#include "films/SaisieNomSuggere.h"

#include "listes/ListeService.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> immediat(std::chrono::milliseconds)
{
    co_return;
}

} // namespace

class tst_FilmWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;

    std::unique_ptr<FilmWindow> fenetre(qint64 id)
    {
        EtatFilm::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        auto w = std::make_unique<FilmWindow>(FenetreFilm{id, std::nullopt}, e);
        w->resize(1100, 900);
        w->show();
        if (id != 0)
            [&] { QVERIFY(essai::attendreQue([&] { return w->etat().film() && !w->etat().chargement(); }, 10000)); }();
        return w;
    }

    template <typename T> static T *enfant(QWidget &w, const QString &nom)
    {
        return w.findChild<T *>(nom);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.suivre(auth);
        NomsProposes::oublier();
    }

    void formulaire()
    {
        auto w = fenetre(1);
        QCOMPARE(w->windowTitle(), u"Film : Le Grand Voyage"_s);
        QCOMPARE(enfant<QLineEdit>(*w, u"titreOriginal"_s)->text(), u"The Long Journey"_s);
        QCOMPARE(enfant<ChampCombo>(*w, u"genre"_s)->texte(), u"Drame"_s);
        QCOMPARE(enfant<ListeFilm>(*w, u"acteurs"_s)->count(), 2);
        QCOMPARE(enfant<ListeFilm>(*w, u"infos"_s)->count(), 2);
        QVERIFY(!enfant<QLabel>(*w, u"erreur"_s)->isVisible());
        QVERIFY(w->panneauAffiche()->boutonRecherche()->isEnabled());
        QVERIFY(w->panneauAffiche()->boutonSupprimer()->isEnabled());
    }

    void couleurDuree_data()
    {
        QTest::addColumn<QString>("duree");
        QTest::addColumn<bool>("rouge");
        QTest::newRow("1:45") << u"1:45"_s << false;
        QTest::newRow("1h45") << u"1h45"_s << false;
        QTest::newRow("105") << u"105"_s << false;
        QTest::newRow("vide") << QString() << false;
        QTest::newRow("1:60") << u"1:60"_s << true;
        QTest::newRow("-5") << u"-5"_s << true;
        QTest::newRow("90 min") << u"90 min"_s << true;
        QTest::newRow("1.5") << u"1.5"_s << true;
    }
    void couleurDuree()
    {
        QFETCH(QString, duree);
        QFETCH(bool, rouge);
        auto w = fenetre(2);
        auto *champ = enfant<QLineEdit>(*w, u"duree"_s);
        champ->setFocus();
        champ->selectAll();
        QTest::keyClicks(champ, duree);
        if (duree.isEmpty())
            QTest::keyClick(champ, Qt::Key_Backspace);
        QCOMPARE(w->etat().v().duree, duree);
        QCOMPARE(champ->palette().color(QPalette::Text) == QColor(0xc0, 0x39, 0x2b), rouge);
    }

    void boutonsPlus()
    {
        auto w = fenetre(2);
        auto *plus = enfant<QToolButton>(*w, u"ajouterActeur"_s);
        auto *champ = enfant<SaisieNomSuggere>(*w, u"nouvelActeur"_s);
        QVERIFY(!plus->isEnabled());
        champ->setFocus();
        QTest::keyClicks(champ, u"   "_s);
        QVERIFY(!plus->isEnabled());
        QVERIFY(w->etat().estModifie() == false);
        QTest::keyClicks(champ, u"Paul"_s);
        QVERIFY(plus->isEnabled());
        QVERIFY(w->windowTitle().endsWith(u" — Modifié"_s));
        plus->click();
        QCOMPARE(w->etat().v().acteurs.last(), u"Paul"_s);
        QCOMPARE(champ->text(), QString());
        QCOMPARE(enfant<ListeFilm>(*w, u"acteurs"_s)->count(), 2);

        auto *plusInfo = enfant<QToolButton>(*w, u"ajouterInfo"_s);
        auto *valeur = enfant<QLineEdit>(*w, u"nouvelleInfo"_s);
        QVERIFY(!plusInfo->isEnabled());
        valeur->setFocus();
        QTest::keyClicks(valeur, u"  "_s);
        QVERIFY(plusInfo->isEnabled());
        QTest::keyClick(valeur, Qt::Key_Return);
        QCOMPARE(w->etat().v().infos.size(), 0);
        QTest::keyClicks(valeur, u"35 mm"_s);
        QTest::keyClick(valeur, Qt::Key_Return);
        QCOMPARE(w->etat().v().infos.size(), 1);
        QCOMPARE(w->etat().v().infos.first().type, u"Budget"_s);
    }

    void suppressionDansLaListe()
    {
        auto w = fenetre(1);
        auto *liste = enfant<ListeFilm>(*w, u"acteurs"_s);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->rectSuppression(0).center());
        QCOMPARE(w->etat().v().acteurs, QStringList{u"Luc Béranger"_s});
        QCOMPARE(liste->count(), 1);
    }

    void panneauFilmNouveau()
    {
        auto w = fenetre(0);
        QCOMPARE(w->windowTitle(), u"Nouveau film"_s);
        PanneauAffiche *p = w->panneauAffiche();
        QCOMPARE(p->cadre()->texteVide(), u"Enregistrez le film pour ajouter une affiche"_s);
        QVERIFY(!p->boutonFichier()->isEnabled());
        QVERIFY(!p->boutonSupprimer()->isEnabled());
        QVERIFY(!w->etat().accepteAffiche());
    }

    void panneauOccupeEtSurvol()
    {
        auto w = fenetre(2);
        PanneauAffiche *p = w->panneauAffiche();
        QCOMPARE(p->cadre()->texteVide(), u"Déposez une image ici"_s);
        QVERIFY(p->boutonFichier()->isEnabled());
        QVERIFY(!p->boutonSupprimer()->isEnabled());
        Panne lente;
        lente.point = u"tl/bloc/app|film"_s;
        lente.action = u"affiche-deposer"_s;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        QImage image(20, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QCoro::Task<> t = w->etat().envoyerAffiche(image);
        QVERIFY(!p->boutonFichier()->isEnabled());
        QVERIFY(p->cadre()->findChild<QWidget *>()->isVisible());
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QVERIFY(p->boutonSupprimer()->isEnabled());
        QVERIFY(!p->cadre()->findChild<QWidget *>()->isVisible());
        w->etat().setSurvolDepot(true);
        const QImage survol = p->cadre()->grab().toImage();
        w->etat().setSurvolDepot(false);
        const QImage repos = p->cadre()->grab().toImage();
        QVERIFY(survol != repos);
    }

    void suggestions()
    {
        QVERIFY(essai::attendre(ListeService::shared().charger(3, u"Films"_s, true)).reussi());
        auto w = fenetre(2);
        auto *champ = enfant<SaisieNomSuggere>(*w, u"nouvelleActrice"_s);
        champ->definirAttente(immediat);
        champ->setFocus();
        QTest::keyClicks(champ, u"m"_s);
        QVERIFY(champ->suggestions().isEmpty());
        QTest::keyClicks(champ, u"a"_s);
        QVERIFY(essai::attendreQue([&] { return champ->suggestions().size() == 2; }, 5000));
        // Marion Thuya is in two films, Marie-Hélène Aubépine in two as well: text order.
        QCOMPARE(champ->suggestions(), (QStringList{u"Marie-Hélène Aubépine"_s, u"Marion Thuya"_s}));
        QTest::keyClick(champ, Qt::Key_Up);
        QCOMPARE(champ->choisie(), std::optional(1));
        QTest::keyClick(champ, Qt::Key_Up);
        QCOMPARE(champ->choisie(), std::optional(0));
        QTest::keyClick(champ, Qt::Key_Escape);
        QVERIFY(champ->suggestions().isEmpty());
        QCOMPARE(champ->text(), u"ma"_s);
        QTest::keyClicks(champ, u"r"_s);
        QVERIFY(essai::attendreQue([&] { return !champ->suggestions().isEmpty(); }, 5000));
        QTest::keyClick(champ, Qt::Key_Down);
        QTest::keyClick(champ, Qt::Key_Return);
        QCOMPARE(w->etat().v().actrices.last(), u"Marie-Hélène Aubépine"_s);
        QCOMPARE(champ->text(), QString());
        QVERIFY(champ->suggestions().isEmpty());
    }

    // The names loaded for one server and user are never offered to another.
    void cleDesNoms()
    {
        const Origine a{u"serveur-a"_s, 3, 17, {}};
        Origine autreServeur = a;
        autreServeur.serveur = u"serveur-b"_s;
        Origine autreUtilisateur = a;
        autreUtilisateur.utilisateur = 23;
        const QString cle = NomsProposes::cle(a, u"Acteurs"_s);
        QVERIFY(cle != NomsProposes::cle(autreServeur, u"Acteurs"_s));
        QVERIFY(cle != NomsProposes::cle(autreUtilisateur, u"Acteurs"_s));
        QVERIFY(cle != NomsProposes::cle(a, u"Actrices"_s));
    }

    void champCombo()
    {
        ChampCombo combo;
        QStringList recus;
        connect(&combo, &ChampCombo::texteModifie, this, [&](const QString &t) { recus.append(t); });
        combo.definir(u"Libre"_s, {u"Drame"_s, u"Comédie"_s});
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.texte(), u"Libre"_s);
        QVERIFY(recus.isEmpty());
        // Another list of the same length replaces the items too.
        combo.definir(u"Libre"_s, {u"Western"_s, u"Policier"_s});
        QCOMPARE(combo.itemText(0), u"Western"_s);
        QCOMPARE(combo.maxVisibleItems(), 20);
        combo.show();
        combo.setFocus();
        combo.lineEdit()->selectAll();
        QTest::keyClicks(&combo, u"X"_s);
        QCOMPARE(recus.last(), u"X"_s);
        Q_EMIT combo.activated(1);
        QCOMPARE(recus.last(), u"Policier"_s);
    }

    void capture()
    {
        auto w = fenetre(1);
        QVERIFY(!w->etat().affiche().isNull());
        QVERIFY(!essai::capturer(w.get(), u"film-affiche"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FilmWindow)
#include "tst_FilmWindow.moc"
