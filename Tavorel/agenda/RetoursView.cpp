/*
 * Builds the requests window and ties it to a RetoursEtat, which holds the data while this code
 * holds only widgets. Gestures go to the state as plain calls or detached coroutines; its change
 * signal comes back to actualiser for the form, and demandesChange to actualiserListe for the
 * rows. Images are prepared on the thread pool and handed to the state on the main thread. The
 * window may close during a wait, so coroutines that touch it afterwards hold a QPointer and test
 * it first.
 */
#include "agenda/RetoursView.h"

#include "agenda/EditeurRetour.h"
#include "agenda/ImagesRetour.h"
#include "agenda/LigneRetour.h"
#include "agenda/VignetteRetour.h"
#include "commun/FinDialogue.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Raccourcis.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "listes/Suppression.h"

#include "TacheDetachee.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

const QString filtreImages = u"Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff *.heic)"_s;

// Plain text is forced so that a message containing angle brackets or ampersands shows as written
// instead of being read as rich text.
QLabel *texte(const QString &t, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

} // namespace

RetoursView::RetoursView(Environnement environnement, QWidget *parent)
    : QWidget(parent), m_env(std::move(environnement))
{
    setObjectName(u"retours"_s);
    setWindowTitle(u"Retours"_s);
    setMinimumSize(560, 500);
    // The other sizes derive from this one: with a 13-point default font the window gets 16, the
    // title 16 * 1.4 = 22.4 and the list header 16 * 14 / 16 = 14.
    QFont police = font();
    police.setPointSizeF(police.pointSizeF() * 16.0 / 13.0);
    setFont(police);
    QPointer<RetoursView> moi(this);
    // The default must be in place before RetoursEtat is built below, because the state takes the
    // environment by value. The lambda holds a QPointer rather than this since the state can
    // outlive the window.
    if (!m_env.etat.confirmerSuppression)
        m_env.etat.confirmerSuppression = [moi]() -> QCoro::Task<bool> {
            co_return co_await Suppression::confirmer(1, u"retour"_s, moi);
        };
    m_etat = new RetoursEtat(m_env.etat, this);

    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 20, 20, 20);
    colonne->setSpacing(12);
    auto *titre = texte(u"Vos retours"_s, this);
    QFont gras = police;
    gras.setPointSizeF(police.pointSizeF() * 1.4);
    gras.setWeight(QFont::Bold);
    titre->setFont(gras);
    colonne->addWidget(titre);
    auto *explication = texte(u"Décrivez une anomalie ou une modification souhaitée : VELCOUR la "
                              u"prend en charge et vous répond ici."_s,
                              this);
    explication->setForegroundRole(QPalette::PlaceholderText);
    colonne->addWidget(explication);
    colonne->addWidget(m_etat->origine().bandeau(this));

    m_saisie = new EditeurRetour(true, this);
    m_saisie->setObjectName(u"saisie"_s);
    m_saisie->setMinimumHeight(90);
    m_saisie->setMaximumHeight(140);
    colonne->addWidget(m_saisie);

    m_bande = new QScrollArea(this);
    auto *bande = static_cast<QScrollArea *>(m_bande);
    bande->setObjectName(u"jointes"_s);
    bande->setFrameShape(QFrame::NoFrame);
    bande->setWidgetResizable(true);
    bande->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The 12 matches the row's top and bottom margins of 6, which leaves 80 for the thumbnails.
    // Room for the horizontal scroll bar is reserved from the start, so its arrival does not cut
    // into them.
    bande->setFixedHeight(80 + 12 + bande->horizontalScrollBar()->sizeHint().height());
    m_rangJointes = new QWidget;
    auto *hJointes = new QHBoxLayout(m_rangJointes);
    hJointes->setContentsMargins(0, 6, 0, 6);
    hJointes->setSpacing(10);
    // This stretch stays last: actualiserJointes inserts thumbnails at positions before it, which
    // packs them to the left.
    hJointes->addStretch();
    bande->setWidget(m_rangJointes);
    // Hidden by hand because the first actualiserJointes finds an empty list equal to the empty
    // m_jointesAffichees and returns before it sets the visibility.
    m_bande->hide();
    colonne->addWidget(m_bande);

    m_rangAjout = new QWidget(this);
    auto *hAjout = new QHBoxLayout(m_rangAjout);
    hAjout->setContentsMargins(0, 0, 0, 0);
    auto *capture = new QPushButton(Icones::icone(u"camera.viewfinder"_s), u"Capture d'écran"_s,
                                    m_rangAjout);
    capture->setObjectName(u"capture"_s);
    capture->setToolTip(u"Sélectionnez une zone de l'écran (Échap pour annuler)"_s);
    auto *joindre = new QPushButton(Icones::icone(u"paperclip"_s), u"Joindre…"_s, m_rangAjout);
    joindre->setObjectName(u"joindre"_s);
    joindre->setToolTip(u"Joindre des images (ou glissez-les dans la zone de texte)"_s);
    hAjout->addWidget(capture);
    hAjout->addWidget(joindre);
    hAjout->addStretch();
    colonne->addWidget(m_rangAjout);

    auto *rangEnvoi = new QHBoxLayout;
    m_erreur = texte(QString(), this);
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #c62828;"_s);
    auto *symboleErreur = new QLabel(this);
    symboleErreur->setPixmap(Icones::icone(u"exclamationmark.triangle.fill"_s, QColor(0xc6, 0x28, 0x28))
                                 .pixmap(16, 16));
    // The symbol is not a member, so actualiser cannot reach it; it follows the error through its
    // own connection, which ends with the label.
    connect(m_etat, &RetoursEtat::change, symboleErreur,
            [this, symboleErreur] { symboleErreur->setVisible(m_etat->erreur().has_value()); });
    symboleErreur->hide();
    rangEnvoi->addWidget(symboleErreur, 0, Qt::AlignTop);
    rangEnvoi->addWidget(m_erreur, 1);
    rangEnvoi->addStretch();
    m_activite = new IndicateurActivite(this, 16);
    rangEnvoi->addWidget(m_activite);
    m_envoyer = new QPushButton(u"Envoyer"_s, this);
    m_envoyer->setObjectName(u"envoyer"_s);
    m_envoyer->setDefault(true);
    m_envoyer->setToolTip(u"Envoyer ("_s + Raccourcis::texte(Commande::envoyer) + u')');
    rangEnvoi->addWidget(m_envoyer);
    colonne->addLayout(rangEnvoi);

    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Sunken);
    colonne->addWidget(trait);

    m_aucun = texte(u"Aucun retour pour l'instant."_s, this);
    m_aucun->setObjectName(u"aucunRetour"_s);
    m_aucun->setForegroundRole(QPalette::PlaceholderText);
    colonne->addWidget(m_aucun);

    m_entete = new QWidget(this);
    auto *hEntete = new QHBoxLayout(m_entete);
    hEntete->setContentsMargins(10, 0, 10, 0);
    hEntete->setSpacing(10);
    QFont semi = police;
    semi.setPointSizeF(police.pointSizeF() * 14.0 / 16.0);
    semi.setWeight(QFont::DemiBold);
    // A width of 0 means the column takes what the others leave: here Date keeps 100, Statut 150,
    // and Demande stretches.
    const auto colonneEntete = [&](const QString &t, int largeur) {
        auto *l = texte(t, m_entete);
        l->setFont(semi);
        l->setForegroundRole(QPalette::PlaceholderText);
        if (largeur > 0)
            l->setFixedWidth(largeur);
        hEntete->addWidget(l, largeur > 0 ? 0 : 1);
    };
    colonneEntete(u"Date"_s, 100);
    colonneEntete(u"Demande"_s, 0);
    colonneEntete(u"Statut"_s, 150);
    colonne->addWidget(m_entete);

    m_defilement = new QScrollArea(this);
    m_defilement->setObjectName(u"listeRetours"_s);
    m_defilement->setWidgetResizable(true);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenu = new QWidget;
    m_colonneLignes = new QVBoxLayout(contenu);
    m_colonneLignes->setContentsMargins(0, 0, 0, 0);
    m_colonneLignes->setSpacing(0);
    // Keeps a short list at the top; rows go in by index ahead of it.
    m_colonneLignes->addStretch();
    m_defilement->setWidget(contenu);
    colonne->addWidget(m_defilement, 1);
    // Fills the free height while the list is hidden, so that the form stays at the top. Once the
    // list shows, its stretch of 1 wins the space over this 0.
    colonne->addStretch(0);

    // The shortcut clicks the button instead of calling the state, so it obeys the same enabled
    // state that actualiser takes from envoiPossible.
    auto *envoi = new QAction(u"Envoyer"_s, this);
    envoi->setShortcut(Raccourcis::sequence(Commande::envoyer));
    envoi->setShortcutContext(Qt::WindowShortcut);
    addAction(envoi);
    connect(envoi, &QAction::triggered, m_envoyer, [this] {
        if (m_envoyer->isEnabled())
            m_envoyer->click();
    });
    connect(m_envoyer, &QPushButton::clicked, this,
            [this] { lancerDetache(m_etat->envoyerSaisie()); });
    connect(m_saisie, &QPlainTextEdit::textChanged, this,
            [this] { m_etat->setSaisie(m_saisie->toPlainText()); });
    // One drop can carry both files and raw images, hence two tests and possibly two coroutines
    // running side by side. The true marks a drop, which is subject to the limit on waiting
    // images.
    connect(m_saisie, &EditeurRetour::imagesDeposees, this,
            [this](const QStringList &fichiers, const QList<QImage> &images) {
                if (!fichiers.isEmpty())
                    lancerDetache(joindreFichiers(fichiers, true));
                if (!images.isEmpty())
                    lancerDetache(joindreImages(images));
            });
    connect(capture, &QPushButton::clicked, this, [this] { lancerDetache(capturerPourSaisie()); });
    connect(joindre, &QPushButton::clicked, this, [this] {
        // The view is a parameter, not a capture: parameters are copied into the coroutine frame,
        // whereas captures would vanish with this temporary lambda at the first suspension.
        lancerDetache([](QPointer<RetoursView> vue) -> QCoro::Task<> {
            QCoro::Task<QStringList> choix = vue->fichiersChoisis();
            const QStringList fichiers = co_await std::move(choix);
            if (vue && !fichiers.isEmpty())
                co_await vue->joindreFichiers(fichiers, false);
        }(this));
    });
    // Pieces are fetched for the rows in view only: checked once the list's layout and scroll
    // position have settled.
    m_affichage.setSingleShot(true);
    // Starting the timer again while it is pending only restarts it, so a burst of scroll and
    // range signals ends in one check on a later pass of the event loop.
    m_affichage.setInterval(0);
    connect(&m_affichage, &QTimer::timeout, this, &RetoursView::marquerLignesAffichees);
    const auto verifier = [this] { m_affichage.start(); };
    connect(m_defilement->verticalScrollBar(), &QScrollBar::valueChanged, this, verifier);
    // Needed besides scrolling: when the contents grow to fit new rows the range changes, and this
    // brings back the check that marquerLignesAffichees gave up while they were too small.
    connect(m_defilement->verticalScrollBar(), &QScrollBar::rangeChanged, this, verifier);
    connect(m_etat, &RetoursEtat::change, this, &RetoursView::actualiser);
    connect(m_etat, &RetoursEtat::demandesChange, this, &RetoursView::actualiserListe);
    // Both run once by hand because the signals report only later changes; without this the window
    // would open with the header showing above an empty list.
    actualiser();
    actualiserListe();
}

