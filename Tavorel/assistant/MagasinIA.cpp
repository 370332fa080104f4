/*
 * Keeps one conversation list per key in `m_entrees`, filled either at once by `liste` or by
 * `charger` through a worker, whichever installs first. Callers change the list through the
 * reference or pointer they get, then call `enregistrer`, which hands it to the writer and emits
 * `modifiee`. Operation counts emit the same signal, so a listener has one thing to watch.
 */
#include "MagasinIA.h"

#include "ConversationHTML.h"

#include <QCoroFuture>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

MagasinIA &MagasinIA::shared()
{
    static MagasinIA magasin;
    return magasin;
}

// The reference points into the hash, so don't keep it across a call that may insert another key
// or across `vider`.
QList<ia::Conversation> &MagasinIA::liste(const QString &cle)
{
    auto it = m_entrees.find(cle);
    if (it == m_entrees.end()) {
        ia::Lecture lu = ia::lireConversations(cle);
        it = m_entrees.insert(cle, Entree{std::move(lu.conversations), std::move(lu.illisible)});
    }
    return it->conversations;
}

const QList<ia::Conversation> &MagasinIA::lue(const QString &cle) const
{
    static const QList<ia::Conversation> vide;
    const auto it = m_entrees.constFind(cle);
    return it == m_entrees.cend() ? vide : it->conversations;
}

QCoro::Task<> MagasinIA::charger(QString cle)
{
    if (m_entrees.contains(cle))
        co_return;
    QFuture<ia::Lecture> lecture = m_lectures.value(cle);
    if (!m_lectures.contains(cle)) {
        // The path is made here: the folder's creation and the test paths stay on this thread.
        const QString chemin = ia::cheminConversations(cle);
        lecture = QtConcurrent::run([chemin] {
            ia::Lecture lu = ia::lireFichierConversations(chemin);
            // The conversation shown first gets its answers cleaned here too, off the main thread.
            if (!lu.conversations.isEmpty())
                ConversationHTML::preparer(lu.conversations.first().echanges);
            return lu;
        });
        m_lectures.insert(cle, lecture);
    }
    const quint64 generation = m_generation;
    ia::Lecture lu = co_await lecture;
    // After `vider`, `m_lectures` may already hold a newer reading of this key, which must not be
    // removed here.
    if (generation != m_generation)
        co_return;
    m_lectures.remove(cle);
    // Of several callers awaiting one reading, the first to resume installs and signals; the
    // others stop here, as does a reading overtaken by `liste`, whose changes would otherwise be
    // overwritten.
    if (m_entrees.contains(cle))
        co_return;
    m_entrees.insert(cle, Entree{std::move(lu.conversations), std::move(lu.illisible)});
    Q_EMIT modifiee(cle);
}

void MagasinIA::enregistrer(const QString &cle)
{
    // Expects an installed key: for an unknown one, `[]` creates an empty list, and that is what
    // would be written.
    Entree &e = m_entrees[cle];
    if (e.illisible) {
        const QString chemin = ia::cheminConversations(cle);
        if (!chemin.isEmpty()) {
            QSaveFile f(chemin + u".bak"_s);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(*e.illisible);
                f.commit();
            }
        }
        e.illisible.reset();
    }
    ia::enregistrerConversations(e.conversations, cle);
    Q_EMIT modifiee(cle);
}

void MagasinIA::debutOperation(const QString &cle)
{
    ++m_operations[cle];
    Q_EMIT modifiee(cle);
}

void MagasinIA::finOperation(const QString &cle)
{
    --m_operations[cle];
    Q_EMIT modifiee(cle);
}

// The pointer lasts only until the key's list is changed or forgotten.
ia::Conversation *MagasinIA::conversationDe(const QString &cle, const QUuid &echange)
{
    for (ia::Conversation &c : liste(cle))
        for (const ia::Echange &e : c.echanges)
            if (e.id == echange)
                return &c;
    return nullptr;
}

void MagasinIA::vider()
{
    ia::attendreEcritures();
    ++m_generation;
    m_lectures.clear();
    m_entrees.clear();
    m_operations.clear();
    m_envois.clear();
    m_retenus.clear();
}

#include "moc_MagasinIA.cpp"
