#include "EnvironnementEssai.h"

#include "gestion/ZoneTexte.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

class tst_ZoneTexte : public QObject
{
    Q_OBJECT

    struct Formulaire
    {
        QWidget fenetre;
        QLineEdit *avant;
        ZoneTexte *zone;
        QLineEdit *apres;
        QString valeur; // the window's value, bound both ways

        Formulaire()
        {
            auto *l = new QVBoxLayout(&fenetre);
            avant = new QLineEdit(&fenetre);
            zone = new ZoneTexte(&fenetre);
            apres = new QLineEdit(&fenetre);
            l->addWidget(avant);
            l->addWidget(zone);
            l->addWidget(apres);
            // As a window does: every change of its value goes back to the field.
            QObject::connect(zone, &ZoneTexte::texteChange, zone, [this](const QString &t) {
                valeur = t;
                zone->definirTexte(valeur);
            });
            fenetre.resize(300, 300);
        }

        bool montrer()
        {
            fenetre.show();
            fenetre.activateWindow();
            return QTest::qWaitForWindowActive(&fenetre);
        }
    };

private Q_SLOTS:
    // Tab and Shift+Tab move the focus, never typing a tab.
    void tabulation()
    {
        Formulaire f;
        QVERIFY(f.montrer());
        f.zone->setFocus();
        QTRY_VERIFY(f.zone->hasFocus());
        QTest::keyClicks(f.zone, u"abc"_qs);
        QTest::keyClick(f.zone, Qt::Key_Tab);
        QTRY_VERIFY(f.apres->hasFocus());
        QCOMPARE(f.zone->texte(), u"abc"_qs);
        f.zone->setFocus();
        QTRY_VERIFY(f.zone->hasFocus());
        QTest::keyClick(f.zone, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(f.avant->hasFocus());
        QCOMPARE(f.zone->texte(), u"abc"_qs);
        QCOMPARE(f.valeur, u"abc"_qs);
    }

    // Each keystroke reaches the value; its echo back to the field leaves the cursor where the
    // user typed, in the middle of the text too.
    void saisie()
    {
        Formulaire f;
        QVERIFY(f.montrer());
        f.zone->definirTexte(u"début fin"_qs);
        f.zone->setFocus();
        QTextCursor c = f.zone->textCursor();
        c.setPosition(6);
        f.zone->setTextCursor(c);
        QSignalSpy changes(f.zone, &ZoneTexte::texteChange);
        QTest::keyClicks(f.zone, u"et "_qs);
        QCOMPARE(changes.size(), 3);
        QCOMPARE(f.valeur, u"début et fin"_qs);
        QCOMPARE(f.zone->textCursor().position(), 9);
        QVERIFY(f.zone->enSaisie());
        QTRY_VERIFY(!f.zone->enSaisie());
    }

    // From the window: another text replaces the whole field; the same text changes nothing,
    // the selection included; nothing is written back.
    void depuisLaFenetre()
    {
        Formulaire f;
        QSignalSpy changes(f.zone, &ZoneTexte::texteChange);
        f.zone->definirTexte(u"Première fiche"_qs);
        QCOMPARE(f.zone->texte(), u"Première fiche"_qs);
        QTextCursor c = f.zone->textCursor();
        c.setPosition(2);
        c.setPosition(5, QTextCursor::KeepAnchor);
        f.zone->setTextCursor(c);
        f.zone->definirTexte(u"Première fiche"_qs);
        QCOMPARE(f.zone->textCursor().selectionStart(), 2);
        QCOMPARE(f.zone->textCursor().selectionEnd(), 5);
        f.zone->definirTexte(u"Seconde"_qs);
        QCOMPARE(f.zone->texte(), u"Seconde"_qs);
        QVERIFY(changes.isEmpty());
    }

    // Styled text pastes as plain text; quotes and hyphens stay as typed.
    void collageEtSubstitutions()
    {
        Formulaire f;
        QVERIFY(f.montrer());
        f.zone->setFocus();
        auto *donnees = new QMimeData;
        donnees->setHtml(u"<b>gras</b> et <i>italique</i>"_qs);
        donnees->setText(u"gras et italique"_qs);
        QGuiApplication::clipboard()->setMimeData(donnees);
        f.zone->paste();
        QCOMPARE(f.valeur, u"gras et italique"_qs);
        QTest::keyClicks(f.zone, u" \"a\" - 'b'"_qs);
        QCOMPARE(f.valeur, u"gras et italique \"a\" - 'b'"_qs);
        QCOMPARE(f.zone->document()->toPlainText(), f.valeur);
    }

    // A label beside the field, aligned by it, stands on the field's first text baseline.
    void ligneDeBase()
    {
        QWidget hote;
        auto *l = new QHBoxLayout(&hote);
        auto *etiquette = new QLabel(u"Notes :"_qs, &hote);
        auto *zone = new ZoneTexte(&hote, 90);
        l->addWidget(etiquette, 0, Qt::AlignTop);
        l->addWidget(zone, 0, Qt::AlignTop);
        hote.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hote));
        // The 15-pixel font's ascent below the text's 4-pixel inset and the frame.
        const int ascent = QFontMetrics(zone->font()).ascent();
        QVERIFY(zone->ligneDeBase() >= ascent + 4);
        QVERIFY(zone->ligneDeBase() <= ascent + 4 + zone->frameWidth() + 2);
        ZoneTexte::aligner(*etiquette, *zone);
        l->activate();
        QCoreApplication::processEvents();
        const int baseEtiquette = etiquette->y() + etiquette->contentsRect().top() +
                                  QFontMetrics(etiquette->font()).ascent();
        QCOMPARE(baseEtiquette, zone->y() + zone->ligneDeBase());
    }

    // Lines wrap to the width and scroll vertically; a given height is kept.
    void miseEnPage()
    {
        QWidget hote;
        auto *l = new QVBoxLayout(&hote);
        auto *zone = new ZoneTexte(&hote, 80);
        l->addWidget(zone);
        hote.resize(200, 400);
        hote.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hote));
        QCOMPARE(zone->height(), 80);
        zone->definirTexte(QString(u"mot "_qs).repeated(200));
        QCoreApplication::processEvents();
        QCOMPARE(zone->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(zone->horizontalScrollBar()->maximum(), 0);
        QVERIFY(zone->verticalScrollBar()->maximum() > 0);
        QVERIFY(zone->tabChangesFocus());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ZoneTexte)
#include "tst_ZoneTexte.moc"
