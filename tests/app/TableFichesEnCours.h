#pragma once

#include "EnvironnementEssai.h"
#include "FichesEnCours.h"
#include "ParcoursApp.h"

#include "app/Sortie.h"
#include "app/TavorelApp.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/AuthViewModel.h"

#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

Q_DECLARE_METATYPE(FicheEssai)
Q_DECLARE_METATYPE(ScenarioFiche)

// The record-in-progress table over the record windows of one family (the windows and scenarios
// one tests/app/FichesEnCours<Famille>.cpp registers): each family is a program of its own,
// tst_FicheEnCours<Famille>. Run whole, the table lasted over five minutes at the time scale of
// a busy machine, and Qt 6.4's watchdog does not restart its five minutes at each row of a test
// function (the row changes often pass unseen): it stopped the program in whatever row was
// running by then.
namespace tableFiches {

using namespace Qt::StringLiterals;

enum class Cas
{
    avantInstallation,
    deplacementPendantAction,
    abandonPuisEnregistrement,
    quitterAvecModification,
    changementSocietePuisFermeture,
    // One row per action that waits or asks, per write besides the save.
    deplacementPendantQuestion,
    quitterPendantEcriture,
    actionsPendantChargement,
    saisiePendantEnregistrement,
    espacePendantEnregistrement,
};

// The controls of `fenetre` shown as taking typing or a click that edits a value: enabled text
// fields (read-only ones too: they look the same), selectable values drawn in a box, boxes and
// menus, and the multi-line fields that stay white once disabled. The toolbar is not the
// record's.
inline QStringList champsOuverts(QWidget *fenetre)
{
    QStringList r;
    const QColor blanc = fenetre->palette().color(QPalette::Active, QPalette::Base);
    for (QWidget *w : fenetre->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(fenetre))
            continue;
        bool dansBarre = false;
        for (QWidget *p = w; p && p != fenetre && !dansBarre; p = p->parentWidget())
            dansBarre = qobject_cast<QToolBar *>(p) != nullptr;
        if (dansBarre)
            continue;
        const auto *label = qobject_cast<QLabel *>(w);
        const bool saisie =
            qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
            qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) ||
            qobject_cast<QRadioButton *>(w) ||
            (label && label->textInteractionFlags() & Qt::TextSelectableByMouse &&
             (label->frameShape() != QFrame::NoFrame || label->styleSheet().contains(u"border"_s)));
        const QString nom =
            QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        if (saisie && w->isEnabled()) {
            r.append(nom);
        } else if (auto *zone = qobject_cast<QAbstractScrollArea *>(w);
                   zone && (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) &&
                   zone->height() > 12) {
            // Its lower left corner, inside the frame and below the text.
            const QImage image = zone->grab().toImage();
            if (image.pixelColor(6, image.height() - 5) == blanc)
                r.append(nom + u" (blanc)"_s);
        }
    }
    return r;
}

// The windows, sheets and menus shown, by object.
inline QSet<QWidget *> fenetresOuvertes()
{
    QSet<QWidget *> r;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            r.insert(w);
    return r;
}

} // namespace tableFiches

Q_DECLARE_METATYPE(tableFiches::Cas)

namespace tableFiches {

// Every record window acts on the record the user acted on: nothing before the record is
// installed; a move while a save runs leaves the save on its record; edits dropped with "Ne pas
// enregistrer" never reach the next record; quitting or closing after a company switch asks
// before a pending edit is lost. An action that waits or asks keeps the window on its record;
// quitting waits for every write; no action is offered while a record loads; what is typed
// during a save is either refused visibly or kept as an edit.
class tst_FicheEnCours : public QObject
{
    Q_OBJECT

public:
    // The windows of `famille` are dealt in turn to its `parties` programs: this one takes
    // those of rank `partie` (from 0), and the first one the family's scenarios.
    tst_FicheEnCours(QString famille, int partie, int parties)
        : famille(std::move(famille)), partie(partie), parties(parties)
    {}

private:
    const QString famille;
    const int partie;
    const int parties;

