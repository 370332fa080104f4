/*
 * Lays out the merge dialog and keeps it in step with the FusionRepertoire object it owns. The
 * cards are built once, from the candidates present at opening. A click on a card only calls
 * choisir; the state then emits change, and actualiser refreshes the cards, error line, activity
 * indicator and button from the getters. The counts are requested at the first show, the merge is
 * launched through EnregistrementsEnVol, and terminee accepts the dialog.
 */
#include "repertoire/FusionRepertoireView.h"

#include "gestion/EnregistrementsEnVol.h"
#include "repertoire/LigneMessage.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/TexteSecondaire.h"

#include "TacheDetachee.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One candidate: a framed, clickable card (accent border when it is the record kept).
class CarteFusion : public QFrame
{
public:
    // The texts are child labels, while the border and the badge background are drawn in
    // paintEvent. The mark and the links line stay blank until the first definir.
    CarteFusion(const Contact &c, std::function<void()> clic, QWidget *parent)
        : QFrame(parent), m_clic(std::move(clic))
    {
        setCursor(Qt::PointingHandCursor);
        auto *ligne = new QHBoxLayout(this);
        ligne->setContentsMargins(10, 10, 10, 10);
        ligne->setSpacing(10);
        m_marque = new QLabel(this);
        ligne->addWidget(m_marque, 0, Qt::AlignTop);
        auto *pile = new QVBoxLayout;
        pile->setSpacing(3);
        auto *haut = new QHBoxLayout;
        // A carriage return in the name becomes a space, so that it does not break the card's
        // title line.
        auto *nom = new QLabel(QString(c.nom).replace(u'\r', u' '), this);
        // Plain text, so a name that happens to look like markup is shown as written.
        nom->setTextFormat(Qt::PlainText);
        QFont f = nom->font();
        f.setWeight(QFont::DemiBold);
        nom->setFont(f);
        haut->addWidget(nom);
        m_badge = new QLabel(u"gardée"_s, this);
        m_badge->setContentsMargins(6, 0, 6, 0);
        QFont petit = m_badge->font();
        petit.setPointSizeF(petit.pointSizeF() * 0.85);
        m_badge->setFont(petit);
        haut->addWidget(m_badge);
        haut->addStretch();
        pile->addLayout(haut);
        // Line breaks become commas to hold the address on one line: "1 rue A", a carriage return
        // and "Ville" give "1 rue A, Ville".
        const QString adresse =
            c.adresseComplete().replace(u'\r', u", "_s).replace(u'\n', u", "_s);
        if (!adresse.isEmpty())
            pile->addWidget(secondaire(adresse));
        QStringList coordonnees;
        // Empty values are left out before joining, so a contact with only a phone number shows no
        // stray separator.
        for (const QString &t : {c.premierEmail(), c.premierTelephone()})
            if (!t.isEmpty())
                coordonnees.append(t);
        if (!coordonnees.isEmpty())
            pile->addWidget(secondaire(coordonnees.join(u" · "_s)));
        m_liens = secondaire(QString());
        pile->addWidget(m_liens);
        ligne->addLayout(pile, 1);
    }

    void definir(bool gardee, const QString &liens)
    {
        // Kept for paintEvent, which draws from it; the update() at the end is needed because
        // changing the labels alone would not be sure to repaint the border.
        m_gardee = gardee;
        const QColor accent = palette().color(QPalette::Highlight);
        const QString symbole = gardee ? u"largecircle.fill.circle"_s : u"circle"_s;
        m_marque->setPixmap(
            Icones::icone(symbole, gardee ? accent : couleurTexteSecondaire(palette())).pixmap(16, 16));
        m_badge->setVisible(gardee);
        m_liens->setText(liens);
        update();
    }
    QString texteLiens() const { return m_liens->text(); }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Acts on release, and only if the pointer is still inside the card, so a press can be
        // given up by dragging away. The labels let mouse events through to the card, so a click
        // on the text counts too.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_clic();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette().color(QPalette::Highlight);
        QColor trait = m_gardee ? accent : couleurTexteSecondaire(palette());
        if (!m_gardee)
            trait.setAlphaF(0.3);
        p.setPen(QPen(trait, 1));
        // The half-pixel inset centres the one-pixel pen on pixel centres and keeps the line
        // inside the widget: a card 100 wide gets its edges at 0.5 and 99.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // A parent paints before its children, so this background ends up under the badge text. A
        // radius of half the height rounds the ends fully: 9 for a badge 18 high.
        if (m_gardee && m_badge->isVisible()) {
            QColor fond = accent;
            fond.setAlphaF(0.2);
            p.setPen(Qt::NoPen);
            p.setBrush(fond);
            const QRect r = m_badge->geometry();
            p.drawRoundedRect(r, r.height() / 2.0, r.height() / 2.0);
        }
    }

