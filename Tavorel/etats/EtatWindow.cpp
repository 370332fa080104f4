#include "etats/EtatWindow.h"

#include "etats/EditeurFiltre.h"
#include "etats/FeuilleCadre.h"
#include "etats/FeuilleSeparateur.h"
#include "etats/ModeleApercu.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"

#include "APIError.h"
#include "EtatService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int roleChemin = Qt::UserRole;
constexpr int roleGenre = Qt::UserRole + 1;
constexpr int roleTable = Qt::UserRole + 2;
constexpr int roleCharge = Qt::UserRole + 3;

QString genreSousChamp(QChar type)
{
    if (type == u'D')
        return u"date"_s;
    if (type == u'B')
        return u"booleen"_s;
    if (type == u'N' || type == u'E')
        return u"nombre"_s;
    return u"texte"_s;
}

QTreeWidgetItem *feuille(QTreeWidgetItem *parent, const QString &libelle, const QStringList &chemin,
                         const QString &genre)
{
    auto *i = new QTreeWidgetItem(parent, {libelle});
    i->setData(0, roleChemin, chemin);
    i->setData(0, roleGenre, genre);
    i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
    i->setCheckState(0, Qt::Unchecked);
    return i;
}

} // namespace

EtatWindow::EtatWindow(FenetreEtat fenetre, EtatSaisie::Environnement environnement,
                       QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const QString base = fenetre.base;
    m_saisie = new EtatSaisie(std::move(fenetre), std::move(environnement), this);
    m_fermeture = new ControleurFermetureFiche(this);
    new FermetureFiche(*m_fermeture, this);
    QPointer<EtatWindow> moi(this);
    m_fermeture->modifiee = [this] { return m_saisie->enregistrable(); };
    m_fermeture->enregistrement = [] { return false; };
    m_fermeture->enregistrer = [moi]() -> QCoro::Task<bool> {
        if (!moi)
            co_return false;
        QPointer<EtatSaisie> s = moi->m_saisie;
        const bool ok = co_await s->enregistrer(false, false);
        co_return ok && s && !s->estModifie();
    };
    m_fermeture->fermer = [moi] {
        if (moi)
            moi->close();
    };

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    m_barre = new BarreOutilsFiche(u"État"_s, this);
    m_barre->definirNavigation(false, false);
    m_barre->definirEnregistrer([this] { m_saisie->enregistrer(false, true); });
    auto *actions = new QToolButton(m_barre);
    actions->setText(u"Actions"_s);
    actions->setToolTip(u"Dupliquer, supprimer"_s);
    actions->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(actions);
    menu->addAction(u"Dupliquer"_s, this, [this] { m_saisie->enregistrer(true, false); });
    menu->addSeparator();
    QAction *supprimer = menu->addAction(u"Supprimer l'état"_s, this, [this] { m_saisie->supprimer(); });
    actions->setMenu(menu);
    m_barre->definirActions(actions);
    racine->addWidget(m_barre);

    auto *options = new QHBoxLayout;
    options->setContentsMargins(12, 8, 12, 8);
    options->setSpacing(10);
    options->addWidget(new QLabel(u"Nom"_s, this));
    m_nom = new QLineEdit(this);
    m_nom->setObjectName(u"nomEtat"_s);
    options->addWidget(m_nom, 1);
    m_depuisListe = new QCheckBox(u"Liste affichée uniquement"_s, this);
    m_depuisListe->setObjectName(u"depuisListe"_s);
    m_depuisListe->setVisible(!m_saisie->fenetre().ids.isEmpty());
    options->addWidget(m_depuisListe);
    racine->addLayout(options);

    auto *separation = new QSplitter(Qt::Horizontal, this);
    m_arbre = new QTreeWidget(separation);
    m_arbre->setHeaderLabel(u"Champs"_s);
    m_arbre->setMinimumWidth(220);

    auto *centre = new QWidget(separation);
    auto *vc = new QVBoxLayout(centre);
    vc->setContentsMargins(10, 10, 10, 10);
    vc->setSpacing(8);
    m_filtres = new QWidget(centre);
    m_filtres->setLayout(new QHBoxLayout);
    m_filtres->layout()->setContentsMargins(0, 0, 0, 0);
    m_filtres->layout()->setSpacing(6);
    vc->addWidget(m_filtres);
    auto *ligneColonnes = new QHBoxLayout;
    ligneColonnes->addWidget(new QLabel(u"Colonnes"_s, centre));
    m_colonnes = new QListWidget(centre);
    m_colonnes->setFlow(QListView::LeftToRight);
    m_colonnes->setMaximumHeight(36);
    m_colonnes->setDragDropMode(QAbstractItemView::NoDragDrop);
    ligneColonnes->addWidget(m_colonnes, 1);
    vc->addLayout(ligneColonnes);
    auto *ligneTris = new QHBoxLayout;
    ligneTris->addWidget(new QLabel(u"Tri"_s, centre));
    m_tris = new QWidget(centre);
    m_tris->setLayout(new QHBoxLayout);
    m_tris->layout()->setContentsMargins(0, 0, 0, 0);
    m_tris->layout()->setSpacing(6);
    ligneTris->addWidget(m_tris, 1);
    m_grouper = new QPushButton(u"Grouper par cette colonne"_s, centre);
    ligneTris->addWidget(m_grouper);
    vc->addLayout(ligneTris);
    m_legende = new QLabel(centre);
    m_legende->setTextFormat(Qt::PlainText);
    vc->addWidget(m_legende);
    m_apercu = new QTableView(centre);
    m_modele = new ModeleApercu(m_apercu);
    m_apercu->setModel(m_modele);
    m_apercu->verticalHeader()->hide();
    m_apercu->setSelectionMode(QAbstractItemView::NoSelection);
    vc->addWidget(m_apercu, 1);

    m_inspecteur = new QWidget(separation);
    m_inspecteur->setMinimumWidth(230);
    auto *fi = new QFormLayout(m_inspecteur);
    m_titre = new QLineEdit(m_inspecteur);
    m_format = new QComboBox(m_inspecteur);
    for (int f = 0; f <= int(ColonneEtat::Format::ouiNon); ++f)
        m_format->addItem(ColonneEtat::brut(ColonneEtat::Format(f)));
    m_alignement = new QComboBox(m_inspecteur);
    for (int a = 0; a <= int(ColonneEtat::Alignement::droite); ++a)
        m_alignement->addItem(ColonneEtat::brut(ColonneEtat::Alignement(a)));
    m_pied = new QComboBox(m_inspecteur);
    m_pied->addItems({u"Aucun"_s, u"Somme"_s, u"Moyenne"_s, u"Nombre"_s, u"Minimum"_s,
                      u"Maximum"_s, u"Texte"_s});
    m_visible = new QCheckBox(u"Afficher la colonne"_s, m_inspecteur);
    fi->addRow(u"Titre"_s, m_titre);
    fi->addRow(u"Format"_s, m_format);
    fi->addRow(u"Alignement"_s, m_alignement);
    fi->addRow(u"Pied"_s, m_pied);
    fi->addRow(m_visible);
    separation->setStretchFactor(1, 1);
    separation->setSizes({260, 700, 250});
    racine->addWidget(separation, 1);

    m_bas = new QWidget(this);
    auto *bas = new QHBoxLayout(m_bas);
    bas->setContentsMargins(12, 8, 12, 8);
    bas->setSpacing(10);
    m_orientation = new QComboBox(m_bas);
    m_orientation->addItems({u"A4 portrait"_s, u"A4 paysage"_s});
    m_orientation->setFixedWidth(130);
    m_ajuster = new QCheckBox(u"Ajuster à la largeur"_s, m_bas);
    auto *cadre = new QPushButton(u"Cadre…"_s, m_bas);
    cadre->setObjectName(u"cadre"_s);
    cadre->setToolTip(u"Titre, texte à droite du titre, traits de colonnes, bas de page"_s);
    connect(cadre, &QPushButton::clicked, this, [this] {
        auto *feuille = new FeuilleCadre(m_saisie->etat().cadre, m_saisie->etat().nom, this);
        feuille->setAttribute(Qt::WA_DeleteOnClose);
        feuille->setWindowModality(Qt::WindowModal);
        connect(feuille, &QDialog::accepted, this, [this, feuille] {
            EtatSpec x = m_saisie->etat();
            x.cadre = feuille->cadre();
            m_saisie->modifier(x);
        });
        feuille->open();
    });
    m_pdf = new QPushButton(u"PDF"_s, m_bas);
    m_xlsx = new QPushButton(u"Excel"_s, m_bas);
    m_csv = new QPushButton(u"CSV"_s, m_bas);
    bas->addWidget(m_orientation);
    bas->addWidget(m_ajuster);
    bas->addWidget(cadre);
    bas->addStretch(1);
    bas->addWidget(m_pdf);
    bas->addWidget(m_xlsx);
    bas->addWidget(m_csv);
    racine->addWidget(m_bas);

    // Edits go through the state as whole definitions.
    const auto changer = [this](const std::function<void(EtatSpec &)> &f) {
        if (m_miseAJour)
            return;
        EtatSpec e = m_saisie->etat();
        f(e);
        m_saisie->modifier(e);
    };
    connect(m_nom, &QLineEdit::textEdited, this, [changer](const QString &t) { changer([&](EtatSpec &e) { e.nom = t; }); });
    connect(m_depuisListe, &QCheckBox::toggled, this, [this](bool oui) { m_saisie->definirDepuisListe(oui); });
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [changer](int i) { changer([&](EtatSpec &e) { e.paysage = i == 1; }); });
    connect(m_ajuster, &QCheckBox::toggled, this, [changer](bool oui) { changer([&](EtatSpec &e) { e.ajuster = oui; }); });
    connect(m_titre, &QLineEdit::textEdited, this, [this](const QString &t) { modifierColonne([&](ColonneEtat &c) { c.titre = t; }); });
    connect(m_format, &QComboBox::activated, this, [this](int i) { modifierColonne([&](ColonneEtat &c) { c.format = ColonneEtat::Format(i); }); });
    connect(m_alignement, &QComboBox::activated, this, [this](int i) { modifierColonne([&](ColonneEtat &c) { c.alignement = ColonneEtat::Alignement(i); }); });
    connect(m_pied, &QComboBox::activated, this, [this](int i) { modifierColonne([&](ColonneEtat &c) { c.pied = ColonneEtat::Pied(i); }); });
    connect(m_visible, &QCheckBox::toggled, this, [this](bool oui) { modifierColonne([&](ColonneEtat &c) { c.visible = oui; }); });
    connect(m_colonnes, &QListWidget::currentRowChanged, this, [this](int ligne) {
        if (m_miseAJour || ligne < 0)
            return;
        choisir(m_colonnes->item(ligne)->data(Qt::UserRole).toString());
    });
    connect(m_grouper, &QPushButton::clicked, this, [this] {
        if (!m_choisie.isEmpty())
            m_saisie->grouper(m_choisie);
    });
    connect(m_arbre, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *i, int) {
        if (m_miseAJour || !(i->flags() & Qt::ItemIsUserCheckable))
            return;
        const QStringList chemin = i->data(0, roleChemin).toStringList();
        const bool present = std::any_of(m_saisie->etat().colonnes.begin(), m_saisie->etat().colonnes.end(),
                                         [&](const ColonneEtat &c) { return c.chemin == chemin; });
        if (present != (i->checkState(0) == Qt::Checked))
            m_saisie->basculerColonne(chemin, i->data(0, roleGenre).toString());
    });
    connect(m_arbre, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *i) {
        if (i->data(0, roleCharge).toBool() || i->data(0, roleTable).toString().isEmpty())
            return;
        i->setData(0, roleCharge, true);
        chargerTable(i, i->data(0, roleTable).toString(), i->data(0, roleChemin).toStringList());
    });
    for (const auto &[format, bouton] : {std::pair{EtatSaisie::Format::pdf, m_pdf},
                                         std::pair{EtatSaisie::Format::xlsx, m_xlsx},
                                         std::pair{EtatSaisie::Format::csv, m_csv}})
        connect(bouton, &QPushButton::clicked, this, [this, f = format] { m_saisie->exporter(f); });
    connect(m_saisie, &EtatSaisie::etatChange, this, &EtatWindow::actualiser);
    connect(m_saisie, &EtatSaisie::apercuChange, this, &EtatWindow::actualiser);
    connect(m_saisie, &EtatSaisie::erreurChange, this, &EtatWindow::actualiser);
    connect(m_saisie, &EtatSaisie::exportChange, this, &EtatWindow::actualiser);
    connect(m_saisie, &EtatSaisie::listeChange, this, [this, supprimer] {
        supprimer->setEnabled(m_saisie->estStocke());
    });
    connect(m_saisie, &EtatSaisie::fermetureDemandee, this, &QWidget::close);
    supprimer->setEnabled(false);

    actualiser();
    chargerTable(nullptr, base, {});
    m_saisie->ouvrir();
}

