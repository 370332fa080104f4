/*
 * Builds the find-and-replace window and keeps its widgets in step with a RemplacerEtat. User
 * input goes one way, from widget signals to the setters of m_etat; each change signal comes back
 * through actualiser, which rewrites the widgets from the state, so the widgets hold no truth of
 * their own. The replace and undo tasks start from buttons or shortcuts, and both paths meet in
 * the same two methods, which check the button state first. The preview rows are drawn by a
 * delegate from the text, ranges and after value that the model serves. The first show starts the
 * state's preparation.
 */
#include "repertoire/RemplacerView.h"

#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"

#include "repertoire/LigneMessage.h"
#include "repertoire/ModeleExemples.h"

#include "commun/Alerte.h"
#include "commun/FinDialogue.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Raccourcis.h"
#include "commun/TexteSecondaire.h"

#include "TacheDetachee.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int roleApres = ModeleExemples::roleApres;
constexpr int rolePlages = ModeleExemples::rolePlages;

// An example: the before value with the found text on a light yellow background, and under it
// the after value after an arrow. Drawn as plain text with formats, never as markup.
class DelegueExemple : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Two text lines with 3 pixels above, between and below: a font height of 16 gives 3 + 16
        // + 3 + 16 + 3 = 41. paint places its lines with the same margins, so the two must change
        // together.
        const int h = option.fontMetrics.height();
        return QSize(200, 3 + h + 3 + h + 3);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // With the text emptied, the style draws only the row itself, such as the alternating
        // background; both text lines are painted by hand below.
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p);
        p->save();
        const QFontMetrics fm(option.font);
        const QRect r = option.rect.adjusted(6, 3, -6, -3);
        QTextLayout avant(index.data(Qt::DisplayRole).toString(), option.font);
        QList<QTextLayout::FormatRange> formats;
        for (const QVariant &v : index.data(rolePlages).toList()) {
            // Each range travels as a QPoint, x being the start and y the length: (4, 3) marks the
            // characters at 4, 5 and 6.
            const QPoint plage = v.toPoint();
            QTextLayout::FormatRange f;
            f.start = plage.x();
            f.length = plage.y();
            f.format.setBackground(QColor::fromRgbF(1.0, 0.93, 0.55));
            f.format.setForeground(Qt::black);
            formats.append(f);
        }
        avant.setFormats(formats);
        avant.beginLayout();
        // Only one line is laid out, with a width so large that the text doesn't wrap; whatever
        // passes the row's right edge is cut by the clip rectangle set before drawing.
        QTextLine ligne = avant.createLine();
        if (ligne.isValid())
            ligne.setLineWidth(1e6);
        avant.endLayout();
        p->setPen(option.palette.color(QPalette::Text));
        p->setClipRect(option.rect);
        avant.draw(p, r.topLeft());
        const QColor secondaire = couleurTexteSecondaire(option.palette);
        // The second line starts one font height and the 3 pixel gap lower. The 12 pixel arrow is
        // centred in it: with a height of 16 it sits (16 - 12) / 2 = 2 pixels down, and the text
        // begins 18 pixels from the left.
        const int y = r.top() + fm.height() + 3;
        Icones::icone(u"arrow.turn.down.right"_s, secondaire)
            .paint(p, QRect(r.left(), y + (fm.height() - 12) / 2, 12, 12));
        p->setPen(secondaire);
        p->drawText(QRect(r.left() + 18, y, r.width() - 18, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(roleApres).toString());
        p->restore();
    }
};

// The modal question of the window, opened with open() and awaited.
QCoro::Task<bool> demander(QPointer<QWidget> parent, QString message, QString info, QString bouton)
{
    // The box is a child of the parent and dies with it, possibly while the coroutine is
    // suspended. The QPointer turns null in that case, and the question then counts as refused.
    QPointer<QMessageBox> boite = new QMessageBox(parent);
    boite->setIcon(QMessageBox::Question);
    boite->setWindowModality(Qt::WindowModal);
    Alerte::remplir(*boite, message, info);
    QPushButton *oui = boite->addButton(bouton, QMessageBox::AcceptRole);
    QPushButton *non = boite->addButton(u"Annuler"_s, QMessageBox::RejectRole);
    boite->setDefaultButton(oui);
    boite->setEscapeButton(non);
    boite->open();
    co_await FinDialogue(boite.data());
    if (!boite)
        co_return false;
    // The clicked button has to be read while the box still exists. Closing with Escape yields the
    // cancel button, hence false.
    const bool confirme = boite->clickedButton() == oui;
    boite->deleteLater();
    co_return confirme;
}

} // namespace

