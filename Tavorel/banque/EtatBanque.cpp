#include "banque/EtatBanque.h"

#include "banque/ExportsBanque.h"
#include "commun/DossierPrive.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "Pliage.h"
#include "SuggestionsBanque.h"
#include "TacheDetachee.h"

#include <QCoroFuture>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace {

const QString sansCategorie = u"__sans__"_s;
const QString societeChangee = u"Action interrompue : la société a changé."_s;

QString texteErreur(const std::exception_ptr &erreur)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const APIError &e) {
        if (e.est(APIError::Cas::origineQuittee))
            return societeChangee;
        return e.errorDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

bool ouvrable(const QString &typeMime)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForName(typeMime);
    return mime.inherits(u"application/pdf"_s) || typeMime.startsWith(u"image/"_s);
}

} // namespace

EtatBanque::Occupation::Occupation(EtatBanque *e) : etat(e)
{
    if (++etat->m_occupe == 1)
        Q_EMIT etat->change();
}

EtatBanque::Occupation::~Occupation()
{
    if (etat && --etat->m_occupe == 0)
        Q_EMIT etat->change();
}

EtatBanque::EtatBanque(Environnement environnement, QObject *parent)
    : QObject(parent), m_env(std::move(environnement)),
      m_origine(m_env.auth ? new OrigineFiche(*m_env.auth, this)
                           : new OrigineFiche(Origine{}, this))
{
    if (!m_env.ouvrir)
        m_env.ouvrir = [](const QString &chemin) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
        };
    // Back in its company, the window reads its period again.
    connect(m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
        if (valide)
            recharger();
    });
}

FormatMonnaie EtatBanque::format() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

void EtatBanque::recharger()
{
    lancerDetache(charger());
}

void EtatBanque::setPeriode(const PeriodeListe &periode)
{
    if (periode == m_periode)
        return;
    m_periode = periode;
    Q_EMIT change();
    recharger();
}

void EtatBanque::setDu(QDate du)
{
    if (du == m_du)
        return;
    m_du = du;
    Q_EMIT change();
    if (m_periode == PeriodeListe::personnalisee())
        recharger();
}

void EtatBanque::setAu(QDate au)
{
    if (au == m_au)
        return;
    m_au = au;
    Q_EMIT change();
    if (m_periode == PeriodeListe::personnalisee())
        recharger();
}

void EtatBanque::setRecherche(const QString &recherche)
{
    m_recherche = recherche;
    m_recherchePliee = Pliage::casseEtAccents(recherche);
    recalculerAffiches();
}

void EtatBanque::setCategorie(const QString &categorie)
{
    m_categorie = categorie;
    recalculerAffiches();
}

void EtatBanque::setFiltreTiers(const QString &tiers)
{
    m_filtreTiers = tiers;
    recalculerAffiches();
}

void EtatBanque::setManquants(bool manquants)
{
    m_manquants = manquants;
    recalculerAffiches();
}

void EtatBanque::setSelection(const QSet<qint64> &selection)
{
    m_selection = selection;
}

void EtatBanque::trierPar(Colonne colonne)
{
    if (colonne == m_colonneTri)
        m_triCroissant = !m_triCroissant;
    else {
        m_colonneTri = colonne;
        m_triCroissant = true;
    }
    recalculerAffiches();
}

std::pair<QString, QString> EtatBanque::bornesTextes() const
{
    if (m_periode == PeriodeListe::personnalisee())
        return {m_du.toString(u"dd/MM/yyyy"_s), m_au.toString(u"dd/MM/yyyy"_s)};
    const auto bornes = m_periode.bornesTexte(QDate::currentDate());
    if (!bornes)
        return {};
    return *bornes;
}

QString EtatBanque::cleChargement() const
{
    const auto [du, au] = bornesTextes();
    return QString::number(m_origine->societe()) + u'-' + du + u'-' + au;
}

QString EtatBanque::nomTiers(const MouvementBanque &m) const
{
    const QString code = m.tiers();
    return m_noms.value(code, code);
}

void EtatBanque::plier(qsizetype i)
{
    const MouvementBanque &m = m_mouvements.at(i);
    m_plies[i] = Pliage::casseEtAccents(m.libelle + u' ' + m.categorie + u' ' + nomTiers(m));
}

