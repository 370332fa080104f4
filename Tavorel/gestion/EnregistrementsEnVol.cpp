#include "gestion/EnregistrementsEnVol.h"

#include <QCoroSignal>

EnregistrementsEnVol &EnregistrementsEnVol::shared()
{
    static EnregistrementsEnVol *registre = new EnregistrementsEnVol;
    return *registre;
}

quint64 EnregistrementsEnVol::inscrire(QObject *proprietaire, QString quoi)
{
    const quint64 numero = ++m_suivant;
    m_actions.insert(numero, QPointer<QObject>(proprietaire));
    if (!m_verrou)
        m_verrou = std::make_unique<QEventLoopLocker>();
    if (!quoi.isEmpty())
        m_libelles.insert(numero, std::move(quoi));
    return numero;
}

QStringList EnregistrementsEnVol::enAttente() const
{
    QStringList lignes;
    QHash<QString, int> nombres;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QString quoi = m_libelles.value(it.key());
        if (!nombres.contains(quoi) && !quoi.isEmpty())
            lignes.append(quoi);
        ++nombres[quoi];
    }
    lignes.sort();
    for (QString &l : lignes)
        if (nombres.value(l) > 1)
            l += QStringLiteral(" (%1)").arg(nombres.value(l));
    if (const int n = nombres.value(QString()); n > 0)
        lignes.append(n == 1 ? QStringLiteral("Un enregistrement")
                             : QStringLiteral("%1 enregistrements").arg(n));
    return lignes;
}

void EnregistrementsEnVol::finir(quint64 numero)
{
    const auto it = m_actions.find(numero);
    if (it == m_actions.end())
        return;
    QObject *proprietaire = it->data();
    m_actions.erase(it);
    m_libelles.remove(numero);
    if (proprietaire && m_liberes.contains(proprietaire) && !occupe(proprietaire)) {
        m_liberes.removeAll(proprietaire);
        proprietaire->deleteLater();
    }
    m_liberes.removeAll(QPointer<QObject>());
    Q_EMIT termine(proprietaire);
    if (m_actions.isEmpty()) {
        Q_EMIT vide();
        // Released last: with no window left, the application may end now.
        if (m_actions.isEmpty())
            m_verrou.reset();
    }
}

void EnregistrementsEnVol::lancer(QObject *proprietaire, QCoro::Task<> action, QString quoi)
{
    // The task runs at once up to its first wait; the frame lives until it ends.
    QCoro::Task<> suite = executer(proprietaire, std::move(quoi), std::move(action));
    Q_UNUSED(suite);
}

QCoro::Task<> EnregistrementsEnVol::executer(QObject *proprietaire, QString quoi,
                                             QCoro::Task<> action)
{
    const Inscription inscription(proprietaire, std::move(quoi));
    try {
        co_await std::move(action);
    } catch (...) {
        // Actions report their outcome through their state; an unforeseen failure ends here.
    }
}

bool EnregistrementsEnVol::occupe(const QObject *proprietaire) const
{
    if (!proprietaire)
        return false;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (it->data() == proprietaire)
            return true;
    return false;
}

QCoro::Task<> EnregistrementsEnVol::attendre()
{
    while (occupe())
        co_await qCoro(this, &EnregistrementsEnVol::vide);
}

void EnregistrementsEnVol::liberer(QObject *etat)
{
    if (!etat)
        return;
    if (!occupe(etat)) {
        delete etat;
        return;
    }
    etat->setParent(nullptr);
    if (!m_liberes.contains(etat))
        m_liberes.append(QPointer<QObject>(etat));
}

#include "moc_EnregistrementsEnVol.cpp"
