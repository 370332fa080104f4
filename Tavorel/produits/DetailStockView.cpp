/*
 * Lists a product's stock movements in a fixed-size dialog and reloads them from the server. The
 * first showing, the history box and the reload button all go through `charger`, which marks the
 * load, awaits the service and stores either the rows and the stock or an error. `actualiser` then
 * redraws every widget from those members, so a change of state must be followed by a call to it.
 * A double click hands the row's index to `ouvrirDocument`, which reads the same list the table
 * was filled from.
 */
#include "produits/DetailStockView.h"

#include "FormatMonnaie.h"

#include "commun/FenetresValeurs.h"
#include "commun/IndicateurActivite.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteSecondaire.h"
#include "produits/Encadre.h"
#include "produits/ProduitService.h"

#include "APIError.h"
#include "SessionCourante.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

double nombreOuZero(const LigneBrute &l, const QString &colonne)
{
    // A missing column and a value that is not a number both count as 0, so a cell shows a
    // quantity in either case.
    const auto v = l.valeur(colonne);
    return v && v->estNombre() ? v->nombre() : 0;
}

} // namespace

DetailStockView::DetailStockView(Origine origine, qint64 produit, const QString &titre, QWidget *parent)
    : QDialog(parent), m_origine(std::move(origine)), m_produit(produit)
{
    setWindowTitle(u"Détail du stock"_s);
    setFixedSize(560, 420);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(8);

    auto *entete = new QHBoxLayout;
    auto *titreSheet = new QLabel(u"Détail du stock"_s, this);
    QFont f = titreSheet->font();
    f.setBold(true);
    titreSheet->setFont(f);
    entete->addWidget(titreSheet);
    auto *produitTexte = new QLabel(titre, this);
    produitTexte->setTextFormat(Qt::PlainText);
    rendreSecondaire(produitTexte);
    entete->addWidget(produitTexte, 1);
    m_historique = new QCheckBox(u"Historique"_s, this);
    // Ticking or unticking reloads without a recount; `charger` reads the box itself, so the slot
    // has no need of the new state.
    connect(m_historique, &QCheckBox::toggled, this, [this] { charger(false); });
    entete->addWidget(m_historique);
    v->addLayout(entete);

    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels({u"Date"_s, u"Mouvement"_s, u"Quantité"_s, u"Stock"_s});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setColumnWidth(0, 80);
    m_table->setColumnWidth(2, 80);
    m_table->setColumnWidth(3, 80);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int rangee) { ouvrirDocument({rangee}); });
    v->addWidget(m_table, 1);
    // The empty notice and the activity indicator lie in the table's viewport, over the area of
    // the rows, and `actualiser` shows at most one of them.
    m_vide = new QLabel(u"Aucun mouvement"_s, m_table->viewport());
    rendreSecondaire(m_vide);
    m_vide->setAlignment(Qt::AlignCenter);
    m_activite = new IndicateurActivite(m_table->viewport(), 24);
    m_activite->setObjectName(u"activiteStock"_s);
    auto *centre = new QVBoxLayout(m_table->viewport());
    centre->addWidget(m_vide);
    centre->addWidget(m_activite, 0, Qt::AlignCenter);

    m_erreurTexte = Encadre::texteErreur(this);
    v->addWidget(m_erreurTexte);

    auto *pied = new QHBoxLayout;
    m_stockTexte = new QLabel(this);
    m_stockTexte->setTextFormat(Qt::PlainText);
    pied->addWidget(m_stockTexte);
    pied->addStretch(1);
    m_actualiser = new QPushButton(u"Actualiser"_s, this);
    // Without auto-default the reload button does not take over the Enter key when it has the
    // focus; "Fermer" stays the default button.
    m_actualiser->setAutoDefault(false);
    connect(m_actualiser, &QPushButton::clicked, this, [this] { charger(true); });
    pied->addWidget(m_actualiser);
    auto *fermer = new QPushButton(u"Fermer"_s, this);
    fermer->setDefault(true);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    pied->addWidget(fermer);
    v->addLayout(pied);
    actualiser();
}

void DetailStockView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown several times: the flag is swapped to true at the first, and later
    // showings keep the rows already loaded.
    if (!std::exchange(m_demarre, true))
        charger(false);
}

