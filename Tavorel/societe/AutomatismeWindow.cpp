/*
 * Builds the automation form and ties it to an AutomatismeEtat in both directions. Edits pass
 * through modifier() into the state, and the state's change signal runs actualiser(), which copies
 * the values back into the fields. The record is loaded when the window is shown, not in the
 * constructor. Saving and the error text reach the base window as functions given to lier().
 */
#include "societe/AutomatismeWindow.h"

#include "gestion/ZoneTexte.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The pointer is a by-value parameter, so it lives in the coroutine frame for as long as the save
// runs. A state that is already deleted counts as not saved.
QCoro::Task<bool> enregistrer(QPointer<AutomatismeEtat> etat, bool fermer)
{
    if (!etat)
        co_return false;
    QCoro::Task<bool> tache = etat->enregistrer(fermer);
    co_return co_await std::move(tache);
}

QLabel *aide(const QString &texte)
{
    auto *l = new QLabel(texte);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

} // namespace

AutomatismeWindow::AutomatismeWindow(const FenetreAutomatisme &fenetre, AuthViewModel *auth,
                                     QWidget *parent)
    : FenetreFiche(Cadre{.titreBarre = u"Automatisme"_s,
                         .titreIndisponible = u"Automatisme indisponible"_s,
                         .question = u"Enregistrer les modifications de l'automatisme ?"_s,
                         .navigation = false},
                   parent)
{
    // fermeture() supplies the function that the state calls after a save that was asked to close
    // the window.
    m_etat = new AutomatismeEtat(fenetre, auth, fermeture(), this);
    QPointer<AutomatismeEtat> etat(m_etat);
    Operations operations;
    // Both functions hold a guarded pointer: called after the state is deleted, they answer false
    // or no error instead of reaching a dead object.
    operations.enregistrer = [etat](bool fermer) { return enregistrer(etat, fermer); };
    operations.erreur = [etat]() -> std::optional<QString> {
        return etat ? etat->erreur() : std::nullopt;
    };
    lier(*m_etat, std::move(operations));

    m_titre = new QLineEdit;
    m_titre->setObjectName(u"titre"_s);
    m_periodicite = new QLineEdit;
    m_periodicite->setObjectName(u"periodicite"_s);
    m_periodicite->setFixedWidth(110);
    m_depart = new QLineEdit;
    m_depart->setObjectName(u"depart"_s);
    m_depart->setFixedWidth(110);
    m_maxLog = new QLineEdit;
    m_maxLog->setObjectName(u"maxLog"_s);
    m_maxLog->setFixedWidth(50);
    m_maxLog->setAlignment(Qt::AlignRight);
    m_script = new ZoneTexte;
    m_script->setObjectName(u"script"_s);
    m_script->setMinimumHeight(180);
    m_commentaires = new ZoneTexte;
    m_commentaires->setObjectName(u"commentaires"_s);
    // From 3 to 8 lines, following the text.
    const auto ajuster = [z = m_commentaires] {
        const int ligne = z->fontMetrics().lineSpacing();
        // A plain text document gives its height in lines, not pixels, wrapped lines included,
        // hence the multiplication by the line spacing below. With a spacing of 16 and a frame of
        // 1, two lines of text give 3 * 16 + 2 + 8 = 58 pixels, and twelve give 8 * 16 + 2 + 8 =
        // 138.
        const int lignes = std::clamp(int(z->document()->size().height()), 3, 8);
        z->setFixedHeight(lignes * ligne + 2 * z->frameWidth() + 8);
    };
    // Nothing has changed the text yet, so the first call is made by hand to give the empty area
    // its three lines.
    ajuster();
    connect(m_commentaires, &QPlainTextEdit::textChanged, m_commentaires, ajuster);
    m_actif = new QCheckBox(u"Actif"_s);
    m_actif->setObjectName(u"actif"_s);
    m_messages = new QCheckBox(u"Message de progression"_s);
    m_messages->setObjectName(u"messages"_s);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(8);
    grille->setVerticalSpacing(10);
    // Lays out one row: the label in column 0, the field and its optional hint in column 1. An
    // empty name leaves out the colon as well, as for the check boxes.
    const auto rang = [grille](int r, const QString &nom, QWidget *champ, QWidget *aideChamp) {
        auto *etiquette = new QLabel(nom.isEmpty() ? QString() : nom + u" :"_s);
        // One-line fields share their label's line; a text area's label stands at its top.
        const bool zone = qobject_cast<ZoneTexte *>(champ) != nullptr;
        grille->addWidget(etiquette, r, 0,
                          Qt::AlignRight | (zone ? Qt::AlignTop : Qt::AlignVCenter));
        if (auto *z = qobject_cast<ZoneTexte *>(champ))
            ZoneTexte::aligner(*etiquette, *z);
        auto *rangee = new QHBoxLayout;
        rangee->setSpacing(10);
        rangee->addWidget(champ);
        if (aideChamp)
            rangee->addWidget(aideChamp);
        // A field of limited width, or one with a hint, is kept at the left by the stretch: the
        // 110 pixel fields stay next to their hints. The title has neither, so it gets no stretch
        // and fills the column.
        if (aideChamp || champ->maximumWidth() < QWIDGETSIZE_MAX)
            rangee->addStretch();
        grille->addLayout(rangee, r, 1);
    };
    rang(0, u"Titre"_s, m_titre, nullptr);
    rang(1, u"Périodicité"_s, m_periodicite,
         aide(u"ex : X secondes, minutes, heures, jours, semaines, mois, ans"_s));
    rang(2, u"Départ"_s, m_depart, aide(u"le jour et l'heure selon le choix de périodicité"_s));
    auto *jours = new QLabel(u"jours"_s);
    rang(3, u"Mémo logs"_s, m_maxLog, jours);
    rang(4, u"Script"_s, m_script, nullptr);
    rang(5, u"Commentaires"_s, m_commentaires, nullptr);
    auto *cases = new QWidget;
    auto *colCases = new QVBoxLayout(cases);
    colCases->setContentsMargins(0, 0, 0, 0);
    colCases->setSpacing(6);
    colCases->addWidget(m_actif);
    colCases->addWidget(m_messages);
    rang(6, QString(), cases, nullptr);
    // Spare height goes to the script row and spare width to the field column, so the labels stay
    // narrow and the other rows stay compact.
    grille->setRowStretch(4, 1);
    grille->setColumnStretch(1, 1);

    auto *formulaire = new QWidget;
    auto *page = new QVBoxLayout(formulaire);
    page->setContentsMargins(16, 16, 16, 8);
    page->addLayout(grille, 1);
    disposer(formulaire);
    setMinimumSize(760, 580);

    // This local lambda hides the inherited lier() used above for the rest of the constructor. The
    // pointer to member tells which value a field edits, so one body serves the four line edits.
    // textEdited ignores setText(), so a refresh is not taken for typing.
    const auto lier = [this](QLineEdit *champ, QString AutomatismeEtat::Saisie::*membre) {
        connect(champ, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
            modifier([&](AutomatismeEtat::Saisie &v) { v.*membre = t; });
        });
    };
    lier(m_titre, &AutomatismeEtat::Saisie::titre);
    lier(m_periodicite, &AutomatismeEtat::Saisie::periodicite);
    lier(m_depart, &AutomatismeEtat::Saisie::depart);
    lier(m_maxLog, &AutomatismeEtat::Saisie::maxLog);
    connect(m_script, &ZoneTexte::texteChange, this, [this](const QString &t) {
        modifier([&](AutomatismeEtat::Saisie &v) { v.script = t; });
    });
    connect(m_commentaires, &ZoneTexte::texteChange, this, [this](const QString &t) {
        modifier([&](AutomatismeEtat::Saisie &v) { v.commentaires = t; });
    });
    // clicked is not emitted by setChecked(), unlike toggled, so refreshing the boxes in
    // actualiser() does not count as an edit.
    connect(m_actif, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](AutomatismeEtat::Saisie &v) { v.actif = c; }); });
    connect(m_messages, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](AutomatismeEtat::Saisie &v) { v.messages = c; }); });
    connect(m_etat, &AutomatismeEtat::change, this, &AutomatismeWindow::actualiser);
    // Run once by hand so that the title and fields match the state before its first change
    // signal.
    actualiser();
}

