#pragma once

#include "FormatMonnaie.h"
#include "LigneBrute.h"
#include "Origine.h"
#include "ModeleVente.h"
#include "commun/FenetresValeurs.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

#include <functional>

size_t qHash(const FenetreLigneDevis &f, size_t graine = 0);

// The application's one store of line-window contexts: the document window files what a line
// window needs under the window's value before opening it, or marks a line being created. Main
// thread only; changes are seen through `revision`.
class ParticipationFermeture;

class LigneDevisFenetreStore : public QObject
{
    Q_OBJECT

public:
    // What a line window receives from its document window besides its own editing state.
    struct Contexte
    {
        LigneBrute ligne;
        ModeleVente modele;
        QString codeDevis;
        qint64 societe = 0;
        // The document window's origin: the line window sends under it.
        Origine origine;
        bool parentBrouillon = false;
        QList<LigneBrute> lignesNavigation;
        FormatMonnaie monnaie;
        QStringList comptesAchat;
        QStringList comptesImmo;
        std::function<void(qint64)> naviguer;
        std::function<QCoro::Task<>()> apresEnregistrement;
    };

    explicit LigneDevisFenetreStore(QObject *parent = nullptr);

    int revision() const { return m_revision; }
    bool enChargement(const FenetreLigneDevis &f) const { return m_chargements.contains(f); }

    void preparer(const FenetreLigneDevis &f);
    void installer(const Contexte &contexte, const FenetreLigneDevis &f);
    void echouer(const FenetreLigneDevis &f, const QString &message);
    // After a reload of the document `devisId`: the context's lines become `lignes`, its line
    // the one of the same id. A window of another document keeps its own document's lines.
    void actualiserLignes(qint64 devisId, const QList<LigneBrute> &lignes,
                          const FenetreLigneDevis &f);
    // Moves the context to the line `id` of its lines, then tells its document window.
    void naviguer(const FenetreLigneDevis &f, qint64 id);
    void oublier(const FenetreLigneDevis &f);

    std::optional<Contexte> contexte(const FenetreLigneDevis &f) const;

    // The open line window of `f` files what it offers its document window (its edits, its
    // save, its close without saving, its close); forgotten with it.
    void joindre(const FenetreLigneDevis &f, ParticipationFermeture *edition);
    // The open line windows of the document `devisId` of kind `table`.
    QList<ParticipationFermeture *> editions(qint64 devisId, const QString &table) const;
    std::optional<QString> erreur(const FenetreLigneDevis &f) const;

Q_SIGNALS:
    void revisionChange(int revision);
    // A line window filed or withdrew what it offers.
    void editionsChange();

private:
    void incrementer();

    int m_revision = 0;
    QHash<FenetreLigneDevis, Contexte> m_contextes;
    QSet<FenetreLigneDevis> m_chargements;
    QHash<FenetreLigneDevis, QString> m_erreurs;
    QHash<FenetreLigneDevis, QPointer<ParticipationFermeture>> m_editions;
};
