#include "BarreDemandes.h"

#include "DemandesIA.h"
#include "EtatAssistant.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A row's background: the accent colour at 20 % in a rounded rectangle when highlighted.
class LigneDemande : public QWidget
{
public:
    LigneDemande(bool surlignee) : m_surlignee(surlignee) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_surlignee)
            return;
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.2f);
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(accent);
        peintre.drawRoundedRect(rect(), 5, 5);
    }

private:
    bool m_surlignee;
};

} // namespace

BarreDemandes::BarreDemandes(EtatAssistant &etat, QWidget *parent) : QWidget(parent), m_etat(etat)
{
    setFixedWidth(270);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *choix = new QWidget(this);
    auto *ligneChoix = new QHBoxLayout(choix);
    ligneChoix->setContentsMargins(10, 10, 10, 10);
    ligneChoix->addWidget(new QLabel(u"Utilisateur"_s, choix));
    m_utilisateur = new QComboBox(choix);
    ligneChoix->addWidget(m_utilisateur, 1);
    colonne->addWidget(choix);

    m_recherche = new QLineEdit(this);
    m_recherche->setPlaceholderText(u"Rechercher une session"_s);
    m_recherche->setObjectName(u"rechercheDemandes"_s);
    m_recherche->setClearButtonEnabled(true);
    auto *cadreRecherche = new QHBoxLayout;
    cadreRecherche->setContentsMargins(10, 0, 10, 6);
    cadreRecherche->addWidget(m_recherche);
    colonne->addLayout(cadreRecherche);

    m_liste = new QListWidget(this);
    m_liste->setFrameShape(QFrame::NoFrame);
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    m_liste->setFocusPolicy(Qt::NoFocus);
    m_liste->setContextMenuPolicy(Qt::CustomContextMenu);
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_liste->setSpacing(1);
    colonne->addWidget(m_liste, 1);

    connect(m_utilisateur, &QComboBox::activated, this, [this](int index) {
        m_etat.setFiltre(m_utilisateur->itemData(index).toLongLong());
    });
    connect(m_recherche, &QLineEdit::textEdited, &m_etat, &EtatAssistant::setRecherche);
    connect(m_liste, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int rang = m_liste->row(item);
        if (rang < 0 || rang >= m_lignes.size() || m_etat.enCours())
            return;
        Q_EMIT ligneChoisie(m_lignes.at(rang), item->data(Qt::UserRole).toBool());
    });
    connect(m_liste, &QListWidget::customContextMenuRequested, this, &BarreDemandes::menuLigne);
    actualiser();
}

void BarreDemandes::menuLigne(const QPoint &position)
{
    QListWidgetItem *item = m_liste->itemAt(position);
    const int rang = item ? m_liste->row(item) : -1;
    if (rang < 0 || rang >= m_lignes.size())
        return;
    const QUuid premier = m_lignes.at(rang).echanges.first().id;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *rejouer = menu->addAction(u"Rejouer"_s, this, [this, premier] { Q_EMIT rejouerDemande(premier); });
    rejouer->setEnabled(!m_etat.enCours());
    menu->popup(m_liste->viewport()->mapToGlobal(position));
}

void BarreDemandes::actualiser()
{
    const bool libre = !m_etat.enCours();
    const QList<ia::EntreeUtilisateur> entrees =
        ia::entreesUtilisateurs(m_etat.utilisateurs(), m_etat.idUtilisateur(), m_etat.nomUtilisateur());
    QList<ia::EntreeUtilisateur> presentes;
    for (int i = 0; i < m_utilisateur->count(); ++i)
        presentes.append({m_utilisateur->itemData(i).toLongLong(), m_utilisateur->itemText(i)});
    if (presentes != entrees) {
        m_utilisateur->clear();
        for (const ia::EntreeUtilisateur &e : entrees)
            m_utilisateur->addItem(e.nom, e.id);
    }
    m_utilisateur->setCurrentIndex(m_utilisateur->findData(m_etat.filtre()));
    m_utilisateur->setEnabled(libre);
    if (m_recherche->text() != m_etat.recherche())
        m_recherche->setText(m_etat.recherche());

    const QList<ia::Echange> affiches = m_etat.echangesAffiches();
    const QUuid surligne = affiches.isEmpty() ? QUuid() : affiches.first().id;
    const QList<ia::Conversation> lignes = m_etat.sessionsAffichees();
    // Rows are rebuilt only when what they show changes, not at every step of an operation.
    QString empreinte = surligne.toString() + (libre ? u"1"_s : u"0"_s) + palette().color(QPalette::Highlight).name();
    for (const ia::Conversation &c : lignes)
        empreinte += c.echanges.first().id.toString() + ia::titreDemande(c) +
                     (c.maj.isValid() ? QString::number(c.maj.toMSecsSinceEpoch()) : QString());
    if (empreinte == m_empreinte)
        return;
    m_empreinte = empreinte;
    m_lignes = lignes;
    m_liste->clear();
    m_liste->setEnabled(libre);
    const QLocale locale(u"fr_FR"_s);
    for (const ia::Conversation &c : lignes) {
        const bool surlignee = !surligne.isNull() && c.echanges.first().id == surligne;
        auto *item = new QListWidgetItem(m_liste);
        item->setData(Qt::UserRole, surlignee);
        auto *ligne = new LigneDemande(surlignee);
        // The whole row takes the click, not only its texts.
        ligne->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *pile = new QVBoxLayout(ligne);
        pile->setContentsMargins(5, 5, 5, 5);
        pile->setSpacing(3);
        auto *titre = new QLabel(ia::titreDemande(c), ligne);
        titre->setTextFormat(Qt::PlainText);
        titre->setWordWrap(true);
        titre->setMaximumHeight(2 * titre->fontMetrics().lineSpacing());
        pile->addWidget(titre);
        auto *date = new QLabel(locale.toString(c.maj.toLocalTime(), u"d MMM yyyy HH:mm"_s), ligne);
        QFont petite = date->font();
        petite.setPointSizeF(petite.pointSizeF() * 0.85);
        date->setFont(petite);
        date->setForegroundRole(QPalette::PlaceholderText);
        pile->addWidget(date);
        item->setSizeHint(QSize(0, ligne->hasHeightForWidth() ? ligne->heightForWidth(250) : ligne->sizeHint().height()));
        m_liste->setItemWidget(item, ligne);
    }
}
