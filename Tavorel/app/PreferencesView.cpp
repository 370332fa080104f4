/*
 * Builds the two preference tabs, whose controls pass each change straight to the shared
 * Preferences or to the updater's callbacks. In the font tab the stored text is the reference for
 * what is ticked: a click on a row rewrites it, and the rows are brought up to date by the
 * policesChange handler, not by the click itself. While the code edits the tree, m_miseAJour is
 * raised so that its own edits are not taken for clicks. The general tab follows the colour
 * settings in a similar way, with the boxes' signals blocked during the copy.
 */
#include "app/PreferencesView.h"

#include "session/InfosApplication.h"
#include "session/Preferences.h"
#include "commun/Icones.h"

#include "Normalisation.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Takes the label's default font down to 92 %, so 13 points become 11.96. The label has no parent
// until a layout places it in a widget.
QLabel *texteSecondaire(const QString &texte, const QString &infobulle = {})
{
    auto *l = new QLabel(texte);
    l->setTextFormat(Qt::PlainText);
    l->setForegroundRole(QPalette::PlaceholderText);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.92);
    l->setFont(f);
    if (!infobulle.isEmpty())
        l->setToolTip(infobulle);
    return l;
}

// Holds the `ps` names of the faces a row stands for: the whole family's on a top-level row, a
// single one on a child row.
constexpr int roleFace = Qt::UserRole + 1;

} // namespace

// ---- ReglagePolices

ReglagePolices::ReglagePolices(QList<FamillePolice> familles, QWidget *parent)
    : QWidget(parent), m_familles(std::move(familles))
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(20, 20, 20, 20);
    pile->setSpacing(8);

    auto *intro = texteSecondaire(QStringLiteral(
        "Polices proposées dans les modèles de documents. Aucune cochée : toutes les polices "
        "du poste."));
    intro->setWordWrap(true);
    pile->addWidget(intro);

    auto *ligne = new QHBoxLayout;
    m_recherche = new QLineEdit;
    m_recherche->setPlaceholderText(QStringLiteral("Rechercher"));
    m_recherche->setClearButtonEnabled(true);
    m_cocheesSeules = new QCheckBox(QStringLiteral("Cochées seulement"));
    ligne->addWidget(m_recherche, 1);
    ligne->addWidget(m_cocheesSeules);
    pile->addLayout(ligne);

    m_liste = new QTreeWidget;
    m_liste->setHeaderHidden(true);
    m_liste->setFixedHeight(380);
    // The face rows are drawn in different fonts and so differ in height; the tree has to measure
    // each one.
    m_liste->setUniformRowHeights(false);
    pile->addWidget(m_liste);

    auto *bas = new QHBoxLayout;
    m_nombre = texteSecondaire({});
    m_toutDecocher = new QPushButton(QStringLiteral("Tout décocher"));
    bas->addWidget(m_nombre);
    bas->addStretch();
    bas->addWidget(m_toutDecocher);
    pile->addLayout(bas);
    setFixedWidth(460);

    connect(m_recherche, &QLineEdit::textChanged, this, &ReglagePolices::remplir);
    connect(m_cocheesSeules, &QCheckBox::toggled, this, &ReglagePolices::remplir);
    // An empty text means nothing is ticked. The rows and the count follow through policesChange,
    // not from here.
    connect(m_toutDecocher, &QPushButton::clicked, this, [] { Preferences::shared().setPolices({}); });
    connect(m_liste, &QTreeWidget::itemChanged, this, &ReglagePolices::itemChange);
    connect(&Preferences::shared(), &Preferences::policesChange, this, [this] {
        // "Cochées seulement" hides families as their faces are unticked.
        if (m_cocheesSeules->isChecked())
            remplir();
        else
            actualiserCoches();
    });
    // Comes last because remplir reads the search field and the tick box, and goes on to set the
    // count and the button.
    remplir();
}