// The order matters here: the state comes first because the banner and the connections need it,
// and actualiser comes last because it touches nearly every widget.
RemplacerView::RemplacerView(RemplacerEtat::Environnement environnement, QWidget *parent)
    : QWidget(parent)
{
    // The default question keeps a QPointer rather than a raw this, so a call made after the view
    // is gone passes a null parent instead of a dangling one. A confirmer supplied by the caller
    // is left as it is.
    QPointer<QWidget> moi(this);
    if (!environnement.confirmer)
        environnement.confirmer = [moi](QString m, QString i, QString b) {
            return demander(moi, std::move(m), std::move(i), std::move(b));
        };
    m_etat = new RemplacerEtat(std::move(environnement), this);
    setMinimumSize(760, 560);
    QFont f = font();
    // The product comes to 14 points: 14 * 0.75 = 10.5, times 4 = 42, divided by 3 = 14.
    f.setPointSizeF(14 * 0.75 * 4 / 3);
    setFont(f);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(24, 24, 24, 24);
    pile->setSpacing(14);

    auto *form = new QFormLayout;
    m_fiches = new QComboBox(this);
    // Two empty entries reserve the indexes 0 for the displayed records and 1 for the selected
    // ones; actualiser writes their texts with the counts.
    m_fiches->addItems({QString(), QString()});
    form->addRow(u"Fiches"_s, m_fiches);
    m_champ = new QComboBox(this);
    form->addRow(u"Champ"_s, m_champ);
    auto *modes = new QHBoxLayout;
    m_partie = new QRadioButton(u"Une partie du champ"_s, this);
    m_entier = new QRadioButton(u"Le champ entier"_s, this);
    m_partie->setChecked(true);
    auto *groupe = new QButtonGroup(this);
    groupe->addButton(m_partie);
    groupe->addButton(m_entier);
    modes->addWidget(m_partie);
    modes->addWidget(m_entier);
    modes->addStretch();
    form->addRow(u"Remplacer"_s, modes);
    m_libelleChercher = new QLabel(u"Chercher"_s, this);
    m_chercher = new QLineEdit(this);
    form->addRow(m_libelleChercher, m_chercher);
    m_remplacer = new QLineEdit(this);
    form->addRow(u"Remplacer par"_s, m_remplacer);
    m_casse = new QCheckBox(u"Respecter les majuscules"_s, this);
    form->addRow(QString(), m_casse);
    pile->addLayout(form);

    pile->addWidget(m_etat->origine().bandeau(this));
    m_message = new LigneMessage(this);
    pile->addWidget(m_message);
    m_apercu = new QLabel(this);
    QFont gras = m_apercu->font();
    gras.setBold(true);
    m_apercu->setFont(gras);
    pile->addWidget(m_apercu);
    m_exemples = new QListView(this);
    m_exemples->setAlternatingRowColors(true);
    m_exemples->setSelectionMode(QAbstractItemView::NoSelection);
    m_exemples->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform sizes let the view measure one row for all, which holds because sizeHint doesn't
    // look at the index.
    m_exemples->setUniformItemSizes(true);
    m_exemples->setItemDelegate(new DelegueExemple(m_exemples));
    m_modele = new ModeleExemples(m_exemples);
    m_exemples->setModel(m_modele);
    pile->addWidget(m_exemples, 1);

    auto *boutons = new QHBoxLayout;
    m_annulerBouton = new QPushButton(this);
    m_annulerBouton->setToolTip(Raccourcis::texte(Commande::annulerRemplacement));
    boutons->addWidget(m_annulerBouton);
    boutons->addStretch();
    m_activite = new IndicateurActivite(this, 16);
    boutons->addWidget(m_activite);
    m_remplacerBouton = new QPushButton(u"Remplacer"_s, this);
    boutons->addWidget(m_remplacerBouton);
    pile->addLayout(boutons);

    // activated and textEdited fire only on user action, so the writes made by actualiser don't
    // come back as edits.
    connect(m_fiches, &QComboBox::activated, m_etat,
            [this](int i) { m_etat->setSelectionSeule(i == 1); });
    // While the field list is empty the combo shows just a loading text, which must not reach the
    // state as a field name.
    connect(m_champ, &QComboBox::activated, m_etat, [this](int i) {
        if (!m_etat->champs().isEmpty())
            m_etat->setChamp(m_champ->itemText(i));
    });
    // toggled also fires when actualiser calls setChecked, but then it carries the value the state
    // already holds. Listening to one radio button is enough, since the group keeps exactly one
    // checked.
    connect(m_entier, &QRadioButton::toggled, m_etat, &RemplacerEtat::setEntier);
    connect(m_chercher, &QLineEdit::textEdited, m_etat, &RemplacerEtat::setChercher);
    connect(m_remplacer, &QLineEdit::textEdited, m_etat, &RemplacerEtat::setRemplacer);
    connect(m_casse, &QCheckBox::toggled, m_etat, &RemplacerEtat::setCasse);
    connect(m_remplacerBouton, &QPushButton::clicked, this, &RemplacerView::lancerRemplacement);
    connect(m_annulerBouton, &QPushButton::clicked, this, &RemplacerView::lancerAnnulation);
    connect(m_etat, &RemplacerEtat::change, this, &RemplacerView::actualiser);

    // Return and the keypad's Enter are distinct keys in Qt, so each needs its own shortcut.
    for (const QKeySequence &touche : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *raccourci = new QShortcut(touche, this);
        connect(raccourci, &QShortcut::activated, this, &RemplacerView::lancerRemplacement);
    }
    // Text fields take Ctrl+Z for themselves (Qt lets them override the shortcut).
    auto *annuler = new QShortcut(Raccourcis::sequence(Commande::annulerRemplacement), this);
    connect(annuler, &QShortcut::activated, this, [this] {
        if (!qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            lancerAnnulation();
    });

    actualiser();
}

void RemplacerView::lancerRemplacement()
{
    // The shortcuts arrive here without going through the button, so its enabled state is tested
    // again; the task isn't even created when a replacement is not possible.
    if (m_remplacerBouton->isEnabled())
        EnregistrementsEnVol::shared().lancer(m_etat, m_etat->executerRemplacement());
}

void RemplacerView::lancerAnnulation()
{
    // Visibility stands for the existence of an operation to undo, and the enabled state for no
    // task running; actualiser sets both.
    if (m_annulerBouton->isVisible() && m_annulerBouton->isEnabled())
        EnregistrementsEnVol::shared().lancer(m_etat, m_etat->annulerRemplacement());
}

// Copies the whole state into the widgets on every change, without tracking what changed. It must
// therefore be harmless to repeat, including while the user is typing.
void RemplacerView::actualiser()
{
    const RemplacerEtat &e = *m_etat;
    setWindowTitle(RemplacerEtat::titreFenetre(e.onglet()));
    m_fiches->setItemText(0, u"Affichées ("_s % QString::number(e.idsVisibles().size()) % u')');
    m_fiches->setItemText(1, u"Sélectionnées ("_s % QString::number(e.selection().size()) % u')');
    m_fiches->setCurrentIndex(e.selectionSeule() ? 1 : 0);
    m_fiches->setEnabled(!e.selection().isEmpty());
    const QStringList champs = e.champs().isEmpty() ? QStringList{u"Chargement…"_s} : e.champs();
    QStringList actuels;
    for (int i = 0; i < m_champ->count(); ++i)
        actuels.append(m_champ->itemText(i));
    // The combo is refilled only when its entries differ, so an ordinary change leaves the list
    // alone.
    if (actuels != champs) {
        m_champ->clear();
        m_champ->addItems(champs);
    }
    // indexOf gives -1 for an unknown field or an empty list; the maximum turns that into 0, which
    // selects the first entry or the loading text.
    m_champ->setCurrentIndex(std::max(0, int(e.champs().indexOf(e.champ()))));
    m_entier->setChecked(e.entier());
    // An exclusive group refuses to uncheck its checked button, so a return to partial mode takes
    // effect here, by checking the other one, and not on the line above.
    m_partie->setChecked(!e.entier());
    m_libelleChercher->setText(e.entier() ? u"Contenant"_s : u"Chercher"_s);
    m_chercher->setPlaceholderText(e.entier() ? u"vide = toutes les fiches"_s : QString());
    m_remplacer->setPlaceholderText(e.entier() ? u"vide = champ vidé"_s : u"vide = texte supprimé"_s);
    // setText moves the cursor to the end and drops the field's undo history, so it is skipped
    // when the text already matches, as it does during normal typing.
    if (m_chercher->text() != e.chercher())
        m_chercher->setText(e.chercher());
    if (m_remplacer->text() != e.remplacer())
        m_remplacer->setText(e.remplacer());
    m_casse->setChecked(e.casse());
    m_message->afficher(e.erreur(), e.info());

    m_modele->setRecherche(e.chercher(), e.casse());
    if (e.apercu()) {
        m_apercu->setText(RemplacerEtat::texteFiches(int(e.apercu()->fiches)));
        m_apercu->show();
        m_modele->setExemples(e.apercu()->exemples);
    } else {
        m_modele->setExemples({});
        m_apercu->hide();
    }
    // The undo button exists for the user only while a last operation is recorded; its label is
    // built from that operation, hence the test before the dereference.
    m_annulerBouton->setVisible(e.derniere().has_value());
    if (e.derniere())
        m_annulerBouton->setText(RemplacerEtat::texteBoutonAnnuler(*e.derniere()));
    m_annulerBouton->setEnabled(!e.enCours());
    m_activite->setVisible(e.enCours());
    m_remplacerBouton->setEnabled(e.remplacementPossible());
}

void RemplacerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // exchange returns the old flag: false on the first show, which starts the preparation, and
    // true afterwards, so hiding and showing the window again doesn't repeat it.
    if (!std::exchange(m_prepare, true))
        lancerDetache(m_etat->preparer());
}

#include "moc_RemplacerView.cpp"
