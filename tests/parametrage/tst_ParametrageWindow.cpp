/*
 * Drives the settings window and the e-mail model window against a test server, checking both what
 * the widgets show and which requests reached the server. Before each test, init() resets the
 * bench, logs in with a fresh AuthViewModel, picks company 3 and clears the journal, so envois()
 * counts just what the test itself caused. Tests of the settings window mostly open it with vue()
 * and pick an item with choisir(); both wait for the loads they start. Slow writes come from a
 * Panne with a delay, and cleanup() waits for the process-wide save queue, so no save runs on into
 * the next test's session.
 */
#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "commun/Notifications.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FenetreFiche.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"
#include "parametrage/FicheModeleMail.h"
#include "parametrage/FormulairesParametrage.h"
#include "parametrage/GrilleEditee.h"
#include "parametrage/ParametrageWindow.h"
#include "parametrage/TableauEditable.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "session/GestionState.h"

#include "PopupService.h"
#include "Popups.h"
#include "Reglages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace tst_ParametrageWindow_ns {

using namespace Qt::StringLiterals;

namespace {

// Used both to read the journal and to aim the delays, so a slowed action and the requests counted
// for it concern the same server entry.
const QString point = u"tl/bloc/app|parametrage"_s;

QString texteDe(QWidget *w)
{
    QStringList t;
    // findChildren() returns descendants without w itself, so a label passed directly has to be
    // read here.
    if (const auto *l = qobject_cast<QLabel *>(w))
        t.append(l->text());
    // isVisibleTo(w) ignores whether w itself is on screen but leaves out labels hidden inside it,
    // so text of a hidden part cannot satisfy a contains() check.
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w))
            t.append(l->text());
    return t.join(u'\n');
}

// Every cell of a grid, its shape included: rows split by "|", cells by ",".
QString forme(const Grille &g)
{
    // {{"a","b"},{"c"}} gives "a,b|c". Comparing strings rather than grids also makes a failed
    // QCOMPARE print both shapes, including empty cells at the end of a row.
    QStringList lignes;
    for (const QStringList &l : g)
        lignes.append(l.join(u','));
    return lignes.join(u'|');
}

// The window around the view, as the company window is: a record frame over a record installed,
// the view one of its parts.
class CadreEssai : public FenetreFiche
{
public:
    explicit CadreEssai(AuthViewModel &auth)
        : FenetreFiche(Cadre{u"Essai"_s, u"Essai indisponible"_s, u"Enregistrer ?"_s}, nullptr),
          m_origine(auth), m_fiche(m_origine)
    {
        Operations o;
        // The frame's own save succeeds at once without any exchange, so the "enregistrer" request
        // slowed in the test can come from the view alone.
        o.enregistrer = [](bool) -> QCoro::Task<bool> { co_return true; };
        lier(m_fiche, std::move(o));
        m_fiche.installer(1, u"E1"_s, 0);
    }

private:
    // Has to stay declared before m_fiche: members are built in declaration order, and m_fiche
    // takes this one in the constructor.
    OrigineFiche m_origine;
    FicheEnCoursDe<int> m_fiche;
};

} // namespace

