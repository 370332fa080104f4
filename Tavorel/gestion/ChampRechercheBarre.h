#pragma once

#include <QLineEdit>

// The search field of the management window: every keystroke goes out at once, and a request
// counter lets the window give it the keyboard focus on demand.
class ChampRechercheBarre : public QLineEdit
{
    Q_OBJECT

public:
    // `focus` is the counter's current value: creating the field never takes the focus.
    ChampRechercheBarre(int focus, int largeur, QWidget *parent = nullptr);

    // Shows `texte` unless the field already holds it (the caret stays where the user is).
    void definirTexte(const QString &texte);
    // A value other than the last one served takes the focus once, after the current update.
    void definirFocus(int focus);
    int dernierFocus() const { return m_dernierFocus; }

Q_SIGNALS:
    void texteSaisi(const QString &texte);

private:
    int m_dernierFocus;
};
