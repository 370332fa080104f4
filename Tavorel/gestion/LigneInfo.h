#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class BoutonsSousOnglets;
class GestionState;
class PiedListe;
class QLabel;
class SpinnerGestion;

// What the status line shows of the contact directory; the directory's model lives above this
// folder and hands it in.
struct EtatRepertoire
{
    qsizetype total = 0;    // contacts of the directory
    qsizetype affiches = 0; // contacts its list shows now
    std::optional<QDateTime> dateSynchro; // none without a directory yet
    QString erreur;
    bool synchronisation = false;

    bool operator==(const EtatRepertoire &) const = default;
};

// The line under the directory: its count, last synchronisation and error, the loading
// indicator, the list footer and the related-tab buttons.
class LigneInfo : public QWidget
{
    Q_OBJECT

public:
    LigneInfo(GestionState &gestion, PiedListe *pied, QWidget *parent = nullptr);

    void definir(const EtatRepertoire &etat);
    // "Synchronisé le …" after the list's last synchronisation; while the change pings find no
    // server, since when it does not answer instead. Empty without either.
    static QString texteSynchronisation(const std::optional<QDateTime> &dateSynchro);
    // "120 fiches", or "8 fiches affichées sur 1 200", in the user's locale.
    static QString compteur(qsizetype total, qsizetype affiches, const QLocale &locale);

    QLabel *texteCompteur() const { return m_compteur; }
    QLabel *texteSynchro() const { return m_synchro; }
    QLabel *texteErreur() const { return m_erreur; }
    SpinnerGestion *spinner() const { return m_spinner; }
    BoutonsSousOnglets *sousOnglets() const { return m_sousOnglets; }

private:
    void afficherSynchro();

    EtatRepertoire m_etat;
    QLabel *m_compteur = nullptr;
    QLabel *m_synchro = nullptr;
    QLabel *m_erreur = nullptr;
    SpinnerGestion *m_spinner = nullptr;
    BoutonsSousOnglets *m_sousOnglets = nullptr;
};
