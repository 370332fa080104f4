#include "documents/DevisWindow.h"

#include "commun/Alerte.h"
#include "commun/Icones.h"
#include "commun/Icone4D.h"
#include "commun/Raccourcis.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteMenu.h"
#include "commun/ValeursFocalisees.h"
#include "documents/ChangementNumeroView.h"
#include "documents/AdressesDocument.h"
#include "documents/DevisFenetreStore.h"
#include "documents/ListesBas.h"
#include "documents/PieceOriginaleAchat.h"
#include "documents/SuiviGeodis.h"
#include "documents/TransportGeodis.h"
#include "documents/TotauxAchat.h"
#include "gestion/DefilementHorizontal.h"
#include "Horodatage.h"
#include "TacheDetachee.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/BoutonAere.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ZoneTexte.h"
#include "impression/EnvoiMailView.h"
#include "impression/ImpressionService.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString bientot = u"bientôt disponible"_s;

QLabel *texte(const QString &t, QWidget *parent, const QString &nom = {})
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    if (!nom.isEmpty())
        l->setObjectName(nom);
    return l;
}

// A combo box listing `offerts` after an empty choice, keeping `courant` selectable (second)
// even when no longer offered.
void remplirChoix(QComboBox *c, const QStringList &offerts, const QString &courant)
{
    const QSignalBlocker b(c);
    QStringList elements{QString()};
    if (!courant.isEmpty() && !offerts.contains(courant))
        elements.append(courant);
    elements += offerts;
    if (elements != [c] {
            QStringList l;
            for (int i = 0; i < c->count(); ++i)
                l.append(c->itemText(i));
            return l;
        }()) {
        c->clear();
        c->addItems(elements);
    }
    c->setCurrentText(courant);
}

void remplirLigne(QLineEdit *e, const QString &valeur)
{
    if (e && !e->hasFocus() && e->text() != valeur) {
        const QSignalBlocker b(e);
        e->setText(valeur);
    }
}

// One amount row of a totals column: the label, a space, the value (bold when asked).
std::tuple<QHBoxLayout *, QLabel *, QLabel *> rangeeMontant(QVBoxLayout *pile, QWidget *cadre,
                                                            const QString &libelle,
                                                            const QString &nom, bool gras)
{
    auto *l = new QHBoxLayout;
    auto *etiquette = texte(libelle, cadre);
    etiquette->setStyleSheet(u"color: palette(mid);"_s);
    l->addWidget(etiquette);
    l->addStretch();
    auto *valeur = texte(QString(), cadre, nom);
    if (gras)
        valeur->setStyleSheet(u"font-weight: bold;"_s);
    l->addWidget(valeur);
    pile->addLayout(l);
    return {l, etiquette, valeur};
}

// A margin rate with at most one decimal, in the user's locale.
QString texteTaux(double taux)
{
    return QLocale().toString(std::round(taux * 10) / 10, 'g', 15);
}

// A read-only date of the header: two-digit day, month and year whatever the locale.
QString dateCourte(const std::optional<QDate> &date)
{
    return date ? date->toString(u"dd/MM/yy"_s) : QString();
}

void cocher(QCheckBox *c, bool valeur)
{
    if (c && c->isChecked() != valeur) {
        const QSignalBlocker b(c);
        c->setChecked(valeur);
    }
}

} // namespace

DevisWindow::DevisWindow(FenetreDevis fenetre, DevisSaisie::Environnement environnement, Vues vues,
                         QWidget *parent)
    : QWidget(parent), m_vues(std::move(vues))
{
    setObjectName(u"DevisWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DevisWindow> moi(this);
    if (!environnement.confirmer)
        environnement.confirmer = [moi](QString message, QString info, bool) -> QCoro::Task<bool> {
            Alerte::Question q{message, info, {u"Dénuméroter"_s, u"Annuler"_s}, {}};
            const int r = co_await Alerte::demander(q, moi);
            co_return r == 0;
        };
    if (!environnement.alerter)
        environnement.alerter = [moi](QString message, QString info) {
            Alerte::Question q{message, info, {u"OK"_s}, {}};
            Alerte::demander(q, moi);
        };
    if (!environnement.demanderEnregistrement)
        environnement.demanderEnregistrement =
            [moi]() -> QCoro::Task<DevisSaisie::ChoixEnregistrement> {
            Alerte::Question q{ControleurFermetureFiche::texteQuestion,
                               ControleurFermetureFiche::texteInformatif,
                               {u"Enregistrer"_s, u"Ne pas enregistrer"_s, u"Annuler"_s},
                               {u"Ne pas enregistrer"_s}};
            const int r = co_await Alerte::demander(q, moi);
            co_return r == 0   ? DevisSaisie::ChoixEnregistrement::enregistrer
                   : r == 1 ? DevisSaisie::ChoixEnregistrement::nePasEnregistrer
                            : DevisSaisie::ChoixEnregistrement::annuler;
        };
    if (!environnement.contacts)
        environnement.contacts = [rep = QPointer<RepertoireViewModel>(m_vues.repertoire)] {
            return rep && rep->snapshot() ? rep->snapshot()->contacts : QList<Contact>();
        };
    if (!environnement.demander)
        environnement.demander = [moi](QString message, QString info,
                                       QStringList boutons) -> QCoro::Task<bool> {
            Alerte::Question q{message, info, boutons, {}};
            const int r = co_await Alerte::demander(q, moi);
            co_return r == 0;
        };
    m_saisie = std::make_unique<DevisSaisie>(std::move(fenetre), std::move(environnement));
    m_fermeture = new ControleurFermetureFiche(this);
    m_fermeture->modifiee = [moi] { return moi && moi->m_saisie->estModifie(); };
    m_fermeture->enregistrement = [moi] { return moi && moi->m_saisie->enregistrement(); };
    m_fermeture->enregistrer = [moi]() -> QCoro::Task<bool> {
        if (!moi)
            co_return false;
        co_return co_await moi->m_saisie->enregistrer(false);
    };
    m_fermeture->fermer = [moi] {
        if (moi)
            lancerDetache(moi->m_saisie->fermer(moi->m_saisie->estModifie()));
    };
    construire();
    connect(m_saisie.get(), &DevisSaisie::change, this, &DevisWindow::actualiser);
    // The document decided to close (saved, or given up through the guard): no second question.
    connect(m_saisie.get(), &DevisSaisie::fermerDemande, this, [this] {
        m_fermeture->detacher();
        close();
    });
    connect(m_saisie.get(), &DevisSaisie::idDocumentChange, this, &DevisWindow::actualiser);
    if (auto *store = m_saisie->environnement().store)
        connect(store, &DevisFenetreStore::revisionChange, this, &DevisWindow::actualiserStore);
    actualiser();
}

DevisWindow::~DevisWindow()
{
    m_saisie->oublierFenetre();
}

void DevisWindow::construire()
{
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    new FermetureFiche(*m_fermeture, this);
    m_barre = new BarreOutilsFiche(m_saisie->modele().titre, this);
    m_barre->definirNavigation(true, false);
    QPointer<DevisWindow> moi(this);
    m_barre->definirEnregistrer([moi] {
        if (moi)
            moi->m_saisie->enregistrer(true);
    });
    racine->addWidget(m_barre);
    // Shown while the session is away from the document's server, company or user.
    QLabel *refus = m_saisie->origine().bandeau(this);
    refus->setContentsMargins(14, 4, 14, 4);
    racine->addWidget(refus);
    m_barre->definirImpression(construireImpression());
    m_convertir = new QToolButton(this);
    m_convertir->setObjectName(u"convertir"_s);
    m_convertir->setText(u"Convertir"_s);
    m_convertir->setIcon(Icones::icone(u"ic-conversion"_s));
    m_convertir->setIconSize(QSize(22, 22));
    m_convertir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QString genre = m_saisie->genre();
    m_convertir->setToolTip(
        genre == u"Devis"_s        ? u"Convertir le devis en commande, livraison ou facture"_s
        : genre == u"Factures"_s   ? u"Convertir la facture en avoir ou en devis"_s
        : genre == u"Livraisons"_s ? u"Facturer la livraison"_s
        : genre == u"Achats"_s     ? u"Convertir l'achat (dConvAchat)"_s
                                   : u"Convertir la commande en livraison ou facture"_s);
    connect(m_convertir, &QToolButton::clicked, this, [this] {
        if (m_vues.conversion) {
            m_vues.conversion(*m_saisie, this);
            return;
        }
        Alerte::Question q{u"Conversion"_s, u"Conversion : "_s + bientot, {u"OK"_s}, {}};
        Alerte::demander(q, this);
    });
    m_barre->definirActions(m_convertir);

    m_pages = new QStackedWidget(this);
    m_attente = texte(u"Chargement…"_s, m_pages, u"attente"_s);
    m_attente->setAlignment(Qt::AlignCenter);
    m_indisponible = texte(QString(), m_pages, u"indisponible"_s);
    m_indisponible->setAlignment(Qt::AlignCenter);
    m_indisponible->setWordWrap(true);
    m_defilement = new QScrollArea(m_pages);
    m_defilement->setObjectName(u"defilement"_s);
    m_defilement->setWidgetResizable(true);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *document = new QWidget;
    auto *colonne = new QVBoxLayout(document);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    const auto separateur = [document] {
        auto *f = new QFrame(document);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        f->setFixedHeight(1);
        return f;
    };
    QWidget *entete = m_saisie->estAchat() ? construireEnteteAchat() : construireEnteteVente();
    if (m_saisie->estAchat()) {
        // The purchase's scanned original goes under its header.
        auto *pile = new QWidget(this);
        auto *colonnePiece = new QVBoxLayout(pile);
        colonnePiece->setContentsMargins(0, 0, 0, 0);
        colonnePiece->addWidget(entete);
        m_placePiece = new QVBoxLayout;
        colonnePiece->addLayout(m_placePiece);
        entete = pile;
    }
    m_zoneEntete = zoneDefilante(entete, u"zoneEntete"_s, document);
    colonne->addWidget(m_zoneEntete);
    colonne->addWidget(separateur());
    QWidget *lignes = m_vues.lignes ? m_vues.lignes(*m_saisie) : nullptr;
    if (!lignes) {
        lignes = texte(u"Lignes du document : "_s + bientot, document, u"lignes"_s);
        static_cast<QLabel *>(lignes)->setAlignment(Qt::AlignCenter);
    }
    m_lignes = lignes;
    colonne->addWidget(lignes, 1);
    colonne->addWidget(separateur());
    m_zoneBas = zoneDefilante(construireBas(), u"zoneBas"_s, document);
    m_zoneBas->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    colonne->addWidget(m_zoneBas);
    m_defilement->setWidget(document);
    m_defilement->viewport()->installEventFilter(this);
    m_pages->addWidget(m_attente);
    m_pages->addWidget(m_indisponible);
    m_pages->addWidget(m_defilement);
    racine->addWidget(m_pages, 1);
}

// A header or bottom area: laid out at the width it needs and scrolled sideways when the window
// is narrower.
QScrollArea *DevisWindow::zoneDefilante(QWidget *contenu, const QString &nom, QWidget *parent)
{
    auto *zone = new QScrollArea(parent);
    zone->setObjectName(nom);
    zone->setFrameShape(QFrame::NoFrame);
    zone->setWidgetResizable(true);
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setWidget(contenu);
    contenu->installEventFilter(this);
    return zone;
}

DispositionDevis DevisWindow::disposition() const
{
    DispositionDevis d;
    d.tailleFiche = m_defilement->viewport()->size();
    d.hauteurEntete = m_zoneEntete->widget()->sizeHint().height();
    d.hauteurBas = m_zoneBas->widget()->sizeHint().height();
    return d;
}

// Shares the height between the areas, and during the first seconds grows the window so that
// the whole document shows.
void DevisWindow::disposer()
{
    if (!m_defilement || m_disposition)
        return;
    m_disposition = true;
    const DispositionDevis d = disposition();
    const auto barre = [](QScrollArea *z) {
        return z->horizontalScrollBar()->isVisible() ? z->horizontalScrollBar()->sizeHint().height()
                                                     : 0;
    };
    // Never narrower than what their rows need.
    const auto largeur = [](QScrollArea *z, double voulue) {
        QLayout *l = z->widget()->layout();
        z->widget()->setMinimumWidth(std::max(int(voulue), l ? l->minimumSize().width() : 0));
    };
    largeur(m_zoneEntete, d.largeurZoneEntete());
    m_zoneEntete->setFixedHeight(int(d.hauteurEntete) + barre(m_zoneEntete));
    largeur(m_zoneBas, d.largeurBas(m_saisie->genre()));
    const double bas = d.hauteurBasFixe();
    if (bas > 0)
        m_zoneBas->setFixedHeight(int(bas) + barre(m_zoneBas));
    m_lignes->setMinimumHeight(int(d.hauteurLignesMin()));
    m_defilement->widget()->setMinimumHeight(int(d.hauteurNecessaire()));
    m_defilement->setVerticalScrollBarPolicy(d.defilement() ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    if (m_ouverture.isValid() && isWindow()) {
        const auto ecoule = m_horloge ? m_horloge()
                                      : std::chrono::milliseconds(m_ouverture.elapsed());
        const QSizeF plus = d.agrandissement(m_saisie->ligneDocument().has_value(), ecoule);
        DefilementFiche::agrandirFenetre(this, plus.width(), plus.height());
    }
    m_disposition = false;
}

void DevisWindow::editer(const std::function<void(EnteteDevis &)> &edition)
{
    if (!m_saisie->modifier(edition))
        actualiser();
}

// One labelled row of a header: the label and " :", right-aligned in a fixed column (80 narrow,
// 130 wide), then the content.
QHBoxLayout *DevisWindow::ligneChamp(QBoxLayout *colonne, const QString &libelle, bool etroit)
{
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    auto *l = texte(libelle.isEmpty() ? QString() : libelle + u" :"_s, nullptr);
    l->setFixedWidth(etroit ? 80 : 130);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(u"color: palette(mid);"_s);
    ligne->addWidget(l);
    colonne->addLayout(ligne);
    return ligne;
}

// The two columns of a header, 24 apart: the left one at least 500 wide.
std::pair<QVBoxLayout *, QVBoxLayout *> DevisWindow::colonnesEntete(QWidget *entete)
{
    auto *grille = new QHBoxLayout(entete);
    grille->setSpacing(24);
    grille->setContentsMargins(14, 0, 14, 14);
    auto *gauche = new QVBoxLayout;
    auto *droite = new QVBoxLayout;
    gauche->setSpacing(8);
    droite->setSpacing(8);
    auto *cadreGauche = new QWidget(entete);
    cadreGauche->setLayout(gauche);
    cadreGauche->setMinimumWidth(500);
    grille->addWidget(cadreGauche, 1, Qt::AlignTop);
    grille->addLayout(droite, 1);
    return {gauche, droite};
}

// The small button that opens the client's (or supplier's) record.
QToolButton *DevisWindow::boutonFiche(const QString &aide, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(u"ouvrirClient"_s);
    b->setIcon(Icone4D::icone(u"modifier-petit"_s));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setToolTip(aide);
    BoutonAere::appliquer(b);
    connect(b, &QToolButton::clicked, this, [this] {
        if (m_saisie->entete().idClient > 0)
            RegistreFenetres::shared().ouvrir(FenetreFiche{m_saisie->entete().idClient});
    });
    return b;
}

QLineEdit *DevisWindow::champDate(QWidget *parent)
{
    auto *date = new QLineEdit(parent);
    date->setObjectName(u"date"_s);
    date->setPlaceholderText(u"JJ/MM/AAAA"_s);
    date->setFixedWidth(120);
    connect(date, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.date = t; }); });
    return date;
}