RetoursView::~RetoursView()
{
    // Must happen in this body: m_etat is a child of the window, and the QWidget destructor that
    // follows deletes the children still attached to it.
    EnregistrementsEnVol::shared().liberer(m_etat);
}

// Runs at each showing, not just the first. The row check is asked for again because one made
// while the window was hidden marked the rows as out of view.
void RetoursView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_etat->demarrer();
    m_affichage.start();
}

// Redraws the whole form from the state whatever changed, so it must stay cheap and repeatable.
void RetoursView::actualiser()
{
    // The editor feeds setSaisie and this feeds the editor, so a text changed by the state itself
    // also reaches the screen.
    m_saisie->definirTexte(m_etat->saisie());
    const std::optional<QString> &erreur = m_etat->erreur();
    m_erreur->setText(erreur.value_or(QString()));
    m_erreur->setVisible(erreur.has_value());
    m_activite->setVisible(m_etat->enCours());
    m_envoyer->setEnabled(m_etat->envoiPossible());
    // With 7 images waiting the buttons still work and can bring an eighth; at 8 they are
    // disabled.
    m_rangAjout->setEnabled(m_etat->ajoutPossible());
    actualiserJointes();
}

// Brings the thumbnails in line with the waiting images, reusing widgets by the id in their object
// name. From A, B, C to A, C: A and C are taken out of parId and put back in order, while B
// remains there and is deleted.
void RetoursView::actualiserJointes()
{
    QList<QUuid> ids;
    for (const Retours::PieceLocale &p : m_etat->jointes())
        ids.append(p.id);
    // Change also fires for matters unrelated to images. Comparing ids is enough, since a
    // thumbnail's picture is set once, at creation.
    if (ids == m_jointesAffichees)
        return;
    m_jointesAffichees = ids;
    auto *rang = static_cast<QHBoxLayout *>(m_rangJointes->layout());
    const QList<VignetteRetour *> anciennes =
        m_rangJointes->findChildren<VignetteRetour *>(Qt::FindDirectChildrenOnly);
    QHash<QString, VignetteRetour *> parId;
    for (VignetteRetour *v : anciennes)
        parId.insert(v->objectName(), v);
    int position = 0;
    for (const Retours::PieceLocale &p : m_etat->jointes()) {
        const QString nom = u"jointe-"_s + p.id.toString(QUuid::WithoutBraces);
        VignetteRetour *v = parId.take(nom);
        if (!v) {
            v = new VignetteRetour(true, m_rangJointes);
            v->setObjectName(nom);
            v->setImage(p.vignette);
            const QUuid id = p.id;
            connect(v, &VignetteRetour::retirer, this, [this, id] { m_etat->retirerJointe(id); });
        }
        // Taking the widget out first lets one path serve new and moved thumbnails; removeWidget
        // does nothing for a widget that is not in the layout yet.
        rang->removeWidget(v);
        rang->insertWidget(position++, v);
    }
    qDeleteAll(parId);
    m_bande->setVisible(!ids.isEmpty());
}

