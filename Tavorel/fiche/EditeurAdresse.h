#pragma once

#include <QDialog>
#include <QMap>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class IndicateurActivite;
class QLabel;
class QPushButton;

// One edit of an address of a contact (server table "Adresses"). A new address becomes a
// server draft on its first save; the draft's id and code are kept here, so that a save that
// failed after the draft was made resumes with the same draft instead of making a second one.
struct EditionAdresse
{
    QUuid id;
    QString code;                   // empty for an address not yet created
    QMap<QString, QString> valeurs; // as loaded, by server column; lines separated by LF
    bool nouvelle = false;          // made from "Nouvelle adresse"
    std::optional<qint64> idBrouillon;
    bool brouillonValide = false;
};

// The sheet that edits one address: it sends only what changed (everything typed for a new
// address) through the save it is given, shows a failure in red and stays open. Its edits join
// the close guard of the record window it is open on; its save is kept until it ends.
class EditeurAdresse : public QDialog
{
    Q_OBJECT

public:
    // Returns none on success, else the message to show.
    using Enregistrer = std::function<QCoro::Task<std::optional<QString>>(
        std::shared_ptr<EditionAdresse>, QMap<QString, QString>)>;

    static inline const QStringList cles{
        QStringLiteral("Intitulé"), QStringLiteral("Genre"),  QStringLiteral("Nom"),
        QStringLiteral("Contact"),  QStringLiteral("Adresse"), QStringLiteral("Code Postal"),
        QStringLiteral("Ville"),    QStringLiteral("Cedex"),   QStringLiteral("Pays"),
        QStringLiteral("Divers")};

    EditeurAdresse(EditionAdresse edition, Enregistrer enregistrer, QWidget *parent = nullptr);

    const QMap<QString, QString> &valeurs() const { return m_v; }
    void definir(const QString &cle, const QString &valeur);
    // The fields a save sends now.
    QMap<QString, QString> aEnvoyer() const;
    const EditionAdresse &edition() const { return *m_edition; }
    QLabel *erreur() const { return m_erreur; }
    QPushButton *boutonEnregistrer() const { return m_enregistrer; }
    // Shown while a save runs.
    IndicateurActivite *activite() const { return m_roue; }

    QCoro::Task<> lancerEnregistrement();
    // The save; whether it went through (the sheet then closes).
    QCoro::Task<bool> enregistrer();
    // Something typed differs from the address as opened.
    bool modifiee() const;

Q_SIGNALS:
    void enregistrementTermine(bool reussi);

private:
    // Shared with a save still running when the sheet goes.
    std::shared_ptr<EditionAdresse> m_edition;
    Enregistrer m_enregistrerOperation;
    QMap<QString, QString> m_v;
    bool m_occupe = false;
    QLabel *m_erreur = nullptr;
    QPushButton *m_enregistrer = nullptr;
    IndicateurActivite *m_roue = nullptr;
    QList<std::function<void()>> m_rafraichir;
};
