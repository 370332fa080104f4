#pragma once

#include <QWidget>

#include <QCoroTask>

#include <functional>

class PhotoRepertoire;
class LigneMessage;
class QLabel;
class QToolButton;
class IndicateurActivite;

// The image well of a contact record: shows the photo or logo, takes a dropped or chosen JPEG or
// PNG file, removes the image with its trash button. The owner reloads its record through
// `envoye` after every change the server accepted.
class PhotoRepertoireView : public QWidget
{
    Q_OBJECT

public:
    PhotoRepertoireView(qint64 societe, qint64 id, const QString &url, const QString &titre,
                        std::function<QCoro::Task<>()> envoye = {}, QWidget *parent = nullptr);

    PhotoRepertoire &etat() const { return *m_etat; }
    // A new address of the record's image.
    void definirUrl(const QString &url);
    bool survol() const { return m_survol; }
    QToolButton *boutonRetirer() const { return m_retirer; }
    QWidget *puits() const { return m_puits; }

    // The open panel's filter: both letter cases, as file names are compared exactly here.
    static QString filtreFichiers();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void actualiser();
    void choisirFichier();
    void peindrePuits();

    PhotoRepertoire *m_etat = nullptr;
    QWidget *m_puits = nullptr;
    QToolButton *m_retirer = nullptr;
    LigneMessage *m_erreur = nullptr;
    IndicateurActivite *m_activite = nullptr;
    bool m_survol = false;
};
