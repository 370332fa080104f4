/*
 * Builds a dialog whose controls edit a page frame field by field. The constructor moves the frame
 * into m_cadre, then assembles the rows with three helper methods and two local lambdas, which
 * take pointers to the CadreEtat members they edit. Controls are filled from m_cadre before their
 * change signals are connected, so opening the dialog alters nothing; after that, a change goes
 * straight into m_cadre. Cancelling does not restore the earlier values, so a caller has to check
 * the dialog's result before taking the frame.
 */
#include "etats/FeuilleCadre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QIcon pastille(CadreEtat::Pastel p)
{
    QPixmap image(14, 14);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    const auto rgb = CadreEtat::rgb(p);
    // A pastel for which rgb() gives no value is painted white; the grey outline drawn below still
    // makes its swatch visible on a white menu.
    const QColor fond = rgb ? QColor::fromRgbF(float((*rgb)[0]), float((*rgb)[1]), float((*rgb)[2]))
                            : QColor(Qt::white);
    QPainterPath chemin;
    // The half-pixel inset keeps the outline inside the pixmap: the far edge lies at 0.5 + 13 =
    // 13.5, and half of the 0.5 pen brings it to 13.75, under 14.
    chemin.addRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
    peintre.fillPath(chemin, fond);
    peintre.setPen(QPen(Qt::gray, 0.5));
    peintre.drawPath(chemin);
    return QIcon(image);
}

// Formats with a fixed French locale, whatever the system's, so 0.35 reads "0,35 mm".
QString texteMarge(double mm)
{
    static const QLocale fr(QLocale::French, QLocale::France);
    return fr.toString(mm, 'f', 2) + u" mm"_s;
}

} // namespace

