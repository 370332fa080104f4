/*
 * Builds the settings view: a toolbar and filters above a splitter, with the list on the left and
 * the chosen element's pane on the right. EtatParametrage holds the state; the widgets pass user
 * actions to it and actualiser redraws them from it at each change signal. m_remplissage and the
 * signal blockers keep that redraw from being taken for user input. The pane is rebuilt only when
 * its key, m_cleDetail, differs, so an editor in use survives a refresh. Saving goes through one
 * action, m_enregistrer, which is also published to the surrounding window when there is one.
 */
#include "parametrage/ParametrageWindow.h"

#include "commun/Alerte.h"
#include "commun/Icone4D.h"
#include "commun/Icones.h"
#include "commun/RegistreFenetres.h"
#include "commun/ValeursFocalisees.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/ParticipationFermeture.h"
#include "listes/ColonneSpec.h"
#include "listes/Suppression.h"
#include "parametrage/FormulairesParametrage.h"
#include "parametrage/TableauEditable.h"

#include "GrilleTexte.h"
#include "ModeleService.h"
#include "Reglages.h"
#include "TacheDetachee.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QShowEvent>
#include <QPointer>
#include <QTimer>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString cleLargeur = u"parametrage.apercu"_s;

QLabel *etiquette(const QString &texte, QWidget *parent, bool titre = false)
{
    auto *l = new QLabel(texte, parent);
    // QLabel would otherwise detect rich text by itself, and a name or value that contains tags
    // would be rendered instead of shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (titre) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.15);
        l->setFont(f);
    }
    return l;
}

QLabel *secondaire(const QString &texte, QWidget *parent)
{
    QLabel *l = etiquette(texte, parent);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

// The handle between the list and the detail: a clear strip with a grey capsule in its middle.
class PoigneeApercu : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = palette().color(QPalette::PlaceholderText);
        c.setAlphaF(0.4f);
        // A capsule 3 wide and 36 high, centred: in a handle 10 wide it spans x from 3.5 to 6.5.
        const QRectF capsule(width() / 2.0 - 1.5, height() / 2.0 - 18, 3, 36);
        QPainterPath chemin;
        chemin.addRoundedRect(capsule, 1.5, 1.5);
        p.fillPath(chemin, c);
    }
};

class SeparateurApercu : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle *createHandle() override { return new PoigneeApercu(orientation(), this); }
};

// A row: name, then group, table and stamp in the secondary colour.
class DelegueLigne : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString nom = o.text;
        // With its text emptied, the item is drawn by the style as background, selection and
        // alternate colour only; both texts are then drawn by hand on top.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        QStringList droite;
        for (int r : {ModeleListeParametrage::groupe, ModeleListeParametrage::tableNom,
                      ModeleListeParametrage::modification}) {
            const QString t = index.data(r).toString();
            // Empty values are left out, so the separator appears only between two texts.
            if (!t.isEmpty())
                droite.append(t);
        }
        const QRect zone = o.rect.adjusted(6, 0, -6, 0);
        const QString texteDroite = droite.join(u"   "_s);
        const int largeurDroite = o.fontMetrics.horizontalAdvance(texteDroite);
        p->save();
        const bool choisi = o.state & QStyle::State_Selected;
        p->setPen(o.palette.color(choisi ? QPalette::HighlightedText : QPalette::Text));
        // The right-hand text keeps its full width and the name is elided in what remains: in a
        // zone of 388 with 150 on the right, the name gets 388 - 150 - 8 = 230.
        p->drawText(zone.adjusted(0, 0, -largeurDroite - 8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    o.fontMetrics.elidedText(nom, Qt::ElideRight, zone.width() - largeurDroite - 8));
        if (!choisi)
            p->setPen(o.palette.color(QPalette::PlaceholderText));
        p->drawText(zone, Qt::AlignVCenter | Qt::AlignRight, texteDroite);
        p->restore();
    }
};

// A detail pane: a column 8 apart, the item's name first in bold, then, when given, the tab of
// its table (and " — paysage") in the secondary colour.
QVBoxLayout *colonnePane(QWidget *pane, const QString &nom,
                         std::optional<std::pair<QString, bool>> tableEtPaysage = std::nullopt)
{
    auto *c = new QVBoxLayout(pane);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(8);
    // A null name means no title, which paneScript relies on; an empty name that isn't null would
    // still add a label.
    if (!nom.isNull())
        c->addWidget(etiquette(nom, pane, true));
    if (tableEtPaysage)
        c->addWidget(secondaire(ColonneSpec::ongletDeTable(tableEtPaysage->first) +
                                    (tableEtPaysage->second ? u" — paysage"_s : QString()),
                                pane));
    return c;
}

// "Annuler" and "Enregistrer" at the foot of an editable pane.
std::pair<QPushButton *, QPushButton *> boutonsPane(QWidget *pane, QVBoxLayout *c)
{
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s, pane);
    // majEnregistrer finds both buttons by these object names to enable them, so the names must
    // match there.
    annuler->setObjectName(u"annuler"_s);
    auto *enregistrer = new QPushButton(u"Enregistrer"_s, pane);
    enregistrer->setObjectName(u"enregistrer"_s);
    enregistrer->setToolTip(u"Enregistrer (Ctrl+S)"_s);
    bas->addWidget(annuler);
    bas->addWidget(enregistrer);
    c->addLayout(bas);
    return {annuler, enregistrer};
}

