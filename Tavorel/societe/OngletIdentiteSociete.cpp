/*
 * Edits the company's fields through a shared SocieteEtat and keeps no values of its own to save.
 * Each input writes to the state under its column name or option key, and the state's change
 * signal leads to actualiser(), which copies the values back into the widgets. The same names key
 * the widget maps, so one loop per map refreshes them. The staff flag decides between the editable
 * technical rows and read-only rows rebuilt from the values. The groups list, information panel
 * and logo work on the same state.
 */
#include "societe/OngletIdentiteSociete.h"

#include "gestion/OrigineFiche.h"
#include "infos/EncadreInfos.h"
#include "societe/ListeSociete.h"
#include "societe/LogoSocieteView.h"
#include "societe/SocieteEtat.h"

#include "TacheDetachee.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *valeurLecture(const QString &texte)
{
    auto *l = new QLabel(texte);
    l->setTextFormat(Qt::PlainText);
    l->setForegroundRole(QPalette::PlaceholderText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The state is held weakly: it may be destroyed between the end of an upload and this reload,
// which then does nothing.
QCoro::Task<> recharger(QPointer<SocieteEtat> etat)
{
    if (etat)
        co_await etat->charger();
}

} // namespace

// The two site values share one row: "Paris" and "12" give "Paris (12)", "12" alone gives "(12)",
// and neither gives no row.
QList<std::pair<QString, QString>> OngletIdentiteSociete::lignesLecture(const QMap<QString, QString> &v)
{
    QList<std::pair<QString, QString>> lignes;
    QStringList site;
    if (!v.value(u"Nom Site"_s).isEmpty())
        site.append(v.value(u"Nom Site"_s));
    if (!v.value(u"Site"_s).isEmpty())
        site.append(u'(' + v.value(u"Site"_s) + u')');
    if (!site.isEmpty())
        lignes.append({u"Site :"_s, site.join(u' ')});
    // Only the value "1" of "SSL" selects https; an absent or different value gives http.
    if (const QString domaine = v.value(u"Domaine"_s); !domaine.isEmpty())
        lignes.append({u"Domaine :"_s,
                       (v.value(u"SSL"_s) == u"1"_s ? u"https://"_s : u"http://"_s) + domaine});
    if (v.value(u"Archivée"_s) == u"1"_s)
        lignes.append({u"État :"_s, u"Société archivée"_s});
    return lignes;
}

// With `maximum` the width is an upper limit and the field may shrink; without it the width is
// fixed. The column name must be unique in the tab, since a second field of the same name would
// replace the first in m_champs and no longer be refreshed.
QLineEdit *OngletIdentiteSociete::champ(const QString &colonne, int largeur, bool maximum)
{
    auto *c = new QLineEdit;
    c->setObjectName(colonne);
    if (maximum)
        c->setMaximumWidth(largeur);
    else
        c->setFixedWidth(largeur);
    // textEdited is emitted for the user's typing but not for setText(), so the refresh in
    // actualiser() does not write back to the state.
    connect(c, &QLineEdit::textEdited, this,
            [this, colonne](const QString &t) { m_etat.definirChamp(colonne, t); });
    m_champs.insert(colonne, c);
    return c;
}

QCheckBox *OngletIdentiteSociete::caseColonne(const QString &colonne, const QString &titre)
{
    auto *c = new QCheckBox(titre);
    c->setObjectName(colonne);
    // For the same reason clicked is used and not toggled, which setChecked() would also emit.
    connect(c, &QCheckBox::clicked, this, [this, colonne](bool coche) { m_etat.cocher(colonne, coche); });
    m_cases.insert(colonne, c);
    return c;
}

OngletIdentiteSociete::OngletIdentiteSociete(SocieteEtat &etat, QWidget *parent)
    : QWidget(parent), m_etat(etat)
{
    setObjectName(u"identite"_s);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(14, 14, 14, 14);
    colonne->setSpacing(14);

    auto *haut = new QHBoxLayout;
    haut->setSpacing(16);
    auto *champs = new QWidget;
    champs->setFixedWidth(600);
    auto *colChamps = new QVBoxLayout(champs);
    colChamps->setContentsMargins(0, 6, 0, 0);
    colChamps->setSpacing(12);
    m_grille = new QFormLayout;
    m_grille->setLabelAlignment(Qt::AlignRight);
    m_grille->setHorizontalSpacing(10);
    m_grille->setVerticalSpacing(10);
    m_grille->addRow(u"Nom de votre société :"_s, champ(u"Nom"_s, 420, true));
    // The technical rows are always built and shown only to the staff: the flag can change
    // while the window is open (another login in the same company).
    {
        m_grille->addRow(u"Nom du site :"_s, champ(u"Nom Site"_s, 420, true));
        auto *site = new QHBoxLayout;
        site->addWidget(champ(u"Site"_s, 160, false));
        site->addWidget(new QLabel(u"Dossier :"_s));
        site->addWidget(champ(u"Dossier"_s, 200, false));
        site->addStretch();
        m_grille->addRow(u"Site :"_s, site);
        auto *domaine = new QHBoxLayout;
        QLineEdit *d = champ(u"Domaine"_s, 320, true);
        d->setPlaceholderText(u"www.exemple.fr"_s);
        domaine->addWidget(d);
        domaine->addWidget(caseColonne(u"SSL"_s, u"SSL"_s));
        domaine->addStretch();
        m_grille->addRow(u"Nom de domaine :"_s, domaine);
        m_grille->addRow(QString(), caseColonne(u"Archivée"_s, u"Société archivée"_s));
        // Counted before the "Id" row is added, because that row stays visible to everyone. Five
        // rows exist at this point, and leaving out the name gives 4.
        m_lignesEquipe = m_grille->rowCount() - 1;
    }
    m_id = valeurLecture(QString());
    m_id->setObjectName(u"id"_s);
    m_grille->addRow(u"Id :"_s, m_id);
    colChamps->addLayout(m_grille);
    m_grilleOptions = new QWidget;
    m_grilleOptions->setObjectName(u"options"_s);
    auto *options = new QGridLayout(m_grilleOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->setHorizontalSpacing(16);
    options->setVerticalSpacing(6);
    for (int i = 0; i < SocieteEtat::optionsLocales.size(); ++i) {
        const auto &[cle, titre] = SocieteEtat::optionsLocales.at(i);
        auto *c = new QCheckBox(titre);
        c->setObjectName(cle);
        // The init capture copies the key into the handler; before C++20 a structured binding
        // cannot be captured by its name alone.
        connect(c, &QCheckBox::clicked, this,
                [this, cle = cle](bool coche) { m_etat.definirOptionLocale(cle, coche); });
        m_options.insert(cle, c);
        // Fills two columns from left to right: option 0 goes to row 0, column 0, option 1 to row
        // 0, column 1, and an option 2 would start row 1.
        options->addWidget(c, i / 2, i % 2, Qt::AlignLeft);
    }
    colChamps->addWidget(m_grilleOptions);
    colChamps->addStretch();
    haut->addWidget(champs, 0, Qt::AlignTop);
    haut->addWidget(new ListeSociete(etat, SocieteEtat::Membre::groupes), 1);
    auto *rangHaut = new QWidget;
    rangHaut->setFixedHeight(262);
    // The widgets added to `haut` get their parent only now, when the layout is installed on a
    // widget.
    rangHaut->setLayout(haut);
    haut->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(rangHaut);

    auto *bas = new QHBoxLayout;
    bas->setSpacing(16);
    EncadreInfos::Options o;
    o.pleineHauteur = true;
    bas->addWidget(new EncadreInfos(&etat.infos(), o), 1);
    QPointer<SocieteEtat> e(&etat);
    // After a successful upload the company is loaded again, which also brings the address of the
    // logo up to date. The callback holds the state weakly and does not capture the tab.
    m_logo = new LogoSocieteView(etat.origine(), [e] { lancerDetache(recharger(e)); });
    m_logo->setFixedWidth(220);
    bas->addWidget(m_logo, 0, Qt::AlignTop);
    colonne->addLayout(bas, 1);

    connect(&m_etat, &SocieteEtat::change, this, &OngletIdentiteSociete::actualiser);
    actualiser();
}

void OngletIdentiteSociete::actualiser()
{
    // setText() moves the cursor to the end and clears the undo history, so a field that already
    // holds the right text is left alone. Otherwise typing in the middle of a word would be
    // disturbed by the refresh it causes.
    for (auto it = m_champs.begin(); it != m_champs.end(); ++it)
        if (it.value()->text() != m_etat.champ(it.key()))
            it.value()->setText(m_etat.champ(it.key()));
    for (auto it = m_cases.begin(); it != m_cases.end(); ++it)
        it.value()->setChecked(m_etat.caseCochee(it.key()));
    for (auto it = m_options.begin(); it != m_options.end(); ++it)
        it.value()->setChecked(m_etat.optionLocale(it.key()));
    m_id->setText(QString::number(m_etat.societe()));
    // Called at each change of the state, but LogoSociete ignores an address it already has, so
    // typing in a field starts no download.
    m_logo->definirUrl(m_etat.logo());
    const bool staff = m_etat.reglagesAutorises();
    m_grilleOptions->setEnabled(staff);
    // The read-only rows sit between the name and the staff's rows and push these down: with 2 of
    // them, the staff's rows are 3 to 6. m_lecture must still describe the rows now in the form,
    // so this loop has to run before the rebuild below.
    for (int i = 1; i <= m_lignesEquipe; ++i)
        m_grille->setRowVisible(i + int(m_lecture.size()), staff);
    // The read-only rows follow the values: rebuilt when they change; none for the staff.
    const auto lignes = staff ? QList<std::pair<QString, QString>>{} : lignesLecture(m_etat.v());
    // Unchanged rows keep their labels, and with them any text the user has selected.
    if (lignes == m_lignesLues)
        return;
    m_lignesLues = lignes;
    // removeRow() deletes the row's widgets, so the pointers in m_lecture are dangling until the
    // list is cleared just after.
    for (QLabel *l : std::as_const(m_lecture))
        m_grille->removeRow(l);
    m_lecture.clear();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        QLabel *valeur = valeurLecture(lignes.at(i).second);
        // Row 0 is the name; the new rows follow it in the order of the list.
        m_grille->insertRow(int(1 + i), lignes.at(i).first, valeur);
        m_lecture.append(valeur);
    }
}

#include "moc_OngletIdentiteSociete.cpp"
