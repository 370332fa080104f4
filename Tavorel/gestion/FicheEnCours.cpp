#include "gestion/FicheEnCours.h"

#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"

FicheEnCours::FicheEnCours(OrigineFiche &origine, QObject *parent)
    : QObject(parent), m_origine(&origine)
{
}

FicheEnCours::~FicheEnCours() = default;

void FicheEnCours::chargementCommence(qint64 id)
{
    m_id = id;
    m_pret = false;
    Q_EMIT change();
}

void FicheEnCours::chargementEchoue()
{
    m_pret = false;
    Q_EMIT change();
}

void FicheEnCours::installe(qint64 id, const QString &code)
{
    m_id = id;
    m_code = code;
    ++m_installation;
    m_pret = true;
    Q_EMIT change();
}

void FicheEnCours::changerOrigine(OrigineFiche &origine)
{
    m_origine = &origine;
    m_id = 0;
    m_code.clear();
    // What was taken under the previous origin is no longer the record installed.
    ++m_installation;
    m_pret = false;
    Q_EMIT change();
}

void FicheEnCours::definirCode(const QString &code)
{
    m_code = code;
}

std::optional<FicheEnCours::Prise> FicheEnCours::commencer()
{
    if (!m_pret || m_occupe > 0)
        return std::nullopt;
    if (!m_origine->autoriser())
        return std::nullopt;
    Prise p = releve();
    p.occupation = occuper();
    return p;
}

FicheEnCours::Occupation FicheEnCours::occuper()
{
    ++m_occupe;
    Occupation o;
    o.m_jeton = std::make_shared<Occupation::Jeton>();
    o.m_jeton->fiche = this;
    Q_EMIT change();
    return o;
}

FicheEnCours::Prise FicheEnCours::releve() const
{
    return Prise{m_origine->valeur(), m_id, m_code, m_installation, {}};
}

FicheEnCours::Occupation::Jeton::~Jeton()
{
    if (fiche)
        fiche->relacher();
}

void FicheEnCours::Occupation::liberer() const
{
    if (!m_jeton)
        return;
    const QPointer<FicheEnCours> f = std::exchange(m_jeton->fiche, nullptr);
    if (f)
        f->relacher();
}

bool FicheEnCours::toujours(const Prise &prise, bool signaler)
{
    const bool meme = prise.installation == m_installation && m_pret;
    if (!meme && signaler)
        Q_EMIT refus(texteRemplacee);
    return meme;
}

void FicheEnCours::relacher()
{
    if (m_occupe > 0)
        --m_occupe;
    Q_EMIT change();
}

void FicheEnCours::lancer(QCoro::Task<> action)
{
    EnregistrementsEnVol::shared().lancer(this, std::move(action));
}

#include "moc_FicheEnCours.cpp"
