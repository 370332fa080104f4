#include "Attente.h"
#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "fiche/FicheWindow.h"
#include "commun/VueIndisponible.h"
#include "fiche/NouvelleFicheRepertoireWindow.h"
#include "fiche/PageFiche.h"
#include "fiche/SousListeView.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"
#include "impression/EditeurHTML.h"
#include "impression/EditeurTexte.h"
#include "infos/DonneesFicheView.h"
#include "infos/EncadreInfos.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/MenuChevron.h"
#include "commun/RegistreFenetres.h"
#include "listes/ListeService.h"

#include "CacheStore.h"
#include "ClientEssai.h"
#include "TextesCellules.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using Champs = QMap<QString, QString>;
using Listes = QList<QStringList>;
using Comptes = QList<PageFiche::Compte>;
Q_DECLARE_METATYPE(Listes)

namespace {

// Files the window asks the desktop to open.
class Ouvertures : public QObject
{
    Q_OBJECT
public:
    Ouvertures() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ouvrir"); }
    ~Ouvertures() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void ouvrir(const QUrl &url) { urls.append(url); }
};

QJsonObject fiche(qint64 id, const QString &nom, QJsonObject plus = {})
{
    plus.insert(QStringLiteral("Id"), id);
    plus.insert(QStringLiteral("Code"), plus.contains(u"Code") ? plus.value(u"Code")
                                                                 : QJsonValue(QStringLiteral("C%1").arg(id)));
    plus.insert(QStringLiteral("Nom"), nom);
    plus.insert(QStringLiteral("Modification"), QStringLiteral("20261201090000"));
    return plus;
}

Champs champs(const RequeteRecue &q)
{
    Champs r;
    for (const auto &[k, v] : q.champs)
        r.insert(k, v);
    return r;
}

} // namespace

class tst_FicheWindow : public QObject
{
    Q_OBJECT

    BancApp banc;
    std::unique_ptr<AuthViewModel> auth;
    std::unique_ptr<RepertoireViewModel> repertoire;
    std::unique_ptr<GestionState> gestion;
    // The contact windows the records opened.
    QList<qint64> fichesOuvertes;

    EnvironnementFiche environnement()
    {
        return {auth.get(), gestion.get(), repertoire.get()};
    }

    // The window of `id`, shown, its record, Infos and documents loaded: the documents build
    // the page again, so a page taken before they came would be deleted under the test.
    std::unique_ptr<FicheWindow> ouvrir(qint64 id)
    {
        auto w = std::make_unique<FicheWindow>(environnement(), id);
        QSignalSpy charge(w.get(), &FicheWindow::chargementTermine);
        QSignalSpy documents(w.get(), &FicheWindow::documentsCharges);
        w->resize(1340, 900);
        w->show();
        if (!essai::attendreQue([&] { return !charge.isEmpty() && !documents.isEmpty(); }, 15000))
            return nullptr;
        return w;
    }

