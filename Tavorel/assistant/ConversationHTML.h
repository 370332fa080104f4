#pragma once

#include "ConversationsIA.h"

// The conversation page: one block per exchange inside a document whose style follows the
// system's light or dark appearance on screen, and a print form (light, white) for the PDF.
namespace ConversationHTML {

// "&", "<", ">" escaped and line feeds as <br>.
QString echapper(const QString &texte);
// Answers go in through NettoyageHTML: only their harmless markup, closed inside their block.
QString htmlEchange(const ia::Echange &echange, const std::optional<QString> &attente, bool details,
                    bool actions, bool suppression);
QString page(const QString &corps, bool clair);
// Cleans those answers ahead, on any thread: showing them later finds them ready.
void preparer(const QList<ia::Echange> &echanges);
QString html(const QList<ia::Echange> &echanges, bool lectureSeule,
             const std::optional<QString> &attente);

} // namespace ConversationHTML
