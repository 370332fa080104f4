#include "produits/FenetreProduitVue.h"

#include "commun/TexteSecondaire.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"
#include "gestion/OrigineFiche.h"

#include <QCheckBox>
#include <QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A label column of fixed width, its text followed by " :" and aligned on the field.
QWidget *ligneLibellee(const QString &libelle, int largeur, QWidget *contenu, QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    auto *h = new QHBoxLayout(ligne);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto *l = new QLabel(libelle.isEmpty() ? QString() : libelle + u" :"_s, ligne);
    l->setTextFormat(Qt::PlainText);
    l->setFixedWidth(largeur);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rendreSecondaire(l);
    h->addWidget(l);
    // A field of fixed width keeps to the left; the others take the row.
    if (contenu->maximumWidth() < QWIDGETSIZE_MAX) {
        h->addWidget(contenu);
        h->addStretch(1);
    } else {
        h->addWidget(contenu, 1);
    }
    return ligne;
}

QLabel *secondaire(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    l->setTextFormat(Qt::PlainText);
    rendreSecondaire(l);
    return l;
}

} // namespace

FenetreProduitVue::FenetreProduitVue(FenetreProduit fenetre, ProduitWindow::Environnement environnement,
                                     QWidget *parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_garde = new ControleurFermetureFiche(this);
    if (!environnement.fermerFenetre)
        environnement.fermerFenetre = [this] { close(); };
    if (!environnement.confirmerDepart)
        environnement.confirmerDepart = [this] { return demanderDepart(); };
    m_etat = new ProduitWindow(fenetre, std::move(environnement), this);

    m_garde->modifiee = [this] { return m_etat->modifiee(); };
    m_garde->enregistrement = [this] { return m_etat->enregistrement; };
    m_garde->enregistrer = [this] { return m_etat->enregistrer(false); };
    m_garde->fermer = [this] {
        m_etat->fermer(m_etat->modifiee());
        close();
    };

    m_barre = new BarreOutilsFiche(u"Produit"_s, this);
    m_barre->definirNavigation(true, false);
    m_barre->definirEnregistrer([this] { m_etat->enregistrer(true); });
    addToolBar(m_barre);

    m_faces = new QStackedWidget(this);
    auto *chargement = new QLabel(u"Chargement…"_s, m_faces);
    chargement->setAlignment(Qt::AlignCenter);
    m_faces->addWidget(chargement);
    auto *indispo = new QWidget(m_faces);
    auto *vi = new QVBoxLayout(indispo);
    vi->addStretch();
    auto *titre = new QLabel(u"Produit indisponible"_s, indispo);
    QFont ft = titre->font();
    ft.setPointSizeF(ft.pointSizeF() * 1.4);
    ft.setBold(true);
    titre->setFont(ft);
    titre->setAlignment(Qt::AlignCenter);
    vi->addWidget(titre);
    m_indisponible = secondaire(QString(), indispo);
    m_indisponible->setAlignment(Qt::AlignCenter);
    m_indisponible->setWordWrap(true);
    vi->addWidget(m_indisponible);
    vi->addStretch();
    m_faces->addWidget(indispo);
    m_faces->addWidget(construireFiche());
    setCentralWidget(m_faces);
    new FermetureFiche(*m_garde, m_faces);
    setMinimumHeight(700);

    connect(m_etat, &ProduitWindow::change, this, &FenetreProduitVue::actualiser);
    if (m_etat->origine())
        connect(m_etat->origine(), &OrigineFiche::validiteChange, this, &FenetreProduitVue::actualiser);
    actualiser();
}

FenetreProduitVue::~FenetreProduitVue() = default;

int FenetreProduitVue::face() const
{
    return m_faces->currentIndex();
}

void FenetreProduitVue::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (std::exchange(m_demarre, true))
        return;
    m_etat->chargementInitial();
}

QWidget *FenetreProduitVue::construireFiche()
{
    auto *defilement = new QScrollArea(m_faces);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(defilement);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(14);
    if (m_etat->origine())
        v->addWidget(m_etat->origine()->bandeau(page));
    v->addWidget(blocGeneral());
    m_onglets = new QTabBar(page);
    m_onglets->setExpanding(false);
    m_onglets->setAccessibleName(u"Onglet"_s);
    m_onglets->addTab(u"Détail"_s);
    // A short window scrolls its page rather than squeezing the tab bar away.
    m_onglets->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_onglets->setMinimumHeight(m_onglets->sizeHint().height());
    connect(m_onglets, &QTabBar::currentChanged, this, [this](int i) {
        if (i < 0)
            return;
        m_etat->onglet = m_onglets->tabText(i);
        actualiserOnglet();
    });
    v->addWidget(m_onglets);
    m_contenuOnglet = new QVBoxLayout;
    m_contenuOnglet->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_contenuOnglet);
    m_erreur = new QLabel(page);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    QPalette p = m_erreur->palette();
    p.setColor(QPalette::WindowText, QColor(0xd7, 0x26, 0x26));
    m_erreur->setPalette(p);
    v->addWidget(m_erreur);
    v->addStretch();
    defilement->setWidget(page);
    return defilement;
}

