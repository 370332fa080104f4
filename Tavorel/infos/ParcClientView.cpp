/*
 * Shows a customer's equipment as a searchable list beside a detail pane. The constructor builds
 * the widgets and starts charger(), which fills m_parc or m_erreur and then has afficherListe()
 * redraw. Typing in the search field or choosing an item redraws the list too, from m_parc,
 * without a new request. lignes() flattens the filtered groups into m_lignes, and each list item
 * stores its index there, so both must be replaced together. Pictures arrive later: m_images
 * caches them by address, and each one received triggers another redraw.
 */
#include "infos/ParcClientView.h"

#include "FormatMonnaie.h"

#include "commun/Alerte.h"
#include "commun/IndicateurActivite.h"
#include "commun/Icones.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureEchap.h"
#include "repertoire/PhotoRepertoire.h"
#include "session/AuthViewModel.h"

#include "APIEndpoint.h"
#include "DateFrancaise.h"
#include "Echanges.h"
#include "RequeteExterne.h"
#include "TacheDetachee.h"
#include "UrlServeur.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString quantite(double q)
{
    return u"×"_s + FormatMonnaie::quantite(q);
}

} // namespace

ParcClientView::ParcClientView(FenetreParc fenetre, QPointer<AuthViewModel> auth, QWidget *parent)
    : QWidget(parent), m_fenetre(std::move(fenetre)), m_auth(std::move(auth)),
      m_reseau(new RequeteExterne(this))
{
    setWindowTitle(u"Parc de "_s + m_fenetre.nom);
    setMinimumHeight(560);
    auto *tout = new QVBoxLayout(this);
    m_recherche = new QLineEdit(this);
    m_recherche->setObjectName(u"rechercheParc"_s);
    m_recherche->setPlaceholderText(u"Nom, référence, n° de série…"_s);
    m_recherche->setClearButtonEnabled(true);
    tout->addWidget(m_recherche);
    connect(m_recherche, &QLineEdit::textChanged, this, &ParcClientView::afficherListe);

    auto *partage = new QSplitter(this);
    // afficherListe() selects these pages by number, so the order of addWidget matters: 0 is the
    // wait indicator, 1 the failure message, 2 the list. Page 0 is shown until a load ends.
    m_pile = new QStackedWidget;
    m_pile->setMinimumWidth(460);
    auto *attente = new QWidget;
    auto *a = new QVBoxLayout(attente);
    a->addWidget(new IndicateurActivite(attente), 0, Qt::AlignCenter);
    m_pile->addWidget(attente);
    m_indisponible = new QLabel;
    m_indisponible->setObjectName(u"parcIndisponible"_s);
    m_indisponible->setTextFormat(Qt::PlainText);
    m_indisponible->setAlignment(Qt::AlignCenter);
    m_indisponible->setWordWrap(true);
    m_pile->addWidget(m_indisponible);
    auto *listeHote = new QWidget;
    auto *l = new QVBoxLayout(listeHote);
    l->setContentsMargins(0, 0, 0, 0);
    m_compteurs = new QLabel;
    m_compteurs->setObjectName(u"compteursParc"_s);
    m_compteurs->setAlignment(Qt::AlignCenter);
    l->addWidget(m_compteurs);
    m_liste = new QListWidget;
    m_liste->setObjectName(u"listeParc"_s);
    // The list keeps no selection of its own: each redraw recreates the items, so the chosen one
    // is remembered in m_choisi and tinted by afficherListe().
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    m_liste->setIconSize(QSize(64, 64));
    m_liste->setWordWrap(true);
    l->addWidget(m_liste);
    m_pile->addWidget(listeHote);
    connect(m_liste, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The index points into m_lignes as of the last redraw. Headings and the "nothing found"
        // row are ignored, because they carry no item to show.
        const int i = item->data(Qt::UserRole).toInt();
        if (i >= 0 && i < m_lignes.size() &&
            (m_lignes[i].genre == Ligne::Genre::materiel || m_lignes[i].genre == Ligne::Genre::option))
            choisir(m_lignes[i].materiel, m_lignes[i].groupe);
    });
    partage->addWidget(m_pile);

    m_detail = new QWidget;
    m_detailColonne = new QVBoxLayout(m_detail);
    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setWidget(m_detail);
    defile->setMinimumWidth(320);
    partage->addWidget(defile);
    partage->setStretchFactor(0, 1);
    tout->addWidget(partage, 1);
    new FermetureEchap(this);
    afficherDetail();
    lancerDetache(charger());
}