QWidget *DevisWindow::construireEnteteVente()
{
    auto *entete = new QWidget(this);
    auto [gauche, droite] = colonnesEntete(entete);
    const QString genre = m_saisie->genre();

    auto *ligneClient = ligneChamp(gauche, u"Client"_s, true);
    ligneClient->addWidget(choixClient(u"Nom du client"_s, entete));
    m_ouvrirClient = boutonFiche(u"Ouvrir la fiche du client"_s, entete);
    ligneClient->addWidget(m_ouvrirClient);
    ligneClient->addStretch();
    auto *ligneAdresse = ligneChamp(gauche, QString(), true);
    m_adresseClient = texte(QString(), entete, u"adresseClient"_s);
    m_adresseClient->setWordWrap(true);
    ligneAdresse->addWidget(m_adresseClient, 1);

    m_date = champDate(entete);
    auto *ligneDate = ligneChamp(gauche, u"Date"_s, true);
    ligneDate->addWidget(m_date);
    ligneDate->addStretch();

    auto *ligneNumero = ligneChamp(gauche, u"N°"_s, true);
    m_numero = texte(QString(), entete, u"numero"_s);
    m_numero->setToolTip(Raccourcis::adapterTexte(u"⌘-clic pour changer la date et le numéro"_s));
    m_numero->installEventFilter(this);
    ligneNumero->addWidget(m_numero);
    ligneNumero->addSpacing(16);
    m_archive = new QCheckBox(m_saisie->modele().archive, entete);
    m_archive->setObjectName(u"archive"_s);
    connect(m_archive, &QCheckBox::clicked, this,
            [this](bool v) { editer([v](EnteteDevis &e) { e.archive = v; }); });
    ligneNumero->addWidget(m_archive);
    if (genre == u"Devis"_s || genre == u"Factures"_s) {
        m_numeroter = new QCheckBox(genre == u"Devis"_s ? u"Numéroter"_s : u"Facturer"_s, entete);
        m_numeroter->setObjectName(u"numeroter"_s);
        m_numeroter->setToolTip(u"Attribue le numéro suivant à l'enregistrement (décocher le retire)"_s);
        connect(m_numeroter, &QCheckBox::clicked, this,
                [this](bool v) { m_saisie->changerCaseNumeroter(v); });
        ligneNumero->addSpacing(12);
        ligneNumero->addWidget(m_numeroter);
    }
    ligneNumero->addStretch();

    auto *ligneIdentifiant = ligneChamp(gauche, u"Identifiant"_s, true);
    if (genre == u"Livraisons"_s) {
        m_identifiant = new QLineEdit(entete);
        m_identifiant->setObjectName(u"identifiant"_s);
        m_identifiant->setFixedWidth(200);
        connect(m_identifiant, &QLineEdit::textEdited, this,
                [this](const QString &t) { editer([&t](EnteteDevis &e) { e.identifiant = t; }); });
        ligneIdentifiant->addWidget(m_identifiant);
    } else {
        m_texteIdentifiant = texte(QString(), entete, u"texteIdentifiant"_s);
        ligneIdentifiant->addWidget(m_texteIdentifiant);
    }
    ligneIdentifiant->addStretch();
    gauche->addStretch();

    m_reference = new QLineEdit(entete);
    m_reference->setObjectName(u"reference"_s);
    connect(m_reference, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.referenceClient = t; }); });
    ligneChamp(droite, genre == u"Livraisons"_s ? u"Mode de livraison"_s : u"Référence client"_s,
               false)
        ->addWidget(m_reference, 1);
    if (genre == u"Devis"_s) {
        m_titre = new QLineEdit(entete);
        m_titre->setObjectName(u"titre"_s);
        connect(m_titre, &QLineEdit::textEdited, this,
                [this](const QString &t) { editer([&t](EnteteDevis &e) { e.titre = t; }); });
        ligneChamp(droite, u"Titre du devis"_s, false)->addWidget(m_titre, 1);
    }
    if (genre != u"Livraisons"_s) {
        m_representant = texte(QString(), entete, u"representant"_s);
        auto *l = ligneChamp(droite, u"Représentant"_s, false);
        l->addWidget(m_representant);
        l->addStretch();
    }
    const auto ligneCachable = [&](const QString &libelle, QLabel *valeur) {
        auto *cadre = new QWidget(entete);
        cadre->setObjectName(u"ligne-"_s + valeur->objectName());
        auto *colonne = new QVBoxLayout(cadre);
        colonne->setContentsMargins(0, 0, 0, 0);
        auto *l = ligneChamp(colonne, libelle, false);
        valeur->setParent(cadre);
        l->addWidget(valeur);
        l->addStretch();
        droite->addWidget(cadre);
        return cadre;
    };
    if (genre == u"Devis"_s) {
        m_etat = new QLineEdit(entete);
        m_etat->setObjectName(u"etat"_s);
        m_etat->setFixedWidth(200);
        connect(m_etat, &QLineEdit::textEdited, this,
                [this](const QString &t) { editer([&t](EnteteDevis &e) { e.etat = t; }); });
        auto *l = ligneChamp(droite, u"État"_s, false);
        l->addWidget(m_etat);
        l->addStretch();
        m_signeLe = texte(QString(), entete, u"signeLe"_s);
        m_ligneSigneLe = ligneCachable(u"Signé le"_s, m_signeLe);
    }
    if (genre == u"Factures"_s) {
        m_mode = new QComboBox(entete);
        m_mode->setObjectName(u"mode"_s);
        m_mode->setFixedWidth(200);
        connect(m_mode, &QComboBox::textActivated, this,
                [this](const QString &t) { m_saisie->changerMode(t.trimmed()); });
        m_delai = new QComboBox(entete);
        m_delai->setObjectName(u"delai"_s);
        m_delai->setFixedWidth(180);
        connect(m_delai, &QComboBox::textActivated, this,
                [this](const QString &t) { m_saisie->changerDelai(t.trimmed()); });
        auto *l = ligneChamp(droite, u"Mode"_s, false);
        l->addWidget(m_mode);
        l->addWidget(texte(u"Délai :"_s, entete));
        l->addWidget(m_delai);
        l->addStretch();
        m_echeanceEntete = texte(QString(), entete, u"echeanceEntete"_s);
        auto *e = ligneChamp(droite, u"Échéance"_s, false);
        e->addWidget(m_echeanceEntete);
        e->addStretch();
        m_formation = texte(QString(), entete, u"formation"_s);
        m_ligneFormation = ligneCachable(u"Formation"_s, m_formation);
    }
    if (genre == u"Commandes"_s) {
        m_mode = new QComboBox(entete);
        m_mode->setObjectName(u"mode"_s);
        m_mode->setFixedWidth(220);
        // An order's method is its own: no default offered to the client.
        connect(m_mode, &QComboBox::textActivated, this, [this](const QString &t) {
            editer([m = t.trimmed()](EnteteDevis &e) { e.mode = m; });
        });
        m_infosPaiement = new QLineEdit(entete);
        m_infosPaiement->setObjectName(u"infosPaiement"_s);
        connect(m_infosPaiement, &QLineEdit::textEdited, this, [this](const QString &t) {
            editer([&t](EnteteDevis &e) { e.infosPaiement = t; });
        });
        auto *l = ligneChamp(droite, u"Paiement"_s, false);
        l->addWidget(m_mode);
        l->addWidget(texte(u"Précision :"_s, entete));
        l->addWidget(m_infosPaiement, 1);
        m_bloquee = texte(QString(), entete, u"bloquee"_s);
        m_bloquee->setStyleSheet(u"color: #c62828;"_s);
        m_ligneBloquee = ligneCachable(QString(), m_bloquee);
    }
    droite->addStretch();
    if (genre == u"Devis"_s || genre == u"Commandes"_s) {
        // The carrier of a quote or an order; a change of its shipment reloads the lines.
        QPointer<DevisWindow> moi(this);
        SuiviGeodis::Environnement env;
        env.confirmer = [moi](QString message, QString info,
                              QString bouton) -> QCoro::Task<bool> {
            Alerte::Question q{message, info, {bouton, u"Annuler"_s}, {}};
            co_return co_await Alerte::demander(q, moi) == 0;
        };
        env.ouvrirPDF = [moi, ouvrir = m_saisie->environnement().ouvrirPDF](
                            QByteArray pdf, QString dossier, QString nom) {
            if (ouvrir)
                ouvrir(pdf, dossier, nom);
            else
                ImpressionService::ouvrirPDF(pdf, dossier, nom, moi);
        };
        env.apresModification = [moi]() -> QCoro::Task<> {
            if (moi)
                co_await moi->m_saisie->recharger(true);
        };
        auto *auth = m_saisie->environnement().auth;
        m_geodis = new TransportGeodis(new SuiviGeodis(genre, std::move(env)),
                                       auth ? auth->formatMonnaie() : FormatMonnaie::parDefaut(),
                                       entete);
        static_cast<QBoxLayout *>(entete->layout())->addWidget(m_geodis, 0, Qt::AlignTop);
    }
    return entete;
}

