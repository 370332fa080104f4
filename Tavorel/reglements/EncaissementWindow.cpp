/*
 * Builds the deposit form once, then keeps it a plain view of EtatEncaissement. User input goes
 * through signal connections to the state's setters and actions; the state answers with change,
 * and actualiser rewrites the widgets from it. That loop must not feed itself, so refreshed
 * widgets are written with their signals blocked or are connected through signals that
 * programmatic writes do not emit. Rows are tied to payments by m_ids, rebuilt at each refresh in
 * the order of the table.
 */
#include "reglements/EncaissementWindow.h"

#include "commun/TexteEnClair.h"

#include "commun/IndicateurActivite.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FermetureEchap.h"
#include "gestion/OrigineFiche.h"
#include "listes/BarreTotaux.h"
#include "reglements/Confirmation.h"
#include "session/AuthViewModel.h"

#include "TacheDetachee.h"
#include "TextesCellules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using TexteEnClair::etiquette;

// Fills a combo with (text, value) entries, keeping the value shown.
void remplirChoix(QComboBox *c, const QList<std::pair<QString, QString>> &entrees,
                  const QString &valeur)
{
    // clear, the first addItem and setCurrentIndex would each emit currentIndexChanged, and the
    // connected lambdas would write passing values such as an empty bank into the state.
    const QSignalBlocker b(c);
    c->clear();
    for (const auto &[texte, v] : entrees)
        c->addItem(texte, v);
    // findData gives -1 for a value missing from the entries, so the combo then shows no choice
    // instead of silently showing the first one.
    c->setCurrentIndex(c->findData(valeur));
}

} // namespace

