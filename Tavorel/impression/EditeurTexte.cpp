/*
 * Edits rich text and reports the formatting at the cursor as one state value. Commands read the
 * current state where they toggle something, then rewrite character runs or paragraphs inside an
 * edit block, so each is undone in one step. Qt's cursor, selection, format and text signals all
 * lead to a single publisher, which emits only when the state has really changed. Addresses become
 * links as they are typed, and links get their look from an overlay rather than from the document.
 */
#include "impression/EditeurTexte.h"

#include "impression/FormatHTML.h"
#include "impression/Rognage.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace Qt::StringLiterals;

namespace {

// The character formats of the runs between two positions, each with its range.
struct Morceau
{
    int debut;
    int fin;
    QTextCharFormat format;
};

// Ranges are half-open and clipped to the request: asked for 3 to 8 over fragments 0–5 and 5–12,
// it returns 3–5 and 5–8. Empty paragraphs have no fragment, so the result can be empty even for a
// real selection.
QList<Morceau> morceaux(const QTextDocument &document, int debut, int fin)
{
    QList<Morceau> r;
    for (QTextBlock b = document.findBlock(debut); b.isValid() && b.position() < fin;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int d = std::max(debut, f.position());
            const int e = std::min(fin, f.position() + f.length());
            if (d < e)
                r.append({d, e, f.charFormat()});
        }
    }
    return r;
}

// Weights above Medium count as bold, DemiBold included; a run without a weight of its own does
// not.
bool gras(const QTextCharFormat &f)
{
    return f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium;
}

} // namespace

EditeurTexte::EditeurTexte(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(true);
    document()->setDefaultFont(FormatHTML::policeParDefaut());
    document()->setDocumentMargin(8);
    // Resources the document asks for, such as images, go through the FormatHTML filter;
    // loadResource() applies the same one to requests made to the widget.
    document()->setResourceProvider(&FormatHTML::ressourceAutorisee);
    // A single action can fire several of these signals; publier() drops the repeats.
    connect(this, &QTextEdit::cursorPositionChanged, this, &EditeurTexte::publier);
    connect(this, &QTextEdit::selectionChanged, this, &EditeurTexte::publier);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &EditeurTexte::publier);
    connect(this, &QTextEdit::textChanged, this, &EditeurTexte::publier);
    connect(document(), &QTextDocument::contentsChanged, this, &EditeurTexte::montrerLiens);
}

// Extra selections are painted over the text and are not part of the document, so the link colour
// and underline enter neither the exported HTML nor the undo history, and etat() does not see them
// as an underline.
void EditeurTexte::montrerLiens()
{
    QList<ExtraSelection> liens;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor() || f.charFormat().anchorHref().isEmpty())
                continue;
            ExtraSelection lien;
            lien.cursor = QTextCursor(document());
            lien.cursor.setPosition(f.position());
            lien.cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            lien.format.setForeground(palette().link());
            lien.format.setFontUnderline(true);
            liens.append(lien);
        }
    setExtraSelections(liens);
}

