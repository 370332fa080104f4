#pragma once

#include "remises/FicheListe.h"
#include "remises/TransportSaisie.h"

#include "commun/FenetresValeurs.h"

#include "Contact.h"

#include <QStringList>

// The carrier rate window's state, without widgets: the rate in progress and the zones the
// rates of the list already use.
class TransportWindow : public FicheListe<TransportSaisie>
{
    Q_OBJECT

public:
    static TextesListe textesTransport();

    TransportWindow(FenetreTransport fenetre, AuthViewModel *auth, GestionState *gestion,
                    QObject *parent = nullptr);

    QString titre() const;
    const QStringList &zones() const { return m_zones; }

    // The zones of the rows: non-empty "Zone" texts, once each, in the French order of names
    // (letter case and accents second, runs of digits by their value).
    static QStringList zonesDe(const TableLignes &lignes);
    // The contacts whose type contains "transpo", or all of them when none does.
    static QList<Contact> transporteurs(const QList<Contact> &contacts);

protected:
    void lignesLues(const TableLignes &lignes) override;

private:
    QStringList m_zones;
};
