/*
 * Runs external programs on files made by the tests and turns their output into Qt values. ecrire
 * puts bytes in a temporary folder shared by the whole process, and the readers take the path of a
 * file and start python3, pdfinfo or pdftotext through lancer, which blocks until the program ends
 * or its time is up. What comes back on standard output is then parsed as JSON or with regular
 * expressions. A program that fails shows up as an empty result, not as an error.
 */
#include "Attente.h"
#include "LectureFichiers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace LectureFichiers {

namespace {

QTemporaryDir &dossier()
{
    // Created at the first call and removed with its contents when the process exits normally, so
    // the paths handed out stay valid for the whole run.
    static QTemporaryDir d;
    return d;
}

// A workbook that openpyxl cannot load still ends with exit code 0 and a JSON object, so the
// caller finds the reason under "erreur". Empty cells are left out, dates become ISO text, and any
// other type that JSON lacks is written with str.
const char *script = R"(
import json, sys, openpyxl
try:
    wb = openpyxl.load_workbook(sys.argv[1])
except Exception as e:
    print(json.dumps({"erreur": repr(e)})); sys.exit(0)
ws = wb.worksheets[0]
r = {"titre": ws.title, "gel": ws.freeze_panes, "filtre": ws.auto_filter.ref,
     "noms": [n.attr_text for n in wb.defined_names.definedName] + [str(v.value) for k, v in getattr(ws, "defined_names", {}).items()],
     "largeurs": {k: d.width for k, d in ws.column_dimensions.items()}, "cellules": {}}
for ligne in ws.iter_rows():
    for c in ligne:
        if c.value is None: continue
        r["cellules"][c.coordinate] = {"v": c.value if not hasattr(c.value, "isoformat") else c.value.isoformat(),
            "t": c.data_type, "f": c.number_format, "gras": bool(c.font.b),
            "fond": c.fill.fgColor.rgb if c.fill and c.fill.fill_type == "solid" else None,
            "aligne": c.alignment.horizontal}
print(json.dumps(r, default=str))
)";

QByteArray lancer(const QString &programme, const QStringList &arguments,
                  const QStringList &environnement = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each entry is split at its first equals sign only: "A=b=c" sets A to "b=c". The rest of the
    // environment is inherited.
    for (const QString &e : environnement)
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.start(programme, arguments);
    p.waitForFinished(essai::delaiEchelle(60000));
    // When the program cannot be started this is empty, and the readers then give an empty object,
    // 0 pages, or an empty text or list.
    return p.readAllStandardOutput();
}

} // namespace

QString ecrire(const QByteArray &octets, const QString &nom)
{
    // Writing under a name already used replaces the earlier file. The file is closed when f goes
    // out of scope, so its bytes are on disk before a caller passes the path to another process.
    const QString chemin = dossier().filePath(nom);
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(octets);
    return chemin;
}

QJsonObject lireXLSX(const QString &chemin, const QStringList &environnement)
{
    const QString s = dossier().filePath(QStringLiteral("lire.py"));
    // The script is written once per run. The inner block closes the file before python opens it.
    if (!QFile::exists(s)) {
        QFile f(s);
        f.open(QIODevice::WriteOnly);
        f.write(script);
    }
    // /usr/bin/python3: a python of another installation could come first on PATH.
    return QJsonDocument::fromJson(
               lancer(QStringLiteral("/usr/bin/python3"), {s, chemin}, environnement))
        .object();
}

int pagesPDF(const QString &chemin, QString *taille)
{
    const QString info = QString::fromUtf8(lancer(QStringLiteral("pdfinfo"), {chemin}));
    if (taille)
        *taille = QRegularExpression(QStringLiteral("Page size:\\s*(.*)\\n")).match(info).captured(1).trimmed();
    // Without a "Pages" line the capture is empty and toInt gives 0.
    return QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)")).match(info).captured(1).toInt();
}

QString textePDF(const QString &chemin, int page)
{
    // Page 0, the default, adds no range and reads the whole document; page 2 adds "-f 2 -l 2".
    // The final "-" sends the text to standard output, where lancer reads it.
    QStringList a{QStringLiteral("-layout")};
    if (page > 0)
        a << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    a << chemin << QStringLiteral("-");
    return QString::fromUtf8(lancer(QStringLiteral("pdftotext"), a));
}

QList<std::pair<QString, double>> motsPDF(const QString &chemin, int page)
{
    QList<std::pair<QString, double>> r;
    for (const auto &[mot, boite] : boitesPDF(chemin, page))
        r.append({mot, boite.left()});
    return r;
}

QList<std::pair<QString, QRectF>> boitesPDF(const QString &chemin, int page)
{
    const QString html = QString::fromUtf8(lancer(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), chemin, QStringLiteral("-")}));
    QList<std::pair<QString, QRectF>> r;
    // Compiled once, being static. The four numbers are the left, top, right and bottom edges,
    // which is why the box is built from two corner points and not from a width and a height.
    static const QRegularExpression mot(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = mot.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        r.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return r;
}

} // namespace LectureFichiers