    // The window of `id`, active, its record and Infos loaded while every list (the page's own
    // too) answers 0.4 s late: its five document lists are still to come.
    std::unique_ptr<FicheWindow> ouvrirListesEnRetard(qint64 id)
    {
        Panne p;
        p.point = QStringLiteral("tl/bloc/app|sous-liste");
        // Long enough on the test's time scale that no answer comes before the test has acted.
        p.delaiMs = essai::delaiEchelle(400);
        p.fois = -1;
        banc.serveur.panne(p);
        auto w = std::make_unique<FicheWindow>(environnement(), id);
        QSignalSpy charge(w.get(), &FicheWindow::chargementTermine);
        w->resize(1340, 900);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()) || !charge.wait(essai::delaiEchelle(15000)) ||
            !w->documents().listes.isEmpty())
            return nullptr;
        return w;
    }

    QStringList points() const
    {
        QStringList r;
        // The sub-lists and the value lists load on their own, beside everything else.
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point != u"tl/bloc/app|sous-liste" && q.point != u"tl/bloc/app|listes")
                r.append(q.point + (q.champ("action").isEmpty() ? QString() : u' ' + q.champ("action")));
        return r;
    }

    // The session leaves company 3: to company 5, or logged out and back as Julie in company 3.
    void changerDeSession(bool autreUtilisateur)
    {
        if (autreUtilisateur) {
            QVERIFY(essai::attendre(auth->deconnecter()).reussi());
            auth->setIdentifiant(BancApp::julie);
            auth->setMotDePasse(BancApp::passeJulie);
            QVERIFY(essai::attendre(auth->connecter()).reussi());
            auth->choisirSociete({3, QStringLiteral("Atelier Durand")});
        } else {
            auth->choisirSociete({5, QStringLiteral("Durand Négoce")});
        }
    }

    // What the window sent, without the session's own request that a change of company makes.
    QStringList envoisFiche() const
    {
        QStringList r = points();
        r.removeAll(BancApp::pointSession);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        RegistreFenetres::shared().declarerGroupe<FenetreFicheContact>({}, [this](const FenetreFicheContact &f) {
            fichesOuvertes.append(f.contactId);
            return new QWidget;
        });
    }
    void init()
    {
        banc.remettreAZero();
        CacheStore::shared().tables().effacerDossier();
        QVERIFY(banc.connecter(true));
        QJsonObject fiches = banc.serveur.etat(QStringLiteral("fiches")).toObject();
        QJsonArray rep = fiches.value(u"Répertoire").toArray();
        rep.append(fiche(201, QStringLiteral("Garage Alpha"),
                         {{"Est Une Société", true}, {"Ville", "Lyon"}, {"Infos", "SIRET\t123"},
                          {"Commentaires", "Bon client"}, {"Création", "20250102030405"},
                          {"Type", "Client"}}));
        rep.append(fiche(202, QStringLiteral("Durand Marie"),
                         {{"Cedex", "CEDEX 9"}, {"Infos", "Id TVA\tFR99"}, {"Activité", "Conseil"}}));
        rep.append(fiche(203, QStringLiteral("Martin Paul"), {{"Id Société", 201}}));
        rep.append(fiche(204, QStringLiteral("Sans Code"), {{"Id Société", 201}, {"Code", ""}}));
        fiches.insert(QStringLiteral("Répertoire"), rep);
        banc.serveur.definir(QStringLiteral("fiches"), fiches);
        // Every record of the directory has one Infos tab.
        banc.serveur.definir(
            QStringLiteral("infos"),
            QJsonObject{{"Répertoire",
                         QJsonObject{{"*", QJsonObject{{"onglets", QJsonArray{QJsonObject{
                                                                       {"source", "infos"},
                                                                       {"texte", "Divers\tTCouleur, BActif"}}}},
                                                       {"infos", "Couleur\tbleu"}}}}}});
        QJsonObject popups = banc.serveur.etat(QStringLiteral("popups")).toObject();
        popups.insert(QStringLiteral("Répertoire"),
                      QJsonObject{{"table", 1}, {"impressionsWP", QJsonArray{"Fiche client"}},
                                  {"impressionsScripts", QJsonArray{"Export"}}});
        banc.serveur.definir(QStringLiteral("popups"), popups);

        auth = std::make_unique<AuthViewModel>();
        auth->setServeur(banc.serveur.adresse());
        QVERIFY(essai::attendre(auth->restaurerSession()).reussi());
        auth->choisirSociete({3, QStringLiteral("Atelier Durand")});
        repertoire = std::make_unique<RepertoireViewModel>();
        QVERIFY(essai::attendre(repertoire->activerSociete(3)).reussi());
        QTRY_VERIFY(repertoire->snapshot().has_value());
        gestion = std::make_unique<GestionState>();
        gestion->chargerContacts(repertoire->snapshot()->contacts);
        QTRY_VERIFY(gestion->resultats().size() >= 3);
        banc.serveur.effacerJournal();
    }
    void cleanup()
    {
        qDeleteAll(RegistreFenetres::shared().fenetres<FenetreFicheContact>());
        gestion.reset();
        repertoire.reset();
        auth.reset();
    }

    // The directory row shows at once; the detail and the Infos fields follow.
    void chargementEnDeuxTemps()
    {
        auto w = std::make_unique<FicheWindow>(environnement(), 201);
        QSignalSpy charge(w.get(), &FicheWindow::chargementTermine);
        w->resize(1340, 900);
        w->show();
        QCOMPARE(w->edition()->nom, QStringLiteral("Garage Alpha"));
        QVERIFY(!w->edition()->chargee);
        QVERIFY(charge.wait(essai::delaiEchelle(15000)));
        QVERIFY(w->edition()->chargee);
        QCOMPARE(w->edition()->siret, QStringLiteral("123"));
        QCOMPARE(w->edition()->commentaires, QStringLiteral("Bon client"));
        QCOMPARE(w->infosEdition()->valeurs().value("I-Couleur"), QStringLiteral("bleu"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Répertoire : Garage Alpha"));
        QVERIFY(!w->estModifiee());
        QVERIFY(points().contains(QStringLiteral("tl/bloc/app|fiche")));
        QVERIFY(points().contains(QStringLiteral("tl/bloc/app|infos lire")));
        // Marie's tabs: Agenda, documents when a list came, Descriptif, Adresses.
        QCOMPARE(w->nomsOnglets().first(), QStringLiteral("Agenda"));
        QVERIFY(w->nomsOnglets().contains(QStringLiteral("Adresses")));
        QCOMPARE(w->ongletsDocuments(),
                 (QStringList{"Devis", "Commandes", "Livraisons", "Factures", "Réglements"}));
        QVERIFY(w->page()->findChild<QListWidget *>(QStringLiteral("contactsRattaches"))->count() == 2);

        // The subtitle follows an edit, and its undoing.
        auto *ville = w->page()->findChild<QLineEdit *>(QStringLiteral("ville"));
        QTest::keyClicks(ville, QStringLiteral("x"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Répertoire : Garage Alpha — Modifiée"));
        QTest::keyClick(ville, Qt::Key_Backspace);
        QCOMPARE(w->windowTitle(), QStringLiteral("Répertoire : Garage Alpha"));

        QCOMPARE(w->page()->encadreInfos()->listeOnglets().size(), 3);
        for (int i = 0; i < w->onglets()->count(); ++i) {
            w->onglets()->setCurrentIndex(i);
            const QString nom = w->onglets()->tabText(i);
            QVERIFY2(!essai::capturer(w.get(), u"FicheWindow-"_qs + nom).isEmpty(), qPrintable(nom));
        }
    }

    // A record the directory does not hold: incremental then full synchronisation, then
    // "Fiche introuvable", which says which record, in a window the size of the message.
    void ficheIntrouvable()
    {
        FicheWindow w(environnement(), 999);
        w.resize(1340, 960);
        w.show();
        auto *texte = w.findChild<VueIndisponible *>(QStringLiteral("ficheIntrouvable"));
        QTRY_VERIFY_WITH_TIMEOUT(texte->isVisible(), 15000);
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|repertoire")), 2);
        QCOMPARE(w.windowTitle(), QStringLiteral("Répertoire"));
        QCOMPARE(texte->titre(), QStringLiteral("Fiche introuvable"));
        QCOMPARE(texte->symbole(), QStringLiteral("questionmark.folder"));
        QCOMPARE(texte->description(),
                 QStringLiteral("Aucune fiche du répertoire ne porte le numéro 999."));
        QTRY_VERIFY(w.width() <= 600 && w.height() <= 400);
        QVERIFY(!essai::capturer(&w, u"FicheWindow-introuvable"_qs).isEmpty());
    }

    // The same while the directory's own synchronisation is running: the window waits for its
    // end instead of starting again and again (each start returned at once, and the window
    // came back to it until the stack ran out).
    void ficheIntrouvablePendantUneSynchronisation()
    {
        Panne lente;
        lente.point = QStringLiteral("tl/bloc/app|repertoire");
        lente.delaiMs = 800;
        banc.serveur.panne(lente);
        auto synchronisation = repertoire->synchroniser(false);
        QVERIFY(repertoire->isSyncing());
        FicheWindow w(environnement(), 999);
        w.show();
        auto *texte = w.findChild<VueIndisponible *>(QStringLiteral("ficheIntrouvable"));
        QTRY_VERIFY_WITH_TIMEOUT(texte->isVisible(), 15000);
        QVERIFY(!repertoire->isSyncing());
    }

    // The window follows the directory and the main window's results as they change: the
    // record renamed, the results cut down around it, and a record missing at first that a
    // later synchronisation brings.
    void suitLesListes()
    {
        auto w = ouvrir(202);
        QVERIFY(w);
        QJsonObject json = w->contactAffiche()->versJson();
        json.insert(QStringLiteral("Nom"), QStringLiteral("Durand Marie-Claire"));
        QVERIFY(essai::attendre(repertoire->mettreAJour(*Contact::depuisJSON(json))).valeur.value_or(false));
        QCOMPARE(w->contactAffiche()->nom, QStringLiteral("Durand Marie-Claire"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Répertoire : Durand Marie-Claire"));

        QList<Contact> deux;
        for (const Contact &c : repertoire->snapshot()->contacts)
            if (c.id == 202 || c.id == 203)
                deux.append(c);
        QCOMPARE(deux.size(), 2);
        gestion->chargerContacts(deux);
        QTRY_COMPARE(gestion->resultats().size(), 2);
        const auto [precedent, suivant] = w->voisins();
        QCOMPARE(precedent.value_or(0) + suivant.value_or(0), qint64(203));

        FicheWindow absente(environnement(), 210);
        absente.show();
        auto *texte = absente.findChild<VueIndisponible *>(QStringLiteral("ficheIntrouvable"));
        QTRY_VERIFY_WITH_TIMEOUT(texte->isVisible(), 15000);
        QJsonObject fiches = banc.serveur.etat(QStringLiteral("fiches")).toObject();
        QJsonArray rep = fiches.value(u"Répertoire").toArray();
        rep.append(fiche(210, QStringLiteral("Nouveau Venu")));
        fiches.insert(QStringLiteral("Répertoire"), rep);
        banc.serveur.definir(QStringLiteral("fiches"), fiches);
        QVERIFY(essai::attendre(repertoire->synchroniser(true)).reussi());
        QTRY_COMPARE(absente.windowTitle(), QStringLiteral("Répertoire : Nouveau Venu"));
        QVERIFY(!texte->isVisible());
        // The record found, the window is a record's again.
        QTRY_VERIFY(absente.height() >= 600);
    }

    // The save's requests, in their order, each only when it has something to send.
    void sequenceEnregistrement()
    {
        auto w = ouvrir(201);
        QVERIFY(w);
        banc.serveur.effacerJournal();
        w->edition()->ville = QStringLiteral("Lyon 7e");
        w->edition()->siret = QStringLiteral("999");
        w->infosEdition()->definirValeur("I-Couleur", "vert");
        const auto contact = w->contactAffiche();
        QVERIFY(essai::attendre(w->enregistrer(*contact, false)).valeur.value_or(false));
        QCOMPARE(points().join(u'|'), (QStringList{"enregistrer", "tl/bloc/app|fiche-infos",
                                        "tl/bloc/app|infos enregistrer", "tl/bloc/app|repertoire",
                                        "tl/bloc/app|fiche"}).join(u'|'));
        const RequeteRecue ordinaire = banc.requetes(QStringLiteral("enregistrer")).value(0);
        QCOMPARE(champs(ordinaire).value("Ville"), QStringLiteral("Lyon 7e"));
        QCOMPARE(champs(ordinaire).value("code"), QStringLiteral("C201"));
        QCOMPARE(champs(banc.requetes(QStringLiteral("tl/bloc/app|fiche-infos")).value(0)), (Champs{{"societe", "3"}, {"id", "201"}, {"Id TVA", "~"},
                                            {"SIRET", "999"}, {"PA", "~"}, {"Compte Achat", "~"}}));
        QCOMPARE(w->edition()->ville, QStringLiteral("Lyon 7e"));
        QCOMPARE(w->edition()->siret, QStringLiteral("999"));
        QVERIFY(!w->estModifiee());

        // Nothing changed: nothing sent.
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(false));
        QVERIFY(points().isEmpty());
    }

    // A company turned into a person tells the server with the empty flag.
    void societeDevenuePersonne()
    {
        auto w = ouvrir(201);
        QVERIFY(w);
        banc.serveur.effacerJournal();
        // The company name and the last name edit one text: the field shown after the switch
        // holds what was typed in the other, both ways.
        auto *raisonSociale = w->page()->findChild<QLineEdit *>(QStringLiteral("raisonSociale"));
        auto *nom = w->page()->findChild<QLineEdit *>(QStringLiteral("nom"));
        QTest::keyClicks(raisonSociale, QStringLiteral("s"));
        w->edition()->basculerSociete(false);
        QCOMPARE(nom->text(), QStringLiteral("Garage"));
        QCOMPARE(w->edition()->prenom, QStringLiteral("Alphas"));
        QTest::keyClicks(nom, QStringLiteral("x"));
        w->edition()->basculerSociete(true);
        QCOMPARE(raisonSociale->text(), w->edition()->nom);
        QVERIFY2(raisonSociale->text().contains(u"Garagex"), qPrintable(raisonSociale->text()));
        raisonSociale->selectAll();
        QTest::keyClicks(raisonSociale, QStringLiteral("Garage Alpha"));
        w->edition()->basculerSociete(false);
        QVERIFY(essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(false));
        const Champs envoye = champs(banc.requetes(QStringLiteral("enregistrer")).value(0));
        QVERIFY(envoye.contains(QStringLiteral("Est une Société")));
        QCOMPARE(envoye.value("Est une Société"), QString());
        QCOMPARE(envoye.value("Nom"), QStringLiteral("Garage Alpha"));
    }

    // A failed step stops the save and shows its message in red; the changes stay to send.
    void echecEnRouge()
    {
        auto w = ouvrir(202);
        QVERIFY(w);
        Panne p;
        p.point = QStringLiteral("tl/bloc/app|fiche-infos");
        p.erreur = QStringLiteral("Numéro refusé par le fisc.");
        banc.serveur.panne(p);
        w->edition()->idTVA = QStringLiteral("FR00");
        QVERIFY(!essai::attendre(w->enregistrer(*w->contactAffiche(), true)).valeur.value_or(true));
        QCOMPARE(w->ligneErreur()->text(), QStringLiteral("Numéro refusé par le fisc."));
        QCOMPARE(w->ligneErreur()->palette().color(QPalette::WindowText), QColor(0xD0, 0x21, 0x1B));
        QVERIFY(w->estModifiee());
        QVERIFY(w->isVisible());
        QVERIFY(!w->fiche().occupe());
    }

    // What is typed while a save runs stays an edit: the reload after the save keeps it and the
    // next save sends it. Meanwhile the page takes no typing and the window does not move.
    void saisiePendantEnregistrement()
    {
        auto w = ouvrir(201);
        QVERIFY(w);
        auto *ville = w->page()->findChild<QLineEdit *>(QStringLiteral("ville"));
        QVERIFY(ville);
        w->edition()->ville = QStringLiteral("Lyon 7e");
        w->edition()->notifier();
        Panne lente;
        lente.point = QStringLiteral("enregistrer");
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        banc.serveur.effacerJournal();
        auto tache = w->enregistrer(*w->contactAffiche(), false);
        QVERIFY(w->fiche().occupe());
        QVERIFY(ville->isReadOnly());
        QVERIFY(!w->voisins().first && !w->voisins().second);
        QVERIFY(!essai::capturer(w.get(), QStringLiteral("FicheWindow-Enregistrement")).isEmpty());
        w->edition()->ville = QStringLiteral("Lyon 8e");
        w->edition()->notifier();
        QVERIFY(essai::attendre(std::move(tache)).valeur.value_or(false));
        QCOMPARE(champs(banc.requetes(QStringLiteral("enregistrer")).value(0)).value("Ville"),
                 QStringLiteral("Lyon 7e"));
        QCOMPARE(w->edition()->ville, QStringLiteral("Lyon 8e"));
        QVERIFY(w->estModifiee());
        QVERIFY(!ville->isReadOnly());
        QCOMPARE(ville->text(), QStringLiteral("Lyon 8e"));

        banc.serveur.effacerJournal();
        QVERIFY(
            essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(false));
        QCOMPARE(champs(banc.requetes(QStringLiteral("enregistrer")).value(0)).value("Ville"),
                 QStringLiteral("Lyon 8e"));
        QVERIFY(!w->estModifiee());
    }

    // Until the record's detail is in place nothing acts on it: no save, no move.
    void avantInstallation()
    {
        Panne lente;
        lente.point = QStringLiteral("tl/bloc/app|fiche");
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        auto w = std::make_unique<FicheWindow>(environnement(), 201);
        QSignalSpy charge(w.get(), &FicheWindow::chargementTermine);
        w->resize(1340, 900);
        w->show();
        QVERIFY(!w->fiche().pret());
        w->edition()->ville = QStringLiteral("Trop tôt");
        w->edition()->notifier();
        QVERIFY(!w->barre()->boutonEnregistrer()->isEnabled());
        QVERIFY(
            !essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(true));
        QVERIFY(!w->voisins().first && !w->voisins().second);
        QVERIFY(!essai::attendre(w->afficher(202)).valeur.value_or(true));
        QTRY_VERIFY_WITH_TIMEOUT(!charge.isEmpty(), 15000);
        QCOMPARE(w->idAffiche(), qint64(201));
        QVERIFY(w->fiche().disponible());
        QVERIFY(w->voisins().first || w->voisins().second);
        QCOMPARE(banc.nombre(QStringLiteral("enregistrer")), 0);
    }

    // Moving to another record over unsaved changes asks first: Annuler stays, Ne pas
    // enregistrer moves without a save, Enregistrer saves then moves.
    void navigationDemande()
    {
        auto w = ouvrir(201);
        QVERIFY(w);
        const auto [precedent, suivant] = w->voisins();
        const qint64 autre = suivant ? *suivant : *precedent;
        w->edition()->ville = QStringLiteral("Vienne");
        w->edition()->notifier();
        banc.serveur.effacerJournal();

        auto annule = std::make_shared<essai::Resultat<bool>>();
        QTimer::singleShot(0, [] { essai::repondre(QStringLiteral("Annuler")); });
        QVERIFY(!essai::attendre(w->afficher(autre)).valeur.value_or(true));
        QCOMPARE(w->idAffiche(), qint64(201));
        QCOMPARE(w->edition()->ville, QStringLiteral("Vienne"));

        QTimer::singleShot(0, [] { essai::repondre(QStringLiteral("Enregistrer")); });
        QVERIFY(essai::attendre(w->afficher(autre)).valeur.value_or(false));
        QCOMPARE(w->idAffiche(), autre);
        QCOMPARE(banc.nombre(QStringLiteral("enregistrer")), 1);
        QCOMPARE(champs(banc.requetes(QStringLiteral("enregistrer"))[0]).value("Ville"),
                 QStringLiteral("Vienne"));
        QSignalSpy charge(w.get(), &FicheWindow::chargementTermine);
        QVERIFY(charge.wait(essai::delaiEchelle(15000)));

        w->edition()->ville = QStringLiteral("Ailleurs");
        w->edition()->notifier();
        banc.serveur.effacerJournal();
        QTimer::singleShot(0, [] { essai::repondre(QStringLiteral("Ne pas enregistrer")); });
        QVERIFY(essai::attendre(w->afficher(201)).valeur.value_or(false));
        QCOMPARE(w->idAffiche(), qint64(201));
        QCOMPARE(banc.nombre(QStringLiteral("enregistrer")), 0);
    }

    // Each record starts from fresh models: when the new record's detail does not come, nothing
    // of the previous record stays to be saved into it.
    void navigationModelesNeufs()
    {
        auto w = ouvrir(202);
        QVERIFY(w);
        QCOMPARE(w->edition()->cedex, QStringLiteral("CEDEX 9"));
        QCOMPARE(w->edition()->idTVA, QStringLiteral("FR99"));
        Panne p;
        p.point = QStringLiteral("tl/bloc/app|fiche");
        p.statut = 500;
        p.fois = -1;
        banc.serveur.panne(p);
        Panne q;
        q.point = QStringLiteral("tl/bloc/app|infos");
        q.statut = 500;
        q.fois = -1;
        banc.serveur.panne(q);
        QSignalSpy charge(w.get(), &FicheWindow::chargementTermine);
        QVERIFY(essai::attendre(w->afficher(201)).valeur.value_or(false));
        QVERIFY(charge.wait(essai::delaiEchelle(15000)));
        QVERIFY(w->erreurChargement().has_value());
        QVERIFY(!w->edition()->chargee);
        QCOMPARE(w->edition()->cedex, QString());
        QCOMPARE(w->edition()->idTVA, QString());
        QVERIFY(w->infosEdition()->valeurs().isEmpty());
        QVERIFY(!w->estModifiee());
        banc.serveur.effacerPannes();
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(false));
        QCOMPARE(banc.nombre(QStringLiteral("enregistrer")), 0);
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|fiche-infos")), 0);
    }

    // Only the attached contacts whose code went to the trash leave the directory.
    void corbeilleRattaches_data()
    {
        QTest::addColumn<QSet<QString>>("echecs");
        QTest::addColumn<QSet<qint64>>("retires");
        QTest::newRow("tout passe") << QSet<QString>{} << QSet<qint64>{1};
        QTest::newRow("un echec") << QSet<QString>{"C1"} << QSet<qint64>{};
    }
    void corbeilleRattaches()
    {
        QFETCH(QSet<QString>, echecs);
        QFETCH(QSet<qint64>, retires);
        QCOMPARE(PageFiche::idsRetires({{1, "C1"}, {2, ""}}, echecs), retires);
    }
    void corbeilleSansCode()
    {
        auto w = ouvrir(201);
        QVERIFY(w);
        banc.serveur.effacerJournal();
        QTimer::singleShot(0, [] { essai::repondre(QStringLiteral("Supprimer")); });
        QVERIFY(essai::attendre(w->page()->mettreALaCorbeille({203, 204})).reussi());
        QCOMPARE(banc.nombre(QStringLiteral("enregistrer")), 1);
        QList<qint64> ids;
        for (const Contact &c : repertoire->snapshot()->contacts)
            ids.append(c.id);
        QVERIFY(!ids.contains(203));
        QVERIFY(ids.contains(204));
    }

    // A draft: created by the server, validated once by its first save, abandoned when it goes
    // away unsaved.
    void brouillon()
    {
        auto *n = new NouvelleFicheRepertoireWindow({QUuid::createUuid(), 201}, environnement());
        QSignalSpy fini(n, &NouvelleFicheRepertoireWindow::termine);
        n->resize(1340, 900);
        n->show();
        QVERIFY(fini.wait(essai::delaiEchelle(15000)));
        QVERIFY(n->fiche());
        QCOMPARE(banc.requetes(QStringLiteral("tl/bloc/app|brouillon"))[0].champ("Id Société"),
                 QStringLiteral("201"));
        FicheWindow *w = n->fiche();
        QVERIFY(w->estModifiee());
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|fiche")), 0);
        QVERIFY(!essai::capturer(n, QStringLiteral("NouvelleFiche")).isEmpty());

        w->edition()->nom = QStringLiteral("Nouveau");
        w->edition()->siret = QStringLiteral("1");
        Panne p;
        p.point = QStringLiteral("tl/bloc/app|fiche-infos");
        p.erreur = QStringLiteral("refus");
        banc.serveur.panne(p);
        QVERIFY(!essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(true));
        QVERIFY(w->brouillonFinalise());
        QVERIFY(essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(false));
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|brouillon-valider")), 1);
        // A validated draft is not abandoned when its window goes: the next window's
        // abandonment, sent after it, is the only one the server gets.
        delete n;

        // Closed with "Ne pas enregistrer": one abandonment, no save.
        auto *m = new NouvelleFicheRepertoireWindow({QUuid::createUuid(), std::nullopt}, environnement());
        m->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy fini2(m, &NouvelleFicheRepertoireWindow::termine);
        m->show();
        QVERIFY(fini2.wait(essai::delaiEchelle(15000)));
        QVERIFY(!banc.requetes(QStringLiteral("tl/bloc/app|brouillon")).last().aChamp("Id Société"));
        const QString idAbandonne = QString::number(m->contact()->id);
        const qsizetype enregistrements = banc.nombre(QStringLiteral("enregistrer"));
        QTimer::singleShot(0, m, [m] { m->close(); });
        essai::repondre(QStringLiteral("Ne pas enregistrer"));
        QTRY_VERIFY(!banc.requetes(QStringLiteral("tl/bloc/app|brouillon-abandonner")).isEmpty());
        const auto abandons = banc.requetes(QStringLiteral("tl/bloc/app|brouillon-abandonner"));
        QCOMPARE(abandons.size(), 1);
        QCOMPARE(abandons[0].champ("id"), idAbandonne);
        QCOMPARE(banc.nombre(QStringLiteral("enregistrer")), enregistrements);
    }

    // A contact window opened in company 3 sends nothing once the session has gone to another
    // company, or to another user of the same company: its fields stay as typed and the line
    // says why. Back in its company, the save goes there.
    void autreSession_data()
    {
        QTest::addColumn<bool>("autreUtilisateur");
        QTest::newRow("autre société") << false;
        QTest::newRow("autre utilisateur") << true;
    }
    void autreSession()
    {
        QFETCH(bool, autreUtilisateur);
        auto w = ouvrir(201);
        QVERIFY(w);
        QListWidget *rattaches = w->page()->listeRattaches();
        rattaches->item(0)->setSelected(true);
        auto *ville = w->page()->findChild<QLineEdit *>(QStringLiteral("ville"));
        ville->selectAll();
        QTest::keyClicks(ville, QStringLiteral("Vienne"));
        w->edition()->siret = QStringLiteral("42");
        w->infosEdition()->definirValeur(QStringLiteral("I-Couleur"), QStringLiteral("vert"));
        QVERIFY(w->bandeauOrigine()->isHidden());
        changerDeSession(autreUtilisateur);
        QVERIFY(!w->origine().valide());
        QVERIFY(!w->bandeauOrigine()->isHidden());
        QCOMPARE(w->bandeauOrigine()->text(), *w->origine().motifRefus());
        QVERIFY(w->voisins() == decltype(w->voisins()){});
        QVERIFY(rattaches->selectedItems().isEmpty());
        // Its attached contacts' ids are company 3's: none opens in the session's company.
        fichesOuvertes.clear();
        rattaches->item(0)->setSelected(true);
        Q_EMIT rattaches->itemDoubleClicked(rattaches->item(0));
        QVERIFY(fichesOuvertes.isEmpty());

        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(w->page()->mettreALaCorbeille({203})).reussi());
        QVERIFY(!essai::attendre(w->enregistrer(*w->contactAffiche(), true)).valeur.value_or(true));
        QCOMPARE(envoisFiche(), QStringList());
        QVERIFY(w->isVisible());
        QCOMPARE(ville->text(), QStringLiteral("Vienne"));
        QCOMPARE(w->edition()->siret, QStringLiteral("42"));
        QVERIFY(w->estModifiee());
        QCOMPARE(w->societe(), qint64(3));
        if (autreUtilisateur)
            return;

        auth->choisirSociete({3, QStringLiteral("Atelier Durand")});
        QVERIFY(w->bandeauOrigine()->isHidden());
        Q_EMIT rattaches->itemDoubleClicked(rattaches->item(0));
        QCOMPARE(fichesOuvertes,
                 QList<qint64>{rattaches->item(0)->data(Qt::UserRole).toLongLong()});
        QVERIFY(
            essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(false));
        QCOMPARE(champs(banc.requetes(QStringLiteral("enregistrer")).value(0)).value("Ville"),
                 QStringLiteral("Vienne"));
        QCOMPARE(banc.requetes(QStringLiteral("tl/bloc/app|fiche-infos")).value(0).champ("societe"),
                 QStringLiteral("3"));
        QCOMPARE(banc.requetes(QStringLiteral("tl/bloc/app|infos")).value(0).champ("societe"),
                 QStringLiteral("3"));
    }

    // The contact types offered are the record's company's: the directory gone over to
    // another company, with a type company 3 does not have, offers none of it in the window.
    void typesApresChangementDeSociete()
    {
        auto w = ouvrir(201);
        QVERIFY(w);
        QVERIFY(!w->page()->typesAffiches().contains(QStringLiteral("Sous-traitant")));
        QJsonObject fiches = banc.serveur.etat(QStringLiteral("fiches")).toObject();
        QJsonArray rep = fiches.value(u"Répertoire").toArray();
        rep.append(fiche(205, QStringLiteral("Atelier Bêta"), {{"Type", "Sous-traitant"}}));
        fiches.insert(QStringLiteral("Répertoire"), rep);
        banc.serveur.definir(QStringLiteral("fiches"), fiches);
        changerDeSession(false);
        QVERIFY(essai::attendre(repertoire->activerSociete(5)).reussi());
        QTRY_VERIFY(repertoire->types().contains(QStringLiteral("Sous-traitant")));
        QVERIFY(!w->page()->typesAffiches().contains(QStringLiteral("Sous-traitant")));
        for (const QCheckBox *c : w->page()->findChildren<QCheckBox *>())
            QVERIFY(c->text() != QStringLiteral("Sous-traitant"));
    }

    // The new-contact window's draft: made in company 3, neither validated nor abandoned from
    // company 5 or by another user; validated in company 3 once the session is back.
    void brouillonAutreSociete_data() { autreSession_data(); }
    void brouillonAutreSociete()
    {
        QFETCH(bool, autreUtilisateur);
        auto *n =
            new NouvelleFicheRepertoireWindow({QUuid::createUuid(), std::nullopt}, environnement());
        QSignalSpy fini(n, &NouvelleFicheRepertoireWindow::termine);
        n->show();
        QVERIFY(fini.wait(essai::delaiEchelle(15000)));
        FicheWindow *w = n->fiche();
        QVERIFY(w);
        QCOMPARE(banc.requetes(QStringLiteral("tl/bloc/app|brouillon")).value(0).champ("societe"),
                 QStringLiteral("3"));
        w->edition()->nom = QStringLiteral("Nouveau");
        w->edition()->notifier();

        changerDeSession(autreUtilisateur);
        QVERIFY(!n->origine().valide());
        QVERIFY(!w->bandeauOrigine()->isHidden());
        banc.serveur.effacerJournal();
        QVERIFY(
            !essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(true));
        QCOMPARE(envoisFiche(), QStringList());
        QVERIFY(!w->brouillonFinalise());
        QCOMPARE(w->edition()->nom, QStringLiteral("Nouveau"));
        if (autreUtilisateur) {
            // Given up under another user's session: not abandoned there either (the logout's
            // request, sent after, has its answer when the journal is read).
            delete n;
            QVERIFY(essai::attendre(auth->deconnecter()).reussi());
            QVERIFY(banc.requetes(QStringLiteral("tl/bloc/app|brouillon-abandonner")).isEmpty());
            QVERIFY(!banc.requetes(BancApp::pointDeconnexion).isEmpty());
            return;
        }

        auth->choisirSociete({3, QStringLiteral("Atelier Durand")});
        QVERIFY(
            essai::attendre(w->enregistrer(*w->contactAffiche(), false)).valeur.value_or(false));
        QVERIFY(w->brouillonFinalise());
        const auto validations = banc.requetes(QStringLiteral("tl/bloc/app|brouillon-valider"));
        QCOMPARE(validations.size(), 1);
        QCOMPARE(validations[0].champ("societe"), QStringLiteral("3"));
        delete n;
    }

    // A reload of the record's detail (after a photo change) that answers after the window
    // moved to another record installs nothing there, whether it answers before or after the
    // new record's own detail.
    void rechargementDepasse_data()
    {
        QTest::addColumn<int>("delaiRechargement");
        QTest::addColumn<int>("delaiNouvelle");
        QTest::newRow("réponse après la nouvelle fiche") << 1500 << 0;
        QTest::newRow("réponse avant la nouvelle fiche") << 300 << 1500;
    }
    void rechargementDepasse()
    {
        QFETCH(int, delaiRechargement);
        QFETCH(int, delaiNouvelle);
        auto w = ouvrir(201);
        QVERIFY(w);
        QVERIFY(w->detail() && !w->detail()->creation.isEmpty());
        Panne ancienne;
        ancienne.point = QStringLiteral("tl/bloc/app|fiche");
        ancienne.delaiMs = delaiRechargement;
        banc.serveur.panne(ancienne);
        Panne nouvelle;
        nouvelle.point = QStringLiteral("tl/bloc/app|fiche");
        nouvelle.delaiMs = delaiNouvelle;
        banc.serveur.panne(nouvelle);
        QSignalSpy charge(w.get(), &FicheWindow::chargementTermine);
        QCoro::Task<> rechargement = w->recharger();
        QVERIFY(essai::attendre(w->afficher(202)).valeur.value_or(false));
        QVERIFY(essai::attendre(std::move(rechargement)).reussi());
        QVERIFY(!(w->detail() && w->detail()->creation == u"20250102030405"));
        for (QLabel *l : w->findChildren<QLabel *>())
            QVERIFY2(!l->text().startsWith(u"Créée le"), qPrintable(l->text()));
        if (charge.isEmpty())
            QVERIFY(charge.wait(essai::delaiEchelle(15000)));
        QVERIFY(w->detail());
        QCOMPARE(w->detail()->creation, QString());
        QCOMPARE(w->contactAffiche()->nom, QStringLiteral("Durand Marie"));
        for (QLabel *l : w->findChildren<QLabel *>())
            QVERIFY2(!l->text().startsWith(u"Créée le"), qPrintable(l->text()));
    }

    // The document lists arrive while a field is being typed in: the field keeps the focus,
    // its text and its cursor, and the next key goes into it (not to a button).
    void documentsPendantLaSaisie()
    {
        auto w = ouvrirListesEnRetard(201);
        QVERIFY(w);
        QSignalSpy documents(w.get(), &FicheWindow::documentsCharges);
        QPointer<QLineEdit> ville = w->page()->findChild<QLineEdit *>(QStringLiteral("ville"));
        ville->setFocus();
        ville->setCursorPosition(0);
        QTest::keyClicks(ville, QStringLiteral("Sud "));
        ville->setCursorPosition(2);
        QVERIFY(documents.wait(essai::delaiEchelle(15000)));
        QVERIFY(ville);
        QCOMPARE(QApplication::focusWidget(), ville.data());
        QCOMPARE(ville->text(), QStringLiteral("Sud Lyon"));
        QCOMPARE(ville->cursorPosition(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w->edition()->ville, QStringLiteral("Su d Lyon"));
        QVERIFY(w->isVisible());
    }

    // A record's document lists stop being asked for once the window moved to another record:
    // with every list answering late, the former record's first list is the only one asked.
    void documentsArretes()
    {
        auto w = ouvrirListesEnRetard(201);
        QVERIFY(w);
        QSignalSpy documents(w.get(), &FicheWindow::documentsCharges);
        QVERIFY(essai::attendre(w->afficher(202)).valeur.value_or(false));
        QVERIFY(documents.wait(essai::delaiEchelle(15000)));
        QCOMPARE(documents.size(), 1);
        const auto demandees = [this](const QString &id) {
            QStringList l;
            for (const RequeteRecue &q : banc.requetes(QStringLiteral("tl/bloc/app|sous-liste")))
                if (q.parametre("id") == id &&
                    SousListeView::sousListesDocuments.contains(q.parametre("quoi")))
                    l.append(q.parametre("quoi"));
            return l;
        };
        QCOMPARE(demandees(u"201"_qs), QStringList{QStringLiteral("devis")});
        QCOMPARE(demandees(u"202"_qs).size(), 5);
    }

    void brouillonRefuse()
    {
        Panne p;
        p.point = QStringLiteral("tl/bloc/app|brouillon");
        p.erreur = QStringLiteral("Quota atteint.");
        banc.serveur.panne(p);
        NouvelleFicheRepertoireWindow n({QUuid::createUuid(), std::nullopt}, environnement());
        QSignalSpy fini(&n, &NouvelleFicheRepertoireWindow::termine);
        n.show();
        QVERIFY(fini.wait(essai::delaiEchelle(15000)));
        QCOMPARE(n.erreur(), std::optional<QString>(QStringLiteral("Quota atteint.")));
        QVERIFY(n.findChild<QLabel *>(QStringLiteral("creationImpossible"))->isVisible());
    }

    // Preview writes the PDF under the home and opens it; a script choice is not run here.
    void apercu()
    {
        Ouvertures ouvertures;
        auto w = ouvrir(201);
        QVERIFY(w);
        QTRY_VERIFY(w->libelleImpressionParDefaut().has_value());
        QSignalSpy fin(w.get(), &FicheWindow::impressionTerminee);
        QVERIFY(essai::attendre(w->imprimer(w->libelleImpressionParDefaut(), false)).reussi());
        QCOMPARE(ouvertures.urls.size(), 1);
        const QString chemin = ouvertures.urls[0].toLocalFile();
        QVERIFY2(chemin.startsWith(QDir::homePath()), qPrintable(chemin));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");
        const auto q = banc.requetes(QStringLiteral("tl/bloc/app|apercu"));
        QCOMPARE(q.size(), 1);

        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(w->imprimer(QStringLiteral("⚙️ Export"), true)).reussi());
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), QStringLiteral("⚙️ Export"));
        QVERIFY(essai::boiteOuverte()->informativeText().contains(
            QStringLiteral("Exécution « impression » depuis ce poste : bientôt disponible.")));
        essai::boiteOuverte()->close();
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|apercu")), 0);
    }

    // Ctrl+I sets italic in the focused web description, and elsewhere opens the record's
    // "Infos et Données" sheet.
    void ctrlI()
    {
        auto w = ouvrir(202);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        for (int i = 0; i < w->onglets()->count(); ++i)
            if (w->onglets()->tabText(i) == u"Descriptif")
                w->onglets()->setCurrentIndex(i);
        auto *editeur = w->findChild<EditeurHTML *>();
        QVERIFY(editeur && editeur->isVisible());
        editeur->texte()->setFocus();
        QTRY_VERIFY(editeur->texte()->hasFocus());
        QTest::keyClick(editeur->texte(), Qt::Key_I, Qt::ControlModifier);
        QTest::keyClicks(editeur->texte(), QStringLiteral("penche"));
        QVERIFY(editeur->texte()->currentCharFormat().fontItalic());
        QVERIFY(!w->findChild<DonneesFicheView *>());

        w->onglets()->setCurrentIndex(0);
        w->page()->findChild<QLineEdit *>(QStringLiteral("ville"))->setFocus();
        QTest::keyClick(w.get(), Qt::Key_I, Qt::ControlModifier);
        QTRY_VERIFY(w->findChild<DonneesFicheView *>());
        QVERIFY(!w->edition()->descriptif.isEmpty());
    }

    // What a reply of the list "Genre" gives: its sections as they come, else one list of the
    // labels of its values; a reply of another shape changes nothing.
    void genres_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("lisible");
        QTest::addColumn<Listes>("attendu");
        QTest::newRow("sections") << QByteArray(R"({"sections": [["M.", "Mme"], ["SARL"], []],
                                                  "valeurs": [{"code": "x", "libelle": "X"}]})")
                                  << true << Listes{{"M.", "Mme"}, {"SARL"}, {}};
        QTest::newRow("valeurs") << QByteArray(R"({"valeurs": [{"code": "1", "libelle": "M."},
                                                {"code": "2", "libelle": ""}, {"code": "3", "libelle": "Mme"}]})")
                                 << true << Listes{{"M.", "Mme"}};
        QTest::newRow("valeurs vides") << QByteArray(R"({"valeurs": []})") << true << Listes{};
        QTest::newRow("rien") << QByteArray(R"({"ok": true})") << true << Listes{};
        QTest::newRow("sections texte") << QByteArray(R"({"sections": "M."})") << false << Listes{};
        QTest::newRow("valeur sans code") << QByteArray(R"({"valeurs": [{"libelle": "M."}]})") << false
                                          << Listes{};
        QTest::newRow("nul") << QByteArray("null") << false << Listes{};
    }
    void genres()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, lisible);
        QFETCH(Listes, attendu);
        const QJsonValue json = QJsonDocument::fromJson("[" + reponse + "]").array().first();
        const auto genres = PageFiche::lireGenres(json);
        QCOMPARE(genres.has_value(), lisible);
        QCOMPARE(genres.value_or(Listes{}), attendu);
    }

    void genresDuType_data()
    {
        QTest::addColumn<Listes>("genres");
        QTest::addColumn<QStringList>("personne");
        QTest::addColumn<QStringList>("societe");
        QTest::newRow("aucune") << Listes{} << QStringList{} << QStringList{};
        QTest::newRow("une") << Listes{{"M.", "Mme"}} << QStringList{"M.", "Mme"} << QStringList{"M.", "Mme"};
        QTest::newRow("trois") << Listes{{"M."}, {"SARL"}, {"Autre"}} << QStringList{"M."}
                               << QStringList{"SARL"};
    }
    void genresDuType()
    {
        QFETCH(Listes, genres);
        QFETCH(QStringList, personne);
        QFETCH(QStringList, societe);
        QCOMPARE(PageFiche::genresDuType(genres, false), personne);
        QCOMPARE(PageFiche::genresDuType(genres, true), societe);
    }

    // The chevron beside the title offers the server's list for the kind of record and
    // replaces the whole text; it stays disabled without a list.
    void menuGenre()
    {
        banc.serveur.definir(QStringLiteral("listes"),
                             QJsonObject{{"Genre", QJsonObject{{"sections", QJsonArray{QJsonArray{"M.", "Mme"},
                                                                                      QJsonArray{"SARL", "SAS"}}}}}});
        auto w = ouvrir(201);
        QVERIFY(w);
        MenuChevron *menu = w->page()->menuGenre();
        QTRY_COMPARE(menu->choix(), (QStringList{"SARL", "SAS"}));
        QCOMPARE(banc.requetes(QStringLiteral("tl/bloc/app|listes")).value(0).champ("nom"), QStringLiteral("Genre"));
        QVERIFY(menu->isEnabled());
        auto *genre = w->page()->findChild<QLineEdit *>(QStringLiteral("genre"));
        QTest::keyClicks(genre, QStringLiteral("xyz"));
        menu->menu()->actions()[1]->trigger();
        QCOMPARE(w->edition()->genre, QStringLiteral("SAS"));
        QCOMPARE(genre->text(), QStringLiteral("SAS"));
        w->edition()->basculerSociete(false);
        QCOMPARE(menu->choix(), (QStringList{"M.", "Mme"}));
        QCOMPARE(w->edition()->genre, QStringLiteral("SAS"));

        // No list: the menu is there, disabled; the field stays free.
        banc.serveur.definir(QStringLiteral("listes"), QJsonObject{});
        essai::client::oublierLectures();
        auto v = ouvrir(202);
        QVERIFY(v);
        // A load awaited to its end: the one the opening started is stale once it begins.
        QVERIFY(essai::attendre(v->page()->chargerGenres()).reussi());
        QVERIFY(v->page()->menuGenre()->choix().isEmpty());
        QVERIFY(!v->page()->menuGenre()->isEnabled());
    }

    // The contact types offered: the user's, the directory's, the record's own sorted, each
    // once, those the record was loaded with first.
    void typesAffiches()
    {
        QCOMPARE(PageFiche::typesAffiches({"Client", "Fournisseur", "Prospect"}, {"Client", "Partenaire"},
                                          {"Zed", "Prospect"}, {"Zed", "Prospect"}),
                 (QStringList{"Prospect", "Zed", "Client", "Fournisseur", "Partenaire"}));
        // A type ticked afterwards keeps its place.
        QCOMPARE(PageFiche::typesAffiches({"Client", "Fournisseur", "Prospect"}, {"Client", "Partenaire"},
                                          {"Zed", "Prospect", "Client"}, {"Zed", "Prospect"}),
                 (QStringList{"Prospect", "Zed", "Client", "Fournisseur", "Partenaire"}));
        QCOMPARE(PageFiche::typesAffiches({}, {}, {"b", "a"}, {}), (QStringList{"a", "b"}));
    }

    // The company link row: "Structure" for a company, "Société" for a person, the company's
    // name with its open button, an empty one-line box without a company.
    void ligneStructure()
    {
        auto w = ouvrir(203);
        QVERIFY(w);
        auto *ligne = w->page()->findChild<QWidget *>(QStringLiteral("ligneStructure"));
        QVERIFY(ligne);
        QCOMPARE(ligne->findChild<QLabel *>()->text(), QStringLiteral("Société :"));
        QCOMPARE(ligne->findChild<QLabel *>(QStringLiteral("valeurLecture"))->text(), QStringLiteral("Garage Alpha"));
        QVERIFY(ligne->findChild<QToolButton *>(QStringLiteral("ouvrirStructure")));
        w->edition()->basculerSociete(true);
        QCOMPARE(ligne->findChild<QLabel *>()->text(), QStringLiteral("Structure :"));

        auto v = ouvrir(202);
        QVERIFY(v);
        auto *vide = v->page()->findChild<QWidget *>(QStringLiteral("ligneStructure"));
        QCOMPARE(vide->findChild<QLabel *>(QStringLiteral("valeurLecture"))->text(), QStringLiteral(" "));
        QVERIFY(!vide->findChild<QToolButton *>(QStringLiteral("ouvrirStructure")));
    }

    // Purchase accounts: classes 2, 3 and 6, digits compared as numbers.
    void comptesDAchat()
    {
        const auto plan = TableLignes::depuisJSON(QJsonDocument::fromJson(R"([
            {"Id": 1, "Compte": 6070, "Libellé": "Achats de marchandises"},
            {"Id": 2, "Compte": "2154", "Libellé": "Matériel"},
            {"Id": 3, "Compte": "31", "Libellé": ""},
            {"Id": 4, "Compte": "4011", "Libellé": "Fournisseurs"},
            {"Id": 5, "Compte": "", "Libellé": "Vide"},
            {"Id": 6, "Compte": "6", "Libellé": "Charges"}])").array());
        QVERIFY(plan);
        QCOMPARE(PageFiche::comptesDAchat(*plan),
                 (Comptes{{"6", "Charges"}, {"31", ""}, {"2154", "Matériel"}, {"6070", "Achats de marchandises"}}));
    }

    // A supplier's purchase-account menu offers the chart's accounts, from the server or, when
    // the list cannot be read, from its copy on this computer; the record's own account stays.
    void menuComptesAchat()
    {
        QJsonObject onglets = banc.serveur.etat(QStringLiteral("listesOnglets")).toObject();
        onglets.insert(QStringLiteral("Plan comptable"),
                       QJsonArray{QJsonObject{{"Id", 1}, {"Code", "6070"}, {"Compte", 6070}, {"Libellé", "Achats"}},
                                  QJsonObject{{"Id", 2}, {"Code", "31"}, {"Compte", "31"}, {"Libellé", ""}},
                                  QJsonObject{{"Id", 3}, {"Code", "411"}, {"Compte", "411"}, {"Libellé", "Clients"}}});
        banc.serveur.definir(QStringLiteral("listesOnglets"), onglets);
        auto w = ouvrir(201);
        QVERIFY(w);
        QComboBox *menu = w->page()->menuCompteAchat();
        QVERIFY(menu->parentWidget()->isHidden());
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|liste")), 0);
        w->edition()->types.insert(QStringLiteral("FOURNISSEUR étranger"));
        w->edition()->notifier();
        QVERIFY(!menu->parentWidget()->isHidden());
        QTRY_COMPARE(w->page()->comptesAchat().size(), 2);
        QStringList textes;
        for (int i = 0; i < menu->count(); ++i)
            textes.append(menu->itemText(i));
        QCOMPARE(textes, (QStringList{"Automatique", "31", "6070 Achats"}));
        menu->setCurrentIndex(2);
        Q_EMIT menu->activated(2);
        QCOMPARE(w->edition()->compteAchat, QStringLiteral("6070"));
        // "Automatique" on a record without a supplier type hides the row.
        w->edition()->types.clear();
        w->edition()->notifier();
        QVERIFY(!menu->parentWidget()->isHidden());
        Q_EMIT menu->activated(0);
        QCOMPARE(w->edition()->compteAchat, QString());
        QVERIFY(menu->parentWidget()->isHidden());

        // The list fails: the copy kept by the earlier load answers.
        Panne p;
        p.point = QStringLiteral("tl/bloc/app|liste");
        p.statut = 500;
        p.fois = -1;
        banc.serveur.panne(p);
        auto v = ouvrir(202);
        QVERIFY(v);
        v->edition()->compteAchat = QStringLiteral("4011");
        v->edition()->notifier();
        QTRY_COMPARE(v->page()->comptesAchat().size(), 2);
        QCOMPARE(v->page()->menuCompteAchat()->itemText(3), QStringLiteral("4011"));
        QCOMPARE(v->page()->menuCompteAchat()->currentText(), QStringLiteral("4011"));
    }

    // Sub-list cells by kind.
    void cellules_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<QJsonObject>("ligne");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("adresse") << "adresses" << 2 << QJsonObject{{"Adresse", "1 rue\rBât B"}}
                                 << "1 rue, Bât B";
        QTest::newRow("commentaire") << "agenda" << 4 << QJsonObject{{"Commentaires", "a\rb"}} << "a b";
        QTest::newRow("date") << "factures" << 0 << QJsonObject{{"Date", "2024-03-05"}}
                              << TextesCellules::texteDate(QDate(2024, 3, 5));
        QTest::newRow("date nulle") << "factures" << 0 << QJsonObject{{"Date", "0000-00-00"}} << "";
        QTest::newRow("reference") << "devis" << 2
                                   << QJsonObject{{"Titre", ""}, {"Réf Client", "R1"}, {"Référence", "X"}}
                                   << "R1";
        QTest::newRow("solde nul") << "factures" << 4 << QJsonObject{{"Solde", 0}} << "";
        QTest::newRow("case") << "cotisations" << 3 << QJsonObject{{"Réglé", true}} << "☑";
        QTest::newRow("case texte") << "cotisations" << 3 << QJsonObject{{"Réglé", "Oui"}} << "☐";
        QTest::newRow("entier") << "commissionnements" << 4 << QJsonObject{{"Titres", 3.0}} << "3";
    }
    void cellules()
    {
        QFETCH(QString, quoi);
        QFETCH(int, colonne);
        QFETCH(QJsonObject, ligne);
        QFETCH(QString, attendu);
        SousListeView v(0, 1, quoi, quoi, SousListeReponse{});
        const auto l = LigneBrute::depuisJSON(ligne);
        QCOMPARE(v.texteCellule(*l, SousListeView::colonnes(quoi)[colonne]), attendu);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_FicheWindow)
#include "tst_FicheWindow.moc"
