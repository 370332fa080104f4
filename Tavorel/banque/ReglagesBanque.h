#pragma once

#include "banque/BanqueService.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QGridLayout;
class QPushButton;
class QTabWidget;
class IndicateurActivite;

// The sheet of the bank settings: the ordered categories (one per line) and the ordered
// assignment rules, sent together ("reglages"). While the request runs the sheet is disabled and
// neither Escape nor the close button closes it, so that a failure is never hidden.
class ReglagesBanque : public QDialog
{
    Q_OBJECT

public:
    ReglagesBanque(Origine origine, const BanqueReponse &reponse, QWidget *parent = nullptr);

    // The categories of the text: split at line breaks, trimmed of blanks and tabs, empty
    // lines dropped; order and duplicates kept.
    static QStringList listeCategories(const QString &texte);
    // The choices of a rule's category picker after "—": the list and the rule's own category,
    // distinct, in code-point order.
    static QStringList choixCategories(const QStringList &categories, const QString &propre);
    // The label of a rule's tiers button.
    static QString texteTiers(const QList<TiersBanque> &tiers, const QString &code);
    // The rules sent: those whose pattern is not blank, as typed.
    static QList<RegleBanque> reglesEnvoyees(const QList<RegleBanque> &regles);
    // The refusal of a tab or line break; none when the settings may go.
    static std::optional<QString> verifier(const QStringList &categories,
                                           const QList<RegleBanque> &regles);
    // Compact JSON written by hand: "/" escaped, other characters as UTF-8.
    static QString jsonCategories(const QStringList &categories);
    static QString jsonRegles(const QList<RegleBanque> &regles);

    const QList<RegleBanque> &regles() const { return m_regles; }
    void setRegles(const QList<RegleBanque> &regles);
    QString categories() const;
    void setCategories(const QString &texte);
    bool occupe() const { return m_occupe; }
    QLabel *erreur() const { return m_erreur; }

    QCoro::Task<> enregistrer();
    void ajouterRegle();
    void monterRegle(const QUuid &id);
    void supprimerRegle(const QUuid &id);

    void reject() override;

Q_SIGNALS:
    // The server accepted the settings; the window reloads and the sheet closes.
    void termine();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reconstruireRegles();
    void choisirTiers(const QUuid &id);

    Origine m_origine;
    QList<TiersBanque> m_tiers;
    QList<RegleBanque> m_regles;
    bool m_occupe = false;
    QTabWidget *m_onglets;
    QWidget *m_lignes;
    QGridLayout *m_grille;
    QPlainTextEdit *m_categories;
    QLabel *m_erreur;
    IndicateurActivite *m_activite;
    QPushButton *m_enregistrer;
};
