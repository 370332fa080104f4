#pragma once

#include "commun/FamillesPolices.h"

#include <QSet>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The updater's two settings and its check, as the preferences reach them.
struct ReglagesMiseAJour
{
    std::function<bool()> verifierAuto;
    std::function<void(bool)> setVerifierAuto;
    std::function<bool()> installerAuto;
    std::function<void(bool)> setInstallerAuto;
    std::function<void()> rechercher;
};

// The "Polices" tab: which font faces the template and rich-text editors offer.
class ReglagePolices : public QWidget
{
    Q_OBJECT

public:
    explicit ReglagePolices(QList<FamillePolice> familles = famillesInstallees(),
                            QWidget *parent = nullptr);

    // The stored text of "modeles.polices" read as a set: split at line feeds, empty pieces
    // ignored.
    static QSet<QString> lireCochees(const QString &stockees);
    // The set written back: names ascending by code point, one line feed between them.
    static QString ecrireCochees(const QSet<QString> &cochees);
    // "0 police cochée", "3 polices cochées".
    static QString texteNombre(qsizetype nombre);
    // The family's label: its name, followed by "  (n/m)" when some but not all are ticked.
    static QString libelleFamille(const FamillePolice &famille, const QSet<QString> &cochees);
    // The families kept by the search text (family or style name, case and accents ignored)
    // and by "Cochées seulement".
    static QList<FamillePolice> filtrer(const QList<FamillePolice> &familles,
                                        const QString &recherche, bool cocheesSeules,
                                        const QSet<QString> &cochees);

    QSet<QString> cochees() const;
    void setCochees(const QSet<QString> &cochees);

private:
    void remplir();
    void actualiserCoches();
    void itemChange(QTreeWidgetItem *item);

    QList<FamillePolice> m_familles;
    QLineEdit *m_recherche = nullptr;
    QCheckBox *m_cocheesSeules = nullptr;
    QTreeWidget *m_liste = nullptr;
    QLabel *m_nombre = nullptr;
    QPushButton *m_toutDecocher = nullptr;
    bool m_miseAJour = false;
};

// The settings window: "Général" (colours, updates) and "Polices". Every change takes effect at
// once.
class PreferencesView : public QTabWidget
{
    Q_OBJECT

public:
    explicit PreferencesView(ReglagesMiseAJour miseAJour, QWidget *parent = nullptr);

private:
    QWidget *creerGeneral();

    ReglagesMiseAJour m_miseAJour;
};
