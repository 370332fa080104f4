#pragma once

#include <QWidget>

// A fixed gap between two groups of a toolbar.
class SeparationBarre : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 12;

    explicit SeparationBarre(QWidget *parent = nullptr);
};