private:
    QLabel *secondaire(const QString &texte)
    {
        auto *l = new QLabel(texte, this);
        l->setTextFormat(Qt::PlainText);
        rendreSecondaire(l);
        return l;
    }

    std::function<void()> m_clic;
    QLabel *m_marque = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_liens = nullptr;
    bool m_gardee = false;
};

} // namespace

// The state is a child of the dialog and is destroyed with it; a merge still running then goes on
// with its own copies.
FusionRepertoireView::FusionRepertoireView(QSet<qint64> ids,
                                           FusionRepertoire::Environnement environnement,
                                           QWidget *parent)
    : QDialog(parent), m_etat(new FusionRepertoire(std::move(ids), std::move(environnement), this))
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(620);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(20, 20, 20, 20);
    pile->setSpacing(12);
    m_titre = new QLabel(m_etat->titre(), this);
    QFont f = m_titre->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    m_titre->setFont(f);
    setWindowTitle(m_titre->text());
    pile->addWidget(m_titre);
    auto *explication = new QLabel(
        u"Choisissez la fiche à garder. Elle reçoit ce qui lui manque des autres (champs vides, "
        u"infos, téléphones, données), leurs commentaires et types ; toutes les fiches liées aux "
        u"autres, même supprimées, lui sont rattachées. Les autres fiches passent à la corbeille."_s,
        this);
    explication->setWordWrap(true);
    rendreSecondaire(explication);
    pile->addWidget(explication);

    auto *defilement = new QScrollArea(this);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    auto *contenu = new QWidget(defilement);
    m_lignes = new QVBoxLayout(contenu);
    m_lignes->setContentsMargins(0, 0, 0, 0);
    m_lignes->setSpacing(8);
    defilement->setWidget(contenu);
    pile->addWidget(defilement, 1);
    construireLignes();
    // Measured once the rows exist, otherwise the hint would ignore them. Content 90 high gets a
    // minimum of 160, 300 stays 300, and 900 is held to 420 and scrolls.
    const int hauteur = contenu->sizeHint().height();
    defilement->setMinimumHeight(std::clamp(hauteur, 160, 420));
    defilement->setMaximumHeight(420);

    m_erreur = new LigneMessage(this);
    pile->addWidget(m_erreur);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    m_activite = new IndicateurActivite(this, 16);
    boutons->addWidget(m_activite);
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    // Buttons in a dialog are auto-default in Qt, so with the focus here Enter would cancel;
    // turning that off leaves Enter to the merge button.
    annuler->setAutoDefault(false);
    m_fusionner = new QPushButton(u"Fusionner"_s, this);
    m_fusionner->setDefault(true);
    boutons->addWidget(annuler);
    boutons->addWidget(m_fusionner);
    pile->addLayout(boutons);

    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    // With m_etat as context object, the connection ends together with the state that the lambda
    // uses.
    connect(m_fusionner, &QPushButton::clicked, m_etat,
            [this] { EnregistrementsEnVol::shared().lancer(m_etat, m_etat->fusionner()); });
    connect(m_etat, &FusionRepertoire::change, this, &FusionRepertoireView::actualiser);
    connect(m_etat, &FusionRepertoire::terminee, this, &QDialog::accept);
    // No change signal has been emitted yet, so this first pass sets the marks, badges, links
    // texts and button.
    actualiser();
}

void FusionRepertoireView::construireLignes()
{
    for (const Contact &c : m_etat->fiches()) {
        // Copied for the lambda, because the loop's reference does not live until the click.
        // Candidates hold each id once, so no card replaces another in m_parId.
        const qint64 id = c.id;
        auto *carte = new CarteFusion(c, [this, id] { m_etat->choisir(id); }, m_lignes->parentWidget());
        m_lignes->addWidget(carte);
        m_parId.insert(id, carte);
    }
    // Takes up the spare height, so a few cards stay together at the top.
    m_lignes->addStretch();
}

QWidget *FusionRepertoireView::ligne(qint64 id) const
{
    // Null for an id that has no card.
    return m_parId.value(id);
}

void FusionRepertoireView::actualiser()
{
    // The cast holds because construireLignes puts nothing but CarteFusion in the map; the header
    // can only name QWidget, as the card class is local to this file.
    for (auto it = m_parId.cbegin(); it != m_parId.cend(); ++it)
        static_cast<CarteFusion *>(it.value())
            ->definir(it.key() == m_etat->garder(),
                      FusionRepertoire::texteLiens(m_etat->liens(), it.key()));
    m_erreur->afficher(m_etat->erreur());
    m_activite->setVisible(m_etat->enCours());
    // Asks for the candidates again, so the button follows the contacts loaded now and not those
    // present when the cards were built.
    m_fusionner->setEnabled(m_etat->peutFusionner());
}

void FusionRepertoireView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; exchange returns the former value, so the request
    // leaves on the first show only.
    if (!std::exchange(m_charge, true))
        lancerDetache(m_etat->chargerLiens());
}

#include "moc_FusionRepertoireView.cpp"
