/*
 * Turns a QTextDocument into its stored string and back. Writing goes from attribueVersHtml, which
 * first asks formate whether markup is needed at all, down through contenuParagraphe and
 * ecrireRun. Reading in htmlVersAttribue rewrites the string with regular expressions into what
 * Qt's importer understands, imports it, then lets restaurerPolices repair fonts and colours on
 * the finished document. Exact font faces cross the importer disguised as background colours, so
 * the rewriting and the repair must agree on that code. Nothing is kept between calls except
 * constants built once; results live in the caller's document.
 */
#include "impression/FormatHTML.h"

#include "commun/FamillesPolices.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace FormatHTML {

namespace {

// An anchor's text is drawn like the text around it: Qt's importer would underline it and paint
// it in the link colour, which the writer would then store as the user's own formatting.
const QColor couleurLienImporte(254, 1, 1);
// The carrier of a marked font: red 254, green 0, blue the index of the name.
constexpr int rougeMarque = 254;
// Indexes run from 0 to 254, so they fit the two hex digits of the blue channel. A name beyond the
// limit gets no marker.
constexpr int nombreMaxPolicesMarquees = 255;
// A transparent pixel, in place of any image a value names outside itself.
const QString imageRefusee =
    u"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"_s;

const QRegularExpression &motifDetection()
{
    // The tag name must be followed by a space, ">" or "/>", so that a longer word starting with
    // the same letters, such as "bravo" after a "<", does not count as the tag b or br.
    static const QRegularExpression motif(
        uR"(<\s*/?\s*(?:p|br|b|strong|i|em|u|s|strike|h[1-6]|ul|ol|li|a|span|div|font|table|tr|td|blockquote)(?:\s|/?>))"_s,
        QRegularExpression::CaseInsensitiveOption);
    return motif;
}

const QRegularExpression &motifMarqueur()
{
    // Matches a list marker typed as text: a tab, the marker, a tab. In "\t1.\tPain" it covers 4
    // characters and leaves "Pain".
    static const QRegularExpression motif(u"^\t[^\t]*\t"_s);
    return motif;
}

QString echapper(const QString &texte)
{
    QString r = texte;
    // The ampersand goes first; replaced later, it would escape the entities just made and turn
    // "&lt;" into "&amp;lt;".
    r.replace(u'&', u"&amp;"_s);
    r.replace(u'<', u"&lt;"_s);
    r.replace(u'>', u"&gt;"_s);
    r.replace(u'"', u"&quot;"_s);
    return r;
}

QString famille(const QTextCharFormat &format)
{
    const QStringList familles = format.fontFamilies().toStringList();
    return familles.isEmpty() ? policeParDefaut().family() : familles.first();
}

qreal taille(const QTextCharFormat &format)
{
    // A run without a point size of its own counts as the default size, so no size is written for
    // it.
    return format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                          : policeParDefaut().pointSizeF();
}

bool gras(const QTextCharFormat &format)
{
    // Strictly above Medium: a medium weight is written as normal text, a demi-bold one as bold.
    return format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() > QFont::Medium;
}

bool estGras(const QString &style)
{
    // Judged on the name of the style, whatever its case: "SemiBold" contains "bold" and counts as
    // bold.
    return style.contains(u"bold"_s, Qt::CaseInsensitive) ||
           style.contains(u"black"_s, Qt::CaseInsensitive) ||
           style.contains(u"heavy"_s, Qt::CaseInsensitive);
}

bool estItalique(const QString &style)
{
    return style.contains(u"italic"_s, Qt::CaseInsensitive) ||
           style.contains(u"oblique"_s, Qt::CaseInsensitive);
}

struct FaceTrouvee
{
    QString famille;
    QString style;
};

std::optional<FaceTrouvee> faceParPostScript(const QString &ps)
{
    // The comparison is exact and the first face found wins. Without a match, restaurerPolices
    // removes the marker and applies no face.
    for (const FamillePolice &f : famillesInstallees())
        for (const FacePolice &face : f.membres)
            if (face.ps == ps)
                return FaceTrouvee{f.nom, face.style};
    return std::nullopt;
}

// The face of an installed family with these traits, its plainest one first; a family that is
// not installed is written under its own name.
QString postScriptDe(const QString &nomFamille, bool avecGras, bool avecItalique)
{
    for (const FamillePolice &f : famillesInstallees()) {
        if (f.nom != nomFamille)
            continue;
        const FacePolice *choisie = nullptr;
        for (const FacePolice &face : f.membres) {
            if (estGras(face.style) != avecGras || estItalique(face.style) != avecItalique)
                continue;
            // The shortest style name passes for the plainest: "Bold" (4 letters) is preferred to
            // "SemiBold" (8), though both count as bold. On equal lengths the first one stays.
            if (!choisie || face.style.size() < choisie->style.size())
                choisie = &face;
        }
        if (choisie)
            return choisie->ps;
        // No face has both traits: the family's first face stands in, and the bold or italic
        // itself is still carried by the tags ecrireRun adds.
        if (!f.membres.isEmpty())
            return f.membres.first().ps;
    }
    // Only the spaces go, and no trait is added to the name: "Ma Police" gives "MaPolice".
    return QString(nomFamille).remove(u' ');
}

QString postScript(const QTextCharFormat &format)
{
    // A name kept from a reading wins over the search by traits, which could pick another face of
    // the same family.
    const QString ps = format.stringProperty(proprietePostScript);
    if (!ps.isEmpty())
        return ps;
    return postScriptDe(famille(format), gras(format), format.fontItalic());
}

int composante(qreal valeur)
{
    // Clamping keeps the result within 0 to 255, hence within two hex digits: 0.5 gives 127.5,
    // rounded to 128, and 1.2 gives 255.
    return int(std::round(std::clamp(valeur, 0.0, 1.0) * 255.0));
}

// Lists only what differs from the default font, plus any colour set. An empty list means that the
// run needs no span, and formate relies on this to tell plain text. With `polices` false the
// family alone is left out; size and colour are still written.
QStringList declarations(const QTextCharFormat &format, bool polices)
{
    QStringList d;
    if (polices && famille(format) != policeParDefaut().family())
        d.append(u"font-family:'"_s + postScript(format) + u"',tlpolice"_s);
    // The value is in points although it is written as px; the reader turns the unit back into pt.
    // A size of 18 gives "font-size:18.00px", and a difference of 0.01 or less from the default is
    // ignored.
    if (std::abs(taille(format) - policeParDefaut().pointSizeF()) > 0.01)
        d.append(u"font-size:"_s + QString::number(taille(format), 'f', 2) + u"px"_s);
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush) {
        const QColor c = format.foreground().color().toRgb();
        if (c.isValid())
            d.append(u"color:#%1%2%3"_s.arg(composante(c.redF()), 2, 16, QLatin1Char('0'))
                         .arg(composante(c.greenF()), 2, 16, QLatin1Char('0'))
                         .arg(composante(c.blueF()), 2, 16, QLatin1Char('0')));
    }
    return d;
}

