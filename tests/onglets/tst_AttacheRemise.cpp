/*
 * Exercises the attachment of product references to a discount rule, first through its pure steps
 * and then through the whole dialogue. The pure steps (picking references, reading and titling
 * rules, merging, summing up) run on small tables built from JSON. The dialogue cases start the
 * operation detached, answer its alerts as a user would, and read in the server's journal what was
 * really sent. Each case starts from a reset server, an empty table cache, a fresh session on
 * company 3 and an empty journal, so counted requests are its own.
 */
#include "BancSession.h"
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"

#include "gestion/OrigineFiche.h"
#include "onglets/AttacheRemise.h"
#include "session/AuthViewModel.h"

#include "CacheStore.h"
#include "TacheDetachee.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QThreadPool>

using essai::boiteOuverte;
using essai::repondre;
using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so pass only rows known to parse.
TableLignes table(const QJsonArray &lignes)
{
    return *TableLignes::depuisJSON(lignes);
}

// Gives the last save in the journal as "code=references", for example "R002=P-A,P-B"; an empty
// string means nothing was saved.
QString envoiReferences(const ServeurEssai &serveur)
{
    QString r;
    for (const RequeteRecue &q : serveur.journal())
        if (q.point == u"enregistrer"_s)
            r = q.champ(u"code"_s) + u'=' + q.champ(u"D-Références"_s);
    return r;
}

} // namespace

class tst_AttacheRemise : public QObject
{
    Q_OBJECT

    BancSession banc;
    std::unique_ptr<AuthViewModel> auth;

    // Reads the company in place at the moment of the call, so a later switch leaves the returned
    // origin pointing at the former one.
    Origine origine() const { return OrigineFiche::courante(*auth).value_or(Origine{}); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        // Rules cached by an earlier case would still be offered with the server cut off, and the
        // "Aucune remise" case relies on there being none.
        CacheStore::shared().tables().effacerDossier();
        QVERIFY(banc.connecter(false));
        auth = std::make_unique<AuthViewModel>();
        auth->setServeur(banc.serveur.adresse());
        auth->choisirSociete({3, u"Atelier Durand"_s});
        // Comes last so that the requests made while connecting are not counted.
        banc.serveur.effacerJournal();
    }
    // Background work still running would otherwise reach into the next case's reset.
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    // Blank and missing references are left out.
    void references()
    {
        const TableLignes produits = table(QJsonArray{
            QJsonObject{{u"Id"_s, 1}, {u"Référence"_s, u" \tA1 "_s}},
            QJsonObject{{u"Id"_s, 2}, {u"Référence"_s, u"  "_s}},
            QJsonObject{{u"Id"_s, 3}},
            QJsonObject{{u"Id"_s, 4}, {u"Référence"_s, u"B2"_s}},
        });
        QCOMPARE(AttacheRemise::references(produits, {1, 2, 3}), (QStringList{u"A1"_s}));
        // Naming row 4 before row 1 does not put B2 first.
        QCOMPARE(AttacheRemise::references(produits, {4, 1}), (QStringList{u"A1"_s, u"B2"_s}));
    }

    void regles()
    {
        // Five rows give four rules, since row 4 has no code. The codes would sort row 5 (E) after
        // C100, yet its title comes first: the order does not follow the code.
        const TableLignes remises = table(QJsonArray{
            QJsonObject{{u"Id"_s, 1}, {u"Code"_s, u"C10"_s}, {u"Référence"_s, u"R10"_s}},
            QJsonObject{{u"Id"_s, 2}, {u"Code"_s, u"C9"_s}, {u"Référence"_s, u"R9"_s},
                        {u"Données"_s, QJsonObject{{u"Références"_s, u"  A1 ,, B2 ,"_s}}}},
            QJsonObject{{u"Id"_s, 3}, {u"Code"_s, u"C100"_s}, {u"Référence"_s, u"R100"_s}},
            QJsonObject{{u"Id"_s, 4}, {u"Référence"_s, u"R1"_s}},
            QJsonObject{{u"Id"_s, 5}, {u"Code"_s, u"E"_s}, {u"Libellé"_s, u"Été"_s}},
        });
        const QList<AttacheRemise::Regle> r = AttacheRemise::regles(remises);
        QStringList titres;
        for (const auto &x : r)
            titres.append(AttacheRemise::titre(x));
        // No code, no rule; numbers in their natural order; an empty reference leaves no dash.
        QCOMPARE(titres, (QStringList{u"Été"_s, u"R9"_s, u"R10"_s, u"R100"_s}));
        // "  A1 ,, B2 ," is cut at the commas, trimmed, and its two empty pieces dropped. Index 1
        // is the rule R9 once sorted, not the second row by position.
        QCOMPARE(r.at(1).references, (QStringList{u"A1"_s, u"B2"_s}));
        QCOMPARE(AttacheRemise::titre({u"C"_s, u"R1"_s, u"Remise"_s, {}}), u"R1 — Remise"_s);
    }

