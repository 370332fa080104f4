/*
 * Searches contacts as the user types and lets the keyboard or the mouse pick one. Typed text goes
 * through rechercher(), which asks propositions() for the matches, fills the model and opens or
 * closes the pop-up; Return or a click ends in selectionner(). m_propositions and m_modele hold
 * the same contacts in the same order and m_surlignee is a row in both, so they must change
 * together. m_index must be rebuilt with m_contacts, since it refers to contacts by position.
 * Leaving the field, or Escape on an open pop-up, puts m_nomCourant back.
 */
#include "repertoire/ChoixClient.h"

#include <algorithm>

#include "commun/Icones.h"
#include "commun/TexteSecondaire.h"

#include "Normalisation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// rechercher() sets the first two once per row; surligner() rewrites roleSurlignee as the
// highlight moves.
enum Roles
{
    roleDetails = Qt::UserRole + 1,
    roleSociete,
    roleSurlignee,
};

// A proposal: symbol, name in medium weight, the details line under it; the highlighted row on
// the accent colour with white texts.
class DelegueProposition : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The design's 14 and 12 points are pixels: at this platform's 96 dpi, three quarters as
    // many points.
    static QFont policeNom(const QFont &base)
    {
        QFont f = base;
        f.setPointSizeF(14 * 0.75);
        f.setWeight(QFont::Medium);
        return f;
    }
    static QFont policeDetails(const QFont &base)
    {
        QFont f = base;
        f.setPointSizeF(12 * 0.75);
        return f;
    }

    // 44 high, or what the two lines and their padding need with fonts that take more room.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The 1 is the gap between the two lines and the 10 the padding of 5 above and below, the
        // same figures paint() uses: change them together. Font heights of 18 and 15, for
        // instance, give 34 + 10 = 44.
        const int lignes = QFontMetrics(policeNom(option.font)).height() + 1 +
                           QFontMetrics(policeDetails(option.font)).height();
        // The width is the pop-up's 400 less the layout's side margins, 5 on the left and 5 + 8 on
        // the right: 382.
        return QSize(400 - 10 - 8, std::max(44, lignes + 10));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const bool surlignee = index.data(roleSurlignee).toBool();
        const QPalette &pal = option.palette;
        const QRect r = option.rect;
        if (surlignee) {
            QPainterPath chemin;
            chemin.addRoundedRect(QRectF(r), 5, 5);
            p->fillPath(chemin, pal.color(QPalette::Highlight));
        }
        const QColor principal = surlignee ? QColor(Qt::white) : pal.color(QPalette::Text);
        QColor secondaire = surlignee ? QColor(255, 255, 255, 217) : couleurTexteSecondaire(pal);
        const QString symbole = index.data(roleSociete).toBool() ? u"building.2"_s : u"person"_s;
        Icones::icone(symbole, surlignee ? principal : secondaire)
            .paint(p, QRect(r.left() + 10, r.center().y() - 8, 18, 16));
        // The text starts after the margin of 10, the symbol's 18 and a gap of 8, so 36 from the
        // row's left edge.
        const int x = r.left() + 10 + 18 + 8;
        const QRect zone(x, r.top() + 5, r.right() - 14 - x, r.height() - 10);
        const QFont nom = policeNom(option.font);
        const QString details = index.data(roleDetails).toString();
        p->setFont(nom);
        p->setPen(principal);
        const QFontMetrics mn(nom);
        // Without details the name takes the whole height and is centred in it.
        const QRect ligneNom = details.isEmpty() ? zone : QRect(zone.left(), zone.top(), zone.width(), mn.height());
        p->drawText(ligneNom, Qt::AlignLeft | Qt::AlignVCenter,
                    mn.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, zone.width()));
        if (!details.isEmpty()) {
            const QFont petit = policeDetails(option.font);
            p->setFont(petit);
            p->setPen(secondaire);
            const QFontMetrics md(petit);
            p->drawText(QRect(zone.left(), zone.top() + mn.height() + 1, zone.width(), md.height()),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        md.elidedText(details, Qt::ElideRight, zone.width()));
        }
        p->restore();
    }
};

} // namespace

