/*
 * Turns a row into a short list of pictures, then draws that list or finds the tooltip under a
 * point. contenu() chooses the branch by tab name and reads the row's columns through small
 * helpers that treat missing or mistyped values as unset. peindre() and aide() each work out the
 * layout again from largeur() and ecart, so a change to the spacing in one must be made in the
 * other, or tooltips drift away from their pictures. Nothing is kept between calls.
 */
#include "gestion/VueIconeEtat.h"

#include "commun/Icones.h"

#include "EtatEcheance.h"

#include <QCalendar>
#include <QLocale>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Element = VueIconeEtat::Element;

QColor rgb(int r, int g, int b, qreal alpha = 1)
{
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

const QColor gris = QColor::fromRgbF(0.3f, 0.3f, 0.3f);
const QColor jaune = rgb(255, 195, 0);
const QColor vert = rgb(127, 187, 0);
const QColor rouge = QColor(Qt::red);

Element pastille(const QColor &c, qreal taille, const QString &aide)
{
    return {Element::Genre::pastille, {}, c, taille, aide, false};
}

Element symbole(const QString &nom, const QColor &c, qreal taille, const QString &aide)
{
    return {Element::Genre::symbole, nom, c, taille, aide, false};
}

// A missing value, or one that is not a boolean, counts as false.
bool vrai(const LigneBrute &ligne, const QString &colonne)
{
    const auto v = ligne.valeur(colonne);
    return v && v->estBooleen() && v->booleen();
}

// Missing and zero stay distinct here; the Achats tooltip depends on it.
std::optional<double> nombre(const LigneBrute &ligne, const QString &colonne)
{
    const auto v = ligne.valeur(colonne);
    if (v && v->estNombre())
        return v->nombre();
    return std::nullopt;
}

// A decimal in the C locale with "," read as "."; the whole text must be the number.
bool nonNul(QString t)
{
    t.replace(u',', u'.');
    // Text with a leading space is refused before the parse, so " 1" gives false.
    if (t.isEmpty() || t.front().isSpace())
        return false;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    // Text that does not parse gives the same false as zero: "0,00" and "abc" both count as unset,
    // "1,5" as set.
    return ok && d != 0;
}

constexpr qreal ecart = 2;

qreal largeur(const Element &e)
{
    if (e.genre == Element::Genre::pastille)
        return e.taille;
    // A symbol's box is 1.2 times its font size: size 10 takes 12 points, and size 0 falls back to
    // 12 and takes 14.4.
    return (e.taille > 0 ? e.taille : 12) * 1.2;
}

} // namespace

const QSet<QString> &VueIconeEtat::ongletsAvecEtat()
{
    // A tab added here also needs a branch in contenu(), which returns an empty list for names it
    // does not know.
    static const QSet<QString> onglets = {u"Devis"_s,    u"Commandes"_s,     u"Livraisons"_s,
                                          u"Factures"_s, u"Achats"_s,        u"Produits"_s,
                                          u"Rédactionnels"_s, u"Formation"_s};
    return onglets;
}

int VueIconeEtat::etatEnvoi(const LigneBrute &ligne, const QString &colonneArchive)
{
    const int imprime = nonNul(ligne.info(u"Imprimé"_s)) ? 1 : 0;
    const int envoye = nonNul(ligne.info(u"eMail"_s)) ? 1 : 0;
    if (vrai(ligne, colonneArchive)) {
        // Archived rows give 5 when printed, 6 when sent and 11 when both. Code 5 is also what an
        // unarchived row gets when printed and sent (2 + 3), so the code alone does not tell the
        // two apart.
        const int code = 5 * imprime + 6 * envoye;
        // Archived but neither printed nor sent would be 0, the code of an untouched row, so it
        // becomes 7.
        return code == 0 ? 7 : code;
    }
    return 2 * imprime + 3 * envoye;
}