QLineEdit *FenetreProduitVue::ligneEdition(const QString &colonne, int largeur)
{
    auto *e = new QLineEdit;
    if (largeur > 0)
        e->setFixedWidth(largeur);
    e->setAccessibleName(colonne);
    // Only the user's typing writes back: a value installed by the program is not an edit.
    connect(e, &QLineEdit::textEdited, this, [this, colonne](const QString &t) { m_etat->ecrire(colonne, t); });
    m_champs.insert(colonne, e);
    return e;
}

QCheckBox *FenetreProduitVue::caseColonne(const QString &colonne, const QString &titre)
{
    auto *c = new QCheckBox(titre);
    connect(c, &QCheckBox::clicked, this,
            [this, colonne](bool coche) { m_etat->ecrire(colonne, coche ? u"1"_s : u"0"_s); });
    m_cases.insert(colonne, c);
    return c;
}

QWidget *FenetreProduitVue::blocGeneral()
{
    auto *bloc = new QWidget;
    auto *h = new QHBoxLayout(bloc);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(24);
    auto *gauche = new QWidget(bloc);
    gauche->setMinimumWidth(500);
    auto *g = new QVBoxLayout(gauche);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(8);
    auto *reference = new QWidget(gauche);
    auto *hr = new QHBoxLayout(reference);
    hr->setContentsMargins(0, 0, 0, 0);
    hr->addWidget(ligneEdition(u"Référence"_s, 160));
    hr->addWidget(secondaire(u"Code barre :"_s, reference));
    hr->addWidget(ligneEdition(u"Code Barre"_s, 130));
    hr->addWidget(secondaire(u"Ordre :"_s, reference));
    hr->addWidget(ligneEdition(u"Ordre"_s, 50));
    hr->addStretch();
    g->addWidget(ligneLibellee(u"Référence"_s, 90, reference, gauche));
    g->addWidget(ligneLibellee(u"Désignation"_s, 90, ligneEdition(u"Désignation"_s), gauche));
    g->addWidget(ligneLibellee(u"Résumé"_s, 90, ligneEdition(u"Résumé"_s), gauche));
    m_stock = secondaire(QString(), gauche);
    g->addWidget(ligneLibellee(QString(), 90, m_stock, gauche));
    h->addWidget(gauche, 1);

    auto *droite = new QWidget(bloc);
    droite->setFixedWidth(260);
    auto *grille = new QGridLayout(droite);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(14);
    grille->setVerticalSpacing(6);
    const QList<std::pair<QString, QString>> paires = {
        {u"Online"_s, u"Vente en ligne"_s}, {u"En avant"_s, u"Nous consulter"_s},
        {u"Sans port"_s, u"Hors catalogue"_s}, {u"Location"_s, u"Sérialisation"_s}};
    int r = 0;
    for (const auto &[a, b] : paires) {
        grille->addWidget(caseColonne(a, a), r, 0);
        grille->addWidget(caseColonne(b, b), r, 1);
        ++r;
    }
    grille->addWidget(caseColonne(u"Prestation"_s, u"Prestation"_s), r++, 0, 1, 2);
    grille->addWidget(caseColonne(u"Achats"_s, u"Achats"_s), r++, 0, 1, 2);
    grille->addWidget(caseColonne(u"DB-TVAFrance"_s, u"TVA France"_s), r++, 0, 1, 2);
    h->addWidget(droite, 0, Qt::AlignTop);
    return bloc;
}

QWidget *FenetreProduitVue::ongletDetail()
{
    auto *w = new QWidget;
    auto *g = new QVBoxLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(8);
    auto *prix = new QWidget(w);
    auto *hp = new QHBoxLayout(prix);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->addWidget(ligneEdition(u"Prix Vente HT"_s, 110));
    hp->addWidget(secondaire(u"TTC :"_s, prix));
    hp->addWidget(ligneEdition(u"Prix Vente TTC"_s, 110));
    hp->addStretch();
    g->addWidget(ligneLibellee(u"Prix HT"_s, 130, prix, w));
    for (const QString &c : {u"Poids"_s, u"Ecotaxe"_s, u"Conditionnement"_s, u"Stock minimum"_s,
                             u"Stock maximum"_s, u"Unité"_s})
        g->addWidget(ligneLibellee(c, 130, ligneEdition(c, 160), w));
    return w;
}

QWidget *FenetreProduitVue::ongletListe(const QList<std::pair<QString, QString>> &colonnes,
                                        const QList<LigneBrute> &lignes)
{
    auto *t = new QTableWidget(int(lignes.size()), int(colonnes.size()));
    QStringList titres;
    for (const auto &c : colonnes)
        titres.append(c.second);
    t->setHorizontalHeaderLabels(titres);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < lignes.size(); ++i)
        for (int j = 0; j < colonnes.size(); ++j)
            t->setItem(i, j, new QTableWidgetItem(lignes.at(i).texte(colonnes.at(j).first)));
    t->setMinimumHeight(200);
    return t;
}

