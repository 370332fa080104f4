#pragma once

#include "Origine.h"

#include <QByteArray>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;

// The scanned original of a purchase, kept by the server: a button to open it when the server
// says there is one, and the reason in red when it cannot be read. Made anew for each origin
// and purchase; nothing is asked once the session has left the origin.
class PieceOriginaleAchat : public QWidget
{
    Q_OBJECT

public:
    // The presence question's reply: "presente" is required.
    struct Presence
    {
        bool presente = false;
        static std::optional<Presence> depuisJSON(const class QJsonValue &json);
    };

    PieceOriginaleAchat(Origine origine, qint64 achat, QWidget *parent = nullptr);

    bool presente() const { return m_presente; }
    bool chargement() const { return m_chargement; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QByteArray> &pdf() const { return m_pdf; }
    QPushButton *bouton() const { return m_bouton; }

    // Asks the server whether the purchase has a scan; any failure counts as none.
    QCoro::Task<> verifierPresence();
    // Fetches the scan and shows it in a sheet; a reply that is not a PDF is refused.
    QCoro::Task<> lire();

Q_SIGNALS:
    void presenceConnue(bool presente);
    void lectureTerminee(bool reussie);

private:
    void actualiser();
    void afficher();

    Origine m_origine;
    qint64 m_achat;
    bool m_presente = false;
    bool m_chargement = false;
    std::optional<QString> m_erreur;
    std::optional<QByteArray> m_pdf;
    QPushButton *m_bouton = nullptr;
    QLabel *m_texteErreur = nullptr;
};
