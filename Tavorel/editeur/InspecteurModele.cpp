/*
 * Shows and edits the settings of what is selected in a template editor: the page, one block or a
 * group. Signals from the edition and from the template service lead to `suivre()`, which rebuilds
 * the pane when a string describing its structure has changed, then runs the refresh closures that
 * the controls registered while being built. Edits go the other way, from a control through
 * `ecrire()` or the edition's own methods into the shared model. Controls find their block again
 * by identifier at each call, and refreshes must not emit the signals that write, or showing a
 * value would store it.
 */
#include "editeur/InspecteurModele.h"

#include "commun/Icones.h"
#include "commun/TexteMenu.h"
#include "commun/TexteSecondaire.h"
#include "editeur/ModeleEdition.h"
#include "impression/EditeurHTML.h"
#include "impression/MenuPolices.h"

#include "FormuleModele.h"
#include "ModeleService.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Genre = ElementModele::Genre;
using Aligne = ElementModele::Aligne;
using Pastel = CadreEtat::Pastel;

// Fixed French format for the labels that carry a unit, whatever the user's locale: 2.5 gives
// "2,5". The number fields follow the system's locale instead.
const QLocale francais(QLocale::French, QLocale::France);

// A wrapped plain-text note. `secondaire` false leaves the colour to the caller, as the bank
// block's warning does.
QLabel *texte(const QString &t, QWidget *parent, double taille = 11, bool secondaire = true)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(taille);
    l->setFont(f);
    if (secondaire)
        l->setStyleSheet(u"color: palette(mid);"_s);
    return l;
}

QLabel *titre(const QString &t, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(13);
    l->setFont(f);
    return l;
}

QFrame *separateur(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The order here is the order in the pickers. What they store is the enumerated value held as item
// data, so the list can be reordered without changing what a choice means.
const QList<QPair<Pastel, QString>> &pastels()
{
    static const QList<QPair<Pastel, QString>> p{
        {Pastel::aucune, u"Aucune"_s}, {Pastel::gris, u"Gris"_s},     {Pastel::bleu, u"Bleu"_s},
        {Pastel::vert, u"Vert"_s},     {Pastel::menthe, u"Menthe"_s}, {Pastel::jaune, u"Jaune"_s},
        {Pastel::peche, u"Pêche"_s},   {Pastel::rose, u"Rose"_s},     {Pastel::lavande, u"Lavande"_s}};
    return p;
}

// Keyboard tracking is off, so `valueChanged` comes on Return, on leaving the field or on a step,
// not at each key: typing 12 does not first write 1 into the model and move the block there.
QDoubleSpinBox *champNombre(QWidget *parent, int largeur)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setLocale(QLocale::system());
    s->setDecimals(1);
    s->setRange(-1e6, 1e6);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    s->setKeyboardTracking(false);
    s->setFixedWidth(largeur);
    return s;
}

std::optional<double> nombre(const QString &t)
{
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional(v) : std::nullopt;
}

} // namespace

// A column's chip, or the end of the list: dragged by its handle, it names its column; a column
// dropped on it goes just before it (at the end for the end zone).
class PuceColonne : public QFrame
{
public:
    PuceColonne(QString cible, QWidget *parent) : QFrame(parent), cible(std::move(cible))
    {
        setAcceptDrops(true);
    }

    // Empty for the end zone, which takes drops but cannot itself be dragged.
    const QString cible;
    // The callbacks are optional and tested before each call. This one runs just before the drag
    // begins, so that the owner records which column is leaving.
    std::function<void()> demarrer;
    // Called with true when a drag enters and false when it leaves. A drop sends no leave, so
    // `deposer` has to clear the hover state itself.
    std::function<void(bool dessus)> survol;
    // Asked at every paint; true draws the insertion line on the top edge, above which the column
    // would go.
    std::function<bool()> marque;
    // Returns whether the column was moved; false makes the chip refuse the drop.
    std::function<bool()> deposer;
    // A click on the chip outside its buttons.
    std::function<void()> cliquer;

protected:
    // Accepting the press makes the chip receive the moves and the release that follow it. The
    // drag flag is reset here, so each press starts as a possible click.
    void mousePressEvent(QMouseEvent *e) override
    {
        m_appui = e->position().toPoint();
        m_glisse = false;
        e->accept();
    }
    // A click is a left release inside the chip with no drag since the press. The flag stays set
    // after a drag, so a release arriving then does not open the column's settings.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && !m_glisse &&
            rect().contains(e->position().toPoint()) && cliquer)
            cliquer();
    }
    // Starts a drag once the pointer has gone far enough from the press. With a start distance of
    // 10, a move of 6 across and 3 down makes 9 and is still a click.
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (cible.isEmpty() || !(e->buttons() & Qt::LeftButton) ||
            (e->position().toPoint() - m_appui).manhattanLength() < QApplication::startDragDistance())
            return;
        m_glisse = true;
        if (demarrer)
            demarrer();
        auto *glisser = new QDrag(this);
        auto *mime = new QMimeData;
        // The text lets `dragEnterEvent` recognise a droppable object; the column really moved is
        // the one that `demarrer` recorded, not one read back from this text.
        mime->setText(cible);
        glisser->setMimeData(mime);
        // `exec` runs its own event loop: the drop, the change of the model and the rebuild of the
        // pane can all happen before it returns. The chip must therefore still exist at that
        // point, which is why `construire()` delays the deletion of the old pane.
        glisser->exec(Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (!e->mimeData()->hasText())
            return;
        e->acceptProposedAction();
        if (survol)
            survol(true);
    }
    void dragMoveEvent(QDragMoveEvent *e) override { e->acceptProposedAction(); }
    void dragLeaveEvent(QDragLeaveEvent *) override
    {
        if (survol)
            survol(false);
    }
    void dropEvent(QDropEvent *e) override
    {
        if (deposer && deposer())
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void paintEvent(QPaintEvent *e) override
    {
        QFrame::paintEvent(e);
        if (marque && marque()) {
            QPainter p(this);
            p.fillRect(QRectF(0, 0, width(), 2), QColor(0x0a, 0x84, 0xff));
        }
    }

private:
    QPoint m_appui;
    bool m_glisse = false;
};

// A negative value stands for a group whose blocks differ and shows as a dash. Otherwise the
// shortest form is used: 10 gives "10 pt" and 8.5 gives "8,5 pt".
QString InspecteurModele::libellePoints(double v)
{
    if (v < 0)
        return u"–"_s;
    return francais.toString(v, 'g', QLocale::FloatingPointShortest) + u" pt"_s;
}

// Sizes from 5 to 30 by halves, with the current one slipped in at its place when it is not among
// them: 8.3 lands between 8 and 8.5, and the negative mixed value comes first. Halves are exact in
// binary, so the equality test of `contains` is reliable for them.
QList<double> InspecteurModele::tailles(double courante)
{
    QList<double> r;
    for (int i = 10; i <= 60; ++i)
        r.append(i / 2.0);
    if (!r.contains(courante) && std::isfinite(courante)) {
        r.append(courante);
        std::sort(r.begin(), r.end());
    }
    return r;
}

