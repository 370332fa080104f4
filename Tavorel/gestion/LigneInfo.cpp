/*
 * Builds the status line and fills it from the last directory state received. definir() stores
 * that state and refreshes the labels and the spinner, while afficherSynchro() works from the
 * stored date alone, so that a signal from the ping service can update the synchronisation text
 * without new directory data.
 */
#include "gestion/LigneInfo.h"

#include "gestion/BoutonsSousOnglets.h"
#include "gestion/PiedListe.h"
#include "gestion/SpinnerGestion.h"

#include "commun/TexteSecondaire.h"

#include "DateFrancaise.h"
#include "PingService.h"
#include "TextesCellules.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

LigneInfo::LigneInfo(GestionState &gestion, PiedListe *pied, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"ligneInfo"_s);
    setMinimumHeight(42);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(10, 10, 10, 10);
    l->setSpacing(12);
    const auto texte = [this](const char *nom) {
        auto *t = new QLabel(this);
        t->setObjectName(QLatin1String(nom));
        t->setTextFormat(Qt::PlainText);
        return t;
    };
    m_compteur = texte("compteur");
    m_synchro = texte("synchro");
    rendreSecondaire(m_synchro);
    m_erreur = texte("erreurRepertoire");
    QPalette rouge = m_erreur->palette();
    rouge.setColor(QPalette::WindowText, Qt::red);
    m_erreur->setPalette(rouge);
    m_spinner = new SpinnerGestion(this);
    m_sousOnglets = new BoutonsSousOnglets(gestion, this);
    l->addWidget(m_compteur);
    l->addWidget(m_synchro);
    l->addWidget(m_erreur);
    l->addStretch();
    l->addWidget(m_spinner);
    // The footer is optional; adding it to the layout makes this line its parent.
    if (pied)
        l->addWidget(pied);
    l->addWidget(m_sousOnglets);
    connect(&PingService::shared(), &PingService::reponseChange, this,
            &LigneInfo::afficherSynchro);
    // Starts from an empty state, so the counter reads "0 fiches" and the error label is hidden
    // before any directory data arrives.
    definir({});
}

QString LigneInfo::texteSynchronisation(const std::optional<QDateTime> &dateSynchro)
{
    // A silent server takes precedence over the date, even a valid one.
    if (const auto depuis = PingService::shared().sansReponseDepuis())
        return u"Le serveur ne répond pas depuis le "_s + DateFrancaise::horodatage(*depuis);
    if (!dateSynchro || !dateSynchro->isValid())
        return {};
    return u"Synchronisé le "_s + TextesCellules::texteHorodatage(*dateSynchro);
}

QString LigneInfo::compteur(qsizetype total, qsizetype affiches, const QLocale &locale)
{
    // Equal counts choose the short form, so a filter that hides nothing still reads as the full
    // list.
    if (total == affiches)
        return locale.toString(total) + u" fiches"_s;
    return locale.toString(affiches) + u" fiches affichées sur "_s + locale.toString(total);
}

void LigneInfo::definir(const EtatRepertoire &etat)
{
    m_compteur->setText(compteur(etat.total, etat.affiches, locale()));
    // Stored before the call below, which reads m_etat and would otherwise show the previous date.
    m_etat = etat;
    afficherSynchro();
    m_erreur->setVisible(!etat.erreur.isEmpty());
    m_erreur->setText(etat.erreur);
    m_spinner->definir(etat.synchronisation, u"Répertoire"_s);
}

void LigneInfo::afficherSynchro()
{
    const QString texte = texteSynchronisation(m_etat.dateSynchro);
    m_synchro->setText(texte);
    m_synchro->setVisible(!texte.isEmpty());
}

#include "moc_LigneInfo.cpp"