QPushButton *EtatWindow::boutonExport(EtatSaisie::Format format) const
{
    switch (format) {
    case EtatSaisie::Format::pdf:
        return m_pdf;
    case EtatSaisie::Format::xlsx:
        return m_xlsx;
    case EtatSaisie::Format::csv:
        return m_csv;
    }
    return nullptr;
}

QCoro::Task<> EtatWindow::chargerTable(QTreeWidgetItem *parent, QString table, QStringList chemin)
{
    QPointer<EtatWindow> moi(this);
    const qint64 societe = m_saisie->societe();
    QList<ChampEtat> champs;
    QList<SousChamp> sousChamps;
    try {
        champs = co_await EtatService::shared().chargerChamps(table, societe);
    } catch (const APIError &) {
        // The tree shows what it has; the sub-fields below still come.
    }
    if (!moi)
        co_return;
    sousChamps = co_await EtatService::shared().chargerSousChamps(table, societe);
    if (!moi)
        co_return;
    m_miseAJour = true;
    QTreeWidgetItem *racine = parent ? parent : m_arbre->invisibleRootItem();
    for (const ChampEtat &c : std::as_const(champs)) {
        QTreeWidgetItem *i = feuille(racine, c.nom, chemin + QStringList{c.nom}, c.genre);
        if (c.lien) {
            i->setData(0, roleTable, c.lien->table);
            i->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    }
    for (const FormuleEtat &f : EtatService::shared().formules(table, societe))
        feuille(racine, f.libelle, chemin + QStringList{f.identite()},
                f.type == u"nombre" || f.type == u"date" ? f.type : u"texte"_s);
    for (const SousChamp &s : std::as_const(sousChamps))
        feuille(racine, s.nom, chemin + QStringList{s.cle()}, genreSousChamp(s.type));
    m_miseAJour = false;
    cocherArbre(racine);
}

void EtatWindow::cocherArbre(QTreeWidgetItem *item)
{
    m_miseAJour = true;
    const auto &colonnes = m_saisie->etat().colonnes;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *enfant = item->child(i);
        const QStringList chemin = enfant->data(0, roleChemin).toStringList();
        const bool present = std::any_of(colonnes.begin(), colonnes.end(),
                                         [&](const ColonneEtat &c) { return c.chemin == chemin; });
        enfant->setCheckState(0, present ? Qt::Checked : Qt::Unchecked);
        cocherArbre(enfant);
    }
    m_miseAJour = false;
}

