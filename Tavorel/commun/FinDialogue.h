#pragma once

#include "AttenteSignal.h"

#include <QDialog>

// Awaits the end of a dialog opened with open(): its answer, or its destruction with its parent
// window. The coroutine resumes from the event loop, never inside the dialog's own signal.
class FinDialogue : public AttenteSignal<QDialog, void (QDialog::*)(int)>
{
public:
    explicit FinDialogue(QDialog *dialogue) : AttenteSignal(dialogue, &QDialog::finished) {}
};
