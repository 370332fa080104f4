#include "fiche/PageFiche.h"

#include "commun/CadreArrondi.h"
#include "commun/FenetresValeurs.h"
#include "commun/Icones.h"
#include "commun/RegistreFenetres.h"
#include "fiche/FicheEdition.h"
#include "gestion/ZoneTexte.h"
#include "infos/BoutonsListe.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"
#include "listes/Suppression.h"
#include "repertoire/MotDePasseClientView.h"
#include "repertoire/PhotoRepertoireView.h"
#include "repertoire/RepertoireViewModel.h"

#include "Horodatage.h"
#include "TextesCellules.h"
#include "TacheDetachee.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *titreSection(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

QWidget *rang(QWidget *parent, std::initializer_list<QWidget *> elements, int espacement = 6)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(espacement);
    for (QWidget *e : elements)
        h->addWidget(e);
    return w;
}

QLineEdit *champ(int largeur = 0, bool gras = false)
{
    auto *c = new QLineEdit;
    if (largeur > 0)
        c->setFixedWidth(largeur);
    if (gras) {
        QFont f = c->font();
        f.setWeight(QFont::DemiBold);
        c->setFont(f);
    }
    return c;
}

} // namespace

QLabel *PageFiche::etiquette(const QString &texte, int largeur, QWidget *parent)
{
    const QString avecDeuxPoints = texte.endsWith(u" :"_s) ? texte : texte + u" :"_s;
    auto *l = new QLabel(avecDeuxPoints, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFixedWidth(largeur);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

PageFiche::PageFiche(Entrees entrees, QWidget *parent)
    : QWidget(parent), m_e(std::move(entrees)), m_edition(m_e.edition)
{
    auto *tout = new QHBoxLayout(this);
    tout->setContentsMargins(12, 12, 12, 12);
    tout->setSpacing(16);

    auto *gauche = new QVBoxLayout;
    gauche->setSpacing(10);
    auto *blocs = new QHBoxLayout;
    blocs->setSpacing(16);
    blocs->addWidget(blocIdentite(), 1, Qt::AlignTop);
    blocs->addWidget(blocCoordonnees(), 1, Qt::AlignTop);
    gauche->addLayout(blocs);
    gauche->addWidget(titreSection(u"Commentaires"_s, this));
    auto *commentaires = new ZoneTexte(this);
    commentaires->setObjectName(u"commentaires"_s);
    commentaires->setMinimumHeight(96);
    connect(commentaires, &ZoneTexte::texteChange, this, [this](const QString &t) {
        if (m_edition && m_edition->commentaires != t) {
            m_edition->commentaires = t;
            m_edition->notifier();
        }
    });
    m_rafraichissements.append([this, commentaires] {
        if (commentaires->texte() != m_edition->commentaires)
            commentaires->definirTexte(QString(m_edition->commentaires).replace(u'\r', u'\n'));
    });
    gauche->addWidget(commentaires, 1);
    gauche->addWidget(titreSection(u"Infos"_s, this));
    EncadreInfos::Options options;
    options.titrePremier = u"Identification"_s;
    options.premier = ongletIdentification();
    options.autresInfos = QStringList{u"id tva"_s, u"siret"_s, u"pa"_s, u"photo"_s};
    m_encadre = new EncadreInfos(m_e.infos, options, this);
    gauche->addWidget(m_encadre);
    tout->addLayout(gauche, 1);

    auto *droite = new QVBoxLayout;
    droite->setSpacing(8);
    const qint64 societe = m_e.repertoire && m_e.repertoire->societeId() ? *m_e.repertoire->societeId() : 0;
    m_photo = new PhotoRepertoireView(societe, m_e.contact.id, m_e.photo,
                                      m_e.contact.estUneSociete ? u"Logo"_s : u"Photo"_s,
                                      m_e.recharger, this);
    droite->addWidget(m_photo);
    droite->addWidget(titreSection(u"Type de contact"_s, this));
    m_typesHote = new QWidget;
    auto *typesCadre = new CadreArrondi(m_typesHote, 6, this);
    typesCadre->setMinimumHeight(80);
    droite->addWidget(typesCadre);
    construireTypes();

    auto *enteteContacts = new QHBoxLayout;
    enteteContacts->addWidget(titreSection(u"Contacts"_s, this));
    enteteContacts->addStretch();
    auto *boutons = new BoutonsListe(u"Nouveau contact rattaché à cette société"_s,
                                     u"Mettre les contacts sélectionnés à la corbeille"_s, this);
    enteteContacts->addWidget(boutons);
    droite->addLayout(enteteContacts);
    m_rattaches = new QListWidget;
    m_rattaches->setObjectName(u"contactsRattaches"_s);
    m_rattaches->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_rattaches->setAlternatingRowColors(true);
    droite->addWidget(new CadreArrondi(m_rattaches, 6, this), 1);
    boutons->ajouter = [id = m_e.contact.id] {
        RegistreFenetres::shared().ouvrir(FenetreNouvelleFicheRepertoire{QUuid::createUuid(), id});
    };
    boutons->supprimer = [this] {
        QSet<qint64> ids;
        for (QListWidgetItem *item : m_rattaches->selectedItems())
            ids.insert(item->data(Qt::UserRole).toLongLong());
        lancerDetache(mettreALaCorbeille(ids));
    };
    boutons->definirPossibles(true, false);
    connect(m_rattaches, &QListWidget::itemSelectionChanged, boutons,
            [this, boutons] { boutons->definirPossibles(true, !m_rattaches->selectedItems().isEmpty()); });
    connect(m_rattaches, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        RegistreFenetres::shared().ouvrir(FenetreFiche{item->data(Qt::UserRole).toLongLong()});
    });
    construireRattaches();
    auto *cadreDroit = new QWidget(this);
    cadreDroit->setLayout(droite);
    cadreDroit->setFixedWidth(290);
    tout->addWidget(cadreDroit);

    if (m_edition)
        connect(m_edition, &FicheEdition::change, this, &PageFiche::rafraichir);
    if (m_e.repertoire)
        connect(m_e.repertoire, &RepertoireViewModel::snapshotChange, this, [this] {
            construireRattaches();
            construireTypes();
        });
    rafraichir();
}

void PageFiche::lierTexte(QLineEdit *c, QString FicheEdition::*membre)
{
    connect(c, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
        if (!m_edition)
            return;
        m_edition->*membre = t;
        m_edition->notifier();
    });
    m_rafraichissements.append([this, c, membre] {
        // A field whose row the company switch hides (the company name while a person is shown,
        // the last name for a company) shares its member with the shown one: laying its text out
        // again at each keystroke of the other would double the cost of typing. It catches up
        // when its row shows.
        const QWidget *ligne = c->parentWidget();
        if (ligne && (ligne == m_ligneSociete || ligne == m_lignePersonne) && ligne->isHidden())
            return;
        if (c->text() != m_edition->*membre)
            c->setText(m_edition->*membre);
    });
}