QStringList DetailStockView::cellules(const LigneBrute &l, bool historique)
{
    QString date;
    const QString texte = l.texte(u"Date"_s);
    // Only the first ten characters are parsed: "2024-03-07 10:15:00" gives "07/03/24". A shorter
    // text, a year 0000 or an impossible day leaves the cell empty.
    if (texte.size() >= 10 && !texte.startsWith("0000"_L1)) {
        const QDate d = QDate::fromString(texte.left(10), u"yyyy-MM-dd"_s);
        if (d.isValid())
            date = d.toString(u"dd/MM/yy"_s);
    }
    // In history mode the stock column is left blank while the quantity is still filled; the list
    // has four texts in both modes, matching the table's columns.
    return {date, l.texte(u"Mouvement"_s), FormatMonnaie::quantite(nombreOuZero(l, u"Quantité"_s)),
            historique ? QString() : FormatMonnaie::quantite(nombreOuZero(l, u"Stock"_s))};
}

QCoro::Task<> DetailStockView::charger(bool actualiserStock)
{
    // Each load takes a new token and a weak pointer to the dialog. After the await both are
    // checked before a member is touched, since the dialog may be gone or another load may have
    // started.
    const TacheCle::Jeton jeton = m_taches.demarrer();
    QPointer<DetailStockView> garde(this);
    m_chargement = true;
    actualiser();
    Formulaire champs;
    champs.insert(u"histo"_s, m_historique->isChecked() ? u"1"_s : u"0"_s);
    champs.insert(u"actualiser"_s, actualiserStock ? u"1"_s : u"0"_s);
    std::optional<ProduitService::DetailStock> r;
    std::optional<QString> echec;
    try {
        // Local copies live in the coroutine's frame, so they stay valid during the await even if
        // the dialog is destroyed meanwhile.
        const Origine origine = m_origine;
        const QString action = u"stock"_s;
        r = co_await ProduitService::partage().detailStock(origine, m_produit, action, champs);
    } catch (const APIError &e) {
        echec = e.errorDescription().isEmpty() ? u"Détail indisponible"_s : e.errorDescription();
    } catch (...) {
        echec = u"Détail indisponible"_s;
    }
    // A later load (the history ticked meanwhile) owns the sheet now.
    if (!garde || !jeton)
        co_return;
    m_chargement = false;
    if (echec) {
        m_erreur = echec;
    } else {
        // A reply without rows empties the list and one without a stock gives 0. On an error
        // neither is touched, so the former rows stay visible above the message.
        m_lignes = r->lignes.value_or(QList<LigneBrute>());
        m_stock = r->stock.value_or(0);
        m_erreur.reset();
    }
    actualiser();
    Q_EMIT charge();
}

void DetailStockView::ouvrirDocument(const QList<int> &rangees)
{
    if (rangees.isEmpty())
        return;
    const int i = rangees.first();
    if (i < 0 || i >= m_lignes.size())
        return;
    const LigneBrute &l = m_lignes.at(i);
    const auto id = l.valeur(u"Id"_s);
    // A movement without a numeric id of at least 1 has no document to open, and the double click
    // does nothing.
    if (!id || !id->estNombre() || id->nombre() < 1)
        return;
    // A document window opens under the session's company: the id is the sheet's company's, so
    // nothing opens once the session has left it (the same id is another document there).
    if (const std::optional<QString> motif = SessionCourante::shared().motifRefus(m_origine)) {
        m_erreur = u"Ouverture impossible : "_s + *motif;
        actualiser();
        return;
    }
    RegistreFenetres::shared().ouvrir(
        FenetreDevis{LigneBrute::entierTronque(id->nombre()), std::nullopt, l.texte(u"table"_s)});
}

void DetailStockView::actualiser()
{
    const bool historique = m_historique->isChecked();
    // Surplus rows are dropped here with their items; in the rows that remain, `setItem` replaces
    // and deletes the former item, the table owning what it is given.
    m_table->setRowCount(int(m_lignes.size()));
    for (int i = 0; i < m_lignes.size(); ++i) {
        const QStringList c = cellules(m_lignes.at(i), historique);
        for (int j = 0; j < c.size(); ++j) {
            auto *item = new QTableWidgetItem(c.at(j));
            item->setTextAlignment(j == 0   ? Qt::AlignCenter
                                   : j == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(i, j, item);
        }
    }
    // With rows on screen neither sign shows, even during a reload: the old rows stay until the
    // new ones arrive.
    m_vide->setVisible(!m_chargement && m_lignes.isEmpty());
    m_activite->setVisible(m_chargement && m_lignes.isEmpty());
    m_erreurTexte->setText(m_erreur.value_or(QString()));
    m_erreurTexte->setVisible(m_erreur.has_value());
    m_stockTexte->setText(u"Stock : "_s + FormatMonnaie::quantite(m_stock));
    m_actualiser->setEnabled(!m_chargement);
}

#include "moc_DetailStockView.cpp"
