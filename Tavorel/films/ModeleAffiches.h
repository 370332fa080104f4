#pragma once

#include "AfficheCandidate.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>

#include <optional>

class EtatChoixAffiche;

// The picker's candidates, in grid order. A thumbnail is fetched the first time a view asks
// for it, so only the cells laid out cost a request.
class ModeleAffiches : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        detailsRole = Qt::UserRole + 1, // "1999 · IMDb · 1013×1500"
        etatVignetteRole,               // EtatVignette
        selectionneRole,                // bool
        imageRole,                      // QUrl of the full image
    };
    enum class EtatVignette
    {
        chargement,
        prete,
        echec
    };
    Q_ENUM(EtatVignette)

    explicit ModeleAffiches(EtatChoixAffiche &etat, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static QString details(const AfficheCandidate &c);

private:
    void actualiser();
    void chargerVignette(const QUrl &url) const;

    EtatChoixAffiche &m_etat;
    QList<AfficheCandidate> m_candidats;
    std::optional<QUrl> m_selection;
    // Thumbnails asked for, by address; absent from m_vignettes while they load.
    mutable QSet<QUrl> m_demandees;
    QHash<QUrl, QImage> m_vignettes;
};