// Matches rows to requests by id, so a row widget survives a refresh as long as its request does.
// Each id is expected once in the list. What is left in restantes at the end belongs to requests
// that are gone.
void RetoursView::actualiserListe()
{
    const QList<Retours::Demande> &demandes = m_etat->demandes();
    QHash<qint64, LigneRetour *> restantes = m_lignes;
    int position = 0;
    for (const Retours::Demande &d : demandes) {
        LigneRetour *l = restantes.take(d.id);
        if (!l) {
            l = new LigneRetour(*m_etat, d.id, m_defilement->widget());
            m_lignes.insert(d.id, l);
            connect(l, &LigneRetour::ouvrirPiece, this,
                    [this](const QString &cle) { lancerDetache(ouvrirPiece(cle)); });
            connect(l, &LigneRetour::ajoutCapture, this,
                    [this](qint64 id) { lancerDetache(ajouterCapture(id)); });
            connect(l, &LigneRetour::ajoutFichiers, this,
                    [this](qint64 id) { lancerDetache(ajouterFichiers(id)); });
        }
        // Given to existing rows too: a request inserted above shifts the ones below and flips
        // their odd or even position.
        l->mettreAJour(d, position % 2 == 1);
        // A new row has index -1 and so is always inserted. From 5, 3 to 7, 5, 3, row 7 goes in at
        // 0, then 5 is already at 1 and 3 at 2, and neither moves.
        if (m_colonneLignes->indexOf(l) != position) {
            m_colonneLignes->removeWidget(l);
            m_colonneLignes->insertWidget(position, l);
        }
        ++position;
    }
    // The loop walks the copy, which lets m_lignes be changed inside it. The id is read before the
    // row is deleted.
    for (LigneRetour *l : std::as_const(restantes)) {
        m_lignes.remove(l->id());
        delete l;
    }
    const bool vide = demandes.isEmpty();
    m_aucun->setVisible(vide);
    m_entete->setVisible(!vide);
    m_defilement->setVisible(!vide);
    // New or reordered rows can come into view without any scroll signal.
    m_affichage.start();
}

