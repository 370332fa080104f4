#pragma once

#include <QString>
#include <QtGlobal>

class QDialog;
class QLineEdit;
class QWidget;

// The assistant's alerts with a one-line field under their text: a bold message, an
// informative text, the field, then the accepting button (the default) and the refusing one.
// Deleted once closed; the caller sets the field up, connects `accepted` and opens it.
struct AlerteSaisieIA
{
    QDialog *dialogue = nullptr;
    QLineEdit *champ = nullptr;

    AlerteSaisieIA(QWidget *parent, Qt::WindowModality modalite, const QString &message,
                   const QString &info, const QString &accepter, const QString &refuser);
    // Opens the alert with the keyboard in the field.
    void ouvrir() const;
};
