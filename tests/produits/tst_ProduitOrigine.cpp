#include "EnvironnementEssai.h"
#include "FenetreProduitEssai.h"
#include "gestion/OrigineFiche.h"
#include "produits/TarifsAchats.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString pointPage = u"tl/bloc/app|page"_s;
const QString pointMedia = u"tl/bloc/app|produit-media"_s;
const QString pointProduit = u"tl/bloc/app|produit"_s;

const QString motifSociete = u"Cette fiche de « Atelier Durand » n'est plus envoyée : la session "
                             u"est passée à une autre société."_s;
const QString motifUtilisateur = u"Cette fiche de « Atelier Durand » n'est plus envoyée : la "
                                 u"session est passée à un autre utilisateur."_s;

} // namespace

// The product window opened in company 3 sends nothing once the session has left it (another
// company, another user), shows why and keeps what was typed; back in its session it sends.
class TestProduitOrigine : public QObject, public FenetreProduitEssai
{
    Q_OBJECT

    QTemporaryDir dossier;

    bool connecter(const QString &identifiant, const QString &passe)
    {
        auth->setIdentifiant(identifiant);
        auth->setMotDePasse(passe);
        if (!essai::attendre(auth->connecter()).reussi() || !auth->isAuthenticated())
            return false;
        auth->choisirSociete({3, u"Atelier Durand"_s});
        return true;
    }

    // Leaves the window's session (company 5, or Julie in company 3) or comes back to it.
    bool changerSession(const QString &depart, bool retour)
    {
        if (depart == "societe"_L1) {
            auth->choisirSociete(retour ? UtilisateurSession::Societe{3, u"Atelier Durand"_s}
                                        : UtilisateurSession::Societe{5, u"Durand Négoce"_s});
            return true;
        }
        return essai::attendre(auth->deconnecter()).reussi() &&
               (retour ? connecter(BancApp::marie, BancApp::passeMarie)
                       : connecter(BancApp::julie, BancApp::passeJulie));
    }