ParcClientView::~ParcClientView() = default;

// Resolves a picture's path against the parent of the server's root folder. With a root path of
// "/tl/app/", the final slash goes, then "app", leaving "/tl/"; "img/a b.jpg" becomes
// "/tl/img/a%20b.jpg". A path starting with "/" replaces the root's path, and a full address
// stands by itself.
std::optional<QUrl> ParcClientView::adresseImage(const QString &image, const QUrl &racineServeur)
{
    if (image.isEmpty())
        return std::nullopt;
    // "%" is among the characters left alone, so an escape already present, such as "%20", is not
    // encoded a second time.
    const QByteArray encode = QUrl::toPercentEncoding(image, "/:?=&#%.-_~");
    const QUrl reference(QString::fromLatin1(encode), QUrl::TolerantMode);
    if (!reference.isValid())
        return std::nullopt;
    QUrl racine = racineServeur;
    QString chemin = racine.path();
    if (chemin.endsWith(u'/'))
        chemin.chop(1);
    racine.setPath(chemin.left(chemin.lastIndexOf(u'/') + 1));
    return racine.resolved(reference);
}

// Places a group by the first non-empty list among machines, storage and accessories, after
// filtering. If a search matches only the accessory of a group that has a machine, that accessory
// therefore moves under "Accessoires" at level 0, instead of level 2 under its machine.
QList<ParcClientView::Ligne> ParcClientView::lignes(const ParcClient &parc, const QString &filtre)
{
    const QList<ParcClient::Groupe> groupes = parc.filtres(filtre);
    QList<Ligne> r;
    const auto item = [&](const ParcClient::Materiel &m, const ParcClient::Groupe &g, int niveau) {
        r.append({Ligne::Genre::materiel, QString(), niveau, niveau * 18, m, g});
    };
    bool principal = false, stockage = false, accessoires = false;
    // A first pass finds which sections will have rows, so that no heading is added above nothing.
    // These conditions must stay in step with the ones in the loops below.
    for (const auto &g : groupes) {
        principal |= !g.machines.isEmpty();
        stockage |= g.machines.isEmpty() && !g.stockages.isEmpty();
        accessoires |= g.machines.isEmpty() && g.stockages.isEmpty() && !g.accessoires.isEmpty();
    }
    if (principal) {
        r.append({Ligne::Genre::section, u"Équipement principal"_s, 0, 0, {}, {}});
        for (const auto &g : groupes) {
            if (g.machines.isEmpty())
                continue;
            for (const auto &m : g.machines)
                item(m, g, 0);
            // An option has level 0 but an indent of 74, which afficherListe() turns into leading
            // spaces, since option rows have no picture.
            for (const auto &o : g.options)
                r.append({Ligne::Genre::option, QString(), 0, 74, o, g});
            for (const auto &s : g.stockages)
                item(s, g, 1);
            for (const auto &a : g.accessoires)
                item(a, g, 2);
        }
    }
    if (stockage) {
        r.append({Ligne::Genre::section, u"Stockage"_s, 0, 0, {}, {}});
        for (const auto &g : groupes) {
            if (!g.machines.isEmpty() || g.stockages.isEmpty())
                continue;
            for (const auto &s : g.stockages)
                item(s, g, 0);
            for (const auto &a : g.accessoires)
                item(a, g, 1);
        }
    }
    if (accessoires) {
        r.append({Ligne::Genre::section, u"Accessoires"_s, 0, 0, {}, {}});
        for (const auto &g : groupes)
            if (g.machines.isEmpty() && g.stockages.isEmpty())
                for (const auto &a : g.accessoires)
                    item(a, g, 0);
    }
    // Tells a customer without equipment from a search without result, using the text as typed,
    // blanks included.
    if (r.isEmpty())
        r.append({Ligne::Genre::vide,
                  filtre.isEmpty() ? u"Aucun matériel acheté."_s
                                   : u"Aucun matériel ne contient « "_s + filtre + u" »."_s,
                  0, 0, {}, {}});
    return r;
}