QWidget *DevisWindow::construireEnteteAchat()
{
    auto *entete = new QWidget(this);
    auto [gauche, droite] = colonnesEntete(entete);

    // The type: a label once chosen (or when there is no choice), else a picker whose pick
    // numbers the document after a confirmation.
    auto *ligneType = ligneChamp(gauche, u"Type"_s, true);
    m_libelleType = texte(QString(), entete, u"libelleType"_s);
    m_libelleType->setStyleSheet(u"font-weight: 600;"_s);
    ligneType->addWidget(m_libelleType);
    m_type = new QComboBox(entete);
    m_type->setObjectName(u"type"_s);
    m_type->setFixedWidth(220);
    connect(m_type, &QComboBox::activated, this, [this](int i) {
        const qint64 id = m_type->itemData(i).toLongLong();
        {
            const QSignalBlocker b(m_type);
            m_type->setCurrentIndex(0);
        }
        m_saisie->confirmerTypeAchat(id);
    });
    ligneType->addWidget(m_type);
    ligneType->addStretch();

    m_date = champDate(entete);
    auto *ligneDate = ligneChamp(gauche, u"Date"_s, true);
    ligneDate->addWidget(m_date);
    ligneDate->addSpacing(12);
    ligneDate->addWidget(texte(u"Numéro :"_s, entete));
    m_numero = texte(QString(), entete, u"numero"_s);
    ligneDate->addWidget(m_numero);
    ligneDate->addStretch();

    m_reference = new QLineEdit(entete);
    m_reference->setObjectName(u"reference"_s);
    connect(m_reference, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.referenceClient = t; }); });
    ligneChamp(gauche, u"Réf."_s, true)->addWidget(m_reference, 1);

    auto *ligneIdentifiant = ligneChamp(gauche, u"Identifiant"_s, true);
    m_texteIdentifiant = texte(QString(), entete, u"texteIdentifiant"_s);
    ligneIdentifiant->addWidget(m_texteIdentifiant);
    ligneIdentifiant->addSpacing(12);
    // "Accepté" and "Refusé" answer a supplier's quote ("TS"); each has its own column.
    for (const auto &[libelle, membre] : QList<QPair<QString, bool EnteteDevis::*>>{
             {u"Accepté"_s, &EnteteDevis::accepte}, {u"Refusé"_s, &EnteteDevis::refuse}}) {
        auto *c = new QCheckBox(libelle, entete);
        c->setObjectName(libelle);
        connect(c, &QCheckBox::clicked, this, [this, m = membre](bool v) {
            editer([m, v](EnteteDevis &e) { e.*m = v; });
        });
        ligneIdentifiant->addWidget(c);
        m_casesTS.append(c);
    }
    ligneIdentifiant->addStretch();
    gauche->addStretch();

    auto *ligneFournisseur = ligneChamp(droite, u"Fournisseur"_s, false);
    ligneFournisseur->addWidget(choixClient(u"Nom du fournisseur"_s, entete));
    m_ouvrirClient = boutonFiche(u"Ouvrir la fiche du fournisseur"_s, entete);
    ligneFournisseur->addWidget(m_ouvrirClient);
    ligneFournisseur->addStretch();

    m_adressee = new QLineEdit(entete);
    m_adressee->setObjectName(u"adressee"_s);
    connect(m_adressee, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.adressee = t; }); });
    m_contactsFournisseur = new QToolButton(entete);
    m_contactsFournisseur->setObjectName(u"contactsFournisseur"_s);
    m_contactsFournisseur->setIcon(Icones::icone(u"chevron.down"_s));
    m_contactsFournisseur->setStyleSheet(u"QToolButton::menu-indicator { image: none; }"_s);
    m_contactsFournisseur->setFixedWidth(24);
    m_contactsFournisseur->setToolTip(u"Contacts du fournisseur"_s);
    m_contactsFournisseur->setPopupMode(QToolButton::InstantPopup);
    m_contactsFournisseur->setAutoRaise(true);
    m_contactsFournisseur->setMenu(new QMenu(m_contactsFournisseur));
    connect(m_contactsFournisseur->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu *menu = m_contactsFournisseur->menu();
        menu->clear();
        for (const Contact &c : m_saisie->contactsFournisseur())
            connect(menu->addAction(texteMenu(c.nom)), &QAction::triggered, this,
                    [this, c] { m_saisie->choisirAdressee(c); });
    });
    auto *ligneAdressee = ligneChamp(droite, u"Adressée à"_s, false);
    ligneAdressee->addWidget(m_adressee, 1);
    ligneAdressee->addWidget(m_contactsFournisseur);

    m_titre = new QLineEdit(entete);
    m_titre->setObjectName(u"titre"_s);
    connect(m_titre, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.titre = t; }); });
    ligneChamp(droite, u"Titre"_s, false)->addWidget(m_titre, 1);

    QList<Contact> contacts;
    if (m_vues.repertoire && m_vues.repertoire->snapshot())
        contacts = m_vues.repertoire->snapshot()->contacts;
    QPointer<DevisWindow> moi(this);
    m_choixRepresentant = new ChoixClient(QString(), contacts,
                                          [moi](const Contact &c) {
                                              if (moi)
                                                  moi->m_saisie->choisirRepresentant(c);
                                          },
                                          false, u"Nom du client"_s, entete);
    m_choixRepresentant->setObjectName(u"choixRepresentant"_s);
    auto *ligneRepresentant = ligneChamp(droite, u"Représentant"_s, false);
    ligneRepresentant->addWidget(m_choixRepresentant);
    ligneRepresentant->addStretch();
    droite->addStretch();
    return entete;
}