// Font, size and colour come from the first selected run, or from the typing format without a
// selection. Bold, italic, underline and strike-out are true only when every run has them.
EditeurHTMLEtat EditeurTexte::etat() const
{
    const QTextCursor curseur = textCursor();
    EditeurHTMLEtat e;
    e.selection = curseur.hasSelection();
    QTextCharFormat reference = currentCharFormat();
    QList<Morceau> runs;
    if (e.selection) {
        runs = morceaux(*document(), curseur.selectionStart(), curseur.selectionEnd());
        if (!runs.isEmpty())
            reference = runs.first().format;
    }
    // all_of() is true on an empty list, so without this entry a bare cursor would show all four
    // styles as active.
    if (runs.isEmpty())
        runs.append({0, 0, reference});
    const QString famille =
        reference.fontFamilies().toStringList().value(0, FormatHTML::policeParDefaut().family());
    // An empty name stands for the default font, the same convention that appliquerPolice()
    // accepts.
    e.police = famille == FormatHTML::policeParDefaut().family()
                   ? QString()
                   : FormatHTML::postScript(reference);
    e.taille = reference.hasProperty(QTextFormat::FontPointSize)
                   ? reference.fontPointSize()
                   : FormatHTML::policeParDefaut().pointSizeF();
    if (reference.hasProperty(QTextFormat::ForegroundBrush))
        e.couleur = reference.foreground().color();
    e.gras =
        std::all_of(runs.cbegin(), runs.cend(), [](const Morceau &m) { return gras(m.format); });
    e.italique = std::all_of(runs.cbegin(), runs.cend(),
                             [](const Morceau &m) { return m.format.fontItalic(); });
    e.souligne = std::all_of(runs.cbegin(), runs.cend(),
                             [](const Morceau &m) { return m.format.fontUnderline(); });
    e.barre = std::all_of(runs.cbegin(), runs.cend(),
                          [](const Morceau &m) { return m.format.fontStrikeOut(); });
    // The mask drops the vertical flags, and a lone absolute flag is read as left, so the toolbar
    // can compare the value with its own list.
    const Qt::Alignment a = curseur.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    e.alignement = a == Qt::AlignLeading || a == Qt::AlignAbsolute ? Qt::AlignLeft : a;
    e.liste = curseur.currentList() != nullptr;
    return e;
}

void EditeurTexte::publier()
{
    const EditeurHTMLEtat e = etat();
    if (e == m_etat)
        return;
    m_etat = e;
    Q_EMIT etatChange(e);
}

// Without a selection, only the format of the next typed characters changes. With one, each run is
// modified from its own format, so making mixed text bold keeps its different sizes and colours.
void EditeurTexte::modifierCaracteres(const std::function<void(QTextCharFormat &)> &modifier)
{
    QTextCursor curseur = textCursor();
    if (!curseur.hasSelection()) {
        QTextCharFormat f = currentCharFormat();
        modifier(f);
        setCurrentCharFormat(f);
        publier();
        return;
    }
    // One edit block: one undo step restores the text, its selection and its formats.
    curseur.beginEditBlock();
    // The runs are collected before any change, and formatting moves no character, so their
    // positions hold through the loop.
    for (const Morceau &m :
         morceaux(*document(), curseur.selectionStart(), curseur.selectionEnd())) {
        QTextCursor c(document());
        c.setPosition(m.debut);
        c.setPosition(m.fin, QTextCursor::KeepAnchor);
        QTextCharFormat f = m.format;
        modifier(f);
        c.setCharFormat(f);
    }
    curseur.endEditBlock();
    publier();
}

// Works on whole paragraphs, from the one where the selection starts to the one where it ends,
// however little of them is selected. Without a selection both are the cursor's paragraph.
void EditeurTexte::modifierParagraphes(const std::function<void(QTextBlockFormat &)> &modifier)
{
    QTextCursor curseur = textCursor();
    curseur.beginEditBlock();
    const QTextBlock fin = document()->findBlock(curseur.selectionEnd());
    for (QTextBlock b = document()->findBlock(curseur.selectionStart()); b.isValid();
         b = b.next()) {
        QTextCursor c(b);
        QTextBlockFormat f = b.blockFormat();
        modifier(f);
        c.setBlockFormat(f);
        if (b == fin)
            break;
    }
    curseur.endEditBlock();
    publier();
}

void EditeurTexte::appliquerPolice(const QString &postScript)
{
    modifierCaracteres([&](QTextCharFormat &f) {
        // Back to the default font: the family is replaced and the PostScript mark removed, while
        // weight and slant stay.
        if (postScript.isEmpty()) {
            f.setFontFamilies(QStringList{FormatHTML::policeParDefaut().family()});
            f.clearProperty(FormatHTML::proprietePostScript);
            return;
        }
        const auto face = FormatHTML::face(postScript);
        // An unknown face leaves the run as it is. A known one sets weight and slant too,
        // replacing what the run had, because the face itself defines them.
        if (!face)
            return;
        f.setFontFamilies(QStringList{face->famille});
        f.setFontWeight(face->gras ? QFont::Bold : QFont::Normal);
        f.setFontItalic(face->italique);
        f.setProperty(FormatHTML::proprietePostScript, postScript);
    });
}

