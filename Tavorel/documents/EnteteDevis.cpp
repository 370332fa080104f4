/*
 * Turns the edited header into the map of field names and texts that a save sends. calculer starts
 * with the fields shared by the kinds, adds those of the document's table, then the archive flag,
 * the extras and the addresses. The helpers give dates and amounts one fixed text form whatever
 * the locale. Since a later insert replaces an earlier one under the same key, the order of the
 * blocks decides which value is sent.
 */
#include "documents/EnteteDevis.h"

#include <charconv>
#include <cmath>

namespace {

// Multi-line texts leave with carriage returns as line breaks, so each newline of the edited text
// is swapped for one.
QString avecRetours(QString texte)
{
    return texte.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

QString booleen(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QStringList ChampsEntete::partiesAdresse()
{
    // These names serve twice: as keys of the livraison and facturation maps, and as suffixes of
    // the field names built in calculer. Changing one changes both.
    return {QStringLiteral("Genre"), QStringLiteral("Nom"),   QStringLiteral("Contact"),
            QStringLiteral("Adresse"), QStringLiteral("CP"),  QStringLiteral("Ville"),
            QStringLiteral("Cedex"), QStringLiteral("Pays"),  QStringLiteral("Divers")};
}

QStringList ChampsEntete::clesIdentification()
{
    return {QStringLiteral("SIRET"), QStringLiteral("Id TVA"), QStringLiteral("PA")};
}

QString ChampsEntete::texteDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

std::optional<QDate> ChampsEntete::dateColonne(const LigneBrute &ligne, const QString &colonne)
{
    // The row's date is midnight UTC of the day; its UTC date is the calendar day.
    if (const auto d = ligne.date(colonne))
        return d->toUTC().date();
    const QString t = ligne.texte(colonne);
    // Eight characters starting with "0000" count as no date; other texts must still parse, so
    // "20240230" gives none as well.
    if (t.size() == 8 && !t.startsWith(QLatin1String("0000"))) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString ChampsEntete::montantEnvoye(double montant)
{
    const double arrondi = FormatMonnaie::arrondi(montant, 2);
    char tampon[64];
    // to_chars ignores the locale, so the separator is a point until the replacement below. The
    // zero test drops the sign of a negative zero: -0.001 goes as "0,00", not "-0,00", and 1234.5
    // as "1234,50".
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, arrondi == 0 ? 0.0 : arrondi,
                                   std::chars_format::fixed, 2)
                         .ptr;
    QString t = QString::fromLatin1(tampon, int(fin - tampon));
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<QString> ChampsEntete::montantEuros(const QString &texte,
                                                  const FormatMonnaie &monnaie)
{
    if (texte.trimmed().isEmpty())
        return montantEnvoye(0);
    const auto m = monnaie.montant(texte);
    // A text can read as a number and still be infinite or NaN; that counts as unreadable too.
    if (!m || !std::isfinite(*m))
        return std::nullopt;
    return montantEnvoye(*m);
}

QMap<QString, QString> ChampsEntete::calculer(const EnteteDevis &e, const Contexte &c)
{
    QMap<QString, QString> m;
    const QString &table = c.modele.table;
    const bool achat = table == QLatin1String("Achats");
    m.insert(QStringLiteral("Date"), e.date);
    m.insert(c.modele.referenceClient, e.referenceClient);
    m.insert(QStringLiteral("Commentaires"), avecRetours(e.commentaires));
    // Purchases point to a supplier and the other kinds to a client, but both ids come from the
    // same idClient field.
    m.insert(achat ? QStringLiteral("Id Fournisseur") : QStringLiteral("Id Client"),
             QString::number(e.idClient));
    if (table == QLatin1String("Devis")) {
        m.insert(QStringLiteral("Titre"), e.titre);
        m.insert(QStringLiteral("Etat"), e.etat);
    } else if (table == QLatin1String("Commandes")) {
        m.insert(QStringLiteral("Mode"), e.mode);
        m.insert(QStringLiteral("Infos Paiement"), e.infosPaiement);
    } else if (table == QLatin1String("Livraisons")) {
        m.insert(QStringLiteral("Identifiant"), e.identifiant);
    } else if (table == QLatin1String("Factures")) {
        m.insert(QStringLiteral("I-Mode de réglement"), e.mode);
        // A delay the reply no longer lists stays as stored: sending "0" would erase it.
        const qsizetype i = c.delais.indexOf(e.delai);
        // Delays are sent as positions counted from one: the entry at index 2 goes as "3". An
        // empty delay that is not in the list goes as "0".
        if (i >= 0)
            m.insert(QStringLiteral("Délai"), QString::number(i + 1));
        else if (e.delai.isEmpty())
            m.insert(QStringLiteral("Délai"), QStringLiteral("0"));
    } else if (achat) {
        // The chosen bank is not among these fields: it travels with the payment request, in
        // EnregistrementDevis::reglerAchat.
        m.insert(QStringLiteral("Type"), QString::number(e.typeAchat));
        m.insert(QStringLiteral("Titre"), e.titre);
        m.insert(QStringLiteral("Adressée"), e.adressee);
        m.insert(QStringLiteral("Mode de réglement"), e.mode);
        m.insert(QStringLiteral("Délai de réglement"), e.delai);
        m.insert(QStringLiteral("Devise"), e.devise);
        m.insert(QStringLiteral("Echéance"), e.echeance);
        m.insert(QStringLiteral("Ajustement TVA"), QString::number(e.ajustementTVA));
        m.insert(QStringLiteral("Paiement Direct"), booleen(e.paiementDirect));
        m.insert(QStringLiteral("Inter Entreprise"), booleen(e.interEntreprise));
        m.insert(QStringLiteral("Prévisionnel"), booleen(e.previsionnel));
        m.insert(QStringLiteral("Refusé"), booleen(e.refuse));
        if (c.colonneAccepte)
            m.insert(QStringLiteral("Accepté"), booleen(e.accepte));
        // An unreadable amount leaves its key out while the other fields stay in the map. The save
        // checks montantEurosInvalide before it sends anything.
        if (const auto montant = montantEuros(e.montantEuros, c.monnaie))
            m.insert(QStringLiteral("Montant TTC euros"), *montant);
    }
    // An empty archive name means the kind has no such column, and no key is added.
    if (!c.modele.archive.isEmpty())
        m.insert(c.modele.archive, booleen(e.archive));
    for (auto it = e.extras.begin(); it != e.extras.end(); ++it)
        m.insert(it.key(), it.value());
    if (!achat) {
        for (const QString &partie : partiesAdresse()) {
            m.insert(QStringLiteral("Z_Livraison") + partie,
                     avecRetours(e.livraison.value(partie)));
            // "Divers" is sent for the delivery address only. A part missing from either map still
            // goes, as an empty text.
            if (partie != QLatin1String("Divers"))
                m.insert(QStringLiteral("Z_Facturation") + partie,
                         avecRetours(e.facturation.value(partie)));
        }
    }
    // Delivery notes and purchases carry no client identification; for the three other kinds it is
    // read from the billing map under its bare names.
    if (table == QLatin1String("Devis") || table == QLatin1String("Commandes") ||
        table == QLatin1String("Factures"))
        for (const QString &cle : clesIdentification())
            m.insert(QStringLiteral("D-Facturation|") + cle, e.facturation.value(cle));
    return m;
}
