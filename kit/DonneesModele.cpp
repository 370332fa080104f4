/*
 * Fills the placeholders of document templates with data gathered beforehand, and works out which
 * fields must be gathered. rendre sends «#name» to valeurFormule and any other name to
 * valeurFormatee; text formulas format their fields through that same function, so a field prints
 * alike in both places. For the gathering, champsUtilises scans the text that champsRequis gives
 * for each block and expands formulas into their fields. The two sides must stay in step: a field
 * left out of champsRequis is not reported, and an absent value prints as empty.
 */
#include "DonneesModele.h"

#include "EtatLignes.h"
#include "LectureNombre.h"
#include "Placeholders.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Unlike trimmed(), leaves line breaks at either end in place.
QString sansBlancs(const QString &t)
{
    qsizetype debut = 0;
    qsizetype fin = t.size();
    while (debut < fin && (t[debut] == u' ' || t[debut] == u'\t'))
        ++debut;
    while (fin > debut && (t[fin - 1] == u' ' || t[fin - 1] == u'\t'))
        --fin;
    return t.mid(debut, fin - debut);
}

} // namespace

QString DonneesModele::rendre(const QString &texte, const QString &table,
                              const std::optional<DonneesModele> &donnees,
                              const FormatMonnaie &monnaie)
{
    if (!donnees || !texte.contains(u'«'))
        return texte;
    const QList<FormuleModele> catalogue = FormuleModele::catalogue(table);
    return Placeholders::remplacer(texte, [&](const QString &nom) {
        if (nom.startsWith(u'#'))
            return donnees->valeurFormule(nom.mid(1), 0, catalogue, monnaie);
        const auto it = donnees->valeurs.constFind(nom);
        // A name missing from `valeurs` gives an empty text, not the placeholder itself.
        return valeurFormatee(nom, it == donnees->valeurs.cend()
                                       ? std::nullopt
                                       : std::optional<LigneBrute::Valeur>(*it),
                              monnaie);
    });
}

QString DonneesModele::texteValeur(const QString &nom) const
{
    return sansBlancs(valeurs.value(nom).texte());
}

