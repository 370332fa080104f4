/*
 * Shows a tab's search criteria as editable rows and turns each user action into a write to the
 * shared GestionState. A row's controls call the view's choisir, changer or retirer methods, which
 * work on a copy of the criteria list and store it whole through setCriteres(). The change signals
 * of GestionState then lead back to rafraichir(), which matches rows to criteria by id and has
 * each one redisplay itself. Because every edit comes back this way, the display code must neither
 * write to the state nor disturb the field being typed in.
 */
#include "listes/CriteresView.h"

#include "ChampRecherche.h"
#include "TexteJour.h"

#include "commun/Icones.h"
#include "session/GestionState.h"
#include "listes/ColonneSpec.h"
#include "listes/ColonnesRepertoire.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Genre = CritereListe::Genre;
using Operateur = CritereListe::Operateur;

const QString aideValeur =
    u"Plusieurs valeurs séparées par des virgules : l'une ou l'autre ; joker @ accepté"_s;

// Folds the column kinds into the fewer kinds a criterion knows: an amount, a rate or a range
// column are all compared as numbers, and a kind not listed here is treated as text.
Genre genreCritere(ColonneSpec::Genre g)
{
    using G = ColonneSpec::Genre;
    switch (g) {
    case G::date:
        return Genre::date;
    case G::montant:
    case G::entier:
    case G::taux:
    case G::nombre:
    case G::plage:
        return Genre::nombre;
    case G::booleen:
        return Genre::booleen;
    case G::heure:
        return Genre::heure;
    default:
        return Genre::texte;
    }
}

// The prefix test is case-sensitive: "I-Couleur" is a free field, "i-Couleur" is not.
bool estSousChamp(const QString &cle)
{
    return cle.startsWith(u"I-") || cle.startsWith(u"D-");
}

// What decides the value editors of a row: rebuilt only when it changes, so a field being typed
// in keeps its focus and cursor.
struct FormeValeurs
{
    Genre genre = Genre::texte;
    int nombre = 1;
    // Part of the comparison, so going from duAu to another two-value operator rebuilds the
    // editors and the word between them changes from "au" to "et".
    QString liaison;

    bool operator==(const FormeValeurs &) const = default;

    static FormeValeurs de(const CritereListe &c)
    {
        if (CritereListe::sansValeur(c.operateur))
            return {c.genre, 0, {}};
        if (CritereListe::aDeuxValeurs(c.operateur))
            return {c.genre, 2, c.operateur == Operateur::duAu ? u"au"_s : u"et"_s};
        return {c.genre, 1, {}};
    }
};

} // namespace

// One criterion row. It shows the criterion it is given and reports the user's choices to the
// view, which writes them into the shared state and then calls afficher() again.
class CriteresView::Ligne : public QWidget
{
public:
    Ligne(CriteresView *vue, const QUuid &id) : QWidget(vue), m_vue(vue), m_id(id)
    {
        setObjectName(u"critere"_s);
        setProperty("id", id);
        m_rangee = new QHBoxLayout(this);
        m_rangee->setContentsMargins(0, 0, 0, 0);
        m_rangee->setSpacing(6);

        m_champ = new QComboBox;
        m_champ->setObjectName(u"champ"_s);
        m_champ->setFixedWidth(170);
        // activated comes from user choices only, not from setCurrentIndex(), so displaying a
        // criterion cannot write it back.
        connect(m_champ, &QComboBox::activated, this, [this](int index) {
            m_vue->choisirChamp(m_id, m_champ->itemData(index).toString());
        });
        m_rangee->addWidget(m_champ, 0, Qt::AlignVCenter);

        m_operateur = new QComboBox;
        m_operateur->setObjectName(u"operateur"_s);
        m_operateur->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(m_operateur, &QComboBox::activated, this, [this](int index) {
            const QVariant op = m_operateur->itemData(index);
            // Without this test an entry carrying no data would be read as the operator numbered
            // 0.
            if (op.isValid())
                m_vue->choisirOperateur(m_id, static_cast<Operateur>(op.toInt()));
        });
        m_rangee->addWidget(m_operateur, 0, Qt::AlignVCenter);

        m_retirer = new QToolButton;
        m_retirer->setObjectName(u"retirer"_s);
        m_retirer->setAutoRaise(true);
        m_retirer->setIcon(Icones::icone(u"minus.circle"_s));
        if (m_retirer->icon().isNull())
            m_retirer->setText(u"−"_s);
        m_retirer->setToolTip(u"Retirer ce critère"_s);
        connect(m_retirer, &QToolButton::clicked, this, [this] { m_vue->retirer(m_id); });
        m_rangee->addWidget(m_retirer, 0, Qt::AlignVCenter);
        // The stretch stays last and keeps the controls packed to the left; value editors are
        // inserted before the remove button.
        m_rangee->addStretch(1);
    }