// A purchase's payment terms and the bank its automatic payment draws on.
QWidget *DevisWindow::construireConditionsAchat(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(8);
    auto *conditions = new QHBoxLayout;
    conditions->setSpacing(6);
    m_mode = new QComboBox(cadre);
    m_mode->setObjectName(u"mode"_s);
    m_mode->setFixedWidth(180);
    connect(m_mode, &QComboBox::textActivated, this,
            [this](const QString &t) { m_saisie->changerMode(t); });
    m_delai = new QComboBox(cadre);
    m_delai->setObjectName(u"delai"_s);
    m_delai->setFixedWidth(170);
    connect(m_delai, &QComboBox::textActivated, this,
            [this](const QString &t) { m_saisie->changerDelai(t); });
    m_echeance = new QLineEdit(cadre);
    m_echeance->setObjectName(u"echeance"_s);
    m_echeance->setPlaceholderText(u"JJ/MM/AAAA"_s);
    m_echeance->setFixedWidth(100);
    connect(m_echeance, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_saisie->changerEcheance(t); });
    m_devise = new QComboBox(cadre);
    m_devise->setObjectName(u"devise"_s);
    m_devise->setFixedWidth(80);
    connect(m_devise, &QComboBox::textActivated, this,
            [this](const QString &t) { m_saisie->changerDevise(t); });
    conditions->addWidget(texte(u"Mode :"_s, cadre));
    conditions->addWidget(m_mode);
    conditions->addSpacing(8);
    conditions->addWidget(texte(u"Délai :"_s, cadre));
    conditions->addWidget(m_delai);
    conditions->addSpacing(8);
    conditions->addWidget(texte(u"Échéance :"_s, cadre));
    conditions->addWidget(m_echeance);
    conditions->addSpacing(8);
    conditions->addWidget(texte(u"Devise :"_s, cadre));
    conditions->addWidget(m_devise);
    conditions->addStretch();
    pile->addLayout(conditions);
    auto *banque = new QHBoxLayout;
    banque->setSpacing(6);
    m_banque = new QComboBox(cadre);
    m_banque->setObjectName(u"banque"_s);
    m_banque->setFixedWidth(300);
    connect(m_banque, &QComboBox::activated, this,
            [this](int i) { m_saisie->changerBanque(m_banque->itemData(i).toString()); });
    banque->addWidget(texte(u"Banque :"_s, cadre));
    banque->addWidget(m_banque);
    banque->addStretch();
    pile->addLayout(banque);
    // The payments made for the purchase, its automatic payment at their head.
    auto *titre = new QHBoxLayout;
    auto *libelle = texte(u"Réglements"_s, cadre);
    libelle->setStyleSheet(u"font-weight: 600;"_s);
    titre->addWidget(libelle);
    titre->addStretch();
    m_reglementAuto = new QPushButton(u"Réglement auto."_s, cadre);
    m_reglementAuto->setObjectName(u"reglementAuto"_s);
    connect(m_reglementAuto, &QPushButton::clicked, this, &DevisWindow::reglementAuto);
    titre->addWidget(m_reglementAuto);
    pile->addLayout(titre);
    auto *trait = new QFrame(cadre);
    trait->setFrameShape(QFrame::HLine);
    pile->addWidget(trait);
    m_reglements = listeCourte(u"reglements"_s, u"Aucun règlement"_s, 3, cadre);
    m_reglements->setFixedWidth(360);
    pile->addWidget(m_reglements);
    pile->addWidget(ligneErreur(cadre));
    return cadre;
}

// The window's last failure, in red under the bottom area's first column.
QLabel *DevisWindow::ligneErreur(QWidget *parent)
{
    m_erreur = texte(QString(), parent, u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #c62828;"_s);
    m_erreur->setWordWrap(true);
    m_erreur->hide();
    return m_erreur;
}

// The client's (or supplier's) picker over the directory's contacts; a choice goes to the state.
ChoixClient *DevisWindow::choixClient(const QString &invite, QWidget *parent)
{
    QList<Contact> contacts;
    if (m_vues.repertoire && m_vues.repertoire->snapshot())
        contacts = m_vues.repertoire->snapshot()->contacts;
    QPointer<DevisWindow> moi(this);
    m_client = new ChoixClient(QString(), contacts,
                               [moi](const Contact &c) {
                                   if (moi)
                                       moi->m_saisie->choisirClient(c);
                               },
                               false, invite, parent);
    m_client->setObjectName(u"client"_s);
    QFont police = m_client->font();
    police.setWeight(QFont::DemiBold);
    m_client->setFont(police);
    return m_client;
}

QWidget *DevisWindow::construireBas()
{
    auto *bas = new QWidget(this);
    auto *pile = new QVBoxLayout(bas);
    pile->setContentsMargins(14, 14, 14, 14);
    pile->setSpacing(12);
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(24);
    pile->addLayout(ligne);
    m_commentaires = new ZoneTexte(bas, 96);
    m_commentaires->setObjectName(u"commentaires"_s);
    connect(m_commentaires, &ZoneTexte::texteChange, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.commentaires = t; }); });
    if (m_saisie->estAchat()) {
        auto *gauche = new QVBoxLayout;
        gauche->setSpacing(8);
        gauche->addWidget(construireConditionsAchat(bas));
        gauche->addStretch();
        ligne->addLayout(gauche, 1);
        ligne->addWidget(construireTotauxAchat(bas), 0, Qt::AlignTop);
        pile->addWidget(construireOnglets(bas));
        pile->addLayout(construireCasesAchat(bas));
        return bas;
    } else {
        ligne->addWidget(construireOnglets(bas), 1, Qt::AlignTop);
        if (m_saisie->genre() == u"Commandes"_s)
            ligne->addWidget(construireDetailReglements(bas), 0, Qt::AlignTop);
    }
    ligne->addWidget(construireTotauxVente(bas), 0, Qt::AlignTop);
    auto *adresses = new QHBoxLayout;
    adresses->setSpacing(24);
    adresses->addWidget(construirePanneauAdresse(u"Livraison"_s, bas), 1, Qt::AlignTop);
    if (m_saisie->genre() != u"Livraisons"_s)
        adresses->addWidget(construirePanneauAdresse(u"Facturation"_s, bas), 1, Qt::AlignTop);
    pile->addLayout(adresses);
    return bas;
}

// A sales document's totals, margin and rate (none for a delivery), an invoice's payments
// folded under its balance, and the record's last change.
QWidget *DevisWindow::construireTotauxVente(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    cadre->setObjectName(u"totauxVente"_s);
    cadre->setFixedWidth(280);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    const QString genre = m_saisie->genre();
    const auto rangee = [&](const QString &libelle, const QString &nom, bool gras) {
        return std::get<2>(rangeeMontant(pile, cadre, libelle, nom, gras));
    };
    if (genre != u"Livraisons"_s) {
        m_totalHT = rangee(u"Total HT :"_s, u"totalHT"_s, false);
        m_tvaVente = rangee(u"TVA :"_s, u"tvaVente"_s, false);
        m_totalTTC = rangee(u"Total TTC :"_s, u"totalTTC"_s, true);
        m_marge = rangee(u"Marge :"_s, u"marge"_s, false);
        m_tauxMarge = texte(QString(), cadre, u"tauxMarge"_s);
        pile->addWidget(m_tauxMarge, 0, Qt::AlignRight);
    }
    if (genre == u"Commandes"_s || genre == u"Factures"_s) {
        auto *solde = new QHBoxLayout;
        if (genre == u"Factures"_s) {
            // The invoice's payments fold under its balance.
            m_plierReglements = new QToolButton(cadre);
            m_plierReglements->setObjectName(u"plierReglements"_s);
            m_plierReglements->setAutoRaise(true);
            m_plierReglements->setCheckable(true);
            connect(m_plierReglements, &QToolButton::toggled, this, [this] { actualiser(); });
            solde->addWidget(m_plierReglements);
        }
        m_libelleSolde = texte(u"Solde :"_s, cadre);
        solde->addWidget(m_libelleSolde);
        solde->addStretch();
        m_solde = texte(QString(), cadre, u"solde"_s);
        m_solde->setStyleSheet(u"font-weight: bold;"_s);
        m_badge = texte(QString(), cadre, u"badge"_s);
        m_badge->setStyleSheet(u"color: #2e7d32; font-weight: bold;"_s);
        solde->addWidget(m_solde);
        solde->addWidget(m_badge);
        pile->addLayout(solde);
        if (m_plierReglements) {
            m_reglementsFacture = listeCourte(u"reglementsFacture"_s, u"Aucun règlement"_s, 3, cadre);
            pile->addWidget(m_reglementsFacture);
        }
    }
    m_modifieLe = texte(QString(), cadre, u"modifieLe"_s);
    pile->addWidget(m_modifieLe, 0, Qt::AlignRight);
    return cadre;
}

// A purchase's totals: the server's amounts beside those its lines give, the VAT adjustment in
// cents, the euro amount of a foreign-currency purchase and the record's last change.
QWidget *DevisWindow::construireTotauxAchat(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    cadre->setObjectName(u"totauxAchat"_s);
    cadre->setFixedWidth(330);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    const auto rangee = [&](const QString &libelle, const QString &nom, bool gras) {
        return rangeeMontant(pile, cadre, libelle, nom, gras);
    };
    m_totalHT = std::get<2>(rangee(u"Montant HT :"_s, u"totalHT"_s, false));
    QHBoxLayout *ligneTVA = nullptr;
    std::tie(ligneTVA, std::ignore, m_tvaAchat) = rangee(u"Montant TVA :"_s, u"tvaAchat"_s, false);
    const auto ajuster = [this](qint64 pas) {
        editer([pas](EnteteDevis &e) { e.ajustementTVA += pas; });
    };
    auto *moins = new QToolButton(cadre);
    moins->setObjectName(u"moinsTVA"_s);
    moins->setText(u"−"_s);
    moins->setAutoRaise(true);
    connect(moins, &QToolButton::clicked, this, [ajuster] { ajuster(-1); });
    m_ajustementTVA = texte(QString(), cadre, u"ajustementTVA"_s);
    m_ajustementTVA->setFixedWidth(24);
    m_ajustementTVA->setAlignment(Qt::AlignCenter);
    auto *plus = new QToolButton(cadre);
    plus->setObjectName(u"plusTVA"_s);
    plus->setText(u"+"_s);
    plus->setAutoRaise(true);
    connect(plus, &QToolButton::clicked, this, [ajuster] { ajuster(1); });
    ligneTVA->addWidget(moins);
    ligneTVA->addWidget(m_ajustementTVA);
    ligneTVA->addWidget(plus);
    m_ttcAchat = std::get<2>(rangee(u"Montant TTC :"_s, u"ttcAchat"_s, false));
    std::tie(std::ignore, m_libelleRetenues, m_retenues) =
        rangee(u"Retenues :"_s, u"retenues"_s, false);
    m_totalTTC = std::get<2>(rangee(u"Net à payer TTC :"_s, u"totalTTC"_s, true));
    m_regle = std::get<2>(rangee(u"Réglé :"_s, u"regle"_s, false));
    m_soldeAchat = std::get<2>(rangee(u"Solde :"_s, u"soldeAchat"_s, true));
    m_ligneEuros = new QWidget(cadre);
    auto *euros = new QHBoxLayout(m_ligneEuros);
    euros->setContentsMargins(0, 0, 0, 0);
    euros->addWidget(texte(u"Montant TTC € :"_s, m_ligneEuros));
    euros->addStretch();
    m_montantEuros = new QLineEdit(m_ligneEuros);
    m_montantEuros->setObjectName(u"montantEuros"_s);
    m_montantEuros->setFixedWidth(110);
    m_montantEuros->setAlignment(Qt::AlignRight);
    connect(m_montantEuros, &QLineEdit::textEdited, this,
            [this](const QString &t) { editer([&t](EnteteDevis &e) { e.montantEuros = t; }); });
    euros->addWidget(m_montantEuros);
    pile->addWidget(m_ligneEuros);
    m_modifieLe = texte(QString(), cadre, u"modifieLe"_s);
    pile->addWidget(m_modifieLe);
    return cadre;
}