EncaissementWindow::EncaissementWindow(EtatEncaissement::Environnement environnement,
                                       QWidget *parent)
    : QWidget(parent)
{
    // The default question is put in place before the environment is moved into the state. It
    // holds the window through a QPointer, since a reply can arrive after the window is gone.
    if (!environnement.confirmerFusion)
        environnement.confirmerFusion = [fenetre = QPointer<QWidget>(this)](QString question) {
            return demanderFusion(fenetre, std::move(question));
        };
    m_etat = new EtatEncaissement(std::move(environnement), this);
    setWindowTitle(u"Encaissement"_s);
    setMinimumHeight(560);
    auto *formulaire = new QWidget;
    auto *colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(12);

    auto *filtres = new QHBoxLayout;
    filtres->setSpacing(10);
    // The date goes one way: it starts from the state and is then sent to it by dateChanged;
    // actualiser does not write it back.
    m_date = new QDateEdit(m_etat->date());
    m_date->setDisplayFormat(u"dd/MM/yyyy"_s);
    m_date->setCalendarPopup(true);
    m_date->setFixedWidth(120);
    m_banque = new QComboBox;
    m_banque->setFixedWidth(180);
    m_mode = new QComboBox;
    m_mode->setFixedWidth(160);
    m_remise = new QLineEdit;
    m_remise->setObjectName(u"remise"_s);
    m_remise->setFixedWidth(130);
    m_annee = new QComboBox;
    m_annee->setFixedWidth(90);
    // The order of the pairs is the order on screen. The first pair spells out its type so that
    // the compiler can deduce the list's type; the others convert to it.
    for (const auto &[texte, champ] :
         {std::pair<QString, QWidget *>{u"Date :"_s, m_date}, {u"Banque :"_s, m_banque},
          {u"Mode :"_s, m_mode}, {u"Réf :"_s, m_remise}, {u"Année :"_s, m_annee}}) {
        filtres->addWidget(etiquette(texte, formulaire));
        filtres->addWidget(champ);
    }
    filtres->addStretch();
    colonne->addLayout(filtres);

    auto *rangRecherche = new QHBoxLayout;
    m_toutCocher = new QCheckBox(u"Tout cocher"_s);
    m_recherche = new QLineEdit;
    m_recherche->setObjectName(u"recherche"_s);
    m_recherche->setPlaceholderText(u"Rechercher (client, n°, pièce, montant)"_s);
    m_recherche->setFixedWidth(280);
    rangRecherche->addWidget(m_toutCocher);
    rangRecherche->addStretch();
    rangRecherche->addWidget(m_recherche);
    colonne->addLayout(rangRecherche);

    // The columns must stay in the order of the texts that actualiser builds for each row: nine
    // headings, nine strings, the first one empty because that cell carries the tick.
    m_table = TableReglements::creer(
        {{u"OK"_s, 28, Qt::AlignCenter},
         {u"Date"_s, 70, Qt::AlignCenter},
         {u"Montant"_s, 100, Qt::AlignRight | Qt::AlignVCenter},
         {u"Banque"_s, 110},
         {u"Dpt"_s, 40},
         {u"N° effet"_s, 90},
         {u"Payeur (si)"_s, 110},
         {u"Client"_s, 0},
         {u"Pièces"_s, 120}},
        formulaire);
    m_table.vue->setObjectName(u"reglements"_s);
    colonne->addWidget(m_table.vue, 1);
    // A child of the viewport and in no layout, so the label lies over the table and has to be
    // placed by hand in actualiser.
    m_vide = new QLabel(u"Aucun réglement à remettre en banque"_s, m_table.vue->viewport());
    m_vide->setForegroundRole(QPalette::PlaceholderText);
    m_vide->hide();
    m_totaux = new BarreTotaux(m_table.vue, formulaire);
    m_totaux->setFixedHeight(28);
    colonne->addWidget(m_totaux);

    auto *rangTotal = new QHBoxLayout;
    rangTotal->setSpacing(20);
    m_total = etiquette(QString(), formulaire);
    QFont gras = m_total->font();
    gras.setWeight(QFont::DemiBold);
    m_total->setFont(gras);
    m_nombre = etiquette(QString(), formulaire);
    m_nombre->setForegroundRole(QPalette::PlaceholderText);
    m_ancienne = new QComboBox;
    m_ancienne->setFixedWidth(160);
    m_bordereau = new QPushButton(u"Bordereau"_s);
    m_total->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    rangTotal->addWidget(m_total);
    rangTotal->addWidget(m_nombre);
    rangTotal->addStretch();
    rangTotal->addWidget(etiquette(u"Ancienne remise :"_s, formulaire));
    rangTotal->addWidget(m_ancienne);
    rangTotal->addWidget(m_bordereau);
    colonne->addLayout(rangTotal);

    auto *rangAction = new QHBoxLayout;
    m_message = etiquette(QString(), formulaire);
    m_message->setObjectName(u"message"_s);
    m_activite = new IndicateurActivite(formulaire, 16);
    m_imprimer = new QCheckBox(u"Imprimer le bordereau"_s);
    m_remettre = new QPushButton(u"Remettre en banque"_s);
    m_remettre->setObjectName(u"remettre"_s);
    m_remettre->setDefault(true);
    m_remettre->setShortcut(QKeySequence::Save);
    rangAction->addWidget(m_message);
    rangAction->addStretch();
    rangAction->addWidget(m_activite);
    rangAction->addWidget(m_imprimer);
    rangAction->addWidget(m_remettre);
    colonne->addLayout(rangAction);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(m_etat->origine().bandeau(this));
    racine->addWidget(new DefilementHorizontal(formulaire, 980, this));
    new FermetureEchap(this);
    // The form alone is registered for freezing; the origin's banner was added to the outer layout
    // and stays out of it.
    m_formulaire.ajouter(formulaire);

    connect(m_date, &QDateEdit::dateChanged, m_etat, &EtatEncaissement::setDate);
    connect(m_banque, &QComboBox::currentIndexChanged, this,
            [this] { m_etat->setBanque(m_banque->currentData().toString()); });
    connect(m_mode, &QComboBox::currentIndexChanged, this,
            [this] { m_etat->setMode(m_mode->currentData().toString()); });
    connect(m_annee, &QComboBox::currentIndexChanged, this,
            [this] { m_etat->setAnnee(m_annee->currentData().toString()); });
    // textEdited fires for typing but not for setText. With textChanged, a reference written by
    // actualiser would count as typed and would stop following the server's proposals.
    connect(m_remise, &QLineEdit::textEdited, m_etat, &EtatEncaissement::taperRemise);
    connect(m_recherche, &QLineEdit::textChanged, m_etat, &EtatEncaissement::setRecherche);
    // clicked is not emitted by setChecked, so showing the computed tick in actualiser never ticks
    // or unticks payments.
    connect(m_toutCocher, &QCheckBox::clicked, m_etat, &EtatEncaissement::cocherTout);
    connect(m_ancienne, &QComboBox::currentIndexChanged, this,
            [this] { m_etat->setAncienne(m_ancienne->currentData().toString()); });
    connect(m_imprimer, &QCheckBox::toggled, m_etat, &EtatEncaissement::setImprimer);
    // The table knows row numbers, the state knows payment ids. A row beyond m_ids is ignored.
    connect(m_table.modele, &TableReglements::Modele::cocheChangee, this,
            [this](int ligne, bool coche) {
                if (ligne < m_ids.size())
                    m_etat->cocher(m_ids.at(ligne), coche);
            });
    // The condition is asked again at the click instead of relying on the button's enabled look.
    // The first send carries no merge flag; it is added if the server asks and the user agrees.
    connect(m_remettre, &QPushButton::clicked, this, [this] {
        if (m_etat->depotPossible())
            m_etat->lancer(m_etat->encaisser(false));
    });
    connect(m_bordereau, &QPushButton::clicked, this, [this] {
        if (!m_etat->ancienne().isEmpty())
            m_etat->lancer(m_etat->imprimerBordereau(m_etat->ancienne()));
    });
    connect(m_etat, &EtatEncaissement::change, this, &EncaissementWindow::actualiser);
    // First fill, before any list is read: the combos hold their fixed entries and the buttons
    // take their enabled state.
    actualiser();
}

