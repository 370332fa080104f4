/*
 * Offers the scanned original of one purchase through a button. verifierPresence() decides whether
 * the button shows; a click runs lire(), which fetches the bytes, checks that they look like a PDF
 * and opens them in a sheet. Both write the same few fields and then call actualiser(), the one
 * place that carries these fields over to the widgets. Since the widget may be destroyed while the
 * server answers, both test a guard after the wait.
 */
#include "documents/PieceOriginaleAchat.h"
#include "commun/Icones.h"

#include "APIError.h"
#include "Echanges.h"
#include "impression/ApercuPDF.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

std::optional<PieceOriginaleAchat::Presence>
PieceOriginaleAchat::Presence::depuisJSON(const QJsonValue &json)
{
    // A reply that is not an object reads as an empty one and so is refused too. A text "true" or
    // a number 1 does not count as a boolean.
    const QJsonValue v = json.toObject().value(u"presente"_s);
    if (!v.isBool())
        return std::nullopt;
    return Presence{v.toBool()};
}

PieceOriginaleAchat::PieceOriginaleAchat(Origine origine, qint64 achat, QWidget *parent)
    : QWidget(parent), m_origine(std::move(origine)), m_achat(achat)
{
    setObjectName(u"pieceOriginale"_s);
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(14, 0, 14, 0);
    m_bouton = new QPushButton(Icones::icone(u"paperclip"_s), u"Ouvrir le scan original"_s, this);
    m_bouton->setObjectName(u"ouvrirScan"_s);
    connect(m_bouton, &QPushButton::clicked, this, [this] { lire(); });
    m_texteErreur = new QLabel(this);
    m_texteErreur->setObjectName(u"erreurScan"_s);
    // The error may carry text from elsewhere: as plain text, any markup in it is displayed and
    // not interpreted.
    m_texteErreur->setTextFormat(Qt::PlainText);
    m_texteErreur->setStyleSheet(u"color: #c62828;"_s);
    ligne->addWidget(m_bouton);
    ligne->addWidget(m_texteErreur);
    ligne->addStretch();
    // With no scan known and no error yet, this first call hides the whole widget.
    actualiser();
}

// To be called after each change of the fields. The row also stays visible for an error alone,
// when no scan is known.
void PieceOriginaleAchat::actualiser()
{
    m_bouton->setVisible(m_presente);
    m_bouton->setEnabled(!m_chargement);
    m_texteErreur->setText(m_erreur.value_or(QString()));
    m_texteErreur->setVisible(m_erreur.has_value());
    setVisible(m_presente || m_erreur);
}

QCoro::Task<> PieceOriginaleAchat::verifierPresence()
{
    QPointer<PieceOriginaleAchat> garde(this);
    const Formulaire champs{{u"action"_s, u"piece-presente"_s},
                            {u"societe"_s, QString::number(m_origine.societe)},
                            {u"id"_s, QString::number(m_achat)}};
    // Stays false when the request throws, which is how a failure counts as no scan.
    bool presente = false;
    // A copy held by the coroutine itself, so the request does not lean on the widget during the
    // wait.
    const Origine origine = m_origine;
    try {
        QCoro::Task<Presence> lecture =
            Echanges::lireDecode<Presence>(origine, APIEndpoint::scanAchat(), champs);
        presente = (co_await std::move(lecture)).presente;
    } catch (...) {
    }
    if (!garde)
        co_return;
    m_presente = presente;
    actualiser();
    Q_EMIT presenceConnue(presente);
}

QCoro::Task<> PieceOriginaleAchat::lire()
{
    // A second call during a reading does nothing and emits no signal. The flag is raised before
    // the first wait, so two requests cannot overlap.
    if (m_chargement)
        co_return;
    QPointer<PieceOriginaleAchat> garde(this);
    m_chargement = true;
    m_erreur.reset();
    actualiser();
    const Formulaire champs{{u"action"_s, u"piece-lire"_s},
                            {u"societe"_s, QString::number(m_origine.societe)},
                            {u"id"_s, QString::number(m_achat)}};
    std::optional<QByteArray> pdf;
    std::optional<QString> erreur;
    try {
        const Origine origine = m_origine;
        QCoro::Task<ReponseEnvoi> lecture =
            Echanges::lire(origine, APIEndpoint::scanAchat(), champs);
        const ReponseEnvoi r = co_await std::move(lecture);
        // The first bytes decide, not the status: an error page or a JSON reply received normally
        // is refused here with a readable reason.
        if (r.corps.startsWith("%PDF-"))
            pdf = r.corps;
        else
            erreur = APIError::serveur(u"Le scan original est indisponible."_s).errorDescription();
    } catch (const APIError &e) {
        erreur = e.errorDescription();
    } catch (...) {
        erreur = u"Le scan original est indisponible."_s;
    }
    if (!garde)
        co_return;
    m_chargement = false;
    m_erreur = erreur;
    // A failed reading leaves the bytes of an earlier successful one in place.
    if (pdf)
        m_pdf = pdf;
    actualiser();
    // afficher() reads m_pdf without testing it, so it must run after the assignment above.
    if (pdf)
        afficher();
    Q_EMIT lectureTerminee(pdf.has_value());
}

// The sheet: the scan in the viewer, "Fermer" (or Escape) closes it and keeps the bytes.
void PieceOriginaleAchat::afficher()
{
    // The sheet deletes itself when closed, so no pointer to it is kept.
    auto *feuille = new QDialog(this);
    feuille->setObjectName(u"feuilleScan"_s);
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    feuille->setWindowModality(Qt::WindowModal);
    feuille->setMinimumSize(600, 650);
    auto *pile = new QVBoxLayout(feuille);
    auto *apercu = new ApercuPDF(feuille);
    apercu->definirDonnees(*m_pdf);
    pile->addWidget(apercu, 1);
    auto *fermer = new QPushButton(u"Fermer"_s, feuille);
    connect(fermer, &QPushButton::clicked, feuille, &QDialog::reject);
    pile->addWidget(fermer, 0, Qt::AlignCenter);
    // open() returns at once: lire() goes on to emit its end signal while the sheet is still on
    // screen.
    feuille->open();
}
