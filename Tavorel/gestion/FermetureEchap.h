#pragma once

#include "gestion/FermetureFiche.h"

#include <functional>

// Escape-to-close for a window that edits nothing: a guard with nothing to save, closing
// through `fermer`, or, without it, closing the window it guards (never whichever window
// happens to be in front).
class FermetureEchap : public FermetureFiche
{
    Q_OBJECT

public:
    explicit FermetureEchap(QWidget *parent, std::function<void()> fermer = {});
};