    // The order matters: the editors must match the operator's shape before the values are put
    // into them. May be called as often as wanted, since each step leaves alone what is already
    // right.
    void afficher(const CritereListe &c, const QList<Champ> &champs)
    {
        afficherChamp(c, champs);
        afficherOperateur(c);
        const FormeValeurs forme = FormeValeurs::de(c);
        // Two operators that take one value on the same kind have equal shapes, so switching
        // between them keeps the editor and its text.
        if (!m_forme || *m_forme != forme) {
            m_forme = forme;
            construireValeurs(forme);
        }
        afficherValeur(m_valeur, c.valeur);
        afficherValeur(m_valeur2, c.valeur2);
    }

private:
    void afficherChamp(const CritereListe &c, const QList<Champ> &champs)
    {
        QList<std::pair<QString, QString>> elements;
        const bool connu = std::any_of(champs.cbegin(), champs.cend(),
                                       [&c](const Champ &ch) { return ch.cle == c.champ; });
        // A field the tab no longer has still shows, under its key.
        if (!connu)
            elements.append({c.champ, c.champ});
        for (const Champ &ch : champs)
            elements.append({ch.cle, ch.libelle});
        const QSignalBlocker bloque(m_champ);
        // Refilling clears the box, so it is done only when the keys or labels differ from those
        // last shown.
        if (elements != m_elementsChamp) {
            m_elementsChamp = elements;
            m_champ->clear();
            for (const auto &[cle, libelle] : std::as_const(elements))
                m_champ->addItem(libelle, cle);
        }
        // An unknown key was put at the head of the entries, so the lookup finds a match in either
        // case.
        m_champ->setCurrentIndex(m_champ->findData(c.champ));
    }

    void afficherOperateur(const CritereListe &c)
    {
        const QSignalBlocker bloque(m_operateur);
        // The operators on offer depend on the kind alone; the optional is empty before the first
        // display, which forces the first fill.
        if (!m_genreOperateurs || *m_genreOperateurs != c.genre) {
            m_genreOperateurs = c.genre;
            m_operateur->clear();
            for (Operateur op : CritereListe::operateurs(c.genre))
                m_operateur->addItem(CritereListe::libelle(op), static_cast<int>(op));
        }
        // An operator that this kind does not offer gives index -1, and the box shows no choice.
        m_operateur->setCurrentIndex(m_operateur->findData(static_cast<int>(c.operateur)));
    }

    // Replaces all the value editors with those the shape asks for: none, one, or two with a
    // linking word. The new ones are empty until afficherValeur() fills them.
    void construireValeurs(const FormeValeurs &forme)
    {
        for (QWidget *w : {m_valeur, m_liaison, m_valeur2}) {
            if (w) {
                m_rangee->removeWidget(w);
                w->hide();
                w->setParent(nullptr);
                // Deletion waits for the event loop, in case a signal of the old editor is still
                // being handled.
                w->deleteLater();
            }
        }
        // Cleared even when nothing replaces them: afficherValeur() ignores a null widget, and the
        // next rebuild must not touch deleted ones.
        m_valeur = m_liaison = m_valeur2 = nullptr;
        // With the old editors gone, the field is at 0, the operator at 1 and the button at 2. Two
        // values then go in at 2 and 4 with the linking word at 3, which pushes the button to 5.
        int position = m_rangee->indexOf(m_retirer);
        if (forme.nombre >= 1) {
            m_valeur = editeur(forme.genre, false);
            m_rangee->insertWidget(position++, m_valeur, 0, Qt::AlignVCenter);
        }
        if (forme.nombre == 2) {
            auto *liaison = new QLabel(forme.liaison);
            liaison->setObjectName(u"liaison"_s);
            m_liaison = liaison;
            m_rangee->insertWidget(position++, m_liaison, 0, Qt::AlignVCenter);
            m_valeur2 = editeur(forme.genre, true);
            m_rangee->insertWidget(position++, m_valeur2, 0, Qt::AlignVCenter);
        }
    }