// Looks for a known tag name followed by a space, ">" or "/>", in either case. "<br/>" and "</P>"
// count; "<pre>" and "5 < 6" do not. `sectionTexte` uses the answer to show or hide its style
// boxes.
bool InspecteurModele::contientHTML(const QString &t)
{
    static const QRegularExpression balise(
        u"<\\s*/?\\s*(?:p|br|b|strong|i|em|u|s|strike|h[1-6]|ul|ol|li|a|span|div|font|table|tr|td|blockquote)(?:\\s|/?>)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return balise.match(t).hasMatch();
}

// The margin is kept as text among the block's values. A missing or unreadable one gives 2 points
// converted to millimetres, 2 × 25.4 / 72, about 0.71.
double InspecteurModele::margeChiffres(const ElementModele &e)
{
    return nombre(e.valeurs.value(u"marge"_s)).value_or(2 * 25.4 / 72);
}

// Creates the two error labels, which stay for the whole life of the inspector; the pane is placed
// above them and replaced as needed. The edition is kept as a plain pointer and read at each
// refresh, so it must live as long as the inspector is in use. The last call builds the first
// pane, since no signal has come yet.
InspecteurModele::InspecteurModele(ModeleEdition *edition, QWidget *parent)
    : QWidget(parent), m_edition(edition)
{
    setObjectName(u"inspecteur"_s);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(10);
    m_erreur = new QLabel(this);
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    m_erreur->setStyleSheet(u"color: #d70015;"_s);
    m_erreurChargement = new QLabel(this);
    m_erreurChargement->setObjectName(u"erreurChargement"_s);
    m_erreurChargement->setTextFormat(Qt::PlainText);
    m_erreurChargement->setWordWrap(true);
    m_erreurChargement->setStyleSheet(u"color: #d70015;"_s);
    m_erreurChargement->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addStretch(0);
    v->addWidget(m_erreur);
    v->addWidget(m_erreurChargement);
    v->addStretch(1);
    connect(edition, &ModeleEdition::choixChange, this, &InspecteurModele::suivre);
    connect(edition, &ModeleEdition::modeleChange, this, &InspecteurModele::suivre);
    connect(edition, &ModeleEdition::etatChange, this, &InspecteurModele::suivre);
    connect(&ModeleService::shared(), &ModeleService::erreurChargementChange, this,
            &InspecteurModele::suivre);
    suivre();
}

// Finds the block shown by its identifier; null for the page, for a group, or when the block has
// just been deleted. The pointer leads into the edition's model, so it must be taken again after
// an edit rather than kept. The closures test it each time for the same reason.
const ElementModele *InspecteurModele::bloc() const
{
    for (const ElementModele &e : m_edition->modele().elements)
        if (e.id == m_id)
            return &e;
    return nullptr;
}

// The path taken by the controls to change the block shown. It uses `m_id` as it is at the time of
// the call. Callers pass functions that capture their arguments by reference, which counts on the
// function being run before this returns.
void InspecteurModele::ecrire(const std::function<void(ElementModele &)> &f)
{
    m_edition->modifierElement(m_id, f);
}

// Describes which widgets the pane needs, not the values they show. Columns A and B with B open
// and the header style chosen end in "|A|B|B|entete": adding a column changes the string and
// rebuilds, while typing a title does not and so keeps the cursor in its field. A new condition on
// which widgets exist must be added here, or the pane will not follow it.
QString InspecteurModele::structure() const
{
    if (m_edition->choisis().size() >= 2) {
        const bool style = !m_edition->ciblesGroupe().isEmpty();
        return u"groupe|%1|%2"_s.arg(m_edition->choisis().size()).arg(style);
    }
    const ElementModele *e = m_edition->elementChoisi();
    if (!e)
        return u"page|%1"_s.arg(m_edition->bandesReglables().size());
    QString s = u"bloc|"_s + e->id + u'|' + ElementModele::brut(e->genre);
    if (e->genre == Genre::lignes) {
        for (const ColonneEtat &c : e->colonnes)
            s += u'|' + c.id;
        s += u"|"_s + m_colonneChoisie.value_or(QString()) + (m_styleEntete ? u"|entete"_s : u"|corps"_s);
    }
    return s;
}

// The single entry point after a change. An unchanged structure costs a refresh alone, which keeps
// focus and open editors; a handler that wants a rebuild in any case clears `m_structure` first.
void InspecteurModele::suivre()
{
    const QString s = structure();
    if (s != m_structure) {
        m_structure = s;
        construire();
    }
    rafraichir();
}

// Runs the closures in the order in which the controls were built, then updates the two errors,
// which belong to no pane and so show whatever is selected.
void InspecteurModele::rafraichir()
{
    for (const auto &f : std::as_const(m_rafraichir))
        f();
    const auto &erreur = m_edition->erreur();
    m_erreur->setText(erreur.value_or(QString()));
    m_erreur->setVisible(erreur.has_value());
    const auto &chargement = ModeleService::shared().erreurChargement();
    m_erreurChargement->setText(chargement.value_or(QString()));
    m_erreurChargement->setVisible(chargement.has_value());
}

void InspecteurModele::construire()
{
    // Must come first: the closures hold pointers to the widgets of the pane about to be deleted.
    m_rafraichir.clear();
    // The pane may be rebuilt from one of its own buttons, or from a drop on one of its chips:
    // the old one goes once that event is over.
    if (m_contenu) {
        // A widget without a parent is a window of its own, so the old pane is hidden before it is
        // detached and waits unseen for its deletion.
        m_contenu->hide();
        m_contenu->setParent(nullptr);
        m_contenu->deleteLater();
    }
    m_contenu = new QWidget(this);
    auto *v = new QVBoxLayout(m_contenu);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    // Index 0 puts the pane above the error labels and the stretches laid down by the constructor.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_contenu);
    if (m_edition->choisis().size() >= 2) {
        m_volet = Volet::groupe;
        m_id.clear();
        construireGroupe(v);
    } else if (const ElementModele *e = m_edition->elementChoisi()) {
        m_volet = Volet::bloc;
        // The open column and the body or header choice belong to one block: moving to another
        // resets them, while rebuilding the same block, after a column was moved for example,
        // keeps them. `m_id` is updated after this test, which needs the old value.
        if (m_id != e->id) {
            m_colonneChoisie.reset();
            m_styleEntete = false;
        }
        m_id = e->id;
        construireBloc(v, *e);
    } else {
        m_volet = Volet::page;
        m_id.clear();
        construirePage(v);
    }
    m_contenu->show();
}

// Shared controls.

QComboBox *InspecteurModele::choixPoints(const QString &nom,
                                         std::function<QList<double>(double)> valeurs,
                                         std::function<double()> lire,
                                         std::function<void(double)> ecrire)
{
    // The picker behind both sizes and line spacings. `valeurs` gives the list for a current
    // value, `lire` reads that value and `ecrire` stores a choice. The closures keep copies of all
    // three, because the arguments end with this call while the control lives on.
    auto *c = new QComboBox(m_contenu);
    c->setObjectName(nom.toLower());
    c->setToolTip(nom);
    m_rafraichir.append([c, lire, valeurs] {
        const QSignalBlocker b(c);
        const double v = lire();
        const QList<double> liste = valeurs(v);
        // The items are rebuilt only when the list has changed. Going from 8 to 9 points keeps
        // them; 8.3 adds an item, and going back to 9 removes it. A value absent from the list
        // gives index -1, and the picker shows nothing.
        bool memes = c->count() == liste.size();
        for (int i = 0; memes && i < liste.size(); ++i)
            memes = c->itemData(i).toDouble() == liste.at(i);
        if (!memes) {
            c->clear();
            for (double t : liste)
                c->addItem(libellePoints(t), t);
        }
        c->setCurrentIndex(c->findData(v));
    });
    // The mixed value written back changes nothing.
    connect(c, &QComboBox::activated, c, [c, ecrire](int i) {
        const double v = c->itemData(i).toDouble();
        if (v >= 0)
            ecrire(v);
    });
    return c;
}

QComboBox *InspecteurModele::choixTaille(std::function<double()> lire,
                                         std::function<void(double)> ecrire)
{
    return choixPoints(u"Taille"_s, &InspecteurModele::tailles, std::move(lire), std::move(ecrire));
}

// Spacings from 0 to 5 points by halves. The dash for a mixed group is added only while the value
// is negative; as the list is asked for again at each refresh, it goes away once the blocks agree.
QComboBox *InspecteurModele::choixInterligne(std::function<double()> lire,
                                             std::function<void(double)> ecrire)
{
    const auto valeurs = [](double v) {
        QList<double> r;
        if (v < 0)
            r.append(-1);
        for (int i = 0; i <= 10; ++i)
            r.append(i / 2.0);
        return r;
    };
    return choixPoints(u"Interligne"_s, valeurs, std::move(lire), std::move(ecrire));
}

// Three buttons for an alignment, or none checked when `lire` returns nothing, as for blocks that
// differ or a block no longer there. No button group makes them exclusive: the refresh sets each
// one from the value.
QWidget *InspecteurModele::choixAlignement(std::function<std::optional<Aligne>()> lire,
                                           std::function<void(Aligne)> ecrire)
{
    auto *w = new QWidget(m_contenu);
    w->setObjectName(u"alignement"_s);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    QList<QToolButton *> boutons;
    for (const auto &[a, libelle] : {std::pair{Aligne::gauche, u"Gauche"_s},
                                     std::pair{Aligne::centre, u"Centre"_s},
                                     std::pair{Aligne::droite, u"Droite"_s}}) {
        auto *b = new QToolButton(w);
        b->setText(libelle);
        b->setCheckable(true);
        b->setObjectName(libelle);
        h->addWidget(b);
        boutons.append(b);
        connect(b, &QToolButton::clicked, b, [ecrire, a = a] { ecrire(a); });
    }
    h->addStretch(1);
    m_rafraichir.append([boutons, lire] {
        const auto v = lire();
        for (int i = 0; i < boutons.size(); ++i) {
            const QSignalBlocker b(boutons.at(i));
            // The position in the list is compared with the enumerated value, so the buttons must
            // be created in the order of the enumeration.
            boutons.at(i)->setChecked(v && int(*v) == i);
        }
    });
    return w;
}

// The list of recent fonts is given again at each refresh, so a font just applied to another block
// appears in it. The edition is held through a `QPointer` and skipped if it is gone.
QWidget *InspecteurModele::choixPolice(std::function<QString()> lire,
                                       std::function<void(QString)> ecrire)
{
    auto *w = new QWidget(m_contenu);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(u"Police"_s, w));
    auto *menu = new MenuPolices(w);
    menu->setObjectName(u"police"_s);
    h->addWidget(menu, 1);
    QPointer<ModeleEdition> edition(m_edition);
    m_rafraichir.append([menu, lire, edition] {
        const QSignalBlocker b(menu);
        menu->definirPolice(lire());
        if (edition)
            menu->definirRecentes(edition->policesUtilisees());
    });
    connect(menu, &MenuPolices::choisie, w, [ecrire](const QString &p) { ecrire(p); });
    return w;
}

// A number field in millimetres with its one-letter label. A refresh leaves it alone while it has
// the focus, so that a change arriving from elsewhere does not erase what is being typed.
QWidget *InspecteurModele::champMm(const QString &libelle, std::function<double()> lire,
                                   std::function<void(double)> ecrire)
{
    auto *w = new QWidget(m_contenu);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto *l = new QLabel(libelle, w);
    l->setFixedWidth(16);
    l->setStyleSheet(u"color: palette(mid);"_s);
    h->addWidget(l);
    auto *s = champNombre(w, 66);
    s->setObjectName(u"mm-"_s + libelle);
    h->addWidget(s);
    m_rafraichir.append([s, lire] {
        if (s->hasFocus())
            return;
        const QSignalBlocker b(s);
        s->setValue(lire());
    });
    connect(s, &QDoubleSpinBox::valueChanged, s, [ecrire](double v) { ecrire(v); });
    return w;
}

// An option is on when its word is in the block's list. The word is removed before it is added, so
// it appears at most once, and the other words are kept: ticking "tva" on a list holding "pa"
// gives "pa", "tva"; unticking "pa" then leaves "tva".
QWidget *InspecteurModele::caseOption(const QString &mot, const QString &libelle)
{
    auto *c = new QCheckBox(libelle, m_contenu);
    c->setObjectName(u"option-"_s + mot);
    m_rafraichir.append([this, c, mot] {
        const QSignalBlocker b(c);
        if (const ElementModele *e = bloc())
            c->setChecked(e->options.contains(mot));
    });
    connect(c, &QCheckBox::toggled, c, [this, mot](bool oui) {
        ecrire([&](ElementModele &e) {
            e.options.removeAll(mot);
            if (oui)
                e.options.append(mot);
        });
    });
    return c;
}

QWidget *InspecteurModele::ligneMarge(std::function<double()> lire,
                                      std::function<void(double)> ecrire)
{
    auto *w = new QWidget(m_contenu);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(u"Marge intérieure"_s, w));
    auto *s = new QSlider(Qt::Horizontal, w);
    s->setObjectName(u"margeInterieure"_s);
    s->setRange(0, 30); // 0 to 1.5 mm by 0.05
    h->addWidget(s, 1);
    auto *valeur = new QLabel(w);
    valeur->setFixedWidth(56);
    valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valeur->setStyleSheet(u"color: palette(mid);"_s);
    h->addWidget(valeur);
    m_rafraichir.append([s, valeur, lire] {
        const QSignalBlocker b(s);
        const double v = lire();
        // The slider moves by steps of 0.05 mm, but the label shows the stored value: the default
        // of about 0.706 puts the slider on step 14, worth 0.70, next to "0,71 mm". Signals are
        // blocked, so the rounded step is not written until the user moves the slider. Above 1.5
        // mm the slider stays at its end while the label remains exact.
        s->setValue(int(std::lround(v / 0.05)));
        valeur->setText(francais.toString(v, 'f', 2) + u" mm"_s);
    });
    connect(s, &QSlider::valueChanged, s, [ecrire](int v) { ecrire(v * 0.05); });
    return w;
}

