#pragma once

#include "documents/DevisSaisie.h"
#include "documents/DispositionDevis.h"
#include "gestion/FenetreFiche.h"

#include <QElapsedTimer>
#include <QPointer>

#include <QWidget>

#include <functional>

class BasDevisVue;
class ChangementNumeroView;
class EnteteDevisVue;
class QLabel;
class VueIndisponible;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class RepertoireViewModel;

// The window of one sales or purchase document: title and toolbar, the sales or the purchase
// header, the lines area, the comments, totals and payments. It shows a DevisSaisie and sends
// it what the user does; the pieces other libraries make (lines, information panels) come
// through Vues and say "bientôt disponible" while they are not wired. In the record window frame:
// its close guard, toolbar, origin band, moves and freeze; its own pages say "Création du
// document…" for a new one and show the document's unavailable view.
class DevisWindow : public FenetreFiche
{
    Q_OBJECT

public:
    struct Vues
    {
        RepertoireViewModel *repertoire = nullptr;
        // The lines bar and table placed in the lines area.
        std::function<QWidget *(DevisSaisie &)> lignes;
        // The record's information panel of the bottom area.
        std::function<QWidget *(DevisSaisie &)> infos;
        // The toolbar's "Convertir": saves when needed, then shows the conversion sheet.
        std::function<void(DevisSaisie &, QWidget *fenetre)> conversion;
    };

    DevisWindow(FenetreDevis fenetre, DevisSaisie::Environnement environnement, Vues vues,
                QWidget *parent = nullptr);
    ~DevisWindow() override;

    DevisSaisie &saisie() const { return *m_saisie; }

    // "Facture F2026-0013 : Boulangerie Martin"; "(sans numéro)" without a number.
    QString titreDocument() const;
    QString nomClient() const;
    QString libelleTypeAchat() const;
    // The number as the header shows it, with the state of a pending numbering.
    QString texteNumero() const;
    // The payment badge: "Réglée" for a zero balance, empty otherwise or without a balance.
    QString texteBadge() const;

    // Opens the new-payment question; the amount confirmed is posted.
    void nouveauReglement();
    // A purchase's automatic payment, once its method and bank are chosen.
    void reglementAuto();
    // The toolbar's defaults: preview, print (Shift at the click asks for the panel) and the
    // mail sheet with a model.
    void apercu();
    void imprimer();
    void ouvrirMail(const std::optional<QString> &modele);
    // Ctrl+click on the number: the date-and-number dialog (none without a record, on an
    // unvalidated draft or while a save runs).
    ChangementNumeroView *changerDateNumero();
    // The measured areas as the layout rules read them.
    DispositionDevis disposition() const;
    // The time since the window first showed, which ends its growth to the document's size
    // after 3 s; tests drive it.
    void definirHorloge(std::function<std::chrono::milliseconds()> horloge)
    {
        m_horloge = std::move(horloge);
    }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void construire();
    QWidget *construireImpression();
    void actualiser();
    void actualiserStore();
    QCoro::Task<> lancerChargement();
    QScrollArea *zoneDefilante(QWidget *contenu, const QString &nom, QWidget *parent);
    void disposer();

    std::unique_ptr<DevisSaisie> m_saisie;
    Vues m_vues;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_attente = nullptr;
    VueIndisponible *m_indisponible = nullptr;
    bool m_montree = false;
    EnteteDevisVue *m_entete = nullptr;
    BasDevisVue *m_bas = nullptr;
    // The areas whose heights are shared (DispositionDevis), and when the window first showed.
    QScrollArea *m_defilement = nullptr;
    QScrollArea *m_zoneEntete = nullptr;
    QScrollArea *m_zoneBas = nullptr;
    QWidget *m_lignes = nullptr;
    QElapsedTimer m_ouverture;
    std::function<std::chrono::milliseconds()> m_horloge;
    bool m_disposition = false;
    QToolButton *m_apercu = nullptr;
    QToolButton *m_imprimer = nullptr;
    QToolButton *m_mail = nullptr;
    QToolButton *m_convertir = nullptr;
};