bool alignementEcrit(Qt::Alignment a)
{
    // Left, or no horizontal alignment, is the default and is not written.
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    return h == Qt::AlignRight || h == Qt::AlignHCenter || h == Qt::AlignJustify;
}

QString valeurAlignement(Qt::Alignment a)
{
    switch (a & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        return u"right"_s;
    case Qt::AlignHCenter:
        return u"center"_s;
    // Anything but right and centre ends here, left included, so callers check alignementEcrit
    // first.
    default:
        return u"justify"_s;
    }
}

// The blocks that are paragraphs of the text: an empty last block is what a final line feed
// leaves, not a paragraph.
QList<QTextBlock> paragraphes(const QTextDocument &document)
{
    QList<QTextBlock> r;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        r.append(b);
    // A document of a single block keeps it even when empty.
    if (r.size() > 1 && r.last().text().isEmpty())
        r.removeLast();
    return r;
}

// Must test everything that ecrireRun and attribueVersHtml can write: an attribute missing here
// would be lost, since a document found unformatted is stored as its bare text.
bool formate(const QTextDocument &document, bool polices)
{
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (b.textList() || alignementEcrit(b.blockFormat().alignment()))
            return true;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (gras(f) || f.fontItalic() || f.fontUnderline() || f.fontStrikeOut() ||
                (f.isAnchor() && !f.anchorHref().isEmpty()) || !declarations(f, polices).isEmpty())
                return true;
        }
    }
    return false;
}