// Without a company no request is sent and charge() is not emitted. Otherwise charge() follows
// both success and failure, once the list has been redrawn, provided the view still exists.
QCoro::Task<> ParcClientView::charger()
{
    const auto societe = m_auth ? m_auth->societe() : std::nullopt;
    if (!societe)
        co_return;
    // The view can be closed while the request is pending. Every path that resumes after the wait,
    // the catch block included, tests moi before it touches a member.
    QPointer<ParcClientView> moi(this);
    const std::optional<Formulaire> champs(Formulaire{{u"societe"_s, QString::number(societe->id)},
                                                      {u"id"_s, QString::number(m_fenetre.id)}});
    try {
        QCoro::Task<ParcClient> t =
            Echanges::lireDecode<ParcClient>(societe->id, APIEndpoint::parc(), champs);
        const ParcClient p = co_await std::move(t);
        if (!moi)
            co_return;
        m_parc = p;
        m_erreur.reset();
    } catch (...) {
        if (!moi)
            co_return;
        m_erreur = Alerte::messageEchec(std::current_exception());
    }
    afficherListe();
    Q_EMIT charge();
}

void ParcClientView::choisir(const ParcClient::Materiel &m, const ParcClient::Groupe &g)
{
    // Both copies come before the redraw: m and g can refer to entries of m_lignes, which
    // afficherListe() replaces, so they must not be read after that call.
    m_choisi = m;
    m_groupeChoisi = g;
    afficherListe();
    afficherDetail();
}

void ParcClientView::demanderImage(const QString &adresse)
{
    if (m_images.contains(adresse))
        return;
    // The empty image marks the address as requested. Each redraw asks again for the pictures of
    // its rows, so without the mark one picture would be downloaded repeatedly. A failed download
    // leaves the null image in place and is not retried by this view.
    m_images.insert(adresse, QImage());
    // Decoded at the largest thumbnail's size (the details' 80 points, less the frame).
    const QSize cadre = QSize(cadreImage, cadreImage) * devicePixelRatioF();
    // The lambda captures nothing and receives its values as parameters, because the closure is
    // gone once this statement ends, while parameters are kept in the coroutine until it finishes.
    lancerDetache([](QPointer<ParcClientView> moi, QString adresse, QSize cadre) -> QCoro::Task<> {
        if (!moi)
            co_return;
        QCoro::Task<QImage> t = PhotoRepertoire::telecharger(*moi->m_reseau, QUrl(adresse), cadre);
        const QImage image = co_await std::move(t);
        if (!moi)
            co_return;
        moi->m_images.insert(adresse, image);
        Q_EMIT moi->imageChargee(adresse);
        // A null image would look the same as the placeholder already drawn, so only a real one is
        // worth a redraw.
        if (!image.isNull()) {
            moi->afficherListe();
            moi->afficherDetail();
        }
    }(this, adresse, cadre));
}

