#include "CritereListe.h"

#include "CritereRecherche.h"
#include "LectureNombre.h"
#include "Normalisation.h"

#include <QVarLengthArray>

#include <vector>

using Op = CritereListe::Operateur;
using Genre = CritereListe::Genre;

namespace {

struct Libelle
{
    Op operateur;
    const char16_t *texte;
};

constexpr Libelle libelles[] = {
    {Op::est, u"est"},
    {Op::contient, u"contient"},
    {Op::commencePar, u"commence par"},
    {Op::finitPar, u"finit par"},
    {Op::nEstPas, u"n’est pas"},
    {Op::neContientPas, u"ne contient pas"},
    {Op::neCommencePasPar, u"ne commence pas par"},
    {Op::neFinitPasPar, u"ne finit pas par"},
    {Op::superieur, u"> à"},
    {Op::inferieur, u"< à"},
    {Op::superieurEgal, u">= à"},
    {Op::inferieurEgal, u"<= à"},
    {Op::entre, u"entre"},
    {Op::avantLe, u"avant le"},
    {Op::apresLe, u"après le"},
    {Op::duAu, u"du au"},
    {Op::le, u"le"},
    {Op::avant, u"avant"},
    {Op::apres, u"après"},
    {Op::vrai, u"vrai"},
    {Op::faux, u"faux"},
    {Op::estVide, u"est vide"},
};

// Numbers are typed the French way: "1 234,50". Cleaned on the stack: this runs for every row.
std::optional<double> lireNombre(QStringView texte)
{
    QVarLengthArray<QChar, 64> propre;
    for (const QChar c : texte) {
        if (c == u',')
            propre.append(u'.');
        else if (c != u' ' && c != u'\u202F')
            propre.append(c);
    }
    return LectureNombre::decimal(QStringView(propre.data(), propre.size()));
}

bool vrai(QStringView v)
{
    const QString b = v.toString().toLower();
    return b == u"oui" || b == u"1" || b == u"vrai" || b == u"true";
}

struct Alternative
{
    bool joker = false;
    MotifRecherche motif; // with a joker
    QString cle;          // without: the folded text must be equal
};

// A criterion read once: values parsed, alternatives folded. Testing a cell then costs one fold
// of the cell text at most.
class Evaluation
{
public:
    explicit Evaluation(const CritereListe &c) : m_op(c.operateur), m_genre(c.genre)
    {
        m_valide = c.estValide();
        if (!m_valide || m_op == Op::estVide)
            return;
        switch (m_genre) {
        case Genre::nombre:
            m_y = lireNombre(c.valeur);
            m_z = lireNombre(c.valeur2);
            if (!m_z)
                m_z = m_y;
            break;
        case Genre::date:
            m_valeur = c.valeur;
            m_valeur10 = c.valeur.left(10);
            m_valeur2 = c.valeur2;
            break;
        case Genre::heure:
            m_l = CritereListe::secondes(c.valeur);
            m_m = CritereListe::secondes(c.valeur2);
            if (!m_m)
                m_m = m_l;
            break;
        case Genre::booleen:
            break;
        case Genre::texte:
            for (QStringView morceau : QStringView(c.valeur).split(u',')) {
                const QStringView a = Normalisation::sansBlancs(morceau);
                if (a.isEmpty())
                    continue;
                QString p;
                switch (m_op) {
                case Op::contient:
                case Op::neContientPas:
                    p = u'@' + a + u'@';
                    break;
                case Op::commencePar:
                case Op::neCommencePasPar:
                    p = a + u'@';
                    break;
                case Op::finitPar:
                case Op::neFinitPasPar:
                    p = u'@' + a;
                    break;
                default:
                    p = a.toString();
                }
                Alternative alt;
                alt.joker = p.contains(u'@');
                if (alt.joker)
                    alt.motif = MotifRecherche(p);
                else
                    alt.cle = Normalisation::cle(p);
                m_alternatives.push_back(std::move(alt));
            }
            break;
        }
    }