// This body runs before QObject deletes the children, and m_etat is one of them, so the state has
// to be handed over here.
EncaissementWindow::~EncaissementWindow()
{
    // A deposit still on its way ends on a live state.
    EnregistrementsEnVol::shared().liberer(m_etat);
}

void EncaissementWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The list is read at the first show, not at construction. The flag goes up before the launch,
    // so that hiding and showing the window again starts no second load.
    if (!m_charge) {
        m_charge = true;
        lancerDetache(m_etat->charger());
    }
}

// Runs after every change of the state, including those started by this window's own widgets, so
// it must be repeatable without side effects on the state.
void EncaissementWindow::actualiser()
{
    const EtatEncaissement &e = *m_etat;
    const FormatMonnaie format = e.format();
    const auto &liste = e.liste();
    // Modes, years and earlier references start with an entry of empty value, meaning no choice.
    // Banks have none, because a deposit needs one.
    QList<std::pair<QString, QString>> banques, modes{{u"Tous"_s, QString()}},
        annees{{u"Toutes"_s, QString()}}, remises{{u" "_s, QString()}};
    if (liste) {
        for (const auto &c : liste->banques)
            banques.append({c.libelle, c.libelle});
        for (const QString &m : liste->modes)
            modes.append({m, m});
        for (const QString &a : liste->annees)
            annees.append({a, a});
        for (const QString &r : liste->remises)
            remises.append({r, r});
    }
    remplirChoix(m_banque, banques, e.banque());
    remplirChoix(m_mode, modes, e.mode());
    remplirChoix(m_annee, annees, e.annee());
    remplirChoix(m_ancienne, remises, e.ancienne());
    // setText moves the cursor to the end. Inserting 7 in the middle of "AB" gives "A7B" in both
    // field and state, so nothing is written and the cursor stays after the 7.
    if (m_remise->text() != e.remise())
        m_remise->setText(e.remise());
    {
        // Without the blocker, a changed tick would emit toggled, and setImprimer would emit
        // change from inside this refresh.
        const QSignalBlocker b(m_imprimer);
        m_imprimer->setChecked(e.imprimer());
    }
    {
        const QSignalBlocker b(m_toutCocher);
        m_toutCocher->setChecked(e.toutCoche());
    }
    // The deposit's values stay as they were sent while it runs.
    m_formulaire.figer(e.actionEnCours());
    // Row n of the table and m_ids[n] must name the same payment. If a search leaves payments 12
    // and 40, ticking row 1 ticks 40.
    const QList<EtatEncaissement::Reglement> lignes = e.lignesFiltrees();
    m_ids.clear();
    QList<QStringList> textes;
    QList<std::optional<bool>> coches;
    for (const auto &r : lignes) {
        m_ids.append(r.id);
        textes.append({QString(), TextesCellules::dateCourte(r.date), format.texte(r.montant),
                       r.banque, r.departement, r.numero, r.payeur, r.client, r.pieces});
        coches.append(e.coches().contains(r.id));
    }
    TableReglements::remplir(m_table, textes, coches);
    // Shown once a list has been read, whether that list is empty or the search leaves nothing of
    // it; before the first load the table is simply blank.
    m_vide->setVisible(liste && lignes.isEmpty());
    // The size is adjusted first because the centring uses it: a label 200 wide in a viewport of
    // 900 goes to x = 350.
    m_vide->adjustSize();
    m_vide->move((m_table.vue->viewport()->width() - m_vide->width()) / 2,
                 (m_table.vue->viewport()->height() - m_vide->height()) / 2);
    // Two different sums: the bar adds the rows that pass the search, the total below adds the
    // ticked payments, even those the search hides.
    m_totaux->setValeurs({{u"Montant"_s, format.texte(e.totalFiltre())}});
    m_total->setText(u"Total : "_s + format.texte(e.totalCoche()));
    m_nombre->setText(e.texteNombre());
    m_bordereau->setEnabled(!e.ancienne().isEmpty() && !e.enCours() && e.disponible());
    m_remettre->setEnabled(e.depotPossible());
    m_activite->setVisible(e.enCours());
    // An error wins over a success message, since both can be set, for instance when the reload
    // after a successful deposit fails.
    if (e.erreur()) {
        m_message->setText(*e.erreur());
        m_message->setStyleSheet(u"color: #c0392b"_s);
    } else if (e.message()) {
        m_message->setText(*e.message());
        m_message->setStyleSheet(u"color: #1e8449"_s);
    } else {
        m_message->clear();
    }
}

#include "moc_EncaissementWindow.cpp"