void RetoursView::marquerLignesAffichees()
{
    QWidget *contenu = m_defilement->widget();
    // Applies a pending layout now, so that the heights and row geometries read below are current.
    contenu->layout()->activate();
    // Not yet grown to its rows: they would be squeezed into view. Its growth checks again.
    if (contenu->height() < contenu->layout()->minimumSize().height())
        return;
    const bool montre = m_defilement->isVisible();
    const QRect vue = m_defilement->viewport()->rect();
    // Row geometry is relative to the contents, whose position is minus the scroll offset.
    // Scrolled by 300, a row of height 40 at 280 lands at -20 and is in view; one at 250 lands at
    // -50 and is not. Rows out of view are told so as well.
    for (LigneRetour *l : std::as_const(m_lignes))
        l->setAffichee(montre && l->geometry().translated(contenu->pos()).intersects(vue));
}

// Prepares one file at a time, so images appear as they are ready and keep the order of the files.
// Closing the window ends the loop before the next file.
QCoro::Task<> RetoursView::joindreFichiers(QStringList fichiers, bool depot)
{
    QPointer<RetoursView> moi(this);
    for (const QString &fichier : fichiers) {
        const QStringList un{fichier};
        QFuture<QList<Retours::PieceLocale>> preparation =
            QtConcurrent::run([un] { return ImagesRetour::preparerFichiers(un); });
        const QList<Retours::PieceLocale> pieces = co_await preparation;
        if (!moi)
            co_return;
        for (const Retours::PieceLocale &p : pieces) {
            // The limit is tested per image, not per drop. With 6 waiting, a drop of 5 adds two
            // and stops at 8; the same 5 from the file dialog all join, giving 11.
            if (depot)
                m_etat->ajouterJointe(p);
            else
                m_etat->ajouterJointes({p});
        }
    }
}

