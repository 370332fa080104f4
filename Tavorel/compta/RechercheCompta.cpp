/*
 * Edits the accounting filter held by GestionState through two rows of fields. The user's input is
 * written to the state with setCompta(); the state's change signals then run actualiser(), which
 * rewrites the fields, the year and journal lists and the fiscal-year menu from the filter and the
 * setup. Showing the panel starts charger(), which fetches the setup and may preselect a journal,
 * and hiding it cancels that load. The filter is the reference, so a change made elsewhere shows
 * here as well.
 */
#include "compta/RechercheCompta.h"

#include "compta/ChampDateCompta.h"
#include "compta/ChampsRecherche.h"
#include "compta/InitCompta.h"

#include "commun/Icones.h"
#include "commun/TexteChamp.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "TacheDetachee.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using ChampsRecherche::champTexte;

RechercheCompta::RechercheCompta(GestionState &gestion, AuthViewModel *auth, QWidget *parent)
    : QWidget(parent), m_gestion(gestion), m_auth(auth)
{
    setObjectName(u"rechercheCompta"_s);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto *haut = new QHBoxLayout;
    haut->setSpacing(6);
    m_lettrage = champTexte(haut, u"Lt"_s, 44, u"Lettrage exact"_s, "lettrage");
    m_compte = champTexte(haut, u"Compte"_s, 110, ChampsRecherche::aideCompte(), "compte");
    haut->addWidget(new QLabel(u"Du"_s));
    m_du = new ChampDateCompta(false);
    m_du->setObjectName(u"du"_s);
    haut->addWidget(m_du);
    haut->addWidget(new QLabel(u"au"_s));
    m_au = new ChampDateCompta(false);
    m_au->setObjectName(u"au"_s);
    haut->addWidget(m_au);
    m_exercices = new QToolButton;
    m_exercices->setObjectName(u"exercices"_s);
    m_exercices->setIcon(Icones::icone(u"calendar"_s));
    m_exercices->setAutoRaise(true);
    m_exercices->setPopupMode(QToolButton::InstantPopup);
    m_exercices->setToolTip(u"Exercices comptables"_s);
    // actualiser() fills this menu through the button, so it must exist before the constructor's
    // closing call.
    m_exercices->setMenu(new QMenu(m_exercices));
    haut->addWidget(m_exercices);
    m_piece = champTexte(haut, u"Pièce"_s, 100, ChampsRecherche::aideTexte(), "piece");
    haut->addStretch();
    colonne->addLayout(haut);

    auto *bas = new QHBoxLayout;
    bas->setSpacing(6);
    // A layout carries no tooltip, so the lower row sits in a widget that does.
    auto *rangeeBas = new QWidget;
    rangeeBas->setLayout(bas);
    rangeeBas->setToolTip(u"Mois et année servent quand aucune date n'est saisie"_s);
    m_mois = new QComboBox;
    m_mois->setObjectName(u"mois"_s);
    const QStringList mois = {u"Tous"_s, u"Janvier"_s, u"Février"_s, u"Mars"_s, u"Avril"_s,
                              u"Mai"_s, u"Juin"_s, u"Juillet"_s, u"Août"_s, u"Septembre"_s,
                              u"Octobre"_s, u"Novembre"_s, u"Décembre"_s};
    // Each month's index equals its number, with 0 for all months; actualiser() selects by index
    // and relies on it.
    for (int i = 0; i < mois.size(); ++i)
        m_mois->addItem(mois.at(i), i);
    m_annee = new QComboBox;
    m_annee->setObjectName(u"annee"_s);
    m_annee->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *precedent = new QToolButton;
    precedent->setObjectName(u"moisPrecedent"_s);
    precedent->setIcon(Icones::icone(u"chevron.left"_s));
    precedent->setAutoRaise(true);
    precedent->setToolTip(u"Mois précédent"_s);
    auto *suivant = new QToolButton;
    suivant->setObjectName(u"moisSuivant"_s);
    suivant->setIcon(Icones::icone(u"chevron.right"_s));
    suivant->setAutoRaise(true);
    suivant->setToolTip(u"Mois suivant"_s);
    m_journal = new QComboBox;
    m_journal->setObjectName(u"journal"_s);
    m_journal->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bas->setContentsMargins(0, 0, 0, 0);
    bas->addWidget(m_mois);
    bas->addWidget(m_annee);
    bas->addWidget(precedent);
    bas->addWidget(suivant);
    bas->addWidget(new QLabel(u"Journal"_s));
    bas->addWidget(m_journal);
    bas->addWidget(new QLabel(u"Échéance"_s));
    m_echeance = new ChampDateCompta(false);
    m_echeance->setObjectName(u"echeance"_s);
    bas->addWidget(m_echeance);
    m_libelle = champTexte(bas, u"Libellé"_s, 160, ChampsRecherche::aideTexte(), "libelle");
    m_releve = champTexte(bas, u"Relevé"_s, 50, u"Numéro de relevé bancaire"_s, "releve");
    bas->addStretch();
    colonne->addWidget(rangeeBas);

    // textEdited fires on typing and not on setText(), so the texts actualiser() writes do not
    // come back as edits.
    const auto lier = [this](QLineEdit *c, QString FiltresCompta::*membre) {
        connect(c, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
            modifier([&](FiltresCompta &f) { f.*membre = t; });
        });
    };
    lier(m_lettrage, &FiltresCompta::lettrage);
    lier(m_compte, &FiltresCompta::compte);
    lier(m_piece, &FiltresCompta::piece);
    lier(m_libelle, &FiltresCompta::libelle);
    lier(m_releve, &FiltresCompta::releve);
    const auto lierDate = [this](ChampDateCompta *c, std::optional<QDate> FiltresCompta::*membre) {
        connect(c, &ChampDateCompta::dateModifiee, this, [this, membre](const std::optional<QDate> &d) {
            modifier([&](FiltresCompta &f) { f.*membre = d; });
        });
    };
    lierDate(m_du, &FiltresCompta::du);
    lierDate(m_au, &FiltresCompta::au);
    lierDate(m_echeance, &FiltresCompta::echeance);
    // activated fires on a user's choice alone, so setCurrentIndex() in actualiser() does not
    // write the filter again.
    connect(m_mois, &QComboBox::activated, this, [this] {
        const int m = m_mois->currentData().toInt();
        modifier([&](FiltresCompta &f) { f.mois = m; });
    });
    connect(m_annee, &QComboBox::activated, this, [this] {
        const int a = m_annee->currentData().toInt();
        modifier([&](FiltresCompta &f) { f.annee = a; });
    });
    connect(m_journal, &QComboBox::activated, this, [this] {
        const QString j = m_journal->currentData().toString();
        modifier([&](FiltresCompta &f) { f.journal = j; });
    });
    const auto deplacer = [this](int pas) {
        m_gestion.setCompta(moisVoisin(m_gestion.compta(), pas, QDate::currentDate().year()));
    };
    connect(precedent, &QToolButton::clicked, this, [deplacer] { deplacer(-1); });
    connect(suivant, &QToolButton::clicked, this, [deplacer] { deplacer(1); });
    connect(&m_gestion, &GestionState::comptaChange, this, &RechercheCompta::actualiser);
    connect(&m_gestion, &GestionState::comptaInitChange, this, &RechercheCompta::actualiser);
    if (m_auth)
        connect(m_auth, &AuthViewModel::societeChange, this, [this] {
            // A hidden panel skips the load; showEvent() runs it when the panel returns.
            if (isVisible())
                lancerDetache(charger());
        });
    actualiser();
}

