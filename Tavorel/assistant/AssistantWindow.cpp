/*
 * Puts the assistant's state on screen: a page of exchanges, rows of operations to confirm or
 * undo, an error line, the question area and a side bar. The widgets act on m_etat, and its change
 * signal comes back to actualiser(), which refreshes them; the page, the rows and the shared PDF
 * are compared with what was last shown or asked for and left alone when equal. Files dragged over
 * the page are caught by an event filter and handled like those dragged over the window itself.
 * The PDF is made by a coroutine that can outlast the window.
 */
#include "AssistantWindow.h"

#include "BarreDemandes.h"
#include "ConversationHTML.h"
#include "EtatAssistant.h"
#include "PageIA.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/AuthViewModel.h"

#include "AlerteSaisieIA.h"
#include "BarreQuestionIA.h"
#include "PartageIA.h"
#include "Reglages.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Drawn over the main column while files are dragged over it: a rounded frame in the accent
// colour. Mouse and drag events go through it to the page and the question area below.
class CadreDepot : public QWidget
{
public:
    explicit CadreDepot(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(u"cadreDepot"_s);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight), 3));
        p.setBrush(Qt::NoBrush);
        // The path lies 4 inside the edges so that the pen is not clipped: 3 wide, it reaches 1.5
        // to each side, which leaves 2.5 free around the frame.
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 8, 8);
    }
};

} // namespace

