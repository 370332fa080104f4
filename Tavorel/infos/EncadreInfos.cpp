/*
 * Builds a tabbed box of editors for the Infos fields described by an InfosEdition, which holds
 * the values. The pages are rebuilt whole whenever the edition reports a load, and what the user
 * enters goes straight back to the edition under the field's key. Value lists for text fields are
 * fetched separately once the box is shown, kept in m_enumerations and handed to the menus already
 * built or built later. The tab list, the row of titles and the page stack share one order, so an
 * index in one is valid in the others. Link fields ask the service for their target, then open a
 * window or an alert.
 */
#include "infos/EncadreInfos.h"

#include "commun/Alerte.h"
#include "commun/CadreArrondi.h"
#include "commun/FenetresValeurs.h"
#include "commun/Icone4D.h"
#include "commun/Icones.h"
#include "commun/MenuChevron.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteEnClair.h"
#include "gestion/BarreOngletsTexte.h"
#include "gestion/BoutonAere.h"
#include "infos/InfosEdition.h"
#include "infos/InfosService.h"

#include "APIError.h"
#include "AppelAction.h"
#include "Pliage.h"
#include "TacheDetachee.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *etiquette(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte + u" :"_s, parent);
    // A field name that looks like markup is shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setFixedWidth(150);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

QScrollArea *defilement(QWidget *contenu)
{
    auto *zone = new QScrollArea;
    zone->setWidgetResizable(true);
    zone->setFrameShape(QFrame::NoFrame);
    zone->setWidget(contenu);
    zone->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the content's background filling on; earlier, it would
    // be undone.
    contenu->setAutoFillBackground(false);
    return zone;
}

QGridLayout *grille(QWidget *page)
{
    auto *g = new QGridLayout(page);
    g->setContentsMargins(10, 10, 10, 10);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    // Rows keep to the top left instead of spreading over the height of a page with few fields.
    g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return g;
}

// The names of the server's value lists; none when the reply holds no list of texts.
std::optional<QStringList> lireNoms(const QJsonObject &reponse)
{
    const QJsonValue noms = reponse.value(u"noms");
    if (!noms.isArray())
        return std::nullopt;
    QStringList r;
    for (const QJsonValue &n : noms.toArray()) {
        // One entry that is not text makes the whole reply unreadable, rather than giving a
        // shortened list.
        if (!n.isString())
            return std::nullopt;
        r.append(n.toString());
    }
    return r;
}

// The labels of one value list, empty ones dropped; none for a null reply or one with a value
// without its "libelle" text (the whole reply is then unreadable).
std::optional<QStringList> lireValeurs(const QJsonValue &reponse)
{
    if (!reponse.isObject())
        return std::nullopt;
    const QJsonValue valeurs = reponse.toObject().value(u"valeurs");
    // No "valeurs" means a list without values, which is a valid answer; a value of another type
    // than an array is not.
    if (valeurs.isUndefined() || valeurs.isNull())
        return QStringList();
    if (!valeurs.isArray())
        return std::nullopt;
    QStringList r;
    for (const QJsonValue &v : valeurs.toArray()) {
        const QJsonValue libelle = v.toObject().value(u"libelle");
        if (!libelle.isString())
            return std::nullopt;
        if (!libelle.toString().isEmpty())
            r.append(libelle.toString());
    }
    return r;
}

bool estTexte(const ChampInfos &champ)
{
    // lireEnumerations asks for value lists for these types only.
    return champ.type == u'T' || champ.type == u'U' || champ.type == u'A';
}

bool estDesactive(const QString &choix)
{
    // Case is ignored but accents count: "désactivé" matches, "Desactive" does not.
    return QString::compare(choix, u"Désactivé"_s, Qt::CaseInsensitive) == 0;
}

// A type M field: one line per value with its remove button, then "Ajouter".
class EditeurListe : public QWidget
{
public:
    // Holds no values itself: each handler reads the list from the edition, changes one place and
    // writes it back, so the edition stays the single copy.
    EditeurListe(InfosEdition *edition, QString cle, QWidget *parent)
        : QWidget(parent), m_edition(edition), m_cle(std::move(cle))
    {
        m_colonne = new QVBoxLayout(this);
        m_colonne->setContentsMargins(0, 0, 0, 0);
        m_colonne->setSpacing(3);
        construire();
    }

private:
    // With the edition gone the list reads as empty, and the handlers' range checks then do
    // nothing.
    QStringList valeurs() const { return m_edition ? m_edition->multiples().value(m_cle) : QStringList(); }