    // Makes the editor for one value; `seconde` is captured by its signal handler and decides
    // whether edits go to valeur2 or valeur. Kinds other than date, number and hour get the wide
    // text field with the help on commas and the joker.
    QWidget *editeur(Genre genre, bool seconde)
    {
        const QString nom = seconde ? u"valeur2"_s : u"valeur"_s;
        if (genre == Genre::date) {
            auto *date = new QDateEdit;
            date->setObjectName(nom);
            date->setCalendarPopup(true);
            // dateChanged is also emitted by setDate(), which is why afficherValeur() blocks the
            // signals.
            connect(date, &QDateEdit::dateChanged, this, [this, seconde](QDate d) {
                m_vue->changerValeur(m_id, CriteresView::texteDate(d), seconde);
            });
            return date;
        }
        auto *champ = new QLineEdit;
        champ->setObjectName(nom);
        switch (genre) {
        case Genre::nombre:
            champ->setFixedWidth(100);
            champ->setAlignment(Qt::AlignRight);
            break;
        case Genre::heure:
            champ->setFixedWidth(70);
            champ->setPlaceholderText(u"hh:mm"_s);
            break;
        default:
            champ->setFixedWidth(200);
            champ->setToolTip(aideValeur);
            break;
        }
        // textEdited reports typing only; setText() does not trigger it, so the text field needs
        // no blocker.
        connect(champ, &QLineEdit::textEdited, this, [this, seconde](const QString &texte) {
            m_vue->changerValeur(m_id, texte, seconde);
        });
        return champ;
    }

    static void afficherValeur(QWidget *w, const QString &valeur)
    {
        if (auto *champ = qobject_cast<QLineEdit *>(w)) {
            // While the user types, the value returning from the state equals the text already
            // there. Setting it again would send the cursor to the end.
            if (champ->text() != valeur)
                champ->setText(valeur);
        } else if (auto *date = qobject_cast<QDateEdit *>(w)) {
            // A fresh date editor holds Qt's default date and dateAffichee() may fall back to
            // today. Unblocked, merely showing either change would store a date the user never
            // chose.
            const QSignalBlocker bloque(date);
            date->setDate(CriteresView::dateAffichee(valeur));
        }
    }

    CriteresView *m_vue;
    QUuid m_id;
    QHBoxLayout *m_rangee = nullptr;
    QComboBox *m_champ = nullptr;
    QComboBox *m_operateur = nullptr;
    QToolButton *m_retirer = nullptr;
    QWidget *m_valeur = nullptr;
    QWidget *m_liaison = nullptr;
    QWidget *m_valeur2 = nullptr;
    // What the two boxes and the editors were last built from, compared at each display to avoid
    // needless rebuilding.
    QList<std::pair<QString, QString>> m_elementsChamp;
    std::optional<Genre> m_genreOperateurs;
    std::optional<FormeValeurs> m_forme;
};

CriteresView::CriteresView(GestionState *gestion, const QString &onglet, QWidget *parent)
    : QWidget(parent), m_gestion(gestion), m_onglet(onglet)
{
    m_pile = new QVBoxLayout(this);
    m_pile->setContentsMargins(0, 0, 0, 0);
    m_pile->setSpacing(6);
    m_pile->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    if (m_gestion) {
        // The signal names the tab that changed; other tabs' changes are ignored.
        const auto siCetOnglet = [this](const QString &nom) {
            if (nom == m_onglet)
                rafraichir();
        };
        connect(m_gestion.data(), &GestionState::criteresListeChange, this, siCetOnglet);
        connect(m_gestion.data(), &GestionState::sousChampsDetectesChange, this, siCetOnglet);
        // This signal carries a server table name instead of a tab name, hence the translation
        // before comparing.
        connect(m_gestion.data(), &GestionState::sousChampsChange, this,
                [this](const QString &table) {
                    if (table == tableServeur(m_onglet))
                        rafraichir();
                });
    }
    // The signals report later changes only, so criteria that already exist are drawn here.
    rafraichir();
}

