/*
 * Shows a waiting page while the server creates a draft record, then swaps in a FicheWindow on
 * that draft, or a failure page carrying the message. The constructor builds the stacked pages and
 * starts creer(), which leaves either m_contact or m_erreur set before it emits termine(). The
 * draft request and the record window both work under the origin held by m_origine.
 */
#include "fiche/NouvelleFicheRepertoireWindow.h"

#include "commun/Alerte.h"
#include "commun/IndicateurActivite.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "BrouillonService.h"
#include "TacheDetachee.h"
#include "TracePerf.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NouvelleFicheRepertoireWindow::NouvelleFicheRepertoireWindow(FenetreNouvelleFicheRepertoire fenetre,
                                                             EnvironnementFiche environnement,
                                                             QWidget *parent)
    : QWidget(parent), m_fenetre(std::move(fenetre)), m_env(std::move(environnement))
{
    m_origine = m_env.creerOrigine(this);
    // The record window below sends under this window's origin.
    m_env.origine = m_origine->valeur();
    auto *tout = new QVBoxLayout(this);
    tout->setContentsMargins(0, 0, 0, 0);
    m_pile = new QStackedWidget(this);
    tout->addWidget(m_pile);

    auto *attente = new QWidget;
    auto *v = new QVBoxLayout(attente);
    v->addStretch();
    v->addWidget(new IndicateurActivite(attente), 0, Qt::AlignCenter);
    v->addWidget(new QLabel(u"Création de la fiche…"_s, attente), 0, Qt::AlignCenter);
    v->addStretch();
    // Index 0 of the stack, shown from the start. The failure page is added next and gets index 1,
    // the number creer() uses to show it.
    m_pile->addWidget(attente);

    auto *echec = new QWidget;
    auto *e = new QVBoxLayout(echec);
    auto *titre = new QLabel(u"Création impossible"_s, echec);
    titre->setObjectName(u"creationImpossible"_s);
    QFont f = titre->font();
    f.setPixelSize(20);
    f.setWeight(QFont::DemiBold);
    titre->setFont(f);
    m_message = new QLabel(echec);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    e->addStretch();
    e->addWidget(titre, 0, Qt::AlignCenter);
    e->addWidget(m_message, 0, Qt::AlignCenter);
    e->addStretch();
    m_pile->addWidget(echec);
    tracePerf(u"NouvelleFiche ProgressView APPEAR"_s);
    // Started last: a QCoro task runs at once up to its first wait, and creer() may need m_pile
    // and m_message.
    lancerDetache(creer());
}

Contact NouvelleFicheRepertoireWindow::contactDepuisBrouillon(const LigneBrute &l)
{
    // Each column goes in as text, including those that also fill a named field below.
    QMap<QString, QString> supplement;
    for (auto it = l.colonnes.cbegin(); it != l.colonnes.cend(); ++it)
        supplement.insert(it.key(), it->texte());
    const auto societe = l.valeur(u"Est Une Société"_s);
    const auto idSociete = l.valeur(u"Id Société"_s);
    // A company flag that is missing or not a boolean reads as false; a missing or non-numeric
    // company id reads as 0.
    return Contact(l.id(), l.texte(u"Code"_s), l.texte(u"Nom"_s), l.texte(u"Prénom"_s),
                   l.texte(u"NomDeFamille"_s), l.texte(u"Adresse"_s), l.texte(u"Code Postal"_s),
                   l.texte(u"Ville"_s), l.texte(u"Pays"_s), l.texte(u"Fonction"_s),
                   l.texte(u"Téléphones"_s), l.texte(u"Type"_s),
                   societe && societe->estBooleen() && societe->booleen(),
                   idSociete && idSociete->estNombre() ? LigneBrute::entierTronque(idSociete->nombre()) : 0,
                   l.texte(u"Modification"_s), supplement);
}

QCoro::Task<> NouvelleFicheRepertoireWindow::creer()
{
    tracePerf(u"NouvelleFiche.creer BEGIN"_s);
    // A contact or an error already held ends the call, so one window does not ask for a second
    // draft. termine() is not emitted on this path.
    if (m_contact || m_erreur || m_origine->societe() <= 0) {
        tracePerf(u"NouvelleFiche.creer SKIP guard"_s);
        co_return;
    }
    tracePerf(u"NouvelleFiche.creer → BrouillonService.brouillon"_s);
    Formulaire champs;
    if (m_fenetre.idSociete)
        champs.insert(u"Id Société"_s, QString::number(*m_fenetre.idSociete));
    // The window may be destroyed during the wait. moi is then null and no member may be touched,
    // in the catch block either.
    QPointer<NouvelleFicheRepertoireWindow> moi(this);
    try {
        const Origine origine = m_origine->valeur();
        QCoro::Task<BrouillonReponse> t =
            BrouillonService::shared().brouillon(origine, u"Répertoire"_s, champs);
        const BrouillonReponse r = co_await std::move(t);
        if (!moi)
            co_return;
        tracePerf(u"NouvelleFiche.creer ← brouillon retoune, fiche="_s +
                  QString::number(r.fiche ? r.fiche->id() : -1));
        // Thrown inside the try, so an absent row or an id of 0 ends on the failure page like a
        // failed request.
        if (!r.fiche || r.fiche->id() == 0)
            throw APIError::serveur(u"Fiche brouillon introuvable"_s);
        tracePerf(u"NouvelleFiche.creer → construit Contact"_s);
        m_contact = contactDepuisBrouillon(*r.fiche);
    } catch (...) {
        if (!moi)
            co_return;
        m_erreur = Alerte::messageEchec(std::current_exception());
        tracePerf(u"NouvelleFiche.creer ERREUR "_s + *m_erreur);
        m_message->setText(*m_erreur);
        m_pile->setCurrentIndex(1);
        Q_EMIT termine();
        co_return;
    }
    tracePerf(u"NouvelleFiche.creer → assignation contact (trigger body re-render)"_s);
    // Created without a parent; the stack takes ownership in addWidget.
    m_fiche = new FicheWindow(m_env, m_contact->id, m_contact, true);
    m_pile->addWidget(m_fiche);
    m_pile->setCurrentWidget(m_fiche);
    tracePerf(u"NouvelleFiche.contact OK → render FicheWindow id="_s + QString::number(m_contact->id));
    tracePerf(u"NouvelleFiche.creer END"_s);
    Q_EMIT termine();
}

#include "moc_NouvelleFicheRepertoireWindow.cpp"