// The view's save as its window's published save; its type tells it from the window's own.
struct EnregistrementParametrage
{
    // The window may keep this callable longer than the view lives; the guarded pointer then reads
    // null and the call does nothing.
    QPointer<QAction> action;
    void operator()() const
    {
        if (action && action->isEnabled())
            action->trigger();
    }
};

} // namespace

void ModeleListeParametrage::definir(const QList<DocumentParametrage> &lignes)
{
    // A reset makes the list lose its current row, so it is spared when the rows are the same, as
    // on the many refreshes that change something else.
    if (lignes == m_lignes)
        return;
    beginResetModel();
    m_lignes = lignes;
    m_index.clear();
    // The index from code to row is rebuilt inside the reset, so a lookup made once the view reads
    // the model again matches the new rows.
    for (int i = 0; i < m_lignes.size(); ++i)
        m_index.insert(m_lignes[i].code, i);
    endResetModel();
}

int ModeleListeParametrage::rowCount(const QModelIndex &parent) const
{
    // A flat list: a row has no children.
    return parent.isValid() ? 0 : int(m_lignes.size());
}

QVariant ModeleListeParametrage::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const DocumentParametrage &d = m_lignes[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return d.nom;
    case code:
        return d.code;
    case groupe:
        return d.groupe;
    case tableNom:
        return d.tableNom;
    case modification:
        return GrilleTexte::horodatageAffiche(d.modification);
    default:
        return {};
    }
}

// Applied both to the width read from the settings and to the one written there, so a stored value
// outside the limits can't size the pane.
double ParametrageWindow::bornerLargeur(double largeur)
{
    return std::min(largeurMax, std::max(largeurMin, largeur));
}

// Fills in only the callbacks the caller left unset, so an environment that brings its own dialogs
// keeps them. It runs while the view is still being constructed: the pointer is kept for later and
// no member of the view is touched here.
EtatParametrage::Environnement ParametrageWindow::avecDialogues(EtatParametrage::Environnement env,
                                                               QWidget *vue)
{
    const QPointer<QWidget> moi(vue);
    if (!env.confirmerSuppression)
        env.confirmerSuppression = [moi](QString libelle) {
            return Suppression::confirmer(1, libelle, moi);
        };
    if (!env.demanderNom)
        env.demanderNom = [moi](QString message) -> QCoro::Task<std::optional<QString>> {
            auto *champ = new QLineEdit;
            champ->setFixedSize(280, 24);
            Alerte::Question q;
            q.titre = message;
            q.message = u"Nom :"_s;
            q.boutons = {u"Créer"_s, u"Annuler"_s};
            q.accessoire = champ;
            // The field goes to the dialog as its accessory and may be destroyed with it, hence
            // the guarded pointer that is tested after the wait.
            QPointer<QLineEdit> garde(champ);
            // The focus is asked for on the next turn of the event loop, when the dialog has had a
            // chance to appear; set right now it would apply to a field not yet in a window.
            QTimer::singleShot(0, champ, [garde] {
                if (garde)
                    garde->setFocus();
            });
            // Answer 0 is the first button, "Créer"; any other answer, or a field that is gone,
            // counts as no name. After the wait only locals are read: captures belong to the
            // lambda object, which the coroutine doesn't keep alive.
            const int r = co_await Alerte::demander(q, moi);
            if (r != 0 || !garde)
                co_return std::nullopt;
            co_return garde->text();
        };
    if (!env.bip)
        env.bip = [] { QApplication::beep(); };
    if (!env.ouvrirModeleMail)
        env.ouvrirModeleMail = [](const FenetreModeleMail &f) { RegistreFenetres::shared().ouvrir(f); };
    if (!env.ouvrirModele)
        env.ouvrirModele = [](const FenetreModele &f) { RegistreFenetres::shared().ouvrir(f); };
    if (!env.ouvrirEtat)
        env.ouvrirEtat = [](const FenetreEtat &f) { RegistreFenetres::shared().ouvrir(f); };
    // The queue is shared by the whole application, so the first view sets its alert and later
    // ones leave it. The lambda captures nothing, and so stays valid when that view closes.
    FileEnregistrements &file = FileEnregistrements::shared();
    if (!file.alerte)
        file.alerte = [](const QString &titre, const QString &message) {
            auto *boite = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok,
                                          QApplication::activeWindow());
            Alerte::remplir(*boite, titre, message);
            boite->setAttribute(Qt::WA_DeleteOnClose);
            // open() returns at once, so the code that raised the alert isn't held up until the
            // box is closed; the box then deletes itself.
            boite->open();
        };
    return env;
}

