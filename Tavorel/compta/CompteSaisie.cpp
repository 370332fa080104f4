/*
 * Carries an account between the decoded reply and the form sent back. depuis() turns numbers and
 * dates into editable text, and champs() checks that text and converts it into form fields, or
 * returns a message to display. A field added to one direction needs its counterpart in the other,
 * or an edit would lose it.
 */
#include "compta/CompteSaisie.h"

#include "FilmFormat.h"
#include "LectureSaisie.h"
#include "Normalisation.h"
#include "SaisieCompta.h"

#include <charconv>

using namespace Qt::StringLiterals;

QString CompteSaisie::texteTaux(double taux, const FormatMonnaie &format)
{
    // A rate of 0 is shown as an empty field, which champs() reads back as 0.
    if (taux == 0)
        return QString();
    char tampon[40];
    // to_chars gives the shortest digits that read back as the same double, so 5.5 gives "5.5",
    // then "5,5" where the locale uses a comma. It writes no terminating zero, hence the explicit
    // length below.
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, taux);
    if (erreur != std::errc())
        return QString();
    QString t = QString::fromLatin1(tampon, fin - tampon);
    t.replace(u'.', format.locale.decimalPoint());
    return t;
}

// The record's id is not copied: the caller keeps it and passes it to champs().
CompteSaisie CompteSaisie::depuis(const CompteReponse::Detail &d, const FormatMonnaie &format)
{
    CompteSaisie s;
    s.compte = d.compte;
    s.libelle = d.libelle;
    s.journal = d.journal;
    s.taux = texteTaux(d.taux, format);
    s.devise = d.devise;
    s.geographie = d.geographie;
    s.type = d.type;
    s.validite = FilmFormat::date(d.validite);
    s.rapprochement = FilmFormat::date(d.rapprochement);
    s.debut = FilmFormat::date(d.debut);
    s.fin = FilmFormat::date(d.fin);
    s.inutilise = d.inutilise;
    s.tvaEncaissement = d.tvaEncaissement;
    s.commentaires = d.commentaires;
    s.compteExpert = d.compteExpert;
    s.idRepertoire = d.idRepertoire;
    s.tiers = d.tiers;
    return s;
}

// The result holds the form or an error message, never both. The number is checked first, so an
// empty number together with an unreadable rate reports the number.
std::variant<Formulaire, QString> CompteSaisie::champs(qint64 id, const QString &modification,
                                                        const FormatMonnaie &format) const
{
    const QString numero = Normalisation::sansBlancs(compte).toString();
    if (numero.isEmpty())
        return u"Numéro de compte manquant."_s;
    // A rate keeps every digit typed: 5,5 is never sent as 6 for a currency without decimals.
    std::optional<double> leTaux = 0.0;
    // A blank rate skips the reading and keeps the 0 set above, so nullopt here means text that
    // was typed but does not read.
    if (!taux.trimmed().isEmpty())
        leTaux = format.montantExact(taux.trimmed());
    if (!leTaux)
        return u"Taux : nombre illisible."_s;
    Formulaire f;
    f.insert(u"id"_s, QString::number(id));
    f.insert(u"modification"_s, modification);
    f.insert(u"compte"_s, numero);
    f.insert(u"libelle"_s, libelle);
    f.insert(u"journal"_s, journal);
    f.insert(u"taux"_s, LectureSaisie::decimalPoint(*leTaux));
    f.insert(u"devise"_s, devise);
    f.insert(u"geographie"_s, geographie);
    f.insert(u"type"_s, type);
    // The dates were put in display form by depuis(); texteDate() converts them from the typed
    // text for sending.
    f.insert(u"validite"_s, SaisieCompta::texteDate(validite));
    f.insert(u"rapprochement"_s, SaisieCompta::texteDate(rapprochement));
    f.insert(u"debut"_s, SaisieCompta::texteDate(debut));
    f.insert(u"fin"_s, SaisieCompta::texteDate(fin));
    f.insert(u"inutilise"_s, inutilise ? u"1"_s : u"0"_s);
    f.insert(u"tvaEncaissement"_s, tvaEncaissement ? u"1"_s : u"0"_s);
    f.insert(u"commentaires"_s, commentaires);
    f.insert(u"compteExpert"_s, compteExpert);
    f.insert(u"idRepertoire"_s, QString::number(idRepertoire));
    return f;
}