    void construire()
    {
        // takeAt hands over the layout item, which must be deleted here; that does not delete its
        // widget. The widget goes by deleteLater because its own click may be what led here, and
        // is hidden at once so it doesn't linger over the new lines.
        while (QLayoutItem *item = m_colonne->takeAt(0)) {
            if (QWidget *w = item->widget())
                { w->hide(); w->deleteLater(); }
            delete item;
        }
        const QStringList liste = valeurs();
        for (qsizetype i = 0; i < liste.size(); ++i) {
            auto *rang = new QWidget(this);
            auto *h = new QHBoxLayout(rang);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(4);
            auto *champ = new QLineEdit(liste[i], rang);
            champ->setMinimumWidth(200);
            champ->setMaximumWidth(320);
            // Typing writes the list back without calling construire, which would replace the
            // field under the cursor.
            connect(champ, &QLineEdit::textEdited, this, [this, i](const QString &t) {
                QStringList l = valeurs();
                if (i < l.size() && m_edition) {
                    l[i] = t;
                    m_edition->definirMultiples(m_cle, l);
                }
            });
            auto *moins = new QToolButton(rang);
            moins->setAutoRaise(true);
            moins->setIcon(Icones::icone(u"minus.circle"_s));
            moins->setAccessibleName(u"Retirer"_s);
            connect(moins, &QToolButton::clicked, this, [this, i] {
                QStringList l = valeurs();
                if (i < l.size() && m_edition) {
                    l.removeAt(i);
                    m_edition->definirMultiples(m_cle, l);
                    // Queued, so the lines are replaced after the click on this button has been
                    // fully handled.
                    QMetaObject::invokeMethod(this, [this] { construire(); }, Qt::QueuedConnection);
                }
            });
            h->addWidget(champ);
            h->addWidget(moins);
            h->addStretch();
            m_colonne->addWidget(rang);
        }
        auto *ajouter = new QToolButton(this);
        ajouter->setAutoRaise(true);
        ajouter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        ajouter->setIcon(Icones::icone(u"plus"_s));
        ajouter->setText(u"Ajouter"_s);
        connect(ajouter, &QToolButton::clicked, this, [this] {
            if (!m_edition)
                return;
            QStringList l = valeurs();
            // The new line is stored as an empty value first; construire then draws it from the
            // list like the others.
            l.append(QString());
            m_edition->definirMultiples(m_cle, l);
            construire();
        });
        m_colonne->addWidget(ajouter, 0, Qt::AlignLeft);
    }

    // Guarded, as the edition is not owned here and may be deleted first.
    QPointer<InfosEdition> m_edition;
    QString m_cle;
    QVBoxLayout *m_colonne;
};

} // namespace

EncadreInfos::EncadreInfos(InfosEdition *edition, Options options, QWidget *parent)
    : QWidget(parent), m_edition(edition), m_options(std::move(options))
{
    auto *interieur = new QWidget;
    auto *colonne = new QVBoxLayout(interieur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // Must be set before reconstruire(), which fills this widget's layout.
    m_contenu = interieur;
    auto *cadre = new CadreArrondi(interieur, 6, this);
    auto *tout = new QVBoxLayout(this);
    tout->setContentsMargins(0, 0, 0, 0);
    tout->addWidget(cadre);
    setMinimumWidth(420);
    setMinimumHeight(m_options.compact ? 150 : 230);
    // The height is held between 150 and 160 when compact and between 230 and 260 otherwise; with
    // pleineHauteur only the minimum remains.
    if (!m_options.pleineHauteur)
        setMaximumHeight(m_options.compact ? 160 : 260);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    if (m_options.premier)
        m_options.premier->setParent(this);
    // A hidden box rebuilds its pages but asks for no value list; showEvent makes up for it when
    // the box appears.
    if (m_edition)
        connect(m_edition, &InfosEdition::chargee, this, [this] {
            reconstruire();
            if (isVisible())
                chargerEnumerations();
        });
    reconstruire();
}

void EncadreInfos::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at every showing; chargerEnumerations returns early while the tabs are those last asked
    // for.
    chargerEnumerations();
}

