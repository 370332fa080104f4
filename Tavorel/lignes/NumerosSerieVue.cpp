/*
 * Loads and edits the serial numbers of one document line through a single coroutine, executer,
 * for which charger, ajouter and supprimer just prepare the action name and its fields. executer
 * raises m_enCours, waits for the reply, then stores either the returned list in m_series or a
 * text in m_erreur. reconstruire turns m_series into row widgets, and actualiser brings the count,
 * the remove buttons and the message into step with the state and emits etatChange. A token taken
 * from m_ligneAffichee before the wait decides whether the reply still concerns the line on show.
 */
#include "lignes/NumerosSerieVue.h"

#include "commun/Icones.h"
#include "commun/TexteSecondaire.h"
#include "gestion/OrigineFiche.h"

#include "APIError.h"
#include "AppelAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NumerosSerieVue::NumerosSerieVue(OrigineFiche &origine, QString table, qint64 ligne,
                                 QWidget *parent)
    : QWidget(parent), m_origine(origine), m_table(std::move(table)), m_ligne(ligne)
{
    setFixedWidth(230);
    QFont police = font();
    police.setPixelSize(13);
    setFont(police);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);

    auto *entete = new QHBoxLayout;
    auto *titre = new QLabel(u"N° de série"_s, this);
    QFont fTitre = titre->font();
    fTitre.setPixelSize(12);
    fTitre.setWeight(QFont::DemiBold);
    titre->setFont(fTitre);
    rendreSecondaire(titre);
    m_compte = new QLabel(this);
    QFont fCompte = m_compte->font();
    fCompte.setPixelSize(12);
    m_compte->setFont(fCompte);
    rendreSecondaire(m_compte);
    entete->addWidget(titre);
    entete->addStretch();
    entete->addWidget(m_compte);
    colonne->addLayout(entete);

    auto *defilement = new QScrollArea(this);
    defilement->setFixedHeight(132);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::StyledPanel);
    defilement->setBackgroundRole(QPalette::Base);
    m_liste = new QWidget(defilement);
    m_liste->setBackgroundRole(QPalette::Base);
    m_rangs = new QVBoxLayout(m_liste);
    m_rangs->setContentsMargins(0, 0, 0, 0);
    m_rangs->setSpacing(0);
    // This stretch keeps short lists at the top of the panel. It must stay the last item of
    // m_rangs, because reconstruire clears down to one remaining item.
    m_rangs->addStretch();
    defilement->setWidget(m_liste);
    colonne->addWidget(defilement);

    m_saisie = new QLineEdit(this);
    m_saisie->setPlaceholderText(u"Numéro puis Retour"_s);
    colonne->addWidget(m_saisie);
    connect(m_saisie, &QLineEdit::returnPressed, this, [this] { ajouter(); });

    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QPalette rouge = m_message->palette();
    rouge.setColor(QPalette::WindowText, QColor(0xd7, 0x26, 0x26));
    m_message->setPalette(rouge);
    QFont fMessage = m_message->font();
    fMessage.setPixelSize(11);
    m_message->setFont(fMessage);
    colonne->addWidget(m_message);

    // Run before the load so that the empty message label is hidden from the start. Both calls
    // need the widgets built above, as a QCoro task runs at once up to its first suspension.
    actualiser();
    charger();
}

// Setting the line already shown does nothing, so it cannot serve as a reload; charger does that.
void NumerosSerieVue::setLigne(qint64 ligne)
{
    if (ligne == m_ligne)
        return;
    // Set before charger, since executer reads m_ligne when it builds the request. The old rows go
    // at once, so the previous line's numbers do not stand under the new line while its list is
    // loading.
    m_ligne = ligne;
    m_series.clear();
    reconstruire();
    actualiser();
    charger();
}

QCoro::Task<> NumerosSerieVue::charger()
{
    co_await executer(u"liste"_s, {});
}

QCoro::Task<> NumerosSerieVue::ajouter()
{
    const QString numero = m_saisie->text().trimmed();
    // Focus is taken before the test below, so pressing Return on a blank field leaves the user in
    // it.
    m_saisie->setFocus();
    if (numero.isEmpty() || m_enCours)
        co_return;
    // The panel can be destroyed while the request is awaited, after which touching m_saisie would
    // be undefined behaviour.
    QPointer<NumerosSerieVue> garde(this);
    Formulaire champs;
    champs.insert(u"numero"_s, numero);
    co_await executer(u"ajouter"_s, champs);
    if (garde)
        m_saisie->setFocus();
}

// Does not test m_enCours itself: it relies on the remove buttons being disabled while a request
// runs.
QCoro::Task<> NumerosSerieVue::supprimer(qint64 id)
{
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    co_await executer(u"supprimer"_s, champs);
}

