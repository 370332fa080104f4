#pragma once

#include "Contact.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// The detail fields of a contact record that the directory list does not carry.
struct FicheDetail
{
    QString commentaires;
    QString activite;
    QString secteurActivite;
    QString descriptif;
    QString genre;
    QString contact;
    std::optional<QString> login;
    QString numero;
    QString cedex;
    qint64 ordre = 0;
    QString infos;
    QString creation;
    // Not read from the record: set from the reply around it.
    QString photo;
    std::optional<Contact> frais;

    // Lenient: a missing, null or mistyped field takes its default, except "Login", which must
    // be a text or null. None for anything but an object.
    static std::optional<FicheDetail> depuisJSON(const QJsonValue &json);

    bool operator==(const FicheDetail &) const = default;
};

// The reply of "tl/bloc/app|fiche": the record, read once for its details and once as a contact.
struct FicheReponse
{
    FicheDetail fiche;
    std::optional<QString> photo;
    std::optional<Contact> contact;

    // None when "fiche" is missing or does not read as FicheDetail.
    static std::optional<FicheReponse> depuisJSON(const QJsonValue &json);

    bool operator==(const FicheReponse &) const = default;
};
