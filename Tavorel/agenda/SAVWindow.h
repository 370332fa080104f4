/*
 * Describes a form whose inputs are tied to the fields of SAVSaisie through pointers to members,
 * so that one list entry names both a control and the value it edits. Line edits, text zones and
 * people are kept in such lists, while the remaining controls have a pointer of their own. The
 * base class template supplies etat(), on which the window starts its work.
 */
#pragma once

#include "agenda/SAVEtat.h"
#include "compta/FenetreFicheOnglet.h"

class ChoixClient;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class ZoneTexte;

// The window of one after-sales record: its form over SAVEtat, saved with Ctrl+S (then
// closed), stepping to the previous and next records of the "SAV" tab.
class SAVWindow : public FenetreFicheOnglet<SAVEtat>
{
    Q_OBJECT

public:
    SAVWindow(const FenetreSAV &fenetre, SAVEtat::Environnement environnement,
              QWidget *parent = nullptr);

protected:
    void demarrer() override { etat().demarrer(); }

private:
    struct Personne
    {
        // Names a field of SAVSaisie, not a value: it needs a SAVSaisie object to be read or
        // written, so the same entry serves for whichever object it is applied to.
        qint64 SAVSaisie::*membre;
        ChoixClient *choix;
        QToolButton *enlever;
        bool interlocuteur;
    };

    void actualiser();
    void modifier(const std::function<void(SAVSaisie &)> &f);
    QLineEdit *champ(QString SAVSaisie::*membre, const QString &nom, int largeur,
                     const QString &invite = {});
    ZoneTexte *zone(QString SAVSaisie::*membre, const QString &nom, int hauteur);
    QWidget *zoneTitree(const QString &titre, ZoneTexte *zone);
    QWidget *personne(qint64 SAVSaisie::*membre, const QString &nom, bool client = false,
                      bool interlocuteur = false);
    void remplirOptions(QComboBox *liste, const QList<SAVSaisie::Option> &options, qint64 valeur);

    QList<std::pair<QLineEdit *, QString SAVSaisie::*>> m_champs;
    QList<std::pair<ZoneTexte *, QString SAVSaisie::*>> m_zones;
    QList<Personne> m_personnes;
    QLineEdit *m_reference;
    QLabel *m_designation;
    QCheckBox *m_garantie;
    QCheckBox *m_echange;
    QComboBox *m_statut;
    QComboBox *m_typeMateriel;
    QVBoxLayout *m_historique;
    QString m_historiqueAffiche;
    QList<Contact> m_contactsAffiches;
    qint64 m_clientAffiche = -1;
};