void PageFiche::rafraichir()
{
    if (!m_edition)
        return;
    const bool societe = m_edition->estUneSociete;
    m_ligneSociete->setVisible(societe);
    m_lignePersonne->setVisible(!societe);
    for (const auto &f : m_rafraichissements)
        f();
    m_societe->setChecked(societe);
    m_etiquetteGenre->setText(societe ? u"Forme :"_s : u"Titre :"_s);
    m_login->setEnabled(m_edition->chargee);
    m_login->setPlaceholderText(m_edition->loginConnu ? u"Login"_s : u"Saisir un login"_s);
    bool fournisseur = !m_edition->compteAchat.isEmpty();
    for (const QString &t : m_edition->types)
        if (t.contains(u"fournisseur"_s, Qt::CaseInsensitive))
            fournisseur = true;
    m_ligneCompteAchat->setVisible(fournisseur);
    if (m_compteAchat->findData(m_edition->compteAchat) < 0)
        m_compteAchat->addItem(m_edition->compteAchat, m_edition->compteAchat);
    m_compteAchat->setCurrentIndex(m_compteAchat->findData(m_edition->compteAchat));
    for (QCheckBox *c : m_types)
        c->setChecked(m_edition->types.contains(c->text()));
}

QWidget *PageFiche::blocIdentite()
{
    const int l = m_e.largeurEtiquette;
    auto *bloc = new QWidget(this);
    auto *v = new QVBoxLayout(bloc);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    m_etiquetteGenre = etiquette(u"Titre"_s, l);
    auto *genre = champ(120);
    genre->setObjectName(u"genre"_s);
    lierTexte(genre, &FicheEdition::genre);
    m_societe = new QCheckBox(u"Société"_s);
    m_societe->setObjectName(u"societe"_s);
    connect(m_societe, &QCheckBox::clicked, this, [this](bool coche) {
        if (m_edition)
            m_edition->basculerSociete(coche);
    });
    auto *ligneGenre = rang(bloc, {m_etiquetteGenre, genre}, 6);
    static_cast<QHBoxLayout *>(ligneGenre->layout())->addSpacing(12);
    ligneGenre->layout()->addWidget(m_societe);
    static_cast<QHBoxLayout *>(ligneGenre->layout())->addStretch();
    v->addWidget(ligneGenre);

    auto *raisonSociale = champ(0, true);
    raisonSociale->setObjectName(u"raisonSociale"_s);
    lierTexte(raisonSociale, &FicheEdition::nom);
    m_ligneSociete = rang(bloc, {etiquette(u"Société"_s, l), raisonSociale});
    v->addWidget(m_ligneSociete);
    auto *nom = champ(0, true);
    nom->setObjectName(u"nom"_s);
    lierTexte(nom, &FicheEdition::nom);
    auto *prenom = champ(0, true);
    prenom->setObjectName(u"prenom"_s);
    lierTexte(prenom, &FicheEdition::prenom);
    m_lignePersonne = rang(bloc, {etiquette(u"Nom"_s, l), nom, etiquette(u"Prénom"_s, 64), prenom}, 6);
    v->addWidget(m_lignePersonne);

    // The company a contact is attached to, read-only, opened by a click.
    if (m_e.contact.idSociete > 0 && m_e.repertoire && m_e.repertoire->snapshot()) {
        for (const Contact &c : m_e.repertoire->snapshot()->contacts)
            if (c.id == m_e.contact.idSociete) {
                auto *lien = new QPushButton(c.nom);
                lien->setFlat(true);
                lien->setObjectName(u"societeRattachee"_s);
                connect(lien, &QPushButton::clicked, this,
                        [id = c.id] { RegistreFenetres::shared().ouvrir(FenetreFiche{id}); });
                auto *r = rang(bloc, {etiquette(u"Rattaché à"_s, l), lien});
                static_cast<QHBoxLayout *>(r->layout())->addStretch();
                v->addWidget(r);
                break;
            }
    }

    auto *adresse = new ZoneTexte(bloc, 52);
    adresse->setObjectName(u"adresse"_s);
    connect(adresse, &ZoneTexte::texteChange, this, [this](const QString &t) {
        if (m_edition && m_edition->adresse != t) {
            m_edition->adresse = t;
            m_edition->notifier();
        }
    });
    m_rafraichissements.append([this, adresse] {
        const QString t = QString(m_edition->adresse).replace(u'\r', u'\n');
        if (adresse->texte() != t)
            adresse->definirTexte(t);
    });
    v->addWidget(rang(bloc, {etiquette(u"Adresse"_s, l), adresse}));

    auto *cp = champ(70);
    lierTexte(cp, &FicheEdition::codePostal);
    auto *ville = champ();
    ville->setObjectName(u"ville"_s);
    lierTexte(ville, &FicheEdition::ville);
    auto *cedex = champ(74);
    cedex->setPlaceholderText(u"Cedex"_s);
    lierTexte(cedex, &FicheEdition::cedex);
    v->addWidget(rang(bloc, {etiquette(u"CP Ville"_s, l), cp, ville, cedex}));
    for (const auto &[texte, membre] : {std::pair{u"Pays"_s, &FicheEdition::pays},
                                        std::pair{u"Tél."_s, &FicheEdition::telephone},
                                        std::pair{u"Mobile"_s, &FicheEdition::mobile}}) {
        auto *c = champ();
        lierTexte(c, membre);
        v->addWidget(rang(bloc, {etiquette(texte, l), c}));
    }
    return bloc;
}

