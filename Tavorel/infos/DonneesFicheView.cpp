/*
 * Shows the key and value rows of one record in a filterable table and copies them as text. The
 * constructor draws an empty table in its loading state, then starts charger, which fills m_lignes
 * or m_erreur and calls afficher again. Filtering and copying need no further request: visibles
 * filters m_lignes afresh at each call, and choisies maps the selected table rows onto that result
 * by position. The button half makes a toolbar button that reads the record's id at the click and
 * opens the dialog.
 */
#include "infos/DonneesFicheView.h"

#include "commun/Alerte.h"
#include "commun/Icones.h"
#include "commun/Raccourcis.h"
#include "commun/TexteEnClair.h"

#include "Coordonnees.h"
#include "Normalisation.h"
#include "TacheDetachee.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Trims spaces, tabs and no-break spaces (U+00A0) at both ends; those inside the text stay.
QString sansBlancs(QStringView s)
{
    qsizetype d = 0, f = s.size();
    const auto blanc = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x00A0); };
    while (d < f && blanc(s[d]))
        ++d;
    while (f > d && blanc(s[f - 1]))
        --f;
    return s.mid(d, f - d).toString();
}

// Flattens nested objects by recursion, joining the keys with "|": {a: {b: 1}} gives one row with
// key "a|b" and id "D-a|b". An empty object adds no row.
void parcourir(const QMap<QString, LigneBrute::Valeur> &objet, const QString &prefixe,
               QList<DonneesFicheView::Ligne> &r)
{
    for (auto it = objet.cbegin(); it != objet.cend(); ++it) {
        const QString chemin = prefixe + it.key();
        if (it->estObjet())
            parcourir(it->objet(), chemin + u'|', r);
        else
            r.append({u"D-"_s + chemin, u"Données"_s, chemin, it->texte()});
    }
}

} // namespace

DonneesFicheView::DonneesFicheView(QString table, qint64 id, qint64 societe, QWidget *parent)
    : QDialog(parent), m_tableServeur(std::move(table)), m_id(id), m_societe(societe)
{
    setWindowTitle(u"Infos et Données"_s);
    setMinimumSize(680, 440);
    resize(760, 560);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(10);
    auto *entete = new QHBoxLayout;
    auto *titre = new QLabel(u"Infos et Données"_s, this);
    QFont f = titre->font();
    f.setWeight(QFont::DemiBold);
    titre->setFont(f);
    entete->addWidget(titre);
    auto *quoi = new QLabel(m_tableServeur + u" n° "_s + QString::number(m_id), this);
    quoi->setForegroundRole(QPalette::PlaceholderText);
    entete->addWidget(quoi);
    entete->addStretch();
    m_filtre = new QLineEdit(this);
    m_filtre->setPlaceholderText(u"Filtrer"_s);
    m_filtre->setFixedWidth(200);
    entete->addWidget(m_filtre);
    v->addLayout(entete);

    m_table = new QTableWidget(0, 3, this);
    m_table->setHorizontalHeaderLabels({u"Source"_s, u"Clé"_s, u"Valeur"_s});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setColumnWidth(0, 70);
    m_table->setColumnWidth(1, 220);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(m_table, 1);
    // A child of the viewport outside any layout, so it lies over the rows; afficher gives it its
    // size and text.
    m_surimpression = new QLabel(m_table->viewport());
    m_surimpression->setAlignment(Qt::AlignCenter);
    m_surimpression->setWordWrap(true);
    m_surimpression->setForegroundRole(QPalette::PlaceholderText);

    auto *pied = new QHBoxLayout;
    m_compte = new QLabel(this);
    m_compte->setForegroundRole(QPalette::PlaceholderText);
    pied->addWidget(m_compte);
    pied->addStretch();
    m_copierSelection = new QPushButton(u"Copier la sélection"_s, this);
    m_toutCopier = new QPushButton(u"Tout copier"_s, this);
    auto *fermer = new QPushButton(u"Fermer"_s, this);
    pied->addWidget(m_copierSelection);
    pied->addWidget(m_toutCopier);
    pied->addWidget(fermer);
    v->addLayout(pied);
    auto *copie = new QAction(this);
    copie->setShortcut(QKeySequence::Copy);
    addAction(copie);
    // Going through click() makes the shortcut obey the button: while that is disabled, nothing is
    // copied.
    connect(copie, &QAction::triggered, m_copierSelection, &QPushButton::click);

    // An empty list leaves the clipboard as it was instead of blanking it.
    const auto copier = [](const QList<Ligne> &l, bool cles) {
        if (!l.isEmpty())
            QApplication::clipboard()->setText(texteCopie(l, cles));
    };
    connect(m_copierSelection, &QPushButton::clicked, this, [this, copier] { copier(choisies(), true); });
    connect(m_toutCopier, &QPushButton::clicked, this, [this, copier] { copier(visibles(), true); });
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_filtre, &QLineEdit::textChanged, this, &DonneesFicheView::afficher);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            [this] { m_copierSelection->setEnabled(!choisies().isEmpty()); });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this, copier](const QPoint &p) {
        const int rang = m_table->rowAt(p.y());
        QList<Ligne> cibles = choisies();
        const QList<Ligne> vues = visibles();
        // A right-click on a row outside the selection acts on that row alone; inside the
        // selection, or below the last row (rowAt gives -1), it acts on the selection.
        if (rang >= 0 && !m_table->selectionModel()->isRowSelected(rang, QModelIndex()))
            cibles = {vues.value(rang)};
        QMenu menu;
        menu.addAction(u"Copier la valeur"_s, this, [=] { copier(cibles, false); })->setEnabled(!cibles.isEmpty());
        menu.addAction(u"Copier clé et valeur"_s, this, [=] { copier(cibles, true); })->setEnabled(!cibles.isEmpty());
        menu.exec(m_table->viewport()->mapToGlobal(p));
    });
    // Drawn once before the reading starts, so the loading mark is there from the first showing.
    afficher();
    lancerDetache(charger());
}

