#pragma once

#include <QObject>

// Keeps the multi-line text fields of the application (QTextEdit, QPlainTextEdit and what
// derives from them) from pasting when the clipboard offers nothing: Qt 6.4's text control dies
// reading the clipboard of a program that has gone, so Ctrl+V, Maj+Inser or the middle button
// with nothing on offer does nothing. One filter on the application object serves every field.
// Main thread.
class GardeCollage : public QObject
{
    Q_OBJECT

public:
    // Puts the guard in front of every field of the application (once, however often called).
    static void installer();

    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    using QObject::QObject;
};
