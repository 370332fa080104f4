/*
 * Presents the poster candidates of the shared state as a list model, from its own copy of the
 * candidates and the selection. Each change signal of the state is compared with that copy: new
 * candidates reset the model, while a new selection only refreshes the rows concerned. Thumbnails
 * load on demand, started by a view asking for the decoration, and land in a cache that both
 * thumbnail roles read.
 */
#include "films/ModeleAffiches.h"

#include "films/EtatChoixAffiche.h"

#include "TacheDetachee.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ModeleAffiches::ModeleAffiches(EtatChoixAffiche &etat, QObject *parent)
    : QAbstractListModel(parent), m_etat(etat)
{
    connect(&m_etat, &EtatChoixAffiche::change, this, &ModeleAffiches::actualiser);
    actualiser();
}

int ModeleAffiches::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_candidats.size());
}

QString ModeleAffiches::details(const AfficheCandidate &c)
{
    QStringList parties;
    if (c.annee)
        parties.append(QString::number(*c.annee));
    if (!c.source.isEmpty())
        parties.append(c.source);
    // The size is the one part that is present in every case: without a year or a source, a 300 by
    // 450 image gives just "300×450".
    parties.append(QString::number(c.largeur) + u'×' + QString::number(c.hauteur));
    return parties.join(u" · "_s);
}

QVariant ModeleAffiches::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AfficheCandidate &c = m_candidats.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return c.titre;
    case Qt::ToolTipRole:
        return c.image.toString();
    case detailsRole:
        return details(c);
    case imageRole:
        return c.image;
    case selectionneRole:
        return m_selection == c.image;
    case Qt::DecorationRole: {
        const auto it = m_vignettes.constFind(c.vignette);
        if (it != m_vignettes.cend())
            return *it;
        // Nothing is returned for now; dataChanged makes the view ask again once the image is
        // stored.
        chargerVignette(c.vignette);
        return {};
    }
    case etatVignetteRole: {
        // Reading this role starts no load. A missing entry means loading, and a null image stored
        // in the cache means the load failed.
        const auto it = m_vignettes.constFind(c.vignette);
        if (it == m_vignettes.cend())
            return QVariant::fromValue(EtatVignette::chargement);
        return QVariant::fromValue(it->isNull() ? EtatVignette::echec : EtatVignette::prete);
    }
    default:
        return {};
    }
}

void ModeleAffiches::chargerVignette(const QUrl &url) const
{
    // Addresses are never taken out of this set, so repeated painting shares one request and a
    // failed thumbnail is not asked for again.
    if (m_demandees.contains(url))
        return;
    m_demandees.insert(url);
    auto *moi = const_cast<ModeleAffiches *>(this);
    // The lambda captures nothing and takes all it needs as parameters, which are copied into the
    // coroutine's frame. Captures would vanish with the temporary lambda at the first suspension.
    lancerDetache([](QPointer<ModeleAffiches> modele, QPointer<EtatChoixAffiche> etat,
                     QUrl url) -> QCoro::Task<> {
        if (!etat)
            co_return;
        QCoro::Task<QImage> t = etat->vignette(url);
        const QImage image = co_await std::move(t);
        if (!modele)
            co_return;
        modele->m_vignettes.insert(url, image);
        // Rows are looked up by address after the wait, since the candidates may have been
        // replaced meanwhile and several can share one thumbnail.
        for (int r = 0; r < modele->m_candidats.size(); ++r)
            if (modele->m_candidats.at(r).vignette == url)
                Q_EMIT modele->dataChanged(modele->index(r), modele->index(r),
                                           {Qt::DecorationRole, etatVignetteRole});
    }(moi, &m_etat, url));
}

void ModeleAffiches::actualiser()
{
    if (m_etat.candidats() != m_candidats) {
        beginResetModel();
        m_candidats = m_etat.candidats();
        m_selection = m_etat.selection();
        endResetModel();
        return;
    }
    if (m_etat.selection() == m_selection)
        return;
    const auto ligne = [&](const std::optional<QUrl> &image) {
        for (int r = 0; r < m_candidats.size(); ++r)
            if (image && m_candidats.at(r).image == *image)
                return r;
        return -1;
    };
    // The old row has to be found before m_selection is overwritten. Either row is -1 when nothing
    // is selected or the image is not among the candidates.
    const int avant = ligne(m_selection);
    m_selection = m_etat.selection();
    const int apres = ligne(m_selection);
    for (const int r : {avant, apres})
        if (r >= 0)
            Q_EMIT dataChanged(index(r), index(r), {selectionneRole});
}
