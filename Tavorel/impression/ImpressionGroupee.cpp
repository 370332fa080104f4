/*
 * Turns a list selection and one print-menu entry into PDFs, then prints or opens them.
 * imprimerSelection() is the road: the entry's prefix picks the renderer, the user may be asked
 * for grouping and a name, one PDF is produced per record, and the results are joined or opened
 * one by one. The PDFs stay in the order of the records, because later steps go from one to the
 * other by index. Production and output each run in their own try block, and their failures end in
 * an alert instead of reaching the caller.
 */
#include "impression/ImpressionGroupee.h"

#include "impression/FusionPDF.h"
#include "impression/ImpressionService.h"

#include "APIError.h"
#include "ModeleService.h"
#include "commun/Alerte.h"
#include "commun/FinDialogue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each prefix both recognises an entry and measures what is cut from it. The size counts UTF-16
// units: the emoji takes two and the space one, so three are removed and "🎨 Devis" leaves "Devis".
const QString prefixeLocal = u"🎨 "_s;
const QString prefixeServeur = u"📄 "_s;

// The parameters are taken by value because a coroutine's frame outlives the caller's full
// expression; references could dangle once it suspends.
QCoro::Task<> alerter(QString titre, QString message, QPointer<QWidget> parent)
{
    QPointer<QMessageBox> boite = new QMessageBox(parent);
    boite->setIcon(QMessageBox::Warning);
    Alerte::remplir(*boite, titre, message);
    boite->setStandardButtons(QMessageBox::Ok);
    boite->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    boite->open();
    co_await FinDialogue(boite);
    if (boite)
        boite->deleteLater();
}

// The alert's task, built from named values: g++ 12 destroys twice the temporaries of an
// expression that awaits a coroutine.
QCoro::Task<> attendreAlerte(const QString &titre, const QString &message,
                             const QPointer<QWidget> &parent)
{
    // Not a coroutine itself: the references are copied into alerter()'s own parameters before
    // this returns, so they need not outlive the call.
    return alerter(titre, message, parent);
}

enum class Choix
{
    groupe,
    individuels,
    annuler
};

QCoro::Task<Choix> demanderRegroupement(int nombre, QPointer<QWidget> parent)
{
    QPointer<QMessageBox> boite = new QMessageBox(parent);
    Alerte::remplir(*boite, QString::number(nombre) + u" fiches sélectionnées"_s,
                    u"Faire un seul PDF groupé ou un PDF par fiche ?"_s);
    QPushButton *groupe = boite->addButton(u"Groupé"_s, QMessageBox::AcceptRole);
    QPushButton *individuels = boite->addButton(u"Individuels"_s, QMessageBox::ActionRole);
    QPushButton *annuler = boite->addButton(u"Annuler"_s, QMessageBox::RejectRole);
    boite->setDefaultButton(groupe);
    boite->setEscapeButton(annuler);
    boite->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    boite->open();
    co_await FinDialogue(boite);
    // A window destroyed during the question takes the box and its buttons along; that counts as a
    // cancel, and the button pointers are not looked at.
    if (!boite)
        co_return Choix::annuler;
    const auto *clique = boite->clickedButton();
    boite->deleteLater();
    if (clique == groupe)
        co_return Choix::groupe;
    if (clique == individuels)
        co_return Choix::individuels;
    co_return Choix::annuler;
}

// The grouped file's name; none when the user cancels.
QCoro::Task<std::optional<QString>> demanderNom(QString parDefaut, QPointer<QWidget> parent)
{
    QPointer<QInputDialog> dialogue = new QInputDialog(parent);
    dialogue->setWindowTitle(u"Nom du PDF groupé"_s);
    dialogue->setLabelText(u"Nom du PDF groupé"_s);
    dialogue->setTextValue(parDefaut);
    dialogue->setOkButtonText(u"OK"_s);
    dialogue->setCancelButtonText(u"Annuler"_s);
    dialogue->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (auto *champ = dialogue->findChild<QLineEdit *>())
        champ->setMinimumWidth(280);
    dialogue->open();
    co_await FinDialogue(dialogue);
    if (!dialogue)
        co_return std::nullopt;
    const bool accepte = dialogue->result() == QDialog::Accepted;
    const QString texte = dialogue->textValue().trimmed();
    dialogue->deleteLater();
    if (!accepte)
        co_return std::nullopt;
    co_return texte.isEmpty() ? parDefaut : texte;
}

} // namespace

ImpressionGroupee::Environnement &ImpressionGroupee::environnement()
{
    static Environnement e;
    return e;
}

QString ImpressionGroupee::nomGroupe(int nombre, const QString &table)
{
    return QString::number(nombre) + u' ' + table.toLower();
}

QString ImpressionGroupee::nomFichier(const QString &table, const Fiche &fiche)
{
    return ImpressionService::nomPDF(table, fiche.numero.isEmpty() ? fiche.code : fiche.numero,
                                     fiche.nom);
}

