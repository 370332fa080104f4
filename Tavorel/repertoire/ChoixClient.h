#pragma once

#include "Contact.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

class QListView;
class QStandardItemModel;

// The field that picks a contact by typing part of its name: every keystroke proposes, in a
// pop-up hanging below the field, the contacts whose name begins with the text and then those
// whose search key contains it (40 at most, in the order given, trashed records left out). The
// pop-up never takes the focus: the keys stay in the field (Down, Up, Return, Escape). The
// embedding window stores the choice and gives the new name back through setNomCourant().
class ChoixClient : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int maximum = 40;

    ChoixClient(QString nomCourant, QList<Contact> contacts,
                std::function<void(const Contact &)> choisir, bool focusInitial,
                const QString &invite, QWidget *parent = nullptr);
    ~ChoixClient() override;

    // Every contact's search key in one text, so that a keystroke scans it in one pass.
    struct IndexRecherche
    {
        QString texte;                 // the keys one after the other, each followed by U+0001
        std::vector<qsizetype> debuts; // where each contact's key begins
        std::vector<quint32> frequences = std::vector<quint32>(256, 0); // of the Latin-1 letters
        static IndexRecherche construire(const QList<Contact> &contacts);
    };

    // The proposals for a text: none for a blank text or the current name itself.
    static QList<Contact> propositions(const QList<Contact> &contacts, const QString &texte,
                                       const QString &nomCourant);
    // The same over an index built from `contacts`.
    static QList<Contact> propositions(const QList<Contact> &contacts,
                                       const IndexRecherche &index, const QString &texte,
                                       const QString &nomCourant);
    // "Marie · 69001 Lyon · Client": the first name, the postcode and town, the type.
    static QString details(const Contact &contact);

    void setNomCourant(const QString &nom);
    void setContacts(QList<Contact> contacts);
    QString nomCourant() const { return m_nomCourant; }

    void rechercher(const QString &texte);
    void selectionner(const Contact &contact);

    const QList<Contact> &propositionsCourantes() const { return m_propositions; }
    bool ouvert() const;
    int surlignee() const { return m_surlignee; }
    QListView *vuePropositions() const { return m_vue; }

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fermer();
    void surligner(int index);
    void montrer();

    QString m_nomCourant;
    QList<Contact> m_contacts;
    IndexRecherche m_index;
    std::function<void(const Contact &)> m_choisir;
    bool m_focusInitial = false;
    bool m_montre = false;
    QList<Contact> m_propositions;
    int m_surlignee = 0;
    QPointer<QWidget> m_popup;
    QListView *m_vue = nullptr;
    QStandardItemModel *m_modele = nullptr;
};
