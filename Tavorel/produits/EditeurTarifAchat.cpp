/*
 * Edits a working copy of a supplier price and hands it to a save callback given by the caller.
 * The supplier choice and the fields write into the map `m_v`, and `actualiser` then decides
 * whether saving is possible. `enregistrerValeurs` sends the values picked by `valeursAEnvoyer`,
 * then closes the dialog on success or shows the returned message and lets the user try again.
 */
#include "produits/EditeurTarifAchat.h"

#include "gestion/EnregistrementsEnVol.h"
#include "produits/Encadre.h"
#include "repertoire/ChoixClient.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// `m_v` is copied from `m_edition`, not from the parameter, which has been moved from by then.
// This relies on `m_edition` being declared before `m_v` in the class.
EditeurTarifAchat::EditeurTarifAchat(TarifsAchats::Edition edition, const QList<Contact> &contacts,
                                     Enregistrer enregistrer, QWidget *parent)
    : QDialog(parent), m_edition(std::move(edition)), m_enregistrerAction(std::move(enregistrer)),
      m_v(m_edition.valeurs)
{
    // An empty code means a price not stored yet; it sets the title here and makes
    // `valeursAEnvoyer` send the whole map.
    const bool nouveau = m_edition.code.isEmpty();
    setWindowTitle(nouveau ? u"Nouveau tarif fournisseur"_s : u"Tarif fournisseur"_s);
    setFixedWidth(540);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(18, 18, 18, 18);
    v->setSpacing(10);
    auto *titre = new QLabel(windowTitle(), this);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    v->addWidget(titre);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(8);
    grille->setVerticalSpacing(8);
    const auto libelle = [this, grille](int r, const QString &texte) {
        auto *l = new QLabel(texte, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grille->addWidget(l, r, 0);
    };
    libelle(0, u"Fournisseur :"_s);
    // The callback holds a weak pointer, so a supplier picked after the dialog is gone changes
    // nothing.
    QPointer<EditeurTarifAchat> moi(this);
    m_fournisseur = new ChoixClient(m_edition.fournisseur, contacts,
                                    [moi](const Contact &c) {
                                        if (!moi)
                                            return;
                                        moi->m_v.insert(u"Id Fournisseur"_s, QString::number(c.id));
                                        moi->m_fournisseur->setNomCourant(c.nom);
                                        moi->actualiser();
                                    },
                                    nouveau, u"Nom du fournisseur"_s, this);
    grille->addWidget(m_fournisseur, 0, 1);
    const QList<std::tuple<QString, QString, int, bool>> champs = {
        {u"Référence fournisseur :"_s, u"Référence"_s, 220, false},
        {u"Prix achat HT :"_s, u"Prix Achat HT"_s, 110, true},
        {u"Taxe :"_s, u"Taxe"_s, 110, true},
        {u"Écotaxe :"_s, u"Ecotaxe"_s, 110, true},
        {u"Conditionnement d'achat :"_s, u"Conditionnement"_s, 70, true},
        {u"Unité d'achat :"_s, u"Unité"_s, 110, false}};
    // Row 0 holds the supplier, so the fields start at row 1. The column name serves as the key in
    // `m_v`, as the accessible name and as the key for `champ`.
    int r = 1;
    for (const auto &[texte, colonne, largeur, droite] : champs) {
        libelle(r, texte);
        auto *e = new QLineEdit(m_v.value(colonne), this);
        e->setFixedWidth(largeur);
        e->setAccessibleName(colonne);
        if (droite)
            e->setAlignment(Qt::AlignRight);
        // `textEdited` fires for typing and not for `setText`, so `m_v` keeps the stored text of a
        // field the user has not touched.
        connect(e, &QLineEdit::textEdited, this, [this, colonne](const QString &t) {
            m_v.insert(colonne, t);
            actualiser();
        });
        grille->addWidget(e, r++, 1, Qt::AlignLeft);
        m_champs.insert(colonne, e);
    }
    v->addLayout(grille);

    m_erreur = Encadre::texteErreur(this);
    m_erreur->hide();
    v->addWidget(m_erreur);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    annuler->setAutoDefault(false);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(annuler);
    m_enregistrer = new QPushButton(u"Enregistrer"_s, this);
    m_enregistrer->setDefault(true);
    connect(m_enregistrer, &QPushButton::clicked, this,
            [this] { EnregistrementsEnVol::shared().lancer(this, enregistrerValeurs()); });
    boutons->addWidget(m_enregistrer);
    v->addLayout(boutons);
    actualiser();
}

// For an existing price, stored "Taxe" "20" and "Unité" "kg" with "Taxe" retyped as "5.5" send
// just "Taxe" = "5.5". The comparison is on text: "20.0" against "20" counts as a change. Without
// a change the map is empty.
QMap<QString, QString> EditeurTarifAchat::valeursAEnvoyer(const TarifsAchats::Edition &edition,
                                                         const QMap<QString, QString> &v)
{
    if (edition.code.isEmpty())
        return v;
    QMap<QString, QString> r;
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.value() != edition.valeurs.value(it.key()))
            r.insert(it.key(), it.value());
    return r;
}

QCoro::Task<> EditeurTarifAchat::enregistrerValeurs()
{
    // A second call during a save, or one without a supplier, ends at once: the button's state is
    // the condition for both.
    if (m_occupe || !m_enregistrer->isEnabled())
        co_return;
    m_occupe = true;
    actualiser();
    QPointer<EditeurTarifAchat> moi(this);
    // The window may be destroyed while the save is awaited, hence the check before any member is
    // used again. A returned text is the failure; no text means success.
    const std::optional<QString> erreur = co_await m_enregistrerAction(valeursAEnvoyer(m_edition, m_v));
    if (!moi)
        co_return;
    m_occupe = false;
    if (erreur) {
        m_erreur->setText(*erreur);
        m_erreur->show();
        actualiser();
        co_return;
    }
    accept();
}

void EditeurTarifAchat::actualiser()
{
    // An empty id and "0" both mean that no supplier is chosen, and saving stays disabled.
    const QString fournisseur = m_v.value(u"Id Fournisseur"_s);
    m_enregistrer->setEnabled(!m_occupe && !fournisseur.isEmpty() && fournisseur != u"0"_s);
}

#include "moc_EditeurTarifAchat.cpp"