// The form's edits reach the state through here. The function receives the values by reference and
// changes just the one its field stands for.
void AutomatismeWindow::modifier(const std::function<void(AutomatismeEtat::Saisie &)> &f)
{
    m_etat->modifier(f);
}

void AutomatismeWindow::showEvent(QShowEvent *e)
{
    FenetreFiche::showEvent(e);
    // This runs again whenever a hidden window is shown; charger() does nothing once the record is
    // ready.
    m_etat->charger();
}

void AutomatismeWindow::actualiser()
{
    const AutomatismeEtat::Saisie &v = m_etat->v();
    setWindowTitle(m_etat->titre() + (m_etat->modifiee() ? u" — Modifié"_s : QString()));
    // The field being typed in already equals the state and is left alone; setting it again would
    // move its cursor to the end and clear its undo history.
    for (auto [champ, texte] : {std::pair{m_titre, v.titre},
                                {m_periodicite, v.periodicite},
                                {m_depart, v.depart},
                                {m_maxLog, v.maxLog}})
        if (champ->text() != texte)
            champ->setText(texte);
    m_script->definirTexte(v.script);
    m_commentaires->definirTexte(v.commentaires);
    m_actif->setChecked(v.actif);
    m_messages->setChecked(v.messages);
}

#include "moc_AutomatismeWindow.cpp"