// Both parameters are taken by value because a coroutine keeps its own copies across suspensions,
// whereas references to the callers' temporaries could dangle.
QCoro::Task<> NumerosSerieVue::executer(QString action, Formulaire champs)
{
    // A line number below 1 sends no request and leaves the list and the error as they are.
    if (m_ligne < 1)
        co_return;
    // Loading requires valide(), while a change to the list must pass autoriser(). Either refusal
    // ends here, before m_enCours is raised.
    const bool liste = action == u"liste"_s;
    if (liste ? !m_origine.valide() : !m_origine.autoriser())
        co_return;
    QPointer<NumerosSerieVue> garde(this);
    // A load starts a new generation for the line; an addition or removal answers for the line
    // shown when it left, and is dropped once another line shows.
    const TacheCle::Jeton jeton = liste ? m_ligneAffichee.demarrer() : m_ligneAffichee.courant();
    m_enCours = true;
    actualiser();
    champs.insert(u"table"_s, m_table);
    champs.insert(u"ligne"_s, QString::number(m_ligne));
    std::optional<NumerosSerie::Reponse> reponse;
    std::optional<QString> echec;
    try {
        const Origine origine = m_origine.valeur();
        QCoro::Task<NumerosSerie::Reponse> tache =
            appelAction<NumerosSerie::Reponse>(APIEndpoint::series(), origine, action, champs);
        reponse = co_await std::move(tache);
        if (reponse->ok == false)
            echec = APIError::serveur(reponse->erreur.value_or(u"inconnue"_s)).errorDescription();
    } catch (const APIError &e) {
        // Failures are kept as text instead of leaving the coroutine, so the code after the wait
        // runs in each case and m_enCours is lowered again.
        echec = e.errorDescription();
    } catch (...) {
        echec = u"Numéros de série indisponibles"_s;
    }
    // Has to come before any member is used: the wait may have outlived the panel.
    if (!garde)
        co_return;
    if (jeton) {
        if (echec) {
            // An empty description would show a visible but blank message, so a general text
            // replaces it.
            m_erreur = echec->isEmpty() ? u"Numéros de série indisponibles"_s : *echec;
        } else {
            m_series = reponse->series.value_or(QList<NumerosSerie::Serie>());
            m_erreur.reset();
            reconstruire();
            // The field is cleared on success alone, so a number the server refuses stays there to
            // be corrected.
            if (!liste) {
                m_saisie->clear();
                if (change)
                    change();
            }
        }
    }
    m_enCours = false;
    actualiser();
}

QList<QWidget *> NumerosSerieVue::boutonsRetirer() const
{
    QList<QWidget *> r;
    for (QToolButton *b : m_liste->findChildren<QToolButton *>())
        r.append(b);
    return r;
}

void NumerosSerieVue::actualiser()
{
    // An empty list shows no count rather than 0.
    m_compte->setText(m_series.isEmpty() ? QString() : QString::number(m_series.size()));
    for (QWidget *b : boutonsRetirer())
        b->setEnabled(!m_enCours);
    m_message->setText(m_erreur.value_or(QString()));
    m_message->setVisible(m_erreur.has_value());
    Q_EMIT etatChange();
}

// Rebuilt only when the list changes, never from a row's own button signal.
void NumerosSerieVue::reconstruire()
{
    // takeAt hands over the layout item, which does not own its widget, so both are deleted here.
    // Stopping at one item spares the trailing stretch.
    while (m_rangs->count() > 1) {
        QLayoutItem *item = m_rangs->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_series.size(); ++i) {
        const NumerosSerie::Serie &s = m_series.at(i);
        auto *rang = new QWidget(m_liste);
        // Rows 1, 3, 5 and so on get the alternate background; row 0 stays plain.
        rang->setAutoFillBackground(i % 2 == 1);
        rang->setBackgroundRole(QPalette::AlternateBase);
        auto *h = new QHBoxLayout(rang);
        h->setContentsMargins(6, 3, 6, 3);
        h->setSpacing(4);
        auto *numero = new QLabel(s.numero, rang);
        // Plain text keeps a number that contains markup characters from being rendered as rich
        // text.
        numero->setTextFormat(Qt::PlainText);
        numero->setTextInteractionFlags(Qt::TextSelectableByMouse);
        h->addWidget(numero);
        h->addStretch();
        auto *retirer = new QToolButton(rang);
        retirer->setAutoRaise(true);
        retirer->setIcon(Icones::icone(u"minus.circle"_s));
        retirer->setToolTip(u"Retirer ce numéro"_s);
        // executer rebuilds while m_enCours is still true, so new buttons start disabled and its
        // closing actualiser enables them.
        retirer->setEnabled(!m_enCours);
        // The id is copied, since s refers into m_series, which the next answer replaces.
        connect(retirer, &QToolButton::clicked, this, [this, id = s.id] { supprimer(id); });
        h->addWidget(retirer);
        m_rangs->insertWidget(int(i), rang);
    }
}

#include "moc_NumerosSerieVue.cpp"