FeuilleCadre::FeuilleCadre(CadreEtat cadre, const QString &nom, QWidget *parent)
    : QDialog(parent), m_cadre(std::move(cadre))
{
    setWindowTitle(u"Cadre de la page"_s);
    setFixedWidth(520);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(12);
    auto *tete = new QLabel(u"Cadre de la page"_s, this);
    QFont f = tete->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 2);
    tete->setFont(f);
    v->addWidget(tete);

    auto *ligneTitre = new QHBoxLayout;
    ligneTitre->addWidget(new QLabel(u"Titre principal"_s, this));
    m_titre = new QLineEdit(m_cadre.titre, this);
    // An empty title shows the report's name greyed out, but m_cadre.titre stays empty: the
    // placeholder is never stored.
    m_titre->setPlaceholderText(nom);
    connect(m_titre, &QLineEdit::textEdited, this, [this](const QString &t) { m_cadre.titre = t; });
    ligneTitre->addWidget(m_titre, 1);
    v->addLayout(ligneTitre);
    // Makes a check box bound to one bool of the frame. The slot captures the member pointer by
    // value because it outlives this call, whereas the lambda's own parameters do not.
    const auto caseACocher = [this](const QString &libelle, bool CadreEtat::*champ) {
        auto *c = new QCheckBox(libelle, this);
        c->setChecked(m_cadre.*champ);
        connect(c, &QCheckBox::toggled, this, [this, champ](bool oui) { m_cadre.*champ = oui; });
        return c;
    };
    v->addWidget(caseACocher(u"Répéter le titre sur toutes les pages"_s, &CadreEtat::titreRepete));
    v->addWidget(rangeeChamp(u"À droite du titre"_s, &CadreEtat::droite, &CadreEtat::droiteTexte,
                             &m_droite, &m_droiteTexte));
    v->addWidget(caseACocher(u"Trait de séparation entre les colonnes"_s, &CadreEtat::traitsColonnes));
    const auto rangeePastel = [this, v](const QString &titre, CadreEtat::Pastel CadreEtat::*p) {
        auto *l = new QHBoxLayout;
        l->addWidget(new QLabel(titre, this));
        l->addWidget(menuPastel(p, true, 180));
        l->addStretch(1);
        v->addLayout(l);
    };
    rangeePastel(u"Fond des titres de colonnes et du total"_s, &CadreEtat::couleurEntete);
    rangeePastel(u"Fond des entêtes de groupe"_s, &CadreEtat::couleurGroupe);
    auto *ligneAlternance = new QHBoxLayout;
    // Unticking only disables the colour menu; the colour chosen stays in m_cadre and is back in
    // use when the box is ticked again.
    m_alternance = caseACocher(u"Lignes en alternance"_s, &CadreEtat::alternance);
    m_couleurAlternance = menuPastel(&CadreEtat::couleurAlternance, false, 160);
    // The state is set by hand once because toggled fires only on a change, so a frame that opens
    // with alternation off would otherwise show an enabled menu.
    m_couleurAlternance->setEnabled(m_cadre.alternance);
    connect(m_alternance, &QCheckBox::toggled, m_couleurAlternance, &QWidget::setEnabled);
    ligneAlternance->addWidget(m_alternance);
    ligneAlternance->addWidget(m_couleurAlternance);
    ligneAlternance->addStretch(1);
    v->addLayout(ligneAlternance);
    // These two only satisfy the output parameters of rangeeMarge; the row works through the
    // pointers its own slot captured.
    QSlider *entete = nullptr;
    QLabel *texteEntete = nullptr;
    v->addWidget(rangeeMarge(u"Marge verticale des titres et totaux"_s, &CadreEtat::margeEntete,
                             &entete, &texteEntete));
    v->addWidget(rangeeMarge(u"Marge verticale des lignes"_s, &CadreEtat::margeContenu,
                             &m_margeContenu, &m_texteMargeContenu));
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    v->addWidget(trait);
    m_basDePage = caseACocher(u"Bas de page"_s, &CadreEtat::basDePage);
    QFont g = m_basDePage->font();
    g.setBold(true);
    m_basDePage->setFont(g);
    v->addWidget(m_basDePage);
    // The three foot fields share one container, so a single setEnabled call greys them all with
    // the check box.
    m_pied = new QWidget(this);
    auto *vp = new QVBoxLayout(m_pied);
    vp->setContentsMargins(18, 0, 0, 0);
    vp->setSpacing(8);
    // Each of the three calls below overwrites these pointers. Nothing reads them afterwards,
    // since the rows are already connected inside rangeeChamp.
    QComboBox *menu = nullptr;
    QLineEdit *libre = nullptr;
    vp->addWidget(rangeeChamp(u"À gauche"_s, &CadreEtat::piedGauche, &CadreEtat::piedGaucheTexte, &menu, &libre));
    vp->addWidget(rangeeChamp(u"Au centre"_s, &CadreEtat::piedCentre, &CadreEtat::piedCentreTexte, &menu, &libre));
    vp->addWidget(rangeeChamp(u"À droite"_s, &CadreEtat::piedDroite, &CadreEtat::piedDroiteTexte, &menu, &libre));
    m_pied->setEnabled(m_cadre.basDePage);
    connect(m_basDePage, &QCheckBox::toggled, m_pied, &QWidget::setEnabled);
    v->addWidget(m_pied);

    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    boutons->button(QDialogButtonBox::Cancel)->setText(u"Annuler"_s);
    boutons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(boutons);
}

