/*
 * A line edit that proposes known names in a popup which never takes the focus. Each text change
 * starts a detached search that pauses, fetches the names and fills the list, unless a newer
 * search has begun. m_suggestions and m_choisie hold the proposals and the highlighted row, and
 * actualiserListe() brings the popup in line with them. Enter or a click on a name closes the list
 * and emits ajouter().
 */
#include "films/SaisieNomSuggere.h"

#include "films/FilmSaisie.h"
#include "films/NomsProposes.h"

#include "TacheDetachee.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTimer>

using namespace Qt::StringLiterals;

namespace {

// The timer is a local of the coroutine, so it lives in its frame for the whole wait.
QCoro::Task<> patienter(std::chrono::milliseconds duree)
{
    QTimer minuterie;
    minuterie.setSingleShot(true);
    minuterie.start(duree);
    co_await minuterie;
}

} // namespace

SaisieNomSuggere::SaisieNomSuggere(QString champ, std::function<Origine()> origine, QWidget *parent)
    : QLineEdit(parent), m_champ(std::move(champ)), m_origine(std::move(origine)), m_attente(patienter)
{
    setPlaceholderText(u"Ajouter…"_s);
    // The field filters its own events in order to see the keys before QLineEdit handles them.
    installEventFilter(this);
    m_popup = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_popup->setFocusPolicy(Qt::NoFocus);
    auto *cadre = new QVBoxLayout(m_popup);
    cadre->setContentsMargins(1, 3, 1, 3);
    m_liste = new QListWidget(m_popup);
    m_liste->setObjectName(u"suggestions"_s);
    m_liste->setFocusPolicy(Qt::NoFocus);
    m_liste->setFrameShape(QFrame::NoFrame);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_liste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cadre->addWidget(m_liste);
    connect(m_liste, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { prendre(item->text()); });
    connect(this, &QLineEdit::textEdited, this, &SaisieNomSuggere::texteModifie);
    // textChanged also fires for setText(), so a text set by code goes through a search as well,
    // while textEdited above covers typing only.
    connect(this, &QLineEdit::textChanged, this, [this] { lancerDetache(chercher()); });
}

SaisieNomSuggere::~SaisieNomSuggere() = default;

bool SaisieNomSuggere::listeVisible() const
{
    return m_popup->isVisible();
}

void SaisieNomSuggere::ecrire(QString texte)
{
    if (text() != texte)
        setText(texte);
    // Emitted by hand because setText() does not raise textEdited, which is what normally feeds
    // this signal.
    Q_EMIT texteModifie(texte);
}

void SaisieNomSuggere::valider()
{
    // A highlighted proposal replaces the typed text; with none, the text is added as typed.
    if (m_choisie && *m_choisie >= 0 && *m_choisie < m_suggestions.size())
        ecrire(m_suggestions.at(*m_choisie));
    m_choisi.clear();
    m_choisie.reset();
    definirSuggestions({});
    Q_EMIT ajouter();
}

void SaisieNomSuggere::prendre(const QString &clique)
{
    // The name may live in the list that the new text empties.
    const QString nom = clique;
    // Set before the text changes: the search that setText() starts finds its text equal to
    // m_choisi and stops, so no list opens for a name just taken.
    m_choisi = nom;
    ecrire(nom);
    m_choisi.clear();
    m_choisie.reset();
    definirSuggestions({});
    Q_EMIT ajouter();
}

bool SaisieNomSuggere::deplacer(int sens)
{
    if (m_suggestions.isEmpty())
        return false;
    const int n = int(m_suggestions.size());
    // With no row chosen, Down starts from -1 and Up from n. Among 5 names, Down gives row 0 and
    // Up gives row 4; the clamp then stops at both ends instead of wrapping round.
    const int depart = m_choisie.value_or(sens > 0 ? -1 : n);
    m_choisie = std::clamp(depart + sens, 0, n - 1);
    actualiserListe();
    return true;
}