EditeurFiltre *EtatWindow::editerFiltre(const std::optional<FiltreEtat> &filtre, QWidget *ancre)
{
    const EtatSpec &e = m_saisie->etat();
    FiltreEtat f;
    if (filtre) {
        f = *filtre;
    } else {
        f.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.colonne = e.colonnes.isEmpty() ? QString() : e.colonnes.first().id;
        f.op = FiltreEtat::operateurs(e.colonnes.isEmpty() ? u"texte"_s : e.colonnes.first().genre).first();
    }
    QPointer<EtatWindow> moi(this);
    // Applying or removing also closes the popup.
    auto porte = std::make_shared<QPointer<QWidget>>();
    const QString id = f.id;
    auto valider = [moi, id, porte](const FiltreEtat &fini) {
        if (!moi)
            return;
        EtatSpec x = moi->m_saisie->etat();
        bool remplace = false;
        for (FiltreEtat &g : x.filtres)
            if (g.id == id) {
                g = fini;
                remplace = true;
            }
        if (!remplace)
            x.filtres.append(fini);
        moi->m_saisie->modifier(x);
        if (*porte)
            (*porte)->close();
    };
    std::function<void()> retirer;
    if (filtre)
        retirer = [moi, id, porte] {
            if (!moi)
                return;
            EtatSpec x = moi->m_saisie->etat();
            x.filtres.removeIf([&](const FiltreEtat &g) { return g.id == id; });
            moi->m_saisie->modifier(x);
            if (*porte)
                (*porte)->close();
        };
    auto *editeur = new EditeurFiltre(f, e.colonnes, valider, retirer, this);
    *porte = editeur;
    editeur->setWindowFlag(Qt::Popup);
    editeur->setAttribute(Qt::WA_DeleteOnClose);
    if (ancre)
        editeur->move(ancre->mapToGlobal(QPoint(0, ancre->height())));
    editeur->show();
    return editeur;
}

