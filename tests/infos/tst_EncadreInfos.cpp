/*
 * Checks the tabbed box that shows and edits a record's infos through an InfosEdition. The edition
 * is loaded from the test server, the box builds its pages from it, and the tests then act on the
 * real widgets and look at what reached the edition. The static helpers that choose combo items,
 * link messages and value lists are checked apart with data tables. The value list tests also read
 * the server's journal, so they clear it before the step whose requests they count.
 */
#include "Attente.h"
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "TexteAffiche.h"

#include "commun/MenuChevron.h"
#include "commun/RegistreFenetres.h"
#include "gestion/BarreOngletsTexte.h"
#include "commun/TexteEnClair.h"
#include "infos/BoutonsListe.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Builds a value list in the server's form. The code is the first two characters of the label, so
// "rouge" gives code "ro" and label "rouge"; as the two differ, a test that expects "rouge" proves
// that the label is what gets used.
QJsonArray valeurs(const QStringList &libelles)
{
    QJsonArray r;
    for (const QString &l : libelles)
        r.append(QJsonObject{{"code", l.left(2)}, {"libelle", l}});
    return r;
}

} // namespace

using Onglets = QList<std::pair<int, QString>>;
using Items = QList<std::pair<QString, QString>>;
// Lets a QTest column hold the list. The macro needs the alias, since the comma inside the pair
// type would split its argument in two.
Q_DECLARE_METATYPE(Items)

