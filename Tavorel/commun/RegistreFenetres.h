#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <typeindex>

// How a window opens: its title (until its content sets another one) and its size.
struct DescriptionScene
{
    QString titre;
    // First size of the content (a main window's menu bar comes on top); invalid: the
    // content's own.
    QSize taille;
    bool minimumContenu = false; // never smaller than what the content needs
    bool tailleFixe = false;     // exactly the content's size, not resizable
    bool aDroite = false;        // first placed at the right edge of the screen, vertically centred
    // Opens at least as tall as its content asks (its size hint) when that is taller than
    // `taille`, as far as the screen holds it: a form that fits the screen shows whole.
    bool hauteurContenu = false;
};

// Every window of the application that opens by request: single windows by a text id, window
// groups by a value of their own type. Opening an id or a value equal to that of an open window
// brings that window to the front; another value opens a new window (record windows put a fresh
// UUID in the value's `instance` to open a second window on one record). A window whose content
// does not exist yet opens a small window saying it is coming.
// Windows are top-level widgets deleted on close; the registry only watches them. Main thread.
class RegistreFenetres : public QObject
{
    Q_OBJECT

public:
    using Fabrique = std::function<QWidget *()>;
    template <typename V>
    using FabriqueValeur = std::function<QWidget *(const V &)>;

    static RegistreFenetres &shared();

    // Declares the single window `id`; without a factory the window says "bientôt disponible".
    // Declaring an id again replaces its description and factory (windows already open stay).
    void declarer(const QString &id, const DescriptionScene &description, Fabrique fabrique = {});

    // Declares the group of windows opened by values of type V (equality-comparable).
    template <typename V>
    void declarerGroupe(const DescriptionScene &description, FabriqueValeur<V> fabrique = {})
    {
        Groupe g;
        g.description = description;
        if (fabrique)
            g.fabrique = [f = std::move(fabrique)](const std::any &v) {
                return f(std::any_cast<const V &>(v));
            };
        g.egal = [](const std::any &a, const std::any &b) {
            return std::any_cast<const V &>(a) == std::any_cast<const V &>(b);
        };
        remplacerGroupe(std::type_index(typeid(V)), std::move(g));
    }

    bool estDeclaree(const QString &id) const;
    template <typename V>
    bool estDeclare() const
    {
        return m_groupes.count(std::type_index(typeid(V))) > 0;
    }
    std::optional<DescriptionScene> description(const QString &id) const;
    template <typename V>
    std::optional<DescriptionScene> descriptionGroupe() const
    {
        const auto it = m_groupes.find(std::type_index(typeid(V)));
        if (it == m_groupes.end())
            return std::nullopt;
        return it->second.description;
    }
    QStringList ids() const; // in declaration order

    // Opens or brings to the front; null for an id or value type never declared.
    QWidget *ouvrir(const QString &id);
    template <typename V>
    QWidget *ouvrir(const V &valeur)
    {
        return ouvrirValeur(std::type_index(typeid(V)), std::any(valeur));
    }

    // The open window of an id; null when closed.
    QWidget *fenetre(const QString &id) const;
    // The open windows of a group, oldest first.
    template <typename V>
    QList<QWidget *> fenetres() const
    {
        return fenetresGroupe(std::type_index(typeid(V)));
    }

    // The window that tells a window is coming (exposed for its look).
    static QWidget *creerFenetreBientot(const QString &titre);

Q_SIGNALS:
    // A window was made (not when an open one was brought to the front).
    void fenetreCreee(QWidget *fenetre);

private:
    struct Groupe
    {
        DescriptionScene description;
        std::function<QWidget *(const std::any &)> fabrique;
        std::function<bool(const std::any &, const std::any &)> egal;
        QList<std::pair<std::any, QPointer<QWidget>>> ouvertes;
    };
    struct Unique
    {
        DescriptionScene description;
        Fabrique fabrique;
        QPointer<QWidget> ouverte;
    };

    RegistreFenetres() = default;
    void remplacerGroupe(std::type_index type, Groupe groupe);
    QWidget *ouvrirValeur(std::type_index type, const std::any &valeur);
    QList<QWidget *> fenetresGroupe(std::type_index type) const;
    QWidget *montrer(QWidget *contenu, const DescriptionScene &description);

    QStringList m_ordre;
    std::map<QString, Unique> m_uniques;
    std::map<std::type_index, Groupe> m_groupes;
};

// Brings an open window to the front.
void amenerAuPremierPlan(QWidget *fenetre);
