/*
 * Exercises CriteresView, the editor that shows one row per criterion of a tab, against a real
 * GestionState. Data runs both ways: criteria set on the state must appear as rows, and what is
 * typed or chosen in a row must be written back to the state at once. The tests reach the widgets
 * by object name ("champ", "operateur", "valeur", "valeur2", "liaison", "retirer"), so renaming
 * one in the view breaks them. In all but one test the view is never shown, which is why the
 * helpers test isHidden and not isVisible.
 */
#include "EnvironnementEssai.h"

#include "session/GestionState.h"
#include "listes/CriteresView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tst_CriteresView_ns {

namespace {

using Genre = CritereListe::Genre;
using Op = CritereListe::Operateur;

// The form in which a date criterion stores its value, and the value a new one starts with.
QString aujourdhui()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The rows shown, in order (rows being removed are hidden until deleted).
QList<QWidget *> lignes(const CriteresView &vue)
{
    QList<QWidget *> r;
    const QLayout *pile = vue.layout();
    for (int i = 0; i < pile->count(); ++i) {
        QWidget *w = pile->itemAt(i)->widget();
        // isHidden is true only for a row hidden in its own right. isVisible would be false for
        // all rows as long as the view itself is not shown.
        if (w && !w->isHidden())
            r.append(w);
    }
    return r;
}

// The way to look at the editor drawn offscreen: <build folder>/captures/<nom>.png.
void capturer(QWidget *w, const QString &nom)
{
    // The folder is taken from the application's path, so the pictures do not depend on the
    // current directory. mkpath also succeeds when the folder already exists.
    QDir d(QCoreApplication::applicationDirPath());
    d.mkpath(QStringLiteral("captures"));
    QVERIFY(w->grab().save(d.filePath(QStringLiteral("captures/") + nom + QStringLiteral(".png"))));
}

QStringList textes(const QComboBox *menu)
{
    QStringList r;
    for (int i = 0; i < menu->count(); ++i)
        r.append(menu->itemText(i));
    return r;
}

// Stands in for a user's choice. activated is emitted by hand because setCurrentIndex does not
// emit it; the current index does not move here, so the view has to set it itself. If the data is
// not in the menu, QVERIFY records the failure and leaves this helper only, not the calling test.
void choisir(QComboBox *menu, const QVariant &donnee)
{
    const int i = menu->findData(donnee);
    QVERIFY(i >= 0);
    Q_EMIT menu->activated(i);
}

// Returns the first widget of that name that is not hidden, or null. The same name may stand for a
// text editor or a date editor, so callers cast the result to the kind they expect; a cast of null
// stays null.
QWidget *visible(QWidget *ligne, const char *nom)
{
    for (QWidget *w : ligne->findChildren<QWidget *>(QString::fromLatin1(nom))) {
        if (!w->isHidden())
            return w;
    }
    return nullptr;
}

} // namespace