std::optional<QString> EncadreInfos::nomEnumeration(const QString &champ,
                                                    const std::optional<QStringList> &noms)
{
    // No list of names could be read: the field's own name is tried as the list's name.
    if (!noms)
        return champ;
    const QString plie = Pliage::casseEtAccents(champ);
    // Equality gets a full pass before containment. For field "Ville" and names "Villes", "Ville",
    // the answer is "Ville" although "Villes" comes first; with "Villes" alone, containment gives
    // "Villes". No match means no list for the field.
    for (const QString &n : *noms)
        if (Pliage::casseEtAccents(n) == plie)
            return n;
    for (const QString &n : *noms)
        if (Pliage::casseEtAccents(n).contains(plie))
            return n;
    return std::nullopt;
}

QCoro::Task<std::optional<EncadreInfos::Enumerations>>
EncadreInfos::lireEnumerations(qint64 societe, QList<OngletInfos> onglets)
{
    // A set, so a field name present in several tabs is asked for once.
    QSet<QString> champs;
    for (const OngletInfos &o : onglets)
        for (const ChampInfos &c : o.champs)
            if (estTexte(c))
                champs.insert(c.nom);
    // No text field gives none, unlike an empty map: the caller then keeps the menus it has, where
    // an empty map would clear them.
    if (champs.isEmpty())
        co_return std::nullopt;

    const APIEndpoint point = APIEndpoint::listes();
    std::optional<QStringList> noms;
    try {
        const QString action = u"noms"_s;
        QCoro::Task<QJsonObject> appel = lectureAction<QJsonObject>(point, societe, action);
        noms = lireNoms(co_await std::move(appel));
    } catch (...) {
        // Without the names, each field's own name is asked for.
    }
    Enumerations r;
    // Lists are asked for one after the other. A failed or unreadable reply leaves out its own
    // field and the loop goes on.
    for (const QString &champ : std::as_const(champs)) {
        const std::optional<QString> nom = nomEnumeration(champ, noms);
        if (!nom)
            continue;
        Formulaire formulaire;
        formulaire.insert(u"nom"_s, *nom);
        formulaire.insert(u"genre"_s, QString());
        try {
            const QString action = u"liste"_s;
            QCoro::Task<QJsonValue> appel =
                lectureAction<QJsonValue>(point, societe, action, formulaire);
            // Stored under the field's name, not the list's, because the menus look their values
            // up by field.
            if (const std::optional<QStringList> valeurs = lireValeurs(co_await std::move(appel)))
                r.insert(champ, *valeurs);
        } catch (...) {
            // That field goes without a menu.
        }
    }
    co_return r;
}

void EncadreInfos::chargerEnumerations()
{
    if (!m_edition)
        return;
    const QList<OngletInfos> onglets = m_edition->onglets();
    if (m_ongletsEnumeres == onglets)
        return;
    // Recorded before the reply comes, so showing the box again meanwhile does not send the same
    // requests twice.
    m_ongletsEnumeres = onglets;
    const TacheCle::Jeton jeton = m_tacheEnumerations.demarrer();
    QPointer<EncadreInfos> moi(this);
    // The lambda captures nothing and takes its data as parameters: a coroutine keeps its
    // parameters in its frame, while captures would die with the temporary lambda at the first
    // suspension.
    lancerDetache([](QPointer<EncadreInfos> moi, TacheCle::Jeton jeton, qint64 societe,
                     QList<OngletInfos> onglets) -> QCoro::Task<> {
        QCoro::Task<std::optional<Enumerations>> lecture = lireEnumerations(societe, onglets);
        const std::optional<Enumerations> lues = co_await std::move(lecture);
        // The box may be gone, or the token no longer hold, once the reply arrives; the result is
        // then dropped without a signal.
        if (!moi || !jeton)
            co_return;
        // A set of tabs without a text field keeps the menus of the earlier one.
        if (lues) {
            // Kept as well as installed, so that pages rebuilt later get their menus without a new
            // request.
            moi->m_enumerations = *lues;
            moi->installerMenus();
        }
        // Emitted even when there was nothing to ask for.
        Q_EMIT moi->enumerationsChargees();
    }(moi, jeton, m_edition->societe(), onglets));
}

void EncadreInfos::installerMenus()
{
    for (const MenuChamp &m : std::as_const(m_menus))
        if (m.menu)
            m.menu->definirChoix(m_enumerations.value(m.nom));
}

QList<std::pair<int, QString>> EncadreInfos::listeOnglets() const
{
    return m_liste;
}

