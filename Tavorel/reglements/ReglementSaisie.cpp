/*
 * Converts a received payment into its editable copy and that copy back into the form fields of a
 * save. Fees travel as text in the company's number format, so depuis and champs must be given the
 * same format for them to read back unchanged.
 */
#include "reglements/ReglementSaisie.h"

#include "LectureSaisie.h"

#include "FilmFormat.h"
#include "TexteJour.h"

using namespace Qt::StringLiterals;

ReglementSaisie ReglementSaisie::depuis(const ReglementReponse::Fiche &f, const FormatMonnaie &format)
{
    ReglementSaisie s;
    s.date = FilmFormat::date(f.date);
    // Every digit of the stored fees: a save must not round them to the cent.
    s.frais = f.frais == 0 ? QString() : format.nombreExact(f.frais);
    s.mode = f.mode;
    s.numero = f.numero;
    s.payeur = f.payeur;
    s.banque = f.banque;
    s.departement = f.departement;
    s.commentaires = f.commentaires;
    s.impaye = f.impaye;
    return s;
}

std::variant<Formulaire, QString> ReglementSaisie::champs(qint64 id, const QString &modification,
                                                         const FormatMonnaie &format) const
{
    // Checks come before any field is written, so a refusal returns its message alone and no
    // partial form.
    if (!date || !date->isValid())
        return u"Indiquez la date du réglement."_s;
    const auto lesFrais = LectureSaisie::montantExact(format, frais);
    if (!lesFrais)
        return u"Frais : nombre illisible."_s;
    Formulaire f;
    f.insert(u"id"_s, QString::number(id));
    f.insert(u"modification"_s, modification);
    f.insert(u"date"_s, texteJour(*date));
    // Sent with a decimal point whatever separator the user typed, unlike the text kept in frais.
    f.insert(u"frais"_s, LectureSaisie::decimalPoint(*lesFrais));
    f.insert(u"mode"_s, mode);
    f.insert(u"numero"_s, numero);
    f.insert(u"payeur"_s, payeur);
    f.insert(u"banque"_s, banque);
    f.insert(u"departement"_s, departement);
    f.insert(u"impaye"_s, impaye ? u"1"_s : u"0"_s);
    f.insert(u"commentaires"_s, commentaires);
    // Tells the save to clear the deposit; depuis never sets it, so a freshly loaded copy sends
    // "0".
    f.insert(u"effacerEncaissement"_s, effacerEncaissement ? u"1"_s : u"0"_s);
    return f;
}
