/*
 * Builds the page where a product's media are listed, previewed, commented, added and removed,
 * then keeps it in step with the window's state. The widgets hold no data of their own: a click or
 * a keystroke calls the ProduitWindow, and the refresh copies the state back into them. The
 * refresh also asks for a missing preview, so selecting a media is enough to have it loaded. Files
 * reach the same upload call from the drop zone and from the file dialog, while a removal first
 * goes through a question.
 */
#include "produits/FenetreProduitVue.h"

#include "commun/Alerte.h"
#include "commun/Icones.h"
#include "gestion/SaisieFigee.h"
#include "produits/MiseEnPageProduit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

// The media tab of the product window: the list, the preview, the upload and its progress.

using namespace Qt::StringLiterals;
using namespace MiseEnPageProduit;

QWidget *FenetreProduitVue::ongletMedias()
{
    auto *w = new QWidget;
    auto *h = sansMarges<QHBoxLayout>(w, 16);
    auto *gauche = new QWidget(w);
    auto *g = sansMarges<QVBoxLayout>(gauche, 6);
    VueMedias &m = m_medias;
    // The preview zone below is new and blank. A name left from an earlier build of the tab would
    // make the refresh believe that its preview is already on show.
    m.nomAffiche.clear();
    m.nomDemande.clear();
    m.liste = new QListWidget(gauche);
    m.liste->setFixedSize(260, 240);
    // Qt reports row -1 when no row is current; it is passed on as 0, so the state never receives
    // a negative index from the list.
    connect(m.liste, &QListWidget::currentRowChanged, this, [this](int i) { m_etat->choisirMedia(std::max(0, i)); });
    g->addWidget(m.liste);
    auto *boutons = new QHBoxLayout;
    m.ajouter = new QPushButton(Icones::icone(u"plus"_s), u"Ajouter…"_s, gauche);
    connect(m.ajouter, &QPushButton::clicked, this, &FenetreProduitVue::choisirFichiers);
    boutons->addWidget(m.ajouter);
    m.retirer = new QPushButton(Icones::icone(u"minus.circle"_s), u"Retirer"_s, gauche);
    connect(m.retirer, &QPushButton::clicked, this, [this] { retirerMedia(m_etat->mediaChoisiNom()); });
    boutons->addWidget(m.retirer);
    m.progression = new QLabel(gauche);
    boutons->addWidget(m.progression);
    m.annuler = new QPushButton(u"Annuler"_s, gauche);
    connect(m.annuler, &QPushButton::clicked, this, [this] { m_etat->annulerEnvois(); });
    // The uploads go on during a save of the product: their cancel stays at hand.
    SaisieFigee::laisserLibre(m.annuler);
    boutons->addWidget(m.annuler);
    boutons->addStretch(1);
    g->addLayout(boutons);
    g->addWidget(secondaire(u"Commentaires :"_s, gauche));
    m.commentaire = new QLineEdit(gauche);
    m.commentaire->setFixedWidth(260);
    m.commentaire->setAccessibleName(u"Commentaires"_s);
    // textEdited fires for the user's typing but not for setText, so the refresh can fill the
    // field without writing the comment back.
    connect(m.commentaire, &QLineEdit::textEdited, this, [this](const QString &t) { m_etat->ecrireCommentaireMedia(t); });
    g->addWidget(m.commentaire);
    auto *aide = secondaire(u"Glissez des images (JPEG, PNG, GIF) ou des PDF sur l'aperçu pour les ajouter."_s, gauche);
    aide->setWordWrap(true);
    aide->setFixedWidth(260);
    g->addWidget(aide);
    g->addStretch(1);
    h->addWidget(gauche, 0, Qt::AlignTop);

    auto *droite = new QWidget(w);
    auto *d = sansMarges<QVBoxLayout>(droite, 6);
    m.zone = new ZoneApercuMedia(droite);
    m.zone->deposer = [this](const QStringList &fichiers) { m_etat->envoyerFichiers(fichiers); };
    d->addWidget(m.zone, 1);
    auto *nav = new QHBoxLayout;
    m.precedent = new QToolButton(droite);
    m.precedent->setIcon(Icones::icone(u"chevron.left"_s));
    m.precedent->setAccessibleName(u"Média précédent"_s);
    // No bound is checked here: the refresh disables this button at the first media and the next
    // one at the last.
    connect(m.precedent, &QToolButton::clicked, this, [this] { m_etat->choisirMedia(m_etat->mediaChoisi - 1); });
    nav->addWidget(m.precedent);
    m.compteur = new QLabel(droite);
    nav->addWidget(m.compteur);
    m.suivant = new QToolButton(droite);
    m.suivant->setIcon(Icones::icone(u"chevron.right"_s));
    m.suivant->setAccessibleName(u"Média suivant"_s);
    connect(m.suivant, &QToolButton::clicked, this, [this] { m_etat->choisirMedia(m_etat->mediaChoisi + 1); });
    nav->addWidget(m.suivant);
    nav->addStretch(1);
    m.taille = secondaire(QString(), droite);
    nav->addWidget(m.taille);
    d->addLayout(nav);
    h->addWidget(droite, 1);
    w->setMinimumHeight(440);
    return w;
}

