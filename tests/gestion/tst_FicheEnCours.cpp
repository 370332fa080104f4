#include "EnvironnementEssai.h"

#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FermetureFiche.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ParticipationFermeture.h"

#include "SessionCourante.h"
#include "UrlServeur.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace {

struct Valeurs
{
    QString nom;
    QString ville;
    bool operator==(const Valeurs &) const = default;
};

using Fiche = FicheEnCoursDe<Valeurs>;

// A save that waits until the test releases it.
QCoro::Task<> attendreLiberation(QAction *liberation)
{
    co_await qCoro(liberation, &QAction::triggered);
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

// The record a window edits: actions only once it is installed, on the snapshot taken when
// they start; success marks that snapshot saved; a move drops edits and waits for the next
// install. Parts with edits of their own answer the window's close question.
class tst_FicheEnCours : public QObject
{
    Q_OBJECT

    const void *source = this;

    Origine origine() const { return Origine{serveurCourant().cle(), 3, 7, u"Atelier"_s}; }

private Q_SLOTS:
    void init() { SessionCourante::shared().publier(source, origine()); }
    void cleanup() { SessionCourante::shared().retirer(source); }

    void actionsApresInstallationSeulement()
    {
        OrigineFiche o(origine());
        Fiche f(o);
        QVERIFY(!f.pret());
        QVERIFY(!f.prendre());
        f.installer(12, u"C12"_s, {u"Durand"_s, u"Lyon"_s});
        QVERIFY(f.disponible());
        QCOMPARE(f.installation(), quint64(1));
        auto s = f.prendre();
        QVERIFY(s);
        QCOMPARE(s->prise.id, qint64(12));
        QCOMPARE(s->prise.code, u"C12"_s);
        QCOMPARE(s->prise.origine.societe, qint64(3));
        // One action at a time.
        QVERIFY(f.occupe());
        QVERIFY(!f.disponible());
        QVERIFY(!f.prendre());
        s.reset();
        QVERIFY(f.disponible());
    }

    // The snapshot holds the record busy while any copy of it lives, and no longer: the action
    // ends it whichever way it leaves; `liberer` ends it for every copy at once.
    void occupationFinitSeule()
    {
        OrigineFiche o(origine());
        Fiche f(o);
        f.installer(12, {}, {u"Durand"_s, {}});
        QSignalSpy changes(&f, &FicheEnCours::change);
        {
            const std::optional<FicheEnCours::Prise> p = f.commencer();
            QVERIFY(p && p->occupation);
            {
                const FicheEnCours::Prise copie = *p;
                QVERIFY(f.occupe());
            }
            QVERIFY(f.occupe());
        }
        QVERIFY(!f.occupe());
        QVERIFY(changes.size() >= 2);

        const std::optional<FicheEnCours::Prise> p = f.commencer();
        const FicheEnCours::Prise copie = *p;
        copie.occupation.liberer();
        QVERIFY(!f.occupe());
        QVERIFY(!p->occupation);
        // Already given back: the copies end nothing more.
        const FicheEnCours::Occupation autre = f.occuper();
        p->occupation.liberer();
        QVERIFY(f.occupe());

        // A record gone before its action: the token ends on nothing.
        auto g = std::make_unique<Fiche>(o);
        g->installer(1, {}, {});
        std::optional<FicheEnCours::Prise> orpheline = g->commencer();
        QVERIFY(orpheline);
        g.reset();
        QVERIFY(!orpheline->occupation);
        orpheline.reset();

        // A record only looked at is not busy, and tells whether it is still the one installed.
        const FicheEnCours::Prise releve = f.releve();
        QVERIFY(!releve.occupation);
        QVERIFY(f.installee(releve));
        f.installer(13, {}, {});
        QVERIFY(!f.installee(releve));
    }

    void sessionAilleursRefuse()
    {
        OrigineFiche o(origine());
        Fiche f(o);
        f.installer(12, {}, {u"Durand"_s, {}});
        SessionCourante::shared().publier(source, Origine{serveurCourant().cle(), 5, 7, {}});
        QSignalSpy refus(&o, &OrigineFiche::refus);
        QVERIFY(!f.prendre());
        QCOMPARE(refus.size(), 1);
        QVERIFY(!f.occupe());
    }

    // What the save marks saved, whatever was typed while it ran.
    void marquerEnregistre_data()
    {
        QTest::addColumn<QString>("tapePendant");
        QTest::addColumn<std::optional<QString>>("recu");
        QTest::addColumn<QString>("chargeAttendu");
        QTest::addColumn<bool>("modifieeApres");
        QTest::newRow("rien tapé") << QString() << std::optional<QString>() << u"Martin"_s << false;
        QTest::newRow("tapé pendant") << u"Martine"_s << std::optional<QString>() << u"Martin"_s
                                      << true;
        QTest::newRow("réponse du serveur") << QString() << std::optional<QString>(u"MARTIN"_s)
                                            << u"MARTIN"_s << false;
        QTest::newRow("réponse et tapé pendant")
            << u"Martine"_s << std::optional<QString>(u"MARTIN"_s) << u"MARTIN"_s << true;
    }
    void marquerEnregistre()
    {
        QFETCH(QString, tapePendant);
        QFETCH(std::optional<QString>, recu);
        QFETCH(QString, chargeAttendu);
        QFETCH(bool, modifieeApres);
        OrigineFiche o(origine());
        Fiche f(o);
        f.installer(1, {}, {u"Durand"_s, u"Lyon"_s});
        f.modifier([](Valeurs &v) { v.nom = u"Martin"_s; });
        const auto s = f.prendre();
        QVERIFY(s);
        QCOMPARE(s->valeurs.nom, u"Martin"_s);
        if (!tapePendant.isEmpty())
            f.modifier([&](Valeurs &v) { v.nom = tapePendant; });
        std::optional<Valeurs> valeursRecues;
        if (recu)
            valeursRecues = Valeurs{*recu, u"Lyon"_s};
        f.marquerEnregistre(*s, valeursRecues);
        QCOMPARE(f.charge().nom, chargeAttendu);
        QCOMPARE(f.modifiee(), modifieeApres);
        QCOMPARE(f.v().nom, tapePendant.isEmpty() ? chargeAttendu : tapePendant);
    }

    void autreInstallationPendantLAction()
    {
        OrigineFiche o(origine());
        Fiche f(o);
        f.installer(1, {}, {u"Un"_s, {}});
        f.modifier([](Valeurs &v) { v.nom = u"Modifié"_s; });
        const auto s = f.prendre();
        QVERIFY(s);
        f.installer(2, {}, {u"Deux"_s, {}});
        QSignalSpy refus(&f, &FicheEnCours::refus);
        QVERIFY(!f.toujours(s->prise));
        QCOMPARE(refus.size(), 1);
        // The saved snapshot is another record's: record 2 stays as loaded.
        f.marquerEnregistre(*s);
        QCOMPARE(f.charge().nom, u"Deux"_s);
        QCOMPARE(f.v().nom, u"Deux"_s);
    }

    void deplacerAbandonneEtAttend()
    {
        OrigineFiche o(origine());
        Fiche f(o);
        f.installer(1, {}, {u"Un"_s, {}});
        f.modifier([](Valeurs &v) { v.nom = u"Abandonné"_s; });
        QVERIFY(f.modifiee());
        f.deplacer(2);
        QCOMPARE(f.v().nom, u"Un"_s);
        QVERIFY(!f.pret());
        QVERIFY(!f.modifiee());
        QCOMPARE(f.id(), qint64(2));
        QVERIFY(!f.prendre());
    }

    // An action keeps running after its state's window is gone; the state handed over is
    // deleted once the action has ended.
    void actionGardeeJusquaSaFin()
    {
        auto *etat = new QObject;
        QPointer<QObject> garde(etat);
        QAction liberation;
        EnregistrementsEnVol &registre = EnregistrementsEnVol::shared();
        registre.lancer(etat, attendreLiberation(&liberation));
        QVERIFY(registre.occupe());
        QVERIFY(registre.occupe(etat));
        registre.liberer(etat);
        QVERIFY(garde);
        QSignalSpy vide(&registre, &EnregistrementsEnVol::vide);
        liberation.trigger();
        QTRY_VERIFY(!garde);
        QVERIFY(!registre.occupe());
        QCOMPARE(vide.size(), 1);
        // Nothing in flight: deleted at once.
        auto *autre = new QObject;
        QPointer<QObject> g2(autre);
        registre.liberer(autre);
        QVERIFY(!g2);
    }

    // The close question covers a part's edits: "Enregistrer" saves it, "Ne pas enregistrer"
    // drops it; a part that lives elsewhere (a window of its own) counts once it is attached to
    // something under the window.
    void partieDansLaQuestion_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<int>("enregistrements");
        QTest::addColumn<int>("abandons");
        QTest::addColumn<bool>("fermee");
        QTest::addColumn<bool>("rattachee");
        for (const bool rattachee : {false, true}) {
            const QString suffixe = rattachee ? u", rattachée"_s : QString();
            QTest::newRow(qPrintable(u"enregistrer"_s + suffixe))
                << u"enregistrer"_s << 1 << 0 << true << rattachee;
            QTest::newRow(qPrintable(u"ne pas enregistrer"_s + suffixe))
                << u"nePasEnregistrer"_s << 0 << 1 << true << rattachee;
            QTest::newRow(qPrintable(u"annuler"_s + suffixe))
                << u"annuler"_s << 0 << 0 << false << rattachee;
        }
    }
    void partieDansLaQuestion()
    {
        QFETCH(QString, bouton);
        QFETCH(int, enregistrements);
        QFETCH(int, abandons);
        QFETCH(bool, fermee);
        QFETCH(bool, rattachee);
        auto *fenetre = new QWidget;
        QPointer<QWidget> garde(fenetre);
        ControleurFermetureFiche controleur;
        new FermetureFiche(controleur, fenetre);
        auto *vue = new QWidget(fenetre);
        QObject ailleurs;
        auto *partie = new ParticipationFermeture(rattachee ? &ailleurs : vue);
        if (rattachee) {
            QVERIFY(ParticipationFermeture::de(fenetre).isEmpty());
            partie->rattacher(vue);
            QCOMPARE(ParticipationFermeture::de(fenetre), QList<ParticipationFermeture *>{partie});
            QCOMPARE(ParticipationFermeture::rattachees(vue),
                     QList<ParticipationFermeture *>{partie});
        }
        bool modifiee = true;
        int enregistres = 0;
        int abandonnes = 0;
        partie->modifiee = [&] { return modifiee; };
        partie->enregistrer = [&]() -> QCoro::Task<bool> {
            ++enregistres;
            modifiee = false;
            co_return true;
        };
        partie->abandonner = [&] {
            ++abandonnes;
            modifiee = false;
        };
        fenetre->setAttribute(Qt::WA_DeleteOnClose);
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre));
        QVERIFY(controleur.modificationsEnAttente());
        fenetre->close();
        QTRY_VERIFY(controleur.question());
        auto *b = controleur.question()->findChild<QAbstractButton *>(bouton);
        QVERIFY(b);
        b->click();
        QTRY_COMPARE(bool(!garde), fermee);
        QCOMPARE(enregistres, enregistrements);
        QCOMPARE(abandonnes, abandons);
        if (rattachee && garde) {
            partie->rattacher(nullptr);
            QVERIFY(ParticipationFermeture::de(fenetre).isEmpty());
        }
        delete garde;
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FicheEnCours)
#include "tst_FicheEnCours.moc"