// Works on a copy of the filter and takes the current year as a parameter, so the result depends
// on its arguments alone. The wrap below fits steps of one month, as the two arrows send.
FiltresCompta RechercheCompta::moisVoisin(FiltresCompta f, int pas, int anneeCourante)
{
    // Month and year serve when no date is entered, so dates left in place would hide the move.
    f.du.reset();
    f.au.reset();
    if (f.annee == 0)
        f.annee = anneeCourante;
    // With no month chosen, the start lies just outside the year: back gives 13 - 1 = 12,
    // December, and forward gives 0 + 1 = 1, January, both in the chosen or current year.
    int mois = f.mois == 0 ? (pas < 0 ? 13 : 0) : f.mois;
    mois += pas;
    // January 2024 back one month gives 0, which becomes December 2023; December 2024 forward
    // gives 13, which becomes January 2025.
    if (mois < 1) {
        mois = 12;
        --f.annee;
    } else if (mois > 12) {
        mois = 1;
        ++f.annee;
    }
    f.mois = mois;
    return f;
}

// Reads the filter afresh at each edit, so that a change to one criterion keeps the latest value
// of the others.
void RechercheCompta::modifier(const std::function<void(FiltresCompta &)> &f)
{
    FiltresCompta filtres = m_gestion.compta();
    f(filtres);
    m_gestion.setCompta(filtres);
}

void RechercheCompta::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The setup is requested at each show, even when one is already held, which picks up journals
    // or closures changed since.
    lancerDetache(charger());
}