// The widgets are built first, then connected, then filled by one call to actualiser. Loading
// isn't started here but at the first showEvent.
ParametrageWindow::ParametrageWindow(EtatParametrage::Environnement env, QWidget *parent)
    : QWidget(parent), m_etat(new EtatParametrage(avecDialogues(std::move(env), this), this)),
      m_modele(new ModeleListeParametrage(this))
{
    // Frozen by the window around it while a save of it is queued.
    m_etat->participation()->formulaire.ajouter(this);
    auto *colonne = new QVBoxLayout(this);
    colonne->setSpacing(10);
    construireBarre(colonne);
    construireFiltres(colonne);
    colonne->addWidget(m_etat->origine().bandeau(this));

    m_separateur = new SeparateurApercu(Qt::Horizontal, this);
    m_separateur->setHandleWidth(10);
    m_separateur->setChildrenCollapsible(false);
    auto *paneListe = new QWidget(m_separateur);
    paneListe->setMinimumWidth(380);
    auto *disposListe = new QVBoxLayout(paneListe);
    disposListe->setContentsMargins(0, 0, 0, 0);
    disposListe->setSpacing(6);
    m_liste = new QListView(paneListe);
    m_liste->setModel(m_modele);
    m_liste->setItemDelegate(new DelegueLigne(m_liste));
    m_liste->setAlternatingRowColors(true);
    m_liste->setUniformItemSizes(true);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    disposListe->addWidget(m_liste, 1);
    // A child of the list itself, outside any layout: it lies over the rows area, and actualiser
    // sizes and shows it.
    m_vide = secondaire(u"Aucun élément"_s, m_liste);
    m_vide->setAlignment(Qt::AlignCenter);
    auto *pied = new QHBoxLayout;
    m_compte = secondaire(QString(), paneListe);
    m_compte->setWordWrap(false);
    pied->addWidget(m_compte);
    pied->addStretch();
    m_ouvrir = new QPushButton(u"Ouvrir"_s, paneListe);
    pied->addWidget(m_ouvrir);
    disposListe->addLayout(pied);

    m_cadreDetail = new QWidget(m_separateur);
    m_cadreDetail->setObjectName(u"cadreDetail"_s);
    m_cadreDetail->setAttribute(Qt::WA_StyledBackground);
    m_cadreDetail->setStyleSheet(
        u"#cadreDetail { background: palette(base); border: 1px solid #cccccc; border-radius: 8px; }"_s);
    m_cadreDetail->setMinimumWidth(int(largeurMin));
    m_cadreDetail->setMaximumWidth(int(largeurMax));
    m_disposDetail = new QVBoxLayout(m_cadreDetail);
    m_disposDetail->setContentsMargins(12, 12, 12, 12);
    // When the window is resized the list takes the difference, and the detail keeps the width the
    // user gave it.
    m_separateur->setStretchFactor(0, 1);
    m_separateur->setStretchFactor(1, 0);
    // 420 is the width used until the user has moved the handle once.
    const double largeur = bornerLargeur(Reglages::valeur(cleLargeur, 420.0).toDouble());
    m_separateur->setSizes({1000, int(largeur)});
    connect(m_separateur, &QSplitter::splitterMoved, this, [this] {
        Reglages::ecrire(cleLargeur, bornerLargeur(m_cadreDetail->width()));
    });
    colonne->addWidget(m_separateur, 1);

    m_erreur = etiquette(QString(), this);
    QPalette rouge = m_erreur->palette();
    rouge.setColor(QPalette::WindowText, Qt::red);
    m_erreur->setPalette(rouge);
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    colonne->addWidget(m_erreur);

    connect(m_liste->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) {
                // While actualiser restores the current row or resets the model, the change comes
                // from the state and must not be sent back to it as a new choice.
                if (m_remplissage)
                    return;
                m_etat->setSelection(i.isValid() ? std::optional(i.data(ModeleListeParametrage::code).toString())
                                                 : std::nullopt);
            });
    connect(m_liste, &QListView::doubleClicked, this, [this](const QModelIndex &i) {
        m_etat->ouvrir(i.data(ModeleListeParametrage::code).toString());
    });
    connect(m_ouvrir, &QPushButton::clicked, this, [this] {
        if (m_etat->selection())
            m_etat->ouvrir(*m_etat->selection());
    });
    connect(m_etat, &EtatParametrage::change, this, &ParametrageWindow::actualiser);
    // Emptying the key forces the next actualiserDetail to rebuild the pane: a freshly loaded grid
    // of the same element would give the same key and keep the old pane.
    connect(m_etat, &EtatParametrage::grilleChargee, this, [this] { m_cleDetail.clear(); });
    // A keystroke in the grid only affects whether saving is possible, so just that is updated,
    // not the whole view.
    connect(&m_etat->grille(), &GrilleEditee::cellulesChange, this, &ParametrageWindow::majEnregistrer);
    actualiser();
}

// The grid editors go first: they hold the state's grid, which goes with the state.
ParametrageWindow::~ParametrageWindow()
{
    // The other children are deleted by the base class after this body, hence the explicit
    // deletion here. The search is recursive and so also reaches an editor in a replaced pane
    // still waiting for its deleteLater.
    qDeleteAll(findChildren<Parametrage::TableauEditable *>());
}