// Makes a labelled menu of field kinds with a free-text box beside it. The menu and the box are
// also handed back through the output pointers, which must not be null as they are written
// unconditionally.
QWidget *FeuilleCadre::rangeeChamp(const QString &titre, CadreEtat::Champ CadreEtat::*champ,
                                   QString CadreEtat::*texte, QComboBox **menu, QLineEdit **libre)
{
    auto *rangee = new QWidget(this);
    auto *l = new QHBoxLayout(rangee);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(titre, rangee));
    auto *m = *menu = new QComboBox(rangee);
    m->setFixedWidth(260);
    // Items are added in enum order from 0, so a menu index is also the Champ value and both casts
    // below rely on it. The loop stops at Champ::texte: an enumerator placed after it would not be
    // offered.
    for (int c = 0; c <= int(CadreEtat::Champ::texte); ++c)
        m->addItem(CadreEtat::brut(CadreEtat::Champ(c)));
    m->setCurrentIndex(int(m_cadre.*champ));
    auto *t = *libre = new QLineEdit(m_cadre.*texte, rangee);
    t->setPlaceholderText(u"Texte"_s);
    // The free text is shown only for Champ::texte. Choosing another kind hides the box without
    // clearing it, so the words return if the user switches back.
    t->setVisible(m_cadre.*champ == CadreEtat::Champ::texte);
    connect(m, &QComboBox::currentIndexChanged, this, [this, champ, t](int i) {
        m_cadre.*champ = CadreEtat::Champ(i);
        t->setVisible(m_cadre.*champ == CadreEtat::Champ::texte);
    });
    connect(t, &QLineEdit::textEdited, this, [this, texte](const QString &x) { m_cadre.*texte = x; });
    l->addWidget(m);
    l->addWidget(t, 1);
    return rangee;
}

QComboBox *FeuilleCadre::menuPastel(CadreEtat::Pastel CadreEtat::*pastel, bool aucune, int largeur)
{
    auto *m = new QComboBox(this);
    m->setFixedWidth(largeur);
    // Without the "none" choice the list starts at pastel 1, so index 0 stands for value 1. The
    // value is therefore stored as item data, and index and pastel must not be interchanged.
    for (int p = aucune ? 0 : 1; p <= int(CadreEtat::Pastel::lavande); ++p)
        m->addItem(pastille(CadreEtat::Pastel(p)), CadreEtat::brut(CadreEtat::Pastel(p)), p);
    // If the frame holds a pastel that is not listed, such as 0 when aucune is false, findData
    // gives -1: the menu shows no selection and m_cadre keeps its value until the user picks one.
    m->setCurrentIndex(m->findData(int(m_cadre.*pastel)));
    connect(m, &QComboBox::currentIndexChanged, this, [this, m, pastel](int i) {
        // An index of -1 means no selection and has no item data to read.
        if (i >= 0)
            m_cadre.*pastel = CadreEtat::Pastel(m->itemData(i).toInt());
    });
    return m;
}

QWidget *FeuilleCadre::rangeeMarge(const QString &titre, double CadreEtat::*marge, QSlider **curseur,
                                   QLabel **texte)
{
    auto *rangee = new QWidget(this);
    auto *l = new QHBoxLayout(rangee);
    l->setContentsMargins(0, 0, 0, 0);
    auto *etiquette = new QLabel(titre, rangee);
    etiquette->setFixedWidth(230);
    l->addWidget(etiquette);
    // Hundredths of a millimetre in steps of 0.05 mm, from 0 to 1.5.
    auto *s = *curseur = new QSlider(Qt::Horizontal, rangee);
    s->setRange(0, 30);
    // The slider takes the nearest step within its range, while the label and m_cadre keep the
    // exact figure until it is moved. For 0.33 mm, 0.33 / 0.05 = 6.6 gives step 7, yet the label
    // reads "0,33 mm"; 2 mm is clamped to step 30.
    s->setValue(int(std::lround(std::clamp(m_cadre.*marge, 0.0, 1.5) / 0.05)));
    auto *valeur = *texte = new QLabel(texteMarge(m_cadre.*marge), rangee);
    valeur->setFixedWidth(60);
    valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Step 7 stores 7 * 0.05 = 0.35 mm. The label is rewritten from the stored value, so both
    // agree after a move.
    connect(s, &QSlider::valueChanged, this, [this, marge, valeur](int pas) {
        m_cadre.*marge = pas * 0.05;
        valeur->setText(texteMarge(m_cadre.*marge));
    });
    l->addWidget(s, 1);
    l->addWidget(valeur);
    return rangee;
}

#include "moc_FeuilleCadre.cpp"
