#include "EnvironnementEssai.h"

#include "BoiteMessage.h"

#include "commun/BoutonAvecHover.h"
#include "commun/IndicateurActivite.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FenetreFiche.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ParticipationFermeture.h"
#include "gestion/SaisieFigee.h"

#include "SessionCourante.h"
#include "UrlServeur.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace cadreEssai {

using Fiche = FicheEnCoursDe<QString>;

// A record window in its frame: one field, one toolbar button, one menu action; the loads it
// starts are kept for the test to install.
class Fenetre : public FenetreFiche
{
public:
    explicit Fenetre(OrigineFiche &origine)
        : FenetreFiche(Cadre{u"Essai"_s, u"Essai indisponible"_s, u"Enregistrer l'essai ?"_s}, nullptr),
          fiche(new Fiche(origine, this))
    {
        Operations o;
        o.enregistrer = [this](bool) -> QCoro::Task<bool> {
            ++enregistrements;
            co_return true;
        };
        o.charger = [this](qint64 id) { charges.append(id); };
        o.voisins = [] { return Voisins{std::nullopt, qint64(2)}; };
        lier(*fiche, std::move(o));
        auto *formulaire = new QWidget;
        auto *colonne = new QVBoxLayout(formulaire);
        champ = new QLineEdit;
        colonne->addWidget(champ);
        partie = new QWidget;
        auto *rang = new QVBoxLayout(partie);
        champPartie = new QLineEdit;
        rang->addWidget(champPartie);
        colonne->addWidget(partie);
        bouton = new QPushButton(u"Détail"_s);
        barre()->definirActions(bouton);
        action = new QAction(u"Aperçu"_s, this);
        ajouterAction(action);
        disposer(formulaire);
    }

    Fiche *fiche;
    QLineEdit *champ;
    QWidget *partie;
    QLineEdit *champPartie;
    QPushButton *bouton;
    QAction *action;
    QList<qint64> charges;
    int enregistrements = 0;

    using FenetreFiche::naviguer;
};

// A part of the window with edits and a save of its own.
struct Partie
{
    explicit Partie(Fenetre &f) : p(new ParticipationFermeture(f.partie))
    {
        p->formulaire.ajouter(f.partie);
        p->modifiee = [this] { return modifiee; };
        p->enregistrement = [this] { return enregistre; };
        p->enregistrer = [this]() -> QCoro::Task<bool> {
            ++enregistrements;
            modifiee = false;
            co_return true;
        };
        p->abandonner = [this] {
            ++abandons;
            modifiee = false;
        };
    }
    void changer(bool enCours)
    {
        enregistre = enCours;
        Q_EMIT p->change();
    }

    ParticipationFermeture *p;
    bool modifiee = false;
    bool enregistre = false;
    int enregistrements = 0;
    int abandons = 0;
};

// A window with a save condition and a run of its own (a preview), and a drawn part that takes
// its clicks itself (a canvas) turned off whole with the form.
class FenetreApercu : public FenetreFiche
{
public:
    explicit FenetreApercu(OrigineFiche &origine)
        : FenetreFiche(Cadre{u"Essai"_s, u"Essai indisponible"_s, u"Enregistrer l'essai ?"_s},
                       nullptr),
          fiche(new Fiche(origine, this))
    {
        Operations o;
        o.enregistrer = [](bool) -> QCoro::Task<bool> { co_return true; };
        o.enregistrable = [this] { return nouvelle || fiche->modifiee(); };
        o.travail = [this] { return apercu; };
        lier(*fiche, std::move(o));
        auto *formulaire = new QWidget;
        auto *colonne = new QVBoxLayout(formulaire);
        toile = new QWidget;
        toile->setFocusPolicy(Qt::StrongFocus);
        colonne->addWidget(toile);
        SaisieFigee::figerEnBloc(toile);
        disposer(formulaire);
    }
    void apercevoir(bool oui)
    {
        apercu = oui;
        actualiserCadre();
    }

    using FenetreFiche::actualiserCadre;

