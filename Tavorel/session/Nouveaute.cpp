/*
 * Holds the release notes and picks those a user should see. aAfficher() joins the parts: liste()
 * gives the stored notes, buildActuel() the upper bound, and selection() filters by build and by
 * tab without reordering. The stored list is filled once by construireListe() and is read-only
 * afterwards. Build numbers are compared as whole numbers throughout, and titreVersion() turns
 * them into text for display. Tabs are matched by their exact names, so the constants below must
 * be spelled like the names callers pass.
 */
#include "session/Nouveaute.h"

#include "session/InfosApplication.h"

#include "LectureNombre.h"

// The number part holds no "|", so the first one in the result ends the build, even if the text
// contains others. Tabs are left out: changing a note's tabs keeps its id, while correcting a
// single letter of its text gives it a new one.
QString Nouveaute::id() const
{
    return QString::number(build) + QLatin1Char('|') + texte;
}

// Returns the full number, 1000726, where numeroBuild() returns 26; the full number is what the
// notes are compared with. The text is parsed again on each call, so a value replaced by a test is
// seen at once.
qint64 Nouveaute::buildActuel()
{
    const auto texte = InfosApplication::build();
    if (!texte)
        return 0;
    return LectureNombre::entier(*texte).value_or(0);
}

// Filters in one pass and copies the kept notes in the order they came. For example, with depuis
// 1000725, buildActuel 1000726 and the single tab "Répertoire", three stored notes pass the build
// test; the "Devis" one is then dropped, leaving the "Répertoire" note and the one without tabs.
// With depuis equal to buildActuel the range is empty and so is the result.
QList<Nouveaute> Nouveaute::selection(const QList<Nouveaute> &notes, qint64 depuis,
                                      const QStringList &onglets, qint64 buildActuel)
{
    QList<Nouveaute> retenues;
    for (const Nouveaute &n : notes) {
        // The lower bound is excluded and the upper one included: a user who has seen 1000724 and
        // now runs 1000726 gets builds 1000725 and 1000726. An unknown running build arrives here
        // as 0, and this test then rejects every positive build.
        if (n.build <= depuis || n.build > buildActuel)
            continue;
        // A note without tabs starts as accepted and skips the loop below. When the caller passes
        // no tabs at all, such notes are the only ones that can be kept.
        bool concerne = n.onglets.isEmpty();
        for (const QString &o : n.onglets) {
            // One shared tab is enough, and stopping at the first match is only a saving. The
            // comparison respects case and accents, so "Reglements" would not match "Réglements".
            if (onglets.contains(o)) {
                concerne = true;
                break;
            }
        }
        // The append sits after the tab loop, so a note that shares several tabs with the user
        // still appears once.
        if (concerne)
            retenues.append(n);
    }
    return retenues;
}

// Passing 0 as depuis gives the whole history up to the running build, still limited to the user's
// tabs. The running build is read at each call, while the notes come from the list built once.
QList<Nouveaute> Nouveaute::aAfficher(qint64 depuis, const QStringList &onglets)
{
    return selection(liste(), depuis, onglets, buildActuel());
}

// Takes the number apart by pairs of decimal digits, so minor, patch and n must each stay below
// 100; a patch of 100 would be read as the next minor. 1000726 gives 1, 0, 7 and 26. The builds
// 1000700 and 1000701 get the same title, "1.0.7", so a title cannot stand in for the build as a
// key.
QString Nouveaute::titreVersion(qint64 build)
{
    const qint64 majeur = build / 1000000;
    // Division drops the lower digits and the modulo drops the higher ones: 1000726 / 10000 is
    // 100, and 100 % 100 leaves minor 0. For the patch, 1000726 / 100 is 10007, which leaves 7.
    const qint64 mineur = (build / 10000) % 100;
    const qint64 correctif = (build / 100) % 100;
    const qint64 n = build % 100;
    QString texte = QString::number(majeur) + QLatin1Char('.') + QString::number(mineur);
    // With patch 0 the number n is shown whatever its value, so 1000002 and 1000004 read "1.0 (2)"
    // and "1.0 (4)", and 1010000 would read "1.1 (0)".
    if (correctif == 0)
        return texte + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    texte += QLatin1Char('.') + QString::number(correctif);
    // The suffix starts at 2: 1000501 stays "1.0.5", while 1000503 becomes "1.0.5-3".
    if (n >= 2)
        texte += QLatin1Char('-') + QString::number(n);
    return texte;
}