// Brings the window's published save in line with m_enregistrer. It may be called at any time: it
// compares what is published with what is wanted and acts only on a difference.
void ParametrageWindow::publierEnregistrement()
{
    // On its own the view takes Ctrl+S itself; in a window, the window's "Enregistrer" (Ctrl+S)
    // saves the grid or script while one is pending, and the window's record otherwise.
    const bool seule = window() == this;
    // Within a window the shortcut is removed, because two active actions on the same keys are
    // ambiguous to Qt and neither would be triggered.
    m_enregistrer->setShortcut(seule ? QKeySequence(QKeySequence::Save) : QKeySequence());
    if (seule)
        return;
    ValeursFenetre *valeurs = ValeursFenetre::de(window());
    // A copy of the published set is changed and published again, so the window's other actions
    // stay as they were.
    ActionsTraitement t = valeurs->traitements().value_or(ActionsTraitement{});
    // target() gives a non-null pointer only when the function holds exactly this type, so the
    // window's own save is never mistaken for the view's.
    const bool publie = t.enregistrer.target<EnregistrementParametrage>() != nullptr;
    const bool voulu = m_enregistrer->isEnabled();
    // Also what ends the exchange with ValeursFenetre::change: a call that comes back after a
    // publication finds both sides equal and stops.
    if (voulu == publie)
        return;
    if (voulu) {
        t.enregistrer = EnregistrementParametrage{m_enregistrer};
        valeurs->publierTraitements(t);
        return;
    }
    // Reached only when the published save is the view's own, so clearing it can't remove one set
    // by the window.
    t.enregistrer = {};
    valeurs->publierTraitements(t);
    // The window's record toolbar publishes its own save again when it has one.
    if (auto *barre = window()->findChild<BarreOutilsFiche *>()) {
        // sendEvent delivers at once and doesn't take ownership, so an event on the stack is
        // enough.
        QShowEvent montre;
        QCoreApplication::sendEvent(barre, &montre);
    }
}

// The surrounding window is reliably known only once the view is shown, so publishing and
// following its values start here and not in the constructor.
void ParametrageWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    publierEnregistrement();
    if (!m_suiviValeurs && window() != this) {
        // A view can be hidden and shown many times; the flag keeps a single connection.
        m_suiviValeurs = true;
        // Queued, so a change of the window's values is handled after the code that made it has
        // finished, not in the middle of it.
        connect(ValeursFenetre::de(window()), &ValeursFenetre::change, this,
                &ParametrageWindow::publierEnregistrement, Qt::QueuedConnection);
    }
    // The first show starts the state; later ones keep what is already loaded.
    if (!m_demarre) {
        m_demarre = true;
        m_etat->demarrer();
    }
}

void ParametrageWindow::construireBarre(QVBoxLayout *colonne)
{
    auto *barre = new QToolBar(this);
    barre->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barre->setIconSize(QSize(20, 20));
    m_nouveau = new QToolButton(barre);
    m_nouveau->setText(u"Nouveau"_s);
    m_nouveau->setIcon(Icone4D::icone(u"ajouter"_s));
    m_nouveau->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *menu = new QMenu(m_nouveau);
    // Refilled at each opening, since the default model depends on the table chosen at that
    // moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const auto defaut = ModeleService::shared().modeleParDefaut(m_etat->tableNouveauModele());
        QString premier = defaut ? u"Depuis le modèle par défaut « "_s + defaut->nom + u" »"_s
                                 : u"Modèle standard"_s;
        // Qt takes a single & in a menu text as a shortcut mark, so it is doubled: a model named
        // "A & B" becomes "A && B" and is displayed with one.
        menu->addAction(premier.replace(u'&', u"&&"_s), this, [this] {
            EnregistrementsEnVol::shared().lancer(m_etat, m_etat->nouvelElement(false));
        });
        menu->addAction(u"Page vierge"_s, this, [this] {
            EnregistrementsEnVol::shared().lancer(m_etat, m_etat->nouvelElement(true));
        });
    });
    // A plain click does the same as the menu's first entry.
    connect(m_nouveau, &QToolButton::clicked, this, [this] {
        EnregistrementsEnVol::shared().lancer(m_etat, m_etat->nouvelElement(false));
    });
    // The menu is only kept here; actualiser attaches it to the button for the type that offers a
    // blank page.
    m_menuNouveau = menu;
    // A short click triggers the button and holding it down opens the menu, when one is attached.
    m_nouveau->setPopupMode(QToolButton::DelayedPopup);
    barre->addWidget(m_nouveau);
    m_dupliquer = barre->addAction(Icone4D::icone(u"dupliquer"_s), u"Dupliquer"_s);
    m_dupliquer->setToolTip(u"Copie de l'élément choisi, rattachée à la société"_s);
    m_supprimer = barre->addAction(Icone4D::icone(u"supprimer"_s), u"Supprimer"_s);
    m_supprimer->setToolTip(u"Supprimer l'élément choisi"_s);
    barre->widgetForAction(m_dupliquer)->setObjectName(u"dupliquer"_s);
    barre->widgetForAction(m_supprimer)->setObjectName(u"supprimer"_s);
    connect(m_dupliquer, &QAction::triggered, this,
            [this] { EnregistrementsEnVol::shared().lancer(m_etat, m_etat->dupliquerChoisi()); });
    connect(m_supprimer, &QAction::triggered, this,
            [this] { EnregistrementsEnVol::shared().lancer(m_etat, m_etat->supprimerChoisi()); });
    // This action has no toolbar button. It serves as the keyboard shortcut when the view stands
    // alone and as the save published to the window otherwise.
    m_enregistrer = new QAction(u"Enregistrer"_s, this);
    m_enregistrer->setShortcut(QKeySequence::Save);
    // The shortcut answers when the focus is in the view or in one of its children, such as a
    // field of the script form.
    m_enregistrer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_enregistrer);
    connect(m_enregistrer, &QAction::triggered, this, [this] {
        // The type decides what is saved: a script for the script types, otherwise the grid if it
        // can be edited. For the remaining types the action does nothing.
        if (EtatParametrage::typesScripts().contains(m_etat->type()))
            m_etat->enregistrerScriptSiModifie();
        else if (m_etat->grilleEditable())
            m_etat->enregistrerGrilleSiModifiee();
    });
    colonne->addWidget(barre);
}

