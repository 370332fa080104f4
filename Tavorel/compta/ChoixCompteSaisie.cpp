#include "compta/ChoixCompteSaisie.h"

#include "Normalisation.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ChoixCompteSaisie::ChoixCompteSaisie(QList<CompteCompta> candidats, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_candidats(std::move(candidats))
{
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(380, 320);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(8, 8, 8, 8);
    colonne->setSpacing(6);
    m_filtre = new QLineEdit;
    m_filtre->setObjectName(u"filtre"_s);
    m_filtre->setPlaceholderText(u"Filtrer (numéro ou libellé)"_s);
    m_liste = new QListWidget;
    m_liste->setObjectName(u"candidats"_s);
    colonne->addWidget(m_filtre);
    colonne->addWidget(m_liste, 1);
    connect(m_filtre, &QLineEdit::textChanged, this, &ChoixCompteSaisie::remplir);
    connect(m_filtre, &QLineEdit::returnPressed, this, &ChoixCompteSaisie::choisirPremier);
    connect(m_liste, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QList<CompteCompta> filtres = candidatsFiltres();
        const int i = m_liste->row(item);
        if (i >= 0 && i < filtres.size()) {
            m_choisi = true;
            Q_EMIT choisi(filtres.at(i));
        }
    });
    remplir();
}

QList<CompteCompta> ChoixCompteSaisie::filtrer(const QList<CompteCompta> &candidats,
                                               const QString &filtre)
{
    const QString q = Normalisation::sansBlancs(filtre).toString().toLower();
    if (q.isEmpty())
        return candidats;
    QList<CompteCompta> r;
    for (const CompteCompta &c : candidats)
        if (c.compte.startsWith(q) || c.libelle.toLower().contains(q))
            r.append(c);
    return r;
}

QList<CompteCompta> ChoixCompteSaisie::candidatsFiltres() const
{
    return filtrer(m_candidats, m_filtre->text());
}

void ChoixCompteSaisie::remplir()
{
    m_liste->clear();
    for (const CompteCompta &c : candidatsFiltres()) {
        auto *item = new QListWidgetItem(m_liste);
        auto *rangee = new QWidget;
        auto *h = new QHBoxLayout(rangee);
        h->setContentsMargins(4, 2, 4, 2);
        auto *numero = new QLabel(c.compte);
        numero->setTextFormat(Qt::PlainText);
        numero->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        numero->setFixedWidth(90);
        auto *libelle = new QLabel(c.libelle);
        libelle->setTextFormat(Qt::PlainText);
        h->addWidget(numero);
        h->addWidget(libelle, 1);
        item->setSizeHint(rangee->sizeHint());
        item->setText(c.compte + u' ' + c.libelle);
        item->setForeground(Qt::transparent);
        m_liste->setItemWidget(item, rangee);
    }
}

void ChoixCompteSaisie::choisirPremier()
{
    const QList<CompteCompta> filtres = candidatsFiltres();
    if (filtres.isEmpty())
        return;
    m_choisi = true;
    Q_EMIT choisi(filtres.first());
}

void ChoixCompteSaisie::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    QTimer::singleShot(0, m_filtre, [f = m_filtre] { f->setFocus(Qt::PopupFocusReason); });
}

void ChoixCompteSaisie::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!m_choisi)
        Q_EMIT abandonne();
}

#include "moc_ChoixCompteSaisie.cpp"
