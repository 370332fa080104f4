#include "gestion/SaisieFigee.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Set on a control this freeze changed, so that only those are given back.
constexpr const char *marque = "saisieFigee";

// A text field turns read-only and shows it (greyed, no focus frame): a field that looks
// editable but drops what is typed would lose the user's keystrokes without a sign.
template <typename T> bool lecture(QWidget *w, bool figee)
{
    auto *t = qobject_cast<T *>(w);
    if (!t)
        return false;
    if (figee && !t->isReadOnly()) {
        t->setReadOnly(true);
        t->setProperty(marque, t->isEnabled() ? 2 : 1);
        t->setEnabled(false);
    } else if (!figee && t->property(marque).isValid()) {
        t->setReadOnly(false);
        if (t->property(marque).toInt() == 2)
            t->setEnabled(true);
        t->setProperty(marque, QVariant());
    }
    return true;
}

void activite(QWidget *w, bool figee)
{
    if (figee && w->isEnabled()) {
        w->setEnabled(false);
        w->setProperty(marque, true);
    } else if (!figee && w->property(marque).toBool()) {
        w->setEnabled(true);
        w->setProperty(marque, QVariant());
    }
}

void vue(QAbstractItemView *v, bool figee)
{
    if (figee && v->editTriggers() != QAbstractItemView::NoEditTriggers) {
        v->setProperty(marque, int(v->editTriggers()));
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else if (!figee && v->property(marque).isValid()) {
        v->setEditTriggers(QAbstractItemView::EditTriggers(v->property(marque).toInt()));
        v->setProperty(marque, QVariant());
    }
}

} // namespace

void SaisieFigee::appliquer(QWidget *formulaire, bool figee)
{
    if (!formulaire)
        return;
    for (QWidget *w : formulaire->findChildren<QWidget *>()) {
        if (lecture<QLineEdit>(w, figee) || lecture<QTextEdit>(w, figee) ||
            lecture<QPlainTextEdit>(w, figee) || lecture<QAbstractSpinBox>(w, figee))
            continue;
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) ||
            qobject_cast<QComboBox *>(w))
            activite(w, figee);
        else if (auto *v = qobject_cast<QAbstractItemView *>(w))
            vue(v, figee);
    }
}
