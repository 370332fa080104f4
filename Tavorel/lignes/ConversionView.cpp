/*
 * Runs the modal sheet that converts a document into others, as a view over a ConversionEtat that
 * holds the choices. Input goes from a widget's signal to a setter of the state; the state answers
 * with its change signal, and actualiser() copies it back into the widgets. construire() makes the
 * fixed widgets once, while the table, the links and the complements are rebuilt when the
 * preparation differs from the copy last shown. ouvrirPour() is the entry for a document window:
 * it saves first if needed, then handles what the conversion created.
 */
#include "lignes/ConversionView.h"

#include "gestion/EnregistrementsEnVol.h"

#include "commun/Notifications.h"
#include "commun/TexteEnClair.h"
#include "documents/DocumentLignes.h"
#include "gestion/OrigineFiche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *etiquette(const QString &texte, QWidget *parent, const QString &nom = {})
{
    QLabel *l = TexteEnClair::etiquette(texte, parent);
    l->setObjectName(nom);
    return l;
}

// A line without a date gives an empty text; 5 March 2025 gives "05/03/25".
QString texteDate(const LigneBrute &l)
{
    const auto d = l.date(u"Date"_s);
    return d ? d->date().toString(u"dd/MM/yy"_s) : QString();
}

// Empties a layout so that it can be filled again. Taking item 0 until none is left also removes
// stretches, whose widget() is null.
void vider(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A layout item does not own its widget, so both have to be freed. The widget goes through
        // deleteLater() because a rebuild may be running inside one of its own signals.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

// The state is created first, since construire() reads its title, source and date. Its signals are
// connected before preparer() so that a change announced there is not missed; the first
// actualiser() fills the sheet from the initial state.
ConversionView::ConversionView(ConversionEtat::Parametres parametres,
                               std::function<void(FenetreDevis)> ouvrirDocument, QWidget *parent)
    : QDialog(parent), m_etat(new ConversionEtat(std::move(parametres), this)),
      m_ouvrirDocument(std::move(ouvrirDocument))
{
    setObjectName(u"ConversionView"_s);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(m_etat->titre());
    resize(860, 560);
    construire();
    connect(m_etat, &ConversionEtat::change, this, &ConversionView::actualiser);
    connect(m_etat, &ConversionEtat::termine, this, [this] { accept(); });
    actualiser();
    m_etat->preparer();
}

// Called once, from the constructor. The option widgets depend on source(), so m_autres and
// m_types stay null for the other sources and actualiser() has to test them.
void ConversionView::construire()
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(18, 18, 18, 18);
    pile->setSpacing(12);

    auto *entete = new QHBoxLayout;
    auto *titre = etiquette(m_etat->titre(), this, u"titre"_s);
    QFont f = titre->font();
    f.setPointSizeF(f.pointSizeF() * 1.25);
    f.setWeight(QFont::DemiBold);
    titre->setFont(f);
    auto *sousTitre = etiquette(m_etat->sousTitre(), this, u"sousTitre"_s);
    sousTitre->setForegroundRole(QPalette::PlaceholderText);
    entete->addWidget(titre);
    entete->addSpacing(8);
    entete->addWidget(sousTitre);
    entete->addStretch();
    pile->addLayout(entete);

    auto *options = new QHBoxLayout;
    options->setSpacing(28);
    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(6);
    const QString s = m_etat->source();
    // Ties a checkbox to a bool member of the state: the box writes through definirCible(), and
    // the pair kept in m_cibles lets actualiser() read the same member back. The connected lambda
    // copies membre, because this helper and what it captures by reference end with construire().
    const auto caseCible = [&](const QString &texte, bool ConversionEtat::*membre) {
        auto *c = new QCheckBox(texte, this);
        c->setObjectName(texte);
        connect(c, &QCheckBox::toggled, this, [this, membre](bool v) { m_etat->definirCible(membre, v); });
        m_cibles.append({c, membre});
        colonne->addWidget(c);
        return c;
    };
    // A quote gets three boxes (Commande, Livraison, Facture), an order the last two.
    if (s == u"Devis")
        caseCible(u"Commande"_s, &ConversionEtat::versCommande);
    if (s == u"Devis" || s == u"Commandes") {
        caseCible(u"Livraison"_s, &ConversionEtat::versLivraison);
        caseCible(u"Facture"_s, &ConversionEtat::versFacture);
    } else if (s == u"Livraisons") {
        // A delivery offers no choice of target here, so "Facture" is a plain label with nothing
        // to toggle.
        auto *facture = etiquette(u"Facture"_s, this);
        QFont g = facture->font();
        g.setWeight(QFont::Medium);
        facture->setFont(g);
        colonne->addWidget(facture);
        m_autres = new QCheckBox(u"Autres livraisons du client"_s, this);
        m_autres->setObjectName(u"autres"_s);
        m_autres->setToolTip(u"Ajouter les lignes non facturées des autres livraisons de ce client"_s);
        connect(m_autres, &QCheckBox::toggled, this,
                [this](bool v) { m_etat->definirAutresLivraisons(v); });
        colonne->addWidget(m_autres);
    } else if (s == u"Factures") {
        caseCible(u"Avoir"_s, &ConversionEtat::versAvoir)
            ->setToolTip(u"Avoir total, ou partiel si des quantités sont mises à 0 ; la facture est archivée"_s);
        caseCible(u"Devis"_s, &ConversionEtat::versDevis);
    } else if (s == u"Achats") {
        m_types = new QComboBox(this);
        m_types->setObjectName(u"types"_s);
        m_types->setFixedWidth(200);
        // activated comes from a choice made by the user, not from the refills in actualiser(), so
        // these do not write a type into the state. The type id travels as item data, which keeps
        // it independent of the row.
        connect(m_types, &QComboBox::activated, this,
                [this](int i) { m_etat->definirTypeCible(m_types->itemData(i).toLongLong()); });
        colonne->addWidget(m_types);
    }
    colonne->addStretch();
    options->addLayout(colonne);

    auto *dateLigne = new QHBoxLayout;
    dateLigne->addWidget(etiquette(u"à la date du :"_s, this));
    m_date = new QLineEdit(m_etat->date, this);
    m_date->setObjectName(u"date"_s);
    m_date->setPlaceholderText(u"JJ/MM/AAAA"_s);
    m_date->setFixedWidth(110);
    // textEdited is not emitted by setText(), so actualiser() can refill the field without writing
    // back to the state.
    connect(m_date, &QLineEdit::textEdited, this, [this](const QString &t) { m_etat->definirDate(t); });
    dateLigne->addWidget(m_date);
    auto *dateColonne = new QVBoxLayout;
    dateColonne->addLayout(dateLigne);
    dateColonne->addStretch();
    options->addLayout(dateColonne);
    options->addStretch();

    m_complements = new QWidget(this);
    m_complements->setObjectName(u"complements"_s);
    auto *c = new QVBoxLayout(m_complements);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(3);
    m_titreComplements = etiquette(QString(), m_complements);
    m_titreComplements->setForegroundRole(QPalette::PlaceholderText);
    c->addWidget(m_titreComplements);
    auto *defilement = new QScrollArea(m_complements);
    defilement->setFixedWidth(340);
    defilement->setWidgetResizable(true);
    auto *contenu = new QWidget(defilement);
    // Refilled by remplirComplements(). Its parentWidget() is this scrolled content, which the
    // checkboxes take as parent.
    m_listeComplements = new QVBoxLayout(contenu);
    m_listeComplements->setContentsMargins(2, 2, 2, 2);
    m_listeComplements->setSpacing(0);
    defilement->setWidget(contenu);
    c->addWidget(defilement);
    m_complements->hide();
    options->addWidget(m_complements, 0, Qt::AlignTop);

    m_liens = new QWidget(this);
    m_liens->setObjectName(u"liens"_s);
    m_listeLiens = new QVBoxLayout(m_liens);
    m_listeLiens->setContentsMargins(0, 0, 0, 0);
    m_listeLiens->setSpacing(3);
    options->addWidget(m_liens, 0, Qt::AlignTop | Qt::AlignRight);
    pile->addLayout(options);

    m_pileTable = new QStackedWidget(this);
    auto *attente = etiquette(u"Préparation…"_s, m_pileTable, u"attente"_s);
    attente->setAlignment(Qt::AlignCenter);
    m_table = new QTableWidget(m_pileTable);
    m_table->setObjectName(u"lignes"_s);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(true);
    // The order of insertion sets the page numbers used by actualiser(): 0 for the waiting label,
    // 1 for the table.
    m_pileTable->addWidget(attente);
    m_pileTable->addWidget(m_table);
    pile->addWidget(m_pileTable, 1);

    m_erreur = etiquette(QString(), this, u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #c62828;"_s);
    m_erreur->setWordWrap(true);
    pile->addWidget(m_erreur);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    annuler->setObjectName(u"annuler"_s);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    m_annuler = annuler;
    boutons->addWidget(annuler);
    m_convertir = new QPushButton(u"Convertir"_s, this);
    m_convertir->setObjectName(u"convertir"_s);
    m_convertir->setDefault(true);
    // Kept to its end even if the sheet goes: quitting waits for the conversion.
    connect(m_convertir, &QPushButton::clicked, this,
            [this] { EnregistrementsEnVol::shared().lancer(m_etat, m_etat->convertir()); });
    boutons->addWidget(m_convertir);
    m_encours = etiquette(u"…"_s, this, u"enCours"_s);
    boutons->addWidget(m_encours);
    pile->addLayout(boutons);
}

// Brings the sheet in line with the state after a change. Two rules hold: nothing written here may
// go back to the state as if the user had entered it, and a text field with the focus keeps what
// is being typed.
void ConversionView::actualiser()
{
    const ConversionEtat &e = *m_etat;
    for (const auto &[c, membre] : m_cibles) {
        // setChecked() emits toggled, which would call definirCible() from inside the refresh; the
        // blocker prevents that until the end of the iteration.
        const QSignalBlocker b(c);
        c->setChecked(e.*membre);
    }
    if (m_autres) {
        const QSignalBlocker b(m_autres);
        m_autres->setChecked(e.autresLivraisons());
    }
    if (m_types) {
        const QSignalBlocker b(m_types);
        m_types->clear();
        // While no type is chosen, a blank entry with id 0 stands in front, so that the first real
        // type does not look selected. It goes away once typeCible() is set, as the list is
        // rebuilt at each refresh.
        if (e.typeCible() == 0)
            m_types->addItem(u" "_s, 0);
        if (e.preparation())
            for (const TypeAchat &t : e.preparation()->types)
                m_types->addItem(t.nom, t.id);
        // findData() gives -1 when the id is not in the list, and the first entry is then
        // selected.
        m_types->setCurrentIndex(std::max(0, m_types->findData(e.typeCible())));
    }
    if (!m_date->hasFocus() && m_date->text() != e.date)
        m_date->setText(e.date);
    // A rebuild replaces the quantity fields, and with them the focus and the cursor, so it is
    // done when the preparation really differs from the copy kept at the last fill. While both are
    // empty nothing is built and the table has no columns.
    if (e.preparation() != m_affichee) {
        m_affichee = e.preparation();
        remplirLiens();
        remplirComplements();
        remplirTable();
    } else if (m_table->columnCount() > 0 &&
               (m_table->horizontalHeaderItem(0)->text() == u"Réf.") == e.colonneOrigine()) {
        // Same preparation, but the origin column must appear or go. "Réf." heads the first column
        // exactly when the origin column is absent, so finding it equal to colonneOrigine() means
        // that the wrong layout is shown. The test on columnCount() comes first because there is
        // no header item before the first fill.
        remplirTable();
    }
    m_pileTable->setCurrentIndex(e.preparation() ? 1 : 0);
    // Fields typed as no number are marked; a refilled field follows the state.
    for (int r = 0; r < m_table->rowCount(); ++r) {
        auto *champ = qobject_cast<QLineEdit *>(m_table->cellWidget(r, m_table->columnCount() - 1));
        if (!champ)
            continue;
        // remplirTable() stored the line id on the field, so the state is looked up by id and not
        // by row.
        const qint64 id = champ->property("ligne").toLongLong();
        if (!champ->hasFocus() && champ->text() != e.quantites().value(id))
            champ->setText(e.quantites().value(id));
        const bool lisible = e.quantiteLue(id).has_value();
        champ->setStyleSheet(lisible ? QString() : u"border: 1px solid #c62828;"_s);
        champ->setToolTip(lisible ? QString() : u"Quantité illisible"_s);
    }
    m_erreur->setText(e.erreur().value_or(QString()));
    m_erreur->setVisible(e.erreur().has_value());
    m_convertir->setEnabled(e.convertirActif());
    m_annuler->setEnabled(!e.enCours());
    m_encours->setVisible(e.enCours());
}

// Escape, "Annuler" and the window's close button all end here, so this one test covers them. The
// accept() that follows a conversion does not pass through it.
void ConversionView::reject()
{
    // The server converts whatever the sheet does: it stays until the new documents open.
    if (m_etat->enCours())
        return;
    QDialog::reject();
}

// Rebuilds headers, cells and quantity fields from a list of column descriptions. A quote shows
// Réf., Texte, Qté, Commandée, Livrée, Facturée and À convertir; an invoice just Réf., Texte, Qté
// and À convertir. The origin column comes in front of these when the state asks for it.
void ConversionView::remplirTable()
{
    const ConversionEtat &e = *m_etat;
    const QString s = e.source();
    struct Colonne
    {
        QString titre;
        std::function<QString(const ConversionCommande::Ligne &)> texte;
        int largeur; // 0: stretches
        Qt::Alignment alignement;
    };
    const QLocale locale = e.parametres().monnaie.locale;
    // Makes the text function of a numeric column from a pointer to its member. The inner lambda
    // copies locale and m, since it is called after nombre() has returned.
    const auto nombre = [locale](double ConversionCommande::Ligne::*m) {
        return [locale, m](const ConversionCommande::Ligne &l) {
            return ConversionEtat::texteQuantite(l.*m, locale);
        };
    };
    QList<Colonne> colonnes;
    const Qt::Alignment gauche = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    // This column must stay in front, with "Réf." right after it: actualiser() reads the first
    // header to know which of the two layouts is shown.
    if (e.colonneOrigine())
        colonnes.append({s == u"Achats" ? u"Achat"_s : u"Livraison"_s,
                         [](const ConversionCommande::Ligne &l) { return l.livraison; }, 120, gauche});
    colonnes.append({u"Réf."_s, [](const ConversionCommande::Ligne &l) { return l.reference; }, 100, gauche});
    colonnes.append({u"Texte"_s,
                     [](const ConversionCommande::Ligne &l) { return ConversionEtat::texteLigne(l.texte); },
                     0, gauche});
    colonnes.append({u"Qté"_s, nombre(&ConversionCommande::Ligne::quantite), 45, droite});
    if (s == u"Devis")
        colonnes.append({u"Commandée"_s, nombre(&ConversionCommande::Ligne::commandee), 75, droite});
    if (s == u"Devis" || s == u"Commandes")
        colonnes.append({u"Livrée"_s, nombre(&ConversionCommande::Ligne::livree), 55, droite});
    if (s != u"Factures")
        colonnes.append({s == u"Achats" ? u"Convertie"_s : u"Facturée"_s,
                         nombre(&ConversionCommande::Ligne::facturee), 65, droite});
    // No text function here, as the column receives input fields. It must stay last: the cell loop
    // stops just before it, and actualiser() looks for the fields at columnCount() - 1.
    colonnes.append({u"À convertir"_s, {}, 85, droite});

    const QList<ConversionCommande::Ligne> lignes =
        e.preparation() ? e.preparation()->lignes : QList<ConversionCommande::Ligne>();
    // clear() also drops the header labels. The column count is set before the new labels, which
    // apply to existing columns.
    m_table->clear();
    m_table->setColumnCount(int(colonnes.size()));
    m_table->setRowCount(int(lignes.size()));
    QStringList titres;
    for (const Colonne &c : colonnes)
        titres.append(c.titre);
    m_table->setHorizontalHeaderLabels(titres);
    QHeaderView *h = m_table->horizontalHeader();
    for (int c = 0; c < colonnes.size(); ++c) {
        if (colonnes.at(c).largeur == 0) {
            h->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            h->setSectionResizeMode(c, QHeaderView::Interactive);
            m_table->setColumnWidth(c, colonnes.at(c).largeur);
        }
    }
    for (int r = 0; r < lignes.size(); ++r) {
        const ConversionCommande::Ligne &l = lignes.at(r);
        for (int c = 0; c + 1 < colonnes.size(); ++c) {
            auto *item = new QTableWidgetItem(colonnes.at(c).texte(l));
            item->setTextAlignment(colonnes.at(c).alignement);
            m_table->setItem(r, c, item);
        }
        auto *champ = new QLineEdit(e.quantites().value(l.id), m_table);
        champ->setObjectName(u"quantite"_s + QString::number(l.id));
        champ->setProperty("ligne", l.id);
        champ->setAlignment(Qt::AlignRight);
        connect(champ, &QLineEdit::textEdited, this,
                [this, id = l.id](const QString &t) { m_etat->definirQuantite(id, t); });
        m_table->setCellWidget(r, int(colonnes.size()) - 1, champ);
    }
    m_table->resizeRowsToContents();
}

// The old buttons go before the test on the preparation, so that none is left behind when there is
// no preparation any more.
void ConversionView::remplirLiens()
{
    vider(m_listeLiens);
    const auto &p = m_etat->preparation();
    if (!p)
        return;
    struct Groupe
    {
        const QList<LigneBrute> *lignes;
        QString genre; // empty: the row's "type"
        QString table;
    };
    // The entries point into the preparation's own lists without copying them, so they must not be
    // kept beyond this call.
    const Groupe groupes[] = {{&p->commandes, u"Commande"_s, u"Commandes"_s},
                              {&p->livraisons, u"Livraison"_s, u"Livraisons"_s},
                              {&p->factures, u"Facture"_s, u"Factures"_s},
                              {&p->achats, QString(), u"Achats"_s}};
    for (const Groupe &g : groupes) {
        for (const LigneBrute &l : *g.lignes) {
            const QString numero = l.texte(u"Numéro"_s);
            // An invoice F12 of 5 March 2025 reads "Facture F12 du 05/03/25"; without a number,
            // "(sans numéro)" takes its place. Purchases take the first word from the row itself.
            const QString texte = (g.genre.isEmpty() ? l.texte(u"type"_s) : g.genre) + u' ' +
                                  (numero.isEmpty() ? u"(sans numéro)"_s : numero) + u" du "_s +
                                  texteDate(l);
            auto *b = new QPushButton(texte, m_liens);
            b->setFlat(true);
            b->setToolTip(u"Ouvrir"_s);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(u"color: palette(link); text-align: right;"_s);
            FenetreDevis f;
            f.id = l.id();
            f.table = g.table;
            // f is captured by value because the local one ends with the iteration, long before a
            // click.
            connect(b, &QPushButton::clicked, this, [this, f] {
                if (m_ouvrirDocument)
                    m_ouvrirDocument(f);
            });
            m_listeLiens->addWidget(b);
        }
    }
}

// The block shows for purchases that have at least one complementary document. vider() removes the
// final stretch along with the boxes, which is why it is added again after each fill.
void ConversionView::remplirComplements()
{
    vider(m_listeComplements);
    const auto &p = m_etat->preparation();
    const bool visible = m_etat->source() == u"Achats" && p && !p->complementaires.isEmpty();
    m_complements->setVisible(visible);
    if (!visible)
        return;
    const qsizetype n = p->complementaires.size();
    m_titreComplements->setText(u"Conversion complémentaire ("_s + QString::number(n) + u')');
    // 20 pixels per entry plus 4 for the margins, up to 130: three entries give 64, six give 124,
    // and seven reach the limit and scroll.
    m_complements->findChild<QScrollArea *>()->setFixedHeight(int(std::min<qsizetype>(20 * n + 4, 130)));
    for (const LigneBrute &l : p->complementaires) {
        const QString code = l.code();
        auto *c = new QCheckBox(l.texte(u"Numéro"_s) + u" du "_s + texteDate(l) + u"  "_s +
                                    l.texte(u"Référence"_s),
                                m_listeComplements->parentWidget());
        c->setObjectName(u"complement-"_s + code);
        // Set before the connection, so that restoring a choice does not call
        // basculerComplement().
        c->setChecked(m_etat->complements().contains(code));
        connect(c, &QCheckBox::toggled, this,
                [this, code](bool v) { m_etat->basculerComplement(code, v); });
        m_listeComplements->addWidget(c);
    }
    m_listeComplements->addStretch();
}

// Gives null when no sheet was opened: conversion not allowed, save failed, document or window
// gone during the save, or no line for the document. After the suspension, vie has to be tested
// before the document is touched, as it may have been destroyed meanwhile.
QCoro::Task<ConversionView *> ConversionView::ouvrirPour(DocumentLignes &document, QWidget *fenetre,
                                                         std::function<void(FenetreDevis)> ouvrir)
{
    // Refused before the save that may come first: the document shows why.
    if (!document.origine().autoriser())
        co_return nullptr;
    QPointer<const QObject> vie(document.objet());
    DocumentLignes *d = &document;
    QPointer<QWidget> parent(fenetre);
    if (document.estModifie()) {
        const bool enregistre = co_await document.enregistrer(false);
        if (!enregistre || !vie || !parent)
            co_return nullptr;
    }
    // Read after the save, so that the sheet starts from the document as it stands then.
    const auto ligne = d->ligneDocument();
    if (!ligne)
        co_return nullptr;
    ConversionEtat::Parametres p;
    p.origine = d->origine().valeur();
    p.modele = d->modele();
    p.document = *ligne;
    p.client = d->nomClient();
    p.monnaie = d->monnaie();
    auto *vue = new ConversionView(std::move(p), ouvrir, parent);
    // The sheet frees itself when it closes, so the pointer returned is good until then and
    // callers must not delete it.
    vue->setAttribute(Qt::WA_DeleteOnClose);
    // With the window as context, nothing runs once it is gone. The lambda captures nothing of the
    // sheet, which the connection made in its constructor has already accepted by then.
    connect(&vue->etat(), &ConversionEtat::termine, parent,
            [vie, d, ouvrir](CommandeService::Crees crees) {
                // Credit notes open from the same table as invoices, hence "Factures" twice. An id
                // of 0 or less opens nothing: with facture at 42 and the others at 0, one window
                // opens, for 42 in "Factures".
                const std::pair<qint64, const char *> crees_[] = {
                    {crees.commande, "Commandes"}, {crees.livraison, "Livraisons"},
                    {crees.facture, "Factures"},   {crees.avoir, "Factures"},
                    {crees.devis, "Devis"},        {crees.achat, "Achats"}};
                for (const auto &[id, table] : crees_) {
                    if (id <= 0 || !ouvrir)
                        continue;
                    FenetreDevis f;
                    f.id = id;
                    f.table = QString::fromUtf8(table);
                    ouvrir(f);
                }
                Notifications::shared().poster(Notifications::synchroniserListe, false);
                if (vie)
                    d->recharger(false);
            });
    vue->open();
    co_return vue;
}

#include "moc_ConversionView.cpp"