// Background and outline, shared by several kinds of block. `contour` false leaves the outline box
// out, and the refresh closure then holds a null pointer that it tests.
void InspecteurModele::fondEtContour(QVBoxLayout *v, bool contour)
{
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(u"Fond"_s, m_contenu));
    auto *fond = new QComboBox(m_contenu);
    fond->setObjectName(u"fond"_s);
    for (const auto &[p, libelle] : pastels())
        fond->addItem(libelle, int(p));
    h->addWidget(fond, 1);
    v->addLayout(h);
    connect(fond, &QComboBox::activated, fond, [this, fond](int i) {
        const auto p = Pastel(fond->itemData(i).toInt());
        ecrire([p](ElementModele &e) { e.fond = p; });
    });
    QCheckBox *bord = nullptr;
    if (contour) {
        bord = new QCheckBox(u"Contour (noir 0,25 pt)"_s, m_contenu);
        bord->setObjectName(u"contour"_s);
        v->addWidget(bord);
        connect(bord, &QCheckBox::toggled, bord, [this](bool oui) {
            // The outline is stored as a thickness: 0.25 when ticked, 0 otherwise. The box reads
            // ticked for any positive thickness, so a template holding another one keeps it until
            // the box is toggled.
            ecrire([oui](ElementModele &e) { e.bordure = oui ? 0.25 : 0; });
        });
    }
    m_rafraichir.append([this, fond, bord] {
        const ElementModele *e = bloc();
        if (!e)
            return;
        const QSignalBlocker b1(fond);
        fond->setCurrentIndex(fond->findData(int(e->fond)));
        if (bord) {
            const QSignalBlocker b2(bord);
            bord->setChecked(e->bordure > 0);
        }
    });
}

// Panes.

void InspecteurModele::construirePage(QVBoxLayout *v)
{
    // Nothing is selected here and `m_id` is empty, so the fields do not go through `ecrire()`:
    // the margin and the heights belong to the template and are set by the edition's own methods.
    QWidget *c = m_contenu;
    v->addWidget(titre(u"Page"_s, c));
    auto *marge = new QHBoxLayout;
    marge->addWidget(new QLabel(u"Marges gauche et droite"_s, c));
    marge->addStretch(1);
    auto *champ = champNombre(c, 66);
    champ->setObjectName(u"marge"_s);
    marge->addWidget(champ);
    marge->addWidget(texte(u"mm"_s, c, 12));
    v->addLayout(marge);
    connect(champ, &QDoubleSpinBox::valueChanged, champ, [this](double mm) { m_edition->definirMarge(mm); });
    m_rafraichir.append([this, champ] {
        if (champ->hasFocus())
            return;
        const QSignalBlocker b(champ);
        champ->setValue(m_edition->modele().marge);
    });
    v->addWidget(separateur(c));
    v->addWidget(titre(u"Bandes"_s, c));
    // One field for each band the edition lets the user set. `structure()` includes their number,
    // so the pane is rebuilt when it changes. The band is captured by value, since the loop
    // variable ends with its turn.
    for (ElementModele::Bande bande : m_edition->bandesReglables()) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(ModeleEdition::libelleBande(bande), c));
        h->addStretch(1);
        auto *s = champNombre(c, 66);
        s->setObjectName(u"hauteur-"_s + ElementModele::brut(bande));
        h->addWidget(s);
        h->addWidget(texte(u"mm"_s, c, 12));
        v->addLayout(h);
        connect(s, &QDoubleSpinBox::valueChanged, s,
                [this, bande](double mm) { m_edition->definirHauteur(bande, mm); });
        m_rafraichir.append([this, s, bande] {
            if (s->hasFocus())
                return;
            const QSignalBlocker b(s);
            s->setValue(m_edition->modele().hauteur(bande));
        });
    }
    v->addWidget(texte(
        u"Une bande à 0 mm disparaît. Le corps occupe le reste de la page ; le tableau des lignes, "
        u"sur toute la largeur entre les marges, y continue de page en page. En fin de déplacement, "
        u"un bloc à moins de 1,5 mm d'une marge, de 10 pt d'un voisin ou du haut d'un voisin s'y "
        u"cale (Maj en lâchant : jamais). Flèches : 0,5 mm (Maj : 5 mm)."_s,
        c));
    v->addWidget(separateur(c));
    v->addWidget(texte(u"Cliquez sur un bloc pour le régler, ou ajoutez-en depuis la palette. "
                       u"Champs et formules s'insèrent dans le texte choisi."_s,
                       c, 12));
}

void InspecteurModele::construireGroupe(QVBoxLayout *v)
{
    QWidget *c = m_contenu;
    auto *nombre = titre(QString(), c);
    nombre->setObjectName(u"nombre"_s);
    v->addWidget(nombre);
    m_rafraichir.append([this, nombre] {
        nombre->setText(u"%1 blocs choisis"_s.arg(m_edition->choisis().size()));
    });
    v->addWidget(texte(u"Glissez l'un d'eux ou utilisez les flèches (Maj : 5 mm) pour les déplacer "
                       u"ensemble ; Maj ou Ctrl + clic pour en ajouter ou en retirer."_s,
                       c, 12));
    // The same test as in `structure()`: style controls exist only when at least one selected
    // block can take them, and the pane is rebuilt when that changes. Font, size, spacing, bold
    // and italic each pass a pointer to a member, which tells the edition which field to read or
    // write in the group.
    if (!m_edition->ciblesGroupe().isEmpty()) {
        ModeleEdition *ed = m_edition;
        v->addWidget(choixPolice([ed] { return ed->texteGroupe(&ElementModele::police); },
                                 [ed](QString p) { ed->definirTexteGroupe(&ElementModele::police, p); }));
        auto *h = new QHBoxLayout;
        h->addWidget(choixTaille([ed] { return ed->nombreGroupe(&ElementModele::taille); },
                                 [ed](double t) { ed->definirNombreGroupe(&ElementModele::taille, t); }));
        h->addWidget(choixInterligne(
            [ed] { return ed->nombreGroupe(&ElementModele::interligne); },
            [ed](double t) { ed->definirNombreGroupe(&ElementModele::interligne, t); }));
        for (const auto &[libelle, champ] : {std::pair{u"Gras"_s, &ElementModele::gras},
                                             std::pair{u"Italique"_s, &ElementModele::italique}}) {
            auto *cc = new QCheckBox(libelle, c);
            cc->setObjectName(libelle);
            // The third state shows a group in which some blocks have the style and others not.
            // The new state is decided by `basculerCaseGroupe`, not by the box, which is then set
            // again from `caseGroupe` at the next refresh.
            cc->setTristate(true);
            h->addWidget(cc);
            // A click on a mixed box checks it.
            connect(cc, &QCheckBox::clicked, cc, [ed, champ = champ] { ed->basculerCaseGroupe(champ); });
            m_rafraichir.append([cc, ed, champ = champ] {
                const QSignalBlocker b(cc);
                cc->setCheckState(ed->caseGroupe(champ));
            });
        }
        h->addStretch(1);
        v->addLayout(h);
        v->addWidget(choixAlignement([ed] { return ed->alignementGroupe(); },
                                     [ed](Aligne a) { ed->definirAlignementGroupe(a); }));
    }
    auto *supprimer = new QPushButton(c);
    supprimer->setObjectName(u"supprimerChoisis"_s);
    v->addWidget(supprimer);
    m_rafraichir.append([this, supprimer] {
        supprimer->setText(u"Supprimer les %1 blocs"_s.arg(m_edition->choisis().size()));
    });
    connect(supprimer, &QPushButton::clicked, this, [this] { m_edition->supprimerChoisis(); });
}

