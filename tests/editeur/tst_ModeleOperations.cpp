/*
 * Exercises the template editor's model by calling it directly and comparing what it then holds.
 * Tests that need an edition build a fresh one with edition(), drive it through selection, drag,
 * key, clipboard or zoom calls, and read it back through el() and ids(); the others call static
 * helpers of the inspector and the add panel on plain values. A slot ending in _data runs first
 * and supplies rows, and Qt Test then runs the slot of the same name once per row. Editions are
 * not shared between slots, but the system clipboard is: pressePapiers replaces its content.
 * Expected positions and sizes are in millimetres on a page 210 wide, or 297 in landscape.
 */
#include "EnvironnementEssai.h"

#include "editeur/InspecteurModele.h"
#include "editeur/ModeleEdition.h"
#include "editeur/PanneauAjout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

using Bande = ElementModele::Bande;
using Genre = ElementModele::Genre;

// The default size of 20 by 10 matters to the limit tests: a block at x 209 on a 210 page hangs
// over the edge, which shows that the limit applies to the left side of the block and not to its
// right.
ElementModele bloc(const QString &id, Genre g, Bande b, double x, double y, double l = 20, double h = 10)
{
    ElementModele e;
    e.id = id;
    e.genre = g;
    e.bande = b;
    e.x = x;
    e.y = y;
    e.l = l;
    e.h = h;
    return e;
}

// An edition with no session: its edits need no server.
std::unique_ptr<ModeleEdition> edition(QList<ElementModele> blocs, const QString &table = u"Factures"_s)
{
    // Just the currency format is supplied; the other members of the environment keep their
    // defaults, so a test that needs one of them must set it here.
    ModeleEdition::Environnement env;
    env.monnaie = [] { return FormatMonnaie::parDefaut(); };
    auto e = std::make_unique<ModeleEdition>(FenetreModele{QUuid::createUuid(), table, {}, false},
                                             env);
    ModeleDoc m = ModeleDoc::nouveau(table);
    m.id = u"M"_s;
    m.elements = std::move(blocs);
    // The model is chosen after its blocks are in place, so every test starts with the template
    // already current and can call editing methods at once.
    e->choisirModele(m);
    return e;
}

// Looks a block up by id in the current model. Callers read a field at once or convert the result,
// and do not hold the reference across an edit, which may replace or move the list's elements.
const ElementModele &el(const ModeleEdition &e, const QString &id)
{
    for (const ElementModele &x : e.modele().elements)
        if (x.id == id)
            return x;
    // qFatal ends the program and does not return, which is why no return value is needed here. A
    // mistyped id therefore stops the whole run rather than failing one row.
    qFatal("bloc absent");
}

// A QSet has no defined iteration order, so the ids are sorted before comparison. Expected lists
// must be written in sorted order too.
QStringList ids(const QSet<QString> &s)
{
    QStringList r(s.cbegin(), s.cend());
    r.sort();
    return r;
}

} // namespace