QString ecrireRun(const QString &texte, const QTextCharFormat &f, bool polices)
{
    QString r = echapper(texte);
    if (r.isEmpty())
        return r;
    // After the escaping, otherwise the br tag itself would be escaped and show up as text.
    r.replace(QChar::LineSeparator, u"<br>"_s);
    // Each tag wraps the previous result, so b ends up innermost, then i, u, s, the span, and the
    // link outside. The reader gives links a provisional colour; with the span inside the link,
    // the run's own colour prevails over it.
    if (gras(f))
        r = u"<b>"_s + r + u"</b>"_s;
    if (f.fontItalic())
        r = u"<i>"_s + r + u"</i>"_s;
    if (f.fontUnderline())
        r = u"<u>"_s + r + u"</u>"_s;
    if (f.fontStrikeOut())
        r = u"<s>"_s + r + u"</s>"_s;
    const QStringList d = declarations(f, polices);
    if (!d.isEmpty())
        r = u"<span style=\""_s + echapper(d.join(u';')) + u"\">"_s + r + u"</span>"_s;
    // An anchor without an address is only a named place and gets no tag.
    if (f.isAnchor() && !f.anchorHref().isEmpty())
        r = u"<a href=\""_s + echapper(f.anchorHref()) + u"\">"_s + r + u"</a>"_s;
    return r;
}

QString contenuParagraphe(const QTextBlock &bloc, bool polices)
{
    int debut = 0;
    // In a list the li tag stands for the marker, so a marker present in the text is skipped;
    // otherwise it would appear twice.
    if (bloc.textList()) {
        const auto m = motifMarqueur().match(bloc.text());
        if (m.hasMatch())
            debut = int(m.capturedLength());
    }
    QString contenu;
    for (auto it = bloc.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Fragment positions count from the start of the document; the marker's length counts from
        // the start of the block.
        const int position = fragment.position() - bloc.position();
        QString texte = fragment.text();
        if (position + texte.size() <= debut)
            continue;
        // The marker may end inside a fragment: with debut at 4, the fragment "\t1.\tPain"
        // starting at 0 keeps "Pain". A fragment lying wholly within the marker was skipped above.
        if (position < debut)
            texte = texte.mid(debut - position);
        // This character holds the place of an embedded object such as an image, which the written
        // value does not carry.
        texte.remove(QChar::ObjectReplacementCharacter);
        contenu += ecrireRun(texte, fragment.charFormat(), polices);
    }
    return contenu;
}

std::optional<QImage> imageData(const QUrl &url)
{
    // Large enough for a pasted logo; a bigger payload or picture is refused undecoded.
    constexpr qsizetype tailleMax = 8 * 1024 * 1024;
    constexpr int coteMax = 8000;
    const QString texte = url.toString(QUrl::FullyEncoded);
    const qsizetype virgule = texte.indexOf(u',');
    // A first bound on the encoded text, before any decoding. Base64 takes 4 characters for 3
    // bytes, so a payload at the limit needs about 1.33 times its size and passes under the factor
    // of 2. The exact limit is applied to the decoded bytes below.
    if (virgule < 0 || texte.size() > tailleMax * 2)
        return std::nullopt;
    // Skips the 5 characters of "data:", a scheme the caller has already checked. For
    // "data:image/png;base64,..." the comma is at 21 and the header is the 16 characters
    // "image/png;base64".
    const QString entete = texte.mid(5, virgule - 5);
    if (!entete.startsWith(u"image/"_s, Qt::CaseInsensitive))
        return std::nullopt;
    const QByteArray charge = texte.mid(virgule + 1).toLatin1();
    // Percent escapes are undone before base64, because the URL may carry "+", "/" or "=" in
    // escaped form.
    QByteArray octets = entete.endsWith(u";base64"_s, Qt::CaseInsensitive)
                            ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(charge))
                            : QByteArray::fromPercentEncoding(charge);
    if (octets.size() > tailleMax)
        return std::nullopt;
    QBuffer tampon(&octets);
    QImageReader lecteur(&tampon);
    // Asks for the dimensions before the pixels are read, so an oversized picture costs no large
    // allocation. A picture whose size cannot be told is refused too.
    const QSize dimensions = lecteur.size();
    if (!dimensions.isValid() || dimensions.width() > coteMax || dimensions.height() > coteMax)
        return std::nullopt;
    QImage image = lecteur.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Restores the faces carried by the background markers, then turns fonts that came from