// Lays out one block: title and commands, band, position, then the section for its kind. `e`
// serves during the construction alone; what runs later uses the identifier or calls `bloc()`.
void InspecteurModele::construireBloc(QVBoxLayout *v, const ElementModele &e)
{
    QWidget *c = m_contenu;
    auto *entete = new QHBoxLayout;
    entete->addWidget(titre(ElementModele::libelle(e.genre), c));
    entete->addStretch(1);
    // Copied for the handlers below: by the time a button is clicked, the element `e` referred to
    // may have moved or gone.
    const QString id = e.id;
    // The table of lines has neither a duplicate button here nor a band picker below; the other
    // kinds have both.
    if (e.genre != Genre::lignes) {
        auto *dupliquer = new QToolButton(c);
        dupliquer->setObjectName(u"dupliquerBloc"_s);
        dupliquer->setIcon(Icones::icone(u"square.on.square"_s));
        dupliquer->setToolTip(u"Dupliquer"_s);
        dupliquer->setAutoRaise(true);
        entete->addWidget(dupliquer);
        connect(dupliquer, &QToolButton::clicked, this, [this, id] { m_edition->dupliquerBloc(id); });
    }
    auto *supprimer = new QToolButton(c);
    supprimer->setObjectName(u"supprimerBloc"_s);
    supprimer->setIcon(Icones::icone(u"trash"_s));
    supprimer->setToolTip(u"Supprimer"_s);
    supprimer->setAutoRaise(true);
    entete->addWidget(supprimer);
    connect(supprimer, &QToolButton::clicked, this, [this, id] { m_edition->supprimerBloc(id); });
    v->addLayout(entete);

    if (e.genre != Genre::lignes) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(u"Bande"_s, c));
        auto *bande = new QComboBox(c);
        bande->setObjectName(u"bande"_s);
        for (auto b : {ElementModele::Bande::enteteP1, ElementModele::Bande::enteteSuite,
                       ElementModele::Bande::corps, ElementModele::Bande::piedCorps,
                       ElementModele::Bande::piedPage})
            bande->addItem(ModeleEdition::libelleBande(b), int(b));
        h->addWidget(bande, 1);
        v->addLayout(h);
        connect(bande, &QComboBox::activated, bande, [this, bande](int i) {
            const auto b = ElementModele::Bande(bande->itemData(i).toInt());
            ecrire([b](ElementModele &el) { el.bande = b; });
        });
        m_rafraichir.append([this, bande] {
            if (const ElementModele *el = bloc()) {
                const QSignalBlocker b(bande);
                bande->setCurrentIndex(bande->findData(int(el->bande)));
            }
        });
    }

    // Two fields a row: the column is too narrow for four of the platform's number fields.
    auto *position = new QGridLayout;
    position->setHorizontalSpacing(10);
    int place = 0;
    // Turns a pointer to a dimension into the pair of functions that `champMm` expects, so one
    // expression serves x, y, l and h. Reading without a block gives 0.
    const auto mm = [this](double ElementModele::*champ) {
        return std::pair{std::function<double()>([this, champ] {
                             const ElementModele *el = bloc();
                             return el ? el->*champ : 0.0;
                         }),
                         std::function<void(double)>([this, champ](double v) {
                             ecrire([&](ElementModele &el) { el.*champ = v; });
                         })};
    };
    // The table spans the page between its margins, so of the four dimensions only its height in
    // the editor is offered.
    if (e.genre == Genre::lignes) {
        auto [l, w] = mm(&ElementModele::h);
        position->addWidget(champMm(u"h"_s, l, w), 0, 0);
        position->addWidget(texte(u"mm affichés dans l'éditeur (largeur : entre les marges)"_s, c), 0, 1);
    } else {
        for (const auto &[nom, champ] : {std::pair{u"x"_s, &ElementModele::x},
                                         std::pair{u"y"_s, &ElementModele::y},
                                         std::pair{u"l"_s, &ElementModele::l},
                                         std::pair{u"h"_s, &ElementModele::h}}) {
            // The width of the payments block is the sum of its columns, computed in
            // `sectionChiffres`, so it is not typed here.
            if (nom == u"l"_s && e.genre == Genre::reglements)
                continue;
            if (nom == u"h"_s && e.estBlocColonnes())
                continue;
            auto [l, w] = mm(champ);
            // `place` counts the fields really shown, two a row, so a skipped one leaves no hole.
            // With all four, h has place 3: row 1, column 1. If l is skipped, h takes place 2: row
            // 1, column 0.
            position->addWidget(champMm(nom, l, w), place / 2, place % 2);
            ++place;
        }
        position->addWidget(texte(u"mm"_s, c, 12), 0, 2);
    }
    position->setColumnStretch(3, 1);
    v->addLayout(position);

    // Kinds not named here go to `sectionChiffres`, which adds the part proper to payments, VAT,
    // totals or bank details after the controls they share.
    switch (e.genre) {
    case Genre::texte: sectionTexte(v); break;
    case Genre::image: sectionImage(v); break;
    case Genre::cadre: fondEtContour(v, true); break;
    case Genre::trait: v->addWidget(texte(u"Trait noir de 0,25 pt"_s, c)); break;
    case Genre::lignes: sectionLignes(v, e); break;
    case Genre::adresse: sectionAdresse(v); break;
    default: sectionChiffres(v, e); break;
    }
}

void InspecteurModele::sectionTexte(QVBoxLayout *v)
{
    QWidget *c = m_contenu;
    v->addWidget(texte(u"Contenu"_s, c, 11));
    auto *editeur = new EditeurHTML(true, 110, c);
    editeur->setObjectName(u"contenu"_s);
    // Room for its toolbar on two rows in the narrow column, above the 110 pt of text.
    editeur->setMinimumHeight(220);
    v->addWidget(editeur);
    connect(editeur, &EditeurHTML::htmlChange, this, [this](const QString &html) {
        // Each change stores the whole text and leads back to the refresh below. The blocker there
        // stops `setHtml` from emitting `htmlChange` again, which would write the text a second
        // time.
        ecrire([&](ElementModele &e) { e.texte = html; });
    });
    m_rafraichir.append([this, editeur] {
        if (const ElementModele *e = bloc()) {
            const QSignalBlocker b(editeur);
            editeur->setHtml(e->texte);
        }
    });
    v->addWidget(texte(u"Champs « «…» » et formules « «#…» » s'insèrent depuis la palette."_s, c));
    v->addWidget(choixPolice([this] { return bloc() ? bloc()->police : QString(); },
                             [this](QString p) { ecrire([&](ElementModele &e) { e.police = p; }); }));
    auto *style = new QHBoxLayout;
    style->addWidget(choixTaille([this] { return bloc() ? bloc()->taille : 10.0; },
                                 [this](double t) { ecrire([&](ElementModele &e) { e.taille = t; }); }));
    style->addWidget(choixInterligne(
        [this] { return bloc() ? bloc()->interligne : 0.0; },
        [this](double t) { ecrire([&](ElementModele &e) { e.interligne = t; }); }));
    for (const auto &[libelle, champ] : {std::pair{u"Gras"_s, &ElementModele::gras},
                                         std::pair{u"Italique"_s, &ElementModele::italique}}) {
        auto *cc = new QCheckBox(libelle, c);
        cc->setObjectName(libelle);
        style->addWidget(cc);
        // `toggled` also fires when the program sets the box, unlike `activated` on a picker. The
        // blocker in the refresh is therefore required: without it, selecting a block would write
        // its own style back to it.
        connect(cc, &QCheckBox::toggled, cc, [this, champ = champ](bool oui) {
            ecrire([&](ElementModele &e) { e.*champ = oui; });
        });
        m_rafraichir.append([this, cc, champ = champ] {
            if (const ElementModele *e = bloc()) {
                const QSignalBlocker b(cc);
                cc->setChecked(e->*champ);
                // These boxes style the block as a whole and give way to the text's own markup:
                // "Total" shows them, "<b>Total</b>" hides them. This is decided at each refresh,
                // so they come and go as the text is edited, without a rebuild.
                cc->setVisible(!contientHTML(e->texte));
            }
        });
    }
    style->addStretch(1);
    v->addLayout(style);
    v->addWidget(choixAlignement(
        [this] { return bloc() ? std::optional(bloc()->aligne) : std::nullopt; },
        [this](Aligne a) { ecrire([&](ElementModele &e) { e.aligne = a; }); }));
    fondEtContour(v, true);
}

// The logo box just sets a flag: a picture chosen earlier stays in the block, but another cannot
// be chosen while the flag is on.
void InspecteurModele::sectionImage(QVBoxLayout *v)
{
    QWidget *c = m_contenu;
    auto *logo = new QCheckBox(u"Logo de la société (site web)"_s, c);
    logo->setObjectName(u"logoSociete"_s);
    v->addWidget(logo);
    auto *choisir = new QPushButton(u"Choisir une image…"_s, c);
    choisir->setObjectName(u"choisirImage"_s);
    v->addWidget(choisir, 0, Qt::AlignLeft);
    connect(logo, &QCheckBox::toggled, logo, [this](bool oui) {
        ecrire([oui](ElementModele &e) { e.logoSociete = oui; });
    });
    connect(choisir, &QPushButton::clicked, this, &InspecteurModele::choisirImage);
    m_rafraichir.append([this, logo, choisir] {
        if (const ElementModele *e = bloc()) {
            const QSignalBlocker b(logo);
            logo->setChecked(e->logoSociete);
            choisir->setEnabled(!e->logoSociete);
        }
    });
    v->addWidget(choixAlignement(
        [this] { return bloc() ? std::optional(bloc()->aligne) : std::nullopt; },
        [this](Aligne a) { ecrire([&](ElementModele &e) { e.aligne = a; }); }));
    fondEtContour(v, true);
}

