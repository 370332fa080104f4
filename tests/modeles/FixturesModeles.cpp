/*
 * Builds fixed print data for a template and reads rendered PDF bytes back as text, so tests can
 * compare what went in with what came out. The line rows are generated from the template's own
 * columns and stored under its element ids, so the data has to be rendered with the same template.
 * Reading back goes through QtPdf in process, or through command-line tools that share one helper
 * working on a temporary file.
 */
#include "Attente.h"
#include "FixturesModeles.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace fixtures {

namespace {

LigneBrute::Valeur v(const QJsonValue &j) { return LigneBrute::Valeur::depuisJSON(j); }

// Returns the tool's standard output, or an empty string when the temporary file cannot be opened
// or the tool does not start, so a caller's search for expected words then fails. The file exists
// only while this function runs.
QString sortieOutil(const QString &outil, const QStringList &arguments, const QByteArray &pdf)
{
    QTemporaryFile fichier;
    if (!fichier.open())
        return QString();
    fichier.write(pdf);
    // The tool opens the file by its name while this object still holds it, so bytes left in the
    // buffer would make it read a shortened PDF.
    fichier.flush();
    QProcess p;
    // pdftotext writes to "-" (standard output); pdfinfo always does.
    QStringList tous = arguments;
    tous.append(fichier.fileName());
    // The order of the arguments counts: pdftotext takes the input file first and the output
    // second.
    if (outil == u"pdftotext")
        tous.append(u"-"_s);
    p.start(outil, tous);
    p.waitForFinished(essai::delaiEchelle(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QByteArray logo()
{
    QImage image(240, 120, QImage::Format_RGB32);
    // Blue exceeds red by 130 here (160 against 30), which leaves room above the difference of 60
    // that the rendering tests ask of a sampled pixel.
    image.fill(QColor(30, 80, 160));
    QPainter p(&image);
    p.fillRect(QRect(20, 20, 80, 80), Qt::white);
    p.end();
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

DonneesModele document(const ModeleDoc &modele, int lignes, int lignesTexte)
{
    DonneesModele d;
    // Linked fields are keyed by the link column and the field, as in "Id Client>Nom"; purchases
    // link to the supplier instead.
    const QString lien = modele.table == u"Achats" ? u"Id Fournisseur>"_s : u"Id Client>"_s;
    const QMap<QString, QJsonValue> valeurs{
        {u"Numéro"_s, u"F-2025-0001"_s},
        {u"Date"_s, u"2025-03-05"_s},
        {u"Echéance"_s, u"2025-04-04"_s},
        {u"Référence Client"_s, u"Chantier Lefèvre"_s},
        {u"Réf Client"_s, u"Chantier Lefèvre"_s},
        {u"Référence"_s, u"Chantier Lefèvre"_s},
        {u"Mode Livraison"_s, u"Transporteur"_s},
        {u"Montant HT"_s, 1000.0},
        {u"Montant TTC"_s, 1175.5},
        {u"Solde"_s, 375.5},
        {u"I-Mode de réglement"_s, u"Virement, acompte de 30 % à la commande"_s},
        {u"D-Facturation|Nom"_s, u"Durand SA"_s},
        {u"D-Facturation|Contact"_s, u"M. Paul Durand"_s},
        {u"D-Facturation|Adresse"_s, u"3 rue Haute"_s},
        {u"D-Facturation|CP"_s, u"75001"_s},
        {u"D-Facturation|Ville"_s, u"Paris"_s},
        {u"D-Facturation|SIRET"_s, u"123 456 789 00012"_s},
        {u"D-Facturation|Id TVA"_s, u"FR12123456789"_s},
        {lien + u"Nom"_s, u"Durand SA"_s},
        {lien + u"Adresse"_s, u"3 rue Haute"_s},
        {lien + u"Code Postal"_s, u"75001"_s},
        {lien + u"Ville"_s, u"Paris"_s},
        {u"S:Nom"_s, u"Velcour Atelier"_s},
        {u"S:Adresse"_s, u"12 quai des Tanneurs"_s},
        {u"S:Code postal"_s, u"69002"_s},
        {u"S:Ville"_s, u"Lyon"_s},
        {u"S:N° Téléphone"_s, u"04 78 00 00 00"_s},
        {u"S:eMail"_s, u"contact@velcour.fr"_s},
        {u"S:Forme et nom"_s, u"SARL Velcour Atelier"_s},
        {u"S:Capital"_s, u"10 000"_s},
        {u"S:SIRET"_s, u"98765432100011"_s},
        {u"S:APE"_s, u"4322A"_s},
        {u"S:IBAN"_s, u"FR76 3000 6000 0112 3456 7890 189"_s},
        {u"S:BIC"_s, u"AGRIFRPP"_s},
        {u"S:Banque"_s, u"Banque du Rhône"_s},
        {u"T:Taux1"_s, u"5,5 %"_s},
        {u"T:HT1"_s, u"100,00 €"_s},
        {u"T:TVA1"_s, u"5,50 €"_s},
        {u"T:Taux2"_s, u"10 %"_s},
        {u"T:HT2"_s, u"400,00 €"_s},
        {u"T:TVA2"_s, u"40,00 €"_s},
        {u"T:Taux3"_s, u"20 %"_s},
        {u"T:HT3"_s, u"500,00 €"_s},
        {u"T:TVA3"_s, u"100,00 €"_s},
        {u"T:DateR1"_s, u"05/03/2025"_s},
        {u"T:ModeR1"_s, u"Virement"_s},
        {u"T:MontantR1"_s, u"500,00 €"_s},
        {u"T:DateR2"_s, u"20/03/2025"_s},
        {u"T:ModeR2"_s, u"Chèque"_s},
        {u"T:NoR2"_s, u"0001234"_s},
        {u"T:MontantR2"_s, u"300,00 €"_s},
    };
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
        d.valeurs.insert(it.key(), v(it.value()));
    d.logo = logo();
    for (const ElementModele &e : modele.elements) {
        if (e.genre != ElementModele::Genre::lignes)
            continue;
        DonneesEtat etat;
        QList<QStringList> chemins;
        for (const ColonneEtat &c : e.colonnes)
            chemins.append(c.chemin);
        for (int i = 0; i < lignes; ++i) {
            QList<LigneBrute::Valeur> rangee;
            for (const ColonneEtat &c : e.colonnes) {
                // Only the first step of the path chooses the value; an empty path gives an empty
                // name and ends in the numeric default.
                const QString champ = c.chemin.value(0);
                // Values follow from the row index so that tests can name them: row 11 prints
                // REF-012, and row 5 has quantity 5 % 4 + 1 = 2 and 12.5 * 6 = 75 in its other
                // numeric columns.
                if (champ == u"Référence")
                    rangee.append(v(u"REF-%1"_s.arg(i + 1, 3, 10, QChar(u'0'))));
                else if (champ == u"Texte") {
                    QStringList texte;
                    for (int t = 0; t < lignesTexte; ++t)
                        texte.append(u"Article %1, ligne %2 de la désignation"_s.arg(i + 1).arg(t + 1));
                    rangee.append(v(texte.join(u'\n')));
                } else if (champ == u"Quantité")
                    rangee.append(v(double(i % 4 + 1)));
                else
                    rangee.append(v(12.5 * (i + 1)));
            }
            etat.lignes.append(rangee);
        }
        etat.nombre = lignes;
        // Cells stand in the order of the paths stored under the same id, so both entries must
        // come from the same column list.
        d.lignes.insert(e.id, etat);
        d.lignesChemins.insert(e.id, chemins);
    }
    return d;
}

// Gives one entry per page and appends the sizes, in points, without clearing the caller's list. A
// PDF that does not load has no pages and gives an empty list.
QStringList textesPdf(const QByteArray &pdf, QList<QSizeF> *tailles)
{
    QBuffer tampon;
    tampon.setData(pdf);
    tampon.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&tampon);
    QStringList r;
    for (int i = 0; i < document.pageCount(); ++i) {
        r.append(document.getAllText(i).text());
        if (tailles)
            tailles->append(document.pagePointSize(i));
    }
    return r;
}

QString pdftotext(const QByteArray &pdf)
{
    return sortieOutil(u"pdftotext"_s, {u"-layout"_s}, pdf);
}

QString pdfinfo(const QByteArray &pdf)
{
    // The page range makes pdfinfo print one numbered size line per page instead of a single one
    // for the file.
    return sortieOutil(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"100"_s}, pdf);
}

QString pdffonts(const QByteArray &pdf)
{
    return sortieOutil(u"pdffonts"_s, {}, pdf);
}

} // namespace fixtures
