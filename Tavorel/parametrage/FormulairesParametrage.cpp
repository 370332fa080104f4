/*
 * Builds the script form and the e-mail model form and keeps each one's edited value in step with
 * its controls. definir() takes copies of the value, the lists and the tables, and remplir()
 * writes them to the controls. A user's change goes the other way through modifier(), which alters
 * the copy and emits it. m_remplissage is set during a fill so that signals raised by the filling
 * itself are ignored. The e-mail form also swaps its body editor between rich and plain text as
 * the model changes.
 */
#include "parametrage/FormulairesParametrage.h"

#include "gestion/ZoneTexte.h"
#include "impression/EditeurHTML.h"

#include "CorpsMail.h"
#include "GrilleTexte.h"
#include "TexteRiche.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace {

// Format of the date kept as text in ScriptParam: it is written and parsed with it, while the date
// box displays the day first.
const QString formatDate = u"yyyy-MM-dd"_s;

// A two-column form: labels right-aligned in the secondary colour, controls filling the rest.
class Grille2
{
public:
    // The layout belongs to `contenu`, so this helper can go out of scope at the end of a
    // constructor without losing the form.
    explicit Grille2(QWidget *contenu) : m_grille(new QGridLayout(contenu))
    {
        m_grille->setHorizontalSpacing(8);
        m_grille->setVerticalSpacing(8);
        m_grille->setContentsMargins(0, 0, 4, 0);
        m_grille->setColumnStretch(1, 1);
    }

    // Records the label in the control's `etiquette` property, which is how montrerLigne() finds
    // it again, and returns the control so that a caller can keep it for hiding the row.
    QWidget *ligne(const QString &libelle, QWidget *controle)
    {
        auto *l = new QLabel(libelle);
        l->setTextFormat(Qt::PlainText);
        l->setForegroundRole(QPalette::PlaceholderText);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_grille->addWidget(l, m_n, 0);
        m_grille->addWidget(controle, m_n, 1);
        controle->setProperty("etiquette", QVariant::fromValue<QObject *>(l));
        ++m_n;
        return controle;
    }
    // Returns the wrapper that holds the controls: hiding it hides the whole row, while a single
    // control in it can still be hidden alone.
    QWidget *rangee(const QString &libelle, std::initializer_list<QWidget *> controles)
    {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        for (QWidget *c : controles)
            h->addWidget(c);
        h->addStretch();
        return ligne(libelle, w);
    }
    void trait()
    {
        auto *f = new QFrame;
        f->setFrameShape(QFrame::HLine);
        m_grille->addWidget(f, m_n++, 0, 1, 2);
    }
    // Gives the spare height to the empty row after the last one, so the rows above are not spread
    // apart.
    void fin() { m_grille->setRowStretch(m_n, 1); }

private:
    QGridLayout *m_grille;
    int m_n = 0;
};

ZoneTexte *zone(int hauteur, bool chasseFixe = false)
{
    auto *z = new ZoneTexte(nullptr, hauteur);
    if (chasseFixe)
        z->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return z;
}

// Fills a picker from (text, value) pairs, its value selected, without anyone hearing it.
template <typename V>
void remplirChoix(QComboBox *c, const QList<std::pair<QString, V>> &choix, const V &courante)
{
    // Blocking the signals also covers clear() and the first addItem(), which change the current
    // index. A value absent from the choices leaves findData() at -1 and the picker without a
    // selection, which is why the two choice builders take the current value as well.
    const QSignalBlocker b(c);
    c->clear();
    for (const auto &[texte, valeur] : choix)
        c->addItem(texte, QVariant::fromValue(valeur));
    c->setCurrentIndex(c->findData(QVariant::fromValue(courante)));
}

