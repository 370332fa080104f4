#include "reglements/ReglementFicheWindow.h"

#include "commun/Alerte.h"
#include "commun/TexteChamp.h"
#include "compta/ChampDateCompta.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/FermetureFiche.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ZoneTexte.h"
#include "infos/DonneesFicheView.h"

#include "DateFrancaise.h"
#include "FilmFormat.h"
#include "TacheDetachee.h"
#include "TextesCellules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *valeur(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QFormLayout *grille(int vertical)
{
    auto *g = new QFormLayout;
    g->setLabelAlignment(Qt::AlignRight);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(vertical);
    return g;
}

} // namespace

ReglementFicheWindow::ReglementFicheWindow(const FenetreReglement &fenetre,
                                           EtatReglementFiche::Environnement env, Vues vues,
                                           QWidget *parent)
    : QWidget(parent), m_vues(std::move(vues)), m_controleur(new ControleurFermetureFiche(this))
{
    QPointer<ReglementFicheWindow> moi(this);
    if (!env.fermer)
        env.fermer = [moi] {
            if (moi)
                moi->close();
        };
    if (!env.parent)
        env.parent = [moi]() -> QWidget * { return moi; };
    if (!env.demanderNavigation)
        env.demanderNavigation = [moi]() -> QCoro::Task<EtatReglementFiche::Choix> {
            Alerte::Question q;
            q.titre = u"Enregistrer les modifications du réglement ?"_s;
            q.boutons = {u"Enregistrer"_s, u"Ne pas enregistrer"_s, u"Annuler"_s};
            QCoro::Task<int> t = Alerte::demander(q, moi);
            const int r = co_await std::move(t);
            co_return r == 0   ? EtatReglementFiche::Choix::enregistrer
                   : r == 1 ? EtatReglementFiche::Choix::nePasEnregistrer
                            : EtatReglementFiche::Choix::annuler;
        };
    m_etat = new EtatReglementFiche(fenetre.id, std::move(env), this);
    setMinimumHeight(600);

    m_controleur->modifiee = [this] { return m_etat->modifiee(); };
    m_controleur->enregistrement = [this] { return m_etat->enregistrement(); };
    m_controleur->enregistrer = [this] { return m_etat->enregistrer(false); };
    new FermetureFiche(*m_controleur, this);

    m_barre = new BarreOutilsFiche(u"Réglement"_s, this);
    m_barre->definirNavigation(true, false);
    m_barre->definirEnregistrer([this] {
        lancerDetache([](EtatReglementFiche *e) -> QCoro::Task<> { co_await e->enregistrer(true); }(m_etat));
    });
    auto *actions = new QWidget;
    auto *rangActions = new QHBoxLayout(actions);
    rangActions->setContentsMargins(0, 0, 0, 0);
    m_supprimer = new QPushButton(u"Supprimer"_s);
    m_supprimer->setObjectName(u"supprimer"_s);
    m_supprimer->setToolTip(
        u"Supprimer le réglement : le solde des factures et commandes réglées est recalculé"_s);
    rangActions->addWidget(m_supprimer);
    // The data sheet of the payment asked for.
    m_donnees = DonneesFicheView::bouton(
        u"Réglements"_s, [this] { return m_etat->idCourant(); }, [this] { return m_etat->societe(); },
        actions);
    rangActions->addWidget(m_donnees);
    m_barre->definirActions(actions);
    connect(m_supprimer, &QPushButton::clicked, this, [this] { lancerDetache(m_etat->supprimer()); });

    m_pages = new QStackedWidget;
    m_attente = new QLabel(u"Chargement…"_s);
    m_attente->setAlignment(Qt::AlignCenter);
    m_indisponible = new QLabel;
    m_indisponible->setTextFormat(Qt::PlainText);
    m_indisponible->setAlignment(Qt::AlignCenter);
    m_indisponible->setWordWrap(true);
    m_pages->addWidget(m_attente);
    m_pages->addWidget(m_indisponible);

    auto *formulaire = new QWidget;
    auto *colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(16);
    auto *haut = new QHBoxLayout;
    haut->setSpacing(28);
    auto *gauche = grille(9);
    m_client = valeur(formulaire);
    QFont gras = m_client->font();
    gras.setWeight(QFont::DemiBold);
    m_client->setFont(gras);
    m_date = new ChampDateCompta(true);
    m_montant = valeur(formulaire);
    m_montant->setFont(gras);
    m_frais = new QLineEdit;
    m_frais->setObjectName(u"frais"_s);
    m_frais->setFixedWidth(110);
    m_frais->setAlignment(Qt::AlignRight);
    m_mode = new QComboBox;
    m_impaye = new QCheckBox(u"Impayé"_s);
    gauche->addRow(u"Client :"_s, m_client);
    gauche->addRow(u"Date réception :"_s, m_date);
    gauche->addRow(u"Montant :"_s, m_montant);
    gauche->addRow(u"Frais :"_s, m_frais);
    gauche->addRow(u"Mode :"_s, m_mode);
    gauche->addRow(QString(), m_impaye);
    auto *droite = grille(9);
    m_numero = new QLineEdit;
    m_numero->setFixedWidth(180);
    m_banque = new QLineEdit;
    m_banque->setFixedWidth(150);
    m_departement = new QLineEdit;
    m_departement->setFixedWidth(60);
    auto *banque = new QHBoxLayout;
    banque->addWidget(m_banque);
    banque->addWidget(new QLabel(u"Département :"_s));
    banque->addWidget(m_departement);
    m_payeur = new QLineEdit;
    m_payeur->setFixedWidth(180);
    m_commentaires = new ZoneTexte(nullptr, 90);
    m_commentaires->setFixedWidth(340);
    droite->addRow(u"Numéro de l'effet :"_s, m_numero);
    droite->addRow(u"Banque client :"_s, banque);
    droite->addRow(u"Payeur :"_s, m_payeur);
    droite->addRow(u"Commentaires :"_s, m_commentaires);
    haut->addLayout(gauche);
    haut->addLayout(droite);
    haut->addStretch();
    colonne->addLayout(haut);

    auto *section = new QGroupBox;
    auto *sectionColonne = new QVBoxLayout(section);
    auto *entete = new QHBoxLayout;
    m_titreEncaissement = new QLabel(u"Encaissement"_s);
    QFont titre = m_titreEncaissement->font();
    titre.setBold(true);
    m_titreEncaissement->setFont(titre);
    m_effacer = new QPushButton(u"Effacer l'encaissement"_s);
    m_effacer->setObjectName(u"effacer"_s);
    m_effacer->setToolTip(u"Supprime la date de banque, la remise et la banque ; les anciennes "
                          u"valeurs sont consignées dans les commentaires"_s);
    m_efface = new QLabel(u"effacé à l'enregistrement"_s);
    m_efface->setForegroundRole(QPalette::PlaceholderText);
    entete->addWidget(m_titreEncaissement);
    entete->addWidget(m_effacer);
    entete->addWidget(m_efface);
    entete->addStretch();
    sectionColonne->addLayout(entete);
    auto *grilles = new QHBoxLayout;
    grilles->setSpacing(28);
    auto *depot = grille(7);
    m_dateBanque = valeur(section);
    m_remise = valeur(section);
    m_surBanque = valeur(section);
    depot->addRow(u"Date banque :"_s, m_dateBanque);
    depot->addRow(u"Référence remise :"_s, m_remise);
    depot->addRow(u"Sur la banque :"_s, m_surBanque);
    auto *transmission = grille(7);
    m_fichier = valeur(section);
    m_releve = valeur(section);
    m_solde = valeur(section);
    m_compteEcart = valeur(section);
    transmission->addRow(u"Télétransmission :"_s, m_fichier);
    transmission->addRow(u"N° de relevé :"_s, m_releve);
    transmission->addRow(u"Solde non affecté :"_s, m_solde);
    transmission->addRow(u"Compte d'écart :"_s, m_compteEcart);
    grilles->addLayout(depot);
    grilles->addLayout(transmission);
    grilles->addStretch();
    sectionColonne->addLayout(grilles);
    colonne->addWidget(section);

    auto *detail = new QVBoxLayout;
    detail->setSpacing(6);
    auto *titreDetail = new QLabel(u"Détail du réglement"_s);
    titreDetail->setFont(titre);
    detail->addWidget(titreDetail);
    m_detail = TableReglements::creer({{u"Pièce"_s, 0},
                                       {u"Date"_s, 70, Qt::AlignCenter},
                                       {u"TTC"_s, 100, Qt::AlignRight | Qt::AlignVCenter},
                                       {u"Reste dû"_s, 100, Qt::AlignRight | Qt::AlignVCenter},
                                       {u"Réglé"_s, 100, Qt::AlignRight | Qt::AlignVCenter}},
                                      formulaire);
    m_detail.vue->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_detail.vue->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detail.vue->setMinimumHeight(140);
    m_detail.vue->setContextMenuPolicy(Qt::CustomContextMenu);
    m_aucune = new QLabel(u"Aucune pièce réglée"_s, m_detail.vue->viewport());
    m_aucune->setForegroundRole(QPalette::PlaceholderText);
    detail->addWidget(m_detail.vue);
    auto *pied = new QHBoxLayout;
    auto *aide = new QLabel(u"Double-clic : ouvrir la pièce"_s);
    aide->setForegroundRole(QPalette::PlaceholderText);
    m_total = valeur(formulaire);
    m_total->setFont(gras);
    pied->addWidget(aide);
    pied->addStretch();
    pied->addWidget(m_total);
    detail->addLayout(pied);
    colonne->addLayout(detail);
    colonne->addStretch();
    connect(m_detail.vue, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { ouvrirLigne(i.row()); });
    connect(m_detail.vue, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        // The first line of the selection, in table order.
        int premiere = -1;
        for (const QModelIndex &i : m_detail.vue->selectionModel()->selectedRows())
            if (premiere < 0 || i.row() < premiere)
                premiere = i.row();
        if (premiere < 0 || premiere >= m_etat->detail().size())
            return;
        const bool facture = m_etat->detail().at(premiere).table == u"Factures"_s;
        QMenu menu(this);
        menu.addAction(facture ? u"Ouvrir la facture"_s : u"Ouvrir la commande"_s, this,
                       [this, premiere] { ouvrirLigne(premiere); });
        menu.exec(m_detail.vue->viewport()->mapToGlobal(p));
    });

    auto *defilement = new QScrollArea;
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(formulaire);
    auto *page = new QWidget;
    auto *pageColonne = new QVBoxLayout(page);
    pageColonne->setContentsMargins(0, 0, 0, 0);
    pageColonne->addWidget(new DefilementHorizontal(defilement, 820, page), 1);
    m_erreur = valeur(page);
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #c0392b; padding: 8px"_s);
    pageColonne->addWidget(m_erreur);
    m_pages->addWidget(page);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    racine->addWidget(m_barre);
    racine->addWidget(m_etat->origine().bandeau(this));
    racine->addWidget(m_pages, 1);

    connect(m_date, &ChampDateCompta::dateModifiee, this,
            [this](const std::optional<QDate> &d) { modifier([&](ReglementSaisie &v) { v.date = d; }); });
    const auto lier = [this](QLineEdit *champ, QString ReglementSaisie::*membre) {
        connect(champ, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
            modifier([&](ReglementSaisie &v) { v.*membre = t; });
        });
    };
    lier(m_frais, &ReglementSaisie::frais);
    lier(m_numero, &ReglementSaisie::numero);
    lier(m_banque, &ReglementSaisie::banque);
    lier(m_departement, &ReglementSaisie::departement);
    lier(m_payeur, &ReglementSaisie::payeur);
    connect(m_commentaires, &ZoneTexte::texteChange, this, [this](const QString &t) {
        modifier([&](ReglementSaisie &v) { v.commentaires = t; });
    });
    connect(m_mode, &QComboBox::activated, this, [this] {
        const QString m = m_mode->currentData().toString();
        modifier([&](ReglementSaisie &v) { v.mode = m; });
    });
    connect(m_impaye, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](ReglementSaisie &v) { v.impaye = c; }); });
    connect(m_effacer, &QPushButton::clicked, this, [this] { lancerDetache(demanderEffacement()); });
    connect(m_etat, &EtatReglementFiche::change, this, &ReglementFicheWindow::actualiser);
    actualiser();
}

void ReglementFicheWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_charge) {
        m_charge = true;
        lancerDetache(m_etat->charger());
    }
}

void ReglementFicheWindow::modifier(const std::function<void(ReglementSaisie &)> &f)
{
    ReglementSaisie v = m_etat->v();
    f(v);
    m_etat->setV(v);
}

QCoro::Task<> ReglementFicheWindow::demanderEffacement()
{
    QPointer<ReglementFicheWindow> moi(this);
    Alerte::Question q;
    q.titre = u"Supprimer les informations d'encaissement ?"_s;
    q.message = u"La date de banque, la remise et la banque seront effacées à l'enregistrement et "
                u"consignées dans les commentaires ; le réglement pourra être encaissé à nouveau."_s;
    q.boutons = {u"Effacer"_s, u"Annuler"_s};
    QCoro::Task<int> t = Alerte::demander(q, this);
    const int r = co_await std::move(t);
    if (moi && r == 0)
        modifier([](ReglementSaisie &v) { v.effacerEncaissement = true; });
}

void ReglementFicheWindow::ouvrirLigne(int rangee)
{
    const auto &detail = m_etat->detail();
    if (rangee < 0 || rangee >= detail.size() || !m_vues.ouvrirPiece)
        return;
    const auto &l = detail.at(rangee);
    m_vues.ouvrirPiece(FenetreDevis{l.piece, std::nullopt, l.table});
}

