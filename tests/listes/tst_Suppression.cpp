/*
 * Tests the deletion of contact records and payments against the bench's server: the confirmation
 * box, the requests sent, and the report of failures. Records go one request at a time and a
 * deleted one gets an "x" before its code; payments go together in a single request, so they
 * succeed or fail as a whole. The operations are coroutines that the helpers await to the end, so
 * a box has to be answered by a timer started beforehand. Each test begins with a reset server, a
 * new session and an empty journal, because exact request counts are compared.
 */
#include "BancSession.h"
#include "APIError.h"
#include "EnvironnementEssai.h"
#include "TexteAffiche.h"
#include "listes/Suppression.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

const QString pointEnregistrer = QStringLiteral("enregistrer");
const QString pointReglements = QStringLiteral("tl/bloc/app|reglements");
const QString repertoire = QStringLiteral("Répertoire");
const QString texteCorbeille =
    QStringLiteral("Les fiches passent à la corbeille (code préfixé « x »), comme dans 4D et "
                   "l'admin web.");

using Items = QList<QPair<QString, QString>>;

// What a message box showed before the test answered it.
struct BoiteVue
{
    // Stays false when no box showed, which leaves the other fields at their defaults.
    bool vue = false;
    QString texte;
    QString informatif;     // the informative text as the user reads it
    QStringList etiquettes; // every label of the box as the user reads it
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QMap<QString, QMessageBox::ButtonRole> roles;
    QString parDefaut;
    QString echappement;
    QPointer<QTimer> minuteur; // still looking while set
};

// Button texts may carry an ampersand marking the keyboard shortcut; without it they compare equal
// to the plain titles.
QString sansMnemonique(QString texte)
{
    return texte.remove(u'&');
}

using Bilan = Suppression::Bilan;

// The first failure's message, "(aucune)" when there is none.
QString erreur(const Bilan &bilan)
{
    return bilan.premiereErreur.value_or(QStringLiteral("(aucune)"));
}

// Awaits the confirmation, as a window would.
std::optional<bool> confirmation(int nombre, const QString &libelle)
{
    // A local copy that lives until the await is over, so the coroutine's argument stays valid
    // even if it is held by reference.
    const QString nomme = libelle;
    auto r = essai::attendre(Suppression::confirmer(nombre, nomme));
    // An empty result means the task itself failed, which keeps it distinct from a user who
    // answered "no".
    return r.reussi() ? r.valeur : std::nullopt;
}

// Awaits the failure report until its alert is closed.
bool rapport(const Bilan &bilan)
{
    const Bilan b = bilan;
    return essai::attendre(Suppression::signalerEchecs(b)).reussi();
}

// Answers the next message box that shows: clicks the button of that title, or "Échap" presses
// Escape, or "fermer" closes the window.
std::shared_ptr<BoiteVue> repondre(const QString &reponse)
{
    // Shared with the timer's lambda, since the box is recorded after this function has returned.
    auto vu = std::make_shared<BoiteVue>();
    // It has no parent and deletes itself once it has found a box; the guarded pointer in the
    // record then becomes null.
    auto *minuteur = new QTimer;
    vu->minuteur = minuteur;
    minuteur->setInterval(10);
    QObject::connect(minuteur, &QTimer::timeout, [minuteur, vu, reponse] {
        // Dialogs are windows of their own, so a box is listed here even when it has a parent.
        const auto fenetres = QApplication::topLevelWidgets();
        for (QWidget *w : fenetres) {
            auto *boite = qobject_cast<QMessageBox *>(w);
            if (!boite || !boite->isVisible())
                continue;
            // Stopped before the answer is given, so that events processed during the click cannot
            // make it fire again and answer a second box.
            minuteur->stop();
            minuteur->deleteLater();
            vu->vue = true;
            vu->texte = boite->text();
            vu->informatif = essai::texteAffiche(boite->informativeText());
            for (const QLabel *l : boite->findChildren<QLabel *>())
                vu->etiquettes.append(essai::texteAffiche(*l));
            vu->icone = boite->icon();
            for (QAbstractButton *b : boite->buttons())
                vu->roles.insert(sansMnemonique(b->text()), boite->buttonRole(b));
            if (boite->defaultButton())
                vu->parDefaut = sansMnemonique(boite->defaultButton()->text());
            if (boite->escapeButton())
                vu->echappement = sansMnemonique(boite->escapeButton()->text());
            // All the reading is done by now, because the answer may close the box and lead to its
            // deletion.
            if (reponse == u"Échap") {
                QTest::keyClick(boite, Qt::Key_Escape);
            } else if (reponse == u"fermer") {
                boite->close();
            } else {
                // A title that matches no button leaves the box open, and whoever awaits it keeps
                // waiting.
                for (QAbstractButton *b : boite->buttons())
                    if (sansMnemonique(b->text()) == reponse)
                        b->click();
            }
            return;
        }
    });
    minuteur->start();
    return vu;
}

} // namespace