// A purchase's flags, then one button per document it comes from.
QHBoxLayout *DevisWindow::construireCasesAchat(QWidget *parent)
{
    auto *drapeaux = new QHBoxLayout;
    drapeaux->setSpacing(14);
    const QList<QPair<QString, bool EnteteDevis::*>> liste{
        {u"Paiement Direct"_s, &EnteteDevis::paiementDirect},
        {u"Inter-entreprises"_s, &EnteteDevis::interEntreprise},
        {u"Prévisionnel"_s, &EnteteDevis::previsionnel}};
    for (const auto &[libelle, membre] : liste) {
        auto *c = new QCheckBox(libelle, parent);
        c->setObjectName(libelle);
        connect(c, &QCheckBox::clicked, this, [this, m = membre](bool v) {
            editer([m, v](EnteteDevis &e) { e.*m = v; });
        });
        drapeaux->addWidget(c);
        m_drapeaux.append(c);
    }
    drapeaux->addStretch();
    m_origines = new QHBoxLayout;
    drapeaux->addLayout(m_origines);
    return drapeaux;
}


// A short read-only list of the bottom area, 96 high, with its text when empty.
QTableWidget *DevisWindow::listeCourte(const QString &nom, const QString &vide, int colonnes,
                                       QWidget *parent)
{
    auto *t = new QTableWidget(0, colonnes, parent);
    t->setObjectName(nom);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFixedHeight(96);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    auto *etiquette = texte(vide, t->viewport(), nom + u"-vide"_s);
    etiquette->setAlignment(Qt::AlignCenter);
    etiquette->setStyleSheet(u"color: palette(mid);"_s);
    auto *centre = new QVBoxLayout(t->viewport());
    centre->addWidget(etiquette);
    return t;
}

namespace {

void remplirListe(QTableWidget *t, const QList<QStringList> &rangees, int aDroite)
{
    t->setRowCount(int(rangees.size()));
    for (int i = 0; i < rangees.size(); ++i)
        for (int j = 0; j < rangees.at(i).size() && j < t->columnCount(); ++j) {
            auto *item = new QTableWidgetItem(rangees.at(i).at(j));
            if (j >= aDroite)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(i, j, item);
        }
    if (auto *vide = t->viewport()->findChild<QLabel *>())
        vide->setVisible(rangees.isEmpty());
}

} // namespace

// Comments, information fields, an invoice's schedule and the history, one at a time; under
// them the server's line about the document, with a link to the invoice or order it names.
QWidget *DevisWindow::construireOnglets(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    cadre->setMinimumWidth(300);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    auto *boutons = new QHBoxLayout;
    boutons->setSpacing(0);
    auto *groupe = new QButtonGroup(cadre);
    groupe->setExclusive(true);
    m_ongletsBas = new QStackedWidget(cadre);
    m_ongletsBas->setObjectName(u"ongletsBas"_s);
    for (const QString &nom : m_saisie->ongletsBas()) {
        auto *b = new QToolButton(cadre);
        b->setObjectName(u"onglet-"_s + nom);
        b->setText(nom);
        b->setCheckable(true);
        b->setChecked(nom == u"Commentaires"_s);
        groupe->addButton(b);
        boutons->addWidget(b);
        QWidget *contenu = nullptr;
        if (nom == u"Infos"_s) {
            contenu = m_vues.infos ? m_vues.infos(*m_saisie) : nullptr;
            if (!contenu)
                contenu = texte(u"Infos : "_s + bientot, cadre, u"infos"_s);
        } else if (nom == u"Échéancier"_s) {
            m_echeancier = listeCourte(u"echeancier"_s, u"Aucune échéance"_s, 4, cadre);
            contenu = m_echeancier;
        } else if (nom == u"Historique"_s) {
            m_historique = listeCourte(u"historique"_s, u"Aucun évènement"_s, 2, cadre);
            contenu = m_historique;
        } else {
            contenu = m_commentaires;
        }
        m_ongletsBas->addWidget(contenu);
        connect(b, &QToolButton::toggled, this, [this, contenu](bool coche) {
            if (coche)
                m_ongletsBas->setCurrentWidget(contenu);
        });
    }
    boutons->addStretch();
    pile->addLayout(boutons);
    pile->addWidget(m_ongletsBas);
    auto *ligneInfos = new QHBoxLayout;
    ligneInfos->setSpacing(6);
    m_texteInfos = texte(QString(), cadre, u"texteInfos"_s);
    m_texteInfos->setWordWrap(true);
    m_lienDocument = new QToolButton(cadre);
    m_lienDocument->setObjectName(u"lienDocument"_s);
    m_lienDocument->setIcon(Icone4D::icone(u"modifier-petit"_s));
    m_lienDocument->setIconSize(QSize(16, 16));
    m_lienDocument->setAutoRaise(true);
    BoutonAere::appliquer(m_lienDocument);
    connect(m_lienDocument, &QToolButton::clicked, this, [this] {
        const auto r = m_saisie->reponseCourante();
        const auto lien = ListesBas::documentLie(r ? r->infos : QString());
        auto *gestion = m_saisie->environnement().gestion;
        if (!lien || !gestion)
            return;
        gestion->setOngletActif(lien->first);
        gestion->setTexte(lien->second);
    });
    ligneInfos->addWidget(m_texteInfos, 1);
    ligneInfos->addWidget(m_lienDocument);
    pile->addLayout(ligneInfos);
    if (!m_saisie->estAchat())
        pile->addWidget(ligneErreur(cadre));
    return cadre;
}

// An order's payments, its balance and the button that records a new one.
QWidget *DevisWindow::construireDetailReglements(QWidget *parent)
{
    auto *cadre = new QWidget(parent);
    cadre->setObjectName(u"detailReglements"_s);
    cadre->setFixedWidth(330);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    auto *titre = new QHBoxLayout;
    auto *libelle = texte(u"Détail des règlements"_s, cadre);
    libelle->setStyleSheet(u"font-weight: 600;"_s);
    titre->addWidget(libelle);
    titre->addStretch();
    m_reglement = new QPushButton(cadre);
    m_reglement->setIcon(Icones::icone(u"plus"_s));
    m_reglement->setObjectName(u"nouveauReglement"_s);
    m_reglement->setToolTip(u"Nouveau règlement"_s);
    m_reglement->setFlat(true);
    connect(m_reglement, &QPushButton::clicked, this, &DevisWindow::nouveauReglement);
    titre->addWidget(m_reglement);
    pile->addLayout(titre);
    auto *trait = new QFrame(cadre);
    trait->setFrameShape(QFrame::HLine);
    pile->addWidget(trait);
    m_reglements = listeCourte(u"reglements"_s, u"Aucun règlement"_s, 3, cadre);
    pile->addWidget(m_reglements);
    auto *solde = new QHBoxLayout;
    solde->addWidget(texte(u"Solde :"_s, cadre));
    solde->addStretch();
    m_soldeReglements = texte(QString(), cadre, u"soldeReglements"_s);
    m_soldeReglements->setStyleSheet(u"font-weight: bold;"_s);
    solde->addWidget(m_soldeReglements);
    pile->addLayout(solde);
    return cadre;
}

