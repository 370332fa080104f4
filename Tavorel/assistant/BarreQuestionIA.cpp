/*
 * Collects a question and its attached documents and hands both to the state, which runs the
 * request. Files come from a dialog, a link or a drop; the three ways meet in ajouterFichier, a
 * coroutine that reads the file and then appends it to m_fichiers or reports an error. A change to
 * the attachments or the drag highlight calls reconstruireVignettes, which makes new tiles, and
 * then actualiser, which sets what is enabled. That order matters because the new tiles know
 * nothing of a running operation.
 */
#include "BarreQuestionIA.h"

#include "AlerteSaisieIA.h"

#include "EtatAssistant.h"
#include "LecteurIA.h"
#include "commun/Icones.h"
#include "commun/Raccourcis.h"
#include "commun/TexteSecondaire.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString mention(const QString &fournisseur)
{
    // Any name other than "Codex" gets the Claude notice, an unknown one included.
    return fournisseur == u"Codex"_s
               ? u"Vos questions et les données consultées sont traitées par OpenAI."_s
               : u"Vos questions et les données consultées sont traitées par Claude (Anthropic)."_s;
}

} // namespace

BarreQuestionIA::BarreQuestionIA(EtatAssistant &etat, QWidget *parent) : QWidget(parent), m_etat(etat)
{
    setAutoFillBackground(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(14);

    m_choix = new QWidget(this);
    auto *choix = new QHBoxLayout(m_choix);
    choix->setContentsMargins(0, 0, 0, 0);
    choix->addWidget(new QLabel(u"Assistant"_s, m_choix));
    m_fournisseur = new QComboBox(m_choix);
    // setCodexDisponible finds Codex by its position, 1, so this order must be kept.
    m_fournisseur->addItems({u"Claude"_s, u"Codex"_s});
    m_fournisseur->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    choix->addWidget(m_fournisseur);
    choix->addStretch();
    v->addWidget(m_choix);

    m_defilement = new QScrollArea(this);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->setWidgetResizable(true);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars hidden the row keeps its height when many documents make it wider than the
    // window.
    m_defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rangee = new QWidget(m_defilement);
    m_pieces = new QHBoxLayout(m_rangee);
    m_pieces->setContentsMargins(2, 2, 2, 2);
    m_pieces->setSpacing(10);
    m_defilement->setWidget(m_rangee);
    v->addWidget(m_defilement);

    auto *ligne = new QHBoxLayout;
    m_champ = new QPlainTextEdit(this);
    m_champ->setPlaceholderText(u"Votre question…"_s);
    m_champ->setMaximumHeight(90);
    // Lets eventFilter see Return before the field turns it into a new line.
    m_champ->installEventFilter(this);
    ligne->addWidget(m_champ, 1);
    m_envoyer = new QPushButton(Icones::icone(u"arrow.up"_s), u"Envoyer"_s, this);
    m_envoyer->setToolTip(u"Envoyer (Retour)"_s);
    m_envoyer->setShortcut(Raccourcis::sequence(Commande::envoyer));
    ligne->addWidget(m_envoyer, 0, Qt::AlignBottom);
    v->addLayout(ligne);

    m_mention = new QLabel(this);
    m_mention->setWordWrap(true);
    QFont petite = m_mention->font();
    petite.setPointSizeF(petite.pointSizeF() * 0.85);
    m_mention->setFont(petite);
    rendreSecondaire(m_mention);
    v->addWidget(m_mention);

    connect(m_envoyer, &QPushButton::clicked, this, &BarreQuestionIA::envoyerSaisie);
    connect(m_champ, &QPlainTextEdit::textChanged, this, &BarreQuestionIA::actualiser);
    // Connected after the items are added, so filling the picker does not overwrite the state's
    // model.
    connect(m_fournisseur, &QComboBox::currentTextChanged, &m_etat, &EtatAssistant::setModele);
    setCodexDisponible(false);
    // Creates m_ajout and m_lien, which actualiser uses without a null check, so it has to run
    // first.
    reconstruireVignettes();
    actualiser();
}

void BarreQuestionIA::envoyerSaisie()
{
    // Documents alone are enough to send; only an empty text with no attachment is refused.
    const QString texte = m_champ->toPlainText().trimmed();
    if (m_etat.enCours() || (texte.isEmpty() && m_fichiers.isEmpty()))
        return;
    // Copied before viderFichiers empties the list. The field and the tiles are cleared before the
    // launch, so the bar is ready for the next question while this one runs.
    const QList<ia::Fichier> fichiers = m_fichiers;
    m_champ->clear();
    viderFichiers();
    m_etat.lancer(m_etat.envoyer(texte, fichiers));
}

bool BarreQuestionIA::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_champ && event->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(event);
        const bool retour = touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter;
        // Shift+Return falls through and adds a line. Plain Return is consumed even when
        // envoyerSaisie sends nothing, so it never leaves a blank line in the field.
        if (retour && !(touche->modifiers() & Qt::ShiftModifier)) {
            envoyerSaisie();
            return true;
        }
    }
    return QWidget::eventFilter(objet, event);
}