class tst_Suppression : public QObject
{
    Q_OBJECT

    BancSession banc;

    Bilan corbeille(const QStringList &codes)
    {
        auto r = essai::attendre(Suppression::mettreALaCorbeille(banc.session(), repertoire, codes));
        // A task that fails outright gives -1 failures, a count that no test expects, so the
        // comparison fails instead of reading a missing value.
        return r.reussi() ? *r.valeur : Bilan{-1, {}, {}, {}};
    }

    Bilan reglements(const QSet<qint64> &ids, bool achats = false)
    {
        auto r = essai::attendre(Suppression::supprimerReglements(ids, achats, banc.session()));
        return r.reussi() ? *r.valeur : Bilan{-1, {}, {}, {}};
    }

    QStringList codes() const
    {
        // Read from the server's own state and not from the answers, so "xC101" proves that the
        // record really changed there.
        QStringList l;
        const QJsonArray fiches =
            banc.serveur.etat(QStringLiteral("fiches")).toObject().value(repertoire).toArray();
        // The two contacts the runs act on (the directory holds others).
        for (const QJsonValue &v : fiches)
            if (const qint64 id = v.toObject().value(u"Id").toInteger(); id == 101 || id == 102)
                l.append(v.toObject().value(u"Code").toString());
        return l;
    }

    // An earlier failed run, whose message must not reach the next one.
    void laisserUneErreur()
    {
        // Z1 matches no record, so this run ends with one failure. The journal is emptied
        // afterwards to keep that request out of the test's counts.
        QCOMPARE(corbeille({QStringLiteral("Z1")}).echecs, 1);
        banc.serveur.effacerJournal();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The order matters: the reset comes first, then the connection, and the journal is
        // emptied last so that it holds only what the test itself sends.
        banc.remettreAZero();
        // With true, an expired session can be renewed during a run, which the reconnection tests
        // rely on; the lost-session test connects again with false.
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
    }