// The delivery or billing address of the document, edited in its map; the menu copies the
// client's card or one of its other addresses.
QWidget *DevisWindow::construirePanneauAdresse(const QString &titre, QWidget *parent)
{
    const bool livraison = titre == u"Livraison"_s;
    auto *cadre = new QWidget(parent);
    cadre->setObjectName(u"panneau"_s + titre);
    cadre->setMinimumWidth(300);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(5);
    auto *entete = new QHBoxLayout;
    entete->setSpacing(6);
    auto *libelle = texte(titre, cadre);
    libelle->setStyleSheet(u"font-weight: 600;"_s);
    entete->addWidget(libelle);
    auto *menu = new QToolButton(cadre);
    menu->setObjectName(u"menuAdresses"_s + titre);
    menu->setIcon(Icones::icone(u"arrow.down.doc"_s));
    menu->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
    menu->setToolTip(u"Reprendre l'adresse de la fiche client ou d'une de ses adresses"_s);
    menu->setPopupMode(QToolButton::InstantPopup);
    menu->setAutoRaise(true);
    menu->setMenu(new QMenu(menu));
    connect(menu->menu(), &QMenu::aboutToShow, this, [this, menu, titre] {
        QMenu *m = menu->menu();
        m->clear();
        const auto fiche = m_saisie->ficheClient();
        bool premier = true;
        for (const auto &element : AdressesDocument::menu(fiche, m_saisie->adressesClient())) {
            if (element.ligne && premier && fiche)
                m->addSeparator();
            if (element.ligne)
                premier = false;
            QAction *a = m->addAction(texteMenu(element.libelle));
            connect(a, &QAction::triggered, this, [this, element, fiche, titre] {
                if (element.ligne)
                    m_saisie->appliquerAdresseLigne(*element.ligne, titre);
                else if (fiche)
                    m_saisie->appliquerAdresseFiche(*fiche, titre);
            });
        }
    });
    m_menusAdresses.append(menu);
    entete->addWidget(menu);
    entete->addStretch();
    pile->addLayout(entete);
    auto *trait = new QFrame(cadre);
    trait->setFrameShape(QFrame::HLine);
    pile->addWidget(trait);
    const auto champ = [&](const QString &cle, const QString &invite, int largeur) {
        auto *e = new QLineEdit(cadre);
        e->setObjectName(titre + u'|' + cle);
        e->setPlaceholderText(invite);
        if (largeur > 0)
            e->setFixedWidth(largeur);
        connect(e, &QLineEdit::textEdited, this, [this, livraison, cle](const QString &t) {
            editer([&](EnteteDevis &en) { (livraison ? en.livraison : en.facturation)[cle] = t; });
        });
        m_champsAdresse.append({e, livraison, cle});
        return e;
    };
    const auto rangee = [&](std::initializer_list<QWidget *> champs) {
        auto *l = new QHBoxLayout;
        l->setSpacing(6);
        for (QWidget *w : champs)
            l->addWidget(w);
        pile->addLayout(l);
    };
    rangee({champ(u"Genre"_s, u"Genre"_s, 74), champ(u"Nom"_s, u"Nom"_s, 0)});
    pile->addWidget(champ(u"Contact"_s, u"Contact"_s, 0));
    auto *adresse = new ZoneTexte(cadre, 48);
    adresse->setObjectName(titre + u"|Adresse"_s);
    connect(adresse, &ZoneTexte::texteChange, this, [this, livraison](const QString &t) {
        editer([&](EnteteDevis &en) { (livraison ? en.livraison : en.facturation)[u"Adresse"_s] = t; });
    });
    (livraison ? m_adresseLivraison : m_adresseFacturation) = adresse;
    pile->addWidget(adresse);
    rangee({champ(u"CP"_s, u"CP"_s, 70), champ(u"Ville"_s, u"Ville"_s, 0),
            champ(u"Cedex"_s, u"Cedex"_s, 64)});
    pile->addWidget(champ(u"Pays"_s, u"Pays"_s, 0));
    if (livraison) {
        pile->addWidget(champ(u"Divers"_s, u"Étage, Digicode, Téléphone"_s, 0));
    } else {
        QLineEdit *pa = champ(u"PA"_s, u"N° PA"_s, 0);
        pa->setToolTip(u"N° de facturation électronique du client chez sa plateforme agréée (PA)"_s);
        rangee({champ(u"SIRET"_s, u"SIRET"_s, 125), champ(u"Id TVA"_s, u"N° TVA intracom."_s, 0),
                pa});
    }
    return cadre;
}

QWidget *DevisWindow::construireImpression()
{
    auto *groupe = new QWidget(this);
    auto *ligne = new QHBoxLayout(groupe);
    ligne->setContentsMargins(0, 0, 0, 0);
    const auto bouton = [&](const QString &titre, const QString &nom, const QString &aide) {
        auto *b = new QToolButton(groupe);
        b->setObjectName(nom);
        b->setText(titre);
        b->setToolTip(aide);
        b->setIcon(BarreOutilsGestion::libelleOutil(nom, false));
        b->setPopupMode(QToolButton::DelayedPopup);
        b->setMenu(new QMenu(b));
        ligne->addWidget(b);
        return b;
    };
    m_apercu = bouton(u"Aperçu"_s, u"apercu"_s, u"Aperçu"_s);
    m_imprimer = bouton(u"Imprimer"_s, u"imprimer"_s, Raccourcis::adapterTexte(u"Imprimer (⌘P)"_s));
    m_mail = bouton(u"Mail"_s, u"mail"_s,
                    u"Envoyer un e-mail du paramétrage pour ce document (son modèle joint en PDF)"_s);
    connect(m_apercu, &QToolButton::clicked, this, [this] { apercu(); });
    connect(m_imprimer, &QToolButton::clicked, this, [this] { imprimer(); });
    connect(m_mail, &QToolButton::clicked, this,
            [this] { ouvrirMail(m_saisie->mailParDefaut()); });
    // The menus list what the document can be printed or mailed with, read when they open.
    const auto remplir = [this](QToolButton *b, bool impression) {
        connect(b->menu(), &QMenu::aboutToShow, this, [this, b, impression] {
            QMenu *menu = b->menu();
            menu->clear();
            const QStringList choix = m_saisie->choix(impression);
            if (choix.isEmpty())
                menu->addAction(texteMenu(impression ? u"Aucun modèle d'impression"_s
                                                     : u"Aucun modèle d'aperçu"_s))
                    ->setEnabled(false);
            for (const QString &c : choix)
                connect(menu->addAction(texteMenu(c)), &QAction::triggered, this,
                        [this, c, impression] { m_saisie->imprimer(c, impression, false); });
        });
    };
    remplir(m_apercu, false);
    remplir(m_imprimer, true);
    connect(m_mail->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu *menu = m_mail->menu();
        menu->clear();
        const QStringList noms = m_saisie->popups().mailsParDefautDabord(m_saisie->societe());
        if (noms.isEmpty())
            menu->addAction(texteMenu(u"Aucun modèle de mail"_s))->setEnabled(false);
        for (const QString &n : noms)
            connect(menu->addAction(texteMenu(n)), &QAction::triggered, this,
                    [this, n] { ouvrirMail(n); });
    });
    return groupe;
}

void DevisWindow::apercu()
{
    m_saisie->imprimer(m_saisie->choixParDefaut(), false, false);
}

void DevisWindow::imprimer()
{
    // Shift held at the click asks for the print panel.
    const bool panneau = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    m_saisie->imprimer(m_saisie->choixParDefaut(), true, panneau);
}

void DevisWindow::ouvrirMail(const std::optional<QString> &modele)
{
    const auto envoi = m_saisie->envoiMail(modele);
    if (!envoi || !m_saisie->origine().autoriser())
        return;
    QList<Contact> contacts;
    if (m_vues.repertoire && m_vues.repertoire->snapshot())
        contacts = m_vues.repertoire->snapshot()->contacts;
    QPointer<DevisWindow> moi(this);
    EnvoiMailEtat::Avant avant = [moi]() -> QCoro::Task<bool> {
        if (!moi)
            co_return false;
        co_return co_await moi->m_saisie->avantEnvoiMail();
    };
    EnvoiMailView::ouvrir(*envoi, m_saisie->societe(), contacts, avant, this);
}

QString DevisWindow::nomClient() const
{
    return m_saisie->nomClient();
}

QString DevisWindow::libelleTypeAchat() const
{
    const auto r = m_saisie->reponseCourante();
    if (r) {
        for (const TypeAchat &t : r->types)
            if (t.id == m_saisie->entete().typeAchat)
                return t.nom;
        if (!r->typeAchat.isEmpty())
            return r->typeAchat;
    }
    return m_saisie->modele().titre;
}

QString DevisWindow::titreDocument() const
{
    const auto ligne = m_saisie->ligneDocument();
    const QString numero = ligne ? ligne->texte(u"Numéro"_s) : QString();
    return (m_saisie->estAchat() ? libelleTypeAchat() : m_saisie->modele().titre) + u' ' +
           (numero.isEmpty() ? u"(sans numéro)"_s : numero) + u" : "_s + nomClient();
}

QString DevisWindow::texteNumero() const
{
    const auto ligne = m_saisie->ligneDocument();
    const QString numero = ligne ? ligne->texte(u"Numéro"_s) : QString();
    if (m_saisie->estAchat() && numero.isEmpty())
        return m_saisie->entete().typeAchat != 0 ? u"à l'enregistrement"_s
                                                 : u"au choix du type"_s;
    const auto demande = m_saisie->numerotationDemandee();
    if (demande && !*demande)
        return numero + u" (retiré à l'enregistrement)"_s;
    if (!numero.isEmpty())
        return numero;
    if (demande)
        return u"attribué à l'enregistrement"_s;
    return m_saisie->genre() == u"Devis"_s ? u"non numéroté"_s : u"attribué à la validation"_s;
}

QString DevisWindow::texteBadge() const
{
    const auto solde = m_saisie->solde();
    return solde && FormatMonnaie::arrondi(*solde) == 0 ? u"Réglée"_s : QString();
}

void DevisWindow::actualiserStore()
{
    actualiser();
    // A new document's id arrives with the store's publication: its load starts then.
    if (m_montree && !m_saisie->reponse() && m_saisie->idDocument() > 0 && !m_saisie->chargement())
        lancerChargement();
}

QCoro::Task<> DevisWindow::lancerChargement()
{
    co_await m_saisie->chargementInitial();
}