CriteresView::~CriteresView() = default;

QString CriteresView::texteDate(QDate date)
{
    return texteJour(date);
}

QDate CriteresView::dateAffichee(const QString &valeur)
{
    // Cutting at 10 characters drops a time: "2024-03-05 14:30" gives 5 March 2024, whereas "5/3"
    // does not parse and gives today.
    const QDate d = QDate::fromString(valeur.left(10), u"yyyy-MM-dd"_s);
    return d.isValid() ? d : QDate::currentDate();
}

QList<CriteresView::Champ> CriteresView::champsCriteres(const QString &onglet,
                                                        const QList<SousChamp> &sousChamps)
{
    QList<ColonneSpec> candidats;
    if (onglet == u"Répertoire") {
        // The search fields go ahead of the columns. As the first of two equal keys wins below, a
        // column with the same key as a search field is dropped and the criterion is a text one.
        for (ChampRecherche c : tousLesChamps()) {
            const QString l = libelleChamp(c);
            candidats.append({l, l, ColonneSpec::Genre::texte, 0, std::nullopt, false});
        }
        candidats += ColonnesRepertoire::colonnes(sousChamps);
    } else {
        const auto [propres, autres] = ColonneSpec::colonnes(onglet, sousChamps);
        candidats = propres + autres;
    }
    // Moves the free fields to the end; the stable form keeps the catalogue order within both
    // groups.
    std::stable_partition(candidats.begin(), candidats.end(),
                          [](const ColonneSpec &c) { return !estSousChamp(c.cle); });

    QList<Champ> r;
    QSet<QString> vues;
    for (const ColonneSpec &c : std::as_const(candidats)) {
        // Only the comparison is in lower case. With "Ville" then "ville", the first is kept as
        // written and the second skipped.
        const QString minuscule = c.cle.toLower();
        if (vues.contains(minuscule))
            continue;
        vues.insert(minuscule);
        QString libelle;
        // The suffix keeps apart two free fields of the same name: "I-Code" reads "Code (Infos)"
        // and "D-Code" reads "Code (Données)".
        if (c.cle.startsWith(u"I-"))
            libelle = c.cle.mid(2) + u" (Infos)"_s;
        else if (c.cle.startsWith(u"D-"))
            libelle = c.cle.mid(2) + u" (Données)"_s;
        else
            libelle = ColonneSpec::titreCourt(c.titre);
        r.append({c.cle, libelle, genreCritere(c.genre)});
    }
    return r;
}

QString CriteresView::tableServeur(const QString &onglet)
{
    return onglet == u"Répertoire" ? onglet : ColonneSpec::tablesServeur().value(onglet);
}

QList<CriteresView::Champ> CriteresView::champs(const QString &onglet, const GestionState &gestion)
{
    // The two maps have different keys: declared free fields are filed by server table, detected
    // ones by tab. A field present in both is reduced to one by champsCriteres().
    const QList<SousChamp> libres = gestion.sousChamps().value(tableServeur(onglet)) +
                                    gestion.sousChampsDetectes().value(onglet);
    return champsCriteres(onglet, libres);
}

void CriteresView::ajouterCritere(GestionState *gestion, const QString &onglet)
{
    if (!gestion)
        return;
    const QList<Champ> liste = champs(onglet, *gestion);
    if (liste.isEmpty())
        return;
    CritereListe c = CritereListe::creer(liste.first().cle, liste.first().genre);
    // Both values are filled so that a later change to a two-date operator finds a second date
    // ready.
    if (c.genre == Genre::date)
        c.valeur = c.valeur2 = texteDate(QDate::currentDate());
    gestion->definirCriteres(onglet, gestion->criteresListe().value(onglet) << c);
}