class tst_CriteresView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void champsDuRepertoire()
    {
        const auto champs = CriteresView::champsCriteres(QStringLiteral("Répertoire"), {});
        const QStringList libelles{"Nom",  "Prénom",   "Adresse", "Code postal", "Ville",
                                   "Pays", "Fonction", "Type",    "Téléphone",   "eMail"};
        // Checked first because the loop indexes champs by the length of libelles. More fields may
        // follow the ten named here without failing the test.
        QVERIFY(champs.size() >= libelles.size());
        for (qsizetype i = 0; i < libelles.size(); ++i)
            QCOMPARE(champs[i], (CriteresView::Champ{libelles[i], libelles[i], Genre::texte}));
    }

    void champsDUnOnglet()
    {
        // "Couleur" and "couleur" share the prefix infos and differ only in case, so they count as
        // one key and the first spelling is kept. The key is built from a prefix letter and the
        // name: "I-Couleur", "D-Poids".
        const QList<SousChamp> libres{{SousChamp::Prefixe::infos, QStringLiteral("Couleur"), 'T'},
                                      {SousChamp::Prefixe::donnees, QStringLiteral("Poids"), 'N'},
                                      {SousChamp::Prefixe::infos, QStringLiteral("couleur"), 'T'}};
        const auto champs = CriteresView::champsCriteres(QStringLiteral("Factures"), libres);
        QVERIFY(champs.size() > 4);
        QCOMPARE(champs[0], (CriteresView::Champ{"Date", "Date", Genre::date}));
        QCOMPARE(champs[1].genre, Genre::texte);
        // Searched by key because the test fixes only the first and the last positions, not where
        // this field stands between them.
        const auto montant = std::find_if(champs.cbegin(), champs.cend(),
                                          [](const auto &c) { return c.cle == u"Montant HT"; });
        QVERIFY(montant != champs.cend());
        QCOMPARE(montant->genre, Genre::nombre);

        // The free fields come last, each key once whatever its case.
        QCOMPARE(champs[champs.size() - 2],
                 (CriteresView::Champ{"I-Couleur", "Couleur (Infos)", Genre::texte}));
        // Poids is declared with type 'N' but still gets Genre::texte: the criteria treat a free
        // field as text whatever its declared type.
        QCOMPARE(champs.last(), (CriteresView::Champ{"D-Poids", "Poids (Données)", Genre::texte}));
        // If two keys differed only in case, the set would be smaller than the list.
        QSet<QString> cles;
        for (const auto &c : champs)
            cles.insert(c.cle.toLower());
        QCOMPARE(cles.size(), champs.size());
    }

    // The free fields of the tab's table and those found in its rows.
    void champsLibresDeLEtat()
    {
        GestionState g;
        g.definirSousChamps(QStringLiteral("Factures"),
                            {{SousChamp::Prefixe::infos, QStringLiteral("Couleur"), 'T'}});
        g.definirSousChampsDetectes(QStringLiteral("Factures"),
                                    {{SousChamp::Prefixe::donnees, QStringLiteral("Lot"), 'T'}});
        // Both sources are merged, declared fields first and detected ones after them, so "D-Lot"
        // ends the list.
        const auto champs = CriteresView::champs(QStringLiteral("Factures"), g);
        QCOMPARE(champs.last().cle, QStringLiteral("D-Lot"));
        QCOMPARE(champs[champs.size() - 2].cle, QStringLiteral("I-Couleur"));
    }

    void ajouterCritere_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<bool>("ajoute");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<Genre>("genre");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<bool>("valide");
        // The new criterion takes the first field of the tab. For text it starts empty and is not
        // yet valid; for a date it starts on today and is valid straight away.
        QTest::newRow("Répertoire") << "Répertoire" << true << "Nom" << Genre::texte << "" << false;
        QTest::newRow("première colonne datée")
            << "Agenda" << true << "Date" << Genre::date << aujourdhui() << true;
        // A tab without fields gets no criterion at all, and no empty list is left under its name
        // either.
        QTest::newRow("onglet sans champ")
            << "Inconnu" << false << "" << Genre::texte << "" << false;
    }
    void ajouterCritere()
    {
        QFETCH(QString, onglet);
        QFETCH(bool, ajoute);
        QFETCH(QString, champ);
        QFETCH(Genre, genre);
        QFETCH(QString, valeur);
        QFETCH(bool, valide);

        GestionState g;
        // The view exists before the criterion is added, so the row count below also proves that
        // it follows changes of the state.
        CriteresView vue(&g, onglet);
        CriteresView::ajouterCritere(&g, onglet);
        QCOMPARE(g.criteresListe().contains(onglet), ajoute);
        QCOMPARE(lignes(vue).size(), ajoute ? 1 : 0);
        if (!ajoute)
            return;

        const CritereListe c = g.criteresListe().value(onglet).at(0);
        QCOMPARE(c.champ, champ);
        QCOMPARE(c.genre, genre);
        QCOMPARE(c.operateur, Op::est);
        QCOMPARE(c.valeur, valeur);
        // Both ends start with the same value, so a date criterion later switched to a range
        // already has its second end filled in.
        QCOMPARE(c.valeur2, valeur);
        QCOMPARE(c.estValide(), valide);
        QVERIFY(!c.id.isNull());

        auto *menu = lignes(vue).at(0)->findChild<QComboBox *>("champ");
        QCOMPARE(menu->currentData().toString(), champ);
        QCOMPARE(menu->width(), 170);

        // Another one appends a row with a fresh id.
        CriteresView::ajouterCritere(&g, onglet);
        QCOMPARE(lignes(vue).size(), 2);
        QVERIFY(g.criteresListe().value(onglet).at(1).id != c.id);
    }

    // The value editors follow the kind and the operator.
    void editeursDeValeur_data()
    {
        QTest::addColumn<QString>("champ");
        QTest::addColumn<Genre>("genre");
        QTest::addColumn<Op>("operateur");
        // Describes the editors in view as text, "valeur" before "valeur2". A text editor gives
        // its width, so "texte:100 texte:100" is a range with two narrow fields; a date editor
        // gives only "date". An empty string means the operator takes no value.
        QTest::addColumn<QString>("editeurs");
        QTest::addColumn<QString>("liaison");
        QTest::newRow("texte") << "Ville" << Genre::texte << Op::contient << "texte:200"
                               << "";
        QTest::newRow("nombre entre")
            << "Montant HT" << Genre::nombre << Op::entre << "texte:100 texte:100"
            << "et";
        QTest::newRow("date du au") << "Date" << Genre::date << Op::duAu << "date date"
                                    << "au";
        QTest::newRow("date avant le") << "Date" << Genre::date << Op::avantLe << "date"
                                       << "";
        QTest::newRow("heure") << "Heure" << Genre::heure << Op::le << "texte:70"
                               << "";
        QTest::newRow("est vide") << "Ville" << Genre::texte << Op::estVide << ""
                                  << "";
        QTest::newRow("vrai") << "Payé" << Genre::booleen << Op::vrai << ""
                              << "";
        QTest::newRow("faux") << "Payé" << Genre::booleen << Op::faux << ""
                              << "";
    }
    void editeursDeValeur()
    {
        QFETCH(QString, champ);
        QFETCH(Genre, genre);
        QFETCH(Op, operateur);
        QFETCH(QString, editeurs);
        QFETCH(QString, liaison);

        GestionState g;
        CriteresView vue(&g, QStringLiteral("Factures"));
        g.definirCriteres(QStringLiteral("Factures"),
                          {CritereListe::creer(champ, genre, operateur)});
        QWidget *ligne = lignes(vue).at(0);

        QStringList obtenus;
        // An editor that is absent or hidden comes back as null, both casts then fail and nothing
        // is added. "est vide", "vrai" and "faux" therefore end with an empty list.
        for (const char *nom : {"valeur", "valeur2"}) {
            QWidget *w = visible(ligne, nom);
            if (auto *t = qobject_cast<QLineEdit *>(w))
                obtenus.append(QStringLiteral("texte:%1").arg(t->width()));
            else if (qobject_cast<QDateEdit *>(w))
                obtenus.append(QStringLiteral("date"));
        }
        QCOMPARE(obtenus.join(u' '), editeurs);
        auto *l = qobject_cast<QLabel *>(visible(ligne, "liaison"));
        // A missing label and an empty text are treated alike: the cases without a range expect
        // "".
        QCOMPARE(l ? l->text() : QString(), liaison);

        auto *operateurs = ligne->findChild<QComboBox *>("operateur");
        QStringList attendus;
        // The menu must offer exactly the operators allowed for the kind, in the order
        // CritereListe gives them.
        for (Op op : CritereListe::operateurs(genre))
            attendus.append(CritereListe::libelle(op));
        QCOMPARE(textes(operateurs), attendus);
        QCOMPARE(operateurs->currentText(), CritereListe::libelle(operateur));
    }

    // Covers what survives a change of field. When the kind changes, the operator goes back to est
    // and the values are reset: "contient abc" on a text becomes "est" with an empty value on a
    // number. Within the same kind the operator stays, and a text keeps its value, but a date goes
    // back to today. An unknown field changes nothing.
    void choixDuChamp_data()
    {
        QTest::addColumn<QString>("avantChamp");
        QTest::addColumn<Genre>("avantGenre");
        QTest::addColumn<Op>("avantOperateur");
        QTest::addColumn<QString>("avantValeur");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<Op>("operateur");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("champ");
        QTest::newRow("texte vers nombre") << "Numéro" << Genre::texte << Op::contient << "abc"
                                           << "Montant HT" << Op::est << ""
                                           << "Montant HT";
        QTest::newRow("texte vers texte") << "Numéro" << Genre::texte << Op::contient << "abc"
                                          << "nom" << Op::contient << "abc"
                                          << "nom";
        QTest::newRow("date vers date") << "Date" << Genre::date << Op::duAu << "2020-01-01"
                                        << "Echéance" << Op::duAu << aujourdhui() << "Echéance";
        QTest::newRow("champ inconnu") << "Numéro" << Genre::texte << Op::contient << "abc"
                                       << "Absent" << Op::contient << "abc"
                                       << "Numéro";
    }
    void choixDuChamp()
    {
        QFETCH(QString, avantChamp);
        QFETCH(Genre, avantGenre);
        QFETCH(Op, avantOperateur);
        QFETCH(QString, avantValeur);
        QFETCH(QString, choix);
        QFETCH(Op, operateur);
        QFETCH(QString, valeur);
        QFETCH(QString, champ);

        GestionState g;
        const QString onglet = QStringLiteral("Factures");
        CriteresView vue(&g, onglet);
        // The same value is given to both ends, so the test notices if only one of them is reset.
        const CritereListe c =
            CritereListe::creer(avantChamp, avantGenre, avantOperateur, avantValeur, avantValeur);
        g.definirCriteres(onglet, {c});

        auto *menu = lignes(vue).at(0)->findChild<QComboBox *>("champ");
        // "Absent" is not in the menu and cannot be chosen through it, so that case calls
        // choisirChamp directly to reach the refusal.
        if (menu->findData(choix) >= 0)
            choisir(menu, choix);
        else
            vue.choisirChamp(c.id, choix);

        const CritereListe apres = g.criteresListe().value(onglet).at(0);
        // Changing the field edits the criterion in place: the id must stay, since rows and
        // criteria are matched by it.
        QCOMPARE(apres.id, c.id);
        QCOMPARE(apres.champ, champ);
        QCOMPARE(apres.operateur, operateur);
        QCOMPARE(apres.valeur, valeur);
        QCOMPARE(apres.valeur2, valeur);
        // The pointer was taken before the change, so the row must keep the same combo box.
        // Emitting activated did not move its index either, so this shows that the view brought
        // the menu in line with the state.
        QCOMPARE(menu->currentData().toString(), champ);
    }

    // Values are stored as typed; a change of operator keeps them; dates are written as
    // "yyyy-MM-dd".
    void saisieDesValeurs()
    {
        GestionState g;
        const QString onglet = QStringLiteral("Factures");
        CriteresView vue(&g, onglet);
        g.definirCriteres(onglet,
                          {CritereListe::creer(QStringLiteral("Montant HT"), Genre::nombre)});
        QWidget *ligne = lignes(vue).at(0);

        // The leading space is kept in the state, and the comma is accepted as decimal separator
        // when the criterion is checked for validity.
        QTest::keyClicks(qobject_cast<QLineEdit *>(visible(ligne, "valeur")),
                         QStringLiteral(" 12,5"));
        QCOMPARE(g.criteresListe()[onglet][0].valeur, QStringLiteral(" 12,5"));
        QVERIFY(g.criteresListe()[onglet][0].estValide());

        // The operator menu holds its values as int, hence the cast; findData would otherwise have
        // nothing equal to compare with. A range needs two ends, so the criterion stops being
        // valid until the second one is filled in.
        choisir(ligne->findChild<QComboBox *>("operateur"), static_cast<int>(Op::entre));
        QCOMPARE(g.criteresListe()[onglet][0].operateur, Op::entre);
        QVERIFY(!g.criteresListe()[onglet][0].estValide());
        // Looked up again because a change of operator may put another editor in view; a pointer
        // from before should not be relied on.
        auto *premier = qobject_cast<QLineEdit *>(visible(ligne, "valeur"));
        QCOMPARE(premier->text(), QStringLiteral(" 12,5"));
        // Blanks are stored as typed but do not count as a value, so the range stays incomplete.
        QTest::keyClicks(qobject_cast<QLineEdit *>(visible(ligne, "valeur2")),
                         QStringLiteral("  "));
        QCOMPARE(g.criteresListe()[onglet][0].valeur2, QStringLiteral("  "));
        QVERIFY(!g.criteresListe()[onglet][0].estValide());
        // keyClicks adds to the two spaces already there and does not replace them. The number is
        // still accepted with blanks in front.
        QTest::keyClicks(qobject_cast<QLineEdit *>(visible(ligne, "valeur2")),
                         QStringLiteral("20"));
        QVERIFY(g.criteresListe()[onglet][0].estValide());

        // Going from number to date changes the kind, so " 12,5" is dropped and both the editor
        // and the criterion start on today.
        choisir(ligne->findChild<QComboBox *>("champ"), QStringLiteral("Date"));
        auto *date = qobject_cast<QDateEdit *>(visible(ligne, "valeur"));
        QVERIFY(date);
        QCOMPARE(date->date(), QDate::currentDate());
        // Setting the date on the widget is enough to update the state; no further confirmation is
        // needed.
        date->setDate(QDate(2024, 2, 29));
        QCOMPARE(g.criteresListe()[onglet][0].valeur, QStringLiteral("2024-02-29"));
    }

    // A date that does not read shows today and is left as it is.
    void dateIllisible()
    {
        GestionState g;
        const QString onglet = QStringLiteral("Factures");
        CriteresView vue(&g, onglet);
        // Month 13 cannot be read as a date. Building the row must not write the displayed
        // fallback back, or merely opening the editor would alter the criterion.
        g.definirCriteres(onglet, {CritereListe::creer(QStringLiteral("Date"), Genre::date, Op::est,
                                                       QStringLiteral("2024-13-45"))});
        auto *date = qobject_cast<QDateEdit *>(visible(lignes(vue).at(0), "valeur"));
        QCOMPARE(date->date(), QDate::currentDate());
        QCOMPARE(g.criteresListe()[onglet][0].valeur, QStringLiteral("2024-13-45"));
        // A time after the date does not prevent reading: only the day part is used.
        QCOMPARE(CriteresView::dateAffichee(QStringLiteral("2024-03-01 10:00")), QDate(2024, 3, 1));
    }

    // A field the tab no longer has still shows, under its key, before the tab's fields.
    void champDisparu()
    {
        GestionState g;
        const QString onglet = QStringLiteral("Factures");
        CriteresView vue(&g, onglet);
        // No free field "I-Ancien" is declared on this state, so the key is found in the criterion
        // alone.
        g.definirCriteres(onglet, {CritereListe::creer(QStringLiteral("I-Ancien"), Genre::texte)});
        auto *menu = lignes(vue).at(0)->findChild<QComboBox *>("champ");
        QCOMPARE(menu->itemText(0), QStringLiteral("I-Ancien"));
        QCOMPARE(menu->currentIndex(), 0);
        // The one extra entry is the vanished field itself; the tab's own fields all remain
        // available after it.
        QCOMPARE(menu->count(), CriteresView::champs(onglet, g).size() + 1);
    }

    // Removing a row keeps the others and their order; the last one leaves an empty list.
    void retirer()
    {
        GestionState g;
        const QString onglet = QStringLiteral("Répertoire");
        g.setOngletActif(onglet);
        CriteresView vue(&g, onglet);
        CriteresView::ajouterCritere(&g, onglet);
        CriteresView::ajouterCritere(&g, onglet);
        const auto ids =
            std::pair(g.criteresListe()[onglet][0].id, g.criteresListe()[onglet][1].id);
        // Set once both criteria are in place, so that the removal below is what has to account
        // for reductions being empty.
        g.definirReduction(onglet, {5});

        auto *bouton = lignes(vue).at(0)->findChild<QToolButton *>("retirer");
        QCOMPARE(bouton->toolTip(), QStringLiteral("Retirer ce critère"));
        QVERIFY(!bouton->icon().isNull());
        bouton->click();
        QCOMPARE(g.criteresListe()[onglet].size(), 1);
        // The first row was removed, so the second criterion moves to index 0 with its id
        // unchanged.
        QCOMPARE(g.criteresListe()[onglet][0].id, ids.second);
        QCOMPARE(lignes(vue).size(), 1);
        // A row carries the id of its criterion as a dynamic property, which ties what is on
        // screen to the entry in the state.
        QCOMPARE(lignes(vue).at(0)->property("id").toUuid(), ids.second);
        QVERIFY(g.reductions().isEmpty());

        lignes(vue).at(0)->findChild<QToolButton *>("retirer")->click();
        // The tab keeps an entry with an empty list; its key is not taken out of the map.
        QVERIFY(g.criteresListe().contains(onglet));
        QVERIFY(g.criteresListe()[onglet].isEmpty());
        QCOMPARE(lignes(vue).size(), 0);
        // Removed rows are only hidden and wait for their deferred deletion. No event loop returns
        // here, so these events are sent by hand; without that, findChildren would still find the
        // old rows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(vue.findChildren<QWidget *>("critere").isEmpty());
    }

    void apparence()
    {
        GestionState g;
        const QString onglet = QStringLiteral("Factures");
        // The criteria are set before the view is built, the reverse of the other tests: the
        // constructor has to create the rows from what the state already holds.
        g.definirCriteres(
            onglet,
            {CritereListe::creer(QStringLiteral("nom"), Genre::texte, Op::contient,
                                 QStringLiteral("Dupont")),
             CritereListe::creer(QStringLiteral("Montant HT"), Genre::nombre, Op::entre,
                                 QStringLiteral("100"), QStringLiteral("250,50")),
             CritereListe::creer(QStringLiteral("Date"), Genre::date, Op::duAu,
                                 QStringLiteral("2024-01-01"), QStringLiteral("2024-03-31")),
             CritereListe::creer(QStringLiteral("Numéro"), Genre::texte, Op::estVide)});
        CriteresView vue(&g, onglet);
        vue.show();
        // The regions checked below stay empty until the window is really on screen, so the test
        // waits for it before taking the picture.
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        capturer(&vue, QStringLiteral("criteres-factures"));

        // What the picture shows: a row per criterion in view, with its values; the two ends
        // of a range joined by their word; none for "est vide".
        const QList<QWidget *> rangs = lignes(vue);
        QCOMPARE(rangs.size(), 4);
        for (const QWidget *r : rangs)
            QVERIFY(!r->visibleRegion().isEmpty());
        QCOMPARE(rangs.at(0)->findChild<QLineEdit *>(QStringLiteral("valeur"))->text(),
                 QStringLiteral("Dupont"));
        QCOMPARE(rangs.at(1)->findChild<QLineEdit *>(QStringLiteral("valeur"))->text(),
                 QStringLiteral("100"));
        QCOMPARE(rangs.at(1)->findChild<QLineEdit *>(QStringLiteral("valeur2"))->text(),
                 QStringLiteral("250,50"));
        // isVisible can be used here because the window is shown, which is not the case in the
        // other tests.
        QVERIFY(rangs.at(1)->findChild<QLabel *>(QStringLiteral("liaison"))->isVisible());
        QCOMPARE(rangs.at(2)->findChild<QDateEdit *>(QStringLiteral("valeur"))->date(),
                 QDate(2024, 1, 1));
        QCOMPARE(rangs.at(2)->findChild<QDateEdit *>(QStringLiteral("valeur2"))->date(),
                 QDate(2024, 3, 31));
        // Searches with findChild and not with the visible helper: for "est vide" the editor must
        // not exist at all, not merely be hidden.
        QVERIFY(!rangs.at(3)->findChild<QWidget *>(QStringLiteral("valeur")));
    }

    // Each tab edits its own criteria only.
    void ongletsSepares()
    {
        GestionState g;
        CriteresView factures(&g, QStringLiteral("Factures"));
        // The criterion goes to another tab of the same state, so the view is bound to its tab and
        // must ignore the change.
        CriteresView::ajouterCritere(&g, QStringLiteral("Devis"));
        QCOMPARE(lignes(factures).size(), 0);
        QVERIFY(factures.criteres().isEmpty());
    }
};

} // namespace tst_CriteresView_ns

using tst_CriteresView_ns::tst_CriteresView;

TAVOREL_ESSAI_MAIN_IHM(tst_CriteresView)
#include "tst_CriteresView.moc"