namespace {

// Short names for the tabs that recur in the table below; tabs named in a single note are written
// there in full. The strings serve twice: selection() compares them with the user's tabs, and the
// view prints them under the note. Rewording one therefore changes who receives its notes as well
// as what is displayed.
const QString D = QStringLiteral("Devis");
const QString C = QStringLiteral("Commandes");
const QString F = QStringLiteral("Factures");
const QString A = QStringLiteral("Achats");
const QString R = QStringLiteral("Répertoire");
const QString P = QStringLiteral("Produits");
// The acute accent in this name is part of the comparison: the form "Règlements" would be another
// tab for selection().
const QString Rg = QStringLiteral("Réglements");
const QString Fi = QStringLiteral("Films");
const QString L = QStringLiteral("Livraisons");

// Builds the table in the order written here, which selection() preserves. The order of the builds
// matters little to the view, because it sorts them itself, but notes of the same build are shown
// in the order they have here. To place a note first in its section, put it before the others of
// its build.
QList<Nouveaute> construireListe()
{
    QList<Nouveaute> l;
    // Taking the tabs as a QStringList lets each call write {} for no tab, {D} for one or {D, C,
    // F} for several. The list arrives by value and is then moved into the note.
    const auto n = [&l](qint64 build, QStringList onglets, const char *texte) {
        // The members are filled by position, so this line depends on the order build, onglets,
        // texte in the struct. fromUtf8() is needed for the accents and French quotation marks in
        // the literals, which must reach it as UTF-8 bytes.
        l.append(Nouveaute{build, std::move(onglets), QString::fromUtf8(texte)});
    };

    // The newest build listed equals the default one in InfosApplication. A note added for a
    // higher number stays hidden until the application's own build reaches it, so the two have to
    // move together.
    n(1000726, {D}, "Devis : les puces et la numérotation des lignes sont conservées dans le PDF. Avant l'envoi par e-mail, le destinataire est vérifié parmi les adresses du client.");
    n(1000726, {R}, "Répertoire : icône jaune pour les fournisseurs ayant des achats. La fiche ne montre que les catégories qui contiennent des documents. L'identifiant et le mot de passe du client figurent dans le cadre Identification.");
    // The empty braces mean every user, whatever their tabs, and the view then prints no tab line
    // under the text.
    n(1000726, {}, "À la connexion, le bouton Démonstration ouvre trois sociétés de démo locales. Si un compte est déjà mémorisé, maintenez Alt pour afficher le bouton. En Gestion, le globe ouvre le site de la société et le menu Société donne accès au back-office.");
    n(1000725, {}, "Les onglets de gestion sont de vrais boutons : un clic sélectionne aussitôt la liste correspondante.");
    // This tab name is matched like the constants above, so a user without "Remises" does not see
    // the note, though the other note of build 1000725 still reaches them.
    n(1000725, {QStringLiteral("Remises")}, "Page Remises : remises actives et archivées, priorité réglée par glisser-déposer, ordre de priorité rétabli après un autre tri, colonnes « Cumulable » et « Panier ».");
    n(1000724, {}, "L'assistant peut proposer des écritures dans les tables auxquelles votre groupe a accès ; chacune est confirmée en tapant « oui ». Les factures numérotées restent protégées.");
    n(1000724, {A}, "Achats : une fiche d'achat créée par la numérisation d'un téléphone permet d'ouvrir le document numérisé d'origine en PDF.");
    n(1000724, {}, "Fiche de groupe : un droit non défini affiche « Désactivé ».");
    n(1000724, {QStringLiteral("Rédactionnels")}, "Rédactionnels : sous-onglets du back-office (menus, pages, catégories et thèmes du site, Offline ; mailings et pages uniques avec un serveur à jour).");
    // A note with several tabs goes to a user who has at least one of them, and the caption lists
    // all five, including those the user does not have.
    n(1000724, {D, C, L, F, A}, "Confirmation d'envoi par e-mail : le modèle par défaut est proposé, les autres modèles affichent leurs destinataires, et « Personnaliser » permet de modifier l'objet et le message avec un serveur à jour.");
    n(1000724, {}, "Modèles d'e-mail du paramétrage : un double-clic ouvre la fiche du modèle, enregistrée avec Ctrl+S.");
    n(1000724, {}, "Listes liées aux clients : la recherche principale accepte le nom du client, y compris dans le détail facturé, le détail commandé et les paniers.");
    // The order within the braces has no effect on the selection, but it sets the caption:
    // "Réglements, Factures, Commandes, Achats".
    n(1000724, {Rg, F, C, A}, "Échap ferme la réception de réglements et les paiements fournisseurs ; dans une commande, il annule la saisie d'un nouveau montant de règlement.");
    n(1000724, {}, "Assistant : l'échange se poursuit après une confirmation ; le message erroné « App non déployée » n'apparaît plus.");
    // A single note is enough to give a build its own section, here "Version 1.0.7-23".
    n(1000723, {D}, "Modèles de devis : le pourcentage d'acompte du mode de règlement est affiché en montant, calculé sur le total TTC.");
    n(1000722, {Rg}, "Réception de réglements : une croix retire le client ou le fournisseur choisi ; un numéro de document suivi d'Entrée cherche dans tous les clients.");
    n(1000722, {R}, "Nouvelle fiche du répertoire : plus d'erreur « introuvable » lorsque le numéro de TVA, le SIRET ou l'identifiant de plateforme sont remplis.");
    n(1000722, {R}, "Fiche fournisseur : compte d'achat dans Identification (automatique, ou un compte d'immobilisation, de stock ou de charge).");
    n(1000721, {}, "Listes des fiches : boutons d'ajout et de corbeille en haut à droite du cadre ; la corbeille remplace le moins sur les lignes de document.");
    n(1000721, {D, C, F}, "Réorganisation des lignes plus rapide : les lignes déplacées sont enregistrées en parallèle.");
    n(1000720, {D, C, F, A}, "Les lignes ajoutées avec le bouton plus sont créées aussitôt à la fin du document.");
    n(1000720, {Rg}, "Recherche des réglements par numéro : la facture portant exactement ce numéro est trouvée ; le préfixe C désigne une commande.");
    n(1000720, {}, "À l'ouverture, les fenêtres des fiches s'agrandissent, dans la limite de l'écran, pour tout montrer sans défilement.");
    n(1000720, {R}, "Fiche du répertoire : téléphone et mobile côte à côte ; e-mails et site web sur toute la colonne centrale.");
    n(1000720, {}, "Aperçu de plusieurs fiches : groupé (puis nom du PDF) ou individuel, aussi sur un simple clic.");
    n(1000720, {}, "Connexions mémorisées nommées par prénom et société, avec une entrée par société récente ; flèches sur les icônes de déconnexion et de société.");
    n(1000720, {}, "Tous les cadres des fiches prennent le fond blanc translucide du cadre Infos.");
    n(1000720, {}, "La réduction de la sélection (Ctrl+moins) est oubliée dès qu'une recherche est lancée.");
    n(1000720, {R}, "Fiche du répertoire : photo ou logo sous les contacts ; Identification en premier ; nouvel onglet « Autres infos ».");
    n(1000720, {}, "Ctrl+I (infos et données de la fiche) fonctionne aussi sur les fiches SAV, agenda, transport et remise.");
    n(1000720, {R}, "Fiche du répertoire : menu de civilité et de forme juridique, une ligne vide séparant les civilités des formes de société.");
    // A user whose only tab is "Commandes" does not get this note, whereas the {D, C, F} ones of
    // the same build do reach them.
    n(1000720, {D, F}, "Les cadres de numérotation et de facturation sont des modifications appliquées à l'enregistrement ; Ctrl+clic sur un numéro de devis change sa date et son numéro.");
    n(1000720, {}, "La recherche avancée propose tous les champs de la table, puis les infos et données ; nouvel opérateur « est vide ».");
    n(1000720, {P}, "Fiche produit : la création d'un prix fournisseur n'échoue plus.");
    n(1000720, {}, "Ouvrir depuis un document un client tout juste créé actualise d'abord le répertoire (rechargement complet s'il manque encore).");
    // Correcting the wording of an existing note changes its id(), which contains the full text;
    // anything that compares ids would take it for another note.
    n(1000719, {A}, "Achats : le fournisseur n'est plus effacé après le choix du type, la numérotation ou l'enregistrement.");
    n(1000719, {QStringLiteral("SAV")}, "Nouvelle fiche SAV : produit, numéro de série, pannes, diagnostic, technicien, travaux et historique des statuts.");
    n(1000719, {}, "Zone de recherche : la colonne de gauche garde de la place pour les critères ajoutés ; les champs de l'onglet sont à droite, à largeur fixe.");
    n(1000719, {A}, "Détail des achats : filtres par famille, référence, désignation et type d'achat.");
    n(1000719, {}, "Listes : les colonnes de quantité ont une largeur fixe de 45 px.");
    n(1000718, {F, A}, "Réception de réglements : zone du numéro de document en haut ; champ du numéro de chèque.");
    n(1000717, {D, C, F, A}, "L'envoi par e-mail montre d'abord les destinataires et leurs adresses (en rouge sans adresse valide) ; un destinataire peut être exclu, et le compte rendu s'affiche dans la même fenêtre.");
    n(1000717, {R, D, F}, "Fiche du répertoire : les e-mails 2 et 3 deviennent l'e-mail comptable et l'e-mail commercial ; les devis partent vers le commercial, les factures vers le comptable.");
    n(1000717, {D, C, F}, "Le répertoire est rechargé entièrement une fois par semaine ; les clients supprimés ne sont plus proposés.");
    n(1000717, {D, C, F}, "L'aperçu et l'impression enregistrent d'abord le document.");
    n(1000717, {C, F, A}, "Détail commandé, facturé et des achats : la période retient les lignes selon la date de leur document.");
    n(1000717, {P}, "Fiche produit : prix fournisseurs modifiables ; le menu de disponibilité est corrigé.");
    n(1000717, {F}, "Liste des réglements : colonne « Pièces » ; la recherche par numéro de facture trouve son règlement.");
    n(1000717, {A}, "Achats : le prix d'achat fournisseur s'affiche au choix de la référence ; la conversion liste les achats complémentaires.");
    n(1000717, {}, "Les consignes du serveur s'affichent sans le préfixe d'erreur serveur.");
    n(1000717, {D, C, F, A}, "Numéros de série : le curseur reste dans la saisie ; dans les achats, le document d'origine peut être ouvert.");
    // No note carries 1000716, so the sections go from "1.0.7-17" straight to "1.0.7-15"; the view
    // makes headings from the builds found in the notes and not from a range of numbers.
    n(1000715, {}, "Critères de recherche avec le bouton plus dans tous les onglets ; onglets plus grands sous la barre de titre ; listes plus rapides ; disposition mémorisée depuis le menu de l'en-tête.");
    n(1000715, {R}, "Répertoire : icônes rouges et orange des clients et prospects, boutons de fusion, d'agenda et d'abonnements ; onglet Gestion dans la fiche.");
    n(1000715, {QStringLiteral("Agenda"), P}, "Nouvelles fiches agenda et transport ; recherche de produits comme dans 4D, « en ligne » coché par défaut.");
    n(1000715, {}, "Fiche société : dépôt du logo, onglet de paramétrage, groupes et utilisateurs, automatismes ; sélections mémorisées ; rechercher et remplacer dans sa propre fenêtre.");
    n(1000714, {D, C, F, A}, "Cadre du modèle par défaut dans les éditeurs de modèles et d'e-mails, utilisé par les icônes d'aperçu, d'impression et d'e-mail.");
    n(1000714, {D, C, F, A}, "Listes de ventes et d'achats : le menu contextuel permet l'aperçu, l'impression ou l'envoi par e-mail avec les modèles par défaut.");
    n(1000714, {F}, "Factures : le menu contextuel règle le niveau de relance des factures impayées.");
    n(1000714, {}, "Au premier chargement, une liste montre d'abord les 30 derniers jours ; le reste se charge en arrière-plan.");
    n(1000714, {}, "Les demandes à l'assistant peuvent être relancées ou supprimées ; liste latérale des demandes avec recherche ; lien vers un fichier.");
    n(1000714, {D, C, F, A}, "Le bouton e-mail des documents de vente et d'achat envoie un modèle d'e-mail avec le document en PDF.");
    n(1000714, {D, C, F, A}, "Modèles : un champ placé dans un texte mis en forme s'imprime de nouveau.");
    // Texts are shown as plain text with word wrap, so each one stays a single paragraph without
    // markup; a tag typed here would appear as it is written.
    n(1000713, {D, C, F, A}, "Modèles : les lignes de quantité 0 ne sont plus imprimées.");
    n(1000713, {D, C, F, A}, "Lignes : retaper le texte d'une ligne propose de nouveau la liste des produits.");
    n(1000713, {F}, "Modèles de facture : les numéros de série sont imprimés sous la désignation.");
    n(1000713, {}, "Listes : une fiche enregistrée puis aussitôt modifiée est bien mise à jour dans la liste.");
    n(1000713, {A}, "Achats : une pastille de couleur en début de ligne indique l'état d'échéance.");
    n(1000713, {D, C, F, A}, "La recherche par numéro ou par référence trouve les documents antérieurs à la période affichée et passe à toutes les périodes.");
    n(1000713, {F, A}, "Réception de réglements et paiements fournisseurs : la zone de recherche indique qu'un numéro de facture est accepté.");
    n(1000712, {}, "La recherche sur une période personnalisée affiche les deux dates à la place du menu des périodes ; le champ de numéro est limité à 120 points.");
    n(1000712, {F, A}, "Réception de réglements : le champ client se limite aux clients ayant des factures ou des commandes ; champ du nom du fournisseur.");
    n(1000712, {F, C, A}, "Les très grandes listes se chargent par tranches de 20 000 lignes, sans abandon après 30 secondes ; rechargement complet une fois par semaine.");
    n(1000712, {}, "Les dates des fiches sont enregistrées sans avoir à appuyer sur Entrée ni quitter le champ.");
    n(1000711, {}, "Les champs de saisie défilent pendant la frappe ; la référence client passe à la ligne sur trois lignes au plus.");
    n(1000711, {P}, "Fiche remise : taux ou valeur, période, codes promotionnels, N achetés N offerts, produits, client et type de client.");
    n(1000711, {P}, "Produits : les produits sélectionnés peuvent être rattachés à une remise.");
    n(1000711, {F, A}, "Réception de réglements et paiements fournisseurs : un numéro de facture ou de commande suivi d'Entrée le trouve parmi tous les clients.");
    n(1000711, {}, "Barre d'outils : les actions sont disponibles dès qu'une ligne est sélectionnée.");
    n(1000710, {A}, "Achats : colonne « Origine ».");
    n(1000710, {P}, "Produits : le menu des familles se remplit de nouveau après un changement de société ; filtre de désignation plus large.");
    n(1000710, {F, A}, "Saisie des réglements : les montants de 1 000 ou plus sont de nouveau enregistrés en entier.");
    // From here the builds are not strictly descending: 1000708, 1000709, 1000707, 1000709,
    // 1000707. versions() sorts them to 1000709, 1000708, 1000707, and notes() gathers the
    // separated entries of each build under one heading. Code that took a change of build between
    // neighbours for a new section would repeat headings.
    n(1000708, {D, C, F}, "Lignes : choisir de nouveau le produit reprend son prix actuel.");
    n(1000709, {D, C, F}, "Modèles : un bloc placé sous le tableau des lignes s'imprime après la dernière ligne.");
    n(1000707, {R}, "Fiche du répertoire : cocher Société réunit le nom et le prénom ; bouton enveloppe à côté des champs d'e-mail.");
    // Second note of 1000709, shown directly after the one about template blocks although a note
    // of 1000707 stands between them here.
    n(1000709, {D, C, F}, "Recherche : les champs de numéro et de référence client s'élargissent dans la place libre.");
    n(1000707, {D, C, F}, "Le champ de référence client prend la largeur de la colonne et passe à la ligne.");
    n(1000706, {D, C, F}, "Lignes de document : colonne « Écotaxe » après le prix HT.");
    n(1000705, {A}, "Achats : colonne du numéro de commande dans les lignes et dans le détail des achats.");
    n(1000704, {}, "Demandes et retours : les captures d'écran sont jointes et affichées en vignettes.");
    n(1000704, {}, "Fiche société accessible depuis le menu de l'application ou l'icône de société ; nouveau groupe Utilisateurs.");
    n(1000704, {}, "Modèles de documents : menu des polices par famille et variante, police par mot, polices proposées réglables dans les préférences.");
    n(1000704, {}, "Tableau des lignes des modèles : styles du corps et de l'en-tête, gras, italique et masquage si vide par colonne, remise affichée en pourcentage, colonnes réordonnées par glisser-déposer.");
    n(1000704, {D, C, F}, "Factures : « Réglée » remplace un solde nul.");
    n(1000704, {R}, "Fiche du répertoire : les types cochés sont listés en premier.");
    n(1000704, {Fi}, "Fiche film : icônes d'affiche (rechercher, choisir une image, retirer).");
    n(1000704, {}, "Listes : plus de bref message « aucun résultat » avant le chargement ; banque et trésorerie réservées aux sociétés avec comptabilité.");
    n(1000704, {}, "Statistiques : l'année précédente est affichée pour toutes les années ; le menu des exercices est corrigé.");
    n(1000703, {Fi}, "Liste des films : colonnes producteur, pays, date de sortie et résumé.");
    n(1000702, {Fi}, "La recherche dans la liste des films couvre de nouveau le résumé, le titre original, les actrices, les producteurs, la nationalité et les commentaires.");
    // The last two digits are 01, so this section is titled "Version 1.0.7" without a suffix.
    n(1000701, {}, "Fenêtre Assistant (Ctrl+Maj+I) : questions sur les données de la société, graphiques et tableaux, conversations enregistrées, partage en PDF, import de fichiers confirmé en tapant « oui ».");
    n(1000701, {}, "Icône Infos en haut à droite des fiches (Ctrl+I) : toutes les infos et données, filtrables et copiables.");
    n(1000701, {R}, "Onglet Adresses de la fiche : ajout, modification et suppression des adresses.");
    n(1000701, {D, C, F}, "Adresse de facturation : numéro de plateforme de facturation électronique repris de la fiche client.");
    n(1000701, {C, F, A}, "Détail commandé, facturé et des achats : un double-clic ouvre le document.");
    n(1000701, {QStringLiteral("Comptabilité")}, "Comptabilité : bouton du plan comptable, colonnes fixes ; barres d'outils de la banque et de la trésorerie ; les remboursements sont déduits des dépenses.");
    n(1000701, {}, "Dates larges de 70 px et centrées dans tous les tableaux ; années sur quatre chiffres dans les modèles ; tailles des onglets ; texte plus grand dans la fenêtre des retours.");
    // The patch digits change from 07 to 06 here: 1000603 reads "1.0.6-3". Comparing whole numbers
    // still orders the versions properly, since 1000603 is below 1000701.
    n(1000603, {}, "Les listes de gestion sont rechargées entièrement à chaque mise à jour et chaque jour ; chaque actualisation relit la dernière heure.");
    n(1000603, {D, C, F}, "Lignes : la colonne du prix d'achat précède la marge.");
    n(1000603, {C}, "Fiche commande : zone du numéro de colis sous le menu des transporteurs.");
    n(1000603, {P}, "Liste des produits : colonne Stock.");
    n(1000603, {D, C, F}, "La référence client passe à la ligne sur trois lignes au plus.");
    n(1000602, {Rg}, "Fiche règlement : consultation et modification d'un règlement, de sa remise en banque et des documents réglés ; sa suppression les met à jour.");
    n(1000602, {R}, "Bouton Fusionner : choix de la fiche à garder ; les fiches liées y sont rattachées et les doublons mis à la corbeille.");
    n(1000602, {D, C, F}, "Adresses de livraison et de facturation remplies depuis la fiche client ou l'une de ses adresses.");
    n(1000602, {D, C, F}, "Fenêtres plus étroites (780 px au minimum) ; le bas de la fiche s'arrête à 1 200 px.");
    n(1000602, {F}, "Modèles de facture : SIRET et numéro de TVA du client, IBAN et BIC, infos et données de la facture.");
    n(1000602, {}, "Échap ferme sans enregistrer ; les icônes d'aperçu, d'impression et d'e-mail suivent la sélection ; les listes s'actualisent au retour et toutes les 5 minutes.");
    n(1000601, {D, C, F}, "Adresse de facturation : SIRET et numéro de TVA intracommunautaire repris de la fiche client.");
    n(1000601, {}, "Les menus d'impression et d'aperçu suivent l'onglet ; les modèles 4D ont leur propre sous-menu.");
    // Builds are sorted as numbers, which puts 1000510 above 1000509. Sorting the titles as text
    // would place "1.0.5-10" below "1.0.5-9".
    n(1000510, {}, "Moins d'échanges avec le serveur : plus de rechargements complets inutiles, vérification des changements suspendue en arrière-plan et ralentie après 3 minutes d'inactivité, listes de valeurs gardées 30 minutes.");
    n(1000509, {D, C, F}, "Les nouveaux devis et les lignes ajoutées dans l'application sont correctement enregistrés.");
    n(1000509, {D, C, F}, "Fiche ligne : bouton pour ouvrir la fiche du produit.");
    n(1000509, {}, "Fenêtre du parc matériel : la liste et le détail occupent toute la hauteur.");
    n(1000507, {}, "La suppression d'une fiche refusée par le serveur en affiche la raison.");
    n(1000506, {}, "Modèles : réduire un bloc prend d'abord sur sa dernière colonne (jusqu'à 10 pt).");
    n(1000506, {}, "Modèles : un champ ou un lien manquant reste vide au lieu de bloquer l'aperçu.");
    n(1000506, {}, "Modèles : le bloc des coordonnées bancaires est un bloc unique ; ses valeurs viennent des infos de la société.");
    n(1000505, {D, C, F}, "Lignes : les nombres ne sont plus complétés de deux décimales nulles pendant la saisie.");
    n(1000504, {}, "Demandes et retours : colonne d'état et bouton « Compléter » lorsque l'éditeur attend des précisions.");
    n(1000503, {D, C, F}, "Lignes : taper 4 caractères du texte d'une ligne propose les produits correspondants ; Échap ne ferme que la liste.");
    n(1000503, {C, F}, "Lignes : les numéros de série dans un tableau à côté des montants.");
    n(1000503, {}, "Fenêtre des demandes et retours depuis le menu de l'application (Ctrl+Alt+R).");
    n(1000503, {D, C, F}, "Lignes de document : le prix d'achat est de nouveau modifiable et la marge recalculée.");
    n(1000501, {C, F}, "Lignes des commandes, factures, livraisons et achats : zone de numéro de série.");
    n(1000501, {}, "Cadre Infos : les champs à choix retrouvent leur flèche de sélection.");
    n(1000501, {D, C, F}, "Lignes : l'enregistrement d'une nouvelle ligne ne signale plus « introuvable ».");
    n(1000501, {D, C, F}, "Lignes : le prix et la remise saisis sur une ligne non enregistrée ne sont plus remplacés par le prix du produit.");
    n(1000501, {}, "Au lancement, si le serveur ne répond pas : bouton « Changer de connexion ».");
    // These oldest builds have patch 0 and take the other title form, here "1.0 (3)". The entry
    // stands before those of 1000004 but is displayed after them, followed in its section by the
    // other 1000003 note further down.
    n(1000003, {}, "Cette fenêtre : les nouveautés de chaque version s'affichent au premier lancement, selon vos onglets, et restent consultables par le menu Tavorel › Nouveautés…");
    n(1000004, {F}, "Le bordereau de remise en banque s'imprime avec le modèle « Remise de banque » de l'utilisateur.");
    n(1000004, {R}, "Modèles du répertoire : tableau des factures du client et formule « Date du jour ».");
    n(1000003, {F}, "Le bordereau de remise en banque s'imprime sans modèle de texte enrichi ; il se personnalise par un état nommé « Remise de banque ».");
    n(1000002, {}, "Les listes autres que les documents de gestion s'ouvrent sur la période « Toutes ».");
    n(1000002, {}, "Rechercher et remplacer : fenêtre plus grande, correspondances surlignées, dernier remplacement annulable.");
    n(1000002, {Fi}, "Fiche film : bouton plus pour ajouter un acteur ou une actrice ; un nom tapé est pris à l'enregistrement.");
    n(1000002, {C}, "Paniers : bouton « Créer la commande… » dans le détail du panier.");
    // A user coming from build 1000002 no longer gets this note, because the lower bound is
    // excluded; depuis must be 1000001 or less for it to be kept.
    n(1000002, {}, "Au lancement, l'application réessaie plusieurs fois de joindre le serveur avant de proposer « Quitter ».");
    return l;
}

} // namespace

// Returns a reference to a list that lives until the program ends, so callers may keep it without
// copying. The first call reads the tab constants of this file, so it must not come from the
// static initialisation of another file, where they might not exist yet.
const QList<Nouveaute> &Nouveaute::liste()
{
    // Initialised on the first call only, and the language makes that step safe when several
    // threads arrive together. The list is const, so later calls just read it.
    static const QList<Nouveaute> l = construireListe();
    return l;
}
