/*
 * Turns a tab document into OngletInfos with their fields, and gives the key and the display text
 * under which a field's value is edited. depuisDocument cuts the text into lines, then each line
 * into a head and definitions, and passes each definition to ChampInfos::depuisDefinition. Lengths
 * are counted through Pliage in characters as a reader sees them, so a character count must not be
 * used directly as a QString index.
 */
#include "infos/OngletInfos.h"

#include "Coordonnees.h"
#include "Pliage.h"

using namespace Qt::StringLiterals;

namespace {

bool blancHorizontal(QChar c)
{
    // The tab has to be named because Unicode files it under control characters, not space
    // separators. Line breaks are not matched.
    return c == u' ' || c == u'\t' || c == QChar(0x00A0) || c == QChar(0x202F) ||
           (c.category() == QChar::Separator_Space);
}

QStringView sansBlancsHorizontaux(QStringView s)
{
    qsizetype debut = 0, fin = s.size();
    while (debut < fin && blancHorizontal(s[debut]))
        ++debut;
    while (fin > debut && blancHorizontal(s[fin - 1]))
        --fin;
    return s.mid(debut, fin - debut);
}

} // namespace

ChampInfos ChampInfos::depuisDefinition(QStringView definition)
{
    ChampInfos champ;
    if (definition.isEmpty())
        return champ;
    // The first character as the reader sees it: one made of several units (an emoji, a letter
    // with a combining accent) is no type code the editor knows, so the field is a text.
    const QString texte = definition.toString();
    const qsizetype apresType = Pliage::apresCaracteres(texte, 1);
    // A letter followed by a combining accent takes two units: apresType is 2, the type becomes
    // U+FFFD and the name starts after both units.
    champ.type = apresType == 1 ? definition.front() : QChar(QChar::ReplacementCharacter);
    const QStringView reste = definition.mid(apresType);
    if (champ.type == u'S') {
        const QList<QStringView> morceaux = reste.split(u';');
        champ.nom = morceaux.value(0).toString();
        for (qsizetype i = 1; i < morceaux.size(); ++i)
            champ.choix.append(morceaux[i].toString());
    } else {
        champ.nom = reste.toString();
    }
    return champ;
}

QString ChampInfos::cle(SourceInfos source) const
{
    if (source == SourceInfos::donnees)
        return u"D-"_s + nom;
    return (type == u'M' ? u"M-"_s : u"I-"_s) + nom;
}

QString ChampInfos::valeurEdition(QChar type, const QString &valeur)
{
    if (type == u'B') {
        // Whatever is not one of the four yes words, the empty string included, becomes "0".
        const QString v = valeur.toLower();
        return (v == u"1" || v == u"true" || v == u"vrai" || v == u"oui") ? u"1"_s : u"0"_s;
    }
    // Characters as the reader counts them: at least ten, the fifth a lone "-".
    const qsizetype quatre = type == u'D' ? Pliage::apresCaracteres(valeur, 4) : 0;
    if (type == u'D' && Pliage::caracteres(valeur) >= 10 && valeur[quatre] == u'-' &&
        Pliage::apresCaracteres(valeur, 5) == quatre + 1) {
        // "2024-03-05 10:00" is cut to "2024-03-05" and comes out as "05/03/2024". The pieces are
        // not checked as digits or as a calendar date; text that does not give three pieces is
        // returned unchanged.
        const QList<QStringView> morceaux =
            QStringView(valeur).left(Pliage::apresCaracteres(valeur, 10)).split(u'-', Qt::SkipEmptyParts);
        if (morceaux.size() == 3)
            return morceaux[2] + u'/' + morceaux[1] + u'/' + morceaux[0];
    }
    return valeur;
}

QList<OngletInfos> OngletInfos::depuisDocument(QStringView texte, SourceInfos source, int premierId)
{
    QList<OngletInfos> onglets;
    for (QStringView ligne : Coordonnees::lignes(texte)) {
        const qsizetype tab = ligne.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QStringView tete = sansBlancsHorizontaux(ligne.left(tab));
        OngletInfos onglet;
        onglet.source = source;
        // Only the first colon separates: "a:b:c" gives module "a" and name "b:c". Blanks next to
        // the colon stay, since trimming was done on the whole head.
        if (const qsizetype deuxPoints = tete.indexOf(u':'); deuxPoints >= 0) {
            onglet.module = tete.left(deuxPoints).toString();
            onglet.nom = tete.mid(deuxPoints + 1).toString();
        } else {
            onglet.nom = tete.toString();
        }
        for (QStringView morceau : ligne.mid(tab + 1).split(u',', Qt::SkipEmptyParts)) {
            const QStringView definition = sansBlancsHorizontaux(morceau);
            // A definition needs a type and at least one name character. The character count also
            // drops a lone accented letter stored as two units.
            if (definition.size() >= 2 && Pliage::caracteres(definition.toString()) >= 2)
                onglet.champs.append(ChampInfos::depuisDefinition(definition));
        }
        if (onglet.nom.isEmpty() || onglet.champs.isEmpty())
            continue;
        // Numbered after the rejections, so ids stay consecutive: with premierId 10 and the second
        // of three lines skipped, the third gets 11.
        onglet.id = premierId + int(onglets.size());
        onglets.append(std::move(onglet));
    }
    return onglets;
}
