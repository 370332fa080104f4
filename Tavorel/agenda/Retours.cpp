/*
 * Decodes the server's JSON into requests, replies and pieces, and derives the status label, the
 * date text, the cache key and the upload names. Decoding is strict: the DecodageStrict helpers
 * throw ErreurDecodage, and each depuisJSON turns that into an empty optional, so a caller gets a
 * full record or none. A reply decodes its requests through Demande::depuisJSON. The rest are
 * plain functions without state of their own; nomsPieces alone writes to its caller's set.
 */
#include "agenda/Retours.h"

#include "session/Nouveaute.h"

#include "DecodageStrict.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace Retours {

namespace {

// A key holding JSON null counts as absent, so the field keeps its default instead of failing the
// decoding.
bool present(const QJsonObject &o, QLatin1String cle)
{
    return o.contains(cle) && !o.value(cle).isNull();
}

} // namespace

std::optional<Demande> Demande::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    try {
        Demande d;
        d.id = entier64(o, "id"_L1);
        d.date = DecodageStrict::texte(o, "date"_L1);
        d.heure = DecodageStrict::texte(o, "heure"_L1);
        d.auteur = DecodageStrict::texte(o, "auteur"_L1);
        d.texte = DecodageStrict::texte(o, "texte"_L1);
        d.etat = DecodageStrict::texte(o, "etat"_L1);
        d.reponse = DecodageStrict::texte(o, "reponse"_L1);
        if (present(o, "version"_L1))
            d.version = entier64(o, "version"_L1);
        d.modifiable = vraiFaux(o, "modifiable"_L1);
        if (present(o, "pieces"_L1))
            d.pieces = listeTextes(o, "pieces"_L1);
        return d;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

std::optional<Reponse> Reponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    try {
        Reponse r;
        if (present(o, "ok"_L1))
            r.ok = vraiFaux(o, "ok"_L1);
        r.erreur = texteFacultatif(o, "erreur"_L1);
        if (const auto t = tableauFacultatif(o, "demandes"_L1)) {
            QList<Demande> demandes;
            demandes.reserve(t->size());
            for (const QJsonValue &v : *t) {
                // One malformed request rejects the whole reply, so a shortened list is never
                // taken for the full one.
                auto d = Demande::depuisJSON(v);
                if (!d)
                    return std::nullopt;
                demandes.append(std::move(*d));
            }
            r.demandes = std::move(demandes);
        }
        if (present(o, "id"_L1))
            r.id = entier64(o, "id"_L1);
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

std::optional<Piece> Piece::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    try {
        return Piece{texteFacultatif(json.toObject(), "donnees"_L1)};
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

Statut statut(const Demande &d, qint64 build)
{
    if (d.etat.isEmpty())
        return {u"En attente"_s, u"clock"_s, Couleur::secondaire};
    if (d.etat == u"information")
        return {u"En attente d'information"_s, u"questionmark.bubble"_s, Couleur::orange};
    if (d.etat == u"validation" || d.etat == u"à voir")
        return {u"En attente de validation"_s, u"hourglass"_s, Couleur::orange};
    if (d.etat == u"traité") {
        // With build 118, version 120 is still to install while 118 reads as installed, as does an
        // absent version, which stays 0.
        if (d.version > build)
            return {u"Corrigé, version "_s + Nouveaute::titreVersion(d.version) + u" à installer"_s,
                    u"arrow.down.circle"_s, Couleur::bleu};
        return {u"Installé"_s, u"checkmark.circle.fill"_s, Couleur::vert};
    }
    // Any other non-empty state lands here, one unknown to this build included.
    return {u"Pris en charge"_s, u"wrench.and.screwdriver"_s, Couleur::bleu};
}

QString dateHeure(const Demande &d)
{
    // Only a date of exactly three parts is reversed; the time keeps its first five characters,
    // "14:07:33" giving "14:07".
    const QStringList parties = d.date.split(u'-', Qt::SkipEmptyParts);
    const QString date = parties.size() == 3 ? parties[2] + u'/' + parties[1] + u'/' + parties[0]
                                             : d.date;
    return date + u' ' + d.heure.left(5);
}

QString clePiece(qint64 id, const QString &nom)
{
    return QString::number(id) + u'/' + nom;
}

QStringList nomsPieces(qint64 secondes, qsizetype nombre, QSet<QString> &pris)
{
    QStringList noms;
    // The counter runs on across the names of one call: at 1000 with "capture-1000-1.jpg" taken,
    // two new names end in -2 and -3.
    qint64 n = 0;
    for (qsizetype i = 0; i < nombre; ++i) {
        QString nom;
        do
            nom = u"capture-%1-%2.jpg"_s.arg(secondes).arg(++n);
        while (pris.contains(nom));
        pris.insert(nom);
        noms.append(nom);
    }
    return noms;
}

} // namespace Retours
