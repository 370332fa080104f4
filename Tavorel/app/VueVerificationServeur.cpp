/*
 * Switches a window between a waiting page, a failure page and the real content, following the
 * state held by a VerificationServeur. The buttons change no page themselves: they call the gate,
 * whose etatChange signal leads back to afficher(), which reads the state again and picks the page
 * of the stacked layout. The first show of the view starts a check, and its destruction cancels
 * the one still running. A factory makes the content on the first pass that finds the state ok.
 */
#include "app/VueVerificationServeur.h"

#include "app/VerificationServeur.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The centred column of the two waiting states: at most 460 wide, 40 of margin, 14 between.
QWidget *colonne(QWidget *parent, QVBoxLayout *&contenu)
{
    auto *page = new QWidget(parent);
    page->setMinimumSize(420, 260);
    // The items of this outer layout are stretch 0, block 1, stretch 2. The constructor reaches it
    // through layout() and inserts by index, so a change of order here has to be followed there.
    auto *centre = new QVBoxLayout(page);
    auto *bloc = new QWidget(page);
    bloc->setMaximumWidth(460);
    contenu = new QVBoxLayout(bloc);
    contenu->setContentsMargins(40, 40, 40, 40);
    contenu->setSpacing(14);
    contenu->setAlignment(Qt::AlignHCenter);
    centre->addStretch();
    centre->addWidget(bloc, 0, Qt::AlignCenter);
    centre->addStretch();
    return page;
}

QLabel *texteSecondaire(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // the host comes from the user
    l->setAlignment(Qt::AlignCenter);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

} // namespace

VueVerificationServeur::VueVerificationServeur(VerificationServeur &etat,
                                               std::function<QWidget *()> contenu,
                                               QWidget *parent)
    : QWidget(parent), m_etat(etat), m_garde(&etat), m_fabrique(std::move(contenu))
{
    m_pile = new QStackedLayout(this);
    m_pile->setContentsMargins(0, 0, 0, 0);

    QVBoxLayout *attente = nullptr;
    m_attente = colonne(this, attente);
    auto *roue = new IndicateurActivite(m_attente);
    roue->setObjectName(QStringLiteral("roue"));
    attente->addWidget(roue, 0, Qt::AlignHCenter);
    m_texteAttente = texteSecondaire(m_attente);
    attente->addWidget(m_texteAttente);
    // Under the centred column, so that the wheel and the host stay where they were.
    auto *centre = static_cast<QVBoxLayout *>(m_attente->layout());
    m_changerAttente = new QPushButton(QStringLiteral("Changer de connexion"), m_attente);
    m_changerAttente->setObjectName(QStringLiteral("changerAttente"));
    // Index 2 is the place just after the block: the button goes in before the closing stretch,
    // which moves to 3; the text inserted at 3 then lands between the two.
    centre->insertWidget(2, m_changerAttente, 0, Qt::AlignHCenter);
    auto *versServeur = texteSecondaire(m_attente);
    versServeur->setText(VerificationServeur::texteChangerConnexion());
    centre->insertWidget(3, versServeur, 0, Qt::AlignHCenter);

    QVBoxLayout *echec = nullptr;
    m_injoignable = colonne(this, echec);
    auto *icone = new QLabel(m_injoignable);
    icone->setPixmap(Icones::icone(QStringLiteral("wifi.exclamationmark"),
                                   palette().color(QPalette::PlaceholderText))
                         .pixmap(40, 40));
    icone->setAlignment(Qt::AlignCenter);
    echec->addWidget(icone);
    auto *titre = new QLabel(VerificationServeur::texteTitreInjoignable(), m_injoignable);
    QFont f = titre->font();
    f.setBold(true);
    // Relative to the label's own font: 10 pt gives 11.5 pt.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    titre->setFont(f);
    titre->setAlignment(Qt::AlignCenter);
    echec->addWidget(titre);
    m_texteInjoignable = texteSecondaire(m_injoignable);
    m_texteInjoignable->setWordWrap(true);
    echec->addWidget(m_texteInjoignable);
    auto *boutons = new QHBoxLayout;
    boutons->setContentsMargins(0, 6, 0, 0);
    m_quitter = new QPushButton(QStringLiteral("Quitter"), m_injoignable);
    m_changer = new QPushButton(QStringLiteral("Changer de connexion"), m_injoignable);
    m_reessayer = new QPushButton(QStringLiteral("Réessayer"), m_injoignable);
    m_reessayer->setDefault(true);
    boutons->addStretch();
    boutons->addWidget(m_quitter);
    boutons->addWidget(m_changer);
    boutons->addWidget(m_reessayer);
    boutons->addStretch();
    echec->addLayout(boutons);

    m_pile->addWidget(m_attente);
    m_pile->addWidget(m_injoignable);

    connect(m_quitter, &QPushButton::clicked, this, [this] { m_etat.quitter(); });
    // The gate's coroutines start at once and go on after the returned QCoro task is dropped, so
    // these slots need not keep it.
    connect(m_changer, &QPushButton::clicked, this, [this] { m_etat.choisirAutreConnexion(); });
    connect(m_changerAttente, &QPushButton::clicked, this,
            [this] { m_etat.choisirAutreConnexion(); });
    connect(m_reessayer, &QPushButton::clicked, this, [this] { m_etat.verifier(); });
    connect(&m_etat, &VerificationServeur::etatChange, this, [this] { afficher(); });
    // The state may be ok already, in which case the content is built here, before the view is
    // shown.
    afficher();
}

// The reference m_etat cannot tell that its object is gone; m_garde becomes null then, and the
// call is skipped.
VueVerificationServeur::~VueVerificationServeur()
{
    // Closing the window stops the running check after its current try.
    if (m_garde)
        m_garde->annuler();
}

// Show events come again when the window is hidden and shown; the flag, set before the check
// begins, lets just the first one through. A state found ok needs no check.
void VueVerificationServeur::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_demarre)
        return;
    m_demarre = true;
    if (m_etat.etat() != VerificationServeur::Etat::ok)
        m_etat.verifier();
}

void VueVerificationServeur::afficher()
{
    switch (m_etat.etat()) {
    case VerificationServeur::Etat::verification:
        m_texteAttente->setText(VerificationServeur::texteVerification());
        m_pile->setCurrentWidget(m_attente);
        break;
    case VerificationServeur::Etat::injoignable:
        m_texteInjoignable->setText(VerificationServeur::texteInjoignable());
        m_pile->setCurrentWidget(m_injoignable);
        m_reessayer->setFocus();
        break;
    case VerificationServeur::Etat::ok:
        // Built once; the gate never comes back for the life of this view.
        if (!m_contenu) {
            // An empty factory gives a blank widget. addWidget() makes the content a child of this
            // view, which then deletes it; a later ok finds m_contenu set and shows the same
            // widget.
            m_contenu = m_fabrique ? m_fabrique() : new QWidget;
            m_pile->addWidget(m_contenu);
        }
        m_pile->setCurrentWidget(m_contenu);
        break;
    }
}

#include "moc_VueVerificationServeur.cpp"