std::optional<Element> VueIconeEtat::iconeEnvoi(int code, const LigneBrute &ligne)
{
    // The faded grey of codes 5, 6 and 11.
    QColor pale = gris;
    pale.setAlphaF(0.45f);
    switch (code) {
    case 0: {
        // Size 0 leaves the width to the default in largeur(), and the empty text keeps this
        // picture out of the tooltip.
        Element e = symbole(u"checkmark"_s, gris, 0, {});
        e.gras = true;
        return e;
    }
    case 2:
        return symbole(u"printer"_s, gris, 0, u"Imprimé"_s);
    case 3:
        return symbole(u"paperplane"_s, gris, 0, u"Envoyé par e-mail"_s);
    case 5:
        // Code 5 has two meanings, so the row is read again. Both spellings of the column are
        // tried because the tab is not known here.
        return symbole(u"printer"_s, pale, 0,
                       vrai(ligne, u"Archivé"_s) || vrai(ligne, u"Archivée"_s)
                           ? u"Archivé, imprimé"_s
                           : u"Imprimé et envoyé"_s);
    case 6:
    case 11:
        return symbole(u"paperplane"_s, pale, 0, u"Archivé, envoyé par e-mail"_s);
    case 7:
        return symbole(u"archivebox.fill"_s, rgb(226, 179, 34, 0.5), 0, u"Archivé"_s);
    default:
        return std::nullopt;
    }
}

std::optional<QColor> VueIconeEtat::couleurEtatCommande(const QString &etat)
{
    // Lower-cased so the tests ignore case; accents still count, hence the double spellings. The
    // first match wins: "Traitement livraison" turns yellow, not red, because "traite" is tested
    // before "livraison". A text that matches nothing gets no dot.
    const QString t = etat.toLower();
    if (t.startsWith(u"expe"_s) || t.startsWith(u"expé"_s) || t.startsWith(u"archi"_s))
        return rgb(127, 255, 0);
    if (t.contains(u"traite"_s) || t.contains(u"regleme"_s) || t.contains(u"règleme"_s))
        return jaune;
    if (t.contains(u"livraison"_s))
        return rouge;
    if (t.startsWith(u"annul"_s))
        return rgb(139, 0, 0);
    return std::nullopt;
}

std::optional<Element> VueIconeEtat::pastilleEnLigne(const LigneBrute &ligne)
{
    if (vrai(ligne, u"Online"_s))
        return symbole(u"globe"_s, rgb(27, 184, 69), 12, u"En ligne"_s);
    return std::nullopt;
}

QList<Element> VueIconeEtat::contenu(const QString &onglet, const LigneBrute &ligne,
                                     QDate aujourdhui)
{
    // Composed form, so a tab name that arrives with separate combining accents still equals the
    // literals below.
    const QString o = onglet.normalized(QString::NormalizationForm_C);
    QList<Element> r;
    if (o == u"Devis"_s || o == u"Commandes"_s || o == u"Livraisons"_s || o == u"Factures"_s) {
        // The column's name differs by tab: Archivé for Devis, Archivée for the other three.
        const QString archive = o == u"Devis"_s ? u"Archivé"_s : u"Archivée"_s;
        if (const auto e = iconeEnvoi(etatEnvoi(ligne, archive), ligne))
            r.append(*e);
        if (o == u"Commandes"_s) {
            // The raw state text doubles as the dot's tooltip.
            const QString etat = ligne.info(u"Etat"_s);
            if (const auto c = couleurEtatCommande(etat))
                r.append(pastille(*c, 7, etat));
        }
    } else if (o == u"Achats"_s) {
        const auto type = nombre(ligne, u"Type"_s);
        // NaN, infinities and magnitudes from 9.2e18 up are turned away before the conversion to
        // an integer; the bound sits just under 2^63, about 9.22e18. Such rows, like those without
        // a numeric Type, take the conversion branch below.
        if (type && std::isfinite(*type) && std::abs(*type) < 9.2e18 &&
            LigneBrute::entierTronque(*type) == 8) {
            // Kept optional beside the plain number: a missing balance is computed as 0.
            const auto soldeColonne = nombre(ligne, u"Solde"_s);
            const double solde = soldeColonne.value_or(0);
            switch (Echeance::calculer(ligne.texte(u"Echéance"_s), aujourdhui, QCalendar(),
                                       solde)) {
            case EtatEcheance::aPayer:
                r.append(pastille(jaune, 9, u"À payer aujourd'hui"_s));
                break;
            case EtatEcheance::enRegle:
                // The same green dot covers two cases: a non-zero balance reads as a due date to
                // come, a zero or missing one as settled.
                r.append(pastille(vert, 9,
                                  soldeColonne && *soldeColonne != 0 ? u"Échéance à venir"_s
                                                                     : u"Réglée"_s));
                break;
            case EtatEcheance::enRetard:
                r.append(pastille(rouge, 9, u"Échéance dépassée"_s));
                break;
            }
        } else {
            const auto converti = ligne.donnee(u"Converti"_s);
            // Compared as text, so a missing value or anything other than "1" or "2" shows as not
            // converted.
            const QString t = converti ? converti->texte() : QString();
            if (t == u"1"_s)
                r.append(pastille(jaune, 9, u"Convertie en partie"_s));
            else if (t == u"2"_s)
                r.append(pastille(vert, 9, u"Convertie"_s));
            else
                r.append(pastille(QColor(221, 221, 221), 9, u"Non convertie"_s));
        }
    } else if (o == u"Produits"_s) {
        if (const auto g = pastilleEnLigne(ligne))
            r.append(*g);
        const auto nouveaute = ligne.date(u"Nouveauté"_s);
        // The date itself still counts: the star shows through that day and is gone the next.
        if (nouveaute && nouveaute->date() >= aujourdhui)
            r.append(symbole(u"star.fill"_s, rgb(237, 138, 25), 10, u"Nouveauté"_s));
    } else if (o == u"Formation"_s) {
        // Two layers on the platform: a white minus on a red disc; the drawing has the minus
        // cut out, so the disc's colour is enough.
        if (vrai(ligne, u"En instance"_s))
            r.append(symbole(u"minus.circle.fill"_s, rgb(232, 28, 28), 12, u"En instance"_s));
    } else if (o == u"Rédactionnels"_s) {
        if (const auto g = pastilleEnLigne(ligne))
            r.append(*g);
        const bool menu = !ligne.texte(u"Menu"_s).isEmpty();
        r.append(symbole(u"doc.fill"_s, menu ? rgb(244, 146, 146) : rgb(146, 180, 247), 11,
                         menu ? u"Page de menu"_s : u"Page"_s));
    }
    return r;
}