void RechercheCompta::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_chargement.annuler();
}

QCoro::Task<> RechercheCompta::charger()
{
    if (!m_auth)
        co_return;
    const std::optional<Origine> origine = OrigineFiche::courante(*m_auth);
    if (!origine)
        co_return;
    // The token is tested after the wait, so a load cancelled by hideEvent() no longer touches the
    // filter.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    QPointer<RechercheCompta> moi(this);
    // Must be read before the wait: InitCompta::charger() stores the setup it receives, after
    // which one would be found held.
    const bool premier = !m_gestion.comptaInit();
    const Origine o = *origine;
    const std::optional<ComptaInit> init = co_await InitCompta::charger(&m_gestion, o);
    // The panel may be destroyed during the wait, so the pointer is tested first, before a member
    // is used.
    if (!moi || !jeton || !init)
        co_return;
    // The default journal is proposed with the first setup alone, and gives way to a journal
    // already in the filter.
    if (premier && !m_journalDonne && m_gestion.compta().journal.isEmpty())
        if (const auto journal = init->journalParDefaut())
            modifier([&](FiltresCompta &f) { f.journal = *journal; });
    // Set even when no default was applied, so that a later load does not replace a deliberate
    // choice of all journals.
    m_journalDonne = true;
}

void RechercheCompta::actualiser()
{
    const FiltresCompta &f = m_gestion.compta();
    remplacerTexte(m_lettrage, f.lettrage);
    remplacerTexte(m_compte, f.compte);
    remplacerTexte(m_piece, f.piece);
    remplacerTexte(m_libelle, f.libelle);
    remplacerTexte(m_releve, f.releve);
    // A date field that already agrees with the filter is left alone, so a refresh caused by
    // another field does not rewrite it.
    for (auto [champ, date] : {std::pair{m_du, f.du}, std::pair{m_au, f.au},
                               std::pair{m_echeance, f.echeance}})
        if (champ->date() != date)
            champ->setDate(date);
    m_mois->setCurrentIndex(f.mois);
    {
        const QSignalBlocker b(m_annee);
        m_annee->clear();
        m_annee->addItem(u"Toutes"_s, 0);
        const int courante = QDate::currentDate().year();
        // The list moves with the clock: in 2025 it runs from 2015 to 2026.
        for (int a = courante - 10; a <= courante + 1; ++a)
            m_annee->addItem(QString::number(a), a);
        // findData() returns -1 for a year not in the list; max() turns that into the first item
        // instead of an empty box.
        m_annee->setCurrentIndex(std::max(0, m_annee->findData(f.annee)));
    }
    const auto &init = m_gestion.comptaInit();
    {
        const QSignalBlocker b(m_journal);
        m_journal->clear();
        m_journal->addItem(u"Tous"_s, QString());
        if (init)
            for (const auto &j : init->journaux)
                m_journal->addItem(j.code + u" – "_s + j.libelle, j.code);
        // Until the setup arrives the list holds its first item alone; a code not found selects
        // that item and leaves the filter as it is.
        m_journal->setCurrentIndex(std::max(0, m_journal->findData(f.journal)));
    }
    QMenu *menu = m_exercices->menu();
    menu->clear();
    const QList<FiltresCompta::Exercice> exercices =
        FiltresCompta::exercices(init ? init->clotures : QStringList{});
    const QLocale locale;
    for (const auto &e : exercices) {
        const QString t = e.libelle + u" ("_s + locale.toString(e.debut, QLocale::ShortFormat) +
                          u" – "_s + locale.toString(e.fin, QLocale::ShortFormat) + u')';
        // A menu reads a single ampersand as a shortcut mark, so a label A&B is passed as A&&B to
        // be shown as written.
        QString menuTexte = t;
        menuTexte.replace(u'&', u"&&"_s);
        // The action keeps its own copy of the fiscal year, since the list it comes from ends with
        // this call.
        menu->addAction(menuTexte, this, [this, e] {
            // Four successive changes, as the list reads them.
            modifier([&](FiltresCompta &f) { f.du = e.debut; });
            modifier([&](FiltresCompta &f) { f.au = e.fin; });
            // Month and year go back to 0, their value for no choice, as the two dates now set the
            // period.
            modifier([&](FiltresCompta &f) { f.mois = 0; });
            modifier([&](FiltresCompta &f) { f.annee = 0; });
        });
    }
    m_exercices->setEnabled(!exercices.isEmpty());
}

#include "moc_RechercheCompta.cpp"