void ReglementFicheWindow::actualiser()
{
    const EtatReglementFiche &e = *m_etat;
    const FormatMonnaie format = e.format();
    setWindowTitle(e.titre() + (e.modifiee() ? u" — Modifié"_s : QString()));
    m_barre->definirEtat(e.modifiee(), e.enregistrement());
    const auto [precedent, suivant] = e.voisins();
    BarreOutilsFiche::Deplacements d;
    if (precedent)
        d.precedent = [this, id = *precedent] { lancerDetache(m_etat->aller(id)); };
    if (suivant)
        d.suivant = [this, id = *suivant] { lancerDetache(m_etat->aller(id)); };
    m_barre->definirDeplacements(d);
    m_supprimer->setEnabled(e.courantAffiche() && !e.enregistrement());
    DonneesFicheView::actualiser(m_donnees);
    const auto &fiche = e.fiche();
    if (!fiche) {
        m_indisponible->setText(u"Réglement indisponible\n\n"_s + e.erreur().value_or(QString()));
        m_pages->setCurrentIndex(e.erreur() ? 1 : 0);
        return;
    }
    m_pages->setCurrentIndex(2);
    const ReglementSaisie &v = e.v();
    m_client->setText(fiche->client);
    if (!m_date->hasFocus() || !m_date->date())
        m_date->setDate(v.date);
    m_montant->setText(format.texte(fiche->montant));
    remplacerTexte(m_frais, v.frais);
    {
        const QSignalBlocker b(m_mode);
        m_mode->clear();
        m_mode->addItem(u"—"_s, QString());
        if (!v.mode.isEmpty() && !e.modes().contains(v.mode))
            m_mode->addItem(v.mode, v.mode);
        for (const QString &m : e.modes())
            m_mode->addItem(m, m);
        m_mode->setCurrentIndex(m_mode->findData(v.mode));
    }
    m_impaye->setChecked(v.impaye);
    remplacerTexte(m_numero, v.numero);
    remplacerTexte(m_banque, v.banque);
    remplacerTexte(m_departement, v.departement);
    remplacerTexte(m_payeur, v.payeur);
    if (m_commentaires->texte() != v.commentaires)
        m_commentaires->definirTexte(v.commentaires);
    const bool affiche = e.encaissementAffiche();
    m_effacer->setVisible(affiche);
    m_efface->setVisible(v.effacerEncaissement);
    const auto dateBanque = FilmFormat::date(fiche->dateBanque);
    m_dateBanque->setText(affiche && dateBanque
                              ? DateFrancaise::complete(*dateBanque)
                              : QString());
    m_remise->setText(affiche ? fiche->remise : QString());
    QStringList banque;
    if (!fiche->banqueCompte.isEmpty())
        banque.append(fiche->banqueCompte);
    if (!fiche->compte.isEmpty())
        banque.append(u'(' + fiche->compte + u')');
    m_surBanque->setText(affiche ? banque.join(u' ') : QString());
    m_fichier->setText(fiche->fichier);
    m_releve->setText(fiche->releve ? QString::number(fiche->releve) : QString());
    m_solde->setText(format.texte(fiche->solde, true));
    m_compteEcart->setText(fiche->compteEcart);
    QList<QStringList> lignes;
    for (const auto &l : e.detail())
        lignes.append({(l.table == u"Factures"_s ? u"Facture "_s : u"Commande "_s) + l.numero,
                       FilmFormat::date(l.date).value_or(QDate()).toString(u"dd/MM/yy"_s),
                       format.texte(l.ttc), format.texte(l.solde), format.texte(l.montant)});
    TableReglements::remplir(m_detail, lignes);
    m_aucune->setVisible(e.detail().isEmpty());
    m_aucune->adjustSize();
    m_aucune->move((m_detail.vue->viewport()->width() - m_aucune->width()) / 2,
                   (m_detail.vue->viewport()->height() - m_aucune->height()) / 2);
    m_total->setText(u"Total affecté : "_s + format.texte(e.totalAffecte()));
    m_erreur->setText(e.erreur().value_or(QString()));
    m_erreur->setVisible(e.erreur().has_value());
}

#include "moc_ReglementFicheWindow.cpp"