void EditeurTexte::appliquerTaille(qreal taille)
{
    modifierCaracteres([taille](QTextCharFormat &f) { f.setFontPointSize(taille); });
}

// With no colour the property is removed rather than set to black, so the text follows the palette
// again.
void EditeurTexte::appliquerCouleur(const std::optional<QColor> &couleur)
{
    modifierCaracteres([&couleur](QTextCharFormat &f) {
        if (couleur)
            f.setForeground(*couleur);
        else
            f.clearForeground();
    });
}

// The state is read once, before any run changes, and the opposite is applied to all of them. A
// partly bold selection therefore becomes entirely bold first, and normal at the next call.
void EditeurTexte::basculerGras()
{
    const bool actif = etat().gras;
    modifierCaracteres(
        [actif](QTextCharFormat &f) { f.setFontWeight(actif ? QFont::Normal : QFont::Bold); });
}

void EditeurTexte::basculerItalique()
{
    const bool actif = etat().italique;
    modifierCaracteres([actif](QTextCharFormat &f) { f.setFontItalic(!actif); });
}

void EditeurTexte::basculerSouligne()
{
    const bool actif = etat().souligne;
    modifierCaracteres([actif](QTextCharFormat &f) { f.setFontUnderline(!actif); });
}

void EditeurTexte::basculerBarre()
{
    const bool actif = etat().barre;
    modifierCaracteres([actif](QTextCharFormat &f) { f.setFontStrikeOut(!actif); });
}

void EditeurTexte::appliquerAlignement(Qt::Alignment alignement)
{
    modifierParagraphes([alignement](QTextBlockFormat &f) { f.setAlignment(alignement); });
}

void EditeurTexte::basculerListe()
{
    QTextCursor curseur = textCursor();
    curseur.beginEditBlock();
    // The list at the cursor's position decides for the whole selection: either all its paragraphs
    // leave their lists, or they are gathered into one new list.
    if (curseur.currentList()) {
        const QTextBlock fin = document()->findBlock(curseur.selectionEnd());
        for (QTextBlock b = document()->findBlock(curseur.selectionStart()); b.isValid();
             b = b.next()) {
            if (QTextList *liste = b.textList())
                liste->remove(b);
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            // A paragraph removed from a list takes over the list's indent as its own; resetting
            // it brings the text back to the margin.
            f.setIndent(0);
            c.setBlockFormat(f);
            if (b == fin)
                break;
        }
    } else {
        curseur.createList(QTextListFormat::ListDisc);
    }
    curseur.endEditBlock();
    publier();
}

