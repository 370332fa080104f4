#include "EnvironnementEssai.h"

#include "BancApp.h"

#include "app/LoginMacView.h"
#include "gestion/BoutonAere.h"
#include "session/AuthViewModel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>

class tst_BoutonAere : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 12 wider than the same button in the wrapped style, 6 on each side of the label; its
    // click, default state and role in a button box unchanged.
    void marges_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("parDefaut");
        QTest::newRow("bouton simple") << u"Serveur…"_qs << false;
        QTest::newRow("bouton par défaut") << u"Se connecter"_qs << true;
    }

    void marges()
    {
        QFETCH(QString, texte);
        QFETCH(bool, parDefaut);
        QDialogButtonBox boite;
        QPushButton *simple = boite.addButton(texte, QDialogButtonBox::DestructiveRole);
        QPushButton *aere = boite.addButton(texte, QDialogButtonBox::DestructiveRole);
        simple->setDefault(parDefaut);
        aere->setDefault(parDefaut);
        BoutonAere::appliquer(aere);
        QCOMPARE(aere->sizeHint().width(), simple->sizeHint().width() + 2 * BoutonAere::marge);
        QCOMPARE(aere->sizeHint().height(), simple->sizeHint().height());
        QCOMPARE(boite.buttonRole(aere), QDialogButtonBox::DestructiveRole);
        QCOMPARE(aere->isDefault(), parDefaut);
        QCOMPARE(qobject_cast<QProxyStyle *>(aere->style())->baseStyle()->name(),
                 simple->style()->name());

        QSignalSpy clics(aere, &QPushButton::clicked);
        boite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boite));
        QTest::mouseClick(aere, Qt::LeftButton);
        QCOMPARE(clics.size(), 1);
    }

    // The login form's padded buttons: the server link is exactly its text plus the two
    // margins, as it was with its former padding.
    void formulaireDeConnexion()
    {
        AuthViewModel vm;
        LoginMacView vue(true, &vm, [](SocieteDemo) {});
        auto *serveur = vue.findChild<QPushButton *>(u"boutonServeur"_qs);
        auto *connexion = vue.findChild<QPushButton *>(u"seConnecter"_qs);
        QVERIFY(serveur && connexion);
        QVERIFY(serveur->findChild<BoutonAere *>());
        QVERIFY(connexion->findChild<BoutonAere *>());
        const int texte = serveur->fontMetrics().size(Qt::TextShowMnemonic, serveur->text()).width();
        QCOMPARE(serveur->sizeHint().width(), texte + 2 * BoutonAere::marge);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_BoutonAere)
#include "tst_BoutonAere.moc"