ChoixClient::ChoixClient(QString nomCourant, QList<Contact> contacts,
                         std::function<void(const Contact &)> choisir, bool focusInitial,
                         const QString &invite, QWidget *parent)
    : QLineEdit(parent), m_nomCourant(std::move(nomCourant)), m_contacts(std::move(contacts)),
      m_index(IndexRecherche::construire(m_contacts)), m_choisir(std::move(choisir)),
      m_focusInitial(focusInitial)
{
    setPlaceholderText(invite);
    setMinimumWidth(220);
    setMaximumWidth(360);
    setText(m_nomCourant);
    // The field filters its own events, so eventFilter() sees a key before QLineEdit handles it.
    installEventFilter(this);

    // A frameless tool window that never becomes active: the keys stay in the field.
    m_popup = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_popup->setFocusPolicy(Qt::NoFocus);
    auto *cadre = new QVBoxLayout(m_popup);
    cadre->setContentsMargins(5, 5, 5 + 8, 5);
    m_vue = new QListView(m_popup);
    m_vue->setFocusPolicy(Qt::NoFocus);
    m_vue->setFrameShape(QFrame::NoFrame);
    // Without tracking, `entered` would come only while a mouse button is held.
    m_vue->setMouseTracking(true);
    // This holds because sizeHint() ignores the index: a row without details is as high as the
    // others.
    m_vue->setUniformItemSizes(true);
    // The view's own selection is off; the highlight is roleSurlignee, which the arrow keys and
    // the mouse share.
    m_vue->setSelectionMode(QAbstractItemView::NoSelection);
    m_vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vue->setItemDelegate(new DelegueProposition(m_vue));
    m_modele = new QStandardItemModel(m_vue);
    m_vue->setModel(m_modele);
    cadre->addWidget(m_vue);

    connect(m_vue, &QListView::entered, this, [this](const QModelIndex &i) { surligner(i.row()); });
    connect(m_vue, &QListView::clicked, this, [this](const QModelIndex &i) {
        if (i.row() >= 0 && i.row() < m_propositions.size())
            selectionner(m_propositions.at(i.row()));
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (hasFocus())
            rechercher(t);
    });
}

ChoixClient::~ChoixClient() = default;

ChoixClient::IndexRecherche ChoixClient::IndexRecherche::construire(const QList<Contact> &contacts)
{
    IndexRecherche index;
    // The joined length is measured first, so that the text grows without reallocating.
    qsizetype taille = 0;
    for (const Contact &c : contacts)
        taille += c.cleRecherche.size() + 1;
    index.texte.reserve(taille);
    index.debuts.reserve(size_t(contacts.size()));
    for (const Contact &c : contacts) {
        index.debuts.push_back(index.texte.size());
        index.texte += c.cleRecherche;
        // The separator keeps a match from running over two contacts. Keys "ab" and "cd" give six
        // characters and the starts 0 and 3. An empty key still takes one place, so the starts
        // strictly increase.
        index.texte += QChar(0x0001);
    }
    for (const QChar c : std::as_const(index.texte))
        if (c.unicode() < 256)
            ++index.frequences[c.unicode()];
    return index;
}

QList<Contact> ChoixClient::propositions(const QList<Contact> &contacts, const QString &texte,
                                         const QString &nomCourant)
{
    return propositions(contacts, IndexRecherche::construire(contacts), texte, nomCourant);
}