QCoro::Task<> ImpressionGroupee::imprimerSelection(Demande demande, qint64 societe, QString table,
                                                   QList<Fiche> fiches, QWidget *fenetre)
{
    // Held weakly through the awaits: if the window closes meanwhile, later dialogs get no parent
    // and become application-modal.
    QPointer<QWidget> parent = fenetre ? fenetre : QApplication::activeWindow();
    if (demande.modele.isEmpty() || fiches.isEmpty())
        co_return;
    const QString genre = demande.genre.isEmpty() ? u"aperçu"_s : demande.genre;
    const bool local = demande.modele.startsWith(prefixeLocal);
    if (!local && !demande.modele.startsWith(prefixeServeur)) {
        const QString message =
            u"Exécution « "_s + genre + u" » depuis ce poste : bientôt disponible."_s;
        co_await attendreAlerte(demande.modele, message, parent);
        co_return;
    }
    const QString titre = demande.modele.mid((local ? prefixeLocal : prefixeServeur).size());
    // A copy kept in the coroutine's frame: the callable, with what it captured, lives as long as
    // the tasks it returns are awaited, even if the environment is changed meanwhile.
    const RenduLocal rendu = environnement().rendu;
    if (local && !rendu) {
        const QString message =
            u"Impression avec un modèle local depuis ce poste : bientôt disponible."_s;
        co_await attendreAlerte(demande.modele, message, parent);
        co_return;
    }
    const bool impression = genre == u"impression"_s;
    const QString titreEchec = impression ? u"Impression impossible"_s : u"Aperçu impossible"_s;

    // Printing makes a single job whatever the count, and a lone record raises no question: both
    // keep the grouped road.
    bool groupe = true;
    if (!impression && fiches.size() > 1) {
        const Choix choix = co_await demanderRegroupement(int(fiches.size()), parent);
        if (choix == Choix::annuler)
            co_return;
        groupe = choix == Choix::groupe;
    }
    // Read before the PDFs are produced, which can take long enough for the key to be released; it
    // later asks imprimerPDF() for the print dialog.
    const bool majuscule = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    QString nom = nomGroupe(int(fiches.size()), table);
    if (groupe && !impression && fiches.size() > 1) {
        const std::optional<QString> choisi = co_await demanderNom(nom, parent);
        if (!choisi)
            co_return;
        nom = *choisi;
    }

    QList<QByteArray> pdfs;
    // co_await is not allowed inside a catch handler, so the exception is kept and the alert shown
    // after the try block.
    std::exception_ptr echec;
    bool introuvable = false;
    try {
        if (local) {
            // The list of the company printed for, loaded first: the one held may be another's.
            ModeleService &modeles = ModeleService::shared();
            co_await modeles.charger(societe, false);
            std::optional<ModeleDoc> modele;
            // Checked after the await, as another load may have replaced the list; when it is
            // another company's, the template counts as not found rather than being taken from a
            // namesake.
            if (modeles.societeChargee() == societe)
                for (const ModeleDoc &m : modeles.modeles())
                    if (m.table == table && m.nom == titre) {
                        // Copied, because the list can change during the renderings awaited below;
                        // the first match wins.
                        modele = m;
                        break;
                    }
            introuvable = !modele;
            for (const Fiche &fiche : std::as_const(fiches)) {
                if (introuvable)
                    break;
                QCoro::Task<QByteArray> tache = rendu(societe, *modele, fiche.id);
                QByteArray pdf = co_await std::move(tache);
                // An empty rendering is no document: it is never written, opened or joined.
                if (pdf.isEmpty())
                    throw APIError::serveur(u"Le PDF n'a pas pu être produit."_s);
                pdfs.append(pdf);
            }
        } else {
            // One request at a time, in list order. The first failure drops the whole batch:
            // nothing has been opened or printed yet.
            for (const Fiche &fiche : std::as_const(fiches)) {
                QCoro::Task<QByteArray> tache =
                    ImpressionService::apercu(societe, table, fiche.code, titre);
                pdfs.append(co_await std::move(tache));
            }
        }
    } catch (...) {
        echec = std::current_exception();
    }
    if (echec || introuvable) {
        const QString message =
            echec ? Alerte::messageEchec(echec) : u"Modèle introuvable : "_s + titre;
        co_await attendreAlerte(titreEchec, message, parent);
        co_return;
    }

    try {
        if (groupe) {
            // A lone record goes through the merge too, so an empty result is reported the same
            // way, but it keeps its own file name.
            if (fiches.size() == 1)
                nom = nomFichier(table, fiches.first());
            QCoro::Task<FusionPDF::Resultat> fusion = FusionPDF::fusionner(pdfs);
            const FusionPDF::Resultat joint = co_await std::move(fusion);
            if (joint.pdf.isEmpty())
                throw APIError::serveur(u"PDF illisible"_s);
            if (!joint.ignores.isEmpty()) {
                QStringList absentes;
                // These numbers are positions in pdfs, which match those in fiches since one PDF
                // was appended per record.
                for (const int i : joint.ignores)
                    absentes.append(nomFichier(table, fiches.at(i)));
                const QString titreAlerte = u"PDF illisible"_s;
                const QString message =
                    u"Absentes du PDF groupé : "_s + absentes.join(u", "_s) + u'.';
                co_await attendreAlerte(titreAlerte, message, parent);
            }
            if (impression) {
                QCoro::Task<> travail =
                    ImpressionService::imprimerPDF(joint.pdf, nom, parent, majuscule);
                co_await std::move(travail);
            } else {
                ImpressionService::ouvrirPDF(joint.pdf, table, nom, parent);
            }
        } else {
            // A file that cannot be written throws and stops the loop; the ones before it stay
            // written and opened.
            for (int i = 0; i < fiches.size(); ++i)
                ImpressionService::ouvrirPDF(pdfs.at(i), table, nomFichier(table, fiches.at(i)),
                                             parent);
        }
    } catch (...) {
        echec = std::current_exception();
    }
    if (echec) {
        const QString message = Alerte::messageEchec(echec);
        co_await attendreAlerte(titreEchec, message, parent);
    }
}