// elsewhere into the default family, keeping size, bold and italic.
void restaurerPolices(QTextDocument &document, const QStringList &noms)
{
    QSet<QString> famillesRestaurees;
    QList<std::optional<FaceTrouvee>> faces;
    for (const QString &nom : noms) {
        // A name not installed still takes its place as an empty entry, so that index k means the
        // same font in `faces` and in `noms`.
        faces.append(faceParPostScript(nom));
        if (faces.last())
            famillesRestaurees.insert(faces.last()->famille);
    }
    const QSet<QString> nomsListes(noms.begin(), noms.end());
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat f = fragment.charFormat();
            QTextCharFormat nouveau = f;
            bool change = false;
            if (f.hasProperty(QTextFormat::BackgroundBrush)) {
                const QColor fond = f.background().color().toRgb();
                // Other backgrounds are left as they are.
                if (composante(fond.redF()) == rougeMarque && composante(fond.greenF()) == 0) {
                    nouveau.clearBackground();
                    change = true;
                    const int k = composante(fond.blueF());
                    // For an index out of range or a font not installed, only the marker is
                    // removed.
                    if (k < faces.size() && faces[k]) {
                        // Bold and italic come from the tags or from the face's own style: a b tag
                        // around a regular face stays bold, and a face named "Bold" is bold
                        // without a tag.
                        const bool avecGras = gras(f) || estGras(faces[k]->style);
                        const bool avecItalique = f.fontItalic() || estItalique(faces[k]->style);
                        nouveau.setFontFamilies(QStringList{faces[k]->famille});
                        nouveau.setFontWeight(avecGras ? QFont::Bold : QFont::Normal);
                        nouveau.setFontItalic(avecItalique);
                        // Lets postScript write the same name again at the next saving.
                        nouveau.setProperty(proprietePostScript, noms[k]);
                    }
                }
            }
            const QString fam = famille(nouveau);
            // Runs that keep their family are those in the default one, those just given a listed
            // face, and those whose family was restored elsewhere in the value.
            if (fam != policeParDefaut().family() &&
                !nomsListes.contains(nouveau.stringProperty(proprietePostScript)) &&
                !famillesRestaurees.contains(fam)) {
                nouveau.setFontFamilies(QStringList{policeParDefaut().family()});
                nouveau.clearProperty(proprietePostScript);
                change = true;
            }
            if (nouveau.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor c = nouveau.foreground().color().toRgb();
                // Black is what the page style gives to uncoloured text, and the link colour was
                // added by the reader. Left in place, either would be written as a colour and turn
                // plain text into HTML.
                if (!c.isValid() || nouveau.foreground().style() == Qt::NoBrush ||
                    (c.red() == 0 && c.green() == 0 && c.blue() == 0) || c == couleurLienImporte) {
                    nouveau.clearForeground();
                    change = true;
                }
            }
            if (change) {
                QTextCursor c(&document);
                c.setPosition(fragment.position());
                c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                // Replaces the whole format of the fragment, which is why `nouveau` starts as a
                // copy of the one it had.
                c.setCharFormat(nouveau);
            }
        }
    }
}

} // namespace

const QFont &policeParDefaut()
{
    static const QFont police = [] {
        QFont f(u"Liberation Sans"_s);
        f.setPointSizeF(15);
        return f;
    }();
    return police;
}

bool estHTML(const QString &valeur)
{
    return motifDetection().match(valeur).hasMatch();
}

QString texteDocument(const QTextDocument &document)
{
    QStringList lignes;
    // Every block counts, unlike in paragraphes: "a" followed by an empty block gives "a\n".
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        lignes.append(b.text());
    return lignes.join(u'\n');
}

QString attribueVersHtml(const QTextDocument &document, bool polices)
{
    const QString brut = texteDocument(document);
    // Blank text gives an empty value even when it carries formatting.
    if (brut.trimmed().isEmpty())
        return QString();
    if (!formate(document, polices))
        return brut;

    QString html;
    // The kind of list now open, empty outside a list. A tag is written only when the kind
    // changes: a paragraph, two numbered items and a paragraph give p, one ol holding two li, then
    // p. Neighbouring items of the same kind share one list, whatever their level.
    QString listeOuverte;
    for (const QTextBlock &bloc : paragraphes(document)) {
        QString genre;
        if (const QTextList *liste = bloc.textList())
            genre = liste->format().style() == QTextListFormat::ListDecimal ? u"ol"_s : u"ul"_s;
        if (genre != listeOuverte) {
            if (!listeOuverte.isEmpty())
                html += u"</"_s + listeOuverte + u'>';
            if (!genre.isEmpty())
                html += u'<' + genre + u'>';
            listeOuverte = genre;
        }
        const QString element = genre.isEmpty() ? u"p"_s : u"li"_s;
        html += u'<' + element;
        const Qt::Alignment alignement = bloc.blockFormat().alignment();
        if (alignementEcrit(alignement))
            html += u" style=\"text-align:"_s + valeurAlignement(alignement) + u'"';
        html += u'>';
        const QString contenu = contenuParagraphe(bloc, polices);
        // The br gives an empty paragraph a line of its own.
        html += contenu.isEmpty() ? u"<br>"_s : contenu;
        html += u"</"_s + element + u'>';
    }
    // Closes the list of a document that ends on an item.
    if (!listeOuverte.isEmpty())
        html += u"</"_s + listeOuverte + u'>';
    return html;
}

