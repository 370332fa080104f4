#include "remises/RemiseWindow.h"

#include "TacheDetachee.h"

#include <QPointer>

using namespace Qt::StringLiterals;

FicheListe::Textes RemiseWindow::textesRemise()
{
    Textes t;
    t.onglet = u"Remises"_s;
    t.colonneNom = u"Référence"_s;
    t.introuvable = u"Remise introuvable."_s;
    t.nomRequis = u"Indiquez la référence de la remise."_s;
    t.nonRetrouve =
        u"Remise enregistrée, mais introuvable dans la liste : rouvrez-la depuis les Remises."_s;
    return t;
}

RemiseWindow::RemiseWindow(FenetreRemise fenetre, AuthViewModel *auth, GestionState *gestion,
                           QObject *parent)
    : FicheListe(fenetre.id, textesRemise(), auth, gestion, parent)
{
}

QString RemiseWindow::titre() const
{
    return idCourant() != 0 ? u"Remise "_s + m_v.reference : u"Nouvelle remise"_s;
}

void RemiseWindow::modifier(const std::function<void(RemiseSaisie &)> &changer)
{
    changer(m_v);
    Q_EMIT change();
}

void RemiseWindow::installerLigne(const LigneBrute &ligne)
{
    m_v = RemiseSaisie::depuisLigne(ligne);
    m_original = m_v;
    m_refProduit.clear();
    m_refOffert.clear();
    completerReferences();
}

void RemiseWindow::installerVide()
{
    m_v = RemiseSaisie();
    m_original = m_v;
    m_refProduit.clear();
    m_refOffert.clear();
}

void RemiseWindow::definirCatalogue(Catalogue catalogue)
{
    if (catalogue == m_catalogue)
        return;
    m_catalogue = std::move(catalogue);
    m_index = IndexCatalogue::existant(m_catalogue);
    if (m_catalogue && !m_index)
        lancerDetache(indexer(m_catalogue));
    else
        m_indexation.annuler();
    completerReferences();
    Q_EMIT change();
}

QCoro::Task<> RemiseWindow::indexer(Catalogue catalogue)
{
    QPointer<RemiseWindow> moi(this);
    const TacheCle::Jeton jeton = m_indexation.demarrer();
    QCoro::Task<std::shared_ptr<const IndexCatalogue>> t = IndexCatalogue::de(catalogue);
    std::shared_ptr<const IndexCatalogue> index = co_await std::move(t);
    if (!moi || !jeton)
        co_return;
    m_index = std::move(index);
    completerReferences();
    Q_EMIT change();
}

void RemiseWindow::completerReferences()
{
    if (!m_index)
        return;
    const auto reference = [this](qint64 id) {
        const std::optional<qsizetype> rang = m_index->rangDeId(id);
        return rang ? m_catalogue->lignes.at(*rang).texte(u"Référence"_s) : QString();
    };
    if (m_refProduit.isEmpty() && m_v.idProduit > 0)
        m_refProduit = reference(m_v.idProduit);
    if (m_refOffert.isEmpty() && m_v.idProduitOffert > 0)
        m_refOffert = reference(m_v.idProduitOffert);
}

QString RemiseWindow::designation(const QString &reference) const
{
    if (reference.isEmpty() || !m_index)
        return QString();
    const std::optional<qsizetype> rang = m_index->rangDeReference(reference);
    return rang ? m_catalogue->lignes.at(*rang).texte(u"Désignation"_s) : QString();
}

void RemiseWindow::produitChoisi(const LigneBrute &produit, bool offert)
{
    (offert ? m_v.idProduitOffert : m_v.idProduit) = produit.id();
    (offert ? m_refOffert : m_refProduit) = produit.texte(u"Référence"_s);
    Q_EMIT change();
}

void RemiseWindow::referenceTapee(const QString &texte, bool offert)
{
    (offert ? m_refOffert : m_refProduit) = texte;
    if (texte.isEmpty())
        (offert ? m_v.idProduitOffert : m_v.idProduit) = 0;
    Q_EMIT change();
}

ColonnesSaisie::Colonnes RemiseWindow::colonnes(bool edition) const
{
    return (edition ? m_v : m_original).colonnes(format());
}

#include "moc_RemiseWindow.cpp"
