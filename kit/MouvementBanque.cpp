/*
 * Decodes bank movements and their receipts from JSON, writes them back under the same keys, and
 * answers which tiers a movement concerns and whether its receipt is lacking. Decoding goes
 * through DecodageStrict for each key, so no default stands in for a bad value. The hashes follow
 * the members that equality compares.
 */
#include "MouvementBanque.h"

#include "DecodageStrict.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

PieceBanque PieceBanque::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = DecodageStrict::objet(v);
    return {DecodageStrict::texte(o, "nom"_L1)};
}

QJsonObject PieceBanque::versJson() const
{
    return {{u"nom"_s, nom}};
}

size_t qHash(const PieceBanque &p, size_t seed) noexcept
{
    return qHash(p.nom, seed);
}

QString MouvementBanque::tiers() const
{
    // The credit alone decides: with a credit of 50 the answer is `client`, even if that code is
    // empty, and `fournisseur` is not tried instead.
    return credit > 0 ? client : fournisseur;
}

bool MouvementBanque::pieceManquante() const
{
    // One attached receipt is enough, whatever its name; a category outside the set never calls
    // for one.
    return pieces.isEmpty() && categoriesAvecPiece().contains(categorie);
}

MouvementBanque MouvementBanque::depuisJSON(const QJsonValue &v)
{
    const QJsonObject o = DecodageStrict::objet(v);
    MouvementBanque m;
    m.id = DecodageStrict::entier64(o, "id"_L1);
    m.code = DecodageStrict::texte(o, "code"_L1);
    m.date = DecodageStrict::texte(o, "date"_L1);
    m.libelle = DecodageStrict::texte(o, "libelle"_L1);
    m.debit = DecodageStrict::nombre(o, "debit"_L1);
    m.credit = DecodageStrict::nombre(o, "credit"_L1);
    m.categorie = DecodageStrict::texte(o, "categorie"_L1);
    m.client = DecodageStrict::texte(o, "client"_L1);
    m.fournisseur = DecodageStrict::texte(o, "fournisseur"_L1);
    m.pieces = DecodageStrict::liste<PieceBanque>(DecodageStrict::tableau(o, "pieces"_L1));
    return m;
}

QJsonObject MouvementBanque::versJson() const
{
    QJsonArray p;
    for (const PieceBanque &piece : pieces)
        p.append(piece.versJson());
    return {
        {u"id"_s, id},
        {u"code"_s, code},
        {u"date"_s, date},
        {u"libelle"_s, libelle},
        {u"debit"_s, debit},
        {u"credit"_s, credit},
        {u"categorie"_s, categorie},
        {u"client"_s, client},
        {u"fournisseur"_s, fournisseur},
        {u"pieces"_s, p},
    };
}

// The hash includes `categorie`, `client` and `fournisseur`, which may change after decoding: a
// copy already used as a key is no longer found from the changed movement.
size_t qHash(const MouvementBanque &m, size_t seed) noexcept
{
    // Adding 0.0 turns -0 into 0, so that equal amounts hash alike.
    return qHashMulti(seed, m.id, m.code, m.date, m.libelle, m.debit + 0.0, m.credit + 0.0,
                      m.categorie, m.client, m.fournisseur, m.pieces);
}

const QSet<QString> &categoriesAvecPiece()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QSet<QString> categories{
        u"Fournisseur"_s,
        u"Restaurant"_s,
        u"Carburant"_s,
        u"Déplacement"_s,
        u"Transport et Parking"_s,
        u"Logiciels et abonnements"_s,
        u"Domaines"_s,
        u"Hébergement"_s,
        u"Fournitures"_s,
        u"Impression"_s,
        u"Véhicule"_s,
        u"Voiture"_s,
        u"Camionnette"_s,
        u"Comptable"_s,
        u"Loyer"_s,
        u"Téléphonie"_s,
    };
    return categories;
}