void ParametrageWindow::construireFiltres(QVBoxLayout *colonne)
{
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    ligne->addWidget(new QLabel(u"Type :"_s, this));
    m_type = new QComboBox(this);
    m_type->setFixedWidth(220);
    ligne->addWidget(m_type);
    m_precedente = new QToolButton(this);
    m_precedente->setIcon(Icones::icone(u"chevron.left"_s));
    m_precedente->setAutoRaise(true);
    m_table = new QComboBox(this);
    m_table->setFixedWidth(200);
    m_suivante = new QToolButton(this);
    m_suivante->setIcon(Icones::icone(u"chevron.right"_s));
    m_suivante->setAutoRaise(true);
    ligne->addWidget(m_precedente);
    ligne->addWidget(m_table);
    ligne->addWidget(m_suivante);
    m_generiques = new QCheckBox(u"Génériques"_s, this);
    m_generiques->setToolTip(u"Éléments communs à toutes les sociétés, au lieu de ceux de la société"_s);
    ligne->addSpacing(8);
    ligne->addWidget(m_generiques);
    ligne->addStretch();
    m_enCours = new QProgressBar(this);
    // An empty range makes the bar a busy indicator, with no percentage.
    m_enCours->setRange(0, 0);
    m_enCours->setMaximumWidth(60);
    m_enCours->setTextVisible(false);
    ligne->addWidget(m_enCours);
    m_recherche = new QLineEdit(this);
    m_recherche->setPlaceholderText(u"Rechercher (nom, texte, infos)"_s);
    m_recherche->setFixedWidth(240);
    m_recherche->setClearButtonEnabled(true);
    ligne->addWidget(m_recherche);
    colonne->addLayout(ligne);

    // activated is emitted for a user's choice only, not when actualiser sets the current index.
    connect(m_type, &QComboBox::activated, this,
            [this] { m_etat->setType(m_type->currentData().toInt()); });
    connect(m_table, &QComboBox::activated, this,
            [this] { m_etat->setTable(m_table->currentData().toLongLong()); });
    connect(m_precedente, &QToolButton::clicked, this, [this] { m_etat->changerTable(-1); });
    connect(m_suivante, &QToolButton::clicked, this, [this] { m_etat->changerTable(1); });
    // Unlike activated, toggled is also emitted when the code sets the box, which is why
    // actualiser blocks this one's signals while setting it.
    connect(m_generiques, &QCheckBox::toggled, m_etat, &EtatParametrage::setGeneriques);
    // actualiser doesn't write the search text back into the field, so a refresh leaves the typing
    // and its cursor alone.
    connect(m_recherche, &QLineEdit::textEdited, m_etat, &EtatParametrage::setFiltre);
}