void FenetreProduitVue::actualiserMedias()
{
    VueMedias &m = m_medias;
    // The widgets exist once the tab has been built; a refresh before that has nothing to fill.
    if (!m.liste)
        return;
    const ProduitWindow &e = *m_etat;
    const QList<QStringList> lignes = e.lignesMedias();
    {
        // Clearing the list and setting its row would emit currentRowChanged, and the refresh
        // would then change the selection it is trying to show.
        const QSignalBlocker bloque(m.liste);
        // The list is rebuilt when its names or their number differ. Changes in the other columns
        // of a line leave the items in place.
        bool memes = m.liste->count() == lignes.size();
        for (int i = 0; memes && i < lignes.size(); ++i)
            memes = m.liste->item(i)->text() == lignes.at(i).value(0);
        if (!memes) {
            m.liste->clear();
            for (const QStringList &l : lignes) {
                const QString nom = l.value(0);
                m.liste->addItem(new QListWidgetItem(
                    Icones::icone(nom.toLower().endsWith(".pdf"_L1) ? u"doc.text"_s : u"mountain.2.fill"_s), nom));
            }
        }
        // An index past the end, as with an empty list, leaves no row selected.
        m.liste->setCurrentRow(e.mediaChoisi < lignes.size() ? e.mediaChoisi : -1);
    }
    const QString nom = e.mediaChoisiNom();
    const bool choisi = !nom.isEmpty();
    m.ajouter->setEnabled(!e.depotEnCours);
    m.retirer->setEnabled(choisi);
    m.progression->setVisible(e.depotEnCours);
    // The piece index counts from 0: with 0 sent out of 5 the label reads "1/5". While the total
    // is still unknown it shows an ellipsis.
    m.progression->setText(e.morceauxTotal > 0 ? QString::number(e.morceauEnvoye + 1) + u'/' + QString::number(e.morceauxTotal)
                                               : u"…"_s);
    m.annuler->setVisible(e.depotEnCours);
    m.commentaire->setEnabled(choisi);
    // setText moves the cursor to the end, so the field is left alone when it already holds the
    // state's text, as it does during typing.
    if (m.commentaire->text() != e.commentaireMedia())
        m.commentaire->setText(e.commentaireMedia());
    const int n = int(lignes.size());
    // With 3 media and index 2, the previous button is on and the next one off, since 2 < 2 fails.
    // With no media and index 0 both are off.
    m.precedent->setEnabled(e.mediaChoisi >= 1);
    m.suivant->setEnabled(e.mediaChoisi < n - 1);
    m.compteur->setText(n > 0 ? QString::number(e.mediaChoisi + 1) + u'/' + QString::number(n) : QString());

    const auto apercu = e.apercu(nom);
    // Decoded on arrival; shown again only for another media.
    if (apercu && apercu->data && !apercu->octets.isEmpty()) {
        if (m.nomAffiche != nom && apercu->type == u"pdf"_s)
            m.zone->montrerPDF(apercu->octets);
        else if (m.nomAffiche != nom)
            m.zone->montrerImage(apercu->image);
    } else if (choisi && e.apercuEnCours == nom) {
        m.zone->montrerChargement();
    } else if (choisi) {
        m.zone->montrerTexte(e.erreurApercu.value_or(QString()));
    } else {
        m.zone->montrerTexte(u"Pas de média"_s);
    }
    // The name is kept when the preview has data. After a loading or error text it is empty, so
    // data arriving later for the same media is drawn.
    m.nomAffiche = apercu && apercu->data ? nom : QString();
    m.taille->setText(apercu && apercu->taille && *apercu->taille > 0
                          ? u"Taille du document : "_s
                                + QLocale(QLocale::French, QLocale::France)
                                      .formattedDataSize(qint64(*apercu->taille), 1, QLocale::DataSizeSIFormat)
                          : QString());
    // The moment an upload ends, the last requested name is forgotten, which lets a preview be
    // asked for again under the same name.
    if (m.depotAvant && !e.depotEnCours)
        m.nomDemande.clear();
    m.depotAvant = e.depotEnCours;
    // A failed load leaves no preview and nothing in progress. Without the remembered name, each
    // refresh would start the same request again; it is set before the call so that a refresh
    // during it sees it too.
    if (choisi && !apercu && e.apercuEnCours != nom && m.nomDemande != nom) {
        m.nomDemande = nom;
        m_etat->chargerApercu(nom);
    }
}

void FenetreProduitVue::choisirFichiers()
{
    auto *d = new QFileDialog(this, u"Sélectionnez des images (JPEG, PNG, GIF) ou des PDF"_s);
    // open() returns at once, so the dialog outlives this method and frees itself when closed. The
    // chosen files come through the signal.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setFileMode(QFileDialog::ExistingFiles);
    // Both letter cases: some file systems keep ".JPG".
    d->setNameFilter(u"Images et PDF (*.jpg *.jpeg *.png *.gif *.pdf *.JPG *.JPEG *.PNG *.GIF *.PDF)"_s);
    d->setWindowModality(Qt::WindowModal);
    connect(d, &QFileDialog::filesSelected, this, [this](const QStringList &f) { m_etat->envoyerFichiers(f); });
    d->open();
}

// The name is taken by value because the coroutine's frame must still own it after the wait for
// the answer.
QCoro::Task<> FenetreProduitVue::retirerMedia(QString nom)
{
    if (nom.isEmpty() || !m_etat->disponible())
        co_return;
    // The window's state may be destroyed while the question is open, hence the guarded pointer
    // tested again after the wait.
    QPointer<ProduitWindow> etat(m_etat);
    Alerte::Question q;
    q.titre = u"Supprimer l'image "_s + nom;
    q.boutons = {u"Supprimer"_s, u"Annuler"_s};
    q.destructifs = {u"Supprimer"_s};
    const int choix = co_await Alerte::demander(std::move(q), this);
    // The question is window-modal: the record asked about is still the one shown.
    if (etat && choix == 0)
        etat->lancer(etat->effacerMedia(nom));
}
