/*
 * Draws a titled box around a given widget and supplies the shared text and grid pieces of the
 * product views. The constructor stacks the header, the divider and the content, and `paintEvent`
 * adds the outline. The static helpers create widgets under the parent they receive and keep no
 * state, so they also serve outside a box.
 */
#include "produits/Encadre.h"

#include "commun/Icones.h"
#include "commun/TexteSecondaire.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Encadre::Encadre(const QString &titre, std::function<void()> action, QWidget *contenu, QWidget *parent)
    : QFrame(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(6);
    auto *entete = new QHBoxLayout;
    entete->addWidget(titreSection(titre, this));
    entete->addStretch(1);
    // With an empty function no button is made, and `boutonAjouter` returns null. The function is
    // moved into the connection, which then owns it.
    if (action) {
        m_ajouter = new QToolButton(this);
        m_ajouter->setIcon(Icones::icone(u"plus"_s));
        m_ajouter->setAutoRaise(true);
        m_ajouter->setAccessibleName(u"Ajouter"_s);
        connect(m_ajouter, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
        entete->addWidget(m_ajouter);
    }
    v->addLayout(entete);
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Plain);
    trait->setForegroundRole(QPalette::Mid);
    v->addWidget(trait);
    // Adding the content to the layout makes it a child of the box, which deletes it with itself.
    v->addWidget(contenu);
}

QLabel *Encadre::titreSection(const QString &texte, QWidget *parent)
{
    auto *t = new QLabel(texte, parent);
    t->setTextFormat(Qt::PlainText);
    QFont f = t->font();
    f.setPointSizeF(14);
    f.setWeight(QFont::DemiBold);
    t->setFont(f);
    return t;
}

void Encadre::entetesLignes(QGridLayout *grille, const QStringList &titres, const QList<int> &centrees,
                            QWidget *parent)
{
    for (int c = 0; c < titres.size(); ++c) {
        auto *t = new QLabel(titres.at(c), parent);
        t->setTextFormat(Qt::PlainText);
        QFont f = t->font();
        f.setPointSizeF(12);
        f.setWeight(QFont::DemiBold);
        t->setFont(f);
        rendreSecondaire(t);
        grille->addWidget(t, 0, c, centrees.contains(c) ? Qt::AlignCenter : Qt::AlignLeft);
    }
    // With three titles, n is 3: the titles take columns 0 to 2, the spacer column 3, the divider
    // spans those four, and column 4 takes the remaining width so the lines stay packed to the
    // left.
    const int n = int(titres.size());
    grille->addItem(new QSpacerItem(16, 1), 0, n);
    auto *trait = new QFrame(parent);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Plain);
    trait->setForegroundRole(QPalette::Mid);
    grille->addWidget(trait, 1, 0, 1, n + 1);
    grille->setColumnStretch(n + 1, 1);
}

QLabel *Encadre::texteErreur(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0xd7, 0x26, 0x26));
    l->setPalette(p);
    return l;
}

void Encadre::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = palette().color(QPalette::WindowText);
    c.setAlphaF(0.3);
    p.setPen(QPen(c, 0.5));
    p.setBrush(Qt::NoBrush);
    // The rectangle is drawn in half a pixel on each side so that the antialiased pen stays inside
    // the widget and is not cut at its edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

#include "moc_Encadre.cpp"
