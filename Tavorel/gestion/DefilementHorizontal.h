#pragma once

#include <QRect>
#include <QScrollArea>

#include <chrono>
#include <functional>

// The record form's width rule. The form is laid out at the width it needs (`contenu`) and
// scrolls sideways in a narrower window; during the first 3 seconds after it is shown, the
// window grows by the missing width instead, so a record opens wide enough; later the form only
// scrolls. The area is never narrower than 780.
class DefilementHorizontal : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int largeurMinimale = 780;
    static constexpr std::chrono::milliseconds delaiAgrandissement{3000};

    using Horloge = std::function<std::chrono::milliseconds()>;

    // Takes `formulaire`. `horloge` gives the time since the form was first shown (tests drive
    // it); by default the monotonic clock from that moment.
    DefilementHorizontal(QWidget *formulaire, int contenu, QWidget *parent = nullptr,
                         Horloge horloge = {});

    int contenu() const { return m_contenu; }
    // Whether the form is narrower than it needs and scrolls.
    bool defile() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void verifier();

    int m_contenu;
    Horloge m_horloge;
    int m_derniereLargeur = -1;
};

namespace DefilementFiche {

// The frame a window takes to gain `largeur` and `hauteur` (its frame `cadre` and its screen's
// available area `visible`, y growing downwards). It grows from its top edge and keeps its left
// edge, moving only as far as needed to stay inside `visible`, never larger than `visible`.
// Missing sizes are rounded up; negative ones count as 0; when neither exceeds 1 the frame is
// returned unchanged.
QRect agrandi(const QRect &cadre, const QRect &visible, double largeur, double hauteur);

// Applies agrandi() to a window at once, on its screen (the primary one when it has none).
void agrandirFenetre(QWidget *fenetre, double largeur, double hauteur);

} // namespace DefilementFiche
