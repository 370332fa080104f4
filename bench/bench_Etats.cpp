// Reports of 50,000 generated rows, 8 columns (text, date, money, whole number, percentage),
// two grouping levels with subtotals and a total: the line builder against formatting each cell
// once, the XLSX writer against libxlsxwriter writing the same cells, the CSV writer against a
// plain write of the fields, the PDF writer against QPdfWriter drawing the same elided texts,
// the reply's fast reader against Qt's, and the export's whole road from the reply's bytes.
// The designer's field search over a catalogue of linked tables followed four deep: a keystroke
// in the shown window, and a change of the report while a search text is shown, against the
// same work without widgets.
#include "ArretMax.h"
#include "Comparaison.h"
#include "MaisonIsolee.h"
#include "etats/EtatWindow.h"
#include "etats/ExportEtat.h"

#include "Attente.h"
#include "banc/CataloguesEtat.h"

#include "commun/PolicesDocument.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

#include <xlsxwriter.h>

#include <algorithm>
#include <clocale>
#include <ctime>
#include <variant>

#include <sys/resource.h>

namespace {

using namespace Qt::StringLiterals;
using V = LigneBrute::Valeur;

ExportEtat::Contenu rapport(int lignes, bool groupe)
{
    ExportEtat::Contenu c;
    c.etat = EtatSpec::nouveau(u"Factures"_s);
    c.etat.nom = u"Ventes"_s;
    const QList<std::pair<QString, QString>> cols{
        {u"Région"_s, u"texte"_s}, {u"Client"_s, u"texte"_s}, {u"Date"_s, u"date"_s},
        {u"Numéro"_s, u"texte"_s}, {u"Montant HT"_s, u"nombre"_s}, {u"Montant TTC"_s, u"nombre"_s},
        {u"Quantité"_s, u"entier"_s}, {u"Remise"_s, u"nombre"_s}};
    for (const auto &[titre, genre] : cols) {
        ColonneEtat col = ColonneEtat::nouvelle({titre}, titre, genre);
        if (genre != u"texte" && genre != u"date")
            col.pied = ColonneEtat::Pied::somme;
        c.etat.colonnes.append(col);
    }
    if (groupe)
        c.etat.tris = {{c.etat.colonnes[0].id, false, Separateur{}},
                       {c.etat.colonnes[1].id, false, Separateur{}}};
    for (qsizetype i = 0; i < c.etat.colonnes.size(); ++i)
        c.colonnes.append({i, c.etat.colonnes[i]});
    for (int i = 0; i < lignes; ++i)
        c.donnees.lignes.append(
            {V::depuisJSON(u"Région %1"_s.arg(i / 5000)), V::depuisJSON(u"Client %1"_s.arg(i / 50)),
             V::depuisJSON(u"2026-%1-%2"_s.arg(i % 12 + 1, 2, 10, QChar(u'0'))
                               .arg(i % 28 + 1, 2, 10, QChar(u'0'))),
             V::depuisJSON(u"F%1"_s.arg(i)), V::depuisJSON(i * 1.37), V::depuisJSON(i * 1.644),
             V::depuisJSON(i % 17), V::depuisJSON(double(i % 5) * 2.5)});
    c.donnees.nombre = lignes;
    c.donnees.totaux = QList<V>(8, V::depuisJSON(1.0));
    c.monnaie = FormatMonnaie::parDefaut();
    return c;
}

const ExportEtat::Contenu &groupe50k()
{
    static const ExportEtat::Contenu c = rapport(50000, true);
    return c;
}

const ExportEtat::Contenu &plat50k()
{
    static const ExportEtat::Contenu c = rapport(50000, false);
    return c;
}

void BM_Lignes(benchmark::State &etat)
{
    const auto &c = groupe50k();
    for (auto _ : etat)
        benchmark::DoNotOptimize(EtatLignes::lignes(c.etat, c.donnees, c.colonnes, c.monnaie));
}
BENCHMARK(BM_Lignes)->Unit(benchmark::kMillisecond);

// Every cell formatted once: what the builder cannot do without.
void BM_TextesSeuls(benchmark::State &etat)
{
    const auto &c = groupe50k();
    for (auto _ : etat) {
        QList<QStringList> r;
        r.reserve(c.donnees.lignes.size());
        for (const auto &l : c.donnees.lignes) {
            QStringList t;
            t.reserve(c.colonnes.size());
            for (const auto &col : c.colonnes)
                t.append(EtatLignes::texte(l[col.index], col.colonne, c.monnaie));
            r.append(std::move(t));
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TextesSeuls)->Unit(benchmark::kMillisecond);

void BM_XLSX(benchmark::State &etat)
{
    const auto &c = plat50k();
    for (auto _ : etat)
        benchmark::DoNotOptimize(ExportEtat::xlsx(c));
}
BENCHMARK(BM_XLSX)->Unit(benchmark::kMillisecond)->MinTime(2);

// The library alone: the same cells and formats, no grouping, written and read back.
void BM_XLSXNu(benchmark::State &etat)
{
    const auto &c = plat50k();
    QTemporaryDir dossier;
    const std::string chemin = QString(dossier.path() + u"/nu.xlsx"_s).toStdString();
    for (auto _ : etat) {
        lxw_workbook_options o{};
        o.constant_memory = LXW_TRUE;
        lxw_workbook *wb = workbook_new_opt(chemin.c_str(), &o);
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Ventes");
        lxw_format *monnaie = workbook_add_format(wb);
        format_set_num_format(monnaie, "#,##0.00\" €\"");
        lxw_format *date = workbook_add_format(wb);
        format_set_num_format(date, "dd/mm/yy");
        for (int i = 0; i < c.colonnes.size(); ++i)
            worksheet_write_string(ws, 0, lxw_col_t(i), c.colonnes[i].colonne.titre.toUtf8().constData(), nullptr);
        lxw_row_t r = 1;
        for (const auto &l : c.donnees.lignes) {
            worksheet_write_string(ws, r, 0, l[0].texte().toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 1, l[1].texte().toUtf8().constData(), nullptr);
            worksheet_write_number(ws, r, 2, 45000 + r % 365, date);
            worksheet_write_string(ws, r, 3, l[3].texte().toUtf8().constData(), nullptr);
            for (int k = 4; k < 8; ++k)
                worksheet_write_number(ws, r, lxw_col_t(k), l[k].nombre(), monnaie);
            ++r;
        }
        workbook_close(wb);
        QFile f(QString::fromStdString(chemin));
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_XLSXNu)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CSV(benchmark::State &etat)
{
    const auto &c = plat50k();
    for (auto _ : etat)
        benchmark::DoNotOptimize(ExportEtat::csv(c));
}
BENCHMARK(BM_CSV)->Unit(benchmark::kMillisecond);

void BM_CSVNu(benchmark::State &etat)
{
    const auto &c = plat50k();
    for (auto _ : etat) {
        QString t;
        for (const auto &l : c.donnees.lignes) {
            QStringList champs;
            for (const auto &v : l)
                champs.append(v.texte());
            t += champs.join(u';') + u"\r\n"_s;
        }
        benchmark::DoNotOptimize(t.toUtf8());
    }
}
BENCHMARK(BM_CSVNu)->Unit(benchmark::kMillisecond);

void BM_PDF(benchmark::State &etat)
{
    const auto &c = groupe50k();
    for (auto _ : etat)
        benchmark::DoNotOptimize(ExportEtat::pdf(c));
}
BENCHMARK(BM_PDF)->Unit(benchmark::kMillisecond)->Iterations(1);

// QPdfWriter drawing the same elided texts row after row, 28 rows a page.
void BM_PDFNu(benchmark::State &etat)
{
    const auto &c = groupe50k();
    const auto lignes = EtatLignes::lignes(c.etat, c.donnees, c.colonnes, c.monnaie);
    for (auto _ : etat) {
        QBuffer tampon;
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter w(&tampon);
        w.setResolution(72);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&w);
        p.setFont(PolicesDocument::systeme(8.5));
        const QFontMetricsF m(p.font());
        double y = 68;
        for (const auto &l : lignes) {
            if (y > 540) {
                w.newPage();
                y = 68;
            }
            double x = 28;
            for (const QString &t : l.textes) {
                p.drawText(QRectF(x + 4, y, 90, 12), Qt::AlignLeft, m.elidedText(t, Qt::ElideRight, 90));
                x += 98;
            }
            y += 13;
        }
        p.end();
        benchmark::DoNotOptimize(tampon.data());
    }
}
BENCHMARK(BM_PDFNu)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 500-row grouped preview rebuilt after a title edit.
void BM_Apercu500(benchmark::State &etat)
{
    ExportEtat::Contenu c = rapport(500, true);
    for (auto _ : etat) {
        c.colonnes[3].colonne.titre += u'x';
        benchmark::DoNotOptimize(EtatLignes::lignes(c.etat, c.donnees, c.colonnes, c.monnaie));
    }
}
BENCHMARK(BM_Apercu500)->Unit(benchmark::kMillisecond);

// The server's reply for the grouped report: its rows as the report endpoint sends them.
const QByteArray &reponse50k()
{
    static const QByteArray octets = [] {
        const auto valeurs = [](const QList<V> &l) {
            QJsonArray a;
            for (const V &v : l)
                a.append(v.json());
            return a;
        };
        const DonneesEtat &d = groupe50k().donnees;
        QJsonArray lignes;
        for (const auto &l : d.lignes)
            lignes.append(valeurs(l));
        return QJsonDocument(QJsonObject{{u"nombre"_s, d.nombre},
                                         {u"lignes"_s, lignes},
                                         {u"totaux"_s, valeurs(d.totaux)}})
            .toJson(QJsonDocument::Compact);
    }();
    return octets;
}

DonneesEtat lireRapide(const QByteArray &octets)
{
    return DonneesEtat::depuisOctets(octets).value_or(DonneesEtat());
}

DonneesEtat lireQt(const QByteArray &octets)
{
    return DonneesEtat::depuisJSON(QJsonDocument::fromJson(octets).object()).value_or(DonneesEtat());
}

// The reply of 50,000 rows read by the fast reader, against Qt's tree then the general reader.
void BM_LectureReponse(benchmark::State &etat)
{
    const QByteArray &octets = reponse50k();
    comparaison::comparer(
        etat, "rapide_ms", [&] { benchmark::DoNotOptimize(lireRapide(octets)); }, "qt_ms",
        [&] { benchmark::DoNotOptimize(lireQt(octets)); });
}
BENCHMARK(BM_LectureReponse)->Unit(benchmark::kMillisecond)->Iterations(3);

// An export as the designer runs it: the writer on a worker thread with the copied content,
// the main thread turning its event loop meanwhile. Reported: the longest gap between two
// ticks of a 1 ms timer (a stall the user would feel) and the process's peak memory.
// With `octets`, the whole road from the server's reply: read on the pool by the fast reader
// (`surReserve`) or, as before, by Qt's reader on the main thread.
void exportEnFond(benchmark::State &etat, bool pdf, const QByteArray *octets = nullptr,
                  bool surReserve = true)
{
    const auto &c = groupe50k();
    double pire = 0;
    for (auto _ : etat) {
        QEventLoop boucle;
        QElapsedTimer horloge;
        horloge.start();
        qint64 avant = 0;
        QTimer battement;
        battement.setInterval(1);
        QObject::connect(&battement, &QTimer::timeout, &boucle, [&] {
            const qint64 t = horloge.nsecsElapsed();
            pire = std::max(pire, double(t - avant) / 1e6);
            avant = t;
        });
        QFutureWatcher<int> veilleur;
        QObject::connect(&veilleur, &QFutureWatcher<int>::finished, &boucle, &QEventLoop::quit);
        const auto ecrire = [pdf](const ExportEtat::Contenu &copie) {
            if (pdf)
                return int(ExportEtat::pdf(copie).value_or(QByteArray()).size());
            const auto r = ExportEtat::xlsx(copie);
            return std::holds_alternative<QByteArray>(r) ? int(std::get<QByteArray>(r).size()) : 0;
        };
        QFutureWatcher<DonneesEtat> lecture;
        const auto lancerEcriture = [&](DonneesEtat donnees) {
            ExportEtat::Contenu copie = c;
            copie.donnees = std::move(donnees);
            veilleur.setFuture(QtConcurrent::run([copie, ecrire] { return ecrire(copie); }));
        };
        QObject::connect(&lecture, &QFutureWatcher<DonneesEtat>::finished, &boucle,
                         [&] { lancerEcriture(lecture.result()); });
        const auto demarrer = [&] {
            if (!octets)
                lancerEcriture(c.donnees);
            else if (surReserve)
                lecture.setFuture(QtConcurrent::run([o = *octets] { return lireRapide(o); }));
            else
                lancerEcriture(lireQt(*octets));
        };
        battement.start();
        avant = horloge.nsecsElapsed();
        // The reply arrives once the loop turns, as a network reply does.
        QTimer::singleShot(0, &boucle, demarrer);
        const qint64 debut = horloge.nsecsElapsed();
        boucle.exec();
        etat.counters["total_ms"] = double(horloge.nsecsElapsed() - debut) / 1e6;
        battement.stop();
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    etat.counters["arret_max_ms"] = pire;
    etat.counters["memoire_max_Mo"] = double(u.ru_maxrss) / 1024.0;
}

void BM_ExportXLSXEnFond(benchmark::State &etat) { exportEnFond(etat, false); }
BENCHMARK(BM_ExportXLSXEnFond)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportPDFEnFond(benchmark::State &etat) { exportEnFond(etat, true); }
BENCHMARK(BM_ExportPDFEnFond)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole road from the reply's bytes to the workbook: read on the pool by the fast reader,
// against the former road that read the reply on the main thread.
void BM_ExportXLSXDepuisReponse(benchmark::State &etat)
{
    exportEnFond(etat, false, &reponse50k(), true);
}
BENCHMARK(BM_ExportXLSXDepuisReponse)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportXLSXDepuisReponseFilPrincipal(benchmark::State &etat)
{
    exportEnFond(etat, false, &reponse50k(), false);
}
BENCHMARK(BM_ExportXLSXDepuisReponseFilPrincipal)->Unit(benchmark::kMillisecond)->Iterations(1);

// A company's report catalogue explored four links deep: 30 tables of 70 fields, 6 of them links
// to other tables, with their sub-fields and computed fields (2,520 names); followed through its
// links, the tree of paths from "Factures" enters 1,555 tables and holds 130,000 names.
essai::CataloguesEtat &catalogue()
{
    static essai::CataloguesEtat c = [] {
        essai::CataloguesEtat cat;
        const QStringList mots{u"Adresse"_s,       u"Code postal"_s,       u"Ville"_s,
                               u"Téléphone"_s,     u"Référence"_s,         u"Libellé"_s,
                               u"Montant"_s,       u"Date de création"_s,  u"Quantité"_s,
                               u"Remise"_s,        u"Commentaire"_s,       u"Catégorie"_s,
                               u"Statut"_s,        u"Échéance"_s,          u"Poids"_s,
                               u"Numéro"_s,        u"Date de livraison"_s, u"Mode de transport"_s,
                               u"Pays"_s,          u"Courriel"_s,          u"Taux de TVA"_s,
                               u"Prix unitaire"_s, u"Responsable"_s,       u"Dépôt"_s};
        const int tables = 30;
        const auto nom = [](int t) { return t == 0 ? u"Factures"_s : u"Table %1"_s.arg(t); };
        for (int t = 0; t < tables; ++t) {
            QList<ChampEtat> &champs = cat.champs[nom(t)];
            champs.append(essai::champEtat(u"Id"_s, u"entier"_s));
            // The same names from table to table, as "Nom" or "Ville" are; a second "Adresse"
            // in a table is "Adresse 2".
            for (int i = 0; i < 64; ++i) {
                const int rang = i / int(mots.size());
                champs.append(
                    essai::champEtat(mots[(i + t) % mots.size()] +
                                         (rang ? u' ' + QString::number(rang + 1) : QString()),
                                     i % 3 ? u"texte"_s : u"nombre"_s));
            }
            for (int k = 0; k < 6; ++k) {
                const int cible = (t * 7 + k * 5 + 1) % tables;
                champs.insert(10 * k + 5,
                              essai::champEtat(u"Id "_s + nom(cible), u"entier"_s, nom(cible)));
            }
            for (int i = 0; i < 10; ++i)
                cat.sousChamps[nom(t)].append(SousChamp{
                    i % 2 ? SousChamp::Prefixe::infos : SousChamp::Prefixe::donnees,
                    mots[(i * 5 + t) % mots.size()] + u" libre "_s + QString::number(i), u'T'});
            for (int i = 0; i < 4; ++i)
                cat.formules[nom(t)].append(
                    FormuleEtat{u"calcul"_s, QString::number(i),
                                mots[(i * 7 + t) % mots.size()] + u" calculé"_s, u"nombre"_s});
        }
        return cat;
    }();
    return c;
}


double mediane(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The designer shown on a new report of "Factures", every table of the catalogue loaded (the user
// opened the tree down to its depth), the search empty.
std::unique_ptr<EtatWindow> &concepteurGarde()
{
    static std::unique_ptr<EtatWindow> w;
    return w;
}

EtatWindow &concepteur()
{
    std::unique_ptr<EtatWindow> &w = concepteurGarde();
    if (!w) {
        EtatSaisie::Environnement e;
        e.origine = Origine{u"https://127.0.0.1:9"_s, 3, 1, u"Atelier"_s};
        e.monnaie = [] { return FormatMonnaie::parDefaut(); };
        e.sourceArbre = catalogue().source();
        w = std::make_unique<EtatWindow>(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, std::move(e));
        w->resize(1320, 820);
        w->show();
        for (const QString &t : catalogue().champs.keys())
            attente::attendre(w->saisie().arbre().charger(t));
        QCoreApplication::processEvents();
    }
    return *w;
}

// The main thread's own time for one key and what it set off: the handler, then the layout and
// the paint it posted.
// The key's handler alone, before the layout and the paint.
std::vector<double> touches;
double frapperMs(QWidget *champ, QChar lettre)
{
    const qint64 avant = arret::cpuFil();
    const Qt::Key touche = lettre.isNull() ? Qt::Key_Backspace : Qt::Key_A;
    const QString texte = lettre.isNull() ? QString() : QString(lettre);
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(champ, &appui);
    QApplication::sendEvent(champ, &relache);
    touches.push_back(double(arret::cpuFil() - avant) / 1e6);
    arret::laisserPeindre();
    return double(arret::cpuFil() - avant) / 1e6;
}

const QString &texteCherche()
{
    static const QString t = u"date de livraison 2x"_s;
    return t;
}

// The field search typed letter by letter ("date de livraison 2x": the last letter matches
// nothing), then erased, in the shown window; against the same searches, their labels and their
// tick states without widgets. Reported: the main thread's time per key, median and worst.
void BM_RechercheChamps(benchmark::State &etat)
{
    EtatWindow &w = concepteur();
    QLineEdit *champ = w.recherche();
    champ->setFocus();
    champ->clear();
    const QString &texte = texteCherche();
    std::vector<double> fenetre, nu;
    touches.clear();
    for (auto _ : etat) {
        for (QChar c : texte)
            fenetre.push_back(frapperMs(champ, c));
        for (qsizetype i = 0; i < texte.size(); ++i)
            fenetre.push_back(frapperMs(champ, QChar()));
        EtatSaisie &s = w.saisie();
        const QString base = s.etat().base;
        for (qsizetype n = 1; n <= texte.size(); ++n) {
            const qint64 avant = arret::cpuFil();
            qsizetype coches = 0;
            for (const QStringList &chemin : s.resultatsRecherche(texte.left(n))) {
                benchmark::DoNotOptimize(s.arbre().libelle(chemin, base));
                coches += s.estCoche(chemin);
            }
            benchmark::DoNotOptimize(coches);
            nu.push_back(double(arret::cpuFil() - avant) / 1e6);
        }
    }
    etat.counters["fenetre_median_ms"] = mediane(fenetre);
    etat.counters["touche_median_ms"] = mediane(touches);
    etat.counters["fenetre_max_ms"] = *std::max_element(fenetre.begin(), fenetre.end());
    etat.counters["nu_median_ms"] = mediane(nu);
    etat.counters["nu_max_ms"] = *std::max_element(nu.begin(), nu.end());
    etat.counters["ratio"] = mediane(nu) > 0 ? mediane(fenetre) / mediane(nu) : 0;
}
BENCHMARK(BM_RechercheChamps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The report's name typed while a search text is shown (each key a change of the definition the
// whole window follows), against the same change of the state alone, without widgets.
void BM_ChangementAvecRecherche(benchmark::State &etat)
{
    EtatWindow &w = concepteur();
    w.recherche()->setText(u"date de livraison"_s);
    QCoreApplication::processEvents();
    QLineEdit *nom = w.nom();
    nom->setFocus();
    EtatSaisie seule(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, [] {
        EtatSaisie::Environnement e;
        e.monnaie = [] { return FormatMonnaie::parDefaut(); };
        return e;
    }());
    std::vector<double> fenetre, nu;
    for (auto _ : etat) {
        for (int i = 0; i < 20; ++i)
            fenetre.push_back(frapperMs(nom, i < 10 ? QChar(u'a') : QChar()));
        for (int i = 0; i < 20; ++i) {
            EtatSpec e = seule.etat();
            e.nom = i < 10 ? e.nom + u'a' : e.nom.chopped(1);
            const qint64 avant = arret::cpuFil();
            seule.modifier(e);
            nu.push_back(double(arret::cpuFil() - avant) / 1e6);
        }
    }
    w.recherche()->clear();
    etat.counters["fenetre_median_ms"] = mediane(fenetre);
    etat.counters["fenetre_max_ms"] = *std::max_element(fenetre.begin(), fenetre.end());
    etat.counters["nu_median_ms"] = mediane(nu);
    etat.counters["ratio"] = mediane(nu) > 0 ? mediane(fenetre) / mediane(nu) : 0;
}
BENCHMARK(BM_ChangementAvecRecherche)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The designer's window goes before the application.
    return executerBancsIsoles<QApplication>(
        argc, argv, [] { concepteurGarde().reset(); }, [] { PolicesDocument::installer(); });
}
