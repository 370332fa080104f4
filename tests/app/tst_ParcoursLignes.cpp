#include "EnvironnementEssai.h"
#include "Glisser.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "app/TavorelApp.h"
#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisWindow.h"
#include "documents/LigneDevisFenetreStore.h"
#include "gestion/GestionRootView.h"
#include "lignes/ConversionView.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LignesModele.h"
#include "lignes/LignesView.h"
#include "listes/PoigneeLargeurColonne.h"
#include "produits/CatalogueProduits.h"
#include "produits/ChoixProduit.h"
#include "produits/SuggestionsProduits.h"
#include "session/Nouveaute.h"

#include "BancApp.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <memory>

using essai::entrerDansLaGestion;
using namespace Qt::StringLiterals;

// A user's walk through a quote's lines: a column widened by its grip, a new line made on the
// server and handed to its line window, two lines swapped, then the quote converted into an
// order, which opens.
class tst_ParcoursLignes : public QObject
{
    Q_OBJECT

    BancApp banc;
    std::unique_ptr<Demarrage> demarrage;
    std::unique_ptr<QWidget> fenetre;

    // Two spots in the products' list, one outside the catalogue; the numbered screw of the
    // lines' catalogue without its serial number.
    void produitsRapides()
    {
        QJsonObject onglets = banc.serveur.etat(u"listesOnglets"_s).toObject();
        QJsonArray produits = onglets.value(u"Produits"_s).toArray();
        for (const auto &[id, reference, horsCatalogue] :
             {std::tuple{203, u"SPOT-MUR"_s, false}, std::tuple{204, u"SPOT-LED"_s, true}})
            produits.append(QJsonObject{{u"Id"_s, id},
                                        {u"Code"_s, u"P%1"_s.arg(id)},
                                        {u"Référence"_s, reference},
                                        {u"Désignation"_s, QString(u"Spot "_s + reference)},
                                        {u"Hors catalogue"_s, horsCatalogue},
                                        {u"Modification"_s, u"20261215090000"_s}});
        onglets.insert(u"Produits"_s, produits);
        banc.serveur.definir(u"listesOnglets"_s, onglets);
        // The numbered screw of the lines' catalogue, without its serial number here.
        QJsonArray lignesProduits = banc.serveur.etat(u"produitsLignes"_s).toArray();
        QJsonObject vis = lignesProduits.at(0).toObject();
        vis.insert(u"Sérialisation"_s, false);
        lignesProduits.replace(0, vis);
        banc.serveur.definir(u"produitsLignes"_s, lignesProduits);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void init()
    {
        banc.remettreAZero();
        if (QTest::currentTestFunction() == QByteArrayView("ajoutRapide"))
            produitsRapides();
        Reglages::ecrire(GestionRootView::cleNouveautesVues, Nouveaute::buildActuel());
        demarrage = std::make_unique<Demarrage>();
        fenetre.reset(demarrage->ouvrir());
        entrerDansLaGestion(fenetre.get());
    }

    void cleanup()
    {
        for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreDevis>())
            delete w;
        fenetre.reset();
        demarrage.reset();
    }

