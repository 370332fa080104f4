#include "ModeleService.h"

#include "APIError.h"
#include "ListeJson.h"
#include "Reconnexion.h"
#include "RequeteAvecReessai.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// {"modeles": [template...]}; the key may be absent or null, a malformed list fails the reply.
struct ReponseModeles
{
    QList<ModeleDoc> modeles;

    static std::optional<ReponseModeles> depuisJSON(const QJsonValue &json)
    {
        auto modeles =
            ListeJson::listeFacultative<ModeleDoc>(json.toObject().value(u"modeles"_s));
        return modeles ? std::optional(ReponseModeles{std::move(*modeles)}) : std::nullopt;
    }
};

} // namespace

ModeleService &ModeleService::shared()
{
    static ModeleService *const instance = new ModeleService;
    return *instance;
}

QList<ModeleDoc> ModeleService::ordonner(const QList<ModeleDoc> &modeles)
{
    QList<ModeleDoc> r;
    r.reserve(modeles.size());
    for (const auto &garder : {+[](const ModeleDoc &m) { return m.defaut && !m.generique; },
                               +[](const ModeleDoc &m) { return m.defaut && m.generique; },
                               +[](const ModeleDoc &m) { return !m.defaut; }}) {
        for (const ModeleDoc &m : modeles)
            if (garder(m))
                r.append(m);
    }
    return r;
}

QCoro::Task<> ModeleService::charger(qint64 societe, bool forcer)
{
    if (societe < 1 || (!forcer && societe == m_societeChargee))
        co_return;
    Formulaire champs;
    champs.insert(u"societe"_s, QString::number(societe));
    champs.insert(u"action"_s, u"liste"_s);
    champs.insert(u"genre"_s, u"modele"_s);
    const APIEndpoint point = APIEndpoint::etat();
    const auto envoi = [point, champs] { return requeteAvecReessai<ReponseModeles>(point, champs); };
    QPointer<ModeleService> moi(this);
    std::optional<ReponseModeles> reponse;
    std::optional<QString> erreur;
    try {
        reponse = co_await avecReconnexion(envoi);
    } catch (const APIError &e) {
        erreur = e.errorDescription();
    } catch (const std::exception &e) {
        erreur = QString::fromUtf8(e.what());
    }
    if (!moi)
        co_return;
    if (!reponse) {
        moi->setErreur(u"Modèles non lus : "_s + erreur.value_or(QString()));
        co_return;
    }
    const QList<ModeleDoc> modeles = ordonner(reponse->modeles);
    moi->m_societeChargee = societe;
    if (modeles != moi->m_modeles) {
        moi->m_modeles = modeles;
        Q_EMIT moi->modelesChange();
    }
    moi->setErreur(std::nullopt);
}

void ModeleService::setErreur(const std::optional<QString> &erreur)
{
    if (erreur == m_erreurChargement)
        return;
    m_erreurChargement = erreur;
    Q_EMIT erreurChargementChange();
}

QStringList ModeleService::modelesDeTable(const QString &table) const
{
    QStringList noms;
    for (const ModeleDoc &m : m_modeles)
        if (m.table == table)
            noms.append(m.nom);
    return noms;
}

std::optional<QString> ModeleService::titreParDefaut(const QString &table,
                                                     const Popups &popups) const
{
    const QStringList modeles = modelesDeTable(table);
    if (!modeles.isEmpty())
        return u"🎨 "_s + modeles.first();
    if (!popups.impressionsWP.isEmpty())
        return u"📄 "_s + popups.impressionsWP.first();
    return std::nullopt;
}

#include "moc_ModeleService.cpp"