QList<CritereListe> CriteresView::criteres() const
{
    // m_gestion is a QPointer: once the state object is destroyed it reads as null, the list comes
    // back empty and setCriteres() does nothing.
    return m_gestion ? m_gestion->criteresListe().value(m_onglet) : QList<CritereListe>();
}

void CriteresView::setCriteres(const QList<CritereListe> &criteres)
{
    if (!m_gestion)
        return;
    m_gestion->definirCriteres(m_onglet, criteres);
}

// Applies f to the criterion with this id in a copy of the list, then stores the whole copy. An id
// no longer present stores nothing. The loop ends right after the write, which may already have
// led to a refresh.
template <typename F> void CriteresView::modifier(const QUuid &id, F &&f)
{
    QList<CritereListe> liste = criteres();
    for (CritereListe &c : liste) {
        if (c.id == id) {
            f(c);
            setCriteres(liste);
            return;
        }
    }
}

void CriteresView::choisirChamp(const QUuid &id, const QString &cle)
{
    if (!m_gestion)
        return;
    const QList<Champ> liste = champs(m_onglet, *m_gestion);
    const auto it =
        std::find_if(liste.cbegin(), liste.cend(), [&cle](const Champ &c) { return c.cle == cle; });
    if (it == liste.cend())
        return;
    // The dates are set after changerChamp(), so they hold whatever it does to the values.
    modifier(id, [&](CritereListe &c) {
        c.changerChamp(it->cle, it->genre);
        if (it->genre == Genre::date)
            c.valeur = c.valeur2 = texteDate(QDate::currentDate());
    });
}

void CriteresView::choisirOperateur(const QUuid &id, Operateur operateur)
{
    // The values are left as they are, so going from a range to a single value and back shows the
    // second value again.
    modifier(id, [operateur](CritereListe &c) { c.operateur = operateur; });
}

void CriteresView::changerValeur(const QUuid &id, const QString &valeur, bool seconde)
{
    modifier(id, [&](CritereListe &c) { (seconde ? c.valeur2 : c.valeur) = valeur; });
}

void CriteresView::retirer(const QUuid &id)
{
    QList<CritereListe> liste = criteres();
    liste.removeIf([&id](const CritereListe &c) { return c.id == id; });
    setCriteres(liste);
}

// Brings the rows in line with the stored criteria: drops those whose id is gone, then walks the
// list, creating missing rows, moving misplaced ones and redisplaying all. Reusing a row by id is
// what keeps the focus during an edit.
void CriteresView::rafraichir()
{
    const QList<CritereListe> liste = criteres();
    // Computed once for all the rows, and not at all when there is no row to show it.
    const QList<Champ> tousChamps =
        liste.isEmpty() || !m_gestion ? QList<Champ>() : champs(m_onglet, *m_gestion);

    QSet<QUuid> presents;
    for (const CritereListe &c : liste)
        presents.insert(c.id);
    for (auto it = m_lignes.begin(); it != m_lignes.end();) {
        if (presents.contains(it.key())) {
            ++it;
            continue;
        }
        // The row's own button may be the one that asked for its removal.
        m_pile->removeWidget(*it);
        (*it)->hide();
        (*it)->setParent(nullptr);
        (*it)->deleteLater();
        it = m_lignes.erase(it);
    }

    int position = 0;
    for (const CritereListe &c : liste) {
        Ligne *ligne = m_lignes.value(c.id);
        if (!ligne) {
            ligne = new Ligne(this, c.id);
            m_lignes.insert(c.id, ligne);
        }
        // A new row has index -1 and is inserted; a row already in place is not touched. Going
        // from A, B, C to C, A, B moves C alone, since A and B are then at 1 and 2.
        if (m_pile->indexOf(ligne) != position) {
            m_pile->removeWidget(ligne);
            m_pile->insertWidget(position, ligne);
        }
        ++position;
        ligne->afficher(c, tousChamps);
        // Shown after being filled, so a new row does not appear empty.
        ligne->show();
    }
}

#include "moc_CriteresView.cpp"