    QList<FicheEssai> fiches() const
    {
        QList<FicheEssai> r;
        int rang = 0;
        for (const FicheEssai &f : std::as_const(essai::fichesEssai()))
            if (f.famille == famille && rang++ % parties == partie)
                r.append(f);
        return r;
    }

    BancApp banc;
    std::unique_ptr<essai::Application> app;
    QPointer<QWidget> fenetre;
    // The last scenario quit the application.
    bool quittee = false;

    // The save requests the server took for this window.
    QList<RequeteRecue> envois(const FicheEssai &f) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point == f.pointEnregistrement &&
                (f.actionEnregistrement.isEmpty() ||
                 q.champ(u"action"_s) == f.actionEnregistrement) &&
                (!f.estEnregistrement || f.estEnregistrement(q)))
                r.append(q);
        return r;
    }

    void revenirChezMarie()
    {
        AuthViewModel &auth = app->demarrage->application().authVM();
        if (!auth.societe() || auth.societe()->id != 3)
            auth.choisirSociete({3, u"Atelier Durand"_s});
        QTRY_COMPARE_WITH_TIMEOUT(essai::racine(app->fenetre.get())->ecran(),
                                  GestionRootView::Ecran::gestion, 15000);
        QTRY_VERIFY(app->fenetre->findChild<GestionView *>());
    }

    QList<RequeteRecue> requetes(const QString &point, const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point == point && (action.isEmpty() || q.champ(u"action"_s) == action))
                r.append(q);
        return r;
    }

    static QString nomFichier(const FicheEssai &f)
    {
        QString n = f.nom;
        n.replace(u' ', u'-');
        return n;
    }

    // A reply held back long enough for the test to act while it is on its way.
    void retenir(const QString &point, const QString &action, int fois = 1)
    {
        Panne lente;
        lente.point = point;
        lente.action = action;
        lente.delaiMs = essai::delaiEchelle(1500);
        lente.fois = fois;
        banc.serveur.panne(lente);
    }

    QWidget *ouvrirPrete(const FicheEssai &f)
    {
        QWidget *w = f.ouvrir();
        if (!w || !essai::attendreQue([&] { return f.pret(w); }, 15000))
            return nullptr;
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A family's name that matches no file registers nothing: its program would test
        // nothing.
        QVERIFY2(!fiches().isEmpty(), qPrintable(famille));
        // Every family has its program: a file of windows added without one would run nowhere.
        for (const FicheEssai &f : std::as_const(essai::fichesEssai()))
            QVERIFY2(essai::inscrit("tst_FicheEnCours" + f.famille.toUtf8()),
                     qPrintable(u"tst_FicheEnCours"_s + f.famille + u".cpp manque"_s));
        for (const ScenarioFiche &s : std::as_const(essai::scenariosFiches()))
            QVERIFY2(essai::inscrit("tst_FicheEnCours" + s.famille.toUtf8()),
                     qPrintable(u"tst_FicheEnCours"_s + s.famille + u".cpp manque"_s));
        QVERIFY(banc.demarrer());
    }

    void init()
    {
        if (!app) {
            banc.remettreAZero();
            app = std::make_unique<essai::Application>();
            essai::lancerDansLaGestion(*app);
            return;
        }
        const QJsonValue sessions = banc.serveur.etat(u"sessions"_s);
        banc.serveur.reinitialiser();
        banc.serveur.definir(u"sessions"_s, sessions);
        essai::client::oublierLectures();
        revenirChezMarie();
    }

    void cleanup()
    {
        banc.serveur.effacerPannes();
        // Whatever is on its way ends before the next case.
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
        while (QMessageBox *b = essai::boiteOuverte())
            delete b;
        for (ControleurFermetureFiche *g : ControleurFermetureFiche::gardes())
            if (g->fenetre() && g->fenetre() != app->fenetre.get())
                delete g->fenetre();
        delete fenetre;
        if (QTest::currentTestFailed() || std::exchange(quittee, false))
            app.reset();
    }

    void cleanupTestCase() { app.reset(); }

    void table_data()
    {
        QTest::addColumn<FicheEssai>("fiche");
        QTest::addColumn<Cas>("cas");
        QTest::addColumn<int>("indice");
        const std::pair<Cas, const char *> cas[] = {
            {Cas::avantInstallation, "agir avant l'installation"},
            {Cas::deplacementPendantAction, "déplacement pendant l'enregistrement"},
            {Cas::abandonPuisEnregistrement, "ne pas enregistrer puis enregistrer"},
            {Cas::quitterAvecModification, "quitter avec une modification"},
            {Cas::changementSocietePuisFermeture, "changer de société puis fermer"},
        };
        const QList<FicheEssai> fiches = this->fiches();
        for (const FicheEssai &f : fiches)
            for (const auto &[c, nom] : cas) {
                if (!f.suivant &&
                    (c == Cas::deplacementPendantAction || c == Cas::abandonPuisEnregistrement))
                    continue;
                if (f.sansChargement && c == Cas::avantInstallation)
                    continue;
                QTest::newRow(qPrintable(f.nom + u" / "_s + QString::fromUtf8(nom))) << f << c << 0;
            }
        for (const FicheEssai &f : fiches) {
            for (int i = 0; i < f.actionsLongues.size(); ++i)
                QTest::newRow(
                    qPrintable(f.nom + u" / déplacement pendant : "_s + f.actionsLongues.at(i).nom))
                    << f << Cas::deplacementPendantQuestion << i;
            for (int i = 0; i < f.ecritures.size(); ++i)
                QTest::newRow(
                    qPrintable(f.nom + u" / quitter pendant : "_s + f.ecritures.at(i).nom))
                    << f << Cas::quitterPendantEcriture << i;
            if (f.actions)
                QTest::newRow(qPrintable(f.nom + u" / actions pendant le chargement"_s))
                    << f << Cas::actionsPendantChargement << 0;
            if (f.champ)
                QTest::newRow(qPrintable(f.nom + u" / saisie pendant l'enregistrement"_s))
                    << f << Cas::saisiePendantEnregistrement << 0;
            QTest::newRow(qPrintable(f.nom + u" / espace pendant l'enregistrement"_s))
                << f << Cas::espacePendantEnregistrement << 0;
        }
    }

    void scenarios_data()
    {
        QTest::addColumn<ScenarioFiche>("scenario");
        bool aucun = true;
        for (const ScenarioFiche &s : std::as_const(essai::scenariosFiches()))
            if (s.famille == famille && partie == 0) {
                QTest::newRow(qPrintable(s.nom)) << s;
                aucun = false;
            }
        if (aucun)
            QSKIP("Aucun scénario pour cette famille de fenêtres");
    }

    void scenarios()
    {
        QFETCH(ScenarioFiche, scenario);
        ScenePartagee scene{banc, *app};
        scenario.jouer(scene);
        quittee = scene.quittee;
    }

    void table()
    {
        QFETCH(FicheEssai, fiche);
        QFETCH(Cas, cas);
        QFETCH(int, indice);
        switch (cas) {
        case Cas::avantInstallation: {
            // The load held back: save and move do nothing until the record is in place.
            Panne lente;
            lente.point = fiche.pointChargement;
            lente.action = fiche.actionChargement;
            lente.delaiMs = 1500;
            lente.fois = -1;
            banc.serveur.panne(lente);
            banc.serveur.effacerJournal();
            fenetre = fiche.ouvrir();
            QVERIFY(fenetre);
            QVERIFY(!fiche.pret(fenetre));
            fiche.enregistrer(fenetre);
            if (fiche.suivant)
                fiche.suivant(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(fiche.pret(fenetre), 20000);
            const qint64 id = fiche.idAffiche(fenetre);
            banc.serveur.effacerPannes();
            QVERIFY(envois(fiche).isEmpty());
            // Once installed, the record saves as itself.
            fiche.modifier(fenetre, u"Prête"_s);
            fiche.enregistrer(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(!envois(fiche).isEmpty(), 15000);
            QCOMPARE(fiche.idEnvoye(envois(fiche).constFirst()), std::optional<qint64>(id));
            break;
        }
        case Cas::deplacementPendantAction: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            const qint64 id = fiche.idAffiche(fenetre);
            Panne lente;
            lente.point = fiche.pointEnregistrement;
            lente.action = fiche.actionEnregistrement;
            lente.delaiMs = 1500;
            banc.serveur.panne(lente);
            banc.serveur.effacerJournal();
            fiche.modifier(fenetre, u"Pendant"_s);
            fiche.enregistrer(fenetre);
            fiche.suivant(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(!envois(fiche).isEmpty(), 15000);
            const RequeteRecue q = envois(fiche).constFirst();
            QCOMPARE(fiche.idEnvoye(q), std::optional<qint64>(id));
            QVERIFY(fiche.porte(q, u"Pendant"_s));
            QVERIFY(
                essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
            // Nothing of the edit went to another record.
            for (const RequeteRecue &r : envois(fiche))
                QVERIFY(!fiche.porte(r, u"Pendant"_s) ||
                        fiche.idEnvoye(r) == std::optional<qint64>(id));
            break;
        }
        case Cas::abandonPuisEnregistrement: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            const qint64 id = fiche.idAffiche(fenetre);
            banc.serveur.effacerJournal();
            fiche.modifier(fenetre, u"Abandonné"_s);
            fiche.suivant(fenetre);
            essai::repondre(u"Ne pas enregistrer"_s);
            QTRY_VERIFY_WITH_TIMEOUT(fiche.pret(fenetre) && fiche.idAffiche(fenetre) != id, 15000);
            QVERIFY(!fiche.montre(fenetre, u"Abandonné"_s));
            fiche.enregistrer(fenetre);
            ControleurFermetureFiche *garde = ControleurFermetureFiche::de(fenetre->window());
            QVERIFY(garde);
            QVERIFY(!garde->modificationsEnAttente());
            QVERIFY(
                essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
            for (const RequeteRecue &r : envois(fiche))
                QVERIFY2(!fiche.porte(r, u"Abandonné"_s), qPrintable(r.point));
            break;
        }
        case Cas::quitterAvecModification: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            banc.serveur.effacerJournal();
            fiche.modifier(fenetre, u"Quitter"_s);
            QVERIFY(!Sortie::quitter());
            essai::repondre(u"Annuler"_s);
            QTRY_VERIFY(!essai::boiteOuverte());
            QVERIFY(fenetre && fenetre->isVisible());
            QVERIFY(fiche.montre(fenetre, u"Quitter"_s));
            QVERIFY(envois(fiche).isEmpty());
            break;
        }
        case Cas::changementSocietePuisFermeture: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            banc.serveur.effacerJournal();
            fiche.modifier(fenetre, u"Ailleurs"_s);
            app->demarrage->application().authVM().choisirSociete({5, u"Durand Négoce"_s});
            QTRY_COMPARE(app->demarrage->application().authVM().societe()->id, qint64(5));
            fenetre->window()->close();
            essai::repondre(u"Annuler"_s);
            QTRY_VERIFY(!essai::boiteOuverte());
            QVERIFY(fenetre && fenetre->isVisible());
            QVERIFY(fiche.montre(fenetre, u"Ailleurs"_s));
            QVERIFY(envois(fiche).isEmpty());
            break;
        }
        case Cas::deplacementPendantQuestion: {
            // The user moves while the action waits on the server, then while it asks: the
            // window stays on the record acted on, and the action writes that record.
            const ActionEssai &a = fiche.actionsLongues.at(indice);
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            const qint64 id = fiche.idAffiche(fenetre);
            if (!a.pointAttente.isEmpty())
                retenir(a.pointAttente, a.actionAttente);
            banc.serveur.effacerJournal();
            a.lancer(fenetre);
            fiche.suivant(fenetre);
            if (!a.reponse.isEmpty()) {
                QTRY_VERIFY_WITH_TIMEOUT(essai::boiteOuverte(), 15000);
                fiche.suivant(fenetre);
                essai::repondre(a.reponse);
            }
            if (a.finir) {
                QTRY_VERIFY_WITH_TIMEOUT(fiche.pret(fenetre), 15000);
                QCOMPARE(fiche.idAffiche(fenetre), id);
                a.finir(fenetre);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!requetes(a.pointEcriture, a.actionEcriture).isEmpty(), 15000);
            QVERIFY(
                essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
            for (const RequeteRecue &r : requetes(a.pointEcriture, a.actionEcriture))
                QCOMPARE(a.idEcrit(r), std::optional<qint64>(id));
            if (fenetre && !a.finir) {
                QTRY_VERIFY_WITH_TIMEOUT(fiche.pret(fenetre), 15000);
                QCOMPARE(fiche.idAffiche(fenetre), id);
            }
            break;
        }
        case Cas::quitterPendantEcriture: {
            // Quitting waits for the registry of writes in flight: the write is in it until its
            // answer is back.
            const EcritureEssai &e = fiche.ecritures.at(indice);
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            retenir(e.point, e.action);
            if (!e.pointPrealable.isEmpty())
                retenir(e.pointPrealable, QString());
            banc.serveur.effacerJournal();
            e.lancer(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(!requetes(e.point, e.action).isEmpty(), 15000);
            QVERIFY(EnregistrementsEnVol::shared().occupe());
            QVERIFY(
                essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
            break;
        }
        case Cas::actionsPendantChargement: {
            // Nothing is offered from the loading page, nor from the record shown before while a
            // move loads the next one.
            const std::function<void()> retour =
                fiche.preparerActions ? fiche.preparerActions() : std::function<void()>();
            const auto reprendre = qScopeGuard([&retour] {
                if (retour)
                    retour();
            });
            retenir(fiche.pointChargement, fiche.actionChargement, -1);
            fenetre = fiche.ouvrir();
            QVERIFY(fenetre);
            QVERIFY(!fiche.pret(fenetre));
            for (QWidget *a : fiche.actions(fenetre)) {
                QVERIFY(a);
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
            }
            QVERIFY(!essai::capturer(fenetre->window(), u"chargement-"_s + nomFichier(fiche))
                         .isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(fiche.pret(fenetre), 30000);
            if (fiche.suivant) {
                const qint64 id = fiche.idAffiche(fenetre);
                fiche.suivant(fenetre);
                QTRY_VERIFY(!fiche.pret(fenetre));
                for (QWidget *a : fiche.actions(fenetre)) {
                    QVERIFY(a);
                    QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
                }
                QTRY_VERIFY_WITH_TIMEOUT(fiche.pret(fenetre) && fiche.idAffiche(fenetre) != id,
                                         30000);
            }
            banc.serveur.effacerPannes();
            break;
        }
        case Cas::saisiePendantEnregistrement: {
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            fiche.modifier(fenetre, u"Avant"_s);
            retenir(fiche.pointEnregistrement, fiche.actionEnregistrement, -1);
            fiche.enregistrer(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(!fiche.pret(fenetre), 15000);
            QWidget *champ = fiche.champ(fenetre);
            QVERIFY(champ);
            fiche.modifier(fenetre, u"Pendant"_s);
            QVERIFY(!essai::capturer(fenetre->window(), u"enregistrement-"_s + nomFichier(fiche))
                         .isEmpty());
            banc.serveur.effacerPannes();
            if (!champ->isEnabled()) {
                // Shown as taking nothing, and took nothing: no other field of the record looks
                // as if it took typing.
                QVERIFY(!fiche.montre(fenetre, u"Pendant"_s));
                const QStringList ouverts = champsOuverts(fenetre->window());
                QVERIFY2(ouverts.isEmpty(), qPrintable(ouverts.join(u", "_s)));
            } else {
                // Taken: it stays an edit once the save is back.
                QVERIFY(fiche.montre(fenetre, u"Pendant"_s));
                QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); },
                                           20000));
                QVERIFY(fenetre);
                QVERIFY(fiche.montre(fenetre, u"Pendant"_s));
                ControleurFermetureFiche *garde = ControleurFermetureFiche::de(fenetre->window());
                QVERIFY(garde && garde->modificationsEnAttente());
            }
            break;
        }
        case Cas::espacePendantEnregistrement: {
            // A space typed during the save into the control that has the keyboard, whichever
            // it is (the edited field, the one Qt hands the keyboard to when the field turns
            // off, any the user clicks or tabs to): nothing in the window acts on it (no window,
            // sheet or menu opens, the record stays), the save is the only write.
            fenetre = ouvrirPrete(fiche);
            QVERIFY(fenetre);
            const qint64 id = fiche.idAffiche(fenetre);
            QWidget *cadre = fenetre->window();
            QList<QPointer<QWidget>> clavier;
            for (QWidget *w : cadre->findChildren<QWidget *>())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(cadre) && w->isEnabled())
                    clavier.append(w);
            if (QWidget *champ = fiche.champ ? fiche.champ(fenetre) : nullptr)
                champ->setFocus(Qt::OtherFocusReason);
            fiche.modifier(fenetre, u"Espace"_s);
            retenir(fiche.pointEnregistrement, fiche.actionEnregistrement, -1);
            const QSet<QWidget *> avant = fenetresOuvertes();
            fiche.enregistrer(fenetre);
            QTRY_VERIFY_WITH_TIMEOUT(!fiche.pret(fenetre), 15000);
            // A menu or a box opened by the key runs its own loop: seen and closed from there.
            QStringList ouvertes;
            QString cible;
            QTimer veille;
            veille.setInterval(0);
            connect(&veille, &QTimer::timeout, this, [&ouvertes, &cible] {
                for (QWidget *w :
                     {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
                    if (w) {
                        ouvertes.append(cible + u" : "_s +
                                        QString::fromLatin1(w->metaObject()->className()));
                        w->close();
                    }
            });
            veille.start();
            const auto taper = [&] {
                QWidget *w = cadre->focusWidget() ? cadre->focusWidget() : cadre;
                cible = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
                QTest::keyClick(w, Qt::Key_Space);
            };
            taper();
            for (const QPointer<QWidget> &w : std::as_const(clavier)) {
                if (!fenetre || fiche.pret(fenetre))
                    break;
                if (w) {
                    w->setFocus(Qt::MouseFocusReason);
                    taper();
                }
            }
            veille.stop();
            QVERIFY2(fenetre && !fiche.pret(fenetre), "the save ended before the keys were typed");
            banc.serveur.effacerPannes();
            QVERIFY(
                essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
            for (QWidget *w : fenetresOuvertes())
                if (!avant.contains(w) && w != cadre)
                    ouvertes.append(QString::fromLatin1(w->metaObject()->className()) + u' ' +
                                    w->windowTitle());
            QVERIFY2(ouvertes.isEmpty(), qPrintable(ouvertes.join(u", "_s)));
            if (fenetre && fiche.pret(fenetre))
                QCOMPARE(fiche.idAffiche(fenetre), id);
            for (const RequeteRecue &r : banc.serveur.journal())
                QVERIFY2(!r.point.endsWith(u"brouillon"_s), qPrintable(r.point));
            break;
        }
        }
    }
};

// The main of a family's program (tst_FicheEnCours<Famille>.cpp).
inline int lancer(int argc, char **argv, const QString &famille, const char *fichier,
                  int partie = 0, int parties = 1)
{
    essai::preparerEnvironnement();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_FicheEnCours essai(famille, partie, parties);
    QTest::setMainSourcePath(fichier, QT_TESTCASE_BUILDDIR);
    return QTest::qExec(&essai, argc, argv);
}

} // namespace tableFiches