void BarreQuestionIA::actualiser()
{
    const bool enCours = m_etat.enCours();
    // The provider can be picked only while no exchange is shown, that is, before a conversation
    // has begun.
    const bool nouvelle = m_etat.echangesAffiches().isEmpty();
    m_choix->setVisible(nouvelle);
    m_fournisseur->setEnabled(!enCours);
    if (m_fournisseur->currentText() != m_etat.modele()) {
        // currentTextChanged also fires for changes made by code, so without the blocker this
        // would call setModele again from within an update.
        const QSignalBlocker bloque(m_fournisseur);
        m_fournisseur->setCurrentText(m_etat.modele());
    }
    QString fournisseur = m_etat.modele();
    // Once exchanges are shown, the notice follows the provider recorded in the first conversation
    // rather than the picker, and one without a provider counts as Claude.
    if (!nouvelle && !m_etat.conversations().isEmpty())
        fournisseur = m_etat.conversations().first().fournisseur.value_or(u"Claude"_s);
    m_mention->setText(mention(fournisseur));
    m_envoyer->setEnabled(!enCours &&
                          (!m_champ->toPlainText().trimmed().isEmpty() || !m_fichiers.isEmpty()));
    m_ajout->setEnabled(!enCours);
    m_lien->setEnabled(!enCours);
    // The remove buttons are not kept in a member; they are found by the object name that vignette
    // gives them.
    for (QToolButton *retirer : m_rangee->findChildren<QToolButton *>(u"retirer"_s))
        retirer->setEnabled(!enCours);
}

void BarreQuestionIA::setCodexDisponible(bool disponible)
{
    if (auto *modele = qobject_cast<QStandardItemModel *>(m_fournisseur->model()))
        modele->item(1)->setEnabled(disponible);
}

QToolButton *BarreQuestionIA::tuile(const QString &symbole, const QString &texte, bool large)
{
    auto *t = new QToolButton(m_rangee);
    t->setIcon(Icones::icone(symbole));
    t->setIconSize(QSize(20, 20));
    t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    t->setText(texte);
    t->setAutoRaise(true);
    QFont petite = t->font();
    // Scales with the system font: a base of 13 points gives 11.
    petite.setPointSizeF(11 * petite.pointSizeF() / 13);
    t->setFont(petite);
    // Depends on the current attachments, so m_fichiers must be up to date before a tile is made.
    const int hauteur = m_fichiers.isEmpty() ? 60 : 100;
    t->setMinimumHeight(hauteur);
    if (large)
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        t->setFixedWidth(104);
    return t;
}

