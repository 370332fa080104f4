#pragma once

#include <QIcon>
#include <QString>
#include <QToolButton>

#include <functional>

class QMenu;

// A toolbar button of 44 × 32 showing only its icon, with a rounded highlight under the mouse:
// a click runs the primary action, holding the button down opens a menu whose content is built
// afresh each time it opens (so it always shows the caller's current lists).
class MenuAvecHover : public QToolButton
{
    Q_OBJECT

public:
    // Fills the empty menu; actions and sub-menus it adds belong to the menu.
    using Contenu = std::function<void(QMenu &)>;

    struct Label
    {
        QString titre; // accessible name and text; never drawn (icon only)
        QIcon icone;
        qreal hauteur = 20; // icon height
        qreal opacite = 1;
    };

    MenuAvecHover(Contenu contenu, Label label, std::function<void()> actionPrincipale,
                  QWidget *parent = nullptr);

    const Label &label() const { return m_label; }
    void definirLabel(Label label);

    // The menu the held-down button opens (filled when it is about to show).
    QMenu *menuContenu() const { return m_menu; }

    QSize sizeHint() const override { return QSize(44, 32); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void remplir();

    Contenu m_contenu;
    Label m_label;
    std::function<void()> m_actionPrincipale;
    QMenu *m_menu = nullptr;
};
