#include "banque/TresorerieWindow.h"

#include "banque/ModeleTresorerie.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Raccourcis.h"
#include "commun/TexteEnClair.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FermetureFiche.h"
#include "gestion/OrigineFiche.h"
#include "listes/DelegueTextes.h"
#include "session/AuthViewModel.h"

#include "TacheDetachee.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int largeurLibelle = 240;
constexpr int largeurTotal = 110;

QTreeView *vue(QAbstractItemModel *modele)
{
    auto *v = new QTreeView;
    v->setModel(modele);
    v->setUniformRowHeights(true);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->header()->setStretchLastSection(false);
    v->header()->setSectionResizeMode(QHeaderView::Fixed);
    // Each cell's text laid out once: a year's table repaints fourteen columns a row.
    v->setItemDelegate(new DelegueTextes(v, DelegueTextes::Selection::style));
    return v;
}

} // namespace

TresorerieWindow::TresorerieWindow(AuthViewModel *auth, QWidget *parent,
                                   std::function<QDate()> aujourdhui)
    : QWidget(parent), m_auth(auth)
{
    m_etat = new EtatTresorerie(auth, this, std::move(aujourdhui));
    setMinimumHeight(520);
    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(12, 12, 12, 12);
    barre->setSpacing(12);
    m_annee = new QComboBox;
    m_annee->setObjectName(u"annee"_s);
    m_annee->setFixedWidth(150);
    for (int a : EtatTresorerie::annees(m_etat->aujourdhui()))
        m_annee->addItem(QString::number(a), a);
    m_annee->setCurrentIndex(m_annee->findData(m_etat->annee()));
    connect(m_annee, &QComboBox::activated, this,
            [this](int i) { choisirAnnee(m_annee->itemData(i).toInt()); });
    m_soldeAu = TexteEnClair::etiquette(QString());
    m_solde = new QLineEdit;
    m_solde->setObjectName(u"solde"_s);
    m_solde->setPlaceholderText(u"0,00"_s);
    m_solde->setAlignment(Qt::AlignRight);
    m_solde->setFixedWidth(120);
    connect(m_solde, &QLineEdit::textEdited, m_etat, &EtatTresorerie::setSolde);
    m_enregistrer = new QPushButton(Icones::icone(u"checkmark"_s), u"Enregistrer le solde"_s);
    m_enregistrer->setObjectName(u"enregistrerSolde"_s);
    connect(m_enregistrer, &QPushButton::clicked, this, [this] {
        EnregistrementsEnVol::shared().lancer(m_etat,
                                              [](QPointer<EtatTresorerie> e) -> QCoro::Task<> {
                                                  if (e)
                                                      (void)co_await e->enregistrerSolde();
                                              }(m_etat));
    });
    auto *raccourci = new QShortcut(Raccourcis::sequence(Commande::enregistrer), this);
    connect(raccourci, &QShortcut::activated, m_enregistrer, [this] {
        if (m_enregistrer->isEnabled() && m_enregistrer->parentWidget()->isEnabled())
            m_enregistrer->click();
    });
    m_activite = new IndicateurActivite(this, 16);
    auto *barreSolde = new QWidget;
    auto *rangSolde = new QHBoxLayout(barreSolde);
    rangSolde->setContentsMargins(0, 0, 0, 0);
    rangSolde->setSpacing(12);
    rangSolde->addWidget(TexteEnClair::etiquette(u"Année"_s));
    rangSolde->addWidget(m_annee);
    rangSolde->addWidget(m_soldeAu);
    rangSolde->addWidget(m_solde);
    rangSolde->addWidget(m_enregistrer);
    barre->addWidget(barreSolde);
    barre->addStretch();
    barre->addWidget(m_activite);
    const auto bouton = [&](const QString &texte, const QString &symbole, const QString &aide) {
        auto *b = new QToolButton;
        b->setText(texte);
        b->setObjectName(texte);
        b->setIcon(Icones::icone(symbole));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(aide);
        barre->addWidget(b);
        return b;
    };
    m_actualiser = bouton(u"Actualiser"_s, u"arrow.clockwise"_s, u"Actualiser"_s);
    connect(m_actualiser, &QToolButton::clicked, this,
            [this] { lancerDetache(m_etat->charger()); });
    m_exporter = bouton(u"Exporter"_s, u"square.and.arrow.up"_s, u"Exporter le tableau"_s);
    connect(m_exporter, &QToolButton::clicked, this, &TresorerieWindow::exporter);
    colonne->addLayout(barre);

    auto *bandeau = m_etat->origine().bandeau(this);
    bandeau->setContentsMargins(12, 0, 12, 4);
    colonne->addWidget(bandeau);
    m_erreur = TexteEnClair::etiquette(QString());
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #d0312d"_s);
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_erreur->setContentsMargins(12, 0, 12, 4);
    m_message = TexteEnClair::etiquette(QString());
    m_message->setObjectName(u"message"_s);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    m_message->setContentsMargins(12, 0, 12, 4);
    colonne->addWidget(m_erreur);
    colonne->addWidget(m_message);

    m_modele = new ModeleTresorerie(this);
    m_modelePied = new QStandardItemModel(this);
    m_table = vue(m_modele);
    m_table->setObjectName(u"tresorerie"_s);
    m_pied = vue(m_modelePied);
    m_pied->setObjectName(u"piedTresorerie"_s);
    m_pied->header()->hide();
    m_pied->setRootIsDecorated(false);
    m_pied->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One horizontal scroll for both: the footer's bar drives the body.
    connect(m_pied->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_table->horizontalScrollBar(), &QScrollBar::setValue);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged,
            m_pied->horizontalScrollBar(), &QScrollBar::setValue);
    connect(m_table, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        if (!m_etat->categoriesOuvertes().contains(i.data().toString()))
            m_etat->basculerCategorie(i.data().toString());
    });
    connect(m_table, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        if (m_etat->categoriesOuvertes().contains(i.data().toString()))
            m_etat->basculerCategorie(i.data().toString());
    });
    colonne->addWidget(m_table, 1);
    colonne->addWidget(m_pied);
    m_vide = new QLabel(m_table->viewport());
    m_vide->setObjectName(u"etatTresorerie"_s);
    m_vide->setAlignment(Qt::AlignCenter);
    m_vide->setForegroundRole(QPalette::PlaceholderText);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new DefilementHorizontal(contenu, 1000, this));

    m_fermeture = new ControleurFermetureFiche(this);
    m_fermeture->modifiee = [this] { return m_etat->modifie(); };
    m_fermeture->enregistrement = [this] { return m_etat->enregistrement(); };
    m_fermeture->enregistrer = [e = QPointer<EtatTresorerie>(m_etat)]() -> QCoro::Task<bool> {
        if (!e)
            co_return false;
        co_return co_await e->enregistrerSolde();
    };
    new FermetureFiche(*m_fermeture, this);

    connect(m_etat, &EtatTresorerie::change, this, &TresorerieWindow::actualiser);
    if (m_auth)
        connect(m_auth, &AuthViewModel::societeChange, this, &TresorerieWindow::actualiser);
    actualiser();
}

void TresorerieWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_charge) {
        m_charge = true;
        lancerDetache(m_etat->charger());
    }
}

void TresorerieWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ajusterColonnes();
}

void TresorerieWindow::ajusterColonnes()
{
    const int mois = EtatTresorerie::largeurMois(m_table->viewport()->width());
    for (QTreeView *v : {m_table, m_pied}) {
        if (v->model()->columnCount() == 0)
            continue;
        v->setColumnWidth(0, largeurLibelle);
        for (int c = 1; c <= 12; ++c)
            v->setColumnWidth(c, mois);
        v->setColumnWidth(13, largeurTotal);
    }
    m_vide->setGeometry(m_table->viewport()->rect());
}

void TresorerieWindow::actualiser()
{
    const EtatTresorerie &e = *m_etat;
    const QString titre = m_auth ? m_auth->titreSociete().value_or(QString()) : QString();
    setWindowTitle(titre.isEmpty() ? u"Trésorerie"_s : u"Trésorerie — "_s + titre);
    {
        const QSignalBlocker b(m_annee);
        m_annee->setCurrentIndex(m_annee->findData(e.annee()));
    }
    m_soldeAu->setText(u"Solde au 31/12/"_s + QString::number(e.annee() - 1));
    if (m_solde->text() != e.solde())
        m_solde->setText(e.solde());
    m_solde->setEnabled(e.reponse() && !e.chargement());
    m_enregistrer->setEnabled(e.reponse() && !e.chargement() && !e.enregistrement());
    m_enregistrer->parentWidget()->setEnabled(!e.enregistrement());
    m_activite->setVisible(e.chargement() || e.enregistrement());
    m_actualiser->setEnabled(!e.chargement() && !e.enregistrement() && !e.modifie());
    m_exporter->setEnabled(e.tableau().has_value());
    m_erreur->setText(e.erreur().value_or(QString()));
    m_erreur->setVisible(e.erreur().has_value());
    m_message->setText(e.message().value_or(QString()));
    m_message->setVisible(e.message().has_value());
    const TresorerieAnnuelle *t = e.tableau() ? &*e.tableau() : nullptr;
    if (!t) {
        m_vide->setText(e.chargement() ? u"Chargement de la trésorerie…"_s
                                       : (e.erreur() ? u"Trésorerie\nActualisez pour réessayer."_s
                                                     : u"Trésorerie\nSélectionnez une année pour afficher les mouvements."_s));
    }
    m_vide->setVisible(!t);
    if (t != m_affiche || !t) {
        m_affiche = t;
        remplirTable();
    }
    // Categories opened or closed by name, as the state keeps them across reloads; they come
    // after the clients, at the end of the body.
    const int categories = t ? int(t->charges.size()) : 0;
    for (int r = m_modele->rowCount() - categories; r < m_modele->rowCount(); ++r) {
        const QModelIndex i = m_modele->index(r, 0);
        if (m_modele->hasChildren(i))
            m_table->setExpanded(i, e.categoriesOuvertes().contains(i.data().toString()));
    }
}

