#pragma once

#include "agenda/CaptureEcran.h"
#include "agenda/RetoursEtat.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

#include <functional>

class EditeurRetour;
class IndicateurActivite;
class LigneRetour;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The requests window ("Retours"): write a request with its images, follow the company's
// requests refreshed every minute, edit or delete those still open. A view over RetoursEtat.
class RetoursView : public QWidget
{
    Q_OBJECT

public:
    struct Environnement
    {
        RetoursEtat::Environnement etat;
        // The screen capture; none: CaptureEcran::capturer.
        std::function<QCoro::Task<CaptureEcran::Resultat>(QWidget *)> capturer;
        // The image files chosen for "Joindre…"; none: a file dialog.
        std::function<QCoro::Task<QStringList>(QWidget *)> choisirFichiers;
        // Opens a written piece; none: the desktop's default viewer.
        std::function<void(const QString &chemin)> ouvrirFichier;
    };

    explicit RetoursView(Environnement environnement, QWidget *parent = nullptr);
    // The state outlives the window until its writes (a request's images) have gone.
    ~RetoursView() override;

    RetoursEtat &etat() const { return *m_etat; }
    LigneRetour *ligne(qint64 id) const { return m_lignes.value(id); }
    EditeurRetour *editeur() const { return m_saisie; }

    // The images of a drop or of chosen files, made on the pool, joined one by one as they come
    // (a drop while 7 or fewer wait, a file choice whole).
    QCoro::Task<> joindreFichiers(QStringList fichiers, bool depot);
    QCoro::Task<> joindreImages(QList<QImage> images);
    QCoro::Task<> capturerPourSaisie();
    // Images added to an existing request go up at once.
    QCoro::Task<> ajouterCapture(qint64 id);
    QCoro::Task<> ajouterFichiers(qint64 id);
    QCoro::Task<> ouvrirPiece(QString cle);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void actualiser();
    void actualiserListe();
    void actualiserJointes();
    // Tells each row whether it lies in the visible part of the list, once the layout settled.
    void marquerLignesAffichees();
    QCoro::Task<QStringList> fichiersChoisis();
    QCoro::Task<std::optional<Retours::PieceLocale>> capture();

    Environnement m_env;
    RetoursEtat *m_etat;
    EditeurRetour *m_saisie;
    QWidget *m_bande;
    QWidget *m_rangJointes;
    QWidget *m_rangAjout;
    QLabel *m_erreur;
    IndicateurActivite *m_activite;
    QPushButton *m_envoyer;
    QLabel *m_aucun;
    QWidget *m_entete;
    QScrollArea *m_defilement;
    QVBoxLayout *m_colonneLignes;
    QHash<qint64, LigneRetour *> m_lignes;
    QList<QUuid> m_jointesAffichees;
    QTimer m_affichage;
};
