/*
 * Checks the film form and its poster handling without a server: a record row is read into
 * FilmSaisie and turned back into the fields of a save, and lists of names and information entries
 * are edited in place. Poster tests size, read and convert pictures, and the last one checks which
 * server replies are accepted. Most tests are tables, where a `_data` function supplies the rows
 * that the function of the same name runs through one by one. The picture files are built in
 * memory by the helpers at the top, some with headers altered on purpose, and written to temporary
 * folders when a file on disk is needed.
 */
#include "EnvironnementEssai.h"

#include "films/AfficheJPEG.h"
#include "films/FilmReponse.h"
#include "films/FilmSaisie.h"

#include "FilmFormat.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

using namespace Qt::StringLiterals;

namespace {

// Goes through LigneBrute, so the tests give FilmSaisie the same kind of columns as a parsed JSON
// row. The result is dereferenced without a check: `o` must be an object that depuisJSON accepts.
QMap<QString, LigneBrute::Valeur> colonnes(const QJsonObject &o)
{
    return LigneBrute::depuisJSON(o)->colonnes;
}

// An upright picture: red above, blue below.
QImage rougeSurBleu(QSize taille)
{
    QImage image(taille, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // With an odd height the middle row stays blue, since the division rounds down. Two different
    // halves let a test tell whether a picture was turned.
    for (int y = 0; y < taille.height() / 2; ++y)
        for (int x = 0; x < taille.width(); ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// The file of `image` in `format`; with `quartDeTour`, stored turned a quarter to the left with
// the EXIF orientation that sets it upright again, as a camera held sideways writes it.
QByteArray fichierImage(const QImage &image, const char *format, bool quartDeTour)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    (quartDeTour ? image.transformed(QTransform().rotate(-90)) : image).save(&tampon, format);
    if (quartDeTour) {
        // APP1 "Exif", big-endian TIFF, one entry: Orientation (0x0112) = 6, turn right.
        const QByteArray exif = QByteArray::fromHex("ffe10022") + QByteArray("Exif\0\0", 6) +
                                QByteArray::fromHex("4d4d002a000000080001011200030000000100060000"
                                                    "00000000");
        // The segment goes right after the two bytes that open a JPEG file. This makes
        // `quartDeTour` usable with JPEG only: in a PNG it would cut through the signature.
        octets.insert(2, exif);
    }
    return octets;
}

// A small grey progressive JPEG whose header declares `declaree`: its few bytes decode to a
// picture of that size.
QByteArray jpegProgressif(QSize declaree)
{
    // The real picture is tiny; only the size written in the header will be large.
    QImage image(8, 8, QImage::Format_Grayscale8);
    image.fill(128);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter ecrivain(&tampon, "jpeg");
    // Progressive mode is what makes the encoder write the SOF2 marker searched for below; a
    // baseline file would not contain it and the position would be -1.
    ecrivain.setProgressiveScanWrite(true);
    ecrivain.write(image);
    // SOF2: marker, length, precision, then height and width, big-endian.
    const qsizetype sof = octets.indexOf("\xff\xc2");
    // Each dimension takes two bytes, high byte first, so it can go up to 65535. For 20000, which
    // is 0x4E20, the bytes written are 0x4E and 0x20.
    octets[sof + 5] = char(declaree.height() >> 8);
    octets[sof + 6] = char(declaree.height());
    octets[sof + 7] = char(declaree.width() >> 8);
    octets[sof + 8] = char(declaree.width());
    return octets;
}

// A GIF whose header announces `ecran` and whose one frame, at the top left, is `image`.
QByteArray gif(QSize ecran, QSize image)
{
    QByteArray g = "GIF89a";
    // GIF stores its 16-bit numbers low byte first, the reverse of JPEG: 2100, which is 0x0834, is
    // written 0x34 then 0x08.
    const auto mot = [&g](int v) {
        g += char(v & 0xff);
        g += char((v >> 8) & 0xff);
    };
    mot(ecran.width());
    mot(ecran.height());
    // The explicit length of 9 is required: without it the text would stop at its first zero byte.
    g += QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9); // two colours
    g += ',';
    // The frame sits at the top left corner, and its own size follows, independent of the screen
    // announced above.
    mot(0);
    mot(0);
    mot(image.width());
    mot(image.height());
    g += '\0';
    // Codes of 8 bits (minimum size 7), the table cleared every 100 pixels so that they stay so.
    g += char(7);
    // With a minimum size of 7, codes start at 8 bits, so each one fills exactly one byte and
    // needs no bit packing. The decoder's table begins after code 0x81 and grows by about one
    // entry per pixel; cleared every 100 pixels, it stays below 256, where codes would widen to 9
    // bits.
    QByteArray codes;
    for (int i = 0; i < image.width() * image.height(); ++i) {
        if (i % 100 == 0)
            codes += char(0x80);
        // Pixels alternate between the two colours of the table; a code below 128 stands for the
        // colour of that index.
        codes += char(i % 2);
    }
    codes += char(0x81);
    // Image data is cut into blocks of at most 255 bytes, each preceded by its length in one byte.
    // A 20 × 20 frame gives 400 pixels, 4 clears and 1 end code, so 405 bytes in blocks of 255 and
    // 150.
    for (qsizetype i = 0; i < codes.size(); i += 255) {
        const QByteArray bloc = codes.mid(i, 255);
        g += char(bloc.size());
        g += bloc;
    }
    // A block of length zero closes the image data, and the semicolon closes the file.
    g += '\0';
    g += ';';
    return g;
}

} // namespace

class tst_FilmSaisie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A record row read into the form and the fields its save sends back.
    void lectureEtEnvoi_data()
    {
        // Each row gives a column of the record, its JSON value, the form field to look at and the
        // text that field must send.
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QJsonValue>("valeur");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("envoye");
        // Surrounding blanks of a title are sent back as they came, unlike those of names, which
        // are trimmed.
        QTest::newRow("titre") << u"Titre original"_s << QJsonValue(u" Le Titre "_s) << u"titreOriginal"_s << u" Le Titre "_s;
        QTest::newRow("année nombre") << u"Année"_s << QJsonValue(1999) << u"annee"_s << u"1999"_s;
        QTest::newRow("sortie") << u"Date de sortie"_s << QJsonValue(u"2021-03-05 10:00:00"_s) << u"sortie"_s << u"2021-03-05"_s;
        // The all-zero date means no date: it is sent back empty.
        QTest::newRow("sortie nulle") << u"Date de sortie"_s << QJsonValue(u"0000-00-00"_s) << u"sortie"_s << QString();
        // The form shows hours and minutes, so the seconds are lost on the way: 6330 s is 1 h 45
        // min 30 s, shown as 1:45 and sent as 6300.
        QTest::newRow("durée") << u"Durée"_s << QJsonValue(6330) << u"duree"_s << u"6300"_s;
        // A duration that arrives as text is not read, even when it holds digits, and counts as
        // none.
        QTest::newRow("durée texte") << u"Durée"_s << QJsonValue(u"6330"_s) << u"duree"_s << u"0"_s;
        // Names are split at line ends, trimmed, and empty ones dropped, then joined again by a
        // single carriage return.
        QTest::newRow("acteurs") << u"Acteurs"_s << QJsonValue(u"A\r\n\r\n  B  "_s) << u"acteurs"_s << u"A\rB"_s;
        // An entry without a tab has a type and no value; it is sent back with the tab, so the
        // text differs slightly from the one read.
        QTest::newRow("infos") << u"Infos"_s << QJsonValue(u"Budget\t2 M€\rSon"_s) << u"infos"_s << u"Budget\t2 M€\rSon\t"_s;
        QTest::newRow("masquées") << u"Masquées"_s << QJsonValue(u"x"_s) << u"masquees"_s << u"x"_s;
        QTest::newRow("document") << u"Document local"_s << QJsonValue(u"/films/a.mkv"_s) << u"document"_s << u"/films/a.mkv"_s;
        QTest::newRow("booléen") << u"Statut"_s << QJsonValue(true) << u"statut"_s << u"Oui"_s;
    }
    void lectureEtEnvoi()
    {
        QFETCH(QString, colonne);
        QFETCH(QJsonValue, valeur);
        QFETCH(QString, champ);
        QFETCH(QString, envoye);
        const FilmSaisie s = FilmSaisie::depuis(colonnes({{colonne, valeur}}));
        // An empty duration has to give zero seconds rather than no value, since most rows here
        // carry no duration at all. The check below also protects the dereference.
        const std::optional<qint64> secondes = FilmFormat::secondes(s.duree);
        QVERIFY(secondes);
        const Formulaire f = s.champs(u"tampon"_s, *secondes);
        // The save sends its full set of 18 fields even though the row read holds a single column.
        QCOMPARE(f.size(), 18);
        QCOMPARE(f.value(u"modification"_s), u"tampon"_s);
        QCOMPARE(f.value(champ), envoye);
    }

