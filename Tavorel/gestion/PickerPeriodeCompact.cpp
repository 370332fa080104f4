/*
 * Shows the period of a list as a combo box, or as two date fields when the period is the custom
 * one. Choices from either menu go through `choisir`, which writes the filters and then refreshes;
 * a date edited by hand is written directly. `actualiser` re-reads the filters and decides which
 * of the two faces is visible, so the display follows what was stored rather than what was
 * clicked.
 */
#include "gestion/PickerPeriodeCompact.h"

#include "commun/Icones.h"
#include "commun/Raccourcis.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString aidePeriode =
    Raccourcis::adapterTexte(u"Filtre la liste par période (⌃P — menu Période)"_s);
const QString aideChangement =
    Raccourcis::adapterTexte(u"Changer de période (⌃P — menu Période)"_s);

bool personnalisee(const FiltresListe &f)
{
    return f.periode.cas() == PeriodeListe::Cas::personnalisee;
}

} // namespace

// The labels are worked out for the day of construction and kept, whereas `choisir` takes the
// current day at each choice. `lire` must be ready to be called already, since the constructor
// ends with a refresh.
PickerPeriodeCompact::PickerPeriodeCompact(std::function<FiltresListe()> lire,
                                           std::function<void(const FiltresListe &)> ecrire,
                                           QWidget *parent)
    : QWidget(parent), m_lire(std::move(lire)), m_ecrire(std::move(ecrire)),
      m_elements(elements(QDate::currentDate()))
{
    setObjectName(u"pickerPeriode"_s);
    m_dates = new QWidget(this);
    auto *l = new QHBoxLayout(m_dates);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const auto champDate = [this](const char *nom) {
        auto *d = new QDateEdit(m_dates);
        d->setObjectName(QLatin1String(nom));
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
        d->setCalendarPopup(true);
        return d;
    };
    m_debut = champDate("du");
    m_fin = champDate("au");
    m_chevron = new QToolButton(m_dates);
    m_chevron->setObjectName(u"changerPeriode"_s);
    m_chevron->setIcon(Icones::icone(u"chevron.down"_s));
    m_chevron->setAutoRaise(true);
    m_chevron->setPopupMode(QToolButton::InstantPopup);
    m_chevron->setStyleSheet(u"QToolButton::menu-indicator { image: none; }"_s);
    m_chevron->setToolTip(aideChangement);
    auto *menu = new QMenu(m_chevron);
    for (const Element &e : std::as_const(m_elements)) {
        if (!e.periode) {
            menu->addSeparator();
            continue;
        }
        const PeriodeListe p = *e.periode;
        menu->addAction(e.libelle, this, [this, p] { choisir(p); });
    }
    m_chevron->setMenu(menu);
    l->addWidget(new QLabel(u"Du"_s, m_dates));
    l->addWidget(m_debut);
    l->addWidget(new QLabel(u"au"_s, m_dates));
    l->addWidget(m_fin);
    l->addWidget(m_chevron);

    m_menu = new QComboBox(this);
    m_menu->setObjectName(u"menuPeriode"_s);
    m_menu->setToolTip(aidePeriode);
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (!m_elements[i].periode)
            m_menu->insertSeparator(m_menu->count());
        else
            m_menu->addItem(m_elements[i].libelle, int(i));
    }
    // `activated` comes from the user's choice only, so `setCurrentIndex` in `actualiser` does not
    // choose again. The item's data is its index in `m_elements`; dividers have none and are
    // passed over.
    connect(m_menu, &QComboBox::activated, this, [this](int i) {
        if (const QVariant v = m_menu->itemData(i); v.isValid())
            choisir(*m_elements.at(v.toInt()).periode);
    });
    const auto dateChangee = [this] {
        // Setting the fields in `actualiser` emits `dateChanged` too. Without this test, going
        // from 1–31 January to 1–28 February would write 1 February to 31 January after the first
        // field is set.
        if (m_actualisation)
            return;
        FiltresListe f = m_lire();
        f.debut = m_debut->date();
        f.fin = m_fin->date();
        m_ecrire(f);
    };
    connect(m_debut, &QDateEdit::dateChanged, this, dateChangee);
    connect(m_fin, &QDateEdit::dateChanged, this, dateChangee);
    // The dates and the menu are in no layout of this widget, so its minimum has to be given by
    // hand.
    setMinimumSize(m_dates->sizeHint());
    actualiser();
}

QList<PickerPeriodeCompact::Element> PickerPeriodeCompact::elements(QDate aujourdhui)
{
    QList<Element> r{{PeriodeListe::toutes(), u"Toutes"_s}};
    for (const auto &groupe : PeriodeListe::menu()) {
        // An entry without a period stands for a divider: one comes before each group and one
        // before the last item.
        r.append({std::nullopt, {}});
        for (const PeriodeListe &p : groupe)
            r.append({p, p.libelle(aujourdhui)});
    }
    r.append({std::nullopt, {}});
    r.append({PeriodeListe::personnalisee(), u"Personnalisée…"_s});
    return r;
}

FiltresListe PickerPeriodeCompact::choisirPeriode(FiltresListe filtres,
                                                  const PeriodeListe &periode, QDate reference)
{
    filtres.choisir(periode, reference);
    return filtres;
}

void PickerPeriodeCompact::choisir(const PeriodeListe &periode)
{
    // Written first, then read again by the refresh.
    m_ecrire(choisirPeriode(m_lire(), periode, QDate::currentDate()));
    actualiser();
}

void PickerPeriodeCompact::actualiser()
{
    const FiltresListe f = m_lire();
    m_actualisation = true;
    m_debut->setDate(f.debut);
    m_fin->setDate(f.fin);
    const bool dates = personnalisee(f);
    // The dates keep their room while hidden: the menu lies over it.
    for (QWidget *w : m_dates->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only direct children are reached: the button's own menu lies deeper, and making it
        // visible here would pop it up.
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
        w->setVisible(dates);
    }
    m_dates->setEnabled(dates);
    m_menu->setVisible(!dates);
    // Dividers hold no period and never match. When nothing matches, the combo box keeps its
    // previous item.
    for (qsizetype i = 0; i < m_elements.size(); ++i)
        if (m_elements[i].periode == f.periode)
            m_menu->setCurrentIndex(m_menu->findData(int(i)));
    m_actualisation = false;
}

void PickerPeriodeCompact::resizeEvent(QResizeEvent *)
{
    m_dates->setGeometry(rect());
    // The menu takes the full width at its own height, centred: with a height of 40 and a hint of
    // 24, it starts at 8.
    const int h = m_menu->sizeHint().height();
    m_menu->setGeometry(0, (height() - h) / 2, width(), h);
}

#include "moc_PickerPeriodeCompact.cpp"