QList<Contact> ChoixClient::propositions(const QList<Contact> &contacts,
                                         const IndexRecherche &index, const QString &texte,
                                         const QString &nomCourant)
{
    const QString q = Normalisation::cle(Normalisation::sansBlancs(texte));
    // The second test is on the raw text: the unchanged name proposes nothing, but the same name
    // typed in another case does search.
    if (q.isEmpty() || texte == nomCourant)
        return {};
    // Names that begin with the text first, in the order given.
    QList<Contact> debuts;
    std::vector<bool> pris(size_t(contacts.size()), false);
    for (qsizetype i = 0; i < contacts.size() && debuts.size() < maximum; ++i) {
        const Contact &c = contacts.at(i);
        // The first letter weeds out nearly every name before the full comparison.
        if (!c.cleTri.isEmpty() && c.cleTri.front() == q.front() && !c.codeCommenceParX()
            && c.cleTri.startsWith(q)) {
            debuts.append(c);
            // Marked by position, so that the second pass does not propose the contact twice.
            pris[size_t(i)] = true;
        }
    }
    // An index of another length was not built from this list and its positions could run past the
    // end, so only the names already found are returned.
    if (debuts.size() >= maximum || size_t(contacts.size()) != index.debuts.size())
        return debuts;
    // Then the keys that contain it: one scan of the joined keys, a match placed by its start.
    QList<Contact> contiennent;
    qsizetype depuis = 0;
    // The scan looks for the text's rarest letter with the vectorised character search, then
    // compares the whole text around each hit.
    const QStringView texteIndex(index.texte);
    const QStringView motif(q);
    qsizetype rare = 0;
    // A letter beyond Latin-1 is not counted and reads as 0, so it passes for the rarest. The
    // choice affects speed only: whichever letter leads the scan, the same matches are found.
    const auto frequence = [&](QChar c) {
        return c.unicode() < 256 ? index.frequences[c.unicode()] : 0;
    };
    for (qsizetype k = 1; k < motif.size(); ++k)
        if (frequence(motif[k]) < frequence(motif[rare]))
            rare = k;
    // Gives the first match starting at `de` or later, or -1. The letter sits `rare` places into
    // the text, so the scan starts that much further and a hit steps back by as much: with
    // "dupont" led by its "p", a hit at 12 is compared from 10.
    const auto chercher = [&](qsizetype de) -> qsizetype {
        for (qsizetype h = texteIndex.indexOf(motif[rare], de + rare); h >= 0;
             h = texteIndex.indexOf(motif[rare], h + 1))
            if (texteIndex.mid(h - rare).startsWith(motif))
                return h - rare;
        return -1;
    };
    while (contiennent.size() < maximum - debuts.size()) {
        const qsizetype trouve = chercher(depuis);
        if (trouve < 0)
            break;
        // The first start beyond the match belongs to the next contact, so the one before it owns
        // the match. With starts 0 and 3, a match at 1 gives contact 0, and a match at 4 gives
        // contact 1, where `suivant` is end().
        const auto suivant = std::upper_bound(index.debuts.begin(), index.debuts.end(), trouve);
        const size_t i = size_t(suivant - index.debuts.begin()) - 1;
        // Go on after this contact's key: one proposal per contact.
        depuis = suivant == index.debuts.end() ? index.texte.size() : *suivant;
        const Contact &c = contacts.at(qsizetype(i));
        // A contact passed over here has still moved `depuis` forward, so the loop always
        // advances.
        if (!pris[i] && !c.codeCommenceParX())
            contiennent.append(c);
    }
    debuts.append(contiennent);
    return debuts;
}

QString ChoixClient::details(const Contact &c)
{
    QStringList lieu;
    // Empty parts are dropped before joining, so no stray space or dot remains: a town and a type
    // alone give "Lyon · Client".
    for (const QString &t : {c.codePostal, c.ville})
        if (!t.isEmpty())
            lieu.append(t);
    QStringList parties;
    for (const QString &t : {c.prenom, lieu.join(u' '), c.type})
        if (!t.isEmpty())
            parties.append(t);
    return parties.join(u" · "_s);
}

void ChoixClient::setNomCourant(const QString &nom)
{
    m_nomCourant = nom;
    // Typing in progress is not overwritten; focusOutEvent() shows the new name later.
    if (!hasFocus())
        setText(nom);
}

void ChoixClient::setContacts(QList<Contact> contacts)
{
    // The same list (shared by its copies) keeps its index.
    if (contacts.constData() == m_contacts.constData() && contacts.size() == m_contacts.size())
        return;
    m_contacts = std::move(contacts);
    m_index = IndexRecherche::construire(m_contacts);
}