void FenetreProduitVue::actualiserOnglet()
{
    const QString onglet = m_etat->onglet;
    if (onglet == m_ongletAffiche && m_ongletCourant)
        return;
    if (m_ongletCourant) {
        // Its fields leave the map with it.
        for (auto it = m_champs.begin(); it != m_champs.end();) {
            if (m_ongletCourant->isAncestorOf(it.value()))
                it = m_champs.erase(it);
            else
                ++it;
        }
        m_ongletCourant->hide();
        m_ongletCourant->deleteLater();
        m_ongletCourant = nullptr;
    }
    m_ongletAffiche = onglet;
    QWidget *contenu = nullptr;
    if (onglet == u"Détail"_s) {
        contenu = ongletDetail();
    } else if (onglet == "Auteurs"_L1 && m_etat->reponse) {
        contenu = ongletListe({{u"Nom"_s, u"Auteur"_s}, {u"Commentaires"_s, u"Commentaires"_s}},
                              m_etat->reponse->auteurs);
    } else {
        contenu = secondaire(u"Onglet « "_s + onglet + u" » : bientôt disponible."_s, nullptr);
    }
    m_ongletCourant = contenu;
    m_contenuOnglet->addWidget(contenu);
    actualiser();
}

void FenetreProduitVue::actualiser()
{
    const ProduitWindow &e = *m_etat;
    if (e.reponse && e.reponse->produit)
        m_faces->setCurrentIndex(2);
    else if (e.erreur)
        m_faces->setCurrentIndex(1);
    else
        m_faces->setCurrentIndex(0);
    m_indisponible->setText(e.erreur.value_or(QString()));
    setWindowTitle(e.modifiee() ? e.titreFenetre() + u" — Modifié"_s : e.titreFenetre());
    m_barre->definirEtat(e.modifiee(), e.enregistrement);
    const auto [precedent, suivant] = e.voisins();
    BarreOutilsFiche::Deplacements d;
    if (precedent)
        d.precedent = [this, id = *precedent] { m_etat->allerA(id); };
    if (suivant)
        d.suivant = [this, id = *suivant] { m_etat->allerA(id); };
    m_barre->definirDeplacements(d);

    const QStringList onglets = e.onglets();
    bool memes = m_onglets->count() == onglets.size();
    for (int i = 0; memes && i < onglets.size(); ++i)
        memes = m_onglets->tabText(i) == onglets.at(i);
    if (!memes) {
        const QSignalBlocker bloque(m_onglets);
        while (m_onglets->count() > 0)
            m_onglets->removeTab(0);
        for (const QString &o : onglets)
            m_onglets->addTab(o);
    }
    {
        const QSignalBlocker bloque(m_onglets);
        m_onglets->setCurrentIndex(int(onglets.indexOf(e.onglet)));
    }
    if (e.onglet != m_ongletAffiche || !m_ongletCourant) {
        actualiserOnglet();
        return;
    }

    for (auto it = m_champs.begin(); it != m_champs.end(); ++it) {
        QLineEdit *champ = it.value();
        const QString texte = e.valeur(it.key());
        if (champ->text() != texte)
            champ->setText(texte);
        const bool invalide = e.champsInvalides.contains(it.key());
        if (champ->property("invalide").toBool() != invalide) {
            champ->setProperty("invalide", invalide);
            champ->setStyleSheet(invalide ? u"QLineEdit { border: 1px solid #d72626; }"_s : QString());
        }
    }
    for (auto it = m_cases.begin(); it != m_cases.end(); ++it)
        it.value()->setChecked(e.valeur(it.key()) == u"1"_s);
    if (e.reponse)
        m_stock->setText(u"Stock : "_s + QLocale(QLocale::French).toString(e.reponse->stock));
    m_erreur->setText(e.erreur.value_or(QString()));
    m_erreur->setVisible(e.erreur.has_value());
}

QCoro::Task<ProduitWindow::Environnement::Choix> FenetreProduitVue::demanderDepart()
{
    using Choix = ProduitWindow::Environnement::Choix;
    QPointer<QMessageBox> boite = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                                  ControleurFermetureFiche::texteQuestion,
                                                  QMessageBox::NoButton, this);
    boite->setInformativeText(ControleurFermetureFiche::texteInformatif);
    boite->setTextFormat(Qt::PlainText);
    QPushButton *enregistrer = boite->addButton(u"Enregistrer"_s, QMessageBox::AcceptRole);
    QPushButton *abandonner = boite->addButton(u"Ne pas enregistrer"_s, QMessageBox::DestructiveRole);
    boite->addButton(u"Annuler"_s, QMessageBox::RejectRole);
    boite->setDefaultButton(enregistrer);
    boite->setWindowModality(Qt::WindowModal);
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->open();
    co_await qCoro(boite.data(), &QMessageBox::finished);
    if (!boite)
        co_return Choix::annuler;
    QAbstractButton *clique = boite->clickedButton();
    if (clique == enregistrer)
        co_return Choix::enregistrer;
    if (clique == abandonner)
        co_return Choix::nePasEnregistrer;
    co_return Choix::annuler;
}

#include "moc_FenetreProduitVue.cpp"
