/*
 * Feeds edits from an editable combo box out through texteModifie and takes programmed values in
 * through definir. Typing, picking an entry and inline completion are watched separately, so a
 * receiver can get the same text more than once.
 */
#include "films/ChampCombo.h"

#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>

ChampCombo::ChampCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ChampCombo::texteModifie);
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            Q_EMIT texteModifie(itemText(i));
    });
    // Inline completion writes the completed text without an edit signal.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &t) {
        if (lineEdit()->hasFocus())
            Q_EMIT texteModifie(t);
    });
}

void ChampCombo::definir(const QString &texte, const QStringList &valeurs)
{
    // Values set by the program must not come back out as user edits, so the combo and, around
    // each change, its line edit are muted.
    const QSignalBlocker bloque(this);
    QStringList actuelles;
    for (int i = 0; i < count(); ++i)
        actuelles.append(itemText(i));
    if (actuelles != valeurs) {
        const QSignalBlocker bloqueChamp(lineEdit());
        clear();
        addItems(valeurs);
    }
    if (currentText() != texte) {
        const QSignalBlocker bloqueChamp(lineEdit());
        // Index -1 leaves no entry current, since the text may be outside the list.
        setCurrentIndex(-1);
        setEditText(texte);
    }
}
