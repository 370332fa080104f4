/*
 * Drives the conversion of a sales or purchase document through two server requests, one that
 * prepares and one that converts. Changing an option launches preparer, whose reply installer
 * turns into one editable quantity per line. Targets, date and quantities are sent only with the
 * conversion and leave the preparation valid. convertir runs only while convertirActif holds,
 * which ties it to a preparation made for the present options. Both requests suspend, so each
 * checks that the object still exists before touching it again.
 */
#include "lignes/ConversionEtat.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "Echanges.h"
#include "impression/FormatHTML.h"

#include <QPointer>

#include <charconv>

using namespace Qt::StringLiterals;

namespace {

const QStringList sources{u"Devis"_s, u"Commandes"_s, u"Livraisons"_s, u"Factures"_s, u"Achats"_s};

// A QSet has no stable order, so sorting makes the same codes always give the same text.
QString joindre(const QSet<QString> &codes)
{
    QStringList l(codes.begin(), codes.end());
    l.sort();
    return l.join(u',');
}

// Rethrows the stored exception to recover its type. The pointer must not be null; both callers
// pass one only when there is no reply.
QString texteErreur(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        return a.errorDescription();
    } catch (const std::exception &x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
    }
    return u"Erreur inconnue"_s;
}

} // namespace

ConversionEtat::ConversionEtat(Parametres parametres, QObject *parent)
    : QObject(parent), m_p(std::move(parametres))
{
}

// This fallback steers the titles, the targets and the flags; the forms still send the document's
// own table name.
QString ConversionEtat::source() const
{
    return sources.contains(m_p.modele.table) ? m_p.modele.table : u"Commandes"_s;
}

QString ConversionEtat::titre() const
{
    const QString s = source();
    if (s == u"Devis")
        return u"Conversion du devis"_s;
    if (s == u"Livraisons")
        return u"Facturation de la livraison"_s;
    if (s == u"Factures")
        return u"Conversion de la facture"_s;
    if (s == u"Achats")
        return u"Conversion d'un achat"_s;
    return u"Conversion de la commande"_s;
}

QString ConversionEtat::sousTitre() const
{
    const QString numero = m_p.document.texte(u"Numéro"_s);
    return (numero.isEmpty() ? u"(sans numéro)"_s : numero) + u" — "_s + m_p.client;
}

QString ConversionEtat::dateInitiale(QDate aujourdhui)
{
    return aujourdhui.toString(u"dd/MM/yyyy"_s);
}

// With a French locale 2.5 becomes "2.500", then "2.5", then "2,5", and 10 becomes "10.000", then
// "10." and "10". Values that round to zero, such as 0.0004, give an empty text, as does a number
// too long for the buffer.
QString ConversionEtat::texteQuantite(double valeur, const QLocale &locale)
{
    char tampon[64];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::fixed, 3);
    if (r.ec != std::errc())
        return {};
    // to_chars ignores the locale and writes a point, which stops the zero trimming before the
    // integer digits. The locale's signs go in last, because the tests above them expect "." and
    // "-".
    QString t = QString::fromLatin1(tampon, int(r.ptr - tampon));
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    if (t == u"0" || t == u"-0")
        return {};
    t.replace(u'.', locale.decimalPoint());
    if (t.startsWith(u'-'))
        t.replace(0, 1, locale.negativeSign());
    return t;
}

QString ConversionEtat::texteLigne(const QString &texte)
{
    QString t = FormatHTML::texteBrut(texte);
    t.replace(QChar(0x2028), u' ');
    t.replace(u'\n', u' ');
    return t;
}

// The targets are not part of Options, so switching one asks for no new preparation.
void ConversionEtat::definirCible(bool ConversionEtat::*cible, bool valeur)
{
    if (this->*cible == valeur)
        return;
    this->*cible = valeur;
    Q_EMIT change();
}

void ConversionEtat::definirDate(const QString &texte)
{
    date = texte;
    Q_EMIT change();
}

void ConversionEtat::definirAutresLivraisons(bool valeur)
{
    if (m_options.autresLivraisons == valeur)
        return;
    m_options.autresLivraisons = valeur;
    Q_EMIT change();
    lancerPreparation();
}

// The early return keeps a listener that writes the same value back from launching another
// request.
void ConversionEtat::definirTypeCible(qint64 type)
{
    if (m_options.typeCible == type)
        return;
    m_options.typeCible = type;
    Q_EMIT change();
    lancerPreparation();
}