    // Each reading gives the information entries new ids. The comparison of two forms must ignore
    // them, otherwise two readings of the same row would look like different contents.
    void lectureDeuxFoisEgale()
    {
        const auto c = colonnes({{u"Infos"_s, u"Budget\t2 M€\rSon\tDolby"_s}});
        const FilmSaisie a = FilmSaisie::depuis(c);
        const FilmSaisie b = FilmSaisie::depuis(c);
        QVERIFY(a.infos.first().id != b.infos.first().id);
        QCOMPARE(a, b);
    }

    void dureesAffichees_data()
    {
        QTest::addColumn<QJsonValue>("valeur");
        QTest::addColumn<QString>("affichee");
        QTest::newRow("6330") << QJsonValue(6330) << u"1:45"_s;
        // Less than a minute still shows as 0:00, whereas a duration of exactly zero shows
        // nothing.
        QTest::newRow("59") << QJsonValue(59) << u"0:00"_s;
        QTest::newRow("0") << QJsonValue(0) << QString();
        QTest::newRow("texte") << QJsonValue(u"100"_s) << QString();
        QTest::newRow("absente") << QJsonValue() << QString();
    }
    void dureesAffichees()
    {
        QFETCH(QJsonValue, valeur);
        QFETCH(QString, affichee);
        QJsonObject o;
        // A null value stands for the column being missing from the row, not for a column holding
        // null.
        if (!valeur.isNull())
            o.insert(u"Durée"_s, valeur);
        QCOMPARE(FilmSaisie::depuis(colonnes(o)).duree, affichee);
    }

