#pragma once

#include "ChampsFiltresListe.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class AuthViewModel;
class ChampRechercheBarre;
class GestionState;
class PersonnaliseeEtTexte;
class PickerPeriodeCompact;
class QComboBox;
class QHBoxLayout;

// The band above the list: the search field and its buttons, the period, the criteria, the
// active tab's filters, and on the directory its contact filters. Every value it edits lives in
// GestionState for the active tab; a change of tab rebuilds it.
class ZoneRecherche : public QWidget
{
    Q_OBJECT

public:
    struct Vues
    {
        // The accounting search panels of "Comptabilité" and "Plan comptable"; may be empty.
        std::function<QWidget *(const QString &onglet)> rechercheCompta;
        // The directory's contact types.
        std::function<QStringList()> typesContacts;
    };

    ZoneRecherche(GestionState &gestion, AuthViewModel *auth, Vues vues,
                  QWidget *parent = nullptr);

    static const QStringList &ongletsCompta();
    // The date and text columns a tab's filters offer, from the client's schema of its table.
    static ChampsFiltresListe champsFiltres(const QString &onglet);

    // The height of one search row and three criterion rows: the zone is never lower, so the
    // list below does not jump as criteria come and go.
    static int hauteurReservee();

    ChampRechercheBarre *champ() const;
    PickerPeriodeCompact *periode() const;
    QComboBox *typeContact() const;
    // The types offered changed.
    void actualiserTypes();

private:
    void reconstruire();

    GestionState &m_gestion;
    QPointer<AuthViewModel> m_auth;
    Vues m_vues;
    QHBoxLayout *m_rangee = nullptr;
    QWidget *m_contenu = nullptr;
    QPointer<ChampRechercheBarre> m_champ;
    QPointer<PickerPeriodeCompact> m_periode;
    QPointer<QComboBox> m_type;
    QList<QPointer<PersonnaliseeEtTexte>> m_textes;
};