int EncadreInfos::ongletCourant() const
{
    // A chosen tab that is not in the list falls back to the first one without forgetting the
    // choice: with 7 chosen and tabs 3 and 5 the answer is 3, and 7 again once a rebuild brings it
    // back.
    for (const auto &[id, titre] : m_liste)
        if (id == m_onglet)
            return id;
    return m_liste.isEmpty() ? m_onglet : m_liste.first().first;
}

void EncadreInfos::choisirOnglet(int id)
{
    // Stored even when the list lacks it; the loop then selects the tab that ongletCourant falls
    // back to.
    m_onglet = id;
    for (qsizetype i = 0; i < m_liste.size(); ++i)
        if (m_liste[i].first == ongletCourant()) {
            if (m_pages)
                m_pages->setCurrentIndex(int(i));
            if (m_rang)
                m_rang->definirChoix(int(i));
        }
}

QWidget *EncadreInfos::page(int id) const
{
    // Relies on the pages being stacked in the order of m_liste. Without pages, or for an unknown
    // id, the result is null.
    for (qsizetype i = 0; i < m_liste.size(); ++i)
        if (m_liste[i].first == id && m_pages)
            return m_pages->widget(int(i));
    return nullptr;
}

void EncadreInfos::reconstruire()
{
    auto *colonne = static_cast<QVBoxLayout *>(m_contenu->layout());
    // The caller's widget sits inside an old page. It is taken out before the pages are deleted,
    // or it would be destroyed with them.
    if (m_options.premier)
        m_options.premier->setParent(this);
    while (QLayoutItem *item = colonne->takeAt(0)) {
        // The old widgets are hidden now and deleted later, since a rebuild may start from a
        // signal of one of them.
        if (QWidget *w = item->widget())
            { w->hide(); w->deleteLater(); }
        delete item;
    }
    // The old row and stack still exist until the event loop deletes them; null pointers keep the
    // other methods from using them.
    m_rang = nullptr;
    m_pages = nullptr;
    m_liste.clear();
    m_menus.clear();

    QList<OngletInfos> visibles;
    if (m_edition)
        for (const OngletInfos &o : m_edition->onglets())
            if (!m_options.filtre || m_options.filtre(o))
                visibles.append(o);
    // Fixed order: the caller's widget, the tabs that pass the filter, then the other infos.
    if (m_options.premier)
        m_liste.append({idPremier, m_options.titrePremier});
    for (const OngletInfos &o : visibles)
        m_liste.append({o.id, o.nom});
    if (m_options.autresInfos)
        m_liste.append({idAutres, u"Autres infos"_s});

    if (m_liste.isEmpty()) {
        // A load error is shown in preference to the message that no tab is set up.
        QString texte = m_edition && m_edition->erreur()
                            ? *m_edition->erreur()
                            : u"Aucune information paramétrée (documents « Infos "_s +
                                  (m_edition ? m_edition->table() : QString()) + u" »)."_s;
        auto *vide = new QLabel(texte, m_contenu);
        vide->setObjectName(u"aucuneInfo"_s);
        vide->setTextFormat(Qt::PlainText);
        vide->setWordWrap(true);
        vide->setForegroundRole(QPalette::PlaceholderText);
        vide->setContentsMargins(10, 10, 10, 10);
        colonne->addWidget(vide, 0, Qt::AlignTop);
        colonne->addStretch();
        vide->show();
        // Leaves m_rang and m_pages null, which is why choisirOnglet and page test them.
        return;
    }

    m_rang = new RangOngletsTexte(m_contenu);
    QStringList titres;
    for (const auto &[id, titre] : m_liste)
        titres.append(titre);
    m_rang->definirTitres(titres);
    // The titles sit in a scroll area without visible bars, so a long row of tabs does not force
    // the box to widen.
    auto *barre = new QScrollArea(m_contenu);
    barre->setWidgetResizable(true);
    barre->setWidget(m_rang);
    barre->setFrameShape(QFrame::NoFrame);
    barre->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    barre->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured once the titles are set, because the row's size hint depends on them.
    barre->setFixedHeight(m_rang->sizeHint().height() + 4);
    barre->setContentsMargins(6, 4, 6, 0);
    barre->viewport()->setAutoFillBackground(false);
    barre->setAutoFillBackground(false);
    m_rang->setAutoFillBackground(false);
    colonne->addWidget(barre);
    auto *trait = new QFrame(m_contenu);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Plain);
    trait->setForegroundRole(QPalette::Mid);
    colonne->addWidget(trait);

    m_pages = new QStackedWidget(m_contenu);
    // Pages are added in the order of m_liste, one for each entry, so that indexes agree. This
    // needs the visible tabs' ids to be distinct from each other and from idPremier and idAutres.
    for (const auto &[id, titre] : m_liste) {
        if (id == idPremier) {
            auto *hote = new QWidget;
            auto *v = new QVBoxLayout(hote);
            v->setContentsMargins(10, 10, 10, 10);
            v->addWidget(m_options.premier);
            v->addStretch();
            // setParent hides a widget, so it has to be shown again in its new page.
            m_options.premier->show();
            m_pages->addWidget(defilement(hote));
        } else if (id == idAutres) {
            m_pages->addWidget(pageAutres());
        } else {
            for (const OngletInfos &o : visibles)
                if (o.id == id)
                    m_pages->addWidget(pageOnglet(o));
        }
    }
    colonne->addWidget(m_pages, 1);
    connect(m_rang, &RangOngletsTexte::clique, this, [this](int index) {
        // The row reports a position; the id found there is what gets remembered, as positions can
        // shift at the next rebuild.
        if (index >= 0 && index < m_liste.size())
            choisirOnglet(m_liste[index].first);
    });
    // Puts the earlier choice back on the new row and stack.
    choisirOnglet(m_onglet);
    // Shown and laid out now, so that the box never shows a frame without its content.
    barre->show();
    trait->show();
    m_pages->show();
    colonne->activate();
}

