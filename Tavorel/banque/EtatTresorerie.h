#pragma once

#include "banque/BanqueService.h"
#include "commun/TacheCle.h"
#include "gestion/FicheEnCours.h"

#include "FormatMonnaie.h"
#include "TresorerieAnnuelle.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class AuthViewModel;

// The state of the yearly cash-flow window: the year shown, its movements laid out by month,
// the opening balance typed and saved, the CSV of the table. Its record in progress is the year
// (its id) with the opening balance as typed (its values): installed once the year is read, busy
// while the balance's save and the reading again that follows run. Like every record window it
// keeps to the company it was opened in.
class EtatTresorerie : public FicheEnCoursDe<QString>
{
    Q_OBJECT

public:
    static inline const QStringList mois{QStringLiteral("Janv."), QStringLiteral("Févr."), QStringLiteral("Mars"), QStringLiteral("Avr."),
                                         QStringLiteral("Mai"),   QStringLiteral("Juin"),  QStringLiteral("Juil."), QStringLiteral("Août"),
                                         QStringLiteral("Sept."), QStringLiteral("Oct."),  QStringLiteral("Nov."),  QStringLiteral("Déc.")};

    // `aujourdhui` gives the day whose year opens and whose neighbours are offered (the real
    // day when empty).
    explicit EtatTresorerie(AuthViewModel *auth, QObject *parent = nullptr,
                            std::function<QDate()> aujourdhui = {});

    QDate aujourdhui() const;
    int annee() const { return m_annee; }
    const std::optional<BanqueReponse> &reponse() const { return m_reponse; }
    const std::optional<TresorerieAnnuelle> &tableau() const { return m_tableau; }
    // The balance as typed; modifiee() when it differs, as text, from the one loaded.
    const QString &solde() const { return v(); }
    const QSet<QString> &categoriesOuvertes() const { return m_ouvertes; }
    bool chargement() const { return m_chargement; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    const std::optional<QString> &message() const { return m_message; }

    // Sets the year and reloads (the window asks about a modified balance first).
    void setAnnee(int annee);
    void setSolde(const QString &solde) { setV(solde); }
    void basculerCategorie(const QString &nom);

    QCoro::Task<> charger();
    // True when saved and reloaded without error.
    QCoro::Task<bool> enregistrerSolde();

    // The rows of the CSV export and the export itself; a write failure goes to the error line.
    QList<QStringList> lignesExport() const;
    QString nomExport() const;
    void exporter(const QString &chemin);

    FormatMonnaie format() const;

    // The six years offered, next year first.
    static QList<int> annees(QDate aujourdhui);
    // The text of a balance read from the server: 1234.5 gives 1234,5; 0 gives 0,0.
    static QString texteSolde(double valeur);
    // A typed balance: blanks anywhere dropped, "," read as "."; none when not a finite number.
    static std::optional<double> lireSolde(const QString &texte);
    // A month column's width for the width of the table's view.
    static int largeurMois(int largeurVue);
    // An amount of the CSV: "%.2f" with a "," (0,00; -12,00).
    static QString texteMontantExport(double valeur);

private:
    // A reply of "tresorerie" and the year's table made from it, on the pool.
    struct Annee
    {
        BanqueReponse reponse;
        TresorerieAnnuelle tableau;
    };

    AuthViewModel *m_auth;
    std::function<QDate()> m_aujourdhui;
    int m_annee;
    std::optional<BanqueReponse> m_reponse;
    std::optional<TresorerieAnnuelle> m_tableau;
    QSet<QString> m_ouvertes;
    bool m_chargement = false;
    std::optional<QString> m_erreur;
    std::optional<QString> m_message;
    TacheCle m_taches;
};