    void fusion_data()
    {
        QTest::addColumn<QStringList>("liste");
        QTest::addColumn<QStringList>("ajouts");
        QTest::addColumn<QStringList>("attendue");
        QTest::newRow("ajout") << QStringList{u"A1"_s, u"B2"_s} << QStringList{u"C3"_s}
                               << QStringList{u"A1"_s, u"B2"_s, u"C3"_s};
        // The spelling already in the list wins: neither ABC nor abc replaces or joins Abc.
        QTest::newRow("casse ignorée") << QStringList{u"Abc"_s} << QStringList{u"ABC"_s, u"abc"_s}
                                       << QStringList{u"Abc"_s};
        // Additions are also compared with each other: x falls to the X added just before it.
        QTest::newRow("deux fois le même") << QStringList{} << QStringList{u"X"_s, u"x"_s, u"Y"_s}
                                           << QStringList{u"X"_s, u"Y"_s};
    }

    void fusion()
    {
        QFETCH(QStringList, liste);
        QFETCH(QStringList, ajouts);
        QFETCH(QStringList, attendue);
        QCOMPARE(AttacheRemise::fusionner(liste, ajouts), attendue);
    }

    void bilan()
    {
        QCOMPARE(AttacheRemise::bilan(1, 4), u"1 référence ajoutée, 4 au total."_s);
        // French keeps the singular for zero, so the plural starts at two.
        QCOMPARE(AttacheRemise::bilan(0, 3), u"0 référence ajoutée, 3 au total."_s);
        QCOMPARE(AttacheRemise::bilan(2, 5), u"2 références ajoutées, 5 au total."_s);
    }

    // The rules of the server offered in an alert; the chosen one saved with its merged list.
    void attacher()
    {
        QWidget fenetre;
        fenetre.show();
        // Started detached because the operation waits for an answer that this same function gives
        // further down.
        lancerDetache(AttacheRemise::attacher(origine(), {u"P-A"_s, u"p-a"_s, u"P-B"_s}, &fenetre));
        QTRY_VERIFY(boiteOuverte());
        // The title counts the products as passed, 3, before p-a is merged into P-A; the final
        // report counts 2.
        QCOMPARE(boiteOuverte()->text(), u"Attacher 3 produits à une remise"_s);
        auto *choix = boiteOuverte()->findChild<QComboBox *>(u"choixRemise"_s);
        QVERIFY(choix);
        QCOMPARE(choix->itemText(0), u"R001 — Remise 1"_s);
        QCOMPARE(choix->count(), 8);
        // Picks a rule other than the first, so a save that ignored the choice would show as R001.
        choix->setCurrentIndex(1);
        repondre(u"Attacher"_s);
        // The text is part of the wait because the first alert may still be open when the polling
        // starts.
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text() == u"Remise R002"_s);
        QVERIFY(boiteOuverte()->informativeText().contains(u"2 références ajoutées, 2 au total."_s));
        QCOMPARE(envoiReferences(banc.serveur), u"R002=P-A,P-B"_s);
        repondre(u"OK"_s);
    }

    void sansReferenceNiRemise()
    {
        QWidget fenetre;
        fenetre.show();
        lancerDetache(AttacheRemise::attacher(origine(), {}, &fenetre));
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Aucune référence"_s);
        repondre(u"OK"_s);
        // Without this wait, the next check for an open box could be met by the alert just
        // answered.
        QTRY_VERIFY(!boiteOuverte());

        // The server unreachable and nothing cached: no rule to offer.
        Panne p;
        p.point = u"tl/bloc/app|liste"_s;
        p.coupure = true;
        p.fois = -1;
        banc.serveur.panne(p);
        lancerDetache(AttacheRemise::attacher(origine(), {u"A"_s}, &fenetre));
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Aucune remise"_s);
        repondre(u"OK"_s);
    }

    // A refused save, or a session that moved to another company while the rules were offered
    // (the rule of that number there is never written): the alert says why.
    void echecEnregistrement_data()
    {
        QTest::addColumn<bool>("autreSociete");
        QTest::addColumn<QString>("motif");
        QTest::addColumn<int>("envois");
        // The save does leave, once, and the server's own message must reach the user.
        QTest::newRow("refus du serveur") << false << u"Remise verrouillée"_s << 1;
        QTest::newRow("autre société") << true
                                       << u"Cette fiche de « Atelier Durand » n'est plus envoyée : "
                                          u"la session est passée à une autre société."_s
                                       << 0;
    }
    void echecEnregistrement()
    {
        QFETCH(bool, autreSociete);
        QFETCH(QString, motif);
        QFETCH(int, envois);
        QWidget fenetre;
        fenetre.show();
        // The refusal is armed in both cases. After a company switch it must never be met, so the
        // reason shown has to be the switch and the count of saves zero.
        Panne p;
        p.point = u"enregistrer"_s;
        p.erreur = u"Remise verrouillée"_s;
        banc.serveur.panne(p);
        lancerDetache(AttacheRemise::attacher(origine(), {u"P-A"_s}, &fenetre));
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Attacher 1 produit à une remise"_s);
        // The origin was taken when the operation started, with company 3; switching now, with the
        // alert open, makes it out of date before the answer.
        if (autreSociete)
            auth->choisirSociete({5, u"Durand Négoce"_s});
        repondre(u"Attacher"_s);
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text() == u"Remise non modifiée"_s);
        QVERIFY2(boiteOuverte()->informativeText().contains(motif),
                 qPrintable(boiteOuverte()->informativeText()));
        QCOMPARE(banc.nombre(u"enregistrer"_s), envois);
        repondre(u"OK"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_AttacheRemise)
#include "tst_AttacheRemise.moc"
