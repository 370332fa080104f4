/*
 * Lays out a document template filled with a record's values and produces PDF bytes, or sizes and
 * drawing functions for a preview. pdfFiche fetches the values, pdf runs produire on a pool
 * thread, produire paints through rendreModele and then corrects the page boxes. rendreModele
 * measures the line table, cuts it into pages, decides how many pages there are and only then
 * draws. Template measures are multiplied by k to become points. Blocks are measured and drawn
 * with the same helpers and margins, so a change to one side must be made on the other.
 */
#include "modeles/ModeleRendu.h"

#include "commun/PolicesDocument.h"
#include "impression/FormatHTML.h"

#include "APIError.h"
#include "ModeleService.h"
#include "UtilisateurEnregistre.h"
#include "LectureNombre.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtConcurrent>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ModeleRendu {

namespace {

using Genre = EtatLignes::Ligne::Genre;

// Rounds up, but ignores the dust of floating-point sums: 12.0000000005 gives 12, where a bare
// ceil would give 13.
double plafond(double v) { return std::ceil(v - 1e-9); }

QFont fonte(const QString &police, double taille)
{
    return police.isEmpty() ? PolicesDocument::systeme(taille)
                            : PolicesDocument::police(police, taille);
}

QFont enGras(QFont f, bool gras = true)
{
    if (gras)
        f.setWeight(QFont::Bold);
    return f;
}

QFont enItalique(QFont f)
{
    f.setItalic(true);
    return f;
}

// Measured on the 72-per-inch device and not on a screen, so that heights are in points and the
// same whatever the display. Leading is left out; an ascent and descent of 11.3 together give 12.
double hauteurLigne(const QFont &f)
{
    const QFontMetricsF m(f, &Appareil72::instance());
    return plafond(m.ascent() + m.descent());
}

Qt::Alignment alignement(ElementModele::Aligne a)
{
    switch (a) {
    case ElementModele::Aligne::gauche:
        return Qt::AlignLeft;
    case ElementModele::Aligne::centre:
        return Qt::AlignHCenter;
    case ElementModele::Aligne::droite:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

bool estHTML(const QString &t) { return FormatHTML::estHTML(t); }

// The characters of a rich text, paragraphs and line breaks as line feeds.
QString texteBrut(const QString &html)
{
    QString t = FormatHTML::texteBrut(html);
    // A line break inside a paragraph arrives as U+2028 and becomes a line feed like the others.
    // Trailing line feeds are then dropped, so empty paragraphs at the end add no lines.
    t.replace(u'\u2028', u'\n');
    while (t.endsWith(u'\n'))
        t.chop(1);
    return t;
}

// A face picked in the editor that this machine can draw: one the resolver maps by rule or
// finds installed, not its fallback.
bool policeExiste(const QString &nom)
{
    // "Liberation Sans" is the resolver's fallback but also its proper answer for Helvetica, Arial
    // and Liberation names. Those are recognised by their prefix, and for any other name this
    // family means that the face was not found.
    const QString bas = nom.toLower();
    return PolicesDocument::famille(nom) != u"Liberation Sans"_s || bas.startsWith(u"helvetica")
           || bas.startsWith(u"arial") || bas.startsWith(u"liberation");
}

// Each distinct rich text is converted from HTML once per process, before its fonts and colours
// are chosen, so that one conversion serves every font, size and alignment; later uses take a
// copy. Renders run on the thread pool, hence the lock; entries are never removed.
std::shared_ptr<QTextDocument> converti(const QString &prepare)
{
    static QMutex verrou;
    static QHash<QString, std::shared_ptr<const QTextDocument>> cache;
    // The lock is held through the conversion and the clone, so two threads that ask for the same
    // text convert it once, and no thread clones while the table changes.
    const QMutexLocker garde(&verrou);
    auto it = cache.constFind(prepare);
    if (it == cache.constEnd()) {
        auto document = std::make_shared<QTextDocument>();
        QString html = prepare;
        // HTML treats a line feed as a blank, so it is turned into a break element before the
        // conversion.
        html.replace(u'\n', u"<br>"_s);
        FormatHTML::htmlVersAttribue(html, *document);
        it = cache.insert(prepare, std::move(document));
    }
    // The caller changes fonts and paragraphs in what it gets, so it must have its own document;
    // the cached one is shared by every later use.
    std::shared_ptr<QTextDocument> copie((*it)->clone());
    // The copy reads its pictures through the same guarded provider as the conversion did.
    copie->setResourceProvider((*it)->resourceProvider());
    return copie;
}

// A cell or block text, plain or rich, in the template's fonts: bold runs in the bold font,
// faces picked in the editor kept, sizes scaled from the editor's 15 points when asked,
// the default colour black, the template's alignment and line spacing over every paragraph.
TexteRendu attribue(const QString &texte, const QFont &regulier, const QFont &gras,
                    Qt::Alignment aligne, bool tronque, double interligne, bool echelle = false)
{
    QString t = texte;
    // The narrow no-break space becomes the ordinary no-break space, which still forbids a line
    // break at that place.
    t.replace(u'\u202F', u'\u00A0');
    if (estHTML(t))
        t = FormatHTML::aplatirListes(t);
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    t.replace(u'\u2028', u'\n');
    // The test is made on the prepared text. Plain text needs no document conversion and takes the
    // regular font throughout.
    if (!estHTML(t))
        return TexteRendu::simple(t, regulier, aligne, interligne, tronque);
    // Truncated cells give up their runs and colours: the characters alone are kept, in the
    // regular font passed by the caller.
    if (tronque)
        return TexteRendu::simple(texteBrut(t), regulier, aligne, interligne, true);

    std::shared_ptr<QTextDocument> document = converti(t);
    document->setDefaultFont(regulier);
    // The runs are copied before any is changed, because setting a format can merge or split the
    // fragments that the loop walks. Positions stay valid, since the characters themselves never
    // change below.
    struct Morceau
    {
        int debut;
        int longueur;
        QTextCharFormat format;
    };
    QList<Morceau> morceaux;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            morceaux.append({it.fragment().position(), it.fragment().length(),
                             it.fragment().charFormat()});
    const QFont &parDefaut = FormatHTML::policeParDefaut();
    for (const Morceau &m : morceaux) {
        const QTextCharFormat &f = m.format;
        // Anything heavier than Medium counts as bold, semi-bold included, and switches to the
        // bold font given by the caller.
        const bool runGras = f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium;
        QFont choisie = runGras ? gras : regulier;
        const QString famille = f.fontFamilies().toStringList().value(0, parDefaut.family());
        // A family equal to the converter's default means that nobody picked a face for this run,
        // so the template's font stays. Otherwise the recorded property names the face when it is
        // set, and the family name does when it is not; an unknown face leaves the template's font
        // in place.
        if (famille != parDefaut.family()) {
            const QString nom = f.property(FormatHTML::proprietePostScript).toString();
            const QString cherche = nom.isEmpty() ? famille : nom;
            if (policeExiste(cherche)) {
                QFont nommee = PolicesDocument::police(cherche, choisie.pointSizeF());
                if (runGras)
                    nommee.setWeight(QFont::Bold);
                choisie = nommee;
            }
        }
        const double taille =
            f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : parDefaut.pointSizeF();
        // Sizes are relative to 15 and rounded to half points. In a block of size 9, a run of 17
        // gives 9 * 17 / 15 = 10.2, hence 10; a run of 15 keeps 9. The result never goes under
        // 0.5.
        if (echelle && std::abs(taille - 15) > 0.01)
            choisie.setPointSizeF(
                std::max(0.5, std::round(choisie.pointSizeF() * taille / 15 * 2) / 2));
        if (f.fontItalic())
            choisie.setItalic(true);
        // The new format starts empty and replaces the old one, so the font and the text colour
        // are what is carried over from the run.
        QTextCharFormat nouveau;
        nouveau.setFont(choisie, QTextCharFormat::FontPropertiesAll);
        const QBrush couleur = f.foreground();
        nouveau.setForeground(couleur.style() == Qt::NoBrush ? QBrush(Qt::black) : couleur);
        QTextCursor c(document.get());
        c.setPosition(m.debut);
        c.setPosition(m.debut + m.longueur, QTextCursor::KeepAnchor);
        c.setCharFormat(nouveau);
    }
    QTextCursor tout(document.get());
    tout.select(QTextCursor::Document);
    QTextBlockFormat paragraphe;
    paragraphe.setAlignment(aligne);
    // With a line spacing of 0 no line height is set, which leaves the normal distance between
    // lines.
    if (interligne != 0)
        paragraphe.setLineHeight(interligne, QTextBlockFormat::LineDistanceHeight);
    tout.setBlockFormat(paragraphe);
    return TexteRendu::riche(std::move(document), texteBrut(t), regulier);
}

// The rule is a filled band of 0.25 point centred on y, so rules drawn twice at the same height,
// by neighbouring rows for instance, cover each other exactly.
void regle(QPainter &p, double x, double y, double largeur)
{
    p.fillRect(QRectF(x, y - 0.125, largeur, 0.25), Qt::black);
}

void regleVerticale(QPainter &p, double x, double y, double hauteur)
{
    p.fillRect(QRectF(x - 0.125, y, 0.25, hauteur), Qt::black);
}

std::optional<QColor> pastel(CadreEtat::Pastel c)
{
    using P = CadreEtat::Pastel;
    switch (c) {
    case P::aucune:
        return std::nullopt;
    case P::gris:
        return QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    case P::bleu:
        return QColor::fromRgbF(0.89f, 0.94f, 0.99f);
    case P::vert:
        return QColor::fromRgbF(0.91f, 0.97f, 0.89f);
    case P::menthe:
        return QColor::fromRgbF(0.88f, 0.97f, 0.94f);
    case P::jaune:
        return QColor::fromRgbF(1.0f, 0.97f, 0.85f);
    case P::peche:
        return QColor::fromRgbF(1.0f, 0.92f, 0.86f);
    case P::rose:
        return QColor::fromRgbF(0.99f, 0.91f, 0.94f);
    case P::lavande:
        return QColor::fromRgbF(0.93f, 0.91f, 0.99f);
    }
    // Reached for a value outside the named ones; like "aucune", it paints no background.
    return std::nullopt;
}

void remplir(QPainter &p, const QRectF &r, CadreEtat::Pastel c)
{
    if (const auto couleur = pastel(c))
        p.fillRect(r, *couleur);
}

QFont policeBloc(const ElementModele &b, double taille)
{
    QFont f = enGras(fonte(b.police, taille), b.gras);
    if (b.italique)
        f = enItalique(f);
    return f;
}

// Rich text receives the regular and bold faces of the block and chooses between them run by run,
// with sizes scaled. The block's own bold and italic settings apply to plain text, through
// policeBloc.
TexteRendu texteBloc(const QString &texte, const ElementModele &b)
{
    if (estHTML(texte))
        return attribue(texte, fonte(b.police, b.taille), enGras(fonte(b.police, b.taille)),
                        alignement(b.aligne), false, b.interligne, true);
    return TexteRendu::simple(texte, policeBloc(b, b.taille), alignement(b.aligne), b.interligne,
                              false);
}

// A text block filled with its values. Whether it is rich text is read from the template: in a
// plain block a value that looks like markup ("<b>X</b>") stays the characters it is.
TexteRendu texteBloc(const ElementModele &b, const QString &brut, const QString &table,
                     const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie)
{
    const QString rempli = DonneesModele::rendre(brut, table, donnees, monnaie);
    if (estHTML(brut))
        return texteBloc(rempli, b);
    return TexteRendu::simple(rempli, policeBloc(b, b.taille), alignement(b.aligne), b.interligne, false);
}

// Blocks without border or background have no inner margin, so their text starts at the block's
// edge. For the others, the vertical margin centres one line taken as 1.22 times the size: a
// height of 14.2 with size 10 leaves (14.2 - 12.2) / 2 = 1 point, within the limits 0 and 1.5 * k.
std::pair<double, double> margesInternes(const ElementModele &b, const QRectF &r)
{
    if (b.bordure <= 0 && b.fond == CadreEtat::Pastel::aucune)
        return {0, 0};
    const double dx = r.width() > 60 * k ? 2 * k : 2;
    const double dy = std::clamp((r.height() - 1.22 * b.taille) / 2, 0.0, 1.5 * k);
    return {dx, dy};
}

bool encadre(const ElementModele &b)
{
    return b.bordure > 0 || b.fond != CadreEtat::Pastel::aucune;
}

// Pages are counted from 0 in the code and from 1 on paper. The closing mark is part of the
// searched text, so replacing «#Page» leaves «#Pages» alone for the second step.
QString remplacerPages(QString texte, int page, int pages)
{
    texte.replace(u"«#Page»"_s, QString::number(page + 1));
    texte.replace(u"«#Pages»"_s, QString::number(pages));
    return texte;
}

// The block's own margin is in template units and is converted; the default of 2 is already in
// points.
double margeChiffres(const ElementModele &b)
{
    const auto m = LectureNombre::decimal(b.valeurs.value(u"marge"_s));
    return m ? *m * k : 2;
}

void dessinerTableau(QPainter &p, const QList<RangeeDisposee> &rangees, const ElementModele &b,
                     double x, double y, double largeur)
{
    // The extra 0.5 on each side must match P in cellulesChiffres: the row heights were measured
    // for this text width, and a narrower one here could wrap into lines that have no room.
    const double d = margeChiffres(b) + 0.5;
    for (const RangeeDisposee &r : rangees) {
        regle(p, x, y, largeur);
        double gauche = x;
        // Text is centred vertically in its row. Each row draws its top rule and its verticals,
        // and the last bottom rule comes after the loop.
        for (qsizetype i = 0; i < r.textes.size() && i < r.largeurs.size(); ++i) {
            regleVerticale(p, gauche, y, r.h);
            const double tw = std::max(r.largeurs[i] - 2 * d, 1.0);
            const double th = r.textes[i].hauteur(tw);
            r.textes[i].dessiner(
                p, QRectF(gauche + d, y + (r.h - th) / 2 + r.textes[i].decalage(), tw, th + 1));
            gauche += r.largeurs[i];
        }
        regleVerticale(p, x + largeur, y, r.h);
        y += r.h;
    }
    regle(p, x, y, largeur);
}

QImage lireImage(const QByteArray &octets)
{
    QBuffer tampon;
    tampon.setData(octets);
    QImageReader lecteur(&tampon);
    // A damaged or hostile picture must not take the memory of the process.
    lecteur.setAllocationLimit(64);
    // A picture that cannot be read, or exceeds the limit, comes back as a null image, and
    // dessinerBloc then draws nothing for it.
    return lecteur.read();
}

// Draws one block; `page` and `pages` below 0 leave «#Page» to the placeholder filler.
void dessinerBloc(QPainter &p, const ElementModele &b, const ModeleDoc &modele,
                  const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie,
                  int page, int pages, double decalageY)
{
    using G = ElementModele::Genre;
    const double x = b.x * k;
    const double y = b.y * k + decalageY;
    const double l = b.l * k;
    // The template height is a minimum for text and address blocks, which grow with their content.
    // For blocks made of columns it is replaced by the sum of the row heights, which can be
    // smaller.
    double hauteur = b.h * k;
    TexteRendu texte;
    QList<RangeeDisposee> chiffres;
    if (b.genre == G::texte) {
        // The page numbers go in before the record's values, because they use the same «#...» form
        // that the filler looks for.
        const QString brut = page >= 0 ? remplacerPages(b.texte, page, pages) : b.texte;
        texte = texteBloc(b, brut, modele.table, donnees, monnaie);
        const auto [dx, dy] = margesInternes(b, QRectF(0, 0, l, b.h * k));
        hauteur = std::max(hauteur, 2 * dy + texte.hauteur(std::max(l - 2 * dx, 1.0)));
    } else if (b.genre == G::adresse) {
        // An address uses a fixed vertical margin when it has a border or background, and takes
        // only the horizontal one from margesInternes. hauteurBloc and the drawing below follow
        // the same rule.
        const double dyA = encadre(b) ? 1.5 * k : 0;
        const auto [dx, dy] = margesInternes(b, QRectF(0, 0, l, b.h * k));
        Q_UNUSED(dy);
        // A null painter makes blocAdresse measure without drawing.
        const double a = blocAdresse(nullptr, b, modele.table, donnees, monnaie,
                                     QRectF(dx, dyA, l - 2 * dx, b.h * k - 2 * dyA));
        hauteur = std::max(hauteur, 2 * dyA + a);
    } else if (b.estBlocColonnes()) {
        chiffres = cellulesChiffres(rangeesChiffres(b, modele.table, donnees, monnaie), b, l);
        hauteur = 0;
        for (const RangeeDisposee &r : chiffres)
            hauteur += r.h;
    }
    const QRectF R(x, y, l, hauteur);
    if (b.genre != G::trait)
        remplir(p, R, b.fond);
    switch (b.genre) {
    case G::texte: {
        // The margins are worked out again on the final rectangle, since the block may have grown
        // past its template height.
        const auto [dx, dy] = margesInternes(b, R);
        QRectF dedans = R.adjusted(dx, dy, -dx, -dy);
        const double th = texte.hauteur(std::max(dedans.width(), 1.0));
        if (dedans.height() > th) {
            // A text is centred vertically only when it is lower than one and a half lines, so in
            // practice when it is a single line. With lines of 12 the limit is 18: a text of 12 is
            // centred, one of 24 stays at the top.
            const double x1 = texteBloc(u"X"_s, b).hauteur(std::max(dedans.width(), 1.0));
            if (plafond(1.5 * x1) > th)
                dedans.adjust(0, (dedans.height() - th) / 2, 0, -(dedans.height() - th) / 2);
        }
        texte.dessiner(p, dedans);
        break;
    }
    case G::image: {
        QImage image;
        // A block set to show the company logo looks at the record's data alone; its own picture
        // is not a fallback.
        if (b.logoSociete) {
            if (donnees && donnees->logo)
                image = lireImage(*donnees->logo);
        } else if (b.image) {
            // Bad base64 gives no picture at all and not one decoded in part.
            const auto decode = QByteArray::fromBase64Encoding(b.image->toLatin1(),
                                                               QByteArray::AbortOnBase64DecodingErrors);
            if (decode)
                image = lireImage(*decode);
        }
        if (!image.isNull() && image.width() > 0 && image.height() > 0) {
            // The smaller ratio keeps the proportions and fits the whole picture. An image of 200
            // by 100 in a box of 100 by 100 is scaled by 0.5 to 100 by 50; it sits at the top, and
            // the alignment moves it sideways only.
            const double s = std::min(R.width() / image.width(), R.height() / image.height());
            const double w = image.width() * s;
            double gauche = R.left();
            if (b.aligne == ElementModele::Aligne::centre)
                gauche += (R.width() - w) / 2;
            else if (b.aligne == ElementModele::Aligne::droite)
                gauche += R.width() - w;
            p.drawImage(QRectF(gauche, R.top(), w, image.height() * s), image);
        }
        break;
    }
    // A frame consists of the background and border drawn outside this switch. The line table is
    // drawn by dessinerMorceaux, because it can run over several pages.
    case G::cadre:
    case G::lignes:
        break;
    case G::trait:
        // The longer side gives the direction, and the rule runs along the middle of the
        // rectangle. A square draws a horizontal one.
        if (R.height() <= R.width())
            regle(p, R.left(), R.center().y(), R.width());
        else
            regleVerticale(p, R.center().x(), R.top(), R.height());
        break;
    case G::adresse: {
        const auto [dx, dy] = margesInternes(b, R);
        Q_UNUSED(dy);
        const double dyA = encadre(b) ? 1.5 * k : 0;
        blocAdresse(&p, b, modele.table, donnees, monnaie, R.adjusted(dx, dyA, -dx, -dyA));
        break;
    }
    case G::montants:
    case G::tva:
    case G::rib:
    case G::reglements:
        dessinerTableau(p, chiffres, b, R.left(), R.top(), R.width());
        break;
    }
    // Blocks made of columns already have their own rules, and a line block is no box, so neither
    // gets this border.
    if (b.bordure > 0
        && (b.genre == G::texte || b.genre == G::image || b.genre == G::cadre
            || b.genre == G::adresse)) {
        // The pen and brush are put back afterwards so that they do not carry over to the next
        // block on the page.
        p.save();
        p.setPen(QPen(Qt::black, 0.25));
        p.setBrush(Qt::NoBrush);
        p.drawRect(R);
        p.restore();
    }
}

// Draws one page's share of the line table from the top y0: the title row, the pieces one under
// the other, then the outer and column rules. Its heights must agree with hauteurMorceau, which
// decouperLignes' page cuts and rendreModele's placement of later blocks rest on.
void dessinerMorceaux(QPainter &p, const Lignes &L, const QList<Morceau> &morceaux, double x,
                      double y0)
{
    double W = 0;
    for (const double w : L.largeurs)
        W += w;
    remplir(p, QRectF(x, y0, W, L.titre), L.cadre.couleurEntete);
    regle(p, x, y0, W);
    // Two placements share this helper. Titles and totals are centred in their row; detail cells
    // start at the top margin, moved up by `de`, the height of text already printed on earlier
    // pages.
    const auto dessinerCellules = [&](const QList<TexteRendu> &cellules, double haut, double h,
                                      bool centre, double de) {
        double gauche = x;
        for (qsizetype i = 0; i < L.largeurs.size(); ++i) {
            const double w = L.largeurs[i];
            if (i < cellules.size()) {
                const TexteRendu &c = cellules[i];
                const double tw = std::max(w - 2 * L.margeH, 1.0);
                if (centre) {
                    const double th =
                        c.estVide() ? 0 : std::min(L.hauteurEntete + 2, c.hauteur(tw));
                    c.dessiner(p, QRectF(gauche + L.margeH, haut + (h - th) / 2 + c.decalage(), tw,
                                         th + 1));
                } else {
                    const double th = c.estVide() ? 1 : c.hauteur(tw) + 1;
                    c.dessiner(p, QRectF(gauche + L.margeH,
                                         haut + L.margeContenu - de + c.decalage(), tw, th));
                }
            }
            gauche += w;
        }
    };
    dessinerCellules(L.titres, y0, L.titre, true, 0);
    double y = y0 + L.titre;
    regle(p, x, y, W);
    // Shading is counted from the first row of the page, so a page starts with an unshaded row
    // whatever the number of that row in the table.
    const int premier = morceaux.isEmpty() ? 0 : morceaux.first().n;
    for (qsizetype i = 0; i < morceaux.size(); ++i) {
        const Morceau &m = morceaux[i];
        const Rangee &r = L.rangees[m.n];
        // A row of this kind takes its height but draws nothing.
        if (r.genre == Genre::entete) {
            y += r.h;
            continue;
        }
        if (r.genre == Genre::sousTotal || r.genre == Genre::total) {
            if (r.genre == Genre::total)
                remplir(p, QRectF(x, y, W, r.h), L.cadre.couleurEntete);
            regle(p, x, y, W);
            dessinerCellules(r.cellules, y, r.h, true, 0);
            if (r.genre == Genre::total)
                regle(p, x, y + r.h, W);
            y += r.h;
            continue;
        }
        const double hs = hauteurMorceau(L, m);
        if (L.cadre.alternance && (m.n - premier) % 2 == 1)
            remplir(p, QRectF(x, y, W, hs), L.cadre.couleurAlternance);
        // A separator goes only between two detail rows, and never above the rest of a row begun
        // on the previous page, nor at the top of a page, where the title's rule already is.
        if (i > 0 && L.separateurs && m.de == 0 && m.n > 0
            && L.rangees[m.n - 1].genre == Genre::detail)
            regle(p, x, y, W);
        // A split row is drawn in full and clipped to its part. If the first piece ends at 60, the
        // next is drawn 60 points higher, and the clip hides the lines that were already printed.
        const bool partiel = m.de > 0 || m.a;
        if (partiel) {
            p.save();
            p.setClipRect(QRectF(x, y + L.margeContenu, W,
                                 m.a ? *m.a - m.de : hs - 2 * L.margeContenu),
                          Qt::IntersectClip);
        }
        dessinerCellules(r.cellules, y, r.h, false, m.de);
        if (partiel)
            p.restore();
        y += hs;
    }
    // A total row has drawn its own bottom rule, so the closing rule is for the other endings.
    if (morceaux.isEmpty() || L.rangees[morceaux.last().n].genre != Genre::total)
        regle(p, x, y, W);
    if (morceaux.isEmpty())
        regle(p, x, y0 + L.titre, W);
    // The verticals come last because their length, y - y0, is known only once all the pieces are
    // placed.
    if (L.cadre.traitsColonnes) {
        regleVerticale(p, x, y0, y - y0);
        double gauche = x;
        for (const double w : L.largeurs) {
            gauche += w;
            regleVerticale(p, gauche, y0, y - y0);
        }
    }
}

// The first line block of the body band is the one that flows over the pages. The pointer aims
// into the template's own list, so the template must outlive it and keep that list unchanged.
const ElementModele *blocLignes(const ModeleDoc &m)
{
    for (const ElementModele &e : m.elements)
        if (e.genre == ElementModele::Genre::lignes && e.bande == ElementModele::Bande::corps)
            return &e;
    return nullptr;
}

} // namespace

std::optional<DonneesEtat> lignesDonnees(const ElementModele &bloc,
                                         const std::optional<DonneesModele> &donnees)
{
    if (!donnees || !donnees->lignes.contains(bloc.id))
        return std::nullopt;
    DonneesEtat d = donnees->lignes.value(bloc.id);
    const auto chemins = donnees->lignesChemins.constFind(bloc.id);
    // Without recorded paths, the values are taken to be in the block's column order already.
    if (chemins == donnees->lignesChemins.cend())
        return d;
    // Values are matched to columns by path, so columns can be moved in the template without
    // fetching again. With recorded paths A, B, C and columns C, A, the positions are 2 and 0, and
    // a row 1, 2, 3 becomes 3, 1. An unknown path has position -1 and gives an empty value.
    QList<qsizetype> positions;
    for (const ColonneEtat &c : bloc.colonnes)
        positions.append(chemins->indexOf(c.chemin));
    const auto ranger = [&](const QList<LigneBrute::Valeur> &rangee) {
        QList<LigneBrute::Valeur> r;
        for (const qsizetype i : positions)
            r.append(i >= 0 && i < rangee.size() ? rangee[i] : LigneBrute::Valeur());
        return r;
    };
    for (auto &rangee : d.lignes)
        rangee = ranger(rangee);
    // Empty totals stay empty: rearranging them would create a row of blank values where there was
    // none.
    if (!d.totaux.isEmpty())
        d.totaux = ranger(d.totaux);
    return d;
}

// Measures the whole line table once, at the given width in points: fonts, printed columns,
// widths, then the height of each row and the places where a tall row may be cut. The result holds
// no page positions, so the PDF and the preview can both use it.
Lignes disposerLignes(const ElementModele &bloc, const std::optional<DonneesEtat> &donnees,
                      const FormatMonnaie &monnaie, double largeur)
{
    // A block with size 10 and no face of its own is set at 8.5; any other size, or a named face,
    // is used as given.
    const double s = bloc.taille == 10 && bloc.police.isEmpty() ? 8.5 : bloc.taille;
    const QFont corpsGras = enGras(fonte(bloc.police, s));
    QFont corps = bloc.gras ? corpsGras : fonte(bloc.police, s);
    if (bloc.italique)
        corps = enItalique(corps);
    // The presence of the key decides, not its content: an empty header face selects the system
    // font and not the face of the block.
    const QString nomEntete = bloc.valeurs.contains(u"entete.police"_s)
                                  ? bloc.valeurs.value(u"entete.police"_s)
                                  : bloc.police;
    const double tailleEntete =
        LectureNombre::decimal(bloc.valeurs.value(u"entete.taille"_s)).value_or(s);
    // The header is bold unless the setting is "0", and italic only when its setting is "1".
    QFont entete = enGras(fonte(nomEntete, tailleEntete),
                          bloc.valeurs.value(u"entete.gras"_s) != u"0");
    if (bloc.valeurs.value(u"entete.italique"_s) == u"1")
        entete = enItalique(entete);

    Lignes L;
    L.cadre = bloc.cadre;
    L.separateurs = bloc.separateurs;
    L.margeContenu = bloc.cadre.margeContenu * k;
    L.margeH = 2 + L.margeContenu;
    // Text height comes from the bold face, even for a regular table.
    L.hauteurTexte = hauteurLigne(corpsGras);
    L.hauteurEntete = hauteurLigne(entete);
    L.titre = 2 * bloc.cadre.margeEntete * k + L.hauteurEntete;

    QList<int> visibles;
    for (int i = 0; i < bloc.colonnes.size(); ++i)
        if (bloc.colonnes[i].visible)
            visibles.append(i);
    QList<EtatLignes::Ligne> lignes;
    if (donnees) {
        QList<QList<LigneBrute::Valeur>> rangees = donnees->lignes;
        for (auto &rangee : rangees)
            for (qsizetype i = 0; i < rangee.size() && i < bloc.colonnes.size(); ++i) {
                LigneBrute::Valeur &v = rangee[i];
                const QStringList &chemin = bloc.colonnes[i].chemin;
                // A quantity of 0 prints as blank. One that cannot be read as a number counts as 1
                // here, so its text is kept.
                if (!chemin.isEmpty() && chemin.last() == u"Quantité"
                    && EtatLignes::nombre(v).value_or(1) == 0)
                    v = LigneBrute::Valeur();
                else if (v.estTexte()) {
                    // Line ends inside a value travel as U+2028 through EtatLignes; `brut` and
                    // `attribue` turn them back into line feeds for measuring and drawing.
                    QString t = v.json().toString();
                    t.replace(u"\r\n"_s, u"\u2028"_s);
                    t.replace(u'\r', u'\u2028');
                    t.replace(u'\n', u'\u2028');
                    v = LigneBrute::Valeur::depuisJSON(t);
                }
            }
        lignes = EtatLignes::lignes(rangees, donnees->totaux, bloc.colonnes, visibles, monnaie);
    }
    const auto brut = [](const QString &t) {
        QString r = estHTML(t) ? texteBrut(t) : t;
        r.replace(u"\r\n"_s, u"\n"_s);
        r.replace(u'\r', u'\n');
        r.replace(u'\u2028', u'\n');
        return r;
    };
    // Positions (among the visible columns) that are printed.
    QList<int> imprimees;
    // Columns hidden when empty are judged on detail rows alone, so a column with nothing but a
    // total disappears. When the table has no detail row, all visible columns stay.
    bool detail = false;
    for (const auto &l : lignes)
        detail = detail || l.genre == Genre::detail;
    for (int v = 0; v < visibles.size(); ++v) {
        const ColonneEtat &c = bloc.colonnes[visibles[v]];
        bool vide = true;
        if (c.masquerSiVide && detail) {
            for (const auto &l : lignes)
                if (l.genre == Genre::detail && !brut(l.textes.value(v)).trimmed().isEmpty())
                    vide = false;
        } else
            vide = false;
        // Two numberings are kept. With columns 0 to 3 where 1 is invisible and 2 is hidden as
        // empty, the visible list is 0, 2, 3, imprimees holds 0 and 2 (places in that list, used
        // for the texts) and L.indices holds 0 and 3 (places in the template).
        if (!vide) {
            imprimees.append(v);
            L.indices.append(visibles[v]);
        }
    }

    QList<Qt::Alignment> aligns;
    QList<QFont> polices;
    for (const int i : L.indices) {
        const ColonneEtat &c = bloc.colonnes[i];
        using A = ColonneEtat::Alignement;
        using F = ColonneEtat::Format;
        Qt::Alignment a = Qt::AlignLeft;
        if (c.alignement == A::centre)
            a = Qt::AlignHCenter;
        else if (c.alignement == A::droite)
            a = Qt::AlignRight;
        else if (c.alignement == A::automatique) {
            // Automatic alignment puts amounts, numbers and percentages on the right and leaves
            // the other formats on the left.
            const F f = c.formatEffectif();
            if (f == F::monnaie || f == F::monnaieSansCts || f == F::nombre || f == F::entier
                || f == F::pourcentage)
                a = Qt::AlignRight;
        }
        aligns.append(a);
        QFont f = c.gras ? enGras(corps) : corps;
        if (c.italique)
            f = enItalique(f);
        polices.append(f);
    }

    struct Imprimee
    {
        Genre genre;
        QStringList textes;
    };
    QList<Imprimee> imprimables;
    for (const auto &l : lignes) {
        if (l.masque)
            continue;
        Imprimee im{l.genre, {}};
        for (const int v : imprimees)
            im.textes.append(l.textes.value(v));
        // A subtotal or total shows its label in the first printed column, but only when that cell
        // has no value of its own.
        if (l.genre != Genre::detail && !im.textes.isEmpty() && im.textes.first().isEmpty())
            im.textes.first() = l.libelle;
        imprimables.append(im);
    }

    const QFontMetricsF mesureEntete(entete, &Appareil72::instance());
    const QFontMetricsF mesureGras(corpsGras, &Appareil72::instance());
    double somme = 0;
    for (qsizetype c = 0; c < L.indices.size(); ++c) {
        const ColonneEtat &col = bloc.colonnes[L.indices[c]];
        double w = 0;
        if (col.largeur)
            w = *col.largeur;
        else {
            double contenu = imprimables.isEmpty() ? 30 : 0;
            // Only the first 200 rows are measured, which bounds the work on long tables; a wider
            // text further down wraps inside the column.
            for (qsizetype i = 0; i < imprimables.size() && i < 200; ++i)
                for (const QString &ligne : brut(imprimables[i].textes.value(c)).split(u'\n'))
                    contenu = std::max(contenu, mesureGras.horizontalAdvance(ligne));
            // The bold face is measured so that bold cells fit too. A title of 40 and a content of
            // 55 with side margins of 3 give 55 + 6 + 2 = 63, kept between 28 and 260.
            w = std::clamp(std::max(mesureEntete.horizontalAdvance(col.titre), contenu)
                               + 2 * L.margeH + 2,
                           28.0, 260.0);
        }
        L.largeurs.append(w);
        somme += w;
    }
    // All widths, fixed ones included, are scaled to fill the table exactly: 100 and 300 over a
    // width of 200 become 50 and 150. With no columns the sum is 0 and there is nothing to divide.
    if (somme > 0)
        for (double &w : L.largeurs)
            w = w * largeur / somme;

    for (qsizetype c = 0; c < L.indices.size(); ++c)
        L.titres.append(attribue(bloc.colonnes[L.indices[c]].titre, entete, entete, aligns[c],
                                 true, 0));

    const double mc = L.margeContenu;
    for (const Imprimee &im : imprimables) {
        Rangee r;
        r.genre = im.genre;
        const bool estDetail = im.genre == Genre::detail;
        for (qsizetype c = 0; c < L.indices.size(); ++c)
            r.cellules.append(estDetail ? attribue(im.textes.value(c), polices[c], corpsGras,
                                                   aligns[c], false, bloc.interligne)
                                        : attribue(im.textes.value(c), entete, entete,
                                                   aligns[c], true, bloc.interligne));
        if (im.genre == Genre::total)
            r.h = L.titre;
        else if (!estDetail)
            r.h = L.hauteurEntete + 2 * mc;
        else {
            double haute = 0;
            for (qsizetype c = 0; c < r.cellules.size(); ++c)
                haute = std::max(haute,
                                 r.cellules[c].hauteur(std::max(L.largeurs[c] - 2 * L.margeH, 1.0)));
            r.h = std::max(L.hauteurTexte, haute) + 2 * mc;
            // Only rows with more than three lines' height of text get cut points. A shorter one
            // is moved whole to the next page.
            if (r.h - 2 * mc > 3 * L.hauteurTexte) {
                QList<QList<double>> fins;
                qsizetype reference = 0;
                for (qsizetype c = 0; c < r.cellules.size(); ++c) {
                    fins.append(r.cellules[c].finsDeLignes(
                        std::max(L.largeurs[c] - 2 * L.margeH, 1.0)));
                    // The cell with the most lines proposes the cuts, since the others may end
                    // well before it.
                    if (fins[c].size() > fins[reference].size())
                        reference = c;
                }
                const double decal = r.cellules.isEmpty() ? 0 : r.cellules.first().decalage();
                const QList<double> &ref = fins.value(reference);
                for (qsizetype i = 0; i + 1 < ref.size(); ++i) {
                    const double c = ref[i];
                    bool commune = true;
                    for (const QList<double> &f : fins) {
                        // A cut is kept when each cell that still continues has a line ending
                        // within half a point of it; finished cells do not object. With line ends
                        // 10, 20, 30, 40 in one cell and 15, 30 in another, 10 and 20 would slice
                        // a line, so 30 is the only cut. The end of the last line is not a cut.
                        if (f.isEmpty() || f.last() <= c)
                            continue;
                        commune = commune && std::any_of(f.begin(), f.end(), [c](double b) {
                                      return std::abs(b - c) < 0.5;
                                  });
                    }
                    if (commune)
                        r.coupes.append(c + decal);
                }
            }
        }
        L.rangees.append(std::move(r));
    }
    return L;
}

// The full height r.h contains both margins, and each piece of a split row has its own pair. A row
// of 100 with margins of 2, cut at 60, gives a first piece of 60 + 4 = 64 and a rest of 100 - 60 =
// 40, that is 36 of text and 4 of margins.
double hauteurMorceau(const Lignes &L, const Morceau &m)
{
    const Rangee &r = L.rangees[m.n];
    if (r.genre != Genre::detail)
        return r.h;
    if (m.a)
        return (*m.a - m.de) + 2 * L.margeContenu;
    return m.de > 0 ? r.h - m.de : r.h;
}

// Shares the rows between pages of height H. n is the next row and de the height of its text
// already placed; de is above 0 only at the start of a page, after a cut. At least one page is
// returned, even without rows.
QList<QList<Morceau>> decouperLignes(const Lignes &L, double H, double enteteP1,
                                     double enteteSuite, double piedPage)
{
    QList<QList<Morceau>> pages;
    const int N = int(L.rangees.size());
    const double m = 2 * L.margeContenu;
    int n = 0;
    double de = 0;
    do {
        QList<Morceau> P;
        // A is the height left for rows once the page header, the page footer and the repeated
        // title row are taken off.
        double A = H - (pages.isEmpty() ? enteteP1 : enteteSuite) - piedPage - L.titre;
        if (n < N) {
            const Rangee &premiere = L.rangees[n];
            const double besoin =
                de == 0 || premiere.genre != Genre::detail ? premiere.h : premiere.h - de;
            if (A >= besoin) {
                P.append({n, de, std::nullopt});
                A -= besoin;
                de = 0;
                ++n;
                while (n < N && A >= L.rangees[n].h) {
                    P.append({n, 0, std::nullopt});
                    A -= L.rangees[n].h;
                    ++n;
                }
            }
        }
        if (n < N) {
            const Rangee &r = L.rangees[n];
            std::optional<double> c;
            if (r.genre == Genre::detail)
                for (auto it = r.coupes.crbegin(); it != r.coupes.crend(); ++it)
                    if (*it > de && A >= m + *it - de) {
                        c = *it;
                        break;
                    }
            bool coupe = false;
            if (c) {
                // On a page that holds rows already, a cut must leave at least two lines here;
                // on an empty page any line that fits is better than running off the page.
                const auto lignes = std::count_if(r.coupes.begin(), r.coupes.end(),
                                                  [&](double o) { return o > de && o <= *c; });
                if (P.isEmpty() || lignes >= 2) {
                    P.append({n, de, c});
                    // The row number stays and de moves on, so the next page continues the same
                    // row from this cut.
                    de = *c;
                    coupe = true;
                }
            }
            // A row that neither fits an empty page nor can be cut is placed whole and may run
            // past the bottom. Without this step n would not advance and the loop would not end.
            if (!coupe && P.isEmpty()) {
                P.append({n, de, std::nullopt});
                de = 0;
                ++n;
            }
        }
        pages.append(P);
    } while (n < N);
    return pages;
}

// The body blocks placed lower than the table in the template. They follow the table's real end
// when printed, while blocks at or above its top keep their fixed place on the first page.
QList<ElementModele> blocsApresLignes(const ModeleDoc &modele)
{
    QList<ElementModele> r;
    const ElementModele *L = blocLignes(modele);
    if (!L)
        return r;
    for (const ElementModele &e : modele.elements)
        if (e.bande == ElementModele::Bande::corps && e.genre != ElementModele::Genre::lignes
            && e.y > L->y)
            r.append(e);
    return r;
}

// Gives the height in template units, hence the divisions by k, whereas dessinerBloc works in
// points. The two must follow the same rules for margins and growth, since rendreModele reserves
// room with this one and draws with the other.
double hauteurBloc(const ElementModele &b, const QString &table,
                   const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie)
{
    using G = ElementModele::Genre;
    const double l = b.l * k;
    const QRectF propre(0, 0, l, b.h * k);
    switch (b.genre) {
    case G::texte: {
        const auto [dx, dy] = margesInternes(b, propre);
        const TexteRendu t = texteBloc(b, b.texte, table, donnees, monnaie);
        return std::max(b.h, (2 * dy + t.hauteur(std::max(l - 2 * dx, 1.0))) / k);
    }
    case G::adresse: {
        const auto [dx, dy] = margesInternes(b, propre);
        Q_UNUSED(dy);
        const double dyA = encadre(b) ? 1.5 * k : 0;
        const double a = blocAdresse(nullptr, b, table, donnees, monnaie,
                                     propre.adjusted(dx, dyA, -dx, -dyA));
        return std::max(b.h, (2 * dyA + a) / k);
    }
    case G::montants:
    case G::tva:
    case G::rib:
    case G::reglements: {
        double h = 0;
        for (const RangeeDisposee &r :
             cellulesChiffres(rangeesChiffres(b, table, donnees, monnaie), b, l))
            h += r.h;
        return h / k;
    }
    default:
        return b.h;
    }
}

// Draws the address block from the top of r, or only measures it when p is null, and returns the
// height used in points. Both uses run the same steps, so the measured and drawn heights are
// equal.
double blocAdresse(QPainter *p, const ElementModele &b, const QString &table,
                   const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie,
                   const QRectF &r)
{
    const Qt::Alignment aligne = alignement(b.aligne);
    const QFont corps = enGras(fonte(b.police, b.taille), b.gras);
    const QFont titre = enGras(fonte(b.police, b.taille));
    const QFont identification = fonte(b.police, 8.5);
    const double largeur = std::max(r.width(), 1.0);
    double y = r.top();
    const auto texte = [&](const QString &t, const QFont &f) {
        const TexteRendu tr = TexteRendu::simple(t, f, aligne, b.interligne, false);
        const double h = tr.hauteur(largeur);
        if (p)
            tr.dessiner(*p, QRectF(r.left(), y, largeur, h + 1));
        y += h;
    };
    const auto trait = [&] {
        if (p)
            p->fillRect(QRectF(r.left(), y + 1.375, r.width(), 0.25), Qt::black);
    };
    const auto valeur = [&](const QString &nom) -> QString {
        // Without a record, the name of the field is shown between its marks in place of a value.
        return donnees ? DonneesModele::rendre(u"«#"_s + nom + u'»', table, donnees, monnaie)
                       : QString(u"«"_s + nom + u'»');
    };
    const QString t = b.valeurs.value(u"titre"_s).trimmed();
    if (!t.isEmpty()) {
        texte(t, titre);
        trait();
        // The rule is 0.25 thick and lies in the middle of a gap of 3.5 or so, starting 1.375
        // below the text; the same step is used for the second rule.
        y += 3.5;
    }
    if (const auto adresse = b.adresseChoisie())
        texte(valeur(*adresse), corps);
    QStringList ids;
    // An identifier without a value leaves no line, and when none has one, the gap and the rule
    // before them disappear as well.
    const auto ajouter = [&](const QString &libelle, const QString &v) {
        if (!v.trimmed().isEmpty())
            ids.append(libelle + v);
    };
    if (b.options.contains(u"tva"_s)) {
        ajouter(u"SIRET : "_s, valeur(u"SIRET du client"_s));
        ajouter(u"N° TVA intracommunautaire : "_s, valeur(u"N° de TVA du client"_s));
    }
    if (b.options.contains(u"pa"_s))
        ajouter(u"N° PA : "_s, valeur(u"Adresse de facturation électronique (PA)"_s));
    if (!ids.isEmpty()) {
        const QFontMetricsF m(corps, &Appareil72::instance());
        y += plafond(m.ascent() + m.descent() + m.leading());
        if (b.options.contains(u"separateur"_s)) {
            trait();
            y += 3.5;
        }
        texte(ids.join(u'\n'), identification);
    }
    return y - r.top();
}

// Splits an IBAN by position into bank, branch, account and key: 4 leading characters, then 5, 5,
// 11 and 2, which makes 27. It expects capitals and no blanks, as its caller prepares them, and
// checks only the length and the country.
std::optional<QStringList> rib(const QString &iban)
{
    if (iban.size() != 27 || !(iban.startsWith(u"FR") || iban.startsWith(u"MC")))
        return std::nullopt;
    return QStringList{iban.mid(4, 5), iban.mid(9, 5), iban.mid(14, 11), iban.mid(25, 2)};
}

// Groups of four from the left, the last one possibly shorter: "FR761234567" becomes "FR76 1234
// 567".
QString ibanParGroupes(const QString &iban)
{
    QStringList groupes;
    for (qsizetype i = 0; i < iban.size(); i += 4)
        groupes.append(iban.mid(i, 4));
    return groupes.join(u' ');
}

// Builds the cells of a block made of columns as plain texts with weights and alignments;
// measuring is left to cellulesChiffres. Without a record the values are empty, but the titles and
// at least one row remain, so the block can still be shown.
QList<RangeeChiffres> rangeesChiffres(const ElementModele &b, const QString &table,
                                      const std::optional<DonneesModele> &donnees,
                                      const FormatMonnaie &monnaie)
{
    using G = ElementModele::Genre;
    const auto formule = [&](const QString &nom) -> QString {
        return donnees ? DonneesModele::rendre(u"«#"_s + nom + u'»', table, donnees, monnaie)
                       : QString();
    };
    const auto texteValeur = [&](const QString &nom) {
        return donnees ? donnees->texteValeur(nom) : QString();
    };
    // The VAT rates in use, by number: with rates 1 and 3 filled and 2 empty the list is 1, 3, and
    // each amount is still read under its own number.
    QList<int> taux;
    for (int n = 1; n <= 3; ++n)
        if (donnees && !texteValeur(u"T:Taux"_s + QString::number(n)).isEmpty())
            taux.append(n);
    const auto libelle = [](const QString &t) { return Cellule{t, 1.4, Qt::AlignLeft}; };
    const auto montant = [](const QString &t) { return Cellule{t, 1.0, Qt::AlignRight}; };
    QList<RangeeChiffres> r;
    switch (b.genre) {
    case G::montants: {
        r.append({libelle(u"Total HT"_s), montant(formule(u"Total HT"_s))});
        if (b.options.contains(u"ecotaxe"_s))
            r.append({libelle(u"Total éco-taxe"_s), montant(formule(u"Total éco-taxe"_s))});
        // When no rate is filled, a single row shows the total VAT in place of one row per rate.
        if (taux.isEmpty())
            r.append({libelle(u"TVA"_s), montant(formule(u"Total TVA"_s))});
        for (const int n : taux)
            r.append({libelle(u"TVA à "_s + texteValeur(u"T:Taux"_s + QString::number(n))),
                      montant(formule(u"Montant TVA "_s + QString::number(n)))});
        Cellule ttc = libelle(u"Total TTC"_s);
        Cellule ttcV = montant(formule(u"Total TTC"_s));
        ttc.gras = ttcV.gras = true;
        r.append({ttc, ttcV});
        // The deposit row exists only for a quote whose total is not 0 and whose payment terms
        // yield a percentage. For 30 % of 1234.56 the product 37036.8 is rounded to 37037 before
        // the division by 100, which gives 370.37, so the amount is rounded to cents.
        if (table == u"Devis" && donnees) {
            const double total =
                EtatLignes::nombre(donnees->valeurs.value(u"Montant TTC"_s)).value_or(0);
            const auto p = FormatMonnaie::pourcentageAcompte(texteValeur(u"I-Mode de réglement"_s));
            if (total != 0 && p)
                r.append({libelle(u"Acompte de "_s + EtatLignes::texteNombre(*p) + u" %"_s),
                          montant(monnaie.texte(FormatMonnaie::arrondi(total * *p, 0) / 100))});
        }
        if (b.options.contains(u"aRegler"_s)
            && (table == u"Factures" || table == u"Commandes" || table == u"Achats")) {
            Cellule l = libelle(table == u"Factures"
                                    ? (donnees ? formule(u"Montant à régler ou réglée"_s)
                                               : u"Montant à régler"_s)
                                    : u"Reste à payer"_s);
            Cellule v = montant(formule(u"Reste à payer"_s));
            // These two cells are both bold and enlarged; cellulesChiffres sets enlarged cells at
            // 1.25 times the block's size.
            l.gras = l.grand = v.gras = v.grand = true;
            r.append({l, v});
        }
        break;
    }
    case G::tva: {
        r.append({Cellule{u"Taux TVA"_s, 1, Qt::AlignHCenter},
                  Cellule{u"Base HT"_s, 1, Qt::AlignHCenter},
                  Cellule{u"Montant TVA"_s, 1, Qt::AlignHCenter}});
        // With no rate in use, rate 1 stands in so that the table keeps one row under its titles.
        for (const int n : taux.isEmpty() ? QList<int>{1} : taux) {
            const QString nn = QString::number(n);
            r.append({Cellule{texteValeur(u"T:Taux"_s + nn), 1, Qt::AlignHCenter},
                      montant(formule(u"Base HT "_s + nn)), montant(formule(u"Montant TVA "_s + nn))});
        }
        break;
    }
    case G::rib: {
        // A value typed in the block wins, then the record's value under the same name, then the
        // one under the fallback name.
        const auto valeurBloc = [&](const QString &cle, const QString &repli) {
            const QString propre = b.valeurs.value(cle).trimmed();
            if (!propre.isEmpty())
                return propre;
            const QString v = texteValeur(u"S:"_s + cle);
            return v.isEmpty() ? texteValeur(u"S:"_s + repli) : v;
        };
        const QString iban = valeurBloc(u"IBAN"_s, u"IBAN"_s).remove(u' ').toUpper();
        // An IBAN that cannot be split leaves the four cells blank; the row itself stays, and the
        // IBAN is still printed in groups below.
        const QStringList parties = rib(iban).value_or(QStringList(4, QString()));
        const auto centre = [](const QString &t, double poids, int tableau) {
            return Cellule{t, poids, Qt::AlignHCenter, false, false, tableau};
        };
        r.append({centre(u"Banque"_s, 1.3, 0), centre(u"Guichet"_s, 1.3, 0),
                  centre(u"Compte"_s, 2.2, 0), centre(u"Clé"_s, 0.6, 0)});
        r.append({centre(parties[0], 1.3, 0), centre(parties[1], 1.3, 0),
                  centre(parties[2], 2.2, 0), centre(parties[3], 0.6, 0)});
        // Table number 1 sets these rows apart from the others, so their widths are worked out
        // separately and are not taken from the saved ones.
        r.append({centre(u"IBAN"_s, 3.6, 1), centre(u"BIC"_s, 1.8, 1)});
        r.append({centre(ibanParGroupes(iban), 3.6, 1), centre(valeurBloc(u"BIC"_s, u"BIC"_s), 1.8, 1)});
        for (const auto &[cle, repli] : {std::pair{u"Domiciliation"_s, u"Banque"_s},
                                         std::pair{u"Titulaire"_s, u"Nom"_s}}) {
            const QString v = valeurBloc(cle, repli);
            if (!v.isEmpty())
                r.append({Cellule{cle, 2.2, Qt::AlignLeft}, Cellule{v, 9.5, Qt::AlignLeft}});
        }
        break;
    }
    case G::reglements: {
        const auto colonnes = b.colonnesReglements();
        RangeeChiffres entete;
        for (const auto &c : colonnes)
            entete.append(Cellule{c.titre, b.largeur(c.cle, c.largeur), Qt::AlignHCenter});
        r.append(entete);
        int nombre = 1;
        // Searches from the last possible payment back to the first to find how many rows to
        // print. With payments 1 and 3 filled, three rows come out and the second is blank, which
        // keeps each payment at its own place.
        for (int n = 12; n >= 1 && donnees; --n) {
            bool plein = false;
            for (const auto &c : colonnes)
                plein = plein || !texteValeur(u"T:"_s + c.cle + u'R' + QString::number(n)).isEmpty();
            if (plein) {
                nombre = n;
                break;
            }
        }
        for (int n = 1; n <= nombre; ++n) {
            RangeeChiffres rangee;
            for (const auto &c : colonnes)
                rangee.append(Cellule{texteValeur(u"T:"_s + c.cle + u'R' + QString::number(n)),
                                      b.largeur(c.cle, c.largeur), alignement(c.aligne)});
            r.append(rangee);
        }
        break;
    }
    default:
        break;
    }
    return r;
}

// Makes the widths add up to the total. Spare room goes to the last column. A shortage is taken
// from the right, down to the minimum: 50, 50, 30 for a total of 100 and a minimum of 10 gives 50,
// 40, 10.
QList<double> ajusterLargeurs(QList<double> largeurs, double total, double minimum)
{
    double somme = 0;
    for (const double w : largeurs)
        somme += w;
    double D = total - somme;
    if (largeurs.isEmpty())
        return largeurs;
    if (D >= 0) {
        largeurs.last() += D;
        return largeurs;
    }
    for (qsizetype i = largeurs.size() - 1; i >= 0 && D < 0; --i) {
        const double marge = largeurs[i] - minimum;
        if (marge >= 0) {
            const double cede = std::min(marge, -D);
            largeurs[i] -= cede;
            D += cede;
        }
    }
    // When the columns at their minimum are still too wide together, all are scaled and may go
    // below it: 10 and 10 for a total of 10 become 5 and 5.
    if (D < -1e-9) {
        somme = 0;
        for (const double w : largeurs)
            somme += w;
        for (double &w : largeurs)
            w *= total / std::max(0.01, somme);
    }
    return largeurs;
}

// Gives the rows of a column block their widths and heights in points for a total width W. Texts
// are prepared once and kept with the result, so drawing uses the very layouts that were measured.
QList<RangeeDisposee> cellulesChiffres(const QList<RangeeChiffres> &rangees,
                                       const ElementModele &b, double W)
{
    const double m = margeChiffres(b);
    const double P = 2 * (m + 0.5);
    // Rows with the same number of cells and the same table number form one group and share their
    // widths, so their columns line up even when other rows come between them.
    const auto signature = [](const RangeeChiffres &r) -> QString {
        return QString::number(r.size()) + u'-' + QString::number(r.isEmpty() ? 0 : r.first().tableau);
    };
    QList<QList<TexteRendu>> textes;
    for (const RangeeChiffres &r : rangees) {
        QList<TexteRendu> t;
        for (const Cellule &c : r) {
            const double s = c.grand ? b.taille * 1.25 : b.taille;
            const QFont f = enGras(fonte(b.police, s), c.gras);
            t.append(attribue(c.texte, f, enGras(f), c.aligne, false, b.interligne));
        }
        textes.append(t);
    }
    QMap<QString, QList<double>> largeurs;
    for (qsizetype i = 0; i < rangees.size(); ++i) {
        const QString cle = signature(rangees[i]);
        if (largeurs.contains(cle))
            continue;
        const qsizetype c = rangees[i].size();
        QList<double> poids(c, 0);
        QList<double> naturelles(c, 0);
        for (qsizetype j = 0; j < rangees.size(); ++j) {
            if (signature(rangees[j]) != cle)
                continue;
            // Each column takes the largest weight and the widest text found in the whole group,
            // not those of the first row.
            for (qsizetype x = 0; x < c; ++x) {
                poids[x] = std::max(poids[x], rangees[j][x].poids);
                naturelles[x] = std::max(naturelles[x], plafond(textes[j][x].largeurNaturelle()) + P);
            }
        }
        double sommePoids = 0;
        double sommeNaturelles = 0;
        for (qsizetype x = 0; x < c; ++x) {
            sommePoids += poids[x];
            sommeNaturelles += naturelles[x];
        }
        sommePoids = std::max(sommePoids, 0.01);
        QList<double> w(c, 0);
        std::optional<QList<double>> enregistrees;
        // Saved widths are read under keys such as "c2:0" and "c2:1", the column count and then
        // the position. They are used only when every one is present; otherwise the widths are
        // computed.
        if (b.genre != ElementModele::Genre::reglements && c > 0
            && (rangees[i].first().tableau == 0)) {
            QList<double> e;
            for (qsizetype x = 0; x < c; ++x) {
                const auto v = LectureNombre::decimal(
                    b.valeurs.value(u"c"_s + QString::number(c) + u':' + QString::number(x)));
                if (!v)
                    break;
                e.append(*v * k);
            }
            if (e.size() == c)
                enregistrees = e;
        }
        if (b.genre == ElementModele::Genre::reglements)
            for (qsizetype x = 0; x < c; ++x)
                w[x] = poids[x] * W / sommePoids;
        else if (enregistrees)
            w = ajusterLargeurs(*enregistrees, W, 10);
        else {
            // Each column gets its natural width plus a share of the spare room by weight.
            // Naturals of 50 and 30 with weights 1.4 and 1.0 in 120 leave 40, which gives about
            // 73.3 and 46.7. Without spare room the naturals are reduced in proportion.
            const double F = W - sommeNaturelles;
            for (qsizetype x = 0; x < c; ++x)
                w[x] = F >= 0 ? naturelles[x] + poids[x] * F / sommePoids
                              : naturelles[x] * W / std::max(sommeNaturelles, 0.01);
        }
        largeurs.insert(cle, w);
    }
    const double L = hauteurLigne(fonte(b.police, b.taille));
    QList<RangeeDisposee> r;
    for (qsizetype i = 0; i < rangees.size(); ++i) {
        RangeeDisposee d;
        d.textes = textes[i];
        d.largeurs = largeurs.value(signature(rangees[i]));
        double haute = 0;
        for (qsizetype x = 0; x < d.textes.size(); ++x)
            haute = std::max(haute, d.textes[x].hauteur(std::max(1.0, d.largeurs.value(x) - P)));
        // A row is at least one line high, and an empty row keeps that height too.
        d.h = rangees[i].isEmpty() ? (L > 0 ? L : 0) + 2 * m : std::max(L, haute) + 2 * m;
        r.append(d);
    }
    return r;
}

// Paints the whole document and returns its number of pages. That number must be known before the
// first block is drawn, since any block can print it, so the table is cut and the following blocks
// measured first. The painter must already be active on the device; only later pages are opened
// here.
int rendreModele(const ModeleDoc &modele, const std::optional<DonneesModele> &donnees,
                 QPainter &p, QPagedPaintDevice &appareil, const FormatMonnaie &monnaie,
                 double H)
{
    using B = ElementModele::Bande;
    const double hP1 = modele.hauteur(B::enteteP1) * k;
    const double hSuite = modele.hauteur(modele.repeterEntete ? B::enteteP1 : B::enteteSuite) * k;
    const double hPiedCorps = modele.hauteur(B::piedCorps) * k;
    const double hPiedPage = modele.hauteur(B::piedPage) * k;
    const double W = (modele.largeurPage() - 2 * modele.marge) * k;

    const ElementModele *blocL = blocLignes(modele);
    Lignes L;
    // Without a line block L has no rows, and decouperLignes still returns one page, so nbTable is
    // at least 1 and last() below has an element.
    L.margeContenu = 0;
    if (blocL)
        L = disposerLignes(*blocL, lignesDonnees(*blocL, donnees), monnaie, W);
    const QList<QList<Morceau>> pagesTable = decouperLignes(L, H, hP1, hSuite, hPiedPage);
    const int nbTable = int(pagesTable.size());

    const QList<ElementModele> apres = blocsApresLignes(modele);
    double E = 0;
    double minY = 0;
    if (!apres.isEmpty()) {
        minY = apres.first().y;
        double maxB = 0;
        // E is the height of the blocks after the table taken as one group, from the highest top
        // to the lowest grown bottom, plus 10 points. minY is in template units inside the loop
        // and in points after it.
        for (const ElementModele &e : apres) {
            minY = std::min(minY, e.y);
            maxB = std::max(maxB, e.y + hauteurBloc(e, modele.table, donnees, monnaie));
        }
        minY *= k;
        E = maxB * k - minY + 10;
    }
    // When the table ends on its first page, the room is counted under the first-page header and
    // not under the one of the following pages.
    const double enteteDerniere = nbTable == 1 ? hP1 : hSuite;
    double T = 0;
    if (blocL) {
        for (const Morceau &m : pagesTable.last())
            T += hauteurMorceau(L, m);
        T += L.titre + 10;
    }
    int C = nbTable;
    // The blocks after the table and the body footer stay together: when they do not fit under the
    // end of the table, both move to one added page that shows no table rows.
    const double besoin = hPiedCorps + enteteDerniere + T + E;
    if ((!apres.isEmpty() || hPiedCorps > 0) && besoin > H - hPiedPage)
        C = nbTable + 1;

    for (int page = 0; page < C; ++page) {
        if (page > 0)
            appareil.newPage();
        const auto dessiner = [&](const ElementModele &e, double decalage) {
            dessinerBloc(p, e, modele, donnees, monnaie, page, C, decalage);
        };
        const B entete = page == 0 || modele.repeterEntete ? B::enteteP1 : B::enteteSuite;
        for (const ElementModele &e : modele.elements)
            if (e.bande == entete)
                dessiner(e, 0);
        // Body blocks that do not follow the table are drawn once, on the first page, at their
        // template place under the header. Those in `apres` are left out here by id and come on
        // the last page.
        if (page == 0)
            for (const ElementModele &e : modele.elements)
                if (e.bande == B::corps && e.genre != ElementModele::Genre::lignes
                    && std::none_of(apres.begin(), apres.end(),
                                    [&](const ElementModele &a) { return a.id == e.id; }))
                    dessiner(e, hP1);
        double y0 = page == 0 ? hP1 : hSuite;
        if (blocL && page < nbTable)
            dessinerMorceaux(p, L, pagesTable[page], modele.marge * k, y0);
        if (page == C - 1) {
            // On the table's last page the group starts under the rows, T including the title row
            // and a gap of 10. On an added page y0 stays just under the header.
            if (C == nbTable)
                y0 = enteteDerniere + T;
            // Subtracting minY brings the highest block to y0, and the others keep their distances
            // to it.
            for (const ElementModele &e : apres)
                dessiner(e, y0 - minY);
            // The body footer comes right after the group, wherever that ends, while the page
            // footer below is held to the bottom of each page.
            y0 += E;
            for (const ElementModele &e : modele.elements)
                if (e.bande == B::piedCorps)
                    dessiner(e, y0);
        }
        for (const ElementModele &e : modele.elements)
            if (e.bande == B::piedPage)
                dessiner(e, H - hPiedPage);
    }
    return C;
}

namespace {

// The box text "0 bas largeur haut" in at most `place` characters, padded with blanks to exactly
// that many: the fewer decimals the longer the numbers. None when even whole points do not fit.
std::optional<QByteArray> texteBoite(double bas, double largeur, double haut, qsizetype place)
{
    // The first number of decimals that fits wins. For 0.11, 595.28 and 842 in 15 characters, two
    // decimals need 17, so one is used: "0 0.1 595.3 842". The top is written whole, as it was
    // read.
    for (int decimales = 6; decimales >= 0; --decimales) {
        QByteArray t = "0 " + QByteArray::number(bas, 'f', decimales) + ' '
                       + QByteArray::number(largeur, 'f', decimales) + ' '
                       + QByteArray::number(haut, 'f', 0);
        if (t.size() <= place)
            return t.leftJustified(place, ' ');
    }
    return std::nullopt;
}

// Qt writes each page's box in whole points, "/MediaBox [0 0 W H]", in the page's dictionary
// and draws flipped against H. The exact box, aligned on that top, is written over it with as
// many characters, so that no offset of the file moves and the file needs no second writing.
// None when the file is not laid out so (a crop box, a box found inside a stream, fewer boxes
// than pages).
std::optional<QByteArray> boitesEnPlace(QByteArray octets, double largeur, double hauteur)
{
    static constexpr QByteArrayView debutBoite = "/MediaBox [";
    if (!octets.startsWith("%PDF-") || octets.contains("/CropBox"))
        return std::nullopt;
    qsizetype boites = 0;
    // The replacement has exactly the length of the old text, so the positions found stay right
    // while the search goes on in the changed bytes.
    for (qsizetype i = octets.indexOf(debutBoite); i >= 0; i = octets.indexOf(debutBoite, i + 1)) {
        const qsizetype debut = i + debutBoite.size();
        const qsizetype fin = octets.indexOf(']', debut);
        if (fin < 0 || fin - debut > 64)
            return std::nullopt;
        // The word "stream" after the nearest object start means that the match lies in a stream's
        // data and not in a page dictionary; the whole attempt is then given up.
        const qsizetype objet = octets.lastIndexOf(" obj", i);
        if (objet < 0 || octets.lastIndexOf("stream", i) > objet)
            return std::nullopt;
        const QList<QByteArray> nombres = octets.sliced(debut, fin - debut).simplified().split(' ');
        bool lu = nombres.size() == 4;
        double haut = 0;
        for (qsizetype n = 0; lu && n < 4; ++n) {
            const double v = nombres[n].toDouble(&lu);
            // The lower left corner must be 0 0, otherwise the top alone would not give the height
            // of the page.
            if (n < 2 && v != 0)
                lu = false;
            if (n == 3)
                haut = v;
        }
        if (!lu)
            return std::nullopt;
        const auto texte = texteBoite(haut - hauteur, largeur, haut, fin - debut);
        if (!texte)
            return std::nullopt;
        octets.replace(debut, fin - debut, *texte);
        ++boites;
    }
    // Pages are counted by "/Type /Page" not followed by "s", which leaves out the page tree
    // nodes. A count different from the boxes means that some page takes its box from elsewhere.
    qsizetype pages = 0;
    for (qsizetype i = octets.indexOf("/Type /Page"); i >= 0;
         i = octets.indexOf("/Type /Page", i + 1))
        if (i + 11 < octets.size() && octets[i + 11] != 's')
            ++pages;
    if (boites == 0 || boites != pages)
        return std::nullopt;
    return octets;
}

} // namespace

// Sets each page's box to the exact size in points. The quick way overwrites the numbers in the
// bytes; when the layout of the file does not allow it, qpdf reads the document and writes it
// anew. An empty input, or a document that qpdf rejects, gives none.
std::optional<QByteArray> boitesExactes(const QByteArray &octets, double largeur, double hauteur)
{
    if (octets.isEmpty())
        return std::nullopt;
    if (auto enPlace = boitesEnPlace(octets, largeur, hauteur))
        return enPlace;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so `octets` must stay alive and
        // unchanged until the writer is done.
        pdf.processMemoryFile("modele", octets.constData(), size_t(octets.size()));
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle objet = page.getObjectHandle();
            // The top of the box Qt wrote: its drawing is flipped against it.
            const double haut = page.getMediaBox().getArrayAsRectangle().ury;
            const QPDFObjectHandle boite = QPDFObjectHandle::newArray(
                QPDFObjectHandle::Rectangle(0, haut - hauteur, largeur, haut));
            objet.replaceKey("/MediaBox", boite);
            // A crop box left at the old size would still decide what a reader shows, so an
            // existing one is replaced as well.
            if (objet.hasKey("/CropBox"))
                objet.replaceKey("/CropBox", boite);
        }
        QPDFWriter ecrivain(pdf);
        ecrivain.setOutputMemory();
        ecrivain.write();
        const auto tampon = ecrivain.getBufferSharedPointer();
        // The bytes are copied out, because the buffer belongs to qpdf's shared pointer and goes
        // away with it.
        return QByteArray(reinterpret_cast<const char *>(tampon->getBuffer()),
                          qsizetype(tampon->getSize()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> produire(const ModeleDoc &modele,
                                   const std::optional<DonneesModele> &donnees,
                                   const FormatMonnaie &monnaie, QIODevice &sortie)
{
    const double largeur = modele.paysage ? hauteurA4 : largeurA4;
    const double hauteur = modele.paysage ? largeurA4 : hauteurA4;
    {
        // The block ends the painter and destroys the writer before the buffer is read, so that
        // the closing part of the PDF is in it.
        QPdfWriter ecrivain(&sortie);
        // At 72 per inch one painter unit is one point, the unit of all the layout above.
        ecrivain.setResolution(72);
        ecrivain.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                           modele.paysage ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0)));
        ecrivain.setCreator(u"Tavorel"_s);
        QPainter p;
        if (!p.begin(&ecrivain))
            return std::nullopt;
        p.setRenderHint(QPainter::Antialiasing);
        rendreModele(modele, donnees, p, ecrivain, monnaie, hauteur);
        if (!p.end())
            return std::nullopt;
    }
    QByteArray octets;
    // The finished bytes are read back from memory, so only a QBuffer gives a result.
    if (auto *tampon = qobject_cast<QBuffer *>(&sortie))
        octets = tampon->data();
    else
        return std::nullopt;
    return boitesExactes(octets, largeur, hauteur);
}

QCoro::Task<QByteArray> pdf(ModeleDoc modele, std::optional<DonneesModele> donnees,
                            FormatMonnaie monnaie)
{
    // The bundled faces are registered here, on the calling thread, before any layout runs.
    PolicesDocument::installer();
    // The arguments are captured by copy: the worker then holds its own values and does not depend
    // on the coroutine's frame while that is suspended.
    QFuture<std::optional<QByteArray>> futur = QtConcurrent::run([modele, donnees, monnaie] {
        QBuffer tampon;
        tampon.open(QIODevice::WriteOnly);
        return produire(modele, donnees, monnaie, tampon);
    });
    const std::optional<QByteArray> r = co_await futur;
    // No result and an empty result are treated alike, and the caller gets an exception in place
    // of unusable bytes.
    if (!r || r->isEmpty())
        throw APIError::serveur(u"Le PDF n'a pas pu être produit."_s);
    co_return *r;
}

namespace {

Lignes disposerApercu(const ElementModele &bloc, const ModeleDoc &modele,
                      const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie)
{
    return disposerLignes(bloc, lignesDonnees(bloc, donnees), monnaie,
                          (modele.largeurPage() - 2 * modele.marge) * k);
}

} // namespace

ApercuBloc lignesApercu(const ElementModele &bloc, const ModeleDoc &modele,
                        const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie)
{
    if (bloc.genre == ElementModele::Genre::lignes) {
        // The layout is shared and constant, so the drawing function can be copied and called
        // after this function has returned without measuring again.
        auto L = std::make_shared<const Lignes>(disposerApercu(bloc, modele, donnees, monnaie));
        // The title row and the first row always show; further whole rows while they fit.
        double c = L->titre;
        QList<Morceau> morceaux;
        for (int i = 0; i < L->rangees.size(); ++i) {
            const double h = hauteurMorceau(*L, Morceau{i, 0, std::nullopt});
            if (i > 0 && c + h > bloc.h * k)
                break;
            c += h;
            morceaux.append(Morceau{i, 0, std::nullopt});
        }
        double largeur = 0;
        for (const double w : L->largeurs)
            largeur += w;
        // The size is in points, while the second value is the height in template units; both are
        // at least the height set in the template, even when the rows need less.
        ApercuBloc a{QSizeF(largeur, std::max(c, bloc.h * k)), std::max(bloc.h, c / k), {}};
        a.dessiner = [L, morceaux](QPainter &p) { dessinerMorceaux(p, *L, morceaux, 0, 0); };
        return a;
    }
    const double hauteur = hauteurBloc(bloc, modele.table, donnees, monnaie);
    ElementModele copie = bloc;
    // The preview draws from its own origin, so the block's place on the page is cleared in a copy
    // and the template stays as it was.
    copie.x = 0;
    copie.y = 0;
    ApercuBloc a{QSizeF(std::max(bloc.l * k, 1.0), std::max(hauteur * k, 1.0)), hauteur, {}};
    a.dessiner = [copie, modele, donnees, monnaie](QPainter &p) {
        // The closure owns copies of everything it draws from. Page -1 means that no page number
        // is known.
        dessinerBloc(p, copie, modele, donnees, monnaie, -1, -1, 0);
    };
    return a;
}

// Describes the tables inside a block by number of columns, top, bottom and widths, all in points
// from the block's top, for the handles that resize columns.
QList<TableauBloc> tableauxBloc(const ElementModele &bloc, const ModeleDoc &modele,
                                const std::optional<DonneesModele> &donnees,
                                const FormatMonnaie &monnaie)
{
    if (bloc.genre == ElementModele::Genre::lignes) {
        const Lignes L = disposerApercu(bloc, modele, donnees, monnaie);
        // With a single column there is no boundary to move.
        if (L.largeurs.size() < 2)
            return {};
        return {TableauBloc{int(L.largeurs.size()), 0, bloc.h * k, L.largeurs}};
    }
    if (!bloc.estBlocColonnes())
        return {};
    QList<TableauBloc> r;
    double y = 0;
    const QList<RangeeChiffres> rangees = rangeesChiffres(bloc, modele.table, donnees, monnaie);
    const QList<RangeeDisposee> disposees = cellulesChiffres(rangees, bloc, bloc.l * k);
    for (qsizetype i = 0; i < disposees.size() && i < rangees.size(); ++i) {
        const RangeeDisposee &rangee = disposees.at(i);
        // Only rows of tables whose widths the user sets carry handles.
        if (rangees.at(i).isEmpty() || rangees.at(i).first().tableau == 0) {
            const int f = int(rangee.largeurs.size());
            // Rows with the same number of columns belong to one entry, which runs from the top of
            // the first to the bottom of the last. Titles at 0 to 14 and values at 14 to 28 give
            // one table from 0 to 28.
            auto meme = std::find_if(r.begin(), r.end(),
                                     [f](const TableauBloc &t) { return t.colonnes == f; });
            if (meme != r.end())
                meme->bas = y + rangee.h;
            else if (bloc.genre == ElementModele::Genre::reglements || f > 1)
                r.append(TableauBloc{f, y, y + rangee.h, rangee.largeurs});
        }
        // The height is added for skipped rows too, so the tables after them keep their right
        // place.
        y += rangee.h;
    }
    return r;
}

// Fetches the record's values for this template, then renders them. Amounts use the registered
// user's currency with French number formatting, and an empty currency is passed when no user is
// registered. Exceptions from the fetch or the rendering reach the caller.
QCoro::Task<QByteArray> pdfFiche(qint64 societe, ModeleDoc modele, qint64 id)
{
    const DonneesModele donnees = co_await ModeleService::shared().donnees(societe, modele, id);
    const auto utilisateur = utilisateurEnregistre();
    const FormatMonnaie monnaie = FormatMonnaie::depuisMonnaie(
        utilisateur ? utilisateur->monnaie : QString(), QLocale(QLocale::French, QLocale::France));
    co_return co_await pdf(modele, donnees, monnaie);
}

} // namespace ModeleRendu