    void ajoutNoms_data()
    {
        // `reste` is what must remain in the input after the call: nothing once the name is in the
        // list, whether just added or already there, but the typed blanks when there was no name
        // to add.
        QTest::addColumn<QStringList>("avant");
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<QStringList>("apres");
        QTest::addColumn<QString>("reste");
        QTest::newRow("blancs autour") << QStringList{u"A"_s} << u" \tB  "_s << QStringList{u"A"_s, u"B"_s} << QString();
        QTest::newRow("déjà là") << QStringList{u"Anne"_s} << u"Anne"_s << QStringList{u"Anne"_s} << QString();
        QTest::newRow("autre casse") << QStringList{u"Anne"_s} << u"anne"_s << QStringList{u"Anne"_s, u"anne"_s} << QString();
        // The accents are typed here as separate combining characters. The name must be recognised
        // as the one already listed, while a difference of case makes a different name.
        QTest::newRow("accent décomposé") << QStringList{u"Hélène"_s} << u"He\u0301le\u0300ne"_s << QStringList{u"Hélène"_s} << QString();
        QTest::newRow("blancs seuls") << QStringList{} << u"   "_s << QStringList{} << u"   "_s;
    }
    void ajoutNoms()
    {
        QFETCH(QStringList, avant);
        QFETCH(QString, saisi);
        QFETCH(QStringList, apres);
        QFETCH(QString, reste);
        // Both arguments are changed in place, so `avant` holds the resulting list from here on.
        FilmSaisie::ajouterNom(saisi, avant);
        QCOMPARE(avant, apres);
        QCOMPARE(saisi, reste);
    }