bool EtatBanque::passeFiltres(qsizetype i) const
{
    const MouvementBanque &m = m_mouvements.at(i);
    if (m_manquants && !m.pieceManquante())
        return false;
    if (!m_categorie.isEmpty()) {
        if (m_categorie == sansCategorie ? !m.categorie.isEmpty() : m.categorie != m_categorie)
            return false;
    }
    if (!m_filtreTiers.isEmpty() && m.tiers() != m_filtreTiers)
        return false;
    return m_recherche.isEmpty() || m_plies.at(i).contains(m_recherchePliee);
}

void EtatBanque::recalculerAffiches()
{
    m_affiches.clear();
    for (qsizetype i = 0; i < m_mouvements.size(); ++i)
        if (passeFiltres(i))
            m_affiches.append(i);
    const auto &ms = m_mouvements;
    const bool croissant = m_triCroissant;
    const auto ordre = [&ms, croissant](auto cle) {
        return [&ms, croissant, cle](qsizetype a, qsizetype b) {
            return croissant ? cle(ms.at(a), ms.at(b)) < 0 : cle(ms.at(b), ms.at(a)) < 0;
        };
    };
    const auto nombres = [](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); };
    switch (m_colonneTri) {
    case Colonne::date:
        std::stable_sort(m_affiches.begin(), m_affiches.end(),
                         ordre([](const MouvementBanque &a, const MouvementBanque &b) {
                             return a.date.compare(b.date);
                         }));
        break;
    case Colonne::libelle:
        std::stable_sort(m_affiches.begin(), m_affiches.end(),
                         ordre([](const MouvementBanque &a, const MouvementBanque &b) {
                             return a.libelle.localeAwareCompare(b.libelle);
                         }));
        break;
    case Colonne::debit:
        std::stable_sort(m_affiches.begin(), m_affiches.end(),
                         ordre([nombres](const MouvementBanque &a, const MouvementBanque &b) {
                             return nombres(a.debit, b.debit);
                         }));
        break;
    case Colonne::credit:
        std::stable_sort(m_affiches.begin(), m_affiches.end(),
                         ordre([nombres](const MouvementBanque &a, const MouvementBanque &b) {
                             return nombres(a.credit, b.credit);
                         }));
        break;
    }
    Q_EMIT listeChange();
    Q_EMIT change();
}

void EtatBanque::recalculerChoix()
{
    QSet<QString> vues;
    m_categoriesProposees.clear();
    const auto ajouter = [&](const QString &c) {
        if (!c.isEmpty() && !vues.contains(c)) {
            vues.insert(c);
            m_categoriesProposees.append(c);
        }
    };
    if (m_reponse)
        for (const QString &c : m_reponse->categories)
            ajouter(c);
    for (const MouvementBanque &m : m_mouvements)
        ajouter(m.categorie);
    std::sort(m_categoriesProposees.begin(), m_categoriesProposees.end());

    QSet<QString> codes;
    for (const MouvementBanque &m : m_mouvements)
        codes.insert(m.tiers());
    m_tiersProposes.clear();
    if (m_reponse)
        for (const TiersBanque &t : m_reponse->tiers)
            if (codes.contains(t.code))
                m_tiersProposes.append(t);
}

QList<MouvementBanque> EtatBanque::mouvementsAffiches() const
{
    QList<MouvementBanque> r;
    r.reserve(m_affiches.size());
    for (qsizetype i : m_affiches)
        r.append(m_mouvements.at(i));
    return r;
}

QString EtatBanque::etatListe() const
{
    if (!m_mouvements.isEmpty())
        return {};
    if (m_charge)
        return u"Chargement…"_s;
    if (m_erreur)
        return u"Chargement impossible. Actualisez pour réessayer."_s;
    return u"Aucun mouvement pour cette période"_s;
}

double EtatBanque::totalDebit() const
{
    double t = 0;
    for (qsizetype i : m_affiches)
        t += m_mouvements.at(i).debit;
    return t;
}

double EtatBanque::totalCredit() const
{
    double t = 0;
    for (qsizetype i : m_affiches)
        t += m_mouvements.at(i).credit;
    return t;
}

