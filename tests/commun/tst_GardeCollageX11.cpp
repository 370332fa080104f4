/*
 * Sends real paste gestures to multi-line text fields on an X11 display, with and without
 * something on offer, once GardeCollage is installed. The data function crosses field types,
 * gestures and clipboard states; the test then sets the clipboard, builds a new field, plays the
 * gesture and looks at both the recorded paste step and the resulting text. The guard is installed
 * once for the whole run, before the first row.
 */
#include "EnvironnementEssai.h"

#include "commun/GardeCollage.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QtGui/qguiapplication_platform.h>

#include <functional>
#include <memory>

namespace tst_GardeCollageX11_ns {

using namespace Qt::StringLiterals;

// Each field notes whether Qt reached its paste with the clipboard's offer: the step that dies
// when the offer's owner has gone.
template <typename Champ> class ChampNote : public Champ
{
public:
    bool atteint = false;

protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        // Noted before the base class runs, so the flag tells that the step was reached whatever
        // the insertion then does.
        atteint = true;
        Champ::insertFromMimeData(source);
    }
};

using Fabrique = std::function<QWidget *()>;
using Geste = std::function<void(QWidget *)>;

// The template has no Q_OBJECT of its own, so qobject_cast could not tell it from its Qt base;
// dynamic_cast can. The widget must come from one of the factories in coller_data, as the second
// cast is used without a test.
bool atteint(QWidget *w)
{
    if (auto *c = dynamic_cast<ChampNote<QPlainTextEdit> *>(w))
        return c->atteint;
    return dynamic_cast<ChampNote<QTextEdit> *>(w)->atteint;
}

QString texte(QWidget *w)
{
    if (auto *c = qobject_cast<QPlainTextEdit *>(w))
        return c->toPlainText();
    return qobject_cast<QTextEdit *>(w)->toPlainText();
}

// A scroll area takes its mouse events on its viewport, so a click has to be sent there and not to
// the field.
QWidget *zone(QWidget *w)
{
    if (auto *c = qobject_cast<QPlainTextEdit *>(w))
        return c->viewport();
    return qobject_cast<QTextEdit *>(w)->viewport();
}

} // namespace tst_GardeCollageX11_ns

using namespace tst_GardeCollageX11_ns;
// Lets QTest columns and QFETCH carry these std::function types. The macro specialises a Qt
// template, so it has to stand outside the namespace.
Q_DECLARE_METATYPE(tst_GardeCollageX11_ns::Fabrique)
Q_DECLARE_METATYPE(tst_GardeCollageX11_ns::Geste)

// On a real X display, with nobody owning the clipboard: every paste gesture of a multi-line
// field does nothing, and pastes as before when something is on offer.
class tst_GardeCollageX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The interface is null on any other platform plugin, so the run fails there instead of
        // passing without having exercised X11.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY2(x11 && x11->display(), "an X display (xvfb-run) is required");
        GardeCollage::installer();
        // The second call is deliberate: the rows below run with the guard installed twice, so
        // repeating the call must not disturb pasting.
        GardeCollage::installer();
    }

    void coller_data()
    {
        QTest::addColumn<Fabrique>("fabrique");
        QTest::addColumn<Geste>("geste");
        QTest::addColumn<bool>("offre");
        const QList<std::pair<const char *, Fabrique>> champs{
            {"texte brut", [] { return new ChampNote<QPlainTextEdit>; }},
            {"texte riche", [] { return new ChampNote<QTextEdit>; }}};
        const QList<std::pair<const char *, Geste>> gestes{
            {"Ctrl+V", [](QWidget *w) { QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier); }},
            {"Maj+Inser",
             [](QWidget *w) { QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier); }},
            {"bouton du milieu",
             [](QWidget *w) { QTest::mouseClick(zone(w), Qt::MiddleButton, {}, QPoint(20, 10)); }}};
        // 2 fields × 3 gestures × 2 clipboard states give 12 rows, the first named "texte brut,
        // Ctrl+V, rien".
        for (const auto &[nomChamp, fabrique] : champs)
            for (const auto &[nomGeste, geste] : gestes)
                for (bool offre : {false, true})
                    QTest::addRow("%s, %s, %s", nomChamp, nomGeste,
                                  offre ? "un texte offert" : "rien")
                        << fabrique << geste << offre;
    }

    void coller()
    {
        QFETCH(Fabrique, fabrique);
        QFETCH(Geste, geste);
        QFETCH(bool, offre);
        QClipboard *pressePapiers = QGuiApplication::clipboard();
        pressePapiers->clear(QClipboard::Clipboard);
        // On X11 a middle click pastes the selection while Ctrl+V pastes the clipboard, so both
        // are emptied, and both filled when there is an offer.
        pressePapiers->clear(QClipboard::Selection);
        if (offre) {
            pressePapiers->setText(u"collé"_s, QClipboard::Clipboard);
            pressePapiers->setText(u"collé"_s, QClipboard::Selection);
        }
        // Nobody owns what was cleared: the X server says so.
        QTRY_COMPARE(pressePapiers->mimeData(QClipboard::Clipboard)->formats().isEmpty(), !offre);

        // Owned here so that the field is destroyed even when a failed check returns early.
        std::unique_ptr<QWidget> champ(fabrique());
        champ->resize(300, 120);
        champ->show();
        champ->activateWindow();
        // Activation is granted asynchronously under X11, so the gesture waits for it.
        QVERIFY(QTest::qWaitForWindowActive(champ.get()));
        champ->setFocus();
        geste(champ.get());
        // With nothing on offer the text stays empty whether the paste was stopped or ran on empty
        // data; only this flag tells the two apart.
        QCOMPARE(atteint(champ.get()), offre);
        QCOMPARE(texte(champ.get()), offre ? u"collé"_s : QString());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_GardeCollageX11)
#include "tst_GardeCollageX11.moc"
