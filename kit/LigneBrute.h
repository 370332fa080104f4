#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One raw row of a server table or record: column title ("Id", "Code", "Montant TTC euros"...)
// to its value, as the server sent it. Windows read rows through the helpers below; the server's
// column names stay the keys.
struct LigneBrute
{
    // One raw value: a text, a number, a boolean, a nested object or nothing. Anything else the
    // server might send (a list) is kept as nothing, so a stray column never spoils its row.
    class Valeur
    {
    public:
        Valeur() = default;
        static Valeur depuisJSON(const QJsonValue &json);

        bool estVide() const { return m_json.isNull() || m_json.isUndefined(); }
        bool estTexte() const { return m_json.isString(); }
        bool estNombre() const { return m_json.isDouble(); }
        bool estBooleen() const { return m_json.isBool(); }
        bool estObjet() const { return m_json.isObject(); }

        // The nested object's entries; empty for any other value.
        QMap<QString, Valeur> objet() const;
        QJsonValue json() const { return m_json; }

        // The display text: a text as it is, a whole number without decimals, any other number
        // in its shortest exact form, true as "Oui", false, objects and nothing as "".
        QString texte() const;

        bool operator==(const Valeur &) const = default;

    private:
        QJsonValue m_json = QJsonValue(QJsonValue::Null);
    };

    QMap<QString, Valeur> colonnes;

    // A JSON object; none for any other JSON value.
    static std::optional<LigneBrute> depuisJSON(const QJsonValue &json);
    // A JSON list of objects; none when it is not a list or one element is not an object.
    static std::optional<QList<LigneBrute>> listeDepuisJSON(const QJsonValue &json);

    // The "Id" column: a number truncated toward zero, 0 when absent, not a number or out of range.
    qint64 id() const;
    // The display text of exactly that column; "" when the row has none.
    QString texte(const QString &colonne) const;
    // A key of the "Données" object, matched exactly, else ignoring case; none without it.
    std::optional<Valeur> donnee(const QString &cle) const;

    bool operator==(const LigneBrute &) const = default;
};