void VueIconeEtat::peindre(QPainter &p, const QRect &cadre, const QList<Element> &elements)
{
    qreal total = 0;
    for (const Element &e : elements)
        total += largeur(e);
    // Gaps lie only between pictures: two dots of 9 take 9 + 2 + 9 = 20. qMax keeps an empty list
    // at 0 instead of -2.
    total += ecart * qMax(0, int(elements.size()) - 1);
    // QRect::center() is a whole number: a width of 21 from 0 gives 10, and the added 0.5 reaches
    // the true middle, 10.5.
    qreal x = cadre.center().x() + 0.5 - total / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const Element &e : elements) {
        const qreal l = largeur(e);
        const QRectF carre(x, cadre.center().y() + 0.5 - l / 2, l, l);
        if (e.genre == Element::Genre::pastille) {
            p.setPen(Qt::NoPen);
            p.setBrush(e.couleur);
            p.drawEllipse(carre);
        } else {
            // Rounded to whole pixels, so a 14.4 box asks for a 14 by 14 image.
            const QSize taille = carre.size().toSize();
            const QPixmap image = Icones::icone(e.symbole, e.couleur).pixmap(taille);
            // The bold weight: the line drawings thickened by a pixel on each side.
            const QList<QPointF> decalages =
                e.gras ? QList<QPointF>{{-0.5, 0}, {0.5, 0}, {0, -0.5}, {0, 0.5}}
                       : QList<QPointF>{{0, 0}};
            // A bold symbol is painted four times, each copy half a pixel off in one direction.
            for (const QPointF &d : decalages)
                p.drawPixmap(carre.topLeft() + d, image);
        }
        x += l + ecart;
    }
    p.restore();
}

QString VueIconeEtat::aide(const QList<Element> &elements, const QRect &cadre,
                           std::optional<int> x)
{
    if (!x) {
        QStringList textes;
        for (const Element &e : elements)
            if (!e.aide.isEmpty())
                textes.append(e.aide);
        return textes.join(u" — "_s);
    }
    qreal total = 0;
    for (const Element &e : elements)
        total += largeur(e);
    total += ecart * qMax(0, int(elements.size()) - 1);
    // Measured from the cadre's left edge, as x is, so cadre.left() stays out of it.
    qreal debut = cadre.width() / 2.0 - total / 2;
    for (const Element &e : elements) {
        // Each picture also owns the gap after it. Two dots of 9 in a width of 40 start at 10: the
        // first answers from 10 up to 21, the second from 21 up to 32.
        if (*x >= debut && *x < debut + largeur(e) + ecart)
            return e.aide;
        debut += largeur(e) + ecart;
    }
    return {};
}