void ConversionEtat::basculerComplement(const QString &code, bool coche)
{
    if (coche == m_options.complements.contains(code))
        return;
    if (coche)
        m_options.complements.insert(code);
    else
        m_options.complements.remove(code);
    Q_EMIT change();
    lancerPreparation();
}

// The task is dropped on purpose: a QCoro task starts at once and runs on without its handle. Its
// outcome arrives through the signals.
void ConversionEtat::lancerPreparation()
{
    preparer();
}

void ConversionEtat::definirQuantite(qint64 id, const QString &texte)
{
    m_quantites.insert(id, texte);
    Q_EMIT change();
}

// An id without an entry also reads 0, since the map then returns an empty text.
std::optional<double> ConversionEtat::quantiteLue(qint64 id) const
{
    const QString t = m_quantites.value(id);
    if (t.trimmed().isEmpty())
        return 0.0;
    return m_p.monnaie.montantExact(t);
}

bool ConversionEtat::quantitesLisibles() const
{
    for (auto it = m_quantites.cbegin(); it != m_quantites.cend(); ++it)
        if (!quantiteLue(it.key()))
            return false;
    return true;
}

// Turns false as soon as an option differs from those prepared, which disables the conversion
// until a matching reply is installed.
bool ConversionEtat::preparationAJour() const
{
    return m_preparation && m_optionsPreparees == m_options;
}

// A delivery can only be invoiced, so it needs no choice, and a purchase needs a target type
// instead of a flag.
bool ConversionEtat::peutConvertir() const
{
    const QString s = source();
    if (s == u"Devis")
        return versCommande || versLivraison || versFacture;
    if (s == u"Livraisons")
        return true;
    if (s == u"Factures")
        return versAvoir || versDevis;
    if (s == u"Achats")
        return m_options.typeCible > 0;
    return versLivraison || versFacture;
}

bool ConversionEtat::convertirActif() const
{
    return peutConvertir() && !m_enCours && preparationAJour() && quantitesLisibles();
}

bool ConversionEtat::colonneOrigine() const
{
    return m_options.autresLivraisons || !m_options.complements.isEmpty();
}

Formulaire ConversionEtat::formulairePreparation() const
{
    Formulaire f;
    f.insert(u"societe"_s, QString::number(m_p.origine.societe));
    f.insert(u"table"_s, m_p.modele.table);
    f.insert(u"id"_s, QString::number(m_p.document.id()));
    f.insert(u"action"_s, u"preparer"_s);
    f.insert(u"autres"_s, m_options.autresLivraisons ? u"1"_s : u"0"_s);
    f.insert(u"type"_s, QString::number(m_options.typeCible));
    f.insert(u"complements"_s, joindre(m_options.complements));
    return f;
}

// Each flag is masked by the source's kind, so a target left ticked that the kind does not offer
// is sent as "0". For an order, versCommande has no effect while versLivraison gives livraison=1.
Formulaire ConversionEtat::formulaireConversion() const
{
    const QString s = source();
    const auto drapeau = [](bool b) { return b ? u"1"_s : u"0"_s; };
    Formulaire f;
    f.insert(u"societe"_s, QString::number(m_p.origine.societe));
    f.insert(u"table"_s, m_p.modele.table);
    f.insert(u"id"_s, QString::number(m_p.document.id()));
    f.insert(u"action"_s, u"convertir"_s);
    f.insert(u"commande"_s, drapeau(s == u"Devis" && versCommande));
    f.insert(u"livraison"_s, drapeau((s == u"Devis" || s == u"Commandes") && versLivraison));
    f.insert(u"facture"_s,
             drapeau(s == u"Livraisons" || ((s == u"Devis" || s == u"Commandes") && versFacture)));
    f.insert(u"avoir"_s, drapeau(s == u"Factures" && versAvoir));
    f.insert(u"devis"_s, drapeau(s == u"Factures" && versDevis));
    f.insert(u"date"_s, date);
    // Sends the id of every prepared line, including those whose quantity is zero and which get no
    // q field below.
    if ((s == u"Livraisons" || s == u"Achats") && m_preparation && !m_preparation->lignes.isEmpty()) {
        QStringList ids;
        for (const ConversionCommande::Ligne &l : m_preparation->lignes)
            ids.append(QString::number(l.id));
        f.insert(u"ids"_s, ids.join(u','));
    }
    if (m_options.typeCible > 0) {
        f.insert(u"type"_s, QString::number(m_options.typeCible));
        f.insert(u"complements"_s, joindre(m_options.complements));
    }
    const QLocale francais(QLocale::French, QLocale::France);
    for (auto it = m_quantites.cbegin(); it != m_quantites.cend(); ++it) {
        const double q = quantiteLue(it.key()).value_or(0);
        const QString texte = texteQuantite(q, francais);
        if (!texte.isEmpty())
            f.insert(u"q"_s + QString::number(it.key()), texte);
    }
    return f;
}