    bool operator()(QStringView cellule) const
    {
        if (!m_valide)
            return true;
        const QStringView v = Normalisation::sansBlancs(cellule);
        if (m_op == Op::estVide)
            return estVide(v);
        switch (m_genre) {
        case Genre::nombre: {
            const auto x = lireNombre(v);
            if (!x || !m_y)
                return false;
            switch (m_op) {
            case Op::est:
                return *x == *m_y;
            case Op::superieur:
                return *x > *m_y;
            case Op::inferieur:
                return *x < *m_y;
            case Op::superieurEgal:
                return *x >= *m_y;
            case Op::inferieurEgal:
                return *x <= *m_y;
            case Op::entre:
                return *x >= *m_y && *x <= *m_z;
            default:
                return true;
            }
        }
        case Genre::date: {
            const QStringView d = v.left(10);
            if (d.isEmpty() || d.startsWith(u"0000"))
                return false;
            // "yyyy-MM-dd" texts: text order is date order.
            switch (m_op) {
            case Op::est:
                return d == m_valeur10;
            case Op::avantLe:
                return d <= QStringView(m_valeur);
            case Op::apresLe:
                return d >= QStringView(m_valeur);
            case Op::duAu:
                return QStringView(m_valeur) <= d && d <= QStringView(m_valeur2);
            default:
                return true;
            }
        }
        case Genre::heure: {
            const auto h = CritereListe::secondes(v);
            if (!h || !m_l)
                return false;
            switch (m_op) {
            case Op::le:
                return *h / 60 == *m_l / 60;
            case Op::avant:
                return *h <= *m_l;
            case Op::apres:
                return *h >= *m_l;
            case Op::entre:
                return *h >= *m_l && *h <= *m_m;
            default:
                return true;
            }
        }
        case Genre::booleen:
            return m_op == Op::vrai ? vrai(v) : !vrai(v);
        case Genre::texte:
            break;
        }
        bool trouve = false;
        if (!m_alternatives.empty()) {
            // One buffer per thread: an evaluator may be shared by the threads of a filtering
            // pass, and a fresh key per row would cost an allocation each.
            thread_local QString cle;
            Normalisation::cleDans(v, cle);
            for (const Alternative &a : m_alternatives) {
                if (a.joker ? a.motif.correspondCle(cle) : cle == a.cle) {
                    trouve = true;
                    break;
                }
            }
        }
        return CritereListe::estNegatif(m_op) ? !trouve : trouve;
    }

private:
    bool estVide(QStringView v) const
    {
        switch (m_genre) {
        case Genre::heure: {
            const auto s = CritereListe::secondes(v);
            return !s || *s == 0;
        }
        case Genre::date:
            return v.isEmpty() || v.startsWith(u"0000");
        case Genre::nombre: {
            const auto x = lireNombre(v);
            return !x || *x == 0;
        }
        case Genre::texte:
        case Genre::booleen:
            break;
        }
        return v.isEmpty();
    }

    Op m_op;
    Genre m_genre;
    bool m_valide = false;
    std::optional<double> m_y, m_z;
    std::optional<qint64> m_l, m_m;
    QString m_valeur, m_valeur10, m_valeur2;
    std::vector<Alternative> m_alternatives;
};

} // namespace

CritereListe CritereListe::creer(const QString &champ, Genre genre,
                                 std::optional<Operateur> operateur, const QString &valeur,
                                 const QString &valeur2)
{
    CritereListe c;
    c.id = QUuid::createUuid();
    c.champ = champ;
    c.genre = genre;
    c.operateur = operateur.value_or(operateurs(genre).first());
    c.valeur = valeur;
    c.valeur2 = valeur2;
    return c;
}

void CritereListe::changerChamp(const QString &nouveauChamp, Genre nouveauGenre)
{
    if (nouveauGenre != genre) {
        valeur.clear();
        valeur2.clear();
    }
    champ = nouveauChamp;
    genre = nouveauGenre;
    if (!operateurs(genre).contains(operateur))
        operateur = operateurs(genre).first();
}

bool CritereListe::estValide() const
{
    if (sansValeur(operateur))
        return true;
    if (Normalisation::sansBlancs(valeur).isEmpty())
        return false;
    return !aDeuxValeurs(operateur) || !Normalisation::sansBlancs(valeur2).isEmpty();
}