void ParametrageWindow::actualiser()
{
    // The guard puts the flag back to its earlier value on leaving the function, so a nested
    // refresh doesn't clear it too soon for the outer one.
    const QScopedValueRollback garde(m_remplissage, true);
    const EtatParametrage &e = *m_etat;
    {
        const QSignalBlocker b(m_type);
        m_type->clear();
        for (const EtatParametrage::TypeDoc &t : e.types())
            m_type->addItem(t.nom, t.code);
        // A type absent from the list gives index -1, which leaves the picker without a choice.
        m_type->setCurrentIndex(m_type->findData(e.type()));
    }
    {
        const QSignalBlocker b(m_table);
        m_table->clear();
        // Zero stands for all tables. The values are stored as qint64 so that they are read back
        // by toLongLong in the picker's handler.
        m_table->addItem(u"Toutes les tables"_s, qint64(0));
        for (const EtatParametrage::TableDoc &t : e.tables())
            m_table->addItem(t.nom, qint64(t.no));
        m_table->setCurrentIndex(m_table->findData(e.table()));
    }
    // For these two types the table picker and its arrows are hidden together, as the filter by
    // table isn't offered.
    const bool sansTable = e.type() == 5 || e.type() == 7;
    for (QWidget *w : std::initializer_list<QWidget *>{m_precedente, m_table, m_suivante})
        w->setVisible(!sansTable);
    {
        const QSignalBlocker b(m_generiques);
        m_generiques->setChecked(e.generiques());
    }
    m_enCours->setVisible(e.enCours());

    const QList<DocumentParametrage> lignes = e.lignes();
    // Before the selection is restored: the model may be reset here, which drops the list's
    // current row, and the row numbers looked up next are those of the new rows.
    m_modele->definir(lignes);
    const int choisie = e.selection() ? m_modele->ligneDe(*e.selection()) : -1;
    if (m_liste->currentIndex().row() != choisie || (choisie < 0 && m_liste->currentIndex().isValid()))
        m_liste->setCurrentIndex(choisie >= 0 ? m_modele->index(choisie) : QModelIndex());
    m_vide->setVisible(!e.enCours() && lignes.isEmpty());
    // No layout sizes this label, so it is fitted to the visible area of the list at each refresh.
    m_vide->resize(m_liste->viewport()->size());
    m_compte->setText(u"Éléments affichés : %1"_s.arg(lignes.size()));
    // Opening is offered for the negative types and for type 27; the button is hidden for the
    // others, not merely disabled.
    m_ouvrir->setVisible(e.type() < 0 || e.type() == 27);
    m_ouvrir->setEnabled(e.disponible());

    // Print templates only: holding the button down offers a blank page.
    m_nouveau->setMenu(e.type() == -1 ? m_menuNouveau : nullptr);
    m_nouveau->setToolTip(e.type() == -1 ? u"Nouveau modèle (clic maintenu : page vierge)"_s
                                         : u"Nouvel élément de ce type"_s);
    m_nouveau->setEnabled(e.type() == -1 || !e.types().isEmpty());
    m_dupliquer->setEnabled(e.disponible());
    m_supprimer->setEnabled(e.disponible());
    majEnregistrer();

    m_erreur->setVisible(e.erreur().has_value());
    m_erreur->setText(e.erreur().value_or(QString()));
    // Comes last, and calls majEnregistrer again where it shows an editable pane: buttons of a
    // pane created here didn't exist at the call above.
    actualiserDetail();
}

// Decides in one place whether there is something to save, then passes the answer on to the
// action, the window's published save and the pane's two buttons.
void ParametrageWindow::majEnregistrer()
{
    const EtatParametrage &e = *m_etat;
    // The script held by the state must be the selected one: after a change of selection the
    // previous script may still be there, and it must not be offered for saving.
    const bool scriptAffiche = EtatParametrage::typesScripts().contains(e.type()) && e.script() &&
                               e.script()->code == e.selection();
    // Nothing can be saved while a save is running. Otherwise a displayed script is judged by its
    // own changes, and any other element by the grid's.
    const bool actif =
        !e.enregistrementEnCours() &&
        (scriptAffiche ? e.scriptModifie() : e.grilleEditable() && e.grilleModifiee());
    m_enregistrer->setEnabled(actif);
    // A hidden view doesn't publish; showEvent does it when the view appears.
    if (isVisible())
        publierEnregistrement();
    if (!m_detail)
        return;
    // Read-only panes have no such buttons, and the search then simply finds nothing.
    for (const QString &nom : {u"annuler"_s, u"enregistrer"_s})
        if (auto *b = m_detail->findChild<QPushButton *>(nom))
            b->setEnabled(actif);
}

void ParametrageWindow::remplacerDetail(QWidget *pane, const QString &cle)
{
    // The old pane is hidden at once but deleted later, because the call may come from one of its
    // own buttons: "Annuler" changes the state, which refreshes the view while the click is still
    // being handled.
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
    }
    m_detail = pane;
    m_cleDetail = cle;
    m_disposDetail->addWidget(pane);
    pane->show();
    // A pane built while a save is queued is frozen with the view: its frame looks again.
    Q_EMIT m_etat->participation()->change();
}

