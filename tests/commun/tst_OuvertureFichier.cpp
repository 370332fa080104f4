#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/OuvertureFichier.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// Web pages go to the desktop's opener like written files do: when nothing opens them, the
// user is told, with the address.
class tst_OuvertureFichier : public QObject
{
    Q_OBJECT

    QString journal() const { return essai::dossierEssai() + u"/ouvreur-pages.txt"_s; }

    // The opener of a machine without a browser: it notes what it was given and fails.
    void sansNavigateur()
    {
        QFile::remove(journal());
        OuvertureFichier::shared().programme = {
            u"sh"_s, u"-c"_s, u"printf '%s\\n' \"$0\" >> '"_s + journal() + u"'; exit 3"_s};
    }

private Q_SLOTS:
    void initTestCase() { OuvertureFichier::installer(); }
    void cleanupTestCase()
    {
        for (const QString &schema : {u"file"_s, u"http"_s, u"https"_s})
            QDesktopServices::unsetUrlHandler(schema);
        OuvertureFichier::shared().programme = {u"xdg-open"_s};
    }

    void pageSansNavigateur_data()
    {
        QTest::addColumn<QUrl>("adresse");
        QTest::addColumn<QString>("montree");
        QTest::newRow("https") << QUrl(u"https://www.atelier-durand.fr/"_s)
                               << u"https://www.atelier-durand.fr/"_s;
        QTest::newRow("http") << QUrl(u"http://atelier-durand.fr/boutique?page=2"_s)
                              << u"http://atelier-durand.fr/boutique?page=2"_s;
        // The user part of an address is never shown.
        QTest::newRow("identifiants") << QUrl(u"https://paul:secret@bo.atelier-durand.fr/"_s)
                                      << u"https://bo.atelier-durand.fr/"_s;
    }
    void pageSansNavigateur()
    {
        QFETCH(QUrl, adresse);
        QFETCH(QString, montree);
        sansNavigateur();
        QWidget fenetre;
        fenetre.resize(600, 400);
        fenetre.show();
        fenetre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        QSignalSpy echecs(&OuvertureFichier::shared(), &OuvertureFichier::echec);

        QDesktopServices::openUrl(adresse);
        QTRY_VERIFY(essai::boiteOuverte());
        QMessageBox *boite = essai::boiteOuverte();
        QCOMPARE(boite->text(), OuvertureFichier::texteTitreEchecPage());
        QCOMPARE(OuvertureFichier::texteEchecPage(adresse),
                 u"Aucun navigateur de ce poste n’a ouvert l’adresse :\n"_s + montree);
        QVERIFY(boite->informativeText().contains(montree));
        QVERIFY(!boite->informativeText().contains(u"secret"_s));
        QCOMPARE(echecs.size(), 1);
        QFile f(journal());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), adresse.toString(QUrl::FullyEncoded));
        if (QByteArray(QTest::currentDataTag()) == "https")
            QVERIFY(!essai::capturer(boite, u"ouverture-page-sans-navigateur"_s).isEmpty());
        essai::repondre(u"OK"_s);
        QTRY_VERIFY(!essai::boiteOuverte());
    }

    // A browser that takes the page: nothing is said.
    void pageOuverte()
    {
        QFile::remove(journal());
        OuvertureFichier::shared().programme = {
            u"sh"_s, u"-c"_s, u"printf '%s\\n' \"$0\" >> '"_s + journal() + u"'"_s};
        QSignalSpy echecs(&OuvertureFichier::shared(), &OuvertureFichier::echec);
        QDesktopServices::openUrl(QUrl(u"https://www.atelier-durand.fr/"_s));
        QTRY_VERIFY(QFile::exists(journal()));
        // The opener's process goes once its outcome is known.
        QTRY_VERIFY(qApp->findChildren<QProcess *>().isEmpty());
        QCOMPARE(echecs.size(), 0);
        QVERIFY(!essai::boiteOuverte());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_OuvertureFichier)
#include "tst_OuvertureFichier.moc"
