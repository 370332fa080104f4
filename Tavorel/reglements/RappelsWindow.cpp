/*
 * Builds the dunning window and its settings sheet, and binds both to one EtatRappels that holds
 * the data. A user's action calls the state; its change signal then runs
 * RappelsWindow::actualiser, which rewrites the controls and refreshes the sheet in turn. As this
 * refresh writes into the very controls the user acts on, the connections use signals that only
 * user action emits. The settings are loaded at the first show, while searches and runs are
 * detached tasks whose progress comes back through the same signal. A window closed during one of
 * them only hides, and closes for good when the state is no longer busy.
 */
#include "reglements/RappelsWindow.h"

#include "commun/TexteEnClair.h"

#include "commun/IndicateurActivite.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/FermetureEchap.h"
#include "gestion/OrigineFiche.h"
#include "listes/BarreTotaux.h"
#include "reglements/Confirmation.h"

#include "TacheDetachee.h"
#include "TextesCellules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using TexteEnClair::etiquette;

// Refills the list and selects the entry whose data equals the value, whatever its label. A value
// that matches no entry leaves the box without a selection, since findData then gives -1. Signals
// are blocked because clearing and filling move the current index by themselves.
void choix(QComboBox *c, const QList<std::pair<QString, QString>> &entrees, const QString &valeur)
{
    const QSignalBlocker b(c);
    c->clear();
    for (const auto &[t, v] : entrees)
        c->addItem(t, v);
    c->setCurrentIndex(c->findData(valeur));
}

} // namespace

FeuilleReglagesRappels::FeuilleReglagesRappels(EtatRappels &etat, QWidget *parent)
    : QDialog(parent), m_etat(etat)
{
    // Blocks only the window that owns the sheet; the other windows stay usable.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(520);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 20, 20, 20);
    colonne->setSpacing(12);
    auto *titre = etiquette(u"Relances : délai après l'échéance (0 = jamais)"_s);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    colonne->addWidget(titre);
    auto *niveaux = new QGridLayout;
    niveaux->setHorizontalSpacing(10);
    niveaux->setVerticalSpacing(6);
    int rang = 0;
    for (const NiveauRappel &n : NiveauRappel::niveaux()) {
        auto *delai = new QLineEdit;
        delai->setObjectName(u"j_"_s + n.code);
        delai->setFixedWidth(60);
        delai->setAlignment(Qt::AlignRight);
        // textEdited is not emitted by setText, so the refresh can rewrite the field without
        // calling the state again. The code is copied into the lambda, which outlives the loop
        // variable.
        connect(delai, &QLineEdit::textEdited, this,
                [this, code = n.code](const QString &t) { m_etat.setJour(code, t); });
        niveaux->addWidget(etiquette(n.titrePluriel), rang, 0);
        niveaux->addWidget(delai, rang, 1);
        niveaux->addWidget(etiquette(u"jours"_s), rang, 2);
        // Kept in the order of NiveauRappel::niveaux(), as actualiser pairs fields and levels by
        // index.
        m_jours.append(delai);
        ++rang;
    }
    niveaux->setColumnStretch(3, 1);
    colonne->addLayout(niveaux);
    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    colonne->addWidget(trait);
    auto *champs = new QGridLayout;
    champs->setHorizontalSpacing(10);
    champs->setVerticalSpacing(8);
    m_dateLimite = new QLineEdit;
    m_dateLimite->setPlaceholderText(u"JJ/MM/AAAA"_s);
    m_dateLimite->setFixedWidth(110);
    m_limite = new QLineEdit;
    m_limite->setObjectName(u"limite"_s);
    m_limite->setFixedWidth(110);
    m_limite->setAlignment(Qt::AlignRight);
    m_blocage = new QComboBox;
    m_blocage->setFixedWidth(180);
    m_modele = new QComboBox;
    m_modele->setFixedWidth(260);
    champs->addWidget(etiquette(u"Date limite d'ancienneté de facture :"_s), 0, 0);
    champs->addWidget(m_dateLimite, 0, 1);
    champs->addWidget(etiquette(u"Limite de rappel (solde minimum) :"_s), 1, 0);
    champs->addWidget(m_limite, 1, 1);
    champs->addWidget(etiquette(u"Bloquer les clients à partir du :"_s), 2, 0);
    champs->addWidget(m_blocage, 2, 1);
    champs->addWidget(etiquette(u"Modèle de facture :"_s), 3, 0);
    champs->addWidget(m_modele, 3, 1);
    colonne->addLayout(champs);
    auto *boutons = new QHBoxLayout;
    auto *annuler = new QPushButton(u"Annuler"_s);
    auto *enregistrer = new QPushButton(u"Enregistrer"_s);
    enregistrer->setObjectName(u"enregistrer"_s);
    // Return and the platform's save shortcut both press this button.
    enregistrer->setDefault(true);
    enregistrer->setShortcut(QKeySequence::Save);
    boutons->addStretch();
    boutons->addWidget(annuler);
    boutons->addWidget(enregistrer);
    colonne->addLayout(boutons);

    connect(m_dateLimite, &QLineEdit::textEdited, &m_etat, &EtatRappels::setDateLimite);
    connect(m_limite, &QLineEdit::textEdited, &m_etat, &EtatRappels::setLimite);
    connect(m_blocage, &QComboBox::activated, this,
            [this] { m_etat.setBlocage(m_blocage->currentData().toString()); });
    connect(m_modele, &QComboBox::activated, this,
            [this] { m_etat.setModele(m_modele->currentData().toString()); });
    // The button does not close the sheet itself: RappelsWindow::actualiser hides it once the
    // state says the settings are closed.
    connect(annuler, &QPushButton::clicked, &m_etat, &EtatRappels::annulerReglages);
    connect(enregistrer, &QPushButton::clicked, this,
            [this] { lancerDetache(m_etat.enregistrerReglages()); });
    // Escape or the title bar cancel like "Annuler".
    connect(this, &QDialog::rejected, &m_etat, [this] {
        // The test keeps a rejection that arrives after the settings were closed from cancelling
        // again.
        if (m_etat.reglagesOuverts())
            m_etat.annulerReglages();
    });
}

