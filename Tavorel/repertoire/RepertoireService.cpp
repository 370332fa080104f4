#include "repertoire/RepertoireService.h"

#include "APIEndpoint.h"
#include "AppelAction.h"
#include "Corbeille.h"

#include <algorithm>

using namespace Qt::StringLiterals;

RepertoireService &RepertoireService::shared()
{
    static RepertoireService *const instance = new RepertoireService;
    return *instance;
}

QCoro::Task<> RepertoireService::supprimer(QString post, QString code)
{
    QCoro::Task<> tache = Corbeille::deplacer(std::move(post), std::move(code));
    co_await std::move(tache);
}

QCoro::Task<EtatMotDePasse> RepertoireService::etatMotDePasse(qint64 societe, qint64 id)
{
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    const APIEndpoint point = APIEndpoint::motDePasseClient();
    const QString action = u"etat"_s;
    QCoro::Task<EtatMotDePasse> appel = appelAction<EtatMotDePasse>(point, societe, action, champs);
    co_return co_await std::move(appel);
}

QCoro::Task<EtatMotDePasse> RepertoireService::modifierMotDePasse(qint64 societe, qint64 id,
                                                                  QString passe)
{
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    champs.insert(u"password"_s, passe);
    const APIEndpoint point = APIEndpoint::motDePasseClient();
    const QString action = u"modifier"_s;
    QCoro::Task<EtatMotDePasse> appel = appelAction<EtatMotDePasse>(point, societe, action, champs);
    co_return co_await std::move(appel);
}

QCoro::Task<Remplacement::Reponse> RepertoireService::remplacer(qint64 societe, QString action,
                                                           Formulaire champs)
{
    const APIEndpoint point = APIEndpoint::remplacer();
    QCoro::Task<Remplacement::Reponse> appel =
        appelAction<Remplacement::Reponse>(point, societe, action, champs);
    co_return co_await std::move(appel);
}

QCoro::Task<ReponseFusion> RepertoireService::fusion(qint64 societe, QString action,
                                                     QList<qint64> ids, qint64 garder)
{
    std::sort(ids.begin(), ids.end());
    QStringList textes;
    for (const qint64 id : std::as_const(ids))
        textes.append(QString::number(id));
    Formulaire champs;
    champs.insert(u"ids"_s, textes.join(u','));
    champs.insert(u"garder"_s, QString::number(garder));
    const APIEndpoint point = APIEndpoint::fusion();
    QCoro::Task<ReponseFusion> appel = appelAction<ReponseFusion>(point, societe, action, champs);
    co_return co_await std::move(appel);
}

QCoro::Task<ReponsePhoto> RepertoireService::photo(qint64 societe, QString action, qint64 id,
                                                   Formulaire champs)
{
    champs.insert(u"id"_s, QString::number(id));
    const APIEndpoint point = APIEndpoint::repertoirePhoto();
    QCoro::Task<ReponsePhoto> appel = appelAction<ReponsePhoto>(point, societe, action, champs);
    co_return co_await std::move(appel);
}

#include "moc_RepertoireService.cpp"
