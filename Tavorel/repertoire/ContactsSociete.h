#pragma once

#include "Contact.h"

#include <QList>
#include <QObject>
#include <QPointer>

class RepertoireViewModel;

// The directory's contacts of one company, as a window of that company shows them: a copy taken
// from the shared directory while it holds that company, kept when the directory follows the
// session elsewhere. A window left on its company (it sends nothing there) still shows its own
// people's names, never another company's directory. Main thread.
class ContactsSociete : public QObject
{
    Q_OBJECT

public:
    ContactsSociete(RepertoireViewModel *repertoire, qint64 societe, QObject *parent = nullptr);

    const QList<Contact> &contacts() const { return m_contacts; }
    // The name of contact `id`, empty when it is not among them.
    QString nom(qint64 id) const;

Q_SIGNALS:
    void change();

private:
    void prendre();

    QPointer<RepertoireViewModel> m_repertoire;
    qint64 m_societe;
    QList<Contact> m_contacts;
};