    Fiche *fiche;
    QWidget *toile;
    bool nouvelle = true;
    bool apercu = false;
};

} // namespace cadreEssai

using cadreEssai::Fenetre;
using cadreEssai::FenetreApercu;
using cadreEssai::Partie;

// The frame of every record window: the form and the record's actions take nothing while the
// record is not available, a part stays frozen while its own save runs, and a move asks for the
// parts' edits as for the record's.
class tst_FenetreFiche : public QObject
{
    Q_OBJECT

    const void *source = this;

    Origine origine() const { return Origine{serveurCourant().cle(), 3, 7, u"Atelier"_s}; }

private Q_SLOTS:
    void init() { SessionCourante::shared().publier(source, origine()); }
    void cleanup() { SessionCourante::shared().retirer(source); }

    void figeeTantQueLaFicheNEstPasDisponible_data()
    {
        QTest::addColumn<QString>("etat");
        QTest::addColumn<bool>("libre");
        QTest::newRow("avant l'installation") << u"avant"_s << false;
        QTest::newRow("installée") << u"installee"_s << true;
        QTest::newRow("une action la tient") << u"occupee"_s << false;
        QTest::newRow("action finie") << u"liberee"_s << true;
        QTest::newRow("un déplacement charge") << u"deplacement"_s << false;
    }
    void figeeTantQueLaFicheNEstPasDisponible()
    {
        QFETCH(QString, etat);
        QFETCH(bool, libre);
        OrigineFiche o(origine());
        Fenetre f(o);
        f.show();
        std::optional<FicheEnCours::Occupation> occupation;
        if (etat != u"avant"_s)
            f.fiche->installer(1, u"C1"_s, u"Durand"_s);
        if (etat == u"occupee"_s || etat == u"liberee"_s)
            occupation = f.fiche->occuper();
        if (etat == u"liberee"_s)
            occupation.reset();
        if (etat == u"deplacement"_s)
            f.fiche->deplacer(2);
        QCOMPARE(!f.champ->isReadOnly() && f.champ->isEnabled(), libre);
        QCOMPARE(f.bouton->isEnabled(), libre);
        QCOMPARE(f.action->isEnabled(), libre);
        // What the window enables meanwhile waits for the record.
        f.bouton->setEnabled(true);
        f.action->setEnabled(true);
        QCOMPARE(f.bouton->isEnabled(), libre);
        QCOMPARE(f.action->isEnabled(), libre);
    }

    // A part that draws and takes its clicks itself is off whole while the record is not
    // available.
    void partieFigeeEnBloc()
    {
        OrigineFiche o(origine());
        FenetreApercu f(o);
        f.show();
        QVERIFY(!f.toile->isEnabled());
        f.fiche->installer(1, u"C1"_s, u"Durand"_s);
        QVERIFY(f.toile->isEnabled());
        {
            const FicheEnCours::Occupation occupation = f.fiche->occuper();
            QVERIFY(!f.toile->isEnabled());
        }
        QVERIFY(f.toile->isEnabled());
    }

    // The window's own save condition offers the save (a record never stored, unedited); a
    // run of its own holds the save, the wheel and the close without freezing the form.
    void enregistrementSelonLaFenetre()
    {
        OrigineFiche o(origine());
        FenetreApercu f(o);
        f.show();
        BoutonAvecHover *enregistrer = f.barre()->boutonEnregistrer();
        QVERIFY(!enregistrer->isEnabled());
        f.fiche->installer(1, u"C1"_s, u"Durand"_s);
        QVERIFY(!f.fiche->modifiee());
        QVERIFY(enregistrer->isEnabled());
        f.apercevoir(true);
        QVERIFY(!enregistrer->isEnabled());
        QVERIFY(f.barre()->indicateur()->isVisibleTo(&f));
        QVERIFY(f.toile->isEnabled());
        QVERIFY(f.controleur()->enregistrementEnCours());
        f.apercevoir(false);
        QVERIFY(enregistrer->isEnabled());
        QVERIFY(!f.controleur()->enregistrementEnCours());
        f.nouvelle = false;
        f.actualiserCadre();
        QVERIFY(!enregistrer->isEnabled());
    }