QWidget *EncadreInfos::pageOnglet(const OngletInfos &onglet)
{
    auto *page = new QWidget;
    QGridLayout *g = grille(page);
    int rang = 0;
    for (const ChampInfos &champ : onglet.champs) {
        // A check box carries its own name, so its label column stays empty. A list field's label
        // is aligned with its first line rather than centred on the whole list.
        if (champ.type != u'B')
            g->addWidget(etiquette(champ.nom, page), rang, 0,
                         champ.type == u'M' ? Qt::AlignTop : Qt::Alignment());
        g->addWidget(editeur(onglet, champ), rang, 1, Qt::AlignLeft);
        ++rang;
    }
    g->setColumnStretch(1, 1);
    return defilement(page);
}

QWidget *EncadreInfos::pageAutres()
{
    // Read when the page is built; the values are labels, not editors, and change at the next
    // rebuild.
    const QList<InfosEdition::HorsOnglet> lignes =
        m_edition ? m_edition->infosHorsOnglets(m_options.autresInfos.value_or(QStringList()))
                  : QList<InfosEdition::HorsOnglet>();
    auto *page = new QWidget;
    if (lignes.isEmpty()) {
        auto *v = new QVBoxLayout(page);
        auto *vide = new QLabel(u"Aucune autre info sur cette fiche"_s, page);
        vide->setForegroundRole(QPalette::PlaceholderText);
        vide->setContentsMargins(10, 10, 10, 10);
        v->addWidget(vide, 0, Qt::AlignTop | Qt::AlignLeft);
        return page;
    }
    QGridLayout *g = grille(page);
    int rang = 0;
    for (const InfosEdition::HorsOnglet &l : lignes) {
        QLabel *e = etiquette(l.cle, page);
        e->setToolTip(TexteEnClair::riche((l.source == u"Données" ? u"Donnée « "_s : u"Info « "_s) + l.cle + u" »"_s));
        // Carriage returns become spaces, so they do not break the value into lines.
        auto *valeur = new QLabel(QString(l.valeur).replace(u'\r', u' '), page);
        valeur->setTextFormat(Qt::PlainText);
        valeur->setTextInteractionFlags(Qt::TextSelectableByMouse);
        valeur->setWordWrap(true);
        // Long values are cut at three text lines plus 2 pixels.
        valeur->setMaximumHeight(valeur->fontMetrics().lineSpacing() * 3 + 2);
        g->addWidget(e, rang, 0);
        g->addWidget(valeur, rang, 1);
        ++rang;
    }
    g->setColumnStretch(1, 1);
    return defilement(page);
}

