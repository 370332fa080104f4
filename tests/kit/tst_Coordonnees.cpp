/*
 * Checks how tab-separated contact text becomes a list of entries, and what is then derived from
 * such entries: kind, link, display label, main telephone and the e-mail address suited to a
 * document. Where a slot has a twin ending in _data, Qt Test runs the twin first to fill the rows,
 * then the slot once per row. The parsing test goes through the text constructor, while the tests
 * on links, telephones and e-mail choice build entries by hand, so they don't depend on parsing.
 */
#include "Coordonnees.h"
#include "EnvironnementEssai.h"

using Genre = Coordonnees::Genre;
using Genres = QList<Genre>;

namespace {
Coordonnees::Entree entree(Genre genre, const QString &valeur, const QString &libelle = {})
{
    // The braces follow the order label, value, kind, not the parameter order. Label and value are
    // both QString, so swapping them would still compile.
    return {libelle, valeur, genre};
}
// Fills the list directly instead of parsing, so a test can pair a kind with a label that wouldn't
// produce it.
Coordonnees avec(QList<Coordonnees::Entree> entrees)
{
    Coordonnees c;
    c.entrees = std::move(entrees);
    return c;
}
} // namespace

class tst_Coordonnees : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lecture_data()
    {
        // Names and types here must match the QFETCH calls in lecture(), which look the columns up
        // by name at run time.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("libelles");
        QTest::addColumn<QStringList>("valeurs");
        QTest::addColumn<Genres>("genres");
        // CR and LF each end a line. "Note" has no tab and "Fax" only a blank value, so both are
        // dropped along with the empty line, which leaves three of the five labels.
        QTest::newRow("retours mêlés")
            << "Tél. bureau\t01 23 45 67 89\rPortable\t06 12 34 56 78\rNote\r\rFax\t \neMail\ta@b.fr"
            << QStringList{"Tél. bureau", "Portable", "eMail"}
            << QStringList{"01 23 45 67 89", "06 12 34 56 78", "a@b.fr"}
            << Genres{Genre::telephone, Genre::mobile, Genre::email};
        // A CR LF pair adds no entry of its own, nor does the blank line before "Site".
        QTest::newRow("CR LF") << "Tél\t01\r\nMobile\t06\r\n\r\nSite\twww.x.fr\r\n"
                               << QStringList{"Tél", "Mobile", "Site"}
                               << QStringList{"01", "06", "www.x.fr"}
                               << Genres{Genre::telephone, Genre::mobile, Genre::web};
        // Only the first tab separates label from value; the second one stays inside the value.
        QTest::newRow("tab dans la valeur") << "Bureau\t01 23\tposte 5" << QStringList{"Bureau"}
                                            << QStringList{"01 23\tposte 5"}
                                            << Genres{Genre::autre};
        // A missing label doesn't drop the entry. The kind comes from the label, not from the
        // digits, so this number is autre.
        QTest::newRow("sans libellé") << "\t06 00 00 00 00" << QStringList{""}
                                      << QStringList{"06 00 00 00 00"} << Genres{Genre::autre};
        // Both sides are trimmed, including the trailing tab that belongs to the value, but the
        // inner space of "eMail 2" stays.
        QTest::newRow("blancs") << "  eMail 2 \t  x@y.fr\t " << QStringList{"eMail 2"}
                                << QStringList{"x@y.fr"} << Genres{Genre::email};
        QTest::newRow("vide") << "" << QStringList{} << QStringList{} << Genres{};
        QTest::newRow("lignes vides") << "\n\r\n\r" << QStringList{} << QStringList{} << Genres{};
    }
    void lecture()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, libelles);
        QFETCH(QStringList, valeurs);
        QFETCH(Genres, genres);
        const Coordonnees c(texte);
        // Split into one list per field, so a failure shows which field differs; the comparison
        // also fixes the order of the entries.
        QStringList l, v;
        Genres g;
        for (const auto &e : c.entrees) {
            l << e.libelle;
            v << e.valeur;
            g << e.genre;
        }
        QCOMPARE(l, libelles);
        QCOMPARE(v, valeurs);
        QCOMPARE(g, genres);
    }

    void genre_data()
    {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<Genre>("genre");
        QTest::newRow("Tél. bureau") << "Tél. bureau" << Genre::telephone;
        QTest::newRow("TÉLÉPHONE") << "TÉLÉPHONE" << Genre::telephone;
        QTest::newRow("E-Mail") << "E-Mail" << Genre::email;
        QTest::newRow("eMail 2") << "eMail 2" << Genre::email;
        QTest::newRow("Mail perso") << "Mail perso" << Genre::email;
        QTest::newRow("Portable") << "Portable" << Genre::mobile;
        QTest::newRow("Mobile") << "Mobile" << Genre::mobile;
        QTest::newRow("Site internet") << "Site internet" << Genre::web;
        QTest::newRow("Web") << "Web" << Genre::web;
        QTest::newRow("Fax") << "Fax" << Genre::fax;
        // The label starts like a telephone and ends in "fax": the telephone wins.
        QTest::newRow("Téléfax") << "Téléfax" << Genre::telephone;
        // An unrecognised label falls back to autre, as an empty one does.
        QTest::newRow("GSM") << "GSM" << Genre::autre;
        QTest::newRow("vide") << "" << Genre::autre;
    }
    void genre()
    {
        QFETCH(QString, libelle);
        QFETCH(Genre, genre);
        QCOMPARE(Coordonnees::genre(libelle), genre);
    }

    void texteGenre()
    {
        // Each kind must survive being written as text and read back, so no two of them can share
        // a text.
        for (Genre g : {Genre::email, Genre::mobile, Genre::telephone, Genre::fax, Genre::web,
                        Genre::autre})
            QCOMPARE(Coordonnees::genreDepuisTexte(Coordonnees::texteGenre(g)), g);
        // Unknown text gives no value at all, unlike genre(), which falls back to autre.
        QCOMPARE(Coordonnees::genreDepuisTexte(u"Email"), std::nullopt);
    }

    void telephonePrincipal()
    {
        const auto a = entree(Genre::telephone, "A");
        const auto b = entree(Genre::mobile, "B");
        const auto f = entree(Genre::fax, "F");
        // A mobile beats a telephone listed before it, and the first of two mobiles is taken: B,
        // not A or C.
        QCOMPARE(avec({a, b, entree(Genre::mobile, "C")}).telephonePrincipal(), b);
        QCOMPARE(avec({a, f}).telephonePrincipal(), a);
        // A fax never stands in for a telephone; with nothing else the result is absent.
        QCOMPARE(avec({f}).telephonePrincipal(), std::nullopt);
        // The fax is left out and the rest keeps its order. The parentheses around the list keep
        // the macro from splitting it at its comma.
        QCOMPARE(avec({f, a, b}).telephones(), (QList<Coordonnees::Entree>{a, b}));
    }

    void url_data()
    {
        QTest::addColumn<Genre>("genre");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("url");
        // Spaces, brackets and hyphens go, while the leading plus stays: "+1 (2) 3-4" gives
        // tel:+1234.
        QTest::newRow("mobile") << Genre::mobile << "+1 (2) 3-4" << "tel:+1234";
        QTest::newRow("sans chiffre") << Genre::telephone << "standard" << "";
        QTest::newRow("mail") << Genre::email << "a@b.fr" << "mailto:a@b.fr";
        // The scheme is recognised in capitals, so no second one is put in front.
        QTest::newRow("web http") << Genre::web << "HTTP://exemple.fr/A" << "HTTP://exemple.fr/A";
        QTest::newRow("web sans schéma") << Genre::web << "exemple.fr" << "https://exemple.fr";
        // A fax has no link even though its value holds digits.
        QTest::newRow("fax") << Genre::fax << "01 02" << "";
        QTest::newRow("autre") << Genre::autre << "x" << "";
        QTest::newRow("web invalide") << Genre::web << "exemple fr" << "";
    }
    void url()
    {
        QFETCH(Genre, genre);
        QFETCH(QString, valeur);
        QFETCH(QString, url);
        const auto lien = entree(genre, valeur).url();
        // An empty expected text stands for "no link", which the QString column can't express
        // otherwise.
        if (url.isEmpty())
            QCOMPARE(lien, std::nullopt);
        else
            QCOMPARE(lien, QUrl(url));
    }

    void emailPourDocument_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("libelles");
        QTest::addColumn<QString>("attendu");
        // A quote prefers "eMail 3" (v1) over the plain "eMail" before it. The next rows remove
        // that choice step by step: plain "eMail", then the first e-mail entry, then an empty
        // text.
        QTest::newRow("devis email3") << "Devis" << QStringList{"eMail", "eMail 3"} << "v1";
        QTest::newRow("devis email") << "Devis" << QStringList{"Mail perso", "eMail"} << "v1";
        QTest::newRow("devis premier") << "Devis" << QStringList{"Mail perso"} << "v0";
        QTest::newRow("aucun") << "Devis" << QStringList{} << "";
        // Invoices prefer the second address, and "E Mail 2" is recognised despite its space and
        // capitals.
        QTest::newRow("factures") << "Factures" << QStringList{"eMail", "E Mail 2"} << "v1";
        // Orders prefer the plain "eMail" (v1) even when "eMail 2" comes first.
        QTest::newRow("commandes") << "Commandes" << QStringList{"eMail 2", "eMail"} << "v1";
    }
    void emailPourDocument()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, libelles);
        QFETCH(QString, attendu);
        Coordonnees c;
        // A telephone labelled "eMail 3" heads the list in every row, so choosing by label without
        // checking the kind would return "tel".
        c.entrees.append(entree(Genre::telephone, "tel", "eMail 3"));
        // The number in each value is the index of its label, not of the entry, so the telephone
        // above doesn't shift it.
        for (qsizetype i = 0; i < libelles.size(); ++i)
            c.entrees.append(entree(Genre::email, "v" + QString::number(i), libelles[i]));
        QCOMPARE(c.emailPourDocument(table), attendu);
    }

    void libelleAffiche()
    {
        // Numbered e-mail labels are shown by their use, however they are spelt; the plain "Email"
        // below is returned unchanged.
        QCOMPARE(entree(Genre::email, "x", "E Mail 2").libelleAffiche(), QStringLiteral("eMail Compta"));
        QCOMPARE(entree(Genre::email, "x", "email3").libelleAffiche(),
                 QStringLiteral("eMail Commercial"));
        QCOMPARE(entree(Genre::email, "x", "Email").libelleAffiche(), QStringLiteral("Email"));
        QCOMPARE(entree(Genre::email, "x", "Email").id(), QStringLiteral("Email\tx"));
    }

    void chiffres()
    {
        // The plus goes too, unlike in a tel: link, and a digit of another script is kept as it
        // is, not converted.
        QCOMPARE(Coordonnees::chiffres(u"+33 06.12-٣"), QStringLiteral("330612٣"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
TAVOREL_ESSAI_MAIN(tst_Coordonnees)
#include "tst_Coordonnees.moc"
