/*
 * Lays out, measures and draws one text through one of two engines. Plain text without extra
 * spacing goes to paragraphes(), a stack of QTextLayouts; rich text, and plain text with extra
 * spacing, goes to document(). The presence of m_paragraphes, settled when the text is created,
 * picks the engine in every measuring or drawing method. Both engines keep only the last width, so
 * measuring and then drawing at the same width lays the text out once. All metrics are taken on
 * the 72 dpi device, which makes measured and drawn lengths points.
 */
#include "modeles/TexteRendu.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <climits>
#include <cmath>
#include <vector>

struct TexteRendu::Paragraphes
{
    // No caller passes a width below 1, so -1 matches none and the first request always lays the
    // text out.
    double largeur = -1;
    std::vector<std::unique_ptr<QTextLayout>> blocs;
    double hauteur = 0;
};

TexteRendu TexteRendu::simple(const QString &texte, const QFont &police, Qt::Alignment aligne,
                              double interligne, bool tronque)
{
    TexteRendu t;
    t.m_texte = texte;
    // The narrow no-break space becomes the ordinary one, which forbids a line break just the
    // same.
    t.m_texte.replace(u'\u202F', u'\u00A0');
    // The pair has to go first: were the lone "\r" replaced before it, "a\r\nb" would become
    // "a\n\nb" and gain a blank line.
    t.m_texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.m_texte.replace(u'\r', u'\n');
    t.m_texte.replace(u'\u2028', u'\n');
    // Cut after the breaks are unified, so whichever break ends the first line is recognised. A
    // text that starts with a break becomes empty.
    if (tronque)
        t.m_texte = t.m_texte.section(u'\n', 0, 0);
    t.m_police = police;
    t.m_aligne = aligne;
    t.m_interligne = interligne;
    t.m_tronque = tronque;
    // Extra line spacing stays with QTextDocument, which scales it by the screen's resolution.
    if (interligne == 0)
        t.m_paragraphes = std::make_shared<Paragraphes>();
    return t;
}

TexteRendu TexteRendu::riche(std::shared_ptr<QTextDocument> document, const QString &brut,
                             const QFont &police)
{
    TexteRendu t;
    t.m_texte = brut;
    t.m_police = police;
    t.m_riche = true;
    // Set before any width is given, so that the layout is measured in the same unit as plain
    // text.
    document->documentLayout()->setPaintDevice(&Appareil72::instance());
    document->setDocumentMargin(0);
    t.m_document = std::move(document);
    return t;
}

