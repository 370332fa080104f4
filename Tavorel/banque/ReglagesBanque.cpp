/*
 * Edits the bank's categories and assignment rules in a two-tab dialog and sends both in one
 * request. m_regles is the reference for the rules: the row widgets write into it as the user
 * edits, and any change of structure rebuilds the grid from it. The categories live only in their
 * text field, which is parsed again at each rebuild and at saving. enregistrer() filters, checks,
 * serialises and then awaits the server; m_occupe blocks a second save and closing by the user
 * until the answer is back.
 */
#include "banque/ReglagesBanque.h"

#include "banque/ChoixTiersBanque.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Raccourcis.h"
#include "commun/TexteEnClair.h"
#include "gestion/EnregistrementsEnVol.h"

#include "APIError.h"
#include "TacheDetachee.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Covers LF, VT, FF and CR (0x0A to 0x0D), NEL (0x85), and the Unicode line and paragraph
// separators. CR LF counts as two breaks, which is harmless to listeCategories() because it drops
// the empty piece between them.
bool sautDeLigne(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The Unicode space category includes the no-break space, so that one is trimmed too.
bool blancHorizontal(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString chaineJson(const QString &t)
{
    QString r = u"\""_s;
    for (const QChar c : t) {
        switch (c.unicode()) {
        case u'"':
            r += u"\\\""_s;
            break;
        case u'\\':
            r += u"\\\\"_s;
            break;
        case u'/':
            r += u"\\/"_s;
            break;
        case u'\n':
            r += u"\\n"_s;
            break;
        case u'\r':
            r += u"\\r"_s;
            break;
        case u'\t':
            r += u"\\t"_s;
            break;
        case u'\b':
            r += u"\\b"_s;
            break;
        case u'\f':
            r += u"\\f"_s;
            break;
        default:
            if (c.unicode() < 0x20)
                r += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                r += c;
        }
    }
    return r + u'"';
}

const QString refusSaisie =
    u"Les motifs et catégories ne doivent contenir ni tabulation ni retour à la ligne."_s;

} // namespace

QStringList ReglagesBanque::listeCategories(const QString &texte)
{
    QStringList r;
    qsizetype debut = 0;
    // i runs up to the size itself, so the end of the text closes the last line as a break would.
    // "A", CR, LF, " B " yields "A", an empty piece that is dropped, then "B".
    for (qsizetype i = 0; i <= texte.size(); ++i) {
        if (i < texte.size() && !sautDeLigne(texte.at(i).unicode()))
            continue;
        QStringView morceau = QStringView(texte).mid(debut, i - debut);
        while (!morceau.isEmpty() && blancHorizontal(morceau.front()))
            morceau = morceau.mid(1);
        while (!morceau.isEmpty() && blancHorizontal(morceau.back()))
            morceau.chop(1);
        if (!morceau.isEmpty())
            r.append(morceau.toString());
        debut = i + 1;
    }
    return r;
}

QStringList ReglagesBanque::choixCategories(const QStringList &categories, const QString &propre)
{
    QStringList r;
    for (const QString &c : categories + QStringList{propre}) {
        // Composed form makes an accented letter typed as one character or as letter plus accent
        // compare equal, so the two spellings give one choice.
        const QString n = c.normalized(QString::NormalizationForm_C);
        if (!n.isEmpty() && !r.contains(n))
            r.append(n);
    }
    // Comparing QStrings directly would order by UTF-16 unit, placing a character such as U+1F600,
    // stored as 0xD83D 0xDE00, before U+FF01. The UCS-4 lists compare whole code points.
    std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) {
        return a.toUcs4() < b.toUcs4();
    });
    return r;
}

QString ReglagesBanque::texteTiers(const QList<TiersBanque> &tiers, const QString &code)
{
    for (const TiersBanque &t : tiers)
        if (t.code == code)
            return t.nom;
    // A code absent from the list is shown itself, so the rule's assignment stays visible.
    return code.isEmpty() ? u"Choisir…"_s : code;
}

QList<RegleBanque> ReglagesBanque::reglesEnvoyees(const QList<RegleBanque> &regles)
{
    QList<RegleBanque> r;
    // Trimming serves only the test: a pattern of two spaces is left out, while " loyer " is kept
    // with its spaces.
    for (const RegleBanque &regle : regles)
        if (!regle.motif.trimmed().isEmpty())
            r.append(regle);
    return r;
}