QWidget *PageFiche::blocCoordonnees()
{
    const int l = m_e.largeurEtiquette;
    auto *bloc = new QWidget(this);
    auto *v = new QVBoxLayout(bloc);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    for (const auto &[texte, membre] : {std::pair{u"Contact"_s, &FicheEdition::contact},
                                        std::pair{u"Fonction"_s, &FicheEdition::fonction},
                                        std::pair{u"Activité"_s, &FicheEdition::activite},
                                        std::pair{u"Secteur"_s, &FicheEdition::secteur}}) {
        auto *c = champ();
        lierTexte(c, membre);
        v->addWidget(rang(bloc, {etiquette(texte, l), c}));
    }
    for (const auto &[texte, membre] : {std::pair{u"eMail"_s, &FicheEdition::email},
                                        std::pair{u"eMail Compta"_s, &FicheEdition::email2},
                                        std::pair{u"eMail Commercial"_s, &FicheEdition::email3}}) {
        auto *c = champ();
        lierTexte(c, membre);
        auto *ecrire = new QToolButton;
        ecrire->setAutoRaise(true);
        ecrire->setIcon(Icones::icone(u"envelope"_s));
        ecrire->setToolTip(u"Écrire à cette adresse"_s);
        const auto etat = [ecrire, c] { ecrire->setEnabled(!c->text().trimmed().isEmpty()); };
        connect(c, &QLineEdit::textChanged, ecrire, etat);
        etat();
        connect(ecrire, &QToolButton::clicked, this, [c] {
            QUrl url;
            url.setScheme(u"mailto"_s);
            url.setPath(c->text().trimmed());
            QDesktopServices::openUrl(url);
        });
        v->addWidget(rang(bloc, {etiquette(texte, l), c, ecrire}));
    }
    auto *web = champ();
    lierTexte(web, &FicheEdition::web);
    v->addWidget(rang(bloc, {etiquette(u"Web"_s, l), web}));
    return bloc;
}