    void deplacements_data()
    {
        // The destination is a gap in the list as it stood before the move, from 0 to 4 for four
        // names. Moving A from 0 to 2 therefore puts it before C and gives B, A, C, D.
        QTest::addColumn<QList<int>>("sources");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("apres");
        QTest::newRow("dernier en tête") << QList<int>{3} << 0 << QStringList{u"D"_s, u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("premier à la fin") << QList<int>{0} << 4 << QStringList{u"B"_s, u"C"_s, u"D"_s, u"A"_s};
        QTest::newRow("vers le bas") << QList<int>{0} << 2 << QStringList{u"B"_s, u"A"_s, u"C"_s, u"D"_s};
        // A and C leave together and land at the end in the order they had in the list.
        QTest::newRow("deux") << QList<int>{0, 2} << 4 << QStringList{u"B"_s, u"D"_s, u"A"_s, u"C"_s};
        QTest::newRow("sur place") << QList<int>{1} << 1 << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    }
    void deplacements()
    {
        QFETCH(QList<int>, sources);
        QFETCH(int, destination);
        QFETCH(QStringList, apres);
        QStringList liste{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        // A QSet has no order, so the moved names must take theirs from the list and not from the
        // selection.
        FilmSaisie::deplacer(liste, QSet<int>(sources.cbegin(), sources.cend()), destination);
        QCOMPARE(liste, apres);
    }

    // There is at most one entry per type: adding a type already present replaces its value where
    // it stands. The input is emptied when it was used and left alone when nothing was added.
    void ajoutInfos()
    {
        QList<InfoFilm> infos;
        QString saisie = u"  2 M€ "_s;
        FilmSaisie::ajouterInfo(u"Budget"_s, saisie, infos);
        QCOMPARE(saisie, QString());
        QCOMPARE(infos.size(), 1);
        // Kept to check that replacing the value leaves the entry its identity, on which a removal
        // by id relies.
        const QUuid id = infos.first().id;
        saisie = u"Dolby"_s;
        FilmSaisie::ajouterInfo(u"Son"_s, saisie, infos);
        saisie = u" 3 M€"_s;
        FilmSaisie::ajouterInfo(u"Budget"_s, saisie, infos);
        QCOMPARE(infos.size(), 2);
        QCOMPARE(infos.first().id, id);
        QCOMPARE(infos.first().valeur, u"3 M€"_s);
        // A blank value neither erases the existing one nor empties the input.
        saisie = u"   "_s;
        FilmSaisie::ajouterInfo(u"Son"_s, saisie, infos);
        QCOMPARE(saisie, u"   "_s);
        QCOMPARE(infos.at(1).valeur, u"Dolby"_s);
        saisie = u"x"_s;
        // Without a type there is nothing to file the value under, so it stays in the input.
        FilmSaisie::ajouterInfo(QString(), saisie, infos);
        QCOMPARE(infos.size(), 2);
        QCOMPARE(saisie, u"x"_s);
    }

    void anneeRecherche_data()
    {
        // Only a year at the start of the text counts: "1999-2000" gives 1999, while "vers 1950"
        // gives none because it starts with a word.
        QTest::addColumn<QString>("annee");
        QTest::addColumn<int>("attendue"); // 0: none
        QTest::newRow("1999") << u"1999"_s << 1999;
        QTest::newRow("intervalle") << u"1999-2000"_s << 1999;
        QTest::newRow("vide") << QString() << 0;
        QTest::newRow("texte") << u"vers 1950"_s << 0;
    }
    void anneeRecherche()
    {
        QFETCH(QString, annee);
        QFETCH(int, attendue);
        QCOMPARE(anneeFilm(annee).value_or(0), attendue);
    }

    void taillesJPEG_data()
    {
        // Only the height is limited, to 1500, and the width follows in proportion: 3000 × 4500 is
        // divided by 3, while 6000 × 1000 goes unchanged however wide it is.
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("envoyee");
        QTest::newRow("3000 × 4500") << QSize(3000, 4500) << QSize(1000, 1500);
        // The width is rounded to the nearest pixel: 999 × 1500 / 2999 is about 499.7, hence 500.
        QTest::newRow("999 × 2999") << QSize(999, 2999) << QSize(500, 1500);
        QTest::newRow("800 × 600") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("6000 × 1000") << QSize(6000, 1000) << QSize(6000, 1000);
        // An exact half goes up: 3 × 1500 / 3000 is 1.5, hence 2.
        QTest::newRow("moitié arrondie") << QSize(3, 3000) << QSize(2, 1500);
    }
    void taillesJPEG()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, envoyee);
        QCOMPARE(AfficheJPEG::tailleEnvoyee(source), envoyee);
    }