// `premier` is an entry whose value is empty whatever its text: picking "Tous" stores an empty
// group, and an empty group shows "Tous".
QList<std::pair<QString, QString>> choixTextes(const QStringList &liste, const QString &courant,
                                               std::optional<QString> premier)
{
    QList<std::pair<QString, QString>> r;
    if (premier)
        r.append({*premier, QString()});
    for (const QString &t : CorpsMail::choixAvecCourant(liste, courant))
        r.append({t, t});
    return r;
}

// Shows or hides a row of the form, its label with it.
void montrerLigne(QWidget *controle, bool visible)
{
    controle->setVisible(visible);
    if (auto *l = qobject_cast<QWidget *>(controle->property("etiquette").value<QObject *>()))
        l->setVisible(visible);
}

void coche(QCheckBox *c, bool v)
{
    const QSignalBlocker b(c);
    c->setChecked(v);
}

void texte(QLineEdit *l, const QString &v)
{
    // Writing only a different text keeps the cursor in place while the user types, since
    // setText() moves it to the end.
    if (l->text() != v) {
        const QSignalBlocker b(l);
        l->setText(v);
    }
}

} // namespace

QList<std::pair<QString, qint64>> choixTables(const QList<TypesParametrage::TableDoc> &tables,
                                              qint64 courante)
{
    QList<std::pair<QString, qint64>> r;
    // A table missing from the list gets its own entry in front, so the picker can show the stored
    // value as it is. With tables 3 and 5 and a current 12, the first entry reads "Table 12" and
    // holds 12.
    if (std::none_of(tables.begin(), tables.end(),
                     [&](const TypesParametrage::TableDoc &t) { return t.no == courante; }))
        r.append({u"Table "_s + QString::number(courante), courante});
    for (const TypesParametrage::TableDoc &t : tables)
        r.append({t.nom, qint64(t.no)});
    return r;
}

ScriptEditeur::ScriptEditeur(QWidget *parent) : QScrollArea(parent), m_contenu(new QWidget)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    Grille2 g(m_contenu);
    m_nom = new QLineEdit;
    g.ligne(u"Nom"_s, m_nom);
    m_table = new QComboBox;
    g.ligne(u"Table"_s, m_table);
    m_groupe = new QComboBox;
    g.ligne(u"Groupe"_s, m_groupe);
    m_societe = new QCheckBox(u"Uniquement pour la société"_s);
    m_societe->setToolTip(u"Décoché : script commun à toutes les sociétés"_s);
    m_ligneSociete = g.ligne(QString(), m_societe);
    m_demarrage = new QCheckBox(u"Au démarrage le :"_s);
    m_date = new QDateEdit;
    m_date->setDisplayFormat(u"dd/MM/yyyy"_s);
    m_date->setCalendarPopup(true);
    m_ligneDemarrage = g.rangee(QString(), {m_demarrage, m_date});
    m_outils = new QCheckBox(u"Avancé"_s);
    m_liste = new QCheckBox(u"Liste"_s);
    m_saisie = new QCheckBox(u"Saisie"_s);
    m_intranet = new QCheckBox(u"Intranet"_s);
    m_admin = new QCheckBox(u"Admin"_s);
    g.rangee(u"Présence"_s, {m_outils, m_liste, m_saisie, m_intranet, m_admin});
    m_texte = zone(260, true);
    g.ligne(u"Script"_s, m_texte);
    m_appliquerSel = new QCheckBox(u"Appliquer à la sélection"_s);
    g.ligne(QString(), m_appliquerSel);
    m_confirmation = new QLineEdit;
    g.ligne(u"Avec confirmation"_s, m_confirmation);
    m_init = zone(52, true);
    g.ligne(u"Initialisation"_s, m_init);
    m_filtre = zone(52);
    g.ligne(u"Filtre"_s, m_filtre);
    g.fin();
    setWidget(m_contenu);

    connect(m_nom, &QLineEdit::textEdited, this,
            [this](const QString &t) { modifier([&](ScriptParam &s) { s.nom = t; }); });
    connect(m_confirmation, &QLineEdit::textEdited, this,
            [this](const QString &t) { modifier([&](ScriptParam &s) { s.confirmation = t; }); });
    connect(m_table, &QComboBox::activated, this, [this] {
        modifier([&](ScriptParam &s) { s.table = m_table->currentData().toLongLong(); });
    });
    connect(m_groupe, &QComboBox::activated, this, [this] {
        modifier([&](ScriptParam &s) { s.groupe = m_groupe->currentData().toString(); });
    });
    // The field is passed as a pointer to member, so one lambda serves several boxes. toggled()
    // also fires on setChecked(), unlike textEdited() and activated() above, which come from the
    // user alone; blocked signals and m_remplissage matter here.
    const auto caseA = [this](QCheckBox *c, bool ScriptParam::*champ) {
        connect(c, &QCheckBox::toggled, this,
                [this, champ](bool v) { modifier([&](ScriptParam &s) { s.*champ = v; }); });
    };
    caseA(m_societe, &ScriptParam::societe);
    caseA(m_appliquerSel, &ScriptParam::appliquerSel);
    caseA(m_outils, &ScriptParam::outils);
    caseA(m_liste, &ScriptParam::liste);
    caseA(m_saisie, &ScriptParam::saisie);
    caseA(m_intranet, &ScriptParam::intranet);
    caseA(m_admin, &ScriptParam::admin);
    connect(m_demarrage, &QCheckBox::toggled, this, [this](bool v) {
        modifier([&](ScriptParam &s) { s = basculerDemarrage(s, v, QDate::currentDate()); });
    });
    connect(m_date, &QDateEdit::userDateChanged, this, [this](QDate d) {
        modifier([&](ScriptParam &s) { s.date = d.toString(formatDate); });
    });
    // Text goes through versCR() on its way into the script and through versLF() on its way back
    // in remplir(); a new multi-line field needs both.
    const auto zoneA = [this](ZoneTexte *z, QString ScriptParam::*champ) {
        connect(z, &ZoneTexte::texteChange, this, [this, champ](const QString &t) {
            modifier([&](ScriptParam &s) { s.*champ = GrilleTexte::versCR(t); });
        });
    };
    zoneA(m_texte, &ScriptParam::texte);
    zoneA(m_init, &ScriptParam::init);
    zoneA(m_filtre, &ScriptParam::filtre);
}

