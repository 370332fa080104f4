#include "gestion/SaisieFigee.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// Set on a control this freeze changed, so that only those are given back: the bits below.
constexpr const char *marque = "saisieFigee";

constexpr int prise = 1;        // always set: the property is valid
constexpr int etaitActive = 2;  // it was enabled
constexpr int etaitLecture = 4; // it was read-only (text fields)

bool lireSeule(QWidget *w, bool *lecture)
{
    if (auto *t = qobject_cast<QLineEdit *>(w))
        *lecture = t->isReadOnly();
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        *lecture = t->isReadOnly();
    else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        *lecture = t->isReadOnly();
    else if (auto *t = qobject_cast<QAbstractSpinBox *>(w))
        *lecture = t->isReadOnly();
    else
        return false;
    return true;
}

void ecrireSeule(QWidget *w, bool lecture)
{
    if (auto *t = qobject_cast<QLineEdit *>(w))
        t->setReadOnly(lecture);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->setReadOnly(lecture);
    else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        t->setReadOnly(lecture);
    else if (auto *t = qobject_cast<QAbstractSpinBox *>(w))
        t->setReadOnly(lecture);
}

constexpr const char *marqueLibre = "saisieFigeeLibre";
constexpr const char *marqueBloc = "saisieFigeeBloc";

// The controls that take typing or act on a click or a key: text fields (and a value box the
// user can select text in, shown as a field), boxes, menus and buttons, but for the ones left
// free (the cancel of what runs).
bool saisissable(QWidget *w, bool *texte)
{
    bool lecture = false;
    *texte = lireSeule(w, &lecture);
    if (*texte || qobject_cast<QComboBox *>(w) || w->property(marqueBloc).toBool())
        return true;
    if (qobject_cast<QAbstractButton *>(w))
        return !w->property(marqueLibre).toBool();
    const auto *l = qobject_cast<QLabel *>(w);
    return l && (l->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// While frozen, what the window's own code sets on a control (enabled again, editable again) is
// kept for the thaw and the control stays frozen: a field that looks editable and drops what is
// typed would lose the user's keystrokes without a sign.
class Garde : public QObject
{
public:
    using QObject::QObject;

    static Garde &instance()
    {
        static QPointer<Garde> g;
        if (!g)
            g = new Garde(QCoreApplication::instance());
        return *g;
    }

    // The control that had the keyboard in each frozen window, given back at the thaw.
    QHash<QWidget *, QPointer<QWidget>> focus;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::EnabledChange && e->type() != QEvent::ReadOnlyChange)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        const QVariant m = w ? w->property(marque) : QVariant();
        if (!m.isValid())
            return false;
        const int avant = m.toInt();
        if (e->type() == QEvent::EnabledChange && !w->testAttribute(Qt::WA_ForceDisabled)) {
            w->setProperty(marque, avant | etaitActive);
            w->setEnabled(false);
        } else if (e->type() == QEvent::ReadOnlyChange) {
            bool lecture = true;
            if (lireSeule(w, &lecture) && !lecture) {
                w->setProperty(marque, avant & ~etaitLecture);
                ecrireSeule(w, true);
            }
        }
        return false;
    }
};

void figer(QWidget *w, bool texte)
{
    if (w->property(marque).isValid())
        return;
    bool lecture = false;
    lireSeule(w, &lecture);
    w->setProperty(marque, prise | (w->testAttribute(Qt::WA_ForceDisabled) ? 0 : etaitActive) |
                               (lecture ? etaitLecture : 0));
    if (texte)
        ecrireSeule(w, true);
    w->setEnabled(false);
    w->installEventFilter(&Garde::instance());
}

void rendre(QWidget *w, bool texte)
{
    const QVariant m = w->property(marque);
    if (!m.isValid())
        return;
    w->removeEventFilter(&Garde::instance());
    w->setProperty(marque, QVariant());
    const int avant = m.toInt();
    if (texte)
        ecrireSeule(w, avant & etaitLecture);
    w->setEnabled(avant & etaitActive);
}

