/*
 * Shows one cart in a pane: a header with its actions, a grid of its lines and, when there is
 * shipping, a footer. afficher() rebuilds the whole content at each call inside m_contenu, which
 * vider() has just replaced, so no widget is updated in place. Without a cart, the pane shows a
 * message that depends on the number selected. The two buttons change nothing themselves: they
 * emit a signal carrying the cart, and the receiver acts on it.
 */
#include "onglets/DetailPanier.h"

#include "FormatMonnaie.h"

#include "commun/Icones.h"
#include "commun/TexteSecondaire.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *texte(const QString &t, QWidget *parent, Qt::Alignment alignement = Qt::AlignLeft)
{
    auto *l = new QLabel(t, parent);
    // Names and product titles are data: as plain text, a "<b>" in them shows as typed instead of
    // being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alignement | Qt::AlignVCenter);
    return l;
}

QFrame *trait(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

void grasDe(QLabel *l, QFont::Weight poids = QFont::Bold)
{
    QFont f = l->font();
    f.setWeight(poids);
    l->setFont(f);
}

} // namespace

DetailPanier::DetailPanier(QWidget *parent) : QWidget(parent)
{
    m_pile = new QVBoxLayout(this);
    m_pile->setContentsMargins(12, 12, 12, 12);
    m_pile->setSpacing(4);
    // Starts on the "no cart" message, so m_contenu exists as soon as the pane does.
    afficher(std::nullopt, 0, FormatMonnaie::parDefaut());
}

QString DetailPanier::texteSansPanier(int selectionnes)
{
    if (selectionnes == 0)
        return u"Sélectionnez un panier"_s;
    return QString::number(selectionnes) + u" paniers sélectionnés"_s;
}

QString DetailPanier::texteQuantite(double quantite)
{
    // French whatever the process locale, as every number shown.
    return FormatMonnaie::parDefaut().locale.toString(quantite, 'f',
                                                      QLocale::FloatingPointShortest);
}

void DetailPanier::vider()
{
    // Deletes the labels, buttons and connections of the previous display at once, so no pointer
    // to them may be kept across a call to afficher(). The outer layout drops the deleted widget
    // by itself.
    delete m_contenu;
    m_contenu = new QWidget(this);
    m_pile->addWidget(m_contenu);
}

void DetailPanier::afficher(const std::optional<Panier> &panier, int selectionnes,
                            const FormatMonnaie &format)
{
    vider();
    auto *pile = new QVBoxLayout(m_contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(4);
    if (!panier) {
        auto *l = texte(texteSansPanier(selectionnes), m_contenu, Qt::AlignHCenter);
        l->setObjectName(u"sansPanier"_s);
        rendreSecondaire(l);
        // The stretch gives the message the full height of the pane, in which it is centred.
        pile->addWidget(l, 1, Qt::AlignCenter);
        m_contenu->show();
        return;
    }
    // The button handlers below copy this cart in turn, so a click sends the cart that is on
    // display, even if the caller's own has changed or gone since.
    const Panier p = *panier;

    auto *entete = new QHBoxLayout;
    auto *titre = texte(u"Panier de "_s + p.nom, m_contenu);
    titre->setObjectName(u"titre"_s);
    QFont f = titre->font();
    f.setPointSizeF(14 * 0.75);
    f.setWeight(QFont::DemiBold);
    titre->setFont(f);
    entete->addWidget(titre);
    entete->addStretch(1);
    auto *maj = texte(u"Mis à jour : "_s + p.miseAJour, m_contenu);
    rendreSecondaire(maj);
    entete->addWidget(maj);
    auto *creer = new QPushButton(Icones::icone(u"cart.badge.plus"_s), u"Créer la commande…"_s,
                                  m_contenu);
    creer->setObjectName(u"creerCommande"_s);
    creer->setDefault(true);
    connect(creer, &QPushButton::clicked, this, [this, p] { Q_EMIT commandeDemandee(p); });
    entete->addWidget(creer);
    auto *corbeille = new QToolButton(m_contenu);
    corbeille->setObjectName(u"supprimerPanier"_s);
    corbeille->setIcon(Icones::icone(u"trash"_s));
    corbeille->setToolTip(u"Supprimer le panier"_s);
    connect(corbeille, &QToolButton::clicked, this, [this, p] { Q_EMIT suppressionDemandee(p); });
    entete->addWidget(corbeille);
    pile->addLayout(entete);
    pile->addWidget(trait(m_contenu));

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(12);
    grille->setVerticalSpacing(4);
    const QStringList titres{u"Référence"_s, u"Désignation"_s, u"Qté"_s, u"Montant"_s};
    // Shared by the headings and the cells, so that each column lines up with its title.
    const auto alignement = [](int colonne) -> Qt::Alignment {
        if (colonne == 2)
            return Qt::AlignHCenter;
        if (colonne == 3)
            return Qt::AlignRight;
        return Qt::AlignLeft;
    };
    for (int c = 0; c < titres.size(); ++c) {
        auto *t = texte(titres.at(c), m_contenu, alignement(c));
        grasDe(t, QFont::DemiBold);
        rendreSecondaire(t);
        grille->addWidget(t, 0, c);
    }
    grille->addWidget(trait(m_contenu), 1, 0, 1, 4);
    // Row 0 holds the headings and row 1 the rule across the four columns.
    int rang = 2;
    for (const Panier::Ligne &l : p.lignes) {
        grille->addWidget(texte(l.reference, m_contenu), rang, 0);
        auto *designation = texte(l.designation, m_contenu);
        designation->setWordWrap(false);
        grille->addWidget(designation, rang, 1);
        grille->addWidget(texte(texteQuantite(l.quantite), m_contenu, alignement(2)), rang, 2);
        // Amounts follow the format passed in, whereas quantities always use the default one.
        grille->addWidget(texte(format.texte(l.montant), m_contenu, alignement(3)), rang, 3);
        ++rang;
    }
    // Without shipping there is no footer at all, not even the total. With 3 lines in rows 2 to 4,
    // shipping goes in row 5 and the total in row 6. The total is the cart's own text, shown as it
    // stands and not added up from the lines.
    if (p.port > 0) {
        const QList<QPair<QString, QString>> pied{{u"Port"_s, format.texte(p.port)},
                                                  {u"Total"_s, p.total}};
        for (const auto &[libelle, valeur] : pied) {
            auto *g = texte(libelle, m_contenu);
            auto *d = texte(valeur, m_contenu, alignement(3));
            grasDe(g);
            grasDe(d);
            grille->addWidget(g, rang, 0);
            grille->addWidget(d, rang, 3);
            ++rang;
        }
    }
    // The designation column takes the spare width, which leaves the others as narrow as their
    // content.
    grille->setColumnStretch(1, 1);
    pile->addLayout(grille);
    // Absorbs the spare height, so a short cart stays at the top instead of spreading its rows.
    pile->addStretch(1);
    // Shown once filled, at once rather than at the layout's next pass: the pane follows the
    // selection without a blank.
    m_contenu->show();
}

#include "moc_DetailPanier.cpp"