QPixmap ParcClientView::vignette(const ParcClient::Materiel &m, int cote) const
{
    QPixmap p(cote, cote);
    p.fill(Qt::transparent);
    QPainter peintre(&p);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setBrush(Qt::white);
    peintre.setPen(palette().color(QPalette::Mid));
    // The half-pixel offset centres the one-pixel pen on whole pixels, which keeps the straight
    // edges sharp under antialiasing.
    peintre.drawRoundedRect(QRectF(0.5, 0.5, cote - 1, cote - 1), 8, 8);
    const auto adresse = adresseImage(m.image, urlServeur());
    // The key must be the same string that afficherListe() passes to demanderImage(). An unknown,
    // pending or failed picture gives a null image here and so the box icon.
    const QImage image = adresse ? m_images.value(adresse->toString()) : QImage();
    const QRect cadre(3, 3, cote - 6, cote - 6);
    if (!image.isNull()) {
        // The picture keeps its proportions inside the frame: with cote 80 the frame is 74 by 74,
        // and a picture twice as wide as high is drawn at 74 by 37, centred.
        const QImage reduite = image.scaled(cadre.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        peintre.drawImage(cadre.center() - QPoint(reduite.width() / 2, reduite.height() / 2), reduite);
    } else {
        Icones::icone(u"shippingbox"_s).paint(&peintre, cadre.adjusted(cote / 5, cote / 5, -cote / 5, -cote / 5));
    }
    return p;
}

void ParcClientView::afficherListe()
{
    // Before a first successful load there is nothing to list: typing in the search field leaves
    // the wait page, or the failure message, as it is.
    if (!m_parc) {
        if (m_erreur) {
            m_indisponible->setText(u"Parc indisponible\n"_s + *m_erreur);
            m_pile->setCurrentIndex(1);
        }
        return;
    }
    m_pile->setCurrentIndex(2);
    int machines = 0, stockages = 0, accessoires = 0;
    // Counted on the whole park, not on the filtered rows, so the totals stay put while the user
    // types. Lines are counted, not quantities: one line with a quantity of 3 adds 1.
    for (const auto &g : m_parc->groupes) {
        machines += int(g.machines.size());
        stockages += int(g.stockages.size());
        accessoires += int(g.accessoires.size());
    }
    m_compteurs->setText(u"%1 équipements    %2 stockages    %3 accessoires"_s.arg(machines).arg(stockages).arg(accessoires));
    m_lignes = lignes(*m_parc, m_recherche->text());
    m_liste->clear();
    for (int i = 0; i < m_lignes.size(); ++i) {
        const Ligne &l = m_lignes[i];
        auto *item = new QListWidgetItem(m_liste);
        item->setData(Qt::UserRole, i);
        QFont f = m_liste->font();
        switch (l.genre) {
        case Ligne::Genre::section:
        case Ligne::Genre::vide:
            item->setText(l.texte);
            f.setWeight(l.genre == Ligne::Genre::section ? QFont::DemiBold : QFont::Normal);
            item->setFont(f);
            item->setFlags(Qt::ItemIsEnabled);
            break;
        case Ligne::Genre::option:
            // The indent is converted to spaces: 74 / 6 gives 12 of them before the "+".
            item->setText(QString(l.retrait / 6, u' ') + u"+ "_s + l.materiel.designation +
                          (l.materiel.quantite > 1 ? u"  "_s + quantite(l.materiel.quantite) : QString()));
            break;
        case Ligne::Genre::materiel: {
            const ParcClient::Materiel &m = l.materiel;
            const bool nomFiche = m.fiche && !m.fiche->nom.isEmpty();
            QStringList lignesTexte{(l.niveau > 0 ? u"↳ "_s : QString()) + m.titre() +
                                    (m.quantite > 1 ? u"  "_s + quantite(m.quantite) : QString())};
            // A main row shows its purchase and date. A nested row shows the designation when the
            // customer's own name took the title, since it would otherwise not appear, and the
            // reference when it did not.
            lignesTexte.append(l.niveau == 0 ? l.groupe.titre + u" · "_s + m.date
                                             : (nomFiche ? m.designation : m.reference));
            if (!m.series.isEmpty())
                lignesTexte.append(u"N° série : "_s + m.series.join(u", "_s));
            item->setText(lignesTexte.join(u'\n'));
            const int cote = l.niveau == 0 ? 64 : 38;
            if (const auto adresse = adresseImage(m.image, urlServeur()))
                demanderImage(adresse->toString());
            item->setIcon(QIcon(vignette(m, cote)));
            // Height only, as the width is left to the view: 64 + 8 = 72 for a main row, and
            // max(38, 40) + 8 = 48 for a nested one.
            item->setSizeHint(QSize(0, std::max(cote, 40) + 8));
            // Compared by id because the rows are rebuilt on each redraw; the tint thus survives a
            // new search as long as the item is still listed.
            if (m_choisi && m_choisi->id == m.id) {
                QColor fond = palette().color(QPalette::Highlight);
                fond.setAlphaF(0.12f);
                item->setBackground(fond);
            }
            break;
        }
        }
        if (l.retrait > 0 && l.genre == Ligne::Genre::materiel)
            item->setData(Qt::UserRole + 1, l.retrait);
    }
}

void ParcClientView::afficherDetail()
{
    while (QLayoutItem *item = m_detailColonne->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Shown at the end: widgets added to a visible pane would otherwise wait for the event loop.
    QList<QWidget *> nouveaux;
    const auto texte = [this, &nouveaux](const QString &t) {
        auto *l = new QLabel(t, m_detail);
        // Plain text shows the server's strings literally, so a designation containing "<b>" is
        // not taken for markup.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        nouveaux.append(l);
        return l;
    };
    const auto titre = [&](const QString &t) {
        QLabel *l = texte(t);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        m_detailColonne->addWidget(l);
    };
    if (!m_choisi) {
        QLabel *l = texte(u"Choisissez un matériel"_s);
        l->setObjectName(u"choisissez"_s);
        l->setAlignment(Qt::AlignCenter);
        m_detailColonne->addWidget(l, 1);
        // This branch returns before the loop that shows the new widgets, so the label is shown
        // here.
        l->show();
        return;
    }
    const ParcClient::Materiel &m = *m_choisi;
    auto *entete = new QHBoxLayout;
    auto *image = new QLabel(m_detail);
    nouveaux.append(image);
    image->setPixmap(vignette(m, 80));
    entete->addWidget(image);
    QStringList lignesEntete{m.designation};
    if (!m.reference.isEmpty())
        lignesEntete.append(u"Réf. "_s + m.reference);
    if (!m.famille.isEmpty())
        lignesEntete.append(m.famille);
    entete->addWidget(texte(lignesEntete.join(u'\n')), 1);
    m_detailColonne->addLayout(entete);

    titre(u"Facture"_s);
    auto *facture = new QFormLayout;
    facture->addRow(texte(u"Facture"_s), texte(u"n° "_s + m.facture));
    facture->addRow(texte(u"Date"_s), texte(m.date));
    if (m.quantite > 1)
        facture->addRow(texte(u"Quantité"_s), texte(FormatMonnaie::quantite(m.quantite)));
    if (const auto fin = m.finGarantie()) {
        QLabel *g = texte(DateFrancaise::jourEtDate(*fin));
        g->setObjectName(u"garantie"_s);
        // The comparison is strict: on the last day itself the label already reads "Garantie
        // terminée le".
        facture->addRow(texte(*fin > QDate::currentDate() ? u"Garantie jusqu'au"_s : u"Garantie terminée le"_s), g);
    }
    m_detailColonne->addLayout(facture);
    if (!m.series.isEmpty()) {
        titre(m.series.size() == 1 ? u"Numéro de série"_s : u"Numéros de série"_s);
        for (const QString &s : m.series) {
            QLabel *l = texte(s);
            l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_detailColonne->addWidget(l);
        }
    }
    if (m_groupeChoisi) {
        QStringList autres;
        for (const auto *liste : {&m_groupeChoisi->machines, &m_groupeChoisi->options,
                                  &m_groupeChoisi->stockages, &m_groupeChoisi->accessoires})
            for (const auto &x : *liste)
                if (x.id != m.id)
                    autres.append(x.designation + (x.quantite > 1 ? u"  "_s + quantite(x.quantite) : QString()));
        if (!autres.isEmpty()) {
            titre(u"Acheté avec"_s);
            for (const QString &a : autres)
                m_detailColonne->addWidget(texte(a));
        }
    }
    // The heading appears only if at least one of the four texts is filled in; the loop then skips
    // the empty ones, so no label stands without a value.
    if (m.fiche && !QString(m.fiche->nom + m.fiche->serie + m.fiche->emplacement + m.fiche->notes).isEmpty()) {
        titre(u"Fiche du client"_s);
        auto *fiche = new QFormLayout;
        for (const auto &[libelle, valeur] :
             {std::pair{u"Nom"_s, m.fiche->nom}, std::pair{u"N° de série"_s, m.fiche->serie},
              std::pair{u"Emplacement"_s, m.fiche->emplacement}, std::pair{u"Notes"_s, m.fiche->notes}})
            if (!valeur.isEmpty())
                fiche->addRow(texte(libelle), texte(valeur));
        m_detailColonne->addLayout(fiche);
    }
    // Takes up the spare height, which keeps the rows together at the top of the pane.
    m_detailColonne->addStretch();
    for (QWidget *w : nouveaux)
        w->show();
}

#include "moc_ParcClientView.cpp"
