#pragma once

#include "agenda/Retours.h"

#include <QHash>
#include <QWidget>

class EditeurRetour;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class RetoursEtat;
class VignetteRetour;

// One request in the list: date and author, the text with its pieces, the answer and its
// buttons (or the editor while it is edited), and the state. Made once per request id and
// updated in place, so that its thumbnails and an open editor live through the refreshes.
class LigneRetour : public QWidget
{
    Q_OBJECT

public:
    LigneRetour(RetoursEtat &etat, qint64 id, QWidget *parent = nullptr);

    qint64 id() const { return m_id; }
    void mettreAJour(const Retours::Demande &demande, bool impaire);
    // Whether the row lies in the list's visible part: its pieces are asked for only then, each
    // time it comes into view (one that failed is asked again at its next showing).
    void setAffichee(bool affichee);
    // The thumbnail of a piece, by name; none when the request has no such piece.
    VignetteRetour *vignette(const QString &nom) const { return m_vignettes.value(nom); }

Q_SIGNALS:
    // The add menu of the request's pieces: a screen capture, or image files.
    void ajoutCapture(qint64 id);
    void ajoutFichiers(qint64 id);
    void ouvrirPiece(const QString &cle);

private:
    void actualiserEdition();
    void actualiserPieces();
    void actualiserImage(const QString &cle);
    void chargerPiece(const QString &nom);

    RetoursEtat &m_etat;
    qint64 m_id;
    Retours::Demande m_demande;
    bool m_premiere = true;
    bool m_affichee = false;
    QLabel *m_date;
    QLabel *m_auteur;
    QWidget *m_lecture;
    QLabel *m_texte;
    QWidget *m_pieces;
    QHBoxLayout *m_rangPieces;
    QHash<QString, VignetteRetour *> m_vignettes;
    bool m_vignettesRetirables = false;
    QToolButton *m_ajout;
    QWidget *m_reponse;
    QLabel *m_texteReponse;
    QWidget *m_boutons;
    QPushButton *m_modifier;
    QPushButton *m_supprimer;
    QWidget *m_edition;
    EditeurRetour *m_editeur;
    QPushButton *m_enregistrer;
    QLabel *m_symboleStatut;
    QLabel *m_statut;
};
