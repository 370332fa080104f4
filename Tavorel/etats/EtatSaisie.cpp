#include "etats/EtatSaisie.h"

#include "commun/DossierPrive.h"
#include "commun/PolicesDocument.h"
#include "listes/ColonneSpec.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "EtatService.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString message(const std::exception_ptr &e, const QString &defaut)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        const QString t = a.errorDescription();
        return t.isEmpty() ? defaut : t;
    } catch (...) {
        return defaut;
    }
}

// The file manager shows the file selected; without one the folder opens.
void montrerDansDossier(const QString &chemin)
{
    QDBusInterface gestionnaire(u"org.freedesktop.FileManager1"_s,
                                u"/org/freedesktop/FileManager1"_s,
                                u"org.freedesktop.FileManager1"_s, QDBusConnection::sessionBus());
    if (gestionnaire.isValid()) {
        const QDBusMessage r = gestionnaire.call(
            u"ShowItems"_s, QStringList{QUrl::fromLocalFile(chemin).toString()}, QString());
        if (r.type() != QDBusMessage::ErrorMessage)
            return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(chemin).absolutePath()));
}

bool ecrire(const QString &chemin, const QByteArray &octets, QString &erreur)
{
    QSaveFile f(chemin);
    if (f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.commit())
        return true;
    erreur = u"Le fichier "_s + chemin + u" n'a pas pu être écrit : "_s + f.errorString();
    return false;
}

} // namespace

EtatSaisie::Environnement EtatSaisie::Environnement::depuis(AuthViewModel *auth)
{
    Environnement e;
    QPointer<AuthViewModel> a(auth);
    e.societe = [a] { return a && a->societe() ? a->societe()->id : 0; };
    e.nomSociete = [a] { return a && a->societe() ? a->societe()->nom : QString(); };
    e.monnaie = [a] { return a ? a->formatMonnaie() : FormatMonnaie::parDefaut(); };
    e.ouvrir = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    e.montrer = montrerDansDossier;
    e.dossierExports = [] {
        const QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        return d.isEmpty() ? QDir::tempPath() : d;
    };
    return e;
}

EtatSaisie::EtatSaisie(FenetreEtat fenetre, Environnement environnement, QObject *parent)
    : QObject(parent), m_fenetre(std::move(fenetre)), m_env(std::move(environnement)),
      m_etat(EtatSpec::nouveau(m_fenetre.base)), m_depuisListe(!m_fenetre.ids.isEmpty())
{
    m_minuterie.setSingleShot(true);
    m_minuterie.setInterval(m_env.delaiApercuMs);
    connect(&m_minuterie, &QTimer::timeout, this, [this] { chargerApercu(); });
    m_cleApercu = cleApercu();
}

bool EtatSaisie::estModifie() const
{
    return m_enregistre ? *m_enregistre != m_etat : !m_etat.colonnes.isEmpty();
}

bool EtatSaisie::enregistrable() const
{
    return !m_etat.colonnes.isEmpty() && estModifie();
}

bool EtatSaisie::estStocke() const
{
    return std::any_of(m_etats.begin(), m_etats.end(),
                       [this](const EtatSpec &e) { return e.id == m_etat.id; });
}

std::optional<QList<qint64>> EtatSaisie::idsDonnees() const
{
    if (m_depuisListe && !m_fenetre.ids.isEmpty() && m_etat.base == m_fenetre.base)
        return m_fenetre.ids;
    return std::nullopt;
}

QList<EtatLignes::Colonne> EtatSaisie::colonnesVisibles() const
{
    QList<EtatLignes::Colonne> r;
    for (qsizetype i = 0; i < m_etat.colonnes.size(); ++i)
        if (m_etat.colonnes[i].visible)
            r.append({i, m_etat.colonnes[i]});
    return r;
}

