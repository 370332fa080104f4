#pragma once

#include "ConversationsIA.h"

#include <QCoroTask>

// One exchange as a PDF file to share: its print form rendered by the web engine off screen,
// written to the run's private folder.
namespace PartageIA {

// "Assistant IA - " and the title (the question when there is none), first 60 characters,
// "/" as "-", made safe as a file name.
QString nomFichier(const ia::Echange &echange);
// The file written; none when the engine or the write failed.
QCoro::Task<std::optional<QString>> pdf(ia::Echange echange);

} // namespace PartageIA