bool ChoixClient::ouvert() const
{
    return m_popup && m_popup->isVisible();
}

void ChoixClient::rechercher(const QString &texte)
{
    m_propositions = propositions(m_contacts, m_index, texte, m_nomCourant);
    m_surlignee = 0;
    m_modele->clear();
    for (const Contact &c : std::as_const(m_propositions)) {
        auto *item = new QStandardItem(c.nom);
        item->setData(details(c), roleDetails);
        item->setData(c.estUneSociete, roleSociete);
        m_modele->appendRow(item);
    }
    if (m_propositions.isEmpty())
        fermer();
    else
        montrer();
    // Does nothing when there are no proposals, row 0 being out of range.
    surligner(0);
}

void ChoixClient::montrer()
{
    QStyleOptionViewItem option;
    option.initFrom(m_vue);
    const int rangee = m_vue->itemDelegate()->sizeHint(option, m_modele->index(0, 0)).height();
    // The 10 is the layout's top and bottom margins. Three rows of 44 give 142; eight would give
    // 362 and are held to 360, the list then scrolling.
    const int hauteur = std::min(rangee * int(m_propositions.size()) + 10, 360);
    m_popup->resize(400, hauteur);
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
}

void ChoixClient::fermer()
{
    if (m_popup)
        m_popup->hide();
}

void ChoixClient::surligner(int index)
{
    // Refusing a row outside the proposals keeps m_surlignee usable by Return.
    if (index < 0 || index >= m_propositions.size())
        return;
    m_surlignee = index;
    // Each row is rewritten, which also clears the previous highlight.
    for (int i = 0; i < m_modele->rowCount(); ++i)
        m_modele->item(i)->setData(i == index, roleSurlignee);
    m_vue->scrollTo(m_modele->index(index, 0));
}

void ChoixClient::selectionner(const Contact &contact)
{
    // setText does not count as typing: no search starts from the chosen name.
    setText(contact.nom);
    fermer();
    m_propositions.clear();
    m_modele->clear();
    if (m_choisir)
        m_choisir(contact);
}

bool ChoixClient::eventFilter(QObject *objet, QEvent *event)
{
    // From here on, true stops the key and false lets QLineEdit have it.
    if (objet != this || event->type() != QEvent::KeyPress)
        return QLineEdit::eventFilter(objet, event);
    const auto *e = static_cast<QKeyEvent *>(event);
    const bool montre = ouvert();
    switch (e->key()) {
    case Qt::Key_Down:
        // On an open pop-up the highlight stops at the last row. On a closed one, Down searches
        // with the text already there, which opens it if something matches.
        if (montre)
            surligner(std::min(m_surlignee + 1, int(m_propositions.size()) - 1));
        else
            rechercher(text());
        return true;
    case Qt::Key_Up:
        if (!montre)
            return false;
        surligner(std::max(m_surlignee - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (montre && m_surlignee >= 0 && m_surlignee < m_propositions.size()) {
            selectionner(m_propositions.at(m_surlignee));
            return true;
        }
        return false;
    case Qt::Key_Escape:
        if (!montre)
            return false;
        fermer();
        setText(m_nomCourant);
        return true;
    default:
        return QLineEdit::eventFilter(objet, event);
    }
}

void ChoixClient::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    // Only the first show resets the text and may take the focus; a field hidden and shown again
    // keeps what it holds.
    if (std::exchange(m_montre, true))
        return;
    setText(m_nomCourant);
    // With `this` as the timer's context, the call is dropped if the field is destroyed first.
    if (m_focusInitial)
        QTimer::singleShot(150, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void ChoixClient::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A click on a proposal within this delay still chooses it.
    QTimer::singleShot(200, this, [this] {
        // The focus came back within the delay, so the typing goes on undisturbed.
        if (hasFocus())
            return;
        fermer();
        // A chosen name stays only if the owner has passed it to setNomCourant() by now; otherwise
        // the former one returns.
        setText(m_nomCourant);
    });
}

#include "moc_ChoixClient.cpp"
