#include "remises/TransportWindow.h"

#include <QChar>

using namespace Qt::StringLiterals;

TextesListe TransportWindow::textesTransport()
{
    TextesListe t;
    t.onglet = u"Transports"_s;
    t.post = t.onglet;
    t.colonneNom = u"Libellé"_s;
    t.introuvable = u"Transport introuvable."_s;
    t.nomRequis = u"Indiquez le libellé du transport."_s;
    t.nonRetrouve = u"Transport enregistré, mais introuvable dans la liste : rouvrez-le depuis "
                    u"Produits › Transport."_s;
    t.nouvelleApresLignes = true;
    return t;
}

TransportWindow::TransportWindow(FenetreTransport fenetre, AuthViewModel *auth,
                                 GestionState *gestion, QObject *parent)
    : FicheListe(fenetre.id, textesTransport(), &TransportSaisie::libelle, auth, gestion, parent)
{
}

QString TransportWindow::titre() const
{
    return id() != 0 ? u"Transport "_s + v().libelle : u"Nouveau transport"_s;
}

namespace {

// The order of file names: letter case ignored, runs of digits compared by their value.
int ordreNaturel(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype fi = i;
            qsizetype fj = j;
            while (fi < a.size() && a.at(fi).isDigit())
                ++fi;
            while (fj < b.size() && b.at(fj).isDigit())
                ++fj;
            QStringView na = QStringView(a).sliced(i, fi - i);
            QStringView nb = QStringView(b).sliced(j, fj - j);
            while (na.size() > 1 && na.front() == u'0')
                na = na.sliced(1);
            while (nb.size() > 1 && nb.front() == u'0')
                nb = nb.sliced(1);
            if (na.size() != nb.size())
                return na.size() < nb.size() ? -1 : 1;
            if (const int c = na.compare(nb); c != 0)
                return c;
            i = fi;
            j = fj;
            continue;
        }
        const int c = QStringView(a).sliced(i, 1).compare(QStringView(b).sliced(j, 1),
                                                          Qt::CaseInsensitive);
        if (c != 0)
            return c;
        ++i;
        ++j;
    }
    return (i < a.size()) - (j < b.size());
}

} // namespace

QStringList TransportWindow::zonesDe(const TableLignes &lignes)
{
    QStringList zones;
    const int colonne = lignes.colonne(u"Zone");
    for (qsizetype i = 0; i < lignes.taille(); ++i) {
        const QString z = lignes.texte(i, colonne);
        if (!z.isEmpty() && !zones.contains(z))
            zones.append(z);
    }
    std::stable_sort(zones.begin(), zones.end(),
                     [](const QString &a, const QString &b) { return ordreNaturel(a, b) < 0; });
    return zones;
}

QList<Contact> TransportWindow::transporteurs(const QList<Contact> &contacts)
{
    QList<Contact> choisis;
    for (const Contact &c : contacts)
        if (c.type.contains(u"transpo"_s, Qt::CaseInsensitive))
            choisis.append(c);
    return choisis.isEmpty() ? contacts : choisis;
}

void TransportWindow::lignesLues(const TableLignes &lignes)
{
    m_zones = zonesDe(lignes);
}

#include "moc_TransportWindow.cpp"
