#include "SaisieCompta.h"

#include "FilmFormat.h"
#include "FormatMonnaie.h"
#include "Normalisation.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace SaisieCompta {

namespace {

// Numbers on the wire never depend on the locale: shortest form that reads back exactly.
template <typename Nombre> QByteArray nombreJson(Nombre n)
{
    char tampon[32];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, n);
    if (erreur != std::errc())
        return {};
    return QByteArray(tampon, fin - tampon);
}

// Net amount of a line, credit minus debit, to the cent.
double net(const LigneSaisie &l)
{
    return arrondi(l.credit() - l.debit());
}

// cents × num / den to the cent, halves away from zero, in whole numbers so that a tax is never a
// cent off; doubles only beyond 64 bits, where cents are already meaningless.
double partCentimes(qint64 centimes, qint64 num, qint64 den)
{
    qint64 produit = 0;
    if (den == 0 || __builtin_mul_overflow(centimes, num, &produit))
        return arrondi(double(centimes) * double(num) / double(den) / 100);
    const qint64 absolu = produit < 0 ? -produit : produit;
    const qint64 quotient = (absolu / den) + ((absolu % den) * 2 >= den ? 1 : 0);
    return double(produit < 0 ? -quotient : quotient) / 100;
}

QChar premier(const QString &t)
{
    return t.isEmpty() ? QChar() : t.front();
}

} // namespace

double arrondi(double montant)
{
    return FormatMonnaie::arrondi(montant);
}

double solde(const QList<LigneSaisie> &lignes)
{
    double somme = 0;
    for (const LigneSaisie &l : lignes)
        somme += l.credit() - l.debit();
    return arrondi(somme) + 0.0;
}

bool estEquilibree(const QList<LigneSaisie> &lignes)
{
    const bool montant = std::any_of(lignes.cbegin(), lignes.cend(), [](const LigneSaisie &l) {
        return l.debit() + l.credit() != 0;
    });
    return montant && solde(lignes) == 0;
}

QList<CompteCompta> comptesCorrespondants(const QString &texte, const QList<CompteCompta> &comptes,
                                          qsizetype longueur)
{
    QString t = Normalisation::sansBlancs(texte).toString();
    if (longueur > 0 && longueur < t.size())
        t.truncate(longueur);
    if (t.isEmpty())
        return {};
    for (const CompteCompta &c : comptes) {
        if (c.compte == t)
            return {c};
    }
    QList<CompteCompta> resultat;
    for (const CompteCompta &c : comptes) {
        if (c.compte.startsWith(t))
            resultat.append(c);
    }
    return resultat;
}

QString appliquerCompte(const CompteCompta &compte, qsizetype ligne, QList<LigneSaisie> &lignes,
                        const QString &reference, bool contrepartieAuto)
{
    if (ligne < 0 || ligne >= lignes.size())
        return reference;

    QList<LigneSaisie> autres = lignes;
    autres.removeAt(ligne);
    QString dernierLibelle;
    for (auto it = autres.crbegin(); it != autres.crend(); ++it) {
        if (!it->libelle.isEmpty()) {
            dernierLibelle = it->libelle;
            break;
        }
    }

    LigneSaisie &l = lignes[ligne];
    if (l.libelle.isEmpty())
        l.libelle = dernierLibelle.isEmpty() ? compte.libelle : dernierLibelle;
    else if (compte.compte.startsWith(u'4') && dernierLibelle.isEmpty())
        l.libelle = compte.libelle;
    l.compte = compte.compte;
    const double soldeAutres = solde(autres);

    if (compte.taux != 0) {
        if (ligne == 0)
            return reference;
        const LigneSaisie &precedente = std::as_const(lignes).at(ligne - 1);
        // Rates are read to the ten-thousandth of a percent: whole numbers from here on.
        const qint64 centimes = std::llround(net(precedente) * 100);
        const qint64 taux = std::llround(compte.taux * 10000);
        // A tiers account (class 4) carries the amount with tax, any other one the amount
        // without it.
        const bool tiers = precedente.compte.startsWith(u'4');
        l.setDebit(0);
        l.setCredit(0);
        if (1000000 + taux <= 0)
            return reference;
        const double taxe =
            tiers ? double(centimes) / 100 - partCentimes(centimes, 1000000, 1000000 + taux)
                  : partCentimes(centimes, taux, 1000000);
        const double montant = arrondi(taxe);
        // The tax goes on the side opposite to the preceding line's net amount.
        const bool auDebit = (montant > 0) == tiers;
        if (montant != 0 && auDebit)
            l.setDebit(std::fabs(montant));
        else if (montant != 0)
            l.setCredit(std::fabs(montant));
        return reference;
    }

    if (contrepartieAuto && !reference.isEmpty() && premier(compte.compte) != premier(reference) &&
        soldeAutres != 0 && l.debit() + l.credit() == 0) {
        if (soldeAutres > 0)
            l.setDebit(soldeAutres);
        else
            l.setCredit(-soldeAutres);
        return reference;
    }
    return compte.compte;
}

QString json(const QList<LigneSaisie> &lignes)
{
    // The texts are escaped by Qt's writer; the numbers are appended by hand so that they are
    // written without locale.
    QByteArray texte = "[";
    for (const LigneSaisie &l : lignes) {
        // Lines hold cents already; rounding again here keeps the rule in the one place that
        // writes what the server books.
        const QByteArray debit = nombreJson(arrondi(l.debit()) + 0.0);
        const QByteArray credit = nombreJson(arrondi(l.credit()) + 0.0);
        const QByteArray id = nombreJson(l.idServeur);
        if (debit.isEmpty() || credit.isEmpty() || id.isEmpty() || !std::isfinite(l.debit()) ||
            !std::isfinite(l.credit()))
            return u"[]"_s;
        const QJsonObject textes{
            {u"compte"_s, l.compte},         {u"piece"_s, l.piece},
            {u"libelle"_s, l.libelle},       {u"echeance"_s, texteDate(l.echeance)},
            {u"analytique"_s, l.analytique},
        };
        QByteArray objet = QJsonDocument(textes).toJson(QJsonDocument::Compact);
        objet.chop(1); // the closing brace
        objet += ",\"id\":" + id + ",\"debit\":" + debit + ",\"credit\":" + credit + '}';
        if (texte.size() > 1)
            texte += ',';
        texte += objet;
    }
    texte += ']';
    return QString::fromUtf8(texte);
}

QString texteDate(std::optional<QDate> date)
{
    return FilmFormat::texteDate(date);
}

QList<Periode> periodes(const QList<Mouvement> &mouvements, bool parMois)
{
    struct Sommes
    {
        double debit = 0;
        double credit = 0;
    };
    QMap<QString, Sommes> groupes;
    for (const Mouvement &m : mouvements) {
        Sommes &s = groupes[m.date.left(parMois ? 7 : 4)];
        s.debit += m.debit;
        s.credit += m.credit;
    }
    QList<Periode> resultat;
    resultat.reserve(groupes.size());
    double courant = 0;
    for (auto it = groupes.cbegin(); it != groupes.cend(); ++it) {
        Periode p;
        p.debit = arrondi(it->debit);
        p.credit = arrondi(it->credit);
        courant = arrondi(courant + p.credit - p.debit);
        p.solde = courant;
        p.libelle = parMois ? it.key().right(2) + u'/' + it.key().left(4) : it.key();
        resultat.prepend(p);
    }
    return resultat;
}

} // namespace SaisieCompta
