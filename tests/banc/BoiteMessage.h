#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

// The message box a window opened (window-modal, with open()) and the answer a test gives it.
namespace essai {

// The first visible widget of that kind (a message box, an input dialog...), else none.
template <typename T> T *visible()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *b = qobject_cast<T *>(w); b && b->isVisible())
            return b;
    return nullptr;
}

inline QMessageBox *boiteOuverte()
{
    return visible<QMessageBox>();
}

// Waits for a box and clicks its button of that text; fails the test when there is none.
inline void repondre(const QString &bouton)
{
    QTRY_VERIFY(boiteOuverte());
    for (QAbstractButton *b : boiteOuverte()->buttons())
        if (b->text() == bouton) {
            b->click();
            return;
        }
    QFAIL("bouton absent");
}

} // namespace essai