QList<std::pair<QString, QString>> EncadreInfos::itemsChoix(const ChampInfos &champ,
                                                            const QString &valeur, bool groupes)
{
    // Keeps the spelling of the first choice that means disabled.
    std::optional<QString> desactive;
    for (const QString &c : champ.choix)
        if (estDesactive(c)) {
            desactive = c;
            break;
        }
    QList<std::pair<QString, QString>> items;
    // Pairs of label and stored value. Outside groups a blank entry stands for the empty value; in
    // groups "Désactivé" plays that part, unless the choices already have one.
    if (!groupes)
        items.append({u" "_s, QString()});
    else if (!desactive)
        items.append({u"Désactivé"_s, QString()});
    for (const QString &c : champ.choix)
        items.append({c, c});
    // A stored value that is no longer among the choices is added at the end: choices "Oui", "Non"
    // with value "Autre" give blank, "Oui", "Non", "Autre". The combo box can thus show it instead
    // of falling back to the first entry.
    if (!valeur.isEmpty() && !champ.choix.contains(valeur))
        items.append({valeur, valeur});
    return items;
}

QWidget *EncadreInfos::editeur(const OngletInfos &onglet, const ChampInfos &champ)
{
    const QString cle = champ.cle(onglet.source);
    InfosEdition *edition = m_edition;
    const QString valeur = edition ? edition->valeurs().value(cle) : QString();
    // Captures the key by value and a guarded pointer, since an editor may still send a change
    // after the edition is gone.
    const auto ecrire = [edition = QPointer(edition), cle](const QString &v) {
        if (edition)
            edition->definirValeur(cle, v);
    };

    if (champ.type == u'B') {
        auto *case_ = new QCheckBox(champ.nom);
        case_->setToolTip(TexteEnClair::riche(champ.nom));
        // Set before the connection below, so filling the box writes nothing; a value other than
        // "1" shows as unticked.
        case_->setChecked(valeur == u"1");
        connect(case_, &QCheckBox::toggled, this,
                [ecrire](bool coche) { ecrire(coche ? u"1"_s : u"0"_s); });
        return case_;
    }
    if (champ.type == u'S') {
        const bool groupes = edition && edition->table() == u"Groupes";
        auto *choix = new QComboBox;
        choix->setFixedWidth(260);
        const auto items = itemsChoix(champ, valeur, groupes);
        QString montre = valeur;
        // An empty value in a group is shown as the list's own disabled choice. This affects the
        // display alone: nothing is written until the user picks an entry.
        if (groupes && valeur.isEmpty())
            for (const QString &c : champ.choix)
                if (estDesactive(c)) {
                    montre = c;
                    break;
                }
        for (const auto &[libelle, v] : items)
            choix->addItem(libelle, v);
        // findData gives -1 for an absent value, which max turns into the first entry.
        choix->setCurrentIndex(std::max(0, choix->findData(montre)));
        // activated fires for a choice by the user, not for setCurrentIndex above.
        connect(choix, &QComboBox::activated, this,
                [choix, ecrire](int i) { ecrire(choix->itemData(i).toString()); });
        return choix;
    }
    if (champ.type == u'M')
        return new EditeurListe(edition, cle, nullptr);

    auto *texte = new QLineEdit(valeur);
    // textEdited fires for typing but not for setText, so filling the field in code does not write
    // to the edition.
    connect(texte, &QLineEdit::textEdited, this, ecrire);
    if (champ.type == u'D') {
        texte->setPlaceholderText(u"JJ/MM/AAAA"_s);
        texte->setFixedWidth(110);
        return texte;
    }
    if (champ.estNumerique()) {
        texte->setFixedWidth(110);
        texte->setAlignment(Qt::AlignRight);
        return texte;
    }
    texte->setMinimumWidth(200);
    texte->setMaximumWidth(360);
    auto *rang = new QWidget;
    auto *h = new QHBoxLayout(rang);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(texte);
    if (champ.type == u'R' || champ.type == u'P' || champ.type == u'O') {
        auto *ouvrir = new QToolButton(rang);
        ouvrir->setAutoRaise(true);
        ouvrir->setIcon(Icone4D::icone(u"modifier-petit"_s));
        ouvrir->setIconSize(QSize(16, 16));
        ouvrir->setToolTip(champ.type == u'R'   ? u"Ouvrir la fiche du répertoire"_s
                           : champ.type == u'P' ? u"Ouvrir la fiche produit"_s
                                                : u"Voir le compte"_s);
        BoutonAere::appliquer(ouvrir);
        const auto etat = [ouvrir, texte] {
            // Blank text counts as empty: there would be no code to look up.
            ouvrir->setEnabled(!texte->text().trimmed().isEmpty());
        };
        etat();
        // Listens to textChanged, not textEdited, to follow changes made by code too.
        connect(texte, &QLineEdit::textChanged, ouvrir, etat);
        connect(ouvrir, &QToolButton::clicked, this,
                [this, type = champ.type, texte] { ouvrirLien(type, texte->text()); });
        h->addWidget(ouvrir);
    } else {
        // Every text field but a code has its menu of values once a value list matches its name.
        auto *menu = new MenuChevron(rang);
        menu->setMasquerSiVide(true);
        menu->setToolTip(TexteEnClair::riche(u"Choisir dans la liste « "_s + champ.nom + u" »"_s));
        // Lists already fetched are used at once; otherwise the menu starts empty and
        // installerMenus fills it through the entry recorded below.
        menu->definirChoix(m_enumerations.value(champ.nom));
        // setText does not emit textEdited, so the value picked has to be written explicitly.
        menu->choisir = [texte, ecrire](const QString &v) {
            texte->setText(v);
            ecrire(v);
        };
        h->addWidget(menu);
        m_menus.append({menu, champ.nom});
    }
    h->addStretch();
    return rang;
}

