// Server-rendered PDFs: one record with one of the server's print models.

#include "Serveur.h"
#include "points/PdfEssai.h"

namespace {

// Parentheses delimit a PDF string and the backslash escapes, so each gets a backslash: "a(b)"
// becomes "a\(b\)". Without it a lone ")" in a code would end the string early. Characters outside
// Latin-1 are lost in the conversion.
QByteArray echapperPdf(const QString &texte)
{
    QByteArray r;
    for (const char c : texte.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            r += '\\';
        r += c;
    }
    return r;
}

} // namespace

// Builds a small PDF by hand, with one line of text per page naming the table, code, model and
// page. An object's number is its place in `objets` plus one: 1 catalog, 2 page tree, 3 font, then
// a page and its content for each page. Page `i` is thus object 4 + 2i and its content 5 + 2i; two
// pages use 4 to 7. Adding or moving an object means changing these formulas and the fixed
// references.
QByteArray pdfEssai(const QString &table, const QString &code, const QString &modele, int pages)
{
    QList<QByteArray> objets;
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objets.append("<< /Type /Catalog /Pages 2 0 R >>");
    objets.append("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                  QByteArray::number(pages) + " >>");
    objets.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages; ++i) {
        const QByteArray ligne =
            echapperPdf(table + QStringLiteral(" ") + code + QStringLiteral(" ") + modele +
                        QStringLiteral(" page ") + QString::number(i + 1));
        const QByteArray contenu = "BT /F1 14 Tf 72 770 Td (" + ligne + ") Tj ET";
        objets.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font "
                      "<< /F1 3 0 R >> >> /Contents " +
                      QByteArray::number(5 + 2 * i) + " 0 R >>");
        // The length covers the content alone, not the line break before "endstream".
        objets.append("<< /Length " + QByteArray::number(contenu.size()) + " >>\nstream\n" +
                      contenu + "\nendstream");
    }
    QByteArray r = "%PDF-1.4\n";
    QList<qsizetype> positions;
    for (int i = 0; i < objets.size(); ++i) {
        // Taken before the object is written, since the cross-reference table needs the byte
        // offset of its first character. The header is 9 bytes long, so the first offset is 9.
        positions.append(r.size());
        r += QByteArray::number(i + 1) + " 0 obj\n" + objets.at(i) + "\nendobj\n";
    }
    const qsizetype xref = r.size();
    // The count includes the free entry 0: two pages make 7 objects and a table of 8 entries.
    r += "xref\n0 " + QByteArray::number(objets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : positions)
        r += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    r += "trailer\n<< /Size " + QByteArray::number(objets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return r;
}

namespace {

const Inscription inscription([](Registre &r) {
    // GET with "societe", "table", "code", "modele". The model "HTML" answers a web page, "Erreur"
    // an envelope error, "Abîmé" a body that starts like a PDF and is none; a code listed in
    // "apercuEchecs" gets the envelope error "Fiche introuvable.", one in "apercuAbimes" the
    // damaged body. Otherwise a PDF of "apercuPages" pages (2 when unset).
    r.ajouter(QStringLiteral("tl/bloc/app|apercu"), {}, [](Contexte &c) {
        const Demande &d = c.demande;
        const QString modele = d.parametre(QStringLiteral("modele"));
        const QString code = d.parametre(QStringLiteral("code"));
        // The special models are tested before the code lists, so "HTML" and "Erreur" win even for
        // a listed code.
        if (modele == QStringLiteral("HTML"))
            return Reponse::html("<html><body>Rendu indisponible</body></html>",
                                 200);
        if (modele == QStringLiteral("Erreur"))
            return Reponse::erreur(QStringLiteral("Modèle d'impression inconnu."));
        if (modele == QString::fromUtf8("Abîmé") ||
            c.etat.liste(QStringLiteral("apercuAbimes")).contains(code)) {
            Reponse abime = Reponse::texte("%PDF-1.4\nceci n'est pas un document\n");
            // Declared as a PDF, so the client can only notice the damage from the body itself.
            abime.type = "application/pdf";
            return abime;
        }
        if (c.etat.liste(QStringLiteral("apercuEchecs")).contains(code))
            return Reponse::erreur(QStringLiteral("Fiche introuvable."));
        // The default of 2 also applies when the stored value is not a number.
        const int pages = c.etat.valeur(QStringLiteral("apercuPages")).toInt(2);
        Reponse reponse =
            Reponse::texte(pdfEssai(d.parametre(QStringLiteral("table")), code, modele, pages));
        reponse.type = "application/pdf";
        return reponse;
    });
});

} // namespace