// Picks the pane for the selected element and builds it only if its key differs from the one
// displayed. The key must therefore hold whatever should cause a rebuild, and leave out what the
// user is typing, or focus and cursor would be lost at each keystroke. A selection whose data
// isn't there yet falls through to the placeholder at the end.
void ParametrageWindow::actualiserDetail()
{
    const EtatParametrage &e = *m_etat;
    const std::optional<QString> &sel = e.selection();
    const auto boutons = [this] { majEnregistrer(); };
    if (sel && e.type() == -1) {
        for (const ModeleDoc &m : ModeleService::shared().modeles())
            if (m.id == *sel) {
                // The image's cache key is part of it: when the preview arrives or is replaced,
                // the key changes and the pane is rebuilt with it.
                const QString cle = u"modele:"_s + m.id + QString::number(e.imageModele().cacheKey());
                if (cle != m_cleDetail)
                    remplacerDetail(paneModele(m), cle);
                return;
            }
    }
    if (sel && e.type() == -2) {
        for (const EtatSpec &s : e.etats())
            if (s.id == *sel) {
                const QString cle = u"etat:"_s + s.id;
                if (cle != m_cleDetail)
                    remplacerDetail(paneEtat(s), cle);
                return;
            }
    }
    if (sel && e.type() == 27 && e.mail() && e.mail()->code == *sel) {
        // The name and text are included, so a mail changed elsewhere is shown afresh; the pane is
        // read-only and has no typing to lose.
        const QString cle = u"mail:"_s + *sel + e.mail()->nom + e.mail()->texte;
        if (cle != m_cleDetail)
            remplacerDetail(paneMail(), cle);
        return;
    }
    if (sel && EtatParametrage::typesScripts().contains(e.type()) && e.script() &&
        e.script()->code == *sel) {
        // Holds the code and whether the script can be modified, not its content. A change of
        // content refills the existing form, and only when the form's copy differs, so the state's
        // echo of the user's own edit doesn't touch the fields.
        const QString cle = u"script:"_s + *sel + (e.scriptModifiable() ? u"1"_s : u"0"_s);
        if (cle != m_cleDetail)
            remplacerDetail(paneScript(), cle);
        else if (auto *f = m_detail->findChild<ScriptEditeur *>(); f && f->script() != *e.script())
            f->definir(*e.script(), e.mailListes(), e.tables(), e.scriptModifiable());
        boutons();
        return;
    }
    if (sel && e.type() >= 0 && e.detail() && e.detail()->code == *sel) {
        // Besides the code, it notes whether the grid is editable and whether the list has the
        // row, since paneTexte builds a different content in each case. Code A5, editable and
        // listed, gives "texte:A511".
        const QString cle = u"texte:"_s + *sel + (e.grilleEditable() ? u"1"_s : u"0"_s) +
                            QString::number(e.ligne(*sel).has_value());
        if (cle != m_cleDetail)
            remplacerDetail(paneTexte(), cle);
        boutons();
        return;
    }
    // "…" stands while a chosen element's data is awaited; with no selection, the user is invited
    // to make one.
    const QString cle = sel ? u"attente"_s : u"vide"_s;
    if (cle != m_cleDetail) {
        QLabel *l = secondaire(sel ? u"…"_s : u"Sélectionnez un élément"_s, m_cadreDetail);
        l->setAlignment(Qt::AlignCenter);
        remplacerDetail(l, cle);
    }
}

// Shows an element's text in one of three ways: the editable grid, a read-only table for the grid
// types, or plain text. The caller has checked that the state's detail is present.
QWidget *ParametrageWindow::paneTexte()
{
    const EtatParametrage &e = *m_etat;
    const DetailParametrage &d = *e.detail();
    auto *pane = new QWidget(m_cadreDetail);
    QVBoxLayout *c = colonnePane(pane, d.nom);
    auto *valeurs = new QFormLayout;
    for (const auto &[libelle, valeur] : {std::pair{u"Infos"_s, d.infos}, {u"Filtre"_s, d.filtre},
                                         {u"Groupe"_s, d.groupe}})
        if (!valeur.isEmpty())
            valeurs->addRow(secondaire(libelle, pane), etiquette(valeur, pane));
    c->addLayout(valeurs);
    if (e.grilleEditable()) {
        // The editor works on the state's own grid, not on a copy, so the buttons need only call
        // the state and no content is passed back from here.
        c->addWidget(new Parametrage::TableauEditable(m_etat->grille(), pane), 1);
        const auto [annuler, enregistrer] = boutonsPane(pane, c);
        connect(annuler, &QPushButton::clicked, m_etat, &EtatParametrage::annulerGrille);
        connect(enregistrer, &QPushButton::clicked, m_etat,
                &EtatParametrage::enregistrerGrilleSiModifiee);
        return pane;
    }
    // The type comes from the list's row; when the row is no longer listed, the text is shown as
    // it is instead of as a table.
    const auto ligne = e.ligne(d.code);
    if (ligne && EtatParametrage::typesGrille().contains(ligne->type)) {
        const Grille g = GrilleTexte::grilleDepuisTexte(d.texte);
        // The first row gives the number of columns; an empty grid has no first row and counts
        // zero.
        c->addWidget(new Parametrage::TableauTexte(g, g.isEmpty() ? 0 : int(g.first().size()), pane), 1);
    } else {
        auto *texte = new QPlainTextEdit(GrilleTexte::texteLecture(d.texte), pane);
        texte->setReadOnly(true);
        c->addWidget(texte, 1);
    }
    return pane;
}

QWidget *ParametrageWindow::paneScript()
{
    const EtatParametrage &e = *m_etat;
    auto *pane = new QWidget(m_cadreDetail);
    // No title: the form has its own field for the name, which can change while the pane is open.
    QVBoxLayout *c = colonnePane(pane, QString());
    auto *form = new ScriptEditeur(pane);
    form->definir(*e.script(), e.mailListes(), e.tables(), e.scriptModifiable());
    connect(form, &ScriptEditeur::scriptChange, m_etat, &EtatParametrage::setScript);
    c->addWidget(form, 1);
    const auto [annuler, enregistrer] = boutonsPane(pane, c);
    // The form works on its own copy, so once the state is restored it must be filled again,
    // provided a script is still there. Capturing the form is sound because it and the button
    // belong to the same pane and go together.
    connect(annuler, &QPushButton::clicked, this, [this, form] {
        m_etat->annulerScript();
        if (m_etat->script())
            form->definir(*m_etat->script(), m_etat->mailListes(), m_etat->tables(),
                          m_etat->scriptModifiable());
    });
    connect(enregistrer, &QPushButton::clicked, m_etat, &EtatParametrage::enregistrerScriptSiModifie);
    return pane;
}

