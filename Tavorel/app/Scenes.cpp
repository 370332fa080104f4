#include "app/Scenes.h"

#include "app/AProposView.h"
#include "session/ApparenceApplication.h"
#include "session/AuthViewModel.h"
#include "app/NouveautesFenetre.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "listes/EnsemblesView.h"
#include "produits/FenetreProduitVue.h"
#include "repertoire/RemplacerView.h"
#include "session/GestionState.h"

#include "AuthService.h"
#include "UtilisateurEnregistre.h"

namespace {

// Every window but the About window wears the application's appearance.
RegistreFenetres::Fabrique habille(std::function<QWidget *()> fabrique)
{
    return [f = std::move(fabrique)] {
        QWidget *w = f();
        ApparenceApplication::appliquer(w);
        return w;
    };
}

} // namespace

// The stored user goes with the stored cookie; the keychain is not asked here, it may prompt.
QSize tailleInitialeGestion()
{
    (void)AuthService::shared();
    return utilisateurEnregistre() ? QSize(1440, 900) : QSize(560, 740);
}

void declarerScenes(RegistreFenetres &r, const ContexteScenes &c)
{
    auto *auth = c.auth;
    const auto id = [&](const char *cle, const QString &titre, QSize taille,
                        RegistreFenetres::Fabrique f = {}, bool minimum = false) {
        DescriptionScene d{titre, taille, minimum};
        r.declarer(QString::fromLatin1(cle), d, std::move(f));
    };

    r.declarer(QStringLiteral("gestion"),
               {QStringLiteral("Gestion"), tailleInitialeGestion(), true}, c.fenetreGestion);
    r.declarerGroupe<FenetreNouvelleFicheRepertoire>({QStringLiteral("Nouvelle fiche"), QSize(1340, 960)});
    r.declarer(QStringLiteral("retours"),
               {QStringLiteral("Retours"), QSize(640, 720), true, false, true});
    id("nouveautes", QStringLiteral("Nouveautés"), QSize(),
       habille([auth] { return new NouveautesFenetre(auth); }), true);
    r.declarer(QStringLiteral("apropos"), {QStringLiteral("À propos de Tavorel"), QSize(), false, true},
               [] { return new AProposView; });
    id("preferences", QStringLiteral("Préférences"), QSize(),
       habille([m = c.miseAJour] { return new PreferencesView(m); }));
    r.declarerGroupe<FenetreFiche>({QStringLiteral("Fiche"), QSize(1340, 960)});
    r.declarerGroupe<FenetreDevis>({QStringLiteral("Devis"), QSize(1240, 860)});
    r.declarerGroupe<FenetreParc>({QStringLiteral("Parc"), QSize(960, 680)});
    r.declarerGroupe<FenetreModele>({QStringLiteral("Modèle"), QSize(1400, 900)});
    r.declarerGroupe<FenetreEtat>({QStringLiteral("État"), QSize(1320, 840)});
    id("statistiques", QStringLiteral("Statistiques de gestion"), QSize(1240, 820));
    id("reglements", QStringLiteral("Réception de réglements"), QSize(980, 760));
    id("paiements", QStringLiteral("Paiements fournisseurs"), QSize(980, 700));
    id("encaissement", QStringLiteral("Encaissement"), QSize(1060, 680));
    id("rappels", QStringLiteral("Rappels de factures"), QSize(900, 680));
    id("tableau-bord", QStringLiteral("Tableau de bord"), QSize(800, 640));
    id("banque", QStringLiteral("Banque"), QSize(1320, 780));
    id("societe", QStringLiteral("Société"), QSize(1100, 720));
    id("remplacer", QStringLiteral("Rechercher et remplacer"), QSize(900, 720),
       c.gestion ? habille([auth, g = c.gestion, s = c.synchroniserRepertoire] {
           RemplacerEtat::Environnement e;
           e.gestion = g;
           e.auth = auth;
           e.idsRepertoire = [g] {
               QList<qint64> ids;
               for (const Contact &contact : g->resultats())
                   ids.append(contact.id);
               return ids;
           };
           e.synchroniserRepertoire = s;
           return new RemplacerView(std::move(e));
       })
                 : RegistreFenetres::Fabrique(),
       true);
    id("ia", QStringLiteral("Assistant IA"), QSize(900, 760));
    id("tresorerie", QStringLiteral("Trésorerie"), QSize(1440, 800));
    id("ensembles", QStringLiteral("Sélections mémorisées"), QSize(460, 440),
       c.gestion ? habille([auth, g = c.gestion] { return new EnsemblesView(*g, auth); })
                 : RegistreFenetres::Fabrique(),
       true);
    r.declarerGroupe<FenetreFilm>({QStringLiteral("Film"), QSize(1100, 900)});
    r.declarerGroupe<FenetreEcriture>({QStringLiteral("Écriture"), QSize(1400, 640)});
    r.declarerGroupe<FenetreCompte>({QStringLiteral("Compte"), QSize(1000, 680)});
    r.declarerGroupe<FenetreRemise>({QStringLiteral("Remise"), QSize(860, 760)});
    r.declarerGroupe<FenetreGroupe>({QStringLiteral("Groupe"), QSize(760, 560)});
    r.declarerGroupe<FenetreAutomatisme>({QStringLiteral("Automatisme"), QSize(720, 480)});
    r.declarerGroupe<FenetreAgenda>({QStringLiteral("Agenda"), QSize(620, 560)});
    r.declarerGroupe<FenetreTransport>({QStringLiteral("Transport"), QSize(620, 520)});
    r.declarerGroupe<FenetreSAV>({QStringLiteral("SAV"), QSize(780, 760)});
    r.declarerGroupe<FenetreModeleMail>({QStringLiteral("Modèle d’e-mail"), QSize(880, 740)});
    r.declarerGroupe<FenetreReglement>({QStringLiteral("Réglement"), QSize(900, 720)});
    r.declarerGroupe<FenetreProduit>(
        {QStringLiteral("Produit"), QSize(1120, 1050)},
        [auth, g = c.gestion](const FenetreProduit &f) -> QWidget * {
            ProduitWindow::Environnement e;
            e.auth = auth;
            e.gestion = g;
            auto *w = new FenetreProduitVue(f, std::move(e));
            ApparenceApplication::appliquer(w);
            return w;
        });
    r.declarerGroupe<FenetreLigneDevis>({QStringLiteral("Ligne de devis"), QSize(900, 480), true});
}
