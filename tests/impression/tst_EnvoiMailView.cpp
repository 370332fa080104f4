/*
 * Exercises EnvoiMailView with real widgets and the test server, looking at labels and buttons the
 * way a user reads them. A view built directly stays in its loading state until the test calls
 * charger, whereas ouvrir starts loading by itself. Connection happens once, in initTestCase, so
 * the server's log carries over from one test to the next. Clicks take effect later, hence the
 * QTRY checks that follow them.
 */
#include "EnvironnementEssai.h"

#include "impression/EnvoiMailView.h"

#include "Attente.h"
#include "BancSession.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"

#include "gestion/EnregistrementsEnVol.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Matches the label exactly, ellipsis included, and skips hidden buttons, so nullptr means no such
// button is on show. Callers that wait for a button test the pointer before using it.
QPushButton *bouton(QWidget *vue, const QString &texte)
{
    for (QPushButton *b : vue->findChildren<QPushButton *>())
        if (b->text() == texte && !b->isHidden())
            return b;
    return nullptr;
}

// isHidden is the widget's own flag, unlike isVisible, which also depends on its parents.
QStringList textes(QWidget *vue)
{
    QStringList r;
    for (QLabel *l : vue->findChildren<QLabel *>())
        if (!l->isHidden())
            r.append(l->text());
    return r;
}

} // namespace

