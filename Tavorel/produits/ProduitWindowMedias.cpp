#include "produits/ProduitWindow.h"

#include "gestion/OrigineFiche.h"
#include "produits/ProduitService.h"

#include "TexteTabule.h"

#include <QFileInfo>

#include <algorithm>

// The media tab's part of the product state: the rows, the previews, the upload queue.

using namespace Qt::StringLiterals;

QList<QStringList> ProduitWindow::lignesMedias() const
{
    const QList<QStringList> lignes = TexteTabule::lignes(v().value(u"Medias"_s));
    if (!lignes.isEmpty() || !reponse)
        return lignes;
    QList<QStringList> r;
    for (const ProduitReponse::Media &m : reponse->medias)
        r.append({m.nom, m.commentaire});
    return r;
}

QString ProduitWindow::mediaChoisiNom() const
{
    return cellule(lignesMedias(), mediaChoisi, 0);
}

QString ProduitWindow::commentaireMedia() const
{
    return cellule(lignesMedias(), mediaChoisi, 1);
}

void ProduitWindow::ecrireCommentaireMedia(const QString &texte)
{
    QList<QStringList> lignes = lignesMedias();
    if (mediaChoisi < 0 || mediaChoisi >= lignes.size())
        return;
    QStringList &l = lignes[mediaChoisi];
    while (l.size() < 2)
        l.append(QString());
    l[1] = texte;
    ecrire(u"Medias"_s, TexteTabule::texte(lignes));
}

void ProduitWindow::choisirMedia(int index)
{
    if (index == mediaChoisi)
        return;
    mediaChoisi = index;
    Q_EMIT change();
}

QString ProduitWindow::cleApercu(const QString &nom) const
{
    // The product is part of the key: a name is only unique within one product.
    return QString::number(reponse && reponse->produit ? reponse->produit->id() : 0) + u'\n' + nom;
}

std::optional<ProduitService::ApercuMedia> ProduitWindow::apercu(const QString &nom) const
{
    const auto it = m_apercus.constFind(cleApercu(nom));
    if (it == m_apercus.cend())
        return std::nullopt;
    return *it;
}

QCoro::Task<> ProduitWindow::chargerApercu(QString nom)
{
    if (nom.isEmpty() || !reponse || !reponse->produit || m_apercus.contains(cleApercu(nom)))
        co_return;
    if (m_origine && !m_origine->autoriser())
        co_return;
    const QString cle = cleApercu(nom);
    const Origine origine = valeurOrigine();
    const qint64 id = reponse->produit->id();
    apercuEnCours = nom;
    erreurApercu.reset();
    Q_EMIT change();
    QPointer<ProduitWindow> garde(this);
    std::optional<ProduitService::ApercuMedia> r;
    std::exception_ptr echec;
    try {
        r = co_await ProduitService::partage().apercuMedia(origine, id, nom);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!garde)
        co_return;
    if (r)
        m_apercus.insert(cle, *r);
    else if (cleApercu(nom) == cle)
        erreurApercu = messageErreur(echec, u"Aperçu indisponible"_s);
    if (apercuEnCours == nom)
        apercuEnCours.reset();
    Q_EMIT change();
}

bool ProduitWindow::fichierAccepte(const QString &fichier)
{
    static const QStringList extensions = {u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"pdf"_s};
    return extensions.contains(QFileInfo(fichier).suffix().toLower());
}

void ProduitWindow::envoyerFichiers(const QStringList &fichiers)
{
    // Uploads go to the record installed, one action at a time.
    if (!reponse || !reponse->produit || fichiers.isEmpty() || !pret())
        return;
    QStringList acceptes;
    for (const QString &f : fichiers)
        if (fichierAccepte(f))
            acceptes.append(f);
    if (acceptes.isEmpty()) {
        erreur = u"Attention, il faut un fichier PDF, JPEG, GIF ou PNG"_s;
        Q_EMIT change();
        return;
    }
    // One queue, run by one action: a drop during an upload waits for it rather than racing it.
    envoisEnAttente.append(acceptes);
    if (m_envoisLances) {
        depotEnCours = true;
        Q_EMIT change();
        return;
    }
    // Once the session has left the record's company the file goes nowhere, and says why.
    if (m_origine && !m_origine->autoriser()) {
        interrompreEnvois(ProduitService::nomEnvoi(acceptes.first()));
        return;
    }
    // Up before the record turns busy, so that nobody sees an upload end that never began.
    depotEnCours = true;
    const std::optional<FicheEnCours::Prise> prise = commencer();
    if (!prise) {
        envoisEnAttente.clear();
        depotEnCours = false;
        Q_EMIT change();
        return;
    }
    lancer(traiterEnvois(*prise));
}

void ProduitWindow::annulerEnvois()
{
    envoisEnAttente.clear();
    m_envois.annuler();
    if (depotEnCours) {
        depotEnCours = false;
        Q_EMIT change();
    }
}