bool SaisieNomSuggere::fermerListe()
{
    if (m_suggestions.isEmpty())
        return false;
    definirSuggestions({});
    return true;
}

QCoro::Task<> SaisieNomSuggere::chercher()
{
    // Taken before the early return below, so that a text too short to search also cancels an
    // older search still waiting.
    const quint64 numero = ++m_recherche;
    m_choisie.reset();
    const QString texte = text();
    if (texte == m_choisi || sansBlancs(texte).size() < 2) {
        definirSuggestions({});
        co_return;
    }
    QPointer<SaisieNomSuggere> moi(this);
    // Typing again within the 120 ms raises m_recherche, so of a quick run of keys only the last
    // one asks for names.
    QCoro::Task<> attente = m_attente(std::chrono::milliseconds(120));
    co_await std::move(attente);
    // The pointer is tested first, as m_recherche belongs to an object that may have been
    // destroyed during the wait.
    if (!moi || numero != m_recherche)
        co_return;
    const Origine origine = m_origine ? m_origine() : Origine{};
    const QString champ = m_champ;
    QCoro::Task<std::optional<NomsFilms>> t = NomsProposes::noms(origine, champ);
    const std::optional<NomsFilms> noms = co_await std::move(t);
    if (!moi || numero != m_recherche || !noms)
        co_return;
    definirSuggestions(noms->suggestions(text(), limite));
}

void SaisieNomSuggere::definirSuggestions(QStringList suggestions)
{
    m_suggestions = std::move(suggestions);
    if (m_choisie && *m_choisie >= m_suggestions.size())
        m_choisie.reset();
    actualiserListe();
}

void SaisieNomSuggere::actualiserListe()
{
    QStringList actuels;
    for (int i = 0; i < m_liste->count(); ++i)
        actuels.append(m_liste->item(i)->text());
    // The widget is refilled only when the names differ; an arrow key just moves the current row.
    if (actuels != m_suggestions) {
        m_liste->clear();
        m_liste->addItems(m_suggestions);
    }
    m_liste->setCurrentRow(m_choisie.value_or(-1));
    // A search can end after the focus has left: the list is then filled but stays hidden until
    // focusInEvent() calls this again.
    const bool montrer = hasFocus() && !m_suggestions.isEmpty();
    if (montrer) {
        const int hauteurLigne = std::max(m_liste->sizeHintForRow(0), fontMetrics().height() + 4);
        // The scroll bars are off, so the height must hold every row: 5 names of 20 pixels give 5
        // × 20 + 2 = 102.
        m_liste->setFixedHeight(hauteurLigne * int(m_suggestions.size()) + 2);
        m_popup->setFixedWidth(std::max(width(), 220));
        m_popup->adjustSize();
        m_popup->move(mapToGlobal(QPoint(0, 24)));
    }
    m_popup->setVisible(montrer);
}

bool SaisieNomSuggere::eventFilter(QObject *objet, QEvent *event)
{
    if (objet != this || event->type() != QEvent::KeyPress)
        return QLineEdit::eventFilter(objet, event);
    const auto *e = static_cast<QKeyEvent *>(event);
    switch (e->key()) {
    case Qt::Key_Down:
        // With no proposals this returns false and the key goes on to the line edit.
        return deplacer(1);
    case Qt::Key_Up:
        return deplacer(-1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        valider();
        // The key is consumed, so QLineEdit emits no returnPressed for it.
        return true;
    case Qt::Key_Escape:
        if (fermerListe())
            return true;
        // Passed on: the window's own Escape.
        event->ignore();
        return false;
    default:
        return QLineEdit::eventFilter(objet, event);
    }
}

void SaisieNomSuggere::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only the popup is hidden; the proposals are kept for when the focus returns.
    m_popup->hide();
}

void SaisieNomSuggere::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    actualiserListe();
}
