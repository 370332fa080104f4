#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// One text tab: its title, in semibold with an accent underline when chosen. The whole padded
// rectangle is the click target.
class OngletTexte : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int margeH = 12;
    static constexpr int margeV = 6;
    static constexpr int trait = 3;
    static constexpr int retraitTrait = 8;

    OngletTexte(const QString &titre, QWidget *parent);

    bool choisi() const { return m_choisi; }
    void choisir(bool choisi);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QFont police() const;

    bool m_choisi = false;
};

// The row of tabs itself, by position; BarreOngletsTexte gives it values.
class RangOngletsTexte : public QWidget
{
    Q_OBJECT

public:
    explicit RangOngletsTexte(QWidget *parent);

    void definirTitres(const QStringList &titres);
    // -1: no tab chosen.
    void definirChoix(int index);
    int choix() const;
    OngletTexte *onglet(int index) const { return m_onglets.value(index); }
    int nombre() const { return int(m_onglets.size()); }

Q_SIGNALS:
    void clique(int index);

private:
    QList<OngletTexte *> m_onglets;
};

// A row of text tabs switching the pages of a record window, over the window's own tab values
// (an enumeration, texts…). The selection belongs to the window: a click writes the tab's value
// through `ecrire` (again when it is already chosen) and shows it; the window sets it from
// outside with definirSelection(). A selection matching no tab shows none chosen.
template <typename V>
class BarreOngletsTexte : public RangOngletsTexte
{
public:
    struct Onglet
    {
        V valeur;
        QString titre;
    };

    BarreOngletsTexte(QList<Onglet> onglets, V selection, std::function<void(const V &)> ecrire,
                      QWidget *parent = nullptr)
        : RangOngletsTexte(parent), m_ecrire(std::move(ecrire))
    {
        QObject::connect(this, &RangOngletsTexte::clique, this, [this](int i) {
            const V v = m_onglets.at(i).valeur;
            definirSelection(v);
            if (m_ecrire)
                m_ecrire(v);
        });
        definirOnglets(std::move(onglets));
        definirSelection(std::move(selection));
    }

    void definirOnglets(QList<Onglet> onglets)
    {
        m_onglets = std::move(onglets);
        QStringList titres;
        for (const Onglet &o : std::as_const(m_onglets))
            titres.append(o.titre);
        definirTitres(titres);
        montrer();
    }

    void definirSelection(V selection)
    {
        m_selection = std::move(selection);
        montrer();
    }

    const V &selection() const { return m_selection; }

private:
    void montrer()
    {
        int index = -1;
        for (int i = 0; i < m_onglets.size(); ++i)
            if (m_onglets.at(i).valeur == m_selection)
                index = i;
        definirChoix(index);
    }

    QList<Onglet> m_onglets;
    V m_selection{};
    std::function<void(const V &)> m_ecrire;
};