// Turns a picture file into a PNG in base64 with its size in points, at most 800 wide. Returns
// nothing when the file cannot be read, gives no size or cannot be encoded.
std::optional<InspecteurModele::ImageChoisie> InspecteurModele::lireImage(const QString &fichier)
{
    QImageReader lecteur(fichier);
    lecteur.setAutoTransform(true);
    // The size is asked before decoding, so the reduction can be set on the reader and the full
    // picture need not be held in memory.
    const QSize taille = lecteur.size();
    if (!taille.isValid() || taille.isEmpty())
        return std::nullopt;
    // A big photo is decoded at the reduced size rather than refused.
    const double W0 = taille.width();
    // A 4000 × 3000 photo gets a factor of 0.2 and is decoded at 800 × 600. A very flat one could
    // round to a height of 0, hence the minimum of one pixel each way.
    lecteur.setScaledSize((QSizeF(taille) * (W0 > 800 ? 800 / W0 : 1)).toSize().expandedTo(QSize(1, 1)));
    QImage image = lecteur.read();
    if (image.isNull())
        return std::nullopt;
    // Points from the picture's resolution, else 72 dpi.
    const double dpi = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 72;
    // Computed from the original pixels, not from the reduced ones: 3000 pixels at 300 dpi make
    // 3000 × 72 / 300 = 720 points, though the picture was decoded 800 wide.
    const double W = taille.width() * 72 / dpi;
    const double H = taille.height() * 72 / dpi;
    // Limits the width to 800 points and keeps the proportions: 1600 pixels at 72 dpi are 1600
    // points, halved to 800. A width of one point or less is left as it is.
    const double echelle = W <= 1 ? 1 : std::min(800 / W, 1.0);
    const QSizeF finale(W * echelle, H * echelle);
    // The stored picture has one pixel per point of its final size. The ratio is already right in
    // `finale`, so it can be ignored here; only the rounding to whole pixels departs from it.
    image = image.scaled(finale.toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    if (!image.save(&tampon, "PNG") || png.isEmpty())
        return std::nullopt;
    return ImageChoisie{QString::fromLatin1(png.toBase64()), finale};
}

void InspecteurModele::choisirImage()
{
    auto *dialogue = new QFileDialog(window(), u"Choisir une image"_s);
    dialogue->setWindowModality(Qt::WindowModal);
    dialogue->setFileMode(QFileDialog::ExistingFile);
    dialogue->setNameFilter(u"Images (*.png *.jpg *.jpeg *.gif *.bmp *.svg *.tif *.tiff *.webp)"_s);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog does not block: the choice arrives later, when another block may be selected. The
    // identifier taken now makes the picture go to the block the dialog was opened for.
    const QString id = m_id;
    QPointer<InspecteurModele> moi(this);
    connect(dialogue, &QFileDialog::fileSelected, this, [moi, id](const QString &fichier) {
        if (!moi || fichier.isEmpty())
            return;
        // A file that `lireImage` cannot use leaves the block unchanged. Cancelling the dialog
        // emits no `fileSelected`, so nothing happens then either.
        if (const auto image = lireImage(fichier))
            moi->m_edition->poserImage(id, image->base64, image->taille);
    });
    dialogue->open();
}

// Lists the columns as chips, with the settings of the open one unfolded under its chip, then the
// options of the whole table. The chips share two members during a drag: `m_colonneGlissee`, the
// column that left, and `m_cibleDepot`, the chip under the pointer.
void InspecteurModele::sectionLignes(QVBoxLayout *v, const ElementModele &e)
{
    QWidget *c = m_contenu;
    v->addWidget(texte(u"Colonnes, dans l'ordre (cochez-les dans la palette, glissez pour les "
                       u"ranger, clic pour les régler)"_s,
                       c));
    const auto depot = [this](PuceColonne *puce) {
        puce->demarrer = [this, cible = puce->cible] { m_colonneGlissee = cible; };
        // A leave clears the target only if it is still this chip, so a leave handled after the
        // next chip's enter does not wipe out the new target.
        puce->survol = [this, puce](bool dessus) {
            if (dessus)
                m_cibleDepot = puce->cible;
            else if (m_cibleDepot == puce->cible)
                m_cibleDepot.reset();
            if (auto *parent = puce->parentWidget())
                parent->update();
            puce->update();
        };
        // No line is drawn over the column being dragged, as dropping it on itself moves nothing.
        // `deplacerColonne` applies the same rule to the drop.
        puce->marque = [this, cible = puce->cible] {
            return m_cibleDepot == cible && m_colonneGlissee && *m_colonneGlissee != cible;
        };
        puce->deposer = [this, cible = puce->cible] { return deposerColonne(cible); };
    };
    for (const ColonneEtat &col : e.colonnes) {
        const QString cid = col.id;
        auto *puce = new PuceColonne(cid, c);
        depot(puce);
        puce->setObjectName(u"colonne-"_s + cid);
        auto *h = new QHBoxLayout(puce);
        h->setContentsMargins(6, 2, 6, 2);
        // The drag symbol in the tertiary colour, the title as typed ("&" is no mnemonic), the
        // cross a bold 9-point symbol in the secondary colour.
        auto *poignee = new QLabel(puce);
        poignee->setPixmap(
            Icones::icone(u"line.3.horizontal"_s, puce->palette().color(QPalette::PlaceholderText))
                .pixmap(12, 12));
        h->addWidget(poignee);
        auto *nom = new QToolButton(puce);
        nom->setText(texteMenu(col.titre));
        nom->setAutoRaise(true);
        nom->setCheckable(true);
        nom->setChecked(m_colonneChoisie == cid);
        h->addWidget(nom);
        h->addStretch(1);
        auto *retirer = new QToolButton(puce);
        QFont petite = retirer->font();
        petite.setPointSize(9);
        petite.setBold(true);
        retirer->setFont(petite);
        const int cote = QFontMetrics(petite).capHeight() + 2;
        retirer->setIcon(Icones::icone(u"xmark"_s, couleurTexteSecondaire(puce->palette())));
        retirer->setIconSize({cote, cote});
        retirer->setToolTip(u"Retirer la colonne"_s);
        retirer->setAutoRaise(true);
        h->addWidget(retirer);
        puce->setEnabled(true);
        if (!col.visible)
            puce->setStyleSheet(u"color: palette(mid);"_s);
        v->addWidget(puce);
        // The chip reads the title as it is being typed in the settings below.
        m_rafraichir.append([this, nom, cid] {
            if (const ElementModele *b = bloc())
                for (const ColonneEtat &x : b->colonnes)
                    if (x.id == cid) {
                        if (nom->text() != texteMenu(x.titre))
                            nom->setText(texteMenu(x.titre));
                        return;
                    }
        });
        // Opens the column, or closes it when it was open. Clearing `m_structure` forces the
        // rebuild, and the queued call puts it after the click, whose button belongs to the pane
        // being replaced.
        const auto choisir = [this, cid] {
            m_colonneChoisie = m_colonneChoisie == cid ? std::nullopt : std::optional(cid);
            m_structure.clear();
            QMetaObject::invokeMethod(this, &InspecteurModele::suivre, Qt::QueuedConnection);
        };
        connect(nom, &QToolButton::clicked, this, choisir);
        puce->cliquer = choisir;
        connect(retirer, &QToolButton::clicked, this, [this, cid] {
            // The settings of a removed column must not stay open: its identifier would remain in
            // `m_colonneChoisie` and open them again if the column came back.
            if (m_colonneChoisie == cid)
                m_colonneChoisie.reset();
            ecrire([&](ElementModele &b) {
                b.colonnes.removeIf([&](const ColonneEtat &x) { return x.id == cid; });
            });
        });
        // From here to the end of the turn, the code builds the settings of the one open column.
        if (m_colonneChoisie != cid)
            continue;
        // Finds the column by identifier at each edit, because its position may have changed since
        // the pane was built. If the column is gone, nothing is changed.
        const auto changer = [this, cid](const std::function<void(ColonneEtat &)> &f) {
            ecrire([&](ElementModele &b) {
                for (ColonneEtat &x : b.colonnes)
                    if (x.id == cid) {
                        f(x);
                        return;
                    }
            });
        };
        // Returns a copy, so the refresh can use it without depending on the list it came from.
        const auto lire = [this, cid]() -> std::optional<ColonneEtat> {
            if (const ElementModele *b = bloc())
                for (const ColonneEtat &x : b->colonnes)
                    if (x.id == cid)
                        return x;
            return std::nullopt;
        };
        auto *reglages = new QWidget(c);
        auto *rv = new QVBoxLayout(reglages);
        rv->setContentsMargins(10, 0, 0, 0);
        rv->setSpacing(6);
        auto *titreCol = new QLineEdit(reglages);
        titreCol->setObjectName(u"titreColonne"_s);
        titreCol->setPlaceholderText(u"Titre"_s);
        rv->addWidget(titreCol);
        // `textEdited` comes from typing alone, so the `setText` of the refresh does not write.
        // This is why the two line edits are missing from the list of blocked widgets below.
        connect(titreCol, &QLineEdit::textEdited, titreCol,
                [changer](const QString &t) { changer([&](ColonneEtat &x) { x.titre = t; }); });
        // A menu on one enumerated setting of the column, labelled on its left.
        const auto menu = [reglages, rv, changer](const QString &nom, const QString &libelle,
                                                  const QList<QPair<int, QString>> &choix,
                                                  void (*poser)(ColonneEtat &, int)) {
            auto *combo = new QComboBox(reglages);
            combo->setObjectName(nom);
            for (const auto &[valeur, texte] : choix)
                combo->addItem(texte, valeur);
            auto *h = new QHBoxLayout;
            h->addWidget(new QLabel(libelle, reglages));
            h->addWidget(combo, 1);
            rv->addLayout(h);
            // `poser` is a plain function pointer: the setters given to this helper must be
            // lambdas without captures. The picker's data carries the enumerated value as an
            // integer, which each setter converts back.
            connect(combo, &QComboBox::activated, combo, [combo, changer, poser](int i) {
                const int valeur = combo->itemData(i).toInt();
                changer([&](ColonneEtat &x) { poser(x, valeur); });
            });
            return combo;
        };
        using F = ColonneEtat::Format;
        auto *format = menu(u"format"_s, u"Format"_s,
                            {{int(F::automatique), u"Automatique"_s},
                             {int(F::texte), u"Texte"_s},
                             {int(F::monnaie), u"Monnaie"_s},
                             {int(F::monnaieSansCts), u"Monnaie sans cts"_s},
                             {int(F::nombre), u"Nombre"_s},
                             {int(F::entier), u"Entier"_s},
                             {int(F::pourcentage), u"Pourcentage"_s},
                             {int(F::date), u"Date"_s},
                             {int(F::ouiNon), u"Oui / non"_s}},
                            [](ColonneEtat &x, int v) { x.format = F(v); });
        using A = ColonneEtat::Alignement;
        auto *alignement = menu(u"alignementColonne"_s, u"Alignement"_s,
                                {{int(A::automatique), u"Auto"_s},
                                 {int(A::gauche), u"Gauche"_s},
                                 {int(A::centre), u"Centre"_s},
                                 {int(A::droite), u"Droite"_s}},
                                [](ColonneEtat &x, int v) { x.alignement = A(v); });
        auto *gras = new QCheckBox(u"Gras"_s, reglages);
        auto *italique = new QCheckBox(u"Italique"_s, reglages);
        auto *hg = new QHBoxLayout;
        hg->addWidget(gras);
        hg->addWidget(italique);
        hg->addStretch(1);
        rv->addLayout(hg);
        connect(gras, &QCheckBox::toggled, gras, [changer](bool o) { changer([o](ColonneEtat &x) { x.gras = o; }); });
        connect(italique, &QCheckBox::toggled, italique, [changer](bool o) { changer([o](ColonneEtat &x) { x.italique = o; }); });
        auto *masquer = new QCheckBox(u"Masquer la colonne si elle est vide"_s, reglages);
        masquer->setToolTip(u"Retirée du document quand aucune ligne n'y a de valeur (ex. Remise) ; "
                            u"les autres colonnes prennent la place"_s);
        rv->addWidget(masquer);
        connect(masquer, &QCheckBox::toggled, masquer, [changer](bool o) { changer([o](ColonneEtat &x) { x.masquerSiVide = o; }); });
        // Average, least and greatest are kept when read, but not offered here.
        using P = ColonneEtat::Pied;
        auto *pied = menu(u"pied"_s, u"Pied"_s,
                          {{int(P::aucun), u"Aucun"_s},
                           {int(P::somme), u"Somme"_s},
                           {int(P::nombre), u"Nombre"_s},
                           {int(P::texte), u"Texte libre"_s}},
                          [](ColonneEtat &x, int v) { x.pied = P(v); });
        auto *piedTexte = new QLineEdit(reglages);
        piedTexte->setObjectName(u"piedTexte"_s);
        piedTexte->setPlaceholderText(u"Texte du pied"_s);
        rv->addWidget(piedTexte);
        connect(piedTexte, &QLineEdit::textEdited, piedTexte,
                [changer](const QString &t) { changer([&](ColonneEtat &x) { x.piedTexte = t; }); });
        auto *fixe = new QCheckBox(u"Largeur fixe"_s, reglages);
        fixe->setObjectName(u"largeurFixe"_s);
        rv->addWidget(fixe);
        // The width is optional: its absence means that the column is not fixed. Ticking starts at
        // 80 points, and unticking forgets the width rather than keeping it for later.
        connect(fixe, &QCheckBox::toggled, fixe, [changer](bool o) {
            changer([o](ColonneEtat &x) {
                if (o)
                    x.largeur = 80.0;
                else
                    x.largeur.reset();
            });
        });
        // The slider runs by tenths of a point so that the pointer moves smoothly; the width is
        // kept in whole points.
        auto *largeur = new QWidget(reglages);
        auto *hl = new QHBoxLayout(largeur);
        hl->setContentsMargins(0, 0, 0, 0);
        auto *libelleLargeur = new QLabel(largeur);
        libelleLargeur->setObjectName(u"libelleLargeur"_s);
        hl->addWidget(libelleLargeur);
        auto *curseur = new QSlider(Qt::Horizontal, largeur);
        curseur->setObjectName(u"largeurColonne"_s);
        // In tenths of a point: 20 to 300 points, with keyboard steps of one point and page steps
        // of ten.
        curseur->setRange(200, 3000);
        curseur->setSingleStep(10);
        curseur->setPageStep(100);
        hl->addWidget(curseur, 1);
        rv->addWidget(largeur);
        connect(curseur, &QSlider::valueChanged, curseur, [changer](int dixiemes) {
            // 1234 tenths are 123.4 points, stored as 123.
            const double points = std::round(dixiemes / 10.0);
            changer([points](ColonneEtat &x) { x.largeur = points; });
        });
        v->addWidget(reglages);
        // Captures by copy the widget pointers and the helpers above. It stays valid as long as
        // the pane does, since `construire()` empties the list of closures before it drops the
        // widgets.
        m_rafraichir.append([=] {
            const auto x = lire();
            if (!x)
                return;
            const QSignalBlocker b1(format), b2(alignement), b3(gras), b4(italique), b5(masquer),
                b6(pied), b7(fixe), b8(curseur);
            if (!titreCol->hasFocus())
                titreCol->setText(x->titre);
            // A footer kind kept from the template but not offered gives index -1: the picker is
            // blank, and the stored kind remains until the user chooses another.
            pied->setCurrentIndex(pied->findData(int(x->pied)));
            piedTexte->setVisible(x->pied == P::texte);
            if (!piedTexte->hasFocus())
                piedTexte->setText(x->piedTexte);
            fixe->setChecked(x->largeur.has_value());
            largeur->setVisible(x->largeur.has_value());
            const double w = x->largeur.value_or(80.0);
            libelleLargeur->setText(QString::number(qint64(std::llround(w))) + u" pt"_s);
            // While the handle is held it is not moved: 123.4 is stored as 123, and setting that
            // back would make it jump to 1230 under the pointer. The limits apply to the slider
            // alone: a stored width of 350 still reads "350 pt", with the handle at its end.
            if (!curseur->isSliderDown())
                curseur->setValue(int(std::lround(std::clamp(w, 20.0, 300.0) * 10)));
            format->setCurrentIndex(format->findData(int(x->format)));
            alignement->setCurrentIndex(alignement->findData(int(x->alignement)));
            gras->setChecked(x->gras);
            italique->setChecked(x->italique);
            masquer->setChecked(x->masquerSiVide);
        });
    }
    // The strip under the last chip takes a drop as "at the end". Its empty identifier matches no
    // column, which `deplacerColonne` turns into an append.
    auto *fin = new PuceColonne(QString(), c);
    fin->setObjectName(u"finColonnes"_s);
    fin->setFixedHeight(10);
    depot(fin);
    v->addWidget(fin);
    v->addWidget(separateur(c));
    styleLignes(v);
    // Builds a check box from a reader and a writer, not from a pointer to a member, because the
    // flags sit at two levels: some in the block's `cadre`, one in the block itself.
    const auto caseBool = [&](const QString &libelle, const QString &nom,
                              std::function<bool(const ElementModele &)> lire,
                              std::function<void(ElementModele &, bool)> poser) {
        auto *cc = new QCheckBox(libelle, c);
        cc->setObjectName(nom);
        v->addWidget(cc);
        connect(cc, &QCheckBox::toggled, cc, [this, poser](bool o) {
            ecrire([&](ElementModele &e) { poser(e, o); });
        });
        m_rafraichir.append([this, cc, lire] {
            if (const ElementModele *e = bloc()) {
                const QSignalBlocker b(cc);
                cc->setChecked(lire(*e));
            }
        });
        return cc;
    };
    caseBool(u"Traits entre les colonnes"_s, u"traitsColonnes"_s,
             [](const ElementModele &e) { return e.cadre.traitsColonnes; },
             [](ElementModele &e, bool o) { e.cadre.traitsColonnes = o; });
    caseBool(u"Trait entre les lignes"_s, u"separateurs"_s,
             [](const ElementModele &e) { return e.separateurs; },
             [](ElementModele &e, bool o) { e.separateurs = o; });
    v->addWidget(texte(u"Les désignations stylées (gras, italique, retours à la ligne) sont reprises ; "
                       u"la ligne s'agrandit selon son texte."_s,
                       c));
    caseBool(u"Lignes en alternance"_s, u"alternance"_s,
             [](const ElementModele &e) { return e.cadre.alternance; },
             [](ElementModele &e, bool o) { e.cadre.alternance = o; });
    // Builds a colour picker for one member of `cadre`. `sansAucune` leaves out the absence of
    // colour, which alternate rows do not offer, and `suitAlternance` greys the picker while
    // alternation is off, without changing the colour stored.
    const auto pastel = [&](const QString &libelle, bool sansAucune, Pastel CadreEtat::*champ,
                            bool suitAlternance) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(libelle, c));
        auto *combo = new QComboBox(c);
        for (const auto &[p, l] : pastels())
            if (!(sansAucune && p == Pastel::aucune))
                combo->addItem(l, int(p));
        h->addWidget(combo, 1);
        v->addLayout(h);
        connect(combo, &QComboBox::activated, combo, [this, combo, champ](int i) {
            const auto p = Pastel(combo->itemData(i).toInt());
            ecrire([&](ElementModele &e) { e.cadre.*champ = p; });
        });
        m_rafraichir.append([this, combo, champ, suitAlternance] {
            if (const ElementModele *e = bloc()) {
                const QSignalBlocker b(combo);
                combo->setCurrentIndex(combo->findData(int(e->cadre.*champ)));
                if (suitAlternance)
                    combo->setEnabled(e->cadre.alternance);
            }
        });
    };
    pastel(u"Alternance"_s, true, &CadreEtat::couleurAlternance, true);
    pastel(u"Fond des titres"_s, false, &CadreEtat::couleurEntete, false);
    // One slider drives two margins, that of the contents and that of the titles. It shows the
    // first, so a template in which they differ keeps its second value until the slider moves.
    v->addWidget(ligneMarge([this] { return bloc() ? bloc()->cadre.margeContenu : 0.0; },
                            [this](double mm) {
                                ecrire([&](ElementModele &e) {
                                    e.cadre.margeContenu = mm;
                                    e.cadre.margeEntete = mm;
                                });
                            }));
}