bool EtatBanque::avecPieces() const
{
    return std::any_of(m_affiches.cbegin(), m_affiches.cend(),
                       [this](qsizetype i) { return !m_mouvements.at(i).pieces.isEmpty(); });
}

const MouvementBanque *EtatBanque::mouvement(qint64 id) const
{
    for (const MouvementBanque &m : m_mouvements)
        if (m.id == id)
            return &m;
    return nullptr;
}

std::optional<RegleBanque> EtatBanque::regleProposee(const MouvementBanque &m) const
{
    if (!m_reponse)
        return std::nullopt;
    return RegleBanque::proposee(m_reponse->regles, m.libelle);
}

QStringList EtatBanque::suggestions(const MouvementBanque &m) const
{
    if (!m_reponse || !m.tiers().isEmpty())
        return {};
    return SuggestionsBanque::tiers(m.libelle, m_reponse->tiers, m_reponse->factures, m.credit)
        .mid(0, 5);
}

QCoro::Task<> EtatBanque::charger()
{
    // The newest load owns the loading flag, even one that stops at once.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    const bool chargeait = m_charge;
    m_charge = false;
    if (m_origine->societe() <= 0 || !m_origine->valide()) {
        if (chargeait)
            Q_EMIT change();
        co_return;
    }
    if (m_periode == PeriodeListe::personnalisee() && m_du > m_au) {
        m_erreur = u"La date de début doit précéder la date de fin."_s;
        Q_EMIT change();
        co_return;
    }
    const auto [du, au] = bornesTextes();
    m_charge = true;
    m_erreur.reset();
    m_message.reset();
    m_reponse.reset();
    m_mouvements.clear();
    m_plies.clear();
    m_noms.clear();
    m_selection.clear();
    recalculerChoix();
    recalculerAffiches();
    Formulaire champs;
    champs.insert(u"du"_s, du);
    champs.insert(u"au"_s, au);
    QPointer<EtatBanque> garde(this);
    try {
        const Origine origine = m_origine->valeur();
        BanqueReponse reponse =
            co_await BanqueService::shared().consulter(origine, u"liste"_s, champs);
        if (!garde || !jeton)
            co_return;
        installer(std::move(reponse));
    } catch (...) {
        if (!garde || !jeton)
            co_return;
        m_erreur = texteErreur(std::current_exception());
    }
    m_charge = false;
    Q_EMIT change();
}

void EtatBanque::installer(BanqueReponse reponse)
{
    m_mouvements = reponse.mouvements;
    m_noms.clear();
    for (const TiersBanque &t : reponse.tiers)
        if (!m_noms.contains(t.code))
            m_noms.insert(t.code, t.nom);
    m_reponse = std::move(reponse);
    m_plies = QStringList(m_mouvements.size());
    for (qsizetype i = 0; i < m_mouvements.size(); ++i)
        plier(i);
    QSet<qint64> gardes;
    for (const MouvementBanque &m : m_mouvements)
        if (m_selection.contains(m.id))
            gardes.insert(m.id);
    m_selection = gardes;
    recalculerChoix();
    recalculerAffiches();
}

void EtatBanque::echec(const std::exception_ptr &erreur)
{
    m_erreur = texteErreur(erreur);
    Q_EMIT change();
}

QCoro::Task<> EtatBanque::modifier(qint64 id, QString categorie, QString tiers)
{
    const MouvementBanque *m = mouvement(id);
    if (occupe() || !m || !m_origine->autoriser())
        co_return;
    const QString code = m->code;
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    m_erreur.reset();
    Q_EMIT change();
    Formulaire champs;
    champs.insert(u"code"_s, code);
    champs.insert(u"categorie"_s, categorie);
    champs.insert(u"tiers"_s, tiers);
    std::exception_ptr erreur;
    try {
        const Origine origine = m_origine->valeur();
        (void)co_await BanqueService::shared().appeler(origine, u"modifier"_s, champs);
    } catch (...) {
        erreur = std::current_exception();
    }
    if (!garde)
        co_return;
    if (erreur) {
        echec(erreur);
        co_return;
    }
    for (qsizetype i = 0; i < m_mouvements.size(); ++i) {
        MouvementBanque &cible = m_mouvements[i];
        if (cible.id != id)
            continue;
        cible.categorie = categorie;
        if (cible.credit > 0)
            cible.client = tiers;
        else
            cible.fournisseur = tiers;
        plier(i);
        break;
    }
    recalculerChoix();
    recalculerAffiches();
}

