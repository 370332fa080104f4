#pragma once

#include "remises/FicheListe.h"
#include "remises/TransportSaisie.h"

#include "commun/FenetresValeurs.h"

#include "Contact.h"

#include <QStringList>

#include <functional>

// The carrier rate window's state, without widgets: the rate edited (`v`) and as loaded
// (`original`), and the zones the rates of the list already use.
class TransportWindow : public FicheListe
{
    Q_OBJECT

public:
    static Textes textesTransport();

    TransportWindow(FenetreTransport fenetre, AuthViewModel *auth, GestionState *gestion,
                    QObject *parent = nullptr);

    const TransportSaisie &v() const { return m_v; }
    const TransportSaisie &original() const { return m_original; }
    bool estModifie() const override { return !(m_v == m_original); }
    QString titre() const;
    const QStringList &zones() const { return m_zones; }

    void modifier(const std::function<void(TransportSaisie &)> &changer);

    // The zones of the rows: non-empty "Zone" texts, once each, in file-name order.
    static QStringList zonesDe(const QList<LigneBrute> &lignes);
    // The contacts whose type contains "transpo", or all of them when none does.
    static QList<Contact> transporteurs(const QList<Contact> &contacts);

protected:
    void installerLigne(const LigneBrute &ligne) override;
    void installerVide() override;
    ColonnesSaisie::Colonnes colonnes(bool edition) const override;
    QString nomSaisi() const override { return m_v.libelle; }
    void marquerEnregistre() override { m_original = m_v; }
    void lignesLues(const QList<LigneBrute> &lignes) override;

private:
    TransportSaisie m_v;
    TransportSaisie m_original;
    QStringList m_zones;
};