// For display only: an empty or unreadable text, such as one with month 13, shows today's date and
// leaves the script's own text as it is.
QDate ScriptEditeur::dateAffichee(const QString &date, QDate aujourdhui)
{
    const QDate d = QDate::fromString(date, formatDate);
    return d.isValid() ? d : aujourdhui;
}

// Ticking supplies today's date only when none is stored, and unticking keeps the stored one, so a
// date chosen earlier comes back when the box is ticked again. Today is a parameter, so the result
// depends on the arguments alone.
ScriptParam ScriptEditeur::basculerDemarrage(ScriptParam script, bool coche, QDate aujourdhui)
{
    script.demarrage = coche;
    if (coche && script.date.isEmpty())
        script.date = aujourdhui.toString(formatDate);
    return script;
}

void ScriptEditeur::definir(const ScriptParam &script, const MailListes &listes,
                            const QList<TypesParametrage::TableDoc> &tables, bool modifiable)
{
    // The three copies are taken before the fill, which reads them together. No scriptChange comes
    // out of it, since modifier() does nothing during a fill.
    m_script = script;
    m_listes = listes;
    m_tables = tables;
    m_contenu->setEnabled(modifiable);
    remplir();
}

void ScriptEditeur::remplir()
{
    // Puts the previous value back when the function ends, even by an exception, so that the
    // user's edits are heard again.
    const QScopedValueRollback garde(m_remplissage, true);
    const ScriptParam &s = m_script;
    texte(m_nom, s.nom);
    texte(m_confirmation, s.confirmation);
    remplirChoix(m_table, choixTables(m_tables, s.table), s.table);
    remplirChoix(m_groupe, choixTextes(m_listes.groupes, s.groupe, u"Tous"_s), s.groupe);
    // Without `velcour` these two rows and the Admin box are hidden, yet the script keeps the
    // values they stand for.
    montrerLigne(m_ligneSociete, m_listes.velcour);
    montrerLigne(m_ligneDemarrage, m_listes.velcour);
    m_admin->setVisible(m_listes.velcour);
    coche(m_societe, s.societe);
    coche(m_demarrage, s.demarrage);
    {
        const QSignalBlocker b(m_date);
        m_date->setDate(dateAffichee(s.date, QDate::currentDate()));
    }
    m_date->setEnabled(s.demarrage);
    coche(m_appliquerSel, s.appliquerSel);
    coche(m_outils, s.outils);
    coche(m_liste, s.liste);
    coche(m_saisie, s.saisie);
    coche(m_intranet, s.intranet);
    coche(m_admin, s.admin);
    m_texte->definirTexte(GrilleTexte::versLF(s.texte));
    m_init->definirTexte(GrilleTexte::versLF(s.init));
    m_filtre->definirTexte(GrilleTexte::versLF(s.filtre));
}