QList<DonneesFicheView::Ligne> DonneesFicheView::lignes(const InfosReponse &reponse)
{
    QList<Ligne> r;
    for (QStringView ligne : Coordonnees::lignes(reponse.infos)) {
        // Only the first tab separates: "Ville\tLyon\tFrance" gives key "Ville" and value
        // "Lyon\tFrance". A line without a tab is a key with an empty value, and a line with a
        // blank key is skipped.
        const qsizetype tab = ligne.indexOf(u'\t');
        const QString cle = sansBlancs(tab < 0 ? ligne : ligne.left(tab));
        if (cle.isEmpty())
            continue;
        r.append({u"I-"_s + cle, u"Infos"_s, cle, tab < 0 ? QString() : sansBlancs(ligne.mid(tab + 1))});
    }
    if (reponse.donnees)
        parcourir(reponse.donnees->colonnes, QString(), r);
    // "Données" sorts before "Infos". The sort is stable, so rows of one source whose keys differ
    // only by case, or not at all, keep the order they arrived in.
    std::stable_sort(r.begin(), r.end(), [](const Ligne &a, const Ligne &b) {
        if (a.source != b.source)
            return a.source < b.source;
        return a.cle.toLower() < b.cle.toLower();
    });
    return r;
}

bool DonneesFicheView::passe(const Ligne &l, const QString &filtre)
{
    if (filtre.isEmpty())
        return true;
    // Key and value are searched as one text, and both sides go through the same normalisation so
    // that they compare alike.
    return Normalisation::cle(QString(l.cle + u' ' + l.valeur)).contains(Normalisation::cle(filtre));
}

QString DonneesFicheView::texteCopie(const QList<Ligne> &lignes, bool avecCles)
{
    QStringList r;
    // The prefix is rebuilt from the source: key "Ville" with value "Lyon" from Infos is copied as
    // "I-Ville", a tab, then "Lyon". Without keys, the value stands alone on its line.
    for (const Ligne &l : lignes)
        r.append(avecCles ? (l.source == u"Infos" ? u"I-"_s : u"D-"_s) + l.cle + u'\t' + l.valeur : l.valeur);
    return r.join(u'\n');
}

QList<DonneesFicheView::Ligne> DonneesFicheView::visibles() const
{
    // Keeps the order of m_lignes. afficher fills the table from this list, so table row n is
    // element n here; choisies depends on that match.
    QList<Ligne> r;
    for (const Ligne &l : m_lignes)
        if (passe(l, m_filtre->text()))
            r.append(l);
    return r;
}

QList<DonneesFicheView::Ligne> DonneesFicheView::choisies() const
{
    const QList<Ligne> vues = visibles();
    QList<int> rangs;
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        rangs.append(i.row());
    // The selection model promises no order, so the rows are sorted to copy them as they are
    // displayed.
    std::sort(rangs.begin(), rangs.end());
    QList<Ligne> r;
    for (int i : rangs)
        if (i < vues.size())
            r.append(vues[i]);
    return r;
}

