/*
 * Lays out one text field per filter name and ties the fields to filters kept elsewhere. Typing
 * reads the whole set, replaces one text and writes the set back. `actualiser` works the other
 * way, from the filters to the fields and the message, and has to be called again when the filters
 * change by another route.
 */
#include "gestion/PersonnaliseeEtTexte.h"

#include "Normalisation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PersonnaliseeEtTexte::PersonnaliseeEtTexte(ChampsFiltresListe champs,
                                           std::function<FiltresListe()> lire,
                                           std::function<void(const FiltresListe &)> ecrire,
                                           QWidget *parent)
    : QWidget(parent), m_champs(std::move(champs)), m_lire(std::move(lire)),
      m_ecrire(std::move(ecrire))
{
    setObjectName(u"personnaliseeEtTexte"_s);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(8);
    m_message = new QLabel(messageOrdre, this);
    m_message->setObjectName(u"messageOrdre"_s);
    QPalette rouge = m_message->palette();
    rouge.setColor(QPalette::WindowText, Qt::red);
    m_message->setPalette(rouge);
    QFont f = m_message->font();
    f.setPointSizeF(f.pointSizeF() * 12 / 14);
    m_message->setFont(f);
    pile->addWidget(m_message);
    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(18);
    pile->addLayout(rangee);
    QGridLayout *grille = nullptr;
    for (qsizetype i = 0; i < m_champs.textes.size(); ++i) {
        // A new grid starts at every fourth name: index 5 falls in the second grid, row 1.
        if (i % 4 == 0) {
            grille = new QGridLayout;
            grille->setSpacing(6);
            rangee->addLayout(grille);
            ++m_grilles;
        }
        const QString nom = m_champs.textes[i];
        auto *libelle = new QLabel(nom + u" :"_s, this);
        libelle->setTextFormat(Qt::PlainText);
        auto *champ = new QLineEdit(this);
        champ->setObjectName(u"filtre-"_s + nom);
        champ->setFixedWidth(largeurChamp(nom));
        champ->setToolTip(
            u"Commence par… ; « @texte@ » = contient ; « @texte » = finit par (joker 4D)"_s);
        const int ligne = int(i % 4);
        grille->addWidget(libelle, ligne, 0, Qt::AlignRight);
        grille->addWidget(champ, ligne, 1);
        // `textEdited` answers to typing and not to `setText`, so a refresh writes nothing back.
        // Reading just before writing keeps what changed meanwhile in the other filters.
        connect(champ, &QLineEdit::textEdited, this, [this, nom](const QString &t) {
            FiltresListe filtres = m_lire();
            filtres.textes.insert(nom, t);
            m_ecrire(filtres);
        });
        m_textes.append({nom, champ});
    }
    rangee->addStretch();
    actualiser();
}

bool PersonnaliseeEtTexte::ordreIncorrect(const FiltresListe &filtres)
{
    // Equal dates are in order: a period of one day shows no message.
    return filtres.periodeActive && filtres.debut > filtres.fin;
}

int PersonnaliseeEtTexte::largeurChamp(const QString &nom)
{
    const QString cle = Normalisation::cle(nom);
    // The first match wins, so the order of the tests counts. "numero" must be the whole key or a
    // whole first word: "numero client" gives 65, "numeros" falls through to 160.
    if (cle.contains(u"serie"_s))
        return 160;
    if (cle.contains(u"effet"_s))
        return 100;
    if (cle == u"numero"_s || cle.startsWith(u"numero "_s))
        return 65;
    if (cle.startsWith(u"ref"_s))
        return 200;
    return 160;
}

QLineEdit *PersonnaliseeEtTexte::champ(const QString &nom) const
{
    for (const auto &[n, c] : m_textes)
        if (n == nom)
            return c;
    // Null for a name that has no field.
    return nullptr;
}

void PersonnaliseeEtTexte::actualiser()
{
    const FiltresListe filtres = m_lire();
    m_message->setVisible(ordreIncorrect(filtres));
    for (const auto &[nom, champ] : std::as_const(m_textes)) {
        const QString t = filtres.textes.value(nom);
        // Setting the same text again would send the cursor to the end while the user types in the
        // middle.
        if (champ->text() != t)
            champ->setText(t);
    }
}

#include "moc_PersonnaliseeEtTexte.cpp"
