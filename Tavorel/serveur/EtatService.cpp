#include "EtatService.h"

#include "ListeJson.h"
#include "Reconnexion.h"
#include "RequeteAvecReessai.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// {"etats": [definition...]}; the key may be absent or null, any other type fails the reply.
struct EtatsReponse
{
    QList<EtatSpec> etats;

    static std::optional<EtatsReponse> depuisJSON(const QJsonValue &json)
    {
        auto etats = ListeJson::listeFacultative<EtatSpec>(json.toObject().value(u"etats"_s));
        return etats ? std::optional(EtatsReponse{std::move(*etats)}) : std::nullopt;
    }
};

} // namespace

EtatService &EtatService::shared()
{
    static EtatService *const instance = new EtatService;
    return *instance;
}

QCoro::Task<QList<EtatSpec>> EtatService::chargerListe(qint64 societe)
{
    Formulaire champs;
    champs.insert(u"societe"_s, QString::number(societe));
    champs.insert(u"action"_s, u"liste"_s);
    const APIEndpoint point = APIEndpoint::etat();
    const auto envoi = [point, champs] { return requeteAvecReessai<EtatsReponse>(point, champs); };
    QPointer<EtatService> moi(this);
    const EtatsReponse reponse = co_await avecReconnexion(envoi);
    if (moi && reponse.etats != moi->m_etats) {
        moi->m_etats = reponse.etats;
        Q_EMIT moi->etatsChange();
    }
    co_return reponse.etats;
}

QCoro::Task<DonneesEtat> EtatService::donnees(qint64 societe, EtatSpec etat,
                                              std::optional<QList<qint64>> ids, int limite)
{
    Formulaire champs;
    champs.insert(u"societe"_s, QString::number(societe));
    champs.insert(u"action"_s, u"donnees"_s);
    champs.insert(u"etat"_s, QString::fromUtf8(etat.requeteDonnees(ids, limite)));
    const APIEndpoint point = APIEndpoint::etat();
    const auto envoi = [point, champs] { return requeteAvecReessai<DonneesEtat>(point, champs); };
    co_return co_await avecReconnexion(envoi);
}

#include "moc_EtatService.cpp"