    QString fichier(const QString &nom, int taille)
    {
        QFile f(dossier.filePath(nom));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(taille, 'a')) != taille)
            return {};
        return f.fileName();
    }

    // The requests of the product window in the journal (the session's own are left out).
    int envoisProduit() const
    {
        int n = 0;
        for (const RequeteRecue &q : banc.serveur.journal())
            n += q.point == "enregistrer"_L1 || q.point.startsWith("tl/bloc/app|produit"_L1) ||
                 q.point.startsWith("tl/bloc/app|brouillon"_L1) || q.point == pointPage;
        return n;
    }

    struct Acte
    {
        int envois = -1;   // the window's requests it sent
        QString affiche;   // what the window or its sheet says after it
    };

    // Performs the action and waits for its work to end.
    Acte agir(FenetreProduitVue *f, const QString &action)
    {
        ProduitWindow &e = f->etat();
        const int avant = envoisProduit();
        Acte r;
        if (action == "enregistrement"_L1) {
            essai::attendre(e.enregistrer(false));
        } else if (action == "brouillon"_L1) {
            // The release runs on its own once the window let it go.
            if (e.fermer(false) &&
                !essai::attendreQue([&] { return banc.nombre(u"tl/bloc/app|brouillon-liberer"_s) > 0; }, 10000))
                return r;
        } else if (action == u"média"_s) {
            e.envoyerFichiers({fichier(u"vue.png"_s, 20)});
            if (!essai::attendreQue([&] { return !e.depotEnCours; }, 30000))
                return r;
        } else {
            const TarifsAchats::Edition edition{QUuid::createUuid(), QString(), {}, QString(), 210, 1};
            const QMap<QString, QString> valeurs{{u"Id Fournisseur"_s, u"101"_s}};
            const auto fin = essai::attendre(f->tarifsAchats()->enregistrer(edition, valeurs));
            if (!fin.valeur)
                return r;
            r.affiche = fin.valeur->value_or(QString());
        }
        if (action != "tarif fournisseur"_L1)
            r.affiche = e.erreur.value_or(QString());
        r.envois = envoisProduit() - avant;
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { QVERIFY(ouvrirSession()); }
    void cleanup() { fermerSession(); }

    void departDeLaSession_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QString>("motif");
        const QStringList actions{u"enregistrement"_s, u"brouillon"_s, u"média"_s, u"tarif fournisseur"_s};
        for (const QString &a : actions) {
            QTest::addRow("%s, autre société", qPrintable(a)) << a << u"societe"_s << motifSociete;
            QTest::addRow("%s, autre utilisateur", qPrintable(a)) << a << u"utilisateur"_s << motifUtilisateur;
        }
    }
    void departDeLaSession()
    {
        QFETCH(QString, action);
        QFETCH(QString, depart);
        QFETCH(QString, motif);
        // A draft is a product opened without id.
        QPointer<FenetreProduitVue> f = ouvrir(action == "brouillon"_L1 ? 0 : 210);
        QTRY_VERIFY_WITH_TIMEOUT(f->etat().chargementFini, 30000);
        QCOMPARE(f->face(), 2);
        QVERIFY(f->tarifsAchats());
        QLineEdit *designation = f->champ(u"Désignation"_s);
        designation->setFocus();
        designation->selectAll();
        QTest::keyClicks(designation, u"Ecrou tape"_s);
        QVERIFY(f->bandeauOrigine()->isHidden());

        QVERIFY(changerSession(depart, false));
        banc.serveur.effacerJournal();
        QSignalSpy refus(f->etat().origine(), &OrigineFiche::refus);
        const Acte refuse = agir(f, action);
        QCOMPARE(refuse.envois, 0);
        QCOMPARE(refus.size(), 1);
        QCOMPARE(refus.first().first().toString(), motif);
        QVERIFY2(refuse.affiche.contains(motif), qPrintable(refuse.affiche));
        QVERIFY(f->bandeauOrigine()->isVisible());
        QCOMPARE(f->bandeauOrigine()->text(), motif);
        QCOMPARE(designation->text(), u"Ecrou tape"_s);
        QVERIFY(f->etat().modifiee());

        QVERIFY(changerSession(depart, true));
        QTRY_VERIFY(f->bandeauOrigine()->isHidden());
        // The refusal itself no longer shows; a stopped upload still says so.
        QVERIFY(f->etat().erreur.value_or(QString()) != motif);
        banc.serveur.effacerJournal();
        const Acte envoye = agir(f, action);
        QVERIFY(envoye.envois >= 1);
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.aChamp(u"societe"_s))
                QCOMPARE(q.champ(u"societe"_s), u"3"_s);
        delete f;
    }

    // A switch while a file of three chunks goes up slowly: the chunks left are not sent, the
    // upload says it stopped, and neither the media list nor anything else of the new company
    // is installed.
    void envoiInterrompu()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_VERIFY_WITH_TIMEOUT(f->etat().chargementFini, 30000);
        ProduitWindow &e = f->etat();
        const QString medias = e.v().value(u"Medias"_s);
        banc.serveur.effacerJournal();
        Panne lente;
        lente.point = pointMedia;
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        e.envoyerFichiers({fichier(u"grande.png"_s, 1500000), fichier(u"suite.png"_s, 10)});
        QTRY_COMPARE_WITH_TIMEOUT(banc.nombre(pointMedia), 1, 30000);
        auth->choisirSociete({5, u"Durand Négoce"_s});
        QTRY_VERIFY_WITH_TIMEOUT(!e.depotEnCours, 30000);
        QCOMPARE(banc.nombre(pointMedia), 1);
        QCOMPARE(banc.nombre(pointProduit), 0);
        QVERIFY(e.erreur);
        QCOMPARE(*e.erreur, u"Envoi de « grande.png » interrompu. "_s + motifSociete);
        QVERIFY(e.envoisEnAttente.isEmpty());
        QCOMPARE(e.v().value(u"Medias"_s), medias);
        QCOMPARE(e.original().value(u"Medias"_s), medias);
        QVERIFY(f->bandeauOrigine()->isVisible());
        delete f;
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestProduitOrigine)
#include "tst_ProduitOrigine.moc"
