#pragma once

#include "Contact.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class AuthViewModel;
class EncadreInfos;
class FicheEdition;
class InfosEdition;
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
        InfosEdition *infos = nullptr;
        QString photo;
        std::function<QCoro::Task<>()> recharger;
        RepertoireViewModel *repertoire = nullptr;
        AuthViewModel *auth = nullptr;
        int largeurEtiquette = 96;
    };

    explicit PageFiche(Entrees entrees, QWidget *parent = nullptr);

    // The label of the page: the text and " :", secondary style, trailing-aligned.
    static QLabel *etiquette(const QString &texte, int largeur, QWidget *parent = nullptr);

    // The contact types offered: the directory's types and the record's own, sorted.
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

    void definirPhoto(const QString &photo);
    EncadreInfos *encadreInfos() const { return m_encadre; }
    QListWidget *listeRattaches() const { return m_rattaches; }

private:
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
    QWidget *m_ligneSociete = nullptr;
    QWidget *m_lignePersonne = nullptr;
    QCheckBox *m_societe = nullptr;
    QWidget *m_typesHote = nullptr;
    QList<QCheckBox *> m_types;
    QListWidget *m_rattaches = nullptr;
    EncadreInfos *m_encadre = nullptr;
    PhotoRepertoireView *m_photo = nullptr;
    QWidget *m_ligneCompteAchat = nullptr;
    QComboBox *m_compteAchat = nullptr;
    QLineEdit *m_login = nullptr;
};