AssistantWindow::AssistantWindow(AuthViewModel &auth, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_etat(new EtatAssistant(auth, {}, this))
{
    setMinimumSize(640, 480);
    auto *fenetre = new QVBoxLayout(this);
    fenetre->setContentsMargins(0, 0, 0, 0);
    fenetre->setSpacing(0);

    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(12, 6, 12, 6);
    barre->addStretch();
    m_partager = new QToolButton(this);
    m_partager->setText(u"Partager"_s);
    m_partager->setToolTip(u"Partager la dernière question et sa réponse (PDF)"_s);
    m_partager->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_partager);
    menu->addAction(u"Enregistrer sous…"_s, this, &AssistantWindow::enregistrerPartageSous);
    menu->addAction(u"Ouvrir avec la visionneuse PDF"_s, this, [this] {
        // Tested at the click, since a refresh may have dropped the file while the menu was open.
        if (m_pdfPartage)
            QDesktopServices::openUrl(QUrl::fromLocalFile(*m_pdfPartage));
    });
    // Looked up once, when the window is built: without xdg-email on the path the entry is left
    // out.
    if (!QStandardPaths::findExecutable(u"xdg-email"_s).isEmpty())
        menu->addAction(u"Envoyer par e-mail…"_s, this, [this] {
            if (m_pdfPartage)
                QProcess::startDetached(u"xdg-email"_s, {u"--attach"_s, *m_pdfPartage});
        });
    m_partager->setMenu(menu);
    m_partager->hide();
    barre->addWidget(m_partager);
    m_nouvelle = new QToolButton(this);
    m_nouvelle->setText(u"Nouvelle conversation"_s);
    m_nouvelle->setToolTip(u"Nouvelle conversation"_s);
    barre->addWidget(m_nouvelle);
    m_demandes = new QToolButton(this);
    m_demandes->setText(u"Demandes"_s);
    barre->addWidget(m_demandes);
    fenetre->addLayout(barre);

    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(0);
    m_colonne = new QWidget(this);
    auto *colonne = new QVBoxLayout(m_colonne);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    rangee->addWidget(m_colonne, 1);
    m_separateur = new QFrame(this);
    m_separateur->setFrameShape(QFrame::VLine);
    m_separateur->setFrameShadow(QFrame::Sunken);
    rangee->addWidget(m_separateur);
    m_barre = new BarreDemandes(*m_etat, this);
    rangee->addWidget(m_barre);
    fenetre->addLayout(rangee, 1);

    m_page = new PageIA(this);
    colonne->addWidget(m_page, 1);

    m_lignes = new QWidget(this);
    // The layout installs itself on m_lignes; actualiserLignes() finds it again through layout().
    new QVBoxLayout(m_lignes);
    colonne->addWidget(m_lignes);

    m_erreur = new QLabel(this);
    m_erreur->setWordWrap(true);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_erreur->setStyleSheet(u"color: red;"_s);
    m_erreur->setContentsMargins(12, 6, 12, 0);
    colonne->addWidget(m_erreur);

    m_question = new BarreQuestionIA(*m_etat, this);
    m_zoneQuestion = m_question;
    // A function rather than a stored flag, so the answer follows the view shown at the time of
    // the drag.
    m_question->depotPermis = [this] { return m_etat->vuePropre(); };
    colonne->addWidget(m_question);
    // A child of the column but not in its layout, since it has to cover the page and the question
    // area together. The event filter on the column gives it its size at each resize.
    m_cadreDepot = new CadreDepot(m_colonne);
    m_colonne->installEventFilter(this);
    setAcceptDrops(true);
    m_page->installEventFilter(this);
    // Drag events go to the child under the pointer before its parent, so the page's existing
    // children need the filter too; eventFilter() adds it to those created later.
    for (QWidget *enfant : m_page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        enfant->installEventFilter(this);

    connect(m_nouvelle, &QToolButton::clicked, this, [this] {
        // The filter returns to the current user first, so that the new conversation does not
        // begin under someone else's.
        m_etat->setFiltre(m_etat->idUtilisateur());
        m_etat->nouvelleConversation();
    });
    connect(m_etat, &EtatAssistant::conversationCommencee, this, [this] {
        m_question->viderFichiers();
        m_question->champ().setFocus();
    });
    connect(m_demandes, &QToolButton::clicked, this, [this] {
        // isVisibleTo() tells whether the bar would show with its window, where isVisible() would
        // be false while the window itself is hidden. The new choice is stored before it is
        // applied, and the next window starts from it.
        const bool visible = !m_barre->isVisibleTo(this);
        Reglages::ecrire(u"ia.barreDemandes"_s, visible);
        montrerBarre(visible);
    });
    connect(m_barre, &BarreDemandes::ligneChoisie, this, &AssistantWindow::choisirLigne);
    connect(m_barre, &BarreDemandes::rejouerDemande, this, &AssistantWindow::rejouer);
    m_page->action = [this](const QString &verbe, const QUuid &id) { actionLien(verbe, id); };
    // Run at each change of company or user, and once below for the pair already in place.
    const auto chargement = [this] { (void)m_etat->chargementInitial(); };
    connect(&auth, &AuthViewModel::societeChange, this, chargement);
    connect(&auth, &AuthViewModel::utilisateurChange, this, chargement);
    montrerBarre(Reglages::valeur(u"ia.barreDemandes"_s, true).toBool());
    chargement();
    // Connected after the first load has started: whatever that load changed at once is picked up
    // by the actualiser() that ends the constructor. On a change of company the load, connected
    // earlier, runs before the refresh.
    connect(m_etat, &EtatAssistant::change, this, &AssistantWindow::actualiser);
    connect(&auth, &AuthViewModel::societeChange, this, &AssistantWindow::actualiser);
    m_question->champ().setFocus();
    actualiser();
}

AssistantWindow::~AssistantWindow()
{
    // An answer on its way still goes to the conversations through the state, kept until its
    // actions end; nothing of this window follows it any more.
    disconnect(m_etat, nullptr, this, nullptr);
    // m_etat was created as a child of this window, so the hand-over has to come before the base
    // destructor, which deletes the children that remain.
    EnregistrementsEnVol::shared().liberer(m_etat);
}

QPlainTextEdit &AssistantWindow::champQuestion()
{
    return m_question->champ();
}

void AssistantWindow::envoyerSaisie()
{
    m_question->envoyerSaisie();
}

// Returning true keeps a drag event from the page, whose own handling of dropped files would
// otherwise run in place of the question area's. Resize and ChildAdded are just observed and go on
// to their target.
bool AssistantWindow::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_colonne && event->type() == QEvent::Resize) {
        m_cadreDepot->setGeometry(m_colonne->rect());
        return false;
    }
    // The page's drawing surface is a child the engine makes later: it gets the same filter.
    if (objet == m_page && event->type() == QEvent::ChildAdded) {
        if (auto *enfant = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            enfant->installEventFilter(this);
        return false;
    }
    if (objet == m_page || (objet->isWidgetType() && static_cast<QWidget *>(objet)->parentWidget() == m_page)) {
        switch (event->type()) {
        case QEvent::DragEnter:
            dragEnterEvent(static_cast<QDragEnterEvent *>(event));
            return true;
        case QEvent::DragMove:
            // A move is judged again by its content, as the entry was, because the handlers of
            // this window cover entering, leaving and dropping but not moving.
            static_cast<QDragMoveEvent *>(event)->setAccepted(m_question->accepteDepot(static_cast<QDragMoveEvent *>(event)->mimeData()));
            return true;
        case QEvent::DragLeave:
            dragLeaveEvent(static_cast<QDragLeaveEvent *>(event));
            return true;
        case QEvent::Drop:
            dropEvent(static_cast<QDropEvent *>(event));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objet, event);
}

void AssistantWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Serves both the window's own drags and those passed on by eventFilter(). A refused content
    // also clears the frame, in case an earlier drag left it on.
    const bool accepte = m_question->accepteDepot(event->mimeData());
    event->setAccepted(accepte);
    if (accepte)
        event->acceptProposedAction();
    setSurvol(accepte);
}

void AssistantWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    setSurvol(false);
    event->accept();
}

void AssistantWindow::setSurvol(bool survol)
{
    m_question->setSurvol(survol);
    m_cadreDepot->setVisible(survol);
    // Raised when shown, to be painted above its siblings in the column.
    if (survol)
        m_cadreDepot->raise();
}

void AssistantWindow::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the frame is removed here, whether the files are
    // taken or not.
    setSurvol(false);
    if (m_question->deposer(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The one refresh of the window, run at each change of the state or the company. It can be called
// at any time and as often as needed, since the costly parts compare before they rebuild.
void AssistantWindow::actualiser()
{
    const QString titre = m_auth.texteTitreSociete();
    setWindowTitle(titre.isEmpty() ? u"Assistant IA"_s : u"Assistant IA — "_s + titre);
    // No value means that no answer is awaited. While one is, the current step is shown, or the
    // general sentence as long as the step is empty.
    std::optional<QString> attente;
    if (m_etat->enCours())
        attente = m_etat->etape().isEmpty() ? u"L’assistant réfléchit…"_s : m_etat->etape();
    const bool propre = m_etat->vuePropre();
    // The page is built again only when what it shows changes: most changes of the state (a
    // step of an operation, the sessions' catalogue) leave megabytes of answers as they were.
    ContenuPage contenu{m_etat->echangesAffiches(), !propre, attente};
    if (contenu != m_contenuPage) {
        m_page->afficher(
            ConversationHTML::html(contenu.echanges, contenu.lectureSeule, contenu.attente));
        m_contenuPage = std::move(contenu);
    }
    const auto erreur = m_etat->erreur();
    m_erreur->setText(erreur.value_or(QString()));
    m_erreur->setVisible(erreur.has_value());
    // Off while an answer is awaited, and in the user's own view when it is still empty, where
    // there is nothing to leave. Another view keeps it on even with no exchange.
    m_nouvelle->setEnabled(!m_etat->enCours() && (!propre || !m_etat->echangesAffiches().isEmpty()));
    m_zoneQuestion->setVisible(propre);
    m_barre->actualiser();
    actualiserLignes();
    actualiserPartage();
    m_question->setCodexDisponible(m_etat->codexDisponible());
    m_question->actualiser();
}

// Offers the PDF of the last exchange. With no exchange, or a last one without answer, the file is
// forgotten and the button hidden; while a request runs over an answered exchange, the button
// stays as it is.
void AssistantWindow::actualiserPartage()
{
    const QList<ia::Echange> echanges = m_etat->echangesAffiches();
    if (echanges.isEmpty() || echanges.last().reponses.isEmpty() || m_etat->enCours()) {
        if (echanges.isEmpty() || echanges.last().reponses.isEmpty()) {
            m_pdfPartage.reset();
            m_empreintePartage.clear();
            m_partager->hide();
        }
        return;
    }
    const ia::Echange derniere = echanges.last();
    // Identifies the state of the answer by exchange, number of answers and title: a second answer
    // to the same exchange turns 1 into 2 and so asks for a new file.
    const QString empreinte = derniere.id.toString() + QString::number(derniere.reponses.size()) +
                              derniere.titre.value_or(QString());
    if (empreinte == m_empreintePartage)
        return;
    // Noted before the work starts, so that the refreshes arriving meanwhile return above instead
    // of making the same PDF again.
    m_empreintePartage = empreinte;
    // The file of an older answer is not offered while the new one is made.
    m_pdfPartage.reset();
    m_partager->hide();
    // The lambda captures nothing: a coroutine's parameters are copied into its frame, whereas
    // captures would be lost with the lambda object at the first suspension. The QPointer tells,
    // after the wait, whether the window still exists.
    auto tache = [](QPointer<AssistantWindow> moi, ia::Echange e, QString empreinte) -> QCoro::Task<> {
        const std::optional<QString> chemin = co_await PartageIA::pdf(e);
        if (!moi)
            co_return;
        // Only the answer still shown last gets its file, not an older state of it.
        if (moi->m_empreintePartage != empreinte)
            co_return;
        // A failed PDF comes back without a path, and the button stays hidden.
        moi->m_pdfPartage = chemin;
        moi->m_partager->setVisible(chemin.has_value());
    };
    // Started on the next turn of the event loop: the off-screen page it makes does not add to
    // the work of the change that asked for it.
    QTimer::singleShot(0, this, [this, tache, derniere, empreinte] {
        // Another change may have come between the request and this turn; the outdated request
        // then ends without making a page.
        if (m_empreintePartage == empreinte)
            (void)tache(QPointer<AssistantWindow>(this), derniere, empreinte);
    });
}

void AssistantWindow::enregistrerPartageSous()
{
    if (!m_pdfPartage)
        return;
    // A copy of the path, because m_pdfPartage may be reset while the file dialog is open.
    const QString source = *m_pdfPartage;
    const auto copier = [this, source](const QString &cible) {
        // QFile::copy() does not overwrite, so an existing target has to go first.
        QFile::remove(cible);
        if (!QFile::copy(source, cible)) {
            // Written to the label and not to the state: the next actualiser() replaces it with
            // the state's own error, or hides it.
            m_erreur->setText(u"Enregistrement impossible : "_s + cible);
            m_erreur->show();
        }
    };
    // A path set beforehand is used directly, with no dialog.
    if (!cheminEnregistrement.isEmpty()) {
        copier(cheminEnregistrement);
        return;
    }
    auto *dialogue = new QFileDialog(this, u"Enregistrer sous…"_s, QFileInfo(source).fileName(),
                                     u"PDF (*.pdf)"_s);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setAcceptMode(QFileDialog::AcceptSave);
    connect(dialogue, &QFileDialog::fileSelected, this, copier);
    dialogue->open();
}

void AssistantWindow::actualiserLignes()
{
    // Pending confirmations first; the cancel rows (three at most) only when nothing waits.
    const QList<ia::Confirmation> confirmations = m_etat->confirmations();
    QList<ia::Confirmation> annulables;
    // The undo rows come from the first conversation of the list; mid() accepts a shorter list, so
    // five operations give three rows and one gives one.
    if (confirmations.isEmpty() && !m_etat->enCours() && !m_etat->conversations().isEmpty())
        annulables = m_etat->conversations().first().annulables.mid(0, 3);
    // A text key of what the rows show. One confirmation a1 with the text Prix, being sent, gives
    // propre|a1, U+001F, Prix*, U+001E, then a last | for the empty second list. The bar between
    // lists tells a confirmation from an undo row with the same id, and the first word makes a
    // change of view reach the setVisible() at the end.
    QString empreinte = m_etat->vuePropre() ? u"propre"_s : u"partagee"_s;
    for (const auto &l : {confirmations, annulables}) {
        empreinte += u'|';
        for (const ia::Confirmation &c : l)
            empreinte += c.id + u'\x1f' + c.texte + (m_etat->enEnvoi(c.id) ? u"*"_s : u""_s) + u'\x1e';
    }
    // Leaving equal rows in place also keeps the focus and cursor of a field being typed in.
    if (empreinte == m_empreinteLignes)
        return;
    m_empreinteLignes = empreinte;
    QLayout *disposition = m_lignes->layout();
    // takeAt() hands over the layout item, deleted here, but not its widget. That one waits for
    // the event loop, since the refresh may come from a click on a button of the very row being
    // removed.
    while (QLayoutItem *item = disposition->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    disposition->setContentsMargins(confirmations.isEmpty() ? 20 : 12, 8, 12, 8);
    disposition->setSpacing(6);
    // The selector names m_lignes itself, so the tint is not applied again to each child widget.
    m_lignes->setStyleSheet(confirmations.isEmpty() ? QString()
                                                    : u"QWidget#lignesIA { background: rgba(255,149,0,20); }"_s);
    m_lignes->setObjectName(u"lignesIA"_s);
    for (const ia::Confirmation &c : confirmations)
        disposition->addWidget(ligneConfirmation(c.id, c.texte));
    for (const ia::Confirmation &a : annulables) {
        auto *ligne = new QWidget(m_lignes);
        auto *h = new QHBoxLayout(ligne);
        h->setContentsMargins(0, 0, 0, 0);
        auto *texte = new QLabel(a.texte, ligne);
        texte->setTextFormat(Qt::PlainText);
        texte->setWordWrap(true);
        h->addWidget(texte, 1);
        auto *bouton = new QPushButton(u"Annuler"_s, ligne);
        bouton->setEnabled(!m_etat->enEnvoi(a.id));
        // Copied for the slot, which runs long after this local list is gone.
        const QString id = a.id;
        const QString t = a.texte;
        connect(bouton, &QPushButton::clicked, this, [this, id, t] { demanderAnnulation(id, t); });
        h->addWidget(bouton);
        disposition->addWidget(ligne);
    }
    m_lignes->setVisible(m_etat->vuePropre() && (!confirmations.isEmpty() || !annulables.isEmpty()));
}

// Builds a row whose typed word lives in m_saisiesOui, by confirmation id, and not just in the
// field: when the rows are built again, the text begun comes back.
QWidget *AssistantWindow::ligneConfirmation(const QString &id, const QString &texte)
{
    auto *ligne = new QWidget(m_lignes);
    auto *h = new QHBoxLayout(ligne);
    h->setContentsMargins(0, 0, 0, 0);
    auto *signe = new QLabel(u"⚠"_s, ligne);
    signe->setStyleSheet(u"color: orange;"_s);
    h->addWidget(signe);
    auto *libelle = new QLabel(texte, ligne);
    libelle->setTextFormat(Qt::PlainText);
    libelle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long change wraps rather than running under the buttons: its new value stays in sight.
    libelle->setWordWrap(true);
    h->addWidget(libelle, 1);
    auto *refuser = new QPushButton(u"Refuser"_s, ligne);
    h->addWidget(refuser);
    auto *saisie = new QLineEdit(m_saisiesOui.value(id), ligne);
    saisie->setPlaceholderText(u"Tapez oui"_s);
    saisie->setObjectName(u"saisieOui"_s);
    saisie->setFixedWidth(90);
    h->addWidget(saisie);
    auto *confirmer = new QPushButton(u"Confirmer"_s, ligne);
    confirmer->setDefault(true);
    confirmer->setToolTip(u"Tapez « oui » pour autoriser la modification de la base"_s);
    h->addWidget(confirmer);
    const bool libre = !m_etat->enEnvoi(id);
    refuser->setEnabled(libre);
    saisie->setEnabled(libre);
    // Set by hand the first time, as text given to the constructor sends no textChanged to the
    // connection made below.
    confirmer->setEnabled(libre && EtatAssistant::estOui(saisie->text()));
    const ia::Confirmation c{id, texte};
    connect(saisie, &QLineEdit::textChanged, this, [this, id, confirmer](const QString &t) {
        m_saisiesOui.insert(id, t);
        confirmer->setEnabled(EtatAssistant::estOui(t));
    });
    const auto accepter = [this, c] {
        const QString tape = m_saisiesOui.value(c.id);
        // Tested again here because Return in the field comes straight to this slot, whatever the
        // state of the button.
        if (!EtatAssistant::estOui(tape))
            return;
        // Removed before the answer is sent: a row built again for the same id during the sending
        // starts with an empty field.
        m_saisiesOui.remove(c.id);
        m_etat->lancer(m_etat->repondre(c, true, tape));
    };
    connect(saisie, &QLineEdit::returnPressed, this, accepter);
    connect(confirmer, &QPushButton::clicked, this, accepter);
    connect(refuser, &QPushButton::clicked, this, [this, c] {
        m_saisiesOui.remove(c.id);
        m_etat->lancer(m_etat->repondre(c, false, QString()));
    });
    return ligne;
}

void AssistantWindow::demanderAnnulation(const QString &id, const QString &texte)
{
    // The struct ends with this method while its dialog stays open; the slot therefore captures
    // the field's pointer, still valid when accepted is emitted, and not the struct.
    const AlerteSaisieIA alerte(this, Qt::WindowModal, u"Annuler cette opération ?"_s,
                                texte + u"\n\nLes fiches retrouvent leur état d'avant l'opération ; les "
                                        "fiches créées passent à la corbeille.\n\nTapez « oui » pour confirmer."_s,
                                u"Annuler l'opération"_s, u"Garder"_s);
    QLineEdit *saisie = alerte.champ;
    saisie->setPlaceholderText(u"oui"_s);
    saisie->setFixedSize(200, 24);
    const ia::Confirmation operation{id, texte};
    // The question is modal to this window only: the company, conversation and exchange are
    // taken now, whatever the main window chooses before the answer.
    const std::optional<EtatAssistant::Cible> cible = m_etat->cible();
    connect(alerte.dialogue, &QDialog::accepted, this, [this, operation, saisie, cible] {
        m_etat->lancer(m_etat->annuler(operation, saisie->text(), cible));
    });
    alerte.ouvrir();
}