QString EtatSaisie::cleApercu() const
{
    QString k = m_etat.base + u'|';
    for (const ColonneEtat &c : m_etat.colonnes)
        k += c.chemin.join(u'>') + u'\x1f' + ColonneEtat::brut(c.pied) + u'\x1e';
    k += u'|';
    for (const FiltreEtat &f : m_etat.filtres)
        k += f.id + u'\x1f' + f.colonne + u'\x1f' + f.op + u'\x1f' + f.valeur + u'\x1e';
    k += u'|';
    for (const TriEtat &t : m_etat.tris) {
        k += t.colonne + (t.desc ? u"<"_s : u">"_s);
        if (t.separateur)
            k += QString::asprintf("%d%d%d%d", t.separateur->entete, t.separateur->pied,
                                   t.separateur->suite, t.separateur->saut);
        k += u'\x1e';
    }
    return k + u'|' + (m_depuisListe ? u"true"_s : u"false"_s);
}

QString EtatSaisie::texteFiltre(const EtatSpec &etat, const FiltreEtat &filtre)
{
    for (const ColonneEtat &c : etat.colonnes)
        if (c.id == filtre.colonne) {
            QString t = c.titre + u' ' + FiltreEtat::libelle(filtre.op);
            if (!FiltreEtat::sansValeur(filtre.op)) {
                QString valeur = filtre.valeur;
                // A date is shown as the day it names, never through a time zone.
                if (c.genre == u"date")
                    if (const auto d = QDate::fromString(filtre.valeur, u"yyyy-MM-dd"_s); d.isValid())
                        valeur = d.toString(u"dd/MM/yyyy"_s);
                t += u' ' + valeur;
            }
            return t;
        }
    return u"?"_s;
}

QString EtatSaisie::sousTitre() const
{
    QStringList parties;
    if (idsDonnees())
        parties.append(u"Liste affichée ("_s + QString::number(m_fenetre.ids.size()) + u" fiches)"_s);
    else
        parties.append(ColonneSpec::ongletDeTable(m_etat.base));
    for (const FiltreEtat &f : m_etat.filtres)
        parties.append(texteFiltre(m_etat, f));
    return parties.join(u" · "_s);
}

void EtatSaisie::modifier(const EtatSpec &etat)
{
    if (etat == m_etat)
        return;
    m_etat = etat;
    installerLignes();
    Q_EMIT etatChange();
    relancerApercu();
}

void EtatSaisie::definirDepuisListe(bool oui)
{
    if (oui == m_depuisListe)
        return;
    m_depuisListe = oui;
    Q_EMIT etatChange();
    relancerApercu();
}

void EtatSaisie::basculerColonne(const QStringList &chemin, const QString &genre)
{
    EtatSpec e = m_etat;
    for (qsizetype i = 0; i < e.colonnes.size(); ++i)
        if (e.colonnes[i].chemin == chemin) {
            const QString id = e.colonnes.takeAt(i).id;
            e.filtres.removeIf([&](const FiltreEtat &f) { return f.colonne == id; });
            e.tris.removeIf([&](const TriEtat &t) { return t.colonne == id; });
            modifier(e);
            return;
        }
    e.colonnes.append(ColonneEtat::nouvelle(chemin, chemin.isEmpty() ? QString() : chemin.last(), genre));
    modifier(e);
}

void EtatSaisie::grouper(const QString &colonne)
{
    EtatSpec e = m_etat;
    for (TriEtat &t : e.tris)
        if (t.colonne == colonne) {
            if (!t.separateur)
                t.separateur = Separateur{};
            modifier(e);
            return;
        }
    // A grouping level goes after the levels already there, before the plain sorts.
    qsizetype i = 0;
    while (i < e.tris.size() && e.tris[i].separateur)
        ++i;
    e.tris.insert(i, TriEtat{colonne, false, Separateur{}});
    modifier(e);
}

void EtatSaisie::relancerApercu()
{
    const QString cle = cleApercu();
    if (cle == m_cleApercu)
        return;
    m_cleApercu = cle;
    m_apercu.annuler();
    m_minuterie.start();
}

void EtatSaisie::installerLignes()
{
    m_lignes = m_donnees ? EtatLignes::lignes(m_etat, *m_donnees, colonnesVisibles(),
                                              m_env.monnaie ? m_env.monnaie() : FormatMonnaie::parDefaut())
                         : QList<LigneEtat>();
    Q_EMIT apercuChange();
}

