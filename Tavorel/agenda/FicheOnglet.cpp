/*
 * Gives the record windows their common pieces: a save whose failures come back as text instead of
 * exceptions, and the widgets and button actions of the frame. FicheOngletWindow places the
 * widgets and updates them from the state, while the result of a save goes to
 * EtatFicheOnglet::finirEnregistrement.
 */
#include "agenda/FicheOnglet.h"

#include "commun/Icones.h"
#include "repertoire/RepertoireService.h"

#include "APIError.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace FicheOnglet {

QCoro::Task<Envoi> envoyer(Origine origine, QString post, QString code, Formulaire champs)
{
    Envoi envoi;
    try {
        QCoro::Task<QString> tache =
            RepertoireService::shared().enregistrer(origine, post, code, champs);
        envoi.recu = co_await std::move(tache);
    } catch (const APIError &e) {
        envoi.echec = e.errorDescription();
    } catch (...) {
        // An empty text marks a failure without a message; the test below gives it the general
        // one, as it does an APIError with an empty description. A failure therefore never reaches
        // the user blank, and callers need only test whether `echec` is set.
        envoi.echec = QString();
    }
    if (envoi.echec && envoi.echec->isEmpty())
        envoi.echec = u"Enregistrement impossible"_s;
    co_return envoi;
}

QStackedWidget *pages(const QString &titre, QLabel *&message, QWidget *fiche)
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
    // Plain text, so a message containing "<" is shown as written.
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    indispo->addWidget(message);
    indispo->addStretch();

    // The order matters: FicheOngletWindow::actualiserCadre selects these pages by index, 0 to 2.
    // The stack takes ownership of them, `message` included, and is itself returned without a
    // parent for the caller's layout to adopt.
    auto *pages = new QStackedWidget;
    pages->addWidget(chargement);
    pages->addWidget(pageIndisponible);
    pages->addWidget(fiche);
    return pages;
}

QLabel *ligneErreur()
{
    auto *erreur = new QLabel;
    erreur->setObjectName(u"erreur"_s);
    erreur->setTextFormat(Qt::PlainText);
    erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    erreur->setStyleSheet(u"color: #c0392b"_s);
    erreur->setContentsMargins(8, 8, 8, 8);
    return erreur;
}

BarreOutilsFiche::Deplacements
deplacements(const std::pair<std::optional<qint64>, std::optional<qint64>> &voisins,
             const std::function<void(qint64)> &aller)
{
    // A missing neighbour leaves its function empty. With the neighbours (41, none), `precedent`
    // calls aller(41) and `suivant` stays unset. Ids and `aller` are captured by copy, as the
    // arguments may be temporaries.
    BarreOutilsFiche::Deplacements d;
    if (voisins.first)
        d.precedent = [aller, p = *voisins.first] { aller(p); };
    if (voisins.second)
        d.suivant = [aller, s = *voisins.second] { aller(s); };
    return d;
}

} // namespace FicheOnglet
