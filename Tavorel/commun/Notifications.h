#pragma once

#include <QObject>
#include <QString>

// The application's notifications: one signal per notification name. The names are those the
// rest of the code and the traces use ("tl.synchroniserListe"...); `poster(nom)` posts by name
// for code that only has the name. Main thread.
class Notifications : public QObject
{
    Q_OBJECT

public:
    static Notifications &shared();

    static inline const QString synchroniserListe = QStringLiteral("tl.synchroniserListe");
    static inline const QString automatismesModifies = QStringLiteral("tl.automatismes.modifies");
    static inline const QString groupesModifies = QStringLiteral("tl.groupes.modifies");
    static inline const QString modeleMailEnregistre = QStringLiteral("tl.modeleMail.enregistre");
    static inline const QString parametrageType = QStringLiteral("tl.parametrage.type");
    static inline const QString societeOnglet = QStringLiteral("tl.societe.onglet");
    static inline const QString imprimerSelection = QStringLiteral("tl.imprimerSelection");
    static inline const QString dupliquerSelection = QStringLiteral("tl.dupliquerSelection");
    static inline const QString reduireSelection = QStringLiteral("tl.reduireSelection");
    static inline const QString toutSelectionner = QStringLiteral("tl.toutSelectionner");
    static inline const QString supprimerSelection = QStringLiteral("tl.supprimerSelection");

    // Every name above, in that order.
    static QStringList noms();

    // Posts the notification `nom`; false for a name that is none of the above. `complet` is
    // the object of "tl.synchroniserListe" (true: reload completely) and is ignored otherwise.
    bool poster(const QString &nom, bool complet = false);
    // Posts "tl.imprimerSelection" with its information.
    void posterImpression(const QString &genre, const QString &modele, bool choisi);

Q_SIGNALS:
    // "tl.synchroniserListe": open lists reload, completely when `complet` is true.
    void synchroniserListeRecue(bool complet);
    void automatismesModifiesRecue();
    void groupesModifiesRecue();
    void modeleMailEnregistreRecue();
    void parametrageTypeRecue();
    // "tl.societe.onglet": an open company window switches to the tab asked for.
    void societeOngletRecue();
    // "tl.imprimerSelection": `genre` "impression" or "aperçu", `modele` the chosen entry's
    // label, `choisi` false for a click's default, true for a menu choice.
    void imprimerSelectionRecue(const QString &genre, const QString &modele, bool choisi);
    void dupliquerSelectionRecue();
    void reduireSelectionRecue();
    void toutSelectionnerRecue();
    void supprimerSelectionRecue();

private:
    Notifications() = default;
};