QCoro::Task<> ProduitWindow::traiterEnvois(FicheEnCours::Prise prisePassee)
{
    // The snapshot in a local: a parameter outlives the coroutine's end (its frame goes after
    // the caller resumed), and the record would stay busy meanwhile.
    const FicheEnCours::Prise prise = std::move(prisePassee);
    QPointer<ProduitWindow> garde(this);
    m_envoisLances = true;
    while (garde && !envoisEnAttente.isEmpty() && toujours(prise, false)) {
        // A cancel stops the file on its way; files dropped after it go on.
        const TacheCle::Jeton jeton = m_envois.courant();
        const QString fichier = envoisEnAttente.takeFirst();
        const QString nom = ProduitService::nomEnvoi(fichier);
        if (m_origine && !m_origine->autoriser()) {
            interrompreEnvois(nom);
            break;
        }
        // Every file of the queue goes to the record the upload started on.
        const Origine origine = prise.origine;
        const qint64 id = prise.id;
        depotEnCours = true;
        morceauEnvoye = 0;
        morceauxTotal = 0;
        Q_EMIT change();
        ProduitService::SuiviEnvoi suivi;
        suivi.progression = [garde, jeton](int envoye, int total) {
            if (!garde || !jeton)
                return;
            garde->morceauEnvoye = envoye;
            garde->morceauxTotal = total;
            Q_EMIT garde->change();
        };
        // A cancel, the window gone or another session stop it before its next chunk.
        suivi.arrete = [garde, jeton] {
            return !garde || !jeton || (garde->m_origine && !garde->m_origine->valide());
        };
        const QString commentaire;
        std::optional<QString> medias;
        std::exception_ptr echec;
        try {
            medias = co_await ProduitService::partage().envoyerMedia(origine, id, fichier,
                                                                     commentaire, suivi);
        } catch (...) {
            echec = std::current_exception();
        }
        if (!garde)
            co_return;
        if (!jeton)
            continue;
        // Stopped by the session leaving the origin: the file is not there, and nothing of the
        // session's new company is asked for.
        if (echec && m_origine && !m_origine->valide()) {
            interrompreEnvois(nom);
            break;
        }
        if (echec) {
            erreur = messageErreur(echec, u"Envoi impossible"_s);
            Q_EMIT change();
            continue;
        }
        m_apercus.remove(cleApercu(nom));
        if (medias) {
            appliquerMedias(*medias);
        } else {
            co_await rechargerMedias();
            if (!garde)
                co_return;
            if (!jeton)
                continue;
        }
        const QList<QStringList> lignes = lignesMedias();
        for (int i = 0; i < lignes.size(); ++i)
            if (lignes.at(i).value(0) == nom) {
                mediaChoisi = i;
                break;
            }
        erreur.reset();
        Q_EMIT change();
    }
    if (!garde)
        co_return;
    m_envoisLances = false;
    depotEnCours = false;
    Q_EMIT change();
}

void ProduitWindow::interrompreEnvois(const QString &nom)
{
    envoisEnAttente.clear();
    erreur = u"Envoi de « "_s + nom + u" » interrompu. "_s + m_origine->motifRefus().value_or(QString());
    Q_EMIT change();
}

QCoro::Task<> ProduitWindow::rechargerMedias()
{
    // A reply that did not say which media the product has: ask for the record again.
    QPointer<ProduitWindow> garde(this);
    const Origine origine = valeurOrigine();
    const qint64 id = idCourant;
    std::optional<ProduitReponse> r;
    try {
        r = co_await ProduitService::partage().chargerProduit(origine, id);
    } catch (...) {
        co_return;
    }
    if (!garde || !r->produit || id != idCourant)
        co_return;
    appliquerMedias(r->produit->texte(u"Medias"_s));
}

QCoro::Task<> ProduitWindow::effacerMedia(QString nom)
{
    if (nom.isEmpty())
        co_return;
    const Action action = commencerAction();
    if (!action)
        co_return;
    const FicheEnCours::Prise &prise = *action;
    QPointer<ProduitWindow> garde(this);
    std::optional<QString> medias;
    std::exception_ptr echec;
    try {
        medias = co_await ProduitService::partage().supprimerMedia(prise.origine, prise.id, nom);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!garde || !toujours(prise))
        co_return;
    if (echec) {
        erreur = messageErreur(echec, u"Suppression impossible"_s);
        Q_EMIT change();
        co_return;
    }
    if (medias) {
        appliquerMedias(*medias);
    } else {
        co_await rechargerMedias();
        if (!garde)
            co_return;
    }
    mediaChoisi = std::max(0, std::min(mediaChoisi, int(lignesMedias().size()) - 1));
    Q_EMIT change();
}

void ProduitWindow::appliquerMedias(const QString &texte)
{
    appliqueServeur = true;
    recevoir(u"Medias"_s, texte);
    appliqueServeur = false;
    Q_EMIT change();
}
