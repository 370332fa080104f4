#pragma once

#include "documents/DevisSaisie.h"

// The printing and mail of a document window's state (DevisSaisie): the templates and server
// models it offers, the PDF made, checked and opened or printed, and the mail request with the
// save it needs first. Nothing is made once the session has left the document's origin.
class ImpressionDevis
{
public:
    explicit ImpressionDevis(DevisSaisie &saisie);

    std::optional<QString> choixParDefaut() const;
    QStringList choix(bool impression) const;
    QString nomClient() const;
    QString nomFichierPDF() const;
    QCoro::Task<> imprimer(std::optional<QString> choix, bool impression, bool panneau);
    std::optional<QString> mailParDefaut() const;
    std::optional<EnvoiMail> envoiMail(const std::optional<QString> &modele) const;
    QCoro::Task<bool> avantEnvoiMail();

private:
    DevisSaisie &d;
};
