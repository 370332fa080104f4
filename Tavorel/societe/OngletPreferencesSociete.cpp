/*
 * Shows one module's preferences at a time, chosen in a row of text tabs. A click only records the
 * module in the shared SocieteEtat; its change signal then leads to actualiser(), which updates
 * the tabs and, if needed, replaces the panel. When there are no modules, a text takes the panel's
 * place, either the loading error or a default.
 */
#include "societe/OngletPreferencesSociete.h"

#include "gestion/BarreOngletsTexte.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"
#include "societe/SocieteEtat.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OngletPreferencesSociete::OngletPreferencesSociete(SocieteEtat &etat, QWidget *parent)
    : QWidget(parent), m_etat(etat)
{
    setObjectName(u"preferences"_s);
    m_colonne = new QVBoxLayout(this);
    m_colonne->setContentsMargins(14, 14, 14, 14);
    m_colonne->setSpacing(8);
    m_barre = new RangOngletsTexte(nullptr);
    m_barre->setObjectName(u"modules"_s);
    m_defilement = new QScrollArea;
    m_defilement->setWidget(m_barre);
    m_defilement->setWidgetResizable(true);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_defilement->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_colonne->addWidget(m_defilement);
    m_vide = new QLabel;
    m_vide->setObjectName(u"vide"_s);
    m_vide->setTextFormat(Qt::PlainText);
    m_vide->setWordWrap(true);
    m_vide->setForegroundRole(QPalette::PlaceholderText);
    m_colonne->addWidget(m_vide);
    m_colonne->addStretch();
    connect(m_barre, &RangOngletsTexte::clique, this,
            [this](int i) { m_etat.definirModule(m_modules.value(i)); });
    connect(&m_etat, &SocieteEtat::change, this, &OngletPreferencesSociete::actualiser);
    actualiser();
}

void OngletPreferencesSociete::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The module is settled when the tab is shown; the explicit refresh after it does not count on
    // a change signal having been emitted.
    m_etat.choisirModule();
    actualiser();
}

void OngletPreferencesSociete::actualiser()
{
    const QStringList modules = m_etat.modules();
    if (modules != m_modules) {
        m_modules = modules;
        m_barre->definirTitres(modules);
    }
    // The index is -1 when the current module is not in the list.
    m_barre->definirChoix(int(modules.indexOf(m_etat.module())));
    m_defilement->setFixedHeight(m_barre->sizeHint().height());
    m_defilement->setVisible(!modules.isEmpty());
    m_vide->setVisible(modules.isEmpty());
    m_vide->setText(m_etat.prefs().erreur().value_or(texteVide));
    // The panel is rebuilt only for another module or when there is none, so other changes of the
    // state leave its widgets, and what is being typed there, in place.
    if (modules.isEmpty() || m_etat.module() != m_moduleAffiche || !m_panneau) {
        // Deleted at once and not later, so that the old panel has left the layout before the new
        // one is inserted.
        delete m_panneau;
        m_moduleAffiche = m_etat.module();
        if (modules.isEmpty())
            return;
        EncadreInfos::Options o;
        o.pleineHauteur = true;
        // A copy for the filter, which must keep its own module when m_moduleAffiche changes.
        const QString module = m_moduleAffiche;
        o.filtre = [module](const OngletInfos &onglet) { return onglet.module == module; };
        m_panneau = new EncadreInfos(&m_etat.prefs(), o);
        m_panneau->setObjectName(u"panneau"_s);
        // Position 2 lies after the tabs (0) and the empty text (1) and before the final stretch.
        // The factor 1 gives the panel the free height, as that stretch has factor 0.
        m_colonne->insertWidget(2, m_panneau, 1);
    }
}

#include "moc_OngletPreferencesSociete.cpp"
