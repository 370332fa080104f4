#include "gestion/FenetreFiche.h"

#include "commun/Alerte.h"
#include "commun/Icones.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/FermetureFiche.h"
#include "gestion/FicheEnCours.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ParticipationFermeture.h"
#include "gestion/SaisieFigee.h"

#include <QActionGroup>

#include <algorithm>

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> aller(QPointer<FenetreFiche> fenetre, qint64 id)
{
    if (fenetre)
        co_await fenetre->naviguer(id);
}

QCoro::Task<> enregistrerEtFermer(std::function<QCoro::Task<bool>(bool)> enregistrer)
{
    QCoro::Task<bool> tache = enregistrer(true);
    co_await std::move(tache);
}

} // namespace

QCoro::Task<bool>
FenetreFiche::enregistrerPourFermer(QPointer<FenetreFiche> fenetre,
                                    std::function<QCoro::Task<bool>()> enregistrer)
{
    QCoro::Task<bool> tache = enregistrer();
    const bool ok = co_await std::move(tache);
    if (ok && fenetre)
        fenetre->m_relire = true;
    co_return ok;
}

FenetreFiche::FenetreFiche(Cadre cadre, QWidget *parent)
    : QWidget(parent), m_cadre(std::move(cadre)), m_controleur(new ControleurFermetureFiche(this)),
      m_actions(new QActionGroup(this))
{
    m_actions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // A part's save started or ended: its form freezes or thaws.
    connect(ParticipationFermeture::annonces(), &AnnoncesParticipations::change, this,
            [this](ParticipationFermeture *p) {
                if (ParticipationFermeture::de(this).contains(p))
                    actualiserCadre();
            });
}

FenetreFiche::~FenetreFiche() = default;

QStackedWidget *FenetreFiche::pages(const QString &titre, QLabel *&message, QWidget *fiche)
{
    auto *chargement = new QLabel(u"Chargement…"_s);
    chargement->setAlignment(Qt::AlignCenter);
    auto *pageIndisponible = new QWidget;
    auto *indispo = new QVBoxLayout(pageIndisponible);
    indispo->addStretch();
    auto *icone = new QLabel;
    icone->setPixmap(Icones::icone(u"exclamationmark.triangle"_s).pixmap(40, 40));
    icone->setAlignment(Qt::AlignCenter);
    indispo->addWidget(icone);
    auto *titreIndispo = new QLabel(titre);
    QFont gras = titreIndispo->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.3);
    titreIndispo->setFont(gras);
    titreIndispo->setAlignment(Qt::AlignCenter);
    indispo->addWidget(titreIndispo);
    message = new QLabel;
    message->setObjectName(u"indisponible"_s);
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    indispo->addWidget(message);
    indispo->addStretch();

    auto *pages = new QStackedWidget;
    pages->addWidget(chargement);
    pages->addWidget(pageIndisponible);
    pages->addWidget(fiche);
    return pages;
}

QLabel *FenetreFiche::ligneErreur()
{
    auto *erreur = new QLabel;
    erreur->setObjectName(u"erreur"_s);
    erreur->setTextFormat(Qt::PlainText);
    erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    erreur->setStyleSheet(u"color: #c0392b"_s);
    erreur->setContentsMargins(8, 8, 8, 8);
    return erreur;
}

std::function<void()> FenetreFiche::fermeture()
{
    return [moi = QPointer<FenetreFiche>(this)] {
        if (moi)
            moi->close();
    };
}

void FenetreFiche::lier(FicheEnCours &fiche, Operations operations)
{
    m_fiche = &fiche;
    m_operations = std::move(operations);
    QPointer<FicheEnCours> f(&fiche);
    const auto enregistrer = m_operations.enregistrer;
    m_controleur->modifiee = [f] { return f && f->modifiee(); };
    m_controleur->enregistrement = [f, travail = m_operations.travail] {
        return f && (f->occupe() || (travail && travail()));
    };
    if (m_operations.enregistrerAvantFermeture) {
        QPointer<FenetreFiche> moi(this);
        const auto avantFermeture = m_operations.enregistrerAvantFermeture;
        m_controleur->enregistrer = [moi, avantFermeture] {
            return enregistrerPourFermer(moi, avantFermeture);
        };
        // That save reads nothing again, the window being about to go; when it stays (a part's
        // save failed, the close was given up), the record is read again as after any save
        // that keeps the window, or the next one would go with the stamp of before.
        connect(m_controleur, &ControleurFermetureFiche::demandeTerminee, this,
                [this](bool fermee) {
                    const bool relire = std::exchange(m_relire, false);
                    if (fermee || !relire || !m_fiche || !m_fiche->disponible() ||
                        m_fiche->modifiee() || !m_operations.charger)
                        return;
                    const qint64 id = m_fiche->id();
                    m_fiche->deplacer(id);
                    m_operations.charger(id);
                });
    } else {
        m_controleur->enregistrer = [enregistrer] { return enregistrer(false); };
    }
    m_controleur->nePasEnregistrer = [f] {
        if (f)
            f->abandonner();
    };
    new FermetureFiche(*m_controleur, this);

    if (m_cadre.barre) {
        m_barre = new BarreOutilsFiche(m_cadre.titreBarre, this);
        m_barre->definirNavigation(m_cadre.navigation, m_cadre.extremes);
        m_barre->definirEnregistrer([f, enregistrer] {
            if (f && f->disponible())
                f->lancer(enregistrerEtFermer(enregistrer));
        });
    }
    connect(&fiche, &FicheEnCours::change, this, &FenetreFiche::actualiserCadre);
}

