#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "LectureFichiers.h"

#include "etats/EtatSaisie.h"

#include "EtatService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString pointEtat = u"tl/bloc/app|etat"_s;

QJsonObject fiche(int id, const QString &numero, const QString &client, double montant)
{
    return {{u"Id"_s, id}, {u"Numéro"_s, numero}, {u"Client"_s, client}, {u"Montant HT"_s, montant},
            {u"Date"_s, u"2024-03-0%1"_s.arg(id)}};
}

} // namespace

// The designer's state against the test server: stored reports, saving while edits go on,
// the preview's debounce, exports of all rows.
class tst_EtatSaisie : public QObject
{
    Q_OBJECT

    BancSession banc;
    QTemporaryDir telechargements;
    QList<QUrl> ouverts;
    QStringList montres;
    bool visionneuse = true;

    EtatSaisie::Environnement environnement()
    {
        EtatSaisie::Environnement e;
        e.societe = [] { return qint64(3); };
        e.nomSociete = [] { return u"Velcour SARL"_s; };
        e.monnaie = [] { return FormatMonnaie::parDefaut(); };
        e.ouvrir = [this](const QUrl &u) { ouverts.append(u); return visionneuse; };
        e.montrer = [this](const QString &c) { montres.append(c); };
        e.dossierExports = [this] { return telechargements.path(); };
        e.confirmerSuppression = [](QString) -> QCoro::Task<bool> { co_return true; };
        e.delaiApercuMs = 30;
        return e;
    }

    qsizetype requetesDonnees() const
    {
        qsizetype n = 0;
        for (const auto &r : banc.requetes(pointEtat))
            n += r.champ(u"action"_s) == u"donnees"_s;
        return n;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        banc.serveur.definir(u"fiches"_s, QJsonObject{{u"Factures"_s, QJsonArray{
            fiche(1, u"F1"_s, u"Durand"_s, 100), fiche(2, u"F2"_s, u"Durand"_s, 250),
            fiche(3, u"F3"_s, u"Martin"_s, 400)}}});
        banc.serveur.effacerJournal();
        ouverts.clear();
        montres.clear();
        visionneuse = true;
    }