FeuilleSeparateur *EtatWindow::editerTri(const QString &colonne)
{
    const EtatSpec &e = m_saisie->etat();
    const auto tri = std::find_if(e.tris.begin(), e.tris.end(),
                                  [&](const TriEtat &t) { return t.colonne == colonne; });
    if (tri == e.tris.end())
        return nullptr;
    QString titre;
    for (const ColonneEtat &c : e.colonnes)
        if (c.id == colonne) {
            titre = c.titre;
            break;
        }
    auto *feuille = new FeuilleSeparateur(titre, *tri, this);
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    feuille->setWindowModality(Qt::WindowModal);
    connect(feuille, &QDialog::accepted, this, [this, feuille] {
        EtatSpec x = m_saisie->etat();
        for (TriEtat &t : x.tris)
            if (t.colonne == feuille->tri().colonne) {
                t = feuille->tri();
                break;
            }
        m_saisie->modifier(x);
    });
    feuille->open();
    return feuille;
}

void EtatWindow::choisir(const QString &colonne)
{
    m_choisie = colonne;
    actualiserInspecteur();
}

void EtatWindow::modifierColonne(const std::function<void(ColonneEtat &)> &changement)
{
    if (m_miseAJour || m_choisie.isEmpty())
        return;
    EtatSpec e = m_saisie->etat();
    for (ColonneEtat &c : e.colonnes)
        if (c.id == m_choisie)
            changement(c);
    m_saisie->modifier(e);
}

