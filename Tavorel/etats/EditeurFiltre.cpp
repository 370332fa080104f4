/*
 * Edits one filter through controls that depend on one another: the column gives the kind, the
 * kind gives the operators, and kind and operator decide which value field shows. The user's
 * changes go straight into m_filtre, and the two refresh methods write the controls back from it.
 * While they do so m_miseAJour is set, so the controls' own signals don't pass for user input.
 * Applying hands over a normalised copy and leaves m_filtre as typed.
 */
#include "etats/EditeurFiltre.h"

#include "EtatLignes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Without a supprimer callback there is no "Retirer" button. The controls are filled before their
// signals are connected, so opening the editor doesn't alter the filter it was given.
EditeurFiltre::EditeurFiltre(FiltreEtat filtre, QList<ColonneEtat> colonnes,
                             std::function<void(const FiltreEtat &)> valider,
                             std::function<void()> supprimer, QWidget *parent)
    : QWidget(parent), m_filtre(std::move(filtre)), m_colonnes(std::move(colonnes)),
      m_valider(std::move(valider))
{
    setFixedWidth(320);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(10);
    auto *form = m_form = new QFormLayout;
    m_colonne = new QComboBox(this);
    for (const ColonneEtat &c : std::as_const(m_colonnes))
        m_colonne->addItem(c.titre, c.id);
    m_condition = new QComboBox(this);
    m_texte = new QLineEdit(this);
    m_date = new QDateEdit(this);
    m_date->setDisplayFormat(u"dd/MM/yyyy"_s);
    m_date->setCalendarPopup(true);
    m_ouiNon = new QComboBox(this);
    // The order counts: actualiserValeur selects index 1 for "0" and index 0 for anything else.
    m_ouiNon->addItem(u"Oui"_s, u"1"_s);
    m_ouiNon->addItem(u"Non"_s, u"0"_s);
    form->addRow(u"Colonne"_s, m_colonne);
    form->addRow(u"Condition"_s, m_condition);
    form->addRow(u"Texte"_s, m_texte);
    form->addRow(u"Date"_s, m_date);
    form->addRow(u"Valeur"_s, m_ouiNon);
    v->addLayout(form);
    auto *boutons = new QHBoxLayout;
    if (supprimer) {
        auto *retirer = new QPushButton(u"Retirer"_s, this);
        connect(retirer, &QPushButton::clicked, this, [s = std::move(supprimer)] { s(); });
        boutons->addWidget(retirer);
    }
    boutons->addStretch(1);
    auto *appliquer = new QPushButton(u"Appliquer"_s, this);
    appliquer->setDefault(true);
    connect(appliquer, &QPushButton::clicked, this, &EditeurFiltre::appliquer);
    boutons->addWidget(appliquer);
    v->addLayout(boutons);

    m_colonne->setCurrentIndex(m_colonne->findData(m_filtre.colonne));
    remplirConditions();
    actualiserValeur();

    connect(m_colonne, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_miseAJour || i < 0)
            return;
        m_filtre.colonne = m_colonne->itemData(i).toString();
        // The new column must already be in m_filtre, since genre() looks it up there. An operator
        // the new kind also offers is kept, otherwise its first one is taken; the value is dropped
        // because it was written for the old column.
        const QStringList ops = FiltreEtat::operateurs(genre());
        if (!ops.contains(m_filtre.op))
            m_filtre.op = ops.first();
        m_filtre.valeur.clear();
        remplirConditions();
        actualiserValeur();
    });
    connect(m_condition, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_miseAJour || i < 0)
            return;
        m_filtre.op = m_condition->itemData(i).toString();
        actualiserValeur();
    });
    // textEdited is not sent by setText, so this handler needs no guard, unlike the others.
    connect(m_texte, &QLineEdit::textEdited, this, [this](const QString &t) { m_filtre.valeur = t; });
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!m_miseAJour)
            m_filtre.valeur = d.toString(u"yyyy-MM-dd"_s);
    });
    connect(m_ouiNon, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_miseAJour && i >= 0)
            m_filtre.valeur = m_ouiNon->itemData(i).toString();
    });
}

void EditeurFiltre::keyPressEvent(QKeyEvent *event)
{
    // Return applies from every control of the form, as the popover's default button would:
    // the text field, the date and the pickers all leave the key to their parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        appliquer();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A filter whose column is not in the list is treated as text.
QString EditeurFiltre::genre() const
{
    for (const ColonneEtat &c : m_colonnes)
        if (c.id == m_filtre.colonne)
            return c.genre;
    return u"texte"_s;
}

// Clearing and filling a combo box moves its current index; without the guard those signals would
// overwrite m_filtre.op before it is selected again.
void EditeurFiltre::remplirConditions()
{
    m_miseAJour = true;
    m_condition->clear();
    for (const QString &op : FiltreEtat::operateurs(genre()))
        m_condition->addItem(FiltreEtat::libelle(op), op);
    m_condition->setCurrentIndex(m_condition->findData(m_filtre.op));
    m_miseAJour = false;
}

// The date picker can show today and the list "Oui" while the filter's value is still empty: under
// the guard nothing is written back, and normalise() gives the value those controls display.
void EditeurFiltre::actualiserValeur()
{
    m_miseAJour = true;
    const QString g = genre();
    const bool valeur = !FiltreEtat::sansValeur(m_filtre.op);
    const auto montrer = [this](QWidget *w, bool oui) { m_form->setRowVisible(w, oui); };
    montrer(m_date, valeur && g == u"date");
    montrer(m_ouiNon, valeur && g == u"booleen");
    montrer(m_texte, valeur && g != u"date" && g != u"booleen");
    if (auto *libelle = qobject_cast<QLabel *>(m_form->labelForField(m_texte)))
        libelle->setText(g == u"nombre" || g == u"entier" ? u"Valeur"_s : u"Texte"_s);
    // The day the value names, never moved by a time zone; today when it names none.
    const auto d = EtatLignes::date(LigneBrute::Valeur::depuisJSON(m_filtre.valeur));
    m_date->setDate(d.value_or(QDate::currentDate()));
    m_ouiNon->setCurrentIndex(m_filtre.valeur == u"0" ? 1 : 0);
    // Set only when different, because setText moves the caret to the end.
    if (m_texte->text() != m_filtre.valeur)
        m_texte->setText(m_filtre.valeur);
    m_miseAJour = false;
}

// Works on a copy. For a number column "1 234,5" becomes "1234.5". An empty date takes today's
// unless the operator needs no value, so the filter matches the day shown by the picker.
FiltreEtat EditeurFiltre::normalise() const
{
    FiltreEtat f = m_filtre;
    const QString g = genre();
    if (g == u"nombre" || g == u"entier") {
        f.valeur.replace(u',', u'.');
        f.valeur.remove(u' ');
    } else if (g == u"date" && f.valeur.isEmpty() && !FiltreEtat::sansValeur(f.op)) {
        f.valeur = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    } else if (g == u"booleen" && f.valeur.isEmpty()) {
        f.valeur = u"1"_s;
    }
    return f;
}

void EditeurFiltre::appliquer()
{
    if (m_valider)
        m_valider(normalise());
}

#include "moc_EditeurFiltre.cpp"