QCoro::Task<> RetoursView::joindreImages(QList<QImage> images)
{
    QPointer<RetoursView> moi(this);
    for (const QImage &image : images) {
        QFuture<std::optional<Retours::PieceLocale>> preparation =
            QtConcurrent::run([image] { return ImagesRetour::preparer(image); });
        const auto piece = co_await preparation;
        if (!moi)
            co_return;
        // An image that could not be prepared is passed over, and the rest still join.
        if (piece)
            m_etat->ajouterJointe(*piece);
    }
}

// Gives an empty list when the dialog is cancelled, as filesSelected is then not emitted. Callers
// read that as nothing to do.
QCoro::Task<QStringList> RetoursView::fichiersChoisis()
{
    if (m_env.choisirFichiers) {
        QCoro::Task<QStringList> choix = m_env.choisirFichiers(this);
        co_return co_await std::move(choix);
    }
    // The dialog deletes itself on closing, hence the QPointer.
    QPointer<QFileDialog> dialogue =
        new QFileDialog(window(), u"Joindre des images"_s, QString(), filtreImages);
    dialogue->setFileMode(QFileDialog::ExistingFiles);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowModality(Qt::WindowModal);
    QStringList choisis;
    // The lambda writes into a local of this coroutine by reference, which holds because the frame
    // stays alive while the wait on the dialog lasts.
    connect(dialogue, &QFileDialog::filesSelected, this,
            [&choisis](const QStringList &f) { choisis = f; });
    dialogue->open();
    co_await FinDialogue(dialogue.data());
    co_return choisis;
}

