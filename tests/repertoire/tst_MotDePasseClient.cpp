/*
 * Checks the setting of a client's password at two levels: the MotDePasseClient state object, then
 * the sheet built on it. The state first asks the server whether a password exists, and raises a
 * warning if there is none; continuer then opens the entry, and enregistrer sends it and signals
 * the closing. Canned replies stand in for the server's own where a refusal or a delay is wanted,
 * and the request journal shows what was really sent. The journal is emptied before a case runs,
 * so counts start from zero.
 */
#include "Attente.h"
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "repertoire/LigneMessage.h"
#include "repertoire/MotDePasseClient.h"
#include "repertoire/MotDePasseClientView.h"

#include "SessionCourante.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

namespace tst_MotDePasseClient_ns {

using namespace Qt::StringLiterals;

namespace {

// Used both to aim the canned replies and to find the requests in the journal, so the two cannot
// drift apart.
const QString point = u"tl/bloc/app|client-password"_s;

Contact client(qint64 id = 101)
{
    Contact c;
    c.id = id;
    c.nom = u"Boulangerie Martin"_s;
    return c;
}

// An action narrows the reply to that step: "modifier" targets the save. The verification cases
// leave it empty.
Panne reponse(const QByteArray &corps, const QString &action = {})
{
    Panne p;
    p.point = point;
    p.action = action;
    p.corps = corps;
    p.typeContenu = u"application/json"_s;
    return p;
}

// Finds a button by its exact text, and gives null when there is none. A changed label therefore
// has to be changed in the cases too.
QPushButton *bouton(QWidget *w, const QString &texte)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texte)
            return b;
    return nullptr;
}

} // namespace