QCoro::Task<> EtatBanque::appliquerRegle(qint64 id, RegleBanque regle)
{
    co_await modifier(id, regle.categorie, regle.tiers);
}

QCoro::Task<> EtatBanque::appliquerSuggestion(qint64 id, QString code)
{
    const MouvementBanque *m = mouvement(id);
    if (!m)
        co_return;
    const QString categorie =
        m->categorie.isEmpty() && m->credit > 0 ? u"Client"_s : m->categorie;
    co_await modifier(id, categorie, code);
}

QCoro::Task<> EtatBanque::supprimer(qint64 id)
{
    const MouvementBanque *m = mouvement(id);
    if (!m || !m_origine->autoriser())
        co_return;
    Formulaire champs;
    champs.insert(u"code"_s, m->code);
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    try {
        const Origine origine = m_origine->valeur();
        (void)co_await BanqueService::shared().appeler(origine, u"supprimer"_s, champs);
    } catch (...) {
        if (garde)
            echec(std::current_exception());
        co_return;
    }
    if (garde)
        co_await charger();
}

QCoro::Task<> EtatBanque::deposer(QString fichier, std::optional<QString> code)
{
    if (occupe())
        co_return;
    Occupation occupation(this);
    co_await deposerUn(fichier, code);
}

QCoro::Task<> EtatBanque::deposerPieces(QStringList fichiers, QString code)
{
    if (occupe())
        co_return;
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    for (const QString &fichier : fichiers) {
        if (!garde)
            co_return;
        const std::optional<QString> pour = code;
        co_await deposerUn(fichier, pour);
    }
}

QCoro::Task<> EtatBanque::deposerUn(QString fichier, std::optional<QString> code)
{
    if (!m_origine->autoriser())
        co_return;
    QPointer<EtatBanque> garde(this);
    m_erreur.reset();
    Q_EMIT change();
    QString message;
    try {
        const Origine origine = m_origine->valeur();
        message = co_await BanqueService::shared().deposer(origine, fichier, code);
    } catch (...) {
        if (garde)
            echec(std::current_exception());
        co_return;
    }
    if (!garde)
        co_return;
    co_await charger();
    if (!garde)
        co_return;
    m_message = message;
    Q_EMIT change();
}

QCoro::Task<> EtatBanque::ouvrirPiece(qint64 id, QString nom)
{
    const MouvementBanque *m = mouvement(id);
    if (!m || !m_origine->autoriser())
        co_return;
    const QString code = m->code;
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    QString chemin;
    QString type;
    try {
        const Origine origine = m_origine->valeur();
        const QByteArray octets = co_await BanqueService::shared().document(origine, code, nom);
        if (!garde)
            co_return;
        // A folder of its own per opening: two receipts of one name never meet.
        const QString dossier = DossierPrive::chemin() + u'/' +
                                QUuid::createUuid().toString(QUuid::WithoutBraces);
        chemin = dossier + u'/' + ExportsBanque::nomFichier(nom);
        QFile f(chemin);
        if (!QDir().mkpath(dossier) || !f.open(QIODevice::WriteOnly) ||
            f.write(octets) != octets.size())
            throw APIError::serveur(u"Écriture de la pièce « "_s + nom + u" » impossible : "_s +
                                    f.errorString() + u"."_s);
        type = QMimeDatabase().mimeTypeForData(octets).name();
    } catch (...) {
        if (garde)
            echec(std::current_exception());
        co_return;
    }
    if (ouvrable(type)) {
        m_env.ouvrir(chemin);
        co_return;
    }
    if (!m_env.enregistrerSous)
        co_return;
    const QString propose = ExportsBanque::nomFichier(nom);
    QCoro::Task<QString> question = m_env.enregistrerSous(propose);
    const QString destination = co_await std::move(question);
    if (!garde || destination.isEmpty())
        co_return;
    QFile::remove(destination);
    if (!QFile::copy(chemin, destination)) {
        m_erreur = u"Enregistrement de la pièce « "_s + nom + u" » impossible."_s;
        Q_EMIT change();
    }
}

