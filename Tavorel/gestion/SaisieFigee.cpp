#include "gestion/SaisieFigee.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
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

// The controls that take typing or a click that edits a value: text fields (and a value box the
// user can select text in, shown as a field), boxes and menus.
bool saisissable(QWidget *w, bool *texte)
{
    bool lecture = false;
    *texte = lireSeule(w, &lecture);
    if (*texte || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) ||
        qobject_cast<QComboBox *>(w))
        return true;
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

} // namespace

void SaisieFigee::appliquer(QWidget *formulaire, bool figee)
{
    if (!formulaire)
        return;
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
}

bool SaisieFigee::figee(const QWidget *w)
{
    return w && (w->property(marque).isValid() || w->property(marqueVue).isValid());
}
