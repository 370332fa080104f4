#include "BancSession.h"
#include "CaptureFenetre.h"
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"

#include "onglets/ListeOngletView.h"
#include "gestion/BarreOutilsGestion.h"

#include "listes/BarreTotaux.h"
#include "listes/ChampsParTable.h"
#include "listes/ColonnesStore.h"
#include "listes/ModeleListe.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "CacheStore.h"
#include "TacheDetachee.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>

#include <functional>

using essai::boiteOuverte;
using essai::repondre;
using namespace Qt::StringLiterals;

namespace {

const QString pointListe = u"tl/bloc/app|liste"_s;
const QString factures = u"Factures"_s;

QStringList textesMenu(QMenu *m)
{
    QStringList l;
    for (QAction *a : m->actions())
        l.append(a->isSeparator() ? u"—"_s : a->text() + (a->isEnabled() ? QString() : u" (x)"_s));
    return l;
}

// A failure of the test server built field by field.
Panne panne(const QString &point, const std::function<void(Panne &)> &regler)
{
    Panne p;
    p.point = point;
    regler(p);
    return p;
}

} // namespace

class tst_ListeOngletView : public QObject
{
    Q_OBJECT

    BancSession banc;
    std::unique_ptr<AuthViewModel> auth;
    std::unique_ptr<GestionState> gestion;

    std::unique_ptr<ListeOngletView> vue(const QString &onglet)
    {
        ListeOngletView::Environnement e;
        e.etat.gestion = gestion.get();
        e.etat.auth = auth.get();
        auto v = std::make_unique<ListeOngletView>(onglet, e);
        v->resize(1100, 600);
        return v;
    }

    void toutesPeriodes(const QString &onglet)
    {
        GestionState::FiltresParOnglet f = gestion->filtresParOnglet();
        f.insert(onglet, FiltresListe{});
        gestion->definirFiltresParOnglet(f);
    }

    static bool charge(const ListeOngletView &v)
    {
        return v.etat()->snapshot() && !v.etat()->chargement() && v.etat()->trieesPresentes();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        CacheStore::shared().tables().effacerDossier();
        auth = std::make_unique<AuthViewModel>();
        auth->setIdentifiant(BancSession::identifiant);
        auth->setMotDePasse(BancSession::motDePasse);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete(auth->utilisateur()->societes.first());
        QCOMPARE(auth->societe()->id, 3);
        gestion = std::make_unique<GestionState>();
        gestion->setChampsOnglet(&champsDeLOnglet);
        banc.serveur.effacerJournal();
    }
    void cleanup()
    {
        QThreadPool::globalInstance()->waitForDone();
        gestion.reset();
        auth.reset();
    }

    void textes()
    {
        QCOMPARE(ListeOngletView::texteChargement(factures), u"Chargement de Factures…"_s);
        QCOMPARE(ListeOngletView::texteChargement(u"Détail"_s), u"Chargement de Détail facturé…"_s);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(ListeOngletView::texteCompte(0, 0), u"0 fiches"_s);
        QCOMPARE(ListeOngletView::texteCompte(350, 12000),
                 u"350 fiches affichées sur 12\u202f000"_s);
        QLocale::setDefault(QLocale::c());
    }

