#pragma once

#include "CommandeService.h"
#include "ConversionCommande.h"
#include "FormatMonnaie.h"
#include "Formulaire.h"
#include "LigneBrute.h"
#include "ModeleVente.h"
#include "Origine.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QSet>

#include <QCoroTask>

#include <functional>
#include <optional>

// The conversion of one document into documents of other kinds, without widgets: the targets
// chosen, the date, the quantities typed per line, the server's preparation and the two requests,
// sent under the document's origin (refused, and said so, once the session has left it). The
// sheet shows it. Main thread only.
class ConversionEtat : public QObject
{
    Q_OBJECT

public:
    struct Parametres
    {
        Origine origine; // the document's
        ModeleVente modele;
        LigneBrute document;
        QString client;
        FormatMonnaie monnaie;
    };

    // What a preparation was asked with: a reply answers the options only while they are still
    // these.
    struct Options
    {
        bool autresLivraisons = false;
        qint64 typeCible = 0;
        QSet<QString> complements;
        bool operator==(const Options &) const = default;
    };

    explicit ConversionEtat(Parametres parametres, QObject *parent = nullptr);

    const Parametres &parametres() const { return m_p; }
    // The source's kind: one of the five tables; any other behaves as "Commandes".
    QString source() const;
    QString titre() const;
    // "F2026-0012 — Boulangerie Martin", "(sans numéro)" without a number.
    QString sousTitre() const;

    // Today as dd/MM/yyyy whatever the user's locale: the server reads the date in that form.
    static QString dateInitiale(QDate aujourdhui = QDate::currentDate());
    // A quantity with at most three decimals, no grouping, trailing zeros dropped, in the
    // locale's decimal sign; "" for zero.
    static QString texteQuantite(double valeur, const QLocale &locale);
    // The one-line plain text of a line's text (HTML read, line breaks as blanks).
    static QString texteLigne(const QString &texte);

    // --- Choices
    bool versCommande = false;
    bool versLivraison = false;
    bool versFacture = false;
    bool versAvoir = false;
    bool versDevis = false;
    QString date = dateInitiale();
    void definirCible(bool ConversionEtat::*cible, bool valeur);
    void definirDate(const QString &texte);
    bool autresLivraisons() const { return m_options.autresLivraisons; }
    qint64 typeCible() const { return m_options.typeCible; }
    const QSet<QString> &complements() const { return m_options.complements; }
    // Each of these prepares again.
    void definirAutresLivraisons(bool valeur);
    void definirTypeCible(qint64 type);
    void basculerComplement(const QString &code, bool coche);

    // --- Quantities
    const QMap<qint64, QString> &quantites() const { return m_quantites; }
    void definirQuantite(qint64 id, const QString &texte);
    // An empty field reads 0; a text that is no number is not readable.
    std::optional<double> quantiteLue(qint64 id) const;
    bool quantitesLisibles() const;

    // --- Preparation and conversion
    const std::optional<ConversionCommande> &preparation() const { return m_preparation; }
    // The shown preparation was made for the options now chosen.
    bool preparationAJour() const;
    bool enCours() const { return m_enCours; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    // The targets allow a conversion.
    bool peutConvertir() const;
    // "Convertir" may be pressed: targets, a current preparation, readable quantities, idle.
    bool convertirActif() const;
    // The column "Livraison"/"Achat" of merged documents is shown.
    bool colonneOrigine() const;

    Formulaire formulairePreparation() const;
    Formulaire formulaireConversion() const;

    // Asks the server; only the reply of the latest request is installed.
    QCoro::Task<> preparer();
    // Converts; on success `termine` is emitted once and the sheet asked to close.
    QCoro::Task<> convertir();

Q_SIGNALS:
    void change();
    void termine(CommandeService::Crees crees);
    // A preparation's reply came back: installed, or dropped because a later one was asked.
    void preparationTerminee(bool installee);

private:
    void installer(const ConversionCommande &reponse, const Options &options);
    void lancerPreparation();

    Parametres m_p;
    Options m_options;
    // What the shown preparation was made for.
    Options m_optionsPreparees;
    std::optional<ConversionCommande> m_preparation;
    QMap<qint64, QString> m_quantites;
    bool m_enCours = false;
    std::optional<QString> m_erreur;
    quint64 m_numeroPreparation = 0;
};