    // The quick add of an order offers catalogue products only; once a product is added, the
    // reference field is empty again and has the focus for the next one.
    void ajoutRapide()
    {
        RegistreFenetres::shared().ouvrir(FenetreDevis{711, std::nullopt, u"Commandes"_s});
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 1);
        auto *w = qobject_cast<DevisWindow *>(
            RegistreFenetres::shared().fenetres<FenetreDevis>().first());
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->saisie().reponse().has_value(), 10000);
        auto *choix = w->findChild<QWidget *>(u"ajoutRapide"_s)->findChild<ChoixProduit *>();
        QVERIFY(choix);
        // The company's catalogue, with the two spots, before the user types.
        QTRY_VERIFY_WITH_TIMEOUT(CatalogueProduits::shared().catalogue(3) &&
                                     CatalogueProduits::shared().catalogue(3)->ids.contains(204),
                                 15000);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        choix->champ()->setFocus();
        QTest::keyClicks(choix->champ(), u"SPOT"_s);
        QStringList references;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                references.clear();
                for (const LigneBrute &p : choix->suggestions()->propositions())
                    references.append(p.texte(u"Référence"_s));
                return !references.isEmpty();
            }(),
            10000);
        QCOMPARE(references, QStringList{u"SPOT-MUR"_s});

        QTest::keyClick(choix->champ(), Qt::Key_Return);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|ajout-produit"_s), 1);
        QCOMPARE(banc.requetes(u"tl/bloc/app|ajout-produit"_s).first().champ(u"produit"_s),
                 u"203"_s);
        QTRY_COMPARE(choix->champ()->text(), QString());
        // The window's focus is back in the field (offscreen, the closed suggestions keep the
        // activation).
        QTRY_COMPARE(w->focusWidget(), choix->champ());
    }

    void devis()
    {
        FenetreDevis f;
        f.id = 701;
        f.table = u"Devis"_s;
        RegistreFenetres::shared().ouvrir(f);
        QTRY_COMPARE(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 1);
        QPointer<DevisWindow> w = RegistreFenetres::shared().fenetres<FenetreDevis>().first()->findChild<DevisWindow *>();
        if (!w)
            w = qobject_cast<DevisWindow *>(RegistreFenetres::shared().fenetres<FenetreDevis>().first());
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->saisie().reponse().has_value(), 10000);
        auto *lignes = w->findChild<LignesView *>();
        QVERIFY(lignes);
        QCOMPARE(lignes->table()->model()->rowCount(), 2);

        // The reference column widened by the grip on its header's edge.
        QHeaderView *entete = lignes->table()->horizontalHeader();
        auto *poignee = entete->findChild<PoigneeLargeurColonne *>(u"poignee.Référence"_s);
        QVERIFY(poignee);
        const int reference = 1 + int(std::find_if(lignes->modele()->colonnes().cbegin(),
                                                   lignes->modele()->colonnes().cend(),
                                                   [](const LignesEtat::ColonneLigne &c) {
                                                       return c.spec.cle == u"Référence";
                                                   }) -
                                      lignes->modele()->colonnes().cbegin());
        const int largeur = entete->sectionSize(reference);
        essai::glisser(poignee, poignee->rect().center(), QPoint(40, 0));
        QCOMPARE(entete->sectionSize(reference), largeur + 40);

        // A new line: a draft of the quote's lines, filed for its line window.
        banc.serveur.effacerJournal();
        lignes->findChild<BoutonAvecHover *>(u"creer"_s)->click();
        QTRY_VERIFY(!lignes->etat().creationLigneEnCours());
        const auto brouillons = banc.requetes(u"tl/bloc/app|brouillon"_s);
        QCOMPARE(brouillons.size(), 1);
        QCOMPARE(brouillons.first().champ(u"table"_s), u"Lignes Devis"_s);
        QCOMPARE(brouillons.first().champ(u"Ordre"_s), u"3"_s);
        // Its window has a value of its own: a second new line would open another one.
        const QList<QWidget *> fenetresLignes =
            RegistreFenetres::shared().fenetres<FenetreLigneDevis>();
        QCOMPARE(fenetresLignes.size(), 1);
        auto *fenetreLigne = qobject_cast<LigneDevisFenetre *>(fenetresLignes.first());
        QVERIFY(fenetreLigne);
        const FenetreLigneDevis fl = fenetreLigne->valeur();
        QCOMPARE(fl.devisId, 701);
        QCOMPARE(fl.table, u"Devis"_s);
        const auto contexte = demarrage->application().lignesDevisFenetres().contexte(fl);
        QVERIFY(contexte);
        QCOMPARE(contexte->codeDevis, u"DOC701"_s);
        QCOMPARE(lignes->etat().derniereLigneCreee(), contexte->ligne.id());

        // Two lines swapped: both get their new place.
        banc.serveur.effacerJournal();
        QVERIFY(lignes->etat().deplacerLignes({1}, 0));
        QTRY_VERIFY(!lignes->etat().reordonnancement());
        const auto ordres = banc.requetes(u"enregistrer"_s);
        QCOMPARE(ordres.size(), 2);
        for (const auto &r : ordres)
            QCOMPARE(r.champ(u"post"_s), u"Lignes Devis"_s);

        // Converted into an order, which opens in its window.
        auto *convertir = w->findChild<QToolButton *>(u"convertir"_s);
        QVERIFY(convertir->isEnabled());
        convertir->click();
        QTRY_VERIFY(w->findChild<ConversionView *>());
        ConversionView *v = w->findChild<ConversionView *>();
        QTRY_VERIFY(v->etat().preparation().has_value());
        v->findChild<QCheckBox *>(u"Commande"_s)->click();
        QVERIFY(v->boutonConvertir()->isEnabled());
        banc.serveur.effacerJournal();
        v->boutonConvertir()->click();
        QTRY_COMPARE_WITH_TIMEOUT(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 2, 10000);
        const auto conversion = banc.requetes(u"tl/bloc/app|conversion"_s).constLast();
        QCOMPARE(conversion.champ(u"commande"_s), u"1"_s);
        QTRY_VERIFY(banc.nombre(u"tl/bloc/app|devis"_s) >= 1);
        bool commande = false;
        for (QWidget *x : RegistreFenetres::shared().fenetres<FenetreDevis>()) {
            auto *d = qobject_cast<DevisWindow *>(x);
            if (!d)
                d = x->findChild<DevisWindow *>();
            commande = commande || (d && d->saisie().genre() == u"Commandes");
        }
        QVERIFY(commande);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursLignes)
#include "tst_ParcoursLignes.moc"