void EtatWindow::actualiserInspecteur()
{
    m_miseAJour = true;
    const ColonneEtat *choisie = nullptr;
    for (const ColonneEtat &c : m_saisie->etat().colonnes)
        if (c.id == m_choisie)
            choisie = &c;
    m_inspecteur->setEnabled(choisie);
    m_grouper->setEnabled(choisie);
    if (choisie) {
        if (m_titre->text() != choisie->titre)
            m_titre->setText(choisie->titre);
        m_format->setCurrentIndex(int(choisie->format));
        m_alignement->setCurrentIndex(int(choisie->alignement));
        m_pied->setCurrentIndex(int(choisie->pied));
        m_visible->setChecked(choisie->visible);
    }
    m_miseAJour = false;
}

void EtatWindow::actualiser()
{
    const EtatSpec &e = m_saisie->etat();
    m_miseAJour = true;
    setWindowTitle(e.nom + u" — "_s + m_saisie->fenetre().onglet
                   + (m_saisie->estModifie() ? u" — Modifié"_s : QString()));
    if (m_nom->text() != e.nom)
        m_nom->setText(e.nom);
    m_depuisListe->setChecked(m_saisie->depuisListe());
    m_orientation->setCurrentIndex(e.paysage ? 1 : 0);
    m_ajuster->setChecked(e.ajuster);
    m_colonnes->clear();
    int ligneChoisie = -1;
    for (const ColonneEtat &c : e.colonnes) {
        auto *i = new QListWidgetItem(c.visible ? c.titre : c.titre + u" (masquée)"_s, m_colonnes);
        i->setData(Qt::UserRole, c.id);
        if (c.id == m_choisie)
            ligneChoisie = m_colonnes->count() - 1;
    }
    m_colonnes->setCurrentRow(ligneChoisie);
    auto *lt = static_cast<QHBoxLayout *>(m_tris->layout());
    while (QLayoutItem *item = lt->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TriEtat &t : e.tris)
        for (const ColonneEtat &c : e.colonnes)
            if (c.id == t.colonne) {
                auto *puce = new QPushButton(c.titre + (t.desc ? u" ↓"_s : u" ↑"_s)
                                                 + (t.separateur ? u" (groupé)"_s : QString()),
                                             m_tris);
                connect(puce, &QPushButton::clicked, this, [this, id = t.colonne] { editerTri(id); });
                lt->addWidget(puce);
            }
    if (e.tris.isEmpty())
        lt->addWidget(new QLabel(u"Aucun tri"_s, m_tris));
    lt->addStretch(1);
    auto *lf = static_cast<QHBoxLayout *>(m_filtres->layout());
    while (QLayoutItem *item = lf->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    lf->addWidget(new QLabel(u"Filtres"_s, m_filtres));
    for (const FiltreEtat &f : e.filtres) {
        auto *puce = new QPushButton(EtatSaisie::texteFiltre(e, f), m_filtres);
        puce->setFlat(false);
        connect(puce, &QPushButton::clicked, this, [this, f, puce] { editerFiltre(f, puce); });
        lf->addWidget(puce);
    }
    auto *ajouter = new QPushButton(u"+ Filtre"_s, m_filtres);
    ajouter->setObjectName(u"ajouterFiltre"_s);
    ajouter->setEnabled(!e.colonnes.isEmpty());
    connect(ajouter, &QPushButton::clicked, this, [this, ajouter] { editerFiltre(std::nullopt, ajouter); });
    lf->addWidget(ajouter);
    lf->addStretch(1);
    m_miseAJour = false;

    m_modele->definir(m_saisie->colonnesVisibles(), m_saisie->lignes());
    m_apercu->clearSpans();
    for (int r = 0; r < m_modele->rowCount(); ++r)
        if (m_modele->lignes()[r].genre == LigneEtat::Genre::entete && m_modele->columnCount() > 1)
            m_apercu->setSpan(r, 0, 1, m_modele->columnCount());
    QString legende;
    if (m_saisie->erreur())
        legende = *m_saisie->erreur();
    else if (m_saisie->chargement())
        legende = u"Chargement…"_s;
    else if (m_saisie->donnees())
        legende = u"Aperçu : "_s + QString::number(m_saisie->donnees()->lignes.size()) + u" sur "_s
                  + QString::number(m_saisie->donnees()->nombre) + u" lignes"_s;
    else
        legende = e.colonnes.isEmpty() ? u"Cochez des champs pour composer l'état."_s : QString();
    m_legende->setText(legende);
    m_legende->setStyleSheet(m_saisie->erreur() ? u"color: #c0392b;"_s : QString());
    m_bas->setEnabled(!m_saisie->colonnesVisibles().isEmpty() && !m_saisie->exportEnCours());
    m_barre->definirEtat(m_saisie->enregistrable(), false);
    actualiserInspecteur();
    cocherArbre(m_arbre->invisibleRootItem());
}

#include "moc_EtatWindow.cpp"
