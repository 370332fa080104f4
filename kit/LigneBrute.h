#pragma once

#include <QDateTime>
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

        // The payload of a number, 0 for any other value; of a boolean, false otherwise.
        double nombre() const { return m_json.isDouble() ? m_json.toDouble() : 0; }
        bool booleen() const { return m_json.isBool() && m_json.toBool(); }

        bool operator==(const Valeur &) const = default;

    private:
        QJsonValue m_json = QJsonValue(QJsonValue::Null);
    };

    QMap<QString, Valeur> colonnes;

    // A JSON object; none for any other JSON value.
    static std::optional<LigneBrute> depuisJSON(const QJsonValue &json);
    // A JSON list of objects; none when it is not a list or one element is not an object.
    static std::optional<QList<LigneBrute>> listeDepuisJSON(const QJsonValue &json);

    // The display text of a number: a whole number in integer form, any other in its shortest
    // round-trip form, in exponent form only below 0.0001 ("1e-05"), "nan" for NaN.
    static QString texteNombre(double d);
    // A number truncated toward zero; 0 when it is NaN, infinite or outside 64 bits.
    static qint64 entierTronque(double d);
    // The readings of a column's text or number, shared with the packed list rows.
    static std::optional<QDateTime> dateDepuisTexte(const QString &texte);
    static QString dureeDepuisNombre(double secondes);
    static QString infoDans(const QString &infos, const QString &cle);

    // The "Id" column: a number truncated toward zero, 0 when absent, not a number or out of range.
    qint64 id() const;
    // The display text of exactly that column; "" when the row has none.
    QString texte(const QString &colonne) const;
    QString code() const { return texte(QStringLiteral("Code")); }
    // The payload of a number column, else 0 (texts are not parsed).
    double nombre(const QString &colonne) const;
    // The payload of a boolean column, else false (1 and "Oui" are not booleans).
    bool booleen(const QString &colonne) const;
    // A "yyyy-MM-dd..." text read as that day at midnight UTC; none for anything else.
    std::optional<QDateTime> date(const QString &colonne) const;
    // A number of seconds as "%02d:%02d" hours and minutes; "" when not a positive number.
    QString duree(const QString &colonne) const;
    // The value of a key in the multi-line "Infos" text (key, tab, value), ignoring case.
    QString info(const QString &cle) const;
    // The column's value, its title compared after canonical composition.
    std::optional<Valeur> valeur(const QString &colonne) const;

    // A key of the "Données" object, matched exactly, else ignoring case; none without it.
    std::optional<Valeur> donnee(const QString &cle) const;

    bool operator==(const LigneBrute &) const = default;
};