QSet<QString> ReglagePolices::lireCochees(const QString &stockees)
{
    QSet<QString> s;
    for (const auto &n : stockees.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        s.insert(n);
    return s;
}

QString ReglagePolices::ecrireCochees(const QSet<QString> &cochees)
{
    // A QSet iterates in no dependable order, so without the sort the same ticks could give a
    // different text from one run to the next.
    QStringList l(cochees.begin(), cochees.end());
    l.removeAll(QString());
    std::sort(l.begin(), l.end()); // code-point order, no locale
    return l.join(QLatin1Char('\n'));
}

QString ReglagePolices::texteNombre(qsizetype nombre)
{
    // The French plural starts at two, so 0 and 1 both stay singular.
    const QString s = nombre >= 2 ? QStringLiteral("s") : QString();
    return QString::number(nombre) % QStringLiteral(" police") % s % QStringLiteral(" cochée") % s;
}

QString ReglagePolices::libelleFamille(const FamillePolice &famille, const QSet<QString> &cochees)
{
    const auto n = std::count_if(famille.membres.begin(), famille.membres.end(),
                                 [&](const FacePolice &f) { return cochees.contains(f.ps); });
    // With two of four faces ticked the label ends in "(2/4)". With none or all of them the box
    // already says everything, and the plain name is enough.
    if (n == 0 || n == famille.membres.size())
        return famille.nom;
    return famille.nom % QStringLiteral("  (") % QString::number(n) % QLatin1Char('/')
           % QString::number(famille.membres.size()) % QLatin1Char(')');
}

QList<FamillePolice> ReglagePolices::filtrer(const QList<FamillePolice> &familles,
                                             const QString &recherche, bool cocheesSeules,
                                             const QSet<QString> &cochees)
{
    // The search text and the names must go through the same function, or a raw capital or accent
    // would miss its match.
    const QString cle = Normalisation::cle(recherche);
    QList<FamillePolice> r;
    for (const auto &f : familles) {
        // Tests the text as typed, not its key. If a non-empty text gives an empty key, every name
        // contains it and no family is dropped by the search.
        if (!recherche.isEmpty()) {
            // One matching style keeps the family whole, with its other faces too.
            const bool trouve = Normalisation::cle(f.nom).contains(cle)
                                || std::any_of(f.membres.begin(), f.membres.end(), [&](const auto &m) {
                                       return Normalisation::cle(m.style).contains(cle);
                                   });
            if (!trouve)
                continue;
        }
        // Applies on top of the search: a family must pass both. One without any face never passes
        // here, as it has nothing ticked.
        if (cocheesSeules
            && std::none_of(f.membres.begin(), f.membres.end(),
                            [&](const auto &m) { return cochees.contains(m.ps); }))
            continue;
        r.append(f);
    }
    return r;
}

QSet<QString> ReglagePolices::cochees() const
{
    return lireCochees(Preferences::shared().polices());
}

void ReglagePolices::setCochees(const QSet<QString> &cochees)
{
    Preferences::shared().setPolices(ecrireCochees(cochees));
}

void ReglagePolices::remplir()
{
    // Filling a row raises itemChanged. Without the flag, itemChange would read a new row, not
    // ticked yet, as a family being cleared and would remove its faces from the setting.
    m_miseAJour = true;
    m_liste->clear();
    const auto affichees =
        filtrer(m_familles, m_recherche->text(), m_cocheesSeules->isChecked(), cochees());
    for (const auto &f : affichees) {
        auto *item = new QTreeWidgetItem(m_liste);
        // ItemIsAutoTristate is left out: actualiserCoches computes the family's box from the
        // stored set, and Qt must not pass ticks between parent and children by itself.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        QStringList faces;
        for (const auto &m : f.membres)
            faces.append(m.ps);
        item->setData(0, roleFace, faces);
        // A family with a single face gets no child row, since its own box already stands for that
        // face.
        if (f.membres.size() > 1) {
            for (const auto &m : f.membres) {
                auto *face = new QTreeWidgetItem(item);
                face->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                face->setText(0, m.style);
                face->setData(0, roleFace, QStringList{m.ps});
                QFont police(f.nom);
                police.setStyleName(m.style);
                police.setPointSize(13);
                face->setFont(0, police);
            }
        }
    }
    // The rows still lack their boxes and the families their labels; actualiserCoches supplies
    // them and handles the flag itself.
    m_miseAJour = false;
    actualiserCoches();
}

// Updates the existing rows instead of rebuilding them, so open families and the scroll position
// stay as they were.
void ReglagePolices::actualiserCoches()
{
    m_miseAJour = true;
    const auto c = cochees();
    for (int i = 0; i < m_liste->topLevelItemCount(); ++i) {
        auto *item = m_liste->topLevelItem(i);
        const QStringList faces = item->data(0, roleFace).toStringList();
        // With two of three faces stored the family's box is clear, and a click on it then adds
        // the missing one.
        const bool toutes = std::all_of(faces.begin(), faces.end(),
                                        [&](const QString &p) { return c.contains(p); });
        item->setCheckState(0, toutes ? Qt::Checked : Qt::Unchecked);
        // The row carries its faces but not its family, which is found again by its first face.
        // This relies on no two families starting with the same one.
        const auto it = std::find_if(m_familles.begin(), m_familles.end(), [&](const auto &f) {
            return !f.membres.isEmpty() && f.membres.first().ps == faces.value(0);
        });
        if (it != m_familles.end())
            item->setText(0, libelleFamille(*it, c));
        for (int j = 0; j < item->childCount(); ++j) {
            auto *face = item->child(j);
            const bool cochee = c.contains(face->data(0, roleFace).toStringList().value(0));
            face->setCheckState(0, cochee ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Counts the stored names, so it includes ticked faces that the filter hides or that this
    // machine does not have.
    m_nombre->setText(texteNombre(c.size()));
    m_toutDecocher->setEnabled(!c.isEmpty());
    m_miseAJour = false;
}

void ReglagePolices::itemChange(QTreeWidgetItem *item)
{
    if (m_miseAJour)
        return;
    // Starts from the stored set rather than from the visible rows, so ticks hidden by the filter
    // are kept.
    auto c = cochees();
    const QStringList faces = item->data(0, roleFace).toStringList();
    // A family row carries all its faces, so one click ticks or clears them together.
    for (const auto &p : faces) {
        if (item->checkState(0) == Qt::Checked)
            c.insert(p);
        else
            c.remove(p);
    }
    // Must stay last: the change can come back through policesChange to remplir, which deletes the
    // rows, `item` among them.
    setCochees(c);
}

// ---- PreferencesView

PreferencesView::PreferencesView(ReglagesMiseAJour miseAJour, QWidget *parent)
    : QTabWidget(parent), m_miseAJour(std::move(miseAJour))
{
    setWindowTitle(QStringLiteral("Préférences"));
    addTab(creerGeneral(), Icones::icone(QStringLiteral("gearshape")),
           QStringLiteral("Général"));
    addTab(new ReglagePolices, Icones::icone(QStringLiteral("textformat")),
           QStringLiteral("Polices"));
}

QWidget *PreferencesView::creerGeneral()
{
    auto *page = new QWidget;
    page->setBackgroundRole(QPalette::Window);
    page->setAutoFillBackground(true);
    auto *pile = new QVBoxLayout(page);
    pile->setContentsMargins(24, 24, 24, 24);
    pile->setSpacing(4);

    auto &prefs = Preferences::shared();
    auto *couleurs = new QCheckBox(QStringLiteral("Activer les couleurs"));
    couleurs->setObjectName(QStringLiteral("couleurs"));
    couleurs->setChecked(prefs.couleurs());
    pile->addWidget(couleurs);
    pile->addWidget(texteSecondaire(
        QStringLiteral("Sinon : fond gris du système, listes sur fond blanc."),
        QStringLiteral("Sans couleurs, les écrans ont un fond gris du système et les listes un fond "
                       "blanc.")));

    pile->addSpacing(8);
    auto *parOnglet = new QCheckBox(QStringLiteral("Une couleur par onglet (essai)"));
    parOnglet->setObjectName(QStringLiteral("couleurParOnglet"));
    parOnglet->setChecked(prefs.couleurParOnglet());
    // While colours are off this box is greyed but keeps its tick, so the choice is back when they
    // are turned on again.
    parOnglet->setEnabled(prefs.couleurs());
    pile->addWidget(parOnglet);
    pile->addWidget(texteSecondaire(
        QStringLiteral("Une teinte par onglet, au prochain changement d'onglet."),
        QStringLiteral("Chaque onglet, secondaires compris, a sa propre teinte d'écran au lieu "
                       "d'une teinte par famille. S'applique au prochain changement d'onglet ou "
                       "à la prochaine fiche ouverte.")));

    pile->addSpacing(12);
    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Sunken);
    pile->addWidget(trait);
    pile->addSpacing(12);

    auto *verifier = new QCheckBox(QStringLiteral("Rechercher les mises à jour automatiquement"));
    verifier->setObjectName(QStringLiteral("verifierAuto"));
    // Any of the updater's functions may be empty; a missing getter shows an unticked box, and a
    // missing setter ignores the change.
    verifier->setChecked(m_miseAJour.verifierAuto ? m_miseAJour.verifierAuto() : false);
    auto *installer = new QCheckBox(QStringLiteral("Les installer sans demander"));
    installer->setObjectName(QStringLiteral("installerAuto"));
    installer->setChecked(m_miseAJour.installerAuto ? m_miseAJour.installerAuto() : false);
    installer->setEnabled(verifier->isChecked());
    pile->addWidget(verifier);
    pile->addWidget(installer);
    pile->addWidget(texteSecondaire(QStringLiteral("Sinon une fenêtre propose chaque nouvelle version.")));

    pile->addSpacing(4);
    auto *ligne = new QHBoxLayout;
    auto *rechercher = new QPushButton(QStringLiteral("Rechercher maintenant"));
    rechercher->setObjectName(QStringLiteral("rechercherMaintenant"));
    ligne->addWidget(rechercher);
    ligne->addWidget(
        texteSecondaire(QStringLiteral("Version ") % InfosApplication::versionCourte().value_or(QString())));
    ligne->addStretch();
    pile->addLayout(ligne);
    pile->addStretch();
    page->setFixedWidth(420);

    // Connected after the boxes received their starting values, so opening the window writes
    // nothing back.
    connect(couleurs, &QCheckBox::toggled, this, [](bool v) { Preferences::shared().setCouleurs(v); });
    connect(parOnglet, &QCheckBox::toggled, this,
            [](bool v) { Preferences::shared().setCouleurParOnglet(v); });
    // The box is the receiver, so the connection ends with it; `prefs` is shared and can outlast
    // this window.
    connect(&prefs, &Preferences::couleursChange, parOnglet, [couleurs, parOnglet](bool v) {
        // The value comes from the store; without the blocker, toggled would send it there again.
        const QSignalBlocker b(couleurs);
        couleurs->setChecked(v);
        parOnglet->setEnabled(v);
    });
    connect(&prefs, &Preferences::couleurParOngletChange, parOnglet, [parOnglet](bool v) {
        const QSignalBlocker b(parOnglet);
        parOnglet->setChecked(v);
    });
    connect(verifier, &QCheckBox::toggled, this, [this, installer](bool v) {
        installer->setEnabled(v);
        if (m_miseAJour.setVerifierAuto)
            m_miseAJour.setVerifierAuto(v);
    });
    connect(installer, &QCheckBox::toggled, this, [this](bool v) {
        if (m_miseAJour.setInstallerAuto)
            m_miseAJour.setInstallerAuto(v);
    });
    connect(rechercher, &QPushButton::clicked, this, [this] {
        if (m_miseAJour.rechercher)
            m_miseAJour.rechercher();
    });
    return page;
}

#include "moc_PreferencesView.cpp"