    void partieFigeePendantSonEnregistrement()
    {
        OrigineFiche o(origine());
        Fenetre f(o);
        Partie partie(f);
        f.show();
        f.fiche->installer(1, u"C1"_s, u"Durand"_s);
        QVERIFY(!f.champPartie->isReadOnly());
        partie.changer(true);
        QVERIFY(f.champPartie->isReadOnly());
        QVERIFY(!f.champ->isReadOnly());
        // The record's action ends while the part's save still runs: the part stays frozen.
        {
            const FicheEnCours::Occupation occupation = f.fiche->occuper();
            QVERIFY(f.champ->isReadOnly());
        }
        QVERIFY(!f.champ->isReadOnly());
        QVERIFY(f.champPartie->isReadOnly());
        partie.changer(false);
        QVERIFY(!f.champPartie->isReadOnly());
    }

    // A move asks the parts' edits, but not those of a part that keeps its own record whatever
    // the window shows next (a document's line window, attached to its document's window): the
    // move leaves them to it, while the close still counts them.
    void deplacementDemandePourLesParties_data()
    {
        QTest::addColumn<QString>("reponse"); // empty: no question
        QTest::addColumn<int>("enregistrements");
        QTest::addColumn<int>("abandons");
        QTest::addColumn<bool>("deplacee");
        QTest::newRow("enregistrer") << u"Enregistrer"_s << 1 << 0 << true;
        QTest::newRow("ne pas enregistrer") << u"Ne pas enregistrer"_s << 0 << 1 << true;
        QTest::newRow("annuler") << u"Annuler"_s << 0 << 0 << false;
        // The box gone without an answer (its window torn down under it): as "Annuler".
        QTest::newRow("sans réponse") << u"-"_s << 0 << 0 << false;
        QTest::newRow("seule la fenêtre à part modifiée") << QString() << 0 << 0 << true;
    }
    void deplacementDemandePourLesParties()
    {
        QFETCH(QString, reponse);
        QFETCH(int, enregistrements);
        QFETCH(int, abandons);
        QFETCH(bool, deplacee);
        OrigineFiche o(origine());
        Fenetre f(o);
        Partie partie(f);
        QObject ailleurs;
        auto *aPart = new ParticipationFermeture(&ailleurs);
        aPart->avantDeplacement = false;
        aPart->rattacher(f.partie);
        int aPartTouchee = 0;
        aPart->modifiee = [] { return true; };
        aPart->enregistrer = [&aPartTouchee]() -> QCoro::Task<bool> {
            ++aPartTouchee;
            co_return true;
        };
        aPart->abandonner = [&aPartTouchee] { ++aPartTouchee; };
        f.show();
        f.fiche->installer(1, u"C1"_s, u"Durand"_s);
        QVERIFY(f.controleur()->modificationsEnAttente());
        // Only the part holds an edit: the record itself is as loaded.
        partie.modifiee = !reponse.isEmpty();
        QCoro::Task<> deplacement = f.naviguer(2);
        if (reponse == u"-"_s) {
            QTRY_VERIFY(essai::boiteOuverte());
            delete essai::boiteOuverte();
        } else if (!reponse.isEmpty()) {
            essai::repondre(reponse);
        }
        QTRY_VERIFY(deplacement.isReady());
        QCOMPARE(f.charges.size(), deplacee ? 1 : 0);
        QTRY_VERIFY(!essai::boiteOuverte());
        QCOMPARE(partie.enregistrements, enregistrements);
        QCOMPARE(partie.abandons, abandons);
        QCOMPARE(aPartTouchee, 0);
        // The record had nothing to save.
        QCOMPARE(f.enregistrements, 0);
        QCOMPARE(f.fiche->pret(), !deplacee);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FenetreFiche)
#include "tst_FenetreFiche.moc"