// Moves one column just before another in the list it is given. Moving A before C in A, B, C first
// gives B, C, then B, A, C. An empty or unknown `avant` puts the column last. Returns false, with
// the list untouched, when both names are the same or the dragged column is absent.
bool InspecteurModele::deplacerColonne(QList<ColonneEtat> &colonnes, const QString &glissee,
                                       const QString &avant)
{
    if (glissee == avant)
        return false;
    const auto it = std::find_if(colonnes.begin(), colonnes.end(),
                                 [&](const ColonneEtat &c) { return c.id == glissee; });
    if (it == colonnes.end())
        return false;
    // Copied before the erase, which destroys the element and makes `it` invalid.
    const ColonneEtat deplacee = *it;
    colonnes.erase(it);
    // Searched after the erase, because the positions have shifted and earlier iterators no longer
    // hold. Without a match this is the end, where the insertion appends.
    const auto cible = std::find_if(colonnes.begin(), colonnes.end(),
                                    [&](const ColonneEtat &c) { return c.id == avant; });
    colonnes.insert(cible, deplacee);
    return true;
}

bool InspecteurModele::deposerColonne(const QString &avant)
{
    // The drag state is cleared before anything else: the write below can rebuild the pane at
    // once, and the new chips must not paint an insertion line. A refused drop clears it as well.
    const std::optional<QString> glissee = m_colonneGlissee;
    m_colonneGlissee.reset();
    m_cibleDepot.reset();
    const ElementModele *e = bloc();
    if (!glissee || !e)
        return false;
    // The move is made on a copy and written in one go, so the block changes once and a refused
    // move reaches the edition not at all.
    QList<ColonneEtat> colonnes = e->colonnes;
    if (!deplacerColonne(colonnes, *glissee, avant))
        return false;
    ecrire([&](ElementModele &b) { b.colonnes = colonnes; });
    return true;
}

// A block at 10 points without a font of its own counts as 8.5; with a font, 10 means 10. Other
// sizes are returned as stored.
double InspecteurModele::tailleCorps(const ElementModele &e)
{
    return e.taille == 10 && e.police.isEmpty() ? 8.5 : e.taille;
}

// The titles have their own size only if the "entete.taille" value can be read; otherwise they
// follow the body, including its 8.5 point case.
double InspecteurModele::tailleEnTete(const ElementModele &e)
{
    return nombre(e.valeurs.value(u"entete.taille"_s)).value_or(tailleCorps(e));
}

// Rounds for display in the user's locale, with no useless zero: 12.34 shows as 12.3 and 12 as
// "12". The field that shows it must not read it back unedited, or the stored decimals would be
// lost.
QString InspecteurModele::texteLargeur(double mm)
{
    const double dixiemes = std::round(mm * 10) / 10;
    return QLocale().toString(dixiemes, 'f', QLocale::FloatingPointShortest);
}

