/*
 * Edits one address in a dialog and saves it through an operation supplied by the caller.
 * m_edition keeps the values as they were opened and m_v those being edited; modifiee() and
 * aEnvoyer() compare the two. enregistrer() is the one path to saving, reached from the button
 * through lancerEnregistrement() and from the closing protocol through enregistrerAdresse(). It
 * waits on a coroutine during which the dialog may be destroyed, so the code around it holds a
 * QPointer and tests it before touching members.
 */
#include "fiche/EditeurAdresse.h"

#include "commun/IndicateurActivite.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/ParticipationFermeture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A free function and not a coroutine lambda: its parameter is copied into the coroutine frame,
// while a lambda's captures belong to the lambda object and could go before the task ends. An
// editor already destroyed counts as not saved.
QCoro::Task<bool> enregistrerAdresse(QPointer<EditeurAdresse> editeur)
{
    if (!editeur)
        co_return false;
    QCoro::Task<bool> tache = editeur->enregistrer();
    co_return co_await std::move(tache);
}

} // namespace

// The edition sits in a shared_ptr that is also passed to the save operation, which can thus keep
// it alive beyond the dialog.
EditeurAdresse::EditeurAdresse(EditionAdresse edition, Enregistrer enregistrer, QWidget *parent)
    : QDialog(parent), m_edition(std::make_shared<EditionAdresse>(std::move(edition))),
      m_enregistrerOperation(std::move(enregistrer)), m_v(m_edition->valeurs)
{
    setFixedWidth(520);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(18, 18, 18, 18);
    v->setSpacing(10);
    auto *titre = new QLabel(m_edition->code.isEmpty() ? u"Nouvelle adresse"_s : u"Adresse"_s, this);
    QFont f = titre->font();
    f.setWeight(QFont::DemiBold);
    titre->setFont(f);
    v->addWidget(titre);

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    // `cle` is both the key in m_v and the object name, by which definir() finds the field again.
    const auto ligne = [this](const QString &cle, const QString &indication, int largeur = 0) {
        auto *c = new QLineEdit(m_v.value(cle), this);
        c->setObjectName(cle);
        c->setPlaceholderText(indication);
        if (largeur)
            c->setFixedWidth(largeur);
        // textEdited comes from typing alone, not from setText(), so definir() has to update m_v
        // itself.
        connect(c, &QLineEdit::textEdited, this, [this, cle](const QString &t) { m_v.insert(cle, t); });
        return c;
    };
    const auto etiquette = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto rang = [this](std::initializer_list<QWidget *> w) {
        auto *h = new QHBoxLayout;
        h->setSpacing(8);
        for (QWidget *x : w)
            h->addWidget(x);
        return h;
    };
    // The label uses row r and the field that follows uses r++, so each pair must stay in this
    // order to share a row.
    int r = 0;
    g->addWidget(etiquette(u"Intitulé :"_s), r, 0);
    g->addWidget(ligne(u"Intitulé"_s, u"Ex. Siège, Entrepôt, Livraison"_s), r++, 1);
    g->addWidget(etiquette(u"Nom :"_s), r, 0);
    g->addLayout(rang({ligne(u"Genre"_s, u"Genre"_s, 80), ligne(u"Nom"_s, {})}), r++, 1);
    g->addWidget(etiquette(u"Contact :"_s), r, 0);
    g->addWidget(ligne(u"Contact"_s, {}), r++, 1);
    g->addWidget(etiquette(u"Adresse :"_s), r, 0, Qt::AlignTop | Qt::AlignRight);
    auto *adresse = new QPlainTextEdit(m_v.value(u"Adresse"_s), this);
    adresse->setObjectName(u"Adresse"_s);
    // Height follows the font, from two to four lines: with a line spacing of 16 that is 44 to 76
    // pixels.
    const int hauteurLigne = adresse->fontMetrics().lineSpacing();
    adresse->setMinimumHeight(hauteurLigne * 2 + 12);
    adresse->setMaximumHeight(hauteurLigne * 4 + 12);
    // Connected after the initial text is set, so filling the box does not write to m_v.
    connect(adresse, &QPlainTextEdit::textChanged, this,
            [this, adresse] { m_v.insert(u"Adresse"_s, adresse->toPlainText()); });
    g->addWidget(adresse, r++, 1);
    g->addWidget(etiquette(u"CP / Ville :"_s), r, 0);
    g->addLayout(rang({ligne(u"Code Postal"_s, u"CP"_s, 80), ligne(u"Ville"_s, u"Ville"_s),
                       ligne(u"Cedex"_s, u"Cedex"_s, 70)}),
                 r++, 1);
    g->addWidget(etiquette(u"Pays :"_s), r, 0);
    g->addWidget(ligne(u"Pays"_s, {}), r++, 1);
    g->addWidget(etiquette(u"Divers :"_s), r, 0);
    g->addWidget(ligne(u"Divers"_s, u"Étage, Digicode, Téléphone"_s), r++, 1);
    v->addLayout(g);

    m_erreur = new QLabel(this);
    m_erreur->setObjectName(u"erreurAdresse"_s);
    // The message comes from the save operation and is shown literally, markup included.
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    QPalette rouge = m_erreur->palette();
    rouge.setColor(QPalette::WindowText, QColor(0xD0, 0x21, 0x1B));
    m_erreur->setPalette(rouge);
    m_erreur->hide();
    v->addWidget(m_erreur);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    m_roue = new IndicateurActivite(this, 16);
    m_roue->setObjectName(u"activiteAdresse"_s);
    m_roue->hide();
    boutons->addWidget(m_roue);
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    m_enregistrer = new QPushButton(u"Enregistrer"_s, this);
    m_enregistrer->setDefault(true);
    boutons->addWidget(annuler);
    boutons->addWidget(m_enregistrer);
    v->addLayout(boutons);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_enregistrer, &QPushButton::clicked, this,
            [this] { EnregistrementsEnVol::shared().lancer(this, lancerEnregistrement()); });

    // These callbacks may be called once the dialog is gone, so they hold a QPointer: the two
    // questions then answer false, saving returns false and abandoning does nothing.
    auto *participation = new ParticipationFermeture(this);
    QPointer<EditeurAdresse> moi(this);
    participation->modifiee = [moi] { return moi && moi->modifiee(); };
    participation->enregistrement = [moi] { return moi && moi->m_occupe; };
    participation->enregistrer = [moi] { return enregistrerAdresse(moi); };
    participation->abandonner = [moi] {
        if (moi)
            moi->reject();
    };
}

