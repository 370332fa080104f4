#include "gestion/OrigineFiche.h"

#include "session/AuthViewModel.h"

#include "UrlServeur.h"

#include <QLabel>

OrigineFiche::OrigineFiche(const AuthViewModel &auth, QObject *parent)
    : QObject(parent), m_auth(&auth), m_serveur(serveurCourant().cle())
{
    if (auth.isAuthenticated() && auth.societe()) {
        m_societe = auth.societe()->id;
        m_nomSociete = auth.societe()->nom;
    }
    m_valide = valide();
    for (auto signal : {&AuthViewModel::serveurChange, &AuthViewModel::societeChange,
                        &AuthViewModel::utilisateurChange})
        connect(&auth, signal, this, &OrigineFiche::suivre);
    connect(&auth, &AuthViewModel::isAuthenticatedChange, this, &OrigineFiche::suivre);
}

std::optional<QString> OrigineFiche::motifRefus() const
{
    const QString fiche = m_nomSociete.isEmpty()
                              ? QStringLiteral("Cette fiche")
                              : QStringLiteral("Cette fiche de « %1 »").arg(m_nomSociete);
    if (!m_auth || !m_auth->isAuthenticated() || !m_societe)
        return fiche + QStringLiteral(" n'est plus envoyée : la session est fermée.");
    if (serveurCourant().cle() != m_serveur)
        return fiche + QStringLiteral(" n'est plus envoyée : la session est passée sur un autre "
                                      "serveur.");
    if (!m_auth->societe() || m_auth->societe()->id != *m_societe)
        return fiche + QStringLiteral(" n'est plus envoyée : la session est passée à une autre "
                                      "société.");
    return std::nullopt;
}

bool OrigineFiche::autoriser()
{
    const auto motif = motifRefus();
    if (motif)
        Q_EMIT refus(*motif);
    return !motif;
}

void OrigineFiche::suivre()
{
    const bool v = valide();
    if (v == m_valide)
        return;
    m_valide = v;
    Q_EMIT validiteChange(v);
}

QLabel *OrigineFiche::bandeau(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("origineFiche"));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #c62828;"));
    const auto montrer = [this, l] {
        const auto motif = motifRefus();
        l->setText(motif.value_or(QString()));
        l->setVisible(motif.has_value());
    };
    montrer();
    connect(this, &OrigineFiche::validiteChange, l, montrer);
    return l;
}

#include "moc_OrigineFiche.cpp"