void EtatSaisie::definirErreur(std::optional<QString> erreur)
{
    if (erreur == m_erreur)
        return;
    m_erreur = std::move(erreur);
    Q_EMIT erreurChange();
}

QCoro::Task<> EtatSaisie::ouvrir()
{
    QPointer<EtatSaisie> moi(this);
    const qint64 s = societe();
    QList<EtatSpec> etats;
    try {
        etats = co_await EtatService::shared().chargerListe(s);
    } catch (const APIError &) {
        // The window stays on its new report: nothing to show.
    }
    if (!moi)
        co_return;
    m_etats = etats;
    Q_EMIT listeChange();
    if (m_fenetre.id)
        for (const EtatSpec &e : std::as_const(m_etats))
            if (e.id == *m_fenetre.id) {
                choisir(e);
                break;
            }
    m_minuterie.start();
}

void EtatSaisie::choisir(const EtatSpec &etat)
{
    m_etat = etat;
    m_enregistre = etat;
    m_donnees.reset();
    installerLignes();
    Q_EMIT etatChange();
    relancerApercu();
}

QCoro::Task<bool> EtatSaisie::enregistrer(bool copie, bool fermer)
{
    QPointer<EtatSaisie> moi(this);
    const EtatSpec avant = m_etat;
    EtatSpec s = m_etat;
    if (copie) {
        s.id = uuid();
        s.nom = u"Copie de "_s + s.nom;
    }
    const qint64 numero = societe();
    QList<EtatSpec> etats;
    try {
        etats = co_await EtatService::shared().enregistrer(numero, s);
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"État non enregistré"_s));
        co_return false;
    }
    if (!moi)
        co_return false;
    m_etats = etats;
    Q_EMIT listeChange();
    EtatSpec stocke = s;
    for (const EtatSpec &e : std::as_const(etats))
        if (e.id == s.id)
            stocke = e;
    definirErreur(std::nullopt);
    if (m_etat != avant) {
        // Edited while the request ran: the edits stay, and they are not saved yet.
        if (!copie)
            m_enregistre = stocke;
        Q_EMIT etatChange();
        co_return false;
    }
    m_etat = stocke;
    m_enregistre = stocke;
    installerLignes();
    Q_EMIT etatChange();
    relancerApercu();
    if (fermer)
        Q_EMIT fermetureDemandee();
    co_return !estModifie();
}

QCoro::Task<> EtatSaisie::supprimer()
{
    QPointer<EtatSaisie> moi(this);
    if (!m_env.confirmerSuppression)
        co_return;
    const QString libelle = u"état « "_s + m_etat.nom + u" »"_s;
    auto confirmer = m_env.confirmerSuppression;
    if (!co_await confirmer(libelle) || !moi)
        co_return;
    const qint64 numero = societe();
    const QString id = m_etat.id;
    QList<EtatSpec> etats;
    try {
        etats = co_await EtatService::shared().supprimer(numero, id);
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"Suppression impossible"_s));
        co_return;
    }
    if (!moi)
        co_return;
    m_etats = etats;
    m_enregistre.reset();
    m_etat.id = uuid();
    Q_EMIT listeChange();
    Q_EMIT etatChange();
}

QCoro::Task<> EtatSaisie::chargerApercu()
{
    QPointer<EtatSaisie> moi(this);
    const qint64 numero = societe();
    if (m_etat.colonnes.isEmpty() || numero <= 0) {
        m_donnees.reset();
        installerLignes();
        co_return;
    }
    const TacheCle::Jeton jeton = m_apercu.demarrer();
    m_chargement = true;
    Q_EMIT apercuChange();
    const int limite = m_etat.ruptures().isEmpty() ? 50 : 500;
    const EtatSpec etat = m_etat;
    const auto ids = idsDonnees();
    try {
        DonneesEtat d = co_await EtatService::shared().donnees(numero, etat, ids, limite);
        if (!moi || !jeton)
            co_return;
        m_donnees = std::move(d);
        m_chargement = false;
        definirErreur(std::nullopt);
        installerLignes();
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        m_chargement = false;
        definirErreur(message(std::current_exception(), u"Aperçu impossible"_s));
        Q_EMIT apercuChange();
    }
}