std::optional<std::pair<QString, QString>>
EncadreInfos::issueLien(QChar type, const QString &texte, const std::optional<QString> &table,
                        std::optional<qint64> id, const std::optional<QString> &libelle)
{
    Q_UNUSED(type);
    // None means a window was opened and there is nothing to say; otherwise the pair is an alert's
    // title and text. A missing or non-positive id opens no window.
    if (id && *id > 0 && table == u"Répertoire"_s) {
        RegistreFenetres::shared().ouvrir(FenetreFicheContact{*id});
        return std::nullopt;
    }
    if (id && *id > 0 && table == u"Produits"_s) {
        RegistreFenetres::shared().ouvrir(FenetreProduit{*id, std::nullopt});
        return std::nullopt;
    }
    // An account opens no window: its label is shown, or the field's text when the reply has none.
    if (table == u"Plan Comptable"_s)
        return std::pair{u"Compte"_s, libelle.value_or(texte)};
    // Only the first word is quoted as the code: "401 Fournisseurs" gives "401", and blank text
    // gives an empty code.
    const QStringList mots = texte.split(u' ', Qt::SkipEmptyParts);
    return std::pair{u"Fiche introuvable"_s,
                     u"Aucune fiche avec le code « "_s + mots.value(0) + u" »."_s};
}

void EncadreInfos::ouvrirLien(QChar type, QString texte)
{
    // Read now, along with the origin, so that the request does not depend on the box or the
    // edition still being there.
    const qint64 societe = m_edition ? m_edition->societe() : 0;
    // The window's origin when it has one: nothing is asked once the session has left it.
    const std::optional<Origine> origine = m_edition ? m_edition->origine() : std::nullopt;
    QPointer<EncadreInfos> moi(this);
    // Passed as parameters, not captures, so that they live as long as the coroutine does.
    lancerDetache([](QPointer<EncadreInfos> moi, std::optional<Origine> origine, qint64 societe,
                     QChar type, QString texte) -> QCoro::Task<> {
        std::optional<std::pair<QString, QString>> alerte;
        try {
            QCoro::Task<LienInfos> appel =
                origine ? InfosService::shared().lien(*origine, QString(type), texte)
                        : InfosService::shared().lien(societe, QString(type), texte);
            const LienInfos lien = co_await std::move(appel);
            alerte = issueLien(type, texte, lien.table, lien.id, lien.libelle);
        } catch (...) {
            // A failed request ends in an alert as well, with its own title to tell it from a
            // record not found.
            alerte = std::pair{u"Fiche indisponible"_s, Alerte::messageEchec(std::current_exception())};
        }
        if (!alerte)
            co_return;
        // If the box was closed during the request the alert still appears, without a parent
        // window.
        auto *boite = new QMessageBox(moi ? moi->window() : nullptr);
        // open() does not wait for an answer, so the message box frees itself on closing.
        boite->setAttribute(Qt::WA_DeleteOnClose);
        boite->setWindowModality(Qt::ApplicationModal);
        Alerte::remplir(*boite, alerte->first, alerte->second);
        boite->open();
    }(moi, origine, societe, type, texte));
}

#include "moc_EncadreInfos.cpp"
