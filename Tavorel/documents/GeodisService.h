#pragma once

#include "Origine.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// The state of a document's Geodis shipment as the server answers it. Read key by key: a key
// that is missing, null or of another type takes its default and never fails the reply.
struct GeodisEtat
{
    bool ok = false;
    QString erreur;
    QString infos;
    QStringList transporteurs;
    QString transporteur;
    QStringList produits;
    QString produit;
    QString noColis;
    QString recepisse;
    double cout = 0;
    QString etat;
    bool etiquette = false;
    bool disponible = false;

    // What the panel holds before its first reply: accepted, everything else empty.
    static GeodisEtat initial();
    // None only when the JSON is not an object.
    static std::optional<GeodisEtat> depuisJSON(const QJsonValue &json);

    // The carrier shown: the document's ("Aucun" when none), written as the list writes it
    // when the list holds it in another case.
    QString transporteurChoisi() const;
    // The carriers offered, the one shown added last when the list lacks it.
    QStringList choixTransporteurs() const;
    // The products offered, the chosen one (even empty) added first when the list lacks it.
    QStringList choixProduits() const;
    // The document goes with Geodis (whatever the case of its carrier).
    bool estGeodis() const;
    bool estValide() const { return etat == QLatin1String("valide"); }

    bool operator==(const GeodisEtat &) const = default;
};

// The requests of "tl/bloc/app|geodis": the server does the work with the carrier. Each goes
// under the document's origin (nothing sent once the session has left it); an expired session
// is renewed once. Main thread, keeps nothing.
namespace GeodisService {

// One action on the shipment of the document `table` / `id`. A reply neither accepted nor
// listing carriers fails with its error text, "geodis" without one; an accepted reply may still
// carry an `erreur` for the user to read.
QCoro::Task<GeodisEtat> executer(QString action, QString valeur, Origine origine, QString table,
                                 qint64 id);
// The label of an order's shipment, as PDF bytes.
QCoro::Task<QByteArray> etiquette(Origine origine, qint64 id);

} // namespace GeodisService