void BarreQuestionIA::reconstruireVignettes()
{
    while (QLayoutItem *item = m_pieces->takeAt(0)) {
        // deleteLater is needed because the rebuild can start from the click of a remove button
        // that sits in one of these widgets, and deleting it at once would destroy the sender
        // during its own signal. Layout items do not own their widgets, so each is deleted apart.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    for (const ia::Fichier &f : std::as_const(m_fichiers))
        m_pieces->addWidget(vignette(f));
    const bool vide = m_fichiers.isEmpty();
    m_ajout = tuile(vide ? u"arrow.down.doc"_s : u"plus"_s,
                    vide ? u"Déposez des documents ici ou cliquez pour les choisir\n"
                           "(CSV, Excel, PDF, images, 20 Mo max.)"_s
                         : u"Ajouter"_s,
                    vide);
    if (!vide)
        m_ajout->setFixedWidth(104);
    m_lien = tuile(u"link"_s, u"Lien vers\nun fichier"_s, false);
    m_lien->setToolTip(u"Joindre un fichier par son adresse web (https://…) ou son chemin "
                       "(/media/…) : il est relu quand la demande est rejouée"_s);
    const QString pointilles = u"QToolButton { border: 1.5px dashed %1; border-radius: 8px; "
                               "padding: 4px 8px; color: %2; }"_s;
    const QColor secondaire = couleurTexteSecondaire(palette());
    const QString contour = u"rgba(%1,%2,%3,50%)"_s.arg(secondaire.red()).arg(secondaire.green()).arg(secondaire.blue());
    const QString accent = palette().color(QPalette::Highlight).name();
    // Only the add tile takes the accent colour during a drag, as the place where files land.
    m_ajout->setStyleSheet(pointilles.arg(m_survol ? accent : contour, m_survol ? accent : secondaire.name()));
    m_lien->setStyleSheet(pointilles.arg(contour, secondaire.name()));
    connect(m_ajout, &QToolButton::clicked, this, &BarreQuestionIA::choisirFichiers);
    connect(m_lien, &QToolButton::clicked, this, &BarreQuestionIA::demanderLien);
    m_pieces->addWidget(m_ajout, vide ? 1 : 0);
    m_pieces->addWidget(m_lien);
    if (!vide)
        m_pieces->addStretch();
    // 108 is a thumbnail's 104 plus the row's margins of 2 above and below. Without files, tiles
    // of 60 and the same margins need 64 and fit in 66.
    m_defilement->setFixedHeight(vide ? 66 : 108);
    // Shown now rather than at the next turn of the event loop, so that the row is whole at once.
    for (int i = 0; i < m_pieces->count(); ++i)
        if (QWidget *w = m_pieces->itemAt(i)->widget())
            w->setVisible(true);
    m_pieces->activate();
}

QWidget *BarreQuestionIA::vignette(const ia::Fichier &fichier)
{
    auto *cadre = new QWidget(m_rangee);
    cadre->setFixedSize(104, 104);
    cadre->setToolTip(fichier.lien.value_or(fichier.nom));
    auto *fond = new QFrame(cadre);
    fond->setObjectName(u"vignette"_s);
    fond->setGeometry(0, 4, 104, 96);
    const QColor secondaire = couleurTexteSecondaire(palette());
    // The object name keeps the border off the labels inside: QLabel derives from QFrame, so a
    // plain QFrame rule would frame them as well.
    fond->setStyleSheet(u"QFrame#vignette { background: palette(base); border-radius: 8px; "
                        "border: 1px solid rgba(%1,%2,%3,25%); }"_s
                            .arg(secondaire.red())
                            .arg(secondaire.green())
                            .arg(secondaire.blue()));
    auto *v = new QVBoxLayout(fond);
    v->setContentsMargins(4, 6, 4, 4);
    v->setSpacing(4);
    auto *icone = new QLabel(fond);
    icone->setPixmap(Icones::icone(ia::symboleFichier(fichier.nom)).pixmap(40, 40));
    icone->setAlignment(Qt::AlignCenter);
    v->addWidget(icone);
    auto *nom = new QLabel(fond);
    QFont petite = nom->font();
    petite.setPointSizeF(11 * petite.pointSizeF() / 13);
    nom->setFont(petite);
    // Allows about two lines of text, 96 * 2 - 8 = 184 pixels. Cutting in the middle keeps the
    // start of the name and its extension.
    nom->setText(QFontMetrics(petite).elidedText(fichier.nom, Qt::ElideMiddle, 96 * 2 - 8));
    nom->setWordWrap(true);
    nom->setMaximumHeight(QFontMetrics(petite).lineSpacing() * 2);
    nom->setAlignment(Qt::AlignCenter);
    // Stops a file name that contains tags from being shown as rich text.
    nom->setTextFormat(Qt::PlainText);
    v->addWidget(nom);
    auto *taille = new QLabel(ia::tailleLisible(fichier.donnees.size()), fond);
    QFont plusPetite = petite;
    plusPetite.setPointSizeF(10 * petite.pointSizeF() / 11);
    taille->setFont(plusPetite);
    taille->setAlignment(Qt::AlignCenter);
    rendreSecondaire(taille);
    v->addWidget(taille);
    auto *retirer = new QToolButton(cadre);
    retirer->setObjectName(u"retirer"_s);
    retirer->setIcon(Icones::icone(u"xmark.circle"_s, secondaire));
    retirer->setIconSize(QSize(15, 15));
    retirer->setAutoRaise(true);
    retirer->setToolTip(u"Retirer "_s + fichier.nom);
    // Puts the button at x = 80 and y = 6, in the top right corner, 4 pixels from the card's right
    // edge.
    retirer->setGeometry(104 - 4 - 20, 4 + 2, 20, 20);
    retirer->setEnabled(!m_etat.enCours());
    // The click comes long after this call, when the reference to the file may no longer be valid,
    // so the handler keeps the id.
    const QUuid id = fichier.id;
    connect(retirer, &QToolButton::clicked, this, [this, id] { retirerFichier(id); });
    return cadre;
}

// The address is taken by value because the coroutine goes on after its caller has returned, when
// a reference could dangle.
QCoro::Task<> BarreQuestionIA::ajouterFichier(QString adresse)
{
    // The bar may be destroyed while the file is being read. This pointer then becomes null, and
    // the check after the reading ends the coroutine before it touches a member.
    QPointer<BarreQuestionIA> moi(this);
    std::optional<ia::Fichier> lu;
    std::optional<QString> erreur;
    try {
        QCoro::Task<ia::Fichier> lecture = ia::lireFichier(adresse);
        lu = co_await std::move(lecture);
    } catch (const ia::ErreurLecture &e) {
        erreur = e.message();
    } catch (const std::exception &e) {
        erreur = QString::fromUtf8(e.what());
    }
    if (!moi)
        co_return;
    if (lu) {
        m_fichiers.append(*lu);
        reconstruireVignettes();
        // A successful reading clears the error left by an earlier one.
        m_etat.signalerErreur(std::nullopt);
    } else {
        m_etat.signalerErreur(erreur);
    }
    // The rebuilt tiles start out enabled, and the send button depends on whether a file is
    // attached.
    actualiser();
}

QCoro::Task<> BarreQuestionIA::ajouterFichiers(QStringList chemins)
{
    QPointer<BarreQuestionIA> moi(this);
    // Waiting for each file before the next keeps the attachments in the chosen order. The bar is
    // checked again at each turn, as it may have gone during the last reading.
    for (const QString &chemin : chemins) {
        if (!moi)
            co_return;
        const QString c = chemin;
        co_await moi->ajouterFichier(c);
    }
}

void BarreQuestionIA::retirerFichier(const QUuid &id)
{
    const auto avant = m_fichiers.size();
    m_fichiers.removeIf([&](const ia::Fichier &f) { return f.id == id; });
    // An id that is no longer attached changes nothing, so the row is not rebuilt.
    if (m_fichiers.size() == avant)
        return;
    reconstruireVignettes();
    actualiser();
}

void BarreQuestionIA::viderFichiers()
{
    if (m_fichiers.isEmpty())
        return;
    m_fichiers.clear();
    reconstruireVignettes();
    actualiser();
}

QDialog *BarreQuestionIA::choisirFichiers()
{
    auto *panneau = new QFileDialog(window(), u"Joindre des documents"_s);
    panneau->setAttribute(Qt::WA_DeleteOnClose);
    panneau->setFileMode(QFileDialog::ExistingFiles);
    // The signal passes on the chosen paths without waiting for the readings, and the task is
    // dropped on purpose: it carries on by itself.
    connect(panneau, &QFileDialog::filesSelected, this,
            [this](const QStringList &chemins) { (void)ajouterFichiers(chemins); });
    // open() returns at once, so the caller gets a dialog still on screen, which deletes itself
    // when closed.
    panneau->open();
    return panneau;
}

QDialog *BarreQuestionIA::demanderLien()
{
    const AlerteSaisieIA alerte(window(), Qt::ApplicationModal, u"Lien vers un fichier"_s,
                                u"Adresse web (https://…) ou chemin d'un fichier sur ce poste ou un "
                                "dossier partagé (/media/…). Le fichier est relu à chaque fois que la "
                                "demande est rejouée."_s,
                                u"Joindre"_s, u"Annuler"_s);
    // The handler below captures this field and not `alerte`, a local that is gone by the time the
    // user answers.
    QLineEdit *champ = alerte.champ;
    champ->setObjectName(u"adresse"_s);
    champ->setPlaceholderText(u"https://… ou /media/…"_s);
    champ->setFixedSize(380, 24);
    const QString presse = QGuiApplication::clipboard()->text().trimmed();
    // Fills the field in advance only when the clipboard looks like an address: "/media/a.pdf" is
    // taken, "bonjour" is not.
    if (presse.startsWith(u"http://"_s) || presse.startsWith(u"https://"_s) || presse.startsWith(u'/'))
        champ->setText(presse);
    connect(alerte.dialogue, &QDialog::accepted, this, [this, champ] {
        const QString adresse = champ->text().trimmed();
        if (!adresse.isEmpty())
            (void)ajouterFichier(adresse);
    });
    alerte.ouvrir();
    return alerte.dialogue;
}

bool BarreQuestionIA::accepteDepot(const QMimeData *donnees) const
{
    // With no depotPermis set, drops are allowed.
    if (depotPermis && !depotPermis())
        return false;
    if (!donnees || !donnees->hasUrls())
        return false;
    const QList<QUrl> urls = donnees->urls();
    // One local file is enough to accept a mixed drop; deposer then skips the other addresses.
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &u) { return u.isLocalFile(); });
}

bool BarreQuestionIA::deposer(const QMimeData *donnees)
{
    // A drop ends the drag, so the highlight goes away even when the files are refused.
    setSurvol(false);
    if (!accepteDepot(donnees))
        return false;
    // The readings are started without waiting for one another, so dropped files are attached in
    // the order they finish, which may differ from the order of the drop.
    for (const QUrl &url : donnees->urls())
        if (url.isLocalFile())
            (void)ajouterFichier(url.toLocalFile());
    return true;
}

void BarreQuestionIA::setSurvol(bool survol)
{
    // Makes repeated calls during a drag cheap, since a real change rebuilds the whole row of
    // tiles.
    if (survol == m_survol)
        return;
    m_survol = survol;
    reconstruireVignettes();
    actualiser();
}