QVariant ressourceAutorisee(const QUrl &url)
{
    // A data: image that imageData refuses falls through to the blank pixel as well. The answer is
    // an image in both cases, since an empty one would let QTextDocument try its own loading.
    if (url.scheme().compare(u"data"_s, Qt::CaseInsensitive) == 0)
        if (const auto image = imageData(url))
            return *image;
    QImage vide(1, 1, QImage::Format_ARGB32);
    vide.fill(Qt::transparent);
    return vide;
}

void htmlVersAttribue(const QString &valeur, QTextDocument &document)
{
    // Set before the import, so that images met in the value go through ressourceAutorisee.
    document.setResourceProvider(&ressourceAutorisee);
    document.setDefaultFont(policeParDefaut());
    if (!estHTML(valeur)) {
        // texteBrut only unifies line ends here; it calls back into this function just for values
        // that are HTML, so the two cannot loop.
        document.setPlainText(texteBrut(valeur));
        return;
    }

    // The page style keeps white space as written, so spaces around the value would become text.
    QString texte = valeur.trimmed();
    static const QRegularExpression marque(uR"(font-family:\s*'([^']+)'\s*,\s*tlpolice)"_s);
    QList<QRegularExpressionMatch> marques;
    for (auto it = marque.globalMatch(texte); it.hasNext();)
        marques.append(it.next());
    QStringList noms;
    // Goes from the last match to the first, since each replacement changes the length of the text
    // and would shift the offsets of the matches after it. Names are numbered in that order: for
    // fonts A, B, A, the list is A, B and the colours, from the start of the text, are #fe0000,
    // #fe0001, #fe0000.
    for (auto m = marques.crbegin(); m != marques.crend(); ++m) {
        const QString nom = m->captured(1);
        if (!noms.contains(nom) && noms.size() < nombreMaxPolicesMarquees)
            noms.append(nom);
        const qsizetype k = noms.indexOf(nom);
        if (k >= 0)
            texte.replace(m->capturedStart(), m->capturedLength(),
                          u"background-color:#fe00%1"_s.arg(k, 2, 16, QLatin1Char('0')));
    }
    // Qt drops decimal pixel sizes; the dialect's px are points.
    static const QRegularExpression px(uR"((font-size\s*:\s*[0-9]*\.?[0-9]+)\s*px)"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    texte.replace(px, u"\\1pt"_s);
    // Qt reads text-align:justify as left; its align attribute it reads.
    static const QRegularExpression justifie(
        uR"re((<(?:p|div|li|h[1-6]|td|th|blockquote)\b[^>]*?)\bstyle\s*=\s*"([^"]*?)text-align\s*:\s*justify\s*;?([^"]*)")re"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The alignment moves from the style to an align attribute; the declarations before and after
    // it stay in the style.
    texte.replace(justifie, u"\\1align=\"justify\" style=\"\\2\\3\""_s);
    // Nothing named by the value is read: every image but a data: one becomes a blank pixel,
    // style sheets and CSS images are dropped.
    static const QRegularExpression source(
        uR"re(\b(src|background)\s*=\s*(?:"(?!data:)[^"]*"|'(?!data:)[^']*'|(?!["']|data:)[^\s>]+))re"_s,
        QRegularExpression::CaseInsensitiveOption);
    texte.replace(source, u"\\1=\""_s + imageRefusee + u'"');
    static const QRegularExpression adresseCss(uR"re(url\(\s*['"]?(?!data:)[^)]*\))re"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    texte.replace(adresseCss, u"none"_s);
    static const QRegularExpression feuille(uR"(<link\b[^>]*>)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    texte.remove(feuille);
    static const QRegularExpression lien(uR"(<a(\s))"_s, QRegularExpression::CaseInsensitiveOption);
    // The added style holds a colour that restaurerPolices recognises and clears after the import.
    texte.replace(
        lien, u"<a style=\"text-decoration:none;color:%1\"\\1"_s.arg(couleurLienImporte.name()));

    // Qt reads a style block only inside <head>. The size of the text is the document's default
    // font: a size on the body would replace, in Qt, the size of every element nested in a span.
    const QString entete = u"<html><head><meta charset=\"utf-8\"><style>\n"_s
                           u"body { font-family: '"_s +
                           policeParDefaut().family() +
                           u"'; color: #000000; white-space: pre-wrap; }\n"_s
                           u"p { margin: 0; } h2 { font-size: 21pt; } h3 { font-size: 18pt; }\n"_s
                           u"</style></head><body>"_s;
    document.setHtml(entete + texte + u"</body></html>"_s);
    // When the import leaves an empty document, the text is shown as it stands instead of
    // vanishing.
    if (document.isEmpty() && !texte.isEmpty()) {
        document.setPlainText(texte);
        return;
    }
    // Needs the imported document, where the markers have become background brushes.
    restaurerPolices(document, noms);

    const QTextBlock dernier = document.lastBlock();
    // Removes the empty paragraph left at the end by deleting the separator before it. An empty
    // list item is kept, and so is the sole block of a document.
    if (document.blockCount() > 1 && dernier.text().isEmpty() && !dernier.textList()) {
        QTextCursor c(&document);
        c.setPosition(dernier.position());
        c.deletePreviousChar();
    }
}