// The mail sheet, step by step, as the user sees it.
class tst_EnvoiMailView : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        QVERIFY(banc.connecter(true));
        // Company 3 in use, as when the user opens its records.
        banc.session();
    }

    void etapes()
    {
        EnvoiMail envoi;
        envoi.table = u"Factures"_s;
        envoi.modele = u"Facture"_s;
        envoi.documents = {{401, u"F2026-0012"_s, 101}, {999, u"F-inconnue"_s, 101}};
        Contact client;
        client.id = 101;
        client.nom = u"Boulangerie Martin"_s;
        client.telephones = u"eMail 2\tfactures@martin.example"_s;
        EnvoiMailView vue(envoi, 3, {client});
        vue.show();
        QCOMPARE(vue.findChild<QLabel *>(u"titre"_s)->text(),
                 u"Envoyer l'e-mail « Facture » pour les 2 documents ?"_s);
        QVERIFY(textes(&vue).contains(u"Recherche des destinataires…"_s));
        QVERIFY(!bouton(&vue, u"Envoyer"_s)->isEnabled());
        QVERIFY(!essai::capturer(&vue, u"mail-chargement"_s).isEmpty());

        QVERIFY(essai::attendre(vue.etat().charger()).reussi());
        QTRY_VERIFY(bouton(&vue, u"Envoyer"_s) && bouton(&vue, u"Envoyer"_s)->isEnabled());
        const QStringList confirmation = textes(&vue);
        QVERIFY(confirmation.contains(u"Document"_s));
        QVERIFY(confirmation.contains(u"compta@"_s));
        QVERIFY(confirmation.contains(u"factures@martin.example"_s));
        QVERIFY(confirmation.contains(u"L’envoi au destinataire en rouge est indisponible."_s));
        QVERIFY(confirmation.contains(
            u"Adresses lues dans le Répertoire : un modèle à script peut écrire à d'autres destinataires."_s));
        QVERIFY(confirmation.contains(
            u"Personnalisation indisponible pour ce modèle ou ce serveur."_s));
        int desactivees = 0;
        for (QCheckBox *c : vue.findChildren<QCheckBox *>())
            desactivees += c->isEnabled() ? 0 : 1;
        // The one disabled box is that of the red compta@ row; the other recipients stay free to
        // tick.
        QCOMPARE(desactivees, 1);
        QVERIFY(!essai::capturer(&vue, u"mail-confirmation"_s).isEmpty());

        bouton(&vue, u"Envoyer"_s)->click();
        QTRY_COMPARE(vue.etat().etape(), EnvoiMailEtat::Etape::termine);
        // Annuler gives way to Fermer once the mails are gone, as there is nothing left to cancel.
        QTRY_VERIFY(bouton(&vue, u"Fermer"_s));
        QVERIFY(!bouton(&vue, u"Annuler"_s));
        QCOMPARE(vue.findChild<QLabel *>(u"titre"_s)->text(), u"E-mail envoyé"_s);
        QVERIFY(vue.findChild<QLabel *>(u"resultat"_s)
                    ->text()
                    .startsWith(u"« Facture » envoyé pour 2 document(s) sur 2."_s));
        QVERIFY(!essai::capturer(&vue, u"mail-termine"_s).isEmpty());
    }

    // The sheet's window closes while the mails go: the run is a write quitting waits for and
    // names, every confirmed document is sent, and what was sent is said.
    void fenetreFermeePendantLEnvoi()
    {
        EnvoiMail envoi;
        envoi.table = u"Factures"_s;
        envoi.modele = u"Facture"_s;
        envoi.documents = {{401, u"F2026-0012"_s, 101}, {999, u"F-inconnue"_s, 101}};
        Contact client;
        client.id = 101;
        client.nom = u"Boulangerie Martin"_s;
        client.telephones = u"eMail 2\tfactures@martin.example"_s;
        auto fenetre = std::make_unique<QWidget>();
        fenetre->show();
        QPointer<EnvoiMailView> vue = EnvoiMailView::ouvrir(envoi, 3, {client}, {}, fenetre.get());
        QTRY_VERIFY(bouton(vue, u"Envoyer"_s) && bouton(vue, u"Envoyer"_s)->isEnabled());
        // etapes has already sent two mails on this connection; without this, the wait for exactly
        // one request would fail after it.
        banc.serveur.effacerJournal();
        Panne lente;
        lente.point = u"tl/bloc/app|mail"_s;
        // The delay keeps the first mail in flight while the registry is read and the window
        // destroyed. No status is set here, and the mail is still accepted, as the final 2 sur 2
        // shows.
        lente.delaiMs = essai::delaiEchelle(600);
        banc.serveur.panne(lente);
        bouton(vue, u"Envoyer"_s)->click();
        // One request and not two: the second mail waits for the answer to the first, so the
        // window closes with half the run still to do.
        QTRY_COMPARE(banc.requetes(u"tl/bloc/app|mail"_s).size(), 1);
        QVERIFY(EnregistrementsEnVol::shared().enAttente().contains(u"L'envoi des e-mails"_s));
        fenetre.reset();
        // The view dies with its window, so the rest of the run cannot rely on the widget.
        QVERIFY(!vue);
        QTRY_VERIFY_WITH_TIMEOUT(essai::boiteOuverte(), essai::delaiEchelle(5000));
        QCOMPARE(essai::boiteOuverte()->text(), u"Envoi des e-mails"_s);
        QVERIFY2(essai::boiteOuverte()->informativeText().contains(
                     u"« Facture » envoyé pour 2 document(s) sur 2."_s),
                 qPrintable(essai::boiteOuverte()->informativeText()));
        QCOMPARE(banc.requetes(u"tl/bloc/app|mail"_s).size(), 2);
        essai::repondre(u"OK"_s);
        // Waiting for the registry to empty keeps the run from reaching past the end of this test.
        QTRY_VERIFY(!EnregistrementsEnVol::shared().occupe());
    }

    void personnalisation()
    {
        EnvoiMail envoi;
        envoi.table = u"Factures"_s;
        envoi.modele = u"Facture"_s;
        envoi.documents = {{401, u"F2026-0012"_s, 101}};
        // The invoice is known to the server, so the sheet can offer its subject and body for
        // editing even with an empty directory.
        EnvoiMailView vue(envoi, 3, {});
        vue.show();
        QVERIFY(essai::attendre(vue.etat().charger()).reussi());
        QTRY_VERIFY(bouton(&vue, u"Personnaliser…"_s));
        bouton(&vue, u"Personnaliser…"_s)->click();
        QTRY_VERIFY(bouton(&vue, u"Revenir au modèle"_s));
        QCOMPARE(vue.findChild<QLineEdit *>(u"objet"_s)->text(), u"Facture F2026-0012"_s);
        QCOMPARE(vue.findChild<QLabel *>(u"titre"_s)->text(), u"Envoyer l'e-mail « Facture » ?"_s);
        QVERIFY(!essai::capturer(&vue, u"mail-personnalisation"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_EnvoiMailView)
#include "tst_EnvoiMailView.moc"