QWidget *PageFiche::ongletIdentification()
{
    const int l = m_e.largeurEtiquette;
    auto *onglet = new QWidget;
    auto *h = new QHBoxLayout(onglet);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);

    auto *acces = new QVBoxLayout;
    acces->setSpacing(8);
    auto *numero = champ(160);
    lierTexte(numero, &FicheEdition::numero);
    auto *ordre = champ(60);
    lierTexte(ordre, &FicheEdition::ordre);
    acces->addWidget(rang(onglet, {etiquette(u"Numéro"_s, l), numero, etiquette(u"Ordre"_s, 64), ordre}));
    m_login = champ(220);
    m_login->setObjectName(u"login"_s);
    lierTexte(m_login, &FicheEdition::login);
    acces->addWidget(rang(onglet, {etiquette(u"Login :"_s, l), m_login}));
    auto *motDePasse = new QPushButton(u"Modifier le mot de passe…"_s);
    connect(motDePasse, &QPushButton::clicked, this, [this] {
        const qint64 societe =
            m_e.repertoire && m_e.repertoire->societeId() ? *m_e.repertoire->societeId() : 0;
        auto *feuille = new MotDePasseClientView(m_e.contact, societe, window());
        feuille->setAttribute(Qt::WA_DeleteOnClose);
        feuille->setWindowModality(Qt::WindowModal);
        feuille->open();
    });
    auto *ligneMotDePasse = new QHBoxLayout;
    ligneMotDePasse->addSpacing(l + 6);
    ligneMotDePasse->addWidget(motDePasse);
    ligneMotDePasse->addStretch();
    acces->addLayout(ligneMotDePasse);
    auto *modification = new QLabel(
        TextesCellules::texteHorodatage(Horodatage::date(m_e.contact.modification)));
    modification->setTextInteractionFlags(Qt::TextSelectableByMouse);
    acces->addWidget(rang(onglet, {etiquette(u"Modification"_s, l), modification}));
    acces->addStretch();
    h->addLayout(acces);

    auto *identifiants = new QVBoxLayout;
    identifiants->setSpacing(8);
    auto *tva = champ(180);
    tva->setObjectName(u"idTVA"_s);
    lierTexte(tva, &FicheEdition::idTVA);
    identifiants->addWidget(rang(onglet, {etiquette(u"Id TVA :"_s, l), tva}));
    auto *siret = champ(180);
    siret->setObjectName(u"siret"_s);
    lierTexte(siret, &FicheEdition::siret);
    identifiants->addWidget(rang(onglet, {etiquette(u"SIRET :"_s, l), siret}));
    auto *pa = champ(260);
    lierTexte(pa, &FicheEdition::pa);
    identifiants->addWidget(rang(onglet, {etiquette(u"Identifiant PA :"_s, 120), pa}));
    m_compteAchat = new QComboBox;
    m_compteAchat->setFixedWidth(260);
    m_compteAchat->addItem(u"Automatique"_s, QString());
    connect(m_compteAchat, &QComboBox::activated, this, [this](int i) {
        if (!m_edition)
            return;
        m_edition->compteAchat = m_compteAchat->itemData(i).toString();
        m_edition->notifier();
    });
    m_ligneCompteAchat = rang(onglet, {etiquette(u"Compte Achat :"_s, 120), m_compteAchat});
    identifiants->addWidget(m_ligneCompteAchat);
    identifiants->addStretch();
    h->addLayout(identifiants);
    h->addStretch();
    return onglet;
}