QCoro::Task<> EtatSaisie::exporter(Format format)
{
    QPointer<EtatSaisie> moi(this);
    m_export = true;
    Q_EMIT exportChange();
    const auto fin = [moi] {
        if (moi) {
            moi->m_export = false;
            Q_EMIT moi->exportChange();
        }
    };
    const qint64 numero = societe();
    const EtatSpec etat = m_etat;
    const auto ids = idsDonnees();
    DonneesEtat donnees;
    try {
        donnees = co_await EtatService::shared().donnees(numero, etat, ids, 0);
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"Export impossible"_s));
        fin();
        co_return;
    }
    if (!moi)
        co_return;
    ExportEtat::Contenu contenu{etat, colonnesVisibles(), donnees,
                                m_env.nomSociete ? m_env.nomSociete() : QString(),
                                m_env.monnaie ? m_env.monnaie() : FormatMonnaie::parDefaut(),
                                sousTitre()};
    // The writers run off the main thread on their own copy; the bundled faces are registered
    // here first, on the main thread.
    PolicesDocument::installer();
    QFuture<std::variant<QByteArray, ExportEtat::Echec>> travail =
        QtConcurrent::run([contenu, format, pdf = m_env.pdf]() -> std::variant<QByteArray, ExportEtat::Echec> {
            switch (format) {
            case Format::pdf:
                if (auto p = pdf ? pdf(contenu) : std::nullopt; p && !p->isEmpty())
                    return *p;
                return ExportEtat::Echec{u"Export impossible : le PDF n'a pas pu être produit."_s};
            case Format::xlsx:
                return ExportEtat::xlsx(contenu);
            case Format::csv:
                return ExportEtat::csv(contenu);
            }
            return ExportEtat::Echec{u"Export impossible"_s};
        });
    const auto produit = co_await travail;
    if (!moi)
        co_return;
    if (const auto *echec = std::get_if<ExportEtat::Echec>(&produit)) {
        definirErreur(echec->message);
        fin();
        co_return;
    }
    const QByteArray &octets = std::get<QByteArray>(produit);
    QString base = etat.nom;
    base.replace(u'/', u'-').replace(u':', u'-');
    QString erreur;
    if (format == Format::pdf) {
        const QString dossier = DossierPrive::chemin();
        const QString chemin = dossier + u'/' + DossierPrive::nomPropre(base, u"pdf"_s);
        if (dossier.isEmpty() || !ecrire(chemin, octets, erreur)) {
            definirErreur(erreur.isEmpty() ? u"Export impossible"_s : erreur);
            fin();
            co_return;
        }
        m_dernierFichier = chemin;
        if (!m_env.ouvrir || !m_env.ouvrir(QUrl::fromLocalFile(chemin)))
            definirErreur(u"Aucune visionneuse PDF n'a ouvert "_s + chemin);
    } else {
        const QString extension = format == Format::xlsx ? u"xlsx"_s : u"csv"_s;
        const QString dossier = m_env.dossierExports ? m_env.dossierExports() : QDir::tempPath();
        QDir().mkpath(dossier);
        const QString nom = DossierPrive::nomPropre(base, extension);
        const QString racine = nom.chopped(extension.size() + 1);
        QString chemin = dossier + u'/' + nom;
        for (int n = 2; QFile::exists(chemin); ++n)
            chemin = dossier + u'/' + racine + u' ' + QString::number(n) + u'.' + extension;
        if (!ecrire(chemin, octets, erreur)) {
            definirErreur(erreur);
            fin();
            co_return;
        }
        m_dernierFichier = chemin;
        if (m_env.montrer)
            m_env.montrer(chemin);
    }
    fin();
}

#include "moc_EtatSaisie.cpp"