// The editor's operations on one template, without widgets or server: choosing, moving, keys,
// clipboard, adding, group values, zoom and bands.
class tst_ModeleOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choisir_data()
    {
        // Column names and types must match the QFETCH lines of the slot below exactly; a mismatch
        // is found at run time, not by the compiler.
        QTest::addColumn<QStringList>("avant");
        QTest::addColumn<QString>("clic");
        QTest::addColumn<bool>("etendre");
        QTest::addColumn<QStringList>("apres");
        QTest::addColumn<QString>("inspecte");
        QTest::newRow("seul") << QStringList() << u"a"_s << false << QStringList{u"a"_s} << u"a"_s;
        QTest::newRow("ajout") << QStringList{u"a"_s} << u"b"_s << true << QStringList{u"a"_s, u"b"_s} << u"b"_s;
        QTest::newRow("retrait") << QStringList{u"a"_s, u"b"_s} << u"b"_s << true << QStringList{u"a"_s} << u"a"_s;
        QTest::newRow("dernier retire") << QStringList{u"a"_s} << u"a"_s << true << QStringList() << QString();
        // Extending the choice to a block of another band replaces it instead of adding: with a
        // chosen in the header, clicking c in the body leaves c alone, since a choice stays within
        // one band.
        QTest::newRow("autre bande") << QStringList{u"a"_s} << u"c"_s << true << QStringList{u"c"_s} << u"c"_s;
        QTest::newRow("sans etendre") << QStringList{u"a"_s, u"b"_s} << u"b"_s << false << QStringList{u"b"_s} << u"b"_s;
    }
    void choisir()
    {
        QFETCH(QStringList, avant);
        QFETCH(QString, clic);
        QFETCH(bool, etendre);
        QFETCH(QStringList, apres);
        QFETCH(QString, inspecte);
        auto e = edition({bloc(u"a"_s, Genre::texte, Bande::enteteP1, 10, 5),
                          bloc(u"b"_s, Genre::texte, Bande::enteteP1, 50, 5),
                          bloc(u"c"_s, Genre::texte, Bande::corps, 10, 5)});
        // The starting choice is built by extending from nothing, so the blocks named in avant
        // must all lie in the first-page header, as a and b do.
        for (const QString &id : avant)
            e->choisirBloc(id, true, Bande::enteteP1);
        e->choisirBloc(clic, etendre, el(*e, clic).bande);
        QCOMPARE(ids(e->choisis()), apres);
        QCOMPARE(e->choisi().value_or(QString()), inspecte);
        // The clicked block's band becomes active even when the click takes that block out of the
        // choice, as in the row "dernier retire".
        QCOMPARE(e->bandeActive(), el(*e, clic).bande);
    }

    // Positions come from the drag's start and the whole offset, limited to the page; a lines
    // table never moves, a group keeps its drop, a single block settles.
    void deplacer_data()
    {
        QTest::addColumn<bool>("paysage");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // The left edge stops 1 mm before the page's right side: 30 + 500 is held to 210 - 1 =
        // 209, and to 297 - 1 = 296 in landscape.
        QTest::newRow("droite portrait") << false << 500.0 << 0.0 << 209.0 << 20.0;
        QTest::newRow("droite paysage") << true << 500.0 << 0.0 << 296.0 << 20.0;
        QTest::newRow("gauche") << false << -500.0 << -500.0 << 0.0 << 0.0;
        // Downward there is no limit, so 20 + 900 gives 920. The first step alone gives 320; if
        // offsets were added up instead of replaced, the result would be 1220.
        QTest::newRow("bas sans limite") << false << 0.0 << 900.0 << 30.0 << 920.0;
    }
    void deplacer()
    {
        QFETCH(bool, paysage);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, x);
        QFETCH(double, y);
        auto e = edition({bloc(u"a"_s, Genre::texte, Bande::corps, 30, 20),
                          bloc(u"l"_s, Genre::lignes, Bande::corps, 10, 0),
                          bloc(u"b"_s, Genre::texte, Bande::corps, 60, 20)});
        // The orientation is set before the drag because the right limit depends on it.
        e->modifier([paysage](ModeleDoc &m) { m.paysage = paysage; });
        e->choisirBloc(u"a"_s, false, Bande::corps);
        e->choisirBloc(u"l"_s, true, Bande::corps);
        // Small steps, then the final offset: no drift, and a block stopped at a limit resumes.
        e->deplacerBlocs(u"a"_s, dx / 3, dy / 3);
        e->deplacerBlocs(u"a"_s, dx, dy);
        // QCOMPARE compares doubles with a relative tolerance, which leaves no margin around zero:
        // an expected 0.0 has to be met exactly.
        QCOMPARE(el(*e, u"a"_s).x, x);
        QCOMPARE(el(*e, u"a"_s).y, y);
        QCOMPARE(el(*e, u"l"_s).x, 10.0);
        // Block b was not chosen, so it must stay at 60 while its neighbour is dragged.
        QCOMPARE(el(*e, u"b"_s).x, 60.0);
        // A zero offset brings the block back from its limit to 30: the drag remembers the start
        // and does not work from the last limited position.
        e->deplacerBlocs(u"a"_s, 0, 0);
        QCOMPARE(el(*e, u"a"_s).x, 30.0);
    }

    void finDeplacement()
    {
        auto e = edition({bloc(u"a"_s, Genre::cadre, Bande::corps, 11, 20),
                          bloc(u"b"_s, Genre::cadre, Bande::corps, 60, 20)});
        // Alone, 1 mm from the margin: it settles; Shift at the drop keeps it.
        e->choisirBloc(u"a"_s, false, Bande::corps);
        // Each finDeplacement closes a drag, so the next deplacerBlocs measures from where the
        // blocks then stand. The two vertical offsets of 1 and 2 are thus separate drags.
        e->deplacerBlocs(u"a"_s, 0, 1);
        e->finDeplacement(u"a"_s, true);
        QCOMPARE(el(*e, u"a"_s).x, 11.0);
        e->deplacerBlocs(u"a"_s, 0, 2);
        e->finDeplacement(u"a"_s, false);
        QCOMPARE(el(*e, u"a"_s).x, 10.0);
        // A group keeps exactly where it was dropped.
        e->choisirBloc(u"b"_s, true, Bande::corps);
        // Moves a from 10 to 11 and b from 60 to 61. At 11 a block alone would settle back to 10,
        // as just above, so keeping 11 proves that the group is exempt.
        e->deplacerBlocs(u"a"_s, 1, 0);
        e->finDeplacement(u"a"_s, false);
        QCOMPARE(el(*e, u"a"_s).x, 11.0);
        QCOMPARE(el(*e, u"b"_s).x, 61.0);
        QVERIFY(!e->groupeEnMouvement());
    }

    void clavier_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<bool>("maj");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("y0");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // An arrow moves by 0.5 mm, or 5 mm with Shift, under the same limits as a drag: 208.8 +
        // 0.5 = 209.3 is held to 209, and 206 + 5 = 211 likewise.
        QTest::newRow("droite butée") << int(Qt::Key_Right) << false << 208.8 << 5.0 << 209.0 << 5.0;
        QTest::newRow("maj butée") << int(Qt::Key_Right) << true << 206.0 << 5.0 << 209.0 << 5.0;
        QTest::newRow("haut butée") << int(Qt::Key_Up) << false << 10.0 << 0.3 << 10.0 << 0.0;
        QTest::newRow("gauche") << int(Qt::Key_Left) << false << 10.0 << 5.0 << 9.5 << 5.0;
        QTest::newRow("bas maj") << int(Qt::Key_Down) << true << 10.0 << 5.0 << 10.0 << 10.0;
    }
    void clavier()
    {
        QFETCH(int, touche);
        QFETCH(bool, maj);
        QFETCH(double, x0);
        QFETCH(double, y0);
        QFETCH(double, x);
        QFETCH(double, y);
        auto e = edition({bloc(u"a"_s, Genre::texte, Bande::corps, x0, y0),
                          bloc(u"l"_s, Genre::lignes, Bande::corps, 10, 0)});
        // With nothing chosen the key is reported as not handled. This call must come before
        // choisirBloc, or it would move the block and spoil the expected position.
        QVERIFY(!e->deplacerAuClavier(touche, maj));
        e->choisirBloc(u"a"_s, false, Bande::corps);
        e->choisirBloc(u"l"_s, true, Bande::corps);
        QVERIFY(e->deplacerAuClavier(touche, maj));
        QCOMPARE(el(*e, u"a"_s).x, x);
        QCOMPARE(el(*e, u"a"_s).y, y);
        // The row "bas maj" gives this check its weight: a moves 5 mm down while the lines table,
        // though chosen with it, stays at 0.
        QCOMPARE(el(*e, u"l"_s).y, 0.0);
        // Delete takes the chosen blocks, lines table included; nothing chosen lets it go on.
        QVERIFY(e->supprimerAuClavier(Qt::Key_Delete, QString()));
        QVERIFY(e->modele().elements.isEmpty());
        QVERIFY(!e->supprimerAuClavier(Qt::Key_Backspace, QString()));
        // An ordinary letter is not taken as a deletion key.
        QVERIFY(!e->supprimerAuClavier(Qt::Key_Z, u"z"_s));
    }

    void pressePapiers()
    {
        auto e = edition({bloc(u"t"_s, Genre::texte, Bande::enteteP1, 10, 30),
                          bloc(u"m"_s, Genre::montants, Bande::piedCorps, 100, 5),
                          bloc(u"l"_s, Genre::lignes, Bande::corps, 10, 0)});
        e->choisirBloc(u"t"_s, false, Bande::enteteP1);
        QVERIFY(e->copierBlocs());
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        // The exact list matters: a copy puts the blocks' own format on the clipboard and no plain
        // text beside it.
        QCOMPARE(mime->formats(), QStringList{ModeleEdition::typeBlocs});
        // Into the same band: shifted 3 mm right and down, under a new id.
        QVERIFY(e->collerBlocs());
        QCOMPARE(e->modele().elements.size(), 4);
        // A copy, not a reference, because the later pastes add to the list it comes from. The
        // other blocks read from the list below are copied for the same reason.
        const ElementModele colle = e->modele().elements.last();
        QVERIFY(colle.id != u"t"_s);
        QCOMPARE(colle.x, 13.0);
        QCOMPARE(colle.y, 33.0);
        QCOMPARE(*e->choisi(), colle.id);
        // Into the body: a text goes there at y 0 (the body's stored height is none), a figures
        // block keeps its band, a second lines table is dropped.
        e->choisirTousLesBlocs(Bande::piedCorps);
        // The pasted text was the choice until now; choosing a whole band replaces it with that
        // band's blocks, here the figures block alone.
        QCOMPARE(ids(e->choisis()), QStringList{u"m"_s});
        e->activerBande(Bande::corps);
        QJsonArray blocs{el(*e, u"t"_s).versJSON(), el(*e, u"m"_s).versJSON(), el(*e, u"l"_s).versJSON()};
        auto *donnees = new QMimeData;
        // The clipboard is filled by hand with three kinds of block at once, in the JSON array
        // form that collerBlocs reads. The clipboard takes ownership of the QMimeData, so it must
        // not be deleted here.
        donnees->setData(ModeleEdition::typeBlocs, QJsonDocument(blocs).toJson());
        QGuiApplication::clipboard()->setMimeData(donnees);
        QVERIFY(e->collerBlocs());
        // Four blocks plus two: the template already has its lines table, so the third block of
        // the array is left out.
        QCOMPARE(e->modele().elements.size(), 6);
        const ElementModele texte = e->modele().elements.at(4);
        const ElementModele montants = e->modele().elements.at(5);
        QCOMPARE(texte.bande, Bande::corps);
        QCOMPARE(texte.y, 0.0);
        QCOMPARE(montants.bande, Bande::piedCorps);
        // The figures block stays in its band and gets the usual shift, 100 + 3 = 103.
        QCOMPARE(montants.x, 103.0);
        QCOMPARE(e->bandeActive(), Bande::corps);
        // The figures block landed outside the active band, so it is not part of the new choice.
        // Choosing it as well would mix two bands.
        QCOMPARE(ids(e->choisis()), QStringList{texte.id});
        // Data that is not blocks changes nothing and lets Ctrl+V go on.
        auto *faux = new QMimeData;
        // The genre is a number where a block is expected to carry something readable as a kind,
        // so the paste is refused even though the format name is right.
        faux->setData(ModeleEdition::typeBlocs, "[{\"genre\": 3}]");
        QGuiApplication::clipboard()->setMimeData(faux);
        QVERIFY(!e->collerBlocs());
        QCOMPARE(e->modele().elements.size(), 6);
        QGuiApplication::clipboard()->setText(u"texte"_s);
        QVERIFY(!e->raccourciCommande(u'v'));
    }

    void ajouter_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("paysage");
        QTest::addColumn<int>("genre");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("bande");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("l");
        QTest::addColumn<QStringList>("options");
        // The lines table goes to the body whichever band is active; here the header is. Its width
        // is the page less 10 mm on each side, 210 - 20 = 190.
        QTest::newRow("lignes") << u"Factures"_s << false << int(Genre::lignes) << int(Bande::enteteP1) << int(Bande::corps) << 10.0 << 190.0 << QStringList();
        // Figures cannot go in the body and move to the band after it, while the next row shows
        // them staying in the page footer. Their right side meets the margin: 128 + 72 = 200.
        QTest::newRow("montants corps") << u"Factures"_s << false << int(Genre::montants) << int(Bande::corps) << int(Bande::piedCorps) << 128.0 << 72.0 << QStringList{u"aRegler"_s};
        QTest::newRow("montants devis") << u"Devis"_s << false << int(Genre::montants) << int(Bande::piedPage) << int(Bande::piedPage) << 128.0 << 72.0 << QStringList();
        // An address asked for in the body goes to the first-page header instead, again ending at
        // 112 + 88 = 200.
        QTest::newRow("adresse corps") << u"Achats"_s << false << int(Genre::adresse) << int(Bande::corps) << int(Bande::enteteP1) << 112.0 << 88.0 << QStringList();
        QTest::newRow("reglements") << u"Factures"_s << false << int(Genre::reglements) << int(Bande::enteteP1) << int(Bande::enteteP1) << 10.0 << 107.0 << QStringList{u"Date"_s, u"Mode"_s, u"No"_s, u"Montant"_s};
        // A rule spans the usable width, which follows the orientation: 297 - 20 = 277.
        QTest::newRow("trait paysage") << u"Factures"_s << true << int(Genre::trait) << int(Bande::piedPage) << int(Bande::piedPage) << 10.0 << 277.0 << QStringList();
    }
    void ajouter()
    {
        QFETCH(QString, table);
        QFETCH(bool, paysage);
        QFETCH(int, genre);
        QFETCH(int, active);
        QFETCH(int, bande);
        QFETCH(double, x);
        QFETCH(double, l);
        QFETCH(QStringList, options);
        auto e = edition({}, table);
        // The page is turned before the block is added, since the width of a new block is worked
        // out at that moment.
        e->modifier([paysage](ModeleDoc &m) { m.paysage = paysage; });
        e->activerBande(Bande(active));
        e->ajouterBloc(Genre(genre));
        const ElementModele n = e->modele().elements.last();
        QCOMPARE(int(n.bande), bande);
        QCOMPARE(n.x, x);
        QCOMPARE(n.l, l);
        QCOMPARE(n.options, options);
        QCOMPARE(ids(e->choisis()), QStringList{n.id});
        // This text depends on the table: the address row uses Achats, where the address is the
        // supplier's. A new address row for another table would need its own expected text.
        if (Genre(genre) == Genre::adresse)
            QCOMPARE(n.valeurs.value(u"adresse"_s), u"Adresse du fournisseur"_s);
        // Duplicating puts a copy 6 mm lower, chosen alone.
        e->dupliquerBloc(n.id);
        QCOMPARE(e->modele().elements.last().y, n.y + 6);
        QCOMPARE(*e->choisi(), e->modele().elements.last().id);
    }

    void palette()
    {
        auto e = edition({}, u"Factures"_s);
        // The count holds for a template without a lines table. Once one is added that kind is no
        // longer offered, because a template takes a single one.
        QCOMPARE(e->palette().size(), 10);
        e->ajouterBloc(Genre::lignes);
        QVERIFY(!e->palette().contains(Genre::lignes));
        auto livraisons = edition({}, u"Livraisons"_s);
        QVERIFY(!livraisons->palette().contains(Genre::montants));
        QVERIFY(!livraisons->palette().contains(Genre::tva));
        QVERIFY(!livraisons->palette().contains(Genre::reglements));
        // No editor has the caret: a new block; "Adresse" makes it bigger.
        e->activerBande(Bande::corps);
        e->nouveauBlocTexte(u"«Id Client>Nom»"_s);
        // The body is active, yet the new text block goes to the first-page header.
        QCOMPARE(e->modele().elements.last().bande, Bande::enteteP1);
        QCOMPARE(e->modele().elements.last().l, 70.0);
        QCOMPARE(e->modele().elements.last().h, 7.0);
        e->nouveauBlocTexte(u"«#Adresse de facturation»"_s);
        QCOMPARE(e->modele().elements.last().h, 24.0);
        // Every formula offered must carry a calculation, and the VAT total and VAT rate entries
        // are kept out of the list.
        for (const FormuleModele &f : e->formulesListees()) {
            QVERIFY(f.calcul.has_value());
            QVERIFY(f.libelle != u"Total TVA"_s && !f.libelle.startsWith(u"Taux TVA "_s));
        }
    }

    void groupe()
    {
        auto e = edition({bloc(u"a"_s, Genre::texte, Bande::corps, 10, 5),
                          bloc(u"b"_s, Genre::texte, Bande::corps, 40, 5),
                          bloc(u"i"_s, Genre::image, Bande::corps, 80, 5)});
        // Sets a apart from b, which keeps its defaults, so that the size, font and bold readings
        // of the group are all mixed. The image is chosen too, to show that text settings pass it
        // by.
        e->modifierElement(u"a"_s, [](ElementModele &x) { x.taille = 9; x.gras = true; x.police = u"Helvetica"_s; });
        e->choisirBloc(u"a"_s, false, Bande::corps);
        e->choisirBloc(u"b"_s, true, Bande::corps);
        e->choisirBloc(u"i"_s, true, Bande::corps);
        // -1 stands for sizes that differ. The size list then contains that value as well, shown
        // as a dash.
        QCOMPARE(e->nombreGroupe(&ElementModele::taille), -1.0);
        QVERIFY(InspecteurModele::tailles(-1).contains(-1));
        QCOMPARE(InspecteurModele::libellePoints(-1), u"–"_s);
        QCOMPARE(e->texteGroupe(&ElementModele::police), ModeleEdition::policeMixte());
        QCOMPARE(e->caseGroupe(&ElementModele::gras), Qt::PartiallyChecked);
        // Writing the mixed marker back changes nothing, so a picker that returns its current
        // entry cannot flatten the group: a keeps 9.
        e->definirNombreGroupe(&ElementModele::taille, -1);
        QCOMPARE(el(*e, u"a"_s).taille, 9.0);
        e->definirNombreGroupe(&ElementModele::taille, 10);
        QCOMPARE(e->nombreGroupe(&ElementModele::taille), 10.0);
        QCOMPARE(InspecteurModele::libellePoints(8.5), u"8,5 pt"_s);
        // From a partly checked state the toggle turns bold on for all the texts rather than
        // inverting each one.
        e->basculerCaseGroupe(&ElementModele::gras);
        QVERIFY(el(*e, u"a"_s).gras && el(*e, u"b"_s).gras);
        QVERIFY(!el(*e, u"i"_s).gras);
        e->definirTexteGroupe(&ElementModele::police, ModeleEdition::policeMixte());
        // The mixed font marker is not stored as a font name either; b still has its empty
        // default.
        QCOMPARE(el(*e, u"b"_s).police, QString());
        e->definirAlignementGroupe(ElementModele::Aligne::droite);
        QCOMPARE(e->alignementGroupe(), ElementModele::Aligne::droite);
        // The image keeps its left alignment although the group reads as right-aligned, so the
        // group reading leaves images out.
        QCOMPARE(el(*e, u"i"_s).aligne, ElementModele::Aligne::gauche);
        e->supprimerChoisis();
        QVERIFY(e->modele().elements.isEmpty());
        QVERIFY(e->choisis().isEmpty() && !e->choisi());
    }

    void zoomEtBandes()
    {
        auto e = edition({bloc(u"t"_s, Genre::texte, Bande::corps, 10, 80, 20, 12)});
        // The body is shown 10 mm below its lowest block: 80 + 12 + 10 = 102. After the change
        // below, 10 + 20 + 10 = 40 falls under the minimum of 70, which is used instead.
        QCOMPARE(e->hauteurAffichee(Bande::corps), 102.0);
        e->modifierElement(u"t"_s, [](ElementModele &x) { x.y = 10; x.h = 20; });
        QCOMPARE(e->hauteurAffichee(Bande::corps), 70.0);
        e->ajusterZoom(1000);
        // The scale is in pixels per millimetre; the page takes 80 % of the available width.
        QCOMPARE(e->echelle(), 1000 * 0.8 / 210);
        QVERIFY(!e->zoomManuel());
        e->definirEchelle(2.3);
        e->zoomArriere();
        // Zooming out from 2.3 lands on 2, and a second step stays there: 2 is the lower end.
        QCOMPARE(e->echelle(), 2.0);
        e->zoomArriere();
        QCOMPARE(e->echelle(), 2.0);
        e->definirEchelle(8.8);
        e->zoomAvant();
        QCOMPARE(e->echelle(), 9.0);
        QVERIFY(e->zoomManuel());
        e->ajusterZoom(400);
        // Once the user has set the zoom, fitting to the window no longer alters it. The scale of
        // 9 must hold here, as the handle drags below are converted with it.
        QCOMPARE(e->echelle(), 9.0);
        // A handle drag: half millimetres, halves away from zero, never below 0.
        e->modifier([](ModeleDoc &m) { m.hauteurs.remove(u"piedPage"_s); });
        // Pixels are divided by the scale, then rounded: 10.25 mm is 20.5 halves, which goes up to
        // 21, or 10.5 mm.
        e->redimensionnerBande(Bande::piedPage, 10.25 * 9);
        QCOMPARE(e->modele().hauteur(Bande::piedPage), 10.5);
        e->redimensionnerBande(Bande::piedPage, 10.2 * 9);
        // 10.2 mm is 20.4 halves, rounded to 20, or 10 mm. The offset counts from the start of the
        // drag; counted from the 10.5 reached before, it would give about 20.5.
        QCOMPARE(e->modele().hauteur(Bande::piedPage), 10.0);
        e->redimensionnerBande(Bande::piedPage, -900);
        QCOMPARE(e->modele().hauteur(Bande::piedPage), 0.0);
        e->finRedimensionnement();
        e->definirHauteur(Bande::enteteP1, -3);
        QCOMPARE(e->modele().hauteur(Bande::enteteP1), 0.0);
        e->modifier([](ModeleDoc &m) { m.repeterEntete = true; });
        QCOMPARE(e->bandesReglables().size(), 3);
        e->definirPagesSuivantes(true);
        // With the header repeated, the view of the following pages still begins with the
        // first-page header band.
        QCOMPARE(e->bandesAffichees().first(), Bande::enteteP1);
    }

    void societe()
    {
        DonneesModele d;
        // The group name "Champs" appears twice on purpose: the first one supplies the direct
        // tokens, in their given order, and the key of the second shows up in neither list.
        d.clesSociete = {{u"Infos"_s, {u"S:Activité"_s, u"S:Note10"_s}},
                         {u"Champs"_s, {u"S:Nom"_s, u"S:Domaine"_s}},
                         {u"Données"_s, {u"S:D-Capital"_s, u"S:Note2"_s}},
                         {u"Champs"_s, {u"S:Perdu"_s}}};
        const auto [directs, autres] = PanneauAjout::jetonsSociete(d);
        QCOMPARE(directs, (QStringList{u"S:Nom"_s, u"S:Domaine"_s}));
        // The remaining groups are merged and sorted with numbers read as numbers, so Note2 comes
        // before Note10.
        QCOMPARE(autres, (QStringList{u"S:Activité"_s, u"S:D-Capital"_s, u"S:Note2"_s, u"S:Note10"_s}));
        QCOMPARE(PanneauAjout::nomJeton(u"S:"_s), QString());
        // The "D-" after the prefix is dropped from the displayed name along with "S:".
        QCOMPARE(PanneauAjout::nomJeton(u"S:D-Capital"_s), u"Capital"_s);
    }

    // A company's value in the token's tooltip reads as it was typed, whatever it holds.
    void bulleSociete_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("lu");
        QTest::newRow("balises") << u"<b>Durand</b> & <i>fils</i>"_s
                                 << u"<b>Durand</b> & <i>fils</i>"_s;
        QTest::newRow("image") << u"<img src=\"x.png\">Logo"_s << u"<img src=\"x.png\">Logo"_s;
        // The value holds an entity as typed text. Unless its ampersand is escaped, a rich text
        // renderer would show a plain < instead of the four characters.
        QTest::newRow("entité") << u"Prix &lt; 10"_s << u"Prix &lt; 10"_s;
        QTest::newRow("texte seul") << u"Atelier Durand"_s << u"Atelier Durand"_s;
        // The cut at 200 counts characters of the value itself. Cutting after escaping would count
        // each < as several characters and leave far fewer on screen.
        QTest::newRow("long") << QString(250, u'<') << QString(200, u'<');
    }
    void bulleSociete()
    {
        QFETCH(QString, valeur);
        QFETCH(QString, lu);
        DonneesModele d;
        d.valeurs.insert(u"S:Nom"_s, LigneBrute::Valeur::depuisJSON(QJsonValue(valeur)));
        const QString bulle = PanneauAjout::bulleValeur(d, u"S:Nom"_s);
        // What a tooltip draws: rich text when the text looks like some, else the text itself.
        QString dessine = bulle;
        if (Qt::mightBeRichText(bulle)) {
            QTextDocument rendu;
            rendu.setHtml(bulle);
            dessine = rendu.toPlainText();
        }
        QCOMPARE(dessine, lu);
        QCOMPARE(PanneauAjout::bulleValeur(d, u"S:Absent"_s), QString());
    }

    void image_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("l");
        QTest::addColumn<QSize>("stockee");
        QTest::addColumn<double>("h");
        // The stored image is limited to 800 pixels wide with its proportions kept, and the
        // block's height follows its width: 60 x 200 / 800 = 15.
        QTest::newRow("réduite") << QSize(1600, 400) << 60.0 << QSize(800, 200) << 15.0;
        // A tall image of 300 by 1000 is stored unchanged. The height 40 x 1000 / 300 = 133.33 is
        // rounded to the nearest half millimetre, 133.5.
        QTest::newRow("gardée") << QSize(300, 1000) << 40.0 << QSize(300, 1000) << 133.5;
    }
    void image()
    {
        QFETCH(QSize, pixels);
        QFETCH(double, l);
        QFETCH(QSize, stockee);
        QFETCH(double, h);
        QTemporaryDir dossier;
        QImage source(pixels, QImage::Format_RGB32);
        source.fill(Qt::darkCyan);
        // The density is fixed at 72 dots per inch, given in dots per metre as QImage wants it, so
        // the result does not depend on the default of the machine running the test.
        source.setDotsPerMeterX(qRound(72 / 0.0254));
        source.setDotsPerMeterY(qRound(72 / 0.0254));
        const QString fichier = dossier.filePath(u"photo.png"_s);
        QVERIFY(source.save(fichier));
        const auto lue = InspecteurModele::lireImage(fichier);
        // QVERIFY leaves the slot on failure, so the result can be dereferenced in the lines after
        // it.
        QVERIFY(lue);
        QImage png;
        QVERIFY(png.loadFromData(QByteArray::fromBase64(lue->base64.toLatin1()), "PNG"));
        QCOMPARE(png.size(), stockee);
        // The block starts 20 high, a value neither row expects, so a height left untouched would
        // be noticed.
        auto e = edition({bloc(u"i"_s, Genre::image, Bande::enteteP1, 10, 5, l, 20)});
        e->poserImage(u"i"_s, lue->base64, lue->taille);
        QCOMPARE(el(*e, u"i"_s).h, h);
        QVERIFY(!InspecteurModele::lireImage(dossier.filePath(u"absente.png"_s)));
    }

    void deplacerColonne_data()
    {
        QTest::addColumn<QString>("glissee");
        QTest::addColumn<QString>("avant");
        QTest::addColumn<QString>("ordre");
        QTest::addColumn<bool>("bouge");
        QTest::newRow("avant la première") << u"c"_s << u"a"_s << u"cab"_s << true;
        // An empty target id means after the last column.
        QTest::newRow("à la fin") << u"a"_s << QString() << u"bca"_s << true;
        QTest::newRow("sur elle-même") << u"b"_s << u"b"_s << u"abc"_s << false;
        QTest::newRow("inconnue") << u"z"_s << u"a"_s << u"abc"_s << false;
    }
    void deplacerColonne()
    {
        QFETCH(QString, glissee);
        QFETCH(QString, avant);
        QFETCH(QString, ordre);
        QFETCH(bool, bouge);
        QList<ColonneEtat> colonnes;
        for (const QString &id : {u"a"_s, u"b"_s, u"c"_s}) {
            ColonneEtat c;
            c.id = id;
            colonnes.append(c);
        }
        // The list is changed in place and the return value tells whether anything moved. Dropping
        // a column on itself or naming an unknown one gives false and keeps the order, which the
        // check below confirms.
        QCOMPARE(InspecteurModele::deplacerColonne(colonnes, glissee, avant), bouge);
        QString r;
        for (const ColonneEtat &c : colonnes)
            r += c.id;
        QCOMPARE(r, ordre);
    }

    void styleLignes()
    {
        ElementModele e = ElementModele::nouveau(Genre::lignes, Bande::corps);
        QCOMPARE(InspecteurModele::tailleCorps(e), 8.5);
        // With no size of its own the heading follows the body size, so changing the body to 9
        // changes both.
        QCOMPARE(InspecteurModele::tailleEnTete(e), 8.5);
        e.taille = 9;
        QCOMPARE(InspecteurModele::tailleEnTete(e), 9.0);
        // Stored numbers use a point. "7,5" is not readable as one, so the heading falls back to
        // the body's 9 rather than to 7 or 0.
        e.valeurs.insert(u"entete.taille"_s, u"7,5"_s);
        QCOMPARE(InspecteurModele::tailleEnTete(e), 9.0);
        e.valeurs.insert(u"entete.taille"_s, u"7.5"_s);
        QCOMPARE(InspecteurModele::tailleEnTete(e), 7.5);
        // The text form keeps at least one decimal and uses a point, unlike libellePoints, which
        // writes a comma for display.
        QCOMPARE(InspecteurModele::texteNombre(9), u"9.0"_s);
        QCOMPARE(InspecteurModele::texteNombre(12.34), u"12.34"_s);
        QCOMPARE(InspecteurModele::texteNombre(5), u"5.0"_s);
    }

    void html_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("html");
        QTest::newRow("b") << u"<b>Total</b>"_s << true;
        QTest::newRow("BR") << u"ligne<BR>"_s << true;
        QTest::newRow("inferieur") << u"Total < 5"_s << false;
        // The whole tag name has to match: "bc" begins like the b tag but is not one. The row "BR"
        // shows that case does not count.
        QTest::newRow("bc") << u"a <bc> b"_s << false;
    }
    void html()
    {
        QFETCH(QString, texte);
        QFETCH(bool, html);
        QCOMPARE(InspecteurModele::contientHTML(texte), html);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
TAVOREL_ESSAI_MAIN_IHM(tst_ModeleOperations)
#include "tst_ModeleOperations.moc"