void FenetreFiche::ajouterAuFormulaire(QWidget *partie)
{
    m_formulaire.ajouter(partie);
}

void FenetreFiche::ajouterNavigation(QWidget *partie)
{
    m_navigation.ajouter(partie);
}

void FenetreFiche::ajouterAction(QAction *action)
{
    if (action)
        m_actions->addAction(action);
}

bool FenetreFiche::modificationsEnAttente() const
{
    return m_controleur->modificationsEnAttente();
}

void FenetreFiche::figer()
{
    const bool fige = !m_fiche || !m_fiche->disponible();
    m_formulaire.figer(fige);
    m_navigation.figer(m_fiche && m_fiche->occupe());
    m_actions->setEnabled(!fige);
    if (m_barre)
        m_barre->definirActionsLibres(!fige);
    // A part whose own save runs stays frozen inside a form that thawed.
    for (ParticipationFermeture *p : ParticipationFermeture::de(this))
        p->formulaire.figer(fige || p->enregistrement());
}

void FenetreFiche::disposer(QWidget *formulaire, QWidget *avant)
{
    m_erreur = ligneErreur();
    auto *pageFiche = new QWidget;
    auto *colonne = new QVBoxLayout(pageFiche);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(formulaire, 1);
    colonne->addWidget(m_erreur);

    m_pages = pages(m_cadre.titreIndisponible, m_indisponible, pageFiche);
    ajouterAuFormulaire(formulaire);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    if (m_barre)
        racine->addWidget(m_barre);
    racine->addWidget(m_fiche->origine().bandeau(this));
    if (avant)
        racine->addWidget(avant);
    racine->addWidget(m_pages, 1);
    actualiserCadre();
}

void FenetreFiche::actualiserCadre()
{
    if (!m_fiche)
        return;
    const FicheEnCours &fiche = *m_fiche;
    const bool disponible = fiche.disponible();
    figer();
    if (m_barre) {
        const bool enregistrable =
            disponible &&
            (m_operations.enregistrable ? m_operations.enregistrable() : fiche.modifiee());
        m_barre->definirEtat(enregistrable,
                             fiche.occupe() || (m_operations.travail && m_operations.travail()));
        QPointer<FenetreFiche> moi(this);
        BarreOutilsFiche::Deplacements d;
        if (disponible && m_operations.voisins) {
            const Voisins v = m_operations.voisins();
            if (v.first)
                d.precedent = [moi, p = *v.first] { QCoro::Task<> t = aller(moi, p); };
            if (v.second)
                d.suivant = [moi, s = *v.second] { QCoro::Task<> t = aller(moi, s); };
        }
        if (disponible && m_operations.extremes) {
            const Voisins e = m_operations.extremes();
            if (e.first)
                d.premier = [moi, p = *e.first] { QCoro::Task<> t = aller(moi, p); };
            if (e.second)
                d.dernier = [moi, s = *e.second] { QCoro::Task<> t = aller(moi, s); };
        }
        m_barre->definirDeplacements(d);
    }
    if (!m_pages)
        return;
    const std::optional<QString> erreur =
        m_operations.erreur ? m_operations.erreur() : std::nullopt;
    const bool montree = fiche.pret() || (m_operations.visible && m_operations.visible());
    m_pages->setCurrentIndex(montree ? 2 : erreur ? 1 : 0);
    m_indisponible->setText(erreur.value_or(QString()));
    m_erreur->setText(erreur.value_or(QString()));
    m_erreur->setVisible(montree && erreur.has_value());
}

QCoro::Task<> FenetreFiche::naviguer(qint64 id)
{
    QPointer<FenetreFiche> fenetre(this);
    QPointer<FicheEnCours> fiche(m_fiche);
    if (!fiche || id == fiche->id() || !fiche->disponible())
        co_return;
    const auto charger = m_operations.charger;
    // The record's edits and its parts' (an embedded view), but not those of a part that keeps
    // its own record whatever the window shows next (a document's line window).
    const QList<ParticipationFermeture *> parties =
        ParticipationFermeture::avantDeplacementDe(this);
    const auto modifiee = [](const ParticipationFermeture *p) { return p->modifiee(); };
    if (fiche->modifiee() || std::any_of(parties.cbegin(), parties.cend(), modifiee)) {
        Alerte::Question q;
        q.titre = m_cadre.question;
        q.boutons = {u"Enregistrer"_s, u"Ne pas enregistrer"_s, u"Annuler"_s};
        QCoro::Task<int> demande = Alerte::demander(q, this);
        const int reponse = co_await std::move(demande);
        if (!fenetre || !fiche || !fiche->disponible())
            co_return;
        // "Annuler", or the box gone without an answer: the window stays on its record, edits kept.
        if (reponse != 0 && reponse != 1)
            co_return;
        if (reponse == 0) {
            if (fiche->modifiee()) {
                const auto enregistrer = m_operations.enregistrer;
                QCoro::Task<bool> tache = enregistrer(false);
                const bool ok = co_await std::move(tache);
                if (!ok || !fenetre || !fiche || !fiche->disponible())
                    co_return;
            }
            QCoro::Task<bool> sauvegarde =
                ParticipationFermeture::enregistrerParties(QPointer<const QObject>(this), true);
            const bool ok = co_await std::move(sauvegarde);
            if (!ok || !fenetre || !fiche || !fiche->disponible())
                co_return;
        } else {
            ParticipationFermeture::abandonnerParties(this, true);
        }
    }
    // Edits not saved go back to the loaded values before the next record loads.
    fiche->deplacer(id);
    if (charger)
        charger(id);
}

#include "moc_FenetreFiche.cpp"
