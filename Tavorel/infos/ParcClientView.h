#pragma once

#include "commun/FenetresValeurs.h"
#include "infos/ParcClient.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthViewModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;
class RequeteExterne;

// The equipment a customer bought, grouped per purchase, read-only: a searchable list of
// sections, items and options in one flat list, and the details of the item clicked.
class ParcClientView : public QWidget
{
    Q_OBJECT

public:
    // One row of the flat list.
    struct Ligne
    {
        enum class Genre { section, materiel, option, vide };
        Genre genre = Genre::vide;
        QString texte;     // section title or empty-list text
        int niveau = 0;
        int retrait = 0;
        ParcClient::Materiel materiel;
        ParcClient::Groupe groupe;
    };

    ParcClientView(FenetreParc fenetre, QPointer<AuthViewModel> auth, QWidget *parent = nullptr);
    ~ParcClientView() override;

    // The side of the largest picture shown (the details' thumbnail inside its frame).
    static constexpr int cadreImage = 74;

    // The rows of a park for a search text.
    static QList<Ligne> lignes(const ParcClient &parc, const QString &filtre);
    // The address of an item's picture, resolved against the server root; none when empty or
    // not an address.
    static std::optional<QUrl> adresseImage(const QString &image, const QUrl &racineServeur);

    QCoro::Task<> charger();
    void choisir(const ParcClient::Materiel &m, const ParcClient::Groupe &g);

    const std::optional<ParcClient> &parc() const { return m_parc; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    QLineEdit *recherche() const { return m_recherche; }
    QListWidget *liste() const { return m_liste; }
    QWidget *detail() const { return m_detail; }
    // Pictures by address, once loaded (null while loading or when it failed).
    const QHash<QString, QImage> &images() const { return m_images; }

Q_SIGNALS:
    void charge();
    void imageChargee(const QString &adresse);

private:
    void afficherListe();
    void afficherDetail();
    void demanderImage(const QString &adresse);
    QPixmap vignette(const ParcClient::Materiel &m, int cote) const;

    FenetreParc m_fenetre;
    QPointer<AuthViewModel> m_auth;
    std::optional<ParcClient> m_parc;
    std::optional<QString> m_erreur;
    std::optional<ParcClient::Materiel> m_choisi;
    std::optional<ParcClient::Groupe> m_groupeChoisi;
    QList<Ligne> m_lignes;
    QHash<QString, QImage> m_images;
    RequeteExterne *m_reseau = nullptr;

    QLineEdit *m_recherche = nullptr;
    QStackedWidget *m_pile = nullptr;
    QLabel *m_indisponible = nullptr;
    QLabel *m_compteurs = nullptr;
    QListWidget *m_liste = nullptr;
    QWidget *m_detail = nullptr;
    QVBoxLayout *m_detailColonne = nullptr;
};
