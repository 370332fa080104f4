#include "gestion/FermetureEchap.h"

#include "gestion/ControleurFermetureFiche.h"

namespace {

ControleurFermetureFiche &nouveauControleur(QWidget *parent, std::function<void()> fermer)
{
    auto *c = new ControleurFermetureFiche(parent);
    c->enregistrer = []() -> QCoro::Task<bool> { co_return true; };
    c->fermer = std::move(fermer);
    return *c;
}

} // namespace

FermetureEchap::FermetureEchap(QWidget *parent, std::function<void()> fermer)
    : FermetureFiche(nouveauControleur(parent, std::move(fermer)), parent)
{
    controleur()->setParent(this);
}

#include "moc_FermetureEchap.cpp"