QString texteBrut(const QString &valeur)
{
    if (estHTML(valeur)) {
        QTextDocument document;
        htmlVersAttribue(valeur, document);
        return texteDocument(document);
    }
    QString r = valeur;
    // Pairs first: with the lone "\r" replaced before them, each "\r\n" would count as two line
    // ends.
    r.replace(u"\r\n"_s, u"\n"_s);
    r.replace(u'\r', u'\n');
    return r;
}

QString aplatirListes(const QString &valeur)
{
    static const QRegularExpression avecListe(u"<(?:ul|ol)\\b"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    if (!avecListe.match(valeur).hasMatch())
        return valeur;
    static const QRegularExpression balise(u"<(/?)(ul|ol|li)\\b[^>]*>"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QString espace(QChar(0x00A0));
    QString r;
    // One entry per open list, innermost last: the next number for a numbered list, which starts
    // at 1, and 0 for a bulleted one. Two items in an ol give "1." then "2.", and a nested list
    // counts on its own before the outer one resumes.
    QList<int> pile;
    qsizetype apres = 0;
    for (auto it = balise.globalMatch(valeur); it.hasNext();) {
        const auto m = it.next();
        // What lies between two list tags is copied unchanged, other tags included.
        r += valeur.mid(apres, m.capturedStart() - apres);
        apres = m.capturedEnd();
        const bool fermante = !m.captured(1).isEmpty();
        const QString nom = m.captured(2).toLower();
        if (nom == u"li"_s) {
            if (fermante) {
                r += u"<br>"_s;
            } else if (!pile.isEmpty()) {
                // Two no-break spaces per level below the first: none at level 1, four at level 3.
                // An li outside any list gets neither indent nor marker.
                r += espace.repeated(2 * (pile.size() - 1));
                if (pile.last() > 0)
                    r += QString::number(pile.last()++) + u'.' + espace;
                else
                    r += QChar(0x2022) + espace;
            }
        } else if (fermante) {
            // A closing tag without an open list is ignored.
            if (!pile.isEmpty())
                pile.removeLast();
        } else {
            pile.append(nom == u"ol"_s ? 1 : 0);
        }
    }
    // The last item's line break would add an empty line, but only when nothing follows the final
    // tag; otherwise it separates the list from the text after it.
    if (apres == valeur.size() && r.endsWith(u"<br>"_s))
        r.chop(4);
    // The span keeps the result recognisable to estHTML: a list of one plain item has no other tag
    // left, and its entities would then be taken for literal text.
    return u"<span>"_s + r + valeur.mid(apres) + u"</span>"_s;
}

} // namespace FormatHTML
