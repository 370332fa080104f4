#pragma once

#include "Contact.h"
#include "Origine.h"
#include "TableLignes.h"
#include "commun/TacheCle.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthViewModel;
class QJsonValue;
class EncadreInfos;
class FicheEdition;
class FicheEnCours;
class InfosEdition;
class MenuChevron;
class PhotoRepertoireView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class RepertoireViewModel;
class ZoneTexte;

// The page of fields of one directory record: identity and address, coordinates, comments,
// the info box (its first tab the identification block), the photo, the contact types and the
// contacts attached to a company. Every control writes one field of the edit model as typed.
class PageFiche : public QWidget
{
    Q_OBJECT

public:
    struct Entrees
    {
        Contact contact;
        FicheEdition *edition = nullptr;
        // The record window's record in progress: the page's actions wait for it to be
        // installed, run one at a time and are kept until they end. None outside a window.
        FicheEnCours *fiche = nullptr;
        InfosEdition *infos = nullptr;
        QString photo;
        std::function<QCoro::Task<>()> recharger;
        RepertoireViewModel *repertoire = nullptr;
        AuthViewModel *auth = nullptr;
        // The record window's origin: the page's requests go to its company, none once the
        // session has left it. Without one, the directory's company.
        std::optional<Origine> origine;
        int largeurEtiquette = 96;
    };

    explicit PageFiche(Entrees entrees, QWidget *parent = nullptr);

    // The label of the page: the text and " :", secondary style, trailing-aligned.
    static QLabel *etiquette(const QString &texte, int largeur, QWidget *parent = nullptr);

    // A read-only labelled value: the label as etiquette(), then the value framed, selectable,
    // one blank when empty so that the box keeps one line; `largeurValeur` <= 0 stretches it.
    static QWidget *ligneLecture(const QString &etiquette, const QString &valeur, int largeurEtiquette,
                                 int largeurValeur = 0, QWidget *parent = nullptr);
    // The company this contact is attached to, from the directory; none when it has none.
    std::optional<Contact> societeRattachee() const;

    // The contact types offered: the session user's, the directory's, then the record's own
    // sorted, each once; those the record had when loaded come first, in that order.
    static QStringList typesAffiches(const QStringList &utilisateur, const QStringList &repertoire,
                                     const QSet<QString> &types, const QSet<QString> &enTete);
    QStringList typesAffiches() const;
    // The company's attached contacts in directory order.
    QList<Contact> contactsRattaches() const;
    // Moves the attached contacts `ids` to the trash after confirmation. Their codes are taken
    // now; only the ids whose code was moved leave the directory.
    QCoro::Task<> mettreALaCorbeille(QSet<qint64> ids);
    // The ids among `codes` (id → code, empty codes left out beforehand) whose move succeeded,
    // given the codes that failed.
    static QSet<qint64> idsRetires(const QList<std::pair<qint64, QString>> &codes,
                                   const QSet<QString> &echecs);

    // The lists of titles and legal forms a reply of the value list "Genre" gives: its
    // "sections" as they come, else one list of the labels of its "valeurs" (none when it has
    // no label). None for a reply that does not read: the lists stay as they were.
    static std::optional<QList<QStringList>> lireGenres(const QJsonValue &reponse);
    // The list offered to a person (the first) or a company (the second, when there are two).
    static QStringList genresDuType(const QList<QStringList> &genres, bool societe);
    // Reads the lists of titles and legal forms of the session's company; a failure keeps them.
    QCoro::Task<> chargerGenres();
    const QList<QStringList> &genres() const { return m_genres; }
    MenuChevron *menuGenre() const { return m_menuGenre; }

    // A purchase account offered: its number and its label.
    using Compte = std::pair<QString, QString>;
    // The purchase accounts among the rows of the chart of accounts: those of classes 2, 3 and
    // 6, by number (digits compared as numbers), rows of one number in their order.
    static QList<Compte> comptesDAchat(const TableLignes &plan);
    // Reads the chart of accounts of the session's company once for the page: from the server,
    // else from its cached copy; nothing is shown when neither answers.
    QCoro::Task<> chargerComptesAchat();
    const QList<Compte> &comptesAchat() const { return m_comptesAchat; }
    QComboBox *menuCompteAchat() const { return m_compteAchat; }

    void definirPhoto(const QString &photo);
    EncadreInfos *encadreInfos() const { return m_encadre; }
    QListWidget *listeRattaches() const { return m_rattaches; }

private:
    // The company the page's requests go to; none when it has none.
    std::optional<qint64> societe() const;
    // The directory while it holds the record's company (it follows the session, the record
    // does not); none otherwise.
    const RepertoireViewModel *repertoireLu() const;
    // Opens a contact of the directory, unless the session has left the page's company.
    void ouvrirFiche(qint64 id);
    void lancerCorbeille(const QSet<qint64> &ids);
    void lierTexte(QLineEdit *champ, QString FicheEdition::*membre);
    void rafraichir();
    void construireTypes();
    void construireRattaches();
    QWidget *blocIdentite();
    QWidget *blocCoordonnees();
    QWidget *ongletIdentification();

    Entrees m_e;
    QPointer<FicheEdition> m_edition;
    QList<std::function<void()>> m_rafraichissements;
    QLabel *m_etiquetteGenre = nullptr;
    QLabel *m_etiquetteStructure = nullptr;
    MenuChevron *m_menuGenre = nullptr;
    QList<QStringList> m_genres;
    std::optional<qint64> m_societeGenres;
    TacheCle m_tacheGenres;
    QWidget *m_ligneSociete = nullptr;
    QWidget *m_lignePersonne = nullptr;
    QCheckBox *m_societe = nullptr;
    QWidget *m_typesHote = nullptr;
    QList<QCheckBox *> m_types;
    QListWidget *m_rattaches = nullptr;
    QLabel *m_aucunRattache = nullptr;
    EncadreInfos *m_encadre = nullptr;
    PhotoRepertoireView *m_photo = nullptr;
    QWidget *m_ligneCompteAchat = nullptr;
    QComboBox *m_compteAchat = nullptr;
    QList<Compte> m_comptesAchat;
    // The company the accounts were last asked for while their row showed; none when hidden.
    std::optional<qint64> m_societeComptes;
    TacheCle m_tacheComptes;
    QLineEdit *m_login = nullptr;
};