// Computes one formula, either from its text lines or from its `calcul`, then tries the `sinon`
// formulas in order while the result is blank.
QString DonneesModele::valeurFormule(const QString &nom, int profondeur,
                                     const QList<FormuleModele> &catalogue,
                                     const FormatMonnaie &monnaie) const
{
    const FormuleModele *f = FormuleModele::chercher(catalogue, nom);
    // Depths 0 to 3 are evaluated. The limit ends fallbacks that name each other: A, B, A, B, then
    // the fifth call returns empty.
    if (!f || profondeur > 3)
        return QString();
    const auto valeur = [&](const QString &n) {
        const auto it = valeurs.constFind(n);
        return valeurFormatee(
            n, it == valeurs.cend() ? std::nullopt : std::optional<LigneBrute::Valeur>(*it),
            monnaie);
    };
    // Missing or unreadable amounts count as 0 in the calculations.
    const auto nombreDe = [&](const QString &n) {
        return EtatLignes::nombre(valeurs.value(n)).value_or(0);
    };
    QString r;
    if (!f->calcul) {
        QStringList sortie;
        for (const QString &ligne : f->lignes) {
            QStringList parties;
            // Each line is cut at " - ", and a part is dropped when it has placeholders and all of
            // them are empty. "«Ville» - «Pays»" with no Pays prints "Lyon", without a dangling
            // dash; a part made of fixed text alone stays.
            for (const QString &partie : ligne.split(u" - "_s)) {
                const QList<Placeholders::Occurrence> occ = Placeholders::trouver(partie);
                bool garder = occ.isEmpty();
                for (const auto &o : occ)
                    garder = garder || !valeur(o.nom).isEmpty();
                if (garder)
                    parties.append(partie);
            }
            if (parties.isEmpty())
                continue;
            const QString l = sansBlancs(Placeholders::remplacer(parties.join(u" - "_s), valeur));
            if (!l.isEmpty())
                sortie.append(l);
        }
        r = sortie.join(u'\n');
    } else {
        const FormuleModele::Calcul &c = *f->calcul;
        const QString tiers = c.arguments.value(0);
        // With a first argument "Client" the fields are read as "Client>Pays"; with an empty one,
        // as "Pays".
        const QString p = tiers.isEmpty() ? QString() : tiers + u'>';
        switch (c.genre) {
        case FormuleModele::Calcul::Genre::difference:
            r = monnaie.texte(nombreDe(c.arguments.value(0)) - nombreDe(c.arguments.value(1)));
            break;
        case FormuleModele::Calcul::Genre::signe: {
            const double n = nombreDe(c.arguments.value(0));
            // The arguments are the field, then the texts for above, equal to and below zero: -5
            // gives argument 3.
            r = n > 0 ? c.arguments.value(1) : n < 0 ? c.arguments.value(3) : c.arguments.value(2);
            break;
        }
        case FormuleModele::Calcul::Genre::exonerationTVA: {
            const QString pays = texteValeur(p + u"Pays"_s);
            const QString tva = texteValeur(p + u"I-Id TVA"_s);
            // The mention needs a country other than France, a VAT number, and equal totals with
            // and without VAT, meaning none was charged. Both amounts are read without the prefix.
            if (!pays.isEmpty() && !tva.isEmpty() && pays.toLower() != u"france"
                && nombreDe(u"Montant TTC"_s) == nombreDe(u"Montant HT"_s))
                r = u"Exonération de TVA – livraison intracommunautaire – article 138 de la "
                    "directive 2006/112/CE\nN° de TVA intracommunautaire du client : "_s
                    + tva;
            break;
        }
        case FormuleModele::Calcul::Genre::adressePA: {
            const QString pa = texteValeur(p + u"I-Adresse PDP"_s);
            // An address given outright wins over the one built from the SIRET.
            if (!pa.isEmpty()) {
                r = pa;
                break;
            }
            QString chiffres;
            for (const QChar ch : texteValeur(p + u"I-SIRET"_s))
                if (ch.isDigit())
                    chiffres += ch;
            // Spaces in the number were skipped: "123 456 789 00012" gives "0225:123456789". With
            // fewer than nine digits the result stays empty and `sinon` is tried.
            if (chiffres.size() >= 9)
                r = u"0225:"_s + chiffres.left(9);
            break;
        }
        case FormuleModele::Calcul::Genre::aujourdhui:
            r = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
            break;
        }
    }
    // Blank text counts as no result, but without fallbacks it is returned as it is.
    if (!r.trimmed().isEmpty() || f->sinon.isEmpty())
        return r;
    for (const QString &autre : f->sinon) {
        const QString v = valeurFormule(autre, profondeur + 1, catalogue, monnaie);
        if (!v.trimmed().isEmpty())
            return v;
    }
    return QString();
}