QString EtatBanque::texteDate(const QString &date)
{
    const QStringList p = date.split(u'-', Qt::SkipEmptyParts);
    if (p.size() != 3)
        return date;
    return p.at(2) + u'/' + p.at(1) + u'/' + p.at(0).right(2);
}

QString EtatBanque::texteMontantCSV(double valeur)
{
    char tampon[40];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    QString s = erreur == std::errc() ? QString::fromLatin1(tampon, fin - tampon) : u"0"_s;
    if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n') && !s.contains(u'i'))
        s += u".0"_s;
    return s.replace(u'.', u',');
}

QStringList EtatBanque::ligneCSV(const MouvementBanque &m) const
{
    QStringList pieces;
    for (const PieceBanque &p : m.pieces)
        pieces.append(p.nom);
    return {texteDate(m.date),         m.libelle,   texteMontantCSV(m.debit),
            texteMontantCSV(m.credit), m.categorie, nomTiers(m),
            pieces.join(u", "_s)};
}

QList<QStringList> EtatBanque::lignesCSV() const
{
    QList<QStringList> lignes{{u"Date"_s, u"Libellé"_s, u"Débit"_s, u"Crédit"_s, u"Catégorie"_s,
                               u"Tiers"_s, u"Factures"_s}};
    for (qsizetype i : m_affiches)
        lignes.append(ligneCSV(m_mouvements.at(i)));
    return lignes;
}

void EtatBanque::exporterCSV(const QString &chemin)
{
    try {
        ExportsBanque::enregistrerCSV(lignesCSV(), chemin);
    } catch (...) {
        echec(std::current_exception());
    }
}

QCoro::Task<> EtatBanque::exporterPieces(bool pdf, QString destination)
{
    if (!m_origine->autoriser())
        co_return;
    const QList<MouvementBanque> affiches = mouvementsAffiches();
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    m_erreur.reset();
    Q_EMIT change();
    // Each receipt goes to the private folder as it comes: memory stays flat in their count.
    const QString dossier =
        DossierPrive::chemin() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<ExportsBanque::Piece> pieces;
    try {
        if (!QDir().mkpath(dossier))
            throw APIError::serveur(u"Création du dossier temporaire impossible."_s);
        const Origine origine = m_origine->valeur();
        for (const MouvementBanque &m : affiches) {
            for (const PieceBanque &p : m.pieces) {
                const QByteArray octets =
                    co_await BanqueService::shared().document(origine, m.code, p.nom);
                if (!garde)
                    co_return;
                const QString chemin = dossier + u'/' + QString::number(pieces.size() + 1);
                QFile f(chemin);
                if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
                    throw APIError::serveur(u"Écriture de la pièce « "_s + p.nom +
                                            u" » impossible."_s);
                pieces.append({m.date + u'-' + m.code + u'-' + p.nom, chemin});
            }
        }
        // The pool carries only its own exception type back: the failure comes as its text.
        QFuture<std::optional<QString>> ecriture =
            QtConcurrent::run([pieces, pdf, destination]() -> std::optional<QString> {
                try {
                    if (pdf)
                        ExportsBanque::ecrirePDF(pieces, destination);
                    else
                        ExportsBanque::ecrireZIP(pieces, destination);
                    return std::nullopt;
                } catch (const APIError &e) {
                    return e.errorDescription();
                } catch (const std::exception &e) {
                    return QString::fromUtf8(e.what());
                }
            });
        const std::optional<QString> probleme = co_await ecriture;
        if (probleme)
            throw APIError::serveur(*probleme);
    } catch (...) {
        QDir(dossier).removeRecursively();
        if (garde)
            echec(std::current_exception());
        co_return;
    }
    QDir(dossier).removeRecursively();
    if (!garde)
        co_return;
    m_message = u"Export terminé : "_s + QString::number(pieces.size()) + u" pièce(s)."_s;
    Q_EMIT change();
}