void FeuilleReglagesRappels::actualiser()
{
    // Disabled while a save is on its way, so a second click cannot send the settings twice. The
    // button is found by its object name: renaming it in one place only would silently leave it
    // enabled.
    if (auto *enregistrer = findChild<QPushButton *>(u"enregistrer"_s))
        enregistrer->setEnabled(!m_etat.reglagesEnEnvoi());
    const auto &niveaux = NiveauRappel::niveaux();
    // Text is written only when it differs, because setText moves the cursor to the end and clears
    // the undo history. Without the test, inserting a digit in the middle of a number would throw
    // the cursor to the end at the next refresh.
    for (qsizetype i = 0; i < niveaux.size(); ++i)
        if (m_jours[i]->text() != m_etat.jour(niveaux[i].code))
            m_jours[i]->setText(m_etat.jour(niveaux[i].code));
    if (m_dateLimite->text() != m_etat.dateLimite())
        m_dateLimite->setText(m_etat.dateLimite());
    if (m_limite->text() != m_etat.limite())
        m_limite->setText(m_etat.limite());
    QList<std::pair<QString, QString>> blocages;
    for (const QString &b : EtatRappels::choixBlocage())
        blocages.append({b, b});
    choix(m_blocage, blocages, m_etat.blocage());
    // The head entry carries an empty value and takes the first template's name as its label, or
    // "Factures" when there is no template.
    QList<std::pair<QString, QString>> modeles{
        {m_etat.modeles().isEmpty() ? u"Factures"_s : m_etat.modeles().first(), QString()}};
    for (const QString &m : m_etat.modeles())
        modeles.append({m, m});
    choix(m_modele, modeles, m_etat.modele());
}

