/*
 * Holds a discount rule being edited, together with what its product pickers show. The rule stores
 * product ids while the pickers show references, so the two are matched through an index of the
 * catalogue. Rule, catalogue and index may come at different times: each arrival calls
 * completerReferences, which fills the references still missing. m_index must describe
 * m_catalogue, because ranks found in the one are used to read rows of the other.
 */
#include "remises/RemiseWindow.h"

#include "TacheDetachee.h"

#include <QPointer>

using namespace Qt::StringLiterals;

TextesListe RemiseWindow::textesRemise()
{
    TextesListe t;
    t.onglet = u"Remises"_s;
    t.post = t.onglet;
    t.colonneNom = u"Référence"_s;
    t.introuvable = u"Remise introuvable."_s;
    t.nomRequis = u"Indiquez la référence de la remise."_s;
    t.nonRetrouve =
        u"Remise enregistrée, mais introuvable dans la liste : rouvrez-la depuis les Remises."_s;
    return t;
}

RemiseWindow::RemiseWindow(FenetreRemise fenetre, AuthViewModel *auth, GestionState *gestion,
                           QObject *parent)
    : FicheListe(fenetre.id, textesRemise(), &RemiseSaisie::reference, auth, gestion, parent)
{
}

QString RemiseWindow::titre() const
{
    return id() != 0 ? u"Remise "_s + v().reference : u"Nouvelle remise"_s;
}

// The old texts must go first, as completerReferences fills only empty ones and would keep the
// previous rule's references.
void RemiseWindow::avantInstallation(const RemiseSaisie &v)
{
    m_refProduit.clear();
    m_refOffert.clear();
    completerReferences(v);
}

void RemiseWindow::definirCatalogue(Catalogue catalogue)
{
    if (catalogue == m_catalogue)
        return;
    m_catalogue = std::move(catalogue);
    m_index = IndexCatalogue::existant(m_catalogue);
    // An index that already exists is used at once, and an indexing still running for a former
    // catalogue is cancelled so that it cannot overwrite it.
    if (m_catalogue && !m_index)
        lancerDetache(indexer(m_catalogue));
    else
        m_indexation.annuler();
    completerReferences(v());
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
    completerReferences(v());
    Q_EMIT change();
}

void RemiseWindow::completerReferences(const RemiseSaisie &v)
{
    if (!m_index)
        return;
    const auto reference = [this](qint64 id) {
        const std::optional<qsizetype> rang = m_index->rangDeId(id);
        return rang ? m_catalogue->lignes.at(*rang).texte(u"Référence"_s) : QString();
    };
    if (m_refProduit.isEmpty() && v.idProduit > 0)
        m_refProduit = reference(v.idProduit);
    if (m_refOffert.isEmpty() && v.idProduitOffert > 0)
        m_refOffert = reference(v.idProduitOffert);
}

QString RemiseWindow::designation(const QString &reference) const
{
    if (reference.isEmpty() || !m_index)
        return QString();
    const std::optional<qsizetype> rang = m_index->rangDeReference(reference);
    return rang ? m_catalogue->lignes.at(*rang).texte(u"Désignation"_s) : QString();
}

// The reference is not part of RemiseSaisie, so change is emitted here even if the id stays the
// same.
void RemiseWindow::produitChoisi(const LigneBrute &produit, bool offert)
{
    (offert ? m_refOffert : m_refProduit) = produit.texte(u"Référence"_s);
    const qint64 id = produit.id();
    modifier([&](RemiseSaisie &v) { (offert ? v.idProduitOffert : v.idProduit) = id; });
    Q_EMIT change();
}

// Partial text leaves the product id as it was; only an emptied text sets it to 0.
void RemiseWindow::referenceTapee(const QString &texte, bool offert)
{
    (offert ? m_refOffert : m_refProduit) = texte;
    if (texte.isEmpty())
        modifier([&](RemiseSaisie &v) { (offert ? v.idProduitOffert : v.idProduit) = 0; });
    Q_EMIT change();
}

#include "moc_RemiseWindow.cpp"
