/*
 * Creates a discount rule and a carrier rate through their windows and checks what the server
 * received. Both start from the same "Ajouter" button, whose effect depends on the active tab, and
 * both end in the same save request, told apart by its "post" field. The rule is also reopened
 * under the id the server gave it, to check that its values come back and that the window can move
 * on to the next rule. taper() fills fields by name, and enregistrer() saves from the keyboard.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "commun/RegistreFenetres.h"
#include "commun/BoutonAvecHover.h"
#include "gestion/BarreOutilsFiche.h"
#include "remises/RemiseVue.h"
#include "remises/RemiseWindow.h"
#include "remises/TransportVue.h"
#include "remises/TransportWindow.h"
#include "session/GestionState.h"
#include "session/Nouveaute.h"

#include "BancApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <memory>

namespace tst_ParcoursRemises_ns {

using essai::entrerDansLaGestion;
using namespace Qt::StringLiterals;

namespace {

// Used for the windows that "Ajouter" opens. Windows already closed but not yet deleted are left
// out by the visibility test, and null lets the caller try again.
template <typename T> T *fenetreOuverte()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Fills a field found by its object name. The old content is selected first, so the typed text
// replaces it; the keys go through the field's own input handling, as a user's would.
void taper(QWidget *fenetre, const char *nom, const QString &texte)
{
    auto *champ = essai::enfant<QLineEdit>(fenetre, nom);
    champ->selectAll();
    QTest::keyClicks(champ, texte);
}

// Ctrl+S in the record window, the active one.
void enregistrer(const Demarrage &demarrage, QWidget *fenetre)
{
    // The window must be active before the shortcut is sent. These checks return from this helper
    // only; if one fails, the caller still goes on to its own wait for the window to close.
    QApplication::setActiveWindow(fenetre);
    QTRY_VERIFY(fenetre->isActiveWindow());
    QVERIFY(essai::enregistrerAuClavier(demarrage, fenetre));
}

} // namespace

// A user's walk through discounts and carrier rates: a new rule from "Remises" ("Ajouter"), its
// reference, rate and dates, saved with Ctrl+S; reopened as its list opens it, then the next
// rule; a new carrier rate from "Transports" with a zone already used, saved.
class tst_ParcoursRemises : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }

    void remiseEtTransport()
    {
        QJsonObject listes = banc.serveur.etat(u"listesOnglets"_s).toObject();
        // Replaces the whole list of carrier rates with a single one, so that its zone, "Corse",
        // is known to be in use when the zone menu is opened at the end.
        listes.insert(u"Transports"_s,
                      QJsonArray{QJsonObject{{u"Id"_s, 41}, {u"Code"_s, u"T41"_s},
                                             {u"Libellé"_s, u"Express"_s}, {u"Zone"_s, u"Corse"_s},
                                             {u"Modification"_s, u"20261201090000"_s}}});
        banc.serveur.definir(u"listesOnglets"_s, listes);
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        // Created after the server's data is in place, so that the first load already sees it.
        auto demarrage = std::make_unique<Demarrage>();
        std::unique_ptr<QWidget> fenetre(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
        if (QTest::currentTestFailed())
            return;

        demarrage->gestion().setOngletActif(u"Remises"_s);
        auto *ajouter = fenetre->findChild<QToolButton *>(u"ajouter"_s);
        QVERIFY(ajouter);
        // The button may still be disabled just after the change of tab, and a click on a disabled
        // button does nothing.
        QTRY_VERIFY(ajouter->isEnabled());
        ajouter->click();
        RemiseVue *remise = nullptr;
        QTRY_VERIFY((remise = fenetreOuverte<RemiseVue>()));
        // The window shows before its record is ready; anything typed earlier could be lost when
        // the record arrives.
        QTRY_VERIFY(remise->etat().pret());
        QCOMPARE(remise->windowTitle(), u"Nouvelle remise"_s);
        taper(remise, "reference", u"ETE26"_s);
        taper(remise, "taux", u"12,5"_s);
        // Takes the first date field found in the window. The request checked below confirms that
        // it is the start date.
        auto *debut = remise->findChild<ChampDateCompta *>();
        QTest::keyClicks(debut, u"01/07/2026"_s);
        // Return completes the entry of the date, so that it is part of the rule before the save.
        QTest::keyClick(debut, Qt::Key_Return);
        QCOMPARE(remise->windowTitle(), u"Nouvelle remise — Modifié"_s);
        // A successful save closes the window, which may also delete it; the raw pointer must not
        // be used after that.
        QPointer<RemiseVue> garde(remise);
        enregistrer(*demarrage, remise);
        QTRY_VERIFY_WITH_TIMEOUT(!garde || !garde->isVisible(), 15000);
        const auto envoi = banc.requetes(u"enregistrer"_s).last();
        QCOMPARE(envoi.champ(u"post"_s), u"Remises"_s);
        QCOMPARE(envoi.champ(u"Référence"_s), u"ETE26"_s);
        // The rate typed as "12,5" is sent as "12,50" and is read back as "12,5" when the rule is
        // reopened.
        QCOMPARE(envoi.champ(u"Taux"_s), u"12,50"_s);
        QCOMPARE(envoi.champ(u"Date Début"_s), u"01/07/2026"_s);
        qint64 id = 0;
        // The new id is read from the server's own data by reference, since the window that
        // created the rule is closed.
        for (const QJsonValue &v : banc.serveur.etat(u"listesOnglets"_s)[u"Remises"_s].toArray())
            if (v[u"Référence"_s].toString() == u"ETE26"_s)
                id = v[u"Id"_s].toInteger();
        QVERIFY(id > 0);

        // Reopened as the list opens a row, then the next rule of the list.
        // The list shown behind reloaded after the save: the new rule is among its rows.
        const auto ids = [&] { return demarrage->gestion().idsAffiches().value(u"Remises"_s); };
        // Being in the list is not enough: the rule also needs a row after it. With 4 rows,
        // position 3 fails the test because 3 + 1 is not below 4, and at() on the next line would
        // be out of range.
        QTRY_VERIFY(ids().contains(id) && ids().indexOf(id) + 1 < ids().size());
        const qint64 suivante = ids().at(ids().indexOf(id) + 1);
        auto *rouverte =
            qobject_cast<RemiseVue *>(RegistreFenetres::shared().ouvrir(FenetreRemise{id, std::nullopt}));
        QVERIFY(rouverte);
        QTRY_VERIFY(rouverte->etat().pret());
        QCOMPARE(rouverte->windowTitle(), u"Remise ETE26"_s);
        QCOMPARE(rouverte->etat().v().taux, u"12,5"_s);
        QCOMPARE(rouverte->etat().v().dateDebut, QDate(2026, 7, 1));
        // The button is checked before the click, which would have no effect if it were disabled.
        QAbstractButton *suivant = rouverte->barre()->boutonNavigation(Commande::ficheSuivante);
        QVERIFY(suivant && suivant->isEnabled());
        suivant->click();
        // The same window stays open and changes record, so its id is compared with the one read
        // from the list beforehand.
        QTRY_COMPARE(rouverte->etat().id(), suivante);
        QTRY_VERIFY(rouverte->windowTitle() != u"Remise ETE26"_s);
        QVERIFY(rouverte->windowTitle().startsWith(u"Remise R0"_s));
        rouverte->close();

        // A new carrier rate, its zone taken from those already used.
        demarrage->gestion().setOngletActif(u"Transports"_s);
        // This is the button found earlier, now acting for the "Transports" tab.
        QTRY_VERIFY(ajouter->isEnabled());
        ajouter->click();
        TransportVue *transport = nullptr;
        QTRY_VERIFY((transport = fenetreOuverte<TransportVue>()));
        QTRY_VERIFY(transport->etat().pret());
        taper(transport, "libelle", u"Messagerie"_s);
        QVERIFY(transport->menuZones()->isVisible());
        // The signal Qt sends before showing a menu is emitted by hand, so that the menu gets its
        // zones without a popup opening on screen.
        Q_EMIT transport->menuZones()->menu()->aboutToShow();
        // The second entry is the zone; the check on the next line fails if the order of the
        // entries changes.
        transport->menuZones()->menu()->actions().at(1)->trigger();
        QCOMPARE(transport->etat().v().zone, u"Corse"_s);
        QPointer<TransportVue> gardeTransport(transport);
        // Saved with the toolbar button here, where the discount went through Ctrl+S, so both ways
        // are exercised.
        transport->barre()->boutonEnregistrer()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!gardeTransport || !gardeTransport->isVisible(), 15000);
        // Discount and carrier rate share this request, so last() picks the newer one and the
        // "post" check confirms which it is.
        const auto envoiTransport = banc.requetes(u"enregistrer"_s).last();
        QCOMPARE(envoiTransport.champ(u"post"_s), u"Transports"_s);
        QCOMPARE(envoiTransport.champ(u"Libellé"_s), u"Messagerie"_s);
        QCOMPARE(envoiTransport.champ(u"Zone"_s), u"Corse"_s);
    }
};

} // namespace tst_ParcoursRemises_ns

using tst_ParcoursRemises_ns::tst_ParcoursRemises;

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursRemises)
#include "tst_ParcoursRemises.moc"
