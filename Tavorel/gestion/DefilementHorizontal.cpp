/*
 * Scrolls a form sideways when its viewport is narrower than the content, but first tries to widen
 * the window during a short delay. Showing and resizing both lead to verifier(), which measures
 * the missing width and hands it to agrandirFenetre(); agrandi() does the geometry within the
 * screen's available area.
 */
#include "gestion/DefilementHorizontal.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <cmath>
#include <memory>

namespace DefilementFiche {

QRect agrandi(const QRect &cadre, const QRect &visible, double largeur, double hauteur)
{
    // Growth of 1 or less in both directions leaves the frame as it is.
    if (!(largeur > 1) && !(hauteur > 1))
        return cadre;
    const int l = std::max(int(std::ceil(largeur)), 0);
    const int h = std::max(int(std::ceil(hauteur)), 0);
    const int w = std::min(visible.width(), cadre.width() + l);
    const int H = std::min(visible.height(), cadre.height() + h);
    // The top never above the visible area, the bottom pushed up into it when needed.
    const int haut = std::min(std::max(visible.top(), cadre.top()), visible.bottom() + 1 - H);
    // The left edge moves only as far as the right edge needs. In a visible area from 0 to 1279, a
    // frame at 700, 500 wide, asked to grow by 200.4 becomes 701 wide and moves to 579.
    const int gauche = std::max(visible.left(), std::min(visible.right() + 1 - w, cadre.left()));
    return QRect(gauche, haut, w, H);
}

void agrandirFenetre(QWidget *fenetre, double largeur, double hauteur)
{
    if (!fenetre)
        return;
    fenetre = fenetre->window();
    QScreen *ecran = fenetre->screen() ? fenetre->screen() : QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    const QRect cadre = fenetre->frameGeometry();
    const QRect nouveau = agrandi(cadre, ecran->availableGeometry(), largeur, hauteur);
    if (nouveau == cadre)
        return;
    // The frame includes the decorations; the geometry is the content's.
    const QRect g = fenetre->geometry();
    // Only the differences between the two frames are applied, so the decorations keep their size.
    fenetre->setGeometry(QRect(g.topLeft() + (nouveau.topLeft() - cadre.topLeft()),
                               g.size() + (nouveau.size() - cadre.size())));
}

} // namespace DefilementFiche

DefilementHorizontal::DefilementHorizontal(QWidget *formulaire, int contenu, QWidget *parent,
                                           Horloge horloge)
    : QScrollArea(parent), m_contenu(contenu), m_horloge(std::move(horloge))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(largeurMinimale);
    setWidgetResizable(true);
    // At least its width, else the offered one; the offered height always.
    formulaire->setMinimumWidth(contenu);
    setWidget(formulaire);
}

bool DefilementHorizontal::defile() const
{
    return viewport()->width() < m_contenu;
}

void DefilementHorizontal::showEvent(QShowEvent *e)
{
    // Without a supplied clock, time counts from the first show; later shows do not restart it.
    if (!m_horloge) {
        auto depuis = std::make_shared<QElapsedTimer>();
        depuis->start();
        m_horloge = [depuis] { return std::chrono::milliseconds(depuis->elapsed()); };
    }
    QScrollArea::showEvent(e);
    verifier();
}

void DefilementHorizontal::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    verifier();
}

void DefilementHorizontal::verifier()
{
    if (!isVisible() || !m_horloge)
        return;
    const int offert = viewport()->width();
    if (offert >= m_contenu || offert == m_derniereLargeur)
        return;
    // Recorded before growing, because the new geometry can bring a resize event back here. A
    // width that stays too narrow at the screen's limit is then not tried again.
    m_derniereLargeur = offert;
    // For a content of 900 and a viewport of 820, the window is asked for 80 more. After the delay
    // it keeps its size and the form scrolls.
    if (m_horloge() < delaiAgrandissement)
        DefilementFiche::agrandirFenetre(window(), m_contenu - offert, 0);
}

#include "moc_DefilementHorizontal.cpp"
