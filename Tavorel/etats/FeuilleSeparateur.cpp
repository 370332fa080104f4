/*
 * Builds a dialog that edits one sort: a pair of radio buttons for its direction, one tick box for
 * the separator and four more for the separator's parts. Each toggle writes straight into m_tri,
 * so tri() is current at any moment and nothing has to be gathered when the dialog is accepted.
 * The optional m_tri.separateur decides what the separator boxes show, and actualiser() copies it
 * back to them. The constructor creates the widgets, then connects them, and calls actualiser()
 * last to show the state it was given.
 */
#include "etats/FeuilleSeparateur.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FeuilleSeparateur::FeuilleSeparateur(const QString &titre, TriEtat tri, QWidget *parent)
    : QDialog(parent), m_tri(std::move(tri))
{
    setWindowTitle(u"Tri"_s);
    setFixedWidth(440);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(12);
    auto *tete = new QLabel(u"Tri sur « "_s + titre + u" »"_s, this);
    // The title is data: as plain text, any markup in it is shown as typed.
    tete->setTextFormat(Qt::PlainText);
    QFont f = tete->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 2);
    tete->setFont(f);
    v->addWidget(tete);
    auto *sens = new QHBoxLayout;
    sens->addWidget(new QLabel(u"Sens"_s, this));
    auto *croissant = new QRadioButton(u"Croissant ↑"_s, this);
    m_decroissant = new QRadioButton(u"Décroissant ↓"_s, this);
    auto *groupe = new QButtonGroup(this);
    groupe->addButton(croissant);
    groupe->addButton(m_decroissant);
    (m_tri.desc ? m_decroissant : croissant)->setChecked(true);
    sens->addWidget(croissant);
    sens->addWidget(m_decroissant);
    sens->addStretch(1);
    v->addLayout(sens);
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    v->addWidget(trait);
    m_separateur = new QCheckBox(u"Séparateur à chaque valeur"_s, this);
    QFont g = m_separateur->font();
    g.setBold(true);
    m_separateur->setFont(g);
    v->addWidget(m_separateur);
    auto *cases = new QVBoxLayout;
    cases->setContentsMargins(18, 0, 0, 0);
    cases->setSpacing(8);
    // The order of these labels is the order of m_drapeaux, and must match `membres` below and in
    // actualiser().
    for (const QString &libelle :
         {QString(u"Entête — « "_s + titre + u" : Paris »"_s), u"Pied — sous-totaux des colonnes ayant un pied"_s,
          u"Suite — « Suite Paris » en haut d'une nouvelle page (PDF)"_s,
          u"Saut de page à chaque valeur (PDF)"_s}) {
        auto *c = new QCheckBox(libelle, this);
        cases->addWidget(c);
        m_drapeaux.append(c);
    }
    v->addLayout(cases);
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    boutons->button(QDialogButtonBox::Cancel)->setText(u"Annuler"_s);
    boutons->button(QDialogButtonBox::Ok)->setText(u"OK"_s);
    boutons->button(QDialogButtonBox::Ok)->setDefault(true);
    v->addWidget(boutons);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // One connection is enough: the two buttons exclude each other, so choosing "Croissant"
    // unticks this one and brings desc = false.
    connect(m_decroissant, &QRadioButton::toggled, this, [this](bool oui) { m_tri.desc = oui; });
    // Ticking creates a Separateur with its default flags; unticking destroys it, so the four
    // choices are lost and ticking again starts from the defaults.
    connect(m_separateur, &QCheckBox::toggled, this, [this](bool oui) {
        if (oui && !m_tri.separateur)
            m_tri.separateur = Separateur{};
        else if (!oui)
            m_tri.separateur.reset();
        actualiser();
    });
    // Pointers to members tie box i to its flag: i = 2 is the "Suite" label and writes
    // Separateur::suite.
    const std::array<bool Separateur::*, 4> membres{&Separateur::entete, &Separateur::pied,
                                                    &Separateur::suite, &Separateur::saut};
    for (int i = 0; i < 4; ++i)
        connect(m_drapeaux[i], &QCheckBox::toggled, this, [this, m = membres[size_t(i)]](bool oui) {
            // Without a separator there is no flag to write to, and dereferencing the empty
            // optional would be undefined.
            if (m_tri.separateur)
                (*m_tri.separateur).*m = oui;
        });
    actualiser();
}

void FeuilleSeparateur::actualiser()
{
    const std::array<bool Separateur::*, 4> membres{&Separateur::entete, &Separateur::pied,
                                                    &Separateur::suite, &Separateur::saut};
    // Blocked, because setChecked() would otherwise run the toggled handlers, and the one of
    // m_separateur calls this method again.
    const QSignalBlocker bloque(m_separateur);
    m_separateur->setChecked(m_tri.separateur.has_value());
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker b(m_drapeaux[i]);
        m_drapeaux[i]->setEnabled(m_tri.separateur.has_value());
        // With no separator the test stops before the dereference, and the box shows unticked as
        // well as disabled.
        m_drapeaux[i]->setChecked(m_tri.separateur && (*m_tri.separateur).*membres[size_t(i)]);
    }
}

#include "moc_FeuilleSeparateur.cpp"