QTextDocument &TexteRendu::document(double largeur) const
{
    auto *self = const_cast<TexteRendu *>(this);
    if (!m_document) {
        self->m_document = std::make_shared<QTextDocument>();
        m_document->documentLayout()->setPaintDevice(&Appareil72::instance());
        m_document->setDocumentMargin(0);
        m_document->setDefaultFont(m_police);
        QTextOption option(m_aligne);
        option.setWrapMode(m_tronque ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_document->setDefaultTextOption(option);
        // A new document holds no text yet; resetting the width forces the filling below.
        m_largeur = -1;
    }
    // Rich content stays in place and only its wrapping width changes, since setPlainText would
    // wipe its formatting.
    if (m_largeur != largeur && m_riche) {
        m_document->setTextWidth(largeur);
        m_largeur = largeur;
    } else if (m_largeur != largeur) {
        // The ellipsis depends on the width, so the text is put in again at each new one. That
        // also clears the block formats, hence the line distance merged again afterwards.
        m_document->setPlainText(texteAffiche(largeur));
        if (m_interligne != 0) {
            QTextCursor c(m_document.get());
            c.select(QTextCursor::Document);
            QTextBlockFormat f;
            f.setLineHeight(m_interligne, QTextBlockFormat::LineDistanceHeight);
            c.mergeBlockFormat(f);
        }
        m_document->setTextWidth(largeur);
        m_largeur = largeur;
    }
    return *m_document;
}

QString TexteRendu::texteAffiche(double largeur) const
{
    if (!m_tronque)
        return m_texte;
    // Measured on the layout's own device, so the cut falls where the line really ends; a text
    // that fits comes back whole.
    return QFontMetricsF(m_police, &Appareil72::instance())
        .elidedText(m_texte, Qt::ElideRight, largeur);
}

// Each paragraph in its own layout, its lines stacked as QTextDocument stacks them with no
// margin and single spacing: a line's box is its ascent, descent and leading rounded up to a
// whole point, the positions kept in 64ths of a point.
const TexteRendu::Paragraphes &TexteRendu::paragraphes(double largeur) const
{
    Paragraphes &P = *m_paragraphes;
    // The reference returned points into the shared cache: a call at another width replaces the
    // layouts behind it.
    if (P.largeur == largeur)
        return P;
    P.largeur = largeur;
    P.blocs.clear();
    QTextOption option(m_aligne);
    option.setWrapMode(m_tronque ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    qint64 y = 0;
    // Empty pieces are kept: a blank line becomes an empty layout that still yields one line and
    // takes its height.
    for (const QString &paragraphe : texteAffiche(largeur).split(u'\n')) {
        auto l = std::make_unique<QTextLayout>(paragraphe, m_police, &Appareil72::instance());
        l->setTextOption(option);
        l->beginLayout();
        for (QTextLine ligne = l->createLine(); ligne.isValid(); ligne = l->createLine()) {
            // Setting the width is what fills the line, so its ascent and descent can be read only
            // after this.
            ligne.setLineWidth(largeur);
            ligne.setPosition(QPointF(0, double(y) / 64));
            // With 9.2 + 2.5 + 0.4 = 12.1, the box is 13 points and y grows by 832, so the next
            // line sits at 832 / 64 = 13. The count runs on across paragraphs, which makes every
            // position relative to the whole text.
            y += 64 * qint64(std::ceil(ligne.ascent() + ligne.descent() + ligne.leading()));
        }
        l->endLayout();
        P.blocs.push_back(std::move(l));
    }
    P.hauteur = double(y) / 64;
    return P;
}

double TexteRendu::hauteur(double largeur) const
{
    if (estVide())
        return 0;
    // The 1e-6 absorbs floating-point noise: 26.0000002 gives 26, not 27.
    if (m_paragraphes)
        return std::ceil(paragraphes(std::max(largeur, 1.0)).hauteur - 1e-6);
    return std::ceil(document(std::max(largeur, 1.0)).documentLayout()->documentSize().height()
                     - 1e-6);
}

QList<double> TexteRendu::finsDeLignes(double largeur) const
{
    QList<double> r;
    if (estVide())
        return r;
    if (m_paragraphes) {
        for (const auto &l : paragraphes(std::max(largeur, 1.0)).blocs)
            for (int i = 0; i < l->lineCount(); ++i) {
                const QTextLine ligne = l->lineAt(i);
                r.append(std::ceil(ligne.y() + ligne.height() - 1e-6));
            }
        return r;
    }
    QTextDocument &d = document(std::max(largeur, 1.0));
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QRectF cadre = d.documentLayout()->blockBoundingRect(b);
        const QTextLayout *l = b.layout();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine ligne = l->lineAt(i);
            // Here a line's position is relative to its block, so the block's top is added; the
            // QTextLayout branch above needs no such offset.
            r.append(std::ceil(cadre.top() + ligne.y() + ligne.height() - 1e-6));
        }
    }
    return r;
}

double TexteRendu::largeurNaturelle() const
{
    // Measures the uncut text in the single font m_police, even for a rich text whose document
    // holds other fonts.
    const QFontMetricsF m(m_police, &Appareil72::instance());
    double r = 0;
    for (const QString &ligne : m_texte.split(u'\n'))
        r = std::max(r, m.horizontalAdvance(ligne));
    return r;
}

double TexteRendu::decalage() const
{
    if (estVide())
        return 0;
    const QFontMetricsF m(m_police, &Appareil72::instance());
    // The line box is centred at lineSpacing / 2 and the capitals at ascent - capHeight / 2; this
    // is the gap between them, never negative. With capitals of 7, a spacing of 14 and an ascent
    // of 10: (7 + 14 - 20) / 2 = 0.5.
    return std::max(0.0, (m.capHeight() + m.lineSpacing() - 2 * m.ascent()) / 2);
}

void TexteRendu::dessiner(QPainter &p, const QRectF &r) const
{
    if (estVide())
        return;
    if (m_paragraphes) {
        const Paragraphes &P = paragraphes(std::max(r.width(), 1.0));
        p.save();
        // Moved by the painter, not by the layout, which would round the corner to 64ths.
        p.translate(r.topLeft());
        // QTextLayout draws in the painter's pen, whatever colour the caller left there.
        p.setPen(Qt::black);
        for (const auto &l : P.blocs)
            l->draw(&p, QPointF());
        p.restore();
        return;
    }
    QTextDocument &d = document(std::max(r.width(), 1.0));
    p.save();
    p.translate(r.topLeft());
    QAbstractTextDocumentLayout::PaintContext contexte;
    // Text without a colour of its own takes the palette's, which in a dark theme could be light
    // on paper.
    contexte.palette.setColor(QPalette::Text, Qt::black);
    d.documentLayout()->draw(&p, contexte);
    p.restore();
}