// Writes a number for storage, with a period whatever the locale, so that `nombre()` can read it
// again. A whole number keeps a decimal: 9 becomes "9.0", while 8.5 stays "8.5".
QString InspecteurModele::texteNombre(double v)
{
    QString t = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!t.contains(u'.') && !t.contains(u'e'))
        t += u".0"_s;
    return t;
}

// The same controls serve the body and the titles, but store in different places: the body in the
// block's own fields, the titles as text values whose keys begin with "entete.". A missing title
// value falls back on a default or on the body.
void InspecteurModele::styleLignes(QVBoxLayout *v)
{
    QWidget *c = m_contenu;
    auto *choix = new QWidget(c);
    auto *hc = new QHBoxLayout(choix);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(0);
    for (const auto &[libelle, entete] : {std::pair{u"Corps"_s, false}, std::pair{u"En-tête"_s, true}}) {
        auto *b = new QToolButton(choix);
        b->setObjectName(u"style-"_s + libelle);
        b->setText(libelle);
        b->setCheckable(true);
        b->setChecked(m_styleEntete == entete);
        hc->addWidget(b);
        // As for the chips, the rebuild is queued because the clicked button belongs to the pane
        // it replaces. `m_styleEntete` stays with the inspector and so survives that rebuild.
        connect(b, &QToolButton::clicked, this, [this, entete = entete] {
            m_styleEntete = entete;
            m_structure.clear();
            QMetaObject::invokeMethod(this, &InspecteurModele::suivre, Qt::QueuedConnection);
        });
    }
    hc->addStretch(1);
    v->addWidget(choix);
    const auto valeur = [this](const QString &cle, const QString &texte) {
        ecrire([&](ElementModele &e) { e.valeurs.insert(cle, texte); });
    };
    if (!m_styleEntete) {
        // A font chosen on a 10 pt block keeps the 8.5 pt it is drawn at.
        v->addWidget(choixPolice([this] { return bloc() ? bloc()->police : QString(); },
                                 [this](QString p) {
                                     ecrire([&](ElementModele &e) {
                                         // Size first, font second: `tailleCorps` looks at whether
                                         // the font is empty. In the other order a block at 10
                                         // points would already have its font, be read as 10, and
                                         // grow from 8.5 at the choice of a font.
                                         e.taille = tailleCorps(e);
                                         e.police = p;
                                     });
                                 }));
        auto *taille = new QHBoxLayout;
        taille->addWidget(choixTaille([this] { return bloc() ? tailleCorps(*bloc()) : 8.5; },
                                      [this](double t) { ecrire([&](ElementModele &e) { e.taille = t; }); }));
        taille->addWidget(choixInterligne(
            [this] { return bloc() ? bloc()->interligne : 0.0; },
            [this](double t) { ecrire([&](ElementModele &e) { e.interligne = t; }); }));
        taille->addStretch(1);
        v->addLayout(taille);
        auto *style = new QHBoxLayout;
        for (const auto &[libelle, champ] : {std::pair{u"Gras"_s, &ElementModele::gras},
                                             std::pair{u"Italique"_s, &ElementModele::italique}}) {
            auto *cc = new QCheckBox(libelle, c);
            style->addWidget(cc);
            connect(cc, &QCheckBox::toggled, cc, [this, champ = champ](bool oui) {
                ecrire([&](ElementModele &e) { e.*champ = oui; });
            });
            m_rafraichir.append([this, cc, champ = champ] {
                if (const ElementModele *e = bloc()) {
                    const QSignalBlocker b(cc);
                    cc->setChecked(e->*champ);
                }
            });
        }
        style->addStretch(1);
        v->addLayout(style);
        // The body's controls end here; the rest builds those of the titles.
        return;
    }
    v->addWidget(choixPolice(
        [this] {
            // Without a font of their own the titles show the body's, so changing the body's font
            // also changes what this picker displays.
            const ElementModele *e = bloc();
            return !e ? QString() : e->valeurs.value(u"entete.police"_s, e->police);
        },
        [valeur](QString p) { valeur(u"entete.police"_s, p); }));
    auto *taille = new QHBoxLayout;
    taille->addWidget(choixTaille([this] { return bloc() ? tailleEnTete(*bloc()) : 8.5; },
                                  [valeur](double t) { valeur(u"entete.taille"_s, texteNombre(t)); }));
    taille->addStretch(1);
    v->addLayout(taille);
    auto *style = new QHBoxLayout;
    auto *gras = new QCheckBox(u"Gras"_s, c);
    gras->setObjectName(u"enteteGras"_s);
    auto *italique = new QCheckBox(u"Italique"_s, c);
    auto *commeCorps = new QPushButton(u"Comme le corps"_s, c);
    commeCorps->setObjectName(u"commeLeCorps"_s);
    style->addWidget(gras);
    style->addWidget(italique);
    style->addStretch(1);
    style->addWidget(commeCorps);
    v->addLayout(style);
    // Both states are written as "1" or "0" instead of removing the key, because absence has a
    // meaning: missing bold reads as bold, missing italic as upright. Removing the key on
    // unticking would bring bold back.
    connect(gras, &QCheckBox::toggled, gras, [valeur](bool o) { valeur(u"entete.gras"_s, o ? u"1"_s : u"0"_s); });
    connect(italique, &QCheckBox::toggled, italique,
            [valeur](bool o) { valeur(u"entete.italique"_s, o ? u"1"_s : u"0"_s); });
    // Removing the four keys returns the titles to their fallbacks: the body's font and size,
    // bold, not italic.
    connect(commeCorps, &QPushButton::clicked, this, [this] {
        ecrire([](ElementModele &e) {
            for (const QString &k : {u"entete.police"_s, u"entete.taille"_s, u"entete.gras"_s, u"entete.italique"_s})
                e.valeurs.remove(k);
        });
    });
    m_rafraichir.append([this, gras, italique, commeCorps] {
        const ElementModele *e = bloc();
        if (!e)
            return;
        const QSignalBlocker b1(gras), b2(italique);
        gras->setChecked(e->valeurs.value(u"entete.gras"_s) != u"0"_s);
        italique->setChecked(e->valeurs.value(u"entete.italique"_s) == u"1"_s);
        // The button is live as soon as a key with the "entete." prefix exists, even if its value
        // equals the body's.
        const QStringList cles = e->valeurs.keys();
        commeCorps->setEnabled(std::any_of(cles.cbegin(), cles.cend(),
                                           [](const QString &k) { return k.startsWith(u"entete."_s); }));
    });
}