class TestParametrageWindow : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Replaced by init() for each test, whereas gestion below lives as long as the test object and
    // keeps its state from one test to the next.
    std::unique_ptr<AuthViewModel> auth;
    GestionState gestion;

    // The type is asked for before the window is constructed; without one, the window opens on its
    // own first type. The caller owns the window, which must go before auth is replaced.
    std::unique_ptr<ParametrageWindow> vue(std::optional<int> type = std::nullopt)
    {
        if (type)
            DemandesFenetres::demanderType(*type);
        EtatParametrage::Environnement e;
        e.auth = auth.get();
        e.gestion = &gestion;
        // Answers with a null image straight away, so windows opened here draw no preview;
        // etatsEtModeles() builds its own environment when it needs a real one.
        e.apercu = [](ModeleDoc) -> QCoro::Task<QImage> { co_return QImage(); };
        auto v = std::make_unique<ParametrageWindow>(e);
        v->resize(1280, 760);
        v->show();
        // QTRY_VERIFY contains a bare return, which would not compile in a function returning a
        // pointer, hence the lambda. A timeout therefore leaves just the lambda: the failure is
        // recorded and the window is still returned.
        [&] { QTRY_VERIFY(!v->etat().types().isEmpty() && !v->etat().lignes().isEmpty()); }();
        return v;
    }

    // Goes through the list's current index, as a user's choice would, rather than setting the
    // state. It waits for the detail as well as the selection, because the detail may arrive
    // later. A timeout returns from this helper, not from the calling test.
    void choisir(ParametrageWindow &v, const QString &code)
    {
        auto *modele = static_cast<ModeleListeParametrage *>(v.liste().model());
        v.liste().setCurrentIndex(modele->index(modele->ligneDe(code)));
        QTRY_VERIFY(v.etat().selection() == code && v.etat().detail());
    }

    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        // The queue is shared by the process, so this silent alert holds for the whole run: a
        // failed save calls it instead of showing a message.
        FileEnregistrements::shared().alerte = [](const QString &, const QString &) {};
    }
    void init()
    {
        banc.remettreAZero();
        auth = std::make_unique<AuthViewModel>();
        auth->setServeur(banc.serveur.adresse());
        auth->setIdentifiant(BancApp::marie);
        auth->setMotDePasse(BancApp::passeMarie);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete({3, u"Atelier Durand"_s});
        // Login and the choice of company may leave requests behind; clearing the journal last
        // keeps them out of the counts.
        banc.serveur.effacerJournal();
    }
    // The limit is well above Qt's usual five seconds because some tests slow their saves on
    // purpose. At this point the test's local windows are gone but auth still exists.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(!FileEnregistrements::shared().occupe(), 20000); }

    // A copy and a deletion asked from the toolbar are writes quitting waits for, question
    // included, up to the server's answer.
    void ecrituresEnVol_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("copie") << u"dupliquer"_s;
        QTest::newRow("suppression") << u"supprimer"_s;
    }
    void ecrituresEnVol()
    {
        QFETCH(QString, action);
        auto v = vue();
        choisir(*v, u"P6A"_s);
        // The delay holds the answer back long enough to observe the busy state between the
        // request's arrival and its end; delaiEchelle() adapts it.
        Panne lente;
        lente.point = point;
        lente.action = action;
        lente.delaiMs = essai::delaiEchelle(500);
        banc.serveur.panne(lente);
        // The same word serves as the button's object name and as the request's "action" field, so
        // one data column drives both.
        auto *bouton = v->findChild<QToolButton *>(action);
        QVERIFY(bouton && bouton->isEnabled());
        bouton->click();
        // A deletion opens a question first. The write already counts as in flight here, before
        // any request has left, so quitting waits for the answer to the question too.
        if (action == u"supprimer"_s) {
            QTRY_VERIFY(essai::boiteOuverte());
            QVERIFY(EnregistrementsEnVol::shared().occupe());
            essai::repondre(u"Supprimer"_s);
        }
        // Once the server has logged the request its answer is still being held, which is what
        // makes the busy check that follows meaningful.
        QTRY_COMPARE(envois(action).size(), 1);
        QVERIFY(EnregistrementsEnVol::shared().occupe());
        QTRY_VERIFY(!EnregistrementsEnVol::shared().occupe());
    }

    // Inside its window the view takes nothing while a save of it is queued (the frame freezes
    // the part's form), and takes typing again once it went.
    void figeePendantEnregistrement()
    {
        CadreEssai cadre(*auth);
        EtatParametrage::Environnement e;
        e.auth = auth.get();
        e.gestion = &gestion;
        // Built by hand rather than with vue(), because the view must be a child of the frame for
        // the frame to freeze it. The frame owns it.
        auto *v = new ParametrageWindow(e, &cadre);
        auto *disposition = new QVBoxLayout(&cadre);
        disposition->addWidget(v);
        cadre.resize(1280, 760);
        cadre.show();
        QTRY_VERIFY(!v->etat().types().isEmpty() && !v->etat().lignes().isEmpty());
        choisir(*v, u"P6A"_s);
        auto *tableau = v->detail()->findChild<Parametrage::TableauEditable *>();
        QVERIFY(tableau);
        QAbstractItemModel *m = tableau->vue().model();
        // Column 0 is the row handle, so column 2 is the second cell of the row: this changes the
        // value beside "Virement" and gives the save something to send.
        QVERIFY(m->setData(m->index(1, 2), u"45"_s, Qt::EditRole));
        Panne lente;
        lente.point = point;
        lente.action = u"enregistrer"_s;
        lente.delaiMs = essai::delaiEchelle(1500);
        banc.serveur.panne(lente);
        v->actionEnregistrer()->trigger();
        QTRY_VERIFY(v->etat().enregistrementEnCours());
        QPlainTextEdit &texte = tableau->zoneTexte();
        // Both states are checked, since each must also be lifted after the save.
        QVERIFY(!texte.isEnabled() && texte.isReadOnly());
        QVERIFY(!v->findChild<QLineEdit *>()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!v->etat().enregistrementEnCours(), 15000);
        // Waits again because the form may be released slightly after the state reports the save
        // as finished.
        QTRY_VERIFY(texte.isEnabled() && !texte.isReadOnly());
    }

    // The list with its count, the empty detail, the grid of an item, both grid modes.
    void listeEtGrille()
    {
        auto v = vue();
        QVERIFY(texteDe(v.get()).contains(u"Éléments affichés : 4"_s));
        QVERIFY(texteDe(v->detail()).contains(u"Sélectionnez un élément"_s));
        QVERIFY(!essai::capturer(v.get(), u"parametrage-liste"_s).isEmpty());

        choisir(*v, u"P6A"_s);
        auto *tableau = v->detail()->findChild<Parametrage::TableauEditable *>();
        QVERIFY(tableau);
        // Freshly loaded and unmodified, the item offers no save, neither through the action nor
        // through the button in the pane.
        QVERIFY(!v->actionEnregistrer()->isEnabled());
        auto *enregistrer = v->detail()->findChild<QPushButton *>(u"enregistrer"_s);
        QVERIFY(enregistrer && !enregistrer->isEnabled());
        // The mode is set explicitly so that the test does not depend on the one the pane opens
        // in.
        tableau->setBrut(false);
        QAbstractItemModel *m = tableau->vue().model();
        QCOMPARE(m->data(m->index(1, 1)).toString(), u"Virement"_s);
        QVERIFY(m->setData(m->index(1, 2), u"45"_s, Qt::EditRole));
        QVERIFY(v->actionEnregistrer()->isEnabled());
        QVERIFY(enregistrer->isEnabled());
        QVERIFY(!essai::capturer(v.get(), u"parametrage-grille"_s).isEmpty());

        tableau->setBrut(true);
        // The text is rebuilt from the edited grid: cells separated by a tab, rows by a line
        // break, with none after the last row.
        QCOMPARE(tableau->zoneTexte().toPlainText(), u"Chèque\t0\nVirement\t45"_s);
        // Typing in the text feeds the grid at once, so a third row exists without leaving the
        // text mode.
        tableau->zoneTexte().appendPlainText(u"Traite\t60"_s);
        QCOMPARE(v->etat().grille().lignes(), 3);
        QVERIFY(!essai::capturer(v.get(), u"parametrage-texte"_s).isEmpty());
        tableau->copier();
        QCOMPARE(QApplication::clipboard()->text(), u"Chèque\t0\nVirement\t45\nTraite\t60"_s);
        tableau->setBrut(false);

        // Ctrl+S saves; the item is no longer modified.
        QTest::keyClick(v.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(envois(u"enregistrer"_s).size(), 1);
        // What is sent differs from what is shown and copied: each row ends with a carriage
        // return, the last one included.
        QCOMPARE(envois(u"enregistrer"_s)[0].champ(u"texte"_s),
                 u"Chèque\t0\rVirement\t45\rTraite\t60\r"_s);
        QTRY_VERIFY(!v->actionEnregistrer()->isEnabled());
    }

    // The text mode reads a change inside one line without the rest of the text: the grid ends
    // as the whole text read again would make it (kept as it is while the list is the same), for
    // the change itself and for a keystroke after it.
    void modeTexte_data()
    {
        // Positions count characters from 0, tabs and line breaks included: in "a\tb\nc\td" the
        // break is at 3, "c" at 4 and the end at 7. The "retires" characters from there on are
        // replaced by "tape".
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("retires");
        QTest::addColumn<QString>("tape");
        QTest::newRow("lettre dans une ligne") << u"a\tb\nc\td"_s << 3 << 0 << u"x"_s;
        QTest::newRow("cellule vidée") << u"a\tb\nc\td"_s << 2 << 1 << QString();
        QTest::newRow("tabulation de plus") << u"a\tb\nc\td"_s << 7 << 0 << u"\t"_s;
        QTest::newRow("tabulation en trop ôtée") << u"a\tb\t\nc\td"_s << 3 << 1 << QString();
        QTest::newRow("dernière ligne vidée") << u"a\tb\nc\td"_s << 4 << 3 << QString();
        // Position 5 is the end of the text, so "z" lands on the third line, behind an empty one
        // that must now count as a row.
        QTest::newRow("ligne écrite après des vides") << u"a\tb\n\n"_s << 5 << 0 << u"z"_s;
        QTest::newRow("ligne vide garnie") << u"a\tb\n\nc\td"_s << 4 << 0 << u"\tq"_s;
        QTest::newRow("même liste") << u"a\tb\nc\td"_s << 3 << 0 << u"\t"_s;
        QTest::newRow("insécable") << u"a\tb\nc\td"_s << 1 << 0 << u"\u00a0"_s;
        // This case and the next change the number of lines: the first splits "a" from "\tb", the
        // second joins both lines into "a\tbc\td".
        QTest::newRow("retour à la ligne") << u"a\tb\nc\td"_s << 1 << 0 << u"\n"_s;
        QTest::newRow("deux lignes jointes") << u"a\tb\nc\td"_s << 3 << 1 << QString();
        QTest::newRow("tabulations finales") << u"a\tb\t\t\nc\td"_s << 6 << 0 << u"y"_s;
        // An empty last line wider than the rows with text leaves the grid's width to those rows.
        QTest::newRow("ligne vide finale plus large")
            << u"a\tb\t\t\n\t\t\t"_s << 4 << 1 << QString();
    }
    void modeTexte()
    {
        QFETCH(QString, texte);
        QFETCH(int, position);
        QFETCH(int, retires);
        QFETCH(QString, tape);
        // Declared before the editor that is built on it, so it is also destroyed after it.
        GrilleEditee grille;
        grille.definir(GrilleTexte::grilleDepuisTexte(texte));
        Parametrage::TableauEditable editeur(grille);
        editeur.setBrut(true);
        QPlainTextEdit &zone = editeur.zoneTexte();
        // Rewrites the case's exact text over whatever setBrut() derived from the grid; otherwise
        // trailing tabs or empty lines could differ and the positions would point elsewhere.
        zone.setPlainText(texte);
        // The reference result: the whole text parsed afresh, unless memeListe() finds it
        // equivalent to the previous grid, in which case that grid must be left as it was, shape
        // included.
        const auto attendue = [&](const Grille &avant) {
            const Grille lue = GrilleTexte::grilleDepuisTexte(zone.toPlainText());
            return GrilleTexte::memeListe(lue, avant) ? avant : lue;
        };
        // The second edit works on the text left by the first, so wrong bookkeeping after the
        // first shows here. After the line break case the text is "a\n\tb\nc\td", and "k" at 2
        // opens the second line.
        for (const auto &[ou, retrait, ajout] :
             {std::tuple{position, retires, tape}, std::tuple{2, 0, u"k"_s}}) {
            // A copy taken before the edit, because the expected result depends on the grid as it
            // was.
            const Grille avant = grille.cellules();
            QTextCursor c(zone.document());
            c.setPosition(ou);
            // Moving with KeepAnchor selects the characters to remove; insertText() then replaces
            // the selection, or just deletes it when the new text is empty.
            c.setPosition(ou + retrait, QTextCursor::KeepAnchor);
            c.insertText(ajout);
            QCOMPARE(forme(grille.cellules()), forme(attendue(avant)));
        }
    }

    // Drops on a row handle move the row; other texts are refused.
    void glisserLigne()
    {
        auto v = vue();
        choisir(*v, u"P6A"_s);
        auto *tableau = v->detail()->findChild<Parametrage::TableauEditable *>();
        tableau->setBrut(false);
        QAbstractItemModel *m = tableau->vue().model();
        QMimeData ligne;
        ligne.setText(u"ligne:0"_s);
        // Row and column -1 with a valid parent is Qt's way of saying "dropped on this item". Row
        // 0 dropped on the handle of row 1 leaves "Virement" first.
        QVERIFY(m->dropMimeData(&ligne, Qt::MoveAction, -1, -1, m->index(1, 0)));
        QCOMPARE(v->etat().grille().cellules().first().first(), u"Virement"_s);
        QMimeData suivi;
        // The whole text has to match: a valid prefix followed by a line break is refused, and the
        // order stays unchanged.
        suivi.setText(u"ligne:0\n"_s);
        QVERIFY(!m->dropMimeData(&suivi, Qt::MoveAction, -1, -1, m->index(1, 0)));
        QCOMPARE(v->etat().grille().cellules().first().first(), u"Virement"_s);
        QMimeData autre;
        autre.setText(u"Virement"_s);
        QVERIFY(!m->dropMimeData(&autre, Qt::MoveAction, -1, -1, m->index(0, 0)));
        // Dragging produces the same "ligne:" form that a drop accepts, with the row counted from
        // 0.
        QCOMPARE(m->mimeData({m->index(1, 0)})->text(), u"ligne:1"_s);
    }

    // An item of another company shows read-only; type 8 as plain text with TABs as spaces.
    void lecture()
    {
        auto v = vue();
        v->etat().setGeneriques(true);
        QTRY_COMPARE(v->etat().lignes().size(), 1);
        choisir(*v, u"G6"_s);
        QVERIFY(!v->detail()->findChild<Parametrage::TableauEditable *>());
        QVERIFY(v->detail()->findChild<Parametrage::TableauTexte *>());
        QVERIFY(!v->detail()->findChild<QPushButton *>(u"enregistrer"_s));

        v->etat().setGeneriques(false);
        v->etat().setType(8);
        // Waiting for non-empty rows alone could be satisfied by those of the previous type, so
        // the expected code is checked too; the emptiness test must come first because first()
        // needs an element.
        QTRY_VERIFY(!v->etat().lignes().isEmpty() && v->etat().lignes().first().code == u"P8A"_s);
        choisir(*v, u"P8A"_s);
        auto *texte = v->detail()->findChild<QPlainTextEdit *>();
        QVERIFY(texte && texte->isReadOnly());
        QCOMPARE(texte->toPlainText(), u"Ligne 1\n    Retrait\nFin\n"_s);
        QVERIFY(!essai::capturer(v.get(), u"parametrage-lecture"_s).isEmpty());
    }

    // The script pane: its form, "Enregistrer" once changed; the maker's rows absent.
    void script()
    {
        auto v = vue(10);
        v->etat().setSelection(u"S1"_s);
        QTRY_VERIFY(v->detail()->findChild<ScriptEditeur *>());
        auto *form = v->detail()->findChild<ScriptEditeur *>();
        QCOMPARE(form->findChildren<QCheckBox *>().size() > 0, true);
        // Passes whether such a box was never created or is merely hidden; what matters is that
        // this user cannot see it.
        for (QCheckBox *c : form->findChildren<QCheckBox *>())
            QVERIFY(
                !QStringList({u"Admin"_s, u"Uniquement pour la société"_s, u"Au démarrage le :"_s})
                     .contains(c->text()) ||
                !c->isVisibleTo(form));
        auto *nom = form->findChild<QLineEdit *>();
        QVERIFY(!v->actionEnregistrer()->isEnabled());
        nom->setFocus();
        // The keys are added after the loaded name, so "Relance auto" becomes "Relance auto 2" in
        // the state as well as in the field.
        QTest::keyClicks(nom, u" 2"_s);
        QTRY_VERIFY(v->actionEnregistrer()->isEnabled());
        QCOMPARE(v->etat().script()->nom, u"Relance auto 2"_s);
        QVERIFY(!essai::capturer(v.get(), u"parametrage-script"_s).isEmpty());
    }

    // The e-mail model pane, the default model box, the report and template panes.
    void mailEtModeles()
    {
        auto v = vue(27);
        v->etat().setSelection(u"M1"_s);
        QTRY_VERIFY(texteDe(v->detail()).contains(u"Votre facture"_s));
        auto *defaut = v->detail()->findChild<QCheckBox *>();
        QVERIFY(defaut && !defaut->isChecked());
        defaut->setChecked(true);
        // The default is stored as the model's name, under a key made from the company and the
        // table.
        QCOMPARE(Reglages::texte(cleMailDefaut(3, 12)), u"Facture simple"_s);
        QVERIFY(!essai::capturer(v.get(), u"parametrage-mail"_s).isEmpty());
        defaut->setChecked(false);
        // Unticking removes the key altogether instead of storing an empty name.
        QVERIFY(!Reglages::contient(cleMailDefaut(3, 12)));
    }

    // The report pane lists the columns; the template pane shows its preview, page 1 of the
    // template drawn with empty data, sideways for a landscape template.
    void etatsEtModeles()
    {
        auto v = vue(-2);
        QTRY_VERIFY(v->etat().ligne(u"E-CA"_s));
        v->etat().setSelection(u"E-CA"_s);
        QTRY_VERIFY(texteDe(v->detail()).contains(u"Chiffre d'affaires mensuel"_s));
        QVERIFY(!essai::capturer(v.get(), u"parametrage-etat"_s).isEmpty());

        QJsonObject modele{{u"id"_s, u"T1"_s},
                           {u"nom"_s, u"Facture paysage"_s},
                           {u"table"_s, u"Factures"_s},
                           {u"paysage"_s, true}};
        // Replaces the server's templates with a single landscape one, before the second window
        // loads its list.
        banc.serveur.definir(u"modeles"_s, QJsonArray{modele});
        // Leaves apercu unset, unlike vue(), so that the window produces the preview itself; hence
        // the longer wait for the image below.
        EtatParametrage::Environnement e;
        e.auth = auth.get();
        e.gestion = &gestion;
        DemandesFenetres::demanderType(-1);
        ParametrageWindow w(e);
        w.resize(1280, 760);
        w.show();
        QTRY_VERIFY(w.etat().ligne(u"T1"_s));
        w.etat().setSelection(u"T1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!w.etat().imageModele().isNull(), 15000);
        // Wider than high: the page is really drawn sideways.
        QCOMPARE(w.etat().imageModele().size(), QSize(842, 595));
        QTRY_VERIFY(texteDe(w.detail()).contains(u"Factures — paysage"_s));
        QVERIFY(!essai::capturer(&w, u"parametrage-modele"_s).isEmpty());
    }

    // A new item's name prompt: the field, "Créer" and "Annuler".
    void invite()
    {
        auto v = vue();
        // Started but not awaited: the task cannot finish until the box has been answered, so
        // waiting for it here would block the test.
        auto tache = v->etat().nouvelElement(false);
        QMessageBox *boite = nullptr;
        QTRY_VERIFY((boite = v->findChild<QMessageBox *>()) != nullptr);
        QTRY_VERIFY(boite->isVisible());
        QCOMPARE(boite->text(), u"Nouveau : Listes"_s);
        auto *champ = boite->findChild<QLineEdit *>();
        QVERIFY(champ);
        champ->setText(u"Taux"_s);
        QVERIFY(!essai::capturer(boite, u"parametrage-invite"_s).isEmpty());
        // The button is found by its caption, which also checks the wording: without a "Créer"
        // button nothing is clicked and the task stays pending.
        for (QAbstractButton *b : boite->buttons())
            if (b->text() == u"Créer"_s)
                b->click();
        essai::attendre(std::move(tache));
        QCOMPARE(envois(u"nouveau"_s).size(), 1);
        QCOMPARE(envois(u"nouveau"_s)[0].champ(u"nom"_s), u"Taux"_s);
    }

    // The e-mail model window: load, one save of every field, the default following the model,
    // the popup cache emptied, the notification; Ctrl+S twice sends once.
    void ficheModeleMail()
    {
        // Marks the model as the default for table 12 beforehand, so the save below has a setting
        // to move.
        Reglages::ecrire(cleMailDefaut(3, 12), u"Facture simple"_s);
        FicheModeleMail f({u"M1"_s, 3, true, {{12, u"Factures"_s}, {2, u"Devis"_s}}}, *auth);
        f.resize(880, 740);
        f.show();
        QTRY_VERIFY(f.etat().mail());
        QCOMPARE(f.windowTitle(), u"Facture simple"_s);
        QVERIFY(f.editeur()->corpsRiche());
        QVERIFY(!f.etat().modifie());
        QVERIFY(!f.actionEnregistrer()->isEnabled());
        QVERIFY(!essai::capturer(&f, u"modele-mail"_s).isEmpty());

        // The seventh line edit in child order is the subject; the next line confirms it, so a
        // field inserted earlier in the form fails there.
        auto *objet = f.editeur()->findChildren<QLineEdit *>().at(6);
        QCOMPARE(objet->text(), u"Votre facture"_s);
        objet->setFocus();
        QTest::keyClicks(objet, u" n°"_s);
        QVERIFY(f.etat().modifie());
        // Takes a copy after the typing, so the new subject is kept when the renamed model, moved
        // to table 2, is set back as a whole.
        MailParam m = *f.etat().mail();
        m.nom = u"Facture claire"_s;
        m.table = 2;
        f.etat().setMail(m);
        QVERIFY(f.actionEnregistrer()->isEnabled());

        (void)essai::attendre(PopupService::shared().popups(3, u"Factures"_s));
        // Proves the cache holds something first; otherwise the zero size checked after the save
        // would mean nothing.
        QVERIFY(PopupService::shared().taille() > 0);
        QSignalSpy notes(&Notifications::shared(), &Notifications::modeleMailEnregistreRecue);
        f.actionEnregistrer()->trigger();
        // The toolbar's save is one of the saves in flight quitting waits for.
        QVERIFY(EnregistrementsEnVol::shared().occupe(&f.etat()));
        // Triggered while the first save is still running: it must add no second request, which
        // the count of one confirms.
        f.actionEnregistrer()->trigger();
        QTRY_VERIFY(!f.etat().enCours() && !f.etat().modifie());
        QVERIFY(!EnregistrementsEnVol::shared().occupe());
        const auto r = envois(u"mail-enregistrer"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"objet"_s), u"Votre facture n°"_s);
        QCOMPARE(r[0].champ(u"local"_s), u"1"_s);
        QCOMPARE(r[0].champ(u"table"_s), u"2"_s);
        // Counts the fields sent, so adding or dropping one in the request must be reflected here.
        QCOMPARE(r[0].champs.size(), 30);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(PopupService::shared().taille(), 0);
        // Both the name and the table changed, so the default leaves the key of table 12 and
        // reappears under table 2 with the new name.
        QVERIFY(!Reglages::contient(cleMailDefaut(3, 12)));
        QCOMPARE(Reglages::texte(cleMailDefaut(3, 2)), u"Facture claire"_s);
    }

    // Another company's model is read-only; a failed load shows its message alone.
    void ficheModeleMailLecture()
    {
        FicheModeleMail f({u"MG"_s, 3, false, {}}, *auth);
        f.show();
        QTRY_VERIFY(f.etat().mail());
        QVERIFY(!f.editeur()->widget()->isEnabled());
        QVERIFY(!f.editeur()->corpsRiche());
        // No table names were passed to the window, so the model's table is shown by its number.
        QCOMPARE(f.editeur()->findChild<QComboBox *>()->currentText(), u"Table 2"_s);
        // value_or(true) turns a missing result into a failure: the save has to answer an explicit
        // false.
        QVERIFY(!essai::attendre(f.etat().enregistrer()).valeur.value_or(true));
        QCOMPARE(envois(u"mail-enregistrer"_s).size(), 0);

        FicheModeleMail absent({u"ZZ"_s, 3, true, {}}, *auth);
        absent.show();
        QTRY_VERIFY(absent.etat().erreur());
        QCOMPARE(*absent.etat().erreur(), u"Élément introuvable."_s);
        QVERIFY(!absent.etat().modifie());
    }

    // The model window sends under its own company: once the session is elsewhere, nothing goes.
    void ficheModeleMailOrigine()
    {
        FicheModeleMail f({u"M1"_s, 3, true, {}}, *auth);
        f.show();
        QTRY_VERIFY(f.etat().mail());
        MailParam m = *f.etat().mail();
        m.objet = u"Autre"_s;
        f.etat().setMail(m);
        // The window was opened for company 3 and has an unsaved change when the session moves to
        // company 5.
        auth->choisirSociete({5, u"Durand Négoce"_s});
        QVERIFY(!essai::attendre(f.etat().enregistrer()).valeur.value_or(true));
        QCOMPARE(envois(u"mail-enregistrer"_s).size(), 0);
        // The refused change was kept, so returning to company 3 lets the same edit go out, under
        // that company's number.
        auth->choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(essai::attendre(f.etat().enregistrer()).valeur.value_or(false));
        QCOMPARE(envois(u"mail-enregistrer"_s)[0].champ(u"societe"_s), u"3"_s);
    }
};

} // namespace tst_ParametrageWindow_ns

using tst_ParametrageWindow_ns::TestParametrageWindow;

TAVOREL_ESSAI_MAIN_IHM(TestParametrageWindow)
#include "tst_ParametrageWindow.moc"
