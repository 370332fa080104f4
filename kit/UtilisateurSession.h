#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The logged-in user as the session endpoints return it. Read leniently: only "id" and
// "societe" are required; every other field falls back to its default on its own.
struct UtilisateurSession
{
    struct Societe
    {
        qint64 id = 0;
        QString nom;

        // Both keys required, of the right type.
        static std::optional<Societe> depuisJSON(const QJsonValue &json);
        QJsonObject versJSON() const;
        bool operator==(const Societe &) const = default;
    };

    struct Droits
    {
        bool repertoire = true;

        bool operator==(const Droits &) const = default;
    };

    qint64 id = 0;
    QString nom;
    QString prenom;
    QString nomDeFamille;
    QString email;
    bool velcour = false;
    Societe societe;
    QList<Societe> societes;
    Droits droits;
    QStringList onglets;
    QStringList types;
    QString monnaie;
    std::optional<bool> comptabiliteSociete;

    static std::optional<UtilisateurSession> depuisJSON(const QJsonValue &json);
    // The thirteen keys in order, "comptabiliteSociete" left out when absent.
    QJsonObject versJSON() const;
    QByteArray versOctets() const;
    static std::optional<UtilisateurSession> depuisOctets(const QByteArray &octets);

    // Given name then family name; else the one-text name put in display order.
    QString nomComplet() const;
    // "ABC Def" gives "Def Abc": the last word first, the others capitalised.
    static QString prenomPuisNom(const QString &nom);
    // The companies the user may open: `societes`, with `societe` in front when missing.
    QList<Societe> societesAccessibles() const;
    // The accessible company of that number; the only one when there is a single one.
    std::optional<Societe> societeParId(std::optional<qint64> id) const;

    // The user kept in the user defaults under "tl_utilisateur" (JSON bytes); none when absent
    // or no longer readable. Any thread.
    static std::optional<UtilisateurSession> enregistre();
    // Writes the user there, or removes the key when none. Any thread.
    static void enregistrer(const std::optional<UtilisateurSession> &utilisateur);

    bool operator==(const UtilisateurSession &) const = default;
};
