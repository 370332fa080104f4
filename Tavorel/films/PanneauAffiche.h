#pragma once

#include <QWidget>

class EtatFilm;
class IndicateurActivite;
class QToolButton;

// The poster box of the film window: the poster fitted in a 250 × 350 frame, or a line asking
// for an image (or to save first); a drop target for one local image file or image data; a
// spinner while a poster request runs.
class CadreAffiche : public QWidget
{
    Q_OBJECT

public:
    explicit CadreAffiche(EtatFilm &etat, QWidget *parent = nullptr);

    // The text shown without a poster.
    QString texteVide() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void actualiser();

    EtatFilm &m_etat;
    IndicateurActivite *m_attente;
};

// The poster panel: the title "Affiche", the box and its three buttons (search the web, choose
// a file, delete).
class PanneauAffiche : public QWidget
{
    Q_OBJECT

public:
    PanneauAffiche(EtatFilm &etat, QWidget *parent = nullptr);

    CadreAffiche *cadre() const { return m_cadre; }
    QToolButton *boutonRecherche() const { return m_recherche; }
    QToolButton *boutonFichier() const { return m_fichier; }
    QToolButton *boutonSupprimer() const { return m_supprimer; }

Q_SIGNALS:
    void rechercheDemandee();

private:
    void actualiser();
    void choisirFichier();

    EtatFilm &m_etat;
    CadreAffiche *m_cadre;
    QToolButton *m_recherche;
    QToolButton *m_fichier;
    QToolButton *m_supprimer;
};