std::optional<QString> ReglagesBanque::verifier(const QStringList &categories,
                                                const QList<RegleBanque> &regles)
{
    // Only the tab is looked for here, because listeCategories() has already split at line breaks
    // and trimmed the ends; what can remain is a tab inside a name.
    for (const QString &c : categories)
        if (c.contains(u'\t'))
            return refusSaisie;
    const auto interdit = [](const QString &t) {
        return t.contains(u'\t') || t.contains(u'\n') || t.contains(u'\r');
    };
    for (const RegleBanque &r : regles)
        if (interdit(r.motif) || interdit(r.categorie) || interdit(r.tiers))
            return refusSaisie;
    return std::nullopt;
}

QString ReglagesBanque::jsonCategories(const QStringList &categories)
{
    QStringList elements;
    for (const QString &c : categories)
        elements.append(chaineJson(c));
    // An empty list gives "[]", so clearing the categories still sends a valid array.
    return u'[' + elements.join(u',') + u']';
}

// The order of the array is the order of the rules. The id is left out; it only ties the widgets
// to their rule within the dialog.
QString ReglagesBanque::jsonRegles(const QList<RegleBanque> &regles)
{
    QStringList elements;
    for (const RegleBanque &r : regles)
        elements.append(u"{\"motif\":"_s + chaineJson(r.motif) + u",\"categorie\":"_s +
                        chaineJson(r.categorie) + u",\"tiers\":"_s + chaineJson(r.tiers) + u'}');
    return u'[' + elements.join(u',') + u']';
}

ReglagesBanque::ReglagesBanque(Origine origine, const BanqueReponse &reponse, QWidget *parent)
    : QDialog(parent), m_origine(std::move(origine)), m_tiers(reponse.tiers),
      m_regles(reponse.regles)
{
    setWindowTitle(u"Réglages Banque"_s);
    setWindowModality(Qt::WindowModal);
    resize(850, 540);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(12);
    auto *titre = new QLabel(u"Réglages Banque"_s);
    QFont gras = titre->font();
    gras.setWeight(QFont::DemiBold);
    titre->setFont(gras);
    colonne->addWidget(titre);

    m_onglets = new QTabWidget;
    auto *pageRegles = new QWidget;
    auto *colRegles = new QVBoxLayout(pageRegles);
    auto *note = TexteEnClair::etiquette(
        u"La première règle dont le motif figure dans le libellé est proposée."_s);
    note->setForegroundRole(QPalette::PlaceholderText);
    colRegles->addWidget(note);
    auto *defilement = new QScrollArea;
    defilement->setWidgetResizable(true);
    m_lignes = new QWidget;
    auto *colLignes = new QVBoxLayout(m_lignes);
    m_grille = new QGridLayout;
    m_grille->setVerticalSpacing(8);
    colLignes->addLayout(m_grille);
    // The stretch takes the spare height, keeping a few rules together at the top of the scroll
    // area.
    colLignes->addStretch();
    defilement->setWidget(m_lignes);
    colRegles->addWidget(defilement, 1);
    auto *ajouter = new QPushButton(Icones::icone(u"plus"_s), u"Ajouter une règle"_s);
    ajouter->setObjectName(u"ajouterRegle"_s);
    connect(ajouter, &QPushButton::clicked, this, &ReglagesBanque::ajouterRegle);
    colRegles->addWidget(ajouter, 0, Qt::AlignLeft);
    m_onglets->addTab(pageRegles, u"Règles d’affectation"_s);

    auto *pageCategories = new QWidget;
    auto *colCategories = new QVBoxLayout(pageCategories);
    auto *noteCategories =
        TexteEnClair::etiquette(u"Une catégorie par ligne, dans l’ordre souhaité."_s);
    noteCategories->setForegroundRole(QPalette::PlaceholderText);
    colCategories->addWidget(noteCategories);
    m_categories = new QPlainTextEdit(reponse.categories.join(u'\n'));
    m_categories->setObjectName(u"categories"_s);
    colCategories->addWidget(m_categories, 1);
    m_onglets->addTab(pageCategories, u"Catégories"_s);
    colonne->addWidget(m_onglets, 1);
    // The rules offer the categories as typed, saved or not.
    connect(m_onglets, &QTabWidget::currentChanged, this, [this](int i) {
        // Connected after both pages are added: the first addTab() already changes the current
        // page, and a rebuild at that moment would read m_categories before it exists.
        if (i == 0)
            reconstruireRegles();
    });

    m_erreur = TexteEnClair::etiquette(QString());
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setStyleSheet(u"color: #d0312d"_s);
    m_erreur->hide();
    colonne->addWidget(m_erreur);

    auto *bas = new QHBoxLayout;
    auto *annuler = new QPushButton(u"Annuler"_s);
    connect(annuler, &QPushButton::clicked, this, &ReglagesBanque::reject);
    m_activite = new IndicateurActivite(this, 16);
    m_activite->hide();
    m_enregistrer = new QPushButton(u"Enregistrer"_s);
    m_enregistrer->setObjectName(u"enregistrer"_s);
    m_enregistrer->setDefault(true);
    connect(m_enregistrer, &QPushButton::clicked, this,
            [this] { EnregistrementsEnVol::shared().lancer(this, enregistrer()); });
    auto *raccourci = new QShortcut(Raccourcis::sequence(Commande::enregistrer), this);
    connect(raccourci, &QShortcut::activated, this, [this] {
        // The shortcut stays active while the button is disabled, so it checks the flag itself.
        if (!m_occupe)
            EnregistrementsEnVol::shared().lancer(this, enregistrer());
    });
    bas->addWidget(annuler);
    bas->addStretch();
    bas->addWidget(m_activite);
    bas->addWidget(m_enregistrer);
    colonne->addLayout(bas);
    // Comes last because it needs both the grid and the category field.
    reconstruireRegles();
}