void ScriptEditeur::modifier(const std::function<void(ScriptParam &)> &f)
{
    if (m_remplissage)
        return;
    // Alters the form's own copy; the whole script is then emitted, even when the value came out
    // the same.
    f(m_script);
    m_date->setEnabled(m_script.demarrage);
    Q_EMIT scriptChange(m_script);
}

MailEditeur::MailEditeur(QWidget *parent) : QScrollArea(parent), m_contenu(new QWidget)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    Grille2 g(m_contenu);
    m_nom = new QLineEdit;
    g.ligne(u"Nom"_s, m_nom);
    m_typeMail = new QLineEdit;
    m_typeMail->setFixedWidth(140);
    g.rangee(u"Type"_s, {m_typeMail});
    m_table = new QComboBox;
    g.ligne(u"Table"_s, m_table);
    m_groupe = new QComboBox;
    g.ligne(u"Groupe"_s, m_groupe);
    m_societe = new QCheckBox(u"Uniquement pour la société"_s);
    m_societe->setToolTip(u"Décoché : eMail commun à toutes les sociétés (réservé à VELCOUR)"_s);
    g.ligne(QString(), m_societe);
    m_outils = new QCheckBox(u"Outils"_s);
    m_liste = new QCheckBox(u"Liste"_s);
    m_saisie = new QCheckBox(u"Saisie"_s);
    m_intranet = new QCheckBox(u"Intranet"_s);
    g.rangee(u"Présence"_s, {m_outils, m_liste, m_saisie, m_intranet});
    g.trait();
    m_de = new QLineEdit;
    g.ligne(u"De"_s, m_de);
    m_copie = new QLineEdit;
    g.ligne(u"Copie"_s, m_copie);
    m_copieAdmin = new QCheckBox(u"Copie à l'administrateur"_s);
    m_nonPrio = new QCheckBox(u"Non prioritaire"_s);
    m_campagne = new QCheckBox(u"Campagne"_s);
    g.rangee(QString(), {m_copieAdmin, m_nonPrio, m_campagne});
    m_repondre = new QLineEdit;
    g.ligne(u"Répondre à"_s, m_repondre);
    m_copieInv = new QLineEdit;
    g.ligne(u"Copie inv."_s, m_copieInv);
    m_objet = new QLineEdit;
    m_objet->setObjectName(u"objet"_s);
    g.ligne(u"Objet"_s, m_objet);
    m_html = new QCheckBox(u"HTML"_s);
    m_redactionnel = new QCheckBox(u"Rédactionnel"_s);
    m_css = new QCheckBox(u"CSS"_s);
    m_cssNom = new QComboBox;
    m_cssNom->setMaximumWidth(200);
    g.rangee(QString(), {m_html, m_redactionnel, m_css, m_cssNom});
    // The frame starts with the "Décoder" row alone; construireCorps() inserts the body editor
    // above it during the first fill.
    m_cadreCorps = new QWidget;
    auto *corps = new QVBoxLayout(m_cadreCorps);
    corps->setContentsMargins(0, 0, 0, 0);
    corps->setSpacing(4);
    auto *decoder = new QPushButton(u"Décoder"_s);
    decoder->setToolTip(u"Décoder un message collé en quoted-printable (=E9, =20…)"_s);
    auto *ligneDecoder = new QHBoxLayout;
    ligneDecoder->addWidget(decoder);
    ligneDecoder->addStretch();
    corps->addLayout(ligneDecoder);
    g.ligne(u"Message"_s, m_cadreCorps);
    m_pieceJointe = new QCheckBox(u"Pièce jointe"_s);
    m_nomFichier = new QLabel;
    m_nomFichier->setTextFormat(Qt::PlainText);
    m_choisir = new QPushButton(u"Choisir…"_s);
    g.rangee(QString(), {m_pieceJointe, m_nomFichier, m_choisir});
    m_piece = new QCheckBox;
    m_pieceNom = new QComboBox;
    g.rangee(u"Modèle joint"_s, {m_piece, m_pieceNom});
    m_script = zone(90);
    g.ligne(u"Script"_s, m_script);
    m_filtre = zone(52);
    g.ligne(u"Filtre"_s, m_filtre);
    g.fin();
    setWidget(m_contenu);

    const auto ligneA = [this](QLineEdit *l, QString MailParam::*champ) {
        connect(l, &QLineEdit::textEdited, this,
                [this, champ](const QString &t) { modifier([&](MailParam &m) { m.*champ = t; }); });
    };
    ligneA(m_nom, &MailParam::nom);
    ligneA(m_typeMail, &MailParam::typeMail);
    ligneA(m_de, &MailParam::de);
    ligneA(m_copie, &MailParam::copie);
    ligneA(m_repondre, &MailParam::repondre);
    ligneA(m_copieInv, &MailParam::copieInv);
    ligneA(m_objet, &MailParam::objet);
    const auto caseA = [this](QCheckBox *c, bool MailParam::*champ) {
        connect(c, &QCheckBox::toggled, this,
                [this, champ](bool v) { modifier([&](MailParam &m) { m.*champ = v; }); });
    };
    caseA(m_societe, &MailParam::societe);
    caseA(m_outils, &MailParam::outils);
    caseA(m_liste, &MailParam::liste);
    caseA(m_saisie, &MailParam::saisie);
    caseA(m_intranet, &MailParam::intranet);
    caseA(m_copieAdmin, &MailParam::copieAdmin);
    caseA(m_nonPrio, &MailParam::nonPrio);
    caseA(m_campagne, &MailParam::campagne);
    caseA(m_html, &MailParam::html);
    caseA(m_redactionnel, &MailParam::redactionnel);
    caseA(m_css, &MailParam::css);
    caseA(m_piece, &MailParam::piece);
    // The picker is captured with the field because the value stored is its item's data, not its
    // text: "Tous" and "—" both store an empty string.
    const auto choixA = [this](QComboBox *c, QString MailParam::*champ) {
        connect(c, &QComboBox::activated, this, [this, c, champ] {
            modifier([&](MailParam &m) { m.*champ = c->currentData().toString(); });
        });
    };
    choixA(m_groupe, &MailParam::groupe);
    choixA(m_cssNom, &MailParam::cssNom);
    choixA(m_pieceNom, &MailParam::pieceNom);
    connect(m_table, &QComboBox::activated, this, [this] {
        modifier([&](MailParam &m) { m.table = m_table->currentData().toLongLong(); });
    });
    const auto zoneA = [this](ZoneTexte *z, QString MailParam::*champ) {
        connect(z, &ZoneTexte::texteChange, this, [this, champ](const QString &t) {
            modifier([&](MailParam &m) { m.*champ = GrilleTexte::versCR(t); });
        });
    };
    zoneA(m_script, &MailParam::script);
    zoneA(m_filtre, &MailParam::filtre);
    // The explicit fill shows the decoded text, because modifier() alone does not refresh a plain
    // body. In quoted-printable, "=20" becomes a space.
    connect(decoder, &QPushButton::clicked, this, [this] {
        modifier([](MailParam &m) { m.texte = CorpsMail::decoderQuotedPrintable(m.texte); });
        remplir();
    });
    // clicked() is not emitted by setChecked(), so ticking the box in remplir() does not open the
    // file dialog. If the dialog is cancelled with no file stored, the path stays empty and the
    // fill takes the tick off again.
    connect(m_pieceJointe, &QCheckBox::clicked, this, [this](bool coche) {
        if (coche)
            choisirPieceJointe();
        else
            modifier([](MailParam &m) { m.doc.clear(); });
        remplir();
    });
    connect(m_choisir, &QPushButton::clicked, this, &MailEditeur::choisirPieceJointe);
    choisirFichier = [this]() -> std::optional<QString> {
        const QString f = QFileDialog::getOpenFileName(this, u"Sélectionnez le fichier joint"_s);
        return f.isEmpty() ? std::nullopt : std::optional(f);
    };
}

