/*
 * Turns JSON rows into status pictures with VueIconeEtat::contenu and compares them, flattened to
 * text, with the string expected for each case. The current day is passed in as 15 March 2024, so
 * due dates and novelties give the same result whenever the test runs. Two further tests paint
 * such pictures into an image and read its pixels, which covers placing, colour and weight; the
 * tooltip under a given mouse position is checked on the same pictures.
 */
#include "gestion/VueIconeEtat.h"
#include "EnvironnementEssai.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

using namespace Qt::StringLiterals;

// The status pictures of list rows, one row of the table per marker rule.
class tst_VueIconeEtat : public QObject
{
    Q_OBJECT

    static LigneBrute ligne(const char *json)
    {
        // The parsed row is dereferenced at once: a test must pass a JSON object that LigneBrute
        // accepts.
        return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
    }

    // "symbol:tooltip" or "dot:r,g,b:tooltip" for each picture, joined by " + ".
    static QString resume(const QList<VueIconeEtat::Element> &elements)
    {
        // The order of the pictures counts, and no picture gives an empty string. A symbol without
        // tooltip keeps its colon, as in "checkmark:". The bold flag is not part of the text, so
        // cocheGrasse checks it separately.
        QStringList t;
        for (const auto &e : elements) {
            if (e.genre == VueIconeEtat::Element::Genre::pastille)
                t.append(u"dot:%1,%2,%3:"_s.arg(e.couleur.red())
                             .arg(e.couleur.green())
                             .arg(e.couleur.blue()) +
                         e.aide);
            else
                t.append(e.symbole + u':' + e.aide);
        }
        return t.join(u" + "_s);
    }

private Q_SLOTS:
    void contenu_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("attendu");
        // Sales documents: printed and mailed, archived or not.
        QTest::newRow("devis ni imprimé ni envoyé") << u"Devis"_s << QByteArray("{}")
                                                    << u"checkmark:"_s;
        // "Infos" holds one entry per line, name and value split by a tab. In the raw string \t
        // and \n are JSON escapes, decoded by the parser.
        QTest::newRow("facture imprimée")
            << u"Factures"_s << QByteArray(R"({"Infos":"Imprimé\t1"})") << u"printer:Imprimé"_s;
        // The value is a number with a decimal comma; anything above zero counts as sent.
        QTest::newRow("facture envoyée")
            << u"Factures"_s << QByteArray(R"({"Infos":"eMail\t2,5"})")
            << u"paperplane:Envoyé par e-mail"_s;
        // Unarchived and both printed and sent: the printer is shown and the tooltip names both.
        QTest::newRow("imprimée et envoyée")
            << u"Livraisons"_s << QByteArray(R"({"Infos":"Imprimé\t1\neMail\t1"})")
            << u"printer:Imprimé et envoyé"_s;
        QTest::newRow("zéro n'est pas imprimé")
            << u"Factures"_s << QByteArray(R"({"Infos":"Imprimé\t0,0"})") << u"checkmark:"_s;
        // Text that merely starts with a number is not read as 1.
        QTest::newRow("texte illisible")
            << u"Factures"_s << QByteArray(R"({"Infos":"Imprimé\t1 fois"})") << u"checkmark:"_s;
        QTest::newRow("devis archivé") << u"Devis"_s << QByteArray(R"({"Archivé":true})")
                                       << u"archivebox.fill:Archivé"_s;
        // "Archivée" is the column of the three other kinds.
        QTest::newRow("devis, mauvaise colonne")
            << u"Devis"_s << QByteArray(R"({"Archivée":true})") << u"checkmark:"_s;
        QTest::newRow("archivée imprimée")
            << u"Factures"_s << QByteArray(R"({"Archivée":true,"Infos":"Imprimé\t1"})")
            << u"printer:Archivé, imprimé"_s;
        QTest::newRow("archivée envoyée")
            << u"Factures"_s << QByteArray(R"({"Archivée":true,"Infos":"eMail\t1"})")
            << u"paperplane:Archivé, envoyé par e-mail"_s;
        // Unlike the unarchived case, sending wins here and the tooltip leaves out the printing.
        QTest::newRow("archivée des deux")
            << u"Commandes"_s
            << QByteArray(R"({"Archivée":true,"Infos":"eMail\t1\nImprimé\t1"})")
            << u"paperplane:Archivé, envoyé par e-mail"_s;
        // Only a JSON boolean archives a document; the number 1 does not.
        QTest::newRow("archive non booléenne")
            << u"Factures"_s << QByteArray(R"({"Archivée":1})") << u"checkmark:"_s;
        // Orders: the state dot.
        QTest::newRow("commande expédiée")
            << u"Commandes"_s << QByteArray(R"({"Infos":"Etat\tExpédiée"})")
            << u"checkmark: + dot:127,255,0:Expédiée"_s;
        QTest::newRow("commande en traitement")
            << u"Commandes"_s << QByteArray(R"({"Infos":"Etat\tEn traitement"})")
            << u"checkmark: + dot:255,195,0:En traitement"_s;
        QTest::newRow("commande à livrer")
            << u"Commandes"_s << QByteArray(R"({"Infos":"Etat\tAttente livraison"})")
            << u"checkmark: + dot:255,0,0:Attente livraison"_s;
        QTest::newRow("commande annulée")
            << u"Commandes"_s << QByteArray(R"({"Infos":"Etat\tAnnulée"})")
            << u"checkmark: + dot:139,0,0:Annulée"_s;
        // A state outside the four known ones adds no dot, not even a neutral one.
        QTest::newRow("commande sans état connu")
            << u"Commandes"_s << QByteArray(R"({"Infos":"Etat\tNouvelle"})") << u"checkmark:"_s;
        // Purchases: conversion, or the due date of type 8.
        QTest::newRow("achat non converti")
            << u"Achats"_s << QByteArray("{}") << u"dot:221,221,221:Non convertie"_s;
        QTest::newRow("achat converti en partie")
            << u"Achats"_s << QByteArray(R"({"Données":{"Converti":1}})")
            << u"dot:255,195,0:Convertie en partie"_s;
        // The conversion is also accepted as text: "2" works like the number 2.
        QTest::newRow("achat converti")
            << u"Achats"_s << QByteArray(R"({"Données":{"Converti":"2"}})")
            << u"dot:127,187,0:Convertie"_s;
        // 8.7 is cut down to type 8, where rounding would give 9 and lose the due date. 1 March is
        // before the 15th and 120 is still owed, so the date has passed.
        QTest::newRow("échéance dépassée")
            << u"Achats"_s
            << QByteArray(R"({"Type":8.7,"Echéance":"2024-03-01","Solde":120})")
            << u"dot:255,0,0:Échéance dépassée"_s;
        QTest::newRow("échéance à venir")
            << u"Achats"_s << QByteArray(R"({"Type":8,"Echéance":"2024-04-30","Solde":120})")
            << u"dot:127,187,0:Échéance à venir"_s;
        // Same past date as above, but a zero balance comes before any comparison of dates.
        QTest::newRow("réglée") << u"Achats"_s
                                << QByteArray(R"({"Type":8,"Echéance":"2024-03-01","Solde":0})")
                                << u"dot:127,187,0:Réglée"_s;
        QTest::newRow("à payer ce jour")
            << u"Achats"_s << QByteArray(R"({"Type":8,"Echéance":"2024-03-15","Solde":12})")
            << u"dot:255,195,0:À payer aujourd'hui"_s;
        // The type, unlike the conversion, must be a JSON number, so this row falls back to the
        // conversion dot.
        QTest::newRow("type en texte")
            << u"Achats"_s << QByteArray(R"({"Type":"8"})") << u"dot:221,221,221:Non convertie"_s;
        // Far beyond any integer: converting such a double directly would be undefined behaviour
        // in C++, so it has to end up as an ordinary purchase.
        QTest::newRow("type démesuré")
            << u"Achats"_s << QByteArray(R"({"Type":1e300})")
            << u"dot:221,221,221:Non convertie"_s;
        // Products, training, editorial pages.
        QTest::newRow("produit en ligne et nouveau")
            << u"Produits"_s << QByteArray(R"({"Online":true,"Nouveauté":"2024-03-15"})")
            << u"globe:En ligne + star.fill:Nouveauté"_s;
        QTest::newRow("produit ancien") << u"Produits"_s
                                        << QByteArray(R"({"Nouveauté":"2024-03-14"})") << u""_s;
        QTest::newRow("formation en instance")
            << u"Formation"_s << QByteArray(R"({"En instance":true})")
            << u"minus.circle.fill:En instance"_s;
        QTest::newRow("page") << u"Rédactionnels"_s << QByteArray("{}") << u"doc.fill:Page"_s;
        // A menu name changes only the tooltip of the page symbol; the globe comes in front of it.
        QTest::newRow("page de menu en ligne")
            << u"Rédactionnels"_s << QByteArray(R"({"Online":true,"Menu":"Accueil"})")
            << u"globe:En ligne + doc.fill:Page de menu"_s;
        // A tab without status pictures stays empty even when the row has a column that other tabs
        // use.
        QTest::newRow("autre onglet") << u"Répertoire"_s << QByteArray(R"({"Online":true})")
                                      << u""_s;
    }
    void contenu()
    {
        QFETCH(QString, onglet);
        QFETCH(QByteArray, json);
        QFETCH(QString, attendu);
        const QList<VueIconeEtat::Element> elements =
            VueIconeEtat::contenu(onglet, ligne(json), QDate(2024, 3, 15));
        QCOMPARE(resume(elements), attendu);
    }

    void ongletsAvecEtat()
    {
        // Eight, as many as the tabs given pictures in the table above. Names are compared with
        // their case, so "devis" is not one of them.
        QCOMPARE(VueIconeEtat::ongletsAvecEtat().size(), 8);
        QVERIFY(VueIconeEtat::ongletsAvecEtat().contains(u"Rédactionnels"_s));
        QVERIFY(!VueIconeEtat::ongletsAvecEtat().contains(u"devis"_s));
    }

    // Drawn centred in the cell, without a widget; the tooltip is the picture's under the mouse.
    void peindre()
    {
        // No date is needed: nothing in this order row depends on the day.
        const auto elements = VueIconeEtat::contenu(
            u"Commandes"_s, ligne(R"({"Infos":"Etat\tAnnulée\nImprimé\t1"})"), QDate());
        QCOMPARE(elements.size(), 2);
        QImage image(60, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        const QRect cadre(0, 0, 60, 20);
        VueIconeEtat::peindre(p, cadre, elements);
        p.end();
        // Two pictures centred in 60 pixels leave both ends of the middle line blank.
        QCOMPARE(image.pixelColor(0, 10), QColor(Qt::white));
        QCOMPARE(image.pixelColor(59, 10), QColor(Qt::white));
        bool rougeSombre = false;
        // The dot is the second picture, so it lies right of the centre at x = 30. One pixel of
        // the exact colour is enough, as the dot's edge may be blended with the white.
        for (int x = 30; x < 45; ++x)
            rougeSombre |= image.pixelColor(x, 10) == QColor(139, 0, 0);
        QVERIFY(rougeSombre);
        // Without a mouse position the tooltips of all the pictures are joined; 25 falls on the
        // printer, left of the centre, and 2 falls before the first picture.
        QCOMPARE(VueIconeEtat::aide(elements, cadre), u"Imprimé — Annulée"_s);
        QCOMPARE(VueIconeEtat::aide(elements, cadre, 25), u"Imprimé"_s);
        QCOMPARE(VueIconeEtat::aide(elements, cadre, 2), QString());
    }

    // The checkmark of a row neither printed nor sent is drawn in a bold weight: more ink than
    // the same symbol in the regular weight.
    void cocheGrasse()
    {
        const auto elements =
            VueIconeEtat::contenu(u"Devis"_s, ligne(R"({"Archivé":false})"), QDate());
        QCOMPARE(elements.size(), 1);
        QVERIFY(elements.first().gras);
        // Counts the pixels darker than grey 160 on a white ground, each comparison adding 0 or 1,
        // so faint edge pixels are left out.
        const auto encre = [](const QList<VueIconeEtat::Element> &e) {
            QImage image(40, 20, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            VueIconeEtat::peindre(p, QRect(0, 0, 40, 20), e);
            p.end();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += qGray(image.pixel(x, y)) < 160;
            return n;
        };
        // A copy: clearing its flag leaves the bold original untouched for the comparison.
        auto maigre = elements;
        maigre.first().gras = false;
        // Asks for over a quarter more ink, so slight differences in smoothing cannot pass for
        // bold: 40 dark pixels in the regular weight require at least 51 in bold. Both counts are
        // printed on failure.
        QVERIFY2(encre(elements) > encre(maigre) * 5 / 4,
                 qPrintable(u"%1 / %2"_s.arg(encre(elements)).arg(encre(maigre))));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_VueIconeEtat)
#include "tst_VueIconeEtat.moc"