    // The loading overlay until the first rows, then the rows, totals and footer; a header
    // click sorts by its column, again reverses it.
    void listeFactures()
    {
        banc.serveur.panne(panne(pointListe, [](Panne &p) { p.delaiMs = 400; p.fois = -1; }));
        toutesPeriodes(factures);
        auto v = vue(factures);
        v->show();
        QTRY_COMPARE(v->superposition(),
                     u"Chargement de Factures…\nPremier chargement complet, ensuite seules les "
                     u"modifications sont transférées."_s);
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        QCOMPARE(v->superposition(), QString());
        QCOMPARE(v->modele()->rowCount(), 30);
        QCOMPARE(v->texteCompte(), u"30 fiches"_s);
        QVERIFY(v->totaux()->isVisible());
        QVERIFY(v->totaux()->valeurs().contains(u"HT"_s));
        QStringList boutons;
        for (QPushButton *b : v->boutonsPied())
            boutons.append(b->text());
        QCOMPARE(boutons, (QStringList{u"Réglement"_s, u"Encaissement"_s, u"Rappels"_s,
                                       u"Tableau de bord"_s, u"Statistiques"_s}));

        QHeaderView *entete = v->table()->horizontalHeader();
        int numero = -1;
        for (int i = 0; i < v->modele()->columnCount(); ++i)
            if (v->modele()->colonnes().at(i).cle == u"Numéro"_s)
                numero = i;
        QVERIFY(numero >= 0);
        entete->sectionClicked(numero);
        QTRY_COMPARE(v->modele()->id(0), 801);
        QCOMPARE(entete->sortIndicatorSection(), numero);
        entete->sectionClicked(numero);
        QTRY_COMPARE(v->modele()->id(0), 830);
        QCOMPARE(entete->sortIndicatorOrder(), Qt::DescendingOrder);

        // Search: the rows of one client.
        gestion->setTexte(u"caron"_s);
        QTRY_VERIFY(v->modele()->rowCount() == 5);
        QCOMPARE(v->texteCompte(), u"5 fiches affichées sur 30"_s);
        gestion->setTexte(u"personne"_s);
        QTRY_COMPARE(v->superposition(), u"Aucun résultat"_s);
        gestion->setTexte({});
        QTRY_COMPARE(v->modele()->rowCount(), 30);

        const QString capture = essai::capturer(v.get(), u"liste-factures"_s);
        QVERIFY(!capture.isEmpty());
        const QImage image(capture);
        QCOMPARE(image.size(), v->size() * v->devicePixelRatio());
    }