QString MailEditeur::cheminStocke(const QString &fichier)
{
    // The volume that holds the file supplies its name and root path. With the file's own path
    // they make the text kept in `doc`, from which remplir() takes the name it displays.
    const QStorageInfo volume(fichier);
    return CorpsMail::cheminPieceJointe(volume.name(), volume.rootPath(), fichier);
}

void MailEditeur::choisirPieceJointe()
{
    // A cancelled choice keeps the path already stored. modifier() does not refill the form for
    // `doc`, hence the fill at the end in both cases.
    const std::optional<QString> f = choisirFichier ? choisirFichier() : std::nullopt;
    if (f)
        modifier([&](MailParam &m) { m.doc = cheminStocke(*f); });
    remplir();
}

void MailEditeur::definir(const MailParam &mail, const MailListes &listes,
                          const QList<TypesParametrage::TableDoc> &tables, bool modifiable)
{
    m_mail = mail;
    m_listes = listes;
    m_tables = tables;
    m_contenu->setEnabled(modifiable);
    remplir();
}

void MailEditeur::construireCorps()
{
    // Rich editing needs both the HTML box and a body that TexteRiche does not class as raw. HTML
    // ticked with a raw body, or HTML unticked, gives the plain zone.
    const bool riche = m_mail.html && !TexteRiche::brut(m_mail.texte);
    auto *l = static_cast<QVBoxLayout *>(m_cadreCorps->layout());
    // The editor is built the first time and then only when its kind changes, since a new one
    // loses the cursor and the undo history. The pointer not in use must be null: the tests
    // further down choose the editor to fill by it.
    if (!m_corpsConstruit || riche != m_corpsRiche) {
        delete m_riche;
        delete m_brut;
        m_riche = nullptr;
        m_brut = nullptr;
        if (riche) {
            m_riche = new EditeurHTML(false, 220);
            l->insertWidget(0, m_riche);
            connect(m_riche, &EditeurHTML::htmlChange, this, [this](const QString &html) {
                modifier([&](MailParam &m) { m.texte = TexteRiche::depuisHTML(html); });
            });
        } else {
            m_brut = zone(220);
            l->insertWidget(0, m_brut);
            connect(m_brut, &ZoneTexte::texteChange, this, [this](const QString &t) {
                modifier([&](MailParam &m) { m.texte = GrilleTexte::versCR(t); });
            });
        }
        m_corpsRiche = riche;
        m_corpsConstruit = true;
    }
    // The comparison is made on the converted HTML, so text just typed in the editor is not set
    // again.
    if (m_riche && TexteRiche::depuisHTML(m_riche->html()) != m_mail.texte)
        m_riche->setHtml(TexteRiche::versHTML(m_mail.texte));
    if (m_brut)
        m_brut->definirTexte(GrilleTexte::versLF(m_mail.texte));
}

