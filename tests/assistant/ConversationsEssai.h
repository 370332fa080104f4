/*
 * Builds conversations in memory for tests that need some already stored. The conversation and its
 * exchange share one date, and the answer contains the id, so a test can tell which conversation a
 * displayed answer belongs to.
 */
#pragma once

#include "assistant/ConversationsIA.h"

// A stored conversation of one answered exchange by Marie, dated `maj` (Unix seconds).
inline ia::Conversation conversationEssai(const QString &id, qint64 maj, const QString &question,
                                          std::optional<QString> titre = {}, QStringList fichiers = {})
{
    ia::Conversation c = ia::Conversation::nouvelle();
    c.id = id;
    c.maj = QDateTime::fromSecsSinceEpoch(maj, Qt::UTC);
    ia::Echange e;
    e.id = QUuid::createUuid();
    e.question = question;
    e.titre = std::move(titre);
    e.auteur = QStringLiteral("Marie DURAND");
    e.date = c.maj;
    e.fichiers = std::move(fichiers);
    e.reponses = {QStringLiteral("<p>Réponse de ") + id + QStringLiteral(".</p>")};
    c.echanges.append(e);
    return c;
}