class tst_EncadreInfos : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
    }

    // Every field type of the shared record, with the window's first tab and the other infos.
    void chaqueType()
    {
        InfosEdition edition(QStringLiteral("Répertoire"));
        // The edition is loaded before the box exists, so the box finds its tabs at construction;
        // chargeApres covers the opposite order.
        QVERIFY(essai::attendre(edition.charger(3, 101)).reussi());
        EncadreInfos::Options o;
        o.titrePremier = QStringLiteral("Identification");
        o.premier = new QLabel(QStringLiteral("identification"));
        o.autresInfos = QStringList{QStringLiteral("id tva")};
        EncadreInfos boite(&edition, o);
        boite.resize(640, 260);
        boite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boite));
        // Document tabs carry their own ids from 0 up, while the two tabs that the box adds use
        // negative ones: -1 for the window's first tab and -2 for the other infos. The first tab
        // is the one open at the start.
        QCOMPARE(boite.listeOnglets(),
                 (Onglets{{-1, "Identification"}, {0, "Divers"}, {1, "Suivi"}, {2, "Données"},
                          {-2, "Autres infos"}}));
        QCOMPARE(boite.ongletCourant(), -1);

        boite.choisirOnglet(0);
        QWidget *page = boite.page(0);
        QVERIFY(page && page->isVisible());
        auto *actif = page->findChild<QCheckBox *>();
        QVERIFY(actif);
        QCOMPARE(actif->text(), QStringLiteral("Actif"));
        QVERIFY(actif->isChecked());
        actif->click();
        // Unticking writes "0" into the edition, not an empty text; the empty text that means "no"
        // for an Infos field is made when the change is sent.
        QCOMPARE(edition.valeurs().value("I-Actif"), QStringLiteral("0"));
        auto *etat = page->findChild<QComboBox *>();
        QVERIFY(etat);
        QCOMPARE(etat->count(), 3);
        const QList<QLineEdit *> champs = page->findChildren<QLineEdit *>();
        // The fields are searched by content, so the test does not depend on the order in which
        // the page creates them.
        QVERIFY(std::any_of(champs.cbegin(), champs.cend(),
                            [](QLineEdit *c) { return c->text() == u"rouge"; }));
        // The date field must show its format as placeholder and hold the stored date already
        // turned into day/month/year.
        QVERIFY(std::any_of(champs.cbegin(), champs.cend(), [](QLineEdit *c) {
            return c->placeholderText() == u"JJ/MM/AAAA" && c->text() == u"15/03/2024";
        }));
        QVERIFY(!essai::capturer(&boite, QStringLiteral("EncadreInfos-Divers")).isEmpty());

        // A list field gains a line with "Ajouter"; typing fills it.
        QToolButton *ajouter = nullptr;
        for (auto *b : page->findChildren<QToolButton *>())
            if (b->text() == u"Ajouter")
                ajouter = b;
        QVERIFY(ajouter);
        ajouter->click();
        // The click alone adds an empty third line to the edition's list, before anything is
        // typed.
        QCOMPARE(edition.multiples().value("M-Tags"), (QStringList{"bio", "local", ""}));

        boite.choisirOnglet(-2);
        QWidget *autres = boite.page(-2);
        QVERIFY(autres);
        QStringList textes;
        for (auto *l : autres->findChildren<QLabel *>())
            textes.append(l->text());
        // On failure the labels found are printed, joined by bars, which tells a missing label
        // from one worded otherwise.
        QVERIFY2(textes.contains(QStringLiteral("Autre :")), qPrintable(textes.join('|')));
        QVERIFY(textes.contains(QStringLiteral("valeur libre")));
        QVERIFY(!essai::capturer(&boite, QStringLiteral("EncadreInfos-Autres")).isEmpty());

        boite.choisirOnglet(2);
        QVERIFY(!essai::capturer(&boite, QStringLiteral("EncadreInfos-Donnees")).isEmpty());
    }

    // A box shown before its edition loads rebuilds its tabs once the load is in, keeping the
    // window's first tab.
    void chargeApres()
    {
        InfosEdition edition(QStringLiteral("Répertoire"));
        EncadreInfos::Options o;
        o.titrePremier = QStringLiteral("Identification");
        o.premier = new QLabel(QStringLiteral("identification"));
        // An empty list is not the same as no list: it asks for the other infos tab with no name
        // left out, where an unset option asks for no such tab.
        o.autresInfos = QStringList{};
        EncadreInfos boite(&edition, o);
        boite.resize(640, 260);
        boite.show();
        // Nothing is loaded yet, so just the two tabs that need no document are there. The three
        // document tabs of record 101 then bring the count to five.
        QCOMPARE(boite.listeOnglets().size(), 2);
        QVERIFY(essai::attendre(edition.charger(3, 101)).reussi());
        QCOMPARE(boite.listeOnglets().size(), 5);
        // The label was handed over before the load and is used again here through the same
        // pointer. It has to outlive the rebuild: if it were deleted with the old pages, this line
        // would read freed memory.
        QTRY_VERIFY(o.premier->isVisible());
        QVERIFY(!essai::capturer(&boite, QStringLiteral("EncadreInfos-Premier")).isEmpty());
    }

    void sansOnglet()
    {
        // The edition is never loaded and the options are empty, so there is no tab of any kind.
        // The box then shows one label in their place, which names the table concerned.
        InfosEdition edition(QStringLiteral("Produits"));
        EncadreInfos boite(&edition, {});
        auto *texte = boite.findChild<QLabel *>(QStringLiteral("aucuneInfo"));
        QVERIFY(texte);
        QCOMPARE(texte->text(),
                 QStringLiteral("Aucune information paramétrée (documents « Infos Produits »)."));
    }

    void itemsChoix_data()
    {
        QTest::addColumn<QStringList>("choix");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<bool>("groupes");
        QTest::addColumn<Items>("attendu");
        // A stored value that is no longer among the choices is added at the end, so the combo can
        // still show it. The list opens with an entry whose label is a space and whose value is
        // empty, which lets the user clear the field.
        QTest::newRow("valeur hors choix")
            << QStringList{"Neuf", "Occasion"} << "Ancien" << false
            << Items{{" ", ""}, {"Neuf", "Neuf"}, {"Occasion", "Occasion"}, {"Ancien", "Ancien"}};
        // In grouped form the blank entry is gone. A choice that already reads "désactivé" serves
        // as the off state, so nothing is added.
        QTest::newRow("groupes avec desactive") << QStringList{"Actif", "désactivé"} << "" << true
                                                << Items{{"Actif", "Actif"}, {"désactivé", "désactivé"}};
        // "Inactif" does not count as the off state, so a "Désactivé" entry with an empty value is
        // put in front.
        QTest::newRow("groupes sans desactive")
            << QStringList{"Actif", "Inactif"} << "" << true
            << Items{{"Désactivé", ""}, {"Actif", "Actif"}, {"Inactif", "Inactif"}};
    }
    void itemsChoix()
    {
        QFETCH(QStringList, choix);
        QFETCH(QString, valeur);
        QFETCH(bool, groupes);
        QFETCH(Items, attendu);
        QCOMPARE(EncadreInfos::itemsChoix(ChampInfos{'S', "Etat", choix}, valeur, groupes), attendu);
    }

    // What a resolved code leads to when no window opens.
    void issueLien_data()
    {
        // Table and id are optional in the call but plain in the columns: an empty table and a
        // negative id stand for "none". Zero is passed on as a real id.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("message");
        // The message quotes just the first word of the text: "C0042 siège" is looked up, and
        // reported, as C0042.
        QTest::newRow("sans table") << "C0042 siège" << "" << qint64(-1) << "Fiche introuvable"
                                    << "Aucune fiche avec le code « C0042 ».";
        // An id of 0 counts as no record, even when the table is known.
        QTest::newRow("id zero") << "C1" << "Répertoire" << qint64(0) << "Fiche introuvable"
                                 << "Aucune fiche avec le code « C1 ».";
        // An account has no sheet to open. With the table "Plan Comptable" and no id, the result
        // is a message that shows the code itself, not a "not found" one.
        QTest::newRow("compte") << "411" << "Plan Comptable" << qint64(-1) << "Compte" << "411";
    }
    void issueLien()
    {
        QFETCH(QString, texte);
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(QString, titre);
        QFETCH(QString, message);
        const auto r = EncadreInfos::issueLien(
            'R', texte, table.isEmpty() ? std::nullopt : std::optional(table),
            id < 0 ? std::nullopt : std::optional(id), std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->first, titre);
        QCOMPARE(r->second, message);
    }

    void nomEnumeration_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<bool>("sansNoms");
        QTest::addColumn<QString>("attendu");
        const QStringList noms{"Couleurs", "Pays"};
        // A list matches when its name contains the field's name, so "couleur" finds "Couleurs".
        // Case and accents are ignored, as the rows below show.
        QTest::newRow("contenu") << "couleur" << noms << false << "Couleurs";
        QTest::newRow("egal plie") << "PAYS" << noms << false << "Pays";
        QTest::newRow("aucun") << "Région" << noms << false << "";
        QTest::newRow("accents") << "Region" << QStringList{"Régions"} << false << "Régions";
        // An equal name wins over a containing one, even when the containing one comes first in
        // the list.
        QTest::newRow("egal avant contenu")
            << "Couleur" << QStringList{"Couleurs du site", "couleur"} << false << "couleur";
        // When the names could not be read at all, the field's own name is used. An empty list of
        // names that was read is another case, hence the separate flag.
        QTest::newRow("sans noms") << "Pays" << QStringList{} << true << "Pays";
    }
    void nomEnumeration()
    {
        QFETCH(QString, champ);
        QFETCH(QStringList, noms);
        QFETCH(bool, sansNoms);
        QFETCH(QString, attendu);
        const auto nom = EncadreInfos::nomEnumeration(champ, sansNoms ? std::nullopt : std::optional(noms));
        QCOMPARE(nom.value_or(QString()), attendu);
        // No match has to be an unset result and not an empty name, which value_or() alone would
        // hide.
        QCOMPARE(nom.has_value(), !attendu.isEmpty());
    }

    // Text fields (T, U, A) take a menu of the value list their name finds; a list of empty
    // values, a list that does not read or no list at all gives none. Choosing a value writes it.
    void menusEnumerations()
    {
        // Record 301 has one field for each outcome: Couleur and Pays find a usable list, Vide an
        // empty one, Casse one that does not read, Région none. Chiffre (N) and Parrain (R) are
        // not text fields. Record 302 keeps Couleur alone, so that moving to it changes the tabs.
        banc.serveur.definir(
            QStringLiteral("infos"),
            QJsonObject{
                {"Répertoire",
                 QJsonObject{
                     {"301", QJsonObject{{"onglets",
                                          QJsonArray{QJsonObject{
                                              {"source", "infos"},
                                              {"texte", "Divers\tTCouleur, UPays, AVide, "
                                                        "TCasse, TRégion, NChiffre, RParrain"}}}},
                                         {"infos", "Couleur\tvert"}}},
                     {"302", QJsonObject{{"onglets", QJsonArray{QJsonObject{
                                                         {"source", "infos"},
                                                         {"texte", "Divers\tTCouleur"}}}}}}}}});
        // The entry has a code but no label, which makes the whole list unreadable.
        QJsonArray casse{QJsonObject{{"code", "1"}}};
        banc.serveur.definir(QStringLiteral("listes"),
                             QJsonObject{{"Couleurs", valeurs({"rouge", "bleu & blanc"})},
                                         {"Pays", valeurs({"France", ""})},
                                         {"Vide", valeurs({""})},
                                         {"Casse", casse},
                                         {"Chiffre", valeurs({"1"})}});
        InfosEdition edition(QStringLiteral("Répertoire"));
        QVERIFY(essai::attendre(edition.charger(3, 301)).reussi());
        banc.serveur.effacerJournal();
        EncadreInfos boite(&edition, {});
        QSignalSpy chargees(&boite, &EncadreInfos::enumerationsChargees);
        boite.resize(640, 260);
        boite.show();
        QVERIFY(chargees.wait(essai::delaiEchelle(10000)));
        // The keys are the names of the fields, not of the lists: Couleur, though the list is
        // Couleurs. Empty values are dropped, so Pays keeps France alone. Vide was read and stays
        // as an empty entry, while Casse could not be read and is absent.
        QCOMPARE(boite.enumerations(),
                 (EncadreInfos::Enumerations{{"Couleur", {"rouge", "bleu & blanc"}},
                                             {"Pays", {"France"}},
                                             {"Vide", {}}}));
        const QList<RequeteRecue> requetes = banc.requetes(QStringLiteral("tl/bloc/app|listes"));
        // One request for the names plus four lists (Couleurs, Pays, Vide, Casse) makes five.
        // Région matches no name and Chiffre is a number field, so neither is asked for, although
        // a list named Chiffre exists.
        QCOMPARE(requetes.size(), 5); // the names, then one list per text field
        QCOMPARE(requetes[0].champ("action"), QStringLiteral("noms"));
        for (qsizetype i = 1; i < requetes.size(); ++i) {
            QCOMPARE(requetes[i].champ("action"), QStringLiteral("liste"));
            QCOMPARE(requetes[i].champ("genre"), QString());
            QCOMPARE(requetes[i].champ("societe"), QStringLiteral("3"));
        }

        QHash<QString, MenuChevron *> menus;
        for (auto *m : boite.page(0)->findChildren<MenuChevron *>())
            if (!m->isHidden())
                menus.insert(essai::texteAffiche(m->toolTip()), m);
        QCOMPARE(menus.keys().size(), 2);
        MenuChevron *couleur = menus.value(QStringLiteral("Choisir dans la liste « Couleur »"));
        QVERIFY(couleur && menus.contains(QStringLiteral("Choisir dans la liste « Pays »")));
        // A field's name comes from the server: its tooltip is never read as markup.
        QCOMPARE(couleur->toolTip(), TexteEnClair::riche(QStringLiteral("Choisir dans la liste « Couleur »")));
        QCOMPARE(couleur->menu()->actions().size(), 2);
        // Qt takes a single & in an action's text as a shortcut mark, so it is doubled for
        // display. The value written to the edition must keep the single one.
        QCOMPARE(couleur->menu()->actions()[1]->text(), QStringLiteral("bleu && blanc"));
        couleur->menu()->actions()[1]->trigger();
        QCOMPARE(edition.valeurs().value("I-Couleur"), QStringLiteral("bleu & blanc"));
        const QList<QLineEdit *> champs = boite.page(0)->findChildren<QLineEdit *>();
        // The choice must reach the text field as well as the edition; otherwise the screen and
        // the data to save would differ.
        QVERIFY(std::any_of(champs.cbegin(), champs.cend(),
                            [](QLineEdit *c) { return c->text() == u"bleu & blanc"; }));
        QVERIFY(!essai::capturer(&boite, QStringLiteral("EncadreInfos-Menus")).isEmpty());

        // Reloading the same tabs reads no list again: the read that other tabs start next is
        // the only one the server sees.
        banc.serveur.effacerJournal();
        essai::client::oublierLectures();
        const qsizetype lectures = chargees.size();
        QVERIFY(essai::attendre(edition.charger(3, 301)).reussi());
        QVERIFY(essai::attendre(edition.charger(3, 302)).reussi());
        // The count is taken before both loads and may rise by one: the reload of 301 must not
        // signal, the move to 302 must.
        QTRY_COMPARE(chargees.size(), lectures + 1);
        const QList<RequeteRecue> suivantes = banc.requetes(QStringLiteral("tl/bloc/app|listes"));
        // Record 302 has a single text field, so the names and one list make two requests. Reading
        // the lists of 301 again would have added five more.
        QCOMPARE(suivantes.size(), 2);
        QCOMPARE(suivantes[0].champ("action"), QStringLiteral("noms"));
        QCOMPARE(suivantes[1].champ("nom"), QStringLiteral("Couleurs"));
    }

    // Without the names, each field's own name is the list asked for.
    void enumerationsSansNoms()
    {
        Panne p;
        p.point = QStringLiteral("tl/bloc/app|listes");
        // The failure is limited to the request for names; the requests for the lists themselves
        // still get their answers.
        p.action = QStringLiteral("noms");
        p.erreur = QStringLiteral("indisponible");
        banc.serveur.panne(p);
        banc.serveur.definir(QStringLiteral("listes"), QJsonObject{{"Couleur", valeurs({"ocre"})}});
        InfosEdition edition(QStringLiteral("Répertoire"));
        QVERIFY(essai::attendre(edition.charger(3, 101)).reussi());
        EncadreInfos boite(&edition, {});
        QSignalSpy chargees(&boite, &EncadreInfos::enumerationsChargees);
        boite.show();
        QVERIFY(chargees.wait(essai::delaiEchelle(10000)));
        // Couleur is read under its own name. Canal, a field of the Données tab, is asked for too
        // and ends as an empty entry, not a missing one.
        QCOMPARE(boite.enumerations(), (EncadreInfos::Enumerations{{"Couleur", {"ocre"}}, {"Canal", {}}}));
    }

    void boutonsListe()
    {
        BoutonsListe b(QStringLiteral("Nouvelle adresse"), QStringLiteral("Supprimer les adresses sélectionnées"));
        int ajouts = 0, suppressions = 0;
        b.ajouter = [&] { ++ajouts; };
        b.supprimer = [&] { ++suppressions; };
        // The first flag allows adding, the second deleting. The delete button is therefore
        // disabled, its click does nothing and its counter stays at 0, but it keeps its tooltip.
        b.definirPossibles(true, false);
        b.boutonAjout()->click();
        b.boutonSuppression()->click();
        QCOMPARE(ajouts, 1);
        QCOMPARE(suppressions, 0);
        QCOMPARE(b.boutonSuppression()->toolTip(), QStringLiteral("Supprimer les adresses sélectionnées"));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_EncadreInfos)
#include "tst_EncadreInfos.moc"