RappelsWindow::RappelsWindow(EtatRappels::Environnement environnement, QWidget *parent)
    : QWidget(parent)
{
    // The callbacks below are stored in the state and may be called late in a run. The QPointer
    // becomes null if the window is destroyed, where a plain pointer would dangle.
    QPointer<RappelsWindow> moi(this);
    // Default questions fill only the callbacks left empty; those supplied by the caller are kept.
    if (!environnement.confirmerLettres)
        environnement.confirmerLettres = [moi] {
            return confirmer(moi.data(), u"Lettres de rappel"_s,
                             u"Confirmez-vous le lancement de l'impression ?"_s, u"Imprimer"_s,
                             u"Annuler"_s);
        };
    // This lambda is itself a coroutine: the text, received by value, lives in its frame while the
    // question is open. The captured pointer lives in the stored function instead, and is read
    // only before the wait.
    if (!environnement.confirmerTraitement)
        environnement.confirmerTraitement = [moi](QString texte) -> QCoro::Task<bool> {
            // The question brings a window closed during the run back.
            if (moi) {
                moi->show();
                moi->raise();
            }
            QCoro::Task<bool> t = confirmer(moi.data(), u"Traitement des rappels"_s, texte,
                                            u"Traiter"_s, u"Plus tard"_s);
            co_return co_await std::move(t);
        };
    // Made before the controls, since the banner, the sheet and the connections below need it. The
    // environment is moved from here on and must not be read again.
    m_etat = new EtatRappels(std::move(environnement), this);
    setWindowTitle(u"Rappels de factures"_s);
    setMinimumHeight(600);

    auto *formulaire = new QWidget;
    auto *colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(12);

    auto *barre = new QHBoxLayout;
    m_representant = new QComboBox;
    m_representant->setObjectName(u"representant"_s);
    m_representant->setFixedWidth(200);
    m_preferences = new QPushButton(u"Préférences…"_s);
    m_preferences->setObjectName(u"preferences"_s);
    barre->addWidget(etiquette(u"Représentant :"_s));
    barre->addWidget(m_representant);
    barre->addStretch();
    barre->addWidget(m_preferences);
    colonne->addLayout(barre);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(14);
    grille->setVerticalSpacing(6);
    int rang = 0;
    // The check box, delay and count of a level share one index across the three lists, which
    // actualiser relies on.
    for (const NiveauRappel &n : NiveauRappel::niveaux()) {
        auto *coche = new QCheckBox(n.titrePluriel);
        coche->setObjectName(n.code);
        auto *delai = etiquette(QString());
        delai->setForegroundRole(QPalette::PlaceholderText);
        auto *compte = new QPushButton;
        compte->setFlat(true);
        compte->setStyleSheet(u"color: palette(link); text-align: left"_s);
        // clicked comes from the user only, unlike toggled, which setChecked also emits.
        connect(coche, &QCheckBox::clicked, this,
                [this, code = n.code](bool c) { m_etat->activer(code, c); });
        // The count works as a link: a click shows the invoices of its level in the table.
        connect(compte, &QPushButton::clicked, this,
                [this, code = n.code] { m_etat->setNiveauAffiche(code); });
        grille->addWidget(coche, rang, 0);
        grille->addWidget(delai, rang, 1);
        grille->addWidget(compte, rang, 2);
        m_niveaux.append(coche);
        m_delais.append(delai);
        m_comptes.append(compte);
        ++rang;
    }
    grille->setColumnStretch(3, 1);
    colonne->addLayout(grille);

    auto *recherche = new QHBoxLayout;
    m_rechercher = new QPushButton(u"Rechercher"_s);
    m_rechercher->setObjectName(u"rechercher"_s);
    m_niveauAffiche = new QComboBox;
    m_niveauAffiche->setFixedWidth(280);
    recherche->addWidget(m_rechercher);
    recherche->addStretch();
    recherche->addWidget(etiquette(u"Niveau affiché"_s));
    recherche->addWidget(m_niveauAffiche);
    colonne->addLayout(recherche);

    // The columns must stay in the order of the cells that actualiser builds: name, number, date,
    // due date, TTC, balance.
    m_table = TableReglements::creer({{u"Client"_s, 0},
                                      {u"N°"_s, 70},
                                      {u"Date"_s, 70, Qt::AlignCenter},
                                      {u"Echéance"_s, 85},
                                      {u"TTC"_s, 100, Qt::AlignRight | Qt::AlignVCenter},
                                      {u"Solde"_s, 100, Qt::AlignRight | Qt::AlignVCenter}},
                                     formulaire);
    m_table.vue->setObjectName(u"factures"_s);
    // The only stretched row, so the table takes the extra height when the window grows.
    colonne->addWidget(m_table.vue, 1);
    m_totaux = new BarreTotaux(m_table.vue, formulaire);
    m_totaux->setFixedHeight(28);
    colonne->addWidget(m_totaux);

    auto *traitement = new QHBoxLayout;
    m_statut = etiquette(QString());
    m_statut->setObjectName(u"statut"_s);
    m_activite = new IndicateurActivite(nullptr, 16);
    m_progression = etiquette(QString());
    m_progression->setForegroundRole(QPalette::PlaceholderText);
    m_joindre = new QCheckBox(u"Joindre les factures"_s);
    m_lettres = new QPushButton(u"Lettres…"_s);
    m_lettres->setObjectName(u"lettres"_s);
    m_lettres->setDefault(true);
    traitement->addWidget(m_statut, 1);
    traitement->addWidget(m_activite);
    traitement->addWidget(m_progression);
    traitement->addWidget(m_joindre);
    traitement->addWidget(m_lettres);
    colonne->addLayout(traitement);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    // Placed outside the scrolling part, so the banner does not move with the form.
    racine->addWidget(m_etat->origine().bandeau(this));
    racine->addWidget(new DefilementHorizontal(formulaire, 820, this));
    new FermetureEchap(this);
    m_feuille = new FeuilleReglagesRappels(*m_etat, this);

    connect(m_representant, &QComboBox::activated, this,
            [this] { m_etat->setRepresentant(m_representant->currentData().toString()); });
    connect(m_preferences, &QPushButton::clicked, m_etat, &EtatRappels::ouvrirReglages);
    // The state is asked again at the click, because the button only reflects the last refresh.
    connect(m_rechercher, &QPushButton::clicked, this, [this] {
        if (m_etat->recherchePossible())
            lancerDetache(m_etat->rechercher());
    });
    connect(m_niveauAffiche, &QComboBox::activated, this,
            [this] { m_etat->setNiveauAffiche(m_niveauAffiche->currentData().toString()); });
    connect(m_joindre, &QCheckBox::clicked, m_etat, &EtatRappels::setJoindreFactures);
    // Same check as for the search, here for the letters and the treatment that follows them.
    connect(m_lettres, &QPushButton::clicked, this, [this] {
        if (m_etat->lettresPossibles())
            lancerDetache(m_etat->imprimerEtTraiter());
    });
    // Connected once every control exists, the sheet included, since actualiser touches them all.
    connect(m_etat, &EtatRappels::change, this, &RappelsWindow::actualiser);
    // The first fill is made by hand, as no change has reached the window yet.
    actualiser();
}

void RappelsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event also comes when a hidden window returns, for instance for the treatment
    // question. The flag keeps the settings from being loaded again in the middle of a run.
    if (!m_charge) {
        m_charge = true;
        lancerDetache(m_etat->chargerReglages());
    }
}

void RappelsWindow::closeEvent(QCloseEvent *event)
{
    // The run outlives the window: hidden until it ends, then closed. The close refused, the
    // window hides once the close is over (hiding it from inside its close leaves it shown).
    if (m_etat->enCours()) {
        // Read by actualiser, which closes the window when the state is no longer busy. It stays
        // set if the treatment question shows the window again, so the close asked for still
        // happens at the end.
        m_fermetureDemandee = true;
        event->ignore();
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        return;
    }
    QWidget::closeEvent(event);
}

void RappelsWindow::actualiser()
{
    const EtatRappels &e = *m_etat;
    const FormatMonnaie format = e.format();
    QList<std::pair<QString, QString>> representants{{u"Tous"_s, QString()}};
    for (const QString &r : e.representants())
        representants.append({r, r});
    choix(m_representant, representants, e.representant());
    m_representant->setEnabled(!e.enCours());
    m_preferences->setEnabled(!e.enCours());
    const auto &niveaux = NiveauRappel::niveaux();
    // Receives only the levels that have a count, so the list of displayed levels never offers one
    // without results.
    QList<std::pair<QString, QString>> affiches;
    for (qsizetype i = 0; i < niveaux.size(); ++i) {
        const QString &code = niveaux[i].code;
        {
            // The block covers this one call, so the box emits normally again right after it.
            const QSignalBlocker b(m_niveaux[i]);
            m_niveaux[i]->setChecked(e.actifs().contains(code));
        }
        // The criteria are locked during a search or a run, in step with the state, which refuses
        // their change then.
        m_niveaux[i]->setEnabled(!e.enCours());
        // A delay of 30 reads "après 30 j"; a level with no known delay reads "après 0 j", from
        // the default of jour().
        m_delais[i]->setText(u"après "_s + e.jour(code) + u" j"_s);
        const auto compte = e.texteCompte(code);
        m_comptes[i]->setText(compte.value_or(QString()));
        m_comptes[i]->setVisible(compte.has_value());
        if (compte)
            affiches.append({niveaux[i].titrePluriel, code});
    }
    m_rechercher->setEnabled(e.recherchePossible());
    choix(m_niveauAffiche, affiches, e.niveauAffiche());
    m_niveauAffiche->setEnabled(!e.resultats().isEmpty());
    // The invoice date is shortened for its narrow column, while the due date is shown as
    // received. Amounts use the session's money format, read once for the whole refresh.
    QList<QStringList> lignes;
    for (const auto &f : e.lignesAffichees())
        lignes.append({f.nom, f.numero, TextesCellules::dateCourte(f.date), f.echeance,
                       format.texte(f.ttc), format.texte(f.solde)});
    TableReglements::remplir(m_table, lignes);
    m_totaux->setValeurs(
        {{u"TTC"_s, format.texte(e.totalTTC())}, {u"Solde"_s, format.texte(e.totalSolde())}});
    // An error hides a message when both are set. Each branch that writes text also sets its
    // colour, so the colour left behind by clear() does not matter.
    if (e.erreur()) {
        m_statut->setText(*e.erreur());
        m_statut->setStyleSheet(u"color: #c0392b"_s);
    } else if (e.message()) {
        m_statut->setText(*e.message());
        m_statut->setStyleSheet(u"color: #1e8449"_s);
    } else {
        m_statut->clear();
    }
    // Visible for a search as well as for a run, as enCours covers both.
    m_activite->setVisible(e.enCours());
    m_progression->setVisible(e.enCours());
    m_progression->setText(e.progression());
    {
        const QSignalBlocker b(m_joindre);
        m_joindre->setChecked(e.joindreFactures());
    }
    m_lettres->setEnabled(e.lettresPossibles());
    // Refreshed before it may open, so the sheet appears with the current values.
    m_feuille->actualiser();
    // The state decides and the sheet follows; comparing with its visibility avoids opening it
    // again at each change. open() returns at once, so the refresh goes on while the sheet is
    // shown.
    if (e.reglagesOuverts() && !m_feuille->isVisible())
        m_feuille->open();
    else if (!e.reglagesOuverts() && m_feuille->isVisible())
        m_feuille->hide();
    // Left to the end, as the window may not survive its close. The flag is lowered first, so a
    // refresh caused by the close does not ask for it again, and closeEvent now accepts because
    // nothing is running.
    if (m_fermetureDemandee && !e.enCours()) {
        m_fermetureDemandee = false;
        close();
    }
}

#include "moc_RappelsWindow.cpp"
