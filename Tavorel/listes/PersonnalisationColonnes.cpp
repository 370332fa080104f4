/*
 * Reads, writes and looks up the column layout of a tab's contacts list, held as JSON text. A load
 * takes the text kept in the store, or the settings text when the store has none, then falls back
 * to the tab's default set. A save goes to both places, so the next load finds the same text
 * whichever one answers.
 */
#include "listes/PersonnalisationColonnes.h"

#include "listes/ColonneSpec.h"
#include "listes/ColonnesStore.h"

#include "DecodageJson.h"
#include "Reglages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

// Linear search in display order: when a key occurs twice, the first entry answers. The result is
// a copy, so changing it does not change the layout.
std::optional<PersonnalisationColonnes::Colonne>
PersonnalisationColonnes::colonne(const QString &cle) const
{
    for (const Colonne &c : colonnes)
        if (c.cle == cle)
            return c;
    return std::nullopt;
}

std::optional<PersonnalisationColonnes> PersonnalisationColonnes::depuisJSON(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject() || !doc.object().value("colonnes"_L1).isArray())
        return std::nullopt;
    PersonnalisationColonnes p;
    // The array order is the column order. An element that is not an object becomes an empty
    // object, has no key and is skipped, so one bad entry does not discard the rest.
    for (const QJsonValue &v : doc.object().value("colonnes"_L1).toArray()) {
        const QJsonObject o = v.toObject();
        const QString cle = DecodageJson::texteOu(o.value("cle"_L1));
        if (cle.isEmpty())
            continue;
        const double largeur = DecodageJson::nombreOu(o.value("largeur"_L1));
        // Zero, negative or non-finite widths are stored as 0, the mark for the ideal width: -20
        // becomes 0 while 85.5 is kept. A missing "visible" reads as true.
        p.colonnes.append({cle, std::isfinite(largeur) && largeur > 0 ? largeur : 0,
                           DecodageJson::booleenOu(o.value("visible"_L1), true)});
    }
    return p;
}

QByteArray PersonnalisationColonnes::versJSON() const
{
    QJsonArray l;
    for (const Colonne &c : colonnes)
        l.append(QJsonObject{{"cle"_L1, c.cle}, {"largeur"_L1, c.largeur}, {"visible"_L1, c.visible}});
    return QJsonDocument(QJsonObject{{"colonnes"_L1, l}}).toJson(QJsonDocument::Compact);
}

QString PersonnalisationColonnes::cleReglage(const QString &onglet)
{
    return u"colonnes."_s % onglet;
}

PersonnalisationColonnes PersonnalisationColonnes::pourContacts(const QString &onglet,
                                                                ColonnesStore &store)
{
    // The copy in memory wins over the settings, even when it does not decode: a damaged
    // layout then gives the default set, never an older stored one.
    const QMap<QString, QString> brut = store.brut();
    const auto memoire = brut.constFind(onglet);
    const QByteArray stocke = memoire != brut.cend() ? memoire->toUtf8()
                                                      : Reglages::texte(cleReglage(onglet)).toUtf8();
    // Each text is tried in turn; when neither decodes, the empty layout below is returned.
    for (const QByteArray &texte : {stocke, ColonneSpec::jeuParDefaut(onglet)}) {
        if (auto p = depuisJSON(texte))
            return *p;
    }
    return {};
}

void PersonnalisationColonnes::enregistrerPourContacts(const PersonnalisationColonnes &p,
                                                       const QString &onglet, ColonnesStore &store)
{
    const QString texte = QString::fromUtf8(p.versJSON());
    // The map holds the layouts of several tabs, so the whole of it is read, one entry replaced
    // and the map put back; the others stay as they were.
    QMap<QString, QString> brut = store.brut();
    brut.insert(onglet, texte);
    store.setBrut(brut);
    Reglages::ecrire(cleReglage(onglet), texte);
}