// Shared by the form and by existing requests; the caller decides where the image goes. An empty
// result covers a closed window, no image and a failed preparation alike.
QCoro::Task<std::optional<Retours::PieceLocale>> RetoursView::capture()
{
    QPointer<RetoursView> moi(this);
    QCoro::Task<CaptureEcran::Resultat> tache =
        m_env.capturer ? m_env.capturer(window()) : CaptureEcran::capturer(window());
    const CaptureEcran::Resultat r = co_await std::move(tache);
    if (!moi)
        co_return std::nullopt;
    // Message and image are handled independently: a result may carry either one.
    if (r.message)
        m_etat->signaler(*r.message);
    if (r.image.isNull())
        co_return std::nullopt;
    const QImage image = r.image;
    QFuture<std::optional<Retours::PieceLocale>> preparation =
        QtConcurrent::run([image] { return ImagesRetour::preparer(image); });
    // No test of the window after this wait, since nothing here uses it any more; the callers make
    // their own.
    co_return co_await preparation;
}

QCoro::Task<> RetoursView::capturerPourSaisie()
{
    QPointer<RetoursView> moi(this);
    QCoro::Task<std::optional<Retours::PieceLocale>> tache = capture();
    const auto piece = co_await std::move(tache);
    // Uses the unlimited add: the button was enabled when the capture began, so its image is kept
    // even if others arrived meanwhile.
    if (moi && piece)
        m_etat->ajouterJointes({*piece});
}

QCoro::Task<> RetoursView::ajouterCapture(qint64 id)
{
    QPointer<RetoursView> moi(this);
    QCoro::Task<std::optional<Retours::PieceLocale>> tache = capture();
    const auto piece = co_await std::move(tache);
    if (!moi || !piece)
        co_return;
    const QList<Retours::PieceLocale> pieces{*piece};
    // Nothing touches the window after this wait, because it may close while the upload goes on.
    co_await m_etat->envoyerPieces(pieces, id);
}

// Prepares the whole choice in one run, unlike joindreFichiers: these images never wait in the
// form, so there is nothing to show one by one.
QCoro::Task<> RetoursView::ajouterFichiers(qint64 id)
{
    QPointer<RetoursView> moi(this);
    QCoro::Task<QStringList> choix = fichiersChoisis();
    const QStringList fichiers = co_await std::move(choix);
    if (!moi || fichiers.isEmpty())
        co_return;
    QFuture<QList<Retours::PieceLocale>> preparation =
        QtConcurrent::run([fichiers] { return ImagesRetour::preparerFichiers(fichiers); });
    const QList<Retours::PieceLocale> pieces = co_await preparation;
    if (moi)
        co_await m_etat->envoyerPieces(pieces, id);
}

QCoro::Task<> RetoursView::ouvrirPiece(QString cle)
{
    QPointer<RetoursView> moi(this);
    QCoro::Task<QString> ecriture = m_etat->fichierPiece(cle);
    const QString chemin = co_await std::move(ecriture);
    // An empty path means the state has no image for this key, and nothing opens.
    if (!moi || chemin.isEmpty())
        co_return;
    if (m_env.ouvrirFichier)
        m_env.ouvrirFichier(chemin);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
}

#include "moc_RetoursView.cpp"