class tst_MotDePasseClient : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Connects anew before a case and empties the journal last, so the requests of the connection
    // are not among those counted.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Company 3 in use, as when the user opens the sheet from its directory.
        banc.session();
        banc.serveur.effacerJournal();
    }

    // The minimum is 8 characters as a reader counts them, not as they are stored. Four "e" with a
    // combining accent plus "abcd" take 12 code units but count as 8, which is enough; with "abc"
    // there are 11 units but 7 characters, which is not. The confirmation must match to the letter
    // case.
    void longueur_data()
    {
        QTest::addColumn<QString>("passe");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("possible");
        QTest::newRow("7 caractères") << u"abcdefg"_s << u"abcdefg"_s << false;
        QTest::newRow("8 caractères") << u"abcdefgh"_s << u"abcdefgh"_s << true;
        QTest::newRow("8 accentués") << u"éèêëàâîï"_s << u"éèêëàâîï"_s << true;
        QTest::newRow("8 avec combinants") << u"e\u0301e\u0301e\u0301e\u0301abcd"_s
                                           << u"e\u0301e\u0301e\u0301e\u0301abcd"_s << true;
        QTest::newRow("7 avec combinants") << u"e\u0301e\u0301e\u0301e\u0301abc"_s
                                           << u"e\u0301e\u0301e\u0301e\u0301abc"_s << false;
        QTest::newRow("casse différente") << u"abcdefgh"_s << u"ABCDEFGH"_s << false;
    }
    void longueur()
    {
        QFETCH(QString, passe);
        QFETCH(QString, confirmation);
        QFETCH(bool, possible);
        MotDePasseClient e(client(), 3);
        // Opens the entry without asking the server, so the result depends on the two texts alone.
        e.continuer();
        e.setPasse(passe);
        e.setConfirmation(confirmation);
        QCOMPARE(e.peutEnregistrer(), possible);
    }

    // Opened from a record window of company 3: the password is not sent while the session is
    // in company 5 (the refusal shows, the fields stay), and goes to company 3 once back.
    void sousOrigine()
    {
        SessionCourante &session = SessionCourante::shared();
        session.publier(this, Origine{QString(), 3, 0, u"Atelier Durand"_s});
        // A copy, so it still names company 3 after another origin is published below.
        const Origine origine = *session.origine();
        MotDePasseClient e(client(), 3);
        e.definirOrigine(origine);
        e.continuer();
        e.setPasse(u"très-secret"_s);
        e.setConfirmation(u"très-secret"_s);
        session.publier(this, Origine{QString(), 5, 0, u"Durand Négoce"_s});
        essai::attendre(e.enregistrer());
        // The refusal comes before any request: nothing reached the server, and the message is the
        // session's own for this origin.
        QCOMPARE(banc.nombre(point), 0);
        QCOMPARE(e.erreur(), session.motifRefus(origine));
        QCOMPARE(e.passe(), u"très-secret"_s);

        // Back in the original company, the same object saves with the fields as they were, with
        // nothing typed again.
        session.publier(this, origine);
        essai::attendre(e.enregistrer());
        const auto q = banc.requetes(point);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(q.first().champ(u"action"_s), u"modifier"_s);
        // The session is shared by the whole process. Without this, the origin published under
        // this object would remain for the following cases.
        session.retirer(this);
    }

    // No password yet: the warning, then the save reaches the server with the password once.
    void premierMotDePasse()
    {
        MotDePasseClient e(client(), 3);
        // Connected before the check starts, so the signal cannot be missed.
        QSignalSpy avertir(&e, &MotDePasseClient::avertissement);
        essai::attendre(e.verifier());
        QCOMPARE(avertir.size(), 1);
        QVERIFY(!e.pret());
        e.continuer();
        e.setPasse(u"très-secret"_s);
        e.setConfirmation(u"très-secret"_s);
        QSignalSpy fermer(&e, &MotDePasseClient::fermer);
        essai::attendre(e.enregistrer());
        QCOMPARE(fermer.size(), 1);
        // Both texts are emptied once the save succeeds, so the password does not linger in the
        // object.
        QCOMPARE(e.passe(), QString());
        QCOMPARE(e.confirmation(), QString());
        const auto q = banc.requetes(point);
        QCOMPARE(q.size(), 2);
        // Compares the whole list of fields, so the state request may carry nothing more than
        // these three, and in this order.
        QCOMPARE(q.at(0).champs, (QList<QPair<QString, QString>>{
                                     {"action", "etat"}, {"id", "101"}, {"societe", "3"}}));
        QCOMPARE(q.at(1).champ(u"action"_s), u"modifier"_s);
        QCOMPARE(q.at(1).champ(u"password"_s), u"très-secret"_s);
        QCOMPARE(banc.serveur.etat(u"motsDePasse"_s).toObject().value(u"101"_s).toString(),
                 u"très-secret"_s);
        // Asked again, the server now says it has one: entry at once.
        MotDePasseClient ensuite(client(), 3);
        essai::attendre(ensuite.verifier());
        QVERIFY(ensuite.pret());
    }

    // An answer to the check must have "ok" and, when that is true, "defini". The server's error
    // text is shown as it is, except the code "droits", which becomes a sentence. Without "ok" the
    // reply counts as unexpected, even though "defini" is true.
    void verifications_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("sans defini") << QByteArray(R"({"ok": true})") << u"Vérification impossible."_s;
        QTest::newRow("refus") << QByteArray(R"({"ok": false, "erreur": "Client archivé."})")
                               << u"Client archivé."_s;
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits"})")
                                << u"Accès refusé : droits insuffisants"_s;
        QTest::newRow("sans ok") << QByteArray(R"({"defini": true})")
                                 << u"Réponse inattendue du serveur (bloc app non déployé ?)"_s;
    }
    void verifications()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        banc.serveur.panne(reponse(corps));
        MotDePasseClient e(client(), 3);
        essai::attendre(e.verifier());
        QCOMPARE(e.erreur(), erreur);
        QVERIFY(!e.pret());
    }

    void enregistrementRefuse()
    {
        MotDePasseClient e(client(), 3);
        e.continuer();
        e.setPasse(u"abcdefgh"_s);
        e.setConfirmation(u"abcdefgh"_s);
        // A refusal with no error text, for which the message falls back to "inconnue".
        banc.serveur.panne(reponse(R"({"ok": false})", u"modifier"_s));
        essai::attendre(e.enregistrer());
        QCOMPARE(e.erreur(), u"Erreur serveur : inconnue"_s);
        // Unlike after a success, the entry is kept and saving stays possible, so the user can try
        // again at once.
        QCOMPARE(e.passe(), u"abcdefgh"_s);
        QVERIFY(e.peutEnregistrer());
    }

    // The sheet: the warning's "Annuler" closes it; while saving neither Escape nor close
    // takes it away.
    void feuille()
    {
        QWidget parent;
        parent.resize(600, 400);
        parent.show();
        // Owned by the parent, but deleted by hand at the end of the case.
        auto *vue = new MotDePasseClientView(client(), 3, &parent);
        vue->open();
        QTRY_VERIFY(vue->avertissement());
        const QString alerte = essai::capturer(vue->avertissement(), u"mot-de-passe-avertissement"_s);
        QVERIFY(!alerte.isEmpty());
        QCOMPARE(vue->avertissement()->text(), u"Ce client n’a pas encore de mot de passe"_s);
        bouton(vue->avertissement(), u"Continuer"_s)->click();
        // The fields are opened by the answer to the warning, so the wait is needed before typing:
        // a disabled field takes no keys.
        QTRY_VERIFY(vue->findChildren<QLineEdit *>().first()->isEnabled());
        QLineEdit *passe = vue->findChildren<QLineEdit *>().at(0);
        QLineEdit *confirmation = vue->findChildren<QLineEdit *>().at(1);
        QCOMPARE(passe->echoMode(), QLineEdit::Password);
        QTest::keyClicks(passe, u"abcdefgh"_s);
        // Seven letters against eight, so saving stays off. The "h" typed further down completes
        // the match and turns it on.
        QTest::keyClicks(confirmation, u"abcdefg"_s);
        QPushButton *enregistrer = bouton(vue, u"Enregistrer"_s);
        QVERIFY(!enregistrer->isEnabled());
        QTest::keyClicks(confirmation, u"h"_s);
        QVERIFY(enregistrer->isEnabled());
        const QString capture = essai::capturer(vue, u"mot-de-passe"_s);
        QVERIFY(!capture.isEmpty());

        Panne lente = reponse(R"({"ok": true})", u"modifier"_s);
        // Half a second without an answer leaves time to try Escape and close while the save is
        // still under way.
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        // Set up before the click, so the end of the dialog is caught whenever it comes.
        QSignalSpy fini(vue, &QDialog::finished);
        enregistrer->click();
        QVERIFY(vue->etat().enregistrement());
        QVERIFY(!bouton(vue, u"Annuler"_s)->isEnabled());
        QTest::keyClick(vue, Qt::Key_Escape);
        vue->close();
        QVERIFY(vue->isVisible());
        // Neither Escape nor close ended the dialog, so the first result received is the one of
        // the save, Accepted.
        QVERIFY(fini.wait(essai::delaiEchelle(5000)));
        QCOMPARE(fini.first().first().toInt(), int(QDialog::Accepted));
        delete vue;
    }

    void annulerAvertissement()
    {
        QWidget parent;
        parent.show();
        // Declared after its parent, so it is destroyed first and leaves the parent's children. In
        // the other order the parent would delete an object that lives on the stack.
        MotDePasseClientView vue(client(), 3, &parent);
        QSignalSpy fini(&vue, &QDialog::finished);
        vue.open();
        QTRY_VERIFY(vue.avertissement());
        bouton(vue.avertissement(), u"Annuler"_s)->click();
        // The warning and the sheet are two dialogs. The spy is on the sheet, so this shows that
        // refusing the first also rejects the second.
        QTRY_COMPARE(fini.size(), 1);
        QCOMPARE(fini.first().first().toInt(), int(QDialog::Rejected));
    }
};

} // namespace tst_MotDePasseClient_ns

using tst_MotDePasseClient_ns::tst_MotDePasseClient;

// As the class is declared with Q_OBJECT in this .cpp, the .moc include below has to stay after
// it.
TAVOREL_ESSAI_MAIN_IHM(tst_MotDePasseClient)
#include "tst_MotDePasseClient.moc"