QCoro::Task<> DonneesFicheView::charger()
{
    // The dialog may be closed and deleted while the reply is awaited. The guarded pointer is
    // tested after the wait, on success and on failure alike, before a member is touched.
    QPointer<DonneesFicheView> moi(this);
    try {
        QCoro::Task<InfosReponse> t = InfosService::shared().lire(m_societe, m_tableServeur, m_id);
        const InfosReponse r = co_await std::move(t);
        if (!moi)
            co_return;
        m_lignes = lignes(r);
    } catch (...) {
        if (!moi)
            co_return;
        m_erreur = Alerte::messageEchec(std::current_exception());
    }
    // Reached after success and failure: both end the loading state, redraw and emit charge.
    m_chargement = false;
    afficher();
    Q_EMIT charge();
}

void DonneesFicheView::afficher()
{
    const QList<Ligne> vues = visibles();
    // Selected rows are positions; cleared before the refill, they cannot come to designate other
    // rows.
    m_table->clearSelection();
    m_table->setRowCount(int(vues.size()));
    for (int i = 0; i < vues.size(); ++i) {
        auto *source = new QTableWidgetItem(vues[i].source);
        source->setForeground(palette().color(QPalette::PlaceholderText));
        m_table->setItem(i, 0, source);
        m_table->setItem(i, 1, new QTableWidgetItem(vues[i].cle));
        auto *valeur = new QTableWidgetItem(vues[i].valeur);
        valeur->setToolTip(TexteEnClair::riche(vues[i].valeur));
        m_table->setItem(i, 2, valeur);
    }
    // The counts cover the whole record, not the filtered rows: with 5 Infos loaded and 2 showing,
    // the footer still says 5.
    int infos = 0, donnees = 0;
    for (const Ligne &l : m_lignes)
        (l.source == u"Infos" ? infos : donnees)++;
    m_compte->setText(QString::number(infos) + u" Infos · "_s + QString::number(donnees) + u" Données"_s);
    m_toutCopier->setEnabled(!vues.isEmpty());
    // Set by hand because itemSelectionChanged stays silent when there was no selection to clear.
    m_copierSelection->setEnabled(false);
    // Loading comes before error, and error before an empty record. A filter that matches nothing
    // leaves the text empty, so the overlay is hidden over an empty table.
    m_surimpression->setText(m_chargement ? u"…"_s
                             : m_erreur   ? u"Indisponible\n"_s + *m_erreur
                             : m_lignes.isEmpty() ? u"Aucune Info ni Donnée sur cette fiche"_s
                                                  : QString());
    m_surimpression->resize(m_table->viewport()->size());
    m_surimpression->setVisible(!m_surimpression->text().isEmpty());
}

namespace {

// Keeps the id it opens for, so that the window can ask it to re-read it.
class BoutonDonneesFiche : public QToolButton
{
public:
    BoutonDonneesFiche(std::function<qint64()> id, QWidget *parent)
        : QToolButton(parent), lireId(std::move(id))
    {}
    // A missing id function disables the button just as an id below 1 does.
    void actualiser() { setEnabled(lireId && lireId() >= 1); }

    std::function<qint64()> lireId;
};

} // namespace

QToolButton *DonneesFicheView::bouton(const QString &table, std::function<qint64()> id,
                                      std::function<qint64()> societe, QWidget *parent)
{
    // The button and the click handler each keep their own copy of the id function: one for
    // enabling, one for opening.
    auto *b = new BoutonDonneesFiche(id, parent);
    b->setObjectName(u"boutonDonneesFiche"_s);
    b->setAutoRaise(true);
    b->setIcon(Icones::icone(u"info.circle"_s));
    b->setText(u"Infos et Données"_s);
    if (b->icon().isNull())
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setToolTip(u"Toutes les Infos et Données de la fiche ("_s +
                  Raccourcis::texte(Commande::infosDonnees) + u')');
    b->setShortcut(Raccourcis::sequence(Commande::infosDonnees));
    b->actualiser();
    QObject::connect(b, &QToolButton::clicked, b, [b, table, id, societe] {
        // The enabled state dates from the last actualiser(), so the id is checked again here.
        if (id() < 1)
            return;
        auto *feuille = new DonneesFicheView(table, id(), societe ? societe() : 0, b->window());
        // open() returns at once and nothing here keeps the dialog, so it deletes itself when
        // closed.
        feuille->setAttribute(Qt::WA_DeleteOnClose);
        feuille->setWindowModality(Qt::WindowModal);
        feuille->open();
    });
    return b;
}

void DonneesFicheView::actualiser(QToolButton *bouton)
{
    // A null pointer or a button of another kind gives null here and is left alone.
    if (auto *b = dynamic_cast<BoutonDonneesFiche *>(bouton))
        b->actualiser();
}

#include "moc_DonneesFicheView.cpp"