QCoro::Task<> ConversionEtat::preparer()
{
    // Number and options are copied before the wait, because both members can change during it. If
    // requests 1 and 2 overlap, reply 1 finds the counter at 2 and is dropped, even when it is a
    // failure.
    const quint64 numero = ++m_numeroPreparation;
    const Options options = m_options;
    const std::optional<Formulaire> champs = formulairePreparation();
    const Origine origine = m_p.origine;
    QPointer<ConversionEtat> moi(this);
    std::optional<ConversionCommande> reponse;
    std::exception_ptr echec;
    try {
        QCoro::Task<ConversionCommande> lecture =
            Echanges::lireDecode<ConversionCommande>(origine, APIEndpoint::conversion(), champs);
        reponse = co_await std::move(lecture);
    } catch (...) {
        echec = std::current_exception();
    }
    // Only the latest preparation is installed: an earlier one answers former options.
    if (!moi)
        co_return;
    if (numero != m_numeroPreparation) {
        Q_EMIT preparationTerminee(false);
        co_return;
    }
    if (reponse) {
        installer(*reponse, options);
    } else {
        // The earlier preparation and its quantities stay in place; only the error text changes.
        m_erreur = texteErreur(echec);
        Q_EMIT change();
    }
    // Emitted with true for the latest request even when it ended in an error.
    Q_EMIT preparationTerminee(true);
}

void ConversionEtat::installer(const ConversionCommande &reponse, const Options &options)
{
    m_preparation = reponse;
    m_optionsPreparees = options;
    // The type the server proposes is adopted as the one this preparation answers.
    if (source() == u"Achats" && m_options.typeCible == 0 && reponse.type > 0 &&
        options.typeCible == 0) {
        // Writing both copies keeps them equal, so the preparation remains current. Going through
        // definirTypeCible would ask the server again for the type it has just proposed.
        m_options.typeCible = reponse.type;
        m_optionsPreparees.typeCible = reponse.type;
    }
    m_erreur.reset();
    // Each installed reply replaces what was typed with the remaining quantities.
    m_quantites.clear();
    bool resteAConvertir = false;
    for (const ConversionCommande::Ligne &l : reponse.lignes) {
        // A negative remainder counts as zero and shows an empty field: -2 gives "", 3 gives "3".
        m_quantites.insert(l.id, texteQuantite(std::max(l.reste, 0.0), m_p.monnaie.locale));
        resteAConvertir = resteAConvertir || l.reste > 0;
    }
    const QString s = source();
    // One line with something left is enough to avoid the message, and a reply without lines never
    // counts as fully converted.
    if (s != u"Factures" && !reponse.lignes.isEmpty() && !resteAConvertir) {
        m_erreur = s == u"Devis"        ? u"Ce devis a déjà entièrement été converti."_s
                   : s == u"Livraisons" ? u"Cette livraison a déjà entièrement été facturée."_s
                   : s == u"Achats"     ? u"Cet achat a déjà entièrement été converti dans ce type."_s
                                        : u"Cette commande a déjà entièrement été convertie."_s;
    }
    Q_EMIT change();
}

QCoro::Task<> ConversionEtat::convertir()
{
    if (!convertirActif())
        co_return;
    // Set before the request suspends, so a second call meanwhile fails convertirActif and
    // returns.
    m_enCours = true;
    m_erreur.reset();
    Q_EMIT change();
    const Formulaire champs = formulaireConversion();
    const APIEndpoint point = APIEndpoint::conversion();
    const Origine origine = m_p.origine;
    QPointer<ConversionEtat> moi(this);
    std::optional<CommandeService::Reponse> reponse;
    std::exception_ptr echec;
    try {
        reponse = co_await CommandeService::shared().executer(origine, point, champs);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!moi)
        co_return;
    if (reponse) {
        const CommandeService::Crees crees = CommandeService::Crees::depuis(*reponse);
        // Cleared before termine, so its listeners already see the conversion as finished.
        m_enCours = false;
        Q_EMIT termine(crees);
    } else {
        m_erreur = texteErreur(echec);
        m_enCours = false;
    }
    Q_EMIT change();
}

#include "moc_ConversionEtat.cpp"
