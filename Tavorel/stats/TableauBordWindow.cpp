/*
 * Builds the dashboard window and keeps it in step with a TableauBordEtat that it owns. User
 * actions only call the state's setters or its month step; the state answers with its change
 * signal, and rafraichir then rewrites the controls and figures from it. The labels of the grid
 * are created once and kept in m_cellules, so a refresh changes their text and not the layout. The
 * constructor connects everything before it opens the state, so that no change signal is missed.
 */
#include "stats/TableauBordWindow.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureEchap.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"
#include "stats/ModeleTableauStats.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TableauBordWindow::TableauBordWindow(AuthViewModel *auth, RepertoireViewModel *repertoire,
                                     QWidget *parent)
    : QWidget(parent), m_etat(new TableauBordEtat(auth, this)), m_repertoire(repertoire)
{
    setWindowTitle(u"Tableau de bord"_s);
    setMinimumSize(760, 600);
    new FermetureEchap(this);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(14);

    auto *entete = new QHBoxLayout;
    entete->setSpacing(8);
    entete->addWidget(new QLabel(u"Période :"_s, this));
    m_precedent = new QToolButton(this);
    m_precedent->setIcon(Icones::icone(u"chevron.left"_s));
    m_precedent->setToolTip(u"Mois précédent"_s);
    entete->addWidget(m_precedent);
    m_mois = new QComboBox(this);
    m_mois->setFixedWidth(120);
    entete->addWidget(m_mois);
    m_annees = new QComboBox(this);
    m_annees->setFixedWidth(90);
    entete->addWidget(m_annees);
    m_suivant = new QToolButton(this);
    m_suivant->setIcon(Icones::icone(u"chevron.right"_s));
    m_suivant->setToolTip(u"Mois suivant"_s);
    entete->addWidget(m_suivant);
    entete->addSpacing(8);
    m_cumule = new QCheckBox(u"Cumulé"_s, this);
    entete->addWidget(m_cumule);
    entete->addSpacing(8);
    entete->addWidget(new QLabel(u"Tiers :"_s, this));
    // The state is a child created before the client picker, so it can be destroyed first; the
    // callback therefore holds a guarded pointer.
    const QPointer<TableauBordEtat> etat(m_etat);
    m_client = new ChoixClient(
        QString(), {},
        [etat](const Contact &c) {
            if (etat)
                etat->setTiers(c);
        },
        false, u"Nom du client"_s, this);
    m_client->setMinimumWidth(200);
    entete->addWidget(m_client);
    m_effacer = new QToolButton(this);
    m_effacer->setAutoRaise(true);
    m_effacer->setIcon(Icones::icone(u"xmark.circle"_s));
    m_effacer->setToolTip(u"Tous les clients"_s);
    entete->addWidget(m_effacer);
    entete->addStretch();
    m_occupe = new IndicateurActivite(this, 16);
    entete->addWidget(m_occupe);
    colonne->addLayout(entete);

    m_periode = new QLabel(this);
    // The dates come from the server's reply and are shown literally, never read as rich text.
    m_periode->setTextFormat(Qt::PlainText);
    m_periode->setForegroundRole(QPalette::PlaceholderText);
    colonne->addWidget(m_periode);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(24);
    grille->setVerticalSpacing(6);
    const QFont chiffres = DelegueTableauStats::policeChiffres(font());
    // The blank label fills the corner above the row labels, so the titles start at column 1 like
    // the figures below them.
    QList<QLabel *> titres{new QLabel(this)};
    for (const QString &t : TableauBordEtat::titres) {
        auto *l = new QLabel(t, this);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        titres.append(l);
    }
    // Row 0 holds the titles, which shifts the rows of lignes() by one and their figures by one
    // column. "Etablies" is at index 5, so its T.T.C. figure, key index 1, is m_cellules[6][2].
    m_cellules.append(titres);
    const auto &lignes = TableauBordEtat::lignes();
    for (qsizetype r = 0; r < lignes.size(); ++r) {
        QList<QLabel *> rangee;
        auto *libelle = new QLabel(lignes[r].libelle, this);
        if (lignes[r].section) {
            QFont f = libelle->font();
            f.setBold(true);
            libelle->setFont(f);
            libelle->setContentsMargins(0, 6, 0, 0);
        } else {
            libelle->setContentsMargins(16, 0, 0, 0);
        }
        rangee.append(libelle);
        // A section row gets no figure labels, so its list has one element; code that indexes
        // m_cellules has to allow for the shorter rows.
        for (int c = 0; c < 4 && !lignes[r].section; ++c) {
            auto *l = new QLabel(this);
            l->setFont(chiffres);
            // Keys are fixed per row, so the dimmed colour of a dash is set once here and not at
            // each refresh.
            if (lignes[r].cles[size_t(c)].isEmpty())
                l->setForegroundRole(QPalette::PlaceholderText);
            rangee.append(l);
        }
        m_cellules.append(rangee);
    }
    for (qsizetype r = 0; r < m_cellules.size(); ++r)
        for (qsizetype c = 0; c < m_cellules[r].size(); ++c)
            grille->addWidget(m_cellules[r][c], int(r), int(c),
                              (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    grille->setColumnStretch(0, 1);
    colonne->addLayout(grille);

    m_erreur = new QLabel(this);
    // Error messages may hold text from elsewhere, so they are displayed without interpreting
    // markup.
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setStyleSheet(u"color: #d7261e;"_s);
    colonne->addWidget(m_erreur);
    colonne->addStretch();

    // Only bip beeps: rien is silent, and fait has already refreshed the window through the change
    // signal. The buttons copy this lambda, as the local one ends with the constructor.
    const auto pas = [this](int d) {
        if (m_etat->deplacerMois(d) == TableauBordEtat::Pas::bip)
            QApplication::beep();
    };
    connect(m_precedent, &QToolButton::clicked, this, [pas] { pas(-1); });
    connect(m_suivant, &QToolButton::clicked, this, [pas] { pas(1); });
    // activated comes only from the user, but also when the same entry is picked again, hence the
    // comparison. The position gives the month: index 0 is month 1, so the list must start with
    // January.
    connect(m_mois, &QComboBox::activated, this, [this](int i) {
        if (i + 1 != m_etat->mois())
            m_etat->setMois(i + 1);
    });
    connect(m_annees, &QComboBox::activated, this, [this](int i) {
        if (m_annees->itemText(i) != m_etat->annee())
            m_etat->setAnnee(m_annees->itemText(i));
    });
    connect(m_cumule, &QCheckBox::toggled, m_etat, &TableauBordEtat::setCumule);
    connect(m_effacer, &QToolButton::clicked, this, [this] { m_etat->setTiers(std::nullopt); });
    connect(m_etat, &TableauBordEtat::change, this, &TableauBordWindow::rafraichir);
    if (m_repertoire) {
        const auto contacts = [this] {
            // The picker gets an empty list while the directory has no snapshot.
            m_client->setContacts(m_repertoire->snapshot() ? m_repertoire->snapshot()->contacts
                                                           : QList<Contact>());
        };
        connect(m_repertoire, &RepertoireViewModel::snapshotChange, this, contacts);
        // Called once by hand because a snapshot loaded before this window opened sends no signal
        // to it.
        contacts();
    }
    // Shows the empty state first; ouvrir comes last because it may start emitting change.
    rafraichir();
    m_etat->ouvrir();
}

QString TableauBordWindow::texteCellule(int ligne, int colonne) const
{
    // Yields an empty string past the end of a row, so column 1 of a section row is empty. Both
    // indices must be zero or more.
    if (ligne >= m_cellules.size() || colonne >= m_cellules[ligne].size())
        return {};
    return m_cellules[ligne][colonne]->text();
}

void TableauBordWindow::rafraichir()
{
    const TableauBordEtat &e = *m_etat;
    {
        // Without the blocker on the check box, setChecked would emit toggled, which calls
        // setCumule and brings control back here in the middle of the refresh.
        const QSignalBlocker b1(m_mois), b2(m_annees), b3(m_cumule);
        m_mois->clear();
        m_annees->clear();
        if (e.listes()) {
            m_mois->addItems(e.listes()->mois);
            m_annees->addItems(e.listes()->annees);
        }
        // Before the lists arrive the month is 0, so the index is -1 and nothing is selected.
        // findText likewise gives -1 for a year that is not offered.
        m_mois->setCurrentIndex(e.mois() - 1);
        m_annees->setCurrentIndex(m_annees->findText(e.annee()));
        m_cumule->setChecked(e.cumule());
    }
    // Writing the name back from the state is also what empties the field after the clear button
    // has removed the client.
    m_client->setNomCourant(e.tiers() ? e.tiers()->nom : QString());
    m_effacer->setVisible(e.tiers().has_value());
    m_occupe->setVisible(e.enCours());
    const QString periode = e.periode();
    m_periode->setVisible(!periode.isEmpty());
    m_periode->setText(periode);
    const FormatMonnaie format = e.format();
    const auto &lignes = TableauBordEtat::lignes();
    // Must skip sections exactly as the constructor does, since those rows have no label at c + 1.
    // Each cell is rewritten, so figures cleared by a company change do not linger on screen.
    for (qsizetype r = 0; r < lignes.size(); ++r)
        for (int c = 0; c < 4 && !lignes[r].section; ++c)
            m_cellules[r + 1][c + 1]->setText(
                TableauBordEtat::cellule(e.v(), lignes[r].cles[size_t(c)], format));
    m_erreur->setVisible(e.erreur().has_value());
    m_erreur->setText(e.erreur().value_or(QString()));
}

#include "moc_TableauBordWindow.cpp"