QWidget *ParametrageWindow::paneMail()
{
    // A copy, because the handlers connected below use it after this function has returned, when
    // the state may hold another mail.
    const MailParam mail = *m_etat->mail();
    auto *pane = new QWidget(m_cadreDetail);
    QVBoxLayout *c = colonnePane(pane, mail.nom);
    c->addWidget(etiquette(mail.objet, pane));
    auto *corps = new QPlainTextEdit(GrilleTexte::versLF(mail.texte), pane);
    corps->setReadOnly(true);
    c->addWidget(corps, 1);
    auto *ligne = new QHBoxLayout;
    auto *defaut = new QCheckBox(u"Modèle par défaut"_s, pane);
    defaut->setToolTip(u"E-mail envoyé au clic sur l'icône Mail des documents de cette table, sans "
                       u"passer par le menu (réglage de ce poste)"_s);
    // The default is compared by name within the mail's table. The box is set before toggled is
    // connected, so displaying it doesn't write the setting.
    defaut->setChecked(m_etat->mailDefaut(mail.table) == mail.nom);
    ligne->addWidget(defaut);
    ligne->addStretch();
    auto *ouvrir = new QPushButton(u"Ouvrir la fiche…"_s, pane);
    ligne->addWidget(ouvrir);
    c->addLayout(ligne);
    connect(defaut, &QCheckBox::toggled, this,
            [this, mail](bool coche) { m_etat->setMailDefaut(mail, coche); });
    connect(ouvrir, &QPushButton::clicked, this, [this, code = mail.code] { m_etat->ouvrir(code); });
    return pane;
}

// Shows the model's name, its table and, once available, its preview. Without an image the pane is
// only a heading; it is rebuilt when one arrives, through the key made in actualiserDetail.
QWidget *ParametrageWindow::paneModele(const ModeleDoc &modele)
{
    auto *pane = new QWidget(m_cadreDetail);
    QVBoxLayout *c = colonnePane(pane, modele.nom, std::pair(modele.table, modele.paysage));
    const QImage &image = m_etat->imageModele();
    if (!image.isNull()) {
        auto *apercu = new QLabel(pane);
        // 24 is the frame's left and right margins of 12: a frame of 420 gives an image 396 wide.
        // The floor of 200 covers a frame that is still very narrow.
        const int largeur = std::max(200, m_cadreDetail->width() - 24);
        apercu->setPixmap(QPixmap::fromImage(
            image.scaledToWidth(largeur, Qt::SmoothTransformation)));
        apercu->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        apercu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The white page stands out from the pane by its shadow.
        auto *ombre = new QGraphicsDropShadowEffect(apercu);
        ombre->setColor(QColor::fromRgbF(0, 0, 0, 0.33f));
        ombre->setBlurRadius(4);
        ombre->setOffset(0, 1);
        apercu->setGraphicsEffect(ombre);
        c->addWidget(apercu, 0, Qt::AlignHCenter);
        c->addStretch();
    } else {
        // Takes the free height, so the heading stays at the top instead of being spread over the
        // pane.
        c->addStretch();
    }
    return pane;
}

QWidget *ParametrageWindow::paneEtat(const EtatSpec &etat)
{
    auto *pane = new QWidget(m_cadreDetail);
    QVBoxLayout *c = colonnePane(pane, etat.nom, std::pair(etat.base, etat.paysage));
    QLabel *titre = etiquette(u"Colonnes"_s, pane);
    QFont f = titre->font();
    f.setWeight(QFont::DemiBold);
    titre->setFont(f);
    c->addSpacing(4);
    c->addWidget(titre);
    auto *defile = new QScrollArea(pane);
    // The inner widget follows the width of the area, so long column titles wrap instead of
    // scrolling sideways.
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *colonnes = new QWidget;
    auto *lc = new QVBoxLayout(colonnes);
    lc->setSpacing(3);
    lc->setContentsMargins(0, 0, 0, 0);
    for (const ColonneEtat &col : etat.colonnes)
        lc->addWidget(etiquette(u"• "_s + col.titre, colonnes));
    // Keeps a short list of columns packed at the top.
    lc->addStretch();
    defile->setWidget(colonnes);
    // On the pane's own background.
    defile->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns this property on for the widget it receives.
    colonnes->setAutoFillBackground(false);
    c->addWidget(defile, 1);
    // The counts are shown as soon as there is a filter or a sort: two filters and no sort give "2
    // filtre(s), 0 tri(s)". With neither, the line is left out.
    if (!etat.filtres.isEmpty() || !etat.tris.isEmpty())
        c->addWidget(secondaire(u"%1 filtre(s), %2 tri(s)"_s.arg(etat.filtres.size()).arg(etat.tris.size()),
                                pane));
    return pane;
}