    void confirmer_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("confirme");
        QTest::newRow("une fiche") << 1 << "fiche"
                                   << "Supprimer"
                                   << "Supprimer 1 fiche ?" << true;
        QTest::newRow("deux groupes") << 2 << "groupe"
                                      << "Supprimer"
                                      << "Supprimer 2 groupes ?" << true;
        // The plural "s" goes after the whole name.
        QTest::newRow("deux mots") << 3 << "tarif fournisseur"
                                   << "Supprimer"
                                   << "Supprimer 3 tarif fournisseurs ?" << true;
        QTest::newRow("annuler") << 1 << "adresse"
                                 << "Annuler"
                                 << "Supprimer 1 adresse ?" << false;
        // Escape and closing the window both have to count as a refusal, never as an answer left
        // pending.
        QTest::newRow("echap") << 4 << "fiche"
                               << "Échap"
                               << "Supprimer 4 fiches ?" << false;
        QTest::newRow("fermer") << 4 << "fiche"
                                << "fermer"
                                << "Supprimer 4 fiches ?" << false;
    }
    void confirmer()
    {
        QFETCH(int, nombre);
        QFETCH(QString, libelle);
        QFETCH(QString, reponse);
        QFETCH(QString, texte);
        QFETCH(bool, confirme);
        QCOMPARE(Suppression::texteConfirmation(nombre, libelle), texte);
        // Started before the confirmation, which does not return until the box has been answered.
        const auto vu = repondre(reponse);
        QCOMPARE(confirmation(nombre, libelle), std::optional<bool>(confirme));
        QVERIFY(vu->vue);
        QCOMPARE(vu->texte, texte);
        QCOMPARE(vu->informatif, texteCorbeille);
        QCOMPARE(vu->icone, QMessageBox::Warning);
        QCOMPARE(vu->roles, (QMap<QString, QMessageBox::ButtonRole>{
                                {QStringLiteral("Supprimer"), QMessageBox::DestructiveRole},
                                {QStringLiteral("Annuler"), QMessageBox::RejectRole}}));
        // Enter therefore confirms, while Escape cancels.
        QCOMPARE(vu->parDefaut, QStringLiteral("Supprimer"));
        QCOMPARE(vu->echappement, QStringLiteral("Annuler"));
    }

    void confirmerSansFiche_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::newRow("zero") << 0;
        // A negative count is treated like zero: no question, and the answer is "no".
        QTest::newRow("negatif") << -2;
    }
    // Nothing to delete: answered at once, before any box could be opened (open() would have
    // shown it before the first suspension).
    void confirmerSansFiche()
    {
        QFETCH(int, nombre);
        const QString libelle = QStringLiteral("fiche");
        QCoro::Task<bool> tache = Suppression::confirmer(nombre, libelle);
        // Ready although no event has been processed since the call, so the coroutine ended
        // without suspending.
        QVERIFY(tache.isReady());
        const auto fenetres = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(fenetres.cbegin(), fenetres.cend(),
                             [](QWidget *w) { return qobject_cast<QMessageBox *>(w); }));
        const auto r = essai::attendre(std::move(tache));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, false);
    }

    // The box is modal to its parent's window and awaited, with no loop of its own: the call
    // returns at once with the box open; a parent closed under it answers "no".
    void confirmerNeBloquePas()
    {
        QWidget fenetre;
        fenetre.show();
        const QString libelle = QStringLiteral("fiche");
        QCoro::Task<bool> tache = Suppression::confirmer(2, libelle, &fenetre);
        // Not ready, yet the box is already there: the coroutine ran as far as its first wait and
        // gave control back.
        QVERIFY(!tache.isReady());
        QMessageBox *boite = fenetre.findChild<QMessageBox *>();
        QVERIFY(boite);
        QVERIFY(boite->isVisible());
        QCOMPARE(boite->windowModality(), Qt::WindowModal);

        QPushButton *supprimer = nullptr;
        for (QAbstractButton *b : boite->buttons())
            if (sansMnemonique(b->text()) == u"Supprimer")
                supprimer = qobject_cast<QPushButton *>(b);
        QVERIFY(supprimer);
        supprimer->click();
        const auto r = essai::attendre(std::move(tache));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, true);
        // The box goes away some time after the answer, through the event loop, so this polls
        // instead of checking once.
        QTRY_VERIFY(!fenetre.findChild<QMessageBox *>());

        // Held by a pointer so that the window can be destroyed while its box is still open.
        auto parent = std::make_unique<QWidget>();
        parent->show();
        auto abandon = Suppression::confirmer(1, libelle, parent.get());
        QVERIFY(parent->findChild<QMessageBox *>());
        // Destroying the window destroys the box, its child. The pending await must still end,
        // with "no", though no button was ever pressed.
        parent.reset();
        const auto r2 = essai::attendre(std::move(abandon));
        QVERIFY(r2.reussi());
        QCOMPARE(*r2.valeur, false);
    }

    void texteEchecs_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("texte");
        // Zero takes the singular, as French requires; the plural starts at 2.
        QTest::newRow("0") << 0 << "0 fiche n'a pas pu être supprimée";
        QTest::newRow("1") << 1 << "1 fiche n'a pas pu être supprimée";
        QTest::newRow("2") << 2 << "2 fiches n'ont pas pu être supprimées";
        QTest::newRow("12") << 12 << "12 fiches n'ont pas pu être supprimées";
    }
    void texteEchecs()
    {
        QFETCH(int, nombre);
        QFETCH(QString, texte);
        QCOMPARE(Suppression::texteEchecs(nombre), texte);
    }

    // Sequential and tolerant: every code is tried, the first failure's message is kept.
    void corbeilleEchecs()
    {
        // Only C101 exists among the three. C998 and C999 each fail, which gives two failures, and
        // the message kept is the one for C998, since the later one must not replace it.
        const Bilan bilan =
            corbeille({QStringLiteral("C101"), QStringLiteral("C998"), QStringLiteral("C999")});
        QCOMPARE(bilan.echecs, 2);
        QCOMPARE(erreur(bilan), QStringLiteral("Fiche C998 introuvable."));
        // C102 was not in the list and keeps its code.
        QCOMPARE(codes(), (QStringList{"xC101", "C102"}));
        const auto q = banc.requetes(pointEnregistrer);
        // Three requests for three codes: the failure of the second did not stop the third.
        QCOMPARE(q.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(q.at(i).champ(QStringLiteral("post")), repertoire);
            QCOMPARE(q.at(i).champ(QStringLiteral("action")), QStringLiteral("supprimer"));
        }
        QCOMPARE(q.at(2).champ(QStringLiteral("code")), QStringLiteral("C999"));

        // The report shows the count and that message, as plain text.
        const auto vu = repondre(QStringLiteral("OK"));
        QVERIFY(rapport(bilan));
        QVERIFY(vu->vue);
        QCOMPARE(vu->texte, QStringLiteral("2 fiches n'ont pas pu être supprimées"));
        QCOMPARE(vu->informatif, QStringLiteral("Fiche C998 introuvable."));
    }

    void corbeilleReussie()
    {
        laisserUneErreur();
        // Equal to an empty result: no failure, no message, and nothing left over from the failed
        // run just before.
        QCOMPARE(corbeille({QStringLiteral("C101"), QStringLiteral("C102")}), Bilan{});
        QCOMPARE(codes(), (QStringList{"xC101", "xC102"}));
    }

    void corbeilleVide()
    {
        laisserUneErreur();
        QCOMPARE(corbeille({}), Bilan{});
        // An empty list must not produce a single request.
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    // Server messages may look like markup: the report shows them as written.
    void rapportEnClair()
    {
        Panne p;
        // Makes the record endpoint answer with this error, although C101 exists and would
        // otherwise be moved.
        p.point = pointEnregistrer;
        p.erreur = QStringLiteral("<b>Fiche</b> verrouillée.");
        banc.serveur.panne(p);
        const Bilan bilan = corbeille({QStringLiteral("C101")});
        QCOMPARE(bilan.echecs, 1);
        const auto vu = repondre(QStringLiteral("OK"));
        QVERIFY(rapport(bilan));
        QCOMPARE(vu->texte, QStringLiteral("1 fiche n'a pas pu être supprimée"));
        QCOMPARE(vu->informatif, QStringLiteral("<b>Fiche</b> verrouillée."));
        // The tags must still be in the text a label displays; rendered as rich text, only the
        // words would remain.
        QVERIFY(vu->etiquettes.contains(QStringLiteral("<b>Fiche</b> verrouillée.")));
    }

    // A session that cannot be renewed is one more failure, with the session's message.
    void corbeilleSessionPerdue()
    {
        // The test setup opened a renewable session, so the bench is reset and connected again
        // without renewal.
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        const Bilan bilan = corbeille({QStringLiteral("C101"), QStringLiteral("C102")});
        QCOMPARE(bilan.echecs, 2);
        QCOMPARE(erreur(bilan), QStringLiteral("Votre session a expiré, reconnectez-vous"));
        // One request per code: the second is still tried after the first has failed, and neither
        // is sent again.
        QCOMPARE(banc.nombre(pointEnregistrer), 2);
        QCOMPARE(codes(), (QStringList{"C101", "C102"}));
    }

    // The session leaves the run's company while the first record goes: the run stops before
    // the next request and its report names what was moved and what was not.
    void corbeilleArreteeAuChangement_data()
    {
        QTest::addColumn<bool>("fermee");
        QTest::addColumn<QString>("motif");
        QTest::newRow("autre société")
            << false
            << QStringLiteral("Cette fiche de « Atelier Durand » n'est plus envoyée : la session "
                              "est passée à une autre société.");
        QTest::newRow("session fermée")
            << true
            << QStringLiteral("Cette fiche de « Atelier Durand » n'est plus envoyée : la session "
                              "est fermée.");
    }
    void corbeilleArreteeAuChangement()
    {
        QFETCH(bool, fermee);
        QFETCH(QString, motif);
        // Taken before the change, so the run stays tied to the session state it started from.
        const Origine origine = banc.session();
        Panne lente;
        lente.point = pointEnregistrer;
        // The late answer keeps the first request in flight long enough for the session to change
        // under it.
        lente.delaiMs = essai::delaiEchelle(1000);
        lente.corps = {}; // the normal answer, late
        banc.serveur.panne(lente);
        auto r = std::make_shared<essai::Resultat<Bilan>>();
        // Started without being awaited, so the test can act in the middle of the run. The result
        // arrives in r, whose "fini" flag is polled further down.
        auto tache = essai::detail::enveloppe<Bilan>(
            Suppression::mettreALaCorbeille(origine, repertoire,
                                            {QStringLiteral("C101"), QStringLiteral("C102")}),
            r);
        // The change must wait until the server has received the first request; made earlier, it
        // could stop the run before C101 is sent.
        QTRY_COMPARE(banc.nombre(pointEnregistrer), 1);
        if (fermee)
            banc.finSession();
        else
            banc.session(5, QStringLiteral("Garage Bernard"));
        QTRY_VERIFY(r->fini);
        QVERIFY(r->reussi());
        const Bilan bilan = *r->valeur;
        // C101 was already on its way and succeeds, so it is listed as moved. C102 was never sent
        // but still counts as a failure.
        QCOMPARE(bilan.echecs, 1);
        QCOMPARE(bilan.nonDeplaces, QStringList{QStringLiteral("C102")});
        QCOMPARE(bilan.arret, (std::optional<Suppression::Arret>(
                                  Suppression::Arret{motif, {QStringLiteral("C101")}})));
        // Still one request after the run has ended, so C102 was held back and not merely refused.
        QCOMPARE(banc.nombre(pointEnregistrer), 1);
        QCOMPARE(codes(), (QStringList{"xC101", "C102"}));

        const auto vu = repondre(QStringLiteral("OK"));
        QVERIFY(rapport(bilan));
        // A run that was stopped gets its own title in place of the count of failures, with the
        // reason and both lists underneath.
        QCOMPARE(vu->texte, QStringLiteral("Suppression interrompue"));
        QCOMPARE(vu->informatif, motif + QStringLiteral("\n1 fiche passée à la corbeille : C101"
                                                        "\n1 fiche non supprimée : C102"));
    }

    // Several of each: the counts agree with the lists.
    void texteArret()
    {
        Bilan b;
        b.nonDeplaces = {QStringLiteral("C3"), QStringLiteral("C4")};
        b.arret = Suppression::Arret{QStringLiteral("Motif."),
                                     {QStringLiteral("C1"), QStringLiteral("C2")}};
        QCOMPARE(Suppression::texteArret(b),
                 QStringLiteral("Motif.\n2 fiches passées à la corbeille : C1, C2"
                                "\n2 fiches non supprimées : C3, C4"));
        // With nothing moved, that line disappears entirely instead of announcing zero records.
        b.arret->deplaces.clear();
        QCOMPARE(Suppression::texteArret(b),
                 QStringLiteral("Motif.\n2 fiches non supprimées : C3, C4"));
    }

    void corbeilleReconnexion()
    {
        banc.serveur.expirerSessions();
        QCOMPARE(corbeille({QStringLiteral("C101"), QStringLiteral("C102")}), Bilan{});
        // Two codes take three requests: C101 meets the expired session and is sent again after
        // the renewal, then C102 goes through at once.
        QCOMPARE(banc.nombre(pointEnregistrer), 3);
        QCOMPARE(codes(), (QStringList{"xC101", "xC102"}));
    }

    void reglements_data()
    {
        QTest::addColumn<bool>("achats");
        QTest::addColumn<QString>("texteAchats");
        QTest::newRow("ventes") << false << "0";
        QTest::newRow("achats") << true << "1";
    }
    void reglements()
    {
        QFETCH(bool, achats);
        QFETCH(QString, texteAchats);
        laisserUneErreur();
        // A set has no order, yet the ids must leave sorted by value: 3,7,12, where sorting them
        // as text would give 12,3,7.
        QCOMPARE(reglements({12, 3, 7}, achats), Bilan{});
        const auto q = banc.requetes(pointReglements);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("POST"));
        // Compared as a list of pairs, so the order of the fields is checked along with their
        // values.
        QCOMPARE(q.first().champs, (Items{{"achats", texteAchats},
                                          {"action", "supprimer"},
                                          {"ids", "3,7,12"},
                                          {"societe", "3"}}));
        const QJsonArray consignes =
            banc.serveur.etat(QStringLiteral("reglementsSupprimes")).toArray();
        // One entry for the three payments: the server saw a single deletion.
        QCOMPARE(consignes.size(), 1);
        QCOMPARE(consignes.first().toObject().value(u"ids").toString(), QStringLiteral("3,7,12"));
    }

    // No payment: nothing is sent at all (an empty "ids" must never reach the server), and
    // nothing failed.
    void reglementsSansIds()
    {
        laisserUneErreur();
        QCOMPARE(reglements({}), Bilan{});
        QCOMPARE(reglements({}, true), Bilan{});
        // The journal covers both calls above, for sales as well as for purchases.
        QVERIFY(banc.serveur.journal().isEmpty());
        QVERIFY(banc.serveur.etat(QStringLiteral("reglementsSupprimes")).toArray().isEmpty());
    }

    // All or nothing: any refusal counts every id.
    void reglementsEchecs_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("message");
        QTest::newRow("refus") << QByteArray(R"({"ok": false, "erreur": "Règlement lettré."})") << 0
                               << QStringLiteral("Règlement lettré.");
        // Without "ok" the answer is a refusal, not a success, and its text is still used.
        QTest::newRow("ok absent") << QByteArray(R"({"erreur": "Déjà supprimés."})") << 0
                                   << QStringLiteral("Déjà supprimés.");
        // The failures are counted even when there is no message to show; the first error then
        // stays empty.
        QTest::newRow("ok absent sans texte") << QByteArray("{}") << 0 << QString();
        // A string in place of the boolean is not read as true; it gives the message for an
        // unexpected answer.
        QTest::newRow("ok d'un autre type")
            << QByteArray(R"({"ok": "oui"})") << 0
            << QStringLiteral("Réponse inattendue du serveur (bloc app non déployé ?)");
        // The bare word "droits" is turned into a sentence the user can read.
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits"})") << 0
                                << QStringLiteral("Accès refusé : droits insuffisants");
        // The star is a marker for the test below: any message will do, as long as there is one.
        QTest::newRow("500") << QByteArray() << 500 << QStringLiteral("*");
    }
    void reglementsEchecs()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(QString, message);
        laisserUneErreur();
        Panne p;
        p.point = pointReglements;
        p.corps = corps;
        p.statut = statut;
        p.typeContenu = QStringLiteral("application/json");
        banc.serveur.panne(p);
        const Bilan bilan = reglements({1, 2, 3});
        // Three ids in one refused request make three failures.
        QCOMPARE(bilan.echecs, 3);
        if (message.isEmpty())
            QCOMPARE(erreur(bilan), QStringLiteral("(aucune)"));
        else if (message == u"*")
            QVERIFY(bilan.premiereErreur && !bilan.premiereErreur->isEmpty());
        else
            QCOMPARE(erreur(bilan), message);
        // A refusal is final: the request is not sent a second time.
        QCOMPARE(banc.nombre(pointReglements), 1);
    }

    void reglementsReconnexion()
    {
        banc.serveur.expirerSessions();
        QCOMPARE(reglements({5}), Bilan{});
        // The first request meets the expired session and the second follows the renewal. A single
        // recorded deletion shows that the first attempt removed nothing.
        QCOMPARE(banc.nombre(pointReglements), 2);
        QCOMPARE(banc.serveur.etat(QStringLiteral("reglementsSupprimes")).toArray().size(), 1);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Suppression)
#include "tst_Suppression.moc"