    // A picture file read straight at the size sent, upright.
    void lectureFichierReduite_data()
    {
        // `droite` is the size of the picture once upright. The EXIF row is stored as 600 × 300,
        // and the limit must apply after turning: applied to the stored height, it would give 150
        // × 300 instead of 75 × 150.
        QTest::addColumn<QSize>("droite");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("quartDeTour");
        QTest::addColumn<QSize>("attendue");
        QTest::newRow("JPEG en hauteur") << QSize(300, 600) << "JPG"_ba << false << QSize(75, 150);
        QTest::newRow("JPEG tourné par EXIF")
            << QSize(300, 600) << "JPG"_ba << true << QSize(75, 150);
        QTest::newRow("PNG en largeur") << QSize(600, 300) << "PNG"_ba << false << QSize(300, 150);
        // A picture already under the limit keeps its size; it is never enlarged.
        QTest::newRow("sous la borne") << QSize(80, 100) << "JPG"_ba << false << QSize(80, 100);
    }
    void lectureFichierReduite()
    {
        QFETCH(QSize, droite);
        QFETCH(QByteArray, format);
        QFETCH(bool, quartDeTour);
        QFETCH(QSize, attendue);
        QTemporaryDir dossier;
        // The name has no extension, so the format has to be recognised from the contents.
        QFile f(dossier.filePath(u"photo"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fichierImage(rougeSurBleu(droite), format.constData(), quartDeTour));
        // Closing flushes the buffered bytes to disk before the file is opened again for reading.
        f.close();
        const QImage lue = AfficheJPEG::lireFichier(f.fileName(), 150);
        QCOMPARE(lue.size(), attendue);
        // The samples are taken in the middle of each half, far from the border between the
        // colours, which reducing and compressing blur. The thresholds below allow for small
        // shifts in colour.
        const QColor haut = lue.pixelColor(lue.width() / 2, lue.height() / 4);
        const QColor bas = lue.pixelColor(lue.width() / 2, lue.height() * 3 / 4);
        QVERIFY2(haut.red() > 200 && haut.blue() < 60, qPrintable(haut.name()));
        QVERIFY2(bas.blue() > 200 && bas.red() < 60, qPrintable(bas.name()));
    }

    // Files whose header says something else than their picture: a size nothing could hold is
    // refused before decoding (a progressive JPEG keeps the whole picture while reducing it),
    // and the bound holds on the shape of the picture read, not on the header's.
    void lectureFichierHostile_data()
    {
        // An empty expected size means that the file must be refused.
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QSize>("attendue");
        // A few hundred bytes announce 400 million pixels, so the refusal has to come from the
        // header alone.
        QTest::newRow("JPEG progressif 20000 × 20000")
            << jpegProgressif(QSize(20000, 20000)) << QSize();
        QTest::newRow("JPEG progressif 60000 × 60000")
            << jpegProgressif(QSize(60000, 60000)) << QSize();
        // The same kind of file with a reasonable size is accepted, which shows that the refusal
        // concerns the size and not progressive files as such.
        QTest::newRow("JPEG progressif 2000 × 2000")
            << jpegProgressif(QSize(2000, 2000)) << QSize(150, 150);
        // The screen is 2100 × 300 and the frame 20 × 160; the result has the proportions of the
        // screen, halved to 1050 × 150.
        QTest::newRow("GIF plus large que son image")
            << gif(QSize(2100, 300), QSize(20, 160)) << QSize(1050, 150);
        QTest::newRow("GIF plus grand que son image")
            << gif(QSize(3000, 3000), QSize(20, 20)) << QSize(150, 150);
    }
    void lectureFichierHostile()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QSize, attendue);
        QTemporaryDir dossier;
        QFile f(dossier.filePath(u"affiche"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(octets);
        f.close();
        const QImage lue = AfficheJPEG::lireFichier(f.fileName(), 150);
        if (attendue.isEmpty()) // refused
            QVERIFY(lue.isNull());
        else
            QCOMPARE(lue.size(), attendue);
    }

    // The second argument limits the height: 30 × 45 becomes 20 × 30. Transparency must turn white
    // here too. An empty image gives no bytes and unreadable bytes give a null image, so callers
    // test the result instead of catching an error.
    void conversionJPEG()
    {
        QImage image(30, 45, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        const QByteArray jpeg = AfficheJPEG::convertir(image, 30);
        const QImage relue = AfficheJPEG::lire(jpeg);
        QCOMPARE(relue.size(), QSize(20, 30));
        QVERIFY(relue.pixelColor(10, 15).lightness() > 245);
        QVERIFY(AfficheJPEG::convertir(QImage()).isEmpty());
        QVERIFY(AfficheJPEG::lire("pas une image").isNull());
    }

    // Missing keys are accepted, down to a reply with nothing but "ok". A key that is present with
    // the wrong type rejects the whole reply, even when the rest could be read.
    void reponse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lisible");
        QTest::newRow("complète") << QByteArray(R"({"ok":true,"film":{"Id":1},"affiche":true,"modification":"m","id":4,"data":"AA=="})") << true;
        QTest::newRow("vide") << QByteArray(R"({"ok":true})") << true;
        // The number must be a JSON number: the same digits in quotes are not converted.
        QTest::newRow("id texte") << QByteArray(R"({"id":"4"})") << false;
        QTest::newRow("affiche nombre") << QByteArray(R"({"affiche":1})") << false;
        QTest::newRow("film liste") << QByteArray(R"({"film":[]})") << false;
    }
    void reponse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lisible);
        const auto r = FilmReponse::depuisJSON(QJsonDocument::fromJson(json).object());
        QCOMPARE(r.has_value(), lisible);
    }
};

// The test class carries Q_OBJECT in a .cpp file, so its generated moc code is included after the
// definition.
TAVOREL_ESSAI_MAIN_IHM(tst_FilmSaisie)
#include "tst_FilmSaisie.moc"