void ReglagesBanque::setRegles(const QList<RegleBanque> &regles)
{
    m_regles = regles;
    reconstruireRegles();
}

QString ReglagesBanque::categories() const
{
    return m_categories->toPlainText();
}

void ReglagesBanque::setCategories(const QString &texte)
{
    m_categories->setPlainText(texte);
    reconstruireRegles();
}

// Recreates the header and the rows from m_regles. Typing a pattern or picking a category does not
// come through here, so the field being edited keeps its focus and cursor; adding, moving,
// deleting or choosing a tiers does.
void ReglagesBanque::reconstruireRegles()
{
    // A layout item does not own its widget, so both are deleted; otherwise the old fields would
    // remain children of m_lignes, still displayed.
    while (QLayoutItem *item = m_grille->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto entete = [this](const QString &t, int colonne) {
        auto *l = TexteEnClair::etiquette(t);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        m_grille->addWidget(l, 0, colonne);
    };
    entete(u"Motif"_s, 0);
    entete(u"Catégorie"_s, 1);
    entete(u"Tiers"_s, 2);
    const QStringList liste = listeCategories(categories());
    for (qsizetype i = 0; i < m_regles.size(); ++i) {
        const RegleBanque &r = m_regles.at(i);
        // The handlers capture the id rather than the position or a reference: rules move and the
        // list can reallocate, which would leave either pointing at the wrong place.
        const QUuid id = r.id;
        const int rang = int(i) + 1;
        auto *motif = new QLineEdit(r.motif);
        motif->setPlaceholderText(u"Texte du libellé"_s);
        motif->setFixedWidth(220);
        // textEdited fires for the user's typing only, not for text set by code.
        connect(motif, &QLineEdit::textEdited, this, [this, id](const QString &t) {
            for (RegleBanque &x : m_regles)
                if (x.id == id)
                    x.motif = t;
        });
        auto *categorie = new QComboBox;
        categorie->setFixedWidth(200);
        categorie->addItem(u"—"_s, QString());
        for (const QString &c : choixCategories(liste, r.categorie))
            categorie->addItem(c, c);
        // findData() returns -1 when nothing matches, and max() turns that into entry 0, the dash.
        categorie->setCurrentIndex(std::max(0, categorie->findData(r.categorie)));
        connect(categorie, &QComboBox::activated, this, [this, id, categorie](int k) {
            for (RegleBanque &x : m_regles)
                if (x.id == id)
                    x.categorie = categorie->itemData(k).toString();
        });
        auto *tiers = new QPushButton(texteTiers(m_tiers, r.tiers));
        tiers->setFlat(true);
        tiers->setStyleSheet(u"text-align: left"_s);
        connect(tiers, &QPushButton::clicked, this, [this, id] { choisirTiers(id); });
        auto *monter = new QPushButton(Icones::icone(u"arrow.up"_s), QString());
        monter->setToolTip(u"Monter"_s);
        monter->setEnabled(i > 0);
        connect(monter, &QPushButton::clicked, this, [this, id] { monterRegle(id); });
        auto *supprimer = new QPushButton(Icones::icone(u"minus.circle"_s), QString());
        supprimer->setToolTip(u"Supprimer"_s);
        connect(supprimer, &QPushButton::clicked, this, [this, id] { supprimerRegle(id); });
        m_grille->addWidget(motif, rang, 0);
        m_grille->addWidget(categorie, rang, 1);
        m_grille->addWidget(tiers, rang, 2);
        m_grille->addWidget(monter, rang, 3);
        m_grille->addWidget(supprimer, rang, 4);
    }
    m_grille->setColumnStretch(2, 1);
}

void ReglagesBanque::ajouterRegle()
{
    // The new rule has an empty pattern, so reglesEnvoyees() leaves it out until one is typed.
    m_regles.append(RegleBanque(QString(), QString(), QString()));
    reconstruireRegles();
}

void ReglagesBanque::monterRegle(const QUuid &id)
{
    // Starting at 1 means the first rule, or an id no longer in the list, changes nothing. Raising
    // C in A, B, C gives A, C, B; the order matters because the first matching rule is the one
    // proposed.
    for (qsizetype i = 1; i < m_regles.size(); ++i)
        if (m_regles.at(i).id == id) {
            m_regles.swapItemsAt(i - 1, i);
            break;
        }
    reconstruireRegles();
}

void ReglagesBanque::supprimerRegle(const QUuid &id)
{
    m_regles.removeIf([&id](const RegleBanque &r) { return r.id == id; });
    reconstruireRegles();
}

void ReglagesBanque::choisirTiers(const QUuid &id)
{
    QString courant;
    for (const RegleBanque &r : m_regles)
        if (r.id == id)
            courant = r.tiers;
    // The callback has to close a dialog that does not exist yet when the callback is built, so it
    // shares a holder filled just after. The QPointer inside turns null if the dialog is destroyed
    // first, and the close is then skipped.
    const auto ouvert = std::make_shared<QPointer<ChoixTiersBanque>>();
    auto *choix = new ChoixTiersBanque(m_tiers, courant, [this, id, ouvert](QString code) {
        for (RegleBanque &r : m_regles)
            if (r.id == id)
                r.tiers = code;
        if (*ouvert)
            (*ouvert)->close();
        reconstruireRegles();
    });
    *ouvert = choix;
    // Qt::Dialog has to be given again: setParent() without flags would clear the window flags and
    // embed the picker in this sheet.
    choix->setParent(this, Qt::Dialog);
    choix->setAttribute(Qt::WA_DeleteOnClose);
    choix->setWindowModality(Qt::WindowModal);
    choix->open();
}

// Input is checked before the sheet is locked, so a refusal returns with nothing to undo. From
// m_occupe = true on, the sheet stays locked until the answer, and both outcomes pass through the
// same unlocking.
QCoro::Task<> ReglagesBanque::enregistrer()
{
    if (m_occupe)
        co_return;
    const QList<RegleBanque> regles = reglesEnvoyees(m_regles);
    const QStringList liste = listeCategories(categories());
    if (const auto refus = verifier(liste, regles)) {
        m_erreur->setText(*refus);
        m_erreur->show();
        co_return;
    }
    Formulaire champs;
    champs.insert(u"categories"_s, jsonCategories(liste));
    champs.insert(u"regles"_s, jsonRegles(regles));
    m_occupe = true;
    m_onglets->setEnabled(false);
    m_enregistrer->setEnabled(false);
    m_activite->show();
    // The sheet can be destroyed while the request is suspended. The guard, the error and the
    // fields are locals of the coroutine, so they outlive it.
    QPointer<ReglagesBanque> garde(this);
    std::optional<QString> erreur;
    try {
        // A copy in the coroutine, so the call does not refer to a member of a sheet that may be
        // gone.
        const Origine origine = m_origine;
        (void)co_await BanqueService::shared().appeler(origine, u"reglages"_s, champs);
    } catch (const APIError &e) {
        erreur = e.est(APIError::Cas::origineQuittee)
                     ? u"Action interrompue : la société a changé."_s
                     : e.errorDescription();
    }
    // No member may be touched between the await and this test.
    if (!garde)
        co_return;
    m_occupe = false;
    m_onglets->setEnabled(true);
    m_enregistrer->setEnabled(true);
    m_activite->hide();
    // On failure the sheet stays open with what was typed, ready for another attempt.
    if (erreur) {
        m_erreur->setText(*erreur);
        m_erreur->show();
        co_return;
    }
    Q_EMIT termine();
    accept();
}

// The cancel button and Escape both arrive here, and are ignored while a save is running.
void ReglagesBanque::reject()
{
    if (!m_occupe)
        QDialog::reject();
}

void ReglagesBanque::closeEvent(QCloseEvent *event)
{
    // The window's close button arrives as a close event, which must be ignored explicitly for the
    // sheet to stay open.
    if (m_occupe) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
