#pragma once

#include <QIcon>
#include <QString>
#include <QToolButton>

#include <functional>

// The toolbars' icon button: 44 × 32 whatever its title, clickable over its whole rectangle,
// showing only its icon (the title stays its accessible name). `standard` takes the toolbar
// look, a rounded highlight under the mouse; `cadre` draws no highlight of its own.
class BoutonAvecHover : public QToolButton
{
    Q_OBJECT

public:
    enum class StyleHover { standard, cadre };

    struct Label
    {
        QString titre; // accessible name and text; never drawn (icon only)
        QIcon icone;
        qreal hauteur = 20; // icon height
        qreal opacite = 1;
    };

    BoutonAvecHover(StyleHover style, std::function<void()> action, Label label,
                    QWidget *parent = nullptr);

    StyleHover style() const { return m_style; }
    const Label &label() const { return m_label; }
    void definirLabel(Label label);
    void definirAction(std::function<void()> action) { m_action = std::move(action); }

    QSize sizeHint() const override { return QSize(44, 32); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    // Whether the highlight is drawn: under the mouse or held down, enabled, `standard` look.
    bool surligne() const;

private:
    StyleHover m_style;
    Label m_label;
    std::function<void()> m_action;
};