void MailEditeur::remplir()
{
    // The guard has to cover construireCorps() too, so that a signal from a body editor being
    // filled is not taken for an edit.
    const QScopedValueRollback garde(m_remplissage, true);
    const MailParam &m = m_mail;
    texte(m_nom, m.nom);
    texte(m_typeMail, m.typeMail);
    texte(m_de, m.de);
    texte(m_copie, m.copie);
    texte(m_repondre, m.repondre);
    texte(m_copieInv, m.copieInv);
    texte(m_objet, m.objet);
    remplirChoix(m_table, choixTables(m_tables, m.table), m.table);
    remplirChoix(m_groupe, choixTextes(m_listes.groupes, m.groupe, u"Tous"_s), m.groupe);
    // An empty name gets a "—" entry to stand on; once a name is chosen, the next fill leaves that
    // entry out.
    const auto tiret = [](const QString &v) {
        return v.isEmpty() ? std::optional(u"—"_s) : std::nullopt;
    };
    remplirChoix(m_cssNom, choixTextes(m_listes.csss, m.cssNom, tiret(m.cssNom)), m.cssNom);
    remplirChoix(m_pieceNom, choixTextes(m_listes.modeles, m.pieceNom, tiret(m.pieceNom)),
                 m.pieceNom);
    // The style picker disappears without CSS, while the one of the attached template stays
    // visible but disabled.
    m_cssNom->setVisible(m.css);
    m_pieceNom->setEnabled(m.piece);
    m_societe->setEnabled(m_listes.velcour);
    // The attachment box has no boolean field of its own: it is ticked when `doc` holds a path.
    for (auto [c, v] : {std::pair{m_societe, m.societe}, {m_outils, m.outils}, {m_liste, m.liste},
                        {m_saisie, m.saisie}, {m_intranet, m.intranet}, {m_copieAdmin, m.copieAdmin},
                        {m_nonPrio, m.nonPrio}, {m_campagne, m.campagne}, {m_html, m.html},
                        {m_redactionnel, m.redactionnel}, {m_css, m.css}, {m_piece, m.piece},
                        {m_pieceJointe, !m.doc.isEmpty()}})
        coche(c, v);
    m_nomFichier->setVisible(!m.doc.isEmpty());
    m_nomFichier->setText(CorpsMail::nomFichier(m.doc));
    m_nomFichier->setToolTip(m.doc);
    m_choisir->setVisible(!m.doc.isEmpty());
    m_script->definirTexte(GrilleTexte::versLF(m.script));
    m_filtre->definirTexte(GrilleTexte::versLF(m.filtre));
    construireCorps();
}

void MailEditeur::modifier(const std::function<void(MailParam &)> &f)
{
    if (m_remplissage)
        return;
    // The copy made before the edit serves twice: an equal result emits nothing, and the fields
    // that differ decide whether the form is filled again.
    const MailParam avant = m_mail;
    f(m_mail);
    if (m_mail == avant)
        return;
    // Emitted before the refill, when m_mail already holds the new value. A change of the subject
    // needs no refill. Picking another table does, and so does an HTML body whose raw state no
    // longer matches the editor in place, because construireCorps() must then swap editors.
    Q_EMIT mailChange(m_mail);
    // Pickers and the body's editor follow the new values (a table's entry, "—", HTML).
    if (m_mail.html != avant.html || m_mail.css != avant.css || m_mail.piece != avant.piece ||
        m_mail.table != avant.table || m_mail.cssNom != avant.cssNom ||
        m_mail.pieceNom != avant.pieceNom || m_mail.groupe != avant.groupe)
        remplir();
    else if (m_mail.texte != avant.texte && TexteRiche::brut(m_mail.texte) == m_corpsRiche &&
             m_mail.html)
        remplir();
}