QStringList PageFiche::typesAffiches() const
{
    QSet<QString> tous;
    if (m_e.repertoire) {
        const QStringList connus = m_e.repertoire->types();
        tous = QSet<QString>(connus.cbegin(), connus.cend());
    }
    if (m_edition)
        tous.unite(m_edition->typesEnTete).unite(m_edition->types);
    tous.remove(QString());
    QStringList liste(tous.cbegin(), tous.cend());
    std::sort(liste.begin(), liste.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return liste;
}

void PageFiche::construireTypes()
{
    delete m_typesHote->layout();
    qDeleteAll(m_types);
    m_types.clear();
    auto *v = new QVBoxLayout(m_typesHote);
    v->setContentsMargins(8, 6, 8, 6);
    for (const QString &type : typesAffiches()) {
        auto *c = new QCheckBox(type, m_typesHote);
        c->setChecked(m_edition && m_edition->types.contains(type));
        connect(c, &QCheckBox::toggled, this, [this, type](bool coche) {
            if (!m_edition)
                return;
            if (coche)
                m_edition->types.insert(type);
            else
                m_edition->types.remove(type);
            m_edition->notifier();
        });
        v->addWidget(c);
        m_types.append(c);
    }
    v->addStretch();
}

QList<Contact> PageFiche::contactsRattaches() const
{
    QList<Contact> r;
    if (m_e.repertoire && m_e.repertoire->snapshot())
        for (const Contact &c : m_e.repertoire->snapshot()->contacts)
            if (c.idSociete == m_e.contact.id && m_e.contact.id > 0)
                r.append(c);
    return r;
}

void PageFiche::construireRattaches()
{
    m_rattaches->clear();
    for (const Contact &c : contactsRattaches()) {
        auto *item = new QListWidgetItem(c.nom, m_rattaches);
        item->setData(Qt::UserRole, c.id);
        if (!c.fonction.isEmpty())
            item->setToolTip(c.fonction);
    }
}

QSet<qint64> PageFiche::idsRetires(const QList<std::pair<qint64, QString>> &codes,
                                   const QSet<QString> &echecs)
{
    QSet<qint64> r;
    for (const auto &[id, code] : codes)
        if (!code.isEmpty() && !echecs.contains(code))
            r.insert(id);
    return r;
}

QCoro::Task<> PageFiche::mettreALaCorbeille(QSet<qint64> ids)
{
    // The codes of the moment of the click: the list may change while the question is up.
    QList<std::pair<qint64, QString>> codes;
    for (const Contact &c : contactsRattaches())
        if (ids.contains(c.id) && !c.code.isEmpty())
            codes.append({c.id, c.code});
    if (codes.isEmpty())
        co_return;
    QPointer<PageFiche> moi(this);
    QPointer<RepertoireViewModel> repertoire(m_e.repertoire);
    QCoro::Task<bool> question = Suppression::confirmer(int(codes.size()), u"contact"_s, window());
    if (!co_await std::move(question))
        co_return;
    Suppression::Bilan bilan;
    QSet<QString> echecs;
    for (const auto &[id, code] : codes) {
        QCoro::Task<Suppression::Bilan> un = Suppression::mettreALaCorbeille(u"Répertoire"_s, {code});
        const Suppression::Bilan b = co_await std::move(un);
        if (b.echecs > 0) {
            echecs.insert(code);
            bilan.echecs += b.echecs;
            if (!bilan.premiereErreur)
                bilan.premiereErreur = b.premiereErreur;
        }
    }
    const QSet<qint64> retires = idsRetires(codes, echecs);
    if (repertoire && !retires.isEmpty()) {
        QCoro::Task<> retrait = repertoire->retirer(retires);
        co_await std::move(retrait);
    }
    if (bilan.echecs > 0) {
        QCoro::Task<> rapport = Suppression::signalerEchecs(bilan, moi ? moi->window() : nullptr);
        co_await std::move(rapport);
    }
    if (repertoire) {
        QCoro::Task<> synchro = repertoire->synchroniser(false);
        co_await std::move(synchro);
    }
}

void PageFiche::definirPhoto(const QString &photo)
{
    if (m_photo)
        m_photo->definirUrl(photo);
}

#include "moc_PageFiche.cpp"