void EditeurTexte::effacerMiseEnForme()
{
    QTextCursor curseur = textCursor();
    QTextCharFormat simple;
    simple.setFontFamilies(QStringList{FormatHTML::policeParDefaut().family()});
    simple.setFontPointSize(FormatHTML::policeParDefaut().pointSizeF());
    QTextCursor zone = curseur;
    // Without a selection, the cursor's whole paragraph is cleared.
    if (!zone.hasSelection()) {
        zone.movePosition(QTextCursor::StartOfBlock);
        zone.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    curseur.beginEditBlock();
    // In an empty paragraph there is still nothing selected, and only the paragraph's own format
    // is reset below. Elsewhere the character format is replaced, not merged, so links and colours
    // go as well.
    if (zone.hasSelection())
        zone.setCharFormat(simple);
    const QTextBlock fin = document()->findBlock(zone.selectionEnd());
    for (QTextBlock b = document()->findBlock(zone.selectionStart()); b.isValid(); b = b.next()) {
        if (QTextList *liste = b.textList())
            liste->remove(b);
        QTextCursor(b).setBlockFormat(QTextBlockFormat());
        if (b == fin)
            break;
    }
    curseur.endEditBlock();
    // What is typed next must start plain too.
    setCurrentCharFormat(simple);
    publier();
}

// A bare host name gains the https scheme; text that already has a scheme separator or starts with
// mailto: is only trimmed. Blank input gives an empty string, which appliquerLien() takes as a
// removal.
QString EditeurTexte::adresseLien(const QString &saisie)
{
    const QString texte = sansEspacesAuxBords(saisie);
    if (texte.isEmpty() || texte.contains(u"://"_s) || texte.startsWith(u"mailto:"_s))
        return texte;
    return u"https://"_s + texte;
}

void EditeurTexte::appliquerLien(const QString &adresse)
{
    if (!textCursor().hasSelection())
        return;
    const QUrl url(adresse);
    // An address that does not parse leaves the existing link untouched.
    if (!adresse.isEmpty() && !url.isValid())
        return;
    modifierCaracteres([&](QTextCharFormat &f) {
        f.setAnchor(!adresse.isEmpty());
        if (adresse.isEmpty())
            f.clearProperty(QTextFormat::AnchorHref);
        else
            f.setAnchorHref(url.toString());
    });
}

// Looks at the paragraph's text up to the cursor and links the address that ends exactly there, if
// any.
void EditeurTexte::lierAdresseTapee()
{
    const QTextCursor curseur = textCursor();
    const QTextBlock bloc = curseur.block();
    const int position = curseur.position() - bloc.position();
    static const QRegularExpression adresse(uR"((?:https?://|mailto:|www\.)[^\s]+$)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const QString avant = bloc.text().left(position);
    const auto m = adresse.match(avant);
    if (!m.hasMatch())
        return;
    // The match counts from the start of the paragraph, the cursor from that of the document: in a
    // paragraph at 100, an address found at 6 starts at 106.
    const int debut = bloc.position() + int(m.capturedStart());
    QTextCursor c(document());
    c.setPosition(debut);
    c.setPosition(bloc.position() + position, QTextCursor::KeepAnchor);
    // An existing link is kept, as its target may differ from the text it shows.
    if (c.charFormat().isAnchor())
        return;
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(adresseLien(m.captured()));
    // Merging adds the link and keeps the font, size and colour already typed.
    c.mergeCharFormat(f);
}

QVariant EditeurTexte::loadResource(int, const QUrl &name)
{
    return FormatHTML::ressourceAutorisee(name);
}

bool EditeurTexte::event(QEvent *e)
{
    // Ctrl+B, I and U belong to the text, before any menu that would take the same keys.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *touche = static_cast<QKeyEvent *>(e);
        if (touche->modifiers() == Qt::ControlModifier &&
            (touche->key() == Qt::Key_B || touche->key() == Qt::Key_I ||
             touche->key() == Qt::Key_U)) {
            // Once accepted, the combination arrives as an ordinary key press, which
            // keyPressEvent() handles.
            e->accept();
            return true;
        }
    }
    return QTextEdit::event(e);
}

void EditeurTexte::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() == Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_B:
            basculerGras();
            return;
        case Qt::Key_I:
            basculerItalique();
            return;
        case Qt::Key_U:
            basculerSouligne();
            return;
        default:
            break;
        }
    }
    const bool finDeMot =
        e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (finDeMot) {
        // This runs before the key is inserted, while the cursor still touches the end of the
        // address; after the space the pattern would no longer match.
        lierAdresseTapee();
        // What follows a link is typed plain.
        QTextCharFormat f = currentCharFormat();
        if (f.isAnchor()) {
            f.setAnchor(false);
            f.clearProperty(QTextFormat::AnchorHref);
            setCurrentCharFormat(f);
        }
    }
    QTextEdit::keyPressEvent(e);
}

#include "moc_EditeurTexte.cpp"