void TresorerieWindow::remplirTable()
{
    m_modelePied->clear();
    const TresorerieAnnuelle *t = m_etat->tableau() ? &*m_etat->tableau() : nullptr;
    const FormatMonnaie format = m_etat->format();
    // The body is a model over the table: one reset, its cells made as they are drawn.
    m_modele->installer(m_etat->tableau(), format, palette().color(QPalette::AlternateBase));
    if (!t)
        return;
    const FormatMonnaie formatTotal = format.avecDecimales(0);
    m_modelePied->setColumnCount(14);

    const auto rang = [&](const QString &nom, const TresorerieAnnuelle::Mois &valeurs, double total,
                          bool gras, const std::array<bool, 12> *actifs) {
        QList<QStandardItem *> r;
        auto *libelle = new QStandardItem(nom);
        libelle->setToolTip(nom);
        r.append(libelle);
        for (int i = 0; i < 12; ++i) {
            const bool vide = actifs && !(*actifs)[size_t(i)];
            auto *c = new QStandardItem(vide ? QString() : format.texte(valeurs[size_t(i)], true));
            c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (valeurs[size_t(i)] < 0 && !vide)
                c->setForeground(QColor(208, 49, 45));
            r.append(c);
        }
        auto *totalItem = new QStandardItem(formatTotal.texte(total, true));
        totalItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = totalItem->font();
        f.setWeight(QFont::DemiBold);
        totalItem->setFont(f);
        r.append(totalItem);
        if (gras)
            for (QStandardItem *i : r)
                i->setFont(f);
        return r;
    };
    double totalCharges = 0;
    for (const TresorerieAnnuelle::Categorie &c : t->charges)
        totalCharges += c.ligne.total();
    m_modelePied->appendRow(rang(u"TOTAL CHARGES"_s, t->debits, totalCharges, true, nullptr));
    m_modelePied->appendRow(
        rang(u"Solde fin de mois"_s, t->soldes, t->soldes.back(), true, &t->moisActifs));
    m_pied->setFixedHeight(2 * m_pied->sizeHintForRow(0) + m_pied->horizontalScrollBar()->sizeHint().height() + 4);
    ajusterColonnes();
}

void TresorerieWindow::choisirAnnee(int annee)
{
    if (annee == m_etat->annee())
        return;
    if (!m_etat->modifie()) {
        m_etat->setAnnee(annee);
        return;
    }
    auto *question = new QMessageBox(QMessageBox::Question, u"Trésorerie"_s,
                                     u"Enregistrer le solde avant de changer d’année ?"_s,
                                     QMessageBox::NoButton, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setObjectName(u"questionAnnee"_s);
    QPushButton *enregistrer = question->addButton(u"Enregistrer"_s, QMessageBox::AcceptRole);
    QPushButton *ignorer = question->addButton(u"Ne pas enregistrer"_s, QMessageBox::DestructiveRole);
    question->addButton(u"Annuler"_s, QMessageBox::RejectRole);
    question->setWindowModality(Qt::ApplicationModal);
    connect(question, &QMessageBox::finished, this, [this, question, enregistrer, ignorer, annee] {
        const QAbstractButton *choix = question->clickedButton();
        if (choix == ignorer)
            m_etat->setAnnee(annee);
        else if (choix == enregistrer)
            EnregistrementsEnVol::shared().lancer(
                m_etat, [](QPointer<EtatTresorerie> e, int annee) -> QCoro::Task<> {
                    if (e && co_await e->enregistrerSolde() && e)
                        e->setAnnee(annee);
                }(m_etat, annee));
        actualiser();
    });
    question->open();
}

void TresorerieWindow::exporter()
{
    if (!m_etat->tableau())
        return;
    auto *d = new QFileDialog(this);
    d->setObjectName(u"exportTresorerie"_s);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setNameFilter(u"CSV (*.csv)"_s);
    d->setDefaultSuffix(u"csv"_s);
    d->selectFile(m_etat->nomExport());
    d->setWindowModality(Qt::WindowModal);
    connect(d, &QFileDialog::fileSelected, m_etat, &EtatTresorerie::exporter);
    d->open();
}