// Holds the controls common to the blocks of figures, then those of the given kind. `e` is used to
// choose the part to build; the handlers go through `ecrire()` and `bloc()`.
void InspecteurModele::sectionChiffres(QVBoxLayout *v, const ElementModele &e)
{
    QWidget *c = m_contenu;
    v->addWidget(choixPolice([this] { return bloc() ? bloc()->police : QString(); },
                             [this](QString p) { ecrire([&](ElementModele &el) { el.police = p; }); }));
    auto *style = new QHBoxLayout;
    style->addWidget(choixTaille([this] { return bloc() ? bloc()->taille : 10.0; },
                                 [this](double t) { ecrire([&](ElementModele &el) { el.taille = t; }); }));
    style->addWidget(choixInterligne(
        [this] { return bloc() ? bloc()->interligne : 0.0; },
        [this](double t) { ecrire([&](ElementModele &el) { el.interligne = t; }); }));
    style->addStretch(1);
    v->addLayout(style);
    auto *automatiques = new QPushButton(u"Largeurs de colonnes automatiques"_s, c);
    automatiques->setObjectName(u"largeursAutomatiques"_s);
    v->addWidget(automatiques, 0, Qt::AlignLeft);
    // Recognises the keys of column widths set by hand: they begin with "c" and contain a colon.
    // The payment widths begin with "l:" and are therefore not erased by the button.
    const auto estLargeur = [](const QString &cle) {
        return cle.startsWith(u'c') && cle.contains(u':');
    };
    connect(automatiques, &QPushButton::clicked, this, [this, estLargeur] {
        ecrire([&](ElementModele &el) {
            // `keys()` returns a separate list, so removing entries during the loop does not
            // disturb it.
            for (const QString &cle : el.valeurs.keys())
                if (estLargeur(cle))
                    el.valeurs.remove(cle);
        });
    });
    m_rafraichir.append([this, automatiques, estLargeur] {
        if (const ElementModele *el = bloc()) {
            const QStringList cles = el->valeurs.keys();
            automatiques->setVisible(std::any_of(cles.cbegin(), cles.cend(), estLargeur));
        }
    });
    v->addWidget(texte(u"Bloc choisi : glissez les poignées bleues entre les colonnes pour régler "
                       u"leur largeur."_s,
                       c));
    fondEtContour(v, false);
    v->addWidget(ligneMarge([this] { return bloc() ? margeChiffres(*bloc()) : 0.0; },
                            [this](double mm) {
                                ecrire([&](ElementModele &el) {
                                    // Stored as text with two decimals and a period: 0.7 becomes
                                    // "0.70", which `margeChiffres` reads back.
                                    el.valeurs.insert(u"marge"_s, QString::number(mm, 'f', 2));
                                });
                            }));
    const QString table = m_edition->modele().table;
    switch (e.genre) {
    case Genre::reglements: {
        v->addWidget(texte(u"Colonnes (largeur en mm) ; le bloc prend leur largeur totale"_s, c, 11));
        for (const ElementModele::ColonneReglement &col : ElementModele::catalogueReglements()) {
            auto *h = new QHBoxLayout;
            auto *cc = new QCheckBox(col.titre, c);
            cc->setObjectName(u"colonne-"_s + col.cle);
            h->addWidget(cc);
            h->addStretch(1);
            // A line edit rather than a spin box: the width keeps every decimal typed while the
            // field shows at most one.
            auto *largeur = new QLineEdit(c);
            largeur->setObjectName(u"largeur-"_s + col.cle);
            largeur->setAlignment(Qt::AlignRight);
            largeur->setFixedWidth(46);
            h->addWidget(largeur);
            auto *unite = texte(u"mm"_s, c, 12);
            unite->setObjectName(u"unite-"_s + col.cle);
            unite->setWordWrap(false);
            h->addWidget(unite);
            v->addLayout(h);
            const QString cle = col.cle;
            // Sets the block's width to the sum of its columns: 25, 30 and 20 mm give 75. It must
            // follow each change to the columns or their widths, since no field lets the user
            // correct the total. A column without a stored width counts for the catalogue's.
            const auto ajuster = [](ElementModele &el) {
                double l = 0;
                for (const auto &x : el.colonnesReglements())
                    l += el.largeur(x.cle, x.largeur);
                el.l = l;
            };
            connect(cc, &QCheckBox::toggled, cc, [this, cle, ajuster](bool oui) {
                // The block's columns in catalogue order, the new one last; the options become
                // those keys alone. The last column stays.
                ecrire([&](ElementModele &el) {
                    QStringList cles;
                    for (const auto &x : el.colonnesReglements())
                        cles.append(x.cle);
                    if (oui)
                        cles.append(cle);
                    else if (cles.size() > 1)
                        cles.removeAll(cle);
                    el.options = cles;
                    ajuster(el);
                });
            });
            const auto afficher = [this, largeur, col] {
                if (const ElementModele *el = bloc())
                    largeur->setText(texteLargeur(el->largeur(col.cle, col.largeur)));
            };
            // Return on an unchanged field would read back the shown, shortened width.
            connect(largeur, &QLineEdit::editingFinished, largeur,
                    [this, largeur, cle, ajuster, afficher] {
                        if (!largeur->isModified())
                            return;
                        bool ok = false;
                        // Read in the user's locale, as the field displays it, but stored with a
                        // period by `texteNombre`. A width under 5 mm is raised: typing 3 stores
                        // "5.0".
                        const double mm = QLocale().toDouble(largeur->text().trimmed(), &ok);
                        if (ok && std::isfinite(mm))
                            ecrire([&](ElementModele &el) {
                                el.valeurs.insert(u"l:"_s + cle, texteNombre(std::max(mm, 5.0)));
                                ajuster(el);
                            });
                        // Runs after a refused entry too, so unreadable text is replaced by the
                        // width still in force. Setting the text also clears the modified mark,
                        // which makes a second end of edit do nothing.
                        afficher();
                    });
            m_rafraichir.append([this, cc, largeur, unite, col, afficher] {
                const ElementModele *el = bloc();
                if (!el)
                    return;
                bool present = false;
                for (const auto &x : el->colonnesReglements())
                    present = present || x.cle == col.cle;
                const QSignalBlocker b1(cc), b2(largeur);
                cc->setChecked(present);
                largeur->setVisible(present);
                unite->setVisible(present);
                // A field being edited is left alone; one that merely has the focus is still
                // updated. Both conditions are needed, as the mark alone may remain from typing.
                if (!largeur->hasFocus() || !largeur->isModified())
                    afficher();
            });
        }
        v->addWidget(texte(u"Une ligne par règlement affecté à la facture."_s, c));
        break;
    }
    case Genre::tva:
        v->addWidget(texte(u"Taux, base HT et montant de TVA, une ligne par taux des lignes de la fiche."_s, c));
        break;
    case Genre::montants:
        v->addWidget(caseOption(u"ecotaxe"_s, u"Total éco-taxe"_s));
        // Only these three tables have an amount left to pay. The option's word is the same for
        // all; just its label changes for invoices.
        if (table == u"Factures"_s || table == u"Commandes"_s || table == u"Achats"_s)
            v->addWidget(caseOption(u"aRegler"_s, table == u"Factures"_s
                                                      ? u"Montant à régler / Facture réglée"_s
                                                      : u"Reste à payer"_s));
        v->addWidget(texte(u"Total HT, TVA par taux, Total TTC de la fiche."_s, c));
        break;
    case Genre::rib: {
        v->addWidget(texte(u"IBAN, BIC, domiciliation et titulaire : Infos de la société (IBAN, BIC, "
                           u"Domiciliation, Titulaire ; à défaut Banque et Nom), modifiables dans "
                           u"Paramétrage. Banque, guichet, compte et clé sont tirés de l'IBAN."_s,
                           c));
        auto *avertissement = texte(QString(), c, 11, false);
        avertissement->setStyleSheet(u"color: #c93400;"_s);
        auto *utiliser = new QPushButton(u"Utiliser les Infos de la société"_s, c);
        v->addWidget(avertissement);
        v->addWidget(utiliser, 0, Qt::AlignLeft);
        static const QStringList cles{u"IBAN"_s, u"BIC"_s, u"Domiciliation"_s, u"Titulaire"_s};
        // Lists the bank values that the block holds itself. An empty value counts as absent, so
        // it neither shows the warning nor appears in its text.
        const auto propres = [](const ElementModele &el) {
            QStringList r;
            for (const QString &k : cles)
                if (!el.valeurs.value(k).isEmpty())
                    r.append(k);
            return r;
        };
        connect(utiliser, &QPushButton::clicked, this, [this, propres] {
            ecrire([&](ElementModele &el) {
                // The list is complete before the first removal, so the loop does not depend on
                // the values it is deleting. Once they are gone, the company's information applies
                // again.
                for (const QString &k : propres(el))
                    el.valeurs.remove(k);
            });
        });
        // Warning and button appear together and only when the block has values of its own.
        // Without a block the list is empty and both are hidden.
        m_rafraichir.append([this, avertissement, utiliser, propres] {
            const ElementModele *el = bloc();
            const QStringList p = el ? propres(*el) : QStringList();
            avertissement->setText(u"Ce modèle a encore ses propres valeurs ("_s + p.join(u", "_s) +
                                   u"), utilisées à la place des Infos de la société."_s);
            avertissement->setVisible(!p.isEmpty());
            utiliser->setVisible(!p.isEmpty());
        });
        break;
    }
    default:
        break;
    }
}

// An address block stores its choice and its title as text values and its extra mentions as option
// words; the rest is the usual style of a text block, with bold but no italic.
void InspecteurModele::sectionAdresse(QVBoxLayout *v)
{
    QWidget *c = m_contenu;
    static const QStringList titres{u"Adresse de facturation"_s, u"Adresse de livraison"_s,
                                    u"Adresse du client"_s, u"Adresse du fournisseur"_s};
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(u"Adresse"_s, c));
    auto *adresse = new QComboBox(c);
    adresse->setObjectName(u"adresse"_s);
    adresse->addItem(u"Aucune"_s, QString());
    // Keeps the catalogue's formulas whose label is one of the four titles, in the catalogue's
    // order, so what is offered depends on the template's table. The search in the picker avoids
    // listing twice a label that the catalogue repeats.
    for (const FormuleModele &f : FormuleModele::catalogue(m_edition->modele().table))
        if (titres.contains(f.libelle) && adresse->findData(f.libelle) < 0)
            adresse->addItem(f.libelle, f.libelle);
    h->addWidget(adresse, 1);
    v->addLayout(h);
    connect(adresse, &QComboBox::activated, adresse, [this, adresse](int i) {
        const QString valeur = adresse->itemData(i).toString();
        // The label itself is stored, and "Aucune" stores an empty string instead of removing the
        // key.
        ecrire([&](ElementModele &e) { e.valeurs.insert(u"adresse"_s, valeur); });
    });
    auto *titreAdresse = new QLineEdit(c);
    titreAdresse->setObjectName(u"titreAdresse"_s);
    titreAdresse->setPlaceholderText(u"Titre (ex. Facturation), vide : sans titre"_s);
    v->addWidget(titreAdresse);
    connect(titreAdresse, &QLineEdit::textEdited, titreAdresse, [this](const QString &t) {
        ecrire([&](ElementModele &e) { e.valeurs.insert(u"titre"_s, t); });
    });
    m_rafraichir.append([this, adresse, titreAdresse] {
        const ElementModele *e = bloc();
        if (!e)
            return;
        const QSignalBlocker b(adresse);
        // No chosen address becomes an empty string, which matches the data of the first item. An
        // address that is not offered for this table gives -1 and a blank picker, with the stored
        // value unchanged.
        adresse->setCurrentIndex(adresse->findData(e->adresseChoisie().value_or(QString())));
        // Left alone while focused: each keystroke stores the title and leads back to this
        // refresh, where `setText` would send the cursor to the end.
        if (!titreAdresse->hasFocus())
            titreAdresse->setText(e->valeurs.value(u"titre"_s));
    });
    v->addWidget(caseOption(u"tva"_s, u"SIRET et N° de TVA intracommunautaire du client"_s));
    v->addWidget(caseOption(u"pa"_s, u"N° PA du client (masqué s’il est vide)"_s));
    v->addWidget(caseOption(u"separateur"_s, u"Trait entre l'adresse et ces mentions"_s));
    v->addWidget(texte(u"PA : adresse PDP du client si elle est renseignée, sinon 0225:SIREN (celle "
                       u"de la facture électronique). Une mention vide n'est pas imprimée."_s,
                       c));
    v->addWidget(choixPolice([this] { return bloc() ? bloc()->police : QString(); },
                             [this](QString p) { ecrire([&](ElementModele &e) { e.police = p; }); }));
    auto *style = new QHBoxLayout;
    style->addWidget(choixTaille([this] { return bloc() ? bloc()->taille : 10.0; },
                                 [this](double t) { ecrire([&](ElementModele &e) { e.taille = t; }); }));
    style->addWidget(choixInterligne(
        [this] { return bloc() ? bloc()->interligne : 0.0; },
        [this](double t) { ecrire([&](ElementModele &e) { e.interligne = t; }); }));
    auto *gras = new QCheckBox(u"Gras"_s, c);
    style->addWidget(gras);
    style->addStretch(1);
    v->addLayout(style);
    connect(gras, &QCheckBox::toggled, gras, [this](bool o) { ecrire([o](ElementModele &e) { e.gras = o; }); });
    m_rafraichir.append([this, gras] {
        if (const ElementModele *e = bloc()) {
            const QSignalBlocker b(gras);
            gras->setChecked(e->gras);
        }
    });
    v->addWidget(choixAlignement(
        [this] { return bloc() ? std::optional(bloc()->aligne) : std::nullopt; },
        [this](Aligne a) { ecrire([&](ElementModele &e) { e.aligne = a; }); }));
    fondEtContour(v, true);
}