void DevisWindow::actualiser()
{
    DevisSaisie &s = *m_saisie;
    const FenetreDevis &f = s.fenetre();
    auto *store = s.environnement().store;
    const auto erreurStore = f.id <= 0 && store ? store->erreur(f) : std::nullopt;
    if (erreurStore) {
        m_indisponible->setText(u"Création impossible\n"_s + *erreurStore);
        m_pages->setCurrentWidget(m_indisponible);
    } else if (!s.reponseCourante()) {
        m_attente->setText(f.id <= 0 ? u"Création du document…"_s : u"Chargement…"_s);
        m_pages->setCurrentIndex(s.erreur() ? 1 : 0);
        if (s.erreur())
            m_indisponible->setText(u"Chargement impossible\n"_s + *s.erreur());
    } else {
        m_pages->setCurrentIndex(2);
    }
    const bool modifie = s.estModifie();
    setWindowTitle(titreDocument() + (modifie ? u" — Modifié"_s : QString()));
    m_erreur->setText(s.erreur().value_or(QString()));
    m_erreur->setVisible(s.erreur().has_value());
    m_barre->definirEtat(modifie, s.enregistrement());
    const auto voisins = s.documentsVoisins();
    BarreOutilsFiche::Deplacements d;
    QPointer<DevisWindow> moi(this);
    if (voisins.first)
        d.precedent = [moi, id = *voisins.first] {
            if (moi)
                moi->m_saisie->allerA(id);
        };
    if (voisins.second)
        d.suivant = [moi, id = *voisins.second] {
            if (moi)
                moi->m_saisie->allerA(id);
        };
    m_barre->definirDeplacements(d);

    const EnteteDevis &e = s.entete();
    const bool lecture = s.enregistrement();
    const auto r = s.reponseCourante();
    // A document without a client (a new one) opens with the cursor in its client field.
    if (s.reponse() && !m_focusClientDonne && m_client) {
        m_focusClientDonne = true;
        if (e.idClient <= 0)
            QTimer::singleShot(0, m_client, [c = m_client] { c->setFocus(Qt::OtherFocusReason); });
    }
    if (m_client) {
        m_client->setNomCourant(nomClient());
        if (!m_client->hasFocus())
            m_client->setText(nomClient());
    }
    if (m_ouvrirClient)
        m_ouvrirClient->setVisible(e.idClient > 0);
    if (m_adresseClient) {
        const auto adresse = s.ligneAdresseClient();
        m_adresseClient->setText(adresse.value_or(QString()));
        m_adresseClient->setVisible(adresse.has_value());
    }
    const auto ligneDoc = s.ligneDocument();
    const auto dateDe = [](const std::optional<LigneBrute> &l, const QString &colonne) {
        return l ? ChampsEntete::dateColonne(*l, colonne) : std::nullopt;
    };
    if (m_texteIdentifiant)
        m_texteIdentifiant->setText(ligneDoc ? ligneDoc->texte(u"Identifiant"_s) : QString());
    if (m_representant)
        m_representant->setText(s.texteRepresentant());
    if (m_ligneSigneLe) {
        const auto signe = dateDe(ligneDoc, u"Date Signature"_s);
        m_signeLe->setText(dateCourte(signe));
        m_ligneSigneLe->setVisible(signe.has_value());
    }
    if (m_ligneBloquee) {
        const auto bloquee = dateDe(ligneDoc, u"Date Bloquée"_s);
        m_bloquee->setText(u"Commande bloquée depuis le "_s + dateCourte(bloquee));
        m_ligneBloquee->setVisible(bloquee.has_value());
    }
    if (m_echeanceEntete)
        m_echeanceEntete->setText(dateCourte(
            dateDe(s.calcule() ? s.calcule() : ligneDoc, u"Echéance"_s)));
    if (m_ligneFormation) {
        const QString formation = r ? r->formation : QString();
        m_formation->setText(formation);
        m_ligneFormation->setVisible(!formation.isEmpty());
    }
    if (s.alerteClient() && !m_alerteClientOuverte) {
        m_alerteClientOuverte = true;
        Alerte::Question q{u"Client bloqué"_s, *s.alerteClient(), {u"OK"_s}, {}};
        [](QPointer<DevisWindow> moi, Alerte::Question q) -> QCoro::Task<> {
            co_await Alerte::demander(q, moi);
            if (!moi)
                co_return;
            moi->m_alerteClientOuverte = false;
            moi->m_saisie->effacerAlerteClient();
        }(moi, q);
    }
    if (m_geodis)
        m_geodis->suivi().definirDocument(s.origine().valeur(), ligneDoc ? ligneDoc->id() : 0);
    if (m_placePiece) {
        const QString cle = QString::number(s.societe()) + u'-' +
                            QString::number(ligneDoc ? ligneDoc->id() : 0);
        if (ligneDoc && cle != m_clePiece) {
            m_clePiece = cle;
            delete m_piece;
            m_piece = new PieceOriginaleAchat(s.origine().valeur(), ligneDoc->id(), this);
            m_placePiece->addWidget(m_piece);
            m_piece->verifierPresence();
        }
    }
    remplirLigne(m_date, e.date);
    remplirLigne(m_reference, e.referenceClient);
    remplirLigne(m_titre, e.titre);
    remplirLigne(m_etat, e.etat);
    remplirLigne(m_identifiant, e.identifiant);
    remplirLigne(m_infosPaiement, e.infosPaiement);
    remplirLigne(m_echeance, e.echeance);
    remplirLigne(m_montantEuros, e.montantEuros);
    if (m_numero)
        m_numero->setText(texteNumero());
    if (m_numeroter) {
        const auto demande = s.numerotationDemandee();
        cocher(m_numeroter, demande ? *demande : s.estNumerote());
        m_numeroter->setEnabled(!lecture);
    }
    cocher(m_archive, e.archive);
    if (m_archive)
        m_archive->setEnabled(!lecture && !s.brouillonNonValide());
    if (m_mode)
        remplirChoix(m_mode, r ? r->modes : QStringList(), e.mode);
    if (m_delai)
        remplirChoix(m_delai, r ? r->delais : QStringList(), e.delai);
    if (m_devise) {
        const QSignalBlocker b(m_devise);
        const QStringList options = s.optionsDevises();
        if (m_devise->count() != options.size() || [&] {
                for (int i = 0; i < options.size(); ++i)
                    if (m_devise->itemText(i) != options.at(i))
                        return true;
                return false;
            }()) {
            m_devise->clear();
            m_devise->addItems(options);
        }
        m_devise->setCurrentText(s.deviseAffichee());
    }
    if (m_banque) {
        const QSignalBlocker b(m_banque);
        m_banque->clear();
        m_banque->addItem(QString(), QString());
        for (const BanqueAchat &banque : r ? r->banques : QList<BanqueAchat>())
            m_banque->addItem(banque.libelle, banque.compte);
        m_banque->setCurrentIndex(std::max(0, m_banque->findData(e.banque)));
    }
    if (m_type) {
        const QList<TypeAchat> types = r ? r->types : QList<TypeAchat>();
        const bool choix = e.typeAchat == 0 && types.size() >= 2;
        m_type->setVisible(choix);
        m_libelleType->setVisible(!choix);
        m_libelleType->setText(libelleTypeAchat());
        const QSignalBlocker b(m_type);
        m_type->clear();
        m_type->addItem(QString(), 0);
        for (const TypeAchat &t : types)
            m_type->addItem(t.nom, t.id);
        m_type->setCurrentIndex(0);
    }
    for (int i = 0; i < m_drapeaux.size(); ++i) {
        const bool valeurs[] = {e.paiementDirect, e.interEntreprise, e.previsionnel};
        cocher(m_drapeaux.at(i), valeurs[i]);
        m_drapeaux.at(i)->setEnabled(!lecture);
    }
    if (!m_casesTS.isEmpty()) {
        const bool ts = ligneDoc && ligneDoc->texte(u"Identifiant"_s) == u"TS"_s;
        cocher(m_casesTS.at(0), e.accepte);
        cocher(m_casesTS.at(1), e.refuse);
        for (QCheckBox *c : std::as_const(m_casesTS))
            c->setVisible(ts);
        // "Accepté" is offered only on a record that has the column.
        m_casesTS.at(0)->setEnabled(!lecture && s.colonneAccepte());
        m_casesTS.at(1)->setEnabled(!lecture);
    }
    remplirLigne(m_adressee, e.adressee);
    if (m_contactsFournisseur)
        m_contactsFournisseur->setEnabled(!lecture && !s.contactsFournisseur().isEmpty());
    if (m_choixRepresentant && !m_choixRepresentant->hasFocus()) {
        m_choixRepresentant->setNomCourant(s.texteRepresentant());
        m_choixRepresentant->setText(s.texteRepresentant());
    }
    if (m_commentaires && !m_commentaires->hasFocus() && m_commentaires->texte() != e.commentaires) {
        const QSignalBlocker b(m_commentaires);
        m_commentaires->definirTexte(e.commentaires);
    }
    // The header is read-only while a save runs.
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_client, m_date, m_reference, m_titre, m_etat, m_identifiant, m_infosPaiement,
             m_echeance, m_montantEuros, m_mode, m_delai, m_devise, m_type, m_commentaires,
             m_adressee, m_choixRepresentant, m_banque})
        if (w)
            w->setEnabled(!lecture);

    const FormatMonnaie monnaie = s.environnement().auth ? s.environnement().auth->formatMonnaie()
                                                        : FormatMonnaie::parDefaut();
    const auto montants = s.calcule() ? s.calcule() : s.ligneDocument();
    const auto montant = [&](const QString &colonne) {
        return montants ? monnaie.texte(montants->nombre(colonne)) : QString();
    };
    if (m_totalHT) {
        m_totalHT->setText(montant(u"Montant HT"_s));
        m_totalTTC->setText(montant(u"Montant TTC"_s));
    }
    if (m_tvaVente) {
        const double ht = montants ? montants->nombre(u"Montant HT"_s) : 0;
        const double ttc = montants ? montants->nombre(u"Montant TTC"_s) : 0;
        const double marge = montants ? montants->nombre(u"Marge"_s) : 0;
        m_tvaVente->setText(monnaie.texte(ttc - ht));
        m_marge->setText(monnaie.texte(marge));
        m_tauxMarge->setText(ht != 0 ? u"soit "_s + texteTaux(marge / ht * 100) + u" %"_s
                                     : QString());
        m_tauxMarge->setVisible(ht != 0);
    }
    if (m_solde) {
        const auto solde = s.solde();
        m_solde->setText(solde && texteBadge().isEmpty() ? monnaie.texte(*solde) : QString());
        m_libelleSolde->setVisible(solde && texteBadge().isEmpty());
        m_solde->setVisible(m_libelleSolde->isVisibleTo(m_libelleSolde->parentWidget()));
        m_badge->setText(texteBadge().isEmpty() ? QString() : texteBadge() + u" ✔"_s);
        m_badge->setVisible(!texteBadge().isEmpty());
    }
    if (m_plierReglements) {
        const bool ouverts = m_plierReglements->isChecked();
        m_plierReglements->setText(ouverts ? u"▾"_s : u"▸"_s);
        m_plierReglements->setToolTip(ouverts ? u"Masquer les règlements"_s
                                              : u"Afficher les règlements de la facture"_s);
        QList<QStringList> rangees;
        for (const LigneBrute &l : r ? r->reglements : QList<LigneBrute>())
            rangees.append(ListesBas::reglement(l, monnaie));
        remplirListe(m_reglementsFacture, rangees, 2);
        m_reglementsFacture->setVisible(ouverts);
    }
    if (m_modifieLe) {
        const auto modification =
            ligneDoc ? Horodatage::date(ligneDoc->texte(u"Modification"_s)) : std::nullopt;
        // The server's stamp is Paris time; shown as such, whatever the locale.
        m_modifieLe->setText(
            modification ? u"Modifié le "_s + modification->toTimeZone(Horodatage::zone())
                                                  .toString(u"dd/MM/yy HH:mm"_s)
                         : QString());
        m_modifieLe->setVisible(modification.has_value());
    }
    if (m_tvaAchat) {
        const auto r = s.reponseCourante();
        const TotauxAchat t = TotauxAchat::calculer(s.lignesLocales(), e.ajustementTVA,
                                                    r ? r->reglements : QList<LigneBrute>());
        m_tvaAchat->setText(monnaie.texte(t.tva));
        m_ttcAchat->setText(monnaie.texte(t.ttc));
        m_retenues->setText(monnaie.texte(t.retenues));
        m_retenues->setVisible(t.retenues > 0);
        m_libelleRetenues->setVisible(t.retenues > 0);
        m_regle->setText(monnaie.texte(t.regle));
        m_soldeAchat->setText(montant(u"Solde"_s));
        m_ajustementTVA->setText(QString::number(e.ajustementTVA));
        m_ligneEuros->setVisible(!e.devise.isEmpty());
        // The documents the purchase comes from, each opening its own window.
        const QList<LigneBrute> origines = r ? r->origines : QList<LigneBrute>();
        if (origines != m_originesAffichees) {
            m_originesAffichees = origines;
            while (QLayoutItem *item = m_origines->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const LigneBrute &o : origines) {
                auto *b = new QPushButton(o.texte(u"type"_s) + u" d'origine "_s +
                                              o.texte(u"Numéro"_s),
                                          this);
                b->setObjectName(u"origine"_s);
                connect(b, &QPushButton::clicked, this, [id = o.id()] {
                    RegistreFenetres::shared().ouvrir(FenetreDevis{id, std::nullopt, u"Achats"_s});
                });
                m_origines->addWidget(b);
            }
        }
    }
    if (m_reglementAuto) {
        m_reglementAuto->setVisible(s.reglementAutoOffert());
        m_reglementAuto->setEnabled(!s.enregistrement() && !s.brouillonNonValide() &&
                                    !s.reglementEnCours());
    }
    if (m_reglement)
        m_reglement->setEnabled(!s.reglementEnCours() && s.ligneDocument() &&
                                ListesBas::reglementPossible(*s.ligneDocument(), s.calcule(),
                                                             s.enregistrement()));
    if (m_reglements) {
        QList<QStringList> rangees;
        for (const LigneBrute &l : r ? r->reglements : QList<LigneBrute>())
            rangees.append(ListesBas::reglement(l, monnaie));
        remplirListe(m_reglements, rangees, 2);
    }
    if (m_soldeReglements)
        m_soldeReglements->setText(montants ? monnaie.texte(montants->nombre(u"Solde"_s)) : monnaie.texte(0));
    if (m_echeancier) {
        QList<QStringList> rangees;
        for (const LigneBrute &l : r ? r->echeancier : QList<LigneBrute>())
            rangees.append(ListesBas::echeance(l, monnaie));
        remplirListe(m_echeancier, rangees, 2);
    }
    if (m_historique) {
        QList<QStringList> rangees;
        for (const LigneBrute &l : r ? r->historique : QList<LigneBrute>())
            rangees.append(ListesBas::evenement(l));
        remplirListe(m_historique, rangees, 2);
    }
    if (m_texteInfos) {
        const QString infos = r ? r->infos : QString();
        m_texteInfos->setText(infos);
        m_texteInfos->setVisible(!infos.isEmpty());
        const auto lien = ListesBas::documentLie(infos);
        m_lienDocument->setVisible(lien.has_value());
        if (lien)
            m_lienDocument->setToolTip(ListesBas::aideDocumentLie(*lien));
    }
    for (const ChampAdresse &c : m_champsAdresse) {
        remplirLigne(c.champ, (c.livraison ? e.livraison : e.facturation).value(c.cle));
        c.champ->setEnabled(!lecture);
    }
    for (ZoneTexte *z : {m_adresseLivraison, m_adresseFacturation})
        if (z) {
            const QString t = (z == m_adresseLivraison ? e.livraison : e.facturation)
                                  .value(u"Adresse"_s);
            if (!z->hasFocus() && z->texte() != t) {
                const QSignalBlocker b(z);
                z->definirTexte(t);
            }
            z->setEnabled(!lecture);
        }
    const bool avecFiche = s.ficheClient().has_value();
    for (QToolButton *m : m_menusAdresses)
        m->setEnabled(avecFiche && !lecture);
    const bool peutImprimer = s.choixParDefaut().has_value() && !s.impressionEnCours();
    const bool peutMailer = s.ligneDocument().has_value() && s.mailParDefaut().has_value() &&
                            !s.impressionEnCours();
    m_apercu->setEnabled(peutImprimer);
    m_imprimer->setEnabled(peutImprimer);
    m_mail->setEnabled(peutMailer);
    m_convertir->setEnabled(s.ligneDocument().has_value() && !s.brouillonNonValide() &&
                            !s.enregistrement() && !s.chargement());
    auto *valeurs = ValeursFenetre::de(this);
    ActionsTraitement t = valeurs->traitements().value_or(ActionsTraitement{});
    t.apercu = peutImprimer ? std::function<void()>([moi] {
        if (moi)
            moi->apercu();
    })
                            : std::function<void()>();
    t.imprimer = peutImprimer ? std::function<void()>([moi] {
        if (moi)
            moi->imprimer();
    })
                              : std::function<void()>();
    t.mail = peutMailer ? std::function<void()>([moi] {
        if (moi)
            moi->ouvrirMail(moi->m_saisie->mailParDefaut());
    })
                        : std::function<void()>();
    if (bool(t.apercu) != bool(valeurs->traitements() ? valeurs->traitements()->apercu : nullptr) ||
        bool(t.mail) != bool(valeurs->traitements() ? valeurs->traitements()->mail : nullptr))
        valeurs->publierTraitements(t);
    // Ctrl+N in a document window adds a line once the lines area is there.
    ValeursFenetre::de(this)->publierNouveauLocal(
        NouveauLocal{u"Nouvelle ligne"_s, bool(s.creerLigne) && !s.creationLigneEnCours,
                     [moi] {
                         if (moi)
                             moi->m_saisie->nouvelleLigne();
                     }});
}