    void ouvrirUnEtatStocke()
    {
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        e.nom = u"Relevé"_s;
        e.colonnes = {ColonneEtat::nouvelle({u"Numéro"_s}, u"Numéro"_s, u"texte"_s)};
        QVERIFY(essai::attendre(EtatService::shared().enregistrer(3, e)).reussi());
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, e.id}, environnement());
        QVERIFY(essai::attendre(s.ouvrir()).reussi());
        QCOMPARE(s.etat().nom, u"Relevé"_s);
        QVERIFY(!s.estModifie() && s.estStocke());
        // Its preview comes once the delay has run.
        QTRY_VERIFY(s.donnees().has_value());
        QCOMPARE(s.lignes().size(), 3);

        EtatSaisie inconnu(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, u"absent"_s}, environnement());
        QVERIFY(essai::attendre(inconnu.ouvrir()).reussi());
        QCOMPARE(inconnu.etat().nom, u"Nouvel état"_s);
        QVERIFY(!inconnu.enregistrable());
    }

    // Several quick changes ask once; a title change does not ask; a separator raises the limit.
    void apercuRetarde()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {1, 2}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        s.basculerColonne({u"Client"_s}, u"texte"_s);
        s.basculerColonne({u"Montant HT"_s}, u"nombre"_s);
        QTRY_COMPARE(requetesDonnees(), 1);
        QTRY_VERIFY(s.donnees().has_value());
        QCOMPARE(s.donnees()->lignes.size(), 2); // the displayed list's ids
        EtatSpec e = s.etat();
        e.colonnes[0].titre = u"N°"_s;
        s.modifier(e);
        QCOMPARE(s.lignes().first().textes.size(), 3);
        s.grouper(e.colonnes[1].id);
        QTRY_COMPARE(requetesDonnees(), 2);
        const QJsonObject envoye = QJsonDocument::fromJson(
            banc.requetes(pointEtat).last().champ(u"etat"_s).toUtf8()).object();
        QCOMPARE(envoye.value(u"limite"_s).toInt(), 500);
        QTRY_COMPARE(s.lignes().first().genre, LigneEtat::Genre::entete);
        QCOMPARE(requetesDonnees(), 2);
    }

    // An edit made while the save awaits its reply stays, modified, and the window is not
    // closed by that save.
    void editionPendantEnregistrement()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        Panne lente;
        lente.point = pointEtat;
        lente.action = u"enregistrer"_s;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        QSignalSpy fermeture(&s, &EtatSaisie::fermetureDemandee);
        auto tache = s.enregistrer(false, true);
        EtatSpec e = s.etat();
        e.nom = u"Renommé pendant l'envoi"_s;
        s.modifier(e);
        const auto r = essai::attendre(std::move(tache));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, false);
        QCOMPARE(s.etat().nom, u"Renommé pendant l'envoi"_s);
        QVERIFY(s.estModifie());
        QVERIFY(s.enregistre().has_value());
        QCOMPARE(s.enregistre()->nom, u"Nouvel état"_s);
        QCOMPARE(fermeture.size(), 0);

        // Saved again without edits: the server's copy (with its stamps) is taken back, and
        // the window may close.
        const auto encore = essai::attendre(s.enregistrer(false, true));
        QCOMPARE(*encore.valeur, true);
        QVERIFY(!s.estModifie());
        QVERIFY(s.etat().auteur.has_value());
        QCOMPARE(fermeture.size(), 1);
    }

    void copierEtSupprimer()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        QVERIFY(essai::attendre(s.enregistrer(true, false)).reussi());
        QCOMPARE(s.etat().nom, u"Copie de Nouvel état"_s);
        QVERIFY(s.estStocke());
        const QString id = s.etat().id;
        QVERIFY(essai::attendre(s.supprimer()).reussi());
        QVERIFY(!s.estStocke());
        QVERIFY(s.etat().id != id);
        QVERIFY(s.estModifie());
        Panne refus;
        refus.point = pointEtat;
        refus.action = u"enregistrer"_s;
        refus.erreur = u"Refusé"_s;
        banc.serveur.panne(refus);
        QVERIFY(essai::attendre(s.enregistrer(false, false)).reussi());
        QVERIFY2(s.erreur().value_or(QString()).contains(u"Refusé"_s), qPrintable(s.erreur().value_or(QString())));
        QVERIFY(s.estModifie());
    }

    void exports()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        s.basculerColonne({u"Montant HT"_s}, u"nombre"_s);
        EtatSpec e = s.etat();
        e.nom = u"Ventes 2024/2025: clients"_s;
        s.modifier(e);
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::pdf)).reussi());
        QVERIFY2(!s.erreur(), qPrintable(s.erreur().value_or(QString())));
        // Every row, whatever the preview shows.
        bool tout = false;
        for (const auto &r : banc.requetes(pointEtat))
            tout = tout || (r.champ(u"action"_s) == u"donnees"_s
                            && QJsonDocument::fromJson(r.champ(u"etat"_s).toUtf8()).object()
                                       .value(u"limite"_s).toInt(-1) == 0);
        QVERIFY(tout);
        // The PDF goes to the private folder of the run, never to the shared one.
        QCOMPARE(ouverts.size(), 1);
        const QString pdf = ouverts.first().toLocalFile();
        QVERIFY(pdf.endsWith(u"/Ventes 2024-2025- clients.pdf"_s));
        QVERIFY(!pdf.startsWith(QDir::tempPath() + u"/Ventes"_s));
        QCOMPARE(QFileInfo(QFileInfo(pdf).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QCOMPARE(LectureFichiers::pagesPDF(pdf), 1);
        QVERIFY(LectureFichiers::textePDF(pdf).contains(u"F3"_s));

        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::csv)).reussi());
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::csv)).reussi());
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::xlsx)).reussi());
        QCOMPARE(montres, (QStringList{telechargements.filePath(u"Ventes 2024-2025- clients.csv"_s),
                                       telechargements.filePath(u"Ventes 2024-2025- clients 2.csv"_s),
                                       telechargements.filePath(u"Ventes 2024-2025- clients.xlsx"_s)}));
        const QJsonObject x = LectureFichiers::lireXLSX(montres.last());
        QCOMPARE(x.value(u"cellules"_s).toObject().value(u"B4"_s).toObject().value(u"v"_s).toDouble(), 400.0);

        // No viewer: the message names the file.
        visionneuse = false;
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::pdf)).reussi());
        QVERIFY(s.erreur().value_or(QString()).contains(u"clients.pdf"_s));
    }

    // A PDF that cannot be made is a failure: nothing is written or opened.
    void pdfImpossible()
    {
        auto env = environnement();
        env.pdf = [](const ExportEtat::Contenu &) { return std::optional<QByteArray>(); };
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, env);
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        EtatSpec e = s.etat();
        e.nom = u"Jamais écrit"_s;
        s.modifier(e);
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::pdf)).reussi());
        QVERIFY(s.erreur().value_or(QString()).startsWith(u"Export impossible"_s));
        QVERIFY(ouverts.isEmpty());
        QVERIFY(s.dernierFichier().isEmpty());
        QVERIFY(!s.exportEnCours());
    }

    void sousTitreEtFiltres()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s,
                                 QList<qint64>(12, 1), {}}, environnement());
        s.basculerColonne({u"Ville"_s}, u"texte"_s);
        s.basculerColonne({u"Montant"_s}, u"nombre"_s);
        s.basculerColonne({u"Date"_s}, u"date"_s);
        EtatSpec e = s.etat();
        e.filtres = {{u"1"_s, e.colonnes[0].id, u"contient"_s, u"Paris"_s},
                     {u"2"_s, e.colonnes[1].id, u">"_s, u"100"_s},
                     {u"3"_s, e.colonnes[2].id, u"="_s, u"2024-03-01"_s}};
        s.modifier(e);
        QCOMPARE(s.sousTitre(), u"Liste affichée (12 fiches) · Ville contient Paris · Montant > 100 · Date est 01/03/2024"_s);
        s.definirDepuisListe(false);
        QVERIFY(s.sousTitre().startsWith(u"Factures · "_s));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_EtatSaisie)
#include "tst_EtatSaisie.moc"
