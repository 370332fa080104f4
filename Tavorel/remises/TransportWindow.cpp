/*
 * Supplies the transport-specific parts of a generic record window: its texts, its title, the
 * zones of the list and the contacts proposed as carriers. The constructor hands the texts and the
 * `libelle` member to FicheListe, and lignesLues() recomputes m_zones from the rows it is given,
 * so zones() is empty until then. The two list helpers are static and work on their arguments
 * alone.
 */
#include "remises/TransportWindow.h"

#include "OrdreNaturel.h"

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

QStringList TransportWindow::zonesDe(const TableLignes &lignes)
{
    QStringList zones;
    const int colonne = lignes.colonne(u"Zone");
    for (qsizetype i = 0; i < lignes.taille(); ++i) {
        const QString z = lignes.texte(i, colonne);
        if (!z.isEmpty() && !zones.contains(z))
            zones.append(z);
    }
    const QCollator ordre = ordreNaturel();
    // Zones the collator holds equal keep their row order. The contains() test above compares
    // exactly, so "Nord" and "nord" both stay.
    std::stable_sort(zones.begin(), zones.end(),
                     [&](const QString &a, const QString &b) { return ordre.compare(a, b) < 0; });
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