// A list or table takes no edit in place and no drag or drop (a reorder is an edit too); it
// stays enabled so that its rows can still be read and scrolled. Its drawn controls ask figee().
constexpr const char *marqueVue = "saisieFigeeVue";
constexpr int glisser = 1 << 16;
constexpr int deposer = 1 << 17;

void vue(QAbstractItemView *v, bool figee)
{
    if (figee && !v->property(marqueVue).isValid()) {
        v->setProperty(marqueVue, int(v->editTriggers()) | (v->dragEnabled() ? glisser : 0) |
                                      (v->acceptDrops() ? deposer : 0));
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setDragEnabled(false);
        v->setAcceptDrops(false);
        v->viewport()->update();
    } else if (!figee && v->property(marqueVue).isValid()) {
        const int avant = v->property(marqueVue).toInt();
        v->setProperty(marqueVue, QVariant());
        v->setEditTriggers(QAbstractItemView::EditTriggers(avant & (glisser - 1)));
        v->setDragEnabled(avant & glisser);
        v->setAcceptDrops(avant & deposer);
        v->viewport()->update();
    }
}

// While frozen, the keyboard rests on the window itself: a key typed into the control that had
// it, or the one Qt hands it to when that control turns off, would press a button or open a
// menu of a record that takes nothing.
void garderClavier(QWidget *formulaire, bool figee)
{
    QWidget *fenetre = formulaire->window();
    QHash<QWidget *, QPointer<QWidget>> &focus = Garde::instance().focus;
    if (figee) {
        QWidget *f = fenetre->focusWidget();
        if (!f || f == fenetre || (f != formulaire && !formulaire->isAncestorOf(f)))
            return;
        focus.insert(fenetre, f);
        fenetre->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Several parts of a window thaw one after the other: the control comes back with its own.
    const auto it = focus.find(fenetre);
    if (it == focus.end() || (it.value() && !formulaire->isAncestorOf(it.value())))
        return;
    const QPointer<QWidget> f = focus.take(fenetre);
    if (f && f->isEnabled() && f->isVisibleTo(fenetre) &&
        (!fenetre->focusWidget() || fenetre->focusWidget() == fenetre))
        f->setFocus(Qt::OtherFocusReason);
}

} // namespace

void SaisieFigee::appliquer(QWidget *formulaire, bool figee)
{
    if (!formulaire)
        return;
    // Before the controls turn off: Qt would give the keyboard to the next one still on.
    if (figee)
        garderClavier(formulaire, true);
    for (QWidget *w : formulaire->findChildren<QWidget *>()) {
        bool texte = false;
        if (saisissable(w, &texte)) {
            if (figee)
                figer(w, texte);
            else
                rendre(w, texte);
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            vue(v, figee);
        }
    }
    if (!figee)
        garderClavier(formulaire, false);
}

void SaisieFigee::laisserLibre(QWidget *w)
{
    w->setProperty(marqueLibre, true);
}

void SaisieFigee::figerEnBloc(QWidget *partie)
{
    partie->setProperty(marqueBloc, true);
}

bool SaisieFigee::figee(const QWidget *w)
{
    return w && (w->property(marque).isValid() || w->property(marqueVue).isValid());
}

void SaisieFigee::Formulaire::ajouter(QWidget *partie)
{
    if (!partie || m_parties.contains(partie))
        return;
    m_parties.append(partie);
    if (m_figee)
        appliquer(partie, true);
}

void SaisieFigee::Formulaire::figer(bool figee)
{
    m_parties.removeAll(nullptr);
    // Frozen again too: widgets added to a frozen part since.
    if (figee || figee != m_figee)
        for (const QPointer<QWidget> &w : std::as_const(m_parties))
            appliquer(w, figee);
    m_figee = figee;
}