void DevisWindow::reglementAuto()
{
    const EnteteDevis &e = m_saisie->entete();
    if (e.mode.isEmpty() || e.banque.isEmpty()) {
        Alerte::Question q{u"Réglement"_s,
                           e.mode.isEmpty() ? u"Sélectionnez un mode de réglement au préalable."_s
                                            : u"Sélectionnez une banque"_s,
                           {u"OK"_s}, {}};
        Alerte::demander(q, this);
        return;
    }
    m_saisie->reglerAchat();
    actualiser();
}

void DevisWindow::nouveauReglement()
{
    DevisSaisie &s = *m_saisie;
    if (s.reglementEnCours())
        return;
    if (s.entete().mode.isEmpty()) {
        Alerte::Question q{u"Mode de paiement"_s,
                           u"Choisissez d'abord le mode de paiement de la commande."_s,
                           {u"OK"_s}, {}};
        Alerte::demander(q, this);
        return;
    }
    const FormatMonnaie monnaie = s.environnement().auth ? s.environnement().auth->formatMonnaie()
                                                        : FormatMonnaie::parDefaut();
    auto *dialogue = new QDialog(this);
    dialogue->setObjectName(u"dialogueReglement"_s);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowModality(Qt::WindowModal);
    dialogue->setWindowTitle(u"Nouveau règlement ("_s + s.entete().mode + u')');
    auto *l = new QVBoxLayout(dialogue);
    l->addWidget(texte(u"Nouveau règlement ("_s + s.entete().mode + u')', dialogue));
    l->addWidget(texte(u"Montant du règlement :"_s, dialogue));
    auto *champ = new QLineEdit(monnaie.nombre(s.montantPropose(), true), dialogue);
    champ->setObjectName(u"montant"_s);
    champ->setFixedSize(180, 24);
    l->addWidget(champ);
    auto *boutons = new QDialogButtonBox(dialogue);
    QPushButton *ok = boutons->addButton(u"Enregistrer"_s, QDialogButtonBox::AcceptRole);
    boutons->addButton(u"Annuler"_s, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    l->addWidget(boutons);
    connect(boutons, &QDialogButtonBox::accepted, dialogue, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, dialogue, &QDialog::reject);
    QPointer<DevisWindow> moi(this);
    connect(dialogue, &QDialog::accepted, this, [moi, champ, monnaie] {
        if (!moi)
            return;
        const double montant = monnaie.montant(champ->text()).value_or(0);
        if (montant == 0)
            return;
        // The button stays disabled from the confirmation until the reload.
        moi->m_saisie->enregistrerReglement(montant);
        moi->actualiser();
    });
    dialogue->open();
    champ->setFocus();
}

bool DevisWindow::eventFilter(QObject *objet, QEvent *event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) &&
        (objet == (m_defilement ? m_defilement->viewport() : nullptr) ||
         objet == (m_zoneEntete ? m_zoneEntete->widget() : nullptr) ||
         objet == (m_zoneBas ? m_zoneBas->widget() : nullptr)))
        QTimer::singleShot(0, this, &DevisWindow::disposer);
    if (objet == m_numero && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->modifiers().testFlag(Qt::ControlModifier) &&
        !m_saisie->estAchat())
        changerDateNumero();
    return QWidget::eventFilter(objet, event);
}

ChangementNumeroView *DevisWindow::changerDateNumero()
{
    // An unvalidated draft has no number to change yet, and a save running may number it.
    if (!m_saisie->ligneDocument() || m_saisie->brouillonNonValide() ||
        m_saisie->enregistrement() || findChild<ChangementNumeroView *>())
        return nullptr;
    const QString genre = m_saisie->genre();
    const QString titre = u"Date et numéro de "_s +
                          (genre == u"Factures"_s     ? u"la facture"_s
                           : genre == u"Livraisons"_s ? u"la livraison"_s
                                                      : u"la commande"_s);
    QPointer<DevisWindow> moi(this);
    auto *dialogue = new ChangementNumeroView(
        titre, m_saisie->entete().date, m_saisie->ligneDocument()->texte(u"Numéro"_s),
        [moi](QString date, QString numero) -> QCoro::Task<std::optional<QString>> {
            if (!moi)
                co_return std::nullopt;
            co_return co_await moi->m_saisie->changerDateNumero(date, numero);
        },
        this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->open();
    return dialogue;
}

void DevisWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_montree)
        return;
    m_montree = true;
    m_ouverture.start();
    const FenetreDevis &f = m_saisie->fenetre();
    auto *store = m_saisie->environnement().store;
    // A new-document window exists only once the store prepared it.
    if (f.id <= 0 && store && !store->enChargement(f) && !store->identifiant(f) &&
        !store->erreur(f)) {
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    lancerChargement();
}