// A key missing from the opened values counts as empty, so typing a country and clearing it again
// is no change. Walking m_v is enough: it starts as a copy of those values and keys are only ever
// added.
bool EditeurAdresse::modifiee() const
{
    for (auto it = m_v.cbegin(); it != m_v.cend(); ++it)
        if (it.value() != m_edition->valeurs.value(it.key()))
            return true;
    return false;
}

void EditeurAdresse::definir(const QString &cle, const QString &valeur)
{
    // Stored first, whatever the widget: a key with no field on screen is still kept and sent.
    m_v.insert(cle, valeur);
    if (auto *c = findChild<QLineEdit *>(cle))
        c->setText(valeur);
    else if (auto *z = findChild<QPlainTextEdit *>(cle))
        z->setPlainText(valeur);
}

QMap<QString, QString> EditeurAdresse::aEnvoyer() const
{
    // A new address sends every value. An existing one sends the differences only: if just the
    // town changed, the map holds the single key "Ville", and with no change it is empty.
    if (m_edition->code.isEmpty() || m_edition->nouvelle)
        return m_v;
    QMap<QString, QString> r;
    for (auto it = m_v.cbegin(); it != m_v.cend(); ++it)
        if (it.value() != m_edition->valeurs.value(it.key()))
            r.insert(it.key(), it.value());
    return r;
}

// Drops the result, as enregistrer() has already shown a failure or closed the dialog.
QCoro::Task<> EditeurAdresse::lancerEnregistrement()
{
    QCoro::Task<bool> tache = enregistrer();
    co_await std::move(tache);
}

QCoro::Task<bool> EditeurAdresse::enregistrer()
{
    // A call during a save returns false at once, without a second operation and without emitting
    // enregistrementTermine.
    if (m_occupe || !m_enregistrerOperation)
        co_return false;
    // Set before the first wait, so a call arriving while the operation runs sees it.
    m_occupe = true;
    m_enregistrer->setEnabled(false);
    m_roue->show();
    // Taken before the wait: afterwards `this` may be dangling, and only `moi` can tell.
    QPointer<EditeurAdresse> moi(this);
    QCoro::Task<std::optional<QString>> t = m_enregistrerOperation(m_edition, aEnvoyer());
    const std::optional<QString> message = co_await std::move(t);
    // The dialog is gone but the operation did finish, so its outcome is still reported: no
    // message means success.
    if (!moi)
        co_return !message;
    m_occupe = false;
    m_enregistrer->setEnabled(true);
    m_roue->hide();
    // A message means failure: the dialog stays open with the edited values, ready for another
    // try.
    if (message) {
        m_erreur->setText(*message);
        m_erreur->show();
        Q_EMIT enregistrementTermine(false);
        co_return false;
    }
    // Listeners hear of the success before accept() closes the dialog.
    Q_EMIT enregistrementTermine(true);
    accept();
    co_return true;
}

#include "moc_EditeurAdresse.cpp"