QString DonneesModele::valeurFormatee(const QString &nom, const std::optional<LigneBrute::Valeur> &v,
                                      const FormatMonnaie &monnaie)
{
    if (!v)
        return QString();
    // Only the last step of the path decides: a number under "Client>Solde" prints as money, one
    // under "Solde>Code" does not.
    const QString cle = nom.section(u'>', -1).toLower();
    if (v->estBooleen())
        return v->booleen() ? u"Oui"_s : u"Non"_s;
    if (v->estNombre()) {
        for (const char16_t *mot : {u"montant", u"prix", u"total", u"solde", u"marge", u"acompte",
                                    u"ecotaxe"})
            if (cle.contains(QStringView(mot)))
                return monnaie.texte(v->nombre());
        return EtatLignes::texteNombre(v->nombre());
    }
    if (!v->estTexte())
        return QString();
    const QString t = v->json().toString();
    // Text that opens like an ISO date is tried as one: 2024-03-15 prints as 15/03/2024. If no
    // date comes out, the tests below go on.
    if (t.size() > 9 && t[0].isDigit() && t[1].isDigit() && t[2].isDigit() && t[3].isDigit()
        && t[4] == u'-')
        if (const auto d = EtatLignes::date(*v))
            return d->toString(u"dd/MM/yyyy"_s);
    if (t.startsWith(u"0000-00-00"))
        return QString();
    if (t.size() == 8) {
        const QStringList p = t.split(u'/', Qt::SkipEmptyParts);
        const auto deuxChiffres = [](const QString &s) {
            return s.size() == 2 && s[0].isDigit() && s[1].isDigit();
        };
        if (p.size() == 3 && deuxChiffres(p[0]) && deuxChiffres(p[1]) && deuxChiffres(p[2])) {
            // Years 70 to 99 go to the 1900s and 00 to 69 to the 2000s: 01/02/70 becomes
            // 01/02/1970 and 01/02/69 becomes 01/02/2069.
            const int yy = p[2].toInt();
            return p[0] + u'/' + p[1] + u'/' + QString::number(yy > 69 ? 1900 + yy : 2000 + yy);
        }
    }
    return t;
}

// The names listed here are scanned, not printed, so they are strung together without separators.
// A block that prints a new field must name it here, or champsUtilises will not report it.
QString DonneesModele::champsRequis(const ElementModele &bloc)
{
    using G = ElementModele::Genre;
    switch (bloc.genre) {
    case G::texte:
        return bloc.texte;
    case G::image:
    case G::cadre:
    case G::trait:
    case G::lignes:
        return QString();
    case G::montants: {
        QString t = u"«#Total HT»«#Total TVA»«#Total TTC»«#Taux TVA 1»«#Montant TVA 1»"
                    "«I-Mode de réglement»"_s;
        if (bloc.options.contains(u"ecotaxe"_s))
            t += u"«#Total éco-taxe»"_s;
        if (bloc.options.contains(u"aRegler"_s))
            t += u"«#Montant à régler ou réglée»«#Reste à payer»"_s;
        return t;
    }
    case G::tva:
        return u"«#Taux TVA 1»«#Base HT 1»«#Montant TVA 1»"_s;
    case G::rib:
        return u"«S:IBAN»«S:BIC»«S:Domiciliation»«S:Banque»«S:Titulaire»«S:Nom»"_s;
    case G::reglements:
        return u"«#Règlement 1 : date»"_s;
    case G::adresse: {
        QString t;
        if (const auto a = bloc.adresseChoisie())
            t = u"«#"_s + *a + u'»';
        if (bloc.options.contains(u"tva"_s))
            t += u"«#SIRET du client»«#N° de TVA du client»"_s;
        if (bloc.options.contains(u"pa"_s))
            t += u"«#Adresse de facturation électronique (PA)»"_s;
        return t;
    }
    }
    return QString();
}

QStringList DonneesModele::champsUtilises(const ModeleDoc &modele)
{
    const QList<FormuleModele> catalogue = FormuleModele::catalogue(modele.table);
    QStringList r;
    for (const ElementModele &bloc : modele.elements)
        for (const Placeholders::Occurrence &o : Placeholders::trouver(champsRequis(bloc))) {
            // Names with these prefixes are not reported as fields to fetch; the "S:" ones are
            // company keys.
            if (o.nom.startsWith(u"S:") || o.nom.startsWith(u"T:"))
                continue;
            if (o.nom.startsWith(u'#')) {
                // A formula stands for the fields it reads; a name the catalogue does not know
                // adds nothing.
                if (const FormuleModele *f = FormuleModele::chercher(catalogue, o.nom.mid(1)))
                    r << f->champs(catalogue);
            } else
                r << o.nom;
        }
    // Several formulas may read the same field. The first mention is the one kept, so the order
    // holds.
    r.removeDuplicates();
    return r;
}
