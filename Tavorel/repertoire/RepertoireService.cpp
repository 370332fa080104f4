#include "repertoire/RepertoireService.h"

#include "Corbeille.h"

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

#include "moc_RepertoireService.cpp"