bool CritereListe::correspond(QStringView cellule) const
{
    return Evaluation(*this)(cellule);
}

bool CritereListe::correspond(const QStringList &valeurs) const
{
    const Evaluation evaluation(*this);
    if (valeurs.isEmpty())
        return evaluation(QStringView());
    // A negative criterion or "est vide" must hold for every text of the record.
    if (estNegatif(operateur) || operateur == Op::estVide) {
        for (const QString &v : valeurs)
            if (!evaluation(v))
                return false;
        return true;
    }
    for (const QString &v : valeurs)
        if (evaluation(v))
            return true;
    return false;
}

std::function<bool(QStringView)> CritereListe::evaluateur() const
{
    return Evaluation(*this);
}

std::optional<qint64> CritereListe::secondes(QStringView texte)
{
    const QList<QStringView> morceaux = texte.split(u':', Qt::SkipEmptyParts);
    if (morceaux.size() >= 2) {
        const auto h = LectureNombre::entier(morceaux.at(0));
        const auto m = LectureNombre::entier(morceaux.at(1));
        if (h && m) {
            qint64 total = 0;
            qint64 heures = 0;
            qint64 minutes = 0;
            // Pieces are not range-checked, but a huge one must not overflow.
            if (qMulOverflow(*h, qint64(3600), &heures) || qMulOverflow(*m, qint64(60), &minutes) ||
                qAddOverflow(heures, minutes, &total))
                return std::nullopt;
            if (morceaux.size() >= 3) {
                if (const auto s = LectureNombre::entier(morceaux.at(2))) {
                    if (qAddOverflow(total, *s, &total))
                        return std::nullopt;
                }
            }
            return total;
        }
    }
    return LectureNombre::entier(texte);
}

QString CritereListe::libelle(Operateur operateur)
{
    return QString::fromUtf16(libelles[static_cast<int>(operateur)].texte);
}

std::optional<CritereListe::Operateur> CritereListe::operateurDepuisLibelle(QStringView libelle)
{
    for (const Libelle &l : libelles)
        if (libelle == QStringView(l.texte))
            return l.operateur;
    return std::nullopt;
}

const QList<CritereListe::Operateur> &CritereListe::tousLesOperateurs()
{
    static const QList<Operateur> tous = [] {
        QList<Operateur> l;
        for (const Libelle &e : libelles)
            l.append(e.operateur);
        return l;
    }();
    return tous;
}

const QList<CritereListe::Operateur> &CritereListe::operateurs(Genre genre)
{
    static const QList<Operateur> texte{
        Op::est,           Op::contient,         Op::commencePar,   Op::finitPar, Op::nEstPas,
        Op::neContientPas, Op::neCommencePasPar, Op::neFinitPasPar, Op::estVide};
    static const QList<Operateur> nombre{Op::est,           Op::superieur,     Op::inferieur,
                                         Op::superieurEgal, Op::inferieurEgal, Op::entre,
                                         Op::estVide};
    static const QList<Operateur> date{Op::est, Op::avantLe, Op::apresLe, Op::duAu, Op::estVide};
    static const QList<Operateur> heure{Op::le, Op::entre, Op::avant, Op::apres, Op::estVide};
    static const QList<Operateur> booleen{Op::vrai, Op::faux};
    switch (genre) {
    case Genre::texte:
        return texte;
    case Genre::nombre:
        return nombre;
    case Genre::date:
        return date;
    case Genre::heure:
        return heure;
    case Genre::booleen:
        return booleen;
    }
    return texte;
}

bool CritereListe::sansValeur(Operateur o)
{
    return o == Op::vrai || o == Op::faux || o == Op::estVide;
}

bool CritereListe::aDeuxValeurs(Operateur o)
{
    return o == Op::entre || o == Op::duAu;
}

bool CritereListe::estNegatif(Operateur o)
{
    return o == Op::nEstPas || o == Op::neContientPas || o == Op::neCommencePasPar ||
           o == Op::neFinitPasPar;
}