    void menus_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("textes");
        QTest::newRow("une facture")
            << factures << QList<qint64>{801}
            << QStringList{u"Ouvrir la facture"_s, u"—"_s,  u"Aperçu (x)"_s,
                           u"Imprimer (x)"_s,      u"Mail (x)"_s, u"—"_s,
                           u"Dupliquer cette fiche"_s, u"Supprimer cette fiche"_s};
        QTest::newRow("deux produits")
            << u"Produits"_s << QList<qint64>{1, 2}
            << QStringList{u"Dupliquer les 2 fiches sélectionnées"_s,
                           u"Supprimer les 2 fiches sélectionnées"_s};
        QTest::newRow("une remise") << u"Remises"_s << QList<qint64>{901}
                                    << QStringList{u"Ouvrir la remise"_s,
                                                   u"Dupliquer cette fiche"_s,
                                                   u"Supprimer cette fiche"_s};
        QTest::newRow("aucune") << factures << QList<qint64>{} << QStringList{};
    }

    void menus()
    {
        QFETCH(QString, onglet);
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, textes);
        auto v = vue(onglet);
        std::unique_ptr<QMenu> m(v->menu(ids, nullptr));
        QCOMPARE(textesMenu(m.get()), textes);
    }

    // The menu's print group prints with the table's default choice and mails with its first
    // mail model; without a choice the entries stay disabled.
    void impressionDepuisLeMenu()
    {
        struct Appel
        {
            QString table, genre, modele;
            QMap<qint64, qint64> ids; // record → its linked client
        };
        QList<Appel> appels;
        ListeOngletView::Environnement e;
        e.etat.gestion = gestion.get();
        e.etat.auth = auth.get();
        e.imprimer = [&](const QString &table, const QList<EtatListeOnglet::FicheImpression> &fiches,
                         const QString &genre, const QString &modele, bool, QWidget *) {
            Appel a{table, genre, modele, {}};
            for (const auto &f : fiches)
                a.ids.insert(f.id, f.idContact);
            appels.append(a);
        };
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        ListeOngletView v(factures, e);
        v.show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(v), 10000);

        Popups p;
        p.impressionsWP = {u"Facture"_s};
        LigneBrute mail;
        mail.colonnes.insert(u"Nom"_s, LigneBrute::Valeur::depuisJSON(u"Relance"_s));
        p.mails = {mail};
        gestion->definirPopups(BarreOutilsGestion::tablePopups(factures), p);
        std::unique_ptr<QMenu> m(v.menu({801, 802}, nullptr));
        const auto action = [&](const QString &texte) -> QAction * {
            for (QAction *a : m->actions())
                if (a->text() == texte)
                    return a;
            return nullptr;
        };
        for (const QString &texte : {u"Aperçu"_s, u"Imprimer"_s, u"Mail"_s}) {
            QVERIFY(action(texte) && action(texte)->isEnabled());
            action(texte)->trigger();
        }
        QCOMPARE(appels.size(), 3);
        QCOMPARE(appels.at(0).table, u"Factures"_s);
        QCOMPARE(appels.at(0).genre, u"aperçu"_s);
        QCOMPARE(appels.at(0).modele, u"📄 Facture"_s);
        QCOMPARE(appels.at(1).genre, u"impression"_s);
        QCOMPARE(appels.at(1).modele, u"📄 Facture"_s);
        QCOMPARE(appels.at(2).genre, u"mail"_s);
        QCOMPARE(appels.at(2).modele, u"Relance"_s);
        QCOMPARE(appels.at(0).ids, (QMap<qint64, qint64>{{801, 201}, {802, 202}}));

        gestion->definirPopups(BarreOutilsGestion::tablePopups(factures), Popups::vide());
        m.reset(v.menu({801}, nullptr));
        QVERIFY(!action(u"Aperçu"_s)->isEnabled() && !action(u"Mail"_s)->isEnabled());
    }

    // The reminder level of the selected invoices, from the menu: asked, sent for the invoices
    // still to be paid, then the list reloads.
    void niveauRappel()
    {
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        std::unique_ptr<QMenu> m(v->menu({803}, nullptr));
        QMenu *rappels = nullptr;
        for (QAction *a : m->actions())
            if (a->menu() && a->text() == u"Niveau de rappel"_s)
                rappels = a->menu();
        QVERIFY(rappels);
        QCOMPARE(textesMenu(rappels),
                 (QStringList{u"Echéance"_s, u"Rappel 1"_s, u"Rappel 2"_s, u"Mise en demeure"_s,
                              u"Contentieux"_s, u"Injonction"_s}));
        banc.serveur.effacerJournal();
        rappels->actions().at(1)->trigger();
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Passer 1 facture au niveau « Rappel 1 » ?"_s);
        repondre(u"Changer le niveau"_s);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|rappels"_s), 1);
        const RequeteRecue envoi = banc.requetes(u"tl/bloc/app|rappels"_s).first();
        QCOMPARE(envoi.champ(u"action"_s), u"traiter"_s);
        QCOMPARE(envoi.champ(u"f_rappel1"_s), u"803"_s);
        const auto listes = [this] { return banc.nombre(u"tl/bloc/app|liste"_s); };
        QTRY_VERIFY(boiteOuverte() || listes() > 0);
        if (boiteOuverte())
            repondre(u"OK"_s);
        QTRY_VERIFY(listes() > 0);
    }

    // Rows without a code cannot be sent: they are reported with the failures, and nothing
    // leaves the list until the reload.
    void suppressionAvecLigneSansCode()
    {
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        v->etat()->setSelection({804, 805});
        QTRY_COMPARE(v->idsSelectionnes().size(), 2);
        lancerDetache(v->supprimer(v->idsSelectionnes()));
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Supprimer 2 fiches ?"_s);
        repondre(u"Supprimer"_s);
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text().contains(u"n'a pas pu"_s));
        QCOMPARE(boiteOuverte()->text(), u"1 fiche n'a pas pu être supprimée"_s);
        const QList<RequeteRecue> q = banc.requetes(u"enregistrer"_s);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"code"_s), u"F00804"_s);
        repondre(u"OK"_s);
        QVERIFY(v->etat()->selection().isEmpty());
        // The coded one comes back from the server in the trash; the other stays.
        QTRY_VERIFY(!v->etat()->idsAffiches().contains(804));
        QVERIFY(v->etat()->idsAffiches().contains(805));
    }

    // The duplication asks first; a refused request says why.
    void duplicationImpossible()
    {
        toutesPeriodes(factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        banc.serveur.panne(
            panne(u"tl/bloc/app|dupliquer"_s, [](Panne &p) { p.erreur = u"Table verrouillée"_s; }));
        lancerDetache(v->dupliquer({801}));
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Confirmer la duplication de 1 fiche ?"_s);
        repondre(u"Dupliquer"_s);
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text() == u"Duplication impossible"_s);
        QVERIFY(boiteOuverte()->informativeText().contains(u"Table verrouillée"_s));
        QCOMPARE(boiteOuverte()->windowModality(), Qt::WindowModal);
        repondre(u"OK"_s);
    }

    // Each column keeps its own limits however it is resized; the header's menu offers every
    // titled column, then the layout entry.
    void largeursEtMenuEntete()
    {
        auto v = vue(factures);
        v->show();
        const auto colonne = [&v](const QString &cle) {
            for (int i = 0; i < v->modele()->columnCount(); ++i)
                if (v->modele()->colonnes().at(i).cle == cle)
                    return i;
            return -1;
        };
        QHeaderView *entete = v->table()->horizontalHeader();
        const int date = colonne(u"Date"_s);
        const int client = colonne(u"nom"_s);
        QCOMPARE(entete->sectionSize(date), 70);
        entete->resizeSection(date, 300);
        QCOMPARE(entete->sectionSize(date), 70);
        entete->resizeSection(client, 50);
        QCOMPARE(entete->sectionSize(client), 220);
        entete->resizeSection(client, 500);
        QCOMPARE(entete->sectionSize(client), 500);

        auto *menuEntete = v->table()->findChild<MenuEntete *>();
        QVERIFY(menuEntete);
        QMenu *m = menuEntete->menu();
        Q_EMIT m->aboutToShow();
        const QStringList textes = textesMenu(m);
        QCOMPARE(textes.first(), u"Date"_s);
        QCOMPARE(textes.last(), u"Mémoriser la présentation"_s);
        QCOMPARE(textes.at(textes.size() - 2), u"—"_s);
        QCOMPARE(textes.size(), v->modele()->columnCount() + 2);
        m->actions().at(client)->toggle();
        QVERIFY(v->table()->isColumnHidden(client));
    }

    // The editorial pages: the menus section by default.
    void redactionnels()
    {
        auto v = vue(u"Rédactionnels"_s);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // Newest first, by the tab's default keys.
        QCOMPARE(v->etat()->idsAffiches(), (QList<qint64>{706, 701, 700}));
        QCOMPARE(v->texteCompte(), u"3 fiches affichées sur 7"_s);
        QVERIFY(!v->totaux()->isVisible());
        QStringList sections;
        for (QPushButton *b : v->barreSections()->findChildren<QPushButton *>())
            sections.append(b->text() + (b->isChecked() ? u"*"_s : QString()));
        QCOMPARE(sections, (QStringList{u"Menus*"_s, u"Pages"_s, u"Actualités"_s, u"Recettes"_s,
                                       u"Offline"_s}));
        QVERIFY(v->barreThemes()->isHidden());
        auto *synchro = v->findChild<QLabel *>(u"synchro"_s);
        QVERIFY(synchro->text().startsWith(u"Synchronisé le "_s));
        QTRY_VERIFY(synchro->width() >= synchro->sizeHint().width());
        const QString capture = essai::capturer(v.get(), u"liste-redactionnels"_s);
        QVERIFY(!capture.isEmpty());
        QCOMPARE(QImage(capture).size(), v->size() * v->devicePixelRatio());

        // Offline pages, then a category with themes: the first theme applies until another is
        // chosen.
        v->barreSections()->findChildren<QPushButton *>().last()->click();
        QTRY_COMPARE(v->etat()->idsAffiches(), (QList<qint64>{705, 703}));
        // The server's (empty) list is in first; the company's categories then arrive.
        QTRY_VERIFY(gestion->listesFiltres().contains(u"Rédactionnel Catégories"_s));
        gestion->definirListeFiltre(u"Rédactionnel Catégories"_s,
                                    {{u"4"_s, u"Saisons"_s}, {u"9"_s, QString()}});
        gestion->definirListeFiltre(u"Rédactionnel Thèmes Saisons"_s,
                                    {{u"0"_s, u"Tous"_s}, {u"3"_s, u"Noël"_s}});
        QStringList avecCategorie;
        for (QPushButton *b : v->barreSections()->findChildren<QPushButton *>())
            avecCategorie.append(b->text());
        QCOMPARE(avecCategorie, (QStringList{u"Menus"_s, u"Pages"_s, u"Saisons"_s, u"Offline"_s}));
        v->barreSections()->findChildren<QPushButton *>().at(2)->click();
        QTRY_COMPARE(v->etat()->idsAffiches(), (QList<qint64>{704}));
        // The category cell shows the category's label, not its code.
        int categorie = -1;
        for (int i = 0; i < v->modele()->columnCount(); ++i)
            if (v->modele()->colonnes().at(i).cle == u"Catégorie"_s)
                categorie = i;
        QVERIFY(categorie >= 0);
        QTRY_COMPARE(v->modele()->index(0, categorie).data().toString(), u"Saisons"_s);
        QVERIFY(v->barreThemes()->isVisible());
        v->barreThemes()->findChildren<QPushButton *>().at(1)->click();
        QTRY_VERIFY(v->etat()->idsAffiches().isEmpty());
        QCOMPARE(v->superposition(), u"Aucun résultat"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ListeOngletView)
#include "tst_ListeOngletView.moc"
